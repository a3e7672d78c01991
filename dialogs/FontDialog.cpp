// The font selection dialog (template 3000 of this library): a face from the fonts the
// window system offers, a size for it, a sample, and the choice handed back as a font text
// "size.face".
#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "common/CommonWindows.h"
#include "common/Draw.h"
#include "common/WinPos.h"
#include "dialogs/Dialogs.h"
#include "platform/gui/window/Window.h"
#include "platform/gui/window/guikit.h"
#include "platform/pm/pmgpi.h"
#include "store/LanguageText.h"

namespace {

constexpr USHORT kTemplate = 3000, kFontLabel = 3001, kFonts = 3002, kSizeLabel = 3003, kSizes = 3004,
                 kReset = 3006, kSample = 3008, kHelpButton = 3009;
constexpr ULONG kPanelDialog = 1003, kPanelFonts = 1004, kPanelSizes = 1005, kPanelReset = 1006;

// OK starts disabled and the size list starts empty, so the dialog can't be confirmed until a size
// is selected. Help has BS_NOPOINTERFOCUS: a mouse click on it leaves the focus where it was, and
// the WM_HELP handler picks its panel from that focus.
const DLGTEMPLATE kDialog = {
    kTemplate, nullptr, "Font Selection", 193, 72, 219, 137, 0, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, "8.Helv",
    {
        {WC_STATIC, kFontLabel, "~Font", 8, 125, 68, 8, SS_TEXT | DT_LEFT | DT_MNEMONIC},
        {WC_LISTBOX, kFonts, "Text", 8, 45, 155, 80, WS_TABSTOP | WS_GROUP, "10.System Proportional"},
        {WC_STATIC, kSizeLabel, "~Size", 164, 125, 48, 8, SS_TEXT | DT_LEFT | DT_MNEMONIC},
        {WC_LISTBOX, kSizes, "Text", 165, 45, 48, 80, WS_TABSTOP | WS_GROUP, "10.Helv"},
        {WC_BUTTON, DID_OK, "~OK", 8, 3, 45, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_GROUP | WS_DISABLED},
        {WC_BUTTON, kReset, "~Reset", 58, 3, 45, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, DID_CANCEL, "~Cancel", 108, 3, 45, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_STATIC, kSample, "ABDCabcd", 15, 25, 189, 14, SS_TEXT | DT_CENTER | DT_VCENTER,
         "8.System Proportional"},
        {WC_BUTTON, kHelpButton, "Help", 158, 3, 45, 14, BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS},
    }};

// The dialog and its state are file-level objects that the helpers below reach directly, so only
// one font dialog can run at a time.
_WINDOW g_dialog;
String g_initialFont("");  // the font the dialog was opened with; Reset and Cancel go back to it
std::int32_t g_help = 0;
std::once_flag g_registered;

HMODULE Module() { return WinModuleHandle(kDialogsLibraryName); }

void Register() {
  GuiRegisterButton();
  GuiRegisterListbox();
  GuiRegisterStatic();
  WinRegisterDlgTemplate(Module(), kDialog);
}

// Runs during static initialization. The once flag is shared with FontSelect, so Register runs a
// single time whichever of the two gets there first.
const bool g_recorded = GuiRecordDLL([] { std::call_once(g_registered, Register); });

// The face of a font text (after its first ".") and its size (before it, as a whole number).
std::string FaceOf(const std::string& font) {
  // Only the first "." separates size from face, so a face containing dots stays whole: "10.System
  // Proportional" gives "System Proportional". A text without a dot is taken entirely as a face.
  const auto dot = font.find('.');
  return dot == std::string::npos ? font : font.substr(dot + 1);
}
// Gives 8 for "8.Helv" and 0 when the text doesn't start with a number; SizesFill drops such a 0
// through its range test.
int SizeOf(const std::string& font) { return std::atoi(font.substr(0, font.find('.')).c_str()); }

HWND Item(USHORT id) { return WinWindowFromID(g_dialog.Handle(), id); }

LONG Selected(USHORT list) {
  // The answer is a 16-bit index. The cast to SHORT turns the "nothing selected" value 0xFFFF into
  // -1, which callers detect with a test for a negative number.
  return static_cast<SHORT>(SHORT1FROMMP(WinSendMsg(Item(list), LM_QUERYSELECTION, static_cast<MPARAM>(static_cast<USHORT>(LIT_FIRST)), 0)));
}
// Returns an empty string when nothing is selected, which callers use as their "no choice" test.
std::string SelectedText(USHORT list) {
  const LONG i = Selected(list);
  if (i < 0) return "";
  return WinQueryLboxItemString(Item(list), static_cast<USHORT>(i));
}
void SelectVisible(USHORT list, LONG i) {
  WinSendMsg(Item(list), LM_SELECTITEM, static_cast<MPARAM>(i), static_cast<MPARAM>(TRUE));
  WinSendMsg(Item(list), LM_SETTOPINDEX, static_cast<MPARAM>(i), 0);
}
// Compares whole item texts, case included, and returns -1 when none matches.
LONG IndexOf(USHORT list, const std::string& text) {
  const LONG n = static_cast<LONG>(WinSendMsg(Item(list), LM_QUERYITEMCOUNT, 0, 0));
  for (LONG i = 0; i < n; ++i)
    if (WinQueryLboxItemString(Item(list), static_cast<USHORT>(i)) == text) return i;
  return -1;
}

void SampleShow(const std::string& font) {
  // The length passed includes the terminating null of the "size.face" string.
  WinSetPresParam(Item(kSample), PP_FONTNAMESIZE, static_cast<ULONG>(font.size() + 1), font.c_str());
}

// Rebuilds the size list for the selected face from the fonts the system enumerates, then selects
// the smallest size, shows it in the sample and enables OK.
void SizesFill() {
  WinEnableWindow(Item(DID_OK), FALSE);
  WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
  const std::string face = SelectedText(kFonts);
  const HWND sizes = Item(kSizes);
  WinEnableWindowUpdate(sizes, FALSE);
  WinSendMsg(sizes, LM_DELETEALL, 0, 0);
  // Indexed directly by point size, 1 to 50. It both removes duplicates and sorts: entries of 10,
  // 8 and 10 points for one face are listed as 8, 10.
  bool offered[51] = {};
  for (int i = 0; i < GuiFontCount(); ++i) {
    const std::string f = GuiEnumFonts(i).str();
    if (FaceOf(f) != face) continue;
    const int size = SizeOf(f);
    // The range test also keeps the index inside the array.
    if (size >= 1 && size <= 50) offered[size] = true;
  }
  std::vector<int> list;
  for (int s = 1; s <= 50; ++s)
    if (offered[s]) list.push_back(s);
  // A scalable face is offered at 12 points alone: it can take any of these.
  if (list == std::vector<int>{12}) list = {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24};
  for (int s : list) {
    const std::string t = std::to_string(s);
    WinSendMsg(sizes, LM_INSERTITEM, static_cast<MPARAM>(static_cast<USHORT>(LIT_END)), reinterpret_cast<MPARAM>(t.c_str()));
  }
  WinEnableWindowUpdate(sizes, TRUE);
  // Drawing was held back while the items were replaced; showing the window again makes the new
  // content appear.
  WinShowWindow(sizes, TRUE);
  // The arrow must come back before the early return below, or an empty size list would leave the
  // wait pointer on screen.
  WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
  // A face without a size in range leaves nothing to choose: OK stays disabled.
  if (list.empty()) return;
  SelectVisible(kSizes, 0);
  SampleShow(std::to_string(list.front()) + "." + face);
  WinEnableWindow(Item(DID_OK), TRUE);
}

// Looks up face and size separately: "8.Helv" searches for "Helv" and then "8". A part that isn't
// in its list leaves that list's selection unchanged.
void Reset() {
  const std::string initial = g_initialFont.str();
  const LONG face = IndexOf(kFonts, FaceOf(initial));
  if (face >= 0) SelectVisible(kFonts, face);
  const LONG size = IndexOf(kSizes, std::to_string(SizeOf(initial)));
  if (size >= 0) SelectVisible(kSizes, size);
}

void HelpShow(ULONG panel) {
  // A help instance of 0 means the caller supplied no help, and the request is ignored.
  if (g_help != 0) WinSendMsg(static_cast<HWND>(g_help), HM_DISPLAY_HELP, panel, HM_RESOURCEID);
}

MRESULT DLG_FontProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CONTROL: {
      // The low half of mp1 holds the control's id, the high half its notification code.
      const USHORT id = SHORT1FROMMP(mp1), code = SHORT2FROMMP(mp1);
      if (id == kFonts && code == LN_ENTER) SizesFill();
      if (id == kSizes && code == LN_SELECT) {
        const std::string size = SelectedText(kSizes);
        WinEnableWindow(Item(DID_OK), size.empty() ? FALSE : TRUE);
        if (!size.empty()) SampleShow(std::to_string(std::atoi(size.c_str())) + "." + SelectedText(kFonts));
      }
      // Entering a size, as by a double click, confirms the dialog just as OK does.
      if (id == kSizes && code == LN_ENTER && !SelectedText(kSizes).empty()) g_dialog.Dismiss(1);
      return 0;
    }
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        // The value given to Dismiss is the result of Process in FontSelect: 1 confirms, 0
        // cancels.
        case DID_OK: g_dialog.Dismiss(1); return 0;
        case DID_CANCEL: g_dialog.Dismiss(0); return 0;
        case kReset: Reset(); return 0;
        default: return 0;
      }
    case WM_CLOSE: g_dialog.Dismiss(0); return 0;
    case WM_HELP: {
      const HWND focus = WinQueryFocus(HWND_DESKTOP);
      HelpShow(focus == Item(kFonts) ? kPanelFonts : focus == Item(kSizes) ? kPanelSizes
               : focus == Item(kReset) ? kPanelReset : kPanelDialog);
      return 0;
    }
    case WM_PAINT: {
      // The default painting goes first; the frame around the sample is drawn on top of it and
      // would otherwise be painted over.
      const MRESULT r = GuiDefFrameProc(hwnd, msg, mp1, mp2);
      SWP s;
      WinQueryWindowPos(Item(kSample), &s);
      // A margin of 4 by 4 dialog units, converted to pixels with the template's own font so that
      // it scales with the controls.
      const SIZEL m = WinDialogUnitsToPixels("8.Helv", 4, 4);
      HPS hps = WinGetPS(hwnd);
      GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
      // The sample's position is relative to the dialog, so it fits this presentation space
      // directly. With x 20, width 200 and a margin of 8, the frame runs from 12 to 228.
      DrawAFrame(hps, s.x - m.cx, s.y - m.cy, s.x + s.cx + m.cx, s.y + s.cy + m.cy, 1);
      WinReleasePS(hps);
      return r;
    }
    default: return GuiDefFrameProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

short FontSelect(_WINDOW* owner, String* font, String, std::int32_t helpInstance) {
  std::call_once(g_registered, Register);
  g_help = helpInstance;
  // The default is written into the caller's string, so "8.Helv" is what the caller finds there
  // even if the dialog fails to load or is cancelled.
  if (font->IsNull() || font->IsEmpty()) *font = String("8.Helv");
  g_initialFont = *font;
  const std::string face = FaceOf(g_initialFont.str());
  g_dialog.Set(nullptr, kTemplate, "Dialog", DLG_FontProc, Module());
  if (!g_dialog.Load(owner)) return 1;
  const HWND dlg = g_dialog.Handle();
  WinCentreOn(owner ? owner : GuiDesktopWindow(), &g_dialog);
  WinSetWindowText(dlg, StrFromTable(254).c_str());
  const ULONG black = 0x000000, white = 0xFFFFFF;
  WinSetPresParam(Item(kSample), PP_FOREGROUNDCOLOR, sizeof black, &black);
  WinSetPresParam(Item(kSample), PP_BACKGROUNDCOLOR, sizeof white, &white);
  String used("");
  WinSetDlgItemText(dlg, kFontLabel, TildeIt(254, &used).c_str());
  WinSetDlgItemText(dlg, kSizeLabel, TildeIt(255, &used).c_str());
  WinSetDlgItemText(dlg, DID_OK, TildeIt(50, &used).c_str());
  WinSetDlgItemText(dlg, kReset, TildeIt(67, &used).c_str());
  WinSetDlgItemText(dlg, DID_CANCEL, TildeIt(52, &used).c_str());
  WinSetDlgItemText(dlg, kHelpButton, TildeIt(51, &used).c_str());
  std::string previous;
  for (int i = 0; i < GuiFontCount(); ++i) {
    const std::string f = FaceOf(GuiEnumFonts(i).str());
    // The enumeration can name a face several times, once per size; each face is inserted once.
    // Comparing with the previous face spares a search of the list when entries of one face follow
    // each other.
    if (f == previous || IndexOf(kFonts, f) >= 0) {
      previous = f;
      continue;
    }
    previous = f;
    // Sorted insertion returns the position where the face landed, which is needed to select the
    // initial one.
    const LONG at = static_cast<SHORT>(SHORT1FROMMP(WinSendMsg(Item(kFonts), LM_INSERTITEM,
        static_cast<MPARAM>(static_cast<USHORT>(LIT_SORTASCENDING)), reinterpret_cast<MPARAM>(f.c_str()))));
    if (f == face && at >= 0) WinSendMsg(Item(kFonts), LM_SELECTITEM, static_cast<MPARAM>(at), static_cast<MPARAM>(TRUE));
  }
  // The selection is queried again because faces inserted later may have moved the selected item
  // down.
  if (const LONG sel = Selected(kFonts); sel >= 0) WinSendMsg(Item(kFonts), LM_SETTOPINDEX, static_cast<MPARAM>(sel), 0);
  const LONG result = g_dialog.Process();
  // Both texts must be read before Unload, which takes the list boxes away.
  const std::string size = SelectedText(kSizes), chosen = SelectedText(kFonts);
  g_dialog.Unload();
  // The dialog's 1 for confirmed becomes a return value of 0 here; anything else, including a
  // confirmation without a size, restores the initial font and returns 1.
  if (result == 1 && !size.empty()) {
    *font = String(std::to_string(std::atoi(size.c_str())) + "." + chosen);
    return 0;
  }
  *font = g_initialFont;
  return 1;
}
