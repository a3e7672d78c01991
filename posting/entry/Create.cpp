// Creation of the editor window: task list entry, help hook, sizes and labels, the list's
// columns, the account, the four lists of the combination boxes, the ready messages and
// the account's Memorize setting.
#include "common/AmountWording.h"
#include "common/Dates.h"
#include "common/WinPos.h"
#include "platform/gui/core/Date.h"
#include "platform/gui/window/guikit.h"
#include "posting/entry/Entry.h"
#include "shared/help/HelpHook.h"
#include "store/Accounts.h"
#include "store/Categories.h"
#include "store/Folders.h"
#include "store/LanguageText.h"
#include "store/RecordSupport.h"

namespace {

void Label(USHORT id, std::int32_t text, String* used, const char* tail = "") {
  SetFieldText(id, TildeIt(text, used) + String(tail));
}
// The text lives in a local string. That is enough because WinSendMsg returns after the menu has
// handled the message; a posted message would find the pointer dead.
void MenuText(USHORT id, std::int32_t text, String* used, const char* tail = "") {
  const String t = TildeIt(text, used) + String(tail);
  WinSendMsg(WinWindowFromID(EntryDlg(), FID_MENU), MM_SETITEMTEXT, id, reinterpret_cast<MPARAM>(t.c_str()));
}

// The string used runs through a group of labels, so TildeIt can tell which letters are taken.
// Buttons and menu bar titles share one group because they are reachable at the same time.
void Relabel() {
  String used("");
  Label(kSave, 64, &used);
  Label(kAppend, 58, &used);
  Label(kAsSplit, 59, &used);
  Label(kChange, 60, &used);
  Label(kRemove, 61, &used);
  MenuText(kMenuOptions, 319, &used);
  MenuText(kMenuRecords, 441, &used);
  MenuText(kMenuHelp, 51, &used);
  Label(kForeign, 55, &used, "...");
  Label(kEditPost, 56, &used);
  SetFieldText(kHide, EntryText(916) + "...");
  SetFieldText(kTax, EntryText(925));
  SetFieldText(kUpdateLink, EntryText(134));
  SetFieldText(kTransferCard, EntryText(135));
  SetFieldText(kPostdate, EntryText(136) + "...");
  SetFieldText(kUseSplitSum, EntryText(137));
  SetFieldText(kDeleted, EntryText(521));
  SetFieldText(kCleared, EntryText(355));
  SetFieldText(kVoided, EntryText(523));
  // The numbered labels use their digit as the mnemonic and so need no TildeIt. Numbers 4 and 5
  // are missing here: FrameCreate sets them once the account type is known.
  SetFieldText(kDateLabel, "~1. " + EntryText(138));
  SetFieldText(kNumberLabel, "~2. " + EntryText(139));
  SetFieldText(kPayeeLabel, "~3. " + EntryText(106));
  SetFieldText(kCategoryLabel, "~6. " + EntryText(110));
  SetFieldText(kClassLabel, "~7. " + EntryText(114));
  SetFieldText(kMemoLabel, "~8. " + EntryText(115));
  SetFieldText(kListLabel, "~9. " + EntryText(796));
  // Letters have to differ within one menu only, so the string starts empty again for each
  // pulldown. The part after the tab is the shortcut shown beside the item.
  used = "";
  MenuText(kMenuSave, 64, &used, "\tCtrl+S");
  MenuText(kMenuSettings, 906, &used, "...");
  MenuText(kMenuCancel, 52, &used, "\tEsc");
  MenuText(kMenuImportOfx, 73, &used, " OFX...\tCtrl+O");
  MenuText(kMenuImportQif, 73, &used, " QIF...\tCtrl+Q");
  used = "";
  MenuText(kMenuAppend, 58, &used, "\tCtrl+A");
  MenuText(kMenuAsSplit, 59, &used, "\tCtrl+T");
  MenuText(kMenuChange, 60, &used, "\tCtrl+C");
  MenuText(kMenuRemove, 61, &used, "\tCtrl+R");
}

// The 26 columns, in column order: data only; the last three carry titles.
void MakeColumns(HWND list) {
  struct Column {
    ULONG offset, type;
  };
  // The container reads the values straight out of _ENTRYLINE by offset, so each type must fit its
  // field; a CFA_STRING field holds a pointer to the text. The order counts as well, because
  // Entry().columns is indexed by it.
  const Column columns[kEntryColumns] = {
      {offsetof(_ENTRYLINE, hCode), CFA_ULONG},        {offsetof(_ENTRYLINE, hCat), CFA_ULONG},
      {offsetof(_ENTRYLINE, hClass), CFA_ULONG},       {offsetof(_ENTRYLINE, hLinkAcct), CFA_ULONG},
      {offsetof(_ENTRYLINE, lhRec), CFA_ULONG},        {offsetof(_ENTRYLINE, lhParent), CFA_ULONG},
      {offsetof(_ENTRYLINE, lhLink), CFA_ULONG},       {offsetof(_ENTRYLINE, szPayee), CFA_STRING},
      {offsetof(_ENTRYLINE, szMemo), CFA_STRING},      {offsetof(_ENTRYLINE, bSplit), CFA_ULONG},
      {offsetof(_ENTRYLINE, bUseSplitSum), CFA_ULONG}, {offsetof(_ENTRYLINE, bCleared), CFA_ULONG},
      {offsetof(_ENTRYLINE, bDeleted), CFA_ULONG},     {offsetof(_ENTRYLINE, hPost), CFA_ULONG},
      {offsetof(_ENTRYLINE, date), CFA_DATE},          {offsetof(_ENTRYLINE, lCheq), CFA_ULONG},
      {offsetof(_ENTRYLINE, szAmount), CFA_STRING},    {offsetof(_ENTRYLINE, szOwnAmount), CFA_STRING},
      {offsetof(_ENTRYLINE, hTransFolder), CFA_ULONG}, {offsetof(_ENTRYLINE, bUpdateLink), CFA_ULONG},
      {offsetof(_ENTRYLINE, hTransAccount), CFA_ULONG}, {offsetof(_ENTRYLINE, szTransFolder), CFA_STRING},
      {offsetof(_ENTRYLINE, szTransAccount), CFA_STRING}, {offsetof(_ENTRYLINE, bHidden), CFA_ULONG},
      {offsetof(_ENTRYLINE, bTax), CFA_ULONG},         {offsetof(_ENTRYLINE, bVoid), CFA_ULONG},
  };
  static const char* const kTitles[3] = {"bHidden", "bTax", "bVoid"};
  auto* first = reinterpret_cast<FIELDINFO*>(WinSendMsg(list, CM_ALLOCDETAILFIELDINFO, kEntryColumns, 0));
  FIELDINFO* f = first;
  // The container hands back a linked list of column records, so the loop follows pNextFieldInfo
  // and also stops if the list is shorter than asked for.
  for (int i = 0; i < kEntryColumns && f; ++i, f = f->pNextFieldInfo) {
    f->flData = columns[i].type | CFA_CENTER | CFA_SEPARATOR | CFA_HORZSEPARATOR;
    // Columns count from 0, so 23 to 25 are bHidden, bTax and bVoid. All three are read-only and
    // the last two are invisible as well, which leaves bHidden in view.
    if (i >= 23) f->flData |= CFA_FIREADONLY;
    if (i >= 24) f->flData |= CFA_INVISIBLE;
    f->flTitle = CFA_CENTER;
    // The container keeps this pointer and does not copy the title, so the text must outlive the
    // function. String literals do.
    f->pTitleData = i >= 23 ? kTitles[i - 23] : nullptr;
    f->offStruct = columns[i].offset;
    Entry().columns[i] = f;
  }
  FIELDINFOINSERT fi;
  fi.pFieldInfoOrder = reinterpret_cast<FIELDINFO*>(CMA_FIRST);
  fi.cFieldInfoInsert = kEntryColumns;
  WinSendMsg(list, CM_INSERTDETAILFIELDINFO, reinterpret_cast<MPARAM>(first), reinterpret_cast<MPARAM>(&fi));
  CNRINFO info;
  info.flWindowAttr = CV_TREE | CV_TEXT | CA_OWNERDRAW | CA_DETAILSVIEWTITLES | CA_ORDEREDTARGETEMPH;
  // CMA_FLWINDOWATTR makes the container take the window attributes alone, so the other fields of
  // info have no effect.
  WinSendMsg(list, CM_SETCNRINFO, reinterpret_cast<MPARAM>(&info), CMA_FLWINDOWATTR);
}

// Fills one list with both the categories and the accounts of the card. Deleted categories are
// left out, and the ending shows the kind: " +" for sCatType 1, " -" for the rest.
void FillCategories(_WINDOW* list) {
  EntryModuleData& m = Entry();
  ProfileHandle cache;
  _CATEGORY cat;
  short deleted = 0, started = 0;
  String keys;
  while (CategoriesList(cache.cache(), m.hFolder, &cat, 1, &deleted, &started, &keys) == 0) {
    if (deleted) continue;
    const SHORT i = list->InsertItem(cat.szCat + String(cat.sCatType == 1 ? " +" : " -"), LIT_SORTASCENDING);
    if (i >= 0) list->SetItemHandle(i, cat.hCat);
  }
  cache.Close();
  AccountsReadList(list, m.hFolder, 1);
}

}  // namespace

// The order of the steps matters. The account is read before the lists and amount labels that
// depend on its type, and the lists are filled before an editing caller hands over its records.
void FrameCreate(HWND hwnd) {
  EntryModuleData& m = Entry();
  _WINDOW& w = m.wTransMain;
  // 1. Task list.
  WinAddSwitchEntry(hwnd, ("QD [" + EntryText(102) + "]").c_str());
  // 2. Help hook of the calling thread's queue.
  hwndHelpInstance = m.hwndHelp;
  // The flag is kept in the module data, so creating the window again does not put a second hook
  // on the queue.
  if (!m.hookInstalled) {
    WinSetHook(GuiAppInfo(), WinQueryQueueHmq(), HK_HELP, HelpHook, 0);
    m.hookInstalled = true;
  }
  // 3. Field height by the screen.
  const LONG cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  // Both limits must hold for the low height: 800 x 600 gives 20, while 1024 x 600 gives 23.
  const LONG height = (cx <= 800 && cy <= 600) ? 20 : 23;
  for (USHORT id : {kDate, kCredit, kDebit, kMemo}) {
    SWP swp{};
    WinQueryWindowPos(WinWindowFromID(hwnd, id), &swp);
    WinSetWindowPos(WinWindowFromID(hwnd, id), 0, swp.x, swp.y, swp.cx, height, SWP_SIZE);
  }
  // 4. The check-box panel.
  SWP first{};
  WinQueryWindowPos(WinWindowFromID(hwnd, kPostdate), &first);
  // The loop counts through the ids, so the check boxes from kUpdateLink to kTransferCard need
  // consecutive numbers. They take the left edge and width of kPostdate and keep their own height
  // and vertical place.
  for (USHORT id = kUpdateLink; id <= kTransferCard; ++id) {
    SWP swp{};
    WinQueryWindowPos(WinWindowFromID(hwnd, id), &swp);
    WinSetWindowPos(WinWindowFromID(hwnd, id), 0, first.x, swp.y, first.cx, swp.cy, SWP_MOVE | SWP_SIZE);
  }
  // The range is 0 to 5 with the thumb at 0, which agrees with the PanelLayout(0) at the end.
  WinSendDlgItemMsg(hwnd, kPanelScroll, SBM_SETSCROLLBAR, 0, MPFROM2SHORT(0, 5));
  // 5. Labels.
  Relabel();
  // 6. Today, and the saved position.
  const double now = GuiNow();
  m.sEntryYear = static_cast<short>(GuiYear(now));
  m.sEntryMonth = static_cast<short>(GuiMonth(now));
  WinRestorePos("wTransMain", hwnd, 0);
  SetFieldText(kDate, DateFormat(m.sEntryYear, m.sEntryMonth, static_cast<short>(GuiDay(now))));
  // 7. Empty fields on grey.
  for (USHORT id : {kNumber, kPayee, kCredit, kDebit, kCategory, kClass, kMemo}) SetFieldText(id, "");
  for (USHORT id : kEntryFields) FieldColour(id, kGrey);
  // 8. The list.
  MakeColumns(WinWindowFromID(hwnd, kList));
  m.cxNumberColumn = m.cxAmountColumn = 0;
  // WinSubclassWindow returns the former procedure. It is kept because messages the subclass does
  // not deal with have to be passed on to it.
  m.listProc = WinSubclassWindow(WinWindowFromID(hwnd, kList), CNSubclassProc);
  EntryWatchCombos();
  // 9. Commands.
  EnableMenuItem(kMenuChange, false);
  EnableItem(kChange, false);
  // 10. Alignment and limits.
  WinSendDlgItemMsg(hwnd, kDate, EM_SETALIGNMENT, ES_LEFT, 0);
  WinSendDlgItemMsg(hwnd, kMemo, EM_SETALIGNMENT, ES_LEFT, 0);
  WinSendDlgItemMsg(hwnd, kCredit, EM_SETALIGNMENT, ES_RIGHT, 0);
  WinSendDlgItemMsg(hwnd, kDebit, EM_SETALIGNMENT, ES_RIGHT, 0);
  WinSendDlgItemMsg(hwnd, kDate, EM_SETTEXTLIMIT, 10, 0);
  WinSendDlgItemMsg(hwnd, kCredit, EM_SETTEXTLIMIT, 27, 0);
  WinSendDlgItemMsg(hwnd, kDebit, EM_SETTEXTLIMIT, 27, 0);
  WinSendDlgItemMsg(hwnd, kMemo, EM_SETTEXTLIMIT, 32, 0);
  for (USHORT id : {kNumber, kPayee, kClass}) WinSendDlgItemMsg(hwnd, id, EM_SETTEXTLIMIT, 32, 0);
  WinSendDlgItemMsg(hwnd, kCategory, EM_SETTEXTLIMIT, 64, 0);
  // 11. Card and account.
  m.bChequesByCard = 1;
  ProfileHandle folders, cards;
  _FOLDER folder;
  folder.hFolder = m.hFolder;
  FolderRead(folders.cache(), &folder);
  _ACCOUNT acct;
  acct.hAccount = m.hAccount;
  // A handle below 1 is not looked up at all. When read is false the editor still opens, after a
  // message, and the steps below use defaults.
  const bool read = m.hAccount >= 1 && AccountRead(cards.cache(), m.hFolder, &acct) == 0;
  folders.Close();
  cards.Close();
  if (read) {
    WinSetWindowText(hwnd, (EntryText(102) + " - " + acct.szAccount).c_str());
    const String book = BookTitle(folder.szFolder, acct.szAccount);
    // The stored flag is turned round: bCheqNum 0 gives bChequesByCard 1, which is also the value
    // set beforehand for an account that cannot be read.
    m.bChequesByCard = acct.bCheqNum == 0 ? 1 : 0;
    // A caller that passed no window is looked for by its book title. This has to come before both
    // ready messages, which are skipped when the handle is 0.
    if (m.hwndCaller == 0) m.hwndCaller = GetHWND(book);
    m.sAccountType = acct.sType;
    m.sAccountCurrency = acct.sCurrency;
  } else {
    EntryMessage(EntryText(90), MB_OK | MB_ERROR, 5009);
  }
  // 12. Lists.
  CodesReadList(w.Control(kNumber), 0);
  if (m.sAccountType == kAccountBank) {
    // The next cheque number goes to index 0, ahead of the codes read just before, and carries
    // handle 0.
    const SHORT i = w.Control(kNumber)->InsertItem(GuiStr(ChequeFindNext()), 0);
    if (i >= 0) w.Control(kNumber)->SetItemHandle(i, 0);
  }
  MemorizedReadList(w.Control(kPayee), 0, 0);
  ClassesReadList(w.Control(kClass), 0);
  FillCategories(w.Control(kCategory));
  // 13. An edit: the caller hands its records over now.
  if (m.bEditMode == 1 && m.hwndCaller != 0) WinSendMsg(m.hwndCaller, UM_ENTRY_READY, 0, 0);
  // 14. Amount labels by the account's type.
  const short type = read ? acct.sType : static_cast<short>(kAccountBank);
  if (const AmountWording words = AmountWordingOf(type); words.in != 0) {
    SetFieldText(kCreditLabel, "~4. " + EntryText(words.in));
    SetFieldText(kDebitLabel, "~5. " + EntryText(words.out));
  }
  // 15. The caller and the desk learn that the editor is up.
  const MPARAM ready = MPFROM2SHORT(kChildKindEntry, 1);
  // Posted, unlike the message for an edit, so creation does not wait for the caller or the desk.
  if (m.hwndCaller != 0) WinPostMsg(m.hwndCaller, UM_CHILD_READY, ready, 0);
  const HWND desk = GetHWND("QD [" + EntryText(kDeskTitleText) + "]");
  if (desk != 0) WinPostMsg(desk, UM_CHILD_READY, ready, 0);
  // 16. The account's Memorize setting (on when none is stored).
  short memorize = 1;
  ProfileHandle h{kSettingsProfile};
  short stored = 0;
  // The value is taken over only if the read succeeds, so a missing entry leaves Memorize at 1.
  // The length 2 is the size of the short it is read into.
  if (PrfGetStruct(h.get(), AccountApplication(m.hFolder, m.hAccount, ".settings"), "Memorize", &stored, 2, 1) == 0)
    memorize = stored;
  h.Close();
  WinCheckButton(hwnd, kMemorize, static_cast<USHORT>(memorize));
  // 17. The panel at its first position.
  PanelLayout(0);
}
