// The reconcile window's template, menu bar and accelerator table (3000 of the program's
// own module), in dialog units with the origin at the bottom left. The tool bar's buttons
// and panels are its children, made at create (RecToolBarMake). Texts given here are
// replaced by numbered texts at create; they are the English ones so the fit check sees
// what the user sees.
#include "match/Reconcile.h"
#include "platform/gui/window/guikit.h"
#include "platform/pm/pmrich.h"

namespace {

using dos::MenuItem;
// Builds the window's fixed parts as data: menu bar, accelerators and dialog, tied together by the
// one id kFRec and registered under module 0. Registration has to come before the window is
// loaded. The tool bar's children are made separately by RecToolBarMake, which needs the frame and
// its kToolBar control to exist, and RecTool then reaches them by id. Menu items, accelerators and
// dialog controls share the kCmd and control ids that the rest of the window's code uses.
constexpr USHORT T = MIS_TEXT, S = MIS_SUBMENU;
const MenuItem kSep{0, "", MIS_SEPARATOR, 0, {}};
MenuItem Item(USHORT id, const char* text, USHORT attr = 0) { return MenuItem{id, text, T, attr, {}}; }
MenuItem Sub(USHORT id, const char* text, std::vector<MenuItem> items) {
  return MenuItem{id, text, S, 0, std::move(items)};
}

// Date is the one sort item that starts checked. The load reads these check marks through
// MenuChecked to choose how lines are formatted for sorting, so the first load sorts by date.
MENUTEMPLATE MenuBar() {
  return MENUTEMPLATE{kFRec, {
      Sub(kMenuOptions, "Records", {
          Item(kCmdCreate, "Create..."), Item(kCmdEdit, "Edit..."), Item(kCmdDelete, "Destroy"),
          Item(kCmdVoid, "Void"), kSep, Item(kCmdMarkAll, "Mark all"), Item(kCmdMarkNone, "Mark none"), kSep,
          Item(kCmdReconcile, "Reconcile"), kSep, Item(kCmdClose, "Close")}),
      Sub(kMenuSort, "Sort", {Item(kCmdSortDate, "Date", MIA_CHECKED), Item(kCmdSortNumber, "Number / Code"),
                              Item(kCmdSortPayee, "Payee")}),
      Sub(kMenuUtilities, "Utilities", {Item(kCmdCalculator, "Calculator..."), Item(kCmdCalendar, "Calendar..."),
                                        kSep, Item(kCmdGraphs, "Graphs..."), Item(kCmdPrint, "Print...")}),
      Item(kCmdHelp, "Help")}};
}

// Esc goes in as a virtual key, while the other entries match characters.
ACCELTEMPLATE Accelerators() {
  std::vector<ACCEL> a;
  a.push_back({AF_VIRTUALKEY, VK_ESC, kCmdClose});
  const struct { char key; USHORT cmd; USHORT fs; } keys[] = {
      {'c', kCmdCreate, AF_CONTROL}, {'e', kCmdEdit, AF_CONTROL}, {'d', kCmdDelete, AF_CONTROL},
      {'v', kCmdVoid, AF_CONTROL}, {'r', kCmdReconcile, AF_CONTROL}, {'u', kCmdCalculator, AF_ALT | AF_SHIFT},
      {'a', kCmdCalendar, AF_ALT | AF_SHIFT}, {'g', kCmdGraphs, AF_CONTROL}, {'p', kCmdPrint, AF_CONTROL}};
  // A character accelerator tells upper from lower case, so each letter is entered twice and works
  // with Caps Lock or Shift too. For 'c', 'c' - 'a' + 'A' gives 'C'. The sum holds for lower-case
  // letters only, which is why '/' and '\\' are added on their own below.
  for (const auto& k : keys) {
    a.push_back({static_cast<USHORT>(AF_CHAR | k.fs), static_cast<USHORT>(k.key), k.cmd});
    a.push_back({static_cast<USHORT>(AF_CHAR | k.fs), static_cast<USHORT>(k.key - 'a' + 'A'), k.cmd});
  }
  a.push_back({AF_CHAR | AF_CONTROL, '/', kCmdMarkAll});
  a.push_back({AF_CHAR | AF_CONTROL, '\\', kCmdMarkNone});
  return ACCELTEMPLATE{kFRec, std::move(a)};
}

constexpr ULONG kField = ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP;
constexpr ULONG kAmount = kField | ES_RIGHT;
constexpr ULONG kLabel = SS_TEXT | DT_LEFT | DT_VCENTER;
constexpr ULONG kSmallButton = WS_TABSTOP | PBS_NOPOINTERFOCUS;

// Each row gives x, y, width and height, with y counted upwards. The tool bar at 212 with height
// 20 reaches the template's top at 232; the uncleared list spans 12 to 210, between the status
// line and the bar, and its 116 + 244 meets the right edge at 360.
const DLGTEMPLATE kTemplate{
    kFRec, nullptr, "Reconcile", 0, 0, 360, 232, 0,
    FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINMAX | FCF_MENU | FCF_ACCELTABLE, "8.Helv",
    {
        {GUI_TOOLBAR, kToolBar, "", 0, 212, 360, 20, WS_VISIBLE},
        {WC_STATIC, kPrevLabel, "Previous balance:", 4, 196, 108, 8, kLabel},
        {WC_ENTRYFIELD, kPrevBalance, "", 4, 186, 88, 8, kAmount | WS_GROUP},
        {GUI_PICBUTTON, kPrevCalc, "=", 96, 184, 16, 12, kSmallButton},
        {WC_STATIC, kItemsLabel, "Credit / Debit:", 4, 172, 108, 8, kLabel},
        {WC_LISTBOX, kItems, "", 4, 104, 108, 66, LS_OWNERDRAW | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, kItemAdd, "Add", 4, 86, 52, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kItemDelete, "Delete", 60, 86, 52, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED},
        {WC_STATIC, kDateLabel, "Statement date:", 4, 72, 108, 8, kLabel},
        {WC_ENTRYFIELD, kStatementDate, "", 4, 60, 70, 8, kField | WS_GROUP},
        {GUI_PICBUTTON, kDateButton, "...", 78, 58, 16, 12, kSmallButton},
        {WC_STATIC, kNewLabel, "New balance:", 4, 46, 108, 8, kLabel},
        {WC_ENTRYFIELD, kNewBalance, "", 4, 34, 88, 8, kAmount | WS_GROUP},
        {GUI_PICBUTTON, kNewCalc, "=", 96, 32, 16, 12, kSmallButton},
        {WC_BUTTON, kRecalc, "Recalculate", 4, 14, 108, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_LISTBOX, kUncleared, "", 116, 12, 244, 198, LS_OWNERDRAW | LS_EXTENDEDSEL | WS_TABSTOP | WS_GROUP},
        {WC_STATIC, kStatus, "", 0, 0, 360, 10, SS_TEXT | DT_LEFT | DT_VCENTER},
    }};

}  // namespace

void ReconcileTemplatesRegister() {
  WinRegisterDlgTemplate(0, kTemplate);
  WinRegisterMenuTemplate(0, MenuBar());
  WinRegisterAccelTemplate(0, Accelerators());
}

// The tool bar's eight buttons and the three total panels after them.
void RecToolBarMake() {
  const HWND frame = FRec().Handle();
  const HWND bar = WinWindowFromID(frame, kToolBar);
  const SIZEL b = WinDialogUnitsToPixels("8.Helv", 24, 16);
  const SIZEL date = WinDialogUnitsToPixels("8.Helv", 48, 16);
  const SIZEL panel = WinDialogUnitsToPixels("8.Helv", 40, 12);
  const SIZEL gap = WinDialogUnitsToPixels("8.Helv", 2, 2);
  // Indexed by id - kToolCreate, so the captions must keep the order of the button ids, which must
  // run without gaps up to kToolFromDate.
  static const char* const kCaptions[] = {"New", "Rec", "Print", "Graph", "Del", "Calc", "Cal", ""};
  LONG x = gap.cx;
  for (USHORT id = kToolCreate; id <= kToolFromDate; ++id) {
    // Print and graphs stay disabled until tUnclearedLoad finds at least one line in the list.
    const bool offAtFirst = id == kToolPrint || id == kToolGraphs || id == kToolDelete;
    const LONG cx = id == kToolFromDate ? date.cx : b.cx;
    // The bar is the parent, which places and clips the button, but the frame is the owner, so the
    // button's notifications go to the frame.
    WinCreateWindow(bar, GUI_PICBUTTON, kCaptions[id - kToolCreate],
                    WS_VISIBLE | PBS_NOPOINTERFOCUS | (offAtFirst ? WS_DISABLED : 0), x, gap.cy, cx, b.cy, frame,
                    HWND_TOP, id, nullptr, nullptr);
    x += cx + gap.cx;
  }
  WinSendMsg(bar, TBM_ADDSEPARATOR, 0, 0);
  // The panels read 0 until PanelsShow writes the first totals.
  for (USHORT id = kMarkedCredits; id <= kClearedBalance; ++id)
    WinCreateWindow(bar, WC_STATIC, "0", WS_VISIBLE | SS_TEXT | DT_RIGHT | DT_VCENTER, x, gap.cy + 2, panel.cx,
                    panel.cy, frame, HWND_TOP, id, nullptr, nullptr);
}

// The lookup takes two steps because these controls are children of the bar, not of the frame.
_WINDOW* RecTool(USHORT id) { return FRec().Control(kToolBar)->Control(id); }
