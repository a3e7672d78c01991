// The card's names in the editor's lists (each item's handle is its record's handle), the
// cheque numbers the editor proposes and marks as used, and the memorizing of an entered
// line under its payee.
#include "posting/entry/Entry.h"
#include "store/Accounts.h"
#include "store/CodesClasses.h"
#include "store/ErrorLog.h"
#include "store/Folders.h"
#include "store/Memorized.h"
#include "store/RecordSupport.h"

namespace {

using Walk = short (*)(ProfileCache*, short, std::int32_t*, String*, short*, short*, String*);

void ReadNames(_WINDOW* list, short deleted, Walk walk) {
  if (!list) return;
  const HWND h = list->Handle();
  WinEnableWindowUpdate(h, FALSE);
  list->DeleteAll();
  ProfileCache cache = 0;
  std::int32_t handle = 0;
  String name, keys;
  short mark = 0, started = 0;
  while (walk(&cache, Entry().hFolder, &handle, &name, &mark, &started, &keys) == 0) {
    if (mark != deleted) continue;
    const SHORT i = list->InsertItem(name, LIT_SORTASCENDING);
    if (i >= 0) list->SetItemHandle(i, handle);
  }
  if (cache != 0) PrfClose(static_cast<HINI>(cache));
  WinEnableWindowUpdate(h, TRUE);
}

}  // namespace

void CodesReadList(_WINDOW* list, short deleted) { ReadNames(list, deleted, CodesList); }
void ClassesReadList(_WINDOW* list, short deleted) { ReadNames(list, deleted, ClassesList); }

void AccountsReadList(_WINDOW* list, short card, short brackets) {
  if (!list) return;
  ProfileCache cache = 0;
  _ACCOUNT acct;
  short started = 0;
  String keys;
  while (AccountsList(&cache, card, &acct, &started, &keys, 0) == 0) {
    if (brackets && acct.hAccount == Entry().hAccount) continue;
    const String text = brackets ? "[" + GuiStrTrim(acct.szAccount) + "]" : acct.szAccount;
    const SHORT i = list->InsertItem(text, LIT_SORTASCENDING);
    if (i >= 0) list->SetItemHandle(i, acct.hAccount);
  }
  if (cache != 0) PrfClose(static_cast<HINI>(cache));
}

void MemorizedReadList(_WINDOW* list, short deletedOnly, short withSplits) {
  if (!list) return;
  ProfileCache cache = 0;
  _MEMORIZED mem;
  short started = 0;
  String keys;
  while (MemsList(&cache, Entry().hFolder, &mem, &started, &keys) == 0) {
    if (mem.hParent != 0 || (mem.bDeleted != 0) != (deletedOnly != 0)) continue;
    const SHORT i = list->InsertItem(mem.szMem, LIT_SORTASCENDING);
    if (i >= 0) list->SetItemHandle(i, mem.handle);
  }
  if (cache != 0) PrfClose(static_cast<HINI>(cache));
}

std::int32_t ChequeFindNext() {
  EntryModuleData& m = Entry();
  if (m.hFolder < 1) {
    errorlog("ChequeFindNext : hFolder = " + GuiStr(m.hFolder));
    return 0;
  }
  if (m.hAccount < 1) {
    errorlog("ChequeFindNext : hAccount = " + GuiStr(m.hAccount));
    return 0;
  }
  std::int32_t next = 0;
  ProfileCache cache = 0;
  if (m.bChequesByCard) {
    _FOLDER folder;
    folder.hFolder = m.hFolder;
    if (FolderRead(&cache, &folder) == 0) next = folder.lNextCheque + 1;
  } else {
    _ACCOUNT acct;
    acct.hAccount = m.hAccount;
    if (AccountRead(&cache, m.hFolder, &acct) == 0) next = acct.lNextCheque + 1;
  }
  if (cache != 0) PrfClose(static_cast<HINI>(cache));
  // Lines typed but not saved count too, so two of them never get the same proposal.
  if (EntryDlg())
    for (const _ENTRYLINE* l : AllLines())
      if (l->lCheq >= next) next = l->lCheq + 1;
  return next;
}

short ChequeMarkUsed(short card, short account, std::int32_t cheque) {
  if (card < 1) {
    errorlog("ChequeMarkUsed : handleFolder = " + GuiStr(card));
    return -1;
  }
  if (account < 1) {
    errorlog("ChequeMarkUsed : handleAccount = " + GuiStr(account));
    return -1;
  }
  short result = 0;
  ProfileCache cache = 0;
  if (Entry().bChequesByCard) {
    _FOLDER folder;
    folder.hFolder = card;
    if (FolderRead(&cache, &folder) != 0) result = -1;
    else if (cheque > folder.lNextCheque) {
      folder.lNextCheque = cheque;
      FolderWrite(&cache, &folder);
    }
  } else {
    _ACCOUNT acct;
    acct.hAccount = account;
    if (AccountRead(&cache, card, &acct) != 0) result = -1;
    else if (cheque > acct.lNextCheque) {
      acct.lNextCheque = cheque;
      AccountWrite(&cache, card, &acct);
    }
  }
  if (cache != 0) PrfClose(static_cast<HINI>(cache));
  return result;
}

// With the Memorize toggle on, the line becomes the memorized transaction of its payee.
// (The question about a payee's memorized split lines comes with its dialog.)
void MemorizeTransaction(std::int32_t lineId, ProfileCache* profile, short memorize) {
  EntryModuleData& m = Entry();
  _ENTRYLINE* line = LineOf(lineId);
  if (!line || !memorize) return;
  const String payee = GuiStrTrim(String(line->payee));
  if (payee.IsEmpty()) return;
  _REC rec;
  CNGetData(LineId(line), &rec);
  _MEMORIZED mem;
  mem.szMem = payee;
  const bool known = MemGetFromName(profile, m.hFolder, &mem) == 0;
  if (known) MemRead(profile, m.hFolder, &mem);
  mem.szMem = payee;
  mem.lCheq = 0;
  mem.hCode = rec.hCode;
  mem.iAmount = RecAmount(rec);
  mem.hCat = rec.hCat;
  mem.hClass = rec.hClass;
  mem.szMemo = GuiStrTrim(RecText(rec.szMemo));
  mem.hLinkAcct = rec.hLinkAcct;
  mem.bTax = rec.bTax;
  mem.bDeleted = 0;
  if (MemWrite(profile, m.hFolder, &mem) == 0 && !known && !m.bAsSplitMode) {
    _WINDOW* list = m.wTransMain.Control(kPayee);
    const SHORT i = list->InsertItem(payee, LIT_SORTASCENDING);
    if (i >= 0) list->SetItemHandle(i, mem.handle);
  }
}

void MemorizedUndo() {
  // The recall of a memorized transaction arrives with the payee's recall; nothing to undo yet.
  if (!Entry().bMemRecalled) EntryMessage(EntryText(213), MB_OK | MB_INFORMATION, 0);
}
