// The card's names in the editor's lists (each item's handle is its record's handle), the
// cheque numbers the editor proposes and marks as used, and the memorizing of an entered
// line under its payee.
#include "posting/entry/Entry.h"
#include "store/Accounts.h"
#include "store/Categories.h"
#include "store/CodesClasses.h"
#include "store/ErrorLog.h"
#include "store/Folders.h"
#include "store/Memorized.h"
#include "store/RecordSupport.h"

namespace {

using Walk = short (*)(ProfileCache*, short, std::int32_t*, String*, short*, short*, String*);

// Fills a list with the names one record walk yields, for the codes and the classes alike. The
// walk returns 0 as long as it has a record; started and keys carry its position from call to
// call, so both must live outside the loop. A null list is left alone, and the old entries are
// dropped before the refill.
void ReadNames(_WINDOW* list, short deleted, Walk walk) {
  if (!list) return;
  const HWND h = list->Handle();
  // Painting stays off until the list is complete, and the pointer shows the wait shape meanwhile.
  // Both are put back at the end, so a return added in between would leave the list frozen.
  WinEnableWindowUpdate(h, FALSE);
  WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
  list->DeleteAll();
  ProfileHandle cache;
  std::int32_t handle = 0;
  String name, keys;
  short mark = 0, started = 0;
  while (walk(cache.cache(), Entry().hFolder, &handle, &name, &mark, &started, &keys) == 0) {
    // The walk yields current and deleted names together. The mark is compared exactly, so the
    // caller passes the very value it wants listed.
    if (mark != deleted) continue;
    const SHORT i = list->InsertItem(name, LIT_SORTASCENDING);
    // A sorted insert puts the name anywhere in the list, so the handle goes to the index that
    // came back and not to a running count. A negative index means nothing was inserted.
    if (i >= 0) list->SetItemHandle(i, handle);
  }
  cache.Close();
  WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
  WinEnableWindowUpdate(h, TRUE);
}

}  // namespace

void CodesReadList(_WINDOW* list, short deleted) { ReadNames(list, deleted, CodesList); }
void ClassesReadList(_WINDOW* list, short deleted) { ReadNames(list, deleted, ClassesList); }

// Adds to what the list already holds and never empties it, so account names can follow categories
// in one box. With brackets the names take the form of a transfer target, which
// Frame1CB_PayeeEnter later looks for by its leading bracket.
void AccountsReadList(_WINDOW* list, short card, short brackets) {
  if (!list) return;
  const HWND h = list->Handle();
  WinEnableWindowUpdate(h, FALSE);
  WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
  ProfileHandle cache;
  _ACCOUNT acct;
  short started = 0;
  String keys;
  while (AccountsList(cache.cache(), card, &acct, &started, &keys, 0) == 0) {
    // An account cannot be the target of its own transfer, so the open account is left out of the
    // bracketed form. The plain form lists it too.
    if (brackets && acct.hAccount == Entry().hAccount) continue;
    const String text = brackets ? "[" + GuiStrTrim(acct.szAccount) + "]" : acct.szAccount;
    const SHORT i = list->InsertItem(text, LIT_SORTASCENDING);
    if (i >= 0) list->SetItemHandle(i, acct.hAccount);
  }
  cache.Close();
  WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
  WinEnableWindowUpdate(h, TRUE);
}

// With clear 0 the categories are added to the entries already there. The list shows either the
// deleted or the current categories, never both in one call.
void CategoriesReadList(_WINDOW* list, short type, short clear, short deleted, short withType, short options) {
  if (!list) return;
  const HWND h = list->Handle();
  WinEnableWindowUpdate(h, FALSE);
  WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
  if (clear) list->DeleteAll();
  ProfileHandle cache;
  _CATEGORY cat;
  // The same record takes the wanted type into the walk and brings each category out, so the type
  // must be set before the first call.
  cat.sCatType = type;
  short mark = 0, started = 0;
  String keys;
  while (CategoriesListByType(cache.cache(), Entry().hFolder, &cat, options, &mark, &started, &keys) == 0) {
    if (mark != deleted) continue;
    // With withType an expense category Rent is listed as "Rent -" and an income category Salary
    // as "Salary +". Every type other than income gets the minus. The recall writes the same
    // endings into the category field.
    const String text = withType ? cat.szCat + String(cat.sCatType == kCategoryIncome ? " +" : " -") : cat.szCat;
    const SHORT i = list->InsertItem(text, LIT_SORTASCENDING);
    if (i >= 0) list->SetItemHandle(i, cat.hCat);
  }
  cache.Close();
  WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
  WinEnableWindowUpdate(h, TRUE);
}

// Memorized transactions by name (the list sorts them). With deletedOnly the deleted ones,
// each followed by its deleted split lines as "parent...split"; with withSplits 1 every
// transaction is followed directly by its split lines, indented by five blanks.
void MemorizedReadList(_WINDOW* list, short deletedOnly, short withSplits) {
  if (!list) return;
  EntryModuleData& m = Entry();
  ProfileHandle cache;
  _MEMORIZED mem;
  short started = 0;
  String keys;
  while (MemsList(cache.cache(), m.hFolder, &mem, &started, &keys) == 0) {
    // Split lines come up in this walk too and are skipped by their parent handle. Both flags are
    // reduced to yes or no first, so any nonzero value counts as deleted.
    if (mem.hParent != 0 || (mem.bDeleted != 0) != (deletedOnly != 0)) continue;
    const SHORT i = list->InsertItem(mem.szMem, LIT_SORTASCENDING);
    if (i >= 0) list->SetItemHandle(i, mem.handle);
    if (!deletedOnly) continue;
    _MEMORIZED split;
    short splitStarted = 0;
    String splitKeys;
    while (MemsListSplits(cache.cache(), m.hFolder, mem.handle, &split, &splitStarted, &splitKeys) == 0) {
      if (!split.bDeleted) continue;
      // Only the first ten characters of the parent are kept: "Electricity bill" with the split
      // "Meter" gives "Electricit...Meter".
      const SHORT j = list->InsertItem(GuiStrLeft(mem.szMem, 10) + "..." + split.szMem, LIT_SORTASCENDING);
      if (j >= 0) list->SetItemHandle(j, split.handle);
    }
  }
  // The split lines need a second pass: they go in by position, and a sorted insert of a later
  // parent could land between a parent and its splits.
  if (withSplits == 1 && !deletedOnly) {
    SHORT i = 0;
    while (i < list->ItemCount()) {
      _MEMORIZED parent;
      parent.handle = list->GetItemHandle(i);
      SHORT at = static_cast<SHORT>(i + 1);
      if (MemRead(cache.cache(), m.hFolder, &parent) == 0) {
        _MEMORIZED split;
        short splitStarted = 0;
        String splitKeys;
        while (MemsListSplits(cache.cache(), m.hFolder, parent.handle, &split, &splitStarted, &splitKeys) == 0) {
          if (split.bDeleted) continue;
          // Inserted at a fixed index, since sorting would gather the indented names away from
          // their parents.
          const SHORT j = list->InsertItem("     " + split.szMem, at);
          if (j >= 0) {
            list->SetItemHandle(j, split.handle);
            ++at;
          }
        }
      }
      // Jumps over the splits just added, so they are not taken for parents. With a parent at 0
      // and two splits, at runs from 1 to 3 and the next parent is read at 3. If the parent cannot
      // be read, at is simply the next row.
      i = at;
    }
  }
}

// A change in another card's memorized transactions does not touch this editor. While no card is
// set here, any card passes the test.
void MemorizedRereadList(short card) {
  EntryModuleData& m = Entry();
  if (m.hFolder != 0 && card != m.hFolder) return;
  // Emptied first: refilled on top of itself it would list every name twice.
  if (EntryDlg()) {
    _WINDOW* payees = m.wTransMain.Control(kPayee);
    payees->DeleteAll();
    MemorizedReadList(payees, 0, 0);
  }
}

// Proposes a number without reserving it: the stored counter changes only through ChequeMarkUsed
// or the settings page. Without a valid card or account it logs the fact and returns 0.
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
  ProfileHandle cache;
  // The counter sits in the card's record or in the account's, depending on the numbering mode.
  // Despite its name lNextCheque holds the last number used, hence the plus one. A failed read
  // leaves next at 0.
  if (m.bChequesByCard) {
    _FOLDER folder;
    folder.hFolder = m.hFolder;
    if (FolderRead(cache.cache(), &folder) == 0) next = folder.lNextCheque + 1;
  } else {
    _ACCOUNT acct;
    acct.hAccount = m.hAccount;
    if (AccountRead(cache.cache(), m.hFolder, &acct) == 0) next = acct.lNextCheque + 1;
  }
  cache.Close();
  // Lines typed but not saved count too, so two of them never get the same proposal.
  if (EntryDlg())
    for (const _ENTRYLINE* l : AllLines())
      if (l->lCheq >= next) next = l->lCheq + 1;
  // With 104 stored the proposal starts at 105. Unsaved lines numbered 105 and 110 raise it to 106
  // and then 111, while a line numbered 50 changes nothing.
  return next;
}

// Raises the stored last number and never lowers it, so lines may be saved in any order: with 104
// stored, 107 is kept and a later 99 is ignored. An invalid handle or an unreadable record gives
// -1.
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
  ProfileHandle cache;
  // Must choose the record by the same flag as ChequeFindNext, or the next proposal would come
  // from a counter that was not moved.
  if (Entry().bChequesByCard) {
    _FOLDER folder;
    folder.hFolder = card;
    if (FolderRead(cache.cache(), &folder) != 0) result = -1;
    else if (cheque > folder.lNextCheque) {
      folder.lNextCheque = cheque;
      FolderWrite(cache.cache(), &folder);
    }
  } else {
    _ACCOUNT acct;
    acct.hAccount = account;
    if (AccountRead(cache.cache(), card, &acct) != 0) result = -1;
    else if (cheque > acct.lNextCheque) {
      acct.lNextCheque = cheque;
      AccountWrite(cache.cache(), card, &acct);
    }
  }
  return result;
}

