/*
 * Makes a multi-part change to account records, profile keys and files so that it ends whole or is
 * taken back, even if the program stops halfway. ChangePlan collects steps, and Run adds the state
 * before each, writes the plan as a note into a profile, makes the steps, recounts the accounts
 * and deletes the note. ChangeAdded works the other way round: an import writes at once and notes
 * what it added or rewrote, so that this can be undone. A writer holds a lock byte numbered by its
 * note; ChangePlansFinish takes up notes whose byte is free.
 */
#include "store/ChangePlan.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <system_error>

#include "platform/dos/FaultCount.h"
#include "platform/dos/File.h"
#include "platform/gui/core/Files.h"
#include "platform/prf/Prf.h"
#include "store/AccountWriteLock.h"
#include "store/Accounts.h"
#include "store/Balances.h"
#include "store/ErrorLog.h"
#include "store/LanguageText.h"
#include "store/RecordIo.h"
#include "store/RecordSupport.h"

namespace {

constexpr const char* kChangesApp = "Changes";
// Both kinds of note lie under the same application, keyed by id, so the first four bytes of the
// value decide whether a note is read as a plan or as an import.
constexpr const char* kPlanMagic = "QCP1";
constexpr const char* kAddedMagic = "QCA1";
constexpr const char* kLiveFile = "qdchange.lck";

// ---- the note's bytes ----

struct Out {
  std::string b;
  void U8(std::uint8_t v) { b += static_cast<char>(v); }
  void I32(std::int32_t v) {
    for (int i = 0; i < 4; ++i) b += static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
  }
  void Str(const std::string& s) {
    I32(static_cast<std::int32_t>(s.size()));
    b += s;
  }
};

// Reads what Out wrote, in the same order. A read past the end clears ok and yields 0 or an empty
// string, and nothing sets ok again, so a caller can read many fields and test ok once at the end.
// It keeps a reference, so the string must outlive it.
struct In {
  const std::string& b;
  std::size_t at = 0;
  bool ok = true;
  std::uint8_t U8() {
    if (at + 1 > b.size()) return ok = false, 0;
    return static_cast<std::uint8_t>(b[at++]);
  }
  std::int32_t I32() {
    if (at + 4 > b.size()) return ok = false, 0;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i])) << (8 * i);
    at += 4;
    return static_cast<std::int32_t>(v);
  }
  std::string Str() {
    const std::int32_t n = I32();
    // The length comes from stored bytes, so a negative one or one that reaches past the end is
    // refused before substr uses it.
    if (!ok || n < 0 || at + static_cast<std::size_t>(n) > b.size()) return ok = false, std::string();
    std::string s = b.substr(at, static_cast<std::size_t>(n));
    at += static_cast<std::size_t>(n);
    return s;
  }
};

// ---- one step: an item and the state it is to have, beside the state it had ----

struct Step {
  enum Kind : std::uint8_t { kRecord = 1, kKey = 2, kRename = 3, kRemoveFile = 4, kRemoveTree = 5 };
  Kind kind = kRecord;
  short account = 0;
  std::int32_t handle = 0;
  bool fresh = false;   // a handle of NewHandle: nothing may stand there at Run
  // Neither fresh nor expand goes into the note: Run has settled both by the time the plan is
  // written, and a plan read back has them false.
  bool expand = false;  // a removal whose split lines are added at Run
  std::string profile, app, key;  // kKey ("" the card profile)
  std::string from, to;           // kRename, kRemoveFile (from)
  bool hasAfter = false, hasBefore = false;
  std::string after, before;

  void Write(Out& o) const {
    o.U8(kind);
    o.I32(account);
    o.I32(handle);
    // The two flags share a byte: after is 1 and before is 2, so a changed record has 3, a new one
    // 1 and a removed one 2.
    o.U8(static_cast<std::uint8_t>((hasAfter ? 1 : 0) | (hasBefore ? 2 : 0)));
    o.Str(profile), o.Str(app), o.Str(key), o.Str(from), o.Str(to), o.Str(after), o.Str(before);
  }
  // The fields must be read in the order Write puts them out, since the bytes carry no names.
  // Failure shows in in.ok, not in the step returned.
  static Step Read(In& in) {
    Step s;
    s.kind = static_cast<Kind>(in.U8());
    s.account = static_cast<short>(in.I32());
    s.handle = in.I32();
    const std::uint8_t flags = in.U8();
    s.hasAfter = (flags & 1) != 0;
    s.hasBefore = (flags & 2) != 0;
    s.profile = in.Str(), s.app = in.Str(), s.key = in.Str(), s.from = in.Str(), s.to = in.Str();
    s.after = in.Str(), s.before = in.Str();
    return s;
  }
};

// The whole change as it is noted. It holds everything Finish needs, so another process can
// complete it or take it back with nothing but these bytes.
struct Plan {
  short folder = 0;
  std::string what;
  std::vector<short> accounts;  // ascending
  std::vector<short> recount;   // accounts recounted at the end beside those of record steps
  std::vector<Step> steps;

  std::string Bytes() const {
    Out o;
    o.b = kPlanMagic;
    o.I32(folder);
    o.Str(what);
    o.I32(static_cast<std::int32_t>(accounts.size()));
    for (short a : accounts) o.I32(a);
    o.I32(static_cast<std::int32_t>(recount.size()));
    for (short a : recount) o.I32(a);
    o.I32(static_cast<std::int32_t>(steps.size()));
    for (const Step& s : steps) s.Write(o);
    return o.b;
  }
  static std::optional<Plan> FromBytes(const std::string& bytes) {
    // A value shorter than the four bytes compares unequal and is refused here, so reading can
    // start at offset 4.
    if (bytes.compare(0, 4, kPlanMagic) != 0) return std::nullopt;
    In in{bytes, 4};
    Plan p;
    p.folder = static_cast<short>(in.I32());
    p.what = in.Str();
    // A count is not trusted to match the bytes: the loop ends as soon as a read fails, so a huge
    // count in a cut-off note cannot run on, and a negative one reads nothing.
    for (std::int32_t n = in.I32(); in.ok && n > 0; --n) p.accounts.push_back(static_cast<short>(in.I32()));
    for (std::int32_t n = in.I32(); in.ok && n > 0; --n) p.recount.push_back(static_cast<short>(in.I32()));
    for (std::int32_t n = in.I32(); in.ok && n > 0; --n) p.steps.push_back(Step::Read(in));
    if (!in.ok) return std::nullopt;
    return p;
  }
  // Account 0 stands for no particular account and matches any plan, which is how an open without
  // an account takes up all notes of a folder.
  bool Names(short account) const {
    return account == 0 || std::find(accounts.begin(), accounts.end(), account) != accounts.end();
  }
};

// ---- the writer lives while it holds its byte of the installation's change lock file ----

class LiveLock {
 public:
  // wait: for the own plan's byte (a fresh id is nobody's); otherwise one try.
  bool Take(std::int32_t id) {
    std::unique_ptr<dos::File> f;
    int rc = dos::File::Open(kLiveFile, dos::Share::kShared, &f);
    // The file is made at its first use. If another program creates it between the failed open and
    // the create, EEXIST leads back to opening that one.
    if (rc == ENOENT) {
      rc = dos::File::Create(kLiveFile, dos::Share::kShared, {}, &f);
      if (rc == EEXIST) rc = dos::File::Open(kLiveFile, dos::Share::kShared, &f);
    }
    if (rc != 0) return false;
    // The id is the offset of the byte, so writers with different ids share the file without
    // getting in each other's way. On failure f closes the file and the object stays without a
    // lock.
    if (f->lock(static_cast<std::uint64_t>(id), 1) != 0) return false;
    file_ = std::move(f);
    id_ = id;
    return true;
  }
  bool held() const { return file_ != nullptr; }
  ~LiveLock() {
    if (file_) file_->unlock(static_cast<std::uint64_t>(id_), 1);
  }

 private:
  std::unique_ptr<dos::File> file_;
  std::int32_t id_ = 0;
};

// Ids run from 1 up, which leaves 0 free to mean that there is no note, and stay well inside a
// positive 32-bit number, as they serve both as key name and as lock offset.
std::int32_t FreshId() {
  static thread_local std::mt19937 gen{std::random_device{}()};
  return std::uniform_int_distribution<std::int32_t>(1, 0x3FFFFFFF)(gen);
}

// ---- the profile that holds a note ----

class NoteProfile {
 public:
  NoteProfile(short folder, ChangePlan::Where where) {
    if (where == ChangePlan::kSettings) {
      h_ = PrfOpen(kSettingsProfile);
    } else {
      ProfileCache c = 0;
      CardProfileOpen(&c, folder);
      h_ = static_cast<HINI>(c);
    }
  }
  ~NoteProfile() {
    if (h_ != 0) PrfClose(h_);
  }
  NoteProfile(const NoteProfile&) = delete;
  NoteProfile& operator=(const NoteProfile&) = delete;
  HINI get() const { return h_; }

 private:
  HINI h_ = 0;
};

// Returns false when the key is absent or cannot be read, and true with an empty string when it
// stands with no data. The size is asked first so that the buffer fits.
bool ReadKey(HINI h, const std::string& app, const std::string& key, std::string* value) {
  ULONG size = 0;
  if (h == 0 || !PrfQueryProfileSize(h, app.c_str(), key.c_str(), &size)) return false;
  value->assign(size, '\0');
  if (size > 0 && !PrfQueryProfileData(h, app.c_str(), key.c_str(), value->data(), &size)) return false;
  value->resize(size);
  return true;
}

// A query with a null key name gives the application's key names, one after another, each ended by
// a zero byte. The names "5", "5.at" come as 5, 0, 5.at, 0, 0; the empty piece at the end is
// passed over. The result is a copy, so callers may delete keys while they walk it.
std::vector<std::string> KeysOf(HINI h, const std::string& app) {
  std::vector<std::string> keys;
  ULONG size = 0;
  if (h == 0 || !PrfQueryProfileSize(h, app.c_str(), nullptr, &size) || size == 0) return keys;
  std::string names(size, '\0');
  if (!PrfQueryProfileData(h, app.c_str(), nullptr, names.data(), &size)) return keys;
  names.resize(size);
  for (std::size_t at = 0; at < names.size();) {
    std::size_t end = names.find('\0', at);
    if (end == std::string::npos) end = names.size();
    if (end > at) keys.push_back(names.substr(at, end - at));
    at = end + 1;
  }
  return keys;
}

// For id 17 the plan is under "17", its marks under "17.back" and "17.at", and an import's pieces
// under the application "Changes.17". The dot is what FinishNotesIn goes by to tell a mark from a
// note.
std::string IdKey(std::int32_t id) { return std::to_string(id); }
std::string BackKey(std::int32_t id) { return std::to_string(id) + ".back"; }
// The steps made so far, noted after each rename: a rename made again could move a file that
// a later rename has put under the same name.
std::string AtKey(std::int32_t id) { return std::to_string(id) + ".at"; }
std::string AddedApp(std::int32_t id) { return std::string(kChangesApp) + "." + std::to_string(id); }

void DropMarks(HINI note, std::int32_t id) {
  // A null value deletes the key; one that is not there does no harm, so both marks are dropped
  // without asking which was written.
  PrfWriteProfileData(note, kChangesApp, BackKey(id).c_str(), nullptr, 0);
  PrfWriteProfileData(note, kChangesApp, AtKey(id).c_str(), nullptr, 0);
}

// ---- the sets the steps write ----

class Sets {
 public:
  explicit Sets(short folder) : folder_(folder) { CardProfileOpen(&cache_, folder); }
  ~Sets() {
    // The sets were opened with the address of cache_, so they are closed before the profile
    // behind it.
    own_.clear();
    if (cache_ != 0) PrfClose(static_cast<HINI>(cache_));
  }
  Sets(const Sets&) = delete;
  Sets& operator=(const Sets&) = delete;
  void Use(short account, short file, AInfo* info) {
    // A call without an open file or info is ignored, and File then opens a set of its own for the
    // account.
    if (file > 0 && info != nullptr) given_[account] = {file, info};
  }
  // 0 when the set cannot be opened.
  short File(short account, AInfo** info) {
    if (auto it = given_.find(account); it != given_.end()) {
      *info = it->second.second;
      return it->second.first;
    }
    auto& set = own_[account];
    if (!set) {
      set = std::make_unique<recio::OtherSet>();
      if (set->Open(&cache_, folder_, account) != 0) {
        set.reset();
        // The empty entry goes too, so a later call tries the open again.
        own_.erase(account);
        return 0;
      }
    }
    *info = set->info();
    return set->file();
  }
  ProfileCache* cache() { return &cache_; }
  HINI card() const { return static_cast<HINI>(cache_); }

 private:
  short folder_;
  ProfileCache cache_ = 0;
  std::map<short, std::pair<short, AInfo*>> given_;
  std::map<short, std::unique_ptr<recio::OtherSet>> own_;
};

// ---- what a step finds, and making it ----

struct ItemState {
  bool present = false;
  std::string bytes;
};

// A profile of a key step: the card's (the sets' cache) or one opened by name for the step.
class KeyProfile {
 public:
  KeyProfile(Sets& sets, const std::string& name) {
    // An empty name borrows the card's handle from the sets; own_ stays 0 then, so the destructor
    // does not close a profile that the sets still need.
    if (name.empty()) h_ = sets.card();
    else own_ = h_ = PrfOpen(String(name));
  }
  ~KeyProfile() {
    if (own_ != 0) PrfClose(own_);
  }
  HINI get() const { return h_; }

 private:
  HINI h_ = 0, own_ = 0;
};

// A missing record is a valid answer: present is false and the result kStoreOk. Other codes mean
// that the state is not known, and a caller must not go on as if the record were absent.
short ReadRecord(Sets& sets, short account, std::int32_t handle, ItemState* out) {
  AInfo* info = nullptr;
  const short file = sets.File(account, &info);
  if (file <= 0) return kStoreRefused;
  recio::Buffer b = recio::WithHandle(handle);
  const short r = recio::Get(file, b, kTransKeyLength);
  if (r == isamhigh::kNoSuchKey) {
    out->present = false;
    return kStoreOk;
  }
  if (r != 0) return r;
  out->present = true;
  out->bytes.assign(b.data(), b.size());
  return kStoreOk;
}

short ReadState(Sets& sets, const Step& s, ItemState* out) {
  switch (s.kind) {
    case Step::kRecord:
      return ReadRecord(sets, s.account, s.handle, out);
    case Step::kKey: {
      KeyProfile p(sets, s.profile);
      if (p.get() == 0) return kStoreRefused;
      out->present = ReadKey(p.get(), s.app, s.key, &out->bytes);
      return kStoreOk;
    }
    // File steps keep no earlier state; a rename is taken back from its two names alone.
    default:
      return kStoreOk;
  }
}

// A file step counts among the process's writes, so that a test can stop before it too.
int FileFault() { return dos::FaultBeforeWrite(); }

// Brings a record to the state asked for, whatever stands now: it deletes, writes, updates or does
// nothing. This lets a plan that stopped partway be made again from its first step, as the parts
// already done are found in place.
short SetRecord(Sets& sets, short account, std::int32_t handle, bool present, const std::string& bytes) {
  AInfo* info = nullptr;
  const short file = sets.File(account, &info);
  if (file <= 0) return kStoreRefused;
  recio::Buffer cur = recio::WithHandle(handle);
  short r = recio::Get(file, cur, kTransKeyLength);
  if (r != 0 && r != isamhigh::kNoSuchKey) return r;
  const bool there = r == 0;
  // A record that is to be absent and already is counts as done, so a repeated removal does not
  // fail.
  if (!present) return there ? recio::Delete(file, cur, kTransKeyLength) : short(kStoreOk);
  recio::Buffer image{};
  // An image of another length cannot have come from this record format; it is refused before the
  // copy into the fixed buffer.
  if (bytes.size() != image.size()) return kStoreRefused;
  std::memcpy(image.data(), bytes.data(), image.size());
  if (!there) return recio::Write(file, image);
  if (std::memcmp(cur.data(), image.data(), image.size()) == 0) return kStoreOk;
  return recio::Update(file, image, kTransKeyLength);
}

// As with SetRecord, the present value is compared first and an equal one is left alone, so a
// repeat writes nothing.
short SetKey(Sets& sets, const Step& s, bool present, const std::string& bytes) {
  KeyProfile p(sets, s.profile);
  if (p.get() == 0) return kStoreRefused;
  std::string now;
  const bool there = ReadKey(p.get(), s.app, s.key, &now);
  // Two cases need no write: absent and to be absent, or present with the same bytes.
  if (present == there && (!present || now == bytes)) return kStoreOk;
  const BOOL ok = present ? PrfWriteProfileData(p.get(), s.app.c_str(), s.key.c_str(), bytes.data(),
                                                static_cast<ULONG>(bytes.size()))
                          : PrfWriteProfileData(p.get(), s.app.c_str(), s.key.c_str(), nullptr, 0);
  return ok ? kStoreOk : kStoreRefused;
}

short Rename(const std::string& from, const std::string& to) {
  // A source that is gone is taken as a rename already made, which covers a stop after the rename
  // but before its mark was written.
  if (!FileExists(String(from))) return kStoreOk;
  if (FileFault() != 0) return kStoreRefused;
  std::error_code ec;
  std::filesystem::rename(FileSystemPath(String(from)), FileSystemPath(String(to)), ec);
  if (ec) {
    errorlog(String("ChangePlan : rename ") + String(from) + String(" == ") + String(ec.message()));
    return kStoreRefused;
  }
  return kStoreOk;
}

// Makes one step. Finish and TakeBackAdded both depend on a repeat being harmless for records and
// keys; for renames Finish keeps the mark of how far it came.
short Forward(Sets& sets, const Step& s) {
  switch (s.kind) {
    case Step::kRecord:
      return SetRecord(sets, s.account, s.handle, s.hasAfter, s.after);
    case Step::kKey:
      return SetKey(sets, s, s.hasAfter, s.after);
    case Step::kRename:
      return Rename(s.from, s.to);
    default:
      return kStoreOk;  // removals of files come after every other step
  }
}

// The reverse of Forward. It may meet steps that were never made: a record or key then already
// equals its before, and a rename whose source still stands has nothing to move back.
short Back(Sets& sets, const Step& s) {
  switch (s.kind) {
    case Step::kRecord:
      return SetRecord(sets, s.account, s.handle, s.hasBefore, s.before);
    case Step::kKey:
      return SetKey(sets, s, s.hasBefore, s.before);
    case Step::kRename:
      return FileExists(String(s.from)) ? short(kStoreOk) : Rename(s.to, s.from);
    default:
      return kStoreOk;
  }
}

// Runs after all the other steps have succeeded, because a removed file cannot be brought back.
// For the same reason a failure here is logged and passed over and does not turn the change round.
void RemoveFiles(const Plan& plan) {
  for (const Step& s : plan.steps) {
    if (s.kind != Step::kRemoveFile && s.kind != Step::kRemoveTree) continue;
    if (!FileExists(String(s.from))) continue;
    std::error_code ec;
    if (FileFault() != 0) {
      errorlog(String("ChangePlan : remove ") + String(s.from) + String(" refused"));
      continue;
    }
    if (s.kind == Step::kRemoveTree) std::filesystem::remove_all(FileSystemPath(String(s.from)), ec);
    else std::filesystem::remove(FileSystemPath(String(s.from)), ec);
    if (ec) errorlog(String("ChangePlan : remove ") + String(s.from) + String(" == ") + String(ec.message()));
  }
}

// ---- the counts and balances of the accounts, made again from their records ----

struct DateKey {
  short year = 0, month = 0, day = 0;
};

// Keeps the earliest date among the images given. An absent state has empty bytes and drops out at
// the size test, and a record with a year below 1 does not count.
void TakeDate(std::optional<DateKey>* earliest, const std::string& image) {
  if (image.size() != TransRecord::kSize) return;
  recio::Buffer b{};
  std::memcpy(b.data(), image.data(), b.size());
  _REC r;
  recio::Decode(b, r);
  if (r.sYear < 1) return;
  const DateKey d{r.sYear, r.sMonth, r.sDay};
  // The tuples compare year first, then month, then day, so 1999-12-31 comes before 2000-01-01.
  if (!*earliest || std::tie(d.year, d.month, d.day) < std::tie((*earliest)->year, (*earliest)->month, (*earliest)->day))
    *earliest = d;
}

// The top record an image holds: its year for the journal; nullopt for a split line.
std::optional<short> TopYear(const std::string& image) {
  if (image.size() != TransRecord::kSize) return std::nullopt;
  recio::Buffer b{};
  std::memcpy(b.data(), image.data(), b.size());
  _REC r;
  recio::Decode(b, r);
  if (!IsTopRecord(r)) return std::nullopt;
  return r.sYear;
}

// What Recount needs to know of one account, gathered from the plan so that the steps are walked
// once for all accounts.
struct AccountWork {
  std::optional<DateKey> earliest;
  std::vector<std::int32_t> gone;   // handles that end without a record
  std::vector<JournalEntry> journal;
};

// The records' states as the plan ends (forward: the afters; back: the befores).
std::map<short, AccountWork> WorkOf(const Plan& plan, bool forward) {
  std::map<short, AccountWork> work;
  // Touching the map makes an entry without a date, handles or journal lines; an account asked for
  // twice still gets one.
  for (short a : plan.recount) work[a];
  std::map<std::pair<short, std::int32_t>, std::pair<const Step*, const Step*>> items;  // first, last
  for (const Step& s : plan.steps) {
    if (s.kind != Step::kRecord) continue;
    AccountWork& w = work[s.account];
    // Both states count for the date in either direction: a record moved from March to May changes
    // the balances from March on.
    TakeDate(&w.earliest, s.after);
    TakeDate(&w.earliest, s.before);
    // try_emplace keeps the first step of a record and reports that it was there; later steps then
    // replace the second pointer. With a single step both point to it.
    auto [it, added] = items.try_emplace({s.account, s.handle}, &s, &s);
    if (!added) it->second.second = &s;
  }
  for (const auto& [item, ends] : items) {
    // Forward: the last step's after; back: the first step's before (each step's before is
    // the state its predecessor left, so the first one's is the state before the plan).
    const Step* first = ends.first;
    const Step* last = ends.second;
    const bool present = forward ? last->hasAfter : first->hasBefore;
    const std::string& image = forward ? last->after : first->before;
    // The state at the other end, needed for a record that is gone: its year for the journal can
    // come only from the image it had. A record absent at both ends gives an empty image and no
    // journal line.
    const std::string& other = forward ? first->before : last->after;
    AccountWork& w = work[item.first];
    if (!present) w.gone.push_back(item.second);
    const std::optional<short> year = TopYear(present ? image : other);
    // Split lines have no year here and so get no journal line of their own. The two years are
    // equal because one record stands for one year.
    if (year) w.journal.push_back({item.second, present ? kJournalWritten : kJournalRemoved, *year, *year});
  }
  return work;
}

// Brings the derived data of the touched accounts in line with their records: counts, the
// uncleared list, sums from the earliest date touched, then the journal. It works from the records
// as they stand, so the steps must be finished first. An account that fails does not stop the
// others; the last failure is returned.
short Recount(Sets& sets, short folder, const Plan& plan, bool forward) {
  short failure = kStoreOk;
  for (auto& [account, w] : WorkOf(plan, forward)) {
    AInfo* info = nullptr;
    const short file = sets.File(account, &info);
    if (file <= 0) {
      failure = kStoreRefused;
      continue;
    }
    short r = AccountCountsRedo(file, info, *sets.cache(), folder, account);
    if (r == 0) {
      // The redo enters what stands; what went leaves the list here.
      const HINI card = sets.card();
      std::vector<std::pair<std::int32_t, bool>> gone;
      for (std::int32_t h : w.gone) gone.emplace_back(h, false);
      const bool inUpdate = PrfBeginUpdate(card);
      bool taken = UnclearedSetMany(card, folder, account, gone);
      // The update is ended only if it was begun, and taken becomes false when either the list or
      // the commit fails.
      if (inUpdate) taken = PrfEndUpdate(card, taken) && taken;
      if (!taken) r = kStoreRefused;
      _REC from;
      from.hAccount = account;
      // Without a dated record, as for an account named for recount alone, the sum starts at 1
      // January 1901.
      from.sYear = w.earliest ? w.earliest->year : 1901;
      from.sMonth = w.earliest ? w.earliest->month : 1;
      from.sDay = w.earliest ? w.earliest->day : 1;
      if (r == 0) r = AccountSum(file, info, *sets.cache(), folder, &from);
    }
    if (r != 0) {
      errorlog(String("ChangePlan : recount of account ") + GuiStr(account) + String(" == ") + GuiStr(r));
      failure = r;
      continue;
    }
    // Reached only when the counts and sums succeeded, so the journal does not announce an account
    // whose recount is still to be done.
    if (!w.journal.empty()) JournalWrite(0, folder, account, w.journal);
  }
  return failure;
}

// Gives the names in quotes with commas between. An account that cannot be read is left out, since
// the text is for a message and must not stop the take back.
String AccountNames(Sets& sets, short folder, const std::vector<short>& accounts) {
  String names;
  for (short a : accounts) {
    _ACCOUNT acct;
    acct.hAccount = a;
    if (AccountRead(sets.cache(), folder, &acct) != kStoreOk) continue;
    if (!names.IsEmpty()) names += String(", ");
    names += String("\"") + GuiStrTrim(acct.szAccount) + String("\"");
  }
  return names;
}

void TellTakenBack(Sets& sets, short folder, const std::string& what, const std::vector<short>& accounts) {
  const String names = AccountNames(sets, folder, accounts);
  errorlog(String("ChangePlan : ") + String(what) + String(" taken back in ") + names);
  StoreMessageBox(String("The change \"") + String(what) + String("\" of the account ") + names +
                      String(" could not be finished. It was taken back: the account is as it was before it."),
                  String("Quondar"), 0x4040);
}

// Makes the plan from the state it finds (back: takes it back), recounts, drops the note.
// kStoreOk made forward; the failing code when taken back; kStoreRefused when even the take
// back failed (the note stays).
short Finish(Sets& sets, HINI noteHini, std::int32_t id, const Plan& plan, bool startBack, bool tell = true) {
  short result = kStoreOk;
  // One past the last step to be taken back. It starts at the end, which is right for a take back
  // begun earlier: steps that were not reached are harmless to Back.
  std::size_t failedAt = plan.steps.size();
  std::string at;
  // Counts steps from the start, not renames, and is 0 when no mark was written.
  const std::size_t doneAt = ReadKey(noteHini, kChangesApp, AtKey(id), &at) ? std::strtoul(at.c_str(), nullptr, 10) : 0;
  if (!startBack) {
    for (std::size_t i = 0; i < plan.steps.size(); ++i) {
      const bool rename = plan.steps[i].kind == Step::kRename;
      // Other kinds of step are made again even below the mark, as they compare first. With a key
      // and two renames and a stop after the first rename the mark is 2: the key is checked again,
      // step 1 is skipped and step 2 is made.
      if (rename && i < doneAt) continue;
      const short r = Forward(sets, plan.steps[i]);
      if (r == 0 && rename) {
        const std::string done = std::to_string(i + 1);
        PrfWriteProfileData(noteHini, kChangesApp, AtKey(id).c_str(), done.data(), static_cast<ULONG>(done.size()));
      }
      if (r != 0) {
        errorlog(String("ChangePlan : ") + String(plan.what) + String(" step ") + GuiStr(static_cast<std::int32_t>(i)) +
                 String(" == ") + GuiStr(r));
        result = r;
        // The failed step is included, as it may have done part of its work. If step 2 fails,
        // failedAt is 3 and the steps 2, 1 and 0 are taken back.
        failedAt = i + 1;
        break;
      }
    }
  }
  const bool back = startBack || result != kStoreOk;
  if (back) {
    if (!startBack) {
      // Noted before the first step is taken back. A stop during the take back would otherwise be
      // followed by a run forward over records partly restored.
      const char one = '1';
      PrfWriteProfileData(noteHini, kChangesApp, BackKey(id).c_str(), &one, 1);
    }
    // Last step first, because a before is the state its predecessor left: undoing in the other
    // order would leave an item that two steps touch at a middle state.
    for (std::size_t i = failedAt; i-- > 0;) {
      if (const short r = Back(sets, plan.steps[i]); r != 0) {
        errorlog(String("ChangePlan : ") + String(plan.what) + String(" cannot be taken back (step ") +
                 GuiStr(static_cast<std::int32_t>(i)) + String(" == ") + GuiStr(r) + String(")"));
        return kStoreRefused;
      }
    }
    // A take back that was already under way at the start has no failing code of its own, yet must
    // not be reported as a change made.
    if (result == kStoreOk) result = kStoreRefused;
  } else {
    RemoveFiles(plan);
  }
  // The records are already right in either direction here. The note is kept so that the next open
  // comes through Finish again, finds the steps in place and repeats the recount.
  if (Recount(sets, plan.folder, plan, !back) != 0) return back ? kStoreRefused : kStoreOk;  // left noted
  // The plan and its marks go in one commit, the marks only with the plan: a plan left
  // without its mark of the renames made would make them again from the first (moving the
  // new file aside, to be removed), one left without its mark of the take back would go
  // forward.
  const bool inUpdate = PrfBeginUpdate(noteHini);
  if (PrfWriteProfileData(noteHini, kChangesApp, IdKey(id).c_str(), nullptr, 0)) DropMarks(noteHini, id);
  if (inUpdate) PrfEndUpdate(noteHini, true);
  if (back && tell) TellTakenBack(sets, plan.folder, plan.what, plan.accounts);
  return result;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// ChangePlan

struct ChangePlan::Impl {
  Where where = kCard;
  Plan plan;
  std::vector<std::unique_ptr<AccountWriteLock>> locks;
  // Once held is false it stays so. Adding a bad record therefore needs no check by the caller:
  // Run refuses the plan as a whole and nothing has been written.
  bool held = true, ran = false, tell = true;
  std::unique_ptr<Sets> sets;
  std::map<short, short> types;  // account -> its type, for the record images
  // Handles given out by NewHandle, so that a record put under one of them is marked as new.
  std::set<std::pair<short, std::int32_t>> fresh;

  // The binary search needs the ascending order made in the constructor. Unlike Plan::Names it
  // gives 0 no special meaning.
  bool Names(short account) const {
    return std::binary_search(plan.accounts.begin(), plan.accounts.end(), account);
  }
  void Refuse(const char* why) {
    errorlog(String("ChangePlan : ") + String(plan.what) + String(" : ") + String(why));
    held = false;
  }
};

ChangePlan::ChangePlan(short hFolder, std::vector<short> accounts, const String& what, Where where)
    : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.where = where;
  m.plan.folder = hFolder;
  m.plan.what = what.str();
  // The list {5, 3, 5, 0} becomes {3, 5}. The fixed order also governs the locks: two plans that
  // name the same accounts take them in the same sequence, so neither waits for a lock while
  // holding one the other needs.
  accounts.erase(std::remove_if(accounts.begin(), accounts.end(), [](short a) { return a < 1; }), accounts.end());
  std::sort(accounts.begin(), accounts.end());
  accounts.erase(std::unique(accounts.begin(), accounts.end()), accounts.end());
  m.plan.accounts = accounts;
  if (hFolder < 1) {
    m.held = false;
    return;
  }
  for (short a : accounts) {
    m.locks.push_back(std::make_unique<AccountWriteLock>(hFolder, std::initializer_list<short>{a},
                                                         AccountWriteLock::kSaveWaitMs));
    if (!m.locks.back()->held()) {
      m.Refuse("another program's save of the account did not end");
      // The locks already taken are given back at once, as the plan will not run. The sets are
      // never made in this case, so methods that use them test held or the pointer first.
      m.locks.clear();
      return;
    }
  }
  // What a dead change of these accounts left is made whole before this one reads them.
  for (short a : accounts) ChangePlansFinish(hFolder, a);
  m.sets = std::make_unique<Sets>(hFolder);
}

ChangePlan::~ChangePlan() = default;

bool ChangePlan::held() const { return impl_->held; }

void ChangePlan::UseSet(short hAccount, short sFile, AInfo* pAInfo) {
  // To be called before the account's file is first needed, or the plan opens a set of its own
  // beside the caller's.
  if (impl_->sets) impl_->sets->Use(hAccount, sFile, pAInfo);
}

void ChangePlan::SayTakenBack(bool say) { impl_->tell = say; }

std::size_t ChangePlan::steps() const { return impl_->plan.steps.size(); }

// Gives a handle for a record to be put later. On refusal *handle is 0, which PutRecord and
// PutImage do not accept.
short ChangePlan::NewHandle(short hAccount, std::int32_t* handle) {
  Impl& m = *impl_;
  *handle = 0;
  if (!m.held || !m.Names(hAccount)) return kStoreRefused;
  AInfo* info = nullptr;
  const short file = m.sets->File(hAccount, &info);
  if (file <= 0) return kStoreRefused;
  std::vector<std::int32_t> got;
  if (recio::NewHandles(file, 1, &got, "ChangePlan") != kStoreOk) return kStoreRefused;
  // Nothing is written until Run, so a handle this plan already has out is refused here: two new
  // records under one handle would overwrite each other.
  if (!m.fresh.insert({hAccount, got[0]}).second) return kStoreRefused;
  *handle = got[0];
  return kStoreOk;
}

void ChangePlan::PutRecord(const _REC& rec) {
  Impl& m = *impl_;
  if (!m.held) return;
  if (!m.Names(rec.hAccount) || rec.lhRec < 1) return m.Refuse("a record of an account the plan does not name");
  // The image depends on the account's type, so the type is read once for an account and kept for
  // its further records.
  auto type = m.types.find(rec.hAccount);
  if (type == m.types.end()) {
    _ACCOUNT a;
    a.hAccount = rec.hAccount;
    if (AccountRead(m.sets->cache(), m.plan.folder, &a) != kStoreOk) return m.Refuse("the account cannot be read");
    type = m.types.emplace(rec.hAccount, a.sType).first;
  }
  recio::Buffer image{};
  TransRecord::encode(rec, type->second, std::span<char, TransRecord::kSize>(image));
  PutImage(rec.hAccount, rec.lhRec, std::string(image.data(), image.size()));
}

// Takes the record as stored bytes. The state before is not read here but in Run, once the order
// of all steps is known.
void ChangePlan::PutImage(short hAccount, std::int32_t handle, const std::string& image) {
  Impl& m = *impl_;
  if (!m.held) return;
  if (!m.Names(hAccount) || handle < 1) return m.Refuse("a record of an account the plan does not name");
  if (image.size() != TransRecord::kSize) return m.Refuse("a record image of another length");
  Step s;
  s.kind = Step::kRecord;
  s.account = hAccount;
  s.handle = handle;
  s.fresh = m.fresh.count({hAccount, handle}) != 0;
  s.hasAfter = true;
  s.after = image;
  m.plan.steps.push_back(std::move(s));
}

// Only the top record is named; its split lines are looked up in Run, so the caller need not list
// them.
void ChangePlan::RemoveRecord(short hAccount, std::int32_t handle) {
  Impl& m = *impl_;
  if (!m.held) return;
  if (!m.Names(hAccount) || handle < 1) return m.Refuse("a record of an account the plan does not name");
  Step s;
  s.kind = Step::kRecord;
  s.account = hAccount;
  s.handle = handle;
  s.expand = true;
  m.plan.steps.push_back(std::move(s));
}

void ChangePlan::PutKeyIn(const String& profile, const String& app, const String& key, const std::string& bytes) {
  // Keys, unlike records, are not tied to the named accounts and are added without a test of held;
  // Run refuses a plan that is not held in any case.
  Step s;
  s.kind = Step::kKey;
  s.profile = profile.str();
  s.app = app.str();
  s.key = key.str();
  s.hasAfter = true;
  s.after = bytes;
  impl_->plan.steps.push_back(std::move(s));
}

void ChangePlan::DeleteKeyIn(const String& profile, const String& app, const String& key) {
  Step s;
  s.kind = Step::kKey;
  s.profile = profile.str();
  s.app = app.str();
  s.key = key.str();
  impl_->plan.steps.push_back(std::move(s));
}

// An empty profile name means the card's own profile.
void ChangePlan::PutKey(const String& app, const String& key, const std::string& bytes) {
  PutKeyIn(String(), app, key, bytes);
}

void ChangePlan::DeleteKey(const String& app, const String& key) { DeleteKeyIn(String(), app, key); }

void ChangePlan::RenameFile(const String& from, const String& to) {
  Step s;
  s.kind = Step::kRename;
  s.from = from.str();
  s.to = to.str();
  impl_->plan.steps.push_back(std::move(s));
}

void ChangePlan::RemoveFile(const String& path) {
  Step s;
  s.kind = Step::kRemoveFile;
  s.from = path.str();
  impl_->plan.steps.push_back(std::move(s));
}

// For an account whose records no step touches. Accounts with record steps are recounted without
// this.
void ChangePlan::Recount(short hAccount) {
  Impl& m = *impl_;
  if (!m.Names(hAccount)) return m.Refuse("a recount of an account the plan does not name");
  m.plan.recount.push_back(hAccount);
}

namespace {

// The split lines of a record about to be removed, as removals of their own before it.
short ExpandRemovals(Sets& sets, std::vector<Step>* steps) {
  std::vector<Step> out;
  out.reserve(steps->size());
  for (Step& s : *steps) {
    if (s.kind == Step::kRecord && s.expand) {
      AInfo* info = nullptr;
      const short file = sets.File(s.account, &info);
      if (file <= 0) return kStoreRefused;
      recio::Buffer b = recio::WithHandle(s.handle);
      const short r = recio::Get(file, b, kTransKeyLength);
      if (r == 0) {
        _REC top;
        recio::Decode(b, top);
        if (top.bSplit != 0) {
          // The search key is a blank record with just the parent field filled. Before places the
          // file ahead of the first line with that parent, and FwdEqual then steps through the
          // lines that match.
          recio::Buffer line = recio::Blank();
          GuiStrFill(line.data() + TransRecord::kParent.offset, TransRecord::kParent.width, GuiStr(s.handle));
          const short splitFile = recio::AlternateFile(info, kAltParent);
          if (recio::Before(splitFile, line, 11) == 0)
            while (recio::FwdEqual(splitFile, line, 11) == 0) {
              Step l;
              l.kind = Step::kRecord;
              l.account = s.account;
              // The line's own handle makes an ordinary removal with its own before, so a take
              // back restores the split lines along with their top record.
              l.handle = recio::HandleOf(line);
              out.push_back(std::move(l));
            }
        }
      } else if (r != isamhigh::kNoSuchKey) {
        return r;
      }
      s.expand = false;
    }
    out.push_back(std::move(s));
  }
  *steps = std::move(out);
  return kStoreOk;
}

// Each step's before: what its item holds once the steps before it stand.
short ReadBefores(Sets& sets, Plan& plan) {
  std::map<std::tuple<int, short, std::int32_t, std::string, std::string, std::string>, ItemState> known;
  for (Step& s : plan.steps) {
    if (s.kind != Step::kRecord && s.kind != Step::kKey) continue;
    const auto item = std::make_tuple(static_cast<int>(s.kind), s.account, s.handle, s.profile, s.app, s.key);
    auto it = known.find(item);
    if (it == known.end()) {
      ItemState now;
      if (const short r = ReadState(sets, s, &now)) return r;
      // Another record has come to stand under a handle thought free. Stopping here, before the
      // note, leaves everything untouched, whereas going on would overwrite that record.
      if (s.fresh && now.present) {
        errorlog("ChangePlan : a new record's handle was taken meanwhile");
        return isamhigh::kLockedElsewhere;
      }
      it = known.emplace(item, std::move(now)).first;
    }
    s.hasBefore = it->second.present;
    s.before = it->second.bytes;
    // The step's after becomes what the next step on the same item finds.
    it->second.present = s.hasAfter;
    it->second.bytes = s.after;
  }
  return kStoreOk;
}

}  // namespace

// The order is fixed: split lines are added first so that they get a before too, then the lock
// byte is taken, then the note is written, and then Finish begins to change things. A plan runs
// once, whatever the result.
short ChangePlan::Run() {
  Impl& m = *impl_;
  if (!m.held || m.ran) return kStoreRefused;
  m.ran = true;
  Plan& plan = m.plan;
  // A plan with nothing in it succeeds without leaving a note.
  if (plan.steps.empty() && plan.recount.empty()) return kStoreOk;
  if (const short r = ExpandRemovals(*m.sets, &plan.steps)) return r;
  if (const short r = ReadBefores(*m.sets, plan)) return r;
  LiveLock live;
  std::int32_t id = 0;
  // An id whose byte is held belongs to another writer, so a new one is drawn. The byte must be
  // held before the note stands, or another program could take the note for a dead writer's. Being
  // declared first, live is also released after the note's profile is closed.
  for (int tries = 0; tries < 100 && !live.held(); ++tries) live.Take(id = FreshId());
  if (!live.held()) {
    errorlog("ChangePlan : the change lock file cannot be had");
    return kStoreRefused;
  }
  NoteProfile note(plan.folder, m.where);
  const std::string bytes = plan.Bytes();
  // Committed on its own before the first write: without it nothing is written.
  if (note.get() == 0 ||
      !PrfWriteProfileData(note.get(), kChangesApp, IdKey(id).c_str(), bytes.data(), static_cast<ULONG>(bytes.size()))) {
    errorlog(String("ChangePlan : ") + String(plan.what) + String(" : the plan was not noted"));
    return kStoreRefused;
  }
  return Finish(*m.sets, note.get(), id, plan, false, m.tell);
}

// ---------------------------------------------------------------------------------------
// ChangeAdded

namespace {

// An import's note read back into memory: the handles it added, by account, and the earlier images
// of records it rewrote.
struct AddedNote {
  short folder = 0;
  std::string what;
  std::map<short, std::vector<std::int32_t>> handles;
  struct Replaced {
    short account = 0;
    std::int32_t handle = 0;
    std::string image;  // as it stood before the import rewrote it
  };
  std::vector<Replaced> replaced;  // in the order noted
  bool Names(short account) const {
    if (handles.count(account) != 0) return true;
    for (const Replaced& r : replaced)
      if (r.account == account) return true;
    return false;
  }
  // A set, so the accounts come once each and in ascending order, the order TakeBackAdded locks
  // them in.
  std::set<short> Accounts() const {
    std::set<short> out;
    for (const auto& [a, h] : handles) out.insert(a);
    for (const Replaced& r : replaced) out.insert(r.account);
    return out;
  }
};

// A record the import rewrote: its key in the note's application starts with this.
constexpr char kReplacedKey = 'r';

// The head under the id gives folder and name, and the pieces lie in the application of the note's
// own. A head that cannot be read means no note; a piece that cannot be read is passed over.
std::optional<AddedNote> ReadAdded(HINI card, std::int32_t id) {
  std::string head;
  if (!ReadKey(card, kChangesApp, IdKey(id), &head) || head.compare(0, 4, kAddedMagic) != 0) return std::nullopt;
  In in{head, 4};
  AddedNote n;
  n.folder = static_cast<short>(in.I32());
  n.what = in.Str();
  if (!in.ok) return std::nullopt;
  const std::string app = AddedApp(id);
  // Keys need not come in the order they were written: as text "r10" sorts before "r9". The number
  // after the letter puts the images back in order, and TakeBackAdded relies on this to find the
  // first image of a record.
  std::map<std::int32_t, AddedNote::Replaced> replaced;  // by the order noted
  for (const std::string& key : KeysOf(card, app)) {
    std::string chunk;
    if (!ReadKey(card, app, key, &chunk)) continue;
    In c{chunk};
    if (!key.empty() && key[0] == kReplacedKey) {
      AddedNote::Replaced r;
      r.account = static_cast<short>(c.I32());
      r.handle = c.I32();
      r.image = c.Str();
      if (c.ok) replaced[std::atoi(key.c_str() + 1)] = std::move(r);
      continue;
    }
    const short account = static_cast<short>(c.I32());
    for (std::int32_t k = c.I32(); c.ok && k > 0; --k) n.handles[account].push_back(c.I32());
  }
  for (auto& [order, r] : replaced) n.replaced.push_back(std::move(r));
  return n;
}

// The head and the handles go in one commit, with what the caller writes beside them.
bool DropAdded(HINI card, std::int32_t id, const std::function<void(HINI)>& alongside = {}) {
  const bool inUpdate = PrfBeginUpdate(card);
  // A null key name deletes the whole application, which takes all the pieces of the note at once.
  PrfWriteProfileData(card, AddedApp(id).c_str(), nullptr, nullptr, 0);
  PrfWriteProfileData(card, kChangesApp, IdKey(id).c_str(), nullptr, 0);
  if (alongside) alongside(card);
  return !inUpdate || PrfEndUpdate(card, true);
}

// Removes every record noted, recounts, drops the note (id 0: none noted) and tells (unless
// told not to). Holds the accounts' writer locks while it works (waitMs each).
short TakeBackAdded(HINI card, std::int32_t id, const AddedNote& n, int waitMs, short account = 0, short sFile = 0,
                    AInfo* info = nullptr, bool tell = true) {
  std::vector<std::unique_ptr<AccountWriteLock>> locks;
  for (short a : n.Accounts()) {
    locks.push_back(std::make_unique<AccountWriteLock>(n.folder, std::initializer_list<short>{a}, waitMs));
    // A lock that cannot be had ends the take back before anything is changed; the note stays for
    // a later try.
    if (!locks.back()->held()) return isamhigh::kLockedElsewhere;
  }
  Sets sets(n.folder);
  if (account >= 1) sets.Use(account, sFile, info);
  Plan plan;
  plan.folder = n.folder;
  plan.what = n.what;
  for (const auto& [a, handles] : n.handles) {
    plan.accounts.push_back(a);
    plan.recount.push_back(a);
    AInfo* setInfo = nullptr;
    const short file = sets.File(a, &setInfo);
    if (file <= 0) return kStoreRefused;
    SETTLEINDEXFILE(file);  // a run the stop left half indexed is whole first
    for (std::int32_t h : handles) {
      Step s;
      s.kind = Step::kRecord;
      s.account = a;
      s.handle = h;
      ItemState now;
      if (const short r = ReadRecord(sets, a, h, &now)) return r;
      // Already removed, by an earlier take back that was stopped or by the import itself.
      if (!now.present) continue;
      s.hasBefore = true;
      s.before = now.bytes;
      plan.steps.push_back(std::move(s));
    }
  }
  // The records it rewrote (a transfer's counterpart) stand again as they were, the first
  // image noted of each being the one before the import. A record the import added itself
  // and then rewrote (a transfer linked by a later register) goes with the rest of what it
  // added: its image is of the import's own making, never of the card before it.
  std::set<std::pair<short, std::int32_t>> put;
  // The added handles are entered first, so an image of such a record is turned away by the insert
  // below, as is a second image of the same record. With images noted as r0 and r4 for one record,
  // r0 is put back.
  for (const auto& [a, handles] : n.handles)
    for (std::int32_t h : handles) put.insert({a, h});
  for (const AddedNote::Replaced& r : n.replaced) {
    if (!put.insert({r.account, r.handle}).second) continue;
    if (n.handles.count(r.account) == 0) {
      plan.accounts.push_back(r.account);
      plan.recount.push_back(r.account);
      AInfo* setInfo = nullptr;
      const short file = sets.File(r.account, &setInfo);
      if (file <= 0) return kStoreRefused;
      SETTLEINDEXFILE(file);
    }
    Step s;
    s.kind = Step::kRecord;
    s.account = r.account;
    s.handle = r.handle;
    ItemState now;
    if (const short rc = ReadRecord(sets, r.account, r.handle, &now)) return rc;
    s.hasBefore = now.present;
    s.before = now.bytes;
    // Set even when the record is now absent, so a record that was rewritten and then deleted is
    // written again.
    s.hasAfter = true;
    s.after = r.image;
    plan.steps.push_back(std::move(s));
  }
  std::sort(plan.accounts.begin(), plan.accounts.end());
  // Two rewritten records of one account enter it twice above. The recount list may keep its
  // doubles, as WorkOf gathers it into a map.
  plan.accounts.erase(std::unique(plan.accounts.begin(), plan.accounts.end()), plan.accounts.end());
  for (const Step& s : plan.steps)
    if (const short r = Forward(sets, s)) {
      errorlog(String("ChangeAdded : ") + String(n.what) + String(" : a record cannot be taken out == ") + GuiStr(r));
      return r;
    }
  if (const short r = Recount(sets, n.folder, plan, true)) return r;
  if (id != 0) DropAdded(card, id);
  if (tell) TellTakenBack(sets, n.folder, n.what, plan.accounts);
  return kStoreOk;
}

// The running import as the note functions see it. An id of 0 means that no note was written.
struct AddedLive {
  short folder = 0;
  std::int32_t id = 0;
  HINI card = 0;
  int chunk = 0;
  std::size_t count = 0;
  bool done = false;  // Done() leaves the note as it is
  std::string what;
};

// Lets code deep inside an import note its records without being handed the ChangeAdded. It is set
// per thread, so writes on other threads are not taken for the import's.
thread_local AddedLive* g_added = nullptr;

// Records the import rewrote, as they stood, into its note; inside the caller's update.
bool NoteReplaced(AddedLive& live, const std::vector<ChangeAddedImage>& images) {
  bool noted = true;
  for (const ChangeAddedImage& r : images) {
    Out o;
    o.I32(r.hAccount);
    o.I32(r.handle);
    o.Str(r.image);
    // The counter is shared with the handle pieces, so no key is used twice within a note, and a
    // higher number means later.
    const std::string key = kReplacedKey + std::to_string(live.chunk++);
    // The write stands before && so that it is still tried for the remaining images after one has
    // failed.
    noted = PrfWriteProfileData(live.card, AddedApp(live.id).c_str(), key.c_str(), o.b.data(),
                                static_cast<ULONG>(o.b.size())) && noted;
  }
  return noted;
}

}  // namespace

struct ChangeAdded::Impl {
  AddedLive live;
  LiveLock lock;
  std::string what;
};

// If the note cannot be written, id stays 0 and g_added is not set: the import can still go on,
// but its records are not noted and TakeBack has nothing to do.
ChangeAdded::ChangeAdded(short hFolder, const String& what) : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.what = what.str();
  if (hFolder < 1) return;
  // Account 0 takes up the notes of all accounts in the folder, as the import does not say here
  // which ones it will touch.
  ChangePlansFinish(hFolder, 0);
  std::int32_t id = 0;
  for (int tries = 0; tries < 100 && !m.lock.held(); ++tries) m.lock.Take(id = FreshId());
  ProfileCache c = 0;
  CardProfileOpen(&c, hFolder);
  m.live.card = static_cast<HINI>(c);
  Out head;
  head.b = kAddedMagic;
  head.I32(hFolder);
  head.Str(m.what);
  if (!m.lock.held() || m.live.card == 0 ||
      !PrfWriteProfileData(m.live.card, kChangesApp, IdKey(id).c_str(), head.b.data(), static_cast<ULONG>(head.b.size()))) {
    errorlog(String("ChangeAdded : ") + String(m.what) + String(" : the import was not noted"));
    return;
  }
  m.live.folder = hFolder;
  m.live.id = id;
  m.live.what = m.what;
  // Comes last, when the note stands; from here on the note functions write their pieces to it.
  g_added = &m.live;
}

// Neither drops the note nor takes anything back. After an import that ended without Done or
// TakeBack the note stays and its lock byte becomes free, so the next ChangePlansFinish undoes it.
ChangeAdded::~ChangeAdded() {
  Impl& m = *impl_;
  if (g_added == &m.live) g_added = nullptr;
  if (m.live.card != 0) PrfClose(m.live.card);
}

// Makes the import final by dropping its note. What alongside writes to the card goes in the same
// commit, so it stands exactly when the import can no longer be undone. It is called only when
// there is a note to drop.
bool ChangeAdded::Done(const std::function<void(HINI card)>& alongside) {
  Impl& m = *impl_;
  if (g_added == &m.live) g_added = nullptr;
  bool dropped = true;
  if (m.live.id != 0 && !m.live.done) {
    dropped = DropAdded(m.live.card, m.live.id, alongside);
    if (!dropped) errorlog(String("ChangeAdded : ") + String(m.what) + String(" : the note did not go"));
  }
  // A note that stayed is still the import's to take back (TakeBack, or the next open).
  m.live.done = dropped;
  return dropped;
}

short ChangeAdded::TakeBack() {
  Impl& m = *impl_;
  // Cleared first so that the records written by the take back are not themselves noted as the
  // import's.
  if (g_added == &m.live) g_added = nullptr;
  if (m.live.id == 0 || m.live.done) return kStoreOk;
  // Read from the profile and not from memory, so it undoes exactly what a later open would undo.
  const std::optional<AddedNote> n = ReadAdded(m.live.card, m.live.id);
  if (!n) return kStoreRefused;
  const short r = TakeBackAdded(m.live.card, m.live.id, *n, AccountWriteLock::kSaveWaitMs);
  if (r == kStoreOk) m.live.done = true;
  return r;
}

std::size_t ChangeAdded::added() const { return impl_->live.count; }

bool ChangeAddedActive() { return g_added != nullptr; }

// Adds one piece to the note: the account, the number of handles and the handles. Without an
// import on this thread, or for another folder, it does nothing, so callers need not ask first.
void ChangeAddedNote(short hFolder, short hAccount, const std::vector<std::int32_t>& handles) {
  AddedLive* live = g_added;
  if (live == nullptr || live->folder != hFolder || handles.empty()) return;
  Out o;
  o.I32(hAccount);
  o.I32(static_cast<std::int32_t>(handles.size()));
  for (std::int32_t h : handles) o.I32(h);
  const std::string key = std::to_string(live->chunk++);
  if (!PrfWriteProfileData(live->card, AddedApp(live->id).c_str(), key.c_str(), o.b.data(), static_cast<ULONG>(o.b.size())))
    errorlog("ChangeAdded : the handles of a run were not noted");
  live->count += handles.size();
}

void ChangeAddedNoteReplaced(short hFolder, short hAccount, std::int32_t handle, const std::string& image) {
  ChangeAddedNoteReplaced(hFolder, {ChangeAddedImage{hAccount, handle, image}});
}

void ChangeAddedNoteReplaced(short hFolder, const std::vector<ChangeAddedImage>& images) {
  AddedLive* live = g_added;
  if (live == nullptr || live->folder != hFolder || images.empty()) return;
  // Groups the images in one update, so a rewrite that touches several records, such as both sides
  // of a transfer, is noted together.
  const bool inUpdate = PrfBeginUpdate(live->card);
  bool noted = NoteReplaced(*live, images);
  if (inUpdate) noted = PrfEndUpdate(live->card, true) && noted;
  if (!noted) errorlog("ChangeAdded : a record the import rewrites was not noted");
}

// Puts back the given images and leaves the rest of the command's work standing. It also works
// without a running import; the records are then restored with no note behind them.
short ChangeAddedPutBack(short hFolder, const std::vector<ChangeAddedImage>& images, short hAccount, short sFile,
                         AInfo* pAInfo) {
  AddedLive* live = g_added;
  const bool noted = live != nullptr && live->folder == hFolder && live->id != 0;
  AddedNote n;
  n.folder = hFolder;
  n.what = noted ? live->what : std::string("Put back");
  // No handles are filled in, so TakeBackAdded removes nothing and only writes images.
  for (const ChangeAddedImage& i : images) n.replaced.push_back({i.hAccount, i.handle, i.image});
  if (noted) {
    // From here the note is this put back's (what else the command did stands): a stop or a
    // failure before it is whole leaves it for the next open. A note that cannot be cut
    // stays whole, and the next open takes the whole command back.
    live->done = true;
    bool cut = PrfBeginUpdate(live->card);
    if (cut) {
      // The old pieces are deleted and the new images written inside one update, so the note holds
      // either the whole command or just this put back, never a mixture.
      const bool ok = PrfWriteProfileData(live->card, AddedApp(live->id).c_str(), nullptr, nullptr, 0) &&
                      NoteReplaced(*live, images);
      cut = PrfEndUpdate(live->card, ok) && ok;
    }
    if (!cut) {
      errorlog(String("ChangeAdded : ") + String(n.what) + String(" : the records to put back were not noted alone"));
      return kStoreRefused;
    }
  }
  const short r = TakeBackAdded(noted ? live->card : 0, noted ? live->id : 0, n, AccountWriteLock::kSaveWaitMs,
                                hAccount, sFile, pAInfo, false);
  if (r != kStoreOk && noted)
    errorlog(String("ChangeAdded : ") + String(n.what) + String(" : put back left noted for the next open == ") + GuiStr(r));
  return r;
}

// ---------------------------------------------------------------------------------------
// Finishing what dead writers left

namespace {

// Goes through the notes of one profile and settles those whose writer is gone. A folder or
// account of 0 means no restriction. A note that cannot be settled now, because of a lock, is left
// for a later call.
void FinishNotesIn(HINI note, short folder, short account, short sFile, AInfo* info) {
  for (const std::string& key : KeysOf(note, kChangesApp)) {
    if (const std::size_t dot = key.find('.'); dot != std::string::npos) {
      // A mark is written after its plan and goes with it: one whose plan is gone is left
      // over from a drop that took the plan alone.
      std::string plan;
      const std::int32_t id = std::atoi(key.substr(0, dot).c_str());
      if (id >= 1 && !ReadKey(note, kChangesApp, IdKey(id), &plan)) DropMarks(note, id);
      continue;
    }
    const std::int32_t id = std::atoi(key.c_str());
    // This thread's own import is still running, and its note must not be undone from within, for
    // example when a plan opened during the import calls this.
    if (id < 1 || (g_added != nullptr && g_added->id == id)) continue;
    std::string value;
    if (!ReadKey(note, kChangesApp, key, &value)) continue;
    if (value.compare(0, 4, kAddedMagic) == 0) {
      const std::optional<AddedNote> n = ReadAdded(note, id);
      if (!n || (folder >= 1 && n->folder != folder)) continue;
      // One stopped before its first record noted nothing: its note goes at any open.
      if (account >= 1 && (!n->handles.empty() || !n->replaced.empty()) && !n->Names(account)) continue;
      LiveLock live;
      if (!live.Take(id)) continue;  // the import lives
      // Read again now that the byte is held: the import may have finished and dropped its note
      // between the first look and the lock.
      const std::optional<AddedNote> again = ReadAdded(note, id);
      if (again) TakeBackAdded(note, id, *again, AccountWriteLock::kOpenWaitMs, account, sFile, info);
      continue;
    }
    std::optional<Plan> plan = Plan::FromBytes(value);
    if (!plan) {
      errorlog(String("ChangePlan : an unreadable note ") + String(key) + String(" left as it is"));
      continue;
    }
    if ((folder >= 1 && plan->folder != folder) || !plan->Names(account)) continue;
    LiveLock live;
    if (!live.Take(id)) continue;  // its writer lives
    std::vector<std::unique_ptr<AccountWriteLock>> locks;
    bool held = true;
    for (short a : plan->accounts) {
      locks.push_back(std::make_unique<AccountWriteLock>(plan->folder, std::initializer_list<short>{a},
                                                         AccountWriteLock::kOpenWaitMs));
      // All the accounts must be held, not just the one being opened, since the plan may write to
      // each of them.
      held = held && locks.back()->held();
    }
    if (!held) continue;
    if (!ReadKey(note, kChangesApp, key, &value)) continue;  // finished meanwhile
    // The plan is taken from the value read under the locks, in case it differs from the one seen
    // before.
    plan = Plan::FromBytes(value);
    if (!plan) continue;
    std::string back;
    // The presence of the mark is enough; its value is not looked at.
    const bool startBack = ReadKey(note, kChangesApp, BackKey(id), &back);
    Sets sets(plan->folder);
    // The caller's open set is used for its account, so its info is the one the recount works on.
    if (account >= 1) sets.Use(account, sFile, info);
    errorlog(String("ChangePlan : ") + String(plan->what) + String(" left by a stopped program finished"));
    Finish(sets, note, id, *plan, startBack);
  }
}

}  // namespace

// For the opening of a folder or an account: settles what the card's profile has noted before the
// records are used. The file and info are those the caller has open for the account, if it has
// them.
void ChangePlansFinish(short hFolder, short hAccount, short sFile, AInfo* pAInfo) {
  if (hFolder < 1) return;
  NoteProfile note(hFolder, ChangePlan::kCard);
  if (note.get() == 0) return;
  FinishNotesIn(note.get(), hFolder, hAccount, sFile, pAInfo);
}

// Plans noted in the settings profile may belong to any folder, so no folder or account narrows
// the search, and each plan works in the folder written in it.
void ChangePlansFinishSettings() {
  NoteProfile note(0, ChangePlan::kSettings);
  if (note.get() == 0) return;
  FinishNotesIn(note.get(), 0, 0, 0, nullptr);
}
