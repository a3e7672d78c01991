// The field parsers of a QIF transaction: the date, the amount, the cheque number or code,
// and the category, class or transfer. The date and amount are read as the statement import
// reads them (one reader of the format), the date in the order the user chose.
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "common/National.h"
#include "convert/Convert.h"
#include "convert/Import.h"
#include "convert/QifForm.h"
#include "convert/RecordWriting.h"
#include "platform/gui/core/Scaled.h"
#include "posting/settings/Imports.h"
#include "posting/settings/QifFormat.h"
#include "store/Categories.h"
#include "store/CodesClasses.h"
#include "store/ErrorLog.h"
#include "store/LanguageText.h"
#include "store/RecordSupport.h"

namespace {

enum FieldText : std::int32_t {
  kTextAccount = 191, kTextCode = 291, kTextNew = 672, kTextCreated = 765,
  kTextCategoriesStopped = 766, kTextAccountNotWritten = 772, kTextBadDate = 781, kTextCategoryNotWritten = 782,
  kTextAccountFailed = 802, kTextCategoryQuestion = 808, kTextImpossibleDate = 809, kTextBadAmount = 9303,
  kTextBadNumber = 9308, kTextManyDecimals = 9312,
};
constexpr ULONG kHelpDate = 5000, kHelpCategory = 5006, kHelpAccount = 5008;

// What the register looked up by name, read once a run: a name's answer stands until the
// import writes a list entry or an account of its own (ImportNamesForget then), as nobody
// else writes the card's lists while an import holds it.
struct Names {
  std::map<std::pair<std::string, short>, std::int32_t> categories;  // name, type: handle (0 none)
  std::map<std::string, std::int32_t> classes, codes;                // the handle, 0 none
  std::map<std::string, short> accounts;                             // the account, -1 none
};
Names g_names;

template <class Look>
std::int32_t Remembered(std::map<std::string, std::int32_t>& known, const String& name, Look look) {
  const auto [at, isNew] = known.try_emplace(name.str(), 0);
  if (isNew) at->second = look();
  return at->second;
}

// The account of the name, -1 when the card has none.
short AccountNamed(const String& name, ProfileCache* cache) {
  const auto [at, isNew] = g_names.accounts.try_emplace(name.str(), -1);
  if (isNew) {
    _ACCOUNT named;
    named.szAccount = name;
    if (AccountGetFromName(cache, Convert().hFolder, &named) == 0) at->second = named.hAccount;
  }
  return at->second;
}

// No set is held while the user reads a box: the register's run of writes is given back.
void Refusal(const String& text, ULONG help, std::int32_t line) {
  QIFRecordRunEnd();
  WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), text.c_str(), "Quondar", help,
                MB_OK | MB_ERROR | MB_HELP | MB_MOVEABLE);
  ProgressAdd(StrFromTable(kTextWrong) + String(": ") + StrFromTable(line));
}

std::int32_t Created(const String& name, std::int32_t handle) {
  ProgressAdd(StrFromTable(kTextCode) + String(": ") + StrFromTable(kTextCreated) + String(" ") + name + String(" (") +
              GuiStr(handle) + String(")"));
  return handle;
}

// The section's own account, named in brackets by its opening balance: found, or made with
// the section's type. name: the text between the brackets.
short SectionAccount(const String& name, _REC* rec, short sectionType, ProfileCache* cache) {
  _ACCOUNT account;
  account.szAccount = name;
  account.sType = sectionType;
  const short number = _QIFFindAccount(&account, 0, 0, cache);
  if (number <= 0) {
    ProgressAdd(StrFromTable(kTextWrong) + String(": ") + StrFromTable(kTextAccountNotWritten));
    QIFRecordRunEnd();
    WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), StrFromTable(kTextAccountFailed).c_str(), "Quondar",
                  kHelpAccount, MB_OK | MB_ERROR | MB_HELP | MB_MOVEABLE);
    return -1;
  }
  Frame()[kProgress].SetItemText(0, String("  ") + StrFromTable(kTextAccount) + String(": ") + GuiStrTrim(name) +
                                        String(" (") + StrFromTable(kTextNew) + String(")"));
  rec->hAccount = number;
  return 0;
}

// Whether name finds the section's own account, as a transfer's name finds its account.
bool IsOwnAccount(const String& name, short hAccount, ProfileCache* cache) {
  const short named = AccountNamed(name, cache);
  return named != -1 && named == hAccount;
}

std::int32_t ClassHandle(const String& name, ProfileCache* cache) {
  const std::int32_t known = Remembered(g_names.classes, name, [&] {
    std::int32_t handle = 0;
    short deleted = 0;
    return ClassGetFromName(cache, Convert().hFolder, &handle, name, &deleted) == 0 && handle >= 1 ? handle : 0;
  });
  if (known >= 1) return known;
  std::int32_t handle = 0;
  const short r = ClassWrite(cache, Convert().hFolder, &handle, name);
  g_names.classes.clear();
  return r == 0 ? handle : 0;
}

// The Reverse box as the registers being read found it: asked once for them, so that a
// register is never read half one way and half the other, and an amount is not a trip to the
// window thread (some 60,000 a second of them held a long import to the window). None: asked.
thread_local std::optional<bool> t_reverse;

// Whether the amounts read are turned for the account (credit card, liability).
bool AmountsTurned() {
  return QifAmountsTurned(Convert().QIFAccountType, t_reverse ? *t_reverse : OptionChecked(kOptReverse));
}

// The category by name: the card's of that name, income or expense, as it stands (a write
// would clear its tax mark); else made, income for an amount the file writes positive (so
// "T" comes before "L"; a credit card's charges are negative there, whatever they are
// stored as), else expense.
short CategoryHandle(const String& part, const String& value, _REC* rec, ProfileCache* cache) {
  _CATEGORY cat;
  const Scaled amount = AmountsTurned() ? -RecAmount(*rec) : RecAmount(*rec);
  cat.sCatType = amount.Sign() > 0 ? kCategoryIncome : kCategoryExpense;
  cat.szCat = part;
  const short other = cat.sCatType == kCategoryIncome ? kCategoryExpense : kCategoryIncome;
  for (const short type : {cat.sCatType, other}) {
    const String name = GuiStrTrim(cat.szCat);
    const auto [at, isNew] = g_names.categories.try_emplace({name.str(), type}, 0);
    if (isNew) {
      _CATEGORY found;
      found.szCat = name;
      found.sCatType = type;
      if (CategoryGetFromName(cache, Convert().hFolder, &found) == 0 && found.hCat > 0) at->second = found.hCat;
    }
    if (at->second > 0) {
      rec->hCat = at->second;
      return 0;
    }
  }
  const short r = CategoryWrite(cache, Convert().hFolder, &cat);
  g_names.categories.clear();
  if (r == 0 && cat.hCat > 0) {
    rec->hCat = cat.hCat;
    return 0;
  }
  if (r != 0)
    ProgressAdd(StrFromTable(kTextWrong) + String(": ") + StrFromTable(kTextCategoryNotWritten) + String(" ") +
                cat.szCat + String(" (") + GuiStr(r) + String(")"));
  errorlog(String("_ImportGetCategory : pCat.hCat (") + cat.szCat + String(" / ") + value + String(") = ") +
           GuiStr(cat.hCat));
  QIFRecordRunEnd();
  const ULONG answer = WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), StrFromTable(kTextCategoryQuestion).c_str(),
                                     "Quondar", kHelpCategory, MB_YESNO | MB_WARNING | MB_HELP | MB_MOVEABLE);
  if (answer == MBID_YES) {
    ProgressAdd(StrFromTable(kTextWrong) + String(": ") + StrFromTable(kTextCategoriesStopped));
    return -1;
  }
  rec->hCat = 0;
  return 0;
}

}  // namespace

short _ImportGetDate(const String& value, _REC* rec) {
  short y = 0, m = 0, d = 0;
  const int read = QifDate(value.str(), &y, &m, &d, Convert().QIFDateOrder);
  if (read == 0) {
    rec->sYear = y, rec->sMonth = m, rec->sDay = d;
    return 0;
  }
  // Nothing impossible is stored: the record keeps its date until a possible one comes.
  const String shown = read == 1 ? GuiStr(m) + String("/") + GuiStr(d) + String("/") + GuiStr(y) : GuiStrTrim(value);
  Refusal(StrFromTable(kTextImpossibleDate) + String(" (") + shown + String(")."), kHelpDate, kTextBadDate);
  return -1;
}

namespace {

// A currency sign before or behind an amount, or around its sign, says nothing of its value;
// an amount in brackets is negative, as bookkeeping writes it: "$12.00", "12.00 EUR" and
// "(12.00)" read as 12.00, 12.00 and -12.00. Whatever else the text holds stays for the
// amount reader to refuse.
std::string WithoutCurrency(const std::string& value) {
  static const char* const kSigns[] = {"$", "\xE2\x82\xAC", "\xC2\xA3", "\xC2\xA5", "EUR", "USD", "GBP"};
  const auto trim = [](std::string t) {
    const auto b = t.find_first_not_of(" \t");
    return b == std::string::npos ? std::string() : t.substr(b, t.find_last_not_of(" \t") - b + 1);
  };
  const auto strip = [&](std::string t) {
    for (const char* sign : kSigns) {
      const std::string s(sign);
      if (t.size() > s.size() && t.compare(0, s.size(), s) == 0) return trim(t.substr(s.size()));
      if (t.size() > s.size() && t.compare(t.size() - s.size(), s.size(), s) == 0)
        return trim(t.substr(0, t.size() - s.size()));
    }
    return t;
  };
  std::string t = strip(trim(value));
  bool negative = false;
  if (t.size() > 2 && t.front() == '(' && t.back() == ')') negative = true, t = strip(trim(t.substr(1, t.size() - 2)));
  if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
    if (negative) return value;  // "(-12.00)": no reading of it is sure
    const char sign = t[0];
    return std::string(1, sign) + strip(trim(t.substr(1)));
  }
  return negative ? "-" + t : t;
}

}  // namespace

QifAmount ImportAmountRead(const String& value, Scaled* amount) {
  std::string units;
  QifAmount read = QifAmountRead(WithoutCurrency(value.str()), &units);
  if (read == QifAmount::kRead && units.size() > sizeof _REC::szAmount) read = QifAmount::kTooLarge;
  if (read != QifAmount::kRead) return read;
  const Scaled got = GuiVal(String(units));
  *amount = AmountsTurned() ? -got : got;
  return read;
}

bool ImportAmountOf(const String& value, Scaled* amount) { return ImportAmountRead(value, amount) == QifAmount::kRead; }

std::int32_t ImportAmountRefusalText(QifAmount read) {
  return read == QifAmount::kTooManyDecimals ? kTextManyDecimals : kTextBadAmount;
}

short _ImportGetAmount(const String& value, _REC* rec) {
  Scaled amount;
  if (const QifAmount read = ImportAmountRead(value, &amount); read != QifAmount::kRead) {
    const std::int32_t text = ImportAmountRefusalText(read);
    Refusal(StrFromTable(text) + String(" (") + GuiStrTrim(value) + String(")."), kHelpDate, text);
    return -1;
  }
  RecSetAmount(rec->szAmount, amount);
  return 0;
}

void _ImportGetNumber(const String& value, _REC* rec, ProfileCache* cache) {
  std::int32_t cheque = 0;
  const QifNumber read = QifNumberRead(value.str(), &cheque);
  if (read == QifNumber::kCheque) {
    rec->lCheq = cheque;
    rec->hCode = 0;
    return;
  }
  rec->lCheq = 0;
  if (read != QifNumber::kCode) {
    // Never another number than the one written: none, and the line says why.
    rec->hCode = 0;
    ProgressAdd(StrFromTable(kTextWrong) + String(": ") + StrFromTable(kTextBadNumber) + String(" (") +
                GuiStrTrim(value) + String(")"));
    return;
  }
  _ImportGetCode(value, rec, cache);
}

void _ImportGetCode(const String& value, _REC* rec, ProfileCache* cache) {
  if (GuiStrTrim(value).IsEmpty()) return;
  const std::int32_t known = Remembered(g_names.codes, value, [&] {
    std::int32_t handle = 0;
    short deleted = 0;
    return CodeGetFromName(cache, Convert().hFolder, &handle, value, &deleted) == 0 && handle >= 1 ? handle : 0;
  });
  if (known >= 1) {
    rec->hCode = known;
    return;
  }
  std::int32_t handle = 0;
  const short r = CodeWrite(cache, Convert().hFolder, &handle, value);
  g_names.codes.clear();
  if (r == 0) rec->hCode = Created(value, handle);
}

void ImportNamesForget() { g_names = Names(); }

ImportReverseHeld::ImportReverseHeld() : outer_(!t_reverse) {
  if (outer_) t_reverse = OptionChecked(kOptReverse);
}

ImportReverseHeld::~ImportReverseHeld() {
  if (outer_) t_reverse.reset();
}

short _ImportGetCategory(const String& value, std::int32_t written, _REC* rec, short sectionType, ProfileCache* cache) {
  const String whole = GuiStrTrim(value);
  if (whole.IsEmpty()) return 0;
  // Only an opening balance's "[name]" names a section's account; a category never does: the
  // register then goes into the account the user picks at its first "^".
  if (rec->hAccount == 0 && whole[0] == '[' && whole[whole.Length() - 1] == ']')
    return SectionAccount(GuiStrMid(whole, 1, whole.Length() - 2), rec, sectionType, cache);
  String part = value;
  if (const int slash = GuiStrSearch(value, String("/")); slash >= 0) {
    part = GuiStrLeft(value, slash);
    rec->hClass = ClassHandle(GuiStrMid(value, slash + 1), cache);
  }
  const String trimmed = GuiStrTrim(part);
  // A class alone ("/Home"): the record has no category, and none is made up for it.
  if (trimmed.IsEmpty()) return 0;
  if (trimmed[0] == '[' && trimmed[trimmed.Length() - 1] == ']') {
    rec->hCat = 0;
    const String name = GuiStrMid(trimmed, 1, trimmed.Length() - 2);
    // The first transaction names the section's own account when it is the opening
    // balance; naming any other account it is a transfer like every later one.
    if (written <= 0 && IsOwnAccount(name, rec->hAccount, cache)) return 0;
    const short other = AccountNamed(name, cache);
    rec->hLinkAcct = other == -1 ? 0 : other;
    // A transfer to an account the card lacks is told as a link error when it is written.
    if (rec->hLinkAcct <= 0) Convert().unknownTransfer = GuiStrMid(trimmed, 1, trimmed.Length() - 2);
    return 0;
  }
  return CategoryHandle(part, value, rec, cache);
}
