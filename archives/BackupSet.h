#pragma once
// The backup sets on a drive. A drive is a writable directory (a mount point, or the one
// "BackupDrive" names); its backup root "qd322.bak" holds:
//   archives.ini   profile, "Archives" / "NextIndex": the set the next backup writes (2 bytes)
//   archives.os2   an older release's "archives.ini", kept when ours took its place
//                  (prf::HandOverProfile)
//   index.N        the set stamp of set N (1 to 10), written when the set is complete
//   N/             the set: the profiles "*.INI" of the installation and one directory per
//                  "folio.*" holding that directory's files, and the set's list of files
//                  "qdset.lst"; or, zipped, the archive "N.zip" (the list inside it) and an
//                  empty directory per "folio.*"
// Only a set with its stamp is listed; a set whose stamp is missing was never finished, and
// one whose stamp is no date and time was not written by a backup.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace archives {

namespace fs = std::filesystem;

inline constexpr int kFirstSet = 1, kLastSet = 10;

// Set stamp: year (2) | month (2) | day (2) | hour (2) | minute (2), signed little-endian
struct SetStamp {
  static constexpr std::size_t kSize = 10;
  std::int16_t year = 0, month = 0, day = 0, hour = 0, minute = 0;
  void encode(unsigned char (&out)[kSize]) const;
  static std::optional<SetStamp> decode(const std::string& bytes);  // nullopt: not 10 bytes
  static SetStamp Of(double moment);  // the local date and time of a date value
  bool sane() const;  // a date that exists (1901 on) and a time of day
};

// The set's list of files: a line a file, "<bytes> <path>", the path relative to the set
// (to the archive's root in a zipped set) with "/" between its parts. Written after every
// other file of the set, so that a restore can tell a set that lost a file.
inline constexpr const char* kSetListName = "qdset.lst";
bool SetListWrite(const fs::path& dir);
// What keeps the set tree at dir from being restored whole: "" when nothing does, otherwise
// the first file found missing, of another size or unreadable, relative to the set. A set of
// an older release, without a list, needs "qdhub.ini" and, for each account, both its data
// and its index file.
std::string SetTreeCheck(const fs::path& dir);

fs::path BackupRoot(const fs::path& drive);
fs::path RootProfile(const fs::path& root);            // archives.ini
fs::path HubProfile(const fs::path& install);         // the installation's qdhub.ini
fs::path SetDirectory(const fs::path& root, int set);
fs::path StampFile(const fs::path& root, int set);
fs::path ArchiveFile(const fs::path& root, int set);   // N/N.zip
fs::path ArchiveName(const fs::path& root, int set);   // N/N, as the archiver is given it

// "NextIndex" of the root's "archives.ini": the set to write. Missing, not 2 bytes, or
// outside 1 to 10: set 1.
int NextSet(const fs::path& root);
bool NextSetWrite(const fs::path& root, int next);

struct SetInfo {
  int set = 0;
  SetStamp stamp;
  bool zipped = false;
};
// The sets with a sane stamp, 1 to 10 in order. Only a regular file of a stamp's size is read
// (a pipe or a huge file of that name is passed over).
std::vector<SetInfo> ListSets(const fs::path& root);
// Removes a set: its stamp first (so that it is no longer listed), then its archive and its
// directory. False at the first removal that fails.
bool RemoveSet(const fs::path& root, int set, std::string* failedStep = nullptr);

// The installation directory (the current directory) and what a backup takes from it.
fs::path InstallationDirectory();
// "*.INI" in any letter case, files directly inside dir, in name order.
std::vector<fs::path> ProfileFiles(const fs::path& dir);
// The directories "folio.*" (any case) directly inside dir, in name order.
std::vector<fs::path> DataDirectories(const fs::path& dir);
// The plain files directly inside dir, in name order (the profiles' journals left out:
// a profile is copied whole through its own copy).
std::vector<fs::path> DataFiles(const fs::path& dir);
// The bytes of the files of every data directory: what a copy-form backup needs.
std::uint64_t BackupEstimate(const fs::path& install);

// Runs job(0) to job(count - 1) side by side on a few threads (this one among them), each
// taking the next number in turn; back when every job has ended.
void SideBySide(std::size_t count, const std::function<void(std::size_t)>& job);

// Copies a plain file byte for byte into to (made, or replaced), with from's permissions.
bool CopyFileBytes(const fs::path& from, const fs::path& to);

// On disk, not only in the page cache: what a set or a restore's staging folder must be
// before anything names it whole. False when the flush failed (a test's failed flush too).
// Flush: one file or folder (a folder: the names in it). FlushTree: every file and folder
// below dir, through the flush of dir's whole file system (syncfs), which costs less than
// one fsync a file.
bool Flush(const fs::path& path);
bool FlushTree(const fs::path& dir);
// The other form of FlushTree, measured beside it: an fsync of each file and folder, side
// by side.
bool FlushEach(const fs::path& dir);

// Copies one file of the installation: a profile through its consistent copy, any other
// file byte for byte. False when it was not copied. Into a set the copy is a fresh file;
// back into the installation it meets profiles other programs may have open.
enum class CopyInto { kSet, kInstallation };
bool CopyDataFile(const fs::path& from, const fs::path& to, CopyInto into);

// True when relative names a file of the installation a set may bring back: a profile
// "*.INI" at the top, or a file directly inside a "folio.*" directory; never a path that
// leaves the installation (absolute, "..", deeper levels).
bool RestorablePath(const fs::path& relative);

}  // namespace archives
