// The entry of one transaction or split line in the transactions work file, and its filing
// under every item it belongs to in the report list profile.
#include <charconv>
#include <cstdio>
#include <cstring>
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

// The amount read ahead; its mantissa made straight from the number (Scaled's own integer
// constructor goes through a text).
Scaled AmountAhead(const RecordFacts& facts) { return Scaled(mpz_class(static_cast<long>(facts.amount)), 0); }

// Read in the field itself: a text of it would be made (and freed) for every record.
Scaled AmountOf(const _REC& rec) { return Scaled::FromPrefix(std::string_view(rec.szAmount, sizeof rec.szAmount)); }
void AmountSet(_REC& rec, const Scaled& amount) { RecSetText(rec.szAmount, amount.Text()); }
bool Counted(const _REC& rec) { return rec.bDeleted == 0 && rec.bVoid == 0 && rec.lhParent == 0 && rec.hPost == 0; }
std::string Sign(short type) { return type == kIncome ? "+ " : "- "; }

using Slot = ReportListWriter::Slot;

void File(AccountPass& p, std::string_view app, std::string_view key, const _REC& rec) {
  p.lists.BuildFileAddRecToList(app, key, hAccount, rec.lhRec);
}

void File(AccountPass& p, Slot at, const _REC& rec) { p.lists.BuildFileAddRecToList(at, hAccount, rec.lhRec); }

// The lowest running balance of the record's month over the accounts of the pass.
void MonthMinimum(AccountPass& p, const _REC& rec) {
  auto [it, fresh] = p.monthMinimum.try_emplace(rec.sYear * 100 + rec.sMonth);
  if (fresh) {
    char key[16];
    std::snprintf(key, sizeof key, "%d.%d", rec.sYear, rec.sMonth);
    it->second = p.lists.SlotOf(rl::kMinBalance, key);
  }
  const Scaled* stored = p.lists.Amount(it->second);
  if (!stored || p.balance < *stored) p.lists.PutAmount(it->second, p.balance);
}

// A flag and a record list under the same key, as payees and classes file.
void FlagAndFile(AccountPass& p, FlagAndList& at, bool fresh, const char* flagApp, const char* listApp,
                 std::string_view flagKey, std::string_view listKey, const _REC& rec) {
  if (fresh) at.flag = p.lists.SlotOf(flagApp, flagKey);
  p.lists.PutFlag(at.flag);
  if (fresh) at.list = p.lists.SlotOf(listApp, listKey);
  File(p, at.list, rec);
}

void Count(AccountPass& p, const _REC& rec, const Scaled& amount) {
  p.balance += amount;
  MonthMinimum(p, rec);
  p.total.Add(amount);
  if (amount.Sign() < 0) p.debits.Add(amount);
  else p.credits.Add(amount);
  p.periods.Add(amount);
}

void NumberColumn(AccountPass& p, const _REC& rec, EntryKeys& keys) {
  if (rec.lCheq > 0) {
    // Every cheque number is a new key of three lists: filed by its number, made a text at
    // the flush.
    char digits[16];
    const std::string_view n(digits, std::to_chars(digits, digits + sizeof digits, rec.lCheq).ptr);
    const auto number = static_cast<std::uint64_t>(rec.lCheq);
    if (p.account.sType == kAccountBank) {
      p.out.Field('N', n);
      File(p, p.lists.SlotOf(rl::kChequesList, number), rec);
      if (!p.chequesKey) p.chequesKey = p.lists.SlotOf(rl::kCodesList, rl::kChequesKey);
      File(p, *p.chequesKey, rec);
    }
    File(p, p.lists.SlotOf(rl::kCodesList, number), rec);
    p.lists.PutHandle(p.lists.SlotOf(rl::kCodes, number), -rec.lCheq);
    keys.number = n;
  } else if (rec.hCode > 0) {
    const NameLookups::Item& code = p.names.Code(rec.hCode);
    if (!code.found) return;
    auto [it, fresh] = p.codes.try_emplace(rec.hCode);
    if (fresh) {
      it->second.list = p.lists.SlotOf(rl::kCodesList, code.name.str());
      it->second.handle = p.lists.SlotOf(rl::kCodes, code.name.str());
    }
    File(p, it->second.list, rec);
    p.lists.PutHandle(it->second.handle, rec.hCode);
    p.out.Field('N', code.name.str());
    keys.number = code.name.str();
  }
  keys.numCat = keys.numClass = keys.number;
}

// The payee's keys: by its number in the walk where it has one, so that its text is looked up
// once a payee rather than once a record.
FlagAndList& PayeeKeys(AccountPass& p, std::string_view payee, std::uint32_t number, bool* fresh) {
  FlagAndList** known = nullptr;
  if (number != RecordFacts::kNoPayee) {
    if (number >= p.payeesByNumber.size()) p.payeesByNumber.resize(number + std::size_t{1}, nullptr);
    known = &p.payeesByNumber[number];
    if (*known) {
      *fresh = false;
      return **known;
    }
  }
  auto it = p.payees.find(payee);
  *fresh = it == p.payees.end();
  if (*fresh) it = p.payees.emplace(std::string(payee), FlagAndList{}).first;
  if (known) *known = &it->second;
  return it->second;
}

void PayeeAndAmount(AccountPass& p, _REC& rec, const Scaled& amount, const RecordFacts* facts, std::string_view text) {
  std::string_view payee = RecTrimmed(rec.szPayee);
  if (!payee.empty()) {
    p.out.Field('P', payee);
  } else {
    payee = p.texts.unnamed;
    RecSetText(rec.szPayee, String(p.texts.unnamed));
  }
  p.out.Field('Y', p.account.szAccount.str());
  bool fresh = false;
  FlagAndList& keys = PayeeKeys(p, payee, facts ? facts->payee : RecordFacts::kNoPayee, &fresh);
  FlagAndFile(p, keys, fresh, rl::kPayees, rl::kPayeesList, payee, payee, rec);
  if (rec.bDeleted != 0 || rec.bVoid != 0) return;
  // A split line's amount stands in brackets.
  std::string shown;
  if (rec.lhParent > 0) shown += '[';
  if (!text.empty()) shown += text;
  else ScaledToDollarAppend(shown, amount, 1);
  if (rec.lhParent > 0) shown += ']';
  p.out.Field('T', shown);
}

CategoryKeys& KeysOf(AccountPass& p, std::int32_t hCat) {
  auto [it, fresh] = p.categories.try_emplace(hCat);
  CategoryKeys& c = it->second;
  if (!fresh) return c;
  c.app = std::to_string(hCat);
  if (const NameLookups::Category& own = p.names.CategoryOf(hCat, 0); own.found) {
    c.own = true;
    c.single = Sign(own.type) + GuiStrTrim(own.name).str();
  }
  if (const NameLookups::Category& path = p.names.CategoryOf(hCat, 1); path.found) {
    c.path = true;
    c.column = Sign(path.type) + GuiStrTrim(path.name).str();
  }
  return c;
}

void MonthTotal(AccountPass& p, CategoryKeys& c, short month, const Scaled& actual) {
  Slot at;
  if (month >= 1 && month <= 12) {
    std::optional<Slot>& kept = c.months[month];
    if (!kept) kept = p.lists.SlotOf(c.app, std::to_string(month));
    at = *kept;
  } else {
    at = p.lists.SlotOf(c.app, std::to_string(month));
  }
  p.lists.AddAmount(at, actual);
}

void Category(AccountPass& p, _REC& rec, EntryKeys& keys, Scaled amount) {
  CategoryKeys& c = KeysOf(p, rec.hCat);
  const bool reversed = AccountKeepsOwed(p.account.sType);
  if (reversed) {
    amount = -amount;
    AmountSet(rec, amount);
  }
  // The budget's actuals: a void record counts nothing, a split transaction counts at its
  // parts (its own entry at what they leave it).
  if (rec.bVoid == 0) {
    Scaled actual = amount;
    if (rec.lhParent == 0 && p.splitOwnPart) {
      actual = p.domestic(*p.splitOwnPart);
      if (reversed) actual = -actual;
    }
    MonthTotal(p, c, rec.sMonth, actual);
  }

  if (c.own) {
    if (!c.ownFiled) {
      c.noTreeText = p.lists.SlotOf(rl::kNoTreeCategories, c.app);
      c.noTreeList = p.lists.SlotOf(rl::kNoTreeCategoriesList, c.app);
      c.singleHandle = p.lists.SlotOf(rl::kSingleCats, c.single);
      c.singleList = p.lists.SlotOf(rl::kSingleCatsList, c.single);
      c.ownFiled = true;
    }
    p.lists.PutText(c.noTreeText, c.single);
    File(p, c.noTreeList, rec);
    p.lists.PutHandle(c.singleHandle, rec.hCat);
    File(p, c.singleList, rec);
  }
  if (c.path) {
    if (!keys.numCat.empty()) keys.numCat += "/" + c.single;
    keys.column = c.column;
    if (!c.pathFiled) {
      c.categoriesList = p.lists.SlotOf(rl::kCategoriesList, c.column);
      c.categoriesHandle = p.lists.SlotOf(rl::kCategories, c.column);
      c.pathFiled = true;
    }
    File(p, c.categoriesList, rec);
    p.lists.PutHandle(c.categoriesHandle, rec.hCat);
  }
}

// A record without a category files as uncategorized income or expense by what it leaves
// uncategorized, the part the summary and the subtotals count: a split transaction's own
// part (a split of -10.00 whose line takes -15.00 leaves +5.00 of income), any other
// record's amount. Adjusted, a record that leaves nothing is not filed.
void NoCategory(AccountPass& p, const _REC& rec, short bAdjust, const Scaled& amount) {
  const Scaled& part = rec.lhParent == 0 && p.splitOwnPart ? *p.splitOwnPart : amount;
  if (bAdjust != 0 && part.IsZero()) return;
  // A split left with nothing files by its whole, as any record: it counts nothing there.
  // Income or expense as the summary counts it: a card's charge is money spent.
  const bool out = AsIncome(p.account.sType, part.IsZero() ? amount : part).Sign() < 0;
  const std::string& item = out ? p.texts.uncategorizedOut : p.texts.uncategorizedIn;
  const std::int32_t handle = out ? -1 : 0;
  UncategorizedKeys& k = p.uncategorized[out ? 0 : 1];
  if (!k.filed) {
    const std::string handleKey = std::to_string(handle);
    k.categoriesHandle = p.lists.SlotOf(rl::kCategories, item);
    k.noTreeText = p.lists.SlotOf(rl::kNoTreeCategories, handleKey);
    k.categoriesList = p.lists.SlotOf(rl::kCategoriesList, item);
    k.noTreeList = p.lists.SlotOf(rl::kNoTreeCategoriesList, handleKey);
    k.singleList = p.lists.SlotOf(rl::kSingleCatsList, item);
    k.singleHandle = p.lists.SlotOf(rl::kSingleCats, item);
    k.filed = true;
  }
  p.lists.PutHandle(k.categoriesHandle, handle);
  p.lists.PutText(k.noTreeText, item);
  File(p, k.categoriesList, rec);
  File(p, k.noTreeList, rec);
  File(p, k.singleList, rec);
  p.lists.PutHandle(k.singleHandle, handle);
}

void ClassAndRest(AccountPass& p, const _REC& rec, EntryKeys& keys) {
  if (rec.hClass > 0) {
    if (const NameLookups::Item& cls = p.names.Class(rec.hClass); cls.found) {
      keys.column += "/" + cls.name.str();
      if (!keys.numClass.empty()) keys.numClass += "/" + cls.name.str();
      auto [it, fresh] = p.classes.try_emplace(rec.hClass);
      FlagAndFile(p, it->second, fresh, rl::kClasses, rl::kClassesList, fresh ? GuiStrTrim(cls.name).str() : std::string(),
                  cls.name.str(), rec);
    }
  } else {
    const std::string& none = p.texts.noClass;
    auto [it, fresh] = p.classes.try_emplace(0);
    FlagAndFile(p, it->second, fresh, rl::kClasses, rl::kClassesList, none, none, rec);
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

void RecordFacts::Read(const _REC& rec, bool isVoid, bool exchanged) {
  date = GuiDateTime(rec.sYear, rec.sMonth, rec.sDay);
  amountRead = textMade = false;
  if (exchanged) return;
  const Scaled read = AmountOf(rec);
  if (read.Scale() != 0 || !read.Mantissa().fits_slong_p()) return;
  amount = read.Mantissa().get_si();
  amountRead = true;
  if (rec.bDeleted != 0 || isVoid) return;
  std::string text;
  ScaledToDollarAppend(text, read, 1);
  if (text.size() > sizeof amountText) return;
  std::memcpy(amountText, text.data(), text.size());
  textSize = static_cast<std::uint8_t>(text.size());
  textMade = true;
}

short BuildFileTwo(AccountPass& p, _REC& rec, short bSplitLine, short bAdjust, const RecordFacts* facts) {
  if (rec.bDeleted == 1 || rec.hPost != 0 || (bTaxReport != 0 && rec.bTax != bTaxReport) ||
      (rec.lhParent > 0 && bSplitLine == 0))
    return 0;
  const bool exchanged = p.domestic.Converts();
  if (exchanged) AmountSet(rec, p.domestic(AmountOf(rec)));
  // What was read ahead serves where the field is still as the store gave it.
  const bool ahead = facts && facts->amountRead && !exchanged;
  const double date = facts ? facts->date : GuiDateTime(rec.sYear, rec.sMonth, rec.sDay);
  if (date < p.from) {
    if (rec.lhParent == 0 && rec.bDeleted == 0 && rec.bVoid == 0) p.balance += ahead ? AmountAhead(*facts) : AmountOf(rec);
    MonthMinimum(p, rec);
    return 0;
  }
  if (date > p.to) return 1;

  p.periods.StartAt(rec, date);
  BuildFileSubtotal(p.out, p.periods, rec, date, p.balance, 0);
  p.out.Line("O0");
  p.out.Field('D', p.day.Of(rec.sYear, rec.sMonth, rec.sDay));
  if (rec.lhParent > 0) {
    p.out.Line("C-s-");
  } else {
    if (rec.bCleared == 1) p.out.Line("C X");
    if (rec.bVoid != 0) p.out.Line("C-v-");
  }
  // The amount as the record's field holds it, read once.
  const Scaled amount = ahead ? AmountAhead(*facts) : AmountOf(rec);
  if (Counted(rec)) Count(p, rec, amount);
  EntryKeys keys;
  NumberColumn(p, rec, keys);
  PayeeAndAmount(p, rec, amount, facts,
                 ahead && facts->textMade ? std::string_view(facts->amountText, facts->textSize) : std::string_view());
  if (rec.hCat > 0) Category(p, rec, keys, amount);
  else NoCategory(p, rec, bAdjust, amount);
  ClassAndRest(p, rec, keys);
  return 0;
}
