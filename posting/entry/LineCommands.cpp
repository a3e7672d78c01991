// Commands on a line already in the list: Change, Remove, Use split sum and Update link.
#include "common/Amounts.h"
#include "posting/entry/Entry.h"
#include "store/Memorized.h"

namespace {

Scaled SplitSum(const _ENTRYLINE* top) {
  Scaled sum;
  for (const _ENTRYLINE* s = FirstChild(top); s; s = NextSibling(s)) sum = sum + GuiVal(LineAmountText(s));
  return sum;
}


}  // namespace

void SetLineAmount(_ENTRYLINE* line, const Scaled& amount) {
  SetFixed(line->amount, sizeof line->amount, amount.Text());
  SetLineAmountPart(line, amount);
}

// Puts the split sum into a top line that uses it; its own amount is kept aside first.
void ApplySplitSum(_ENTRYLINE* top) {
  if (!top || !top->bUseSplitSum) return;
  if (String(top->ownAmount).IsEmpty()) SetFixed(top->ownAmount, sizeof top->ownAmount, LineAmountText(top));
  SetLineAmount(top, SplitSum(top));
  RedrawList();
}

void Frame1M_ChangeClick() {
  EntryModuleData& m = Entry();
  _ENTRYLINE* line = FirstSelected();
  m.bChangeMode = 1;
  Frame1M_AppendClick();
  m.bChangeMode = 0;
  EnableMenuItem(kMenuChange, false);
  EnableItem(kChange, false);
  if (!line) return;
  SelectLine(line, false);
  _ENTRYLINE* next = NextSibling(line);
  if (!next) return;
  SelectLine(next, true);
  LineSelected(next);
  LineOpen(next);
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(EntryDlg(), kDate));
}

void Frame1M_RemoveClick() {
  EntryModuleData& m = Entry();
  EnableMenuItem(kMenuChange, false);
  EnableItem(kChange, false);
  _ENTRYLINE* line = FirstSelected();
  if (!line) return;
  _ENTRYLINE* parent = ParentOf(line);
  const String payee = GuiStrTrim(String(line->payee));
  const String parentPayee = parent ? GuiStrTrim(String(parent->payee)) : String("");
  // A stored record whose line goes is deleted in the account by the next save; leaving
  // it stored would keep a transaction the user took out (its split lines go with it).
  if (line->lhRec > 0) m.removedRecords.push_back(line->lhRec);
  RemoveLine(line);
  if (parent) {
    ProfileHandle cache;
    _MEMORIZED mem;
    mem.szMem = parentPayee;
    if (MemGetFromName(cache.cache(), m.hFolder, &mem) == 0) {
      _MEMORIZED split;
      short started = 0;
      String keys;
      while (MemsListSplits(cache.cache(), m.hFolder, mem.handle, &split, &started, &keys) == 0) {
        if (GuiStrTrim(split.szMem) == payee) {
          MemDelete(cache.cache(), m.hFolder, split.handle, 0);
          break;
        }
      }
    }
    cache.Close();
  }
  if (!FirstSelected()) {
    EnableMenuItem(kMenuRemove, false);
    EnableItem(kRemove, false);
  }
  if (parent) ApplySplitSum(parent);
  RedrawList();
  if (LineCount() == 0) {
    for (USHORT id : {kUpdateLink, kHide, kDeleted, kCleared, kVoided, kTax, kTransferCard, kPostdate}) {
      EnableItem(id, false);
      SetCheck(id, 0);
    }
    EnableItem(kEditPost, false);
    EnableItem(kForeign, false);
  }
}

void Frame1CB_SplitSumClick() {
  const short state = Check(kUseSplitSum);
  _ENTRYLINE* line = FirstSelected();
  if (!line) return;
  _ENTRYLINE* top = IsTopLine(line) ? line : ParentOf(line);
  if (!top) return;
  if (state == 1) {
    // The kept amount is stored text (whole smallest units), not typed text.
    SetLineAmount(top, GuiVal(GuiStrTrim(String(top->ownAmount))));
    SetFixed(top->ownAmount, sizeof top->ownAmount, "");
  } else {
    SetFixed(top->ownAmount, sizeof top->ownAmount, LineAmountText(top));
    SetLineAmount(top, SplitSum(top));
  }
  RedrawList();
  const short now = state == 1 ? 0 : 1;
  SetCheck(kUseSplitSum, now);
  top->bUseSplitSum = now;
}

void Frame1CB_UpdateLinkClick() {
  _ENTRYLINE* line = FirstSelected();
  if (!line) return;
  const short state = Check(kUpdateLink);
  if (state == 1 && EntryMessage(EntryText(178), MB_YESNO | MB_WARNING, 5011) != MBID_YES) return;
  const short now = state == 1 ? 0 : 1;
  SetCheck(kUpdateLink, now);
  line->bUpdateLink = now;
  RedrawList();
}
