// Saving the editor's list into the account: every transaction with its split lines, the
// deletion of stored records whose lines were removed, the cheque numbers used, and one
// recomputation of the balances from the earliest date touched. The lines go through one
// batch of the record store (its counts committed a run at a time). The account's book pauses
// its journal timer meanwhile, so that it never reads the change journal half-way.
#include "common/Amounts.h"
#include "platform/gui/core/Date.h"
#include "posting/entry/Entry.h"
#include "store/AccountSet.h"
#include "store/Accounts.h"
#include "store/Balances.h"
#include "store/ErrorLog.h"
#include "store/Folders.h"
#include "store/RecordDelete.h"
#include "store/RecordBatch.h"
#include "store/RecordLists.h"
#include "store/RecordRead.h"
#include "store/RecordSupport.h"
#include "store/RecordWrite.h"

namespace {

struct SaveState {
  AccountSet set;
  double earliest = 0;
  RecordBatch* batch = nullptr;
  // Lines written and not yet taken out of the list: they leave it together, since one
  // removal each would move the rest of a long list every time.
  std::vector<_ENTRYLINE*> written;
};

void TakeOutWritten(SaveState& s) {
  RemoveLines(s.written);
  s.written.clear();
}

// A transaction of the list and its first split line, found in one walk: the save changes
// no line's split lines, and takes out only lines already written.
struct TopLine {
  _ENTRYLINE* top;
  _ENTRYLINE* firstSplit;
};

// The batch learns the earliest date of the lines before the first write, so that lines in
// any order move its note of the balance pass owed no more. Returns the transactions.
std::vector<TopLine> ExpectLines(RecordBatch& batch) {
  std::vector<TopLine> tops;
  for (_ENTRYLINE* top = FirstTop(); top; top = NextSibling(top)) {
    batch.Expect(static_cast<short>(top->date.year), top->date.month, top->date.day);
    tops.push_back({top, FirstChild(top)});
  }
  return tops;
}

void Fold(SaveState& s, const _REC& r) {
  const double d = GuiDateTime(r.sYear, r.sMonth, r.sDay);
  if (s.earliest == 0 || d < s.earliest) s.earliest = d;
}

// A transfer that has no mirror yet always gets one; else the line's own choice.
short UpdateLinkOf(const _REC& r, const _ENTRYLINE* line) {
  return (r.hLinkAcct > 0 && r.lhLink < 1) ? 1 : static_cast<short>(line->bUpdateLink);
}

void WriteFailed(SaveState& s, short result, const _ENTRYLINE* line) {
  // Other programs' writes of the account do not wait for the message, and the list shows
  // the lines still to be saved.
  s.batch->EndRun();
  TakeOutWritten(s);
  errorlog("RecordWriteNewToFile : RecordWrite = " + GuiStr(result));
  // The user must know which line did not reach the account: it stays selected in the list.
  std::string shown(line->text);
  for (char& c : shown)
    if (c == '\t') c = ' ';
  EntryMessage(EntryText(16) + "\n\n" + String(shown), MB_OK | MB_ERROR, 5009);
}

bool HasStoredSplits(SaveState& s, std::int32_t parent) {
  _REC split;
  split.hAccount = Entry().hAccount;
  short started = 0;
  return RecordListSplits(s.set.file(), s.set.info(), Entry().hFolder, parent, &split, &started) == 0;
}

// Deletes the stored records whose lines the user removed; false when one cannot be.
bool DeleteRemoved(SaveState& s) {
  EntryModuleData& m = Entry();
  while (!m.removedRecords.empty()) {
    _REC stored;
    stored.hAccount = m.hAccount;
    stored.lhRec = m.removedRecords.front();
    // A split line that went with its removed transaction is gone already.
    if (RecordRead(s.set.file(), s.set.info(), m.hFolder, &stored) == 0) {
      if (stored.lhParent == 0) Fold(s, stored);
      _REC gone = stored;
      const short r = RecordDelete(s.set.file(), s.set.info(), s.set.profile(), m.hFolder, &gone, kDeleteRemove);
      if (r != 0) {
        errorlog("Frame1M_SaveClick : RecordDelete = " + GuiStr(r));
        EntryMessage(EntryText(16), MB_OK | MB_ERROR, 5009);
        return false;
      }
    }
    m.removedRecords.erase(m.removedRecords.begin());
  }
  return true;
}

// Writes one transaction and its split lines, each line taken out of the list once written
// (with the next removal of written lines). False when a write failed: the line that failed
// and every line not yet written stay in the list.
bool WriteTransaction(SaveState& s, const TopLine& transaction, const _ACCOUNT& account) {
  _ENTRYLINE* const top = transaction.top;
  EntryModuleData& m = Entry();
  _REC rec;
  rec.hAccount = m.hAccount;
  CNGetLine(top, &rec);
  rec.hAccount = m.hAccount;
  if (rec.lhRec > 0) {
    _REC stored;
    stored.hAccount = m.hAccount;
    stored.lhRec = rec.lhRec;
    // The date before the change counts: the balances from there on change too.
    if (RecordRead(s.set.file(), s.set.info(), m.hFolder, &stored) == 0) Fold(s, stored);
  }
  _ENTRYLINE* split = transaction.firstSplit;
  rec.bSplit = split ? 1 : 0;
  short r = s.batch->Write(&rec, UpdateLinkOf(rec, top));
  if (r != 0) {
    WriteFailed(s, r, top);
    return false;
  }
  Fold(s, rec);
  top->lhRec = rec.lhRec;
  top->lhLink = rec.lhLink;
  if (account.sType == kAccountBank && rec.lCheq > 0) ChequeMarkUsed(m.hFolder, m.hAccount, rec.lCheq);
  // A transfer to another card's account is mirrored there; its result is not looked at.
  if (top->hTransFolder > 0) {
    s.batch->EndRun();
    TakeOutWritten(s);
    _ACCOUNT own = account;
    TransferRecord(LineId(top), &own, &rec);
  }
  const _REC parent = rec;
  while (split) {
    _ENTRYLINE* const next = NextSibling(split);
    _REC line;
    line.hAccount = m.hAccount;
    CNGetLine(split, &line);
    line.hAccount = m.hAccount;
    line.bSplit = 0;
    line.lhParent = top->lhRec;
    r = s.batch->Write(&line, UpdateLinkOf(line, split));
    if (r != 0) {
      // A parent whose split flag promises split lines the account does not hold would
      // show a split transaction without its parts: it is written back without the flag
      // until a later save writes them.
      if (!HasStoredSplits(s, top->lhRec)) {
        _REC flagOff = parent;
        flagOff.bSplit = 0;
        s.batch->Write(&flagOff, 0);
      }
      split->lhParent = top->lhRec;
      WriteFailed(s, r, split);
      return false;
    }
    if (account.sType == kAccountBank && line.lCheq > 0) ChequeMarkUsed(m.hFolder, m.hAccount, line.lCheq);
    if (split->hTransFolder > 0) {
      s.batch->EndRun();
      TakeOutWritten(s);
      _ACCOUNT own = account;
      TransferRecord(LineId(split), &own, &line);
    }
    s.written.push_back(split);
    split = next;
  }
  s.written.push_back(top);
  return true;
}

}  // namespace

void Frame1M_SaveClick() {
  EntryModuleData& m = Entry();
  if (!m.ThreadImport.IsNull()) {
    // The import still hands its lines over, and the save closes the window: it is made when
    // the import has ended, so that it writes every line the import brings.
    m.bSaveAfterImport = 1;
    EnableMenuItem(kMenuSave, false);
    EnableItem(kSave, false);
    return;
  }
  SaveState s;
  if (s.set.Open(m.hFolder, m.hAccount) != 0) return;
  EnableMenuItem(kMenuSave, false);
  EnableItem(kSave, false);
  _ACCOUNT account;
  const short read = s.set.ReadAccount(&account);
  if (read != 0) {
    s.set.Close();
    errorlog("tSaveRecs : AccountRead = " + GuiStr(read));
    EntryMessage(EntryText(90), MB_OK | MB_ERROR, 5009);
    EnableMenuItem(kMenuSave, true);
    EnableItem(kSave, true);
    return;
  }
  _FOLDER folder;
  folder.hFolder = m.hFolder;
  {
    ProfileHandle folders;
    FolderRead(folders.cache(), &folder);
  }
  const HWND book = BookWindow(folder.szFolder, account.szAccount);
  if (book != 0) WinSendMsg(book, UM_TIMER_ENABLE, 0, 0);

  bool saved = DeleteRemoved(s);
  {
    RecordBatch batch(s.set.file(), s.set.info(), s.set.profile(), m.hFolder, m.hAccount);
    s.batch = &batch;
    const std::vector<TopLine> tops = saved ? ExpectLines(batch) : std::vector<TopLine>{};
    for (const TopLine& top : tops) {
      if (!WriteTransaction(s, top, account)) {
        saved = false;
        SelectLine(top.top, true);
        break;
      }
    }
    s.batch = nullptr;
  }  // the last run committed before the sum
  if (s.earliest > 0) {
    _REC from;
    from.hAccount = m.hAccount;
    from.sYear = static_cast<short>(GuiYear(s.earliest));
    from.sMonth = static_cast<short>(GuiMonth(s.earliest));
    from.sDay = static_cast<short>(GuiDay(s.earliest));
    const short r = AccountSum(s.set.file(), s.set.info(), s.set.profile(), m.hFolder, &from);
    if (r != 0) errorlog("Frame1M_SaveClick : AccountSum == " + GuiStr(r));
  }
  // Closed before the book's timer runs again: the book then reads what the save wrote.
  s.set.Close();
  if (book != 0) WinSendMsg(book, UM_TIMER_ENABLE, 1, 0);
  if (!saved) {
    // The lines not written stay for another try; the window stays open with them.
    TakeOutWritten(s);
    EnableMenuItem(kMenuSave, true);
    EnableItem(kSave, true);
    RedrawList();
    return;
  }
  // Every line was written: the list is emptied at once.
  s.written.clear();
  RemoveAllLines();
  m.wTransMain.Unload();
}
