#pragma once
// The transactions pass: for every account chosen in the options dialog it writes a heading,
// the opening balance, one entry per transaction and split line of the period with the date
// subtotals between them, and a closing block of totals into "qdreport.tmp"; meanwhile it
// files each written record in the report list profile "qdrepini.ini", where every later
// stage of the run finds it.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/gui/core/Scaled.h"
#include "platform/gui/core/String.h"
#include "reports/builders/DateSubtotals.h"
#include "reports/builders/ListWriter.h"
#include "reports/builders/NameLookups.h"
#include "reports/builders/WorkFileOut.h"
#include "store/Accounts.h"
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

// What the walk of one account shares with the entry of each record.
struct AccountPass {
  AccountPass(WorkFileOut& o, ReportListWriter& l, NameLookups& n) : out(o), lists(l), names(n) {}
  WorkFileOut& out;
  ReportListWriter& lists;
  NameLookups& names;
  DatePeriods periods;
  _ACCOUNT account;
  String rate;         // "CurrencyRates" text of the account's currency; null when not read
  short doStandard = 0;
  double from = 0, to = 0;
  Scaled balance, total, debits, credits;
  // For the top record of a split transaction: what its split lines leave it, in the
  // account's currency; a category's month total counts the transaction at its parts.
  std::optional<Scaled> splitOwnPart;
  const EntryTexts texts = EntryTexts::Load();
};

// The thread function of the first stage; its exit code is TransGenerate's result.
int tTransGenerate();
// Every account of "PrintAccounts" into the work file; kPassFailed when one failed or the
// work file or the list profile cannot be opened (with a message).
short TransGenerate();
// The account hAccount (shown as ReportAccountName); kPassFailed when the period's dates or
// the account's record files are unusable.
short BuildFile(WorkFileOut& out, ReportListWriter& lists, NameLookups& names, ProfileCache* card);
// One record or split line (bSplitLine 1 for a line of the split walk); 1 when it lies after
// the last day, else 0. bAdjust with remainder: the uncategorized part of a split record.
short BuildFileTwo(AccountPass& pass, _REC& rec, short bSplitLine, short bAdjust, const Scaled& remainder);
