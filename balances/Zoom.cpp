// The detail list window "Zoom" (template 3035, client "qdbalances_DZoom"): the owner-drawn
// lines of a forecast, a range balance or a split listing, and the flag chooser.
#include <cstring>

#include "balances/ListLines.h"
#include "balances/Splits.h"
#include "balances/Windows.h"
#include "common/WinPos.h"
#include "platform/gui/core/Files.h"

namespace {

constexpr USHORT kOk = DID_OK, kCancel = DID_CANCEL;
constexpr const char* kZoomPosName = "Zoom";
constexpr std::int32_t kTextClose = 70, kTextOk = 50, kTextCancel = 52, kTextFlag = 885, kTextNoFlag = 343;
// Our own text: a detail list longer than a list box can hold.
constexpr std::int32_t kTextListFull = 9001;
constexpr ULONG kBitmapPostdated = 1006, kBitmapSplit = 1007;
constexpr LONG kListBottom = 50;

// LS_OWNERDRAW makes the list ask for its line height and for the drawing of each line through
// WM_MEASUREITEM and WM_DRAWITEM. Cancel is hidden and disabled because only the flag chooser
// offers it; RecordSetFlag brings it up.
const DLGTEMPLATE kTemplate = {
    kZoomTemplate, kZoomClass, "Zoom", 0, 0, 300, 180, 0, FCF_TITLEBAR | FCF_MAXBUTTON | FCF_SIZEBORDER, nullptr,
    {
        {WC_LISTBOX, kZoomList, "", 0, 30, 300, 150, LS_OWNERDRAW | LS_NOADJUSTPOS | WS_TABSTOP},
        {WC_BUTTON, kOk, "~OK", 6, 6, 50, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_DISABLED},
        {WC_BUTTON, kCancel, "~Cancel", 60, 6, 50, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED | WS_HIDE},
        {WC_BUTTON, kHelpButton, "Help", 114, 6, 50, 14, BS_PUSHBUTTON | BS_HELP | WS_HIDE},
        {WC_ENTRYFIELD, kFieldCard, "0", 0, 0, 10, 8, WS_HIDE},
        {WC_ENTRYFIELD, kFieldAccount, "0", 0, 0, 10, 8, WS_HIDE},
        {WC_ENTRYFIELD, kFieldMode, "0", 0, 0, 10, 8, WS_HIDE},
        {WC_ENTRYFIELD, kFieldCaller, "0", 0, 0, 10, 8, WS_HIDE},
    }};

// Per window: the resource module and the list's font measures.
HMODULE g_resources = 0;
// Both stay 0 until the list asks for its line height; DZoomDrawItem takes 6 for a character width
// of 0.
LONG g_charWidth = 0, g_baseline = 0;

HWND Zoom() { return BalancesWin().zoom.Handle(); }
HWND List() { return WinWindowFromID(Zoom(), kZoomList); }

// Keeps a strip of 50 at the bottom for the buttons and gives the list the rest: a height of 400
// leaves 350, and a height of 40 would give -10, which is taken as 0. The position is saved only
// while the window is visible, so that the sizing done during creation does not overwrite the
// stored one.
void Layout(HWND hwnd) {
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  const LONG h = r.yTop - r.yBottom - kListBottom;
  WinSetWindowPos(WinWindowFromID(hwnd, kZoomList), 0, r.xLeft, kListBottom, r.xRight - r.xLeft, h > 0 ? h : 0,
                  SWP_MOVE | SWP_SIZE);
  if (WinIsWindowVisible(hwnd)) WinSavePos(kZoomPosName, hwnd);
}

// The widths start afresh with each window, or a new list would keep the wide columns of the last
// one. When the resource module cannot be loaded the handle stays 0, and drawing falls back to a
// system bitmap or leaves the split bitmap out.
void DZoomCreate(HWND hwnd) {
  const std::string path = FileSystemPath("du_vodu.dll").string();
  if (DosLoadModule(path, &g_resources) != 0) g_resources = 0;
  BalancesHookHelp();
  BalancesModule().widths = DetailWidths{};
  g_charWidth = 0;
  g_baseline = 0;
  WinRestorePos(kZoomPosName, hwnd, 1);
  Layout(hwnd);
}

void DZoomDestroy() {
  BalancesReleaseHelp();
  if (g_resources != 0) DosFreeModule(g_resources);
  g_resources = 0;
}

void DZoomClose() { BalancesWin().zoom.Unload(); }

// Measures the list's font once for all lines and keeps the results for drawing. The height of 12
// stands in when the metrics give none.
MRESULT DZoomMeasure() {
  const HPS ps = WinGetPS(List());
  FONTMETRICS fm;
  GpiQueryFontMetrics(ps, sizeof fm, &fm);
  WinReleasePS(ps);
  g_charWidth = fm.lAveCharWidth;
  g_baseline = fm.lMaxBaselineExt;
  return static_cast<MRESULT>(g_baseline > 0 ? g_baseline : 12);
}

// DT_ERASERECT paints the whole cell in the back colour, which is how a selected line gets its
// dark ground. A cell with no width left, as in a very narrow window, is skipped.
void DrawTextIn(HPS hps, const String& text, LONG left, LONG right, LONG bottom, LONG top, ULONG align,
                LONG fore, LONG back) {
  RECTL r{left, bottom, right, top};
  if (r.xRight <= r.xLeft) return;
  WinDrawText(hps, text.Length(), text.c_str(), &r, fore, back, align | DT_VCENTER | DT_ERASERECT);
}

// Draws two kinds of line. Text that ParseSubItemText refuses is taken as a file name of the flag
// chooser and drawn with that file's icon; all other text is split into columns. With a line from
// 0 to 480 and a character width of 6, the margin is 30, the date starts there, and the number
// starts at 30 + 78 = 108. With a number width of 5, the payee starts at 108 + 48 = 156.
MRESULT DZoomDrawItem(OWNERITEM* oi) {
  const LONG L = oi->rclItem.xLeft, B = oi->rclItem.yBottom, R = oi->rclItem.xRight, T = oi->rclItem.yTop;
  const LONG W = g_charWidth > 0 ? g_charWidth : 6;
  const LONG M = (R - L) / 16;
  const bool selected = oi->fsState != 0;
  const LONG fore = selected ? CLR_WHITE : CLR_BLACK, back = selected ? CLR_DARKGRAY : CLR_WHITE;
  WinFillRect(oi->hps, &oi->rclItem, CLR_WHITE);
  const String text(WinQueryLboxItemString(oi->hwnd, oi->idItem));
  _LBBOOKITEMS item;
  if (ParseSubItemText(text, &item) != 0) {
    DrawTextIn(oi->hps, text, M, R, B, T, DT_LEFT, fore, back);
    if (oi->idItem != 0) {
      if (const HPOINTER icon = WinLoadFileIcon(text.c_str(), FALSE)) {
        WinDrawPointer(oi->hps, L, B, icon, DP_MINI);
        WinFreeFileIcon(icon);
      }
    }
  } else {
    const DetailWidths w = BalancesModule().widths;
    const LONG numberLeft = M + 13 * W, numberRight = numberLeft + (w.number + 3) * W;
    if (item.sMark != kMarkSplit) DrawTextIn(oi->hps, item.szDate, M, numberLeft, B, T, DT_LEFT, fore, back);
    DrawTextIn(oi->hps, item.szNumber, numberLeft, numberRight, B, T, DT_LEFT, fore, back);
    // The payee gets the whole rest of the line and must be drawn before the amounts: their cells
    // erase what lies beneath, so a long payee is cut off there instead of running through the
    // figures.
    DrawTextIn(oi->hps, item.szPayee, numberRight, R - 3, B, T, DT_LEFT, fore, back);
    // Lines without a running balance put their amount at the right edge. With one, for a right
    // edge of 480, a character width of 6 and both widths 10, the balance takes 408 to 474 and the
    // amount 330 to 396.
    const bool withBalance = item.sMark >= 0 && item.sMark != kMarkRecord && item.sMark != kMarkWithSplits &&
                             item.sMark != kMarkSplit;
    if (withBalance) {
      const LONG balRight = R - W, balLeft = balRight - (w.balance + 1) * W;
      DrawTextIn(oi->hps, item.szBalance, balLeft, balRight, B, T, DT_RIGHT, fore, back);
      const LONG amtRight = balLeft - 2 * W;
      DrawTextIn(oi->hps, item.szAmount, amtRight - (w.amount + 1) * W, amtRight, B, T, DT_RIGHT, fore, back);
    } else {
      const LONG amtRight = R - W;
      DrawTextIn(oi->hps, item.szAmount, amtRight - (w.amount + 1) * W, amtRight, B, T, DT_RIGHT, fore, back);
    }
    HBITMAP bitmap = 0;
    if (item.sMark == kMarkPostdated || item.sMark == kMarkWithSplits) {
      if (g_resources != 0) bitmap = GpiLoadBitmap(oi->hps, g_resources, kBitmapPostdated, 8, 8);
      if (!bitmap) bitmap = WinGetSysBitmap(HWND_DESKTOP, SBMP_CHECKBOXES);
    } else if (item.sMark == kMarkSplit && g_resources != 0) {
      bitmap = GpiLoadBitmap(oi->hps, g_resources, kBitmapSplit, 8, 8);
    }
    if (bitmap) {
      RECTL margin{L, B, M, T};
      DrawBitmapCentred(oi->hps, bitmap, &margin);
      // The system's bitmap is a fresh copy too: every drawn line would otherwise keep one.
      GpiDeleteBitmap(bitmap);
    }
  }
  // With both states cleared, the list box takes the highlighting as done and does not add its own
  // over the colours drawn here.
  oi->fsState = 0;
  oi->fsStateOld = 0;
  return TRUE;
}

// In mode "1" the item handle of the selected line is the flag number, 0 for no flag. It is sent
// to the caller before the window closes, and without a selection the window stays open. In other
// modes this only closes the window.
void DZoomChoose() {
  const HWND z = Zoom();
  if (ItemText(z, kFieldMode) == String("1")) {
    const LONG index = WinQueryLboxSelectedItem(List());
    if (index < 0) return;
    const auto flag = static_cast<USHORT>(WinSendMsg(List(), LM_QUERYITEMHANDLE, static_cast<MPARAM>(index), 0));
    const HWND caller = static_cast<HWND>(GuiVal(ItemText(z, kFieldCaller)).ToInt64());
    if (caller != 0) WinSendMsg(caller, UM_FLAG_CHOSEN, flag, 0);
  }
  DZoomClose();
}

// Inserts at the end, so the order of the batch is kept. A handle can only be set once the
// insertion has returned the line's index. If 65,600 lines go into an empty list and the one at i
// = 65,532 is refused, the message reports 68 left out.
void DZoomAppend(const std::vector<ZoomItem>* items) {
  const HWND list = List();
  for (std::size_t i = 0; i < items->size(); ++i) {
    const ZoomItem& it = (*items)[i];
    const auto index = static_cast<LONG>(WinSendMsg(list, LM_INSERTITEM, static_cast<MPARAM>(LIT_END),
                                                    reinterpret_cast<MPARAM>(it.text.c_str())));
    if (index < 0) {
      // A list holds at most 65,532 lines (its indexes are 16-bit). The user is told how many
      // were left out rather than shown a list that silently ends early.
      const String text = Text(kTextListFull) + String(" ") + GuiStr(items->size() - i);
      WinMessageBox(HWND_DESKTOP, Zoom(), text.c_str(), "Quondar", 0, MB_OK | MB_WARNING | MB_MOVEABLE);
      break;
    }
    WinSendMsg(list, LM_SETITEMHANDLE, static_cast<MPARAM>(index), static_cast<MPARAM>(it.handle));
  }
}

void DZoomHelp() {
  switch (BalancesModule().helpMode) {
    case kHelpModeForecast: BalancesShowHelp(1175); break;
    case kHelpModeRange: BalancesShowHelp(1221); break;
    case kHelpModeFlags: BalancesShowHelp(1154); break;
    default: break;
  }
}

}  // namespace

MRESULT DZoomProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case GUI_CREATE: DZoomCreate(hwnd); return 0;
    case WM_DESTROY: DZoomDestroy(); break;
    case WM_SIZE: Layout(hwnd); GuiBroadcastMsg(hwnd, GUI_SIZE, mp1, mp2); break;
    case WM_MOVE: DZoomMove(hwnd); break;
    case WM_MEASUREITEM:
      if (SHORT1FROMMP(mp1) == kZoomList) return DZoomMeasure();
      break;
    case WM_DRAWITEM:
      if (SHORT1FROMMP(mp1) == kZoomList) return DZoomDrawItem(reinterpret_cast<OWNERITEM*>(mp2));
      break;
    case WM_CONTROL:
      if (SHORT1FROMMP(mp1) == kZoomList) {
        if (SHORT2FROMMP(mp1) == LN_SELECT) WinEnableControl(hwnd, kOk, WinQueryLboxSelectedItem(List()) >= 0);
        // Enter or a double click on a line chooses a flag; in a detail list it leaves the window
        // open.
        if (SHORT2FROMMP(mp1) == LN_ENTER && ItemText(hwnd, kFieldMode) == String("1")) DZoomChoose();
        return 0;
      }
      break;
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == kOk) DZoomChoose();
      else if (SHORT1FROMMP(mp1) == kCancel) DZoomClose();
      return 0;
    case WM_CLOSE: DZoomClose(); return 0;
    case WM_HELP: DZoomHelp(); return 0;
    case WM_PAINT: GuiFillBackground(hwnd); return 0;
    case WM_PRESPARAMCHANGED: WinInvalidateRect(hwnd, nullptr, TRUE); break;
    case WM_CHAR:
      if (GuiTabbing(hwnd, msg, mp1, mp2)) return 1;
      break;
    case UM_ZOOM_APPEND: DZoomAppend(reinterpret_cast<const std::vector<ZoomItem>*>(mp1)); return 0;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

void ZoomRegister(HMODULE module) { WinRegisterDlgTemplate(module, kTemplate); }

HWND BalancesZoomWindow() { return Zoom(); }

void DZoomMove(HWND frame) {
  if (WinIsWindowVisible(frame)) WinSavePos(kZoomPosName, frame);
}

// Returns FALSE without drawing when there is no rectangle or the bitmap's size cannot be read.
BOOL DrawBitmapCentred(HPS hps, HBITMAP bitmap, const RECTL* rect) {
  BITMAPINFOHEADER2 info;
  info.cbFix = sizeof info;
  if (!rect || !GpiQueryBitmapInfoHeader(bitmap, &info)) return FALSE;
  const auto width = static_cast<LONG>(info.cx), height = static_cast<LONG>(info.cy);
  // Halves rounded down, also when the bitmap is larger than the rectangle: it then stands
  // out evenly on both sides (the lower or left side by one pixel more when odd).
  auto half = [](LONG v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); };
  // A bitmap 8 wide in a rectangle of 20 starts 6 in. One 13 wide in a rectangle of 8 gives -5,
  // halved to -3, so it stands out 3 on the left and 2 on the right; plain division would give -2.
  POINTL at{rect->xLeft + half(rect->xRight - rect->xLeft - width), rect->yBottom + half(rect->yTop - rect->yBottom - height)};
  return WinDrawBitmap(hps, bitmap, nullptr, &at, 0, 0, DBM_IMAGEATTRS);
}

bool ZoomLoadFor(_WINDOW* dialog) {
  BalancesWindows& w = BalancesWin();
  // One binding serves one window: a result still open from an earlier run goes first.
  if (w.zoom.Handle()) w.zoom.Unload();
  w.zoom.Set(nullptr, kZoomTemplate, "Frame", DZoomProc, BalancesModuleHandle());
  if (!w.zoom.Load(dialog)) return false;
  for (USHORT id : {kFieldCard, kFieldAccount, kFieldMode, kFieldCaller})
    SetItemText(Zoom(), id, ItemText(dialog->Handle(), id));
  return true;
}

// Sent and not posted: the call returns only after the window has taken the lines, so the pointer
// to the caller's vector stays valid throughout. Without a window the lines are dropped.
void ZoomAppend(const std::vector<ZoomItem>& items) {
  if (const HWND z = Zoom()) WinSendMsg(z, UM_ZOOM_APPEND, reinterpret_cast<MPARAM>(&items), 0);
}

// These lines stand for no selectable record, so their item handle is 0.
void ZoomAppendLines(const std::vector<DetailLine>& lines) {
  std::vector<ZoomItem> items;
  items.reserve(lines.size());
  for (const DetailLine& l : lines) items.push_back({l.text, 0});
  ZoomAppend(items);
}

// Relabels OK as a close button and clears the list for a new result. Updating stays off from here
// until ZoomShow, so the lines go in without being drawn one by one.
void ZoomPrepareOk() {
  const HWND z = Zoom();
  String used("");
  SetItemText(z, kOk, TildeIt(kTextClose, &used));
  WinEnableControl(z, kOk, TRUE);
  WinEnableWindowUpdate(List(), FALSE);
  WinSendMsg(List(), LM_DELETEALL, 0, 0);
}

void ZoomShow() {
  const HWND z = Zoom();
  if (!z) return;
  const HWND list = List();
  if (WinQueryLboxCount(list) > 0) {
    const std::string first = WinQueryLboxItemString(list, 0);
    WinSendMsg(list, LM_SETITEMTEXT, 0, reinterpret_cast<MPARAM>(first.c_str()));
  }
  WinEnableWindowUpdate(list, TRUE);
  WinShowWindow(z, TRUE);
  WinSetActiveWindow(HWND_DESKTOP, z);
}

// Fills the window with the icon files whose names are numbers and returns without waiting for a
// choice. The result is 0 on each path and tells nothing; the chosen flag reaches the caller as
// UM_FLAG_CHOSEN. A window already open is left as it is.
std::int32_t RecordSetFlag(std::int32_t hwndCaller, std::int32_t hwndHelp) {
  BalancesEnsureStarted();
  BalancesWindows& w = BalancesWin();
  if (w.zoom.Handle()) return 0;
  BalancesModule().help = hwndHelp;
  BalancesModule().helpMode = kHelpModeFlags;
  w.zoom.Set(nullptr, kZoomTemplate, "Frame", DZoomProc, BalancesModuleHandle());
  if (!w.zoom.Load(nullptr)) return 0;
  const HWND z = Zoom();
  SetItemText(z, kFieldCaller, GuiStr(static_cast<std::uint32_t>(hwndCaller)));
  SetItemText(z, kFieldMode, String("1"));
  const HWND cancel = WinWindowFromID(z, kCancel);
  WinEnableWindow(cancel, TRUE);
  WinShowWindow(cancel, TRUE);
  // Stays disabled until a line is selected, when LN_SELECT enables it.
  WinEnableControl(z, kOk, FALSE);
  WinSetWindowText(z, (Text(kTextFlag) + String("...")).c_str());
  String used("");
  SetItemText(z, kOk, TildeIt(kTextOk, &used));
  SetItemText(z, kCancel, TildeIt(kTextCancel, &used));
  const HWND list = List();
  for (const String& found : FileFindAll("Icons\\*.ico", kFindFiles)) {
    const String name = FilePathName(found);
    const int dot = [&] {
      int last = -1;
      for (int i = 0; i < name.Length(); ++i)
        if (name[i] == '.') last = i;
      return last;
    }();
    const String stem = dot >= 0 ? GuiStrLeft(name, dot) : name;
    // "12.ico" gives the stem "12" and flag 12. Numbers below 1 are passed over, which keeps 0
    // free for the entry without a flag. The 16-bit cast turns 40000 into -25536, so such a file
    // is passed over too.
    const auto number = static_cast<std::int16_t>(GuiVal(stem).ToLong());
    if (number < 1) continue;
    const String text = String("Icons\\") + name;
    // Sorting goes by text, so 10.ico comes before 2.ico. The handle is set at the index the
    // insertion returned and stays with its line when later ones move it.
    const auto index = static_cast<LONG>(WinSendMsg(list, LM_INSERTITEM, static_cast<MPARAM>(LIT_SORTASCENDING),
                                                    reinterpret_cast<MPARAM>(text.c_str())));
    if (index >= 0) WinSendMsg(list, LM_SETITEMHANDLE, static_cast<MPARAM>(index), static_cast<MPARAM>(number));
  }
  const String none = String("<") + Text(kTextNoFlag) + String(">");
  // Inserted last and at position 0, so it stands above the sorted files, where DZoomDrawItem
  // expects the line without an icon.
  WinSendMsg(list, LM_INSERTITEM, 0, reinterpret_cast<MPARAM>(none.c_str()));
  WinSendMsg(list, LM_SETITEMHANDLE, 0, 0);
  WinShowWindow(z, TRUE);
  WinSetActiveWindow(HWND_DESKTOP, z);
  return 0;
}

// The file and profile handles are copies, so opening and closing them in SplitLinesLoad leaves
// the caller's variables as they were. The old lines go first; with no selection, or when the
// record set cannot be opened, the list therefore ends up empty. The widths carry on from earlier
// loads into the same window.
void RecordsLoadSplits(short file, AInfo* info, ProfileCache profile) {
  const HWND z = Zoom();
  if (!z) return;
  const HWND list = List();
  WinSendMsg(list, LM_DELETEALL, 0, 0);
  BalancesWin().zoom.SetProperty(kPropPointer, SPTR_WAIT);
  WinEnableWindowUpdate(list, FALSE);
  std::vector<SplitListLine> lines;
  SplitLinesLoad(&file, info, &profile, &lines, &BalancesModule().widths);
  std::vector<ZoomItem> items;
  for (const SplitListLine& l : lines) items.push_back({l.text, l.handle});
  ZoomAppend(items);
  BalancesWin().zoom.SetProperty(kPropPointer, SPTR_ARROW);
  WinEnableWindowUpdate(list, TRUE);
  if (WinQueryLboxCount(list) > 0) {
    const std::string first = WinQueryLboxItemString(list, 0);
    WinSendMsg(list, LM_SETITEMTEXT, 0, reinterpret_cast<MPARAM>(first.c_str()));
  }
}
