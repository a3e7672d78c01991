// The account editor's program: its start and end, its window classes, the frame's
// procedure and the layout of the notebook and the Help button.
#include "accounts/Accounts.h"
#include "calculator/Calculator.h"
#include "dialogs/Dialogs.h"
#include "platform/gui/window/guikit.h"
#include "platform/pm/pmrich.h"
#include "store/LanguageText.h"

namespace {

constexpr LONG kHelpRoom = 50;  // pixels below the notebook for the Help button
constexpr ULONG kFrameHelpPanel = 1235;

// Answers a help request of the frame itself; a notebook page selected gets the focus.
BOOL FramePreDispatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT* result) {
  (void)hwnd;
  *result = 0;
  switch (msg) {
    case WM_HELP:
      HelpShow(kFrameHelpPanel);
      return TRUE;
    case WM_CONTROL:
      if (SHORT1FROMMP(mp1) == kNotebookId && SHORT2FROMMP(mp1) == BKN_PAGESELECTED) {
        const auto* n = reinterpret_cast<const PAGESELECTNOTIFY*>(mp2);
        // A page id of 0 means that no page is coming up, so there is nothing to focus.
        if (n && n->ulPageIdNew != 0) {
          const HWND page = static_cast<HWND>(WinSendMsg(Accounts().NotebookWindow, BKM_QUERYPAGEWINDOWHWND,
                                                         static_cast<MPARAM>(n->ulPageIdNew), 0));
          if (page) {
            WinSetFocus(HWND_DESKTOP, page);
            // The platform's notebook does not activate its pages: the page is told here, so
            // that its enabling rules run as the page comes up.
            WinSendMsg(page, WM_ACTIVATE, static_cast<MPARAM>(TRUE), static_cast<MPARAM>(page));
          }
        }
      }
      // The notice is not used up: FrameProc carries on and hands it to the default processing.
      return FALSE;
    default: return FALSE;
  }
}

// Climbs from the window through its parents, so any depth inside a page counts, and so does the
// notebook itself. Without a focus window the answer is false.
bool InNotebook(HWND w) {
  for (; w; w = WinQueryWindow(w, QW_PARENT))
    if (w == Accounts().NotebookWindow) return true;
  return false;
}

// The page on top gets the focus, the basic data page in its name field.
void FocusTopPage() {
  const HWND book = Accounts().NotebookWindow;
  if (!book) return;
  // Gives 0 for a notebook without pages, and then the focus stays where it is.
  const ULONG top = static_cast<ULONG>(WinSendMsg(book, BKM_QUERYPAGEID, 0, MPFROM2SHORT(BKA_TOP, 0)));
  const HWND page = top ? static_cast<HWND>(WinSendMsg(book, BKM_QUERYPAGEWINDOWHWND, static_cast<MPARAM>(top), 0)) : 0;
  if (!page) return;
  const HWND name = WinWindowFromID(page, kName);
  WinSetFocus(HWND_DESKTOP, page == BasicPage().Handle() && name ? name : page);
}

}  // namespace

// Built at the first call, so no other file depends on the order in which globals are set up. The
// same holds for the windows below, whose addresses stay valid for the whole run.
AccountsState& Accounts() {
  static AccountsState state;
  return state;
}

_WINDOW& MainFrame() { static _WINDOW w; return w; }
_WINDOW& BasicPage() { static _WINDOW w; return w; }
_WINDOW& TypePage() { static _WINDOW w; return w; }
_WINDOW& LimitPage() { static _WINDOW w; return w; }
_WINDOW& CurrencyPage() { static _WINDOW w; return w; }
_WINDOW& DescriptionDialog() { static _WINDOW w; return w; }

// Returned by reference so that a member can be replaced. The calculator may be left empty, as its
// caller tests it; currencies must be set, since CurrenciesClick calls it untested and an empty
// std::function throws.
AccountsServices& Services() {
  static AccountsServices services{
      [](_WINDOW* owner) { return CalculateIt(owner); },
      CurrenciesShow,
  };
  return services;
}

// The owner handle is not used: the dialog always goes over the main frame, the window whose
// handle CurrenciesClick passes anyway.
void CurrenciesShow(HWND, std::int32_t helpInstance, const String& font) {
  CurrenciesSet(&MainFrame(), helpInstance, font);
}

String AccountsText(std::int32_t n) { return StrFromTable(n); }

void HelpShow(ULONG panel) {
  // The instance is kept as a number but is the help window's handle. With 0 a help request passes
  // silently.
  if (Accounts().HelpInstance != 0)
    WinSendMsg(static_cast<HWND>(Accounts().HelpInstance), HM_DISPLAY_HELP, static_cast<MPARAM>(panel),
               static_cast<MPARAM>(HM_RESOURCEID));
}

void AccountsUnloadPages() {
  for (_WINDOW* w : {&BasicPage(), &TypePage(), &LimitPage(), &CurrencyPage()})
    if (w->Handle()) w->Unload();
}

// The fields are gone after this, so whatever is to be saved must have been read before.
void AccountsUnloadAll() {
  AccountsUnloadPages();
  if (DescriptionDialog().Handle()) DescriptionDialog().Unload();
}

// With a frame of 600 by 400 the notebook becomes 600 by 350, and a Help button 80 wide moves to x
// = 300 - 40 = 260. The button keeps its height and size, the notebook its position. Either one is
// skipped while it does not exist.
void FrameSize() {
  const HWND frame = MainFrame().Handle();
  if (!frame) return;
  RECTL r{};
  WinQueryWindowRect(frame, &r);
  const LONG cx = r.xRight - r.xLeft, cy = r.yTop - r.yBottom;
  if (Accounts().NotebookWindow) WinSetWindowPos(Accounts().NotebookWindow, 0, 0, 0, cx, cy - kHelpRoom, SWP_SIZE);
  const HWND help = WinWindowFromID(frame, kHelpButton);
  SWP swp;
  if (help && WinQueryWindowPos(help, &swp)) WinSetWindowPos(help, 0, cx / 2 - swp.cx / 2, swp.y, 0, 0, SWP_MOVE);
}

MRESULT FrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  MRESULT result = 0;
  if (FramePreDispatch(hwnd, msg, mp1, mp2, &result)) return result;
  switch (msg) {
    case GUI_QUERY_WINDOW: return reinterpret_cast<MRESULT>(&MainFrame());
    case WM_PAINT:
      GuiFillBackground(hwnd);
      return 0;
    case WM_PRESPARAMCHANGED:
      WinInvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_CHAR:
      if (GuiTabbing(hwnd, msg, mp1, mp2)) return 1;
      break;
    case WM_SIZE:
      GuiBroadcastMsg(hwnd, GUI_SIZE, mp1, mp2);
      FrameSize();
      break;
    case WM_ACTIVATE:
      // The frame itself takes no typing: coming up it hands the focus to the page on top.
      if (SHORT1FROMMP(mp1) && !InNotebook(WinQueryFocus(HWND_DESKTOP))) FocusTopPage();
      break;
    case WM_COMMAND: return 0;
    case GUI_CREATE:
      // Comes before FrameSize, which can only size a notebook whose handle is already in the
      // state.
      AccountCreateEdit();
      FrameSize();
      return 0;
    case WM_CLOSE:
      // 0 keeps the editor open, after a cancel or a date or amount to be corrected. Every other
      // outcome, a failed write included, has unloaded the pages by now, so the frame must go too.
      if (AccountSave() != 0) MainFrame().Dismiss(0);
      return 0;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

// Has to run before the frame is loaded: AccountsMain creates it from the class "Frame" and its
// template.
void AccountsClassesRegister() {
  GuiRegisterButton();
  GuiRegisterEntry();
  GuiRegisterListbox();
  GuiRegisterStatic();
  GuiRegisterPicButton();
  WinRegisterClass(GuiAppInfo(), "Frame", FrameProc, CS_SIZEREDRAW | CS_MOVENOTIFY, 0);
  AccountsTemplatesRegister();
  AccountsIconsRegister();
}

int AccountsMain(int argc, char** argv) {
  GuiInitApp("qdaccounts", "QD [Account Management]");
  GuiSaveCmdLine(argc, argv);
  GuiInitWindows();
  // Clears what an earlier run in the same process left behind, startEnded included.
  Accounts() = AccountsState{};
  AccountsClassesRegister();
  GuiInitDLLs();
  _WINDOW& frame = MainFrame();
  frame.Set(nullptr, kMainFrame, "Frame", FrameProc);
  if (frame.Load(GuiDesktopWindow())) {
    // A start that ended the program skips only the message loop; the loaded frame is still
    // unloaded below.
    if (!Accounts().startEnded) frame.Process();
    frame.Unload();
  } else {
    GuiMainWindowError();
  }
  GuiExitDLLs();
  GuiExitWindows();
  return GuiExitCode();
}
