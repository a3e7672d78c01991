#pragma once
// The transactions pass: for every account chosen in the options dialog it writes a heading,
// the opening balance, one entry per transaction and split line of the period with the date
// subtotals between them, and a closing block of totals into "qdreport.tmp"; meanwhile it
// files each written record in the report list profile "qdrepini.ini", where every later
// stage of the run finds it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/gui/core/Scaled.h"
#include "platform/gui/core/String.h"
#include "reports/builders/DateSubtotals.h"
#include "reports/builders/ListWriter.h"
#include "reports/builders/NameLookups.h"
#include "reports/builders/Utilities.h"
#include "reports/builders/WorkFileOut.h"
#include "store/Accounts.h"
#include "store/Exchange.h"
#include "store/RecordRead.h"
#include "store/TransactionRecord.h"

enum TransPassResult : short {
  kPassDone = 0,    // written (also when stopped)
  kPassFailed = 1,  // the work file is deleted
};

// The texts an entry may file under, read from the language module once for an account
// rather than for every record.
struct EntryTexts {
  std::string unnamed, noClass, uncategorizedOut, uncategorizedIn;  // the last two signed
  static EntryTexts Load();
};

// The keys a category's records file under, made once for the account: its texts and the
// places of its values in the lists (each taken when first filed, as the key's order asks).
struct CategoryKeys {
  using Slot = ReportListWriter::Slot;
  std::string app;  // the handle as text
  bool own = false, path = false;  // the own name and the full path read
  std::string single, column;      // signed own name, signed full path
  std::optional<Slot> months[13];  // month totals by sMonth
  bool ownFiled = false, pathFiled = false;
  Slot noTreeText, noTreeList, singleHandle, singleList, categoriesList, categoriesHandle;
};
// The places a record without a category files under (the out or the in item).
struct UncategorizedKeys {
  bool filed = false;
  ReportListWriter::Slot categoriesHandle, noTreeText, categoriesList, noTreeList, singleList, singleHandle;
};
// A payee's or class's flag and record list.
struct FlagAndList {
  ReportListWriter::Slot flag, list;
};
// A code's record list and handle.
struct CodeKeys {
  ReportListWriter::Slot list, handle;
};

// What the walk of one account shares with the entry of each record.
struct AccountPass {
  AccountPass(WorkFileOut& o, ReportListWriter& l, NameLookups& n) : out(o), lists(l), names(n) {}
  WorkFileOut& out;
  ReportListWriter& lists;
  NameLookups& names;
  DatePeriods periods;
  _ACCOUNT account;
  DomesticRate domestic;  // the account's amounts as the report shows them ("bDoStandard")
  double from = 0, to = 0;
  std::size_t gaugeAccount = 0, gaugeAccounts = 1;  // the pass's accounts, for the gauge
  Scaled balance;
  RunningSum total, debits, credits;
  // For the top record of a split transaction: what its split lines leave it, in the
  // account's currency; a category's month total counts the transaction at its parts, and
  // without a category it is filed as uncategorized by this part's sign.
  std::optional<Scaled> splitOwnPart;
  const EntryTexts texts = EntryTexts::Load();
  // Found once an account rather than at every record.
  std::unordered_map<std::int32_t, CategoryKeys> categories;
  UncategorizedKeys uncategorized[2];  // out, in
  std::unordered_map<std::string, FlagAndList, TextHash, std::equal_to<>> payees;
  std::vector<FlagAndList*> payeesByNumber;  // by RecordFacts::payee; none until first entered
  std::unordered_map<std::int32_t, CodeKeys> codes;
  std::unordered_map<std::int32_t, FlagAndList> classes;  // 0: no class
  std::unordered_map<std::int32_t, ReportListWriter::Slot> monthMinimum;  // by year and month
  std::optional<ReportListWriter::Slot> chequesKey;  // the list of every cheque of a bank account
  DayText day;
};

// The thread function of the first stage; its exit code is TransGenerate's result.
int tTransGenerate();
// Every account of "PrintAccounts" into the work file; kPassFailed when one failed or the
// work file or the list profile cannot be opened (with a message).
short TransGenerate();
// The account hAccount (shown as ReportAccountName); kPassFailed when the period's dates or
// the account's record files are unusable. The gauge shows the pass as far as it is: this
// account the one at `account` of `accounts`, each record by its day in the period. linked:
// the run's knowledge of the transfers' other accounts (none: looked for once a walk).
short BuildFile(WorkFileOut& out, ReportListWriter& lists, NameLookups& names, ProfileCache* card,
                std::size_t account = 0, std::size_t accounts = 1, LinkedAccountFiles* linked = nullptr);
// What the entry of a record reads of the record alone, read ahead on the walk's thread: the
// value of its date and, for an account entered in its own currency, its amount and the
// amount's text (shown by a record that is neither void nor deleted). Plain values alone:
// nothing of them is allocated a record, nor freed when the reader's batch is let go.
struct RecordFacts {
  double date = 0;
  bool amountRead = false;  // the amount, whole units that fit 64 bits
  std::int64_t amount = 0;
  bool textMade = false;
  std::uint8_t textSize = 0;
  char amountText[46];
  // The payee's number in the walk, the same for every record of the same payee (an empty one
  // stands for the unnamed text); kNoPayee: not numbered.
  static constexpr std::uint32_t kNoPayee = 0xffffffffu;
  std::uint32_t payee = kNoPayee;
  // Reads them of rec (void: its transaction's state); exchanged: the amount is left to the entry.
  void Read(const _REC& rec, bool isVoid, bool exchanged);
};
// One record or split line (bSplitLine 1 for a line of the split walk); 1 when it lies after
// the last day, else 0. bAdjust: a record without a category that leaves nothing
// uncategorized (a split transaction whose lines take it all) is not filed as uncategorized;
// it is listed and counted all the same. facts: what was read of rec ahead, if anything.
short BuildFileTwo(AccountPass& pass, _REC& rec, short bSplitLine, short bAdjust, const RecordFacts* facts = nullptr);
// The records and split lines the walk's reader hands over at a time; 0: its own. Tests put
// split transactions and a stop on the edges of a hand-over with it.
void TransactionsReadBatch(std::size_t items);
