#pragma once
// The account's record set, open for one command of the book, and the two steps that the
// commands changing records in bulk end with.
#include <vector>

#include "ledger/Book.h"
#include "platform/gui/core/Date.h"
#include "shared/profile/Profile.h"
#include "store/AccountSet.h"
#include "store/Accounts.h"
#include "store/Balances.h"
#include "store/ErrorLog.h"
#include "store/RecordLists.h"
#include "store/RecordWrite.h"

struct BookSet : AccountSet {
  BookSet() : AccountSet(hFolder, hAccount) {}
};

// A transaction's split lines take its voided and deleted marks.
inline void SplitsFollowParent(BookSet& set, const _REC& parent) {
  if (parent.bSplit != 1) return;
  _REC split;
  short started = 0;
  std::vector<_REC> splits;
  while (RecordListSplits(set.file(), set.info(), hFolder, parent.lhRec, &split, &started) == 0) splits.push_back(split);
  for (_REC& s : splits) {
    s.hAccount = hAccount;
    s.bVoid = parent.bVoid;
    s.bDeleted = parent.bDeleted;
    RecordWrite(set.file(), set.info(), set.profile(), hFolder, &s, 1);
  }
}

// Totals the account again from the earliest date changed (0: nothing changed).
inline void SumFromEarliest(BookSet& set, double earliest, const char* handler) {
  if (earliest == 0) return;
  _REC from;
  from.sYear = static_cast<short>(GuiYear(earliest));
  from.sMonth = static_cast<short>(GuiMonth(earliest));
  from.sDay = static_cast<short>(GuiDay(earliest));
  from.hAccount = hAccount;
  const short rc = AccountSum(set.file(), set.info(), set.profile(), hFolder, &from);
  if (rc != 0) errorlog(String(handler) + " : AccountSum == " + GuiStr(rc));
}
