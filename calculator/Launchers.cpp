// The companion program launchers: running window first, desktop object next, program file
// last, each step taken only when the one before found nothing.
#include "calculator/Launchers.h"

#include "calculator/Engine.h"
#include "platform/gui/core/RunProgram.h"
#include "platform/gui/window/Window.h"
#include "platform/wps/Wps.h"
#include "store/Frame.h"
#include "store/LanguageText.h"

namespace {

// Restores, shows and activates the window titled "QD [" + text n + "]"; false when none runs.
bool ActivateByTitle(std::int32_t text) {
  const HWND h = GetHWND(String("QD [") + StrFromTable(text) + String("]"));
  if (h == 0) return false;
  WinSetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_RESTORE | SWP_SHOW | SWP_ACTIVATE | SWP_ZORDER);
  return true;
}

bool OpenObject(const char* id, const String& setup) {
  const HOBJECT object = WinQueryObject(String(id));
  return object != 0 && WinSetObjectData(object, setup);
}

}  // namespace

void CalculatorShow() {
  if (ActivateByTitle(kTextTitle)) return;
  if (OpenObject(kCalculatorObjectId, String("OPEN=DEFAULT"))) return;
  // A start that fails is left without a word, as the launchers report nothing.
  GuiRunProgram(String("qdabacus.exe"), String(""), 2);
}

void CalendarShowInFont(const String& font) {
  if (ActivateByTitle(kRemindersTitleText)) return;
  if (OpenObject(kRemindersObjectId, String("OPEN=DEFAULT;PARAMETERS=") + font)) return;
  GuiRunProgram(String("qdreminders.exe"), font, 2);
}

void CalendarShow(_WINDOW* mainWindow) { CalendarShowInFont(GuiGetFont(mainWindow)); }
