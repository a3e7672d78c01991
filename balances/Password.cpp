// The card password check and its dialog (template 3000, client "qdbalances_DLG_Pwd").
// The typed password is checked against the card's stored hash by the record store; the
// dialog never holds or compares the password itself.
#include "balances/Windows.h"
#include "common/CommonWindows.h"
#include "common/Draw.h"
#include "common/WinPos.h"
#include "platform/dos/Sleep.h"
#include "platform/gui/window/guikit.h"
#include "store/ErrorLog.h"
#include "store/Folders.h"

namespace {

constexpr USHORT kLabel = 3001, kEntry = 3002, kEnter = 3003;
constexpr std::int32_t kTextPassword = 236, kTextEnter = 78, kTextWrong = 619, kTextNoCard = 156;
constexpr int kTries = 3;
constexpr std::uint32_t kWrongPauseMs = 2000;

const DLGTEMPLATE kTemplate = {
    kPasswordTemplate, kPasswordClass, "Password", 0, 0, 160, 52, 0, FCF_TITLEBAR | FCF_DLGBORDER, nullptr,
    {
        {WC_STATIC, kLabel, "Password:", 10, 30, 50, 8, SS_TEXT | DT_MNEMONIC},
        {WC_ENTRYFIELD, kEntry, "", 62, 30, 84, 8, ES_LEFT | ES_MARGIN | ES_UNREADABLE | WS_TABSTOP},
        // The ENTER button: the kit's picture button, which tells its click as WM_CONTROL
        // code 0 (never as a command, which the dialog ignores); the default button, so that
        // Return in the entry field presses it.
        {GUI_PICBUTTON, kEnter, "Enter", 56, 8, 48, 14, WS_TABSTOP | BS_DEFAULT},
    }};

_WINDOW g_dialog;
short g_card = 0;
int g_entry = 1;
// Set only when the typed password matched the stored hash: a dialog loop that ends for any
// other reason (a quit already pending, a failed load) never opens the card.
bool g_granted = false;

HWND Dlg() { return g_dialog.Handle(); }

void DLG_PwdCreate(HWND hwnd) {
  _WINDOW* font = BalancesWin().fontWindow ? BalancesWin().fontWindow : GuiDesktopWindow();
  if (font != GuiDesktopWindow() && font->Handle()) GuiSetFont(&g_dialog, GuiGetFont(font));
  WinSetWindowText(hwnd, Text(kTextPassword).c_str());
  SetItemText(hwnd, kEnter, Text(kTextEnter));
  String used("");
  SetItemText(hwnd, kLabel, TildeIt(kTextPassword, &used) + String(":"));
  WinSendDlgItemMsg(hwnd, kEntry, EM_SETTEXTLIMIT, 10, 0);
}

void DLG_PwdEnterClick(HWND hwnd) {
  if (!GuiEventLoop(WM_COMMAND)) return;
  const String typed = ItemText(hwnd, kEntry);
  // The card's password never has blanks at its ends, so a typed text with such blanks is
  // a wrong entry (the store's check would drop them).
  ProfileHandle cache;
  const bool right = typed == GuiStrTrim(typed) && FolderCheckPassword(cache.cache(), g_card, typed) == kStoreOk;
  cache.Close();
  if (right) {
    g_granted = true;
    WinDismissDlg(hwnd, 0);
  } else if (g_entry >= kTries) {
    WinDismissDlg(hwnd, 1);
  } else {
    const HWND button = WinWindowFromID(hwnd, kEnter);
    SetItemText(hwnd, kEnter, Text(kTextWrong));
    WinUpdateWindow(button);
    DosSleep(kWrongPauseMs);
    SetItemText(hwnd, kEnter, Text(kTextEnter));
    ++g_entry;
    SetItemText(hwnd, kEntry, String(""));
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwnd, kEntry));
  }
  GuiEventLoop(0);
}

MRESULT DLG_PwdPaint(HWND hwnd) {
  RECTL update;
  HPS hps = WinBeginPaint(hwnd, 0, &update);
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  GuiFillBackground(hwnd, hps);  // leaves the space in RGB mode
  // Colour index 0 is the colour table's background: the box is drawn with the table, the
  // frame in RGB again.
  GpiCreateLogColorTable(hps, LCOL_RESET, LCOLF_INDRGB, 0, 0, nullptr);
  POINTL corner{r.xLeft + 5, r.yBottom + 5};
  GpiSetColor(hps, CLR_BACKGROUND);
  GpiMove(hps, &corner);
  POINTL far{r.xRight - 10, r.yTop - 10};
  GpiBox(hps, DRO_OUTLINEFILL, &far, 0, 0);
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  DrawAFrame(hps, r.xLeft + 4, r.yBottom + 4, r.xRight - 8, r.yTop - 8, 1);
  WinEndPaint(hps);
  return 0;
}

}  // namespace

MRESULT PasswordClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case GUI_CREATE: DLG_PwdCreate(hwnd); return 0;
    case WM_COMMAND: return 0;  // commands (Esc among them) are ignored
    case WM_CONTROL:
      if (SHORT1FROMMP(mp1) == kEnter && SHORT2FROMMP(mp1) == PBN_CLICKED) {
        DLG_PwdEnterClick(hwnd);
        return 0;
      }
      break;
    case WM_CLOSE: WinDismissDlg(hwnd, 1); return 0;
    case WM_PAINT: return DLG_PwdPaint(hwnd);
    case WM_CHAR:
      if (GuiTabbing(hwnd, msg, mp1, mp2)) return 1;
      break;
    case WM_SIZE: GuiBroadcastMsg(hwnd, GUI_SIZE, mp1, mp2); break;
    case WM_PRESPARAMCHANGED: WinInvalidateRect(hwnd, nullptr, TRUE); break;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

void PasswordRegister(HMODULE module) { WinRegisterDlgTemplate(module, kTemplate); }

short FolderAllowAccess(short card, _WINDOW* owner) {
  BalancesEnsureStarted();
  _FOLDER folder;
  folder.hFolder = card;
  ProfileHandle cache;
  const short r = FolderRead(cache.cache(), &folder);
  cache.Close();
  if (r != kStoreOk) {
    errorlog(String("FolderAllowAccess : FolderRead (") + GuiStr(card) + String(") = ") + GuiStr(r));
    const String text = Text(kTextNoCard) + String(" (") + GuiStr(card) + String(")");
    WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), text.c_str(), "Quondar", 5009,
                  MB_OK | MB_HELP | MB_ERROR | MB_MOVEABLE);
    return 1;
  }
  // The record holds the stored hash (or nothing): an empty one is a card without password.
  if (GuiStrTrim(folder.szPassword).IsEmpty()) return 0;

  g_card = card;
  g_entry = 1;
  g_granted = false;
  g_dialog.Set(nullptr, kPasswordTemplate, "Frame", PasswordClientProc, BalancesModuleHandle());
  if (!g_dialog.Load(owner)) return 1;
  WinCentreOn(0, Dlg());
  WinSetWindowText(Dlg(), GuiStrTrim(folder.szFolder).c_str());
  SetItemText(Dlg(), kEntry, String(""));
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(Dlg(), kEntry));
  const LONG result = g_dialog.Process();
  g_dialog.Unload();
  return result == 0 && g_granted ? 0 : 1;
}
