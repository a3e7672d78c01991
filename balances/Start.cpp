// The library's start: its window classes, its templates and its module data.
#include <mutex>

#include "balances/Windows.h"
#include "common/Dates.h"
#include "platform/gui/window/Window.h"
#include "platform/gui/window/guikit.h"
#include "store/LanguageText.h"
#include "shared/help/HelpHook.h"

namespace {

std::once_flag g_registered;

// Classes come before the templates that name them. Both must be known before a dialog loads,
// which is why the entry points call BalancesEnsureStarted first.
void Register() {
  const HMODULE module = BalancesModuleHandle();
  GuiRegisterButton();
  GuiRegisterEntry();
  GuiRegisterListbox();
  GuiRegisterStatic();
  // The kit's controls that the library's templates name; the two client classes are ours.
  GuiRegisterSpinButton();
  GuiRegisterContainer();
  GuiRegisterColorWheel();
  GuiRegisterPicButton();
  WinRegisterClass(GuiAppInfo(), kPasswordClass, PasswordClientProc, CS_SIZEREDRAW | CS_MOVENOTIFY, 0);
  // CS_MOVENOTIFY brings the WM_MOVE messages on which DZoomProc saves the window's position.
  WinRegisterClass(GuiAppInfo(), kZoomClass, DZoomProc, CS_SIZEREDRAW | CS_MOVENOTIFY, 0);
  IconsRegister(module);
  PasswordRegister(module);
  ZoomRegister(module);
  ForecastRegister(module);
  RangeRegister(module);
  AdjustRegister(module);
  ColoursRegister(module);
}

// Loading the library only records its start step; the program runs it in GuiInitDLLs.
const bool g_recorded = GuiRecordDLL(BalancesStart);

}  // namespace

// Built on the first call, so it does not depend on the order in which file-level objects are
// initialised.
BalancesWindows& BalancesWin() {
  static BalancesWindows w;
  return w;
}

HMODULE BalancesModuleHandle() { return WinModuleHandle(kBalancesLibraryName); }

// Later calls do nothing, and a thread that arrives during the first call waits until registration
// is complete.
void BalancesEnsureStarted() { std::call_once(g_registered, Register); }

void BalancesStart() {
  BalancesEnsureStarted();
  BalancesModuleReset();
  BalancesModule().colours = {};
  BalancesWin().fontWindow = GuiDesktopWindow();
}

String Text(std::int32_t n) { return StrFromTable(n); }

void SetItemText(HWND dlg, USHORT id, const String& text) { WinSetDlgItemText(dlg, id, text.c_str()); }

String ItemText(HWND dlg, USHORT id) { return String(WinQueryWindowString(WinWindowFromID(dlg, id))); }

void BalancesShowHelp(ULONG panel) {
  const HWND help = static_cast<HWND>(BalancesModule().help);
  if (help != 0) WinSendMsg(help, HM_DISPLAY_HELP, panel, HM_RESOURCEID);
}

void BalancesHookHelp() {
  hwndHelpInstance = static_cast<HWND>(BalancesModule().help);
  WinSetHook(GuiAppInfo(), WinQueryQueueHmq(), HK_HELP, HelpHook, 0);
}

void BalancesReleaseHelp() {
  WinReleaseHook(GuiAppInfo(), WinQueryQueueHmq(), HK_HELP, HelpHook, 0);
}

// The module data and the font window are set before Load, because the dialog's creation code
// already reads them for its help hook, its position and its font.
void BalancesRunDialog(_WINDOW& dialog, ULONG templateId, PFNWP proc, short card, short account,
                       _WINDOW* owner, std::int32_t caller, std::int32_t help, short domestic) {
  BalancesEnsureStarted();
  // Leaves before the module data is touched, since an open detail list still draws with it.
  if (BalancesZoomWindow() != 0) return;
  BalancesModuleData& m = BalancesModule();
  m.card = card;
  m.account = account;
  m.domestic = domestic;
  m.help = help;
  m.caller = caller;
  BalancesWin().fontWindow = owner ? owner : GuiDesktopWindow();
  dialog.Set(nullptr, templateId, "Dialog", proc, BalancesModuleHandle());
  if (!dialog.Load(owner)) return;
  const HWND dlg = dialog.Handle();
  SetItemText(dlg, kFieldCard, GuiStr(card));
  SetItemText(dlg, kFieldAccount, GuiStr(account));
  // Written as an unsigned number: a handle held as -1 becomes 4294967295, which DZoomChoose reads
  // back through 64 bits.
  SetItemText(dlg, kFieldCaller, GuiStr(static_cast<std::uint32_t>(caller)));
  dialog.Process();
  // The detail list window belongs to the dialog and goes with it.
  BalancesWin().zoom.Unload();
  dialog.Unload();
}

USHORT FocusId() { return WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID); }

bool DateFieldKey(USHORT first, USHORT second, MPARAM mp1, MPARAM mp2) {
  const USHORT flags = SHORT1FROMMP(mp1), vk = SHORT2FROMMP(mp2);
  const USHORT focus = FocusId();
  // Key releases are refused because one press sends both a press and a release, and the date
  // would move twice. Combinations with Alt are left to the default handling.
  if ((focus != first && focus != second) || !(flags & KC_VIRTUALKEY) || (flags & KC_KEYUP) || (flags & KC_ALT))
    return false;
  if (vk == VK_UP) DateScrollUp();
  else if (vk == VK_DOWN) DateScrollDown();
  else return false;
  return true;
}
