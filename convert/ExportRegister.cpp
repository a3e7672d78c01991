// The register of the exported account: its header, then one record per transaction in
// date order with its split lines, transfers named through a table of the card's accounts.
#include <charconv>
#include <string>
#include <string_view>

#include "common/Amounts.h"
#include "common/National.h"
#include "convert/Convert.h"
#include "platform/gui/window/guikit.h"
#include "convert/Export.h"
#include "convert/QifForm.h"
#include "posting/settings/QifFormat.h"
#include "store/AccountSet.h"
#include "store/ErrorLog.h"
#include "store/Exchange.h"
#include "store/LanguageText.h"
#include "store/RecordLists.h"
#include "store/RecordSupport.h"

namespace {

constexpr const char* kAccountsApp = "ExportAccounts";
// The suite's own lines of the register (QifForm.h).
const std::string kOwnCurrency = QifOwnPrefix(kQifOwnCurrency), kOwnCode = QifOwnPrefix(kQifOwnCode),
                  kOwnPayee = QifOwnPrefix(kQifOwnPayee), kOwnTax = QifOwnPrefix(kQifOwnTax);
constexpr std::int32_t kCountEvery = 16;

// Every account of the card by number, closed ones too: a transfer to a closed account
// still names it. (The account list section leaves closed accounts out.) One commit for the
// table, not one for each account.
void AccountNamesWrite(ExportRun& run) {
  const HINI ini = Convert().hIniConvert.get();
  const bool inUpdate = PrfBeginUpdate(ini);
  PrfDeleteApp(ini, kAccountsApp);
  _ACCOUNT account;
  short started = 0;
  String keys;
  while (AccountsList(run.card.cache(), run.hFolder, &account, &started, &keys, 1) == 0) {
    const String name[1] = {GuiStrTrim(account.szAccount)};
    PrfPutString(ini, kAccountsApp, GuiStr(account.hAccount), name, 1);
  }
  if (inUpdate && !PrfEndUpdate(ini, true)) errorlog("_ExportRecs : the table of account names was not committed");
}

// "[" name "]" of a transfer account; empty when the table does not have it. Read once a
// register.
const String& TransferText(ExportRun& run, short hLinkAcct) {
  const auto [at, isNew] = run.transfers.try_emplace(hLinkAcct);
  if (!isNew) return at->second;
  String name[1];
  if (PrfGetString(Convert().hIniConvert.get(), kAccountsApp, GuiStr(hLinkAcct), name, 1) != 0 || name[0].IsNull())
    at->second = String("");
  else
    at->second = String("[") + name[0] + String("]");
  return at->second;
}

// The account editor's opening record carries nothing to name: no category or transfer, no
// class, no memo, no split lines. Only such a first record stands for the opening balance.
bool IsOpeningRecord(const _REC& r) {
  return r.hCat <= 0 && r.hLinkAcct <= 0 && r.hClass <= 0 && RecTrimmed(r.szMemo).empty() && r.bSplit == 0;
}

struct Register {
  ExportRun& run;
  AccountSet& set;
  NationalSettings nat;  // the file's one form of amounts
  _ACCOUNT account;
  bool postdated = false, deleted = false;
  bool turned = false;  // the amounts' signs turned (the account's type and Reverse amounts)
  std::int32_t count = 0;
  bool splitting = false;  // the Splitting light: on from the first split parent to the end
  std::string line{};      // the line being put together
};

// A void record says so whatever the options: written plain it would come back as money
// spent. The deleted marks travel with the Deleted option, as deleted records do.
void PayeePut(Register& g, const _REC& r) {
  const std::string_view payee = RecTrimmed(r.szPayee);
  if (g.deleted && (r.bVoid || r.bDeleted)) {
    const char* prefix = r.bVoid && r.bDeleted ? "PVOIDDELETED:" : r.bVoid ? "PVOID:" : "PDELETED:";
    g.run.out.Put(prefix, payee);
    return;
  }
  g.run.out.Put(r.bVoid ? "PVOID:" : "P", payee);
}

// The category or "[" account "]" of a transfer, then "/" and the class: a transfer's
// class travels as an ordinary category's does. The line opens with letter; with
// whenEmpty false no line is put for a record that names none.
void CategoryPut(Register& g, const _REC& r, const char* letter, bool whenEmpty) {
  const String& text = r.hLinkAcct > 0 ? TransferText(g.run, r.hLinkAcct) : ExportCategoryName(g.run, r.hCat);
  const String& klass = ExportClassText(g.run, r.hClass);
  if (whenEmpty || !text.IsEmpty() || !klass.IsEmpty()) g.run.out.Put(letter, text.view(), klass.view());
}

// An amount line: its letter and the stored amount as the file shows it.
void AmountPut(Register& g, const char* letter, const _REC& r) {
  g.line.assign(letter);
  QifRecordAmountAppend(g.line, r, g.turned, g.nat);
  g.run.out.Put(std::string_view(g.line));
}

// A positive number after its letter.
void NumberPut(QifOut& out, const char* letter, std::int32_t n) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.Put(letter, std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void SplitsWrite(Register& g, const _REC& parent) {
  // Each change of the light is a trip to the window thread: once a register, not a parent.
  if (!g.splitting) Frame()[kSplitting].SetProperty(kPropPressed, 1);
  g.splitting = true;
  _REC split;
  short started = 0;
  while (g.run.out.ok() &&
         RecordListSplits(g.set.file(), g.set.info(), g.run.hFolder, parent.lhRec, &split, &started) == 0) {
    // Every split line opens with its "S", also one without a category: its amount and
    // memo must never fall to the line before it.
    CategoryPut(g, split, "S", true);
    AmountPut(g, "$", split);
    if (const std::string_view memo = RecTrimmed(split.szMemo); !memo.empty()) g.run.out.Put("E", memo);
    // What a split group has no line for: the line's payee and tax mark.
    if (const std::string_view payee = RecTrimmed(split.szPayee); !payee.empty()) g.run.out.Put(kOwnPayee, payee);
    if (split.bTax) g.run.out.Put(std::string_view(kOwnTax));
  }
}

void RecordWriteOut(Register& g, const _REC& r, bool first) {
  QifOut& out = g.run.out;
  if (!first) out.Put("^");
  // The counter is shown a few dozen times a second at most: asking the clock at every
  // transaction is wasted; the register's end gives its last value.
  if (++g.count % kCountEvery == 0) ProgressCount(g.count);
  g.line.assign("D");
  QifDateAppend(g.line, r.sYear, r.sMonth, r.sDay);
  out.Put(std::string_view(g.line));
  AmountPut(g, "T", r);
  if (r.bCleared || r.bTax) out.Put(r.bCleared && r.bTax ? "CXT" : r.bCleared ? "CX" : "CT");
  if (r.lCheq > 0) {
    NumberPut(out, "N", r.lCheq);
    // "N" holds one of the two: a code beside the number goes in the suite's own line.
    if (const String& code = ExportCodeName(g.run, r.hCode); !code.IsEmpty()) out.Put(kOwnCode, code.view());
  } else if (const String& code = ExportCodeName(g.run, r.hCode); !code.IsEmpty()) {
    out.Put("N", code.view());
  }
  PayeePut(g, r);
  if (r.hPost > 0) NumberPut(out, "O", r.hPost);
  if (first && IsOpeningRecord(r)) {
    out.Put(String("L[") + GuiStrTrim(g.account.szAccount) + String("]"));
    return;
  }
  CategoryPut(g, r, "L", false);
  if (const std::string_view memo = RecTrimmed(r.szMemo); !memo.empty()) out.Put("M", memo);
  if (r.bSplit) SplitsWrite(g, r);
}

bool Skipped(const Register& g, const _REC& r) {
  return r.lhParent != 0 || r.sYear == 0 || (r.bDeleted && !g.deleted) || (r.hPost > 0 && !g.postdated);
}

}  // namespace

void _ExportRecs(ExportRun& run) {
  // The card's accounts stand still for the run: one table for all its registers.
  if (!run.namesWritten) AccountNamesWrite(run);
  run.namesWritten = true;
  run.transfers.clear();
  AccountSet set(run.card.cache(), run.hFolder, run.hAccount);
  if (!set.IsOpen()) {
    errorlog(String("_ExportRecs : RecordOpenFile == ") + GuiStr(set.file()));
    return;
  }
  Register g{run, set, QifAmountForm(), {}};
  set.ReadAccount(&g.account);
  g.count = run.exported;
  ProgressAdd(String("  ") + GuiStrTrim(g.account.szAccount));
  Convert().QIFAccountType = g.account.sType;
  QifOut& out = run.out;
  out.Put("!Clear:AutoSwitch");
  out.Put("!Account");
  out.Put(String("N") + GuiStrTrim(g.account.szAccount));
  out.Put(String("D") + GuiStrTrim(g.account.szNumber));
  if (const String currency = CurrencyName(g.account.sCurrency); !currency.IsEmpty())
    out.Put(kOwnCurrency, currency.view());
  // The account list is not imported: the register's own block carries the limit.
  if (g.account.iCreditLimit.Sign() > 0)
    out.Put(String("L") + QifAmountText(g.account.iCreditLimit, kAmountMagnitude));
  if (const String word = QifTypeWord(g.account.sType); !word.IsNull()) {
    out.Put(String("T") + word);
    out.Put("^");
    out.Put(String("!Type:") + word);
  }
  g.postdated = OptionChecked(kOptPostdated);
  g.deleted = OptionChecked(kOptDeleted);
  g.turned = QifAmountTurned(g.account.sType);
  _REC r;
  short started = 0;
  bool first = true;
  while (out.ok() && RecordsListFwd(set.file(), set.info(), run.hFolder, &r, &started) == 0) {
    if (Skipped(g, r)) continue;
    // The split walk leaves the date walk on the parent, so the next step goes on after it.
    const _REC record = r;
    RecordWriteOut(g, record, first);
    first = false;
  }
  out.Put("^");
  ProgressCount(g.count);
  if (g.splitting) Frame()[kSplitting].SetProperty(kPropPressed, 0);
  run.exported = g.count;
  if (out.ok()) run.written.push_back(GuiStrTrim(g.account.szAccount));
}

void _ExportRegisters(ExportRun& run) {
  for (const short account : Convert().exportAccounts) {
    if (!run.out.ok()) break;
    run.hAccount = account;
    _ExportRecs(run);
  }
  String names("");
  for (const String& name : run.written) names = names.IsEmpty() ? name : names + String(", ") + name;
  ProgressAdd(StrFromTable(kTextAccountsWritten) + String(": ") + names);
}
