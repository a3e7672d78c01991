// The calculator's tape kept from one use to the next in "qdhub.ini" ("Calc.pTape", one key
// per line from "0"), and printed from a small dialog by a thread of its own, one line per
// row ending at the page's last column but one, in the tape's font.
#include "calculator/Tape.h"

#include "calculator/Engine.h"
#include "common/CommonWindows.h"
#include "common/WinPos.h"
#include "platform/gui/window/guikit.h"
#include "print/Print.h"
#include "shared/profile/Profile.h"
#include "store/Frame.h"
#include "store/LanguageText.h"

namespace {

const DLGTEMPLATE kPrintTemplate{
    kPrintDialog, nullptr, "Print", 0, 0, 198, 44, 0, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, "8.Helv",
    {
        {WC_STATIC, kPrintGroup, "", 3, 21, 191, 23, SS_GROUPBOX},
        {WC_STATIC, kPrintStatus, ".", 9, 27, 177, 8, SS_TEXT | DT_CENTER | DT_VCENTER},
        {WC_BUTTON, kPrintButton, "~Print", 5, 2, 45, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, kPrintSetup, "Printer ~setup...", 52, 2, 92, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kPrintCancel, "~Cancel", 146, 2, 45, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

HWND TapeList() { return CalcControl(kTape); }

void PageShown(int page) {
  PrintTape().dialog.Control(kPrintStatus)->SetText(StrFromTable(kTextPage) + ".." + GuiStr(page));
}

// The text a line prints: the value alone on a result, else the operator, a blank, the value.
String PrintedText(const _LBITEM& line) {
  _LBITEM shown = line;
  FormatCalcItem(&shown);
  if (line.szOperator == String("=")) return shown.szValue;
  return line.szOperator + " " + shown.szValue;
}

void DLG_PrintCreate() {
  _WINDOW& dlg = PrintTape().dialog;
  WinCentreOn(nullptr, &dlg);
  dlg.SetText(StrFromTable(kTextPrint));
  String used("");
  dlg.Control(kPrintButton)->SetText(TildeIt(kTextPrint, &used));
  dlg.Control(kPrintSetup)->SetText(TildeIt(kTextPrinterSetup, &used));
  dlg.Control(kPrintCancel)->SetText(TildeIt(kTextCancel, &used));
  // The frame names the printer, the status line where its job goes until a page prints.
  Print_ShowSelectedPrinter(dlg.Handle(), kPrintGroup, kPrintStatus);
}

void DLG_PrintPB_SetupClick() {
  Print_SetPrinter();
  Print_ShowSelectedPrinter(PrintTape().dialog.Handle(), kPrintGroup, kPrintStatus);
}

void DLG_PrintPB_PrintClick() {
  PrintTapeState& p = PrintTape();
  p.bStopPrintTape = 0;
  p.ThreadPrintTape = GuiCreateThread(tPrint_Results, 0, &p.dialog);
  p.dialog.Control(kPrintButton)->Disable();
  p.dialog.Control(kPrintSetup)->Disable();
}

void DLG_PrintPB_CancelClick() {
  PrintTapeState& p = PrintTape();
  if (!p.ThreadPrintTape) {
    p.dialog.Dismiss(1);
    return;
  }
  p.bStopPrintTape = 1;
}

void DLG_PrintThreadEnd(MPARAM code) {
  PrintTape().ThreadPrintTape = Thread();
  PrintTape().dialog.Dismiss(static_cast<LONG>(code));
}

MRESULT DLG_PrintProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == GUI_QUERY_WINDOW) return reinterpret_cast<MRESULT>(&PrintTape().dialog);
  switch (msg) {
    case GUI_CREATE: DLG_PrintCreate(); return 0;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case kPrintButton: DLG_PrintPB_PrintClick(); break;
        case kPrintSetup: DLG_PrintPB_SetupClick(); break;
        case kPrintCancel: DLG_PrintPB_CancelClick(); break;
        default: break;
      }
      return 0;
    case WM_CLOSE: DLG_PrintPB_CancelClick(); return 0;
    case GUI_THREAD_ENDED: DLG_PrintThreadEnd(mp2); return 0;
    default: return GuiDefFrameProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

PrintTapeState& PrintTape() {
  static PrintTapeState state;
  return state;
}

TapePrinter TapePrinterReal() {
  TapePrinter p;
  p.setFont = [](const String& font) { return Print_SetFont(font); };
  p.printColRow = [](short column, short row, const String& text, short alignment) {
    return Print_PrintColRow(column, row, text, alignment);
  };
  p.newPage = Print_NewPage;
  return p;
}

TapePrinter& TapePrinting() {
  static TapePrinter printer = TapePrinterReal();
  return printer;
}

void TapeTemplatesRegister(HMODULE module) { WinRegisterDlgTemplate(module, kPrintTemplate); }

// Recall never takes the tape past its limit: when the saved lines do not fit below the
// ones it holds, the tape-full question comes first; Yes clears the tape and the saved
// lines follow (as many as the tape holds), No leaves the tape as it was.
void TapeLoad() {
  ProfileHandle ini{kSettingsProfile};
  const std::vector<String> keys = PrfKeyNames(ini.get(), kTapeApp);
  const HWND tape = TapeList();
  if (keys.empty() || !tape) return;
  const auto saved = static_cast<LONG>(keys.size());
  if (WinQueryLboxCount(tape) + saved > kTapeLimit) {
    if (!CalcTapeFullClear()) return;
  }
  WinEnableWindowUpdate(tape, FALSE);
  for (const String& key : keys) {
    if (WinQueryLboxCount(tape) >= kTapeLimit) break;
    String text("");
    if (PrfGetString(ini.get(), kTapeApp, key, &text, 1) == 0) WinInsertLboxItem(tape, LIT_END, text.c_str());
  }
  WinEnableWindowUpdate(tape, TRUE);
  const LONG count = WinQueryLboxCount(tape);
  // The next number begins a calculation of its own below the recalled lines.
  CalcModule().CalcStart = static_cast<std::int16_t>(count);
  WinSendMsg(tape, LM_SETTOPINDEX, static_cast<USHORT>(count > 5 ? count - 5 : 0), 0);
}

void TapeSave() {
  ProfileHandle ini{kSettingsProfile};
  PrfDeleteApp(ini.get(), kTapeApp);
  const HWND tape = TapeList();
  for (LONG i = 0, n = tape ? WinQueryLboxCount(tape) : 0; i < n; ++i) {
    const String text(WinQueryLboxItemString(tape, i));
    PrfPutString(ini.get(), kTapeApp, GuiStr(i), &text, 1);
  }
}

void tPrint_Results() {
  PrintTapeState& p = PrintTape();
  const TapePrinter& out = TapePrinting();
  if (Print_BeginJob("QD Calculator Tape", "QD Calculator Tape", "COP=1", 4, 0) != 1) Thread::Exit(0);
  const String font = GuiGetFont(&CalcModule().frame[kTape]);
  out.setFont(font);
  short columns = 0, rows = 0;
  Print_GetColsRows(&columns, &rows);
  int page = 1;
  short row = 1;
  PageShown(page);
  for (LONG i = 0, n = WinQueryLboxCount(TapeList()); i < n; ++i) {
    // Cancel and a close of the calculator are answered between lines: the job is dropped.
    if (p.bStopPrintTape) {
      Print_ResetFont();
      Print_AbortJob();
      return;
    }
    std::int16_t index = static_cast<std::int16_t>(i);  // below the tape's limit
    _LBITEM line;
    if (ParseCalcboxItem(&index, &line) != 0) continue;
    out.setFont(line.sUnderline == 1 ? font + " Underscore" : font);
    if (row > rows) {
      out.newPage();
      PageShown(++page);
      row = 1;
    }
    out.printColRow(static_cast<short>(columns - 1), row++, PrintedText(line), 2);
  }
  Print_ResetFont();
  Print_EndJob();
}

void Frame1M_PrintClick() {
  PrintTapeState& p = PrintTape();
  if (p.dialog.Handle()) {
    WinMessageBox(HWND_DESKTOP, CalcFrame(), StrFromTable(kTextPrintOpen).c_str(), "Quondar", 0,
                  MB_OK | MB_ERROR | MB_MOVEABLE);
    return;
  }
  Print_OpenPrinter("qdhub.ini", "Calc", "cb", "pCalcDriverData");
  p.dialog.Set(nullptr, kPrintDialog, "Dialog", DLG_PrintProc, CalcModuleHandle());
  if (p.dialog.Load(&CalcModule().frame)) {
    WinShowWindow(p.dialog.Handle(), TRUE);
    p.dialog.Process();
    p.dialog.Unload();
  }
  Print_ClosePrinter();
  if (p.closeAfterPrint) {
    p.closeAfterPrint = false;
    WinPostMsg(CalcFrame(), WM_CLOSE, 0, 0);
  }
}

bool TapeCloseAllowed() {
  PrintTapeState& p = PrintTape();
  if (!p.ThreadPrintTape) return true;
  p.bStopPrintTape = 1;
  p.closeAfterPrint = true;
  return false;
}
