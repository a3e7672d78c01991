// The desk's main window: its template, menu and accelerators, the window procedure that
// hands every message to its owner, the start-up work done while the window is created, the
// placement of the children, painting, and the close sequence.
#include <algorithm>

#include "common/Draw.h"
#include "common/Dialogs.h"
#include "common/WinPos.h"
#include "hub/Desk.h"
#include "platform/gui/core/Date.h"
#include "platform/gui/core/Files.h"
#include "posting/Posting.h"
#include "shared/help/HelpHook.h"
#include "shared/profile/Profile.h"
#include "store/ErrorLog.h"
#include "store/LanguageText.h"

namespace {

using MI = dos::MenuItem;
// MIS_TEXT alone, with an empty item list: an entry that sends its id as a command. Shortcut text
// after the tab is display only; the key itself works through the table built in Accelerators, so
// the two must be kept in step.
MI Item(USHORT id, const char* text, USHORT attr = 0) { return MI{id, text, MIS_TEXT, attr, {}}; }
MI Separator() { return MI{0, "", MIS_SEPARATOR, 0, {}}; }
// MIS_SUBMENU makes the entry open `items` instead of sending a command. The id still matters:
// WM_INITMENU carries it, and FrameProc uses it to prepare the Cards, Accounts and Window menus
// before they show.
MI Sub(USHORT id, const char* text, std::vector<MI> items, USHORT attr = 0) {
  return MI{id, text, static_cast<USHORT>(MIS_TEXT | MIS_SUBMENU), attr, std::move(items)};
}

const MENUTEMPLATE kMenu{kFrameId, {
    Sub(kMenuCards, "~Cards", {
        Item(kMenuCardAccess, "~Access\tShift+A"), Item(kMenuCardClose, "~Close\tShift+C"),
        Item(kMenuCardNew, "~New...\tShift+Insert"), Item(kMenuCardDestroy, "~Destroy...\tShift+Delete"),
        Item(kMenuCardSetup, "S~etup..."), Separator(), Item(kMenuArchives, "Archi~ves...\tShift+V"),
        Separator(), Item(kMenuSettings, "~Settings..."), Separator(),
        Item(kMenuCurrencies, "C~urrencies..."), Item(kMenuGraphs, "~Graphs..."),
        Item(kMenuNetWorth, "Net ~worth / Restore...", MIA_DISABLED),
        Item(kMenuReports, "Re~ports...\tCtrl+P", MIA_DISABLED),
        Separator(), Item(kMenuImportQif, "Import ~QIF..."), Separator(), Item(kMenuExit, "E~xit\tF3")}),
    Sub(kMenuAccounts, "~Accounts", {
        Item(kMenuAccountAccess, "~Access...\tCtrl+A"), Item(kMenuAccountClose, "~Close\tCtrl+C"),
        Separator(), Item(kMenuAccountNew, "~New...\tInsert"), Item(kMenuAccountDelete, "~Delete...\tDelete"),
        Item(kMenuAccountEdit, "~Edit..."), Separator(), Item(kMenuCreateRecord, "Create ~record..."),
        Item(kMenuRecalculate, "Recalculate"), Separator(), Item(kMenuImportOfx, "Import OFX...\tCtrl+O"),
        Item(kMenuImportQifStatement, "Import QIF...\tCtrl+Q"), Separator(),
        Item(kMenuExportQif, "Export ~QIF..."), Item(kMenuExportCsv, "Export CSV"), Separator(),
        Item(kMenuBudgets, "View ~budgets...\tCtrl+B"), Separator(),
        Sub(kMenuStatus, "Status", {Item(kMenuStatusClose, "Close", MIA_DISABLED), Item(kMenuStatusRestore, "Restore...")})},
        MIA_DISABLED),
    Sub(kMenuUtilities, "~Utilities", {
        Item(kMenuCalculator, "Calc~ulator\tAlt+Shift+U"), Item(kMenuCalendar, "C~alendar\tAlt+Shift+A")}),
    Sub(kMenuWindow, "~Window", {
        Item(kMenuFont, "~Font (254)..."), Separator(),
        Sub(kMenuSort, "~Sort accounts", {Item(kMenuSortName, "~Name"), Item(kMenuSortNumber, "N~umber"),
                                          Item(kMenuSortBalance, "~Balance"), Item(kMenuSortType, "~Type")}),
        Separator()}),
    Sub(kMenuHelp, "~Help", {
        Item(kMenuHelpContents, "~Help contents"), Item(kMenuGeneralHelp, "~General help"), Separator(),
        Item(kMenuProductInfo, "~Product information...")}),
}};

// Builds the key table under the frame's own id, the same id the menu and the dialog template
// carry. Each entry turns a key into a WM_COMMAND, so keys and menu items end in the same
// DispatchCommand case.
ACCELTEMPLATE Accelerators() {
  ACCELTEMPLATE t{kFrameId, {}};
  // A character accelerator matches the exact character code, so each letter is entered twice: for
  // 'A' the codes 65 and 97. With one of them missing, the shortcut would depend on the state of
  // Caps Lock.
  auto both = [&](char c, USHORT fs, USHORT cmd) {
    t.accels.push_back({static_cast<USHORT>(AF_CHAR | fs), static_cast<USHORT>(c), cmd});
    t.accels.push_back({static_cast<USHORT>(AF_CHAR | fs), static_cast<USHORT>(c - 'A' + 'a'), cmd});
  };
  both('A', AF_SHIFT, kMenuCardAccess);
  both('C', AF_SHIFT, kMenuCardClose);
  both('V', AF_SHIFT, kMenuArchives);
  both('P', AF_CONTROL, kMenuReports);
  // The letters A and C serve cards with Shift and accounts with Ctrl; only the modifier flag
  // tells the two commands apart.
  both('A', AF_CONTROL, kMenuAccountAccess);
  both('C', AF_CONTROL, kMenuAccountClose);
  both('O', AF_CONTROL, kMenuImportOfx);
  both('Q', AF_CONTROL, kMenuImportQifStatement);
  both('B', AF_CONTROL, kMenuBudgets);
  both('U', AF_ALT | AF_SHIFT, kMenuCalculator);
  both('A', AF_ALT | AF_SHIFT, kMenuCalendar);
  // Insert and Delete have no character code and go in once as virtual keys. Shift picks the card
  // command, the bare key the account command.
  t.accels.push_back({AF_VIRTUALKEY | AF_SHIFT, VK_INSERT, kMenuCardNew});
  t.accels.push_back({AF_VIRTUALKEY | AF_SHIFT, VK_DELETE, kMenuCardDestroy});
  t.accels.push_back({AF_VIRTUALKEY, VK_F3, kMenuExit});
  t.accels.push_back({AF_VIRTUALKEY, VK_INSERT, kMenuAccountNew});
  t.accels.push_back({AF_VIRTUALKEY, VK_DELETE, kMenuAccountDelete});
  return t;
}

// The main window. Positions in dialog units; the layout replaces them at run time. The
// status fields and tool bar buttons are made inside their bars at start-up.
// The window opens wide enough for the details view's left pane (up to the balances) at
// the default font.
const DLGTEMPLATE kFrameTemplate{kFrameId, nullptr, "Quondar - Service Desk", 0, 0, 640, 220, WS_VISIBLE,
    FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINMAX | FCF_ICON | FCF_ACCELTABLE, nullptr, {
    {GUI_CONTAINER, kCardsCnr, "ATM Cards", 3, 14, 56, 180,
     CCS_SINGLESEL | CCS_MINIICONS | CCS_READONLY | CCS_AUTOPOSITION | WS_TABSTOP},
    {GUI_CONTAINER, kAccountsCnr, "ATM Card Accounts", 107, 14, 530, 180,
     CCS_EXTENDSEL | CCS_MINIICONS | CCS_READONLY | CCS_AUTOPOSITION | WS_TABSTOP},
    {GUI_TOOLBAR, kToolBar, "Text", 0, 204, 640, 16, 0},
    {GUI_STATUSBAR, kStatusTop, "Text", 0, 0, 640, 10, 0},
    {GUI_STATUSBAR, kStatusBottom, "Text", 0, 0, 640, 10, 0},
}};


// One status field: the bar that owns it, its id and first text, and its left edge and width in
// horizontal dialog units. ChildrenCreate uses the units as they are, FrameLayout as shares of
// 390. The last field of either bar ends at 389 (254 + 135 and 261 + 128), so a changed width must
// keep within that.
struct FieldPlace { USHORT bar, id; const char* text; SHORT x, cx; };
constexpr FieldPlace kFields[] = {
    // The net worth takes more room than the template gave it: a six-figure amount fits.
    {kStatusTop, kFieldProduct, "Quondar", 2, 120}, {kStatusTop, kFieldCount, "0 accounts loaded.", 123, 130},
    {kStatusTop, kFieldNetWorth, "Net worth:", 254, 135}, {kStatusBottom, kFieldBalance, "Balance:", 2, 128},
    {kStatusBottom, kFieldAccessed, "Accessed:", 131, 128}, {kStatusBottom, kFieldReconciled, "Reconciled:", 261, 128},
};

// The sizing bar between the containers. Pressed, it follows the pointer sideways until the
// button is released; each move gives the containers their new widths. Neither container
// becomes narrower than kMinContainer.
constexpr LONG kMinContainer = 24;
// State of a drag of the sizing bar. pressX is the pointer's place inside the bar at the press,
// not in the main window, and has meaning only while `on` is set.
struct BarDrag {
  bool on = false;
  LONG pressX = 0;
};
// One instance is enough because there is one sizing bar and one window thread.
BarDrag& Drag() {
  static BarDrag drag;
  return drag;
}

// Moves the bar so that the pressed point stays under the pointer. pointerX is relative to the
// bar: with the bar at 200, pressed at 2 and the pointer now at 7, the bar goes to 205, where the
// pointer again reads 2. The bar moves first, since SizeBarMoved derives both container widths
// from its new position.
void SizeBarFollow(LONG pointerX) {
  const HWND bar = SizeBarHandle();
  SWP s, cards;
  WinQueryWindowPos(bar, &s);
  WinQueryWindowPos(CardsCnr(), &cards);
  const RECTL c = Frame().GetClientRect();
  LONG x = s.x + pointerX - Drag().pressX;
  // The cards container keeps kMinContainer, and so does the accounts container at the right.
  const LONG lowest = cards.x + 6 + kMinContainer, highest = c.xRight - 6 - kMinContainer - 10;
  // The lower limit is applied last and so wins when the window is too narrow for both. With the
  // cards container at 6 and a client width of 800, the limits are 36 and 760; SizeBarMoved turns
  // either one into a container exactly 24 wide.
  x = std::max(lowest, std::min(x, highest));
  // A pointer that moves up or down, or beyond a limit, leaves the position as it was; stopping
  // here saves resizing and repainting both containers for nothing.
  if (x == s.x) return;
  WinSetWindowPos(bar, 0, x, s.y, 0, 0, SWP_MOVE);
  SizeBarMoved();
}

// Window procedure of the "DSize" class. Painting, the drag and the pointer shape are handled
// here; commands and close requests are swallowed, so neither reaches the default frame handling
// for this child window.
MRESULT DSizeProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_PAINT: {
      HPS hps = WinBeginPaint(hwnd, 0, nullptr);
      // WinBeginPaint and WinEndPaint run even for a hidden bar, because that pair is what clears
      // the update region; only the fill is skipped.
      if (WinIsWindowVisible(hwnd)) GuiFillBackground(hwnd, hps);
      WinEndPaint(hps);
      return 0;
    }
    case WM_PRESPARAMCHANGED:
      WinInvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_COMMAND:
      return 0;
    case WM_BUTTON1DOWN:
      Drag().on = true;
      Drag().pressX = SHORT1FROMMP(mp1);
      return GuiDefFrameProc(hwnd, msg, mp1, mp2);
    case WM_MOUSEMOVE:
      // The bar moves sideways only: the west-east sizing pointer says so over it.
      WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_SIZEWE, FALSE));
      // The message word is unsigned, so the cast restores the sign: a pointer 5 pixels left of
      // the bar arrives as 65531 and must count as -5, or the bar would jump to the right limit.
      if (Drag().on) SizeBarFollow(static_cast<SHORT>(SHORT1FROMMP(mp1)));
      // Returning without the default procedure keeps the pointer shape just set.
      return 1;
    case WM_BUTTON1UP:
      Drag().on = false;
      return GuiDefFrameProc(hwnd, msg, mp1, mp2);
    case WM_CLOSE:
      return 0;
    default:
      return GuiDefFrameProc(hwnd, msg, mp1, mp2);
  }
}

constexpr std::int32_t kTextDesk = 19, kTextHelpTitle = 49, kTextHelp = 51, kTextBalance = 297,
                       kTextAccounts = 302, kTextAccessed = 610, kTextReconciled = 611,
                       kTextNetWorth = 613, kTextNoHelp = 630, kTextCards = 667, kTextRestore = 912;

// Pairs a menu item with the number of its language text and what follows that text. A null suffix
// is a special case, used for the net worth item, whose label Label composes from two texts.
struct Relabel { USHORT id; std::int32_t text; const char* suffix; };
// The order of marking decides the letters (2021 after 2022 and 2023).
constexpr Relabel kBar[] = {{kMenuCards, 667, ""}, {kMenuAccounts, 302, ""}, {kMenuUtilities, 454, ""},
                            {kMenuWindow, 455, ""}, {kMenuHelp, 51, ""}};
constexpr Relabel kCardsItems[] = {
    {kMenuCardAccess, 671, "\tShift+A"}, {kMenuCardClose, 70, "\tShift+C"}, {kMenuCardNew, 672, "...\tShift+Insert"},
    {kMenuCardDestroy, 63, "...\tShift+Delete"}, {kMenuCardSetup, 442, "..."}, {kMenuArchives, 237, "...\tShift+V"},
    {kMenuSettings, 906, "..."}, {kMenuCurrencies, 239, "..."}, {kMenuGraphs, 458, "..."}, {kMenuNetWorth, 613, nullptr},
    {kMenuReports, 268, "...\tCtrl+P"}, {kMenuImportQif, 674, "..."}, {kMenuExit, 675, "\tF3"}};
constexpr Relabel kAccountItems[] = {
    {kMenuAccountAccess, 671, "...\tCtrl+A"}, {kMenuAccountClose, 908, "\tCtrl+C"}, {kMenuAccountNew, 672, "...\tInsert"},
    {kMenuAccountDelete, 63, "...\tDelete"}, {kMenuAccountEdit, 906, "..."}, {kMenuCreateRecord, 617, "..."},
    {kMenuImportOfx, 73, " OFX...\tCtrl+O"}, {kMenuImportQifStatement, 73, " QIF...\tCtrl+Q"},
    {kMenuRecalculate, 439, ""}, {kMenuExportQif, 676, "..."}, {kMenuExportCsv, 817, " CSV ..."},
    {kMenuBudgets, 127, "...\tCtrl+B"}, {kMenuStatus, 542, ""}};
constexpr Relabel kStatusItems[] = {{kMenuStatusClose, 909, ""}, {kMenuStatusRestore, 912, "..."}};
constexpr Relabel kUtilityItems[] = {{kMenuCalculator, 456, "...\tAlt+Shift+U"}, {kMenuCalendar, 897, "...\tAlt+Shift+A"}};
constexpr Relabel kWindowItems[] = {{kMenuFont, 254, "..."}, {kMenuSort, 677, ""}};
constexpr Relabel kSortItems[] = {{kMenuSortName, 657, ""}, {kMenuSortNumber, 139, ""}, {kMenuSortBalance, 297, ""},
                                  {kMenuSortType, 3, ""}};
constexpr Relabel kHelpItems[] = {{kMenuHelpContents, 460, ""}, {kMenuGeneralHelp, 461, ""}, {kMenuProductInfo, 462, "..."}};

// Looked up at each use, so no menu handle has to be kept valid across the frame's life.
HWND Menu() { return WinWindowFromID(FrameHandle(), FID_MENU); }

// Puts one translated label into the menu. `used` goes from item to item through TildeIt, so the
// letter marked for one item depends on those marked before it. The suffix is added after the
// marking and therefore takes no part in the choice of a letter.
void Label(const Relabel& r, String* used) {
  String t = TildeIt(r.text, used);
  if (r.suffix) t += String(r.suffix);
  else t += String(" / ") + Text(kTextRestore) + String("...");  // Net worth / Restore...
  // Sent, not posted: `t` is a local string and must outlive the handling of the message.
  WinSendMsg(Menu(), MM_SETITEMTEXT, r.id, reinterpret_cast<MPARAM>(t.c_str()));
}
// Taking the array by reference lets the compiler supply its length, so a table can grow without a
// count to maintain.
template <std::size_t N>
void LabelAll(const Relabel (&items)[N], String* used) {
  for (const Relabel& r : items) Label(r, used);
}

// Replaces the template's English labels with the suite's language. Marked letters need to differ
// only within one menu, so each menu starts with an empty string of used letters; passing one
// string on through all menus would run short of letters.
void MenuTexts() {
  String bar("");
  LabelAll(kBar, &bar);
  String cards("");
  LabelAll(kCardsItems, &cards);
  String accounts("");
  LabelAll(kAccountItems, &accounts);
  // Status is a submenu with letters of its own, so the ones used by the Accounts menu are
  // forgotten before its items are marked.
  accounts = String("");
  LabelAll(kStatusItems, &accounts);
  String utilities("");
  LabelAll(kUtilityItems, &utilities);
  // The same reset for the Window menu: letters taken on the menu bar do not limit the items of a
  // menu below it.
  bar = String("");
  LabelAll(kWindowItems, &bar);
  String sort("");
  LabelAll(kSortItems, &sort);
  String help("");
  LabelAll(kHelpItems, &help);
}

// The status fields inside their bars and the tool bar's nine buttons.
void ChildrenCreate() {
  // Four horizontal units make one cell width, hence the divisions by 4 below: with a cell 8
  // pixels wide, the field at 123 starts at pixel 246. FrameLayout replaces these field positions
  // as soon as FrameCreate returns.
  const SIZEL unit = WinDialogUnitsToPixels(nullptr, 4, 8);  // one character cell
  for (const FieldPlace& f : kFields) {
    const HWND bar = WinWindowFromID(FrameHandle(), f.bar);
    WinCreateWindow(bar, GUI_STATUSFIELD, f.text, WS_VISIBLE, f.x * unit.cx / 4, 1, f.cx * unit.cx / 4,
                    unit.cy, bar, HWND_TOP, f.id, nullptr, nullptr);
  }
  const HWND tools = WinWindowFromID(FrameHandle(), kToolBar);
  // Relies on the nine button ids being consecutive, from 3013 to 3021. An id put in between would
  // be created as a button and shift those after it.
  for (USHORT id = kTbCalculator; id <= kTbDetails; ++id) {
    // Buttons are 21 units wide and 21 apart, so they touch. The last one, at index 8, starts at
    // unit 173, which is pixel 346 with a cell of 8.
    const LONG x = (5 + 21 * (id - kTbCalculator)) * unit.cx / 4;
    // Only the details button stays pressed, as it shows a state and not a single action.
    // PBS_NOPOINTERFOCUS leaves the focus in the container when a button is clicked.
    const ULONG style = WS_VISIBLE | PBS_NOPOINTERFOCUS | (id == kTbDetails ? PBS_TWOSTATE : 0);
    const HWND b = WinCreateWindow(tools, GUI_PICBUTTON, "", style, x, 1, 21 * unit.cx / 4, 14 * unit.cy / 8, tools,
                                   HWND_TOP, id, nullptr, nullptr);
    // The button's id is also its icon's id, so a new button needs an icon registered under the
    // same number.
    WinSendMsg(b, PBM_SETIMAGE, static_cast<MPARAM>(DeskIcon(id)), 0);
  }
  // These start disabled, in line with the template, where Net worth, Reports and the whole
  // Accounts menu are disabled too.
  for (USHORT id : {kTbNetWorth, kTbReports, kTbCreateRecord}) EnableTool(id, false);
}

// Today at the fixed time of day, so that two starts of one day give equal values.
double TodayValue() {
  const double now = GuiNow();
  return GuiDateTime(GuiYear(now), GuiMonth(now), GuiDay(now), 1, 1, 1, 1);
}

// Ends the program when a needed module is missing. The caller's profile handle comes by reference
// so that it is closed before the exit, and a true result tells the caller to leave at once.
bool ModuleMissing(const char* name, ProfileHandle& hIni) {
  if (!ModuleMissingTold(name)) return false;
  hIni.Close();
  GuiExitApp(1);
  return true;
}

// Creates the help instance and ties it to the frame. Failure is told to the user but does not
// stop the start: hwndHelp stays 0 and the desk runs on without help.
void HelpCreate() {
  HELPINIT init;
  const String title = Text(kTextHelpTitle);
  init.helpWindowTitle = title.c_str();
  init.helpLibraryName = "DURO.HLP";
  init.helpTableId = 4998;
  HWND help = WinCreateHelpInstance(GuiAppInfo(), &init);
  if (!help) {
    ErrorBox(Text(kTextNoHelp));
    Desk().hwndHelp = 0;
    return;
  }
  // The handle is kept in two places, the desk's state and the shared hwndHelpInstance. Both are
  // set together here and must be cleared together, as FrameClose does.
  Desk().hwndHelp = help;
  hwndHelpInstance = help;
  WinAssociateHelpInstance(help, FrameHandle());
  // The hook is set only when the instance exists, and FrameClose releases it under the same
  // condition, so the two calls stay paired.
  WinSetHook(GuiAppInfo(), WinQueryQueueHmq(), HK_HELP, HelpHook, 0);
}

LONG Height(USHORT id) {
  SWP s;
  WinQueryWindowPos(WinWindowFromID(FrameHandle(), id), &s);
  return s.cy;
}

// Draws a border 4 pixels outside each container, on the main window's own surface. The gaps in
// FrameLayout leave room for it: with the cards container 200 wide at 6, its border ends at 210,
// the sizing bar takes 212 to 216, and the accounts border starts at 218.
void FramePaint(HPS hps) {
  for (USHORT id : {kCardsCnr, kAccountsCnr}) {
    SWP s;
    if (!WinQueryWindowPos(WinWindowFromID(FrameHandle(), id), &s)) continue;
    DrawAFrame(hps, s.x - 4, s.y - 4, s.x + s.cx + 4, s.y + s.cy + 4, 1);
  }
}

// Single entry for all WM_COMMAND ids of the frame, whether from a menu, an accelerator or a
// posted message. An unknown id is ignored.
void DispatchCommand(USHORT id) {
  switch (id) {
    case kMenuCardAccess: FrameM_CardAccessClick(); break;
    case kMenuCardClose: FrameM_CardCloseClick(); break;
    case kMenuCardNew: FrameM_CardNewClick(); break;
    case kMenuCardDestroy: FrameM_CardDestroyClick(); break;
    case kMenuCardSetup: FrameM_CardSetupClick(); break;
    case kMenuArchives: DeskBackupStart(); break;
    case kMenuGraphs: DeskGraphsShow(); break;
    case kMenuReports: DeskReportsShow(); break;
    case kMenuImportQif: DeskQifImportStart(); break;
    case kMenuExit: FrameM_ExitClick(); break;
    case kMenuAccountAccess: FrameM_AccountAccessClick(); break;
    case kMenuAccountClose: FrameM_AccountCloseClick(); break;
    case kMenuAccountNew: FrameM_AccountNewClick(); break;
    case kMenuAccountEdit: FrameM_AccountEditClick(); break;
    case kMenuAccountDelete: FrameM_AccountDeleteClick(); break;
    case kMenuCreateRecord: DeskTransInvoke(kTransNew); break;
    case kMenuImportOfx: DeskTransInvoke(kTransImportOfx); break;
    case kMenuImportQifStatement: DeskTransInvoke(kTransImportQif); break;
    case kMenuRecalculate: FrameM_RecalculateClick(); break;
    case kMenuSettings: DeskSettingsShow(); break;
    case kMenuCurrencies: DeskCurrenciesShow(); break;
    case kMenuExportCsv: CsvExportShow(); break;
    case kMenuNetWorth: FrameM_NetworthClick(); break;
    // Restore shares the net worth handler, which matches the combined label "Net worth /
    // Restore..." of the card menu item.
    case kMenuStatusRestore: FrameM_NetworthClick(); break;
    case kMenuStatusClose: FrameM_StatusCloseClick(); break;
    case kMenuExportQif: DeskQifExportStart(); break;
    case kMenuBudgets: DeskBudgetsShow(); break;
    case kMenuCalculator: DeskCalculatorShow(); break;
    case kMenuCalendar: DeskCalendarShow(); break;
    case kMenuFont: FrameM_FontClick(); break;
    case kMenuSortName: FrameM_SortNameClick(); break;
    case kMenuSortNumber: FrameM_SortNumberClick(); break;
    case kMenuSortBalance: FrameM_SortBalanceClick(); break;
    case kMenuSortType: FrameM_SortTypeClick(); break;
    case kMenuHelpContents: WinSendMsg(Desk().hwndHelp, HM_HELP_CONTENTS, 0, 0); break;
    case kMenuGeneralHelp: WinSendMsg(Desk().hwndHelp, HM_DISPLAY_HELP, 1256, HM_RESOURCEID); break;
    case kMenuProductInfo: InfoShowProduct(FrameHandle()); break;
    // Not a menu item: this id is posted to the frame and comes through the same WM_COMMAND path
    // once the message loop takes it.
    case kDeskStarted: DeskStartedCommand(); break;
    default: break;  // commands of programs and libraries that are not part of the suite yet
  }
}

// Buttons call the same handlers as their menu items, so a change in a command reaches both.
// Details alone has no menu item.
void DispatchTool(USHORT id) {
  switch (id) {
    case kTbCalculator: DeskCalculatorShow(); break;
    case kTbCalendar: DeskCalendarShow(); break;
    case kTbGraphs: DeskGraphsShow(); break;
    case kTbReports: DeskReportsShow(); break;
    case kTbBackup: DeskBackupStart(); break;
    case kTbBudgets: DeskBudgetsShow(); break;
    case kTbNetWorth: FrameM_NetworthClick(); break;
    case kTbCreateRecord: DeskTransInvoke(kTransNew); break;
    case kTbDetails: DeskDetailsViewToggle(); break;
    default: break;
  }
}

// Handles the notifications of both containers and the tool bar. What mp2 points to depends on the
// code: a notification structure for emphasis, enter and drag, but the record itself for the
// context menu. Both containers share the code, and `cards` decides which record type the pointer
// is cast to.
void DispatchControl(USHORT id, USHORT code, MPARAM mp2) {
  if (id == kCardsCnr || id == kAccountsCnr) {
    const bool cards = id == kCardsCnr;
    switch (code) {
      case CN_EMPHASIS: {
        auto* ne = reinterpret_cast<NOTIFYRECORDEMPHASIS*>(mp2);
        // Emphasis notifications also report cursor and other changes; only a change of the
        // selection matters here.
        if (!ne || !(ne->fEmphasisMask & CRA_SELECTED)) break;
        // The mask says that the selection changed, not in which direction, so the record is asked
        // for its present state. Without a record the change counts as a deselection.
        const bool on = ne->pRecord && HasEmphasis(ne->pRecord, CRA_SELECTED);
        if (cards) CardsSelect(reinterpret_cast<_CARDITEM*>(ne->pRecord), on);
        else AccountsSelect(reinterpret_cast<_ACCOUNTITEM*>(ne->pRecord), on);
        break;
      }
      case CN_ENTER: {
        auto* ne = reinterpret_cast<NOTIFYRECORDENTER*>(mp2);
        if (!ne) break;
        // pRecord is null when the double click hit empty space, and it is passed on as it is, so
        // both handlers must accept null. For accounts, fKey is reduced to 1 for the Enter key and
        // 0 for the mouse.
        if (cards) CardOpenToggle(reinterpret_cast<_CARDITEM*>(ne->pRecord));
        else AccountBooksOpen(reinterpret_cast<_ACCOUNTITEM*>(ne->pRecord), ne->fKey ? 1 : 0);
        break;
      }
      case CN_CONTEXTMENU:
        if (cards) CardsContextMenu(reinterpret_cast<_CARDITEM*>(mp2));
        else AccountsContextMenu(reinterpret_cast<_ACCOUNTITEM*>(mp2));
        break;
      case CN_HELP:
        WinSendMsg(Desk().hwndHelp, HM_DISPLAY_HELP, cards ? 1257 : 1258, HM_RESOURCEID);
        break;
      case CN_INITDRAG:
        if (cards) CardsInitDrag(reinterpret_cast<CNRDRAGINIT*>(mp2));
        else AccountsInitDrag(reinterpret_cast<CNRDRAGINIT*>(mp2));
        break;
      case CN_DROPHELP:
        // Drops are offered over account lines only, so the cards container has no drop help. The
        // drag-over question itself never gets here; FrameProc answers it first.
        if (!cards) AccountsDropHelp(reinterpret_cast<CNRDRAGINFO*>(mp2));
        break;
      case CN_DROP: break;  // offered over an account line; taken, and nothing changes
      default: break;
    }
    return;
  }
  // Again depends on the consecutive button ids: the whole range is tested at once.
  if (id >= kTbCalculator && id <= kTbDetails) {
    if (code == PBN_CLICKED) DispatchTool(id);
    else if (code == PBN_POINTEROVER) ToolbarHintShow(id);
  }
}

}  // namespace

// ---- Desk-wide state --------------------------------------------------------------------
DeskState& Desk() {
  // Built at the first call, so the state is ready however early another file asks for it.
  static DeskState state;
  return state;
}
_WINDOW& Frame() {
  static _WINDOW frame;
  return frame;
}
// Returns a reference because FrameCreate stores the handle through it and FrameClose sets it back
// to 0. Zero means there is no bar, which the layout and activation code test before using it.
HWND& SizeBarHandle() {
  static HWND bar = 0;
  return bar;
}
HWND FrameHandle() { return Frame().Handle(); }
HWND CardsCnr() { return WinWindowFromID(FrameHandle(), kCardsCnr); }
HWND AccountsCnr() { return WinWindowFromID(FrameHandle(), kAccountsCnr); }

// Every member returns to its initial value, including the line id counter at 1. The frame object
// and the sizing bar's handle live outside DeskState and are not touched.
void DeskReset() { Desk() = DeskState{}; }

// Must run before the main window is created: the frame is built from these templates, and
// FrameCreate makes a "DSize" window and asks for registered icons.
void DeskRegisterClasses() {
  WinRegisterDlgTemplate(0, kFrameTemplate);
  WinRegisterMenuTemplate(0, kMenu);
  WinRegisterAccelTemplate(0, Accelerators());
  WinRegisterClass(GuiAppInfo(), "DSize", DSizeProc, CS_SIZEREDRAW | CS_MOVENOTIFY, 0);
  DeskIconsRegister();
  CardDialogRegister();
  NetworthDialogRegister();
  DeleteDialogRegister();
  CsvDialogRegister();
}

// ---- Start-up ---------------------------------------------------------------------------
void FrameCreate() {
  // Runs inside GUI_CREATE, with the template's containers and bars already there. The order
  // matters: command line and checks first, then child windows and columns, then stored settings,
  // and the cards last, because loading them relies on all the rest. FrameLayout follows directly
  // after the return.
  DeskState& desk = Desk();
  ProfileHandle hIni{String(kSettingsProfile)};
  short zero = 0;
  // The debug flag is stored as 0 at each start and becomes 1 again only through the DEBUG
  // argument, so it does not carry over to the next run.
  PrfPutStruct(hIni.get(), "Debug", "Debug", &zero, sizeof zero, 1);
  desk.today = TodayValue();

  for (int i = 1; i <= GuiCmdLineCnt(); ++i) {
    String arg = GuiCmdLineArg(i);
    if (arg.IsNull()) continue;
    // One leading sign is removed and the rest upper-cased, so "-debug", "/Debug" and "debug" are
    // equal. Anything other than DEBUG goes on to the backup reminder.
    if (arg.Length() > 0 && (arg[0] == '-' || arg[0] == '/')) arg = GuiStrMid(arg, 1);
    arg = GuiStrUpper(arg);
    if (arg == String("DEBUG")) {
      short one = 1;
      PrfPutStruct(hIni.get(), "Debug", "Debug", &one, sizeof one, 1);
      continue;
    }
    BackupSwitchApply(arg, desk.today, hIni.get(), &desk.sBackupDue);
  }
  BackupSwitchFinish(desk.today, hIni.get(), &desk.sBackupDue);

  // Checked before the first language text is fetched for the titles below. The test stops at the
  // first missing module, so only one message appears.
  if (ModuleMissing(kLanguageModuleName, hIni) || ModuleMissing("du_vodu.dll", hIni)) return;
  // A profile that cannot be read ends the start: taken for a missing one, the desk would
  // begin as at a first start and make a first card over the user's data.
  for (const String& profile : {String(kSettingsProfile), String(kFolderListProfile), String()}) {
    if (!ProfileDamagedTold(profile)) continue;
    hIni.Close();
    GuiExitApp(1);
    // Leaves FrameCreate here so that none of the steps below, above all loading the cards, can
    // run on a damaged profile.
    return;
  }

  const String deskTitle = String("QD [") + Text(kTextDesk) + String("]");
  // The task list gets the "QD [...]" form, cut to 63 characters, while the title bar shows the
  // longer product form.
  WinAddSwitchEntry(FrameHandle(), GuiStrLeft(deskTitle, 63).c_str());
  WinSetWindowText(FrameHandle(), (String("Quondar - ") + Text(kTextDesk)).c_str());
  // Creates the status fields and buttons before SetField and the settings below address them by
  // id.
  ChildrenCreate();
  AccountsColumnsCreate();
  CNRINFO info;
  // The containers keep the title's pointer: the texts live as long as the desk.
  static String cardsTitle, accountsTitle;
  cardsTitle = Text(kTextCards);
  accountsTitle = Text(kTextAccounts);
  info.pszCnrTitle = cardsTitle.c_str();
  info.flWindowAttr = CV_NAME | CV_MINI | CA_CONTAINERTITLE | CA_TITLESEPARATOR;
  // The CMA flags name the members to take over, here the title and the view attributes; the rest
  // of `info` is ignored. That is why one structure can serve both containers.
  WinSendMsg(CardsCnr(), CM_SETCNRINFO, reinterpret_cast<MPARAM>(&info), CMA_CNRTITLE | CMA_FLWINDOWATTR);
  info.pszCnrTitle = accountsTitle.c_str();
  info.flWindowAttr = CV_ICON | CV_MINI | CA_CONTAINERTITLE | CA_TITLESEPARATOR | CA_DETAILSVIEWTITLES;
  WinSendMsg(AccountsCnr(), CM_SETCNRINFO, reinterpret_cast<MPARAM>(&info), CMA_CNRTITLE | CMA_FLWINDOWATTR);

  SetField(kFieldCount, String(""));
  SetField(kFieldNetWorth, Text(kTextNetWorth) + String(": ---"));
  SetField(kFieldBalance, Text(kTextBalance) + String(": ---"));
  SetField(kFieldAccessed, Text(kTextAccessed) + String(": ---"));
  SetField(kFieldReconciled, Text(kTextReconciled) + String(": ---"));

  String font[1];
  // A stored font is used only if the read succeeds and the text is not empty. It is set before
  // the layout, which derives the height of the status bars from it.
  if (PrfGetString(hIni.get(), "Desk", "szFont", font, 1) == 0 && !font[0].IsEmpty()) GuiSetFont(&Frame(), font[0]);

  short details = 0;
  // A value that cannot be read counts as off, so a first start opens in the plain view.
  if (PrfGetStruct(hIni.get(), "Desk", "DetailsView", &details, sizeof details, 1) != 0) details = 0;
  if (details != 0) DetailsViewSet(true, hIni.get());

  HelpCreate();

  short sort = 0;
  if (PrfGetStruct(hIni.get(), "Desk", "AccountSort", &sort, sizeof sort, 1) != 0) sort = 0;
  static constexpr struct { ULONG column; USHORT item; } kSorts[] = {
      {3, kMenuSortName}, {4, kMenuSortNumber}, {2, kMenuSortType}, {5, kMenuSortBalance}};
  // The stored number is an index into kSorts, not a column: 0 is name (column 3), 2 is type
  // (column 2). A missing entry gives 0, thus sorting by name; a value such as 7 leaves the column
  // at 0, meaning no sorting, with no item checked.
  if (sort >= 0 && sort <= 3) {
    desk.accountSortColumn = kSorts[sort].column;
    CheckMenuItem(kSorts[sort].item, true);
  }

  // The sizing bar between the containers: a thin window of its own inside the main window.
  SizeBarHandle() = WinCreateWindow(FrameHandle(), "DSize", "", 0, 0, 0, 4, 100, FrameHandle(), HWND_TOP, kSizeBarId,
                                    nullptr, nullptr);

  // The window takes its stored size before the client area is read, because the default width of
  // the cards container is a share of that area.
  WinRestorePos(String("Desk"), FrameHandle(), 1);
  std::int32_t xSize = 0;
  if (PrfGetStruct(hIni.get(), "Desk", "xSize", &xSize, sizeof xSize, 1) != 0) xSize = 0;
  const RECTL client = Frame().GetClientRect();
  // Without a stored width the cards container gets a quarter of the client area, 200 of 800
  // pixels.
  const LONG width = xSize < 1 ? (client.xRight - client.xLeft) / 4 : xSize;
  // Only the width is decided here. FrameLayout takes the container's current width as its input
  // and works out all else.
  WinSetWindowPos(CardsCnr(), 0, 0, 0, width, Height(kCardsCnr), SWP_SIZE);

  MenuTexts();
  if (SizeBarHandle()) WinShowWindow(SizeBarHandle(), TRUE);
  WinSetFocus(HWND_DESKTOP, CardsCnr());
  CardsLoad();
}

// ---- Layout and painting ------------------------------------------------------------------
void FrameLayout() {
  const HWND frame = FrameHandle();
  // Size messages can arrive before the frame or its children exist; there is nothing to place
  // then.
  if (!frame || !CardsCnr()) return;
  const RECTL c = Frame().GetClientRect();
  const LONG x = c.xLeft, y = c.yBottom, cx = c.xRight - c.xLeft, cy = c.yTop - c.yBottom;
  // The bars follow the font: a field holds one line of its text with room around it.
  const SIZEL unit = WinDialogUnitsToPixels(GuiGetFont(&Frame()).IsEmpty() ? nullptr : GuiGetFont(&Frame()).c_str(), 4, 8);
  // A cell 16 pixels high gives a bar of 24, with the fields 20 high inside it.
  const LONG barHeight = unit.cy + 8;
  for (USHORT bar : {kStatusTop, kStatusBottom}) {
    const HWND b = WinWindowFromID(frame, bar);
    // The origin is at the bottom left and y grows upwards, so kStatusTop lies on the window's
    // lower edge and kStatusBottom above it, the reverse of their names.
    WinSetWindowPos(b, 0, x, bar == kStatusTop ? y : y + barHeight, cx, barHeight, SWP_MOVE | SWP_SIZE);
    for (const FieldPlace& f : kFields) {
      if (f.bar != bar) continue;
      // Fields scale with the window: at a width of 780 the unit position 254 becomes 508 and the
      // width 135 becomes 270, ending at 778.
      WinSetWindowPos(WinWindowFromID(b, f.id), 0, f.x * cx / 390, 2, f.cx * cx / 390, barHeight - 4,
                      SWP_MOVE | SWP_SIZE);
    }
  }
  const LONG h1 = Height(kStatusTop), h2 = Height(kStatusBottom), ht = Height(kToolBar);
  SWP cards;
  WinQueryWindowPos(CardsCnr(), &cards);
  // The cards container keeps its width when the window is resized; the accounts container takes
  // up the difference.
  const LONG wc = cards.cx;
  // Six pixels stay free below and above the containers. With a client height of 500, bars of 24
  // and a tool bar of 28, they start at 54 and are 412 high. A window too low for the bars gives
  // height 0, not a negative one.
  const LONG cnrY = y + h1 + h2 + 6, cnrH = std::max<LONG>(0, cy - (h1 + ht + h2 + 12));
  // The 22 pixels are the cards' margin of 6 plus a gap of 16 that holds both borders and the
  // sizing bar. SizeBarMoved uses the same offsets and must change along with them.
  const LONG accountsX = x + wc + 22;
  WinSetWindowPos(CardsCnr(), 0, x + 6, cnrY, wc, cnrH, SWP_MOVE | SWP_SIZE);
  WinSetWindowPos(AccountsCnr(), 0, accountsX, cnrY, std::max<LONG>(0, cx - (accountsX + x + 6)), cnrH,
                  SWP_MOVE | SWP_SIZE);
  if (SizeBarHandle()) WinSetWindowPos(SizeBarHandle(), 0, x + wc + 12, cnrY, 4, cnrH, SWP_MOVE | SWP_SIZE);
  WinInvalidateRect(frame, nullptr, FALSE);
}

// The layout run backwards: here the bar's position sets the cards' width. With the bar at 212 and
// the cards at 6, the width is 200 and the accounts start at 222, just what FrameLayout computes
// for 200. The width therefore survives the next layout.
void SizeBarMoved() {
  if (!WinIsWindowVisible(FrameHandle()) || !SizeBarHandle()) return;
  const RECTL c = Frame().GetClientRect();
  const LONG x = c.xLeft, cx = c.xRight - c.xLeft;
  SWP bar, cards, accounts;
  WinQueryWindowPos(SizeBarHandle(), &bar);
  WinQueryWindowPos(CardsCnr(), &cards);
  WinQueryWindowPos(AccountsCnr(), &accounts);
  const LONG cardsWidth = bar.x - cards.x - 6;
  const LONG accountsX = cardsWidth + x + 22;
  WinSetWindowPos(CardsCnr(), 0, 0, 0, cardsWidth, cards.cy, SWP_SIZE);
  WinSetWindowPos(AccountsCnr(), 0, accountsX, accounts.y, cx - accountsX - x - 6, accounts.cy, SWP_MOVE | SWP_SIZE);
  WinInvalidateRect(FrameHandle(), nullptr, TRUE);
}

// ---- Close ----------------------------------------------------------------------------------
short FrameClose() {
  // Returns 0 if the user cancels, otherwise 1 with the desk taken down, after which the caller
  // must dismiss the frame. The widths are measured first, while the containers still exist, and
  // are stored even when the close is then cancelled.
  ProfileHandle hIni{String(kSettingsProfile)};
  SWP cards;
  WinQueryWindowPos(CardsCnr(), &cards);
  std::int32_t xSize = cards.cx, split = SplitBarPosition();
  PrfPutStruct(hIni.get(), "Desk", "xSize", &xSize, sizeof xSize, 1);
  PrfPutStruct(hIni.get(), "Desk", "DetailsViewPos", &split, sizeof split, 1);
  // The profile is released before the backup question, which may keep the desk waiting for an
  // answer.
  hIni.Close();
  // Without a card line there is no backup question. It has to come before anything is removed,
  // since Cancel must leave the desk as it was.
  if (FirstRecord(CardsCnr()) && BackupAtClose() == 0) return 0;
  // A count of 0 removes all records. CMA_FREE frees their memory, and as the column texts lie
  // inside the records, nothing else remains to be released.
  WinSendMsg(CardsCnr(), CM_REMOVERECORD, 0, MPFROM2SHORT(0, CMA_FREE | CMA_INVALIDATE));
  WinSendMsg(AccountsCnr(), CM_REMOVERECORD, 0, MPFROM2SHORT(0, CMA_FREE | CMA_INVALIDATE));
  WinSavePos(String("Desk"), FrameHandle());
  if (Desk().hwndHelp) {
    WinDestroyHelpInstance(Desk().hwndHelp);
    Desk().hwndHelp = 0;
    hwndHelpInstance = 0;
    WinReleaseHook(GuiAppInfo(), WinQueryQueueHmq(), HK_HELP, HelpHook, 0);
  }
  if (SizeBarHandle()) WinDestroyWindow(SizeBarHandle());
  // Cleared so that a late size or activation message finds no bar to move or show.
  SizeBarHandle() = 0;
  return 1;
}

void FrameM_ExitClick() {
  // The exit command dismisses with 1, closing by the system menu with 0; in both cases only after
  // FrameClose has agreed.
  if (FrameClose() == 1) Frame().Dismiss(1);
}

// ---- The window procedure -------------------------------------------------------------------
MRESULT FrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  MRESULT reply = 0;
  // Messages from the suite's other programs are tried first, and a handled one returns its own
  // reply.
  if (FramePreDispatch(hwnd, msg, mp1, mp2, &reply)) return reply;
  // Hands the GUI library the window object behind this handle.
  if (msg == GUI_QUERY_WINDOW) return reinterpret_cast<MRESULT>(&Frame());
  if (msg == GUI_QUERY_PARENT) return 0;
  // Until the frame object has its handle, the handlers below would look up children of a null
  // window, so only GUI_CREATE is let through.
  if (!FrameHandle() && msg != GUI_CREATE) return GuiDefFrameProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_PRESPARAMCHANGED:
      WinInvalidateRect(hwnd, nullptr, TRUE);
      // A new font changes the height of the status bars and with it the space left for the
      // containers.
      FrameLayout();
      return 0;
    case WM_CHAR:
      if (GuiTabbing(hwnd, msg, mp1, mp2)) return 1;
      return GuiDefFrameProc(hwnd, msg, mp1, mp2);
    case WM_WINDOWPOSCHANGED: {
      // The default handling goes first so that the frame has settled at its new size before
      // FrameLayout reads the client area. Pure moves carry no SWP_SIZE and need no layout.
      MRESULT r = GuiDefFrameProc(hwnd, msg, mp1, mp2);
      auto* swp = reinterpret_cast<SWP*>(mp1);
      if (swp && (swp->fl & SWP_SIZE)) {
        GuiBroadcastMsg(hwnd, GUI_SIZE, 0, 0);
        FrameLayout();
      }
      return r;
    }
    case WM_SIZE: {
      MRESULT r = GuiDefFrameProc(hwnd, msg, mp1, mp2);
      FrameLayout();
      return r;
    }
    case WM_COMMAND:
      DispatchCommand(SHORT1FROMMP(mp1));
      return 0;
    case GUI_CREATE:
      FrameCreate();
      FrameLayout();
      return 0;
    case WM_CONTROL:
      // The drag-over answer is the procedure's result.
      if (SHORT1FROMMP(mp1) == kAccountsCnr && SHORT2FROMMP(mp1) == CN_DRAGOVER)
        return AccountsDropAnswer(reinterpret_cast<CNRDRAGINFO*>(mp2));
      // This call and the one with 0 after the handler form a pair around DispatchControl; a path
      // added between them must not return early. A false result leaves the notification to the
      // default handling.
      if (!GuiEventLoop(msg)) return GuiDefFrameProc(hwnd, msg, mp1, mp2);
      DispatchControl(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), mp2);
      GuiEventLoop(0);
      return 0;
    case WM_ACTIVATE:
      // mp1 is nonzero when the window becomes active; losing the activation leaves the bar alone.
      if (mp1 && SizeBarHandle()) WinShowWindow(SizeBarHandle(), TRUE);
      return GuiDefFrameProc(hwnd, msg, mp1, mp2);
    case WM_INITMENU:
      // Menus are brought up to date just before they open, so item states need no upkeep while a
      // menu is closed. The Window menu gets its handle from mp2 because entries are added to it.
      switch (SHORT1FROMMP(mp1)) {
        case kMenuCards: CardsMenuInit(); break;
        case kMenuAccounts: AccountsMenuInit(); break;
        case kMenuWindow: WindowMenuFill(static_cast<HWND>(mp2)); break;
        default: break;
      }
      return GuiDefFrameProc(hwnd, msg, mp1, mp2);
    case WM_SHOW: {
      MRESULT r = GuiDefFrameProc(hwnd, msg, mp1, mp2);
      if (mp1) FrameLayout();
      return r;
    }
    case WM_PAINT: {
      HPS hps = WinBeginPaint(hwnd, 0, nullptr);
      // The background has to be filled before the container borders are drawn, or it would cover
      // them.
      GuiFillBackground(hwnd, hps);
      FramePaint(hps);
      WinEndPaint(hps);
      return 0;
    }
    case WM_CLOSE:
      // Cancelling at the backup question keeps the window open: the message counts as handled and
      // nothing is dismissed.
      if (FrameClose() != 0) Frame().Dismiss(0);
      return 0;
    default:
      return GuiDefFrameProc(hwnd, msg, mp1, mp2);
  }
}
