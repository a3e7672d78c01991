// The font choice of a designer field: the system's fonts as "size.face" in a list; the one
// chosen becomes the field's font as a dropped font does, so the field repaints in it.
#include <cstring>

#include "cheques/Designs.h"
#include "platform/gui/window/guikit.h"
#include "store/LanguageText.h"

namespace {

constexpr USHORT kFontTemplate = 3090, kFontList = 3091;
constexpr std::int32_t kTextFont = 254, kTextOK = 50, kTextCancel = 52;

const DLGTEMPLATE kTemplate = {
    kFontTemplate, nullptr, "Font", 0, 0, 150, 110, 0, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, "8.Helv",
    {
        {WC_LISTBOX, kFontList, "", 6, 24, 138, 80, WS_TABSTOP},
        {WC_BUTTON, DID_OK, "OK", 6, 4, 46, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP},
        {WC_BUTTON, DID_CANCEL, "Cancel", 56, 4, 46, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

_WINDOW& Chooser() {
  static _WINDOW window;
  return window;
}

// The field's font at the time the choice opens. FieldFontChoose sets it before loading the
// dialog, because ChooserCreate takes no arguments and reads it from here.
String g_current;

void ChooserCreate() {
  _WINDOW& w = Chooser();
  w.SetText(StrFromTable(kTextFont));
  w[DID_OK].SetText(StrFromTable(kTextOK));
  w[DID_CANCEL].SetText(StrFromTable(kTextCancel));
  _WINDOW& list = w[kFontList];
  for (int i = 0; i < GuiFontCount(); ++i) {
    const String font = GuiEnumFonts(i);
    // The selection uses the index the list returns, not i. If no font matches g_current exactly,
    // nothing is selected.
    const SHORT at = list.InsertItem(font);
    if (font == g_current) list.Select(at);
  }
}

MRESULT ChooserProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case GUI_CREATE: ChooserCreate(); return 0;
    case WM_COMMAND:
      // Any command other than OK, Cancel included, ends the dialog with 0.
      Chooser().Dismiss(SHORT1FROMMP(mp1) == DID_OK ? 1 : 0);
      return 0;
    case WM_CONTROL:
      if (SHORT1FROMMP(mp1) == kFontList && SHORT2FROMMP(mp1) == LN_ENTER) Chooser().Dismiss(1);
      return 0;
    default: return GuiDefFrameProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

void FontChoiceRegister() { WinRegisterDlgTemplate(0, kTemplate); }

// Runs the choice modally over the designer and changes the field only on result 1 with a font
// selected. If the dialog cannot be loaded, the field stays as it is.
void FieldFontChoose(int slot) {
  _WINDOW& field = Field(slot);
  g_current = GuiGetFont(&field);
  _WINDOW& w = Chooser();
  w.Set(nullptr, kFontTemplate, "Dialog", ChooserProc);
  if (!w.Load(&Designer())) return;
  const LONG result = w.Process();
  // Selection and text must be read before Unload, which takes the list away.
  const SHORT at = w[kFontList].Selection();
  const String font = at >= 0 ? w[kFontList].GetItemText(at) : String();
  w.Unload();
  if (result != 1 || font.IsEmpty()) return;
  // The length includes the closing null, so "10.Helv" is passed as 8 bytes. The field then gets
  // WM_PRESPARAMCHANGED and repaints.
  WinSetPresParam(field.Handle(), PP_FONTNAMESIZE, static_cast<ULONG>(font.Length() + 1), font.c_str());
}
