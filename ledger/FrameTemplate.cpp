// The book window's template, menu bar and accelerator table (id 3000 of the program's own
// module). The tool bar's buttons and the status bar's fields are children of their bars, so
// they are made when the window is created (FrameControlsMake), right after the template.
#include "ledger/Book.h"
#include "ledger/Companions.h"
#include "ledger/FrameIds.h"
#include "platform/gui/window/guikit.h"
#include "platform/pm/pmrich.h"

namespace {

using dos::MenuItem;
constexpr USHORT T = MIS_TEXT, S = MIS_SUBMENU;
// Id 0 will do for all separators, because nothing looks them up or sends a command for them.
const MenuItem kSep{0, "", MIS_SEPARATOR, 0, {}};
// The text stays empty until FrameMenuLabel sets it by id; attr gives the starting state, such as
// disabled or checked.
MenuItem Item(USHORT id, USHORT attr = 0) { return MenuItem{id, "", T, attr, {}}; }
MenuItem Sub(USHORT id, std::vector<MenuItem> items) { return MenuItem{id, "", S, 0, std::move(items)}; }

// Builds the tree of menus with ids and starting states alone. The same ids lead to the handlers
// in Commands, so an item without an entry there does nothing when picked.
MENUTEMPLATE MenuBar() {
  std::vector<MenuItem> months;
  // Counts through the ids, so the twelve months must be numbered without a gap; FrameProc's range
  // test and the accelerators rely on this too.
  for (USHORT id = kCmdJanuary; id <= kCmdDecember; ++id) months.push_back(Item(id));
  months.push_back(kSep);
  months.push_back(Item(kCmdFirstLine));
  months.push_back(Item(kCmdLastLine));
  // The domestic item starts disabled and sorting by date starts checked.
  return MENUTEMPLATE{kFrameId, {
      Sub(kMenuBook, {
          Sub(kMenuPage, {Sub(kMenuGoTo, months), kSep, Item(2017), Item(2018), Item(2019), Item(2020)}),
          Item(2021), kSep, Item(kCmdDomestic, MIA_DISABLED), kSep, Item(kCmdReconcile), kSep,
          Sub(kMenuEnding, {Item(2025), Item(2026)}), Item(2027), kSep, Item(2028), kSep,
          Item(kCmdArchives), kSep, Item(kCmdClose)}),
      Sub(kMenuRecords, {
          Item(kCmdCreate), Item(kCmdEdit),
          Sub(kMenuRecall, {Item(2036), Item(2037), Item(2038), Item(2039)}), kSep,
          Item(2040), kSep, Item(2041), Item(2042), Item(2043), Item(2044), kSep, Item(2045),
          Item(2046), kSep, Item(2047), kSep, Item(2048), Item(2049), Item(kCmdSearch), kSep,
          Item(2051), kSep,
          Sub(kMenuSort, {Item(kCmdSortDate, MIA_CHECKED), Item(2054), Item(2055), Item(2056),
                          Item(2057), Item(2058), kSep, Item(2059)}),
          kSep, Item(kCmdImportOFX), Item(kCmdImportQIF)}),
      Sub(kMenuUtilities, {Item(2063), Item(2064), kSep, Item(kCmdGraphs), kSep,
                           Item(kCmdPrintCheques), Item(2067)}),
      Sub(kMenuWindow, {Item(2069), Item(2070), kSep}),
      Sub(kMenuHelp, {Item(2072), kSep, Item(2073)})}};
}

// A key arrives as WM_COMMAND with the id of its menu item, so keys and menu run the same handler.
// With 12 month keys, 7 virtual keys and 13 letters in two cases the table has 45 entries.
ACCELTEMPLATE Accelerators() {
  std::vector<ACCEL> a;
  // The position in the string is the month's offset: '0' stands at index 9 and gives kCmdJanuary
  // + 9. Keep the order equal to the labels in Commands.
  const char monthKeys[] = "1234567890-=";
  for (int i = 0; i < 12; ++i)
    a.push_back({AF_CHAR | AF_ALT, static_cast<USHORT>(monthKeys[i]), static_cast<USHORT>(kCmdJanuary + i)});
  a.push_back({AF_VIRTUALKEY, VK_HOME, kCmdFirstLine});
  a.push_back({AF_VIRTUALKEY, VK_END, kCmdLastLine});
  // The plain keys move by line and these with Alt by page; the entries differ in AF_ALT alone.
  a.push_back({AF_VIRTUALKEY | AF_ALT, VK_HOME, 2017});
  a.push_back({AF_VIRTUALKEY | AF_ALT, VK_PAGEUP, 2018});
  a.push_back({AF_VIRTUALKEY | AF_ALT, VK_PAGEDOWN, 2019});
  a.push_back({AF_VIRTUALKEY | AF_ALT, VK_END, 2020});
  a.push_back({AF_VIRTUALKEY, VK_F3, kCmdClose});
  // Letter keys in both cases.
  const struct { char key; USHORT cmd; USHORT fs; } letters[] = {
      {'r', kCmdReconcile, AF_CONTROL}, {'c', kCmdCreate, AF_CONTROL}, {'e', kCmdEdit, AF_CONTROL},
      {'a', 2040, AF_CONTROL}, {'d', 2041, AF_CONTROL}, {'s', kCmdSearch, AF_CONTROL},
      {'x', 2051, AF_CONTROL}, {'o', kCmdImportOFX, AF_CONTROL}, {'q', kCmdImportQIF, AF_CONTROL},
      {'u', 2063, AF_ALT | AF_SHIFT}, {'a', 2064, AF_ALT | AF_SHIFT}, {'g', kCmdGraphs, AF_CONTROL},
      {'p', 2067, AF_CONTROL}};
  // An AF_CHAR entry matches the character typed, and Shift or Caps Lock changes that character.
  // Without the second entry Ctrl+R would fail with Caps Lock on.
  for (const auto& l : letters) {
    a.push_back({static_cast<USHORT>(AF_CHAR | l.fs), static_cast<USHORT>(l.key), l.cmd});
    // For 'r' this gives 'R'. The sum holds for 'a' to 'z' only, so a digit or sign must not be
    // put into the list of letters.
    a.push_back({static_cast<USHORT>(AF_CHAR | l.fs), static_cast<USHORT>(l.key - 'a' + 'A'), l.cmd});
  }
  // Menu, accelerators and window template carry the same id; the frame finds the first two by it
  // through FCF_MENU and FCF_ACCELTABLE.
  return ACCELTEMPLATE{kFrameId, std::move(a)};
}

// Dialog units, origin at the bottom left. The layout moves and widens the controls; it keeps
// the heights given here.
constexpr ULONG kPic = WS_VISIBLE;
// Two-state buttons keep their pressed state, which FrameLayout reads from kTwoRows to make room
// for the second heading row. PBS_NOPOINTERFOCUS leaves the keyboard focus where it was after a
// click.
constexpr ULONG kTwoState = WS_VISIBLE | PBS_TWOSTATE | PBS_NOPOINTERFOCUS;
// FrameLayout takes over heights from here, and for the first heading row the x positions and
// widths too, as it sets just their y. That row must therefore close up by itself: from 24 for the
// date, each x plus width gives the next x, up to 300 + 60 = 360.
const DLGTEMPLATE kTemplate{
    kFrameId, nullptr, "QD", 0, 0, 360, 250, 0,
    FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINMAX | FCF_MENU | FCF_ACCELTABLE,
    "8.Helv",
    {
        {GUI_TOOLBAR, kToolBar, "", 0, 230, 360, 20, WS_VISIBLE},
        {"GUITIMER", kTimer, "", 0, 0, 0, 0, WS_HIDE | WS_DISABLED, nullptr, 1000},
        {GUI_STATUSBAR, kStatusBar, "", 0, 0, 360, 11, WS_VISIBLE},
        {GUI_PICBUTTON, kToggleTax, "Tax", 0, 11, 90, 11, kTwoState},
        {GUI_PICBUTTON, kToggleDeleted, "Deleted", 90, 11, 90, 11, kTwoState},
        {GUI_PICBUTTON, kToggleCleared, "Cleared", 180, 11, 90, 11, kTwoState},
        {GUI_PICBUTTON, kToggleVoided, "Voided", 270, 11, 90, 11, kTwoState},
        {WC_STATIC, kBalancePanel, "", 2, 24, 350, 12, SS_TEXT | DT_LEFT | DT_VCENTER},
        {GUI_PICBUTTON, kTwoRows, "", 0, 218, 12, 11, kTwoState},
        {GUI_PICBUTTON, kDateChange, "", 12, 218, 12, 11, kPic},
        {GUI_PICBUTTON, kHeadDate, "Date", 24, 218, 44, 11, kTwoState},
        {GUI_PICBUTTON, kHeadNumber, "Num", 68, 218, 30, 11, kTwoState},
        {GUI_PICBUTTON, kHeadPayee, "Description", 98, 218, 102, 11, kTwoState},
        {GUI_PICBUTTON, kHeadDeposits, "Deposit", 200, 218, 50, 11, kPic},
        {GUI_PICBUTTON, kHeadPayments, "Payment", 250, 218, 50, 11, kPic},
        {GUI_PICBUTTON, kHeadBalance, "Balance", 300, 218, 60, 11, kPic},
        {GUI_PICBUTTON, kHeadCategory, "Category", 0, 207, 120, 11, kTwoState},
        {GUI_PICBUTTON, kHeadClass, "Class", 120, 207, 120, 11, kTwoState},
        {GUI_PICBUTTON, kHeadMemo, "Memo", 240, 207, 120, 11, kTwoState},
        {WC_LISTBOX, kSpareList, "", 0, 0, 10, 10, WS_HIDE},
    }};

}  // namespace

// Must run before the book window is created, since the frame looks up its template, menu and keys
// by id at that moment.
void BookTemplatesRegister() {
  WinRegisterDlgTemplate(0, kTemplate);
  WinRegisterMenuTemplate(0, MenuBar());
  WinRegisterAccelTemplate(0, Accelerators());
  MemRecallRegister();
}

// The tool bar's twelve buttons and the hidden Show ID button, the status bar's three fields
// and the gauge (kept hidden in the status bar until a load shows its progress).
void FrameControlsMake() {
  // The frame must already exist. It is made the owner of the controls below while their bars are
  // the parents, so their notifications reach FrameProc although they lie inside the bars.
  const HWND frame = Frame.Handle();
  const HWND bar = WinWindowFromID(frame, kToolBar);
  // Sizes are converted from dialog units in the template's font, so that the buttons grow with
  // the screen's font as the bars do.
  const SIZEL b = WinDialogUnitsToPixels("8.Helv", 30, 16);
  const SIZEL gap = WinDialogUnitsToPixels("8.Helv", 2, 2);
  // Has to come before the loop, which loads each button's picture by the button's own id.
  ToolBarPicturesRegister();
  for (USHORT id = kToolFirst; id <= kToolLast; ++id) {
    // These two buttons start disabled; the others can be used at once.
    const ULONG style = (id == 3009 || id == 3010) ? WS_VISIBLE | WS_DISABLED : WS_VISIBLE;
    // Buttons stand in a row with one gap before each. With a width of 60 and a gap of 4 pixels,
    // the third one starts at 4 + 2 * 64 = 132.
    const HWND button = WinCreateWindow(bar, GUI_PICBUTTON, "", style | PBS_NOPOINTERFOCUS,
                                        gap.cx + (id - kToolFirst) * (b.cx + gap.cx), gap.cy, b.cx, b.cy,
                                        frame, HWND_TOP, id, nullptr, nullptr);
    // A button whose picture cannot be loaded is still created and works, just without an image.
    if (HPOINTER picture = WinLoadPointer(HWND_DESKTOP, 0, id)) WinSendMsg(button, PBM_SETIMAGE, picture, 0);
  }
  // Created without WS_VISIBLE, so lying over the first button at the left edge does no harm while
  // it stays hidden.
  WinCreateWindow(bar, GUI_PICBUTTON, "Show ID", 0, 0, gap.cy, b.cx, b.cy, frame, HWND_TOP,
                  kShowId, nullptr, nullptr);
  const HWND status = WinWindowFromID(frame, kStatusBar);
  SWP s;
  WinQueryWindowPos(status, &s);
  const SIZEL field = WinDialogUnitsToPixels("8.Helv", 60, 9);
  // The 8 pixels are four gaps of 2. With a bar of 600 and fields of 100 the message gets 392: it
  // ends at 394, the date runs from 396 to 496 and the time from 498 to 598.
  const LONG messageWidth = s.cx - 2 * field.cx - 8;
  WinCreateWindow(status, GUI_STATUSFIELD, "Quondar", WS_VISIBLE, 2, 1, messageWidth, s.cy - 2,
                  frame, HWND_TOP, kStatusMessage, nullptr, nullptr);
  WinCreateWindow(status, GUI_STATUSFIELD, "", WS_VISIBLE, messageWidth + 4, 1, field.cx, s.cy - 2,
                  frame, HWND_TOP, kStatusDate, nullptr, nullptr);
  WinCreateWindow(status, GUI_STATUSFIELD, "", WS_VISIBLE, messageWidth + field.cx + 6, 1, field.cx,
                  s.cy - 2, frame, HWND_TOP, kStatusTime, nullptr, nullptr);
  // Takes the same rectangle as the message field and starts hidden, so it covers the message
  // while a load shows progress; UM_LOADER_GAUGE switches it.
  WinCreateWindow(status, GUI_GAUGE, "", 0, 2, 1, messageWidth, s.cy - 2, frame, HWND_TOP, kGauge,
                  nullptr, nullptr);
}
