// The restore run. Nothing of the installation is touched until the set has been checked
// whole and staged complete beside the data: a zipped set is unpacked on its drive first,
// then only files that belong in the installation (profiles at the top, files of "folio.*"
// directories, never a link) are copied into the staging folder. The staged entries are
// then swapped in by renames under a note (store/InstallSwap.h), what stood there moved
// aside into a dated folder: a stop anywhere leaves the old data or the new one.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <future>
#include <iterator>
#include <optional>
#include <set>

#include "archives/Runner.h"
#include "archives/Runs.h"
#include "platform/dos/FaultCount.h"
#include "platform/dos/Holders.h"
#include "platform/gui/core/Date.h"
#include "platform/pm/pmwin.h"
#include "store/ErrorLog.h"
#include "store/Frame.h"
#include "store/InstallSwap.h"
#include "store/LanguageText.h"

namespace archives {

namespace {

bool Fail(const RunLog& log, std::int32_t text, const std::string& what, const std::string& detail = "") {
  errorlog(String(("RestoreRun : " + what).c_str()));
  log.failure(text, detail);
  return false;
}

struct Removed {
  fs::path dir;
  ~Removed() {
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }
};

// The name of a staged file inside the installation. An archive written with paths as the
// system gives them holds the installation's own path (without its root) before the name.
fs::path InstallationName(const fs::path& staged, const fs::path& from, const fs::path& install) {
  const fs::path rel = staged.lexically_relative(from);
  const fs::path inside = install.relative_path();
  auto r = rel.begin();
  for (auto i = inside.begin(); i != inside.end(); ++i, ++r)
    if (r == rel.end() || *r != *i) return rel;
  fs::path rest;
  for (; r != rel.end(); ++r) rest /= *r;
  return rest;
}

// The set's files that belong in the installation copied into the staging folder, side by
// side, each copy checked; the first failure in name order is told.
bool Stage(const fs::path& from, const fs::path& staging, const fs::path& install, const RunLog& log) {
  std::error_code ec;
  std::vector<fs::path> files;
  for (auto it = fs::recursive_directory_iterator(from, ec); it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->symlink_status(ec).type() == fs::file_type::regular) files.push_back(it->path());
  if (ec) return Fail(log, kTextStepFailed, "read " + from.string());
  std::sort(files.begin(), files.end());
  fs::path made;  // the last folder made: the files come in name order, a folder's together
  std::vector<std::pair<fs::path, fs::path>> copies;  // from the set, into the staging folder
  for (const fs::path& f : files) {
    const fs::path name = InstallationName(f, from, install);
    if (name == kSetListName) continue;
    if (!RestorablePath(name)) {
      log.line(StrFromTable(kTextLeftOut).str() + ": " + name.string());
      continue;
    }
    const fs::path target = staging / name;
    if (target.parent_path() != made) {
      fs::create_directories(target.parent_path(), ec);
      if (!fs::is_directory(target.parent_path(), ec)) return Fail(log, kTextNoFolder, "create " + target.parent_path().string());
      made = target.parent_path();
    }
    copies.emplace_back(f, target);
  }
  std::vector<char> copied(copies.size(), 0);
  SideBySide(copies.size(), [&](std::size_t i) {
    copied[i] = dos::FaultBeforeWrite() == 0 && CopyFileBytes(copies[i].first, copies[i].second);
  });
  for (std::size_t i = 0; i < copies.size(); ++i)
    if (!copied[i])
      return Fail(log, kTextStepFailed, "copy " + copies[i].first.string(),
                  copies[i].second.lexically_relative(staging).generic_string());
  return true;
}

bool IsEntryOfInstallation(const fs::path& entry) {
  std::error_code ec;
  const std::string name = entry.filename().string();
  std::string lower = name;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower.rfind("folio.", 0) == 0) return fs::is_directory(entry, ec);
  return RestorablePath(fs::path(name)) && fs::symlink_status(entry, ec).type() == fs::file_type::regular;
}

// The swap: every staged entry put in place; every profile and data directory of the
// installation that the set does not hold moved aside with what the set replaces, the
// profiles' journals with them.
InstallSwap SwapOf(const fs::path& install, const fs::path& staging, double now) {
  InstallSwap s;
  s.install = install;
  s.staging = staging;
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", GuiYear(now), GuiMonth(now), GuiDay(now),
                GuiHour(now), GuiMinute(now), GuiSecond(now));
  s.aside = install / (std::string("before-restore-") + stamp);
  std::error_code ec;
  for (int n = 2; fs::exists(s.aside, ec); ++n)
    s.aside = install / (std::string("before-restore-") + stamp + "." + std::to_string(n));
  std::set<std::string> staged;
  for (const auto& e : fs::directory_iterator(staging, ec)) staged.insert(e.path().filename().string());
  s.in.assign(staged.begin(), staged.end());
  std::vector<std::string> existing;
  for (const auto& e : fs::directory_iterator(install, ec))
    if (IsEntryOfInstallation(e.path())) existing.push_back(e.path().filename().string());
  std::sort(existing.begin(), existing.end());
  for (const std::string& name : existing) {
    if (!staged.count(name)) s.out.push_back(name);
    if (!fs::is_directory(install / name, ec))
      for (const std::string& journal : ProfileJournals(name))
        if (fs::exists(install / journal, ec)) s.out.push_back(journal);
  }
  return s;
}

// What a restore replaces: the profiles at the top with their journals, and the data
// directories with everything in them (the modules and logs beside them stay).
bool Replaced(const fs::path& relative) {
  std::string top = relative.begin()->string();
  for (char& c : top) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (top.rfind("folio.", 0) == 0) return true;
  if (std::distance(relative.begin(), relative.end()) != 1) return false;
  for (const char* tail : {"-wal", "-shm", "-journal"})
    if (top.size() > std::strlen(tail) && top.compare(top.size() - std::strlen(tail), std::string::npos, tail) == 0)
      top.erase(top.size() - std::strlen(tail));
  return RestorablePath(fs::path(top));
}

// A program that holds a file the restore replaces would go on with the old one.
bool NobodyHolds(const std::vector<dos::FileHolder>& holders, const RunLog& log) {
  if (holders.empty()) return true;
  const dos::FileHolder& h = holders.front();
  return Fail(log, kTextSuiteOpen, "held by " + std::to_string(h.pid) + " " + h.file,
              h.program + " (" + std::to_string(h.pid) + "): " + h.file);
}

// The suite's programs open with no file held (the desk, the category editor, the reminders
// calendar, the year archives...) still keep what they read of the card and of the suite's
// profiles, and write it back when they close, over what the restore put in place: each is
// named, and nothing is restored while one is open.
std::vector<std::string> SuitePrograms() {
  const int own = static_cast<int>(::getpid());
  return SuiteWindows([own](int pid, const std::string&) { return pid != own; });
}

bool NoProgramOpen(const std::vector<std::string>& open, const RunLog& log) {
  if (open.empty()) return true;
  std::string names;
  for (const std::string& p : open) names += (names.empty() ? "" : ", ") + p;
  return Fail(log, kTextSuiteOpen, "open: " + names, names);
}

// The set read whole (unpacked first when zipped, then checked against its list) and staged.
// A zipped set is unpacked only once nobodyHolds has answered yes.
bool ReadSet(const RestorePlan& plan, const std::function<bool()>& nobodyHolds, Removed& unpacked, Removed& staging,
             const RunLog& log) {
  const fs::path root = BackupRoot(plan.drive);
  std::error_code ec;
  fs::path from = SetDirectory(root, plan.set);
  if (fs::exists(ArchiveFile(root, plan.set), ec)) {
    if (!nobodyHolds()) return false;
    unpacked.dir = root / ("restore." + std::to_string(plan.set));
    fs::remove_all(unpacked.dir, ec);
    fs::create_directories(unpacked.dir, ec);
    if (!fs::is_directory(unpacked.dir, ec)) return Fail(log, kTextNoFolder, "create " + unpacked.dir.string());
    const int code = RunCommand(plan.unzipProgram, {"-o", ArchiveName(root, plan.set).string(), "-d", unpacked.dir.string()},
                                unpacked.dir.string(), log.line);
    if (code != 0) return Fail(log, kTextStepFailed, plan.unzipProgram + " = " + std::to_string(code));
    from = unpacked.dir;
  }
  const std::string missing = SetTreeCheck(from);
  if (!missing.empty()) return Fail(log, kTextSetDamaged, "set " + std::to_string(plan.set) + " lacks " + missing, missing);

  staging.dir = plan.install / kSwapStaging;
  fs::remove_all(staging.dir, ec);
  fs::create_directories(staging.dir, ec);
  if (!fs::is_directory(staging.dir, ec)) return Fail(log, kTextNoFolder, "create " + staging.dir.string());
  if (!Stage(from, staging.dir, plan.install, log)) return false;
  // On disk before the note names them: else a power cut after the swap could leave short
  // or empty files in place, the old ones only aside.
  if (!FlushTree(staging.dir)) return Fail(log, kTextStepFailed, "flush " + staging.dir.string(), staging.dir.filename().string());
  return true;
}

}  // namespace

std::vector<std::string> SuiteWindows(const std::function<bool(int pid, const std::string& title)>& counts) {
  std::vector<std::string> titles;
  for (const SWITCHENTRY& e : WinQuerySwitchList()) {
    if (e.title.rfind("QD [", 0) != 0 || !counts(e.pid, e.title)) continue;
    if (std::find(titles.begin(), titles.end(), e.title) == titles.end()) titles.push_back(e.title);
  }
  return titles;
}

bool RestoreRun(const RestorePlan& plan, const RunLog& log) {
  const fs::path setDir = SetDirectory(BackupRoot(plan.drive), plan.set);
  std::error_code ec;
  bool listed = false;
  for (const SetInfo& s : ListSets(BackupRoot(plan.drive))) listed = listed || s.set == plan.set;
  if (plan.set < kFirstSet || plan.set > kLastSet || !fs::is_directory(setDir, ec) || !listed)
    return Fail(log, kTextNoSet, "no set " + setDir.string());
  // The first look at the process table runs beside the reading of the set; its answer is
  // told before any failure of the reading, which waits for it.
  struct Look {
    std::vector<dos::FileHolder> holders;
    std::vector<std::string> programs;
  };
  std::future<Look> look = std::async(std::launch::async, [install = plan.install] {
    return Look{dos::FileHolders(install, Replaced), SuitePrograms()};
  });
  std::optional<bool> answer;
  const auto nobodyHolds = [&] {
    if (!answer) {
      const Look seen = look.get();
      answer = NobodyHolds(seen.holders, log) && NoProgramOpen(seen.programs, log);
    }
    return *answer;
  };
  // One restore at a time, and none of a start's finishing beside it.
  const SwapHold hold(plan.install, 0);
  if (!hold.held()) {
    look.wait();
    return Fail(log, kTextSuiteOpen, "another restore runs", (plan.install / "qdswap.lck").string());
  }
  std::optional<std::pair<std::int32_t, std::string>> told;
  const RunLog waiting{log.line, [&](std::int32_t text, const std::string& detail) { told.emplace(text, detail); }};
  log.line(StrFromTable(kTextRestoring).str() + "..");
  Removed unpacked, staging;
  const bool staged = ReadSet(plan, nobodyHolds, unpacked, staging, waiting);
  if (!nobodyHolds()) return false;
  if (!staged) {
    if (told) log.failure(told->first, told->second);
    return false;
  }

  // Asked again: a program may have started while the set was staged.
  if (!NobodyHolds(dos::FileHolders(plan.install, Replaced), log)) return false;
  const InstallSwap swap = SwapOf(plan.install, staging.dir, GuiNow());
  switch (SwapRun(swap)) {
    case SwapResult::kDone:
      staging.dir.clear();
      if (fs::exists(swap.aside, ec)) log.line(StrFromTable(kTextSetAside).str() + ": " + swap.aside.filename().string());
      return true;
    case SwapResult::kUnflushed:
      // The set stands in place, on disk; only the note's removal may not be.
      staging.dir.clear();
      return Fail(log, kTextStepFailed, "flush " + plan.install.string(), kSwapNote);
    case SwapResult::kUndone: return Fail(log, kTextRestoreUndone, "swap undone");
    case SwapResult::kFailed: break;
  }
  // A note that stands is left, with its staging folder, to the next start of a program,
  // which finishes or undoes what is left; so is the staging of a swap that got past its note
  // (its aside folder made), whose note's removal may not be on disk.
  if (fs::exists(plan.install / kSwapNote, ec) || fs::exists(swap.aside, ec)) staging.dir.clear();
  return Fail(log, kTextRestoreUndone, "swap failed");
}

}  // namespace archives
