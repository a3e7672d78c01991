// The transaction fees page (template 3110): the card's fee schedule per transaction code
// and for the two fixed entries above the codes: free items a month, the minimum balance,
// and what an item costs below and above it. The page only stores the schedule.
#include <algorithm>

#include "calculator/Calculator.h"
#include "common/AmountFields.h"
#include "common/Amounts.h"
#include "platform/gui/window/guikit.h"
#include "posting/Posting.h"
#include "common/WinPos.h"
#include "posting/settings/SettingsData.h"
#include "store/ErrorLog.h"
#include "store/FeesEvents.h"

namespace {

// Edits the fee records of one card through a list and four entry fields. DLG_Set4Prepare fills
// the list and disables the form; selecting an entry loads its record and enables the fields that
// apply to it. The current entry is not remembered anywhere: Save, Undo and Delete ask the list
// again and use the item's handle as the record's key. Counts and amounts live as text in the
// controls and become a _FEES only when saved, so unsaved typing is lost when another entry is
// selected.
enum FeesId : USHORT {
  kGroup = 3111, kList = 3112, kFreeLabel = 3113, kFree = 3114, kMinLabel = 3115, kMin = 3116,
  kMinCalc = 3010, kOwedLabel = 3117, kOwed = 3118, kOwedCalc = 3013, kCostLabel = 3119,
  kCost = 3120, kCostCalc = 3121, kSave = 3037, kUndo = 2, kDelete = 3048,
};
constexpr ULONG kField = ES_RIGHT | ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP | WS_GROUP;

const DLGTEMPLATE kTemplate = {
    kFeesPageTemplate, nullptr, "Transaction Fees", 0, 0, 304, 196, 0, 0, nullptr,
    {
        {WC_STATIC, kGroup, "Transaction Fees", 6, 8, 292, 182, SS_GROUPBOX},
        {WC_LISTBOX, kList, "", 12, 16, 106, 164, WS_TABSTOP | WS_GROUP},
        {WC_STATIC, kFreeLabel, "~Free items per month:", 124, 164, 110, 8, SS_TEXT | DT_MNEMONIC},
        {WC_ENTRYFIELD, kFree, "0", 236, 163, 40, 10, kField},
        {WC_STATIC, kMinLabel, "~Minimum balance req'd:", 124, 146, 110, 8, SS_TEXT | DT_MNEMONIC},
        {WC_ENTRYFIELD, kMin, "0.00", 236, 145, 40, 10, kField},
        {WC_BUTTON, kMinCalc, "=", 280, 144, 12, 12, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_STATIC, kOwedLabel, "C~ost if balance not met:", 124, 128, 110, 8, SS_TEXT | DT_MNEMONIC},
        {WC_ENTRYFIELD, kOwed, "0.00", 236, 127, 40, 10, kField},
        {WC_BUTTON, kOwedCalc, "=", 280, 126, 12, 12, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_STATIC, kCostLabel, "Cost if ~balance met:", 124, 110, 110, 8, SS_TEXT | DT_MNEMONIC},
        {WC_ENTRYFIELD, kCost, "0.00", 236, 109, 40, 10, kField},
        {WC_BUTTON, kCostCalc, "=", 280, 108, 12, 12, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kSave, "~Save", 124, 16, 54, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, kUndo, "~Undo", 182, 16, 54, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kDelete, "~Delete", 240, 16, 54, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

SettingsModuleData& M() { return Settings(); }
HWND Page() { return M().DLG_Set4.Handle(); }
void Enable(USHORT id, bool on) { WinEnableControl(Page(), id, on ? TRUE : FALSE); }
bool Enabled(USHORT id) { return WinIsWindowEnabled(WinWindowFromID(Page(), id)) != 0; }
void SetText(USHORT id, const String& t) { WinSetDlgItemText(Page(), id, t.c_str()); }

void Create(HWND hwnd) {
  GuiSetFont(&M().DLG_Set4, GuiGetFont(&M().FSet));
  String used("");
  WinSetDlgItemText(hwnd, kGroup, SText(280).c_str());
  WinSetDlgItemText(hwnd, kFreeLabel, (TildeIt(142, &used) + ":").c_str());
  WinSetDlgItemText(hwnd, kMinLabel, (TildeIt(143, &used) + ":").c_str());
  WinSetDlgItemText(hwnd, kOwedLabel, (TildeIt(144, &used) + ":").c_str());
  WinSetDlgItemText(hwnd, kCostLabel, (TildeIt(117, &used) + ":").c_str());
  WinSetDlgItemText(hwnd, kSave, TildeIt(64, &used).c_str());
  WinSetDlgItemText(hwnd, kUndo, TildeIt(65, &used).c_str());
}

// any tells an empty selection apart from an entry whose handle is 0; the callers test it before
// they use the returned key.
std::int32_t SelectedHandle(bool* any) {
  _WINDOW* list = M().DLG_Set4.Control(kList);
  const SHORT i = list->Selection();
  *any = i != LIT_NONE;
  return *any ? list->GetItemHandle(i) : 0;
}

void ShowFees(const _FEES& f) {
  SetText(kFree, GuiStr(f.sFree));
  SetText(kMin, ScaledToDollar(f.iMin, kAmountMagnitude));
  SetText(kOwed, ScaledToDollar(f.iOwed, kAmountMagnitude));
  SetText(kCost, ScaledToDollar(f.iCost, kAmountMagnitude));
}

// The enabled state of two controls doubles as memory. A disabled kCost means nothing has been
// selected since DLG_Set4Prepare; a disabled kFree means the fields for the free count, kMin and
// kOwed are still off, after Prepare or after the kFeeEntryAll entry. A first click on an ordinary
// code therefore passes through both branches and ends with the whole form enabled.
void ShowSelected() {
  bool any = false;
  const std::int32_t h = SelectedHandle(&any);
  if (!any) return;
  if (!Enabled(kCost))
    for (USHORT id : {kCost, kCostCalc, kSave, kUndo, kDelete}) Enable(id, true);
  // This entry uses the cost field alone, under another label; the other fields are switched off
  // but keep showing the record's values.
  if (h == kFeeEntryAll) {
    SetText(kCostLabel, SText(116) + ":");
    for (USHORT id : {kFree, kMin, kMinCalc, kOwed, kOwedCalc}) Enable(id, false);
  } else if (!Enabled(kFree)) {
    SetText(kCostLabel, SText(117) + ":");
    for (USHORT id : {kFree, kMin, kMinCalc, kOwed, kOwedCalc}) Enable(id, true);
  }
  _FEES f;
  f.hFee = h;
  ProfileHandle cache;
  // A failed read shows the values of a fresh _FEES without a message, so nothing of the
  // previously shown entry stays in the fields to be saved under this one.
  if (FeesRead(cache.cache(), SetFolder(), &f) != 0) f = _FEES{};
  cache.Close();
  ShowFees(f);
}

void Failure(const String& line, std::int32_t text) {
  errorlog(line);
  SettingsMessage(SText(text), MB_OK | MB_ERROR, 5009);
}

void DLG_Set4PB_SaveClick() {
  bool any = false;
  _FEES f;
  f.hFee = SelectedHandle(&any);
  if (!any) return;
  // The leading number of the text, as the user typed it (what the disabled fields hold
  // counts too).
  // A number past the short's range is held at its end: cut to 16 bits it would store a
  // count of the wrong size and sign.
  const std::int32_t free = GuiVal(ItemString(Page(), kFree)).ToLong();
  // Typing 40000 stores 32767, where a plain cast would give -25536.
  f.sFree = static_cast<short>(std::clamp<std::int32_t>(free, -32768, 32767));
  // All three amounts are checked before the first is converted, so a refusal at the last one
  // still leaves the stored record as it was.
  for (USHORT id : {kMin, kOwed, kCost})
    if (!AmountTypedAccepted(Page(), WinWindowFromID(Page(), id), ItemString(Page(), id))) return;
  f.iMin = DollarToScaled(ItemString(Page(), kMin));
  f.iOwed = DollarToScaled(ItemString(Page(), kOwed));
  f.iCost = DollarToScaled(ItemString(Page(), kCost));
  ProfileHandle cache;
  const short r = FeesWrite(cache.cache(), SetFolder(), &f);
  cache.Close();
  if (r != 0) Failure("DLG_Set4PB_SaveClick : CodePut = " + GuiStr(r), 230);
}

// Rereads the stored record over the typed values. Unlike ShowSelected it reports a failed read
// and then leaves the fields untouched.
void DLG_Set4PB_UndoClick() {
  bool any = false;
  _FEES f;
  f.hFee = SelectedHandle(&any);
  if (!any) return;
  ProfileHandle cache;
  const short r = FeesRead(cache.cache(), SetFolder(), &f);
  cache.Close();
  if (r == 0) ShowFees(f);
  else Failure("DLG_Set4PB_UndoClick : CodeGet = " + GuiStr(r), 232);
}

void DLG_Set4PB_DelClick() {
  bool any = false;
  _FEES f;
  f.hFee = SelectedHandle(&any);
  if (!any) return;
  ProfileHandle cache;
  // The read tests that there is a record to clear: when it fails, neither the store nor the form
  // changes.
  if (FeesRead(cache.cache(), SetFolder(), &f) != 0) {
    return;
  }
  // The record stays, with nothing owed.
  const std::int32_t h = f.hFee;
  // Resetting the whole structure also wipes its key, so h carries the key across; without it the
  // write would not name this entry.
  f = _FEES{};
  f.hFee = h;
  const short r = FeesWrite(cache.cache(), SetFolder(), &f);
  if (r != 0) Failure("DLG_Set4PB_DelClick : FeesWrite = " + GuiStr(r), 230);
  cache.Close();
  for (USHORT id : {kFree, kMin, kOwed, kCost}) SetText(id, "0");
}

// Controls without a panel of their own, such as the calculator buttons, and id 0 fall to the
// default panel.
ULONG HelpPanelOf(USHORT id) {
  switch (id) {
    case kList: return 1123;
    case kFree: return 1124;
    case kMin: return 1125;
    case kOwed: return 1126;
    case kCost: return 1127;
    case kSave: return 1128;
    case kDelete: return 1130;
    default: return 1122;
  }
}

}  // namespace

void DLG_Set4Prepare(HWND page) {
  (void)page;
  _WINDOW* list = M().DLG_Set4.Control(kList);
  CodesReadList(list, 0);
  // Both fixed entries go in at position 0 after the codes, so the later one ends on top:
  // kFeeEntryFirst, then kFeeEntryAll, then the codes.
  SHORT i = list->InsertItem(SText(129), 0);
  if (i >= 0) list->SetItemHandle(i, kFeeEntryAll);
  i = list->InsertItem(SText(130), 0);
  if (i >= 0) list->SetItemHandle(i, kFeeEntryFirst);
  // ShowSelected reads this disabled state as nothing selected yet, so it must be set before the
  // first selection.
  for (USHORT id : {kFree, kMin, kOwed, kCost, kMinCalc, kOwedCalc, kCostCalc, kSave, kUndo, kDelete})
    Enable(id, false);
}

MRESULT DLG_Set4Proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case GUI_CREATE: Create(hwnd); return 0;
    case WM_CONTROL: {
      const USHORT id = SHORT1FROMMP(mp1), code = SHORT2FROMMP(mp1);
      if (id == kList && code == LN_SELECT) {
        ShowSelected();
      } else if ((id == kFree || id == kMin || id == kOwed || id == kCost) && code == EN_SETFOCUS) {
        const SHORT n = static_cast<SHORT>(ItemString(hwnd, id).str().size());
        M().DLG_Set4.Control(id)->SetSelection(0, n);
      } else if ((id == kMin || id == kOwed || id == kCost) && code == EN_KILLFOCUS) {
        // Shown again in the national form only as it reads; Save refuses any other.
        if (AmountTypedReads(ItemString(hwnd, id)))
          SetText(id, ScaledToDollar(DollarToScaled(ItemString(hwnd, id)), kAmountMagnitude));
      }
      return 0;
    }
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case kSave: DLG_Set4PB_SaveClick(); break;
        case kUndo: DLG_Set4PB_UndoClick(); break;
        case kDelete: DLG_Set4PB_DelClick(); break;
        case kMinCalc: SetText(kMin, CalculateIt(&M().DLG_Set4)); break;
        case kOwedCalc: SetText(kOwed, CalculateIt(&M().DLG_Set4)); break;
        case kCostCalc: SetText(kCost, CalculateIt(&M().DLG_Set4)); break;
        default: break;
      }
      return 0;
    case WM_HELP: {
      const HWND f = WinQueryFocus(HWND_DESKTOP);
      // Help may be asked for without a control id: the focused control is then used, provided it
      // is a direct child of this page, else 0 leads to the default panel.
      const USHORT focus = f && WinQueryWindow(f, QW_PARENT) == hwnd ? WinQueryWindowUShort(f, QWS_ID) : 0;
      SettingsHelp(HelpPanelOf(SHORT1FROMMP(mp1) != 0 ? SHORT1FROMMP(mp1) : focus));
      return 0;
    }
    // Swallowed here, so the default procedure does not get to close the page by itself.
    case WM_CLOSE: return 0;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

void SettingsRegisterFeesPage(HMODULE module) { WinRegisterDlgTemplate(module, kTemplate); }
