#include "shared/profile/Profile.h"

#include <cstring>
#include <new>
#include <string>

namespace {

constexpr short kOk = 0;
constexpr short kFailed = -1;

bool NamesGiven(const String& app, const String& key) { return !app.IsNull() && !key.IsNull(); }

// Reads a name list (key != nullptr never here) of app, or of the profile when app is null.
String NameList(HINI hIni, const char* app) {
  ULONG size = 0;
  if (!PrfQueryProfileSize(hIni, app, nullptr, &size) || size == 0) return String();
  // One zero byte more than the platform returns, so the join always meets an end even in a
  // list that was cut between the size query and the read.
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[size + 2]);
  if (!buffer) return String();
  ULONG got = size;
  if (!PrfQueryProfileData(hIni, app, nullptr, buffer.get(), &got)) return String();
  buffer[got] = '\0';
  buffer[got + 1] = '\0';
  if (buffer[0] == '\0') return String();  // "\0": no names
  PrfJoinWithTabs(buffer.get());
  return String(buffer.get());
}

}  // namespace

HINI PrfOpen(const String& fileName) {
  if (fileName.IsNull()) return 0;
  return PrfOpenProfile(fileName.c_str());
}

BOOL PrfClose(HINI hIni) { return PrfCloseProfile(hIni); }

short PrfGetStruct(HINI hIni, const String& app, const String& key, void* buffer,
                   std::int16_t size, std::int16_t count) {
  if (!NamesGiven(app, key) || buffer == nullptr || size <= 0 || count <= 0) return kFailed;
  // Compared at full width: a value of another size must never pass for the record asked for.
  // One read of a byte more than the record shows either (a shorter value reads short, a
  // longer one fills the byte past it), into a scratch copy so that the caller's buffer
  // stays as it was.
  const ULONG wanted = static_cast<ULONG>(size) * static_cast<ULONG>(count);
  std::string scratch(wanted + 1, '\0');
  ULONG got = wanted + 1;
  if (!PrfQueryProfileData(hIni, app.c_str(), key.c_str(), scratch.data(), &got) || got != wanted)
    return kFailed;
  std::memcpy(buffer, scratch.data(), wanted);
  return kOk;
}

short PrfPutStruct(HINI hIni, const String& app, const String& key, const void* data,
                   std::int16_t size, std::int16_t count) {
  if (!NamesGiven(app, key) || data == nullptr || size <= 0 || count <= 0) return kFailed;
  const ULONG bytes = static_cast<ULONG>(size) * static_cast<ULONG>(count);
  return PrfWriteProfileData(hIni, app.c_str(), key.c_str(), data, bytes) ? kOk : kFailed;
}

std::unique_ptr<char[]> PrfPackStrings(const String* list, std::int16_t count, ULONG* length) {
  ULONG total = 0;
  for (int i = 0; i < count; ++i) total += static_cast<ULONG>(list[i].Length()) + 1;
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[total + 1]);
  if (!buffer) return nullptr;
  char* at = buffer.get();
  for (int i = 0; i < count; ++i) {
    const std::string& text = list[i].str();  // "" for null
    std::memcpy(at, text.data(), text.size());
    at += text.size();
    *at++ = '\0';
  }
  *at = '\0';
  if (length) *length = total;
  return buffer;
}

void PrfUnpackStrings(const char* packed, String* list, std::int16_t count) {
  const char* at = packed;
  for (int set = 0; set < count && *at != '\0'; ++set) {
    const std::size_t n = std::strlen(at);
    list[set] = String(at, n);
    at += n + 1;
  }
}

void PrfJoinWithTabs(char* names) {
  char* at = names;
  while (*at != '\0') {
    at += std::strlen(at);      // at the name's zero byte
    if (at[1] == '\0') break;   // followed by the list's end
    *at++ = '\t';
  }
}

short PrfPutString(HINI hIni, const String& app, const String& key, const String* list,
                   std::int16_t count) {
  if (!NamesGiven(app, key) || list == nullptr || count <= 0) return kFailed;
  ULONG length = 0;
  std::unique_ptr<char[]> packed = PrfPackStrings(list, count, &length);
  if (!packed) return kFailed;
  return PrfWriteProfileData(hIni, app.c_str(), key.c_str(), packed.get(), length) ? kOk : kFailed;
}

short PrfGetString(HINI hIni, const String& app, const String& key, String* list,
                   std::int16_t count) {
  if (!NamesGiven(app, key) || list == nullptr || count <= 0) return kFailed;
  ULONG size = 0;
  if (!PrfQueryProfileSize(hIni, app.c_str(), key.c_str(), &size)) return kFailed;
  // Two zero bytes after the value: the unpacking then ends inside the buffer even when the
  // stored value does not end with a zero byte of its own.
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[size + 2]);
  if (!buffer) return kFailed;
  ULONG got = size;
  if (!PrfQueryProfileData(hIni, app.c_str(), key.c_str(), buffer.get(), &got)) return kFailed;
  buffer[got] = '\0';
  buffer[got + 1] = '\0';
  PrfUnpackStrings(buffer.get(), list, count);
  return kOk;
}

short PrfDeleteKey(HINI hIni, const String& app, const String& key) {
  if (!NamesGiven(app, key)) return kFailed;
  return PrfWriteProfileData(hIni, app.c_str(), key.c_str(), nullptr, 0) ? kOk : kFailed;
}

short PrfDeleteApp(HINI hIni, const String& app) {
  if (app.IsNull()) return kFailed;
  return PrfWriteProfileData(hIni, app.c_str(), nullptr, nullptr, 0) ? kOk : kFailed;
}

String PrfGetKeys(HINI hIni, const String& app) {
  return NameList(hIni, app.IsNull() ? nullptr : app.c_str());
}

String PrfGetApps(HINI hIni) { return NameList(hIni, nullptr); }

std::vector<String> PrfKeyNames(HINI hIni, const String& app) { return PrfSplitNames(PrfGetKeys(hIni, app)); }

std::vector<String> PrfSplitNames(const String& joined) {
  std::vector<String> names;
  // No stored name is empty; a doubled or trailing TAB names nothing.
  for (String& name : GuiStrFields(joined, '\t'))
    if (!name.IsEmpty()) names.push_back(std::move(name));
  return names;
}

ULONG PrfGetSize(HINI hIni, const String& app, const String& key) {
  if (!NamesGiven(app, key)) return 0;
  ULONG size = 0;
  if (!PrfQueryProfileSize(hIni, app.c_str(), key.c_str(), &size)) return 0;
  return size;
}
