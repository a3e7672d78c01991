// Recall code, category and class: the selected transaction takes another code, category or
// class picked from a list, without the transaction editor.
#include "common/PickList.h"
#include "ledger/Ledger.h"
#include "ledger/Book.h"
#include "ledger/BookSet.h"
#include "ledger/FrameIds.h"
#include "shared/profile/Profile.h"
#include "store/ErrorLog.h"
#include "store/LanguageText.h"
#include "store/RecordRead.h"
#include "store/RecordSupport.h"
#include "store/RecordWrite.h"

namespace {

void WriteFailedBox() {
  WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), StrFromTable(16).c_str(), "Quondar", kHelpErrors,
                MB_OK | MB_HELP | MB_ERROR | MB_MOVEABLE);
}

enum class Field { kCode, kCategory, kClass };

// writeLog is joined directly to the return code in the log, so its text has to end with its own
// separator.
struct Recall {
  const char* name;
  const char* writeLog;
  Field field;
};

void RecallRun(const Recall& c) {
  PageOnShow p;
  if (!LedgerPageOnShow(&p)) return;
  const HWND list = ListOf(p.page);
  // LIT_FIRST asks for the first selected line, so with several selected only that one is changed.
  // The list answers in 16 bits; the cast to SHORT turns LIT_NONE into -1, which the next test
  // catches.
  const LONG sel = static_cast<SHORT>(SHORT1FROMMP(WinSendMsg(list, LM_QUERYSELECTION, static_cast<MPARAM>(static_cast<USHORT>(LIT_FIRST)), 0)));
  if (sel < 0) return;
  _LEDGERLINE* line = LineOf(list, sel);
  if (!line) return;
  if (line->lhRec <= 0) {
    errorlog(String(c.name) + " : pOrig.lhRec = " + GuiStr(line->lhRec));
    WriteFailedBox();
    return;
  }
  BookSet set;
  if (!set.IsOpen()) return;
  // Names the account for both reads of CurAccount: the one below and the one after the write.
  CurAccount.hAccount = hAccount;
  // Only the category choice depends on the account's sType, so it must be fresh before the kind
  // is worked out.
  if (c.field == Field::kCategory) AccountRead(set.cache(), hFolder, &CurAccount);
  _REC rec;
  rec.lhRec = line->lhRec;
  rec.hAccount = hAccount;
  if (RecordRead(set.file(), set.info(), hFolder, &rec) != 0) {
    return;
  }
  std::int16_t kind = kPickCodes;
  if (c.field == Field::kClass) kind = kPickClasses;
  if (c.field == Field::kCategory) {
    const bool positive = RecAmount(rec) > Scaled(0);
    const bool owed = CurAccount.sType == 1 || CurAccount.sType == 4;
    // Account types 1 and 4 swap the lists. An amount of 50 gives income in a type 2 account but
    // expense in type 1; -50 gives the reverse. Zero counts as not positive.
    kind = positive != owed ? kPickIncome : kPickExpense;
  }
  std::int32_t handle = 0;
  String name;
  // Leaving the list without a choice, or with a handle below 1, ends here with the record
  // unwritten.
  if (ListList(hFolder, kind, &handle, &name, LedgerFont) != kPickChosen || handle < 1) {
    return;
  }
  switch (c.field) {
    case Field::kCode: rec.hCode = handle; break;
    case Field::kCategory: rec.hCat = handle; break;
    case Field::kClass: rec.hClass = handle; break;
  }
  const short rc = RecordWrite(set.file(), set.info(), set.profile(), hFolder, &rec, 1);
  if (rc != 0) {
    errorlog(String(c.writeLog) + GuiStr(rc));
    WriteFailedBox();
  }
  // Runs after a failed write too, so CurAccount is reread from the store either way.
  AccountRead(set.cache(), hFolder, &CurAccount);
}

}  // namespace

void FrameM_ReCodeClick() { RecallRun({"FrameM_ReCodeClick", "FrameM_ReCodeClick : RecordWrite (original) = ", Field::kCode}); }
void FrameM_ReCatClick() { RecallRun({"FrameM_ReCatClick", "FrameM_ReCatClick : RecordWrite = ", Field::kCategory}); }
void FrameM_ReClassClick() { RecallRun({"FrameM_ReClassClick", "FrameM_ReClassClick : RecordWrite = ", Field::kClass}); }
