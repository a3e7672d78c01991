// The category editor's templates, in dialog units with the origin at the bottom left: the
// main window 3000 (the two trees with their buttons, the name fields, the Status list) and
// the Search dialog 3039; and the two node icons.
#include "headings/Headings.h"
#include "platform/gui/window/guikit.h"
#include "platform/pm/pmpicture.h"
#include "platform/pm/pmrich.h"

namespace {

constexpr ULONG kTab = WS_TABSTOP;
// Selected asks just for the first selected record, so it relies on CCS_SINGLESEL here.
constexpr ULONG kTree = CCS_SINGLESEL | CCS_MINIICONS | kTab;
constexpr ULONG kPush = BS_PUSHBUTTON | kTab;
constexpr const char* kArrowFont = "10.Helv";

// One tree with its buttons, x its left edge.
std::vector<DLGITEM> SideItems(const SideIds& s, USHORT frame, SHORT x, const char* swap) {
  // All positions are offsets from x, so both trees share one layout. The group is 136 wide and
  // its contents run from x + 4 to x + 132: the last arrow button starts at x + 114 and is 18
  // wide. Every button but Refresh starts disabled, since the others need something in the tree to
  // act on; tCatsFill in turn disables Refresh while it fills.
  return {
      {WC_STATIC, frame, "", x, 30, 136, 206, SS_GROUPBOX},
      {WC_CONTAINER, s.tree, "", static_cast<SHORT>(x + 4), 94, 128, 130, kTree},
      {WC_BUTTON, s.change, "Change", static_cast<SHORT>(x + 4), 78, 40, 13, kPush | WS_DISABLED},
      {WC_BUTTON, s.append, "Append", static_cast<SHORT>(x + 46), 78, 40, 13, kPush | WS_DISABLED},
      {WC_BUTTON, s.insert, "Insert", static_cast<SHORT>(x + 88), 78, 44, 13, kPush | WS_DISABLED},
      {WC_BUTTON, s.del, "Delete", static_cast<SHORT>(x + 4), 62, 40, 13, kPush | WS_DISABLED},
      {WC_BUTTON, s.refresh, "Refresh", static_cast<SHORT>(x + 46), 62, 40, 13, kPush},
      {WC_BUTTON, s.tax, "Tax", static_cast<SHORT>(x + 90), 64, 42, 10, BS_AUTOCHECKBOX | kTab | WS_DISABLED},
      {WC_BUTTON, s.promote, "\u25C4", static_cast<SHORT>(x + 4), 40, 18, 16, kPush | WS_DISABLED, kArrowFont},
      {WC_BUTTON, s.swap, swap, static_cast<SHORT>(x + 24), 40, 22, 16, kPush | WS_DISABLED, kArrowFont},
      {WC_BUTTON, s.demote, "\u25BA", static_cast<SHORT>(x + 48), 40, 18, 16, kPush | WS_DISABLED, kArrowFont},
      {WC_BUTTON, s.pickUp, "\u25B2", static_cast<SHORT>(x + 70), 40, 18, 16, kPush | WS_DISABLED, kArrowFont},
      {WC_BUTTON, s.drop, "\u25BC", static_cast<SHORT>(x + 92), 40, 18, 16, kPush | WS_DISABLED, kArrowFont},
      {WC_BUTTON, s.merge, "\u263C", static_cast<SHORT>(x + 114), 40, 18, 16, kPush | WS_DISABLED, kArrowFont},
  };
}

DLGTEMPLATE FrameTemplate() {
  // The window is 424 wide and holds three columns of 136 with gaps of 4: income from 4 to 140,
  // expense from 144 to 280, and the names, buttons and Status list from 284 to 420. A wider
  // column means moving those to its right and widening the window.
  DLGTEMPLATE t{kFrameTemplate, nullptr, "Categories", 0, 0, 424, 240, 0,
                FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER | FCF_MINBUTTON, "8.Helv", {}};
  // The swap arrows point at the other tree: right from income, which stands on the left, and left
  // from expense.
  for (auto& item : SideItems(IdsOf(kSideIncome), kIncomeFrame, 4, "\u25BA\u25BA")) t.items.push_back(item);
  for (auto& item : SideItems(IdsOf(kSideExpense), kExpenseFrame, 144, "\u25C4\u25C4")) t.items.push_back(item);
  // The long name is read-only, so a category is renamed through the field above it. BS_HELP makes
  // the Help button ask for help instead of sending a command. The bottom 12 units belong to the
  // status bar, whose field shows the progress of a records move, while StatusLine adds its lines
  // to the list.
  const std::vector<DLGITEM> rest = {
      {WC_STATIC, kNameGroup, "Category", 284, 186, 136, 50, SS_GROUPBOX},
      {WC_ENTRYFIELD, kName, "", 290, 212, 124, 12, ES_MARGIN | ES_AUTOSCROLL | kTab},
      {WC_ENTRYFIELD, kLongName, "", 290, 194, 124, 12, ES_MARGIN | ES_AUTOSCROLL | ES_READONLY},
      {WC_BUTTON, kSearchButton, "Search...", 288, 166, 62, 14, kPush},
      {WC_BUTTON, kClose, "Close", 288, 148, 62, 14, kPush},
      {WC_BUTTON, kHelpButton, "Help", 354, 148, 62, 14, kPush | BS_HELP},
      {WC_STATIC, kStatusGroup, "Status", 284, 30, 136, 112, SS_GROUPBOX},
      {WC_LISTBOX, kStatusList, "", 288, 34, 128, 98, kTab},
      {GUI_STATUSBAR, kStatusBar, "Text", 0, 0, 424, 12, 0},
      {GUI_STATUSFIELD, kStatusField, "", 2, 1, 420, 10, 0},
  };
  for (const auto& item : rest) t.items.push_back(item);
  return t;
}

// Search and Close use the standard DID_OK and DID_CANCEL identifiers, and Search is also the
// default button. It starts disabled, so it has to be enabled before a search can be started with
// it.
const DLGTEMPLATE kFind{kFindTemplate, nullptr, "Search", 0, 0, 220, 160, 0,
                        FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, "8.Helv",
                        {
                            {WC_STATIC, kFindCategoryGroup, "Category", 4, 122, 212, 34, SS_GROUPBOX},
                            {WC_COMBOBOX, kFindCategories, "", 10, 128, 200, 11, CBS_DROPDOWNLIST | kTab},
                            {WC_STATIC, kFindResultsGroup, "Results (Portfolio : Account)", 4, 24, 212, 94, SS_GROUPBOX},
                            {WC_LISTBOX, kFindResults, "", 10, 40, 200, 64, kTab},
                            {WC_STATIC, kFindCount, "Found:  0", 10, 28, 200, 8, SS_TEXT},
                            {WC_BUTTON, DID_OK, "Search", 4, 4, 60, 14, kPush | BS_DEFAULT | WS_DISABLED},
                            {WC_BUTTON, DID_CANCEL, "Close", 70, 4, 60, 14, kPush},
                        }};

// Node icons: a folder for a name of one type, a folder with both signs for a name that both
// types hold.
void IconsRegister() {
  constexpr PicColour kInk{40, 40, 60}, kFolder{235, 200, 90}, kGreen{30, 140, 60}, kRed{200, 30, 30};
  // Both icons start from the same folder, and only kIconBoth gets the signs drawn over it.
  for (ULONG id : {kIconBoth, kIconOne}) {
    WinPicture p(16, 16, true);
    p.Pen(kInk, 1);
    p.Brush(kFolder);
    p.Rect(PicRect{1.5, 4.5, 13, 9});
    // The plus is two strokes crossing at (6, 9), the minus one stroke from 9 to 13 at the same
    // height. They match SideMark, which writes + for income and - for expense.
    if (id == kIconBoth) {
      p.Pen(kGreen, 1.6);
      p.Line(PicPoint{4, 9}, PicPoint{8, 9});
      p.Line(PicPoint{6, 7}, PicPoint{6, 11});
      p.Pen(kRed, 1.6);
      p.Line(PicPoint{9, 9}, PicPoint{13, 9});
    }
    // Module 0 and this number are what NodeMake passes to WinLoadPointer, so the two places must
    // agree.
    WinRegisterIcon(0, id, p.Bytes());
  }
  // The pointer over a tree while a category is picked up: a folder carried by an arrow.
  WinPicture p(32, 32, true);
  // This is a new picture, so the pen and brush set in the loop do not carry over.
  p.Pen(kInk, 1);
  p.Brush(kFolder);
  p.Rect(PicRect{12.5, 4.5, 16, 11});
  p.Pen(PicColour{0, 0, 0}, 2);
  // The shaft runs from the tip at (2, 30) to (12, 20), short of the folder; the next two lines
  // are the barbs, each 7 long from the same tip.
  p.Line(PicPoint{2, 30}, PicPoint{12, 20});
  p.Line(PicPoint{2, 30}, PicPoint{2, 23});
  p.Line(PicPoint{2, 30}, PicPoint{9, 30});
  WinRegisterIcon(0, kPickPointer, p.Bytes());
}

}  // namespace

// HeadingsMain calls this before it loads the main window, because the load looks the template up
// by its number and the nodes made later look up their icons the same way.
void HeadingsRegister() {
  IconsRegister();
  WinRegisterDlgTemplate(0, FrameTemplate());
  WinRegisterDlgTemplate(0, kFind);
}
