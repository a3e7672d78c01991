// Opening the editor (TransInvoke, TransInvokedBy), handing it a stored record to change
// (RecordReceiveEdit), closing it, and the library's start.
#include <mutex>

#include "posting/entry/Entry.h"
#include "store/AccountSet.h"
#include "store/Accounts.h"
#include "store/ErrorLog.h"
#include "store/RecordLists.h"
#include "store/RecordRead.h"

namespace {

// Runs the one editor window kept in Entry() and feeds it stored records. Opening it first goes
// through EnsureStarted, so the window classes and dialog templates are registered before a window
// is loaded. TransInvoke puts card and account into the shared module data before loading, because
// RecordReceiveEdit compares them with its caller's and refuses a mismatch. In edit mode the
// creation tells the caller by UM_ENTRY_READY to hand its records over; RecordReceiveEdit then
// turns each into a list line with its splits and sets the controls by the number of lines.
std::once_flag g_registered;

void Register() {
  const HMODULE module = WinModuleHandle(kPostingLibraryName);
  GuiRegisterButton();
  GuiRegisterEntry();
  GuiRegisterListbox();
  GuiRegisterCombobox();
  GuiRegisterStatic();
  GuiRegisterScrollbar();
  GuiRegisterSpinButton();
  GuiRegisterContainer();
  GuiRegisterPicButton();
  GuiRegisterStatusBar();
  EntryRegister(module);
  LockRegister(module);
  XFolderRegister(module);
  CurrencyRegister(module);
  BudgetRegister(module);
  MemSplitsRegister(module);
}

void EnsureStarted() { std::call_once(g_registered, Register); }

// The call sits in an initializer so that PostingStart is recorded while the library's statics are
// built. The once_flag above is constant-initialized, so it is usable even at that moment.
const bool g_recorded = GuiRecordDLL(PostingStart);

void Refuse(const char* logLine, short value, std::int32_t text) {
  errorlog(String(logLine) + GuiStr(value));
  EntryMessage(EntryText(text), MB_OK | MB_ERROR, 5009);
}

}  // namespace

void PostingStart() {
  EnsureStarted();
  EntryModuleReset();
}

short TransInvoke(short card, short account, short mode, const String& font, _WINDOW* owner,
                  std::int32_t helpInstance, std::int32_t callerWindow) {
  EnsureStarted();
  EntryModuleData& m = Entry();
  const HWND open = m.wTransMain.Handle();
  // The stored handle may outlast its window, so both tests are needed before the editor counts as
  // open.
  if (open != 0 && WinIsWindow(GuiAppInfo(), open)) {
    WinSetWindowPos(open, HWND_TOP, 0, 0, 0, 0, SWP_RESTORE | SWP_SHOW | SWP_ACTIVATE | SWP_ZORDER);
    // The open editor takes records only for its own card and account: a caller of another
    // account is not told to hand its records over.
    if (card == m.hFolder && account == m.hAccount && callerWindow != 0 && mode != kTransNew)
      WinSendMsg(static_cast<HWND>(callerWindow), UM_ENTRY_READY, 0, 0);
    return 1;
  }
  m.hwndHelp = static_cast<HWND>(helpInstance);
  if (mode < kTransImportOfx) m.bEditMode = mode == kTransEdit ? 1 : 0;
  // Zero is returned only when this call opened a new window; a refusal, a failed load and an
  // editor already open all give 1. A refusal leaves hFolder and hAccount as they were.
  if (card < 1) {
    Refuse("TransInvoke : FolderHandle = ", card, 88);
    return 1;
  }
  if (account == 0) {
    Refuse("TransInvoke : AccountHandle = ", account, 89);
    return 1;
  }
  m.hwndCaller = static_cast<HWND>(callerWindow);
  m.hFolder = card;
  m.hAccount = account;
  if (!font.IsEmpty()) m.TransFont = font;
  // Removed records wait here for the next save to delete them; those of an earlier session must
  // not reach the account opened now.
  m.removedRecords.clear();
  m.panelTop = -1;
  m.wTransMain.Set(nullptr, kEntryTemplate, "Dialog", EntryWindowProc, WinModuleHandle(kPostingLibraryName));
  if (!m.wTransMain.Load(owner)) return 1;
  const HWND hwnd = m.wTransMain.Handle();
  WinShowWindow(hwnd, TRUE);
  WinSetActiveWindow(HWND_DESKTOP, hwnd);
  // The creation has told the caller already (UM_ENTRY_READY in edit mode): a second
  // message would hand the same records over twice.
  if (mode == kTransImportOfx) Frame1M_ImportOFXClick();
  else if (mode == kTransImportQif) Frame1M_ImportQIFClick();
  return 0;
}

void TransInvokedBy(short* card, short* account) {
  if (card) *card = Entry().hFolder;
  if (account) *account = Entry().hAccount;
}

short RecordReceiveEdit(short card, short account, std::int32_t record) {
  EntryModuleData& m = Entry();
  if (card != m.hFolder || account != m.hAccount) {
    errorlog("RecordReceiveEdit (1) : FolderHandle / hFolder = " + GuiStr(card) + " / " + GuiStr(m.hFolder));
    errorlog("RecordReceiveEdit (2) : AccountHandle / hAccount = " + GuiStr(account) + " / " + GuiStr(m.hAccount));
    EntryMessage(EntryText(195), MB_OK | MB_ERROR, 5018);
    return 1;
  }
  AccountSet set(card, account);
  if (!set.IsOpen()) return 1;
  _REC rec;
  rec.hAccount = account;
  rec.lhRec = record;
  const short r = RecordRead(set.file(), set.info(), card, &rec);
  if (r != 0) return r;
  // A record handed over again after its line was removed is no longer to be deleted.
  std::erase(m.removedRecords, record);
  // Zero for both numbers asks for a new top line. The number returned is the parent under which
  // the splits are inserted below, and it is 0 if no line could be made.
  const std::int32_t line = CNShowData(0, 0, &rec);
  _ENTRYLINE* l = LineOf(line);
  if (l && rec.hLinkAcct > 0) {
    _ACCOUNT other;
    other.hAccount = rec.hLinkAcct;
    if (AccountRead(set.cache(), card, &other) == 0) l->bUpdateLink = 1;
  }
  if (l && rec.bSplit == 1) {
    _REC split;
    split.hAccount = m.hAccount;
    short started = 0;
    while (RecordListSplits(set.file(), set.info(), card, rec.lhRec, &split, &started) == 0) {
      split.hAccount = m.hAccount;
      CNShowData(line, 0, &split);
    }
  }
  set.Close();
  const int count = LineCount();
  if (count >= 1) {
    EnableMenuItem(kMenuSave, true);
    EnableItem(kSave, true);
  }
  RedrawList();
  if (count == 0) {
    for (USHORT id : {kUpdateLink, kTransferCard, kPostdate, kUseSplitSum, kForeign, kEditPost}) EnableItem(id, false);
    for (USHORT id : {kHide, kDeleted, kCleared, kVoided}) {
      EnableItem(id, false);
      SetCheck(id, 0);
    }
  } else if (count == 1) {
    // At a count of 1 the only line is selected and loaded; from the second record on the
    // selection stays where it is. LineSelected turns Change off, so Change has to be enabled
    // after it.
    SelectLine(FirstTop(), true);
    LineSelected(FirstSelected());
    LineOpen(FirstTop());
    EnableItem(kChange, true);
    EnableMenuItem(kMenuChange, true);
  }
  return 0;
}

