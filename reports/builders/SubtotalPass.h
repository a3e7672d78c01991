#pragma once
// The subtotal pass: the Transactions report regrouped by category, class, payee, code or
// cheque number. For each item chosen in the Subtotal dialog it re-reads, by handle, the
// records the transactions pass filed under that item and writes them with the item's
// subtotal into the grouping's own work file, which ends with the period and the accounts.
#include <cstdint>
#include <span>
#include <string>

#include "isam/high/isamhigh.h"
#include "platform/gui/core/Scaled.h"
#include "platform/gui/core/String.h"
#include "reports/builders/NameLookups.h"
#include "reports/builders/WorkFileOut.h"
#include "shared/profile/Profile.h"
#include "store/Accounts.h"
#include "store/Exchange.h"
#include "store/Frame.h"
#include "store/TransactionRecord.h"

// The record files of the account last walked, kept open from one item to the next so that
// consecutive items of one account do not reopen them; closed when the account changes and
// when the owner ends.
class RecordFileCache {
 public:
  RecordFileCache() = default;
  ~RecordFileCache() { Close(); }
  RecordFileCache(const RecordFileCache&) = delete;
  RecordFileCache& operator=(const RecordFileCache&) = delete;
  // The account's set, open; false (and logged) when it cannot be opened.
  bool OpenFor(short account);
  void Close();
  short file() const { return file_; }
  AInfo* info() { return &info_; }
  ProfileCache* card() { return &card_; }
  int opens() const { return opens_; }  // sets opened so far

 private:
  short account_ = 0, file_ = 0;
  AInfo info_{};
  ProfileCache card_ = 0;
  int opens_ = 0;
};

// What one pass met that it could not show: records of the lists that could not be read
// and accounts whose record files could not be opened. The pass says so at its end.
struct SubtotalMisses {
  int records = 0;
  int accounts = 0;
};

// What the items of one pass share: the open record files, the options, the shared settings
// for the rates, the names read so far and what could not be shown. Made once per pass: an
// item costs its records, not a profile opened again.
struct SubtotalRun {
  SubtotalRun();
  RecordFileCache files;
  SubtotalMisses misses;
  short doStandard = 0, adjust = 0;
  ProfileHandle settings;
  NameLookups names;
  _ACCOUNT account;  // the account of the record written last
  DomesticRate domestic;  // its amounts as the report shows them
  // The account of a record: read (with its rate) when it is not the one read last.
  void AccountOf(short number);
  // An amount of that account as the report counts it: as income or expense (a card's and a
  // liability's turned), in the domestic currency when the report asks for it.
  Scaled Counted(const Scaled& amount) const { return domestic(AsIncome(account.sType, amount)); }
  // The split transaction looked at last: a split line counts nothing when it is void.
  short parentAccount = 0;
  std::int32_t parent = 0;
  bool parentVoid = false;
};

// Whether the transaction of a split line is void or deleted (its lines then count nothing);
// false for a top record. The record files are those of the line's account. kParentKeptFirst:
// the transaction as the transactions pass kept it, when it did (the Summary, which counts
// the records as the pass kept them), else read from the set.
enum ParentRead : bool { kParentFromSet = false, kParentKeptFirst = true };
bool SplitLineOfAVoid(SubtotalRun& run, const _REC& line, ParentRead read = kParentFromSet);

// The list names of the groupings 8 to 15 ("_Categories" ... "_NumClass"); empty for others.
std::string SubtotalListOf(short grouping);

// Whether the items of a list are the parts of a transaction (category, class and the pairs
// with them) rather than the transaction's own (payee, code, cheque number). A total of parts
// counts a split transaction at its split lines, one of the transaction's own at its whole.
bool ListOfParts(const String& list);
// What a split transaction keeps for itself: its amount less that of its split lines (those
// deleted, void or outside a tax report left out); 0 when the lines take it all. Of the lines
// given, or read from the open record file set of the record's account.
Scaled SplitOwnPartOf(const _REC& rec, std::span<const _REC> lines);
Scaled SplitOwnPart(AInfo* info, const _REC& rec);
inline Scaled SplitOwnPart(RecordFileCache& files, const _REC& rec) { return SplitOwnPart(files.info(), rec); }

// Writes every record filed under item in list + "_list", and with bWriteTotal its subtotal
// block; adds the top records' whole amounts to *pTotal. A transaction counts once in the
// subtotal: at its parts in a list of parts, at its whole otherwise. Always 0.
short SubtotalNonDate(HINI hIniList, WorkFileOut& out, const String& szList, const String& szItem,
                      const String& szTitle, Scaled* pTotal, short bWriteTotal, SubtotalRun& run);

// The thread function: exit code 0 after a whole pass, 1 when the Subtotal dialog is gone at
// its start or a file of the pass cannot be opened (said in a message).
int tPreSubtotal();
