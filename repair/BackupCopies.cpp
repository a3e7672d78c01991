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
// Where a copy is made before it replaces the last repair's copy, and where the last
// repair's copy waits until every new one is in place.
const String kPending(".new"), kFormer(".old");

bool Replace(const String& from, const String& to) {
  std::error_code ec;
  std::filesystem::rename(FileSystemPath(from), FileSystemPath(to), ec);
  return !ec;
}

// Puts the last generation back over the first `placed` new copies, takes the rest of the
// new ones away and brings back the former copies set aside.
void PutFormerBack(const String& base, const std::vector<const CopyName*>& made, std::size_t placed,
                   const std::vector<bool>& hadFormer) {
  for (std::size_t i = 0; i < made.size(); ++i) {
    const String copy = base + String(made[i]->copy);
    FileRemove(copy + kPending);
    if (hadFormer[i]) Replace(copy + kFormer, copy);
    else if (i < placed) FileRemove(copy);
  }
}

}  // namespace

String RepairBaseName(short card, short account) {
  return String("folio.") + GuiStr(card) + String("\\") + GuiStr(account) + String(".");
}

String RepairBackupCopies(const String& base, std::vector<String>* madeNames) {
  std::vector<const CopyName*> made;
  auto discard = [&] {
    for (const CopyName* c : made) FileRemove(base + String(c->copy) + kPending);
  };
  for (const CopyName& c : kCopies) {
    const String file = base + String(c.file);
    const String pending = base + String(c.copy) + kPending;
    // Nothing to copy: the set's open makes a missing index anew and the rebuild fills it.
    // An older copy of it stays: it is the user's, and may be all that is left of the file.
    if (!FileExists(file)) continue;
    FileRemove(pending);  // a leftover of a backup that was cut off
    if (FileCopy(file, pending, true) != kFileOk) {
      FileRemove(pending);
      discard();
      return base + String(c.copy);
    }
    made.push_back(&c);
  }
  // Every copy is made: now they replace the last generation, which is set aside first so
  // that a rename failing part-way can bring it back whole. A rename within the directory
  // needs no room on the disk and takes the place of a read-only copy as well.
  std::vector<bool> hadFormer(made.size(), false);
  for (std::size_t i = 0; i < made.size(); ++i) {
    const String copy = base + String(made[i]->copy);
    FileRemove(copy + kFormer);  // a leftover of a backup that was cut off
    if (!FileExists(copy)) continue;
    if (!Replace(copy, copy + kFormer)) {
      PutFormerBack(base, made, 0, hadFormer);
      return copy;
    }
    hadFormer[i] = true;
  }
  for (std::size_t i = 0; i < made.size(); ++i) {
    const String copy = base + String(made[i]->copy);
    if (!Replace(copy + kPending, copy)) {
      PutFormerBack(base, made, i, hadFormer);
      return copy;
    }
  }
  for (std::size_t i = 0; i < made.size(); ++i)
    if (hadFormer[i]) FileRemove(base + String(made[i]->copy) + kFormer);
  if (madeNames)
    for (const CopyName* c : made) madeNames->push_back(base + String(c->copy));
  return String();
}
