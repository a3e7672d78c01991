#pragma once
// Copies of whole profile files. A profile is an SQLite database in WAL mode: its newest
// writes may still lie in the write-ahead log beside it, so a byte copy of the main file can
// be stale or torn. These copies go through SQLite's backup API, which reads one consistent
// state; into a profile in use it writes under the target's own locks, into a fresh file
// through memory and one write.
#include <string>

namespace prf {

// True when the file begins with the SQLite header.
bool IsProfileFile(const std::string& path);

// Copies the profile at from into to (created when missing, replaced otherwise), both as
// system paths. False when either cannot be opened or the copy fails; a target made for
// the copy is then removed. A fresh copy (a file of a backup
// set, which nobody uses while it is written) may skip the waits for the disk; a copy into
// a profile in use keeps the profiles' own durability.
enum class CopyTarget { kInUse, kFresh };
bool CopyProfile(const std::string& from, const std::string& to, CopyTarget target = CopyTarget::kInUse);

}  // namespace prf
