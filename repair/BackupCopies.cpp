// The repair's backup copies: one generation of copies of an account's record files beside
// them, the first letter of each extension replaced by "~". They are the user's way back
// when a repair goes wrong, so a backup that fails half-way must not leave a mix of old and
// new copies behind.
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/gui/core/Files.h"
#include "repair/Repair.h"

namespace {

struct CopyName {
  const char* file;
  const char* copy;
};
// The order in which the copies are made.
constexpr CopyName kCopies[] = {
    {"AI1", "~I1"}, {"AI2", "~I2"}, {"AI3", "~I3"}, {"AI4", "~I4"},
    {"AI5", "~I5"}, {"AI6", "~I6"}, {"DTA", "~TA"}, {"IDX", "~DX"},
};
// Where a copy is made before it replaces the last repair's copy.
const String kPending(".new");

bool Replace(const String& from, const String& to) {
  std::error_code ec;
  std::filesystem::rename(FileSystemPath(from), FileSystemPath(to), ec);
  return !ec;
}

}  // namespace

String RepairBaseName(short card, short account) {
  return String("folio.") + GuiStr(card) + String("\\") + GuiStr(account) + String(".");
}

String RepairBackupCopies(const String& base) {
  std::vector<const CopyName*> made;
  std::vector<const CopyName*> missing;
  auto discard = [&] {
    for (const CopyName* c : made) FileRemove(base + String(c->copy) + kPending);
  };
  for (const CopyName& c : kCopies) {
    const String file = base + String(c.file);
    const String pending = base + String(c.copy) + kPending;
    if (!FileExists(file)) {
      // Nothing to keep; the set's open makes a missing index anew and the rebuild fills it.
      missing.push_back(&c);
      continue;
    }
    FileRemove(pending);  // a leftover of a backup that was cut off
    if (FileCopy(file, pending, true) != kFileOk) {
      FileRemove(pending);
      discard();
      return base + String(c.copy);
    }
    made.push_back(&c);
  }
  // Every copy is made: now they replace the last generation. A rename within the directory
  // needs no room on the disk and takes the place of a read-only copy as well.
  for (std::size_t i = 0; i < made.size(); ++i) {
    const CopyName* c = made[i];
    if (!Replace(base + String(c->copy) + kPending, base + String(c->copy))) {
      for (std::size_t j = i; j < made.size(); ++j) FileRemove(base + String(made[j]->copy) + kPending);
      return base + String(c->copy);
    }
  }
  // A copy of a file that no longer exists belongs to an earlier state of the account.
  for (const CopyName* c : missing) FileRemove(base + String(c->copy));
  return String();
}
