// The Subtotal dialog: template, window procedure and its handlers.
#include "reports/preview/SubtotalDialog.h"

#include <mutex>

#include "common/CommonWindows.h"
#include "common/WinPos.h"
#include "platform/gui/window/Window.h"
#include "platform/gui/window/guikit.h"
#include "reports/RunState.h"
#include "reports/builders/ReportList.h"
#include "reports/builders/SubtotalPass.h"
#include "reports/builders/WorkFiles.h"
#include "reports/preview/ItemChoice.h"
#include "reports/preview/Stages.h"
#include "shared/profile/Profile.h"
#include "store/LanguageText.h"

namespace {

// Offers the groupings of a report and, for those made of items, a list of the items to subtotal.
// Selecting a grouping drives the rest: its position picks an application in the report list
// profile, whose keys fill the item list, each with a handle. The check box filters the codes list
// by the sign of those handles. Nothing is written back on OK: the dialog is dismissed with 1 and
// the choice stays in its two lists. The grouping to start from comes from ReportGrouping.
const DLGTEMPLATE kTemplate = {
    kSubtotalTemplate, nullptr, "Subtotals", 0, 0, 238, 99, 0, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, "8.Helv",
    {
        {WC_LISTBOX, kSubGroupings, "", 7, 21, 100, 72, LS_HORZSCROLL | WS_TABSTOP | WS_GROUP},
        {WC_LISTBOX, kSubItems, "", 114, 21, 92, 72, LS_MULTIPLESEL | LS_EXTENDEDSEL | LS_HORZSCROLL | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, kSubAll, "+", 210, 76, 20, 16, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kSubNone, "-", 210, 58, 20, 16, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kSubCheques, "Selected", 117, 9, 105, 10, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, DID_OK, "OK", 7, 4, 48, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, DID_CANCEL, "Cancel", 57, 4, 48, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

constexpr std::int32_t kTextTitle = 2643, kTextAllTransactions = 129;
// The position in the groupings list, counted from 0, of the entry made from texts 139 and 291. It
// has to move if entries are inserted before it in GroupingsFill.
constexpr short kCodesGrouping = 13;
constexpr const char* kDots = "...";
std::once_flag g_registered;

_WINDOW& C(USHORT id) { return *DLG_Subtotal.Control(id); }
String T(std::int32_t n) { return StrFromTable(n); }

// The application whose keys list the items of a grouping.
const char* ItemsApplication(short grouping) {
  static const char* const kApps[] = {"_Categories", "_SingleCatsSubtotal", "_Classes", "_CatClass_list",
                                      "_Payees",     "_Codes",              "_NumCat_list", "_NumClass_list"};
  if (grouping < kFirstItemGrouping || grouping > kFirstItemGrouping + 7) return nullptr;
  return kApps[grouping - kFirstItemGrouping];
}

void GroupingsFill() {
  const String dots(kDots);
  // The position of an entry is its grouping number, so the order is fixed. The first eight
  // entries have no dots; the last eight have them and must stay in the order of kApps, from
  // "_Categories" to "_NumClass_list".
  const String entries[] = {T(2644), T(422), T(423), T(424), T(425), T(426), T(427), T(428),
                            T(447) + dots, T(413) + dots, T(114) + dots, T(110) + String(" + ") + T(114) + dots,
                            T(290) + dots, T(139) + String(" / ") + T(291) + dots,
                            T(139) + String(" + ") + T(110) + dots, T(139) + String(" + ") + T(114) + dots};
  for (const String& e : entries) C(kSubGroupings).InsertItem(e);
}

// Inserts the keys of app but the key equal to text 129, sorted, each with its handle in
// "_Codes"; false when app has no keys.
bool ItemsInsert(const char* app) {
  ProfileHandle lists(ReportRunFile(kReportListProfile));
  const std::vector<String> keys = PrfKeyNames(lists.get(), app);
  // False is returned only when there are no keys at all. If the skipped key is the only one, the
  // result is true with no item added, so callers look at the item count as well.
  if (keys.empty()) return false;
  const String all = T(kTextAllTransactions);
  _WINDOW& items = C(kSubItems);
  for (const String& key : keys) {
    if (key == all) continue;
    const SHORT at = items.InsertItem(key, LIT_SORTASCENDING);
    // Reset for each key, so that a handle found for one item can't carry over to the next.
    std::int32_t handle = 0;
    ReportItemHandleRead(lists.get(), report_list::kCodes, key, &handle);
    items.SetItemHandle(at, handle);
  }
  return true;
}

// Rebuilds the item list for the selected grouping. A grouping without items can be accepted at
// once; one with items enables OK only if the list is not empty.
void DLG_SubtotalLB_GroupingsSelect() {
  _WINDOW& items = C(kSubItems);
  items.DeleteAll();
  const SHORT grouping = C(kSubGroupings).Selection();
  const char* app = ItemsApplication(grouping);
  if (!app) {
    C(DID_OK).Enable();
    return;
  }
  // The wait pointer is taken back below, so a return added in between would leave it showing.
  DLG_Subtotal.SetProperty(kPropPointer, SPTR_WAIT);
  if (ItemsInsert(app)) {
    const bool codes = grouping == kCodesGrouping;
    // The box has a use only for codes. It starts checked because the list has just been filled in
    // full, including the items with negative handles that unchecking removes.
    C(kSubCheques).Enable(codes);
    C(kSubCheques).SetCheck(codes ? 1 : 0);
  }
  ItemsChooseAll(items, true);
  DLG_Subtotal.SetProperty(kPropPointer, SPTR_ARROW);
  C(DID_OK).Enable(items.ItemCount() > 0);
}

// Checking the box fills the codes list again from the profile; unchecking it removes the items
// with negative handles. An automatic check box changes its own state before it notifies, so
// GetCheck gives the new state here.
void DLG_SubtotalCB_ChequesClick() {
  _WINDOW& items = C(kSubItems);
  if (C(kSubCheques).GetCheck()) {
    // ItemsInsert adds to what is there, so without this the items still listed would appear
    // twice.
    items.DeleteAll();
    if (ItemsInsert(report_list::kCodes)) C(DID_OK).Enable(items.ItemCount() > 0);
    return;
  }
  for (LONG i = 0; i < items.ItemCount(); ++i) {
    if (items.GetItemHandle(i) >= 0) continue;
    items.DeleteItem(i);
    // Deleting moves the next item into this position. With handles 5, -2, -3 the item at 1 is
    // deleted, i drops to 0 and the loop returns to 1, where -3 now stands; without the step back
    // it would be missed.
    --i;
  }
}

void DLG_SubtotalCreate() {
  WinCentreOn(GuiDesktopWindow(), &DLG_Subtotal);
  DLG_Subtotal.SetText(T(kTextTitle));
  String used("");
  C(kSubCheques).SetText(TildeIt(130, &used));
  C(DID_OK).SetText(TildeIt(50, &used));
  C(DID_CANCEL).SetText(TildeIt(52, &used));
  GroupingsFill();
  // A negative value means no grouping has been set yet, and the first entry is used.
  if (ReportGrouping < 0) ReportGrouping = 0;
  C(kSubGroupings).Select(ReportGrouping);
  // Must follow both the fill and the selection, because it reads the selected position to decide
  // which items to load.
  DLG_SubtotalLB_GroupingsSelect();
}

void SelectAllItems(bool on) { ItemsChooseAll(C(kSubItems), on); }

}  // namespace

// Routes the notifications of the groupings list and the check box, and the push buttons. Dismiss
// gets 1 to accept, and 0 for Cancel or closing the window.
MRESULT DLG_SubtotalProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case GUI_CREATE: DLG_SubtotalCreate(); return 0;
    case WM_CONTROL: {
      const USHORT id = SHORT1FROMMP(mp1), code = SHORT2FROMMP(mp1);
      if (id == kSubGroupings && code == LN_SELECT) DLG_SubtotalLB_GroupingsSelect();
      if (id == kSubGroupings && code == LN_ENTER) DLG_Subtotal.Dismiss(1);
      // The second of two quick clicks can arrive as BN_DBLCLICKED; without that code the list
      // would no longer match the box.
      if (id == kSubCheques && (code == BN_CLICKED || code == BN_DBLCLICKED)) DLG_SubtotalCB_ChequesClick();
      return 0;
    }
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case DID_OK: DLG_Subtotal.Dismiss(1); break;
        case DID_CANCEL: DLG_Subtotal.Dismiss(0); break;
        case kSubAll: SelectAllItems(true); break;
        case kSubNone: SelectAllItems(false); break;
        default: break;
      }
      return 0;
    case WM_CLOSE: DLG_Subtotal.Dismiss(0); return 0;
    default: break;
  }
  return GuiDefFrameProc(h, msg, mp1, mp2);
}

// The window classes are registered once, but the template and both table entries are set on each
// call. The dialog and the stage that uses its choice are entered together.
void SubtotalDialogRegister() {
  std::call_once(g_registered, [] { GuiRegisterKitClasses(); });
  WinRegisterDlgTemplate(ReportsModule(), kTemplate);
  ReportDialogs().subtotal = DLG_SubtotalProc;
  ReportStages().tPreSubtotal = tPreSubtotal;
}
