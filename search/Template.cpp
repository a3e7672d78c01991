// The search form's template 3000 (a dialog with a menu bar), its menus, accelerators and
// button pictures, in dialog units with the origin at the bottom left.
#include <functional>

#include "platform/gui/window/guikit.h"
#include "platform/pm/pmpicture.h"
#include "platform/pm/pmrich.h"
#include "search/Search.h"

namespace {

using dos::MenuItem;
constexpr USHORT T = MIS_TEXT, S = MIS_SUBMENU;
// Id 0, as a separator sends no command; the menus below hold copies of it.
const MenuItem kSep{0, "", MIS_SEPARATOR, 0, {}};
MenuItem Item(USHORT id, const char* text, USHORT attr = 0) { return MenuItem{id, text, T, attr, {}}; }
MenuItem Sub(USHORT id, const char* text, std::vector<MenuItem> items) {
  return MenuItem{id, text, S, 0, std::move(items)};
}

// Search, Replace, Edit and Shred start disabled and wait for ReplMenuEnable. The key after each
// tab is only text: the key itself works through Accelerators, so a changed shortcut has to be
// changed in both places. Help sits in the bar as a plain command without a submenu.
MENUTEMPLATE MenuBar() {
  return MENUTEMPLATE{kReplTemplate, {
      Sub(kMenuRecords, "~Records", {
          Item(kCmdSearch, "~Search\tCtrl+S", MIA_DISABLED), Item(kCmdReplace, "~Replace\tCtrl+R", MIA_DISABLED),
          kSep, Item(kCmdCreate, "Cre~ate...\tCtrl+C"), Item(kCmdEdit, "~Edit...", MIA_DISABLED),
          Item(kCmdShred, "S~hred", MIA_DISABLED), kSep, Item(kCmdAttributes, "Attributes\tCtrl+A"), kSep,
          Item(kCmdRemove, "Re~move\tCtrl+M"), Item(kCmdClear, "Clear\tCtrl+L"), kSep,
          Item(kCmdClose, "~Close\tEsc")}),
      Sub(kMenuUtilities, "~Utilities", {
          Item(kCmdCalculator, "Calc~ulator\tAlt+Shift+U"), Item(kCmdCalendar, "C~alendar\tAlt+Shift+A"), kSep,
          Item(kCmdPrint, "~Print\tCtrl+P"), Item(kCmdPrinterSetup, "Printer ~setup...")}),
      Item(kCmdHelp, "~Help")}};
}

// The letters in either case; Ctrl, or Alt with Shift, held.
ACCELTEMPLATE Accelerators() {
  std::vector<ACCEL> a;
  // The letters must be lower case, because the loop derives the capitals from them. 'a' stands
  // twice: Ctrl makes it Attributes, Alt with Shift the calendar.
  const struct { char key; USHORT cmd; USHORT fs; } letters[] = {
      {'s', kCmdSearch, AF_CONTROL}, {'r', kCmdReplace, AF_CONTROL}, {'c', kCmdCreate, AF_CONTROL},
      {'a', kCmdAttributes, AF_CONTROL}, {'m', kCmdRemove, AF_CONTROL}, {'l', kCmdClear, AF_CONTROL},
      {'p', kCmdPrint, AF_CONTROL}, {'u', kCmdCalculator, AF_ALT | AF_SHIFT},
      {'a', kCmdCalendar, AF_ALT | AF_SHIFT}};
  // AF_CHAR compares the character itself, so a letter needs two entries to work with Caps Lock on
  // or Shift held: 's' is 115, and 115 - 97 + 65 gives 83, 'S'. Nine letters make 18 entries, and
  // Esc is the nineteenth.
  for (const auto& l : letters) {
    a.push_back({static_cast<USHORT>(AF_CHAR | l.fs), static_cast<USHORT>(l.key), l.cmd});
    a.push_back({static_cast<USHORT>(AF_CHAR | l.fs), static_cast<USHORT>(l.key - 'a' + 'A'), l.cmd});
  }
  // Esc goes in as a virtual key, which has no upper or lower case, so one entry is enough.
  a.push_back({AF_VIRTUALKEY, VK_ESC, kCmdClose});
  return ACCELTEMPLATE{kReplTemplate, std::move(a)};
}

// Pictures of the small calendar and calculator buttons and of the tool bar, registered as
// icons of the program's module under the ids the template's control data names.
inline constexpr ULONG kCalendarPicture = 1003, kCalculatorPicture = 1005;
constexpr PicColour kInk{40, 40, 60}, kPaper{255, 255, 250}, kBlue{30, 90, 180}, kRed{200, 30, 30},
    kGreen{30, 140, 60};

// Later shapes cover earlier ones, so the order counts: the sheet, then the red band over its edge
// from 4.5 to 7.5, then six day dots at 10.5 and 13.5, clear of the band.
void Calendar(WinPicture& p) {
  p.Pen(kInk, 1.2);
  p.Brush(kPaper);
  p.Rect(PicRect{3.5, 4.5, 13, 12});
  p.Brush(kRed);
  p.Rect(PicRect{3.5, 4.5, 13, 3});
  p.Pen(kInk, 1);
  for (double y : {10.5, 13.5})
    for (double x : {6.0, 9.0, 12.0}) p.Point(PicPoint{x, y});
}
// The body comes first, since the blue display and the four keys lie inside it; the keys are
// dotted with the pen still set for the outlines.
void Calculator(WinPicture& p) {
  p.Pen(kInk, 1.2);
  p.Brush(kPaper);
  p.Rect(PicRect{5.5, 2.5, 9, 15});
  p.Brush(kBlue);
  p.Rect(PicRect{7, 4, 6, 3});
  for (double y : {10.0, 13.0})
    for (double x : {8.0, 12.0}) p.Point(PicPoint{x, y});
}
// The sheet under both the entry and the remove picture. It leaves the ink pen set, so a caller
// picks its own pen after this call, not before.
void Page(WinPicture& p) {
  p.Pen(kInk, 1.2);
  p.Brush(kPaper);
  p.Rect(PicRect{4.5, 2.5, 11, 15});
}

void PicturesRegister() {
  // The pictures are drawn and registered once per process, however often ReplRegister runs.
  static bool done = false;
  if (done) return;
  done = true;
  // The calendar and calculator drawings appear under two ids each: one for the tool bar, one for
  // the small buttons beside the entry fields.
  const std::pair<ULONG, std::function<void(WinPicture&)>> pictures[] = {
      {kCalendarPicture, Calendar},
      {kCalculatorPicture, Calculator},
      {kToolEntry, [](WinPicture& p) {  // a page with a plus
         Page(p);
         p.Pen(kGreen, 2.2);
         // The two strokes cross at 10,10, the middle of the sheet: 4.5 + 11 / 2 across and 2.5 +
         // 15 / 2 along.
         p.Line(PicPoint{10, 6}, PicPoint{10, 14});
         p.Line(PicPoint{6, 10}, PicPoint{14, 10});
       }},
      {kToolSearch, [](WinPicture& p) {  // a magnifying glass
         p.Pen(kInk, 1.6);
         p.Brush(kPaper);
         p.Ellipse(PicPoint{8.5, 8.5}, 5, 5);
         p.Pen(kInk, 2.6);
         // The handle starts just outside the lens: on the diagonal the circle ends near 8.5 + 5 *
         // 0.71, about 12.04.
         p.Line(PicPoint{12.5, 12.5}, PicPoint{17, 17});
       }},
      {kToolPrint, [](WinPicture& p) {  // a printer
         p.Pen(kInk, 1.2);
         p.Brush(kPaper);
         p.Rect(PicRect{6.5, 2.5, 7, 6});
         p.Brush(PicColour{170, 170, 180});
         p.Rect(PicRect{2.5, 8.5, 15, 7});
       }},
      {kToolRemove, [](WinPicture& p) {  // a page crossed out
         Page(p);
         p.Pen(kRed, 2.2);
         p.Line(PicPoint{6, 6}, PicPoint{14, 14});
         p.Line(PicPoint{14, 6}, PicPoint{6, 14});
       }},
      {kToolCalculator, Calculator},
      {kToolCalendar, Calendar},
  };
  // Every drawing gets a fresh 20 by 20 picture, the space its coordinates are written for, so no
  // pen or brush carries over to the next.
  for (const auto& [id, draw] : pictures) {
    WinPicture p(20, 20, true);
    draw(p);
    WinRegisterIcon(0, id, p.Bytes());
  }
}

constexpr ULONG kTab = WS_TABSTOP;
constexpr ULONG kPic = PBS_NOPOINTERFOCUS;
// Order matters here: Tab follows it, and the mnemonic of a static text moves the focus to the
// control after it, so each label stands directly before its field. The last value of a picture
// button is its picture, not its command: both range buttons show kCalendarPicture but report
// kFromCalendar and kToCalendar. Controls that start with WS_DISABLED wait for code to enable
// them; for kToolSearch that is SearchEnable, together with its menu item.
const DLGTEMPLATE kTemplate{
    kReplTemplate, nullptr, "Search and Replace", 0, 0, 304, 254, 0,
    FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER | FCF_MENU | FCF_ACCELTABLE, "8.Helv",
    {
        {GUI_TOOLBAR, kToolBar, "", 0, 222, 304, 18, 0},
        {GUI_PICBUTTON, kToolEntry, "", 4, 224, 20, 14, kPic, nullptr, kToolEntry},
        {GUI_PICBUTTON, kToolSearch, "", 26, 224, 20, 14, kPic | WS_DISABLED, nullptr, kToolSearch},
        {GUI_PICBUTTON, kToolPrint, "", 48, 224, 20, 14, kPic | WS_DISABLED, nullptr, kToolPrint},
        {GUI_PICBUTTON, kToolRemove, "", 70, 224, 20, 14, kPic | WS_DISABLED, nullptr, kToolRemove},
        {GUI_PICBUTTON, kToolCalculator, "", 98, 224, 20, 14, kPic, nullptr, kToolCalculator},
        {GUI_PICBUTTON, kToolCalendar, "", 120, 224, 20, 14, kPic, nullptr, kToolCalendar},

        {WC_STATIC, kFieldLabel, "~Field:", 4, 206, 48, 8, SS_TEXT | DT_MNEMONIC},
        {WC_COMBOBOX, kField, "", 54, 204, 100, 11, CBS_DROPDOWNLIST | kTab},
        {WC_STATIC, kStatusLabel, "St~atus:", 160, 206, 48, 8, SS_TEXT | DT_MNEMONIC},
        {WC_COMBOBOX, kStatus, "", 210, 204, 90, 11, CBS_DROPDOWNLIST | kTab},
        {WC_STATIC, kRangeLabel, "Ra~nge:", 4, 190, 48, 8, SS_TEXT | DT_MNEMONIC},
        {WC_ENTRYFIELD, kFromDate, "", 56, 190, 70, 8, ES_MARGIN | ES_AUTOSCROLL | kTab},
        {GUI_PICBUTTON, kFromCalendar, "", 130, 188, 14, 12, kPic, nullptr, kCalendarPicture},
        {WC_STATIC, kToLabel, "~to", 148, 190, 24, 8, SS_TEXT | DT_MNEMONIC},
        {WC_ENTRYFIELD, kToDate, "", 176, 190, 70, 8, ES_MARGIN | ES_AUTOSCROLL | kTab},
        {GUI_PICBUTTON, kToCalendar, "", 250, 188, 14, 12, kPic, nullptr, kCalendarPicture},
        {WC_STATIC, kSearchLabel, "~Search:", 4, 174, 48, 8, SS_TEXT | DT_MNEMONIC},
        {WC_COMBOBOX, kCompare, "", 54, 172, 30, 11, CBS_DROPDOWNLIST | WS_DISABLED | kTab},
        {WC_COMBOBOX, kValue, "", 88, 172, 158, 11, CBS_DROPDOWN | kTab},
        {GUI_PICBUTTON, kValueCalc, "", 250, 171, 14, 12, kPic | WS_DISABLED, nullptr, kCalculatorPicture},
        {WC_BUTTON, kCaseSensitive, "~Case sensitive", 54, 158, 80, 10, BS_AUTOCHECKBOX | kTab},
        {WC_BUTTON, kExactMatch, "E~xact match", 138, 158, 76, 10, BS_AUTOCHECKBOX | kTab},
        {WC_BUTTON, kOmitSplits, "O~mit splits", 218, 158, 76, 10, BS_AUTOCHECKBOX | kTab},
        {WC_STATIC, kReplaceLabel, "Rep~lace:", 4, 144, 48, 8, SS_TEXT | DT_MNEMONIC},
        {WC_COMBOBOX, kReplace, "", 88, 142, 158, 11, CBS_DROPDOWN | kTab},
        {GUI_PICBUTTON, kReplaceCalc, "", 250, 141, 14, 12, kPic | WS_DISABLED, nullptr, kCalculatorPicture},

        {WC_STATIC, kResultsGroup, "Results", 2, 14, 300, 124, SS_GROUPBOX},
        {WC_LISTBOX, kResults, "Text", 6, 44, 292, 82, LS_EXTENDEDSEL | LS_OWNERDRAW | kTab},
        {WC_STATIC, kCategoryLabel, "Category:", 6, 32, 144, 8, SS_TEXT},
        {WC_STATIC, kClassLabel, "Class:", 154, 32, 144, 8, SS_TEXT},
        {WC_STATIC, kMemoLabel, "Memo:", 6, 20, 292, 8, SS_TEXT},

        {GUI_STATUSBAR, kStatusBar, "Text", 0, 0, 304, 12, 0},
        {GUI_STATUSFIELD, kHint, "", 2, 1, 110, 10, 0},
        {GUI_STATUSFIELD, kHits, "Hits: 0", 114, 1, 54, 10, 0},
        {GUI_STATUSFIELD, kTotal, "Total:", 170, 1, 132, 10, 0},
    }};

}  // namespace

// Has to run before the form is created, which looks these resources up by id. The dialog, menu
// and accelerator table all go under kReplTemplate, so the three must keep the same id.
void ReplRegister() {
  PicturesRegister();
  WinRegisterDlgTemplate(0, kTemplate);
  WinRegisterMenuTemplate(0, MenuBar());
  WinRegisterAccelTemplate(0, Accelerators());
}

