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

short AddAccount(const std::string& name);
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
  // Store: RecordWrite one by one; Batch: through a RecordBatch; Raw: encoded straight into
  // the set with handles from 1001 and the years' counts, as the store keeps them, without
  // its balances or notes.
  enum class Write { Store, Batch, Raw } write = Write::Store;
  // What record i carries beyond its account and date (it may date it otherwise); bSplit 1
  // makes it a split record, hLinkAcct a transfer.
  std::function<void(int i, _REC& r)> dress;
  // The lines of split record i (Store only; their account, date and parent are set after).
  std::function<std::vector<_REC>(int i, const _REC& top)> lines;
};

// Writes the records; the seconds the writing took (not the set's opening and closing).
double Load(const Records& records);

// The account's records in their stored form, in a table tx(h, y, m, d, rec) with a date
// index of a new SQLite database at path, for the benches that read them from SQLite beside.
sqlite3* SqliteCopy(const char* path, short account);

}  // namespace bench_card
