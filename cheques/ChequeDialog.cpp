/*
 * Shows the cheque dialog, lays out its stub preview as items are ticked, and reads the user's
 * entries and settings back. The controls themselves hold the state: four hidden lists keep each
 * stub item's text, line length and line count and the order of ticking, mostly as item handles.
 * ChequeDialogOpen must load the window and fill the two line lists before StubFill ticks the
 * stored items, since laying out an item reads those lists. User actions arrive through kParts
 * from the shared ChequeDialogProc. ChequeDialogEntries and ChequeDialogSettings read the
 * controls, so they need the window still loaded.
 */
#include "cheques/ChequeDialog.h"

#include "cheques/shared/AddressBook.h"
#include "cheques/shared/ChequeDialogs.h"
#include "cheques/shared/DialogParts.h"
#include "cheques/Cheques.h"
#include "cheques/StubLines.h"
#include "cheques/shared/QueueLoad.h"
#include "common/WinPos.h"
#include "platform/gui/window/guikit.h"
#include "platform/prf/Prf.h"
#include "shared/profile/Profile.h"
#include "store/LanguageText.h"

namespace {

constexpr std::int32_t kTextStub = 719, kTextSingleLine = 915, kTextAddress = 722, kTextApply = 76;
// Indexed by stub item number, so the order must be that of the check boxes, to which ChequeCreate
// gives these texts one by one.
constexpr std::int32_t kItemTexts[kStubItems] = {138, 139, 290, 110, 114, 115, 372};
// Put in place of an emptied payee or memo, so that the item keeps its entry and its stub lines
// keep their places.
const String kBlank(" ");

// The seven item boxes are plain check boxes that do not toggle themselves, so ChequeControl does
// it; the single-line box is an automatic one. The English labels are placeholders that
// ChequeCreate replaces from the language table. The last four list boxes are never seen and only
// store data.
const DLGTEMPLATE kTemplate = {
    kChequeTemplate, "DLG_Cheque", "Cheque", 0, 0, 300, 232, 0, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, "8.Helv",
    {
        {WC_STATIC, kChqNumber, "", 230, 214, 64, 8, SS_TEXT | DT_RIGHT},
        {WC_COMBOBOX, kChqDate, "", 150, 196, 74, 11, CBS_DROPDOWNLIST | WS_TABSTOP},
        {WC_COMBOBOX, kChqYear, "", 228, 196, 66, 11, CBS_DROPDOWNLIST | WS_TABSTOP},
        {WC_STATIC, kChqPayeeLabel, "Payee", 6, 181, 40, 8, SS_TEXT},
        {WC_ENTRYFIELD, kChqPayee, "", 50, 181, 160, 8, ES_MARGIN | WS_TABSTOP},
        {WC_STATIC, kChqCurrency, "", 214, 181, 10, 8, SS_TEXT | DT_RIGHT},
        {WC_COMBOBOX, kChqAmount, "", 226, 180, 68, 11, CBS_DROPDOWN | WS_TABSTOP},
        {WC_COMBOBOX, kChqWords, "", 6, 164, 288, 11, CBS_DROPDOWN | WS_TABSTOP},
        {WC_LISTBOX, kChqAddressList, "", 50, 126, 160, 34, 0},
        {WC_BUTTON, kChqAddress, "Address", 214, 144, 54, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_STATIC, kChqMemoLabel, "Memo", 6, 112, 40, 8, SS_TEXT},
        {WC_ENTRYFIELD, kChqMemo, "", 50, 112, 160, 8, ES_MARGIN | WS_TABSTOP},
        {WC_STATIC, kChqStubGroup, "Stub", 4, 22, 292, 84, SS_GROUPBOX},
        {WC_LISTBOX, kChqStubLines, "", 8, 26, 120, 68, WS_TABSTOP},
        {WC_BUTTON, 3082, "Date", 134, 84, 76, 10, BS_CHECKBOX | WS_TABSTOP},
        {WC_BUTTON, 3083, "Number", 134, 74, 76, 10, BS_CHECKBOX | WS_TABSTOP},
        {WC_BUTTON, 3084, "Payee", 134, 64, 76, 10, BS_CHECKBOX | WS_TABSTOP},
        {WC_BUTTON, 3085, "Category", 134, 54, 76, 10, BS_CHECKBOX | WS_TABSTOP},
        {WC_BUTTON, 3086, "Class", 214, 84, 78, 10, BS_CHECKBOX | WS_TABSTOP},
        {WC_BUTTON, 3087, "Memo", 214, 74, 78, 10, BS_CHECKBOX | WS_TABSTOP},
        {WC_BUTTON, 3088, "Amount", 214, 64, 78, 10, BS_CHECKBOX | WS_TABSTOP},
        {WC_BUTTON, kChqSingleLine, "Single line", 214, 54, 78, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
        {GUI_SPINBUTTON, kChqLinesPer, "", 134, 30, 36, 12, SPBS_NUMERICONLY | SPBS_MASTER | WS_TABSTOP},
        {GUI_SPINBUTTON, kChqLineLength, "", 174, 30, 36, 12, SPBS_NUMERICONLY | SPBS_MASTER | WS_TABSTOP},
        {WC_BUTTON, kChqApply, "Refresh", 214, 28, 54, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_LISTBOX, kChqItemTexts, "", 0, 0, 10, 10, WS_HIDE},
        {WC_LISTBOX, kChqItemOrder, "", 0, 0, 10, 10, WS_HIDE},
        {WC_LISTBOX, kChqLinesPerList, "", 0, 0, 10, 10, WS_HIDE},
        {WC_LISTBOX, kChqLineLengthList, "", 0, 0, 10, 10, WS_HIDE},
        {WC_BUTTON, DID_OK, "~OK", 6, 4, 46, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP},
        {WC_BUTTON, DID_CANCEL, "~Cancel", 56, 4, 46, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kChqHelp, "~Help", 248, 4, 46, 14, BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS},
    }};

_WINDOW& Item(USHORT id) { return ChequeDialog()[id]; }
// The boxes need consecutive ids in item order; ChequeControl subtracts the same base to get the
// item back.
USHORT ItemBox(short item) { return static_cast<USHORT>(kChqFirstItem + item); }

// The entry of a hidden list that carries the value (-1 when none).
SHORT EntryCarrying(USHORT list, LONG value) {
  _WINDOW& l = Item(list);
  for (LONG i = 0, n = l.ItemCount(); i < n; ++i)
    if (l.GetItemHandle(i) == value) return i;
  return -1;
}

// Gives a null string when the item has no entry, as when no record was read. Callers test for
// null and lay out nothing, which differs from a blank text that still takes a line.
String ItemText(short item) {
  const SHORT at = EntryCarrying(kChqItemTexts, item);
  return at < 0 ? String() : Item(kChqItemTexts).GetItemText(at);
}

// Each stub line carries its item number, by which the lines of an item are later found to be
// blanked or deleted, or to show its settings. A failed insert gives a negative index and gets no
// handle.
void AddStubLine(const String& text, short item) {
  const SHORT at = Item(kChqStubLines).InsertItem(text);
  if (at >= 0) Item(kChqStubLines).SetItemHandle(at, item);
}

constexpr ChequeDialogIds kIds{kChqNumber, kChqPayee,      kChqAmount,    kChqWords, kChqAddressList, kChqAddress,
                               kChqHelp,   kChqPayeeLabel, kChqMemoLabel, kChqMemo,  kChqCurrency};

void ChequeCreate(HWND) {
  ChequeDialog().SetText("Cheque");
  ChequeDialogLabel(kIds);
  Item(kChqStubGroup).SetText(StrFromTable(kTextStub));
  for (short i = 0; i < kStubItems; ++i) Item(ItemBox(i)).SetText(StrFromTable(kItemTexts[i]));
  Item(kChqSingleLine).SetText(StrFromTable(kTextSingleLine));
  Item(kChqAddress).SetText(StrFromTable(kTextAddress));
  Item(kChqApply).SetText(StrFromTable(kTextApply));
  // The user can set a line length of 0 to 25 and a line count of 0 to 5 for each item.
  GuiSpinSetLimits(&Item(kChqLineLength), 0, 25);
  GuiSpinSetLimits(&Item(kChqLinesPer), 0, 5);
}

// The payee or memo field left: its item follows it; an emptied one blanks its lines at once.
void FieldLeft(USHORT field, short item) {
  // Trimmed first, so a field holding only spaces counts as emptied.
  const String text = GuiStrTrim(Item(field).GetText());
  const SHORT at = EntryCarrying(kChqItemTexts, item);
  if (at >= 0) Item(kChqItemTexts).SetItemText(at, text.IsEmpty() ? kBlank : text);
  // A changed text goes into the hidden list only; the lines on show take it up at the next
  // refresh or when the item is ticked again.
  if (!text.IsEmpty()) return;
  _WINDOW& lines = Item(kChqStubLines);
  for (LONG i = 0, n = lines.ItemCount(); i < n; ++i)
    if (lines.GetItemHandle(i) == item) lines.SetItemText(i, kBlank);
}

void ChequeControl(USHORT id, USHORT code) {
  // The second of two fast clicks arrives as a double click, so both codes toggle the box;
  // otherwise that click would be lost.
  if (id >= kChqFirstItem && id < kChqFirstItem + kStubItems && (code == BN_CLICKED || code == BN_DBLCLICKED)) {
    _WINDOW& box = Item(id);
    // The box is switched before StubItemClick, which reads the new state to decide between adding
    // and removing.
    box.SetCheck(box.GetCheck() ? 0 : 1);
    StubItemClick(static_cast<short>(id - kChqFirstItem));
  }
  if (id == kChqStubLines && code == LN_SELECT) StubSelect();
  if (id == kChqPayee && code == EN_KILLFOCUS) FieldLeft(kChqPayee, kStubDescription);
  if (id == kChqMemo && code == EN_KILLFOCUS) FieldLeft(kChqMemo, kStubMemorandum);
}

ULONG ChequeHelp(USHORT focus) { return ChequeHelpPanel(kIds, focus); }

void ChequeCommand(USHORT id) {
  if (id == kChqApply) StubApplyClick();
  else ChequeDialogCommand(kIds, id);
}

const ChequeDialogParts kParts = {ChequeDialog, ChequeCreate, ChequeHelp, ChequeCommand, ChequeControl};

MRESULT DLG_ChequeProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // A font or colour changed on the dialog needs a full repaint; the message then still goes on to
  // the shared procedure.
  if (msg == WM_PRESPARAMCHANGED) WinInvalidateRect(hwnd, nullptr, TRUE);
  return ChequeDialogProc(hwnd, msg, mp1, mp2, kParts);
}

void StubFill(const ChequeFill& f) {
  Item(kChqStubLines).Enable();
  Item(kChqStubGroup).Enable();
  if (!f.stubFont.IsEmpty()) GuiSetFont(&Item(kChqStubLines), f.stubFont);
  // The texts must be in the hidden list before the loop below ticks the items. Without a record
  // the items are still ticked and ordered, but no lines are laid out.
  if (f.recordRead) {
    const std::array<String, kStubItems> texts = StubItemTexts(f.rec, ChequeState().hFolder);
    for (short i = 0; i < kStubItems; ++i) {
      const SHORT at = Item(kChqItemTexts).InsertItem(texts[static_cast<std::size_t>(i)]);
      Item(kChqItemTexts).SetItemHandle(at, i);
    }
  }
  for (short item : f.stub.order) {
    // Unused places hold -1, as ChequeDialogSettings writes them; any number out of range would
    // also address a control that is not an item box.
    if (item < 0 || item >= kStubItems) continue;
    // Ticking by code follows the same path as a click: the check is set first, then StubItemClick
    // adds the lines and the place in the order. Following the stored order thus rebuilds it.
    Item(ItemBox(item)).SetCheck(1);
    StubItemClick(item);
  }
  Item(kChqSingleLine).SetCheck(f.stub.singleLine ? 1 : 0);
}

void StubDisable() {
  for (USHORT id : {kChqStubLines, kChqStubGroup, kChqSingleLine, kChqApply, kChqLinesPer, kChqLineLength})
    Item(id).Disable();
  for (short i = 0; i < kStubItems; ++i) Item(ItemBox(i)).Disable();
}

}  // namespace

void ChequeDialogRegister() { ChequeDialogClassRegister(DLG_ChequeProc, kTemplate); }

// Returns false, with no control touched, when the window cannot be loaded.
bool ChequeDialogOpen(_WINDOW* owner, const ChequeFill& f) {
  if (!ChequeDialogLoad(owner, kChequeTemplate, DLG_ChequeProc)) return false;
  // The numbers travel as item handles and the texts are only the index. They are later fetched by
  // position, so entry i has to stand at position i.
  for (short i = 0; i < kStubItems; ++i) {
    const SHORT len = Item(kChqLineLengthList).InsertItem(GuiStr(i));
    Item(kChqLineLengthList).SetItemHandle(len, f.stub.linesLen[static_cast<std::size_t>(i)]);
    const SHORT per = Item(kChqLinesPerList).InsertItem(GuiStr(i));
    Item(kChqLinesPerList).SetItemHandle(per, f.stub.linesPer[static_cast<std::size_t>(i)]);
  }
  Item(kChqNumber).SetText(f.line.szCheque);
  Item(kChqNumber).Show(f.design.sPrnNumber != 0);
  const ChequeChoices c = ChequeChoicesOf(f.line, f.words);
  // The last argument goes with the box style: false for date and year, which can only be picked,
  // true for amount and words, which can also be typed.
  ChoicesFill(Item(kChqDate), c.dates, f.indexes.date, false);
  ChoicesFill(Item(kChqYear), c.years, f.indexes.year, false);
  ChoicesFill(Item(kChqAmount), c.amounts, f.indexes.amount, true);
  ChoicesFill(Item(kChqWords), c.words, f.indexes.words, true);
  Item(kChqPayee).SetText(f.line.szPayee);
  Item(kChqMemo).SetText(f.line.szMemo);
  if (f.design.sPrnStub) StubFill(f);
  else StubDisable();
  if (f.design.sPrnAddr) {
    for (const String& line : AddressLookup(f.hub, f.line.szPayee)) Item(kChqAddressList).InsertItem(line);
  } else {
    Item(kChqAddress).Disable();
  }
  // Shown last, so the user sees the dialog already filled.
  WinShowWindow(ChequeDialog().Handle(), TRUE);
  return true;
}

ChequeEntries ChequeDialogEntries() {
  ChequeEntries e;
  // Date and year are taken from the selected entry, or an empty string without one; amount and
  // words are read as text below because the user may have typed them.
  const auto selectedText = [](USHORT id) {
    const SHORT at = Item(id).Selection();
    return at >= 0 ? Item(id).GetItemText(at) : String("");
  };
  e.date = selectedText(kChqDate);
  e.year = selectedText(kChqYear);
  e.amount = Item(kChqAmount).GetText();
  e.words = Item(kChqWords).GetText();
  e.payee = Item(kChqPayee).GetText();
  e.memo = Item(kChqMemo).GetText();
  for (LONG i = 0, n = Item(kChqAddressList).ItemCount(); i < n; ++i)
    e.address.push_back(Item(kChqAddressList).GetItemText(i));
  for (LONG i = 0, n = Item(kChqStubLines).ItemCount(); i < n; ++i)
    e.stubLines.push_back(Item(kChqStubLines).GetItemText(i));
  e.singleLine = Item(kChqSingleLine).GetCheck() != 0;
  return e;
}

void ChequeDialogSettings(FormatIndexes* indexes, StubSettings* stub) {
  indexes->date = Item(kChqDate).Selection();
  indexes->year = Item(kChqYear).Selection();
  indexes->amount = Item(kChqAmount).Selection();
  indexes->words = Item(kChqWords).Selection();
  // Everything starts at -1 and the ticked items are then written from the front: ticking item 2
  // and then item 0 gives 2, 0 and five times -1.
  stub->order.fill(-1);
  _WINDOW& order = Item(kChqItemOrder);
  for (LONG i = 0, n = order.ItemCount(); i < n && i < kStubItems; ++i)
    stub->order[static_cast<std::size_t>(i)] = static_cast<short>(order.GetItemHandle(i));
  stub->singleLine = Item(kChqSingleLine).GetCheck() ? 1 : 0;
  for (short i = 0; i < kStubItems; ++i) {
    stub->linesLen[static_cast<std::size_t>(i)] = static_cast<short>(Item(kChqLineLengthList).GetItemHandle(i));
    stub->linesPer[static_cast<std::size_t>(i)] = static_cast<short>(Item(kChqLinesPerList).GetItemHandle(i));
  }
}

// Expects the box to be in its new state already. A ticked item gets its lines and goes to the end
// of the order; an unticked one loses both.
void StubItemClick(short item) {
  if (Item(ItemBox(item)).GetCheck()) {
    const String text = ItemText(item);
    // The memo goes in whole when ticked; Apply lays it out like the others.
    if (!text.IsNull()) {
      if (item == kStubMemorandum) AddStubLine(text, item);
      else StubLayItem(text, item);
    }
    // The item joins the order even when it had no text, so its tick is still kept in the
    // settings.
    const SHORT at = Item(kChqItemOrder).InsertItem(GuiStr(item));
    Item(kChqItemOrder).SetItemHandle(at, item);
    return;
  }
  _WINDOW& lines = Item(kChqStubLines);
  // Runs backwards, because deleting a line moves the later ones down and a forward loop would
  // skip the next one.
  for (LONG i = lines.ItemCount() - 1; i >= 0; --i)
    if (lines.GetItemHandle(i) == item) lines.DeleteItem(i);
  // The selected line may have been among those deleted, so the controls that depend on a
  // selection are set again.
  StubSelect();
  if (const SHORT at = EntryCarrying(kChqItemOrder, item); at >= 0) Item(kChqItemOrder).DeleteItem(at);
}

void StubLayItem(const String& text, short item) {
  // The item number is also the position in both hidden lists, as ChequeDialogOpen filled them.
  const short width = static_cast<short>(Item(kChqLineLengthList).GetItemHandle(item));
  const short count = static_cast<short>(Item(kChqLinesPerList).GetItemHandle(item));
  for (const String& line : StubItemLines(text, width, count)) AddStubLine(line, item);
  StubSelect();
}

// Length and count belong to the item of the selected line, so without a selection the two spin
// buttons and the refresh button are off and keep their last values.
void StubSelect() {
  const SHORT at = Item(kChqStubLines).Selection();
  const bool selected = at >= 0;
  for (USHORT id : {kChqApply, kChqLineLength, kChqLinesPer}) Item(id).Enable(selected);
  if (!selected) return;
  const auto item = static_cast<SHORT>(Item(kChqStubLines).GetItemHandle(at));
  GuiSpinSetValue(&Item(kChqLineLength), Item(kChqLineLengthList).GetItemHandle(item));
  GuiSpinSetValue(&Item(kChqLinesPer), Item(kChqLinesPerList).GetItemHandle(item));
}

void StubApplyClick() {
  Item(kChqApply).Disable();
  _WINDOW& lines = Item(kChqStubLines);
  // The new numbers are saved before the lines are cleared, since only the selected line tells
  // which item they belong to.
  if (const SHORT at = lines.Selection(); at >= 0) {
    const auto item = static_cast<SHORT>(lines.GetItemHandle(at));
    Item(kChqLineLengthList).SetItemHandle(item, GuiSpinValue(&Item(kChqLineLength)));
    Item(kChqLinesPerList).SetItemHandle(item, GuiSpinValue(&Item(kChqLinesPer)));
  }
  lines.DeleteAll();
  _WINDOW& order = Item(kChqItemOrder);
  // All ticked items are laid out again in the order of ticking, not just the changed one, so each
  // item's lines stay together.
  for (LONG i = 0, n = order.ItemCount(); i < n; ++i) {
    const auto item = static_cast<short>(order.GetItemHandle(i));
    if (const String text = ItemText(item); !text.IsNull()) StubLayItem(text, item);
  }
  // Laying out an item ends in StubSelect, which turns this button off because the rebuilt list
  // has no selection. Turned on again here, it can be pressed once more and then only lays out the
  // current texts.
  Item(kChqApply).Enable();
}
