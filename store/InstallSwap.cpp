#include "store/InstallSwap.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/dos/FaultCount.h"
#include "platform/dos/File.h"
#include "store/ErrorLog.h"

namespace {

bool Exists(const fs::path& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// A rename the swap makes: each one a step a test can stop the program before.
bool Move(const fs::path& from, const fs::path& to) {
  if (const int rc = dos::FaultBeforeWrite()) {
    errno = rc;
    return false;
  }
  std::error_code ec;
  fs::rename(from, to, ec);
  if (ec) errorlog(String(("InstallSwap : rename " + from.string() + " " + to.string() + " " + ec.message()).c_str()));
  return !ec;
}

// A folder's names on disk: each flush a step a test can fail or stop the program before.
bool Flushed(const fs::path& dir) {
  bool ok = dos::FaultBeforeWrite() == 0;
  const int fd = ok ? ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
  ok = fd >= 0 && ::fsync(fd) == 0;
  if (fd >= 0 && ::close(fd) != 0) ok = false;
  if (!ok) errorlog(String(("InstallSwap : flush " + dir.string()).c_str()));
  return ok;
}

std::string NoteText(const InstallSwap& s) {
  std::string t = "staging " + s.staging.string() + "\naside " + s.aside.string() + "\n";
  for (const std::string& e : s.in) t += "in " + e + "\n";
  for (const std::string& e : s.out) t += "out " + e + "\n";
  return t;
}

// The note written beside, flushed, then renamed into place: it stands whole or not at all.
bool NoteWrite(const InstallSwap& s) {
  if (dos::FaultBeforeWrite() != 0) return false;
  const fs::path note = s.install / kSwapNote, part = s.install / (std::string(kSwapNote) + ".part");
  const std::string text = NoteText(s);
  const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return false;
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
  ::close(fd);
  std::error_code ec;
  if (written) fs::rename(part, note, ec);
  if (!written || ec) {
    fs::remove(part, ec);
    return false;
  }
  if (Flushed(s.install)) return true;
  // A note not known to be on disk is taken back: nothing has moved yet.
  fs::remove(note, ec);
  return false;
}

bool NoteRead(const fs::path& install, InstallSwap* s) {
  std::ifstream in(install / kSwapNote);
  if (!in) return false;
  s->install = install;
  std::string line;
  while (std::getline(in, line)) {
    const auto space = line.find(' ');
    if (space == std::string::npos) continue;
    const std::string kind = line.substr(0, space), value = line.substr(space + 1);
    if (kind == "staging") s->staging = value;
    else if (kind == "aside") s->aside = value;
    else if (kind == "in") s->in.push_back(value);
    else if (kind == "out") s->out.push_back(value);
  }
  return !s->staging.empty() && !s->aside.empty();
}

// An entry name is one plain name: a damaged note never moves anything outside its folders.
bool PlainName(const std::string& e) {
  return !e.empty() && e != "." && e != ".." && e.find('/') == std::string::npos;
}

// An entry written under the name after the old one went aside (a program that wrote its
// settings while the swap stood stopped): neither the old entry nor the new. It goes aside
// too, under a name of its own ("<entry>.later", numbered on), with its journals; the swap
// goes on over it, never back.
bool LaterAside(const InstallSwap& s, const std::string& e) {
  fs::path later = s.aside / (e + ".later");
  for (int n = 2; Exists(later); ++n) later = s.aside / (e + ".later." + std::to_string(n));
  errorlog(String(("InstallSwap : " + e + " written after the swap began, kept aside as " +
                   later.filename().string()).c_str()));
  if (!Move(s.install / e, later)) return false;
  for (const std::string& journal : ProfileJournals(e))
    if (Exists(s.install / journal) && !Move(s.install / journal, s.aside / (later.filename().string() + journal.substr(e.size()))))
      return false;
  return true;
}

// What stands under an entry's name goes aside: the old entry, or one written after it went.
bool Aside(const InstallSwap& s, const std::string& e) {
  return Exists(s.aside / e) ? LaterAside(s, e) : Move(s.install / e, s.aside / e);
}

// The steps forwards. Each is decided by what exists, so running them again after a stop
// goes on where the stop fell: an entry still in staging has not been put in place; what
// stands in its place then is the old entry, to go aside first (or a later one, beside it).
bool Forwards(const InstallSwap& s) {
  std::error_code ec;
  fs::create_directories(s.aside, ec);
  if (!fs::is_directory(s.aside, ec)) return false;
  for (const std::string& e : s.in)
    if (Exists(s.staging / e) && Exists(s.install / e) && !Aside(s, e)) return false;
  for (const std::string& e : s.out)
    if (Exists(s.install / e) && !Aside(s, e)) return false;
  for (const std::string& e : s.in)
    if (Exists(s.staging / e) && !Exists(s.install / e) && !Move(s.staging / e, s.install / e)) return false;
  return true;
}

// The steps back, in reverse: entries put in place go back to staging, then what went aside
// comes back.
bool Backwards(const InstallSwap& s) {
  bool ok = true;
  for (auto e = s.in.rbegin(); e != s.in.rend(); ++e)
    if (!Exists(s.staging / *e) && Exists(s.install / *e)) ok = Move(s.install / *e, s.staging / *e) && ok;
  for (const auto* list : {&s.out, &s.in})
    for (auto e = list->rbegin(); e != list->rend(); ++e)
      if (Exists(s.aside / *e) && !Exists(s.install / *e)) ok = Move(s.aside / *e, s.install / *e) && ok;
  return ok;
}

// The note goes once the renames are on disk; the staging and aside folders once its
// removal is (a note a power cut brings back finds them whole). False when it could not be.
bool Tidy(const InstallSwap& s, bool keepAside) {
  std::error_code ec;
  fs::remove(s.install / kSwapNote, ec);
  if (!Flushed(s.install)) return false;
  fs::remove_all(s.staging, ec);
  if (!keepAside || fs::is_empty(s.aside, ec)) fs::remove(s.aside, ec);
  return true;
}

SwapResult Carry(const InstallSwap& s) {
  for (const auto* list : {&s.in, &s.out})
    for (const std::string& e : *list)
      if (!PlainName(e)) {
        errorlog(String(("InstallSwap : the note names " + e).c_str()));
        return SwapResult::kFailed;
      }
  // The folders renamed into are flushed before the note goes: else a power cut could bring
  // back neither the old entries nor the new, with no note to say so.
  if (Forwards(s) && Flushed(s.install) && Flushed(s.aside))
    return Tidy(s, true) ? SwapResult::kDone : SwapResult::kUnflushed;
  if (!Backwards(s) || !Flushed(s.install) || !Flushed(s.staging)) return SwapResult::kFailed;
  return Tidy(s, false) ? SwapResult::kUndone : SwapResult::kFailed;
}

// What a restore stopped before its note left: its staging folder, a note written in part.
// Nothing of the installation stands on them.
void LeftoversClear(const fs::path& install) {
  std::error_code ec;
  for (const fs::path& p : {install / kSwapStaging, install / (std::string(kSwapNote) + ".part")}) {
    if (!Exists(p)) continue;
    fs::remove_all(p, ec);
    errorlog(String(("InstallSwap : " + p.filename().string() + " of a stopped restore cleared").c_str()));
  }
}

}  // namespace

std::vector<std::string> ProfileJournals(const std::string& profile) {
  return {profile + "-wal", profile + "-shm", profile + "-journal"};
}

SwapResult SwapRun(const InstallSwap& swap) {
  if (!NoteWrite(swap)) return SwapResult::kFailed;
  return Carry(swap);
}

SwapHold::SwapHold(const fs::path& install, int waitMs) {
  const std::string path = (install / "qdswap.lck").string();
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  for (;;) {
    std::unique_ptr<dos::File> f;
    int rc = dos::File::Open(path, dos::Share::kShared, &f);
    if (rc == ENOENT) {
      rc = dos::File::Create(path, dos::Share::kShared, {}, &f);
      if (rc == EEXIST) rc = dos::File::Open(path, dos::Share::kShared, &f);
    }
    if (rc == 0 && f->lock(0, 1) == 0) {
      file_ = std::move(f);
      return;
    }
    if (rc != 0 && rc != EAGAIN) return;
    if (std::chrono::steady_clock::now() >= until) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

SwapHold::~SwapHold() {
  if (file_) file_->unlock(0, 1);
}

SwapResult SwapFinish(const fs::path& install) {
  const bool noted = Exists(install / kSwapNote);
  if (!noted && !Exists(install / kSwapStaging) && !Exists(install / (std::string(kSwapNote) + ".part")))
    return SwapResult::kDone;  // no restore left anything
  // A living restore's staging and swap are its own; a swap under way is waited for, so that
  // this program reads the installation once it is whole.
  const SwapHold hold(install, noted ? SwapHold::kSwapWaitMs : 0);
  if (!hold.held()) return SwapResult::kDone;
  InstallSwap s;
  if (!Exists(install / kSwapNote)) {
    LeftoversClear(install);
    return SwapResult::kDone;
  }
  if (!NoteRead(install, &s)) {
    errorlog(String("InstallSwap : the note cannot be read"));
    return SwapResult::kFailed;
  }
  const SwapResult r = Carry(s);
  if (r == SwapResult::kUndone) errorlog(String("InstallSwap : a stopped restore was taken back"));
  return r;
}
