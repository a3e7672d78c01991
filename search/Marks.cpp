// Shred and Attributes: the selected records removed for good when they carry the deleted
// mark, or their tax, deleted, cleared and void flags set through the attributes dialog.
#include <vector>

#include "common/CommonWindows.h"
#include "common/Dialogs.h"
#include "search/Bulk.h"
#include "search/Outside.h"
#include "search/Search.h"
#include "store/ChangePlan.h"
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
              .written = [&](const _REC& rec) { EarliestLower(&earliest, rec); },
              .countText = kTextRecordsWritten});
  return earliest;
}

bool Stands(short file, std::int32_t handle) {
  _REC now;
  now.lhRec = handle;
  return RecordReadAlone(file, Search().hFolder, &now) == 0;
}

// The store removes a split record before its lines and passes over a line it cannot remove
// (another program holds it): a split record must go whole or stay whole. A line still
// standing puts back, as noted, the record, its lines that went and a transfer's other side
// (the removal cut its link); a put back that fails stays noted for the next open. 0 when the
// record went whole, else the refusal's code.
short WholeOrBack(AccountSet& set, const _REC& rec, std::span<const ChangeAddedImage> noted) {
  bool half = false;
  for (const ChangeAddedImage& i : noted) half = half || (i.hAccount == rec.hAccount && Stands(set.file(), i.handle));
  if (!half) return 0;
  std::vector<ChangeAddedImage> back;
  for (const ChangeAddedImage& i : noted)
    if (i.hAccount != rec.hAccount || !Stands(set.file(), i.handle)) back.push_back(i);
  const short put = ChangeAddedPutBack(Search().hFolder, back, rec.hAccount, set.file(), set.info());
  if (put != 0) errorlog(String("DLG_ReplM_ShredClick : split record put back == ") + GuiStr(put));
  return isamhigh::kDeleteFailed;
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
       .write = [&](AccountSet& from, _REC* rec, std::span<const ChangeAddedImage> noted) {
         // A split line listed after its record went with it: nothing is left to remove.
         if (!Stands(from.file(), rec->lhRec)) return short(0);
         const bool split = rec->bSplit != 0;
         const short rc = Outside().recordDelete(from.file(), from.info(), from.profile(), s.hFolder, rec, kDeleteRemove);
         return rc == 0 && split ? WholeOrBack(from, *rec, noted) : rc;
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
  DLG_Repl()[kHint].SetText(String(""));
}
