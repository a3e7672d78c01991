// Deleting accounts, and the direct manipulation of the two containers: card and account
// lines dragged out (the shredder is their only useful target; its discard comes back as
// the delete or destroy command), and the answers the accounts container gives to lines
// of an accounts book dragged over it.
#include <vector>

#include "common/AccountIcons.h"
#include "common/Amounts.h"
#include "common/WinPos.h"
#include "hub/Desk.h"
#include "platform/wps/Wps.h"
#include "shared/profile/Profile.h"

namespace {

constexpr USHORT kDeleteDialog = 3043, kList = 3044, kHelpButton = 3047, kTypes = 3048;
constexpr std::int32_t kTextDeleting = 17, kTextDestroy = 63, kTextNotDeleted = 186, kTextNetWorth = 613,
                       kTextNoMemory = 635, kTextInUse = 823;

// kTypes is a helper list that the user does not see: entry n holds the account type of entry n in
// kList. OK starts disabled until DLG_DeleteSelect finds a selection.
const DLGTEMPLATE kDeleteTemplate{kDeleteDialog, nullptr, "Delete Accounts...", 0, 0, 166, 106, 0,
    FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, nullptr, {
    {WC_LISTBOX, kList, "", 6, 24, 154, 76, LS_OWNERDRAW | LS_EXTENDEDSEL | LS_NOADJUSTPOS | WS_TABSTOP | WS_GROUP},
    {WC_BUTTON, DID_OK, "~OK", 6, 4, 48, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_GROUP | WS_DISABLED},
    {WC_BUTTON, DID_CANCEL, "~Cancel", 59, 4, 48, 14, BS_PUSHBUTTON | WS_TABSTOP},
    {WC_BUTTON, kHelpButton, "~Help", 112, 4, 48, 14, BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS | WS_TABSTOP},
    {WC_LISTBOX, kTypes, "", 0, 0, 10, 10, 0},
}};

_WINDOW& DLG_Delete() {
  static _WINDOW dialog;
  return dialog;
}
HWND Dlg() { return DLG_Delete().Handle(); }
// The cast relies on the record core being the first member of _ACCOUNTITEM; nothing may be placed
// before it.
_ACCOUNTITEM* Line(PRECORDCORE r) { return reinterpret_cast<_ACCOUNTITEM*>(r); }

MRESULT Msg(USHORT id, ULONG msg, MPARAM mp1, MPARAM mp2) { return WinSendDlgItemMsg(Dlg(), id, msg, mp1, mp2); }
// With nothing selected the list box answers LIT_NONE, which is -1 as a SHORT, so callers test for
// zero or more.
SHORT FirstSelected() { return SHORT1FROMMP(Msg(kList, LM_QUERYSELECTION, LIT_FIRST, 0)); }

// An entry's handle is its line's identifier, found again among the lines.
_ACCOUNTITEM* EntryLine(SHORT index) {
  // The result can be null when the line is no longer there, and callers have to test for it.
  return AccountLineById(static_cast<LONG>(Msg(kList, LM_QUERYITEMHANDLE, index, 0)));
}

// A text longer than 1023 characters is cut, as the buffer also holds the closing zero.
String EntryText(USHORT list, SHORT index) {
  char buf[1024] = {0};
  Msg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(index, sizeof buf), reinterpret_cast<MPARAM>(buf));
  return String(buf);
}

void DLG_DeleteCreate() {
  const HWND d = Dlg();
  GuiSetFont(&DLG_Delete(), DeskFont());
  WinShowWindow(WinWindowFromID(d, kTypes), FALSE);
  WinSetWindowText(d, (Text(kTextDestroy) + String("...")).c_str());
  String used("");
  WinSetDlgItemText(d, DID_OK, TildeIt(50, &used).c_str());
  WinSetDlgItemText(d, DID_CANCEL, TildeIt(52, &used).c_str());
  WinSetDlgItemText(d, kHelpButton, TildeIt(51, &used).c_str());
}

// Called once after the lists are filled and again on each handled selection change, so that OK is
// available just while something is selected.
void DLG_DeleteSelect() { WinEnableControl(Dlg(), DID_OK, FirstSelected() >= 0 ? TRUE : FALSE); }

// The item's index is used in both lists: the name comes from kList and the type, which picks the
// icon, from the handle in kTypes. If the two ever differ in order, accounts get each other's
// icons.
MRESULT DrawItem(OWNERITEM* item) {
  const auto type = static_cast<LONG>(reinterpret_cast<std::uintptr_t>(Msg(kTypes, LM_QUERYITEMHANDLE, item->idItem, 0)));
  return AccountListLineDraw(item, EntryText(kList, static_cast<SHORT>(item->idItem)), AccountTypeIconFile(type));
}

// The books of the confirmed accounts are asked to end, and given a few seconds to let go
// of the account's files before they are removed.
void EndConfirmedBooks(_CARDITEM* card) {
  std::vector<_ACCOUNTITEM*> open;
  const String cardName = card ? String(card->text) : String("");
  // Passing the last index back in finds the next selected entry after it. The selection itself is
  // left alone, since DLG_DeleteOKClick walks it again.
  for (SHORT at = FirstSelected(); at >= 0; at = SHORT1FROMMP(Msg(kList, LM_QUERYSELECTION, at, 0))) {
    _ACCOUNTITEM* line = EntryLine(at);
    if (!line || !HasEmphasis(&line->core, CRA_INUSE)) continue;
    if (const HWND book = GetHWND(BookTitle(cardName, String(line->name)))) {
      // The message is posted, not sent, so the loop goes on and all the books can close at the
      // same time. Just the lines whose window was found are waited for.
      WinPostMsg(book, WM_QUIT, 0, 0);
      open.push_back(line);
    }
  }
  auto anyOpen = [&] {
    // A book counts as open while either sign remains, the in-use mark on its line or a window
    // with its title.
    for (_ACCOUNTITEM* l : open)
      if (HasEmphasis(&l->core, CRA_INUSE) || GetHWND(BookTitle(cardName, String(l->name)))) return true;
    return false;
  };
  // With no book to wait for, the condition is false from the start. After a timeout the deletion
  // is still tried, and a file that is still held is then reported by AccountDelete.
  WinDispatchWhile([&] { return !open.empty() && anyOpen(); }, 5000);
}

// Ends the books first, then deletes account by account, and takes the lines out of the container
// in one go at the end.
void DLG_DeleteOKClick() {
  const SHORT count = SHORT1FROMMP(Msg(kList, LM_QUERYITEMCOUNT, 0, 0));
  std::vector<PRECORDCORE> deleted;
  deleted.reserve(static_cast<std::size_t>(count > 0 ? count : 0));
  _CARDITEM* card = SelectedCard();
  const auto number = static_cast<short>(card ? card->hFolder : 0);
  // Messages are still dispatched while the books close, so another press of OK would start this
  // method a second time. The buttons are not enabled again, because the dialog is dismissed
  // below.
  WinEnableControl(Dlg(), DID_OK, FALSE);
  WinEnableControl(Dlg(), DID_CANCEL, FALSE);
  EndConfirmedBooks(card);
  ProfileHandle cache;
  // The search starts from the top each time, because finished entries are removed and the rest
  // move up. With 0, 2 and 3 selected, removing 0 turns the others into 1 and 2.
  for (SHORT at = FirstSelected(); at >= 0; at = FirstSelected()) {
    _ACCOUNTITEM* line = EntryLine(at);
    // An entry without a line has to leave both lists; if it stayed, it would be the first
    // selected again and the loop would not end.
    if (!line) {
      Msg(kList, LM_DELETEITEM, at, 0);
      Msg(kTypes, LM_DELETEITEM, at, 0);
      continue;
    }
    const auto account = static_cast<short>(line->hAccount);
    Msg(kList, LM_SETITEMTEXT, at,
        reinterpret_cast<MPARAM>((EntryText(kList, at) + String(" - ") + Text(kTextDeleting) + String("..")).c_str()));
    // The record store removes nothing while another program still holds one of the files.
    const short r = AccountDelete(cache.cache(), number, account);
    // The first failure ends the run. The remaining accounts are left as they are, while those
    // already deleted still lose their container lines below.
    if (r != kStoreOk) {
      ErrorBox(Text(r == kStoreFilesInUse ? kTextInUse : kTextNotDeleted));
      break;
    }
    // The pointer is only collected here. The record stays in the container, and its memory valid,
    // until CM_REMOVERECORD below.
    deleted.push_back(&line->core);
    if (const HOBJECT object = WinQueryObject(AccountObjectId(number, account))) WinDestroyObject(object);
    // The same index goes from both lists, which keeps names and types in step.
    Msg(kList, LM_DELETEITEM, at, 0);
    Msg(kTypes, LM_DELETEITEM, at, 0);
  }
  cache.Close();
  // The test for an empty list is essential: a count of zero tells the container to remove all its
  // records. CMA_FREE also releases their memory, so no pointer to these lines may be used
  // afterwards.
  if (!deleted.empty())
    WinSendMsg(AccountsCnr(), CM_REMOVERECORD, reinterpret_cast<MPARAM>(deleted.data()),
               MPFROM2SHORT(deleted.size(), CMA_FREE | CMA_INVALIDATE));
  DLG_Delete().Dismiss(1);
  if (card) AccountsFill(card, 1);
}

MRESULT DLG_DeleteProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_HELP:
      WinSendMsg(Desk().hwndHelp, HM_DISPLAY_HELP, 1267, HM_RESOURCEID);
      return 0;
    case WM_MEASUREITEM:
      if (SHORT1FROMMP(mp1) == kList) return AccountListLineMeasure(WinWindowFromID(Dlg(), kList));
      break;
    case WM_DRAWITEM:
      if (SHORT1FROMMP(mp1) == kList) return DrawItem(reinterpret_cast<OWNERITEM*>(mp2));
      break;
    case GUI_CREATE:
      DLG_DeleteCreate();
      return 0;
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == DID_OK) DLG_DeleteOKClick();
      else if (SHORT1FROMMP(mp1) == DID_CANCEL) DLG_Delete().Dismiss(0);
      return 0;
    case WM_CONTROL:
      // The first GuiEventLoop call decides whether the change is handled, and the second, with 0,
      // closes the bracket. A return added between them would skip the closing call.
      if (SHORT1FROMMP(mp1) == kList && SHORT2FROMMP(mp1) == LN_SELECT) {
        if (!GuiEventLoop(msg)) return 0;
        DLG_DeleteSelect();
        GuiEventLoop(0);
      }
      return 0;
    default: break;
  }
  return GuiDefFrameProc(h, msg, mp1, mp2);
}

// Holds 15 characters at most, which is ample, since the caller keeps the first three.
String DragText(HSTR h) {
  char buf[16] = {0};
  DrgQueryStrName(h, sizeof buf, buf);
  return String(buf);
}

}  // namespace

// Card 1 with account 12 gives QDACC322_1_12 between angle brackets, the form object identifiers
// take. DLG_DeleteOKClick finds an account's object by this text, so it must match the one the
// object was created with.
String AccountObjectId(short card, short account) {
  // The card and the account apart, so that card 1 with account 12 and card 11 with
  // account 2 are two objects.
  return String("<QDACC322_") + GuiStr(card) + String("_") + GuiStr(account) + String(">");
}

void DeleteDialogRegister() { WinRegisterDlgTemplate(0, kDeleteTemplate); }

// Load creates the window without running it, so that the lists can be filled first; Process then
// runs the dialog, and Unload follows. The net worth is worked out again afterwards, whether the
// user confirmed or cancelled.
void FrameM_AccountDeleteClick() {
  _CARDITEM* card = SelectedCard();
  if (!card) return;
  _ACCOUNTITEM* first = CommandAccount();
  if (!first) return;
  DLG_Delete().Set(nullptr, kDeleteDialog, "Dialog", DLG_DeleteProc);
  if (!DLG_Delete().Load(&Frame())) return;
  WinCentreOn(0, Dlg());
  // The user confirms first; only a confirmed account's book is ended, and it is ended
  // before its files are removed.
  for (_ACCOUNTITEM* l = first; l; l = CommandAccount(l)) {
    // The list sorts the name in and returns where it landed, and the type goes in at that very
    // index. If B lands at 1 between A and C, C moves to 2 in both lists. A negative index means
    // the insertion failed, so the account is left out.
    const SHORT at = SHORT1FROMMP(Msg(kList, LM_INSERTITEM, LIT_SORTASCENDING, reinterpret_cast<MPARAM>(l->name)));
    if (at < 0) continue;
    Msg(kList, LM_SETITEMHANDLE, at, static_cast<MPARAM>(l->lLineId));
    // Entries start out selected, so pressing OK at once deletes all the accounts listed; the user
    // deselects those to be kept.
    Msg(kList, LM_SELECTITEM, at, TRUE);
    Msg(kTypes, LM_INSERTITEM, at, reinterpret_cast<MPARAM>(GuiStr(l->sType).c_str()));
    Msg(kTypes, LM_SETITEMHANDLE, at, static_cast<MPARAM>(l->sType));
  }
  DLG_DeleteSelect();
  DLG_Delete().Process();
  DLG_Delete().Unload();
  InvalidateAll(AccountsCnr());
  // The total starts at zero and its address goes into each AccountBalanceGet call, so it is
  // complete only after the loop.
  Scaled netWorth(0);
  ProfileHandle listIni, accountsIni, settingsIni;
  short started = 0;
  String keys;
  _ACCOUNT a;
  const auto number = static_cast<short>(card->hFolder);
  // The variables started and keys carry the position of the listing from call to call and must
  // not be reset inside the loop.
  while (AccountsList(listIni.cache(), number, &a, &started, &keys, 1) == 0) {
    Scaled balance;
    String text;
    AccountBalanceGet(number, &a, &balance, &netWorth, &text, accountsIni.cache(), settingsIni.cache());
    // Cleared so that nothing of one account remains in the record when the next is read.
    a = _ACCOUNT{};
  }
  listIni.Close();
  accountsIni.Close();
  settingsIni.Close();
  SetField(kFieldNetWorth, Text(kTextNetWorth) + String(": ") + ScaledToDollar(netWorth, kAmountSigned));
}

// A kind of 0 marks lines of the cards container; any other value marks account lines. It decides
// which structure the records are cast to, so a wrong value would read the wrong fields.
void ContainerDragStart(HWND cnr, PRECORDCORE line, short, short kind) {
  if (!line) return;
  std::vector<PRECORDCORE> lines;
  // Dragging a selected line takes the whole selection along, while dragging an unselected one
  // takes that line alone: with three selected, pulling at a fourth drags just the fourth.
  if (HasEmphasis(line, CRA_SELECTED)) {
    for (PRECORDCORE r = FirstWithEmphasis(cnr, CRA_SELECTED); r; r = FirstWithEmphasis(cnr, CRA_SELECTED, r))
      SetEmphasis(cnr, r, CRA_SOURCE, true);
  } else {
    SetEmphasis(cnr, line, CRA_SOURCE, true);
  }
  // The marked lines are gathered first because the drag structure is allocated for a fixed number
  // of items.
  for (PRECORDCORE r = FirstWithEmphasis(cnr, CRA_SOURCE); r; r = FirstWithEmphasis(cnr, CRA_SOURCE, r))
    lines.push_back(r);
  PDRAGINFO info = DrgAllocDraginfo(static_cast<ULONG>(lines.size()));
  if (info) {
    const HWND source = WinQueryWindow(cnr, QW_PARENT);
    std::vector<DRAGIMAGE> images(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      DRAGITEM item;
      // The container's parent is named as the item's window, so messages about the dragged item
      // reach the parent and not the container.
      item.hwndItem = source;
      // The line's own number: its identifier, or the card's number.
      item.ulItemID = kind == 0 ? reinterpret_cast<_CARDITEM*>(lines[i])->hFolder
                                : static_cast<ULONG>(Line(lines[i])->lLineId);
      item.hstrType = DrgAddStrHandle("Unknown");
      item.hstrRMF = DrgAddStrHandle("(DRM_DISCARD)x(DRF_UNKNOWN)");
      item.hstrContainerName = DrgAddStrHandle(kind == 0 ? "Folder" : "Account");
      item.fsSupportedOps = DO_COPYABLE | DO_MOVEABLE;
      DrgSetDragitem(info, &item, sizeof item, static_cast<ULONG>(i));
      auto image = static_cast<ULONG>(reinterpret_cast<std::uintptr_t>(
          WinSendMsg(cnr, CM_QUERYDRAGIMAGE, reinterpret_cast<MPARAM>(lines[i]), 0)));
      // A line without an image of its own is shown with the system's file pointer.
      images[i].hImage = image ? image : static_cast<ULONG>(WinQuerySysPointer(HWND_DESKTOP, SPTR_FILE, FALSE));
      images[i].fl = DRG_ICON;
    }
    const HWND target = DrgDrag(source, info, images.data(), static_cast<ULONG>(images.size()), VK_ENDDRAG, nullptr);
    // After a drop the target deletes the string handles; with no target nobody else would, so it
    // is done here. The structure itself is freed in both cases.
    if (!target) DrgDeleteDraginfoStrHandles(info);
    DrgFreeDraginfo(info);
  }
  // The search restarts without a position because each pass clears the mark it found. It also
  // runs when the allocation failed, so no line keeps its source mark.
  for (PRECORDCORE r = FirstWithEmphasis(cnr, CRA_SOURCE); r; r = FirstWithEmphasis(cnr, CRA_SOURCE))
    SetEmphasis(cnr, r, CRA_SOURCE, false);
}

void AccountsInitDrag(CNRDRAGINIT* init) {
  if (!init || !init->pRecord) return;
  auto* line = Line(init->pRecord);
  ContainerDragStart(AccountsCnr(), init->pRecord, static_cast<short>(line->hFolder), static_cast<short>(line->hAccount));
}

void CardsInitDrag(CNRDRAGINIT* init) {
  if (!init || !init->pRecord) return;
  ContainerDragStart(CardsCnr(), init->pRecord,
                     static_cast<short>(reinterpret_cast<_CARDITEM*>(init->pRecord)->hFolder), 0);
}

// Copies what it needs out of the drag structure and frees it before deciding, so the early
// returns further down have nothing to release.
MRESULT AccountsDropAnswer(CNRDRAGINFO* over) {
  if (!over || !over->pRecord) return MRFROM2SHORT(DOR_NODROP, 0);
  PDRAGINFO info = DrgAccessDraginfo(over->pDragInfo);
  if (!info) return MRFROM2SHORT(DOR_NODROP, 0);
  const USHORT operation = info->usOperation;
  String container(""), sourceName("");
  ULONG id = 0;
  // Only the first dragged item is looked at. The leading three characters of its container name
  // and source name are read as card and account number, such as 2 and 12.
  if (PDRAGITEM item = DrgQueryDragitemPtr(info, 0)) {
    container = GuiStrLeft(DragText(item->hstrContainerName), 3);
    sourceName = GuiStrLeft(DragText(item->hstrSourceName), 3);
    id = item->ulItemID;
  }
  DrgFreeDraginfo(info);
  const short card = GuiVal(container).ToShort(), account = GuiVal(sourceName).ToShort();
  // The identifier is unsigned, so the cast turns values from 2147483648 upwards negative and they
  // are refused together with zero.
  if (card <= 0 || account <= 0 || id == 0 || static_cast<LONG>(id) < 0) return MRFROM2SHORT(DOR_NODROP, 0);
  const _ACCOUNTITEM* line = Line(over->pRecord);
  if (line->hFolder != card) return MRFROM2SHORT(DOR_NEVERDROP, 0);
  // On the lines' own account a move or link is refused with DOR_NODROPOP, which turns down the
  // operation and not the items: a copy there is still accepted.
  if (line->hAccount == account && (operation == DO_LINK || operation == DO_MOVE)) return MRFROM2SHORT(DOR_NODROPOP, 0);
  return MRFROM2SHORT(DOR_DROP, DO_DEFAULT);
}

// Asking for help ends the drag without a drop, so the string handles and the structure are
// released here before the help is shown.
void AccountsDropHelp(CNRDRAGINFO* help) {
  if (help)
    if (PDRAGINFO info = DrgAccessDraginfo(help->pDragInfo)) {
      DrgDeleteDraginfoStrHandles(info);
      DrgFreeDraginfo(info);
    }
  WinSendMsg(Desk().hwndHelp, HM_DISPLAY_HELP, 1227, HM_RESOURCEID);
}
