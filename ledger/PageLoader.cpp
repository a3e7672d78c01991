// The page loader: fills the page on show with the year's transactions, newest first, on a
// thread of its own; the newest lines show as soon as a screenful is in while older ones
// still arrive above. It settles the card password at the first load, collects the due
// postdated items, hands over to a parked worker at month boundaries, and at its end
// recomputes the balances and reselects the line that was current before a reload.
//
// Lines are built on a thread beside the loader's while it reads on, and handed to the window
// thread a batch at a time (at most one month, and never more than kBatch lines): one trip
// per batch instead of several per line. A large page's older days are read (and their lines
// made) by threads of their own at the same time, and taken over in order (OlderPart).
#include <algorithm>
#include <array>
#include <condition_variable>
#include <deque>
#include <malloc.h>
#include <mutex>
#include <optional>
#include <sched.h>
#include <thread>

#include "balances/Balances.h"
#include "ledger/HeldProfile.h"
#include "ledger/Ledger.h"
#include "ledger/Book.h"
#include "ledger/FrameIds.h"
#include "platform/gui/core/Date.h"
#include "platform/dos/File.h"
#include "platform/gui/window/guikit.h"
#include "platform/pm/pmrich.h"
#include "shared/help/HelpHook.h"
#include "shared/profile/Profile.h"
#include "store/ErrorLog.h"
#include "store/LanguageText.h"
#include "store/RecordFile.h"
#include "store/RecordLists.h"

namespace {

constexpr std::size_t kBatch = 512;
std::atomic<bool> g_restart{false};  // a reload asked the running loader to list its page again

HWND StatusBar() { return WinWindowFromID(Frame.Handle(), kStatusBar); }
HWND StatusField() { return WinWindowFromID(StatusBar(), kStatusMessage); }
HWND Gauge() { return WinWindowFromID(StatusBar(), kGauge); }
void Pointer(LONG p) { Frame.SetProperty(kPropPointer, p); }
HWND Focus() { return WinQueryFocus(HWND_DESKTOP); }

String DueListApp() { return String("Postdates.") + GuiStr(hFolder) + "." + GuiStr(hAccount); }

void DueListPut(HINI ini, const _REC& r) {
  const String value[1] = {GuiStr(r.sYear)};
  PrfPutString(ini, DueListApp(), GuiStr(r.lhRec), value, 1);
}

std::int32_t Long(const std::array<std::byte, 4>& raw) {
  std::uint32_t v = 0;
  for (int b = 3; b >= 0; --b) v = (v << 8) | static_cast<std::uint8_t>(raw[static_cast<std::size_t>(b)]);
  return static_cast<std::int32_t>(v);
}

// The settings profile and the card profile, held open from one load to the next.
std::mutex g_heldMutex;
HeldProfile g_heldSettings, g_heldCard;

// What one run holds open, closed on every way out (the held profiles stay open).
struct Run {
  HINI ini = 0;
  short file = 0;
  AInfo info{};
  ProfileCache profile = 0;
  HINI heldIni = 0, heldProfile = 0;
  bool hook = false;
  bool gauge = false;
  ~Run() {
    if (gauge) WinSendMsg(Frame.Handle(), UM_LOADER_GAUGE, FALSE, 0);
    if (profile != 0 && static_cast<HINI>(profile) != heldProfile) PrfClose(static_cast<HINI>(profile));
    if (file > 0) CLOSEINDEXFILE(file);
    if (ini != 0 && ini != heldIni) PrfClose(ini);
    if (hook) WinReleaseHook(GuiAppInfo(), WinQueryQueueHmq(), HK_HELP, HelpHook, 0);
    LedgerNamesRemember(false);
  }
};

// Records for the line builder, with the lines an older part's thread made of some of them
// (null where none, else one a record) and the column widths those lines need.
struct LineJob {
  std::vector<_REC> records;
  std::vector<_LEDGERLINE*> made;
  _LEDGERLAYOUT widths{};
  bool show = false;  // the list is shown with these lines (the first screenful)
  LineJob() = default;
  LineJob(LineJob&&) = default;
  LineJob& operator=(LineJob&& other) noexcept {
    Clear();
    records = std::move(other.records);
    made = std::move(other.made);
    widths = other.widths;
    show = other.show;
    other.records.clear();
    other.made.clear();
    return *this;
  }
  ~LineJob() { Clear(); }
  void Add(const _REC& r, _LEDGERLINE* line) {
    records.push_back(r);
    made.push_back(line);
  }
  void Clear() {
    for (_LEDGERLINE* l : made)
      if (l) LineFree(l);
    records.clear();
    made.clear();
    widths = _LEDGERLAYOUT{};
    show = false;
  }
};

// Puts a job on a queue for another thread and starts the next one, with room for n records.
void PassOn(LineJob& job, std::deque<LineJob>& queue, std::mutex& m, std::condition_variable& cv, std::size_t n) {
  {
    std::lock_guard lock(m);
    queue.push_back(std::move(job));
  }
  cv.notify_one();
  job = LineJob{};
  job.records.reserve(n);
  job.made.reserve(n);
}

// A line an older part made, freed unless handed on.
struct MadeLine {
  _LEDGERLINE* line = nullptr;
  MadeLine() = default;
  MadeLine(const MadeLine&) = delete;
  MadeLine& operator=(const MadeLine&) = delete;
  ~MadeLine() {
    if (line) LineFree(line);
  }
  _LEDGERLINE* Take() { return std::exchange(line, nullptr); }
};

// Builds the lines of the records the loader gives it, a batch at a time, on a thread of its
// own, and posts each batch's lines to the window thread in the order the batches came. It
// alone reads names from the card profile while it runs; the loader waits for it (Wait)
// wherever the list must hold every line given so far.
class LineBuilder {
 public:
  LineBuilder(HWND frame, HWND list, short sort, ProfileCache* profile, std::shared_ptr<std::atomic<short>> refused)
      : frame_(frame), list_(list), sort_(sort), profile_(profile), refused_(std::move(refused)),
        thread_([this] { Run(); }) {}
  ~LineBuilder() {
    {
      std::lock_guard lock(m_);
      stop_ = true;
    }
    more_.notify_one();
    thread_.join();
  }
  void Give(LineJob& job) {
    if (!job.records.empty()) PassOn(job, jobs_, m_, more_, kBatch);
  }
  // Every batch given is built and posted.
  void Wait() {
    std::unique_lock lock(m_);
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
  }
  // A line could not be made (no memory): the lines after it are not listed.
  bool Failed() const { return failed_.load(); }

 private:
  void Run() {
    LedgerNamesRemember(true);
    for (;;) {
      LineJob job;
      {
        std::unique_lock lock(m_);
        more_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (jobs_.empty()) break;
        job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
      }
      Build(job);
      {
        std::lock_guard lock(m_);
        busy_ = false;
        if (jobs_.empty()) idle_.notify_all();
      }
    }
    LedgerNamesRemember(false);
  }
  void Build(LineJob& job) {
    if (failed_.load()) {
      job.Clear();
      return;
    }
    const std::vector<_REC>& records = job.records;
    auto* posted = new LoaderBatch;
    // The widths the batch's lines need go with it: the window thread draws from the layout
    // and raises it when it takes the batch.
    posted->widths = job.widths;
    LedgerWidthsCollect(&posted->widths);
    posted->list = list_;
    posted->sort = sort_;
    posted->show = job.show;
    posted->refused = refused_;
    posted->lines.reserve(records.size());
    posted->keyAt.reserve(records.size());
    posted->keys.reserve(records.size() * 20);
    for (std::size_t i = 0; i < records.size(); ++i) {
      const _REC& r = records[i];
      _LEDGERLINE* line = i < job.made.size() && job.made[i] ? std::exchange(job.made[i], nullptr)
                                                               : LedgerLineBuild(&r, nullptr, profile_);
      if (!line) {
        failed_ = true;
        break;
      }
      if (sort_ == 0) {
        char key[kDateKeySize];
        posted->Add(std::string_view(key, LedgerDateKeyInto(key, r.sYear, r.sMonth, r.sDay, r.lhRec)), line);
      } else {
        posted->Add(LedgerSortKey(&r, sort_, profile_), line);
      }
    }
    LedgerWidthsCollect(nullptr);
    job.Clear();  // the lines made for records after a failure
    if ((posted->lines.empty() && !posted->show) || !WinPostMsg(frame_, UM_LOADER_POST, 0, reinterpret_cast<MPARAM>(posted))) {
      for (auto* l : posted->lines) LineFree(l);
      delete posted;
    }
  }

  const HWND frame_, list_;
  const short sort_;
  ProfileCache* const profile_;
  const std::shared_ptr<std::atomic<short>> refused_;
  std::mutex m_;
  std::condition_variable more_, idle_;
  std::deque<LineJob> jobs_;
  bool busy_ = false, stop_ = false;
  std::atomic<bool> failed_{false};
  std::thread thread_;  // last: it starts once the rest is in place
};

// Reads an older part of the year, from a date back to the next part's (or to the year's
// first record), on a thread of its own while the loader reads the newest part, and hands its
// records over in the walk's order, with the lines of those the page lists already made: the
// parts read at once take a fraction of the time. It opens the account's set for itself (an
// open set is one thread's) while the loader opens its own, then waits to be told where its
// part lies (Begin), or that the loader reads the page whole.
class OlderPart {
 public:
  OlderPart(short folder, short account) : folder_(folder), account_(account), thread_([this] { Run(); }) {}
  ~OlderPart() {
    {
      std::lock_guard lock(m_);
      stop_ = true;
    }
    begin_.notify_one();
    thread_.join();
  }
  // The part begins at from's date (that day's records are its newest) and ends before
  // until's (the next part's), if any; its lines' names come from the card profile given.
  void Begin(const _REC& from, const std::optional<_REC>& until, ProfileCache profile) {
    {
      std::lock_guard lock(m_);
      from_ = from;
      until_ = until;
      profile_ = profile;
      begun_ = true;
    }
    begin_.notify_one();
  }
  // Whether the set could be opened (waits until the thread knows): when not, nothing of the
  // part is read here and the loader reads it itself.
  bool Opened() {
    std::unique_lock lock(m_);
    ready_.wait(lock, [this] { return opened_ != 0; });
    return opened_ > 0;
  }
  // The part's next record, newest first, and its line when one was made (the caller's
  // then); widths is raised to what the lines of each chunk handed over need. False when all
  // of it is handed over.
  bool Next(_REC* r, MadeLine* line, _LEDGERLAYOUT* widths) {
    if (at_ == have_.records.size()) {
      have_.Clear();
      at_ = 0;
      std::unique_lock lock(m_);
      ready_.wait(lock, [this] { return !chunks_.empty() || done_; });
      if (chunks_.empty()) return false;
      have_ = std::move(chunks_.front());
      chunks_.pop_front();
      // Once a chunk: the layout only widens, so lines of later batches are covered too.
      LedgerWidthsRaise(*widths, have_.widths);
    }
    *r = have_.records[at_];
    line->line = std::exchange(have_.made[at_], nullptr);
    ++at_;
    return true;
  }
  // Whether a record of a newer part's walk has come to this part (after Begin).
  bool Reached(const _REC& r) const { return OnOrBefore(r, from_); }

  // How many parts a page of that many records is read in: 1 (the loader alone), 2 or 3, and
  // no more than the processors the program may run on leave room for beside the window
  // thread (on one or two, parts would only take turns).
  static std::size_t Parts(std::int32_t records) {
    const std::size_t wanted = records >= 3 * kFrom ? 3 : records >= kFrom ? 2 : 1;
    static const std::size_t processors = [] {
      cpu_set_t set;
      CPU_ZERO(&set);
      return sched_getaffinity(0, sizeof set, &set) == 0 ? static_cast<std::size_t>(CPU_COUNT(&set)) : std::size_t{1};
    }();
    return std::min(wanted, processors >= 4 ? std::size_t{3} : processors >= 3 ? std::size_t{2} : std::size_t{1});
  }
  // Where each older part begins, newest first, for a year whose newest record is the one
  // given, read in that many parts. Of the days from the year's first to that record's, the
  // older parts (whose threads make their lines too) share the oldest two fifths in two parts
  // or three fifths in three; the loader reads the rest (its builder makes their lines).
  // None when the records lie in a few weeks.
  static std::vector<_REC> Starts(const _REC& newest, std::size_t parts) {
    std::vector<_REC> starts;
    if (parts < 2 || newest.sMonth < 1 || newest.sMonth > 12) return starts;
    const int day = GuiDayOfYear(GuiDateTime(newest.sYear, newest.sMonth, newest.sDay));
    if (day < static_cast<int>(parts) * kFewestDays) return starts;
    const int fifths = parts == 2 ? 2 : 3;
    for (std::size_t k = 1; k < parts; ++k) {
      // The first older part begins fifths/5 of the way; the others follow at equal steps.
      const int at = day * fifths * static_cast<int>(parts - k) / (5 * static_cast<int>(parts - 1));
      const double date = GuiDateTime(newest.sYear, 1, at);  // the at-th day of the year
      _REC from;
      from.hAccount = newest.hAccount;
      from.sYear = newest.sYear;
      from.sMonth = static_cast<short>(GuiMonth(date));
      from.sDay = static_cast<short>(GuiDay(date));
      starts.push_back(from);
    }
    return starts;
  }

 private:
  static constexpr std::size_t kChunk = 256;
  static constexpr std::int32_t kFrom = 2000;  // fewer records a part are read quicker than a thread starts
  static constexpr int kFewestDays = 14;

  // Whether r lies on day's date or before it in day's year (a record of an earlier year
  // lies before it too).
  static bool OnOrBefore(const _REC& r, const _REC& day) {
    return r.sYear != day.sYear || r.sMonth < day.sMonth || (r.sMonth == day.sMonth && r.sDay <= day.sDay);
  }

  void Run() {
    short file = 0;
    AInfo info{};
    const bool opened = RecordSetOpen(&file, &info, folder_, account_) == 0;
    {
      std::unique_lock lock(m_);
      opened_ = opened ? 1 : -1;
      ready_.notify_one();
      begin_.wait(lock, [this] { return begun_ || stop_; });
    }
    if (opened && begun_) {
      const ProfileCache given = profile_;  // a name read without it opens one of its own
      LedgerNamesRemember(true);
      _REC r = from_;
      short started = 0;
      LineJob chunk;
      LedgerWidthsCollect(&chunk.widths);
      while (!stop_ && RecordsListBck(file, &info, folder_, &r, &started) == 0 && r.sYear == from_.sYear &&
             !(until_ && OnOrBefore(r, *until_))) {
        // The lines the page lists; a line that cannot be made now the builder tries again.
        _LEDGERLINE* line = r.lhRec > 0 && r.lhParent == 0 ? LedgerLineBuild(&r, nullptr, &profile_) : nullptr;
        chunk.Add(r, line);
        if (chunk.records.size() == kChunk) Hand(chunk);
      }
      Hand(chunk);
      LedgerWidthsCollect(nullptr);
      LedgerNamesRemember(false);
      if (profile_ != given && profile_ != 0) PrfClose(static_cast<HINI>(profile_));
    }
    {
      std::lock_guard lock(m_);
      done_ = true;
      ready_.notify_one();
    }
    if (opened) CLOSEINDEXFILE(file);  // after the end is told: the loader need not wait for it
  }
  void Hand(LineJob& chunk) {
    if (!chunk.records.empty()) PassOn(chunk, chunks_, m_, ready_, kChunk);
  }

  const short folder_, account_;
  _REC from_;  // set by Begin before the walk starts
  std::optional<_REC> until_;
  ProfileCache profile_ = 0;
  std::mutex m_;
  std::condition_variable ready_, begin_;
  std::deque<LineJob> chunks_;
  int opened_ = 0;
  bool begun_ = false, done_ = false;
  std::atomic<bool> stop_{false};
  LineJob have_;  // the loader's: the chunk it takes records from
  std::size_t at_ = 0;
  std::thread thread_;  // last: it starts once the rest is in place
};

// One load of the page on show, on the loader's thread, in the steps tRecsLoad takes in
// order: Plan (the settings, the card's access, the card profile and the year's count), Open
// (the older parts, the set, the gauge and the builder), Read (the year's walk), Close (the
// previous December's due items, the set and the last lines) and Finish (the window thread's
// end of a load, or what each other way out says and clears). Members end in reverse order:
// the builder before the lines it was given, the older parts before the run's profiles.
class PageLoad {
 public:
  enum class End { kLoaded, kNoPage, kDenied, kNotOpened, kClosing, kRefused };

  explicit PageLoad(const LoaderStart& start) : start_(start), p_(start.page) {}
  End Plan();
  End Open();
  End Read();
  End Close(End end);
  void Finish(End end);

 private:
  // What a month boundary did: the walk goes on, starts again after a worker's turn, or
  // stops because the list refused a line.
  enum class Turn { kGoOn, kResumed, kRefused };

  bool Next(MadeLine* made);
  bool NextOlder(MadeLine* made);
  void OlderBegin();
  void Restart();
  bool ListedBefore() const;
  Turn MonthTurn();
  void WorkerTurn();
  void Take(MadeLine& made);
  void DayFollow();
  void DueOfLastDecember();
  bool Flush(bool wait = false);
  void Discard();
  void ShowLoaded();

  const LoaderStart start_;
  const PageOnShow p_;
  HWND list_ = 0;
  short year_ = 0, sort_ = 0;
  std::int32_t reselect_ = 0;
  std::int32_t total_ = 0;  // N: the year's record count
  double today_ = 0;
  Run run_;
  // The older parts of the year, newest first, each read beside the newest on a thread of its
  // own that opens its set while this one opens the loader's; onOlder_ once the walk has come
  // to them (part_: the one handing its records over). A hand-over or a restart drops them:
  // the walk goes on by itself.
  std::vector<std::unique_ptr<OlderPart>> older_;
  bool begun_ = false, onOlder_ = false;
  std::size_t part_ = 0;
  // The records of the batch being gathered; the builder makes their lines and posts them.
  // The window thread puts one batch in while the loader reads the next. A send waits for
  // every batch posted before it (the window thread takes them in order), so after the
  // builder's Wait a send is where the list holds all lines so far: before a hand-over and
  // at the end.
  LineJob batch_;
  const std::shared_ptr<std::atomic<short>> refused_ = std::make_shared<std::atomic<short>>(0);
  short refusal_ = 0;
  std::optional<LineBuilder> builder_;
  _REC r_;
  short started_ = 0;
  std::int32_t K = 0, M = 0;  // records counted; lines listed since the last month boundary
  short B = 0;                // the month of the walk
  bool F = false;             // the first screenful is in
  // After a hand-over the walk starts again at the date it had reached; the records of that
  // date it listed already are passed over, so no line comes twice and none is lost. Only
  // the day a hand-over resumed at is searched: before one, no record comes twice.
  std::vector<std::int32_t> listedOfDay_;
  bool resumedDay_ = false;
  short lastDay_[3] = {0, 0, 0};
};

PageLoad::End PageLoad::Plan() {
  if (!p_.page) return End::kNoPage;
  list_ = ListOf(p_.page);
  year_ = p_.page->sYear;
  sort_ = p_.page->sSort;
  run_.hook = WinSetHook(GuiAppInfo(), WinQueryQueueHmq(), HK_HELP, HelpHook, 0) != 0;
  {
    std::lock_guard lock(g_heldMutex);
    run_.ini = run_.heldIni = HeldOpen(g_heldSettings, kSettingsProfile);
  }
  const String reselectApp = AccountApplication(hFolder, hAccount, ".Reselect");
  std::array<std::byte, 4> raw{};
  if (PrfGetStruct(run_.ini, reselectApp, GuiStr(year_), raw.data(), 4, 1) == 0) {
    reselect_ = Long(raw);
    PrfDeleteKey(run_.ini, reselectApp, GuiStr(year_));
  }
  PrfDeleteApp(run_.ini, AccountApplication(hFolder, hAccount, kUpdatesSuffix));
  PrfDeleteApp(run_.ini, DueListApp());

  if (bFolderAccess == 0) {
    if (FolderAllowAccess(hFolder, &Frame) != 0) return End::kDenied;
    bFolderAccess = 1;
  }
  today_ = GuiDateTime(GuiYear(GuiNow()), GuiMonth(GuiNow()), GuiDay(GuiNow()));

  if (hFolder >= 1) {
    std::lock_guard lock(g_heldMutex);
    run_.heldProfile = HeldOpen(g_heldCard, CardProfileName(hFolder));
    run_.profile = static_cast<ProfileCache>(run_.heldProfile);
  }
  std::array<std::byte, 4> countRaw{};
  if (run_.profile != 0 && PrfGetStruct(static_cast<HINI>(run_.profile), AccountApplication(hFolder, hAccount, kRecordsSuffix),
                                        GuiStr(year_), countRaw.data(), 4, 1) == 0)
    total_ = Long(countRaw);
  return End::kLoaded;
}

PageLoad::End PageLoad::Open() {
  for (std::size_t k = 1; k < OlderPart::Parts(total_); ++k) older_.push_back(std::make_unique<OlderPart>(hFolder, hAccount));
  if (RecordOpenFile(&run_.file, &run_.info, &run_.profile, hFolder, hAccount) != 0) return End::kNotOpened;
  bRecsLoading = 1;
  LedgerNamesRemember(true);
  WinEnableWindowUpdate(list_, FALSE);
  // Posted: the window thread puts the gauge up while the loader reads.
  WinPostMsg(start_.frame, UM_LOADER_GAUGE, TRUE, 0);
  run_.gauge = true;
  batch_.records.reserve(kBatch);
  batch_.made.reserve(kBatch);
  builder_.emplace(start_.frame, list_, sort_, &run_.profile, refused_);
  r_.hAccount = hAccount;
  r_.sYear = year_;
  return End::kLoaded;
}

PageLoad::End PageLoad::Read() {
  for (;;) {
    MadeLine made;  // an older part's line of r_
    if (!Next(&made)) return End::kLoaded;
    if (bCloseWhenIdle) {
      Discard();
      return End::kClosing;
    }
    // Looked at before it is taken: taking it is a write, at every record.
    if (g_restart.load(std::memory_order_relaxed) && g_restart.exchange(false)) {
      Restart();
      continue;
    }
    if (r_.sYear != year_) return End::kLoaded;
    if (ListedBefore()) continue;
    if (!F && M >= start_.visible) {
      F = true;
      // In date order the list is shown with the first screenful, by the window thread as it
      // puts the lines in: no trip from here while the walk goes on.
      batch_.show = sort_ == 0;
      if (!Flush()) return End::kRefused;
    }
    if (r_.sMonth != B) {
      const Turn turn = F ? MonthTurn() : Turn::kGoOn;
      if (turn == Turn::kRefused) return End::kRefused;
      if (turn == Turn::kResumed) continue;
      B = r_.sMonth;
    }
    if (r_.lhRec > 0) ++K;
    if (r_.lhRec > 0 && r_.lhParent == 0) {
      if (builder_->Failed()) return End::kLoaded;
      Take(made);
      if (batch_.records.size() >= kBatch && !Flush()) return End::kRefused;
    }
    DayFollow();
  }
}

// The walk's next record into r_: the older parts' once the walk has come to them, else the
// loader's own set's. False when there is none.
bool PageLoad::Next(MadeLine* made) {
  if (onOlder_) return NextOlder(made);
  if (RecordsListBck(run_.file, &run_.info, hFolder, &r_, &started_) != 0) return false;
  if (!older_.empty() && !begun_) OlderBegin();
  if (!older_.empty() && older_.front()->Reached(r_)) {
    if (std::all_of(older_.begin(), older_.end(), [](const auto& o) { return o->Opened(); })) {
      onOlder_ = true;
      return NextOlder(made);
    }
    older_.clear();
  }
  return true;
}

// The next record of the older parts, in order; false after the oldest part's last.
bool PageLoad::NextOlder(MadeLine* made) {
  for (; part_ < older_.size(); ++part_)
    if (older_[part_]->Next(&r_, made, &batch_.widths)) return true;
  return false;
}

// The year's newest record says where the older parts begin.
void PageLoad::OlderBegin() {
  const std::vector<_REC> starts = r_.sYear == year_ ? OlderPart::Starts(r_, older_.size() + 1) : std::vector<_REC>{};
  if (starts.size() != older_.size()) {
    older_.clear();
    return;
  }
  for (std::size_t k = 0; k < older_.size(); ++k)
    older_[k]->Begin(starts[k], k + 1 < starts.size() ? std::optional<_REC>(starts[k + 1]) : std::nullopt, run_.profile);
  begun_ = true;
}

// A reload asked for the page again: the list is emptied and the walk starts from the end
// of the year by itself.
void PageLoad::Restart() {
  Discard();
  older_.clear();
  onOlder_ = false;
  LedgerListEmpty(list_);
  K = M = 0;
  B = 0;
  F = false;
  listedOfDay_.clear();
  resumedDay_ = false;
  r_ = _REC{};
  r_.hAccount = hAccount;
  r_.sYear = year_;
  started_ = 0;
}

// A record of the day a hand-over resumed at that was listed before it.
bool PageLoad::ListedBefore() const {
  return r_.sYear == lastDay_[0] && r_.sMonth == lastDay_[1] && r_.sDay == lastDay_[2] && resumedDay_ &&
         std::find(listedOfDay_.begin(), listedOfDay_.end(), r_.lhRec) != listedOfDay_.end();
}

// A new month once the first screenful is in: the lines so far go to the list, then a
// waiting worker has its turn, or the gauge (or the status line) shows how far the walk is.
PageLoad::Turn PageLoad::MonthTurn() {
  const bool handOver = ThreadWaiting && sort_ == 0;
  if (!Flush(handOver)) return Turn::kRefused;
  if (handOver) {
    WorkerTurn();
    return Turn::kResumed;
  }
  if (total_ >= 1) WinPostMsg(start_.gauge, GAM_SETPOS, static_cast<MPARAM>(K * 100 / total_), 0);
  else PageStatusSet(p_.id, StrFromTable(470) + " - " + GuiStr(K) + " ...");
  M = 0;
  return Turn::kGoOn;
}

// The parked worker runs while the loader sleeps; the walk then starts again at this
// record's date.
void PageLoad::WorkerTurn() {
  // The worker may change records: what was read ahead is read again after it.
  older_.clear();
  onOlder_ = false;
  bRecsLoading = 0;
  ThreadWaiting.Wake();
  Thread::Sleep();
  bRecsLoading = 1;
  const _REC here = r_;
  r_ = _REC{};
  r_.hAccount = hAccount;
  r_.sYear = here.sYear;
  r_.sMonth = here.sMonth;
  r_.sDay = here.sDay;
  started_ = 0;
  resumedDay_ = true;
  B = here.sMonth;
}

// A record the page lists: a due postdated one noted for the due pass, and the record (with
// the line an older part made of it) into the batch.
void PageLoad::Take(MadeLine& made) {
  if (r_.hPost > 0 && !r_.bDeleted && GuiDateTime(r_.sYear, r_.sMonth, r_.sDay) <= today_) DueListPut(run_.ini, r_);
  batch_.Add(r_, made.Take());
  ++M;
}

// The records of the day the walk is on, for ListedBefore after a hand-over.
void PageLoad::DayFollow() {
  if (r_.sYear != lastDay_[0] || r_.sMonth != lastDay_[1] || r_.sDay != lastDay_[2]) {
    listedOfDay_.clear();
    resumedDay_ = false;
    lastDay_[0] = r_.sYear;
    lastDay_[1] = r_.sMonth;
    lastDay_[2] = r_.sDay;
  }
  listedOfDay_.push_back(r_.lhRec);
}

// The walk is over: the previous December's postdated items (on the current year's page)
// and the set's close go while the builder makes the last lines.
PageLoad::End PageLoad::Close(End end) {
  if (end == End::kLoaded && year_ == GuiYear(GuiNow())) DueOfLastDecember();
  CLOSEINDEXFILE(run_.file);
  run_.file = 0;
  if (end == End::kLoaded && !Flush(true)) return End::kRefused;
  return end;
}

void PageLoad::DueOfLastDecember() {
  PageStatusSet(p_.id, StrFromTable(469) + "...");
  _REC d;
  d.hAccount = hAccount;
  d.sYear = static_cast<short>(year_ - 1);
  short s = 0;
  while (RecordsListBck(run_.file, &run_.info, hFolder, &d, &s) == 0 && d.sMonth >= 12 && d.sYear == year_ - 1)
    if (d.hPost >= 1) DueListPut(run_.ini, d);
}

// The batch so far to the builder, and (wait) every line given so far in the list. False
// when the list refused a line.
bool PageLoad::Flush(bool wait) {
  builder_->Give(batch_);
  if (wait) {
    builder_->Wait();
    WinSendMsg(list_, LM_QUERYITEMCOUNT, 0, 0);  // only to wait for the batches posted
  }
  refusal_ = refused_->load();
  return refusal_ >= 0;
}

void PageLoad::Discard() {
  builder_->Wait();
  batch_.Clear();
}

// Every way a load ends, in one place; what the run holds open closes after it.
void PageLoad::Finish(End end) {
  switch (end) {
    case End::kLoaded:
      ShowLoaded();
      return;
    case End::kNoPage:
      WinMessageBox(HWND_DESKTOP, Focus(), StrFromTable(464).c_str(), "Quondar", 5029,
                    MB_OK | MB_HELP | MB_ERROR | MB_MOVEABLE);
      Pointer(SPTR_ARROW);
      bLoadRequested = 0;
      bRecsLoading = 0;
      return;
    case End::kDenied:
      // The thread-ended handler then closes the book.
      Pointer(SPTR_ARROW);
      WinMessageBox(HWND_DESKTOP, Focus(), StrFromTable(463).c_str(), "Quondar", 5012,
                    MB_OK | MB_HELP | MB_WARNING | MB_MOVEABLE);
      hFolder = 0;
      hAccount = 0;
      bCloseWhenIdle = 1;
      bRecsLoading = 0;
      return;
    case End::kNotOpened:
      WinShowWindow(list_, TRUE);  // a page kept on show for this load draws again
      bLoadRequested = 0;
      bRecsLoading = 0;
      return;
    case End::kClosing:
      Pointer(SPTR_ARROW);
      bLoadRequested = 0;
      WinShowWindow(list_, TRUE);
      bRecsLoading = 0;
      return;
    case End::kRefused:
      errorlog(String("tRecsLoad : LM_INSERTITEM = ") + GuiStr(refusal_));
      WinMessageBox(HWND_DESKTOP, Focus(), StrFromTable(471).c_str(), "Quondar", 0, MB_OK | MB_ERROR | MB_MOVEABLE);
      WinShowWindow(list_, TRUE);
      Pointer(SPTR_ARROW);
      bLoadRequested = 0;
      PageStatusSet(p_.id, " ");
      bRecsLoading = 0;
      return;
  }
}

// A page loaded whole: the balances of a sorted page recomputed here, the rest the window
// thread's, in one trip instead of a trip a call.
void PageLoad::ShowLoaded() {
  WinPostMsg(start_.gauge, GAM_SETPOS, 100, 0);
  if (sort_ != 0) {
    WinEnableWindowUpdate(list_, FALSE);
    LedgerBalancesRecalcPage(p_);
  }
  if (run_.hook) WinReleaseHook(GuiAppInfo(), WinQueryQueueHmq(), HK_HELP, HelpHook, 0);
  run_.hook = false;
  LoaderEnd end;
  end.page = p_;
  end.sort = sort_;
  end.records = K;
  end.reselect = reselect_;
  end.year = year_;
  WinSendMsg(start_.frame, UM_LOADER_END, 0, reinterpret_cast<MPARAM>(&end));
  run_.gauge = false;
  bLoadRequested = 0;
  bRecsLoading = 0;
}

}  // namespace

LONG LoaderInsertBatch(LoaderBatch* batch) {
  LedgerWidthsRaise(LedgerLayout, batch->widths);
  // The view keeps showing the end of the list while older lines come in above: when it
  // shows the end before the batch, it shows the end after it. The top index is asked once
  // per batch, not per line: asking makes the list lay out every line it holds.
  const LONG before = static_cast<LONG>(WinSendMsg(batch->list, LM_QUERYITEMCOUNT, 0, 0));
  const LONG top = static_cast<SHORT>(SHORT1FROMMP(WinSendMsg(batch->list, LM_QUERYTOPINDEX, 0, 0)));
  short first = 0, last = 0, visible = 0;
  LedgerVisibleLines(batch->list, &first, &last, &visible);
  const bool atEnd = before == 0 || top <= 0 || top + visible >= before;
  const std::size_t count = batch->lines.size();
  std::vector<ULONG> handles(count);
  LineHandles(batch->lines.data(), count, handles.data());
  LONG index = -1;
  bool inserted = false;
  if (batch->sort == 0 && count > 0) {
    // In date order each line goes on top of the ones before it: the batch goes in whole,
    // last line first, in one insertion.
    std::vector<const char*> texts(count);
    std::vector<ULONG> order(count);
    for (std::size_t i = 0; i < count; ++i) {
      texts[i] = batch->Key(count - 1 - i);
      order[i] = handles[count - 1 - i];
    }
    LBOXINFO info;
    info.lItemIndex = 0;
    info.ulItemCount = static_cast<ULONG>(count);
    info.pulHandle = order.data();
    const LONG r = static_cast<LONG>(WinSendMsg(batch->list, LM_INSERTMULTITEMS, reinterpret_cast<MPARAM>(&info),
                                                reinterpret_cast<MPARAM>(texts.data())));
    if (r == static_cast<LONG>(count)) {
      inserted = true;
      index = 0;
    }
  }
  // A sorted page, or a batch the list cannot take whole: line by line, up to a refusal.
  for (std::size_t i = 0; !inserted && i < count; ++i) {
    const MPARAM at = static_cast<MPARAM>(static_cast<USHORT>(batch->sort == 0 ? 0 : LIT_SORTASCENDING));
    index = static_cast<SHORT>(SHORT1FROMMP(WinSendMsg(batch->list, LM_INSERTITEM, at, reinterpret_cast<MPARAM>(batch->Key(i)))));
    if (index < 0) {
      batch->failed = static_cast<short>(index);
      for (std::size_t j = i; j < count; ++j) LineFree(batch->lines[j]);
      batch->lines.resize(i);
      batch->keyAt.resize(i);
      return index;
    }
    WinSendMsg(batch->list, LM_SETITEMHANDLE, static_cast<MPARAM>(index), handles[i]);
  }
  if (atEnd && count > 0) {
    const LONG n = static_cast<LONG>(WinSendMsg(batch->list, LM_QUERYITEMCOUNT, 0, 0));
    WinSendMsg(batch->list, LM_SETTOPINDEX, static_cast<MPARAM>(n - 1), 0);
  }
  return index;
}

void LoaderGaugeShow(bool show) {
  if (show) {
    SWP field;
    WinQueryWindowPos(StatusField(), &field);
    WinSetWindowPos(Gauge(), 0, field.x, field.y, field.cx, field.cy, SWP_MOVE | SWP_SIZE);
    WinShowWindow(StatusField(), FALSE);
    WinSendMsg(Gauge(), GAM_SETPOS, 0, 0);
    WinShowWindow(Gauge(), TRUE);
  } else {
    WinShowWindow(Gauge(), FALSE);
    WinShowWindow(StatusField(), TRUE);
  }
}

void LoaderInsertPosted(LoaderBatch* batch) {
  if (!batch) return;
  if (batch->refused && batch->refused->load() < 0) {
    for (auto* l : batch->lines) LineFree(l);
  } else if (LoaderInsertBatch(batch) < 0 && batch->refused) {
    batch->refused->store(batch->failed);
  }
  if (batch->show) {
    Pointer(SPTR_ARROW);
    WinShowWindow(batch->list, TRUE);
  }
  delete batch;
}

void tRecsLoad(const LoaderStart& start) {
  using End = PageLoad::End;
  PageLoad load(start);
  End end = load.Plan();
  if (end == End::kLoaded) end = load.Open();
  if (end == End::kLoaded) end = load.Read();
  if (end == End::kLoaded || end == End::kRefused) end = load.Close(end);
  load.Finish(end);
}

void LoaderEndShow(const LoaderEnd& end) {
  const HWND list = ListOf(end.page.page);
  WinEnableWindowUpdate(list, FALSE);
  // In date order the balances are the lines' own.
  if (end.sort == 0) LedgerBalancesRefreshPage(end.page);
  WinShowWindow(list, TRUE);
  PageCountShow(end.page.id, list);
  if (end.records >= 2) {
    HWND found = 0;
    short s = 0;
    if (end.reselect != 0) {
      const short i = LedgerItemFromRecord(&found, end.reselect, end.year, &s);
      if (i >= 0) {
        WinSendMsg(found, LM_SETTOPINDEX, static_cast<MPARAM>(i), 0);
        WinSendMsg(found, LM_SELECTITEM, static_cast<MPARAM>(i), TRUE);
      }
    } else {
      LedgerGoToMonth(13);
    }
  }
  Pointer(SPTR_ARROW);
  WinSetFocus(HWND_DESKTOP, list);
  LoaderGaugeShow(false);
}

void LedgerLoadStart(const PageOnShow& page, const char* statusSuffix) {
  // A page's lines and records are freed when it is emptied and made again at the next load:
  // the allocator keeps what was freed instead of giving it back to the system each time
  // (which made every load take its pages afresh, a fault each, about a sixth of its time).
  static std::once_flag kept;
  std::call_once(kept, [] { mallopt(M_TRIM_THRESHOLD, 64 << 20); });
  bLoadRequested = 1;
  Pointer(SPTR_WAIT);
  // What the loader needs of the windows is asked here, where it costs no trip.
  LoaderStart start;
  start.page = page;
  short top = 0, bottom = 0;
  LedgerVisibleLines(ListOf(page.page), &top, &bottom, &start.visible);
  start.frame = Frame.Handle();
  start.gauge = Gauge();
  ThreadRecsLoad = GuiCreateThread([start] { tRecsLoad(start); }, 0, &Frame);
  // Set while the loader's thread starts: its own texts come later, by way of this thread.
  PageStatusSet(page.id, StrFromTable(472) + statusSuffix);
}

void LedgerReload(short year) {
  HINI ini = PrfOpen(kSettingsProfile);
  const String reselectApp = AccountApplication(hFolder, hAccount, ".Reselect");
  for (const PageOnShow& p : LedgerPages()) {
    if (p.page->hwndList == 0 || p.page->sYear < 1) continue;
    if (year != 0 && p.page->sYear != year) continue;
    const HWND list = ListOf(p.page);
    const LONG sel = static_cast<SHORT>(SHORT1FROMMP(WinSendMsg(list, LM_QUERYSELECTION, static_cast<MPARAM>(static_cast<USHORT>(LIT_FIRST)), 0)));
    if (sel >= 0)
      if (_LEDGERLINE* line = LineOf(list, sel)) {
        std::array<std::byte, 4> raw{};
        for (int b = 0; b < 4; ++b) raw[static_cast<std::size_t>(b)] = static_cast<std::byte>((static_cast<std::uint32_t>(line->lhRec) >> (8 * b)) & 0xFF);
        PrfPutStruct(ini, reselectApp, GuiStr(p.page->sYear), raw.data(), 4, 1);
      }
    LedgerListEmpty(list);
  }
  PrfClose(ini);
  PageOnShow p;
  if (!LedgerPageOnShow(&p) || (year != 0 && p.page->sYear != year)) return;
  // One loader per book: a running one lists its page again instead of a second one filling
  // the same list beside it.
  if (ThreadRecsLoad && ThreadRecsLoad.IsRunning()) {
    g_restart = true;
    return;
  }
  LedgerLoadStart(p, "");
}
