#pragma once
// A card made from short tables: the card "Household" (number 1), its accounts a row each,
// and records a row each, written through the record store as the programs write them. A
// row says what a record is (split line, transfer, void, postdated item) and nothing else.
#include <array>
#include <cstdint>
#include <vector>

#include "common/testing/Installation.h"
#include "isam/high/isamhigh.h"
#include "shared/profile/Profile.h"
#include "store/Accounts.h"
#include "store/TransactionRecord.h"

namespace programs_testing {

struct AccountRow {
  const char* name;
  short type = kAccountBank;
  short closed = 0;
  short currency = 0;
  const char* rate1 = "";  // interest rates, as the account editor stores them
  const char* rate2 = "";
  const char* number = "";  // number or description text
  long long limit = 0;      // credit limit, in smallest units
};

// One of each type the account editor offers: Current, Visa, Wallet, House and Loan.
const std::vector<AccountRow>& AccountsOfEachType();

struct RecordRow {
  short y, m, d;
  const char* amount;  // whole smallest units: "-5000" is -50.00
  const char* payee = "Payee";
  short cleared = 0, deleted = 0, voided = 0;
  std::int32_t post = 0;    // made from this postdated item
  std::int32_t parent = 0;  // a split line of this record
  short split = 0;          // the top of a split
  std::int32_t cat = 0, cls = 0, code = 0, cheque = 0;
  short linkTo = 0;         // a transfer to this account (its category is the transfer's)
  short tax = 0;
  const char* memo = "";
  const char* balance = nullptr;  // the running balance stored with it (none: blanks)
  short splitOf = 0;        // in a table: a split line of the table's row of this number (from 1)
};

// A foreign currency of the installation, as the currencies dialog stores it: its name under
// "Currencies" and its rate (the worth of one unit in the domestic currency, as text) under
// "CurrencyRates" of the shared settings. An account takes it by its number (AccountRow).
void MakeCurrency(short number, const char* name, const char* rate);

// The card in the folders list and its data directory; its number.
short MakeCard(const char* name = "Household", const char* password = "");
short MakeAccount(ProfileCache* card, const AccountRow& row);
// The accounts' numbers in the order given.
std::vector<short> MakeAccounts(const std::vector<AccountRow>& rows);
// Master data of the card through the caller's card profile, or through one of their own.
std::int32_t MakeCategory(ProfileCache* card, const char* path, short type, short tax = 0);
std::int32_t MakeCategory(const char* path, short type);
std::int32_t MakeCode(ProfileCache* card, const char* name);
std::int32_t MakeCode(const char* name);
std::int32_t MakeClass(ProfileCache* card, const char* name);
std::int32_t MakeClass(const char* name);
// A postdated item of the card: repeating every so many months (0: once), interest kind as given.
std::int32_t MakePost(const char* name, short months, short interest = 0);
// A budget of the category for a year (0: the one kept for no particular year), in smallest
// units a month, spread by the frequency and weekday as the budget window stores them.
void MakeBudget(std::int32_t category, short year, const std::array<long long, 12>& months, short frequency = 0,
                short weekday = 0);

// The record a row describes, of that account.
_REC RecordOf(short account, const RecordRow& row);
// Writes the row into the open set; its handle.
std::int32_t WriteRecord(short file, AInfo* info, ProfileCache card, short account, const RecordRow& row);
// Totals the running balances from that year on.
void SumAccount(short file, AInfo* info, ProfileCache card, short account, short fromYear = 1901);
void SumAccount(short account, short fromYear = 1901);
// Writes the rows into the account; their handles in the order given.
std::vector<std::int32_t> WriteRecords(short account, const std::vector<RecordRow>& rows);
// The record as stored now (lhRec 0 when it cannot be read), from the open set or one of its own.
_REC ReadRecord(short file, AInfo* info, short account, std::int32_t handle);
_REC StoredRecord(short account, std::int32_t handle);
// Every record of the open set in date order, split lines included.
std::vector<_REC> RecordsOf(short file, AInfo* info);

}  // namespace programs_testing
