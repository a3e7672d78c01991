// DLG_Find, the Search dialog: in which open accounts of the card a category is used. One at a
// time, modeless; Search... stays disabled while it is open.
#include "common/WinPos.h"
#include "headings/Headings.h"
#include "shared/profile/Profile.h"
#include "store/AccountSet.h"
#include "store/Folders.h"
#include "store/LanguageText.h"
#include "store/RecordLists.h"

namespace {

constexpr std::int32_t kTextSearch = 452, kTextCategories = 149, kTextResults = 563, kTextCard = 151,
                       kTextAccount = 191, kTextFound = 798, kTextNotOpened = 754, kTextClose = 70;

String T(std::int32_t n) { return StrFromTable(n); }

// Fills the dialog while it handles GUI_CREATE: texts first, then the card's categories of both
// sides in one box.
void FindCreate(HWND hwnd) {
  WinCentreOn(FrameHandle(), hwnd);
  WinSetWindowText(hwnd, T(kTextSearch).c_str());
  WinSetDlgItemText(hwnd, kFindCategoryGroup, T(kTextCategories).c_str());
  WinSetDlgItemText(hwnd, kFindResultsGroup,
                    (T(kTextResults) + String(" (") + T(kTextCard) + String(" : ") + T(kTextAccount) + String(")")).c_str());
  WinSetDlgItemText(hwnd, kFindCount, (T(kTextFound) + String(":  0")).c_str());
  String used("");
  WinSetDlgItemText(hwnd, DID_OK, TildeIt(kTextSearch, &used).c_str());
  WinSetDlgItemText(hwnd, DID_CANCEL, TildeIt(kTextClose, &used).c_str());
  _WINDOW& box = DLG_Find()[kFindCategories];
  ProfileHandle cache;
  _CATEGORY c;
  short deleted = 0, started = 0;
  String keys;
  // started and keys carry the position from one call to the next, so both must outlive the loop;
  // the first nonzero result ends it.
  while (CategoriesList(cache.cache(), Cats().CatsFolder, &c, 1, &deleted, &started, &keys) == 0) {
    // The sign keeps apart an income and an expense category of the same path: "Gifts" gives
    // "Gifts+" and "Gifts-".
    const SHORT at = box.InsertItem(c.szCat + String(c.sCatType == kCategoryIncome ? "+" : "-"), LIT_SORTASCENDING);
    // Sorting puts entries in another order than they were read, so each carries its category
    // handle; FindSearch and CatsDelete go by that handle, not by position or text.
    if (at >= 0) box.SetItemHandle(at, c.hCat);
  }
}

void Found(const String& line) {
  // kFindResults has the same number, 3036, as kStatusList of the main window, so the list must be
  // reached through DLG_Find().
  _WINDOW& list = DLG_Find()[kFindResults];
  const SHORT at = list.InsertItem(line);
  if (at >= 0) list.Select(at);
}

void FindSearch() {
  _WINDOW& box = DLG_Find()[kFindCategories];
  const SHORT picked = box.Selection();
  const std::int32_t category = picked == LIT_NONE ? 0 : box.GetItemHandle(picked);
  DLG_Find()[kFindResults].DeleteAll();
  DLG_Find()[kFindCount].SetText(T(kTextFound) + String(":  0"));
  // The card's record lies in the list of cards, not in the card's own profile.
  _FOLDER folder;
  folder.hFolder = Cats().CatsFolder;
  // Stays empty when the folder cannot be read; the search still runs, and its lines then begin
  // with " : ".
  String card("");
  {
    ProfileHandle folders;
    if (FolderRead(folders.cache(), &folder) == 0) card = GuiStrTrim(folder.szFolder);
  }
  ProfileHandle cache;
  int count = 0;
  _ACCOUNT a;
  short started = 0;
  String keys;
  while (AccountsList(cache.cache(), Cats().CatsFolder, &a, &started, &keys, 0) == 0) {
    const String line = card + String(" : ") + GuiStrTrim(a.szAccount);
    AccountSet set(Cats().CatsFolder, a.hAccount);
    // An account that does not open ends the whole search. With two hits before it, the list holds
    // three lines and the count stays at 2.
    if (!set.IsOpen()) {
      Found(line + String(" : ") + T(kTextNotOpened));
      return;
    }
    _REC r;
    r.hAccount = a.hAccount;
    r.hCat = category;
    short first = 0;
    // One matching record is enough, so an account is listed once however many it has, and the
    // count is of accounts.
    if (RecordsListCategory(set.file(), set.info(), Cats().CatsFolder, &r, &first) != 0) continue;
    Found(line);
    DLG_Find()[kFindCount].SetText(T(kTextFound) + String(":  ") + GuiStr(++count));
  }
}

// Both the Close button and WM_CLOSE end here, undoing the Disable in FindOpen.
void FindClose() {
  Frame1()[kSearchButton].Enable();
  DLG_Find().Unload();
}

}  // namespace

_WINDOW& DLG_Find() {
  static _WINDOW window;
  return window;
}

void FindOpen() {
  if (DLG_Find().Handle()) return;
  Frame1()[kSearchButton].Disable();
  DLG_Find().Set(nullptr, kFindTemplate, "Frame", FindProc);
  if (!DLG_Find().Load(&Frame1())) {
    // No dialog exists now whose FindClose could enable the button again.
    Frame1()[kSearchButton].Enable();
    return;
  }
  WinShowWindow(DLG_Find().Handle(), TRUE);
  WinSetActiveWindow(HWND_DESKTOP, DLG_Find().Handle());
}

MRESULT FindProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case GUI_CREATE: FindCreate(hwnd); return 0;
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == DID_OK) FindSearch();
      else if (SHORT1FROMMP(mp1) == DID_CANCEL) FindClose();
      return 0;
    case WM_CLOSE: FindClose(); return 0;
    case WM_CONTROL:
      if (SHORT1FROMMP(mp1) == kFindCategories && (SHORT2FROMMP(mp1) == CBN_SHOWLIST || SHORT2FROMMP(mp1) == CBN_LBSELECT)) {
        if (!GuiEventLoop(msg)) break;
        // Position 0 is a valid choice, hence the comparison with LIT_NONE.
        DLG_Find()[DID_OK].Enable(DLG_Find()[kFindCategories].Selection() != LIT_NONE);
        GuiEventLoop(0);
        return 0;
      }
      break;
    case WM_CHAR:
      if (GuiTabbing(hwnd, msg, mp1, mp2)) return 1;
      break;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}
