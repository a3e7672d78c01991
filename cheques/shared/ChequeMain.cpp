#include "cheques/shared/ChequeMain.h"

#include "cheques/shared/ChequePrinter.h"
#include "cheques/shared/ChequeStart.h"
#include "cheques/shared/DesignList.h"
#include "cheques/shared/DialogParts.h"
#include "cheques/shared/QueueLoad.h"
#include "common/WinPos.h"
#include "platform/gui/core/Scaled.h"
#include "platform/gui/window/guikit.h"
#include "print/Print.h"
#include "store/LanguageText.h"

namespace {

constexpr std::int32_t kTextChequePrinting = 513;

_WINDOW& Main() { return *ChequeState().windows.main; }

void MainCreate(HWND hwnd, const ChequeMainParts& parts) {
  WinAddSwitchEntry(hwnd, (String("QD [") + StrFromTable(kTextChequePrinting) + "]").c_str());
  if (GuiCmdLineCnt() < 3) return GuiExitApp(0);
  ChequePrinterState& s = ChequeState();
  s.started = true;
  Main().SetText(StrFromTable(kTextChequePrinting));
  parts.relabel();
  s.hFolder = GuiVal(GuiCmdLineArg(1)).ToShort();
  s.hAccount = GuiVal(GuiCmdLineArg(2)).ToShort();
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
BOOL PreDispatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, const ChequeMainParts& parts, MRESULT* result) {
  *result = 0;
  if (msg == WM_HELP) {
    ChequeHelpShow(parts.helpPanel(FocusId()));
    return TRUE;
  }
  return QueueListOwnerDraw(hwnd, msg, mp1, mp2, ChequeState().windows.queueList, result);
}

}  // namespace

MRESULT ChequeMainProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, const ChequeMainParts& parts) {
  if (!ChequeState().windows.main) return GuiDefFrameProc(hwnd, msg, mp1, mp2);  // no program started
  MRESULT result = 0;
  if (PreDispatch(hwnd, msg, mp1, mp2, parts, &result)) return result;
  if (msg == GUI_QUERY_WINDOW) return reinterpret_cast<MRESULT>(&Main());
  if (Main().Handle() == 0 && msg != GUI_CREATE) return GuiDefFrameProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_SIZE: GuiBroadcastMsg(hwnd, GUI_SIZE, mp1, mp2); break;
    case WM_COMMAND: parts.command(SHORT1FROMMP(mp1)); return 0;
    case GUI_CREATE: MainCreate(hwnd, parts); return 0;
    case WM_DESTROY: HelpRelease(); break;
    case WM_CONTROL:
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
  GuiExitDLLs();
  GuiExitWindows();
  return GuiExitCode();
}
