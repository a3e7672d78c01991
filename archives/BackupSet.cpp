/*
 * Lays out the numbered backup sets under a drive's root and does the disk work a backup needs:
 * next number, copying, file list, flushing and removal. Nothing is shared in memory; a set's
 * state lies in its directory, its stamp "index.N" and the number in the root's profile. A set is
 * listed by its stamp, so the backup run copies the data, writes the file list, flushes, moves the
 * number on and writes the stamp last. SetTreeCheck and RestorablePath judge a set's files by the
 * same name rules that choose what is copied, so a change to one side must be made to the other.
 */
#include "archives/BackupSet.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/dos/FaultCount.h"
#include "platform/gui/core/Date.h"
#include "platform/prf/BinaryProfile.h"
#include "platform/prf/ProfileCopy.h"
#include "shared/profile/Profile.h"

namespace archives {

namespace {

// The cast to unsigned char is needed because tolower is undefined for negative values, which a
// plain char above 0x7F can be.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Sorted, because a directory is read in no fixed order. A directory that cannot be opened gives
// an empty list, like an empty one. Links to files are left out, but a link to a directory counts
// as a directory, since is_directory follows it.
std::vector<fs::path> Entries(const fs::path& dir, bool directories) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    std::error_code typeEc;
    if (directories ? e.is_directory(typeEc) : (e.is_regular_file(typeEc) && !e.is_symlink(typeEc)))
      out.push_back(e.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

bool IsDataDirectoryName(const std::string& name) { return Lower(name).rfind("folio.", 0) == 0; }
bool IsProfileName(const std::string& name) {
  const std::string l = Lower(name);
  // The length test refuses a file named just ".ini".
  return l.size() > 4 && l.compare(l.size() - 4, 4, ".ini") == 0;
}
// These are the tails SQLite gives the side files of a database. The match is on exact case,
// unlike the other name tests here.
bool IsJournalName(const std::string& name) {
  for (const char* tail : {"-wal", "-shm", "-journal"}) {
    const std::string t(tail);
    if (name.size() > t.size() && name.compare(name.size() - t.size(), t.size(), t) == 0) return true;
  }
  return false;
}

const char* kIndexApp = "Archives";
const char* kIndexKey = "NextIndex";

}  // namespace

// Each field takes two bytes, low byte first whatever the machine's own order: the year 2024 is
// 0x07E8 and is stored as E8 07.
void SetStamp::encode(unsigned char (&out)[kSize]) const {
  const std::int16_t v[5] = {year, month, day, hour, minute};
  for (int i = 0; i < 5; ++i) {
    const auto u = static_cast<std::uint16_t>(v[i]);
    out[2 * i] = static_cast<unsigned char>(u & 0xFF);
    out[2 * i + 1] = static_cast<unsigned char>(u >> 8);
  }
}

// Checks the length but not the values; sane() does that. Each byte goes through unsigned char,
// else one such as E8 would be sign-extended and overwrite the high half with ones.
std::optional<SetStamp> SetStamp::decode(const std::string& bytes) {
  if (bytes.size() != kSize) return std::nullopt;
  std::int16_t v[5];
  for (int i = 0; i < 5; ++i)
    v[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[2 * i])) |
                                     static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[2 * i + 1])) << 8);
  return SetStamp{v[0], v[1], v[2], v[3], v[4]};
}

// The table allows February 29 days, and the last test takes the 29th back outside leap years: 29
// February 2000 passes, 29 February 2100 does not. The month's range is checked first because it
// indexes the table.
bool SetStamp::sane() const {
  static constexpr int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1901 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || minute < 0 || minute > 59) return false;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kDays[month - 1] && !(month == 2 && day == 29 && !leap);
}

SetStamp SetStamp::Of(double moment) {
  return SetStamp{static_cast<std::int16_t>(GuiYear(moment)), static_cast<std::int16_t>(GuiMonth(moment)),
                  static_cast<std::int16_t>(GuiDay(moment)), static_cast<std::int16_t>(GuiHour(moment)),
                  static_cast<std::int16_t>(GuiMinute(moment))};
}

fs::path BackupRoot(const fs::path& drive) { return drive / "qd322.bak"; }
fs::path RootProfile(const fs::path& root) { return root / "archives.ini"; }
fs::path HubProfile(const fs::path& install) { return install / "qdhub.ini"; }
fs::path SetDirectory(const fs::path& root, int set) { return root / std::to_string(set); }
fs::path StampFile(const fs::path& root, int set) { return root / ("index." + std::to_string(set)); }
// The name handed to the archiver has no ending, while the backup run then looks for the file with
// ".zip": for set 3 these are "3/3" and "3/3.zip" under the root.
fs::path ArchiveName(const fs::path& root, int set) { return SetDirectory(root, set) / std::to_string(set); }
fs::path ArchiveFile(const fs::path& root, int set) {
  return SetDirectory(root, set) / (std::to_string(set) + ".zip");
}

int NextSet(const fs::path& root) {
  // Only looked at: a root without its profile yet is read as naming set 1.
  std::error_code ec;
  if (!fs::exists(RootProfile(root), ec)) return kFirstSet;
  ProfileHandle ini{String(RootProfile(root).string().c_str())};
  unsigned char b[2] = {};
  if (!ini || PrfGetStruct(ini.get(), kIndexApp, kIndexKey, b, 2, 1) != 0) return kFirstSet;
  const auto n = static_cast<std::int16_t>(static_cast<std::uint16_t>(b[0] | b[1] << 8));
  // The numbers wrap here, not where they are written: after the last set the backup run stores
  // kLastSet + 1, which is out of range and so reads as the first set again. A damaged number ends
  // the same way.
  return n >= kFirstSet && n <= kLastSet ? n : kFirstSet;
}

// Stores the number unchecked, in the byte order NextSet reads. False means it was not stored.
bool NextSetWrite(const fs::path& root, int next) {
  ProfileHandle ini{String(RootProfile(root).string().c_str())};
  const auto u = static_cast<std::uint16_t>(next);
  const unsigned char b[2] = {static_cast<unsigned char>(u & 0xFF), static_cast<unsigned char>(u >> 8)};
  return ini && PrfPutStruct(ini.get(), kIndexApp, kIndexKey, b, 2, 1) == 0;
}

// Tries each possible number instead of reading the directory, so the list is in number order. A
// stamp that is a link, has the wrong size, cannot be read or holds an impossible date leaves its
// set out without an error.
std::vector<SetInfo> ListSets(const fs::path& root) {
  std::vector<SetInfo> out;
  for (int n = kFirstSet; n <= kLastSet; ++n) {
    std::error_code ec;
    const fs::path file = StampFile(root, n);
    if (fs::symlink_status(file, ec).type() != fs::file_type::regular || fs::file_size(file, ec) != SetStamp::kSize)
      continue;
    std::ifstream in(file, std::ios::binary);
    if (!in) continue;
    std::string bytes(SetStamp::kSize, '\0');
    if (!in.read(bytes.data(), SetStamp::kSize)) continue;
    const auto stamp = SetStamp::decode(bytes);
    if (!stamp || !stamp->sane()) continue;
    out.push_back(SetInfo{n, *stamp, fs::exists(ArchiveFile(root, n), ec)});
  }
  return out;
}

namespace {

// Paths are relative to dir and sorted. Links are neither listed nor followed.
std::vector<fs::path> TreeFiles(const fs::path& dir) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->symlink_status(ec).type() == fs::file_type::regular) out.push_back(it->path().lexically_relative(dir));
  std::sort(out.begin(), out.end());
  return out;
}

bool Readable(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  char c;
  // Reading one byte proves the file can be read; an empty file passes through eof().
  return in && (in.read(&c, 1) || in.eof());
}

// A set of an older release: what every restore needs of it.
std::string OlderSetCheck(const fs::path& dir) {
  std::error_code ec;
  if (fs::symlink_status(dir / "qdhub.ini", ec).type() != fs::file_type::regular) return "qdhub.ini";
  for (const fs::path& rel : TreeFiles(dir)) {
    const std::string ext = Lower(rel.extension().string());
    if ((ext != ".dta" && ext != ".idx") || !RestorablePath(rel)) continue;
    // Record files come in pairs, and either half asks for the other: "folio.3/19.DTA" needs
    // "folio.3/19.IDX", in any case of letters. The name returned is that of the missing half.
    const fs::path other = dir / rel.parent_path() / (rel.stem().string() + (ext == ".dta" ? ".IDX" : ".DTA"));
    bool found = false;
    for (const fs::path& p : Entries(other.parent_path(), false)) found = found || Lower(p.filename().string()) == Lower(other.filename().string());
    if (!found) return (rel.parent_path() / other.filename()).generic_string();
  }
  return "";
}

}  // namespace

// Writes one line per file, size then path, as in "1024 folio.3/19.DTA". It must run after the
// last copy, since the sizes are taken from the files as they lie there. The list leaves itself
// out, as its own size is not settled until it is written.
bool SetListWrite(const fs::path& dir) {
  std::string text;
  for (const fs::path& rel : TreeFiles(dir)) {
    if (rel == kSetListName) continue;
    std::error_code ec;
    const auto size = fs::file_size(dir / rel, ec);
    if (ec) return false;
    text += std::to_string(size) + " " + rel.generic_string() + "\n";
  }
  std::ofstream out(dir / kSetListName, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  return static_cast<bool>(out);
}

// Returns "" for a set that fits its list, else the name of the first file that does not, or of
// the list itself when a line is malformed. A set without a list is held to the older, weaker
// rule.
std::string SetTreeCheck(const fs::path& dir) {
  std::error_code ec;
  const fs::path list = dir / kSetListName;
  if (fs::symlink_status(list, ec).type() != fs::file_type::regular) return OlderSetCheck(dir);
  std::ifstream in(list, std::ios::binary);
  std::string line;
  bool any = false, profile = false;
  while (std::getline(in, line)) {
    const auto space = line.find(' ');
    // The first character that is not a digit must be the first space, and something must stand
    // before it. Later spaces belong to the name: "12 a b.ini" is size 12 and name "a b.ini".
    if (space == 0 || space == std::string::npos || line.find_first_not_of("0123456789") != space) return kSetListName;
    const std::string name = line.substr(space + 1);
    const fs::path file = dir / fs::path(name);
    // The order matters: the name must pass RestorablePath before the disk is asked about it, so a
    // path such as "../x.ini" is refused without being looked up.
    if (name.empty() || !RestorablePath(fs::path(name)) || fs::symlink_status(file, ec).type() != fs::file_type::regular ||
        std::to_string(fs::file_size(file, ec)) != line.substr(0, space) || !Readable(file))
      return name.empty() ? std::string(kSetListName) : name;
    any = true;
    profile = profile || name == "qdhub.ini";
  }
  if (!any || !profile) return "qdhub.ini";
  return "";
}

// Stops at the first part that will not go and names it in failedStep, which may be null and is
// left alone on success. Parts already gone are skipped, so a removal that broke off can be run
// again.
bool RemoveSet(const fs::path& root, int set, std::string* failedStep) {
  std::error_code ec;
  auto step = [&](const char* name, bool ok) {
    if (!ok && failedStep) *failedStep = name;
    return ok;
  };
  if (fs::exists(StampFile(root, set), ec) && !step("index", fs::remove(StampFile(root, set), ec))) return false;
  if (fs::exists(ArchiveFile(root, set), ec) && !step("zip", fs::remove(ArchiveFile(root, set), ec))) return false;
  if (fs::exists(SetDirectory(root, set), ec)) {
    fs::remove_all(SetDirectory(root, set), ec);
    if (!step("path", !ec)) return false;
  }
  return true;
}

// The installation is the directory the process runs in, asked anew at each call; the path is
// empty if it cannot be told.
fs::path InstallationDirectory() {
  std::error_code ec;
  return fs::current_path(ec);
}

std::vector<fs::path> ProfileFiles(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const fs::path& p : Entries(dir, false))
    if (IsProfileName(p.filename().string())) out.push_back(p);
  return out;
}

std::vector<fs::path> DataDirectories(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const fs::path& p : Entries(dir, true))
    if (IsDataDirectoryName(p.filename().string())) out.push_back(p);
  return out;
}

// Side files must stay out: RestorablePath refuses their names, so a set whose list held one would
// fail SetTreeCheck.
std::vector<fs::path> DataFiles(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const fs::path& p : Entries(dir, false))
    if (!IsJournalName(p.filename().string())) out.push_back(p);
  return out;
}

std::uint64_t BackupEstimate(const fs::path& install) {
  std::uint64_t total = 0;
  for (const fs::path& d : DataDirectories(install))
    for (const fs::path& f : DataFiles(d)) {
      std::error_code ec;
      const auto size = fs::file_size(f, ec);
      // On an error file_size returns the largest value, which would wrap the total, so such a
      // file counts as nothing.
      if (!ec) total += size;
    }
  return total;
}

// Calls job once for each index below count and returns when all are done. The calling thread
// works too, so two jobs start one more thread and none start no thread. Jobs run at the same
// time, so each should write only to its own slot, and none may throw: an exception leaving a
// std::thread ends the program.
void SideBySide(std::size_t count, const std::function<void(std::size_t)>& job) {
  // A few: the copies are the kernel's, and more threads than this only wait for the disk.
  constexpr std::size_t kThreads = 4;
  std::atomic<std::size_t> next{0};
  const auto worker = [&] {
    for (std::size_t i = next++; i < count; i = next++) job(i);
  };
  std::vector<std::thread> others;
  for (std::size_t n = 1; n < std::min(kThreads, count); ++n) others.emplace_back(worker);
  worker();
  for (std::thread& t : others) t.join();
}

// Copies as many bytes as the source had when opened; what is appended later is not taken. A
// failure can leave a short target behind.
bool CopyFileBytes(const fs::path& from, const fs::path& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  struct stat st {};
  bool ok = ::fstat(in, &st) == 0 && S_ISREG(st.st_mode);
  const int out = ok ? ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600) : -1;
  // The mode given to open is cut by the umask and ignored for an existing file, so the source's
  // mode is set here.
  ok = out >= 0 && ::fchmod(out, st.st_mode & 07777) == 0;
  // In the kernel, from page cache to page cache; sendfile where the two file systems
  // cannot copy between them.
  bool ranged = true;
  for (off_t done = 0; ok && done < st.st_size;) {
    const auto left = static_cast<std::size_t>(st.st_size - done);
    const ssize_t n = ranged ? ::copy_file_range(in, nullptr, out, nullptr, left, 0) : ::sendfile(out, in, nullptr, left);
    if (n < 0 && ranged && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
      // Both calls are given null offsets and move the descriptors' own positions, so sendfile
      // goes on exactly where copy_file_range stopped and done stays right.
      ranged = false;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;  // an error, or the file shorter than it was
    else done += n;
  }
  // A write error may be told only at close, so its result counts.
  if (out >= 0 && ::close(out) != 0) ok = false;
  ::close(in);
  return ok;
}

namespace {

bool FsyncOf(const fs::path& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  // close stands first so that the descriptor is released even when fsync failed.
  return ::close(fd) == 0 && ok;
}

bool FsyncOf(const fs::path& path) {
  std::error_code ec;
  return FsyncOf(path, fs::is_directory(path, ec) ? O_RDONLY | O_DIRECTORY : O_RDONLY);
}

}  // namespace

// Flushing a file does not put its name on disk; that takes a flush of its directory, which is why
// the backup run flushes the root after the stamp.
bool Flush(const fs::path& path) {
  if (dos::FaultBeforeWrite() != 0) return false;  // a test's failed flush
  return FsyncOf(path);
}

// One syncfs writes out the whole file system that dir lies on, so it also waits for other
// programs' data there.
bool FlushTree(const fs::path& dir) {
  if (dos::FaultBeforeWrite() != 0) return false;  // a test's failed flush
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  // The file system's write errors since this opening are told here too.
  const bool ok = ::syncfs(fd) == 0;
  return ::close(fd) == 0 && ok;
}

bool FlushEach(const fs::path& dir) {
  // Directories are flushed along with the files, since they hold the names, and dir itself is
  // among them.
  std::vector<fs::path> paths{dir};
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const fs::file_type type = it->symlink_status(ec).type();
    if (type == fs::file_type::regular || type == fs::file_type::directory) paths.push_back(it->path());
  }
  // A walk that broke off has not seen every file, so the tree cannot be called flushed.
  if (ec) return false;
  // Chars rather than bools: vector<bool> packs its elements into shared words, and threads
  // writing neighbouring ones would race.
  std::vector<char> flushed(paths.size(), 0);
  SideBySide(paths.size(), [&](std::size_t i) { flushed[i] = FsyncOf(paths[i]); });
  return std::find(flushed.begin(), flushed.end(), 0) == flushed.end();
}

// A profile goes through the profile code, and into matters for it alone; other files are copied
// byte for byte.
bool CopyDataFile(const fs::path& from, const fs::path& to, CopyInto into) {
  if (dos::FaultBeforeWrite() != 0) return false;  // a test's failed copy
  if (prf::IsProfileFile(from.string()))
    return prf::CopyProfile(from.string(), to.string(),
                            into == CopyInto::kSet ? prf::CopyTarget::kFresh : prf::CopyTarget::kInUse);
  return CopyFileBytes(from, to);
}

// Judges the path by its text alone and allows two shapes: a profile at the top, such as
// "qdhub.ini", or one file directly in a data directory, such as "folio.3/19.DTA". "folio.3/a/b"
// is refused for its depth, and "folio.3/" because its last part is empty.
bool RestorablePath(const fs::path& relative) {
  if (relative.empty() || relative.is_absolute() || relative.has_root_name()) return false;
  std::vector<std::string> parts;
  for (const auto& p : relative) {
    const std::string s = p.string();
    if (s.empty() || s == "." || s == "..") return false;
    parts.push_back(s);
  }
  if (parts.size() == 1) return IsProfileName(parts[0]);
  return parts.size() == 2 && IsDataDirectoryName(parts[0]) && !IsJournalName(parts[1]);
}

}  // namespace archives
