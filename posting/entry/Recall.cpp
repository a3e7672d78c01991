// Recall by payee: Enter on a payee of the list fills the other fields from the latest line
// with that payee, or from the payee's memorized transaction; F3 puts back what the fields
// held. Also the combination boxes' focus by a button release on the window.
#include "common/Amounts.h"
#include "posting/entry/Entry.h"
#include "store/Accounts.h"
#include "store/Categories.h"
#include "store/CodesClasses.h"
#include "store/Memorized.h"
#include "store/RecordSupport.h"

namespace {

// The position in this array is also the index into undoTexts, so the recall and the undo must
// walk it in the same order and length. The date is not among the fields and is left as it is.
constexpr USHORT kUndoFields[7] = {kNumber, kPayee, kCredit, kDebit, kCategory, kClass, kMemo};
// A category handle from this value up stands for a transfer, with the account's handle added to
// the base: 1300000007 means account 7.
constexpr std::int32_t kTransferBase = 1300000000;

_WINDOW* Box(USHORT id) { return Entry().wTransMain.Control(id); }

// Selects the first entry with this handle. If there is none, the selection stays as it was.
void SelectHandle(USHORT box, LONG handle) {
  _WINDOW* b = Box(box);
  for (LONG i = 0; i < b->ItemCount(); ++i)
    if (b->GetItemHandle(i) == handle) {
      b->Select(i);
      return;
    }
}

}  // namespace

void Frame1CB_PayeeEnter() {
  EntryModuleData& m = Entry();
  _WINDOW* payees = Box(kPayee);
  const SHORT s = payees->Selection();
  const String payee = FieldText(kPayee);
  // The recall runs only when the field's text is exactly the selected entry. A name typed freely,
  // or changed after the selection, fills nothing.
  if (s < 0 || GuiStrTrim(payees->GetItemText(s)) != payee) return;

  _ENTRYLINE* found = nullptr;
  // Only whole transactions are compared; split lines are not visited. The search covers the lines
  // in the editor's list, not the stored account.
  for (_ENTRYLINE* t = FirstTop(); t; t = NextSibling(t))
    if (String(t->payee) == payee) found = t;  // the last one in the list wins

  ProfileHandle cache;
  auto close = [&] {
    cache.Close();
  };
  _REC rec;
  rec.hAccount = m.hAccount;
  if (found) {
    CNGetLine(found, &rec);
    // A cheque number must not be used twice, so in a bank account the old line's number gives way
    // to the next free one. A line without a number stays without one.
    if (rec.lCheq >= 1 && m.sAccountType == kAccountBank) rec.lCheq = ChequeFindNext();
  } else {
    _MEMORIZED mem;
    mem.handle = payees->GetItemHandle(s);
    // Leaves before any field or undo text is touched, so an earlier recall can still be undone.
    if (MemRead(cache.cache(), m.hFolder, &mem) != 0) return close();
    // A negative number in a memorized transaction asks for the next cheque number. In other
    // account types it stays negative, and the test for a positive number below keeps it out of
    // the field.
    if (mem.lCheq < 0 && m.sAccountType == kAccountBank) mem.lCheq = ChequeFindNext();
    rec.bTax = mem.bTax;
    rec.lCheq = mem.lCheq;
    rec.hCode = mem.hCode;
    RecSetText(rec.szPayee, GuiStrTrim(mem.szMem));
    RecSetAmount(rec.szAmount, mem.iAmount);
    rec.hCat = mem.hCat;
    rec.hLinkAcct = mem.hLinkAcct;
    rec.hClass = mem.hClass;
    RecSetText(rec.szMemo, GuiStrTrim(mem.szMemo));
  }
  m.bMemRecalled = 1;
  // Taken before the first field is overwritten. A second recall replaces these texts, so the undo
  // goes back one recall only.
  for (int i = 0; i < 7; ++i) m.undoTexts[i] = FieldText(kUndoFields[i]);
  m.sMemRecalledTax = rec.bTax;

  // A number or code the user has entered is kept. Otherwise a code goes before a cheque number,
  // and a deleted or unreadable code leaves the field empty.
  if (GuiStrTrim(FieldText(kNumber)).IsEmpty()) {
    String name;
    short deleted = 0;
    if (rec.hCode > 0 && CodeRead(cache.cache(), m.hFolder, rec.hCode, &name, &deleted) == 0 && !deleted) {
      SetFieldText(kNumber, name);
      SelectHandle(kNumber, rec.hCode);
    } else if (rec.hCode <= 0 && rec.lCheq > 0) {
      SetFieldText(kNumber, GuiStr(rec.lCheq));
    }
  }
  SetFieldText(kPayee, GuiStrTrim(RecText(rec.szPayee)));
  const Scaled amount = RecAmount(rec);
  // The sign decides the field and the other one is emptied: -25.00 goes to the debit field, while
  // zero counts as a credit.
  if (amount.Sign() >= 0) {
    SetFieldText(kCredit, ScaledToDollar(amount, kAmountMagnitude));
    SetFieldText(kDebit, "");
  } else {
    SetFieldText(kDebit, ScaledToDollar(amount, kAmountMagnitude));
    SetFieldText(kCredit, "");
  }
  // Emptied first, so a deleted or unreadable category leaves a blank and not the previous text.
  SetFieldText(kCategory, "");
  if (rec.hCat > 0) {
    _CATEGORY cat;
    cat.hCat = rec.hCat;
    short deleted = 0;
    if (CategoryRead(cache.cache(), m.hFolder, &cat, 1, &deleted) == 0 && !deleted) {
      if (cat.sCatType == kCategoryIncome) SetFieldText(kCategory, cat.szCat + " +");
      else if (cat.sCatType == kCategoryExpense) SetFieldText(kCategory, cat.szCat + " -");
      // A transfer handle is turned into the linked account here, or in the branch below when no
      // category record can be used for it. The account block further down then writes the field.
      if (rec.hCat < kTransferBase) SelectHandle(kCategory, rec.hCat);
      else rec.hLinkAcct = static_cast<short>(rec.hCat - kTransferBase);
    } else if (rec.hCat >= kTransferBase) {
      rec.hLinkAcct = static_cast<short>(rec.hCat - kTransferBase);
    }
  }
  SetFieldText(kClass, "");
  if (rec.hClass > 0) {
    String name;
    short deleted = 0;
    if (ClassRead(cache.cache(), m.hFolder, rec.hClass, &name, &deleted) == 0 && !deleted) {
      SetFieldText(kClass, name);
      SelectHandle(kClass, rec.hClass);
    }
  }
  // Comes after the category on purpose: for a transfer the bracketed account name replaces
  // whatever category text was set.
  if (rec.hLinkAcct > 0) {
    _ACCOUNT acct;
    acct.hAccount = rec.hLinkAcct;
    if (AccountRead(cache.cache(), m.hFolder, &acct) == 0) {
      SetFieldText(kCategory, "[" + GuiStrTrim(acct.szAccount) + "]");
      _WINDOW* cats = Box(kCategory);
      // Accounts and categories share this box, and their handles may be equal, so SelectHandle
      // could stop at category 7 when account 7 is meant. The search therefore runs from the end
      // and stops at the first entry without a bracket; it relies on the accounts standing
      // together at the end.
      for (LONG i = cats->ItemCount() - 1; i >= 0; --i) {
        if (GuiStrLeft(cats->GetItemText(i), 1) != "[") break;
        if (cats->GetItemHandle(i) == rec.hLinkAcct) {
          cats->Select(i);
          break;
        }
      }
    }
  }
  close();
  SetFieldText(kMemo, GuiStrTrim(RecText(rec.szMemo)));
  m.bRecallShown = 1;
}

void MemorizedUndo() {
  EntryModuleData& m = Entry();
  if (!m.bMemRecalled) {
    EntryMessage(EntryText(213), MB_OK | MB_INFORMATION, 0);
    return;
  }
  for (int i = 0; i < 7; ++i) SetFieldText(kUndoFields[i], m.undoTexts[i]);
  // Clearing the flag makes a second undo show the message instead of writing the same texts over
  // newer input.
  m.bMemRecalled = 0;
  m.bRecallShown = 0;
}

// A button release on the window itself, within a box's column and its row's height, gives
// that box the focus (x and y in the window's coordinates).
void EntryPointerHit(LONG x, LONG y) {
  // Each pair is a box and a plain field of the same row. The box gives the column; the height
  // comes from the field, because a combination box's window also includes the space of its
  // drop-down list.
  static constexpr USHORT kRows[4][2] = {{kNumber, kDate}, {kPayee, kDate}, {kCategory, kDebit}, {kClass, kMemo}};
  const HWND dlg = EntryDlg();
  for (const auto& row : kRows) {
    SWP box{}, field{};
    WinQueryWindowPos(WinWindowFromID(dlg, row[0]), &box);
    WinQueryWindowPos(WinWindowFromID(dlg, row[1]), &field);
    if (x >= box.x && x <= box.x + box.cx && y >= field.y && y <= field.y + field.cy) {
      // A box that already had the focus last is not given it again.
      if (Entry().idLastFocus != row[0]) WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg, row[0]));
      return;
    }
  }
}
