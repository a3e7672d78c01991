// How the search form follows the user: the name lists of the chosen field, the option
// controls that suit it, when Search may run, the Search command itself, the hints, and the
// pre-dispatch of focus, help and keys.
#include "common/AmountFields.h"
#include "common/Dates.h"
#include "search/ResultDraw.h"
#include "search/Search.h"
#include "search/Worker.h"
#include "shared/profile/Profile.h"
#include "store/Categories.h"
#include "store/CodesClasses.h"
#include "store/LanguageText.h"
#include "store/Memorized.h"
#include "store/Messages.h"

namespace {

constexpr std::int32_t kTextRangeHint = 530, kTextEntryHint = 531, kTextSearchHint = 532, kTextPrint = 377,
                       kTextCalculator = 456, kTextCalendar = 897;

void AddName(_WINDOW& box, const String& name, std::int32_t handle) {
  const LONG at = box.InsertItem(name, LIT_SORTASCENDING);
  if (at >= 0) box.SetItemHandle(at, handle);
}

// Codes and classes: names with a deleted mark, listed by the same cursor.
using NamesList = short (*)(ProfileCache*, short, std::int32_t*, String*, short*, short*, String*);
void NamesFill(NamesList list, ProfileCache* cache, _WINDOW& box) {
  std::int32_t handle = 0;
  String name, keys("");
  short deleted = 0, started = 0;
  while (list(cache, Search().hFolder, &handle, &name, &deleted, &started, &keys) == 0)
    if (!deleted) AddName(box, name, handle);
}

void PayeesFill(ProfileCache* cache, _WINDOW& box) {
  _MEMORIZED mem;
  String keys("");
  short started = 0;
  // Split lines of a memorized transaction carry no payee of their own.
  while (MemsList(cache, Search().hFolder, &mem, &started, &keys) == 0)
    if (!mem.bDeleted && mem.hParent == 0 && !GuiStrTrim(mem.szMem).IsEmpty())
      AddName(box, GuiStrTrim(mem.szMem), mem.handle);
}

void CategoriesFill(ProfileCache* cache, _WINDOW& box) {
  _CATEGORY cat;
  String keys("");
  short deleted = 0, started = 0;
  while (CategoriesList(cache, Search().hFolder, &cat, 1, &deleted, &started, &keys) == 0) {
    if (deleted) continue;
    if (cat.sCatType == kCategoryIncome) AddName(box, cat.szCat + String(" +"), cat.hCat);
    else if (cat.sCatType == kCategoryExpense) AddName(box, cat.szCat + String(" -"), cat.hCat);
  }
  _ACCOUNT account;
  String accounts("");
  started = 0;
  while (AccountsList(cache, Search().hFolder, &account, &started, &accounts, 1) == 0)
    AddName(box, String("[") + GuiStrTrim(account.szAccount) + String("]"), kTransferCategoryBase + account.hAccount);
}

// The names of the field, one profile handle serving every list of the change.
void SearchBoxFill(short field) {
  ProfileHandle cache;
  _WINDOW& box = DLG_Repl()[kValue];
  switch (field) {
    case kFieldNumber: NamesFill(CodesList, cache.cache(), box); break;
    case kFieldPayee: PayeesFill(cache.cache(), box); break;
    case kFieldCategory: CategoriesFill(cache.cache(), box); break;
    case kFieldClass: NamesFill(ClassesList, cache.cache(), box); break;
    default: break;
  }
}

// Accounts are never offered as a replacement.
void ReplaceBoxFill() {
  _WINDOW& from = DLG_Repl()[kValue];
  _WINDOW& to = DLG_Repl()[kReplace];
  const LONG n = from.ItemCount();
  for (LONG i = 0; i < n; ++i) {
    const LONG handle = from.GetItemHandle(i);
    if (handle >= kTransferCategoryBase) continue;
    const LONG at = to.InsertItem(from.GetItemText(i));
    if (at >= 0) to.SetItemHandle(at, handle);
  }
}

void Hint(const String& text) { DLG_Repl()[kHint].SetText(text); }

bool IsTracked(USHORT id) {
  switch (id) {
    case kField: case kStatus: case kFromDate: case kToDate: case kCompare: case kValue: case kCaseSensitive:
    case kExactMatch: case kOmitSplits: case kReplace: case kResults: return true;
    default: return false;
  }
}

// The focus left a tracked control for another one: that one now has the focus.
void FocusChange(MPARAM mp1, MPARAM mp2) {
  const HWND other = static_cast<HWND>(mp1);
  const bool gaining = SHORT1FROMMP(mp2) != 0;
  if (gaining || other == 0) return;
  const USHORT id = WinQueryWindowUShort(other, QWS_ID);
  if (IsTracked(id) && WinQueryWindow(other, QW_PARENT) == ReplHandle()) Search().idFocus = static_cast<short>(id);
}

ULONG HelpPanel(USHORT focused) {
  switch (focused) {
    case kField: return 1183;
    case kStatus: return 1184;
    case kFromDate: return 1185;
    case kToDate: return 1186;
    case kCompare: return 1187;
    case kValue: return 1188;
    case kCaseSensitive: return 1189;
    case kExactMatch: return 1190;
    case kOmitSplits: return 1191;
    case kReplace: return 1192;
    case kResults: return 1193;
    default: break;
  }
  switch (Search().idFocus) {
    case kField: return 1183;
    case kStatus: return 1184;
    case kCompare: return 1187;
    default: return 1180;
  }
}

void ContextHelp() {
  const HWND focus = WinQueryFocus(HWND_DESKTOP);
  const USHORT id = focus ? WinQueryWindowUShort(focus, QWS_ID) : 0;
  if (Search().hwndHelp) WinSendMsg(Search().hwndHelp, HM_DISPLAY_HELP, HelpPanel(id), HM_RESOURCEID);
}

// Type-ahead in a value box: the typed text completed to the first name that begins with it,
// the completion selected so that further typing replaces it.
bool TypeAhead(USHORT box) {
  _WINDOW& b = DLG_Repl()[box];
  const String typed = GuiStrLeft(b.GetText(), 32);
  const LONG start = b.GetProperty(kPropSelStart);
  const LONG found = b.SearchItem(typed, LSS_PREFIX, LIT_FIRST);
  if (typed.IsEmpty() || found < 0) return false;
  const String item = GuiStrLeft(b.GetItemText(found), 32);
  b.SetText(item);
  b.SetSelection(static_cast<SHORT>(start), static_cast<SHORT>(item.Length()));
  return true;
}

bool Keys(MPARAM mp1, MPARAM mp2) {
  const USHORT flags = SHORT1FROMMP(mp1);
  const short focus = Search().idFocus;
  if (focus != kFromDate && focus != kToDate && focus != kValue && focus != kReplace) return false;
  if (flags & KC_ALT) return false;
  if (flags & KC_VIRTUALKEY) {
    if (flags & KC_KEYUP) return false;
    const USHORT vk = SHORT2FROMMP(mp2);
    if (vk == VK_UP) DateScrollUp();
    else if (vk == VK_DOWN) DateScrollDown();
    else return false;
    return true;
  }
  if (focus == kValue || focus == kReplace) return TypeAhead(static_cast<USHORT>(focus));
  return false;
}

}  // namespace

void DLG_ReplCB_FieldSelect() {
  _WINDOW& form = DLG_Repl();
  const short status = form[kStatus].Selection();
  if (status > 0) SearchEnable(true);
  else if (form[kValue].GetText().IsEmpty()) SearchEnable(false);
  form.SetProperty(kPropPointer, SPTR_WAIT);
  form[kValue].DeleteAll();
  form[kReplace].DeleteAll();
  const short field = form[kField].Selection();
  const bool amount = field == kFieldAmount;
  if (!amount) SearchBoxFill(field);
  for (USHORT id : {kCompare, kValueCalc, kReplaceCalc}) form[id].Enable(amount);
  if (field == kFieldAll) form[kReplace].SetText(String(""));
  form[kReplace].Enable(field != kFieldAll);
  ReplaceBoxFill();
  form[kCaseSensitive].Enable(!amount);
  form[kExactMatch].Enable(!amount);
  form.SetProperty(kPropPointer, SPTR_ARROW);
}

void DLG_ReplCB_SearchChange() {
  const bool nothing = DLG_Repl()[kValue].GetText().IsEmpty() && DLG_Repl()[kStatus].Selection() == 0;
  SearchEnable(!nothing);
}

void DLG_ReplM_SearchClick() {
  SearchState& s = Search();
  DLG_ReplM_RecordsInit();
  const HWND menu = WinWindowFromID(ReplHandle(), FID_MENU);
  if (WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(kCmdSearch, TRUE), MIA_DISABLED) != 0) return;
  if (s.ThreadFind) return;  // a running search or print goes on; no second one starts
  // An amount the national settings do not read would be searched for as another.
  if (DLG_Repl()[kField].Selection() == kFieldAmount && !AmountFieldAccepted(&DLG_Repl(), &DLG_Repl()[kValue])) return;
  s.bStopThread = 0;
  s.ThreadFind = GuiCreateThread(tSearch, 0, &DLG_Repl());
}

// With Ctrl the button is Replace, which never falls back to Search.
void DLG_ReplTB_SearchClick(bool ctrlDown) {
  if (ctrlDown) {
    DLG_ReplM_ReplaceClick();  // brings the Records menu up to date and runs only when Replace may
    return;
  }
  DLG_ReplM_SearchClick();
}

void DLG_ReplEF_RangeFocus() { Hint(StrFromTable(kTextRangeHint)); }

void DLG_ReplTB_Hint(USHORT button) {
  switch (button) {
    case kToolEntry: Hint(StrFromTable(kTextEntryHint)); break;
    case kToolSearch: Hint(StrFromTable(kTextSearchHint)); break;
    case kToolPrint: Hint(StrFromTable(kTextPrint) + String("...")); break;
    case kToolCalculator: Hint(StrFromTable(kTextCalculator) + String("...")); break;
    case kToolCalendar: Hint(StrFromTable(kTextCalendar) + String("...")); break;
    default: break;
  }
}

bool DLG_ReplPreProc(HWND, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT* answer) {
  *answer = 0;
  switch (msg) {
    case WM_CREATE: Search().ResultLayout = ResultLayoutData{}; return false;
    case WM_HELP: ContextHelp(); return true;
    case WM_MEASUREITEM:
      if (SHORT1FROMMP(mp1) != kResults) return false;
      return ResultsMeasure(answer);
    case WM_DRAWITEM:
      if (SHORT1FROMMP(mp1) != kResults) return false;
      *answer = ResultsDraw(reinterpret_cast<OWNERITEM*>(mp2));
      return true;
    case WM_FOCUSCHANGE: FocusChange(mp1, mp2); return false;
    case WM_CHAR: return Keys(mp1, mp2);
    case UM_LEDGER_CHANGED: DLG_ReplLedgerChanged(); return true;
    case UM_ENTRY_READY:
      if (Search().bEditPending) DLG_ReplEditReady();
      return true;
    case UM_RESULTS_APPEND:
      *answer = ResultsAppend(*reinterpret_cast<const ResultBatch*>(mp1)) ? TRUE : kResultsListFull;
      return true;
    default: return false;
  }
}
