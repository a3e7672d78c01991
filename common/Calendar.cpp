// The calendar window F_Cald (template 3015) and the date picker.
#include "common/Calendar.h"

#include <filesystem>
#include <string>

#include "common/Common.h"
#include "common/Draw.h"
#include "platform/dos/Module.h"
#include "platform/gui/core/Date.h"
#include "platform/gui/core/Scaled.h"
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
constexpr std::int32_t kClosedBySystemMenu = 0;
constexpr std::int32_t kClosedByCalendar = -1;

// Title bar and system menu; the headings stand in one row above the grid, a column each.
// The year, month and day holders are the calendar's state (CalendarState); the grid is a
// value set of 6 rows and 7 columns of text items, the day cells drawn by the calendar.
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
        {WC_VALUESET, kGrid, "", 5, 4, 105, 68, VS_TEXT | VS_OWNERDRAW | WS_TABSTOP, nullptr,
         MAKELONG(kCalendarRows, kCalendarColumns)},
    }};

// The first n characters of a text, never cutting a UTF-8 sequence.
String FirstCharacters(const String& text, int n) {
  const std::string& t = text.str();
  std::size_t at = 0;
  for (int i = 0; i < n && at < t.size(); ++i) {
    ++at;
    while (at < t.size() && (static_cast<unsigned char>(t[at]) & 0xC0) == 0x80) ++at;
  }
  return String(t.substr(0, at));
}

HWND GridWindow() {
  const CalendarState& s = Calendar();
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
      WinSendMsg(vs, VM_SETITEM, at, reinterpret_cast<MPARAM>(cell.text.c_str()));
      WinSendMsg(vs, VM_SETITEMATTR, at, MPFROM2SHORT(VIA_DISABLED, cell.disabled ? TRUE : FALSE));
      WinSendMsg(vs, VM_SETITEMATTR, at, MPFROM2SHORT(VIA_OWNERDRAW, cell.ownerDraw ? TRUE : FALSE));
    }
  ShowSelection(g);
}

void CalendarEnd(std::int32_t result) {
  CalendarState& s = Calendar();
  s.result = result;
  if (s.frame) WinDismissDlg(s.frame, static_cast<ULONG>(result));
}

void CalendarPopupMenu() {
  CalendarState& s = Calendar();
  const USHORT item = static_cast<USHORT>(kCmdFirstMonth + s.monthHolder);
  const std::string path = (std::filesystem::current_path() / "du_vodu.dll").string();
  HMODULE module = 0;
  if (DosLoadModule(path, &module) != 0) {
    WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP),
                  "DosLoadModule error. Popup menu is unavailable.", "PM Quillery", 0,
                  MB_OK | MB_ERROR | MB_MOVEABLE);
    return;
  }
  const HWND menu = WinLoadMenu(s.frame, module, kCalendarMenu);
  DosFreeModule(module);
  if (!menu) return;
  s.popup = menu;
  POINTL pt;
  WinQueryPointerPos(HWND_DESKTOP, &pt);
  WinPopupMenu(HWND_DESKTOP, s.frame, menu, pt.x, pt.y, item,
               PU_POSITIONONITEM | PU_SELECTITEM | PU_HCONSTRAIN | PU_VCONSTRAIN | PU_MOUSEBUTTON1 |
                   PU_KEYBOARD);
}

MRESULT F_CaldCreate(HWND hwnd) {
  CalendarState& s = Calendar();
  s.grid = CalendarGrid();  // all 42 cells disabled and not owner-drawn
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
  WinSetWindowPos(hwnd, 0, at.x, at.y, 0, 0, SWP_MOVE);
  return 0;
}

// The value set asks for its owner-drawn items only (the day cells), naming the cell by
// MPFROM2SHORT(row, column); backgrounds and the other cells it draws itself.
MRESULT F_CaldDrawItem(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const auto* item = reinterpret_cast<const OWNERITEM*>(mp2);
  if (SHORT1FROMMP(mp1) != kGrid || !item) return WinDefDlgProc(hwnd, msg, mp1, mp2);
  const int row = SHORT1FROMMP(static_cast<MPARAM>(item->idItem));
  const int column = SHORT2FROMMP(static_cast<MPARAM>(item->idItem));
  const RECTL& r = item->rclItem;
  CalendarDrawDayCell(item->hps, r.xLeft, r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom, row, column);
  return 1;
}

// The background, an etched line under the weekday headings and a sunken frame around the
// grid, in the frame's pixels.
MRESULT F_CaldPaint(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const HWND grid = WinWindowFromID(hwnd, kGrid);
  if (!grid) return WinDefDlgProc(hwnd, msg, mp1, mp2);
  SWP v, heading;
  WinQueryWindowPos(grid, &v);
  WinQueryWindowPos(WinWindowFromID(hwnd, kFirstHeading), &heading);
  RECTL update;
  const HPS hps = WinBeginPaint(hwnd, 0, &update);
  RECTL all;
  WinQueryWindowRect(hwnd, &all);
  WinFillRect(hps, &all, CLR_BACKGROUND);
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  DrawALine(hps, v.x - 3, heading.y - 1, v.x + v.cx + 2, heading.y - 1, 0, 1);
  DrawAFrame(hps, v.x - 3, v.y - 3, v.x + v.cx + 2, v.y + v.cy + 2, 1);
  WinEndPaint(hps);
  return 0;
}

MRESULT F_CaldProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_PAINT: return F_CaldPaint(hwnd, msg, mp1, mp2);
    case WM_DRAWITEM: return F_CaldDrawItem(hwnd, msg, mp1, mp2);
    case WM_INITDLG: return F_CaldCreate(hwnd);
    case WM_CHAR:
      if (CalendarKey(SHORT1FROMMP(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2))) return 1;
      break;
    case WM_COMMAND:
      // Every command is the calendar's: the dialog's own OK and Cancel must not end the run
      // with 1 or 2, which the picker would take for a chosen day.
      if (SHORT1FROMMP(mp1) == DID_CANCEL) F_CaldM_Close();
      else CalendarCommand(SHORT1FROMMP(mp1));
      return 0;
    case WM_CONTROL:
      if (SHORT1FROMMP(mp1) == kGrid) {
        const int row = SHORT1FROMMP(mp2), column = SHORT2FROMMP(mp2);
        switch (SHORT2FROMMP(mp1)) {
          case VN_SELECT: CalendarSelectCell(row, column); return 0;
          case VN_ENTER: CalendarEnterCell(row, column); return 0;
          case VN_HELP: CalendarShowHelp(); return 0;
          default: break;
        }
      }
      break;
    case WM_HELP: CalendarShowHelp(); return 0;
    case WM_CLOSE: CalendarEnd(kClosedBySystemMenu); return 0;
    case WM_BUTTON2UP: CalendarPopupMenu(); break;
    case WM_PRESPARAMCHANGED: WinInvalidateRect(hwnd, nullptr, TRUE); break;
    default: break;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

}  // namespace

CalendarState& Calendar() {
  static CalendarState state;
  return state;
}

void CalendarRegister(HAB hab) {
  WinRegisterClass(hab, kCalendarClass, F_CaldProc, CS_MOVENOTIFY | CS_SIZEREDRAW, 0);
  WinRegisterDlgTemplate(CommonModule(), kCalendarTemplate);
}

void CalendarWrite() {
  CalendarState& s = Calendar();
  s.grid = CalendarLayout(s.year, static_cast<std::int16_t>(s.monthHolder + 1));
  if (s.frame) WinSetWindowText(s.frame, s.grid.title.c_str());
  ShowGrid(s.grid);
}

void CalendarNewMonth(std::int16_t month) {
  Calendar().monthHolder = static_cast<std::int16_t>(month - 1);
  CalendarWrite();
}

void CalendarNewYear(std::int16_t step) {
  CalendarState& s = Calendar();
  if (step == -1) s.year = s.year <= 0 ? 9999 : static_cast<std::int16_t>(s.year - 1);
  else s.year = s.year >= 9999 ? 0 : static_cast<std::int16_t>(s.year + 1);
  CalendarWrite();
}

void F_CaldM_Close() { CalendarEnd(kClosedByCalendar); }

void CalendarShowHelp() {
  const std::int32_t help = Calendar().help;
  if (help != 0) WinSendMsg(static_cast<HWND>(help), HM_DISPLAY_HELP, kCalendarHelpPanel, HM_RESOURCEID);
}

void CalendarCommand(std::uint16_t id) {
  if (id >= kCmdFirstMonth && id < kCmdFirstMonth + 12) CalendarNewMonth(static_cast<std::int16_t>(id - kCmdFirstMonth + 1));
  else if (id == kCmdNextYear) CalendarNewYear(1);
  else if (id == kCmdPreviousYear) CalendarNewYear(-1);
  else if (id == kCmdClose) F_CaldM_Close();
  else if (id == kCmdHelp) CalendarShowHelp();
}

bool CalendarKey(std::uint16_t flags, std::uint16_t character, std::uint16_t virtualKey) {
  if (flags & KC_KEYUP) return false;
  if ((flags & KC_VIRTUALKEY) && virtualKey == VK_ESC) {
    F_CaldM_Close();
    return true;
  }
  const char c = static_cast<char>(character & 0xFF);
  if (c >= '1' && c <= '9') CalendarNewMonth(static_cast<std::int16_t>(c - '0'));
  else if (c == '0') CalendarNewMonth(10);
  else if (c == '-') CalendarNewMonth(11);
  else if (c == '=') CalendarNewMonth(12);
  else if (c == 'n' || c == 'N') CalendarNewYear(1);
  else if (c == 'p' || c == 'P') CalendarNewYear(-1);
  else return false;
  return true;
}

void CalendarSelectCell(int row, int column) {
  if (row != kCalendarNavRow || column < kCalendarNavFirstColumn || column > kCalendarColumns) return;
  CalendarState& s = Calendar();
  switch (column) {
    case 3: CalendarNewYear(-1); break;
    case 4:
      if (s.monthHolder + 1 == 1) {
        s.monthHolder = 11;
        CalendarNewYear(-1);
      } else {
        s.monthHolder = static_cast<std::int16_t>(s.monthHolder - 1);
        CalendarWrite();
      }
      break;
    case 5:
      CalendarShowHelp();
      CalendarParkSelection(s.grid);
      ShowSelection(s.grid);
      break;
    case 6:
      if (s.monthHolder + 1 == 12) {
        s.monthHolder = 0;
        CalendarNewYear(1);
      } else {
        s.monthHolder = static_cast<std::int16_t>(s.monthHolder + 1);
        CalendarWrite();
      }
      break;
    case 7: CalendarNewYear(1); break;
    default: break;
  }
}

void CalendarEnterCell(int row, int column) {
  if (row == kCalendarNavRow && column >= kCalendarNavFirstColumn) return;
  if (row < 1 || row > kCalendarRows || column < 1 || column > kCalendarColumns) return;
  const int day = GuiVal(Calendar().grid.at(row, column).text).ToShort();
  if (day > 0) CalendarEnd(day);
}

void CalendarDrawDayCell(std::uintptr_t hps, std::int32_t x, std::int32_t y, std::int32_t w,
                         std::int32_t h, int row, int column) {
  if (row < 1 || row > kCalendarRows || column < 1 || column > kCalendarColumns) return;
  const CalendarState& s = Calendar();
  const String& text = s.grid.at(row, column).text;
  const RECTL cell{x, y, x + w, y + h};
  // The cell's colours are RGB, whatever mode the presentation space was handed over in.
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  WinFillRect(hps, &cell, kCalendarCellBackground);
  GpiSetColor(hps, static_cast<LONG>(CalendarDayColour(column, text, static_cast<std::int16_t>(s.dayHolder + 1))));
  GpiSetBackColor(hps, kCalendarCellBackground);
  const POINTL at{x + 3, y + 3};
  GpiCharStringAt(hps, &at, text.Length(), text.c_str());
  const std::pair<POINTL, POINTL> outlines[] = {{{x, y}, {x + w, y + h}}, {{x + 1, y + 1}, {x + 1 + w, y + 1 + h}}};
  const LONG colours[] = {kCalendarShadow, kCalendarLight};
  for (int i = 0; i < 2; ++i) {
    GpiSetColor(hps, colours[i]);
    GpiMove(hps, &outlines[i].first);
    GpiBox(hps, DRO_OUTLINE, &outlines[i].second, 0, 0);
  }
}

void CalendarPickDate(HWND owner, std::int16_t* year, std::int16_t* month, std::int16_t* day,
                      std::int32_t help) {
  CalendarState& s = Calendar();
  s.help = help;
  s.result = 0;
  CommonRegisterWindows();
  s.frame = WinLoadDlg(HWND_DESKTOP, owner ? owner : HWND_DESKTOP, F_CaldProc, CommonModule(),
                       kCalendarId, nullptr);

  const double now = GuiNow();
  if (*day == 0) *day = static_cast<std::int16_t>(GuiDay(now));
  if (*month == 0) *month = static_cast<std::int16_t>(GuiMonth(now));
  if (*year == 0) *year = static_cast<std::int16_t>(GuiYear(now));
  if (!s.frame) return;

  // The holders keep to their limits, as the spin buttons that hold them in the window do:
  // a starting month of 13 shows December rather than a month without a name.
  auto clamp = [](int v, int low, int high) { return static_cast<std::int16_t>(v < low ? low : v > high ? high : v); };
  s.dayHolder = clamp(*day - 1, 0, 30);
  s.monthHolder = clamp(*month - 1, 0, 11);
  s.year = clamp(*year, 0, 9999);
  CalendarWrite();
  for (int i = 0; i < 7; ++i)
    WinSetDlgItemText(s.frame, kFirstHeading + static_cast<ULONG>(i), FirstCharacters(StrFromTable(34 + i), 2).c_str());

  const auto r = static_cast<std::int32_t>(WinProcessDlg(s.frame));
  if (r >= 1) {
    *day = static_cast<std::int16_t>(r);
    *month = static_cast<std::int16_t>(s.monthHolder + 1);
    *year = s.year;
  }
  WinDestroyWindow(s.frame);
  s.frame = 0;
  s.popup = 0;
}
