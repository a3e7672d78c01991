// The product information box (template 3003), the category type dialog (3027) and the
// record attributes dialog (3034).
#include "common/Dialogs.h"

#include <string>

#include "common/Common.h"
#include "common/CommonWindows.h"
#include "common/WinPos.h"
#include "platform/gui/window/Window.h"
#include "platform/pm/pmwin.h"
#include "store/LanguageText.h"

namespace {

constexpr const char* kVersion = "3.22";
// Text numbers in the language module, not control ids; the buttons' ids are DID_OK, DID_CANCEL
// and kAttHelp.
constexpr std::int32_t kTextOk = 50, kTextHelp = 51, kTextCancel = 52;

// One window object per dialog and process; the one running, for the callers' tests.
_WINDOW g_prodInfo, g_category, g_attribs;
_WINDOW* g_running = nullptr;

String Text(std::int32_t n) { return StrFromTable(n); }

void SetLabel(HWND dlg, ULONG id, const String& text) { WinSetDlgItemText(dlg, id, text.c_str()); }

// Runs a loaded dialog modally.
LONG Run(_WINDOW& dlg) {
  // Set only while Process runs, so CommonDialogWindow gives 0 while a dialog is still being
  // loaded and filled, and again once its run has ended.
  g_running = &dlg;
  const LONG r = dlg.Process();
  g_running = nullptr;
  return r;
}

// ---- Product information ------------------------------------------------------------

constexpr USHORT kProdInfoId = 3003;
constexpr USHORT kProdPicture = 3011, kProdVersion = 3009, kProdLine1 = 3005, kProdLine2 = 3006;

// The class named here is the one DialogsRegister registers with DLG_ProdInfoProc. The empty texts
// are filled by ShowProduct after the load.
const DLGTEMPLATE kProdInfoTemplate = {
    kProdInfoId, kProdInfoClass, "", 0, 0, 271, 134, 0, 0, nullptr,
    {
        {WC_STATIC, kProdPicture, "Quondar", 8, 84, 255, 40, SS_TEXT | DT_CENTER | DT_VCENTER, "24.Helv"},
        {WC_STATIC, kProdVersion, "", 8, 66, 255, 10, SS_TEXT | DT_CENTER},
        {WC_STATIC, kProdLine1, "", 8, 50, 255, 10, SS_TEXT | DT_CENTER},
        {WC_STATIC, kProdLine2, "", 8, 38, 255, 10, SS_TEXT | DT_CENTER},
        {WC_BUTTON, DID_OK, "OK", 110, 8, 50, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP},
    }};

// Runs as the window is created, so the box already has its final height when ShowProduct centres
// it after the load.
MRESULT DLG_ProdInfoCreate(HWND hwnd) {
  // On a screen above 800 x 600 the box loses 30 pixels of height; the texts move down with
  // its top edge.
  if (WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) > 800 && WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) > 600) {
    SWP swp;
    WinQueryWindowPos(hwnd, &swp);
    // SWP_SIZE alone leaves the lower-left corner where it is, so the 30 pixels come off the top.
    WinSetWindowPos(hwnd, 0, 0, 0, swp.cx, swp.cy - 30, SWP_SIZE);
    for (USHORT id : {kProdVersion, kProdLine1, kProdLine2}) {
      const HWND c = WinWindowFromID(hwnd, id);
      SWP cs;
      WinQueryWindowPos(c, &cs);
      // Child positions count upward from the lower edge, so y - 30 keeps each text at its
      // distance from the lowered top; the OK button near the bottom needs no move.
      WinSetWindowPos(c, 0, cs.x, cs.y - 30, 0, 0, SWP_MOVE);
    }
  }
  return 0;
}

void DLG_ProdInfoOKClick(HWND hwnd) {
  // Disabled first: a second press before the box is gone must not end it twice.
  WinEnableControl(hwnd, DID_OK, FALSE);
  g_prodInfo.Dismiss(1);
}

// A case that returns has dealt with the message; one that breaks hands it on to GuiDefFrameProc.
MRESULT DLG_ProdInfoProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case GUI_CREATE: return DLG_ProdInfoCreate(hwnd);
    case WM_COMMAND:
      // The guard's false means the OK handler did not run, so the command takes the default
      // processing. Commands other than OK, such as the cancel command of Esc, are swallowed here
      // and leave the box open.
      if (SHORT1FROMMP(mp1) == DID_OK && !CommonGuarded(msg, [hwnd] { DLG_ProdInfoOKClick(hwnd); })) break;
      return 0;
    case WM_CLOSE: g_prodInfo.Dismiss(0); return 0;
    case WM_PAINT: return CommonPaintFramed(hwnd, false);
    case WM_PRESPARAMCHANGED: WinInvalidateRect(hwnd, nullptr, TRUE); break;
    case WM_CHAR:
      // A key that GuiTabbing handles must not reach the default processing as well.
      if (GuiTabbing(hwnd, msg, mp1, mp2)) return 1;
      break;
    case WM_SIZE: GuiBroadcastMsg(hwnd, GUI_SIZE, mp1, mp2); break;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

// ---- Category type --------------------------------------------------------------------

constexpr USHORT kCategoryId = 3027;
constexpr USHORT kCatLabel = 3028, kCatName = 3029, kCatGroup = 3030, kCatIncome = 3031,
                 kCatExpense = 3032, kCatTax = 3033;

// WS_GROUP on the income button opens a group that also holds the expense button, and WS_GROUP on
// the tax box ends it; the automatic radio buttons clear each other only within that group. The
// empty labels are set in DLG_CategoryCreate.
const DLGTEMPLATE kCategoryTemplate = {
    kCategoryId, nullptr, "Category", 0, 0, 182, 75, 0, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, nullptr,
    {
        {WC_STATIC, kCatLabel, "Category:", 6, 58, 40, 8, SS_TEXT},
        {WC_ENTRYFIELD, kCatName, "", 48, 58, 126, 8, ES_LEFT | ES_READONLY | ES_MARGIN},
        {WC_STATIC, kCatGroup, "Attributes", 6, 24, 168, 30, SS_GROUPBOX},
        {WC_BUTTON, kCatIncome, "", 12, 36, 70, 10, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, kCatExpense, "", 12, 27, 70, 10, BS_AUTORADIOBUTTON},
        {WC_BUTTON, kCatTax, "", 96, 36, 70, 10, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, DID_OK, "", 6, 4, 50, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP},
    }};

MRESULT DLG_CategoryCreate(HWND hwnd) {
  // The null handle stands for the desktop: this dialog is centred on the screen, whoever owns it.
  WinCentreOn(0, hwnd);
  WinSetWindowText(hwnd, (Text(110) + String(" - ") + Text(672)).c_str());
  // One string goes through all the TildeIt calls of the dialog, so each call can see what the
  // earlier ones left in it. It starts empty for each dialog.
  String used("");
  SetLabel(hwnd, kCatIncome, TildeIt(146, &used));
  SetLabel(hwnd, kCatExpense, TildeIt(147, &used));
  SetLabel(hwnd, kCatTax, TildeIt(925, &used));
  SetLabel(hwnd, DID_OK, TildeIt(kTextOk, &used));
  return 0;
}

// Here only OK calls Dismiss, which is why NewType ignores the result of the run and reads the
// buttons straight away.
MRESULT DLG_CategoryProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case GUI_CREATE: return DLG_CategoryCreate(hwnd);
    case WM_COMMAND:
      // The caller needs a type: Esc and Close (the cancel command) leave the dialog open.
      if (SHORT1FROMMP(mp1) == DID_OK && !CommonGuarded(msg, [] { g_category.Dismiss(1); })) break;
      return 0;
    case WM_CLOSE: return 0;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

// ---- Record attributes ------------------------------------------------------------------

constexpr USHORT kAttribsId = 3034;
// kAttTax has the same number as kCatTax; ids have to be unique only within one dialog.
constexpr USHORT kAttDeleted = 3037, kAttTax = 3033, kAttVoided = 3038, kAttCleared = 3039,
                 kAttPostdated = 3040, kAttLinked = 3041, kAttCount = 3044, kAttHelp = 3043;
constexpr ULONG kAttribsHelpPanel = 500;
// Must differ from 0, which Cancel and WM_CLOSE pass to Dismiss, because Attribs copies the states
// back only on this value.
constexpr LONG kAttribsOk = -1;  // the run's result for OK

// The caller's help window handle, carried as an integer. Attribs stores it before the load, since
// the window procedure has no other way to get it; 0 means no help, and then AttribsShowHelp does
// nothing.
std::int32_t g_attribsHelp = 0;

// The boxes have three states because an attribute can also be mixed. Attribs replaces the English
// title, count and button texts before the dialog runs.
const DLGTEMPLATE kAttribsTemplate = {
    kAttribsId, nullptr, "Attributes", 0, 0, 176, 73, 0, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, nullptr,
    {
        {WC_STATIC, 3035, "", 6, 56, 164, 14, SS_GROUPBOX},
        {WC_STATIC, kAttCount, "Records: 0", 12, 59, 150, 8, SS_TEXT},
        {WC_STATIC, 3036, "", 6, 22, 164, 32, SS_GROUPBOX},
        {WC_BUTTON, kAttDeleted, "Deleted", 12, 38, 50, 10, BS_AUTO3STATE | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, kAttTax, "Tax", 64, 38, 50, 10, BS_AUTO3STATE | WS_TABSTOP},
        {WC_BUTTON, kAttVoided, "Voided", 116, 38, 50, 10, BS_AUTO3STATE | WS_TABSTOP},
        {WC_BUTTON, kAttCleared, "Cleared", 12, 26, 50, 10, BS_AUTO3STATE | WS_TABSTOP},
        {WC_BUTTON, kAttPostdated, "Postdated", 64, 26, 50, 10, BS_AUTO3STATE | WS_TABSTOP},
        {WC_BUTTON, kAttLinked, "Linked", 116, 26, 50, 10, BS_AUTO3STATE | WS_TABSTOP},
        {WC_BUTTON, DID_OK, "", 6, 4, 50, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, DID_CANCEL, "", 62, 4, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kAttHelp, "", 118, 4, 50, 14, BS_PUSHBUTTON | BS_HELP | WS_TABSTOP},
    }};

void AttribsShowHelp() {
  if (g_attribsHelp != 0)
    WinSendMsg(static_cast<HWND>(g_attribsHelp), HM_DISPLAY_HELP, kAttribsHelpPanel, HM_RESOURCEID);
}

// OK and Cancel only end the run with their result; the states are read later, in Attribs. Help
// leaves the dialog running.
void DLG_AttribsCommand(USHORT id) {
  switch (id) {
    case DID_OK: g_attribs.Dismiss(kAttribsOk); break;
    case DID_CANCEL: g_attribs.Dismiss(0); break;
    case kAttHelp: AttribsShowHelp(); break;
    default: break;
  }
}

MRESULT DLG_AttribsProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_COMMAND:
      if (!CommonGuarded(msg, [mp1] { DLG_AttribsCommand(SHORT1FROMMP(mp1)); })) break;
      return 0;
    // A button with BS_HELP raises WM_HELP rather than WM_COMMAND, as F1 does, so the help button
    // is served here too.
    case WM_HELP: AttribsShowHelp(); return 0;
    case WM_CLOSE: g_attribs.Dismiss(0); return 0;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

}  // namespace

// Only the product box has a class of its own; the other two templates name none, and their
// procedures are given to Set. The templates are stored under the module handle that Set also
// receives, so this must have run before any of the dialogs is loaded.
void DialogsRegister(HAB hab) {
  WinRegisterClass(hab, kProdInfoClass, DLG_ProdInfoProc, CS_MOVENOTIFY | CS_SIZEREDRAW, 0);
  WinRegisterDlgTemplate(CommonModule(), kProdInfoTemplate);
  WinRegisterDlgTemplate(CommonModule(), kCategoryTemplate);
  WinRegisterDlgTemplate(CommonModule(), kAttribsTemplate);
}

HWND CommonDialogWindow() { return g_running ? g_running->Handle() : 0; }

namespace {

// At most one of owner and ownerHandle is given, and CommonLoad takes whichever it is. If the load
// fails, nothing is shown and the caller is not told.
void ShowProduct(_WINDOW* owner, HWND ownerHandle) {
  CommonRegisterWindows();
  g_prodInfo.Set(nullptr, kProdInfoId, "Dialog", DLG_ProdInfoProc, CommonModule());
  if (!CommonLoad(g_prodInfo, owner, ownerHandle)) return;
  const HWND dlg = g_prodInfo.Handle();
  WinCentreOn(0, dlg);
  SetLabel(dlg, kProdVersion, Text(46) + String(": ") + String(kVersion));
  SetLabel(dlg, kProdLine1, Text(47));
  SetLabel(dlg, kProdLine2, Text(48));
  SetLabel(dlg, DID_OK, Text(kTextOk));
  Run(g_prodInfo);
  g_prodInfo.Unload();
}

// Returns 1, with *type and *tax untouched, for a null or blank name or a failed load, and 0 once
// the dialog has been answered. *type is read as well as written, so the caller must set it first;
// *tax is only written.
std::int16_t NewType(_WINDOW* owner, HWND ownerHandle, const String& name, std::int16_t* type,
                     std::int16_t* tax) {
  const String trimmed = GuiStrTrim(name);
  if (name.IsNull() || trimmed.IsEmpty()) return 1;
  CommonRegisterWindows();
  g_category.Set(nullptr, kCategoryId, "Dialog", DLG_CategoryProc, CommonModule());
  if (!CommonLoad(g_category, owner, ownerHandle)) return 1;
  const HWND dlg = g_category.Handle();
  // Any value but 1 preselects expense: a *type of 0 comes back as 2 if the user just presses OK.
  WinCheckButton(dlg, *type == 1 ? kCatIncome : kCatExpense, 1);
  WinSetDlgItemText(dlg, kCatName, trimmed.c_str());
  // Dismiss ends the run but the window lives on until Unload, so the buttons have to be read
  // between the two.
  Run(g_category);
  *type = WinQueryButtonCheckstate(dlg, kCatIncome) ? 1 : 2;
  *tax = WinQueryButtonCheckstate(dlg, kCatTax) ? 1 : 0;
  g_category.Unload();
  return 0;
}

// The six state pointers are both input and output and must all be valid. Returns 0 after OK with
// the new states stored, and 1 after Cancel, a close or a failed load with the caller's values
// unchanged.
std::int16_t Attribs(_WINDOW* owner, HWND ownerHandle, std::int32_t help, std::int16_t count,
                     std::int16_t* tax, std::int16_t* deleted, std::int16_t* cleared,
                     std::int16_t* voided, std::int16_t* postdated, std::int16_t* linked) {
  g_attribsHelp = help;
  CommonRegisterWindows();
  g_attribs.Set(nullptr, kAttribsId, "Dialog", DLG_AttribsProc, CommonModule());
  if (!CommonLoad(g_attribs, owner, ownerHandle)) return 1;
  const HWND dlg = g_attribs.Handle();
  // Centred on its owner, unlike the other two dialogs; with neither an object nor a handle this
  // is the desktop.
  WinCentreOn(owner ? owner->Handle() : ownerHandle, dlg);

  WinSetWindowText(dlg, Text(928).c_str());
  SetLabel(dlg, kAttCount, Text(441) + String(": ") + GuiStr(count));
  String used("");
  const struct {
    USHORT id;
    std::int32_t text;
  } labels[] = {{kAttDeleted, 521}, {kAttTax, 925},       {kAttVoided, 523}, {kAttCleared, 355},
                {kAttPostdated, 522}, {kAttLinked, 927}, {DID_OK, kTextOk}, {DID_CANCEL, kTextCancel},
                {kAttHelp, kTextHelp}};
  for (const auto& l : labels) SetLabel(dlg, l.id, TildeIt(l.text, &used));

  // Ties a check box to the caller's variable, so that one table serves both to set the boxes
  // before the run and to read them after it.
  struct Box {
    USHORT id;
    std::int16_t* state;
  };
  const Box boxes[] = {{kAttTax, tax},         {kAttDeleted, deleted},     {kAttCleared, cleared},
                       {kAttVoided, voided},   {kAttPostdated, postdated}, {kAttLinked, linked}};
  for (const Box& b : boxes) WinCheckButton(dlg, b.id, static_cast<USHORT>(*b.state));
  // A mixed postdated or linked state cannot be set from here: the caller leaves it.
  if (*postdated == kAttribMixed) WinEnableControl(dlg, kAttPostdated, FALSE);
  // A disabled box cannot be clicked, so after OK it reads back the mixed state it was given.
  if (*linked == kAttribMixed) WinEnableControl(dlg, kAttLinked, FALSE);

  // Stays 1 unless the run ends with OK, so each other way out counts as a cancel.
  std::int16_t result = 1;
  if (Run(g_attribs) == kAttribsOk) {
    for (const Box& b : boxes) *b.state = static_cast<std::int16_t>(WinQueryButtonCheckstate(dlg, b.id));
    result = 0;
  }
  g_attribs.Unload();
  return result;
}

}  // namespace

// Each service comes in two forms, by handle and by window object. Both pass to one shared
// function, with the owner they lack given as null or 0.
void InfoShowProduct(HWND owner) { ShowProduct(nullptr, owner); }
void InfoShowProduct(_WINDOW* owner) { ShowProduct(owner, 0); }

std::int16_t CategoryNewType(HWND owner, const String& name, std::int16_t* type, std::int16_t* tax) {
  return NewType(nullptr, owner, name, type, tax);
}
std::int16_t CategoryNewType(_WINDOW* owner, const String& name, std::int16_t* type, std::int16_t* tax) {
  return NewType(owner, 0, name, type, tax);
}

// The six pointers share one type, so the compiler does not notice two of them exchanged; the
// order must match that of Attribs.
std::int16_t RecordAttribs(HWND owner, std::int32_t help, std::int16_t count, std::int16_t* tax,
                           std::int16_t* deleted, std::int16_t* cleared, std::int16_t* voided,
                           std::int16_t* postdated, std::int16_t* linked) {
  return Attribs(nullptr, owner, help, count, tax, deleted, cleared, voided, postdated, linked);
}
std::int16_t RecordAttribs(_WINDOW* owner, std::int32_t help, std::int16_t count, std::int16_t* tax,
                           std::int16_t* deleted, std::int16_t* cleared, std::int16_t* voided,
                           std::int16_t* postdated, std::int16_t* linked) {
  return Attribs(owner, 0, help, count, tax, deleted, cleared, voided, postdated, linked);
}
