// The credit and debit entry dialog's Add: the code, the category and the memorized
// transaction named by the item, created in the card's master data when they are new; the
// item stored under its number in "qdrec.ini" and listed; the new balance moved by a new
// item. Also the recall of a memorized transaction and the rule that enables Add.
#include "common/AmountFields.h"
#include "common/Amounts.h"
#include "match/ItemDialog.h"
#include "match/Reconcile.h"
#include "shared/profile/Profile.h"
#include "store/Categories.h"
#include "store/CodesClasses.h"
#include "store/Memorized.h"

namespace {

_WINDOW* Ctl(USHORT id) { return DLG_RecItem().Control(id); }

// The first item of a box's list whose text is exactly the text, or -1.
SHORT Exact(USHORT box, const String& text) {
  _WINDOW* b = Ctl(box);
  for (LONG i = 0, n = b->ItemCount(); i < n; ++i)
    if (b->GetItemText(i) == text) return i;
  return -1;
}

std::int32_t CodeHandle(ProfileCache* card) {
  const String t = Ctl(kCode)->GetText();
  if (GuiStrTrim(t).IsEmpty()) return 0;
  if (const SHORT at = Exact(kCode, t); at >= 0) return Ctl(kCode)->GetItemHandle(at);
  std::int32_t handle = 0;
  if (CodeWrite(card, Rec().hFolder, &handle, t) != 0) return 0;
  Ctl(kCode)->SetItemHandle(Ctl(kCode)->InsertItem(t, LIT_SORTASCENDING), handle);
  return handle;
}

bool Ask(const String& text) {
  return WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), text.c_str(), "Quondar", 5032,
                       MB_YESNO | MB_QUERY | MB_HELP | MB_MOVEABLE) == MBID_YES;
}

// False when the name is refused (an account's bracketed name): nothing is to be stored.
bool CategoryHandle(ProfileCache* card, std::int32_t* handle) {
  *handle = 0;
  String c = Ctl(kCategory)->GetText();
  if (GuiStrTrim(c).IsEmpty()) return true;
  const SHORT at = Exact(kCategory, c);
  if (at >= 0) *handle = Ctl(kCategory)->GetItemHandle(at);
  short type = 0;
  if (GuiStrRight(c, 1) == "+") type = kCategoryIncome, c = GuiStrTrim(GuiStrLeft(c, c.Length() - 1));
  if (GuiStrRight(c, 1) == "-") type = kCategoryExpense, c = GuiStrTrim(GuiStrLeft(c, c.Length() - 1));
  if (at >= 0) return true;
  if (GuiStrLeft(c, 1) == "[" && GuiStrRight(c, 1) == "]") {
    RecErrorBox(kTextBracketed);
    return false;
  }
  if (type == 0) type = Ask(c + "\n\n" + RecString(kTextIncomeQuestion)) ? kCategoryIncome : kCategoryExpense;
  _CATEGORY cat;
  cat.szCat = c;
  cat.sCatType = type;
  if (CategoryWrite(card, Rec().hFolder, &cat) != 0) return true;
  const String line = c + (type == kCategoryIncome ? " +" : " -");
  Ctl(kCategory)->SetItemHandle(Ctl(kCategory)->InsertItem(line, LIT_SORTASCENDING), cat.hCat);
  *handle = cat.hCat;
  return true;
}

// The description's memorized transaction written with this item's code, category and
// amount; a new one joins the Description list.
void Memorize(ProfileCache* card, const String& d, std::int32_t code, std::int32_t category, const Scaled& amount) {
  _MEMORIZED mem;
  const SHORT at = Exact(kDescription, d);
  if (at >= 0) {
    mem.handle = Ctl(kDescription)->GetItemHandle(at);
    MemRead(card, Rec().hFolder, &mem);
  }
  const short tax = mem.bTax;
  mem = _MEMORIZED{};
  mem.handle = at >= 0 ? Ctl(kDescription)->GetItemHandle(at) : 0;
  mem.hCode = code;
  mem.szMem = d;
  mem.iAmount = amount;
  mem.hCat = category;
  mem.szMemo = String("");
  mem.bTax = tax;
  if (MemWrite(card, Rec().hFolder, &mem) == 0 && at < 0)
    Ctl(kDescription)->SetItemHandle(Ctl(kDescription)->InsertItem(d, LIT_SORTASCENDING), mem.handle);
}

// The smallest free item number from 1 up.
LONG FreeNumber() {
  const String app = RecApplication(kItemsSuffix);
  for (LONG n = 1;; ++n) {
    String texts[5];
    if (PrfGetString(Rec().hRecIni, app, GuiStr(n), texts, 5) != 0) return n;
  }
}

void Listed(LONG n, const String& line, bool editing) {
  _WINDOW* items = FRec().Control(kItems);
  if (editing) {
    const SHORT sel = items->Selection();
    if (sel >= 0) items->SetItemText(sel, line);
    return;
  }
  const SHORT at = items->InsertItem(line, LIT_END);
  items->SetItemHandle(at, n);
  items->SetItemText(at, line);
}

}  // namespace

void DLG_RecItemM_AddClick() {
  // Before any code or category is made for it: an amount that does not read adds nothing.
  if (!AmountFieldAccepted(&DLG_RecItem(), Ctl(kAmount))) return;
  ProfileHandle card;
  const std::int32_t code = CodeHandle(card.cache());
  std::int32_t category = 0;
  if (!CategoryHandle(card.cache(), &category)) return;
  const Scaled a = DollarToScaled(Ctl(kAmount)->GetText());
  const bool debit = Ctl(kDebit)->GetCheck() == 1;
  const String d = Ctl(kDescription)->GetText();
  const String texts[5] = {GuiStr(code), GuiStrTrim(d), GuiStr(category), GuiStr(a), String(debit ? "1" : "0")};
  Memorize(card.cache(), d, code, category, a);
  LONG n = GuiVal(Ctl(kItemNumber)->GetText()).ToLong();
  const bool editing = n != 0;
  if (!editing) n = FreeNumber();
  const bool stored = PrfPutString(Rec().hRecIni, RecApplication(kItemsSuffix), GuiStr(n), texts, 5) == 0;
  if (stored) Listed(n, d + ", " + GuiStrTrim(Ctl(kAmount)->GetText()), editing);
  card.Close();
  if (editing) {
    DLG_RecItem().Dismiss(0);
    return;
  }
  for (USHORT id : {kCode, kDescription, kCategory, kAmount}) Ctl(id)->SetText(String(""));
  Ctl(kDescription)->GiveFocus();
  // The statement's balance follows only an item that is kept: one the store refused is
  // not in the list, and no Recalculate would bring the balance back.
  if (!stored) return;
  _WINDOW* balance = FRec().Control(kNewBalance);
  const Scaled v = DollarToScaled(balance->GetText());
  balance->SetText(ScaledToDollar(debit ? v - a : v + a, 1));
}

void DLG_RecItemMemRecall() {
  _WINDOW* desc = Ctl(kDescription);
  const SHORT sel = desc->Selection();
  if (sel < 0 || desc->GetItemHandle(sel) <= 0) return;
  // The box keeps an item current while the user types another description: only the
  // description picked (or typed out) in full is recalled.
  if (desc->GetText() != desc->GetItemText(sel)) return;
  ProfileHandle card;
  _MEMORIZED mem;
  mem.handle = desc->GetItemHandle(sel);
  if (MemRead(card.cache(), Rec().hFolder, &mem) != 0) return;
  for (const auto& [box, handle] : {std::pair<USHORT, std::int32_t>{kCode, mem.hCode}, {kCategory, mem.hCat}}) {
    if (handle <= 0) continue;
    _WINDOW* b = Ctl(box);
    for (LONG i = 0, n = b->ItemCount(); i < n; ++i)
      if (b->GetItemHandle(i) == handle) {
        b->Select(i);
        b->SetText(b->GetItemText(i));
        break;
      }
  }
  Ctl(kAmount)->SetText(ScaledToDollar(mem.iAmount, 0));
  DLG_RecItemAddEnable();
}

void DLG_RecItemAddEnable() {
  const String amount = GuiStrTrim(Ctl(kAmount)->GetText());
  const bool on = !amount.IsEmpty() && DollarToScaled(amount) != Scaled() &&
                  !GuiStrTrim(Ctl(kDescription)->GetText()).IsEmpty();
  Ctl(kItemAddButton)->Enable(on);
}
