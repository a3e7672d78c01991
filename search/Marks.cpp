// Shred and Attributes: the selected records removed for good when they carry the deleted
// mark, or their tax, deleted, cleared and void flags set through the attributes dialog.
#include <vector>

#include "common/CommonWindows.h"
#include "common/Dialogs.h"
#include "search/Bulk.h"
#include "search/Search.h"
#include "store/ErrorLog.h"
#include "store/RecordDelete.h"
#include "store/RecordReadAlone.h"

namespace {

constexpr std::int32_t kTextWriteFailed = 16, kTextShredAsk = 549, kTextShredFailed = 550;

std::vector<LONG> SelectedLines() {
  std::vector<LONG> out;
  _WINDOW& list = DLG_Repl()[kResults];
  for (LONG i = list.Selection(); i != LIT_NONE; i = list.Selection(i)) out.push_back(i);
  return out;
}

// The four flags the dialog sets, in its order; the fifth and sixth are never applied.
struct Flags {
  std::int16_t tax = kAttribMixed, deleted = kAttribMixed, cleared = kAttribMixed, voided = kAttribMixed;
  void From(const _REC& r) {
    tax = r.bTax;
    deleted = r.bDeleted;
    cleared = r.bCleared;
    voided = r.bVoid;
  }
  void To(_REC* r) const {
    const auto apply = [](short* field, std::int16_t state) {
      if (state != kAttribMixed) *field = state;
    };
    apply(&r->bTax, tax);
    apply(&r->bDeleted, deleted);
    apply(&r->bCleared, cleared);
    apply(&r->bVoid, voided);
  }
};

// The flags the dialog starts from; false: the one record cannot be read.
bool StartFlags(AccountSet& set, const std::vector<LONG>& lines, Flags* flags) {
  if (lines.size() != 1) return true;
  _REC rec;
  if (!ListedRecord(set, DLG_Repl()[kResults].GetItemHandle(lines.front()), &rec)) return false;
  flags->From(rec);
  return true;
}

// A failed write is told as Replace tells it: the user must know that the records after it
// kept their flags. The earliest date written.
double WriteFlags(AccountSet& set, const std::vector<LONG>& lines, const Flags& flags) {
  _WINDOW& list = DLG_Repl()[kResults];
  std::vector<LONG> handles;
  for (LONG line : lines) handles.push_back(list.GetItemHandle(line));
  double earliest = 0;
  WriteNoted(set, handles,
             {.what = "Attributes", .handler = "DLG_ReplM_AttributesClick", .call = "RecordWrite",
              .failText = kTextWriteFailed,
              .change = [&](_REC* rec) {
                flags.To(rec);
                return true;
              },
              .written = [&](const _REC& rec) { EarliestLower(&earliest, rec); }});
  return earliest;
}

}  // namespace

void DLG_ReplM_ShredClick() {
  SearchState& s = Search();
  _WINDOW& list = DLG_Repl()[kResults];
  if (list.Selection() == LIT_NONE) return;
  if (!ReplAsk(kTextShredAsk, MB_WARNING)) return;
  AccountSet set(s.hFolder, s.hAccount);
  if (!set.IsOpen()) return;
  ListQuiet quiet;
  WaitPointer wait;
  const std::vector<LONG> lines = SelectedLines();
  std::vector<LONG> handles;
  for (LONG line : lines) handles.push_back(list.GetItemHandle(line));
  // Removed with its split lines; a transfer's other side kept as an ordinary record.
  const std::size_t failed = WriteNoted(
      set, handles,
      {.what = "Shred", .handler = "DLG_ReplM_ShredClick", .call = "RecordDelete", .failText = kTextShredFailed,
       .withLines = true,
       .change = [](_REC* rec) { return rec->bDeleted == 1; },
       .write = [&](AccountSet& from, _REC* rec) {
         // A split line listed after its record went with it: nothing is left to remove.
         _REC now;
         now.lhRec = rec->lhRec;
         if (RecordReadAlone(from.file(), s.hFolder, &now) != 0) return short(0);
         return RecordDelete(from.file(), from.info(), from.profile(), s.hFolder, rec, kDeleteRemove);
       }});
  // Every line up to the one refused is deselected, that one too; the rest stay selected.
  for (std::size_t i = 0; i < lines.size() && i <= failed; ++i) list.Select(lines[i], false);
}

void DLG_ReplM_AttributesClick() {
  SearchState& s = Search();
  const std::vector<LONG> lines = SelectedLines();
  if (lines.empty()) return;
  AccountSet set(s.hFolder, s.hAccount);
  if (!set.IsOpen()) return;
  Flags flags;
  if (!StartFlags(set, lines, &flags)) return;
  std::int16_t postdated = kAttribMixed, linked = kAttribMixed;
  if (RecordAttribs(&DLG_Repl(), static_cast<std::int32_t>(s.hwndHelp), static_cast<std::int16_t>(lines.size()),
                    &flags.tax, &flags.deleted, &flags.cleared, &flags.voided, &postdated, &linked) != 0)
    return;
  s.CurAccount.hAccount = s.hAccount;
  ListQuiet quiet;
  WaitPointer wait;
  SumFromEarliest(set, WriteFlags(set, lines, flags), "DLG_ReplM_AttributesClick");
  AccountRead(set.cache(), s.hFolder, &s.CurAccount);
}
