#include "store/ProfileRecords.h"

#include <cstring>
#include <list>
#include <mutex>
#include <string>
#include <string_view>

#include "store/Handles.h"

String HandleKey(std::int32_t handle) { return GuiStr(handle); }

bool ProfileValuePresent(HINI hIni, const String& app, const String& key, std::int16_t size) {
  return PrfGetSize(hIni, app, key) == static_cast<ULONG>(size) && size > 0;
}

// ---------------------------------------------------------------------------------------
// List cursor

namespace {

// Where a pass stands inside a remaining-keys String. The String's own text is checked
// against what we left in it (buffer, size and the bytes at the position), so a String that
// the caller has since refilled is taken as it stands.
struct CursorPlace {
  const String* owner = nullptr;
  const char* data = nullptr;
  std::size_t size = 0;
  std::size_t offset = 0;
  std::string fingerprint;  // bytes from offset, a few dozen
};

constexpr std::size_t kFingerprint = 48;
constexpr std::size_t kPlacesKept = 64;
// Below this many bytes the remaining keys are copied out at every call, so short lists
// keep exactly the remaining keys in the String; above it the cost would grow with the
// square of the list, and the front is dropped only once it outweighs the rest.
constexpr std::size_t kCopyAlways = 4096;

std::mutex g_placesLock;
std::list<CursorPlace> g_places;  // most recent first

std::string Fingerprint(const std::string& text, std::size_t offset) {
  return text.substr(offset, kFingerprint);
}

// The position of the remaining keys inside *keys: 0 unless we left a place for this String.
std::size_t TakePlace(const String* keys) {
  std::lock_guard<std::mutex> guard(g_placesLock);
  for (auto it = g_places.begin(); it != g_places.end(); ++it) {
    if (it->owner != keys) continue;
    const std::string& text = keys->str();
    const bool same = !keys->IsNull() && text.data() == it->data && text.size() == it->size &&
                      it->offset <= text.size() && it->offset > 0 && text[it->offset - 1] == '\t' &&
                      Fingerprint(text, it->offset) == it->fingerprint;
    const std::size_t offset = same ? it->offset : 0;
    g_places.erase(it);
    return offset;
  }
  return 0;
}

void LeavePlace(const String* keys, std::size_t offset) {
  if (offset == 0) return;
  std::lock_guard<std::mutex> guard(g_placesLock);
  const std::string& text = keys->str();
  g_places.push_front(CursorPlace{keys, text.data(), text.size(), offset, Fingerprint(text, offset)});
  if (g_places.size() > kPlacesKept) g_places.pop_back();
}

}  // namespace

short ListCursorNext(HINI hIni, const String& app, short* psStarted, String* pszKeys,
                     const ListReadFn& read) {
  if (*psStarted == 0) {
    TakePlace(pszKeys);
    *pszKeys = PrfGetKeys(hIni, app);
    *psStarted = 1;
  }
  std::size_t at = TakePlace(pszKeys);
  const std::string& text = pszKeys->str();
  if (at >= text.size()) {
    *psStarted = 0;
    *pszKeys = String("");
    return 1;
  }
  while (at < text.size()) {
    std::size_t tab = text.find('\t', at);
    const bool last = tab == std::string::npos;
    if (last) tab = text.size();
    const String key(std::string_view(text.data() + at, tab - at));
    at = last ? text.size() : tab + 1;
    if (!read(key)) continue;
    if (at >= text.size()) {
      *pszKeys = String("");
    } else {
      const std::size_t rest = text.size() - at;
      if (rest <= kCopyAlways || at >= rest) {
        *pszKeys = String(text.substr(at));
      } else {
        LeavePlace(pszKeys, at);
      }
    }
    return 0;
  }
  // Every key left failed to read: the pass ends, and the next call reports the end again
  // and clears the started flag.
  *pszKeys = String("");
  return 1;
}

// ---------------------------------------------------------------------------------------
// Name index

// Stored values are little-endian bytes: read and written field by field.
bool NameIndexGetShort(HINI hIni, const String& indexApp, const String& name, short* value) {
  char bytes[2];
  if (PrfGetStruct(hIni, indexApp, GuiStrTrim(name), bytes, 2, 1) != 0) return false;
  *value = GetShort(bytes);
  return true;
}

bool NameIndexGetLong(HINI hIni, const String& indexApp, const String& name, std::int32_t* value) {
  char bytes[4];
  if (PrfGetStruct(hIni, indexApp, GuiStrTrim(name), bytes, 4, 1) != 0) return false;
  *value = GetLong(bytes);
  return true;
}

short NameIndexPutShort(HINI hIni, const String& indexApp, const String& name, short value) {
  char bytes[2];
  PutShort(bytes, value);
  return PrfPutStruct(hIni, indexApp, GuiStrTrim(name), bytes, 2, 1);
}

short NameIndexPutLong(HINI hIni, const String& indexApp, const String& name, std::int32_t value) {
  char bytes[4];
  PutLong(bytes, value);
  return PrfPutStruct(hIni, indexApp, GuiStrTrim(name), bytes, 4, 1);
}

void NameIndexRename(HINI hIni, const String& indexApp, const String& oldName,
                     const String& newName, std::int32_t handle, std::int16_t handleBytes) {
  const String oldKey = GuiStrTrim(oldName);
  if (oldKey.IsEmpty() || oldKey == GuiStrTrim(newName)) return;
  char bytes[4] = {};
  if (PrfGetStruct(hIni, indexApp, oldKey, bytes, handleBytes, 1) != 0) return;
  const std::int32_t indexed = handleBytes == 2 ? GetShort(bytes) : GetLong(bytes);
  if (indexed == handle) PrfDeleteKey(hIni, indexApp, oldKey);
}

// ---------------------------------------------------------------------------------------
// New records

namespace {

// The first n bytes of text, cut back so that no UTF-8 sequence is split.
std::string Utf8Left(const std::string& text, std::size_t n) {
  if (text.size() <= n) return text;
  std::size_t cut = n;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut);
}

constexpr std::size_t kNameBase = 28;  // base, ":" and four digits fill a 33-byte name field

}  // namespace

String UniqueName(HINI hIni, const String& indexApp, const String& name) {
  const String trimmed = GuiStrTrim(name);
  if (PrfGetSize(hIni, indexApp, trimmed) == 0) return name;
  const std::string base = Utf8Left(trimmed.str(), kNameBase);
  for (int n = 1; n <= 999; ++n) {
    const String candidate(base + ":" + std::to_string(n));
    if (PrfGetSize(hIni, indexApp, GuiStrTrim(candidate)) == 0) return candidate;
  }
  return String(base + ":1000");
}

short LowestFreeNumber(HINI hIni, const String& app, std::int16_t recordSize, short highest) {
  for (short n = 1; n <= highest; ++n)
    if (!ProfileValuePresent(hIni, app, HandleKey(n), recordSize)) return n;
  return 0;
}

short NewLongHandle(HINI hIni, const String& app, std::int16_t recordSize, std::int32_t* handle) {
  short seq = 0;
  for (;;) {
    const short r = HandleGenerateLong(handle, &seq);
    if (r != 0) return r;
    if (!ProfileValuePresent(hIni, app, HandleKey(*handle), recordSize)) return 0;
  }
}

// ---------------------------------------------------------------------------------------
// Stored fields

void PutShort(char* at, std::int16_t v) {
  const auto u = static_cast<std::uint16_t>(v);
  at[0] = static_cast<char>(u & 0xFF);
  at[1] = static_cast<char>(u >> 8);
}

void PutLong(char* at, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) at[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

std::int16_t GetShort(const char* at) {
  const auto* b = reinterpret_cast<const unsigned char*>(at);
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(b[0] | (b[1] << 8)));
}

std::int32_t GetLong(const char* at) {
  const auto* b = reinterpret_cast<const unsigned char*>(at);
  std::uint32_t u = 0;
  for (int i = 3; i >= 0; --i) u = (u << 8) | b[i];
  return static_cast<std::int32_t>(u);
}

String GetField(const char* at, int width) {
  return GuiStrTrim(String(at, static_cast<std::size_t>(width)));
}

short EndUpdate(HINI hIni, short result, short failed) {
  if (!PrfEndUpdate(hIni, result == kStoreOk) && result == kStoreOk) return failed;
  return result;
}
