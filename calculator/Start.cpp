// The library's start: its window class, templates and icons, and the engine's start values.
#include <mutex>

#include "calculator/Window.h"
#include "platform/gui/window/guikit.h"

namespace {

std::once_flag g_registered;

void Register() {
  GuiRegisterButton();
  GuiRegisterListbox();
  GuiRegisterStatic();
  GuiRegisterPicButton();
  Frame1Register(CalcModuleHandle());
}

void CalcStart() {
  CalcEnsureStarted();
  CalcModuleReset();
}

// Loading the library only records its start step; the program runs it in GuiInitDLLs.
const bool g_recorded = GuiRecordDLL(CalcStart);

}  // namespace

CalcModuleData& CalcModule() {
  static CalcModuleData data;
  return data;
}

void CalcModuleReset() {
  CalcModuleData& m = CalcModule();
  m.CalcStart = 0;
  m.bFinancial = 0;
  m.bMinusPending = 0;
  m.CalcMemory = Scaled(0);
  m.sFinDigits = 2;
  m.sDecimalSep = String("");
  m.hwndCalcHost = 0;
}

HMODULE CalcModuleHandle() { return WinModuleHandle(kCalcLibraryName); }

void CalcEnsureStarted() { std::call_once(g_registered, Register); }

HWND CalcFrame() { return CalcModule().frame.Handle(); }

HWND CalcControl(USHORT id) {
  const HWND frame = CalcFrame();
  return frame ? WinWindowFromID(frame, id) : 0;
}

void CalcClickKey(USHORT id) {
  if (const HWND key = CalcControl(id)) WinSendMsg(key, BM_CLICK, 0, 0);
}
