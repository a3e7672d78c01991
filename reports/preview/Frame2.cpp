// The preview page window (3096): the report lines in character cells of the preview font,
// scrolled by lines and, horizontally, in steps that hide the leading columns; the frame's
// commands in a popup menu; and the probe of the printed page, measured against the printer
// without spooling a job.
#include <algorithm>
#include <filesystem>

#include "common/WinPos.h"
#include "platform/dos/Module.h"
#include "platform/gui/window/Window.h"
#include "print/Fonts.h"
#include "print/Print.h"
#include "reports/Reports.h"
#include "reports/preview/Frame1.h"
#include "reports/preview/PageScroll.h"
#include "reports/preview/PageWindow.h"
#include "reports/preview/PreviewWindows.h"
#include "store/ErrorLog.h"
#include "store/LanguageText.h"

namespace {

constexpr ULONG kPanelPreview = 1151;
constexpr const char* kPageClass = "qdreports_Frame2";
constexpr const char* kDefaultPageFont = "8.Helv";
constexpr std::int32_t kTextFontRefused = 2647;
// The page font's one record, valid even while no page window exists. Frame2PresParamChanged
// measures with this text, not with the window's own setting.
String g_font(kDefaultPageFont);

// Positions are column steps, not pixels, so a page command moves as far as a line command. The
// start is read back from the bar itself, and a command not listed returns without a repaint.
void HorizontalScroll(USHORT command, SHORT slider) {
  PreviewHorzPos = static_cast<short>(SHORT1FROMMP(WinSendMsg(hwndPreviewHScroll, SBM_QUERYPOS, 0, 0)));
  switch (command) {
    case SB_LINELEFT:
    case SB_PAGELEFT: --PreviewHorzPos; break;
    case SB_LINERIGHT:
    case SB_PAGERIGHT: ++PreviewHorzPos; break;
    case SB_SLIDERPOSITION: PreviewHorzPos = slider; break;
    default: return;
  }
  WinSendMsg(hwndPreviewHScroll, SBM_SETPOS, static_cast<MPARAM>(static_cast<USHORT>(std::max<short>(PreviewHorzPos, 0))), 0);
  WinInvalidateRect(Frame2.Handle(), nullptr, TRUE);
}

void VerticalScroll(USHORT command, SHORT slider) {
  // Whole lines that fit the window, at least 1 so that paging always moves: a height of 400 with
  // lines of 16 gives 25.
  const std::int32_t page = std::max<std::int32_t>(1, LineHeight > 0 ? PreviewCy / LineHeight : 1);
  std::int32_t d = 0;
  switch (command) {
    case SB_LINEUP: d = -1; break;
    case SB_LINEDOWN: d = 1; break;
    case SB_PAGEUP: d = -page; break;
    case SB_PAGEDOWN: d = page; break;
    case SB_SLIDERPOSITION: d = VScrollLineOf(slider) - PreviewTopLine; break;
    default: break;
  }
  VScrollBy(d);
}

// Keys: Home and End jump, the arrows and pages scroll as their bars would; with Ctrl down
// they are left to the frame's accelerators.
bool PageKey(MPARAM mp1, MPARAM mp2) {
  const USHORT flags = SHORT1FROMMP(mp1), vk = SHORT2FROMMP(mp2);
  // Key releases are dropped too, or each press would scroll twice.
  if ((flags & KC_CTRL) || (flags & KC_KEYUP) || !(flags & KC_VIRTUALKEY)) return false;
  switch (vk) {
    case VK_HOME: VScrollBy(-PreviewTopLine); return true;
    case VK_END: VScrollBy(PreviewTopMax - PreviewTopLine); return true;
    case VK_UP: VerticalScroll(SB_LINEUP, 0); return true;
    case VK_DOWN: VerticalScroll(SB_LINEDOWN, 0); return true;
    case VK_PAGEUP: VerticalScroll(SB_PAGEUP, 0); return true;
    case VK_PAGEDOWN: VerticalScroll(SB_PAGEDOWN, 0); return true;
    case VK_LEFT: HorizontalScroll(SB_LINELEFT, 0); return true;
    case VK_RIGHT: HorizontalScroll(SB_LINERIGHT, 0); return true;
    default: return false;
  }
}

void PagePaint(HWND hwnd) {
  RECTL update{};
  const HPS hps = WinBeginPaint(hwnd, 0, &update);
  GpiFillBackground(hps, &update);
  // No line height means no measured font yet, and the divisions below would fail. The paint is
  // still begun and ended, which marks the area as painted.
  if (LineHeight > 0) {
    const std::int32_t first = std::max<std::int32_t>(0, (PreviewCy - update.yTop) / LineHeight + PreviewTopLine);
    const std::int32_t end = std::min<std::int32_t>(ReportLineCount, (PreviewCy - update.yBottom) / LineHeight + PreviewTopLine + 1);
    for (std::int32_t i = first; i < end; ++i) PageLineDraw(hps, i, static_cast<short>(i + 1 - PreviewTopLine));
  }
  WinEndPaint(hps);
}

void Frame2ContextMenu() {
  HMODULE module = 0;
  const std::string path = (std::filesystem::current_path() / "du_vodu.dll").string();
  if (DosLoadModule(path, &module) != 0) return;
  const HWND menu = WinLoadMenu(Frame2.Handle(), module, kPopupMenu);
  DosFreeModule(module);
  if (!menu) return;
  const USHORT def = PopupPrepare(menu);
  POINTL ptr{};
  WinQueryPointerPos(HWND_DESKTOP, &ptr);
  // The pointer comes in desktop coordinates, while the popup is placed relative to the page
  // window, its parent.
  WinMapWindowPoints(HWND_DESKTOP, Frame2.Handle(), &ptr, 1);
  WinPopupMenu(Frame2.Handle(), Frame2.Handle(), menu, ptr.x, ptr.y, def,
               PU_POSITIONONITEM | PU_HCONSTRAIN | PU_VCONSTRAIN | PU_SELECTITEM | PU_MOUSEBUTTON1 | PU_KEYBOARD);
}

// The popup's items run the frame's commands.
USHORT FrameCommandOf(USHORT popup) {
  // The first nine popup items match the frame's Options to Summary by offset: offset 4 gives
  // 2005, Budgets. Font follows directly in the popup but not in the frame's ids, where 2010 is
  // Close, so it is mapped by itself. The answer 0 means no command.
  if (popup >= kPopupOptions && popup <= kPopupOptions + 8) return static_cast<USHORT>(kCmdOptions + (popup - kPopupOptions));
  if (popup == kPopupOptions + 9) return kCmdFont;
  if (popup == kPopupClose) return kCmdClose;
  return 0;
}

// True ends the message in Frame2WndProc; false lets it go on to the second switch there and
// perhaps to the default procedure.
bool Frame2Messages(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_COMMAND: {
      const USHORT cmd = FrameCommandOf(SHORT1FROMMP(mp1));
      if (cmd) Frame1Command(cmd);
      return cmd != 0;
    }
    case WM_HELP:
      if (hwndHelp) WinSendMsg(static_cast<HWND>(hwndHelp), HM_DISPLAY_HELP, kPanelPreview, HM_RESOURCEID);
      return true;
    case WM_CHAR: return PageKey(mp1, mp2);
    case WM_PRESPARAMCHANGED:
      if (static_cast<ULONG>(mp1) == PP_FONTNAMESIZE) Frame2PresParamChanged();
      // False although handled: Frame2WndProc must still repaint the page with the new measures.
      return false;
    case WM_HSCROLL: HorizontalScroll(SHORT2FROMMP(mp2), static_cast<SHORT>(SHORT1FROMMP(mp2))); return false;
    case WM_VSCROLL: VerticalScroll(SHORT2FROMMP(mp2), static_cast<SHORT>(SHORT1FROMMP(mp2))); return false;
    case WM_PAINT: PagePaint(hwnd); return true;
    default: return false;
  }
}

MRESULT Frame2WndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Messages sent during creation arrive before Frame2Make has bound Frame2, and go to the default
  // procedure.
  if (Frame2.Handle() == 0) return GuiDefFrameProc(hwnd, msg, mp1, mp2);
  if (Frame2Messages(hwnd, msg, mp1, mp2)) return 0;
  switch (msg) {
    case WM_PRESPARAMCHANGED: WinInvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_BUTTON2UP: Frame2ContextMenu(); break;
    case WM_COMMAND: return 0;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

}  // namespace

// Must run before Frame2Make creates a window of this class. CS_SIZEREDRAW repaints the whole page
// on a size change, needed because rows are counted from the top while coordinates start at the
// bottom.
void Frame2ClassRegister() { WinRegisterClass(GuiAppInfo(), kPageClass, Frame2WndProc, CS_SIZEREDRAW | CS_MOVENOTIFY, 0); }

void Frame2Make() {
  const HWND frame = Frame1.Handle();
  // Created hidden and with a token size; Frame1Layout gives it its place and Frame1Create shows
  // it.
  const HWND page = WinCreateWindow(frame, kPageClass, "", 0, 0, 0, 10, 10, frame, HWND_TOP, kPageTemplate, nullptr, nullptr);
  Frame2.Set(&Frame1, kPageTemplate, nullptr, nullptr);
  // Both bars are children of the frame but owned by the page window. Scroll bars notify their
  // owner, so WM_VSCROLL and WM_HSCROLL reach Frame2WndProc and not the frame.
  hwndPreviewVScroll = WinCreateWindow(frame, WC_SCROLLBAR, "", WS_VISIBLE | SBS_VERT, 0, 0, 10, 10, page, HWND_TOP,
                                       kPageVScroll, nullptr, nullptr);
  hwndPreviewHScroll = WinCreateWindow(frame, WC_SCROLLBAR, "", WS_VISIBLE | SBS_HORZ, 0, 0, 10, 10, page, HWND_TOP,
                                       kPageHScroll, nullptr, nullptr);
  PreviewTopLine = 0;
  PreviewHorzPos = 0;
}

void PageFontSet(const String& font) {
  // Stored before the window is told, since the change message leads to Frame2PresParamChanged,
  // which reads it. The length passed on includes the closing zero.
  g_font = font;
  if (Frame2.Handle())
    WinSetPresParam(Frame2.Handle(), PP_FONTNAMESIZE, static_cast<ULONG>(font.Length() + 1), font.c_str());
}

String PageFont() { return g_font; }

String PageFontRead(const String& stored) {
  if (ParseFontText(stored.str()).usable) return stored;
  errorlog(String("PageFontRead : the stored font ") + stored + String(" is refused"));
  const String text = StrFromTable(kTextFontRefused) + String(" ") + stored;
  WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), text.c_str(), "Quondar", 0, MB_OK | MB_WARNING | MB_MOVEABLE);
  return String(kDefaultPageFont);
}

// Brings all measures in line with g_font: the cell size for the screen, then columns and lines
// for the printed page. Without a page window the screen measures keep their values.
void Frame2PresParamChanged() {
  if (const HWND page = Frame2.Handle()) {
    const HPS hps = WinGetPS(page);
    GpiSetFontName(hps, g_font.c_str());
    FONTMETRICS fm;
    GpiQueryFontMetrics(hps, sizeof fm, &fm);
    WinReleasePS(hps);
    CellWidth = fm.lAveCharWidth;
    LineHeight = fm.lMaxBaselineExt;
  }
  // The printed page in the preview font, from the printer's own measures: no job is spooled.
  Print_MeasureColsRows(g_font, &PrinterCols, &ReportLinesPerPage);
  // Two rows are held back from each printed page: 66 measured rows leave 64. The count is
  // measured afresh just before, so repeated calls do not shrink it further.
  ReportLinesPerPage = static_cast<short>(ReportLinesPerPage - 2);
  PageMetricsUpdate();
  VScrollReset();
}

USHORT PopupPrepare(HWND menu) {
  // The menu is loaded anew for each popup, so items only ever need disabling, not enabling again.
  if (ReportType == kReportNone)
    for (USHORT id : {kPopupSettings, kPopupAdjust})
      WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(id, TRUE), MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED));
  String used("");
  for (USHORT i = 0; i < 10; ++i) {
    // Index 9, after the nine shared command texts, is the font item. All items share one set of
    // mnemonics, Close included.
    const String t = TildeIt(i < 9 ? kCommandTexts[i] : kTextFont, &used) + String("...");
    WinSendMsg(menu, MM_SETITEMTEXT, kPopupOptions + i, reinterpret_cast<MPARAM>(t.c_str()));
  }
  const String close = TildeIt(kTextClose, &used);
  WinSendMsg(menu, MM_SETITEMTEXT, kPopupClose, reinterpret_cast<MPARAM>(close.c_str()));
  // The current report's item becomes the default, under the pointer when the popup opens. The
  // type is added to kPopupTransactions, so report types and popup items must keep the same order;
  // with no report chosen it is Options.
  return ReportType >= kReportTransactions && ReportType <= kReportSummary
             ? static_cast<USHORT>(kPopupTransactions + ReportType)
             : kPopupOptions;
}
