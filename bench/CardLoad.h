#pragma once
// The card the benches measure: a scratch installation holding card 1, "Bench", and the
// accounts, names and records each bench loads into it, so that every bench builds its
// figures' records the same way. Records spread evenly over a run of months (record i of n
// in month i * months / n from the first), on day 1 + i % 28.
#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/testing/TempHome.h"
#include "store/TransactionRecord.h"

namespace bench_card {

constexpr short kCard = 1;

// The installation with the card, made at the first call (later calls return it): the
// language and resource modules copied in, the window system up in test mode under app and
// title (nothing is shown). folders: the card's folio.0 and folio.1 made first, as the desk
// makes them.
testing_support::TempHome& Open(const char* app, const char* title, bool folders = true);
// The same for the store alone: no modules, no window system.
testing_support::TempHome& OpenStore();
// The card in the installation that is the current directory: its folders and its name.
// Returns its number, 0 when it could not be written.
short MakeCard();

// type: an AccountType; currency: 0 the domestic one.
short AddAccount(const std::string& name, short type = 0, short currency = 0);
std::int32_t AddCategory(const std::string& name, short type = 0);  // 0: the store's default type
std::int32_t AddCode(const std::string& name);
std::int32_t AddClass(const std::string& name);

struct Records {
  // count top records of the account over months months from firstMonth of firstYear.
  Records(short account, int count, short firstYear, int months = 12, short firstMonth = 1)
      : account(account), count(count), firstYear(firstYear), firstMonth(firstMonth), months(months) {}
  short account;
  int count;
  short firstYear, firstMonth;
  int months;
  // Store: RecordWrite one by one; Batch: through a RecordBatch (a transfer with its mirror,
  // which the batch hands to RecordWrite); Raw: encoded straight into the set with handles
  // from 1001 and the years' counts, as the store keeps them, without its balances or notes.
  enum class Write { Store, Batch, Raw } write = Write::Store;
  // What record i carries beyond its account and date (it may date it otherwise); bSplit 1
  // makes it a split record, hLinkAcct a transfer.
  std::function<void(int i, _REC& r)> dress;
  // The lines of split record i (Store and Batch; their account, date and parent are set
  // after; one with hLinkAcct is a transfer, written with its mirror).
  std::function<std::vector<_REC>(int i, const _REC& top)> lines;
};

// Writes the records; the seconds the writing took (not the set's opening and closing).
double Load(const Records& records);

// The card a household keeps, the one the reading programs' and the converter's benches
// measure: a current account of `transactions` transactions beside a savings account, a
// credit card and an account in a foreign currency ("Euro", rate kEuroRate). Of the current
// account's transactions one in ten is split (two or three lines, some uncategorized, some
// leaving a rest of either sign, one in six of the three-line ones with a transfer line), one
// in twenty a transfer to one of the other three (its mirror written there by the store);
// every fifth a cheque, every eleventh another a code, every third of the rest categorized
// (categories, or 20 of two levels when none are given), every seventh a class, payees
// from a thousand, a third cleared, one in 97 void. Written through the store's batch write
// (the transfers through RecordWrite with their mirrors), then every account's balances
// made, as an import ends them.
inline constexpr const char* kEuroRate = "1.0850";
struct Household {
  short current = 0, savings = 0, visa = 0, euro = 0;
  std::vector<std::int32_t> categories;
  std::int32_t code = 0, klass = 0;
  int transactions = 0;  // top records of the current account
  double seconds = 0;    // the writing and the balances
};
struct HouseholdPlan {
  int transactions = 100000;
  short firstYear = 2015;
  int months = 120;
  short firstMonth = 1;
  std::vector<std::int32_t> categories;  // empty: the household's own 20
};
Household LoadHousehold(const HouseholdPlan& plan = {});

// The account's records in their stored form, in a table tx(h, y, m, d, rec) with a date
// index of a new SQLite database at path, for the benches that read them from SQLite beside.
sqlite3* SqliteCopy(const char* path, short account);

}  // namespace bench_card
