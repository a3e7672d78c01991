// The Summarize dialog: template, window procedure and its handlers.
#include "reports/preview/SummarizeDialog.h"

#include <mutex>

#include "common/CommonWindows.h"
#include "common/WinPos.h"
#include "platform/gui/window/Window.h"
#include "platform/gui/window/guikit.h"
#include "reports/RunState.h"
#include "reports/preview/HelpPanels.h"
#include "reports/builders/ReportList.h"
#include "reports/builders/SummaryReport.h"
#include "reports/builders/WorkFiles.h"
#include "reports/preview/ItemChoice.h"
#include "reports/preview/Stages.h"
#include "shared/profile/Profile.h"
#include "store/LanguageText.h"

namespace {

// Lets the user choose what a summary is made of: a kind of item, the items themselves, a period
// and whether zero amounts show. The selected kind picks a row of kKinds, which names the profile
// application whose keys fill the item list; the selected period decides whether the zero box can
// be used. Creation presets the controls from the run's globals. OK writes nothing back and only
// dismisses with 1, leaving the choice in the controls.
constexpr USHORT kTemplateId = 3072;
const DLGTEMPLATE kTemplate = {
    kTemplateId, nullptr, "Summarize", 0, 0, 290, 142, 0, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, "8.Helv",
    {
        {WC_STATIC, kSumKindBox, "Summarize", 4, 85, 149, 52, SS_GROUPBOX},
        {WC_LISTBOX, kSumKinds, "", 9, 91, 139, 36, WS_TABSTOP | WS_GROUP},
        {WC_STATIC, kSumPeriodBox, "Subtotal", 4, 20, 149, 62, SS_GROUPBOX},
        {WC_LISTBOX, kSumPeriods, "", 9, 35, 139, 36, WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, kSumZero, "Zero amounts", 9, 23, 139, 10, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP},
        {WC_STATIC, kSumItemBox, "", 157, 20, 129, 117, SS_GROUPBOX},
        {WC_LISTBOX, kSumItems, "", 162, 41, 120, 88, LS_MULTIPLESEL | LS_EXTENDEDSEL | LS_HORZSCROLL | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, kSumAll, "+", 164, 22, 20, 16, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kSumNone, "-", 187, 22, 20, 16, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, DID_OK, "OK", 3, 3, 48, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, DID_CANCEL, "Cancel", 53, 3, 48, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kSumHelp, "Help", 102, 3, 48, 14, BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS},
    }};

constexpr std::int32_t kTextTitle = 348, kTextNoKeys = 359, kTextAllTransactions = 129;
// The position in this table is the period number, 0 to 7, that ReportGrouping is matched against
// on creation.
constexpr std::int32_t kPeriodTexts[] = {2644, 422, 423, 424, 425, 426, 427, 428};
// The item kinds: the list of the report list profile and whether its keys carry a handle.
struct Kind {
  std::int32_t text;
  const char* app;
  // When false, no handle is read and the items of this kind all get 0.
  bool handles;
};
// The row number is both the list position and the value of SummaryItemKind, so reordering the
// rows changes what a stored kind means. The range checks against 3 depend on there being four
// rows.
constexpr Kind kKinds[] = {{290, "_Payees", false}, {110, "_Categories", true}, {114, "_Classes", false}, {291, "_Codes", true}};
constexpr HelpPanel kPanels[] = {{kSumKinds, 1087}, {kSumPeriods, 1088}, {kSumZero, 1098}, {kSumItems, 1099}};
constexpr ULONG kPanelDialog = 1086;
std::once_flag g_registered;

_WINDOW& C(USHORT id) { return *DLG_Summarize.Control(id); }
String T(std::int32_t n) { return StrFromTable(n); }

// Runs on creation and on each change of kind. The old items are removed first, so if no kind is
// selected or the profile has no keys, the list is left empty instead of showing items of another
// kind.
void ItemsFill() {
  _WINDOW& items = C(kSumItems);
  items.DeleteAll();
  const SHORT kind = C(kSumKinds).Selection();
  if (kind < 0 || kind > 3) return;
  ProfileHandle lists(ReportRunFile(kReportListProfile));
  const std::vector<String> keys = PrfKeyNames(lists.get(), kKinds[kind].app);
  if (keys.empty()) {
    // The user is told when a kind has no keys. This comes before the wait pointer is set, so the
    // early return has no pointer to restore.
    WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), T(kTextNoKeys).c_str(), "Quondar", 0,
                  MB_OK | MB_ERROR | MB_MOVEABLE);
    return;
  }
  DLG_Summarize.SetProperty(kPropPointer, SPTR_WAIT);
  const String all = T(kTextAllTransactions);
  for (const String& key : keys) {
    // The entry equal to text 129 is not offered as an item.
    if (key == all) continue;
    std::int32_t handle = 0;
    if (kKinds[kind].handles) ReportItemHandleRead(lists.get(), kKinds[kind].app, key, &handle);
    const SHORT at = items.InsertItem(key, LIT_SORTASCENDING);
    // Sorting decides where the item lands, so the handle has to go to the returned position and
    // not to a running count.
    items.SetItemHandle(at, handle);
  }
  // Every refill leaves every item chosen.
  ItemsChooseAll(items, true);
  DLG_Summarize.SetProperty(kPropPointer, SPTR_ARROW);
}

// The box can be used only with an entry after the first. Both position 0 and the negative result
// for no selection disable it.
void ZeroFollowsPeriods() { C(kSumZero).Enable(C(kSumPeriods).Selection() > 0); }

// Each list is filled before its entry is selected, and the steps that read a selection come after
// that: ItemsFill for the kind, ZeroFollowsPeriods for the period.
void DLG_SummarizeCreate() {
  WinCentreOn(&Frame1, &DLG_Summarize);
  DLG_Summarize.SetText(T(kTextTitle));
  C(kSumKindBox).SetText(T(kTextTitle));
  for (const Kind& k : kKinds) C(kSumKinds).InsertItem(T(k.text) + String("..."));
  // A value outside the four kinds falls back to the first: 2 selects the classes row, while -1 or
  // 4 selects row 0.
  C(kSumKinds).Select(SummaryItemKind >= 0 && SummaryItemKind <= 3 ? SummaryItemKind : 0);
  ItemsFill();
  for (std::int32_t t : kPeriodTexts) C(kSumPeriods).InsertItem(T(t));
  if (ReportGrouping < 0) ReportGrouping = 0;
  // ReportGrouping is shared with the Subtotal dialog, whose list runs on to 15. A value such as
  // 13 has no entry here, so no period is selected and the zero box is then disabled.
  if (ReportGrouping <= 7) C(kSumPeriods).Select(ReportGrouping);
  ZeroFollowsPeriods();
  // One string goes through the four TildeIt calls, so that each can see what the earlier ones
  // recorded.
  String used("");
  C(DID_OK).SetText(TildeIt(50, &used));
  C(DID_CANCEL).SetText(TildeIt(52, &used));
  C(kSumHelp).SetText(TildeIt(51, &used));
  C(kSumZero).SetText(TildeIt(420, &used));
  C(kSumZero).SetCheck(bZeroAmounts != 0 ? 1 : 0);
}

void SelectAllItems(bool on) { ItemsChooseAll(C(kSumItems), on); }

void HelpRequest() { HelpForFocus(kPanels, kPanelDialog); }

}  // namespace

// Changing the kind reloads the items, while changing the period only affects the zero box. Help
// arrives as WM_HELP, since the Help button has the BS_HELP style, and so has no case among the
// commands.
MRESULT DLG_SummarizeProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case GUI_CREATE: DLG_SummarizeCreate(); return 0;
    case WM_HELP: HelpRequest(); return 0;
    case WM_CONTROL: {
      const USHORT id = SHORT1FROMMP(mp1), code = SHORT2FROMMP(mp1);
      if (id == kSumKinds && code == LN_SELECT) ItemsFill();
      if (id == kSumPeriods && code == LN_SELECT) ZeroFollowsPeriods();
      return 0;
    }
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case DID_OK: DLG_Summarize.Dismiss(1); break;
        case DID_CANCEL: DLG_Summarize.Dismiss(0); break;
        case kSumAll: SelectAllItems(true); break;
        case kSumNone: SelectAllItems(false); break;
        default: break;
      }
      return 0;
    case WM_CLOSE: DLG_Summarize.Dismiss(0); return 0;
    default: break;
  }
  return GuiDefFrameProc(h, msg, mp1, mp2);
}

// Only the class registration is limited to one run; calling this again puts the template, the
// dialog procedure and the summary stage back in place.
void SummarizeDialogRegister() {
  std::call_once(g_registered, [] { GuiRegisterKitClasses(); });
  WinRegisterDlgTemplate(ReportsModule(), kTemplate);
  ReportDialogs().summarize = DLG_SummarizeProc;
  ReportStages().tPreSummary = tPreSummary;
}
