// The record lock key dialog (3161): three digits that hide a record and show it again.
// Both entry points return minus the key, the form in which a hidden record keeps it.
#include "common/WinPos.h"
#include "posting/entry/Entry.h"
#include "store/LanguageText.h"

namespace {

// Asks for a key with three spin buttons and returns it negated. AskKey loads g_lock and runs it;
// the dialog procedure ends it with -1 for the confirming button and 0 for Cancel or closing. The
// digits are read after that but before Unload, while the spin buttons still exist. Hiding and
// showing use the same dialog and differ only in the confirming button's label. LockRegister has
// to run before either.
constexpr USHORT kLockTemplate = 3161;
constexpr USHORT kLockGroup = 3162, kDigit1 = 3163, kDigit2 = 3164, kDigit3 = 3165, kLockHelp = 3076;
// Read-only spin buttons take no typed digits; the value changes by spinning, which is why
// watching SPBN_ENDSPIN is enough to keep the confirming button right.
constexpr ULONG kSpin = SPBS_NUMERICONLY | SPBS_READONLY | SPBS_JUSTCENTER | SPBS_MASTER | WS_TABSTOP;

const DLGTEMPLATE kLockDialog = {
    kLockTemplate, nullptr, "Lock", 0, 0, 150, 74, 0, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, nullptr,
    {
        {WC_STATIC, kLockGroup, "Key", 6, 26, 138, 42, SS_GROUPBOX},
        {WC_SPINBUTTON, kDigit1, "", 16, 36, 34, 12, kSpin | WS_GROUP},
        {WC_SPINBUTTON, kDigit2, "", 58, 36, 34, 12, kSpin | WS_GROUP},
        {WC_SPINBUTTON, kDigit3, "", 100, 36, 34, 12, kSpin | WS_GROUP},
        {WC_BUTTON, DID_OK, "Hide", 6, 6, 42, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_GROUP | WS_DISABLED},
        {WC_BUTTON, DID_CANCEL, "Cancel", 54, 6, 42, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kLockHelp, "Help", 102, 6, 42, 14, BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS | WS_TABSTOP},
    }};

_WINDOW g_lock;

LONG Digit(HWND dlg, USHORT id) {
  LONG v = 0;
  // A buffer length of 0 makes the spin button store its value as a LONG instead of text.
  WinSendDlgItemMsg(dlg, id, SPBM_QUERYVALUE, reinterpret_cast<MPARAM>(&v), MPFROM2SHORT(0, SPBQ_DONOTUPDATE));
  return v;
}

MRESULT DLG_LockProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case GUI_CREATE:
      WinSetDlgItemText(hwnd, kLockGroup, StrFromTable(920).c_str());
      WinSetDlgItemText(hwnd, DID_CANCEL, StrFromTable(52).c_str());
      WinSetDlgItemText(hwnd, kLockHelp, StrFromTable(51).c_str());
      // The upper limit comes first, then the lower: each button runs from 0 to 9.
      for (USHORT id : {kDigit1, kDigit2, kDigit3}) WinSendDlgItemMsg(hwnd, id, SPBM_SETLIMITS, 9, 0);
      return 0;
    case WM_HELP:
      if (Entry().hwndHelp != 0) WinSendMsg(Entry().hwndHelp, HM_DISPLAY_HELP, 1117, HM_RESOURCEID);
      return 0;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case DID_OK: g_lock.Dismiss(-1); return 0;
        case DID_CANCEL: g_lock.Dismiss(0); return 0;
        case kLockHelp:
          if (Entry().hwndHelp != 0) WinSendMsg(Entry().hwndHelp, HM_DISPLAY_HELP, 1117, HM_RESOURCEID);
          return 0;
        default: return 0;
      }
    case WM_CONTROL: {
      const USHORT id = SHORT1FROMMP(mp1);
      // One of the first two digits must be above zero, so the smallest key is 010 and the result
      // is -10 or lower. It can never be 0 or -1, which do not mean hidden.
      if (SHORT2FROMMP(mp1) == SPBN_ENDSPIN && id >= kDigit1 && id <= kDigit3)
        WinEnableControl(hwnd, DID_OK, Digit(hwnd, kDigit1) > 0 || Digit(hwnd, kDigit2) > 0);
      return 0;
    }
    case WM_CLOSE: g_lock.Dismiss(0); return 0;
    case WM_CHAR:
      if (GuiTabbing(hwnd, msg, mp1, mp2)) return 1;
      break;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

short AskKey(_WINDOW* owner, std::int32_t help, std::int32_t label) {
  Entry().hwndHelp = static_cast<HWND>(help);
  g_lock.Set(nullptr, kLockTemplate, "Dialog", DLG_LockProc, WinModuleHandle(kPostingLibraryName));
  if (!g_lock.Load(owner)) return 0;
  const HWND dlg = g_lock.Handle();
  WinCentreOn(owner ? owner->Handle() : 0, dlg);
  String used("");
  WinSetDlgItemText(dlg, DID_OK, TildeIt(label, &used).c_str());
  const LONG r = g_lock.Process();
  // Cancelling leaves "0", and a failed load returns 0 as well, so a caller reads 0 as no key
  // given.
  String key("0");
  if (r == -1) key = GuiStr(Digit(dlg, kDigit1)) + GuiStr(Digit(dlg, kDigit2)) + GuiStr(Digit(dlg, kDigit3));
  g_lock.Unload();
  // The digits are joined as text and then read as a number: 0, 4 and 7 give "047" and the result
  // -47. The largest key, 999, fits a short.
  return static_cast<short>(-std::stoi(key.str()));
}

}  // namespace

void LockRegister(HMODULE module) { WinRegisterDlgTemplate(module, kLockDialog); }

short RecordLock(_WINDOW* owner, std::int32_t helpWindow) { return AskKey(owner, helpWindow, 916); }
short RecordUnlock(_WINDOW* owner, std::int32_t helpWindow) { return AskKey(owner, helpWindow, 917); }
