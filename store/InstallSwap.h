#pragma once
// Entries of the installation replaced as one piece (a restore of a backup set). The new
// entries are staged first in a folder beside them, complete; then a note lists the swap,
// and the entries are put in place by renames, what stood there moved aside into a dated
// folder of the installation (never deleted). A program stopped anywhere leaves the note:
// the next start of any program of the suite (StoreStart) finishes the renames or, when one
// of them cannot be made, puts every entry back as it stood. The installation then holds the
// old entries or the new ones, never a mix.
//
// An entry is a name directly inside the installation: a profile ("qdhub.ini") or a data
// directory ("folio.1"). A profile's journals ("-wal", "-shm", "-journal") go aside with it:
// left beside the new file, SQLite would read the old one's pages into it.
//
// The note "qdswap.note" in the installation, text lines:
//   staging <folder>   aside <folder>   in <entry>   out <entry>
// "in": an entry of the staging folder put in place (what stood there goes aside first);
// "out": an entry moved aside with nothing in its place.
//
// A restore holds "qdswap.lck" of the installation (SwapHold) from its staging to its end: a
// program starting meanwhile leaves the staging folder and the note to it, and waits for a
// swap under way before it reads a file. What a restore stopped before its note left (the
// staging folder "restore.staging", a note written in part) the next start clears.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace dos {
class File;
}

struct InstallSwap {
  fs::path install, staging, aside;
  std::vector<std::string> in, out;
};

enum class SwapResult { kDone, kUnflushed, kUndone, kFailed };

inline constexpr const char* kSwapNote = "qdswap.note";
inline constexpr const char* kSwapStaging = "restore.staging";

// The restore's hold of the installation: taken when no other program holds it, waiting up to
// waitMs for one that does; let go at the end of its life or with its program.
class SwapHold {
 public:
  SwapHold(const fs::path& install, int waitMs);
  ~SwapHold();
  SwapHold(const SwapHold&) = delete;
  SwapHold& operator=(const SwapHold&) = delete;
  bool held() const { return file_ != nullptr; }

  // How long a start waits for a swap another program has under way.
  static constexpr int kSwapWaitMs = 30000;

 private:
  std::unique_ptr<dos::File> file_;
};

// Writes the note (whole and on disk, or not at all), then carries the swap out, each step
// on disk before the next relies on it. kDone: the new entries are in place and the note is
// gone; kUnflushed: so too, but the note's removal could not be flushed (a power cut may
// bring it back, and the next start then finds nothing left to move); kUndone: a rename or
// its flush failed and everything stands as before; kFailed: the note could not be written
// (nothing moved, no aside folder made), or an undo step or its flush failed too (the note,
// or the staging and aside folders, stay for the next start).
SwapResult SwapRun(const InstallSwap& swap);

// The swap a stopped program left in install, finished (or undone, when a rename cannot be
// made); kDone when there is none. Left to a living restore; what a restore stopped before
// its note left is cleared.
SwapResult SwapFinish(const fs::path& install);

// The journals of a profile that go with it: "name-wal", "name-shm", "name-journal".
std::vector<std::string> ProfileJournals(const std::string& profile);
