// Marks on the uncleared lines and the cleared balance beside them: a click, Enter, Mark
// all and Mark none, the toggle of one line, the refresh after a field or an item changed,
// and the re-sorting that keeps every mark.
#include "common/Amounts.h"
#include "match/Reconcile.h"
#include "platform/gui/core/Sound.h"
#include "platform/gui/window/guikit.h"
#include "shared/profile/Profile.h"
#include "store/AccountSet.h"
#include "store/RecordRead.h"

namespace {

_WINDOW* List() { return FRec().Control(kUncleared); }
// The field's text is read anew at each call, so a total always starts from what the user sees
// now.
Scaled Previous() { return DollarToScaled(FRec().Control(kPrevBalance)->GetText()); }
Scaled Statement() { return DollarToScaled(FRec().Control(kNewBalance)->GetText()); }

void BalancedSignal() {
  GuiSound(1300, 100);
  GuiSound(1100, 100);
}

// The high bit of the key state means the key is down at this moment; the low bit is masked out.
bool Held(LONG vk) { return (WinGetKeyState(HWND_DESKTOP, vk) & 0x8000) != 0; }

// Every line written again with one mark; the marked amounts are added up as they go.
void MarkEvery(short mark) {
  _WINDOW* list = List();
  const HWND lh = WinWindowFromID(FRec().Handle(), kUncleared);
  WinEnableWindowUpdate(lh, FALSE);
  FRec().SetProperty(kPropPointer, SPTR_WAIT);
  // MarkedAdd only adds to what is there, so both totals start from zero; otherwise lines already
  // marked would be counted twice.
  Rec().iMarkedCredits = Scaled();
  Rec().iMarkedDebits = Scaled();
  for (LONG i = 0, n = list->ItemCount(); i < n; ++i) {
    _LBBOOKITEMS item;
    ParseSubItemText(list->GetItemText(i), &item);
    list->SetItemText(i, UnclearedLine(item, mark));
    if (mark == 1) MarkedAdd(DollarToScaled(item.szAmount), 1);
  }
  FRec().SetProperty(kPropPointer, SPTR_ARROW);
  WinEnableWindowUpdate(lh, TRUE);
}

}  // namespace

// Works on the one line and adjusts the totals by its amount instead of adding up the whole list.
// With keepPosition 0 the line is also scrolled to the top.
void UnclearedMarkToggle(short index, short keepPosition) {
  // The load rewrites every line as it restores the marks: a toggle meanwhile would be lost.
  if (index < 0 || Rec().ThreadUncleared) return;
  _WINDOW* list = List();
  _LBBOOKITEMS item;
  ParseSubItemText(list->GetItemText(index), &item);
  // Only 1 counts as marked; any other value becomes 1.
  const short mark = item.sMark == 1 ? 0 : 1;
  list->SetItemText(index, UnclearedLine(item, mark));
  if (keepPosition == 0) list->SetTopIndex(index);
  Scaled C, D;
  ItemTotals(&C, &D);
  // The sign undoes an earlier mark exactly: a line of 40.00 adds 40.00 when marked and takes the
  // same 40.00 away when unmarked.
  MarkedAdd(DollarToScaled(item.szAmount), mark == 1 ? 1 : -1);
  PanelsShow(Previous(), C, D);
  if (!Rec().ThreadUncleared && ClearedBalance(Previous(), C, D) == Statement()) BalancedSignal();
}

// Does nothing while the window is hidden or a load runs, since the marked totals are then still
// being built.
void ClearedBalanceRefresh() {
  if (!FRec().IsVisible() || Rec().ThreadUncleared) return;
  Scaled C, D;
  ItemTotals(&C, &D);
  const Scaled cleared = ClearedBalance(Previous(), C, D);
  PanelsShow(Previous(), C, D);
  // The panels are updated in any case, but the tones sound only while the focus is on one of the
  // fields or lists named below.
  const USHORT focus = WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID);
  const bool inFields = focus == kPrevBalance || focus == kNewBalance || focus == kStatementDate ||
                        focus == kItems || focus == kUncleared;
  if (inFields && cleared == Statement()) BalancedSignal();
}

void FRecL_UnclearedSelect() {
  if (!FRec().IsVisible()) return;
  const SHORT first = List()->Selection();
  if (first < 0) {
    RecTool(kToolDelete)->Disable();
    return;
  }
  RecTool(kToolDelete)->Enable();
  // With Shift or Ctrl held the click only changes the selection; a plain click also toggles the
  // mark, leaving the scroll position alone.
  if (!Held(VK_SHIFT) && !Held(VK_CTRL)) UnclearedMarkToggle(first, 1);
}

void FRecL_UnclearedEnter() {
  const SHORT first = List()->Selection();
  if (first < 0 || Held(VK_CTRL)) return;  // with Ctrl: the Edit command, which comes later
  UnclearedMarkToggle(first, 0);
}

void FRecM_MarkAllClick() {
  if (Rec().ThreadUncleared) return;
  const Scaled P = Previous();
  Scaled C, D;
  ItemTotals(&C, &D);
  // Must come before PanelsShow, which relies on the marked totals rebuilt here.
  MarkEvery(1);
  PanelsShow(P, C, D);
  ClearedBalanceRefresh();
}

// With no line marked the cleared balance is the previous balance and the items, not 0.
void FRecM_MarkNoneClick() {
  if (Rec().ThreadUncleared) return;
  Scaled C, D;
  ItemTotals(&C, &D);
  MarkEvery(0);
  PanelsShow(Previous(), C, D);
}

void FRecM_SortClick(USHORT command) {
  const HWND menu = WinWindowFromID(FRec().Handle(), FID_MENU);
  // Choosing the order already checked leaves the list as it is.
  if (WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(command, TRUE), static_cast<MPARAM>(MIA_CHECKED)) != 0) return;
  if (Rec().ThreadUncleared) return;
  // Leaves one of the three checked: for kCmdSortNumber, date and payee are cleared. It has to
  // precede the sort, which reads its order from these checks.
  for (USHORT id : {kCmdSortDate, kCmdSortNumber, kCmdSortPayee})
    WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(id, TRUE), MPFROM2SHORT(MIA_CHECKED, id == command ? MIA_CHECKED : 0));
  UnclearedListSort();
}

// Sorts by rebuilding: handles and marks are noted, the list is emptied, and each record is read
// again and formatted for the checked order, so that inserting by text puts it in place. A record
// that cannot be read is left out.
void UnclearedListSort() {
  RecState& s = Rec();
  AccountSet set(s.hFolder, s.hAccount);
  // Leaves before the list is touched, so a failed open loses no lines.
  if (!set.IsOpen()) return;
  _WINDOW* list = List();
  struct Line { LONG handle; short mark; };
  std::vector<Line> lines;
  for (LONG i = 0, n = list->ItemCount(); i < n; ++i) {
    _LBBOOKITEMS item;
    ParseSubItemText(list->GetItemText(i), &item);
    lines.push_back({list->GetItemHandle(i), item.sMark});
  }
  const HWND menu = WinWindowFromID(FRec().Handle(), FID_MENU);
  auto checked = [&](USHORT id) {
    return static_cast<short>(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), static_cast<MPARAM>(MIA_CHECKED)) != 0);
  };
  const HWND lh = WinWindowFromID(FRec().Handle(), kUncleared);
  FRec().SetProperty(kPropPointer, SPTR_WAIT);
  WinEnableWindowUpdate(lh, FALSE);
  // Has to run before DeleteAll, while the lines still carry their marks; the last loop reads
  // these saved marks back.
  UnclearedMarksSave();
  list->DeleteAll();
  for (const Line& l : lines) {
    _REC rec;
    rec.hAccount = s.hAccount;
    rec.lhRec = l.handle;
    if (RecordRead(set.file(), set.info(), s.hFolder, &rec) != 0) continue;
    _LBBOOKITEMS item;
    RecordFormatReconcileStr(s.hFolder, &rec, &item, 1, checked(kCmdSortDate), checked(kCmdSortNumber),
                             checked(kCmdSortPayee), set.profile());
    const SHORT at = list->InsertItem(UnclearedLine(item, l.mark), LIT_SORTASCENDING);
    // A sorted insert can land anywhere, so the handle goes to the returned index. Later lookups
    // of the record and its mark depend on it.
    if (at >= 0) list->SetItemHandle(at, rec.lhRec);
  }
  set.Close();
  FRec().SetProperty(kPropPointer, SPTR_ARROW);
  const String app = RecApplication(kMarksSuffix);
  for (LONG i = 0, n = list->ItemCount(); i < n; ++i) {
    _LBBOOKITEMS item;
    ParseSubItemText(list->GetItemText(i), &item);
    short mark = 0;
    // A line with no saved mark, or one that cannot be read, counts as unmarked.
    if (PrfGetStruct(s.hRecIni, app, GuiStr(list->GetItemHandle(i)), &mark, 2, 1) != 0) mark = 0;
    list->SetItemText(i, UnclearedLine(item, mark));
  }
  WinEnableWindowUpdate(lh, TRUE);
}
