// The converter's start and end: the suite's start sequence with Frame as its main window.
#include "convert/Convert.h"
#include "convert/Import.h"
#include "platform/gui/window/guikit.h"
#include "store/LanguageText.h"

int ConvertMain(int argc, char** argv) {
  GuiInitApp(kConvertName, "QIF Converter");
  GuiSaveCmdLine(argc, argv);
  GuiInitWindows();
  ConvertReset();
  GuiRegisterButton();
  GuiRegisterEntry();
  GuiRegisterListbox();
  GuiRegisterStatic();
  GuiRegisterSpinButton();
  GuiRegisterPicButton();
  FrameRegister();
  IntoAccountRegister();
  DateFormatRegister();
  LinkErrorsRegister();
  CurrencyRegister();
  GuiInitDLLs();
  // Without its language module the window would show no text at all.
  if (ModuleMissingTold(kLanguageModuleName)) {
    GuiExitDLLs();
    return 1;
  }
  Frame().Set(nullptr, kConvertTemplate, "Frame", FrameProc);
  if (!Frame().Load(GuiDesktopWindow())) {
    GuiMainWindowError();
  } else {
    // A refused start has asked for its exit code already: the window never shows.
    if (Convert().started) {
      Frame().Show();
      Frame().Process();
    }
    Frame().Unload();
  }
  GuiExitDLLs();
  return GuiExitCode();
}
