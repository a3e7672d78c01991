// DLG_IntoAccount, the Import into Account dialog (template 3033): the card's open accounts
// to choose the one a register goes into, New... (the account editor), Refresh, OK, Cancel.
#include "common/AccountIcons.h"
#include "common/CommonWindows.h"
#include "common/WinPos.h"
#include "convert/Convert.h"
#include "convert/Import.h"
#include "platform/gui/core/RunProgram.h"
#include "store/LanguageText.h"

namespace {

// These ids join the template's controls to the code that fills them and answers their messages,
// so a control changed here changes for both.
enum IntoAccountId : USHORT {
  kIntoTemplate = 3033, kIntoFrame = 3034, kIntoText = 3035, kIntoList = 3036, kIntoNew = 3038,
  kIntoRefresh = 3039, kIntoTypes = 3040, kIntoHelp = 3022,
};
enum IntoAccountText : std::int32_t {
  kTextOk = 50, kTextHelpButton = 51, kTextCancelButton = 52, kTextNewButton = 672, kTextRefresh = 76,
  kTextExplanation = 877, kTextIntoTitle = 878,
};
constexpr ULONG kIntoHelpPanel = 392;

// OK starts disabled because nothing is selected yet. The English texts stand only until
// GUI_CREATE puts in those of the language table.
const DLGTEMPLATE kTemplate = {
    kIntoTemplate, nullptr, "Import into Account", 0, 0, 220, 170, 0, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, nullptr,
    {
        {WC_STATIC, kIntoFrame, "", 4, 24, 212, 142, SS_GROUPBOX},
        {WC_STATIC, kIntoText, "An account has not been found in the QIF file. Select one from the list below into "
                               "which transactions are to be imported or click Cancel to abort.",
         10, 124, 200, 36, SS_TEXT | DT_WORDBREAK},
        {WC_LISTBOX, kIntoList, "", 10, 30, 200, 90, LS_OWNERDRAW | WS_TABSTOP},
        {WC_LISTBOX, kIntoTypes, "", 10, 30, 20, 20, WS_HIDE},
        {WC_BUTTON, DID_OK, "OK", 4, 4, 40, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_DISABLED},
        {WC_BUTTON, DID_CANCEL, "Cancel", 48, 4, 40, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kIntoNew, "New...", 92, 4, 40, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kIntoRefresh, "Refresh", 136, 4, 40, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kIntoHelp, "Help", 180, 4, 36, 14, BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS},
    }};

// One window object serves the chooser, the dialog procedure and ImportAccountSelect, so only one
// such dialog can be up at a time.
_WINDOW& Dlg() {
  static _WINDOW w;
  return w;
}

void DLG_IntoAccountCreate() {
  WinCentreOn(GuiDesktopWindow(), &Dlg());
  Dlg().SetText(StrFromTable(kTextIntoTitle));
  Dlg()[kIntoText].SetText(StrFromTable(kTextExplanation));
  // The same string goes through all the TildeIt calls, so what one label leaves in it is there
  // for the next.
  String used("");
  Dlg()[DID_OK].SetText(TildeIt(kTextOk, &used));
  Dlg()[DID_CANCEL].SetText(TildeIt(kTextCancelButton, &used));
  Dlg()[kIntoNew].SetText(TildeIt(kTextNewButton, &used) + String("..."));
  Dlg()[kIntoRefresh].SetText(TildeIt(kTextRefresh, &used));
  Dlg()[kIntoHelp].SetText(TildeIt(kTextHelpButton, &used));
}

// The two lists item by item: index i of the hidden list holds the type of account i.
void DLG_IntoAccountPB_RefreshClick() {
  _WINDOW& list = Dlg()[kIntoList];
  _WINDOW& types = Dlg()[kIntoTypes];
  // Both lists are emptied together, as an entry left in one would shift every pairing by index.
  list.DeleteAll();
  types.DeleteAll();
  ProfileHandle cache;
  _ACCOUNT account;
  short started = 0;
  String keys;
  while (AccountsList(cache.cache(), Convert().hFolder, &account, &started, &keys, 0) == 0) {
    // The sorted insert returns the position the name got, and the type goes in at that same
    // position. With Bank at 0 and Visa at 1, Cash lands at 1 and Visa moves to 2 in both lists.
    const SHORT at = list.InsertItem(GuiStrTrim(account.szAccount), LIT_SORTASCENDING);
    // A negative position means the name was not inserted; adding its type all the same would put
    // the lists out of step.
    if (at < 0) continue;
    // The account's handle travels with its line and is what the chooser returns, so two accounts
    // of the same name stay distinct.
    list.SetItemHandle(at, account.hAccount);
    types.InsertItem(GuiStr(account.sType), at);
    types.SetItemHandle(at, account.sType);
  }
  // A line drawn while its type was not yet beside it is drawn again.
  WinInvalidateRect(list.Handle(), nullptr, FALSE);
}

// Each account with the picture of its type (kept at its index in the hidden list); a type
// without one, or a picture file that is missing, draws the name alone.
MRESULT DLG_IntoAccountDrawItem(OWNERITEM* item) {
  const SHORT at = static_cast<SHORT>(item->idItem);
  // A line can be drawn between the two inserts: with the first name at 0 and the type list still
  // empty, the type is -1.
  const LONG type = Dlg()[kIntoTypes].ItemCount() > at ? static_cast<LONG>(Dlg()[kIntoTypes].GetItemHandle(at)) : -1;
  return AccountListLineDraw(item, Dlg()[kIntoList].GetItemText(at), AccountTypeIconFile(type));
}

// Folder 7 and help window 1234 give the arguments "7 0 1234 1". The list is not refilled here;
// that takes Refresh or a call of ImportAccountSelect.
void DLG_IntoAccountPB_NewClick() {
  const String args = GuiStr(Convert().hFolder) + String(" 0 ") + GuiStr(static_cast<long long>(Convert().hwndHelp)) +
                      String(" 1");
  GuiRunProgram(String("qdaccounts.exe"), args, 2);
}

// The dialog ends with 2 for a choice and 0 for Cancel or closing, and IntoAccountChoose tests for
// the 2.
MRESULT DLG_IntoAccountProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case GUI_CREATE: DLG_IntoAccountCreate(); return 0;
    case WM_HELP:
      if (Convert().hwndHelp) WinSendMsg(Convert().hwndHelp, HM_DISPLAY_HELP, kIntoHelpPanel, HM_RESOURCEID);
      return 0;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case DID_OK: Dlg().Dismiss(2); return 0;
        case DID_CANCEL: Dlg().Dismiss(0); return 0;
        case kIntoNew: DLG_IntoAccountPB_NewClick(); return 0;
        case kIntoRefresh: DLG_IntoAccountPB_RefreshClick(); return 0;
        default: return 0;
      }
    case WM_CONTROL:
      if (SHORT1FROMMP(mp1) == kIntoList && SHORT2FROMMP(mp1) == LN_SELECT)
        Dlg()[DID_OK].Enable(Dlg()[kIntoList].Selection() >= 0);
      // Enter or a double click on a line counts as OK, but only with a line selected.
      if (SHORT1FROMMP(mp1) == kIntoList && SHORT2FROMMP(mp1) == LN_ENTER && Dlg()[kIntoList].Selection() >= 0)
        Dlg().Dismiss(2);
      return 0;
    case WM_MEASUREITEM:
      // A measure of 0 is not returned but left to the default procedure.
      if (SHORT1FROMMP(mp1) == kIntoList)
        if (MRESULT r = AccountListLineMeasure(WinWindowFromID(hwnd, kIntoList))) return r;
      break;
    case WM_DRAWITEM:
      if (SHORT1FROMMP(mp1) == kIntoList) return DLG_IntoAccountDrawItem(reinterpret_cast<OWNERITEM*>(mp2));
      break;
    case WM_CLOSE: Dlg().Dismiss(0); return 0;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

}  // namespace

// Has to run before IntoAccountChoose, which names the template by its id alone.
void IntoAccountRegister() { WinRegisterDlgTemplate(0, kTemplate); }

// Returns the chosen account's handle, or 0 when the dialog does not load, is cancelled or ends
// without a selection.
short IntoAccountChoose(ProfileCache*) {
  Dlg().Set(nullptr, kIntoTemplate, "Dialog", DLG_IntoAccountProc);
  if (!Dlg().Load(&Frame())) return 0;
  // The lists can be filled only once Load has created them, and before Process lets the user
  // choose.
  DLG_IntoAccountPB_RefreshClick();
  const LONG result = Dlg().Process();
  short chosen = 0;
  if (result == 2) {
    // The selection is read before Unload, while the list still exists.
    const SHORT at = Dlg()[kIntoList].Selection();
    if (at >= 0) chosen = static_cast<short>(Dlg()[kIntoList].GetItemHandle(at));
  }
  Dlg().Unload();
  return chosen;
}

void ImportAccountSelect(short hFolder, short hAccount) {
  // Ignored for another folder, for no account, or while the dialog is not loaded.
  if (hFolder != Convert().hFolder || hAccount <= 0 || !Dlg().Handle()) return;
  // The account may be newer than the list, so the list is read again before the search.
  DLG_IntoAccountPB_RefreshClick();
  _WINDOW& list = Dlg()[kIntoList];
  for (LONG i = 0; i < list.ItemCount(); ++i)
    if (list.GetItemHandle(i) == hAccount) {
      list.Select(i);
      // Enabled directly, so that OK does not depend on a selection made from code sending
      // LN_SELECT.
      Dlg()[DID_OK].Enable();
      return;
    }
}
