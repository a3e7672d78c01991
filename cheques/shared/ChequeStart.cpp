/*
 * Does the main window's creation steps and serves the drawing and print marks of its queue list.
 * The national settings and the help window go into the shared state, where later handlers find
 * them. ChequeBookTell reads the card and account from that state, so both have to be set before
 * it is called. The remembered design goes to and from the shared profile instead, and storing it
 * in the state is left to the caller.
 */
#include "cheques/shared/ChequeStart.h"

#include "cheques/shared/QueueLine.h"
#include "cheques/shared/QueueLoad.h"
#include "common/National.h"
#include "shared/help/HelpHook.h"
#include "shared/profile/Profile.h"
#include "store/Accounts.h"
#include "store/Folders.h"
#include "store/LanguageText.h"
#include "store/Messages.h"
#include "store/RecordSupport.h"

namespace {

constexpr std::int32_t kTextHelpTitle = 49;
// The low word is 2 and the high word 1, so the value is 0x00010002.
constexpr MPARAM kChequePrinterUp = MPFROM2SHORT(2, 1);  // kind 2, the cheque printer; 1, up

}  // namespace

std::int32_t LastDesignRead() {
  ProfileHandle hub(kSharedProfile);
  String last;
  if (PrfGetString(hub.get(), kLastDesignApp, kLastDesignKey, &last, 1) != 0 || last.IsNull()) return 0;
  return static_cast<std::int32_t>(GuiVal(last).ToInt64());
}

void LastDesignWrite(std::int32_t handle) {
  const String text = GuiStr(handle);
  ProfileHandle hub(kSharedProfile);
  PrfPutString(hub.get(), kLastDesignApp, kLastDesignKey, &text, 1);
}

void ChequeNationalRead() {
  const NationalSettings n = NationalSettingsFromProfile();
  ChequeNational& c = ChequeState().national;
  c.thousands = n.thousands;
  c.decimal = n.decimal;
  c.digits = n.digits;
}

void ChequeHelpCreate(HWND main, USHORT helpTable) {
  ChequePrinterState& s = ChequeState();
  // The title has to live until the instance is created, because init holds only a pointer to its
  // text.
  const String title = StrFromTable(kTextHelpTitle);
  HELPINIT init;
  init.helpWindowTitle = title.c_str();
  init.helpLibraryName = "DURO.HLP";
  init.helpTableId = helpTable;
  s.hwndHelp = WinCreateHelpInstance(GuiAppInfo(), &init);
  // After a refusal neither the association nor the hook is made, and HelpRelease has nothing to
  // undo.
  if (s.hwndHelp == 0) return;
  WinAssociateHelpInstance(s.hwndHelp, main);
  hwndHelpInstance = s.hwndHelp;
  WinSetHook(GuiAppInfo(), WinQueryQueueHmq(), HK_HELP, HelpHook, 0);
}

// The book's window is looked up by the trimmed names of card and account, so both records are
// read first. If a read fails or no window is found, nothing is sent.
void ChequeBookTell() {
  const ChequePrinterState& s = ChequeState();
  ProfileHandle folders, card;
  _FOLDER folder;
  folder.hFolder = s.hFolder;
  if (FolderRead(folders.cache(), &folder) != 0) return;
  _ACCOUNT account;
  account.hAccount = s.hAccount;
  if (AccountRead(card.cache(), s.hFolder, &account) != 0) return;
  if (const HWND book = BookWindow(GuiStrTrim(folder.szFolder), GuiStrTrim(account.szAccount)))
    WinPostMsg(book, UM_CHILD_READY, kChequePrinterUp, 0);
}

BOOL QueueListOwnerDraw(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, USHORT queue, MRESULT* result) {
  if ((msg != WM_MEASUREITEM && msg != WM_DRAWITEM) || SHORT1FROMMP(mp1) != queue) return FALSE;
  if (msg == WM_DRAWITEM) {
    *result = QueueListDraw(reinterpret_cast<OWNERITEM*>(mp2));
    return TRUE;
  }
  *result = QueueListMeasure(WinWindowFromID(hwnd, queue));
  // A height of 0 is reported as not handled, whereas a draw message for this list counts as
  // handled whatever the drawing returns.
  return *result != 0;
}

void QueueMarksClear() {
  const ChequeWindows& w = ChequeState().windows;
  _WINDOW* list = w.main ? w.main->Control(w.ids.queued) : nullptr;
  if (!list) return;
  for (LONG i = 0, n = list->ItemCount(); i < n; ++i) {
    _QUEUELINE q;
    QueueLineSplit(list->GetItemText(i), &q);
    // The mark is part of the line's text, so clearing it means splitting and rejoining the line;
    // lines with another value are not rewritten.
    if (q.sPrinted != 1) continue;
    q.sPrinted = 0;
    list->SetItemText(i, QueueLineJoin(q));
  }
}
