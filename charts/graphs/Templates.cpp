// The graphs window's template, menu bar and accelerator table (3000 of the program's own
// module) and the Accounts dialog's template (3019), in dialog units with the origin at the
// bottom left. The layout places most of the window's controls (Frame1Layout); what it
// leaves alone keeps the places given here. Texts given here are replaced by numbered
// texts at create; they are the English ones so the fit check sees what the user sees.
#include "charts/graphs/Graphs.h"
#include "platform/gui/window/guikit.h"
#include "platform/pm/pmpicture.h"

namespace {

using dos::MenuItem;
constexpr USHORT T = MIS_TEXT, S = MIS_SUBMENU;
// Shared by the menus below to divide their groups. Its id is 0 wherever it stands, so a separator
// can't be looked up or changed by id.
const MenuItem kSep{0, "", MIS_SEPARATOR, 0, {}};
MenuItem Item(USHORT id, const char* text, USHORT attr = 0) { return MenuItem{id, text, T, attr, {}}; }
// Takes the entries by value and moves them into the new item, so a menu is built from the inside
// out: the list of entries is complete before Sub runs. An entry made by Item has an empty list
// instead.
MenuItem Sub(USHORT id, const char* text, std::vector<MenuItem> items, USHORT attr = 0) {
  return MenuItem{id, text, S, attr, std::move(items)};
}

// Starts with "None" checked, since nothing is summarized yet, and reserves the remaining places
// with disabled "(None)" entries. Whoever fills a place has to set its text and enable it.
std::vector<MenuItem> SummarizeItems() {
  std::vector<MenuItem> items{Item(kCmdSummarizeNone, "None", MIA_CHECKED), kSep};
  // The ids from kCmdSummarizeFirst to kCmdSummarizeLast must be consecutive and free of other
  // commands, as each number between them becomes an entry. The 16-bit counter also needs the last
  // id to be below 65535, or the loop would wrap round and not end.
  for (USHORT id = kCmdSummarizeFirst; id <= kCmdSummarizeLast; ++id) items.push_back(Item(id, "(None)", MIA_DISABLED));
  return items;
}

// The text after a tab only shows the key; the key works through Accelerators, so a changed
// shortcut has to be changed in both. Refresh and Help show no key and have none there. The
// attributes give the state at start: the whole Item menu is disabled, and inside it Graph is
// checked and Items is disabled.
MENUTEMPLATE MenuBar() {
  return MENUTEMPLATE{kFrame1, {
      Sub(kMenuGraph, "Graph", {
          Item(kCmdCodes, "Codes\tCtrl+O"), Item(kCmdDescription, "Description\tCtrl+D"),
          Item(kCmdCategories, "Categories\tCtrl+C"), Item(kCmdClasses, "Classes\tCtrl+L"), kSep,
          Item(kCmdBudgets, "Budgets...\tCtrl+B"), Item(kCmdSummary, "Summary...\tCtrl+S"),
          Item(kCmdAccounts, "Accounts...\tCtrl+A"), kSep, Item(kCmdCategoryEditor, "Categories...", MIA_DISABLED),
          kSep, Item(kCmdClose, "Close\tEsc")}),
      Sub(kMenuItem, "Item", {
          Item(kCmdHide, "Hide\tCtrl+H"), Item(kCmdZoom, "Zoom\tCtrl+Z"), kSep,
          Item(kCmdGraph, "Graph\tCtrl+G", MIA_CHECKED), Item(kCmdItems, "Items...\tCtrl+X", MIA_DISABLED), kSep,
          Item(kCmdRefresh, "Refresh")}, MIA_DISABLED),
      Sub(kMenuSummarize, "Summarize", SummarizeItems()),
      Sub(kMenuHelp, "Help", {Item(kCmdHelp, "Help")})}};
}

// Holds 23 entries: Esc, then two for each of the 11 letters. The commands are the menu's own ids,
// so a key and its menu entry arrive as the same command.
ACCELTEMPLATE Accelerators() {
  std::vector<ACCEL> a;
  // Esc is given as a virtual key, unlike the letters, which are matched by their character.
  a.push_back({AF_VIRTUALKEY, VK_ESC, kCmdClose});
  const struct { char key; USHORT cmd; } keys[] = {
      {'o', kCmdCodes}, {'d', kCmdDescription}, {'c', kCmdCategories}, {'l', kCmdClasses}, {'b', kCmdBudgets},
      {'s', kCmdSummary}, {'a', kCmdAccounts}, {'h', kCmdHide}, {'z', kCmdZoom}, {'g', kCmdGraph}, {'x', kCmdItems}};
  for (const auto& k : keys) {
    // AF_CHAR compares the character itself, so upper and lower case are different keys. Both are
    // entered so that the shortcut still works with Caps Lock on: for 'o' (111) the second entry
    // is 111 - 97 + 65 = 79, which is 'O'.
    a.push_back({static_cast<USHORT>(AF_CHAR | AF_CONTROL), static_cast<USHORT>(k.key), k.cmd});
    a.push_back({static_cast<USHORT>(AF_CHAR | AF_CONTROL), static_cast<USHORT>(k.key - 'a' + 'A'), k.cmd});
  }
  // The table carries the frame's id, as the menu does, because FCF_MENU and FCF_ACCELTABLE make
  // the frame load both by its own id.
  return ACCELTEMPLATE{kFrame1, std::move(a)};
}

// One style for the status strip and the left, upper and lower panels, so that their borders stay
// alike.
constexpr ULONG kPanel = SS_BKGNDFRAME;
// LS_NOADJUSTPOS keeps the height given here; without it a list box shrinks to a whole number of
// rows. The three lists of this style start hidden in the same 10 by 10 corner, so they take no
// room from the visible controls.
constexpr ULONG kHiddenList = LS_NOADJUSTPOS | WS_HIDE;

// The picture buttons show an arrow each: up (down while the upper graph is hidden), left, right.
const DLGTEMPLATE kFrameTemplate{
    kFrame1, nullptr, "Graphs", 40, 13, 448, 300, 0,
    FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINMAX | FCF_MENU | FCF_ACCELTABLE | FCF_TASKLIST, "8.Helv",
    {
        {WC_STATIC, kStatusStrip, "", 4, 1, 298, 12, kPanel},
        {GUI_GAUGE, kGauge, "", 8, 3, 290, 8, WS_HIDE},
        {WC_STATIC, kLeftPanel, "", 4, 15, 100, 181, kPanel},
        {GUI_CONTAINER, kContainer, "", 8, 31, 92, 160, CCS_SINGLESEL | CCS_MINIRECORDCORE | WS_TABSTOP},
        {GUI_PICBUTTON, kPanelNarrow, "\u25C4", 8, 17, 12, 12, WS_DISABLED | PBS_NOPOINTERFOCUS},
        {GUI_PICBUTTON, kPanelWiden, "\u25BA", 22, 17, 12, 12, PBS_NOPOINTERFOCUS},
        {WC_STATIC, kUpperPanel, "", 107, 108, 196, 88, kPanel},
        {WC_STATIC, kMonthGraph, "", 109, 122, 192, 72, SS_BKGNDRECT},
        {WC_STATIC, kUpperLabel, "", 122, 110, 178, 8, SS_TEXT | DT_CENTER | DT_VCENTER},
        {GUI_PICBUTTON, kUpperToggle, "\u25B2", 110, 109, 12, 12, PBS_NOPOINTERFOCUS},
        {WC_STATIC, kLowerPanel, "", 107, 15, 196, 90, kPanel},
        {WC_STATIC, kItemGraph, "", 109, 30, 192, 64, SS_BKGNDRECT | WS_HIDE},
        {WC_STATIC, kItemLabel, "", 122, 17, 178, 8, SS_TEXT | DT_CENTER | DT_VCENTER | WS_HIDE},
        {WC_LISTBOX, kDetailList, "", 109, 17, 192, 76, LS_OWNERDRAW | LS_HORZSCROLL | LS_NOADJUSTPOS | WS_TABSTOP},
        {WC_STATIC, kListTitle, "Transactions", 109, 95, 192, 8, SS_TEXT | DT_LEFT | DT_VCENTER},
        {WC_LISTBOX, kHiddenLines, "", 0, 0, 10, 10, kHiddenList},
        {WC_LISTBOX, kSummarizedLines, "", 0, 0, 10, 10, kHiddenList},
        {WC_LISTBOX, kZoomedLines, "", 0, 0, 10, 10, kHiddenList},
    }};

// An automatic check box changes its own mark when clicked, so the dialog only has to set it at
// the start and read it at the end.
constexpr ULONG kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
// Each number is used twice, in the button's entry in the Accounts template and in
// GraphsTemplatesRegister. The two uses must agree, or the button finds no picture.
constexpr ULONG kIconSelectAll = 1008, kIconClearAll = 1009;
// The spin fields are as tall as the month's combination box: at 8 units their digits were
// clipped.
const DLGTEMPLATE kAccountsTemplate{
    kDlgAccounts, nullptr, "Accounts", 0, 0, 154, 184, 0, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, "8.Helv",
    {
        {WC_STATIC, kAccGroup, "Accounts", 4, 109, 144, 70, SS_GROUPBOX},
        {WC_LISTBOX, kAccList, "", 9, 113, 114, 57, LS_OWNERDRAW | LS_MULTIPLESEL | LS_EXTENDEDSEL | WS_GROUP | WS_TABSTOP},
        {GUI_PICBUTTON, kAccSelectAll, "", 125, 154, 20, 16, WS_DISABLED | WS_TABSTOP, nullptr, kIconSelectAll},
        {GUI_PICBUTTON, kAccClearAll, "", 125, 137, 20, 16, WS_DISABLED | WS_TABSTOP, nullptr, kIconClearAll},
        {WC_STATIC, kAccFromGroup, "From & Months", 4, 71, 144, 36, SS_GROUPBOX},
        {WC_COMBOBOX, kAccMonth, "", 9, 88, 77, 11, CBS_DROPDOWNLIST | WS_GROUP | WS_TABSTOP},
        {WC_SPINBUTTON, kAccYear, "", 90, 88, 48, 11, SPBS_NUMERICONLY | SPBS_MASTER | SPBS_JUSTCENTER | WS_TABSTOP},
        {WC_STATIC, kAccMonthsLabel, "Months:", 17, 75, 64, 11, SS_TEXT | DT_RIGHT | DT_VCENTER | DT_MNEMONIC},
        {WC_SPINBUTTON, kAccMonths, "", 90, 75, 48, 11, SPBS_NUMERICONLY | SPBS_READONLY | SPBS_MASTER | WS_TABSTOP},
        {WC_STATIC, kAccShowGroup, "Show", 4, 44, 144, 25, SS_GROUPBOX},
        {WC_BUTTON, kAccSplits, "Split", 9, 54, 59, 8, kCheck | WS_GROUP},
        {WC_BUTTON, kAccSplitSum, "Use split sum", 9, 46, 118, 8, kCheck},
        {WC_BUTTON, kAccLinking, "Linking", 85, 54, 59, 8, kCheck},
        {WC_STATIC, kAccBudgetGroup, "Budget year", 4, 21, 144, 21, SS_GROUPBOX},
        {WC_BUTTON, kAccNone, "None", 9, 25, 59, 8, kCheck | WS_GROUP},
        {WC_SPINBUTTON, kAccBudgetYear, "", 80, 24, 48, 11, SPBS_NUMERICONLY | SPBS_MASTER | SPBS_FASTSPIN | WS_TABSTOP},
        {WC_BUTTON, DID_OK, "OK", 4, 4, 48, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_DISABLED | WS_GROUP | WS_TABSTOP},
        {WC_BUTTON, DID_CANCEL, "Cancel", 54, 4, 48, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kAccHelp, "Help", 103, 4, 48, 14, BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS | WS_TABSTOP},
        {WC_LISTBOX, kAccTypes, "", 125, 117, 19, 13, WS_HIDE},
    }};

// The selection buttons' pictures: three ticked lines, three empty ones.
std::string SelectionPicture(bool ticked) {
  WinPicture p(16, 16, true);
  for (int row = 0; row < 3; ++row) {
    // The rows start at 2, 7 and 12. A box is 4 high, so the last one covers 12 to 15 and just
    // fits into the 16 cells; a fourth row or a wider step would not.
    const int y = 2 + row * 5;
    p.Pen(kPicBlack);
    p.Brush(kPicWhite);
    p.Rect(PicCells{1, y, 4, 4});
    // The tick is a dark blue square of 2 by 2 set one cell inside the box, which leaves the black
    // outline whole. Both pictures are otherwise the same, so the buttons line up.
    if (ticked) p.Fill(PicCells{2, y + 1, 2, 2}, PicColour{0, 0, 160});
    p.Line(PicPixel{7, y + 2}, PicPixel{14, y + 2});
  }
  return p.Bytes();
}

}  // namespace

// Has to run before the window or the Accounts dialog is created, since creation looks the
// templates up by id. The 0 passed as module means the program's own.
void GraphsTemplatesRegister() {
  ItemIconsRegister();
  WinRegisterIcon(0, kIconSelectAll, SelectionPicture(true));
  WinRegisterIcon(0, kIconClearAll, SelectionPicture(false));
  // The dialog template, menu and accelerator table share the id kFrame1 without clashing because
  // each is registered as a different kind of resource.
  WinRegisterDlgTemplate(0, kFrameTemplate);
  WinRegisterMenuTemplate(0, MenuBar());
  WinRegisterAccelTemplate(0, Accelerators());
  WinRegisterDlgTemplate(0, kAccountsTemplate);
  GraphItemsTemplateRegister();
  StatsTemplateRegister();
  SummaryTemplateRegister();
}
