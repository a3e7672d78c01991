// The calendar window F_Cald (template 3015) and the date picker.
#include "common/Calendar.h"

#include <filesystem>
#include <string>

#include "common/Common.h"
#include "common/CommonWindows.h"
#include "common/Draw.h"
#include "platform/dos/Module.h"
#include "platform/gui/core/Date.h"
#include "platform/gui/core/Scaled.h"
#include "platform/gui/window/Window.h"
#include "platform/gui/window/guikit.h"
#include "platform/pm/pmgpi.h"
#include "platform/pm/pmrich.h"
#include "platform/pm/pmwin.h"
#include "store/LanguageText.h"

namespace {

constexpr USHORT kCalendarId = 3015;
constexpr USHORT kFirstHeading = 3019;  // 3019 Sunday to 3025 Saturday
constexpr USHORT kGrid = 3026;
constexpr ULONG kCalendarHelpPanel = 1000;
constexpr ULONG kCalendarMenu = 3500;
constexpr USHORT kCmdFirstMonth = 3501;  // 3501 to 3512: January to December
constexpr USHORT kCmdNextYear = 3513;
constexpr USHORT kCmdPreviousYear = 3514;
constexpr USHORT kCmdClose = 3515;
constexpr USHORT kCmdHelp = 3516;
// Both ways of closing without a day give a result below 1, so PickDate's test for r >= 1 leaves
// the caller's date alone. Day numbers start at 1 and cannot collide with them.
constexpr std::int32_t kClosedBySystemMenu = 0;
constexpr std::int32_t kClosedByCalendar = -1;

// Holder limits: the year 0 to 9999, the month minus 1, the day minus 1.
constexpr LONG kYearLimit = 9999, kMonthHolderLimit = 11, kDayHolderLimit = 30;

// Title bar and system menu; the headings stand in one row above the grid, a column each.
// The grid is a value set of 6 rows and 7 columns of text items, the day cells drawn by the
// calendar. The three hidden spin buttons hold the year, month and day: the window's whole
// state. They come last so that the grid, not a hidden holder, takes the first focus.
const DLGTEMPLATE kCalendarTemplate = {
    kCalendarId, kCalendarClass, "Calendar", 0, 0, 115, 86, 0, FCF_TITLEBAR | FCF_SYSMENU, nullptr,
    {
        {WC_STATIC, 3019, "Su", 5, 74, 15, 8, SS_TEXT | DT_CENTER},
        {WC_STATIC, 3020, "Mo", 20, 74, 15, 8, SS_TEXT | DT_CENTER},
        {WC_STATIC, 3021, "Tu", 35, 74, 15, 8, SS_TEXT | DT_CENTER},
        {WC_STATIC, 3022, "We", 50, 74, 15, 8, SS_TEXT | DT_CENTER},
        {WC_STATIC, 3023, "Th", 65, 74, 15, 8, SS_TEXT | DT_CENTER},
        {WC_STATIC, 3024, "Fr", 80, 74, 15, 8, SS_TEXT | DT_CENTER},
        {WC_STATIC, 3025, "Sa", 95, 74, 15, 8, SS_TEXT | DT_CENTER},
        {GUI_VALUESET, kGrid, "", 5, 4, 105, 68, VS_TEXT | VS_OWNERDRAW | WS_TABSTOP, nullptr,
         MAKELONG(kCalendarRows, kCalendarColumns)},
        {GUI_SPINBUTTON, kCalendarYearHolder, "", 0, 0, 1, 1, WS_HIDE | SPBS_NUMERICONLY | SPBS_MASTER},
        {GUI_SPINBUTTON, kCalendarMonthHolder, "", 0, 0, 1, 1, WS_HIDE | SPBS_NUMERICONLY | SPBS_MASTER},
        {GUI_SPINBUTTON, kCalendarDayHolder, "", 0, 0, 1, 1, WS_HIDE | SPBS_NUMERICONLY | SPBS_MASTER},
    }};

// The holders, through the spin buttons' value property (0 while no calendar is open).
std::int16_t Holder(USHORT id) {
  // The limits PickDate sets keep the largest held value at 9999, which fits the 16-bit result.
  return static_cast<std::int16_t>(Calendar().window[id].GetProperty(kPropValue));
}
// Changes the stored value only. The grid and the title follow when CalendarWrite runs, so a
// caller can set several holders and lay out once.
void SetHolder(USHORT id, LONG value) { Calendar().window[id].SetProperty(kPropValue, value); }
std::int16_t ShownYear() { return Holder(kCalendarYearHolder); }
// The month and day holders count from 0: a month holder of 0 is shown as 1 (January), one of 11
// as 12.
std::int16_t ShownMonth() { return static_cast<std::int16_t>(Holder(kCalendarMonthHolder) + 1); }
std::int16_t MarkedDay() { return static_cast<std::int16_t>(Holder(kCalendarDayHolder) + 1); }

// The first n characters of a text, never cutting a UTF-8 sequence.
String FirstCharacters(const String& text, int n) {
  const std::string& t = text.str();
  std::size_t at = 0;
  for (int i = 0; i < n && at < t.size(); ++i) {
    // Steps over the lead byte, then over every continuation byte (10xxxxxx) behind it. For "Mär"
    // and n = 2 the end moves to 1 after "M" and to 3 after the two bytes of "ä", giving "Mä".
    ++at;
    while (at < t.size() && (static_cast<unsigned char>(t[at]) & 0xC0) == 0x80) ++at;
  }
  return String(t.substr(0, at));
}

HWND GridWindow() {
  const CalendarState& s = Calendar();
  // Without a running calendar the frame is 0 and so is the result, which makes ShowSelection and
  // ShowGrid do nothing.
  return s.frame ? WinWindowFromID(s.frame, kGrid) : 0;
}

void ShowSelection(const CalendarGrid& g) {
  if (const HWND vs = GridWindow())
    WinSendMsg(vs, VM_SELECTITEM, MPFROM2SHORT(static_cast<USHORT>(g.selectedRow), static_cast<USHORT>(g.selectedColumn)), 0);
}

// Puts the laid-out grid into the value set: texts, then the disabled and owner-draw marks,
// then the parked selection.
void ShowGrid(const CalendarGrid& g) {
  const HWND vs = GridWindow();
  if (!vs) return;
  for (int r = 1; r <= kCalendarRows; ++r)
    for (int c = 1; c <= kCalendarColumns; ++c) {
      const CalendarCell& cell = g.at(r, c);
      const MPARAM at = MPFROM2SHORT(static_cast<USHORT>(r), static_cast<USHORT>(c));
      // The message carries a pointer into g. CalendarWrite passes the grid kept in the calendar's
      // state, so the texts outlive this call and last until the next layout.
      WinSendMsg(vs, VM_SETITEM, at, reinterpret_cast<MPARAM>(cell.text.c_str()));
      WinSendMsg(vs, VM_SETITEMATTR, at, MPFROM2SHORT(VIA_DISABLED, cell.disabled ? TRUE : FALSE));
      WinSendMsg(vs, VM_SETITEMATTR, at, MPFROM2SHORT(VIA_OWNERDRAW, cell.ownerDraw ? TRUE : FALSE));
    }
  ShowSelection(g);
}

// Every end of the run comes through here: a day number, 0 or -1. Dismiss hands the value to the
// Process call waiting in PickDate; with no frame the result is only recorded.
void CalendarEnd(std::int32_t result) {
  CalendarState& s = Calendar();
  s.result = result;
  if (s.frame) s.window.Dismiss(result);
}

void CalendarPopupMenu() {
  CalendarState& s = Calendar();
  // The command of the month shown, so that the menu opens with that entry under the pointer and
  // selected. With March shown the holder is 2 and the item 3503.
  const USHORT item = static_cast<USHORT>(kCmdFirstMonth + Holder(kCalendarMonthHolder));
  const std::string path = (std::filesystem::current_path() / "du_vodu.dll").string();
  HMODULE module = 0;
  if (DosLoadModule(path, &module) != 0) {
    // A failed load costs only the popup menu: after the message the calendar runs on, and its
    // keys and navigation cells offer the same month and year steps.
    WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP),
                  "DosLoadModule error. Popup menu is unavailable.\n\ndu_vodu.dll", "PM Quillery", 0,
                  MB_OK | MB_ERROR | MB_MOVEABLE);
    return;
  }
  const HWND menu = WinLoadMenu(s.frame, module, kCalendarMenu);
  // The module is needed only while the menu is built from its resource, so it is released before
  // the menu is shown, and on the failure path of WinLoadMenu as well.
  DosFreeModule(module);
  if (!menu) return;
  s.popup = menu;
  POINTL pt;
  WinQueryPointerPos(HWND_DESKTOP, &pt);
  // The frame owns the menu, so a chosen entry arrives as WM_COMMAND in F_CaldProc and ends in
  // CalendarCommand.
  WinPopupMenu(HWND_DESKTOP, s.frame, menu, pt.x, pt.y, item,
               PU_POSITIONONITEM | PU_SELECTITEM | PU_HCONSTRAIN | PU_VCONSTRAIN | PU_MOUSEBUTTON1 |
                   PU_KEYBOARD);
}

MRESULT F_CaldCreate(HWND hwnd) {
  CalendarState& s = Calendar();
  s.grid = CalendarGrid();  // all 42 cells disabled and not owner-drawn
  // The grid is looked up through hwnd and not through GridWindow, because PickDate sets the
  // state's frame only after CommonLoad has returned.
  if (const HWND vs = WinWindowFromID(hwnd, kGrid))
    for (int r = 1; r <= kCalendarRows; ++r)
      for (int c = 1; c <= kCalendarColumns; ++c) {
        const MPARAM at = MPFROM2SHORT(static_cast<USHORT>(r), static_cast<USHORT>(c));
        WinSendMsg(vs, VM_SETITEMATTR, at, MPFROM2SHORT(VIA_DISABLED, TRUE));
        WinSendMsg(vs, VM_SETITEMATTR, at, MPFROM2SHORT(VIA_OWNERDRAW, FALSE));
      }
  POINTL pt;
  WinQueryPointerPos(HWND_DESKTOP, &pt);
  SWP swp;
  WinQueryWindowPos(hwnd, &swp);
  const CalendarPoint at = CalendarPlaceOnPointer(pt.x, pt.y, WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN),
                                                  WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), swp.cx, swp.cy);
  // With SWP_MOVE alone the zeros for size and stacking order are ignored, and the window keeps
  // the size its template gave it.
  WinSetWindowPos(hwnd, 0, at.x, at.y, 0, 0, SWP_MOVE);
  return 0;
}

// The value set asks for its owner-drawn items only (the day cells), naming the cell by
// MPFROM2SHORT(row, column); backgrounds and the other cells it draws itself.
MRESULT F_CaldDrawItem(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const auto* item = reinterpret_cast<const OWNERITEM*>(mp2);
  if (SHORT1FROMMP(mp1) != kGrid || !item) return GuiDefFrameProc(hwnd, msg, mp1, mp2);
  const int row = SHORT1FROMMP(static_cast<MPARAM>(item->idItem));
  const int column = SHORT2FROMMP(static_cast<MPARAM>(item->idItem));
  const RECTL& r = item->rclItem;
  // The item's rectangle comes as two corners, while the drawing takes the lower left corner with
  // a width and a height.
  CalendarDrawDayCell(item->hps, r.xLeft, r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom, row, column);
  // Tells the value set that the item has been drawn, so it does not draw the cell itself.
  return 1;
}

// The background, an etched line under the weekday headings and a sunken frame around the
// grid, in the frame's pixels.
MRESULT F_CaldPaint(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const HWND grid = WinWindowFromID(hwnd, kGrid);
  if (!grid) return GuiDefFrameProc(hwnd, msg, mp1, mp2);
  SWP v, heading;
  WinQueryWindowPos(grid, &v);
  // One heading stands for the whole row, as the template gives all seven the same height and
  // vertical position.
  WinQueryWindowPos(WinWindowFromID(hwnd, kFirstHeading), &heading);
  RECTL update;
  const HPS hps = WinBeginPaint(hwnd, 0, &update);
  GuiFillBackground(hwnd, hps);
  // Switches the presentation space to RGB values, so that colours are no longer taken as indexes
  // into the default table.
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  // Window coordinates grow upward, so one less than the heading's y is the pixel row just below
  // the headings. The line spans the same width as the frame drawn around the grid next.
  DrawALine(hps, v.x - 3, heading.y - 1, v.x + v.cx + 2, heading.y - 1, 0, 1);
  DrawAFrame(hps, v.x - 3, v.y - 3, v.x + v.cx + 2, v.y + v.cy + 2, 1);
  WinEndPaint(hps);
  return 0;
}

// Keys first (a release falls through); any other key goes to the runtime's tabbing and
// then to the default processing.
MRESULT F_CaldChar(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  bool taken = false;
  // Since taken starts as false, a key whose handling does not get as far as an answer is passed
  // on to tabbing and the default processing.
  CommonGuarded(msg, [&] { taken = CalendarKey(SHORT1FROMMP(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2)); });
  if (taken) return 1;
  if (GuiTabbing(hwnd, msg, mp1, mp2)) return 1;
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

MRESULT F_CaldControl(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (SHORT1FROMMP(mp1) != kGrid) return GuiDefFrameProc(hwnd, msg, mp1, mp2);
  // A value set notification carries the control's id and the code in mp1, the row and the column
  // in mp2.
  const int row = SHORT1FROMMP(mp2), column = SHORT2FROMMP(mp2);
  const USHORT code = SHORT2FROMMP(mp1);
  if (code != VN_SELECT && code != VN_ENTER && code != VN_HELP) return GuiDefFrameProc(hwnd, msg, mp1, mp2);
  // Selecting and entering are separate: a selection acts only on the navigation cells, and it
  // takes an enter to choose a day.
  const bool ran = CommonGuarded(msg, [&] {
    if (code == VN_SELECT) CalendarSelectCell(row, column);
    else if (code == VN_ENTER) CalendarEnterCell(row, column);
    else CalendarShowHelp();
  });
  return ran ? 0 : GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

MRESULT F_CaldCommand(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Every command is the calendar's: an OK or Cancel command must not end the run with 1
  // or 2, which the picker would take for a chosen day.
  const USHORT id = SHORT1FROMMP(mp1);
  // Cancel is turned into the calendar's own close, with result -1. An OK command matches no
  // branch of CalendarCommand and so does nothing, but still counts as handled here.
  const bool ran = CommonGuarded(msg, [id] {
    if (id == DID_CANCEL) F_CaldM_Close();
    else CalendarCommand(id);
  });
  return ran ? 0 : GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

// Messages that return here are fully dealt with; those that break do their extra work and then
// still get the default frame processing. The state is reached through Calendar(), not through the
// window, so the procedure serves a single calendar at a time.
MRESULT F_CaldProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case GUI_CREATE: return F_CaldCreate(hwnd);
    case WM_PAINT: return F_CaldPaint(hwnd, msg, mp1, mp2);
    case WM_DRAWITEM: return F_CaldDrawItem(hwnd, msg, mp1, mp2);
    case WM_CHAR: return F_CaldChar(hwnd, msg, mp1, mp2);
    case WM_COMMAND: return F_CaldCommand(hwnd, msg, mp1, mp2);
    case WM_CONTROL: return F_CaldControl(hwnd, msg, mp1, mp2);
    case WM_HELP: CalendarShowHelp(); return 0;
    // Ends the run through CalendarEnd rather than by default processing, so that PickDate gets
    // its result and can unload the window itself.
    case WM_CLOSE: CalendarEnd(kClosedBySystemMenu); return 0;
    case WM_BUTTON2UP: CalendarPopupMenu(); break;
    case WM_PRESPARAMCHANGED: WinInvalidateRect(hwnd, nullptr, TRUE); break;
    case WM_SIZE: GuiBroadcastMsg(hwnd, GUI_SIZE, mp1, mp2); break;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

}  // namespace

CalendarState& Calendar() {
  // Created on first use and kept for the life of the process, so the result and the help instance
  // of the last run remain readable after it.
  static CalendarState state;
  return state;
}

void CalendarRegister(HAB hab) {
  WinRegisterClass(hab, kCalendarClass, F_CaldProc, CS_MOVENOTIFY | CS_SIZEREDRAW, 0);
  // Registered under the module and id that PickDate names in window.Set; the two must stay the
  // same for the template to be found.
  WinRegisterDlgTemplate(CommonModule(), kCalendarTemplate);
}

void CalendarWrite() {
  CalendarState& s = Calendar();
  // Only the year and the month shape the grid. The marked day is read when a cell is drawn, so
  // the same day number stays marked while the user moves through the months.
  s.grid = CalendarLayout(ShownYear(), ShownMonth());
  if (s.frame) WinSetWindowText(s.frame, s.grid.title.c_str());
  ShowGrid(s.grid);
}

void CalendarNewMonth(std::int16_t month) {
  // Expects 1 to 12. A spin button refuses a value outside its limits, so another month would
  // leave the old one shown.
  SetHolder(kCalendarMonthHolder, month - 1);
  CalendarWrite();
}

// Leaves the month as it is. A step across the turn of the year therefore sets the month holder
// first and then calls this, which lays out both changes at once.
void CalendarNewYear(std::int16_t step) {
  const std::int16_t year = ShownYear();
  if (step == -1) SetHolder(kCalendarYearHolder, year <= 0 ? kYearLimit : year - 1);
  else SetHolder(kCalendarYearHolder, year >= kYearLimit ? 0 : year + 1);
  CalendarWrite();
}

void F_CaldM_Close() { CalendarEnd(kClosedByCalendar); }

void CalendarShowHelp() {
  const std::int32_t help = Calendar().help;
  // The stored help value is a window handle kept as a number; HM_RESOURCEID says that the panel
  // is named by its id.
  if (help != 0) WinSendMsg(static_cast<HWND>(help), HM_DISPLAY_HELP, kCalendarHelpPanel, HM_RESOURCEID);
}

void CalendarCommand(std::uint16_t id) {
  // The id gives the month by its distance from the first entry: 3503 - 3501 + 1 = 3, March. An id
  // that matches no branch is ignored.
  if (id >= kCmdFirstMonth && id < kCmdFirstMonth + 12) CalendarNewMonth(static_cast<std::int16_t>(id - kCmdFirstMonth + 1));
  else if (id == kCmdNextYear) CalendarNewYear(1);
  else if (id == kCmdPreviousYear) CalendarNewYear(-1);
  else if (id == kCmdClose) F_CaldM_Close();
  else if (id == kCmdHelp) CalendarShowHelp();
}

bool CalendarKey(std::uint16_t flags, std::uint16_t character, std::uint16_t virtualKey) {
  // Only the press counts; acting on the release too would move the calendar twice for one
  // keystroke.
  if (flags & KC_KEYUP) return false;
  if ((flags & KC_VIRTUALKEY) && virtualKey == VK_ESC) {
    F_CaldM_Close();
    return true;
  }
  const char c = static_cast<char>(character & 0xFF);
  // The keys 1 to 9, 0, - and = lie side by side on a US keyboard and stand for January to
  // December in that order.
  if (c >= '1' && c <= '9') CalendarNewMonth(static_cast<std::int16_t>(c - '0'));
  else if (c == '0') CalendarNewMonth(10);
  else if (c == '-') CalendarNewMonth(11);
  else if (c == '=') CalendarNewMonth(12);
  else if (c == 'n' || c == 'N') CalendarNewYear(1);
  else if (c == 'p' || c == 'P') CalendarNewYear(-1);
  else return false;
  // True keeps the key from F_CaldChar's tabbing and default processing.
  return true;
}

void CalendarSelectCell(int row, int column) {
  // Selecting a day cell, by mouse or arrow keys, does nothing here, so the user can move about
  // the grid without ending the run.
  if (row != kCalendarNavRow || column < kCalendarNavFirstColumn || column > kCalendarColumns) return;
  CalendarState& s = Calendar();
  const std::int16_t month = ShownMonth();
  switch (column) {
    case 3: CalendarNewYear(-1); break;
    case 4:
      if (month == 1) {
        // From January, December is stored before the year goes back, so the single layout made by
        // CalendarNewYear already shows December of the year before.
        SetHolder(kCalendarMonthHolder, kMonthHolderLimit);
        CalendarNewYear(-1);
      } else {
        // The holder is one less than the month, so the previous month is month - 2: with May
        // shown (5) the holder becomes 3, April.
        SetHolder(kCalendarMonthHolder, month - 2);
        CalendarWrite();
      }
      break;
    case 5:
      CalendarShowHelp();
      // The other navigation cells lay out the month again, which ends by showing the parked
      // selection. Help changes no month, so the selection has to be parked and shown here.
      CalendarParkSelection(s.grid);
      ShowSelection(s.grid);
      break;
    case 6:
      if (month == 12) {
        SetHolder(kCalendarMonthHolder, 0);
        CalendarNewYear(1);
      } else {
        // The month shown is already one more than its holder, so storing it unchanged moves one
        // month on: 5 for May becomes the holder of June.
        SetHolder(kCalendarMonthHolder, month);
        CalendarWrite();
      }
      break;
    case 7: CalendarNewYear(1); break;
    default: break;
  }
}

void CalendarEnterCell(int row, int column) {
  // These cells have already acted when they were selected; entering one must not also be read as
  // choosing a day.
  if (row == kCalendarNavRow && column >= kCalendarNavFirstColumn) return;
  if (row < 1 || row > kCalendarRows || column < 1 || column > kCalendarColumns) return;
  // The day is read back from the cell's text, so the text of a day cell must stay a plain number.
  // A cell that gives no positive number leaves the calendar open.
  const int day = GuiVal(Calendar().grid.at(row, column).text).ToShort();
  if (day > 0) CalendarEnd(day);
}

void CalendarDrawDayCell(std::uintptr_t hps, std::int32_t x, std::int32_t y, std::int32_t w,
                         std::int32_t h, int row, int column) {
  // Checked before the grid is indexed, since row and column come straight from the draw message.
  if (row < 1 || row > kCalendarRows || column < 1 || column > kCalendarColumns) return;
  CalendarDrawCell(hps, x, y, w, h, column, Calendar().grid.at(row, column).text, MarkedDay());
}

void CalendarDrawCell(std::uintptr_t hps, std::int32_t x, std::int32_t y, std::int32_t w,
                      std::int32_t h, int column, const String& text, std::int16_t markedDay) {
  const RECTL cell{x, y, x + w, y + h};
  // The cell's colours are RGB, whatever mode the presentation space was handed over in.
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  WinFillRect(hps, &cell, kCalendarCellBackground);
  GpiSetColor(hps, static_cast<LONG>(CalendarDayColour(column, text, markedDay)));
  GpiSetBackColor(hps, kCalendarCellBackground);
  const POINTL at{x + 3, y + 3};
  GpiCharStringAt(hps, &at, text.Length(), text.c_str());
  // Two outlines of equal size, the light one a pixel further right and up, give an etched edge.
  // For a cell at 0, 0 of 20 by 16 the first runs from (0, 0) to (20, 16), the second from (1, 1)
  // to (21, 17). The light one is drawn last and wins where they cross.
  const std::pair<POINTL, POINTL> outlines[] = {{{x, y}, {x + w, y + h}}, {{x + 1, y + 1}, {x + 1 + w, y + 1 + h}}};
  const LONG colours[] = {kCalendarShadow, kCalendarLight};
  for (int i = 0; i < 2; ++i) {
    GpiSetColor(hps, colours[i]);
    // GpiBox draws from the current position to the corner it is given, so the first corner has to
    // be set by a move.
    GpiMove(hps, &outlines[i].first);
    GpiBox(hps, DRO_OUTLINE, &outlines[i].second, 0, 0);
  }
}

namespace {

// The two public overloads meet here, each giving one form of owner and leaving the other empty.
// The run goes from loading and limits through the starting date and first layout to the modal
// loop, then reads the answer and unloads. The state is shared, so runs must follow one another
// and not nest.
void PickDate(_WINDOW* owner, HWND ownerHandle, std::int16_t* year, std::int16_t* month,
              std::int16_t* day, std::int32_t help) {
  CalendarState& s = Calendar();
  s.help = help;
  s.result = 0;
  CommonRegisterWindows();
  s.window.Set(nullptr, kCalendarId, "Frame", F_CaldProc, CommonModule());
  const bool loaded = CommonLoad(s.window, owner, ownerHandle);
  // From here on the frame tells the other functions that there is a window to draw into and to
  // dismiss.
  s.frame = loaded ? s.window.Handle() : 0;
  if (loaded) {
    // The limits come before the values, as a spin button judges each value by the limits it has
    // at that moment.
    GuiSpinSetLimits(&s.window[kCalendarYearHolder], 0, kYearLimit);
    GuiSpinSetLimits(&s.window[kCalendarMonthHolder], 0, kMonthHolderLimit);
    GuiSpinSetLimits(&s.window[kCalendarDayHolder], 0, kDayHolderLimit);
  }

  const double now = GuiNow();
  // Each zero field is filled by itself: day 0 with month 5 gives today's day number in May. This
  // is done before the check for a failed load, so the caller gets a filled-in date even when no
  // window opens.
  if (*day == 0) *day = static_cast<std::int16_t>(GuiDay(now));
  if (*month == 0) *month = static_cast<std::int16_t>(GuiMonth(now));
  if (*year == 0) *year = static_cast<std::int16_t>(GuiYear(now));
  if (!loaded) return;

  // A spin button refuses a value outside its limits and keeps the one it had, so a start
  // outside them is brought inside: a starting month of 13 shows December rather than a
  // month left over from the holder's start.
  auto clamp = [](int v, int low, int high) { return v < low ? low : v > high ? high : v; };
  // A starting day of 40 becomes 39 in the holder's count and is brought down to 30, which marks
  // day 31.
  SetHolder(kCalendarDayHolder, clamp(*day - 1, 0, kDayHolderLimit));
  SetHolder(kCalendarMonthHolder, clamp(*month - 1, 0, kMonthHolderLimit));
  SetHolder(kCalendarYearHolder, clamp(*year, 0, kYearLimit));
  CalendarWrite();
  // The seven texts from 34 on run from Sunday like the heading ids, so one index serves both. Two
  // characters fit the narrow columns.
  for (int i = 0; i < 7; ++i)
    s.window[static_cast<USHORT>(kFirstHeading + i)].SetText(FirstCharacters(StrFromTable(34 + i), 2));

  // Blocks until CalendarEnd dismisses the window and returns the value given there.
  const auto r = static_cast<std::int32_t>(s.window.Process());
  // A positive result is the chosen day. Month and year are read from the holders, which must
  // happen before Unload takes the spin buttons away.
  if (r >= 1) {
    *day = static_cast<std::int16_t>(r);
    *month = ShownMonth();
    *year = ShownYear();
  }
  s.window.Unload();
  // With the frame cleared, a later call to CalendarWrite or CalendarEnd finds no window and sends
  // nothing to the one just unloaded.
  s.frame = 0;
  s.popup = 0;
}

}  // namespace

void CalendarPickDate(HWND owner, std::int16_t* year, std::int16_t* month, std::int16_t* day,
                      std::int32_t help) {
  PickDate(nullptr, owner, year, month, day, help);
}

void CalendarPickDate(_WINDOW* owner, std::int16_t* year, std::int16_t* month, std::int16_t* day,
                      std::int32_t help) {
  PickDate(owner, 0, year, month, day, help);
}
