// The transaction settings notebook (frame 3101): up to three pages (lists, cheque
// numbering, fees) for one card and account, on a thread of its own with its own loop; at
// its end it refills the editor's lists, keeps its place and tells the account's book to
// reload when a page rewrote stored transactions.
#include "common/WinPos.h"
#include "platform/gui/window/guikit.h"
#include "platform/pm/pmrich.h"
#include "posting/Posting.h"
#include "common/WinPos.h"
#include "posting/settings/SettingsData.h"
#include "shared/help/HelpHook.h"
#include "store/Accounts.h"
#include "store/Categories.h"
#include "store/Folders.h"
#include "store/RecordSupport.h"

namespace {

constexpr USHORT kCategoriesButton = 3099;
constexpr USHORT kChequeByCard = 3108, kChequeByAccount = 3109, kShowCard = 3105, kShowAccount = 3106,
                 kChequeSpin = 3104;
constexpr LONG kHelpRoom = 50;  // pixels below the notebook for the Help button
constexpr const char* kPosName = "wTransSet";

const DLGTEMPLATE kTemplate = {
    kFSetTemplate, nullptr, "Transaction Settings", 0, 0, 344, 268, 0,
    FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON, nullptr,
    {
        {WC_BUTTON, kHelpButton, "Help", 147, 6, 50, 14, BS_PUSHBUTTON | BS_HELP | WS_TABSTOP | WS_GROUP},
    }};

SettingsModuleData& M() { return Settings(); }
bool g_hook = false;
ULONG g_switchEntry = 0;

String Title() { return "QD [" + SText(906) + "]"; }

void FSetLayout(HWND hwnd) {
  RECTL r{};
  WinQueryWindowRect(hwnd, &r);
  const LONG cx = r.xRight - r.xLeft, cy = r.yTop - r.yBottom;
  if (M().hwndNotebook) WinSetWindowPos(M().hwndNotebook, 0, 0, kHelpRoom, cx, cy - kHelpRoom, SWP_MOVE | SWP_SIZE);
  const HWND help = WinWindowFromID(hwnd, kHelpButton);
  SWP swp;
  if (help && WinQueryWindowPos(help, &swp))
    WinSetWindowPos(help, 0, cx / 2 - swp.cx / 2, swp.y, 0, 0, SWP_MOVE);
}

void FSetCreate(HWND hwnd) {
  g_switchEntry = WinAddSwitchEntry(hwnd, Title().c_str());
  hwndHelpInstance = SetHelp();
  g_hook = WinSetHook(GuiAppInfo(), WinQueryQueueHmq(), HK_HELP, HelpHook, 0) != 0;
  WinSetWindowText(hwnd, SText(906).c_str());
  WinSetDlgItemText(hwnd, kHelpButton, SText(51).c_str());
}

void FSetDestroy() {
  // The entry would outlive the window: every later opening, in any program, would take it
  // for an open notebook and never open one again.
  if (g_switchEntry != 0) WinRemoveSwitchEntry(g_switchEntry);
  g_switchEntry = 0;
  if (g_hook && SetHelp() != 0) WinReleaseHook(GuiAppInfo(), WinQueryQueueHmq(), HK_HELP, HelpHook, 0);
  g_hook = false;
}

bool FSetPreDispatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  (void)hwnd;
  switch (msg) {
    case UM_CHILD_READY:
      WinEnableControl(M().DLG_Set1.Handle(), kCategoriesButton, SHORT1FROMMP(mp1) != 0 ? TRUE : FALSE);
      return true;
    case WM_HELP: SettingsHelp(1082); return true;
    case WM_CONTROL:
      if (SHORT1FROMMP(mp1) == kNotebookId && SHORT2FROMMP(mp1) == BKN_PAGESELECTED) {
        const auto* n = reinterpret_cast<const PAGESELECTNOTIFY*>(mp2);
        const HWND page = n ? static_cast<HWND>(WinSendMsg(M().hwndNotebook, BKM_QUERYPAGEWINDOWHWND,
                                                            static_cast<MPARAM>(n->ulPageIdNew), 0))
                            : 0;
        if (page) {
          WinSetFocus(HWND_DESKTOP, page);
          FSetNotebookPageSel(page);
        }
      }
      return false;
    default: return false;
  }
}

MRESULT FSetProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (FSetPreDispatch(hwnd, msg, mp1, mp2)) return 0;
  switch (msg) {
    case GUI_QUERY_WINDOW: return reinterpret_cast<MRESULT>(&M().FSet);
    case WM_PAINT: GuiFillBackground(hwnd); return 0;
    case WM_CHAR:
      if (GuiTabbing(hwnd, msg, mp1, mp2)) return TRUE;
      break;
    case WM_SIZE:
      GuiBroadcastMsg(hwnd, GUI_SIZE, mp1, mp2);
      FSetLayout(hwnd);
      break;
    case GUI_CREATE:
      FSetCreate(hwnd);
      FSetLayout(hwnd);
      return 0;
    case WM_DESTROY: FSetDestroy(); break;
    case WM_CLOSE: M().FSet.Dismiss(0); return 0;
    case WM_COMMAND: return 0;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

}  // namespace

void SettingsRegisterFrame(HMODULE module) {
  WinRegisterClass(GuiAppInfo(), kFSetClass, FSetProc, CS_SIZEREDRAW, 0);
  WinRegisterDlgTemplate(module, kTemplate);
}

bool SettingsNotebookRunning() { return M().settingsRunning; }
HWND SettingsFrameWindow() { return M().FSet.Handle(); }
HWND SettingsNotebook() { return M().FSet.Handle() ? M().hwndNotebook : 0; }
HWND SettingsPage(int page) {
  if (!M().FSet.Handle()) return 0;
  return page == 0 ? M().DLG_Set1.Handle() : page == 1 ? M().DLG_Set2.Handle() : M().DLG_Set4.Handle();
}

void ExternalTransSettings(short card, short account, const String& font, std::int32_t helpInstance) {
  SettingsEnsureStarted();
    SetHelp() = static_cast<HWND>(helpInstance);
  const ULONG raise = SWP_RESTORE | SWP_SHOW | SWP_ACTIVATE | SWP_ZORDER;
  if (const HWND open = GetHWND(Title())) {
    WinSetWindowPos(open, HWND_TOP, 0, 0, 0, 0, raise);
    return;
  }
  if (const HWND editor = GetHWND("QD [" + SText(102) + "]")) {
    SettingsMessage(SText(196), MB_OK | MB_ERROR, 5015);
    WinSetWindowPos(editor, HWND_TOP, 0, 0, 0, 0, raise);
    return;
  }
  if (!font.IsNull() && !font.IsEmpty()) SetFont() = font;
  SetFolder() = card;
  SetAccount() = account;
  M().settingsRunning = true;
  GuiCreateThread(tSettings, 0, GuiNullWindow());
}

void tSettings() {
  SettingsEnsureStarted();
  SettingsModuleData& m = M();
  m.settingsRunning = true;
  // 1. Where the focus is now, to give it back at the end.
  const HWND focus = WinQueryFocus(HWND_DESKTOP);
  // 2, 3. The card, the account and the numbering they use.
  ProfileHandle folders, cards;
  _FOLDER folder;
  folder.hFolder = SetFolder();
  FolderRead(folders.cache(), &folder);
  folders.Close();
  ChequesByCard() = 1;
  _ACCOUNT acct;
  acct.hAccount = SetAccount();
  bool haveAccount = false;
  if (SetAccount() > 0 && AccountRead(cards.cache(), SetFolder(), &acct) == 0) {
    haveAccount = true;
    ChequesByCard() = acct.bCheqNum == 0 ? 1 : 0;
  } else {
    acct = _ACCOUNT{};
  }
  // 4. The account's book, told to reload at the end when a page rewrote transactions.
  const HWND book = folder.szFolder.IsEmpty()
                        ? 0
                        : BookWindow(folder.szFolder, acct.szAccount);
  cards.Close();
  // 5. The pages, without a parent until the notebook takes them.
  const HMODULE module = SettingsModuleHandle();
  m.DLG_Set1.Set(nullptr, kListPageTemplate, "Dialog", DLG_Set1Proc, module);
  m.DLG_Set2.Set(nullptr, kChequePageTemplate, "Dialog", DLG_Set2Proc, module);
  m.DLG_Set4.Set(nullptr, kFeesPageTemplate, "Dialog", DLG_Set4Proc, module);
  // 6. The frame, owned by the editor when there is one.
  m.FSet.Set(nullptr, kFSetTemplate, kFSetClass, FSetProc, module);
  m.FSet.Load(EditorWindow() ? EditorObject() : nullptr);
  GuiSetFont(&m.FSet, SetFont());
  for (_WINDOW* page : {&m.DLG_Set1, &m.DLG_Set2, &m.DLG_Set4}) {
    page->Load(nullptr);
    GuiSetFont(page, SetFont());
  }
  // 7. The platform's notebook has the tabbed look of the newer systems.
  FSetNotebookCreate(1);
  // 8. Pages: cheque numbering only for a bank account (or none read).
  String used("");
  FSetNotebookPageCreate(m.DLG_Set1.Handle(), TildeIt(125, &used));
  if (!haveAccount || acct.sType == kAccountBank) FSetNotebookPageCreate(m.DLG_Set2.Handle(), TildeIt(130, &used));
  FSetNotebookPageCreate(m.DLG_Set4.Handle(), TildeIt(128, &used));
  // 9. Its place.
  WinRestorePos(kPosName, m.FSet.Handle(), 1);
  // 10. The cheque page shows the number of the way the account counts.
  const HWND cheques = m.DLG_Set2.Handle();
  if (ChequesByCard() == 1) {
    WinCheckButton(cheques, kChequeByCard, 1);
    WinCheckButton(cheques, kShowCard, 1);
    DLG_Set2ShowNext(cheques, 1);
  } else {
    WinCheckButton(cheques, kChequeByAccount, 1);
    WinCheckButton(cheques, kShowAccount, 1);
    DLG_Set2ShowNext(cheques, 0);
  }
  GuiSpinSetValue(m.DLG_Set2.Control(kChequeSpin), ChequeFindNext());
  // 11. The list page first, then the loop until the frame closes.
  const ULONG first = static_cast<ULONG>(WinSendMsg(m.hwndNotebook, BKM_QUERYPAGEID, 0, MPFROM2SHORT(BKA_FIRST, 0)));
  WinSendMsg(m.hwndNotebook, BKM_TURNTOPAGE, static_cast<MPARAM>(first), 0);
  WinShowWindow(m.FSet.Handle(), TRUE);
  WinSetActiveWindow(HWND_DESKTOP, m.FSet.Handle());
  m.FSet.Process();
  // After the loop.
  if (EditorWindow()) EditorRefillLists();
  WinSavePos(kPosName, m.FSet.Handle());
  m.FSet.Unload();
  for (_WINDOW* page : {&m.DLG_Set1, &m.DLG_Set2, &m.DLG_Set4}) page->Unload();
  m.hwndNotebook = 0;
  if (!EditorWindow()) SetFolder() = SetAccount() = 0;
  if (focus && WinIsWindow(0, focus)) {
    WinSetWindowPos(focus, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_ACTIVATE);
    WinSetFocus(HWND_DESKTOP, focus);
  }
  if (m.bLedgerReload && book) WinSendMsg(book, UM_LEDGER_RELOAD, 0, 0);
  m.bLedgerReload = 0;
  m.settingsRunning = false;
}

void FSetNotebookCreate(short newStyle) {
  SettingsModuleData& m = M();
  const HWND frame = m.FSet.Handle();
  RECTL r{};
  WinQueryWindowRect(frame, &r);
  ULONG style = BKS_MAJORTABTOP | BKS_BACKPAGESBR | BKS_TABTEXTCENTER | WS_TABSTOP | WS_GROUP;
  if (newStyle) style |= BKS_TABBEDDIALOG;
  m.hwndNotebook = WinCreateWindow(frame, WC_NOTEBOOK, "", style, 0, kHelpRoom, r.xRight - r.xLeft,
                                   r.yTop - r.yBottom - kHelpRoom, frame, HWND_TOP, kNotebookId, nullptr, nullptr);
  if (newStyle) {
    const char font[] = "9.WarpSans";
    WinSetPresParam(m.hwndNotebook, PP_FONTNAMESIZE, sizeof font, font);
  } else {
    WinSendMsg(m.hwndNotebook, BKM_SETDIMENSIONS, MPFROM2SHORT(90, 25), static_cast<MPARAM>(BKA_MAJORTAB));
  }
  WinShowWindow(m.hwndNotebook, TRUE);
}

void FSetNotebookPageCreate(HWND page, const String& tabText) {
  const HWND book = M().hwndNotebook;
  const ULONG id = static_cast<ULONG>(
      WinSendMsg(book, BKM_INSERTPAGE, 0, MPFROM2SHORT(BKA_MAJOR | BKA_AUTOPAGESIZE | BKA_STATUSTEXTON, BKA_LAST)));
  if (!id) return;
  // The platform's notebook draws a "~" as it stands: the tab shows the text without it.
  std::string shown = tabText.str();
  std::erase(shown, '~');
  WinSendMsg(book, BKM_SETTABTEXT, static_cast<MPARAM>(id), reinterpret_cast<MPARAM>(shown.c_str()));
  WinSendMsg(book, BKM_SETPAGEWINDOWHWND, static_cast<MPARAM>(id), static_cast<MPARAM>(page));
}

void FSetNotebookPageSel(HWND page) {
  const HWND frame = M().FSet.Handle();
  M().FSet.SetProperty(kPropPointer, SPTR_WAIT);
  if (page == M().DLG_Set4.Handle()) DLG_Set4Prepare(page);
  if (frame) M().FSet.SetProperty(kPropPointer, SPTR_ARROW);
}
