#pragma once
// The reader's module state and the helpers its files share; not exported.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/gui/core/Files.h"
#include "platform/gui/core/String.h"

namespace reader311 {

inline constexpr int kOpenFiles = 20;

// One open transaction file of the process: folder below 1 marks a free entry.
struct OpenFile {
  std::int16_t folder = 0;
  std::int16_t account = 0;
  std::int32_t data = 0;
  std::int32_t key = 0;
  std::int16_t year = 0;
  std::int16_t purged = -1;
};

struct ModuleState {
  String source;  // null until SetSource311
  OpenFile open[kOpenFiles];
};
ModuleState& Module();

// Through the reader's own copy of the record store's errorlog (written only with its "Debug"
// switch on), so that no other reader's errorlog can stand in for it.
void Log(const String& text);

// "<source>\<relative>".
String SourcePath(const String& relative);
// "<source>\folio.<folder>\<name>".
String FolderPath(std::int16_t folder, const String& name);

// ---- Files, named to callers by long handles ----
// Opens an old file for reading. A missing file opens as an empty one: nothing is created
// below the source. 0, or the file library's code (a file there that cannot be read).
int OpenOld(const String& path, std::int32_t& handle);
int Close(std::int32_t& handle);  // handle becomes 0
// Position from the start; a position beyond the end is allowed (the next read meets the end).
int Seek(std::int32_t handle, std::int64_t position);
// The size, found by placing the position at the end (the position is left there).
int SeekEnd(std::int32_t handle, std::int64_t& size);
// Reads exactly n bytes at the position: 0, or 19 at the end of the file, or a code.
int Read(std::int32_t handle, void* buffer, std::size_t n);
// The file's size, or -1 for a handle that is not open.
std::int64_t SizeOf(std::int32_t handle);

// Little-endian fields of the stored records.
std::int16_t GetShort(const unsigned char* p);
std::int32_t GetLong(const unsigned char* p);
void PutShort(unsigned char* p, std::int16_t v);
void PutLong(unsigned char* p, std::int32_t v);

}  // namespace reader311
