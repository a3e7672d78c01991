#include "store/Balances.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <tuple>
#include <vector>

#include "store/AccountWriteLock.h"
#include "store/Accounts.h"
#include "store/ErrorLog.h"
#include "store/ProfileRecords.h"
#include "store/RecordIo.h"
#include "store/RecordSupport.h"

namespace {

// The stored fields a balance pass needs, read straight from the image: the pass visits
// every record of an account and needs none of the texts.
struct Stored {
  explicit Stored(const recio::Buffer& b) : b_(b) {}
  long long Number(TransRecord::Field f) const {
    // Blanks read as 0; reading stops at the first character that is no part of a number.
    long long v = 0;
    int i = f.offset;
    const int end = f.offset + f.width;
    while (i < end && b_[i] == ' ') ++i;
    bool negative = false;
    if (i < end && (b_[i] == '-' || b_[i] == '+')) negative = b_[i++] == '-';
    while (i < end && b_[i] >= '0' && b_[i] <= '9') v = v * 10 + (b_[i++] - '0');
    return negative ? -v : v;
  }
  bool Counts() const {
    return Number(TransRecord::kDeletedVoid) == 0 && Number(TransRecord::kPost) == 0 &&
           Number(TransRecord::kParent) == 0;
  }
  bool Top() const { return Number(TransRecord::kParent) == 0; }
  bool Cleared() const {
    const char d = b_[TransRecord::kClearedTax.offset];
    return d == '1' || d == '3';
  }
  Scaled Amount() const {
    return GuiVal(String(b_.data() + TransRecord::kAmount.offset, TransRecord::kAmount.width));
  }
  Scaled Balance() const {
    return GuiVal(String(b_.data() + TransRecord::kBalance.offset, TransRecord::kBalance.width));
  }
  short Year() const { return static_cast<short>(Number(TransRecord::kYear)); }
  bool Forward() const { return Number(TransRecord::kFlag) == kBalanceForwardFlag; }
  bool Before(short year, short month, short day) const {
    const long long at = Number(TransRecord::kYear) * 10000 + Number(TransRecord::kMonth) * 100 + Number(TransRecord::kDay);
    return at < year * 10000LL + month * 100 + day;
  }
  std::int32_t Handle() const { return static_cast<std::int32_t>(Number(TransRecord::kHandle)); }

 private:
  const recio::Buffer& b_;
};

// Running balances in the date index's order: each record carries the total of the counted
// records up to it, its own included when it counts. A balance-forward record counts where its
// date puts it, as every record does.
class RunningTotal {
 public:
  explicit RunningTotal(const Scaled& opening = Scaled()) : total_(opening) {}
  // The balance the record s carries; Take(s) then counts it.
  Scaled BalanceOf(const Stored& s) const { return s.Counts() ? total_ + s.Amount() : total_; }
  void Take(const Stored& s) {
    if (s.Counts()) total_ += s.Amount();
  }
  const Scaled& total() const { return total_; }

 private:
  Scaled total_;
};

void PutBalance(recio::Buffer& b, const Scaled& total) {
  GuiStrFill(b.data() + TransRecord::kBalance.offset, TransRecord::kBalance.width, total.Text());
}

// The card profile for one call: the caller's handle, or one opened here and closed at the end.
class CardHandle {
 public:
  CardHandle(ProfileCache given, short hFolder) : cache_(given), opened_(given == 0) {
    if (opened_) CardProfileOpen(&cache_, hFolder);
  }
  ~CardHandle() {
    if (opened_ && cache_ != 0) PrfClose(static_cast<HINI>(cache_));
  }
  ProfileCache* cache() { return &cache_; }
  HINI hini() const { return static_cast<HINI>(cache_); }

 private:
  ProfileCache cache_;
  bool opened_;
};

// One balance pass at a time on an account, across programs: two passes that overlap can
// each write totals that the other has made stale. The pass lock is a lock of the data file
// beyond the last byte any record can have; it is waited for like any lock, and a pass that
// cannot have it in time runs as it always did.
class PassLock {
 public:
  explicit PassLock(short file) : file_(file), held_(SSETLOK(file, kBalancePassSlot) == 0) {}
  ~PassLock() {
    if (held_) SFRELOK(file_, kBalancePassSlot);
  }
  PassLock(const PassLock&) = delete;
  PassLock& operator=(const PassLock&) = delete;

 private:
  short file_;
  bool held_;
};

// The rewrites of a pass, made in runs: the set's change is taken once for a run of records,
// as a batch of new records takes it, instead of once a record, and given back between runs so
// that other programs' writes of the set wait no longer than a run. A program stopped inside a
// run leaves the set for the next change to make whole, as a stop inside a single write does.
class PassRuns {
 public:
  static constexpr int kLength = 250;
  explicit PassRuns(short file) : file_(file) {}
  // Before each step of the walk: a run of kLength steps begun at the first and after each
  // run. A run whose change could not be had, or that gave way, goes on record by record.
  void Step() {
    if (steps_ > 0 && steps_ < kLength) {
      ++steps_;
      return;
    }
    change_.reset();
    change_.emplace(file_);
    if (change_->result() != 0) change_.reset();
    steps_ = 1;
  }
  void End() { change_.reset(); }
  // While a run holds the set's change no other program writes it: what the walk read since
  // the step began is the record as stored.
  bool Current() const { return change_.has_value(); }
  // The record the walk read at `slot` rewritten under its lock (recio::RewriteLocked). A
  // record that another program holds for a rewrite of its own, which waits for the set's
  // change, makes the run give way: it is asked for again outside the run.
  short Rewrite(std::int32_t slot, std::int32_t handle, const std::function<void(recio::Buffer&)>& change,
                recio::Buffer* written) {
    // The ask made inside the run counts: a record held elsewhere is waited for no longer
    // than a rewrite outside a run waits.
    int tries = recio::kRewriteTries;
    if (change_) {
      const short r = recio::RewriteLocked(file_, slot, handle, change, written, 1);
      if (r != isamhigh::kLockedElsewhere && r != isamhigh::kLockTimeout) return r;
      change_.reset();
      --tries;
    }
    return recio::RewriteLocked(file_, slot, handle, change, written, tries);
  }

 private:
  short file_;
  int steps_ = 0;
  std::optional<isamhigh::ChangeRun> change_;
};

// The journal of a pass. A long pass hands its entries on, a few runs at a time, to a thread
// of its own that writes them into the settings profile while the pass goes on: the journal's
// profile writes cost about as much as the rewrites, and go to another file. A short pass
// writes them at its end, in one commit.
class PassJournal {
 public:
  static constexpr std::size_t kHandOn = 8 * PassRuns::kLength;
  PassJournal(short hFolder, short hAccount) : folder_(hFolder), account_(hAccount) {}
  ~PassJournal() { Finish(); }
  PassJournal(const PassJournal&) = delete;
  PassJournal& operator=(const PassJournal&) = delete;

  void Add(const JournalEntry& e) {
    gathered_.push_back(e);
    if (gathered_.size() >= kHandOn) HandOn();
  }
  // Every entry written when it returns.
  void Finish() {
    if (!writer_.joinable()) {
      JournalWrite(0, folder_, account_, gathered_);
      gathered_.clear();
      return;
    }
    HandOn();
    {
      const std::lock_guard<std::mutex> hold(lock_);
      done_ = true;
    }
    ready_.notify_one();
    writer_.join();
  }

 private:
  void HandOn() {
    {
      const std::lock_guard<std::mutex> hold(lock_);
      queued_.insert(queued_.end(), gathered_.begin(), gathered_.end());
    }
    gathered_.clear();
    if (writer_.joinable()) ready_.notify_one();
    else writer_ = std::thread([this] { Write(); });
  }
  // The writer: what is queued, in one commit each time, until the pass has finished.
  void Write() {
    const HINI settings = PrfOpen(kSettingsProfile);
    std::vector<JournalEntry> entries;
    for (;;) {
      {
        std::unique_lock<std::mutex> hold(lock_);
        ready_.wait(hold, [&] { return !queued_.empty() || done_; });
        if (queued_.empty()) break;
        entries.swap(queued_);
      }
      if (settings != 0) JournalWrite(settings, folder_, account_, entries);
      entries.clear();
    }
    if (settings != 0) PrfClose(settings);
  }

  short folder_, account_;
  std::vector<JournalEntry> gathered_;  // the pass's own, not yet handed on
  std::mutex lock_;
  std::condition_variable ready_;
  std::vector<JournalEntry> queued_;
  bool done_ = false;
  std::thread writer_;
};

}  // namespace

void BalanceTail::Learn(short dateFile) {
  known_ = false;
  recio::Buffer b = recio::Blank();
  if (recio::After(dateFile, b, 0) != 0) return;
  const short r = recio::Bck(dateFile, b);
  if (r == isamhigh::kEndOfIndex) {
    key_.fill('\0');
    total_ = Scaled();
    known_ = true;
    return;
  }
  if (r != 0) return;
  const Stored last(b);
  std::copy_n(b.data() + kKeyFrom, kKeyLength, key_.data());
  // A counted record carries the total after it; one that does not count, the total so far.
  total_ = last.Balance();
  known_ = true;
}

bool BalanceTail::Place(_REC& rec, short accountType) {
  if (!known_) return false;
  recio::Buffer b = recio::Blank();
  TransRecord::encode(rec, accountType, b);
  const Stored s(b);
  // The total at the end is the sum, in whatever order the records before it stand.
  if (s.Counts()) total_ += s.Amount();
  // One that lands before the last leaves its balance, and those after it, to the pass.
  // Equal keys stand in the order of their slot numbers' bytes, which a new slot mostly
  // follows: a guess, which the pass checks.
  if (std::memcmp(b.data() + kKeyFrom, key_.data(), kKeyLength) < 0) return false;
  PutBalance(b, total_);
  std::memcpy(rec.szBalance, b.data() + TransRecord::kBalance.offset, sizeof rec.szBalance);
  std::copy_n(b.data() + kKeyFrom, kKeyLength, key_.data());
  return true;
}

namespace {
constexpr const char* kSumPendingSuffix = ".sumfrom";
constexpr const char* kSumPendingKey = "date";

std::string SumPendingText(short year, short month, short day) {
  char text[20];
  std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, day);
  return text;
}

// Takes the note away when this pass began at or before the noted date; a note that a later
// write made for an earlier date stays for its own pass.
void SumPendingDone(HINI card, short hFolder, short hAccount, short year, short month, short day) {
  if (card == 0) return;
  const String app = AccountApplication(hFolder, hAccount, kSumPendingSuffix);
  char value[16] = {};
  ULONG size = sizeof value - 1;
  if (!PrfQueryProfileData(card, app.c_str(), kSumPendingKey, value, &size)) return;
  if (std::string(value, size) < SumPendingText(year, month, day)) return;
  PrfWriteProfileData(card, app.c_str(), nullptr, nullptr, 0);
}
}  // namespace

std::string SumPendingNote(HINI card, short hFolder, short hAccount, short year, short month, short day) {
  std::string previous;
  if (card == 0 || year < 1) return previous;
  const String app = AccountApplication(hFolder, hAccount, kSumPendingSuffix);
  const std::string date = SumPendingText(year, month, day);
  PrfUpdateProfileData(card, app.c_str(), kSumPendingKey, [&](std::string& value, bool present) {
    if (present) previous = value;
    if (present && value.size() == date.size() && value <= date) return false;  // an earlier note holds
    value = date;
    return true;
  });
  return previous;
}

void SumPendingRestore(HINI card, short hFolder, short hAccount, const std::string& previous) {
  if (card == 0) return;
  const String app = AccountApplication(hFolder, hAccount, kSumPendingSuffix);
  if (previous.empty()) PrfWriteProfileData(card, app.c_str(), nullptr, nullptr, 0);
  else PrfWriteProfileData(card, app.c_str(), kSumPendingKey, previous.data(), static_cast<ULONG>(previous.size()));
}

bool SumPendingRead(HINI card, short hFolder, short hAccount, short* year, short* month, short* day) {
  if (card == 0) return false;
  const String app = AccountApplication(hFolder, hAccount, kSumPendingSuffix);
  char value[16] = {};
  ULONG size = sizeof value - 1;
  if (!PrfQueryProfileData(card, app.c_str(), kSumPendingKey, value, &size) || size != 8) return false;
  const std::string t(value, size);
  *year = static_cast<short>(std::atoi(t.substr(0, 4).c_str()));
  *month = static_cast<short>(std::atoi(t.substr(4, 2).c_str()));
  *day = static_cast<short>(std::atoi(t.substr(6, 2).c_str()));
  return *year > 0;
}

namespace {
constexpr const char* kCountsOwedSuffix = ".recount";
constexpr const char* kCountsOwedKey = "owed";
}  // namespace

bool CountsOwedNote(HINI card, short hFolder, short hAccount) {
  if (card == 0) return false;
  bool placed = false;
  PrfUpdateProfileData(card, AccountApplication(hFolder, hAccount, kCountsOwedSuffix).c_str(), kCountsOwedKey,
                       [&](std::string& value, bool present) {
                         if (present) return false;  // a dead save's: it stays for the next open
                         value = "1";
                         placed = true;
                         return true;
                       });
  return placed;
}

void CountsOwedDone(HINI card, short hFolder, short hAccount) {
  if (card == 0) return;
  PrfWriteProfileData(card, AccountApplication(hFolder, hAccount, kCountsOwedSuffix).c_str(), nullptr, nullptr, 0);
}

bool CountsOwedRead(HINI card, short hFolder, short hAccount) {
  ULONG size = 0;
  return card != 0 &&
         PrfQueryProfileSize(card, AccountApplication(hFolder, hAccount, kCountsOwedSuffix).c_str(), kCountsOwedKey, &size) &&
         size > 0;
}

namespace {

// Whether year holds a counted balance-forward record. The walk of the date index is left
// elsewhere.
bool YearHoldsForward(short dateFile, short year) {
  recio::Buffer b = recio::Blank();
  recio::PutDate(b, year, 0, 0, false);
  if (recio::Before(dateFile, b, 5) != 0) return false;
  while (recio::Fwd(dateFile, b) == 0) {
    const Stored s(b);
    if (s.Year() != year) return false;
    if (s.Forward() && s.Counts()) return true;
  }
  return false;
}

// Sets the walk of the date index before the date in b and finds the opening balance there:
// the running balance of the last counted record before the date, and its year (both left
// as they were when there is none).
short OpeningBalance(short dateFile, recio::Buffer& b, Scaled* total, short* year) {
  short r = recio::Before(dateFile, b, 11);
  if (r != 0) {
    errorlog(String("AccountSum : SetIndexPointerBefore == ") + GuiStr(r));
    return r;
  }
  for (;;) {
    r = recio::Bck(dateFile, b);
    if (r == isamhigh::kEndOfIndex) return kStoreOk;
    if (r != 0) {
      errorlog(String("AccountSum : ReadIndexBckUnlocked == ") + GuiStr(r));
      return r;
    }
    const Stored s(b);
    if (!s.Counts()) continue;
    *total = s.Balance();
    *year = s.Year();
    return kStoreOk;
  }
}

// Where a pass from a date starts: at the date itself, unless its year holds a balance-forward
// record, or the year of the opening balance does: the pass then starts at that year's start
// (and so on back), its records passed over where their balance is right. An earlier release
// counted such a record first in its year, and balances it stored so are made right by the
// first pass over the year. The walk is set before the start.
struct PassStart {
  bool early = false;  // the pass starts before the date asked for
  RunningTotal order;
};
short StartPass(short dateFile, const _REC& from, recio::Buffer& b, PassStart* start) {
  short year = from.sYear, month = from.sMonth, day = from.sDay;
  if (YearHoldsForward(dateFile, year)) month = day = 0;
  Scaled opening;
  short openingYear = 0;
  const auto place = [&] {
    b = recio::Blank();
    recio::PutDate(b, year, month, day, false);
    opening = Scaled();
    openingYear = 0;
    return OpeningBalance(dateFile, b, &opening, &openingYear);
  };
  for (;;) {
    if (const short r = place(); r != 0) return r;
    if (openingYear <= 0 || openingYear >= year) break;
    if (!YearHoldsForward(dateFile, openingYear)) {
      if (const short r = place(); r != 0) return r;  // the look walked elsewhere
      break;
    }
    year = openingYear;
    month = day = 0;
  }
  start->early = std::tie(year, month, day) < std::tie(from.sYear, from.sMonth, from.sDay);
  start->order = RunningTotal(opening);
  return kStoreOk;
}

// Whether the running balances from the pass's date on, and the ending balance, agree with the
// records, read while no save of the account runs. A save beside the pass may have landed
// behind its walk, and its writer may die before its own pass: the note of the sum owed is
// taken away only when nothing is left to owe. The record a pass leaves locked may be the one
// a save being waited for needs: it is let go first.
bool PassSettled(short sFile, short dateFile, ProfileCache* cache, short hFolder, const _REC& from) {
  UNLOCKCURRENTINDEXRECORD(sFile);
  const AccountWriteLock writers(hFolder, {from.hAccount}, AccountWriteLock::kOpenWaitMs);
  if (!writers.held()) return false;
  const PassLock pass(sFile);  // taken after the writer lock, as an opener's pass takes them
  recio::Buffer b;
  PassStart start;
  if (StartPass(dateFile, from, b, &start) != 0) return false;
  RunningTotal& order = start.order;
  short r = 0;
  while ((r = recio::Fwd(dateFile, b)) == 0) {
    const Stored s(b);
    if (!(s.Balance() == order.BalanceOf(s))) return false;
    order.Take(s);
  }
  const Scaled total = order.total();
  _ACCOUNT a;
  a.hAccount = from.hAccount;
  return r == isamhigh::kEndOfIndex && AccountRead(cache, hFolder, &a) == kStoreOk && a.iEnd == total;
}

}  // namespace

short AccountSum(short sFile, AInfo* pAInfo, ProfileCache hIni, short hFolder, _REC* pRec) {
  if (pRec == nullptr || hFolder < 1 || pRec->hAccount < 1) return kStoreRefused;
  const short hAccount = pRec->hAccount;
  const short dateFile = recio::AlternateFile(pAInfo, kAltDate);
  std::optional<PassLock> pass(std::in_place, sFile);
  // A pass that starts before the date asked for (StartPass) rewrites the records before the
  // date only where their balance is not right.
  recio::Buffer b;
  PassStart start;
  short r = StartPass(dateFile, *pRec, b, &start);
  if (r != 0) return r;
  RunningTotal& order = start.order;

  PassJournal journal(hFolder, hAccount);
  short failure = 0;
  PassRuns runs(sFile);
  for (;;) {
    runs.Step();
    r = recio::Fwd(dateFile, b);
    if (r == isamhigh::kEndOfIndex) break;
    if (r != 0) {
      errorlog(String("AccountSum : ReadIndexFwdUnlocked == ") + GuiStr(r));
      failure = r;
      break;
    }
    const Stored read(b);
    const Scaled want = order.BalanceOf(read);
    const bool right = read.Balance() == want;
    if (right && start.early && read.Before(pRec->sYear, pRec->sMonth, pRec->sDay)) {
      order.Take(read);
      continue;
    }
    // Only the running balance is written, into the record as it stands under its lock: a
    // memo or amount that another program saved since the walk read it is kept and counted.
    // A record read under the run is the one stored: whose balance is right already stays,
    // and the balance of the one rewritten is the one reckoned from what the walk read.
    recio::Buffer written = b;
    if (!right || !runs.Current()) {
      r = runs.Rewrite(SGETRRN(dateFile), read.Handle(), [&](recio::Buffer& fresh) {
        PutBalance(fresh, runs.Current() ? want : order.BalanceOf(Stored(fresh)));
      }, &written);
      if (r == isamhigh::kNoSuchKey) continue;  // removed meanwhile: its remover sums again
      if (r != 0) {
        if (r != isamhigh::kEndOfIndex) errorlog(String("AccountSum : UpdateIndexRecord == ") + GuiStr(r));
        failure = r;
        break;
      }
    }
    const Stored s(written);
    order.Take(s);
    journal.Add({s.Handle(), kJournalWritten, s.Year(), s.Year()});
  }
  runs.End();
  // The records rewritten so far are journaled either way, so an open book rereads them.
  journal.Finish();
  if (failure != 0) return failure;

  CardHandle card(hIni, hFolder);
  const Scaled total = order.total();
  AccountChange(card.cache(), hFolder, hAccount, [&](_ACCOUNT& a) {
    a.iEnd = total;
    return true;
  });
  pass.reset();  // the check waits for the writer lock, which a save or opener holds over its own pass
  if (PassSettled(sFile, dateFile, card.cache(), hFolder, *pRec))
    SumPendingDone(card.hini(), hFolder, hAccount, pRec->sYear, pRec->sMonth, pRec->sDay);
  StoreSendMessage(DeskWindow(), UM_ACCOUNTS_REFRESH, MAKELONG(hFolder, hAccount), 0);
  return kStoreOk;
}

namespace {

// The year counters of an account as a walk found them, in place of those it had. False
// when a write did not take.
bool PutYearCounts(HINI h, short hFolder, short hAccount, const std::map<short, std::int32_t>& counts) {
  const String recordsApp = AccountApplication(hFolder, hAccount, kRecordsSuffix);
  bool written = PrfDeleteApp(h, recordsApp) == 0;
  for (const auto& [year, count] : counts) {
    char value[4];
    PutLong(value, count);
    written = PrfPutStruct(h, recordsApp, GuiStr(year), value, 4, 1) == 0 && written;
  }
  return written;
}

}  // namespace

short AccountCountsRedo(short sFile, AInfo* pAInfo, ProfileCache hIni, short hFolder, short hAccount) {
  CardHandle card(hIni, hFolder);
  const short dateFile = recio::AlternateFile(pAInfo, kAltDate);
  // A stopped save may have left its record half indexed, and a rebuild of another program
  // half done would hide records from the walk: the set is settled first.
  short r = SETTLEINDEXFILE(sFile);
  recio::Buffer b = recio::Blank();
  if (r == 0) r = recio::Before(dateFile, b, 0);
  Scaled cleared;
  std::map<short, std::int32_t> counts;
  std::vector<std::pair<std::int32_t, bool>> uncleared;
  while (r == 0 && (r = recio::Fwd(dateFile, b)) == 0) {
    const Stored s(b);
    if (s.Top() && s.Year() > 0) ++counts[s.Year()];
    if (s.Counts() && s.Cleared()) cleared += s.Amount();
    if (s.Top()) uncleared.emplace_back(s.Handle(), !s.Cleared());
  }
  if (r != isamhigh::kEndOfIndex) {
    errorlog(String("AccountCountsRedo : ReadIndexFwdUnlocked == ") + GuiStr(r));
    return r;
  }
  const HINI h = card.hini();
  if (h == 0) return kStoreOk;
  const bool inUpdate = PrfBeginUpdate(h);
  bool written = PutYearCounts(h, hFolder, hAccount, counts);
  // A save commits its uncleared list with its counts: entered as the save would have.
  written = UnclearedSetMany(h, hFolder, hAccount, uncleared) && written;
  written = AccountChange(card.cache(), hFolder, hAccount, [&](_ACCOUNT& a) {
              a.iFor = cleared;
              return true;
            }) == kStoreOk &&
            written;
  // Counts written in part would pass for the records' own: the whole update goes back, and
  // the caller's note of what is owed stays for the next try.
  if (inUpdate) written = PrfEndUpdate(h, written) && written;
  if (!written) {
    errorlog(String("AccountCountsRedo : the counts of account ") + GuiStr(hAccount) + String(" were not written"));
    return kStoreRefused;
  }
  return kStoreOk;
}

short RecordUpdateBalance(short sFile, AInfo* pAInfo, ProfileCache hIni, short hFolder,
                          short hAccount, bool countsNoteTaken) {
  CardHandle card(hIni, hFolder);
  const short dateFile = recio::AlternateFile(pAInfo, kAltDate);
  // The rebuild counts what its walk meets: a save or a removal landing behind the walk would
  // be counted in or left out. It takes its turn among the account's writers, the record this
  // open holds let go first (a writer being waited for may need it).
  UNLOCKCURRENTINDEXRECORD(sFile);
  const AccountWriteLock writers(hFolder, {hAccount}, AccountWriteLock::kSaveWaitMs);
  if (!writers.held()) {
    errorlog("RecordUpdateBalance : another program's save of the account did not end");
    return isamhigh::kLockedElsewhere;
  }
  const PassLock pass(sFile);
  recio::Buffer b = recio::Blank();
  short r = recio::Before(dateFile, b, 0);
  if (r != 0) {
    errorlog(String("RecordUpdateBalance : SetIndexPointerBefore == ") + GuiStr(r));
    return r;
  }
  RunningTotal order;
  Scaled cleared;
  std::map<short, std::int32_t> counts;
  std::vector<std::int32_t> uncleared;
  PassRuns runs(sFile);
  for (;;) {
    runs.Step();
    r = recio::Fwd(dateFile, b);
    if (r == isamhigh::kEndOfIndex) break;
    if (r != 0) {
      errorlog(String("RecordUpdateBalance : ReadIndexFwdUnlocked == ") + GuiStr(r));
      return r;
    }
    recio::Buffer written = b;
    if (!runs.Current() || !(Stored(b).Balance() == order.BalanceOf(Stored(b)))) {
      r = runs.Rewrite(SGETRRN(dateFile), Stored(b).Handle(), [&](recio::Buffer& fresh) {
        PutBalance(fresh, order.BalanceOf(Stored(fresh)));
      }, &written);
      if (r == isamhigh::kNoSuchKey) continue;  // removed meanwhile
      if (r != 0) {
        errorlog(String("RecordUpdateBalance : UpdateIndexRecord == ") + GuiStr(r));
        return r;
      }
    }
    const Stored s(written);
    order.Take(s);
    if (s.Top() && s.Year() > 0) ++counts[s.Year()];
    if (s.Counts()) {
      if (s.Cleared()) cleared += s.Amount();
      else uncleared.push_back(s.Handle());
    }
  }
  runs.End();
  const Scaled total = order.total();

  // Counters, uncleared list and balances change together in one update of the card
  // profile: no reader sees the applications half rebuilt.
  const HINI h = card.hini();
  if (h == 0) return kStoreOk;
  const bool inUpdate = PrfBeginUpdate(h);
  PutYearCounts(h, hFolder, hAccount, counts);
  UnclearedReplace(h, hFolder, hAccount, uncleared);
  // The walk summed every record from the first: a balance pass that a save left owed is
  // made (the account's next open would sum it all again).
  SumPendingDone(h, hFolder, hAccount, 0, 0, 0);
  // What a batch left to this pass is made: its counts' note goes with it.
  if (countsNoteTaken) CountsOwedDone(h, hFolder, hAccount);
  _ACCOUNT account;
  account.hAccount = hAccount;
  if (AccountRead(card.cache(), hFolder, &account) == kStoreOk) {
    account.iFor = cleared;
    account.iEnd = total;
    AccountWrite(card.cache(), hFolder, &account);
  } else {
    errorlog("RecordUpdateBalance : AccountRead != 0 : forward/ending balance not updated");
  }
  if (inUpdate) PrfEndUpdate(h, true);
  return kStoreOk;
}
