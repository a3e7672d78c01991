// The backup run: the root and the set directory made, the old set removed first, the
// profiles and every data directory copied (or staged and packed by the archiver), and then
// "NextIndex", the set's stamp and "rLastActualBackup" written last.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <future>
#include <memory>
#include <optional>

#include "archives/Runner.h"
#include "archives/Runs.h"
#include "platform/gui/core/Date.h"
#include "platform/gui/core/Sound.h"
#include "platform/dos/FaultCount.h"
#include "platform/dos/Holders.h"
#include "platform/prf/HandOver.h"
#include "shared/profile/Profile.h"
#include "store/AccountWriteLock.h"
#include "store/ErrorLog.h"
#include "store/Frame.h"
#include "store/LanguageText.h"

namespace archives {

namespace {

std::string Said(std::int32_t text) { return StrFromTable(text).str() + ".."; }

// A run's failure: the box told, the run ended.
bool Fail(const RunLog& log, std::int32_t text, const std::string& what, const std::string& detail = "") {
  errorlog(String(("BackupRun : " + what).c_str()));
  log.failure(text, detail);
  return false;
}

bool MakeDirectory(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  return fs::is_directory(dir, ec);
}

// The old set goes whole, its stamp first, so a set half replaced is never listed.
bool PrepareSet(const fs::path& root, int set, const RunLog& log) {
  std::error_code ec;
  if (fs::exists(SetDirectory(root, set), ec) || fs::exists(StampFile(root, set), ec)) {
    log.line(Said(kTextReplacingSet));
    std::string step;
    if (!RemoveSet(root, set, &step)) return Fail(log, kTextNotRemoved, "RemoveSet (" + step + ")");
  } else {
    log.line(Said(kTextMakingSet));
  }
  if (!MakeDirectory(SetDirectory(root, set))) return Fail(log, kTextNoFolder, "create " + SetDirectory(root, set).string());
  return true;
}

// The card of a data directory "folio.N" (0: not a card's), and the accounts whose record
// sets lie in it (the numbers of its "N.DTA" files), ascending.
short CardOf(const fs::path& dir) {
  const std::string name = dir.filename().string();
  const std::string number = name.substr(name.find('.') + 1);
  if (number.empty() || number.size() > 4 || number.find_first_not_of("0123456789") != std::string::npos) return 0;
  return static_cast<short>(std::stoi(number));
}
std::vector<short> AccountsOf(const std::vector<fs::path>& files) {
  std::vector<short> out;
  for (const fs::path& f : files) {
    std::string ext = f.extension().string(), stem = f.stem().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".dta" && !stem.empty() && stem.size() <= 4 && stem.find_first_not_of("0123456789") == std::string::npos)
      out.push_back(static_cast<short>(std::stoi(stem)));
  }
  std::sort(out.begin(), out.end());
  return out;
}

// What stopped a card's copy, told by the run's own thread: the text of the box, what the
// error log gets and what the box names.
struct CardFailure {
  std::int32_t text = 0;
  std::string what, detail;
};

// A card's directory is copied while no save of its accounts runs: every account's writer
// lock is taken (ascending, as saves take them), so the record files and the card profile's
// counts come from one moment. Saves wait meanwhile; one that does not end in time ends the
// backup, naming the program.
std::optional<CardFailure> CopyCard(const fs::path& dir, const fs::path& target) {
  const std::vector<fs::path> files = DataFiles(dir);
  std::vector<std::unique_ptr<AccountWriteLock>> locks;
  if (const short card = CardOf(dir); card > 0)
    for (short account : AccountsOf(files)) {
      locks.push_back(std::make_unique<AccountWriteLock>(card, std::initializer_list<short>{account},
                                                         AccountWriteLock::kSaveWaitMs));
      if (!locks.back()->held()) {
        const std::vector<dos::FileHolder> holders = dos::FileHolders(dir);
        const std::string who = holders.empty() ? std::string() : holders.front().program + " (" + std::to_string(holders.front().pid) + ")";
        return CardFailure{kTextCardBusy, "lock " + dir.string() + " " + std::to_string(account), who};
      }
    }
  for (const fs::path& f : files)
    if (!CopyDataFile(f, target / f.filename(), CopyInto::kSet))
      return CardFailure{kTextStepFailed, "copy " + f.string(), f.filename().string()};
  return std::nullopt;
}

// The cards are copied side by side: each holds only its own card's locks, and the kernel's
// copy of one file does not wait for another's. The first failure in card order is the run's.
bool CopyCards(const std::vector<fs::path>& dirs, const fs::path& target, const RunLog& log) {
  std::vector<std::optional<CardFailure>> failed(dirs.size());
  SideBySide(dirs.size(), [&](std::size_t i) { failed[i] = CopyCard(dirs[i], target / dirs[i].filename()); });
  for (const std::optional<CardFailure>& f : failed)
    if (f) return Fail(log, f->text, f->what, f->detail);
  return true;
}

// Copies the profiles and the data directories' files into target; each data directory
// gets its directory in the set too, even when its files go into an archive. The set's list
// of files comes last.
bool CopyInstallation(const fs::path& install, const fs::path& target, const fs::path& setDir, const RunLog& log) {
  for (const fs::path& p : ProfileFiles(install))
    if (!CopyDataFile(p, target / p.filename(), CopyInto::kSet))
      return Fail(log, kTextStepFailed, "copy " + p.string(), p.filename().string());
  const std::vector<fs::path> dirs = DataDirectories(install);
  for (const fs::path& d : dirs)
    if (!MakeDirectory(setDir / d.filename()) || !MakeDirectory(target / d.filename()))
      return Fail(log, kTextNoFolder, "create " + (target / d.filename()).string());
  if (!CopyCards(dirs, target, log)) return false;
  if (!SetListWrite(target)) return Fail(log, kTextStepFailed, "list " + target.string(), kSetListName);
  return true;
}

// The zip form: a consistent copy staged beside the set, packed by the archiver run in the
// staging directory with each file named relative to it, so the archive holds paths that a
// restore can check against the installation.
bool PackInstallation(const BackupPlan& plan, const fs::path& root, int set, const RunLog& log) {
  const fs::path stage = root / ("staging." + std::to_string(set));
  std::error_code ec;
  fs::remove_all(stage, ec);
  if (!MakeDirectory(stage)) return Fail(log, kTextNoFolder, "create " + stage.string());
  struct Cleanup {
    fs::path dir;
    ~Cleanup() {
      std::error_code e;
      fs::remove_all(dir, e);
    }
  } cleanup{stage};
  if (!CopyInstallation(plan.install, stage, SetDirectory(root, set), log)) return false;
  std::vector<std::string> args{ArchiveName(root, set).string()};
  for (auto it = fs::recursive_directory_iterator(stage, ec); it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file(ec)) args.push_back(it->path().lexically_relative(stage).string());
  const int code = RunCommand(plan.zipProgram, args, stage.string(), log.line);
  if (code != 0) return Fail(log, kTextStepFailed, plan.zipProgram + " = " + std::to_string(code));
  if (!fs::exists(ArchiveFile(root, set), ec)) return Fail(log, kTextStepFailed, "no " + ArchiveFile(root, set).string());
  return true;
}

bool StampWrite(const fs::path& root, int set, double start) {
  if (dos::FaultBeforeWrite() != 0) return false;  // a test's failed write
  unsigned char bytes[SetStamp::kSize];
  SetStamp::Of(start).encode(bytes);
  std::ofstream out(StampFile(root, set), std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
  out.close();
  return static_cast<bool>(out);
}

bool LastBackupWrite(const fs::path& install, double start) {
  const double value = LastBackupValue(start);
  unsigned char bytes[8];
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);  // the stored double: IEEE 754, little-endian
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
  ProfileHandle hub{String(HubProfile(install).string().c_str())};
  return hub && PrfPutStruct(hub.get(), "LastBackup", "rLastActualBackup", bytes, 8, 1) == 0;
}

// A backup that fails once its number has moved lists no set: the stamp goes, and only once
// its removal is on disk does the number come back, so that a retry writes this set again
// and not the next (an older listed set). A second failure (the removal not on disk, or the
// number not put back) leaves the number past its set, which stays unlisted: the next
// backup writes the set after it, replacing one old set more than it would have.
bool TakeBack(const fs::path& root, int set, const RunLog& log, const std::string& what, const std::string& detail = "") {
  const fs::path stamp = StampFile(root, set);
  std::error_code ec;
  fs::remove(stamp, ec);
  const bool gone = !fs::exists(stamp, ec) && !ec && Flush(root);
  if (gone) NextSetWrite(root, set);
  return Fail(log, kTextStepFailed, what, detail.empty() ? stamp.filename().string() : detail);
}

}  // namespace

double LastBackupValue(double start) {
  return GuiDateTime(GuiYear(start), GuiMonth(start), GuiDay(start), 1, 1, 1, 1);
}

bool BackupRun(const BackupPlan& plan, const RunLog& log) {
  const fs::path root = BackupRoot(plan.drive);
  std::error_code ec;
  // Which data goes into the set: that of this program's installation, the desk's that
  // started it, never another installation's on the same machine.
  log.line(StrFromTable(kTextBackingUp).str() + " " + plan.install.string());
  if (!fs::exists(root, ec)) {
    log.line(Said(kTextMakingRoot));
    if (!MakeDirectory(root)) return Fail(log, kTextNoFolder, "create " + root.string());
  }
  // A root profile that cannot be opened would take no next number: refused before the set
  // it names is removed, else each try would remove one and fail.
  const fs::path ini = RootProfile(root);
  const std::string iniName = ini.filename().string();
  if (PrfProfileUnreadable(ini.c_str())) return Fail(log, kTextStepFailed, "unreadable " + ini.string(), iniName);
  if (!prf::HandOverProfile(ini.string())) return Fail(log, kTextStepFailed, "take over " + ini.string(), iniName);
  // The date goes into the installation's "qdhub.ini" last: one of an older release is taken
  // over first, or the date would be kept only in this program's memory. The program's start
  // did so already, but a restore in this program may since have put an older one back.
  const fs::path hub = HubProfile(plan.install);
  const std::string hubName = hub.filename().string();
  if (!prf::HandOverProfile(hub.string())) return Fail(log, kTextStepFailed, "take over " + hub.string(), hubName);
  const int set = NextSet(root);
  // A root's first backup makes the root's profile (empty: naming no set yet) beside the
  // copy, so that the profile's waits for the disk fall within the copy's time.
  std::future<void> indexMade;
  if (!fs::exists(ini, ec))
    indexMade = std::async(std::launch::async, [ini] { ProfileHandle made{String(ini.string().c_str())}; });
  log.line(Said(kTextSet) + std::to_string(set));
  if (!PrepareSet(root, set, log)) return false;
  log.line(Said(kTextCopying));
  const fs::path setDir = SetDirectory(root, set);
  if (plan.zip ? !PackInstallation(plan, root, set, log) : !CopyInstallation(plan.install, setDir, setDir, log))
    return false;
  // The set on disk before its stamp lists it: else a power cut could leave a listed set of
  // short or empty files.
  if (!FlushTree(setDir) || (plan.zip && !Flush(ArchiveFile(root, set))))
    return Fail(log, kTextStepFailed, "flush " + setDir.string(), setDir.filename().string());
  // The set is whole. The number passes it before its stamp lists it: a stop between the
  // two leaves a set that is not listed, never a listed one that the next backup, given
  // the same number, would remove to write again.
  if (indexMade.valid()) indexMade.wait();
  if (!NextSetWrite(root, set + 1)) return Fail(log, kTextStepFailed, "NextIndex", iniName);
  const std::string stamp = StampFile(root, set).filename().string();
  if (!StampWrite(root, set, plan.start)) return TakeBack(root, set, log, "stamp " + stamp);
  if (!Flush(StampFile(root, set)) || !Flush(root)) return TakeBack(root, set, log, "flush " + stamp);
  // The desk's reminder date only for a set that is listed.
  if (!LastBackupWrite(plan.install, plan.start)) return TakeBack(root, set, log, "rLastActualBackup", hubName);
  return true;
}

}  // namespace archives
