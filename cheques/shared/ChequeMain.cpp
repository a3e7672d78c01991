/*
 * Runs the main window of a cheque printer, from program start to exit code. ChequeProgramMain
 * sets up the toolkit, lets the program fill the shared state and register its classes, then loads
 * and processes the window; ChequeMainProc gets the window's messages, does the common work and
 * passes commands and control notifications to the handlers in parts. Both work through
 * ChequeState, whose main window pointer must be set before the window is loaded and whose started
 * flag tells whether creation got past the argument check.
 */
#include "cheques/shared/ChequeMain.h"

#include "cheques/shared/ChequePrinter.h"
#include "cheques/shared/ChequeStart.h"
#include "cheques/shared/DesignList.h"
#include "cheques/shared/DialogParts.h"
#include "cheques/shared/QueueLoad.h"
#include "common/WinPos.h"
#include "platform/gui/core/Scaled.h"
#include "platform/gui/window/guikit.h"
#include "platform/pm/pmgpi.h"
#include "print/Print.h"
#include "store/CategoryMoves.h"
#include "store/LanguageText.h"

namespace {

constexpr std::int32_t kTextChequePrinting = 513, kTextHelpButton = 51, kTextRemove = 61, kTextDelete = 63,
                       kTextCopy = 66, kTextClose = 70, kTextPrint = 377, kTextEdit = 442, kTextCreate = 448,
                       kTextAddress = 722, kTextDesigns = 724, kTextQueued = 749;

_WINDOW& Main() { return *ChequeState().windows.main; }

void Relabel(const ChequeMainIds& i) {
  std::vector<ChequeLabel> labels = {
      {DID_CANCEL, kTextClose, ""}, {i.remove, kTextRemove, ""}, {i.print, kTextPrint, "..."},
      {i.help, kTextHelpButton, ""},
  };
  // An id of 0 means this printer has no Copy button, so there is nothing to label.
  if (i.copy) labels.push_back({i.copy, kTextCopy, ""});
  labels.insert(labels.end(), {{i.create, kTextCreate, "..."},
                               {i.edit, kTextEdit, "..."},
                               {i.erase, kTextDelete, ""},
                               {i.address, kTextAddress, ""},
                               {i.queuedLabel, kTextQueued, ":"},
                               {i.designsLabel, kTextDesigns, ":"}});
  LabelsSet(Main(), labels);
}

void MainCreate(HWND hwnd, const ChequeMainParts& parts) {
  WinAddSwitchEntry(hwnd, (String("QD [") + StrFromTable(kTextChequePrinting) + "]").c_str());
  // Argument 0 counts too, so folder and account make three. With fewer, started stays false and
  // ChequeProgramMain unloads the window without showing it.
  if (GuiCmdLineCnt() < 3) return GuiExitApp(0);
  ChequePrinterState& s = ChequeState();
  s.started = true;
  Main().SetText(StrFromTable(kTextChequePrinting));
  Relabel(s.windows.ids);
  s.hFolder = GuiVal(GuiCmdLineArg(1)).ToShort();
  s.hAccount = GuiVal(GuiCmdLineArg(2)).ToShort();
  CategoryMoveFinish(s.hFolder);  // a category's move a stopped program left, before a cheque names one
  s.lastDesign = LastDesignRead();
  WinCentreOn(0, hwnd);
  DesignListFill(true);
  ChequeNationalRead();
  ChequeHelpCreate(hwnd, parts.helpTable);
  Print_OpenPrinter(kSharedProfile, "Designs", "cb", "pDesDriverData");
  ChequeBookTell();
  ChequeLoadStart();
}

// Help, and the measuring and drawing of the queued-cheques list, before the dispatch.
// The Address button keeps the same raised one-pel border in both states: it is a switch of
// the list, and does not look pressed while the list shows the addresses.
BOOL AddressButtonDraw(ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT* result) {
  const USHORT address = ChequeState().windows.ids.address;
  if (msg != WM_DRAWITEM || address == 0 || SHORT1FROMMP(mp1) != address) return FALSE;
  const auto* oi = reinterpret_cast<const OWNERITEM*>(mp2);
  *result = FALSE;
  // For the other parts nothing is drawn and the answer is FALSE, yet the message counts as
  // handled and does not go on to the queue list.
  if (oi->idItem != PBD_BACKGROUND) return TRUE;
  const RECTL r = oi->rclItem;
  WinFillRect(oi->hps, &r, CLR_PALEGRAY);
  // The rectangle's top and right edges lie outside it, so the last pels are one less: xRight 48
  // puts the right border at 47.
  const POINTL bottomLeft{r.xLeft, r.yBottom}, topLeft{r.xLeft, r.yTop - 1}, topRight{r.xRight - 1, r.yTop - 1},
      bottomRight{r.xRight - 1, r.yBottom};
  // Each GpiLine goes on from the end of the one before, so a single path runs round the border,
  // white on the left and top, dark gray on the right and bottom.
  GpiSetColor(oi->hps, CLR_WHITE);
  GpiMove(oi->hps, &bottomLeft);
  GpiLine(oi->hps, &topLeft);
  GpiLine(oi->hps, &topRight);
  GpiSetColor(oi->hps, CLR_DARKGRAY);
  GpiLine(oi->hps, &bottomRight);
  GpiLine(oi->hps, &bottomLeft);
  *result = static_cast<MRESULT>(TRUE);
  return TRUE;
}

BOOL PreDispatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, const ChequeMainParts& parts, MRESULT* result) {
  *result = 0;
  if (msg == WM_HELP) {
    ChequeHelpShow(parts.helpPanel(FocusId()));
    return TRUE;
  }
  if (AddressButtonDraw(msg, mp1, mp2, result)) return TRUE;
  return QueueListOwnerDraw(hwnd, msg, mp1, mp2, ChequeState().windows.ids.queued, result);
}

}  // namespace

void ChequeControlsRegister() {
  GuiRegisterButton();
  GuiRegisterEntry();
  GuiRegisterListbox();
  GuiRegisterCombobox();
  GuiRegisterStatic();
  GuiRegisterSpinButton();
  GuiRegisterPicButton();
}

DLGTEMPLATE ChequeMainTemplate(const ChequeMainIds& i) {
  // These texts hold only until MainCreate, which sets the title and calls Relabel to put in the
  // wording of the language table.
  DLGTEMPLATE t = {
      i.mainTemplate, nullptr, kChequePrinterTitle, 0, 0, 322, 118, 0, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER,
      "8.Helv",
      {
          {WC_STATIC, i.queuedLabel, "~Queued cheques:", 6, 106, 150, 8, SS_TEXT | DT_MNEMONIC},
          {WC_LISTBOX, i.queued, "", 6, 24, 150, 82, LS_OWNERDRAW | LS_HORZSCROLL | WS_TABSTOP},
          {WC_STATIC, i.designsLabel, "~Designs:", 162, 106, 100, 8, SS_TEXT | DT_MNEMONIC},
          {WC_LISTBOX, i.designs, "", 162, 24, 100, 82, LS_HORZSCROLL | WS_TABSTOP},
          {WC_BUTTON, i.create, "Cre~ate...", 268, 92, 48, 14, BS_PUSHBUTTON | WS_TABSTOP},
          {WC_BUTTON, i.edit, "~Edit...", 268, 76, 48, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED},
          {WC_BUTTON, i.erase, "De~lete", 268, 60, 48, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED},
      }};
  // Address stands 4 units below the last design button.
  SHORT addressY = 40;
  // y counts upwards and Address is 16 high: at 40 it ends at 56, under Delete at 60; with Copy at
  // 44 it moves to 24 and ends at 40.
  if (i.copy) {
    t.items.push_back({WC_BUTTON, i.copy, "Copy", 268, 44, 48, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED});
    addressY = 24;
  }
  t.items.insert(t.items.end(), {
      {GUI_PICBUTTON, i.address, "Addre~ss", 268, addressY, 48, 16, PBS_TWOSTATE | WS_TABSTOP},
      {WC_BUTTON, DID_CANCEL, "~Close", 6, 4, 48, 14, BS_PUSHBUTTON | WS_TABSTOP},
      {WC_BUTTON, i.remove, "~Remove", 58, 4, 48, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED},
      {WC_BUTTON, i.print, "~Print...", 110, 4, 48, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_DISABLED},
      {WC_BUTTON, i.help, "~Help", 268, 4, 48, 14, BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS},
  });
  return t;
}

MRESULT ChequeMainProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, const ChequeMainParts& parts) {
  if (!ChequeState().windows.main) return GuiDefFrameProc(hwnd, msg, mp1, mp2);  // no program started
  MRESULT result = 0;
  if (PreDispatch(hwnd, msg, mp1, mp2, parts, &result)) return result;
  // Answered before the handle test below, so the window object can be asked for while it has no
  // handle yet.
  if (msg == GUI_QUERY_WINDOW) return reinterpret_cast<MRESULT>(&Main());
  // Until the window object has its handle only GUI_CREATE reaches the switch, as the other cases
  // work on a created window.
  if (Main().Handle() == 0 && msg != GUI_CREATE) return GuiDefFrameProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_SIZE: GuiBroadcastMsg(hwnd, GUI_SIZE, mp1, mp2); break;
    case WM_COMMAND: parts.command(SHORT1FROMMP(mp1)); return 0;
    case GUI_CREATE: MainCreate(hwnd, parts); return 0;
    case WM_DESTROY: HelpRelease(); break;
    case WM_CONTROL:
      // The control handler runs between the two GuiEventLoop calls; when the first answers zero
      // it is skipped and the default procedure gets the message.
      if (!GuiEventLoop(static_cast<ULONG>(mp1))) break;
      parts.control(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
      GuiEventLoop(0);
      return 0;
    case WM_CLOSE:
      if (CloseQuery()) Main().Dismiss(0);
      return 0;
    case GUI_THREAD_ENDED: ThreadEnded(Thread::FromMP(mp1)); break;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

int ChequeProgramMain(int argc, char** argv, const ChequeProgram& program) {
  GuiInitApp(program.name, kChequePrinterTitle);
  GuiSaveCmdLine(argc, argv);
  GuiInitWindows();
  // The state comes first: it supplies the main window pointer that is dereferenced below and that
  // ChequeMainProc tests on each message.
  program.stateStart();
  program.registerAll();
  GuiInitDLLs();
  _WINDOW& main = *ChequeState().windows.main;
  main.Set(nullptr, program.mainTemplate, "Dialog", program.mainProc);
  if (main.Load(GuiDesktopWindow())) {
    if (ChequeState().started) {
      WinShowWindow(main.Handle(), TRUE);
      main.Process();
    }
    main.Unload();
  } else {
    GuiMainWindowError();
  }
  // Shuts down in the reverse order of the start: the DLLs first, then the windows.
  GuiExitDLLs();
  GuiExitWindows();
  return GuiExitCode();
}
