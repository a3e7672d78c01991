// The credit and debit entry dialog: its template, its procedure, its create event, the
// keys and focus it watches, and its opening for new items or for one item to change. The
// Add command and the memorized recall are in ItemAdd.cpp.
#include "match/ItemDialog.h"

#include "common/AmountFields.h"
#include "common/Amounts.h"
#include "common/CommonWindows.h"
#include "common/WinPos.h"
#include "match/Reconcile.h"
#include "platform/gui/window/guikit.h"
#include "shared/profile/Profile.h"
#include "store/Categories.h"
#include "store/CodesClasses.h"
#include "store/Memorized.h"

namespace {

constexpr ULONG kCombo = CBS_DROPDOWN | WS_TABSTOP | WS_GROUP;
// A box's completion, posted from its change (mp1 the box's id): made while the key that
// changed the box is still being handled, the completion's selection was undone by the rest
// of that key's handling.
constexpr ULONG kMsgComplete = WM_USER + 0x132;
constexpr ULONG kLabel = SS_TEXT | DT_LEFT | DT_VCENTER | DT_MNEMONIC;

// Labels carry the English texts so the fit check measures what the user reads.
const DLGTEMPLATE kTemplate{
    kRecItem, nullptr, "Reconcile", 0, 0, 232, 120, 0, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, "8.Helv",
    {
        {WC_STATIC, kDescLabel, "Description:", 6, 100, 64, 8, kLabel},
        {WC_COMBOBOX, kDescription, "", 72, 99, 154, 11, kCombo},
        {WC_STATIC, kCodeLabel, "Code:", 6, 86, 64, 8, kLabel},
        {WC_COMBOBOX, kCode, "", 72, 85, 154, 11, kCombo},
        {WC_STATIC, kCatLabel, "Category:", 6, 72, 64, 8, kLabel},
        {WC_COMBOBOX, kCategory, "", 72, 71, 154, 11, kCombo},
        {WC_STATIC, kAmountLabel, "Amount:", 6, 58, 64, 8, kLabel},
        {WC_ENTRYFIELD, kAmount, "", 72, 58, 80, 8, ES_MARGIN | ES_RIGHT | ES_AUTOSCROLL | WS_TABSTOP | WS_GROUP},
        {WC_STATIC, kTypeGroup, "Type", 6, 22, 220, 30, SS_GROUPBOX},
        {GUI_PICBUTTON, kCredit, "Credit", 14, 27, 96, 14, PBS_TWOSTATE | WS_TABSTOP | WS_GROUP},
        {GUI_PICBUTTON, kDebit, "Debit", 118, 27, 96, 14, PBS_TWOSTATE | WS_TABSTOP},
        {WC_BUTTON, kItemAddButton, "Change", 6, 4, 60, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, kItemCloseButton, "Close", 70, 4, 60, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kItemHelp, "Help", 134, 4, 60, 14, BS_PUSHBUTTON | BS_HELP | WS_TABSTOP},
        {WC_ENTRYFIELD, kItemNumber, "0", 200, 4, 20, 8, WS_HIDE},
    }};

struct DialogState {
  short sComboFocus = kCode;
  std::map<HWND, PFNWP> comboProcs;  // the boxes' procedures before the watch
  std::map<USHORT, String> lastTyped; // a box's text before the last change, for completion
};
DialogState& D() {
  static DialogState state;
  return state;
}

_WINDOW* Ctl(USHORT id) { return DLG_RecItem().Control(id); }
HWND Dlg() { return DLG_RecItem().Handle(); }

void Labels(USHORT addText, const char* colon) {
  String used("");
  Ctl(kItemCloseButton)->SetText(TildeIt(kTextClose, &used));
  Ctl(kItemAddButton)->SetText(TildeIt(addText, &used));
  Ctl(kItemHelp)->SetText(TildeIt(kTextHelp, &used));
  Ctl(kCodeLabel)->SetText(TildeIt(kTextCode, &used) + colon);
  Ctl(kDescLabel)->SetText(TildeIt(kTextDescription, &used) + colon);
  Ctl(kCatLabel)->SetText(TildeIt(kTextCategory, &used) + colon);
  Ctl(kAmountLabel)->SetText(TildeIt(kTextAmount, &used) + colon);
}

// A category as its list shows it: the path and the sign of its type; other types none.
String CategoryLine(const String& path, short type) {
  if (type == kCategoryIncome) return path + " +";
  if (type == kCategoryExpense) return path + " -";
  return String();
}

void ListsFill(ProfileCache* cache) {
  const short card = Rec().hFolder;
  short started = 0, deleted = 0;
  String keys;
  std::int32_t handle = 0;
  String name;
  while (CodesList(cache, card, &handle, &name, &deleted, &started, &keys) == 0)
    if (!deleted) Ctl(kCode)->SetItemHandle(Ctl(kCode)->InsertItem(name, LIT_SORTASCENDING), handle);
  started = 0, keys = String();
  _MEMORIZED mem;
  while (MemsList(cache, card, &mem, &started, &keys) == 0)
    if (!mem.bDeleted && mem.hParent == 0)
      Ctl(kDescription)->SetItemHandle(Ctl(kDescription)->InsertItem(mem.szMem, LIT_SORTASCENDING), mem.handle);
  started = 0, keys = String();
  _CATEGORY cat;
  while (CategoriesList(cache, card, &cat, 1, &deleted, &started, &keys) == 0) {
    const String line = CategoryLine(cat.szCat, cat.sCatType);
    if (!deleted && !line.IsNull())
      Ctl(kCategory)->SetItemHandle(Ctl(kCategory)->InsertItem(line, LIT_SORTASCENDING), cat.hCat);
  }
}

// The typed text completed to the first item of the box's list that begins with it, in
// any case; the completed part selected so that further typing replaces it. Only text that
// grew is completed: a deletion stays as the user made it.
void Complete(USHORT box) {
  _WINDOW* b = Ctl(box);
  // What the user typed ends where a selected tail (an offered completion, ours or the
  // box's own) begins: counting the offer as typed ended the selection after it, and the
  // next letters went after the completion ("Bank fee" became "Bank chargesank fee").
  const String text = b->GetText();
  const auto sel = static_cast<ULONG>(WinSendMsg(b->Handle(), EM_QUERYSEL, 0, 0));
  const int from = SHORT1FROMMP(sel), to = SHORT2FROMMP(sel);
  const bool offered = from < to && to == static_cast<int>(text.str().size());
  const String typed = GuiStrLeft(offered ? GuiStrLeft(text, from) : text, 32);
  const String before = D().lastTyped[box];
  D().lastTyped[box] = typed;
  // A deletion leaves what was there before it: only text that grew is completed.
  if (typed.IsEmpty() || (typed.Length() <= before.Length() && before.str().rfind(typed.str(), 0) == 0)) return;
  const SHORT found = b->SearchItem(typed, LSS_PREFIX, LIT_FIRST);
  if (found < 0) return;
  const String item = GuiStrLeft(b->GetItemText(found), 32);
  D().lastTyped[box] = item;
  b->SetText(item);
  b->SetSelection(static_cast<SHORT>(typed.Length()), static_cast<SHORT>(item.Length()));
}

// The boxes are told of their own focus: entering one makes it the box completed against;
// leaving Description recalls its memorized transaction.
MRESULT ComboWatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const auto it = D().comboProcs.find(hwnd);
  const PFNWP previous = it != D().comboProcs.end() ? it->second : WinDefWindowProc;
  const USHORT id = WinQueryWindowUShort(hwnd, QWS_ID);
  if (msg == WM_CHAR) {
    const USHORT fs = SHORT1FROMMP(mp1), vk = SHORT2FROMMP(mp2);
    // Enter in a box goes on to the next field; only the Amount field's Enter adds.
    if ((fs & KC_VIRTUALKEY) && !(fs & KC_KEYUP) && !(fs & KC_ALT) && (vk == VK_ENTER || vk == VK_NEWLINE)) {
      WinPostMsg(Dlg(), WM_CHAR, static_cast<MPARAM>(KC_VIRTUALKEY), MPFROM2SHORT(0, VK_TAB));
      return TRUE;
    }
  }
  const MRESULT r = previous(hwnd, msg, mp1, mp2);
  if (msg == WM_FOCUSCHANGE) {
    const HWND other = static_cast<HWND>(mp1);
    const bool inside = other != 0 && (other == hwnd || WinQueryWindow(other, QW_PARENT) == hwnd);
    if (SHORT1FROMMP(mp2) && !inside) D().sComboFocus = static_cast<short>(id);
    if (!SHORT1FROMMP(mp2) && !inside && id == kDescription) DLG_RecItemMemRecall();
  }
  return r;
}

void CombosWatch() {
  D().comboProcs.clear();
  for (USHORT id : {kDescription, kCode, kCategory}) {
    const HWND box = WinWindowFromID(Dlg(), id);
    D().comboProcs[box] = WinSubclassWindow(box, ComboWatch);
  }
}

BOOL DLG_RecItemKeys(ULONG msg) {
  if (msg != WM_HELP) return FALSE;
  RecHelpShow(1210);
  return TRUE;
}

// An empty amount stays empty, as Add leaves it for the next item.
void DLG_RecItemAmountLeave() {
  _WINDOW* amount = Ctl(kAmount);
  if (GuiStrTrim(amount->GetText()).IsEmpty() || !AmountTypedReads(amount->GetText())) return;
  const String shown = ScaledToDollar(DollarToScaled(amount->GetText()), 0);
  if (shown != amount->GetText()) amount->SetText(shown);
}

// The Type buttons stand for one choice: the one pressed stays down, the other goes up (a
// press on the one already down leaves it down).
void TypeClick(USHORT id) {
  Ctl(id)->SetCheck(1);
  Ctl(id == kCredit ? kDebit : kCredit)->SetCheck(0);
}

void DLG_RecItemControl(USHORT id, USHORT code) {
  switch (id) {
    case kCredit: case kDebit:
      if (code == PBN_CLICKED) TypeClick(id);
      break;
    case kDescription:
      if (code == CBN_EFCHANGE) {
        WinPostMsg(Dlg(), kMsgComplete, static_cast<MPARAM>(id), 0);
        DLG_RecItemAddEnable();
      }
      break;
    case kCode: case kCategory:
      if (code == CBN_EFCHANGE) WinPostMsg(Dlg(), kMsgComplete, static_cast<MPARAM>(id), 0);
      break;
    case kAmount:
      if (code == EN_CHANGE) DLG_RecItemAddEnable();
      if (code == EN_SETFOCUS) Ctl(kAmount)->SetSelection(0, 32767);
      if (code == EN_KILLFOCUS) DLG_RecItemAmountLeave();
      break;
    default: break;
  }
}

// What the list and its store say of the item to change, into the dialog's fields.
void ItemShow(LONG number, const String texts[5]) {
  ProfileHandle card;
  Ctl(kItemNumber)->SetText(GuiStr(number));
  String name;
  short deleted = 0;
  if (const std::int32_t code = GuiVal(texts[0]).ToLong(); code > 0 &&
      CodeRead(card.cache(), Rec().hFolder, code, &name, &deleted) == 0)
    Ctl(kCode)->SetText(name);
  Ctl(kDescription)->SetText(GuiStrTrim(texts[1]));
  _CATEGORY cat;
  cat.hCat = GuiVal(texts[2]).ToLong();
  if (cat.hCat > 0 && CategoryRead(card.cache(), Rec().hFolder, &cat, 1, &deleted) == 0)
    Ctl(kCategory)->SetText(CategoryLine(cat.szCat, cat.sCatType));
  Ctl(kAmount)->SetText(ScaledToDollar(GuiVal(texts[3]), 0));
  if (GuiVal(texts[4]) == Scaled(1)) {
    Ctl(kDebit)->SetCheck(1);
    Ctl(kCredit)->SetCheck(0);
  }
  for (USHORT id : {kDescription, kCode, kCategory}) D().lastTyped[id] = Ctl(id)->GetText();
  DLG_RecItemAddEnable();
}

}  // namespace

_WINDOW& DLG_RecItem() {
  static _WINDOW w;
  return w;
}

void RecItemTemplateRegister() { WinRegisterDlgTemplate(0, kTemplate); }

MRESULT DLG_RecItemProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (DLG_RecItemKeys(msg)) return 0;
  if (msg == GUI_QUERY_WINDOW) return reinterpret_cast<MRESULT>(&DLG_RecItem());
  switch (msg) {
    case GUI_CREATE: DLG_RecItemCreate(); return 0;
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == kItemAddButton) DLG_RecItemM_AddClick();
      if (SHORT1FROMMP(mp1) == kItemCloseButton) DLG_RecItem().Dismiss(0);
      return 0;
    case WM_CONTROL:
      if (!GuiEventLoop(static_cast<ULONG>(mp1))) break;
      DLG_RecItemControl(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
      GuiEventLoop(0);
      return 0;
    case WM_DRAWITEM: {
      // The Type buttons draw themselves but for their dotted focus outline.
      const USHORT id = SHORT1FROMMP(mp1);
      if (id != kCredit && id != kDebit) break;
      const auto* item = reinterpret_cast<const OWNERITEM*>(mp2);
      return item && item->idItem == PBD_FOCUSFRAME ? 1 : 0;
    }
    case kMsgComplete: {
      // A box the user has left meanwhile keeps its text as it was left.
      const HWND box = WinWindowFromID(hwnd, static_cast<USHORT>(mp1));
      const HWND focus = WinQueryFocus(HWND_DESKTOP);
      if (focus != 0 && (focus == box || WinQueryWindow(focus, QW_PARENT) == box)) Complete(static_cast<USHORT>(mp1));
      return 0;
    }
    case WM_CLOSE: DLG_RecItem().Dismiss(0); return 0;
    case WM_SIZE: GuiBroadcastMsg(hwnd, GUI_SIZE, mp1, mp2); break;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

void DLG_RecItemCreate() {
  D() = DialogState{};
  WinCentreOn(&FRec(), &DLG_RecItem());
  DLG_RecItem().SetText(RecString(kTextCredit) + " / " + RecString(kTextDebit));
  Ctl(kTypeGroup)->SetText(RecString(kTextType));
  Ctl(kCredit)->SetText(RecString(kTextCredit));
  Ctl(kDebit)->SetText(RecString(kTextDebit));
  Labels(kTextAdd, ":");
  Ctl(kCredit)->SetCheck(1);
  Ctl(kDebit)->SetCheck(0);
  Ctl(kItemAddButton)->Disable();
  ProfileHandle card;
  ListsFill(card.cache());
  CombosWatch();
}

bool RecItemRun(LONG number) {
  String texts[5];
  if (number != 0) {
    for (String& t : texts) t = String("");
    if (PrfGetString(Rec().hRecIni, RecApplication(kItemsSuffix), GuiStr(number), texts, 5) != 0) return false;
  }
  _WINDOW& dlg = DLG_RecItem();
  dlg.Set(nullptr, kRecItem, "Dialog", DLG_RecItemProc);
  if (!dlg.Load(&FRec())) return false;
  if (number != 0) {
    Labels(kTextChange, "");
    ItemShow(number, texts);
  }
  WinShowWindow(dlg.Handle(), TRUE);
  dlg.Process();
  dlg.Unload();
  return true;
}
