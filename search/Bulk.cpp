// The shared steps of the bulk changes of the find window.
#include "search/Bulk.h"

#include <string>

#include "platform/gui/core/Date.h"
#include "search/Outside.h"
#include "search/Search.h"
#include "store/ChangePlan.h"
#include "store/ErrorLog.h"
#include "store/LanguageText.h"
#include "store/RecordBatch.h"
#include "store/RecordLists.h"
#include "store/RecordReadAlone.h"

namespace {

constexpr ULONG kHelpFailed = 5009;

USHORT Box(std::int32_t text, ULONG style, ULONG help) {
  if (help) style |= MB_HELP;
  return WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), StrFromTable(text).c_str(), "Quondar", help,
                       style | MB_MOVEABLE);
}

}  // namespace

// Any answer but Yes counts as No, a box that could not be shown included.
bool ReplAsk(std::int32_t text, ULONG icon, ULONG help) { return Box(text, MB_YESNO | icon, help) == MBID_YES; }

void ReplError(std::int32_t text, ULONG help) { Box(text, MB_OK | MB_ERROR, help); }

// Nothing is counted or remembered: the first of two nested WaitPointers to end already brings the
// arrow back.
WaitPointer::WaitPointer() { DLG_Repl().SetProperty(kPropPointer, SPTR_WAIT); }
WaitPointer::~WaitPointer() { DLG_Repl().SetProperty(kPropPointer, SPTR_ARROW); }

ListQuiet::ListQuiet() : list_(WinWindowFromID(ReplHandle(), kResults)) { WinEnableWindowUpdate(list_, FALSE); }
ListQuiet::~ListQuiet() { WinEnableWindowUpdate(list_, TRUE); }

void HintNow(const String& text) {
  DLG_Repl()[kHint].SetText(text);
  WinUpdateWindow(WinWindowFromID(ReplHandle(), kHint));
}

// Keeps the lower of the two dates, the 0 of "none yet" giving way to any date: after 5 March and
// then 2 March it holds 2 March.
void EarliestLower(double* earliest, const _REC& written) {
  const double date = GuiDateTime(written.sYear, written.sMonth, written.sDay);
  if (*earliest == 0 || date < *earliest) *earliest = date;
}

// Takes the date apart again into the record that accountSum starts from. With no date, nothing
// was written and no pass is made. The caller is not told of a failure.
void SumFromEarliest(AccountSet& set, double earliest, const char* handler) {
  if (earliest == 0) return;
  _REC from;
  from.sYear = static_cast<short>(GuiYear(earliest));
  from.sMonth = static_cast<short>(GuiMonth(earliest));
  from.sDay = static_cast<short>(GuiDay(earliest));
  from.hAccount = Search().hAccount;
  const short rc = Outside().accountSum(set.file(), set.info(), set.profile(), Search().hFolder, &from);
  if (rc != 0) errorlog(String(handler) + String(" : AccountSum == ") + GuiStr(rc));
}

// The record is cleared first, so nothing of an earlier call stays in it; on false it still
// carries the handle and the account.
bool ListedRecord(AccountSet& set, LONG handle, _REC* rec) {
  *rec = _REC{};
  rec->lhRec = static_cast<std::int32_t>(handle);
  rec->hAccount = Search().hAccount;
  return handle != 0 && RecordReadAlone(set.file(), Search().hFolder, rec) == 0;
}

namespace {

// A run's records as they stand, read before any of them is written, with their indexes in
// the handles and their images (and a transfer's mirror's, a split's lines') for the note.
struct Run {
  std::vector<_REC> recs;
  // Parallel to recs: recs[i] came from handles[at[i]].
  std::vector<std::size_t> at;
  std::vector<ChangeAddedImage> images;
  std::vector<std::size_t> firstImage;  // each record's first image, then the run's end
  // With firstImage {0, 2, 3} record 0 has images 0 and 1 and record 1 has image 2. The end entry
  // lets the last record be cut out like the others.
  std::span<const ChangeAddedImage> NotedOf(std::size_t i) const {
    return std::span<const ChangeAddedImage>(images).subspan(firstImage[i], firstImage[i + 1] - firstImage[i]);
  }
};

// An image that cannot be read is left out without a word, so a record's span may lack its
// mirror's or a line's.
void NoteImage(short file, short account, std::int32_t handle, std::vector<ChangeAddedImage>* images) {
  _REC rec;
  rec.lhRec = handle;
  std::string image;
  if (RecordReadAlone(file, Search().hFolder, &rec, &image) == 0) images->push_back({account, handle, std::move(image)});
}

void NoteMirror(const _REC& rec, std::vector<ChangeAddedImage>* images) {
  if (rec.hLinkAcct < 1 || rec.lhLink < 1) return;
  // Opened only to read, and closed before any write: the transfer's own write opens it again.
  AccountSet other(Search().hFolder, rec.hLinkAcct);
  if (other.IsOpen()) NoteImage(other.file(), rec.hLinkAcct, rec.lhLink, images);
}

void NoteLines(AccountSet& set, const _REC& rec, std::vector<ChangeAddedImage>* images) {
  if (rec.bSplit == 0) return;
  // No date walk of the set stands between these reads: the lines may be read all at once.
  std::vector<_REC> lines;
  RecordSplitLines(set.info(), rec.lhRec, &lines);
  for (const _REC& line : lines) NoteImage(set.file(), rec.hAccount, line.lhRec, images);
}

// The next run from handles[*next] on; false: none left.
bool ReadRun(AccountSet& set, const std::vector<LONG>& handles, const NotedWrites& c, std::size_t* next, Run* run) {
  // True does not promise a record: when the handles left are all skipped the run is empty, and
  // the caller's next call ends the loop.
  if (*next >= handles.size()) return false;
  run->recs.clear();
  run->at.clear();
  run->images.clear();
  run->firstImage.clear();
  // The bound counts the records taken, not the handles passed, so skipped handles do not shorten
  // a run.
  for (; *next < handles.size() && run->recs.size() < static_cast<std::size_t>(RecordBatch::kRunLength); ++*next) {
    _REC rec;
    rec.lhRec = static_cast<std::int32_t>(handles[*next]);
    rec.hAccount = Search().hAccount;
    std::string image;
    // The order matters: a handle of 0 is never read, and change sees only a record that was read.
    // The image is taken before change runs, so it holds the old state while rec holds the new
    // one.
    if (handles[*next] == 0 || RecordReadAlone(set.file(), Search().hFolder, &rec, &image) != 0 || !c.change(&rec))
      continue;
    // Set before any image is added, which makes the record's own image the first of its span.
    run->firstImage.push_back(run->images.size());
    run->images.push_back({rec.hAccount, rec.lhRec, std::move(image)});
    NoteMirror(rec, &run->images);
    if (c.withLines) NoteLines(set, rec, &run->images);
    run->recs.push_back(rec);
    run->at.push_back(*next);
  }
  run->firstImage.push_back(run->images.size());
  return true;
}

}  // namespace

// Alternates between reading a run and writing it, until the handles are used up or a write is
// refused.
std::size_t WriteNoted(AccountSet& set, const std::vector<LONG>& handles, const NotedWrites& c) {
  const short folder = Search().hFolder;
  ChangeAdded noted(folder, String(c.what));
  // Doubles as the sign that nothing was refused, which keeps the loop below going.
  std::size_t failed = handles.size();
  std::int32_t count = 0;
  ProgressPace pace;
  const auto shown = [&] {
    if (c.countText != 0) HintNow(StrFromTable(c.countText) + String("..") + GuiStr(count));
  };
  {
    // Lives in a block of its own, so that the runs are ended before the note is closed with Done.
    WriteRuns runs(set, folder);
    Run run;
    for (std::size_t next = 0; failed == handles.size() && ReadRun(set, handles, c, &next, &run);) {
      // Must come before the run's first write: a stop in between would otherwise leave changed
      // records with no old image to go back to.
      ChangeAddedNoteReplaced(folder, run.images);
      for (std::size_t i = 0; i < run.recs.size(); ++i) {
        _REC& rec = run.recs[i];
        const short rc = c.write ? c.write(set, &rec, run.NotedOf(i))
                                 : Outside().recordWrite(set.file(), set.info(), set.profile(), folder, &rec, 1);
        if (rc != 0) {
          errorlog(String(c.handler) + String(" : ") + String(c.call) + String(" = ") + GuiStr(rc));
          shown();  // what was written stands beside the box
          ReplError(c.failText, kHelpFailed);
          // Translated back to the caller's list: of handles {7, 0, 9} the 0 is skipped, at is {0,
          // 2}, and a refusal of the second record gives 2. The break leaves the rest of the run
          // unwritten, and the changed value of failed stops the outer loop.
          failed = run.at[i];
          break;
        }
        if (c.written) c.written(rec);
        ++count;
        if (pace.due()) shown();
      }
    }
  }
  // The pace may have passed over the last records, so the final count is shown here.
  shown();
  // Reached after a refusal too, as the records written before it are to stay.
  noted.Done();
  return failed;
}
