// Line entry: Append, As Split and Change turn the entry fields into a line of the list,
// creating the codes, categories and classes that do not exist yet.
#include <algorithm>

#include "common/AmountFields.h"
#include "common/Amounts.h"
#include "common/CommonWindows.h"
#include "common/Dates.h"
#include "posting/entry/Entry.h"
#include "store/Categories.h"
#include "store/CodesClasses.h"
#include "store/Accounts.h"
#include "shared/profile/Profile.h"
#include "store/RecordSupport.h"

namespace {

// The buttons as they were before a refused Append: Save and Remove only with lines to act on.
void GiveBack(bool changeMode) {
  const bool lines = LineCount() > 0;
  EnableItem(kAppend, true);
  EnableItem(kAsSplit, true);
  EnableMenuItem(kMenuChange, changeMode);
  EnableItem(kChange, changeMode);
  EnableMenuItem(kMenuSave, lines);
  EnableItem(kSave, lines);
  EnableMenuItem(kMenuRemove, lines);
  EnableItem(kRemove, lines);
}

// The largest balance, in smallest units, that the book draws whole: its balance column
// holds 20 characters, a sign and 19 digits (the stored balance field has 21).
const Scaled& LargestBalance() {
  static const Scaled largest = GuiVal(String("9999999999999999999"));
  return largest;
}

// Whether the account's balance can hold amount besides what the list holds already (a
// changed line without its old amount): the ending balance, the list's top lines and it.
bool BalanceHolds(const Scaled& amount, const _ENTRYLINE* replaced) {
  if (Abs(amount) > LargestBalance()) return false;
  Scaled total = amount;
  for (const _ENTRYLINE* l = FirstTop(); l; l = NextSibling(l))
    if (l != replaced) total = total + GuiVal(LineAmountText(l));
  ProfileHandle cache;
  _ACCOUNT account;
  account.hAccount = Entry().hAccount;
  if (Entry().hAccount >= 1 && AccountRead(cache.cache(), Entry().hFolder, &account) == 0) total = total + account.iEnd;
  return !(Abs(total) > LargestBalance());
}

void Focus(USHORT id) { WinSetFocus(HWND_DESKTOP, WinWindowFromID(EntryDlg(), id)); }

_WINDOW* Box(USHORT id) { return Entry().wTransMain.Control(id); }

// The handle of the selected item of a box when its text is exactly the typed one, else -1.
LONG SelectedExactly(USHORT box, const String& text) {
  _WINDOW* b = Box(box);
  const SHORT s = b->Selection();
  if (s < 0 || b->GetItemText(s) != text) return -1;
  return b->GetItemHandle(s);
}

// The item whose text is one of the given ones (exact first, then ignoring case); -1 if none.
SHORT FindAny(USHORT box, std::initializer_list<String> texts) {
  _WINDOW* b = Box(box);
  for (const String& t : texts)
    for (LONG i = 0; i < b->ItemCount(); ++i)
      if (b->GetItemText(i) == t) return i;
  for (const String& t : texts)
    for (LONG i = 0; i < b->ItemCount(); ++i)
      if (GuiStrUpper(b->GetItemText(i)) == GuiStrUpper(t)) return i;
  return -1;
}

using Lookup = short (*)(ProfileCache*, short, std::int32_t*, const String&, short*);
using Writer = short (*)(ProfileCache*, short, std::int32_t*, const String&);

// A code or class by its name: the selected item, the name index, or a new one added to
// the box's list; 0 when it cannot be written.
std::int32_t NamedItem(USHORT box, const String& text, ProfileCache* cache, Lookup lookup, Writer write) {
  const LONG chosen = SelectedExactly(box, text);
  if (chosen >= 0) return chosen;
  std::int32_t h = 0;
  short deleted = 0;
  lookup(cache, Entry().hFolder, &h, text, &deleted);
  if (h >= 1) return h;
  h = 0;
  if (write(cache, Entry().hFolder, &h, text) != 0 || h < 1) return 0;
  const SHORT i = Box(box)->InsertItem(text, LIT_SORTASCENDING);
  if (i >= 0) Box(box)->SetItemHandle(i, h);
  return h;
}

bool DateValid(short y, short mo, short d) { return mo >= 1 && mo <= 12 && d >= 1 && d <= GetMaxDay(y, mo); }

void ApplySplitTotals(_ENTRYLINE* parent, bool proposeRemainder) {
  if (!parent) return;
  Scaled sum;
  for (const _ENTRYLINE* s = FirstChild(parent); s; s = NextSibling(s)) sum = sum + GuiVal(LineAmountText(s));
  ApplySplitSum(parent);
  if (!proposeRemainder) return;
  const Scaled remainder = GuiVal(LineAmountText(parent)) - sum;
  SetFieldText(kCredit, remainder.Sign() > 0 ? ScaledToDollar(remainder, kAmountMagnitude) : String(""));
  SetFieldText(kDebit, remainder.Sign() < 0 ? ScaledToDollar(remainder, kAmountMagnitude) : String(""));
}

}  // namespace

void Frame1M_AppendClick() {
  EntryModuleData& m = Entry();
  const bool changeMode = m.bChangeMode == 1, splitMode = m.bAsSplitMode == 1;
  EnableMenuItem(kMenuChange, false);
  EnableItem(kChange, false);
  EnableMenuItem(kMenuSave, false);
  EnableItem(kSave, false);
  EnableMenuItem(kMenuRemove, false);
  EnableItem(kRemove, false);
  EnableItem(kAppend, false);
  EnableItem(kAsSplit, false);

  _REC rec;
  rec.hAccount = m.hAccount;
  _ENTRYLINE* parent = nullptr;
  _ENTRYLINE* target = nullptr;
  if (splitMode) {
    parent = FirstSelected();
    if (parent && !IsTopLine(parent)) parent = ParentOf(parent);
    if (!parent) return GiveBack(changeMode);
  } else if (changeMode) {
    target = FirstSelected();
    if (!target) {
      EnableItem(kAppend, true);
      return;
    }
    parent = ParentOf(target);
    CNGetLine(target, &rec);
  }

  const String dateText = FieldText(kDate), numberText = GuiStrTrim(FieldText(kNumber));
  const String payeeText = FieldText(kPayee), creditText = FieldText(kCredit), debitText = FieldText(kDebit);
  String category = GuiStrTrim(FieldText(kCategory));
  const String classText = GuiStrTrim(FieldText(kClass)), memoText = FieldText(kMemo);

  if (GuiStrTrim(dateText).IsEmpty()) {
    EntryMessage(EntryText(200), MB_OK | MB_ERROR, 0);
    return GiveBack(changeMode);
  }
  // A typed amount the national settings do not read is refused, never taken as another.
  for (const auto& [id, text] : {std::pair{kCredit, &creditText}, std::pair{kDebit, &debitText}})
    if (!AmountTypedAccepted(EntryDlg(), WinWindowFromID(EntryDlg(), id), *text)) return GiveBack(changeMode);
  const Scaled credit = DollarToScaled(creditText);
  // A debit typed with a minus sign is still a debit: the field's name gives the direction.
  const Scaled debit = Abs(DollarToScaled(debitText));
  if (credit.IsZero() && debit.IsZero()) {
    if (EntryMessage(EntryText(201), MB_YESNO | MB_QUERY, 5020) != MBID_YES) return GiveBack(changeMode);
  } else if (credit.Sign() > 0 && debit.Sign() > 0) {
    EntryMessage(EntryText(202), MB_OK | MB_ERROR, 5020);
    Focus(kCredit);
    return GiveBack(changeMode);
  }
  const Scaled amount = debit.Sign() > 0 ? Scaled() - debit : credit;
  if (!BalanceHolds(amount, splitMode ? nullptr : target)) {
    EntryMessage(EntryText(9221) + "\n" + ScaledToDollar(LargestBalance(), kAmountMagnitude), MB_OK | MB_ERROR, 0);
    Focus(debit.Sign() > 0 ? kDebit : kCredit);
    return GiveBack(changeMode);
  }
  RecSetAmount(rec.szAmount, amount);

  if (splitMode) {
    rec.sYear = static_cast<short>(parent->date.year);
    rec.sMonth = static_cast<short>(parent->date.month);
    rec.sDay = static_cast<short>(parent->date.day);
  } else {
    short y = 0, mo = 0, d = 0;
    if (DateParse(dateText, &y, &mo, &d) != kDateRead || !DateValid(y, mo, d)) {
      DateErrorTones();
      EntryMessage(EntryText(9222) + "\n" + GuiStrTrim(dateText), MB_OK | MB_ERROR, 0);
      Focus(kDate);
      return GiveBack(changeMode);
    }
    rec.sYear = y;
    rec.sMonth = mo;
    rec.sDay = d;
  }

  ProfileHandle cache;
  if (GuiVal(numberText).Sign() > 0) {
    rec.lCheq = static_cast<std::int32_t>(GuiVal(numberText).ToLong());
    if (m.sAccountType == kAccountBank) rec.hCode = 0;
  } else if (!numberText.IsEmpty()) {
    rec.hCode = NamedItem(kNumber, numberText, cache.cache(), CodeGetFromName, CodeWrite);
  } else {
    rec.lCheq = 0;
    rec.hCode = 0;
  }
  RecSetText(rec.szPayee, payeeText);
  if (m.bMemRecalled == 1) rec.bTax = m.sMemRecalledTax;

  if (category.IsEmpty()) {
    rec.hCat = 0;
    rec.hLinkAcct = 0;
    rec.lhLink = 0;
  } else {
    const char lastChar = category[category.Length() - 1];
    if (lastChar == '+' || lastChar == '-') category = GuiStrTrim(GuiStrLeft(category, category.Length() - 1));
    _WINDOW* box = Box(kCategory);
    const SHORT s = box->Selection();
    if (category[0] == '[' && category[category.Length() - 1] == ']') {
      if (s < 0) {
        EntryMessage(EntryText(189), MB_OK | MB_ERROR, 5017);
        cache.Close();
        return GiveBack(changeMode);
      }
      const short a = static_cast<short>(box->GetItemHandle(s));
      if (rec.hLinkAcct != a) rec.lhLink = 0;
      rec.hLinkAcct = a;
      rec.hCat = 0;
      if (a == m.hAccount) {
        if (EntryMessage(EntryText(205), MB_YESNO | MB_ERROR, 5022) == MBID_YES) {
          cache.Close();
          return GiveBack(changeMode);
        }
        rec.hLinkAcct = 0;
        rec.lhLink = 0;
        SetFieldText(kCategory, "");
      }
    } else {
      SHORT item = -1;
      if (s >= 0 && (box->GetItemText(s) == category + " +" || box->GetItemText(s) == category + " -")) item = s;
      // A name typed in full without picking it is the category of that name, as a code
      // or class typed so is: a second category of the same name helps nobody.
      if (item < 0) item = FindAny(kCategory, {category + " +", category + " -"});
      if (item >= 0) {
        rec.hCat = box->GetItemHandle(item);
        if (!(changeMode && m.bMemRecalled)) {
          _CATEGORY cat;
          cat.hCat = rec.hCat;
          short deleted = 0;
          if (CategoryRead(cache.cache(), m.hFolder, &cat, 0, &deleted) == 0) rec.bTax = cat.bTax;
        }
      } else {
        const short t = m.sAccountType;
        const bool assetLike = t == kAccountBank || t == 2 || t == 3;
        short type = amount.Sign() < 0 ? (assetLike ? 2 : 1) : (assetLike ? 1 : 2);
        short tax = 0;
        CategoryNewType(&m.wTransMain, category, &type, &tax);
        _CATEGORY cat;
        cat.szCat = category;
        cat.sCatType = type;
        cat.bTax = tax;
        if (CategoryWrite(cache.cache(), m.hFolder, &cat) == 0 && cat.hCat > 0) {
          const SHORT i = box->InsertItem(category + String(type == 1 ? " +" : " -"), LIT_SORTASCENDING);
          if (i >= 0) box->SetItemHandle(i, cat.hCat);
          rec.hCat = cat.hCat;
          rec.bTax = tax;
        } else {
          rec.hCat = 0;
        }
      }
      rec.hLinkAcct = 0;
      rec.lhLink = 0;
    }
  }
  rec.hClass = classText.IsEmpty() ? 0 : NamedItem(kClass, classText, cache.cache(), ClassGetFromName, ClassWrite);
  RecSetText(rec.szMemo, memoText);
  if (!changeMode) {
    rec.lhRec = 0;
    rec.lhParent = splitMode ? parent->lhRec : 0;
  }

  const std::int32_t id = CNShowData(splitMode ? LineId(parent) : 0, changeMode ? LineId(target) : 0, &rec);
  _ENTRYLINE* line = LineOf(id);
  if (!changeMode && line) {
    if (_ENTRYLINE* old = FirstSelected()) SelectLine(old, false);
    SelectLine(line, true);
  }
  if (line)
    for (_ENTRYLINE* s = FirstChild(line); s; s = NextSibling(s)) s->date = line->date;
  MemorizeTransaction(id, cache.cache(), Check(kMemorize));
  cache.Close();
  RedrawList();

  for (USHORT f : {kNumber, kPayee, kCategory, kClass, kMemo}) SetFieldText(f, "");
  if (!changeMode && !splitMode) {
    SetFieldText(kCredit, "");
    SetFieldText(kDebit, "");
  }
  m.bRecallShown = 0;
  Focus(kDate);
  if (!changeMode && !splitMode) {
    WinPostMsg(EntryList(), WM_CHAR, MPFROM2SHORT(KC_VIRTUALKEY, 1), MPFROM2SHORT(0, VK_END));
  } else if (splitMode) {
    WinSendMsg(EntryList(), CM_EXPANDTREE, reinterpret_cast<MPARAM>(parent), 0);
    if (line) SelectLine(line, false);
    SelectLine(parent, true);
  }
  if (splitMode) ApplySplitTotals(parent, true);
  if (changeMode && parent && parent->bUseSplitSum) ApplySplitSum(parent);

  EnableItem(kAppend, true);
  EnableItem(kAsSplit, true);
  EnableMenuItem(kMenuChange, false);
  EnableItem(kChange, false);
  EnableMenuItem(kMenuSave, true);
  EnableItem(kSave, true);
  EnableMenuItem(kMenuRemove, true);
  EnableItem(kRemove, true);
  m.bMemRecalled = 0;
}

void Frame1M_AsSplitClick() {
  Entry().bAsSplitMode = 1;
  Frame1M_AppendClick();
  Entry().bAsSplitMode = 0;
}
