// The entry of one transaction or split line in the transactions work file, and its filing
// under every item it belongs to in the report list profile.
#include <cstdio>
#include <string>
#include <string_view>

#include "common/Amounts.h"
#include "common/Dates.h"
#include "platform/gui/core/Date.h"
#include "reports/RunState.h"
#include "reports/builders/ReportList.h"
#include "reports/builders/Transactions.h"
#include "store/Exchange.h"
#include "store/LanguageText.h"

namespace {

namespace rl = report_list;
constexpr std::int32_t kTextUnnamed = 283, kTextNoClass = 285, kTextUncategorizedOut = 361, kTextUncategorizedIn = 362;
constexpr std::int32_t kIncome = 1;
const char* const kNoCategoryColumn = "---";

// The keys an entry builds up while it is filed: the number text and its two pairs.
struct EntryKeys {
  std::string number;  // cheque number or code name; empty when neither
  std::string numCat, numClass;
  std::string column = kNoCategoryColumn;  // the category column
};

Scaled AmountOf(const _REC& rec) { return GuiVal(RecText(rec.szAmount)); }
void AmountSet(_REC& rec, const Scaled& amount) { RecSetText(rec.szAmount, amount.Text()); }
bool Counted(const _REC& rec) { return rec.bDeleted == 0 && rec.bVoid == 0 && rec.lhParent == 0 && rec.hPost == 0; }
std::string Sign(short type) { return type == kIncome ? "+ " : "- "; }

void File(AccountPass& p, std::string_view app, std::string_view key, const _REC& rec) {
  p.lists.BuildFileAddRecToList(app, key, hAccount, rec.lhRec);
}

// The lowest running balance of the record's month over the accounts of the pass.
void MonthMinimum(AccountPass& p, const _REC& rec) {
  char key[16];
  std::snprintf(key, sizeof key, "%d.%d", rec.sYear, rec.sMonth);
  const Scaled* stored = p.lists.Amount(rl::kMinBalance, key);
  if (!stored || p.balance < *stored) p.lists.PutAmount(rl::kMinBalance, key, p.balance);
}

void Count(AccountPass& p, const _REC& rec) {
  const Scaled amount = AmountOf(rec);
  p.balance += amount;
  MonthMinimum(p, rec);
  p.total += amount;
  if (amount.Sign() < 0) p.debits += amount;
  else p.credits += amount;
  p.periods.Add(amount);
}

void NumberColumn(AccountPass& p, const _REC& rec, EntryKeys& keys) {
  if (rec.lCheq > 0) {
    const std::string n = std::to_string(rec.lCheq);
    if (p.account.sType == kAccountBank) {
      p.out.Field('N', n);
      File(p, rl::kChequesList, n, rec);
      File(p, rl::kCodesList, rl::kChequesKey, rec);
    }
    File(p, rl::kCodesList, n, rec);
    p.lists.PutHandle(rl::kCodes, n, -rec.lCheq);
    keys.number = n;
  } else if (rec.hCode > 0) {
    const NameLookups::Item& code = p.names.Code(rec.hCode);
    if (!code.found) return;
    File(p, rl::kCodesList, code.name.str(), rec);
    p.lists.PutHandle(rl::kCodes, code.name.str(), rec.hCode);
    p.out.Field('N', code.name.str());
    keys.number = code.name.str();
  }
  keys.numCat = keys.numClass = keys.number;
}

void PayeeAndAmount(AccountPass& p, _REC& rec) {
  std::string payee(RecTrimmed(rec.szPayee));
  if (!payee.empty()) {
    p.out.Field('P', payee);
  } else {
    payee = p.texts.unnamed;
    RecSetText(rec.szPayee, String(payee));
  }
  p.out.Field('Y', p.account.szAccount.str());
  p.lists.PutFlag(rl::kPayees, payee);
  File(p, rl::kPayeesList, payee, rec);
  if (rec.bDeleted != 0 || rec.bVoid != 0) return;
  const String shown = ScaledToDollar(AmountOf(rec), 1);
  if (rec.lhParent > 0) p.out.Field('T', "[" + shown.str() + "]");
  else p.out.Field('T', shown.str());
}

void Category(AccountPass& p, _REC& rec, EntryKeys& keys) {
  const std::string app = std::to_string(rec.hCat), month = std::to_string(rec.sMonth);
  Scaled amount = AmountOf(rec);
  const bool reversed = p.account.sType == kAccountCreditCard || p.account.sType == kAccountLiability;
  if (reversed) {
    amount = -amount;
    AmountSet(rec, amount);
  }
  // The budget's actuals: a void record counts nothing, a split transaction counts at its
  // parts (its own entry at what they leave it).
  if (rec.bVoid == 0) {
    Scaled actual = amount;
    if (rec.lhParent == 0 && p.splitOwnPart) {
      actual = *p.splitOwnPart;
      if (p.account.sCurrency > 0 && p.doStandard != 0) ExchangeForeign(&actual, p.rate, 0);
      if (reversed) actual = -actual;
    }
    const Scaled* stored = p.lists.Amount(app, month);
    p.lists.PutAmount(app, month, stored ? *stored + actual : actual);
  }

  std::string single;
  if (const NameLookups::Category& own = p.names.CategoryOf(rec.hCat, 0); own.found) {
    single = Sign(own.type) + GuiStrTrim(own.name).str();
    p.lists.PutText(rl::kNoTreeCategories, app, single);
    File(p, rl::kNoTreeCategoriesList, app, rec);
    p.lists.PutHandle(rl::kSingleCats, single, rec.hCat);
    File(p, rl::kSingleCatsList, single, rec);
  }
  if (const NameLookups::Category& path = p.names.CategoryOf(rec.hCat, 1); path.found) {
    if (!keys.numCat.empty()) keys.numCat += "/" + single;
    keys.column = Sign(path.type) + GuiStrTrim(path.name).str();
    File(p, rl::kCategoriesList, keys.column, rec);
    p.lists.PutHandle(rl::kCategories, keys.column, rec.hCat);
  }
}

void NoCategory(AccountPass& p, _REC& rec, short bAdjust, const Scaled& remainder) {
  const std::string saved(rec.szAmount, sizeof rec.szAmount);
  if (bAdjust != 0) AmountSet(rec, remainder);
  const Scaled amount = AmountOf(rec);
  const bool out = amount.Sign() < 0;
  const std::string& item = out ? p.texts.uncategorizedOut : p.texts.uncategorizedIn;
  const std::int32_t handle = out ? -1 : 0;
  if (!(bAdjust != 0 && amount.IsZero())) {
    const std::string handleKey = std::to_string(handle);
    p.lists.PutHandle(rl::kCategories, item, handle);
    p.lists.PutText(rl::kNoTreeCategories, handleKey, item);
    File(p, rl::kCategoriesList, item, rec);
    File(p, rl::kNoTreeCategoriesList, handleKey, rec);
    File(p, rl::kSingleCatsList, item, rec);
    p.lists.PutHandle(rl::kSingleCats, item, handle);
  }
  saved.copy(rec.szAmount, sizeof rec.szAmount);
}

void ClassAndRest(AccountPass& p, const _REC& rec, EntryKeys& keys) {
  if (rec.hClass > 0) {
    if (const NameLookups::Item& cls = p.names.Class(rec.hClass); cls.found) {
      const std::string name = GuiStrTrim(cls.name).str();
      keys.column += "/" + cls.name.str();
      if (!keys.numClass.empty()) keys.numClass += "/" + cls.name.str();
      p.lists.PutFlag(rl::kClasses, name);
      File(p, rl::kClassesList, cls.name.str(), rec);
    }
  } else {
    const std::string& none = p.texts.noClass;
    p.lists.PutFlag(rl::kClasses, none);
    File(p, rl::kClassesList, none, rec);
  }
  if (keys.column != kNoCategoryColumn) {
    if (rec.hClass > 0) File(p, rl::kCatClassList, keys.column, rec);
    // The sign and its blank stand in the lists only; "---/Work" keeps its dashes.
    const bool signed_ = keys.column.size() >= 2 && (keys.column[0] == '+' || keys.column[0] == '-') && keys.column[1] == ' ';
    p.out.Field('L', signed_ ? keys.column.substr(2) : keys.column);
  }
  if (!keys.numCat.empty() && rec.hCat > 0) File(p, rl::kNumCatList, keys.numCat, rec);
  if (!keys.numClass.empty() && rec.hClass > 0) File(p, rl::kNumClassList, keys.numClass, rec);
  const std::string_view memo = RecTrimmed(rec.szMemo);
  if (!memo.empty()) p.out.Field('M', memo);
  p.out.Line("^");
}

}  // namespace

EntryTexts EntryTexts::Load() {
  return EntryTexts{StrFromTable(kTextUnnamed).str(), StrFromTable(kTextNoClass).str(),
                    "- " + StrFromTable(kTextUncategorizedOut).str(), "+ " + StrFromTable(kTextUncategorizedIn).str()};
}

short BuildFileTwo(AccountPass& p, _REC& rec, short bSplitLine, short bAdjust, const Scaled& remainder) {
  if (rec.bDeleted == 1 || rec.hPost != 0 || (bTaxReport != 0 && rec.bTax != bTaxReport) ||
      (rec.lhParent > 0 && bSplitLine == 0))
    return 0;
  if (p.account.sCurrency > 0 && p.doStandard != 0) {
    Scaled amount = AmountOf(rec);
    ExchangeForeign(&amount, p.rate, 0);
    AmountSet(rec, amount);
  }
  const double date = GuiDateTime(rec.sYear, rec.sMonth, rec.sDay);
  if (date < p.from) {
    if (rec.lhParent == 0 && rec.bDeleted == 0 && rec.bVoid == 0) p.balance += AmountOf(rec);
    MonthMinimum(p, rec);
    return 0;
  }
  if (date > p.to) return 1;

  p.periods.StartAt(rec, date);
  BuildFileSubtotal(p.out, p.periods, rec, date, p.balance, 0);
  p.out.Line("O0");
  p.out.Field('D', DateFormat(rec.sYear, rec.sMonth, rec.sDay).str());
  if (rec.lhParent > 0) {
    p.out.Line("C-s-");
  } else {
    if (rec.bCleared == 1) p.out.Line("C X");
    if (rec.bVoid != 0) p.out.Line("C-v-");
  }
  if (Counted(rec)) Count(p, rec);
  EntryKeys keys;
  NumberColumn(p, rec, keys);
  PayeeAndAmount(p, rec);
  if (rec.hCat > 0) Category(p, rec, keys);
  else NoCategory(p, rec, bAdjust, remainder);
  ClassAndRest(p, rec, keys);
  return 0;
}
