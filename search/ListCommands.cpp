// The result list and its commands: what a selected hit shows below the list, Remove and
// Clear with the hit count and total, the states of the Records and Utilities commands, the
// status and value picks, and the start of printing. None of them writes a record.
#include "common/Amounts.h"
#include "search/PrintResults.h"
#include "search/ResultLines.h"
#include "search/Search.h"
#include "store/AccountSet.h"
#include "store/Categories.h"
#include "store/CodesClasses.h"
#include "store/LanguageText.h"
#include "store/RecordRead.h"

namespace {

// Handlers here work on the one results list box and treat it as the state: hits, total and
// command states are derived from its lines and selection. A selection change resets the detail
// labels and reads the record when exactly one line is selected. Remove re-adds what is left,
// while Clear empties the list and turns its commands off. Printing runs on a thread that shares
// the ThreadFind slot, so it starts only when that slot is free.
constexpr std::int32_t kTextCategory = 110, kTextClass = 114, kTextMemo = 293, kTextRemoveHint = 551,
                       kTextClear = 597;

bool ListHasLines() { return DLG_Repl()[kResults].ItemCount() > 0; }
bool LineSelected() { return DLG_Repl()[kResults].Selection() != LIT_NONE; }

bool MenuItemEnabled(USHORT id) {
  const HWND menu = WinWindowFromID(ReplHandle(), FID_MENU);
  // TRUE makes the query look through submenus too. The answer is masked to MIA_DISABLED, so 0
  // means enabled.
  return WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), MIA_DISABLED) == 0;
}

void Detail(USHORT label, std::int32_t text, const String& value) {
  DLG_Repl()[label].SetText(StrFromTable(text) + String(": ") + value);
}

// The category, class and memo of the one selected record; a name that cannot be read or
// carries the deleted mark keeps ": ---".
void ShowDetails(LONG handle) {
  const SearchState& s = Search();
  // Opened anew for each display; when it fails to open, the labels keep the dashes set by the
  // caller.
  AccountSet set(s.hFolder, s.hAccount);
  if (!set.IsOpen()) return;
  _REC rec;
  rec.lhRec = static_cast<std::int32_t>(handle);
  rec.hAccount = s.hAccount;
  if (RecordRead(set.file(), set.info(), s.hFolder, &rec) != 0) return;
  short deleted = 0;
  if (rec.hCat > 0) {
    _CATEGORY cat;
    cat.hCat = rec.hCat;
    if (CategoryRead(set.cache(), s.hFolder, &cat, 1, &deleted) == 0 && !deleted)
      Detail(kCategoryLabel, kTextCategory, GuiStrTrim(cat.szCat));
  }
  String name("");
  // Cleared again because the category read shares this flag, and a deleted category must not hide
  // a valid class.
  deleted = 0;
  if (rec.hClass > 0 && ClassRead(set.cache(), s.hFolder, rec.hClass, &name, &deleted) == 0 && !deleted)
    Detail(kClassLabel, kTextClass, GuiStrTrim(name));
  const String memo = GuiStrTrim(RecText(rec.szMemo));
  if (!memo.IsEmpty()) Detail(kMemoLabel, kTextMemo, memo);
}

void ShowTotals(long long lines, const Scaled& sum) {
  DLG_Repl()[kHits].SetText(HitsText(lines));
  DLG_Repl()[kTotal].SetText(StrFromTable(kTextTotal) + String(": ") + ScaledToDollar(sum, kAmountSigned));
}

}  // namespace

String HitsText(long long count) { return StrFromTable(kTextHits) + String(": ") + GuiStr(count); }

void ShowZeroTotals() {
  DLG_Repl()[kHits].SetText(HitsText(0));
  DLG_Repl()[kTotal].SetText(StrFromTable(kTextTotal) + String(": ") + ScaledToDollar(Scaled(0), kAmountMagnitude));
}

// Runs on each change of selection. The labels go back to dashes first, so every early exit, here
// or in ShowDetails, leaves no text from the line shown before.
void DLG_ReplLB_ResultsSelect() {
  for (const auto& [label, text] : {std::pair{kCategoryLabel, kTextCategory}, std::pair{kClassLabel, kTextClass},
                                    std::pair{kMemoLabel, kTextMemo}})
    Detail(label, text, String("---"));
  _WINDOW& list = DLG_Repl()[kResults];
  const LONG first = list.Selection();
  for (USHORT id : {kCmdRemove, kCmdShred, kCmdEdit, kCmdAttributes}) ReplMenuEnable(id, first != LIT_NONE);
  // Selection(first) asks for the next selected line after the first. Any answer but LIT_NONE
  // means several are selected, and then no single record's details apply.
  if (first == LIT_NONE || list.Selection(first) != LIT_NONE) return;
  const LONG handle = list.GetItemHandle(first);
  if (handle != 0) ShowDetails(handle);
}

void DLG_ReplM_RemoveClick() {
  _WINDOW& list = DLG_Repl()[kResults];
  if (!LineSelected()) return;
  const HWND hwnd = WinWindowFromID(ReplHandle(), kResults);
  WinEnableWindowUpdate(hwnd, FALSE);
  for (LONG i = list.Selection(); i != LIT_NONE; i = list.Selection()) list.DeleteItem(i);
  Scaled sum(0);
  const LONG n = list.ItemCount();
  // The total is rebuilt from the remaining lines' text, not reduced by what went. With 10.00 and
  // 5.00 listed, removing the second leaves 1 hit and 10.00. A line that does not parse still
  // counts as a hit but adds nothing.
  for (LONG i = 0; i < n; ++i) {
    _LBBOOKITEMS items;
    if (ParseSubItemText(list.GetItemText(i), &items) == 0) sum += DollarToScaled(items.szAmount);
  }
  ShowTotals(n, sum);
  WinEnableWindowUpdate(hwnd, TRUE);
}

void DLG_ReplM_ClearClick() {
  DLG_Repl()[kResults].DeleteAll();
  for (USHORT id : {kCmdReplace, kCmdRemove, kCmdClear, kCmdShred, kCmdPrint, kCmdEdit, kCmdAttributes})
    ReplMenuEnable(id, false);
  DLG_Repl()[kToolPrint].Disable();
  DLG_Repl()[kToolRemove].Disable();
  ShowZeroTotals();
}

void DLG_ReplTB_RemoveClick(bool ctrlDown) {
  if (ctrlDown) DLG_ReplM_ClearClick();
  else DLG_ReplM_RemoveClick();
}

void DLG_ReplTB_RemoveHint() {
  DLG_Repl()[kHint].SetText(StrFromTable(kTextRemoveHint) + String(" Ctrl+ ") + StrFromTable(kTextClear));
}

void DLG_ReplM_RecordsInit() {
  // Everything starts disabled, so an empty list needs no further work and each later line only
  // grants what applies.
  for (USHORT id : {kCmdReplace, kCmdRemove, kCmdClear, kCmdShred, kCmdPrint, kCmdEdit, kCmdAttributes})
    ReplMenuEnable(id, false);
  if (!ListHasLines()) return;
  ReplMenuEnable(kCmdReplace, DLG_Repl()[kField].Selection() < kFieldAll);
  const bool selected = LineSelected();
  for (USHORT id : {kCmdShred, kCmdRemove, kCmdEdit, kCmdAttributes}) ReplMenuEnable(id, selected);
  ReplMenuEnable(kCmdClear, true);
  ReplMenuEnable(kCmdPrint, true);
  for (USHORT box : {kReplace, kValue}) {
    _WINDOW& b = DLG_Repl()[box];
    const LONG picked = b.Selection();
    // An entry whose handle lies above kTransferCategoryBase, in either box, rules Replace out.
    // This must come after the field test above, which may have enabled it.
    if (picked != LIT_NONE && b.GetItemHandle(picked) > kTransferCategoryBase) ReplMenuEnable(kCmdReplace, false);
  }
}

void DLG_ReplM_UtilitiesInit() { ReplMenuEnable(kCmdPrint, ListHasLines()); }

// After the worker's end: the commands that the list's lines allow.
void CommandsAfterSearch() {
  const bool lines = ListHasLines();
  DLG_Repl()[kToolEntry].Enable();
  DLG_Repl()[kToolSearch].Enable();
  DLG_Repl()[kToolPrint].Enable(lines);
  DLG_Repl()[kToolRemove].Enable(lines);
  // With no lines the tool buttons are already off, and the menu items keep their present state.
  if (!lines) return;
  for (USHORT id : {kCmdReplace, kCmdClear, kCmdPrint}) ReplMenuEnable(id, true);
  if (LineSelected())
    for (USHORT id : {kCmdRemove, kCmdShred, kCmdEdit, kCmdAttributes}) ReplMenuEnable(id, true);
}

void DLG_ReplCB_StatusSelect() {
  _WINDOW& status = DLG_Repl()[kStatus];
  // Item 0 and LIT_NONE, which is negative, both fall through. Search then stays as it is if the
  // value box holds text and is disabled if it is empty.
  if (status.Selection() > 0) {
    SearchEnable(true);
    return;
  }
  if (DLG_Repl()[kValue].GetText().IsEmpty()) SearchEnable(false);
  status.SetItemHandle(0, -1);
}

// Codes and classes are matched by handle: case and exactness mean nothing for them.
void DLG_ReplCB_SearchSelect() {
  _WINDOW& form = DLG_Repl();
  const LONG picked = form[kValue].Selection();
  bool byText = true;
  if (picked == LIT_NONE) {
    form[kReplace].Enable();
  } else {
    const short field = form[kField].Selection();
    byText = field != kFieldNumber && field != kFieldClass;
    form[kReplace].Enable(form[kValue].GetItemHandle(picked) <= kTransferCategoryBase);
  }
  for (USHORT id : {kCaseSensitive, kExactMatch}) {
    form[id].Enable(byText);
    // Every pick overwrites both boxes: checked for a text match, unchecked for a handle match. A
    // user's earlier choice does not survive it.
    form[id].SetCheck(byText ? 1 : 0);
  }
}

void DLG_ReplM_PrintClick() {
  SearchState& s = Search();
  if (s.ThreadFind) return;  // a search or a print runs: the one slot is taken
  // Must be cleared before the thread starts, since the print worker tests it ahead of each line
  // and a leftover stop would abort the job at once.
  s.bStopThread = 0;
  s.ThreadFind = GuiCreateThread(tPrintSearch, 0, &DLG_Repl());
}

void DLG_ReplTB_PrintClick() {
  // Brings the Print item up to date with the list first, because the next line decides by that
  // item's state.
  DLG_ReplM_UtilitiesInit();
  if (MenuItemEnabled(kCmdPrint)) DLG_ReplM_PrintClick();
}
