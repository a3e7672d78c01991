// The module state, the source directory, the log and the file handles the exports hand out.
#include <cstring>
#include <map>

#include "store/ErrorLog.h"
#include "upgrade/common/OldSource.h"
#include "upgrade/oldprofile/OldProfile.h"
#include "upgrade/release311/Module311.h"
#include "upgrade/release311/Reader311.h"

namespace reader311 {

namespace {

// An open old file; file null for one that was missing, which reads as empty.
struct Handle {
  // Null is a valid state, not an error: the entry still has a handle number, has size 0 and
  // answers each Read with kFileEnd.
  GuiFile* file = nullptr;
  // The logical position, which Seek sets and Read advances. It may lie beyond the end of the
  // file.
  std::int64_t position = 0;
};

std::map<std::int32_t, Handle>& Handles() {
  // The map is allocated once and never destroyed, so handles can still be looked up or closed
  // while other static objects are being torn down.
  static auto* h = new std::map<std::int32_t, Handle>;
  return *h;
}

// The pointer stays valid while other handles are added or removed, as map entries do not move; it
// dies when Close erases this entry.
Handle* Find(std::int32_t handle) {
  auto& h = Handles();
  const auto it = h.find(handle);
  return it == h.end() ? nullptr : &it->second;
}

}  // namespace

ModuleState& Module() {
  // Built on first use, so code that runs during static initialisation in another file can already
  // call this.
  static ModuleState state;
  return state;
}

void Log(const String& text) { errorlog(text); }

String SourcePath(const String& relative) { return Module().source + String("\\") + relative; }

String FolderPath(std::int16_t folder, const String& name) {
  return SourcePath(String("folio.") + GuiStr(folder) + String("\\") + name);
}

int OpenOld(const String& path, std::int32_t& handle) {
  Handle h;
  if (FileExists(path)) {
    // On failure the caller's handle is left as it was, normally 0, so a later call tries the open
    // again.
    if (const int rc = FileOpen(h.file, path, kFileRead | kFileBinary)) return rc;
  }
  static std::int32_t last = 0;
  do {
    // Numbers run from 1 to INT32_MAX and then start over at 1, which keeps 0 free to mean not
    // open. After such a wrap the loop passes over numbers still in use.
    last = last == INT32_MAX ? 1 : last + 1;
  } while (Find(last) != nullptr);
  Handles().emplace(last, h);
  handle = last;
  return 0;
}

int Close(std::int32_t& handle) {
  // The number is saved first because the caller's variable is zeroed in every case, even for an
  // unknown handle.
  const std::int32_t id = handle;
  handle = 0;
  const auto it = Handles().find(id);
  if (it == Handles().end()) return kFileBadHandle;
  int rc = 0;
  if (it->second.file != nullptr) rc = FileClose(it->second.file);
  // The entry goes even when FileClose reports an error, so a handle cannot be closed twice.
  Handles().erase(it);
  return rc;
}

std::int64_t SizeOf(std::int32_t handle) {
  Handle* h = Find(handle);
  if (h == nullptr) return -1;
  if (h->file == nullptr) return 0;
  std::int64_t size = 0;
  std::int64_t here = 0;
  // Measuring moves the file's real position to the end, so it is noted here and put back
  // afterwards; the logical position in the entry is not touched.
  FileGetPos(h->file, here);
  if (FileSetPos(h->file, 0, kFileFromEnd, &size) != 0) return 0;
  FileSetPos(h->file, here);
  return size;
}

int Seek(std::int32_t handle, std::int64_t position) {
  Handle* h = Find(handle);
  if (h == nullptr) return kFileBadHandle;
  if (position < 0) return kFileBadArgument;
  // Only the number is stored and the file itself is not touched, so running past the end is not
  // noticed until the next Read.
  h->position = position;
  return 0;
}

int SeekEnd(std::int32_t handle, std::int64_t& size) {
  size = SizeOf(handle);
  if (size < 0) return kFileBadHandle;
  return Seek(handle, size);
}

int Read(std::int32_t handle, void* buffer, std::size_t n) {
  Handle* h = Find(handle);
  if (h == nullptr) return kFileBadHandle;
  if (h->file == nullptr) return kFileEnd;
  // The position is kept here: a read-only file cannot be placed beyond its end, and a
  // read there is simply the end of the file.
  std::int64_t size = 0;
  if (FileSetPos(h->file, 0, kFileFromEnd, &size) != 0) return kFileIoError;
  // A record that does not fit whole is refused: at position 184 in a file of 250 bytes, reading
  // 92 would end at 276, so nothing is read and the position stays at 184.
  if (h->position + static_cast<std::int64_t>(n) > size) return kFileEnd;
  if (const int rc = FileSetPos(h->file, h->position)) return rc;
  if (const int rc = FileGetStruct(h->file, buffer, n)) return rc;
  // Advanced only after a full read, which is what lets a walk call Read repeatedly without
  // seeking.
  h->position += static_cast<std::int64_t>(n);
  return 0;
}

std::int16_t GetShort(const unsigned char* p) {
  // Going through the unsigned type restores the sign: bytes FF FF make 65535, which becomes -1.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
}
std::int32_t GetLong(const unsigned char* p) {
  // Each byte is widened to unsigned before shifting; a top byte of 80 hex or more shifted by 24
  // as a plain int would run into the sign bit.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                   (static_cast<std::uint32_t>(p[2]) << 16) |
                                   (static_cast<std::uint32_t>(p[3]) << 24));
}
void PutShort(unsigned char* p, std::int16_t v) {
  const auto u = static_cast<std::uint16_t>(v);
  p[0] = static_cast<unsigned char>(u & 0xFF);
  p[1] = static_cast<unsigned char>(u >> 8);
}
void PutLong(unsigned char* p, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>((u >> (8 * i)) & 0xFF);
}

}  // namespace reader311

// The shared master-data profile code reads this reader's source and logs through it.
namespace oldprofile {
// A reference to the live module string, so the shared code sees a new source directory as soon as
// SetSource311 has stored it.
const String& Source() { return reader311::Module().source; }
void Log(const String& text) { reader311::Log(text); }
}  // namespace oldprofile

using namespace reader311;

void SetSource311(const String& source) {
  // Paths are built from this when a file is opened, so handles already open keep reading from the
  // former directory.
  Module().source = oldsource::SourceDirectory(source);
}

void FileClose311(std::int32_t* handle) {
  // Null and 0 are accepted, so a caller may close unconditionally, even after a failed open. The
  // result of the close is dropped.
  if (handle != nullptr && *handle != 0) Close(*handle);
}
