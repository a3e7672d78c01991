#pragma once
// The reader's module state and the helpers its files share; not exported.
#include <cstdint>
#include <string>

#include "isam/high/isamhigh.h"
#include "platform/gui/core/String.h"
#include "upgrade/common/OldSets.h"

namespace reader312 {

// One open old record set: its file number (below 1: closed, or the code of a failed open),
// the folder and, for the transaction files, the account and year it belongs to, and the
// alternate-key table that the open fills with the alternates' file numbers.
struct FileSlot {
  std::int16_t file = 0;
  std::int16_t folder = 0;
  std::int16_t account = 0;
  std::int16_t year = 0;
  AInfo info{};
  void clear() { *this = FileSlot(); }
};

enum SlotKind : int {
  kFolderSlot, kAccountSlot, kItemSlot, kFeesSlot, kBudgetSlot, kCategorySlot, kDesignSlot,
  kPostSlot, kEventSlot, kMemSlot, kYearSlot, kIndexSlot, kSlotCount
};

struct ModuleState {
  String source;  // null until SetSource312
  FileSlot slot[kSlotCount];
};
ModuleState& Module();

// The reader's own error log (what the exported errorlog writes); every line is written.
void Log(const String& text);

// Every record operation is guarded by the buffer check of its file: a non-zero check
// stands as the operation's result, and the operation is not made.
template <class Op>
std::int16_t Guarded(std::int16_t file, std::int16_t length, Op op) {
  if (const std::int16_t rc = CHECKINDEXBUFFER(file, static_cast<std::uint32_t>(length))) return rc;
  return op();
}

// Open on demand of a master-data kind: a per-folder slot holding another folder is closed,
// then a slot holding no open file is opened (for that folder). The open's code, 0 when open.
std::int16_t OpenFor(SlotKind kind, std::int16_t hFolder = 0);

// A number's decimal text left-aligned in a blank-filled key field.
void PutKey(char* field, int width, long long value);
// A numeric field read as the old releases did: up to its width or a NUL, a numeric prefix.
std::int32_t FieldLong(const char* field, int width);
std::int16_t FieldShort(const char* field, int width);
// A text field up to its width or a NUL, without leading and trailing blanks.
String FieldText(const char* field, int width);
// "%010d" of a handle: ten digits, zero-padded (a negative number keeps its sign).
std::string TenDigits(std::int32_t value);

// ---- The old tree below the source ----

using OldDirectory = oldsource::OldDirectory;
// The folder directory below the source, as upgrade/common/OldSets finds it.
OldDirectory FindDirectory(const String& name);
using oldsource::OpenOldSet;
// "<source>\<relative>" for the file library (null when no source is named).
String SourcePath(const String& relative);
// The same as text for a log line, also when no source is named.
String SourceText(const String& relative);
// The old installation's shared settings profile "qdhub.ini" below the source, found without
// regard to case; a missing one opens empty, in memory, and is not created (0: no source).
std::uint32_t OpenOldSettings();

}  // namespace reader312
