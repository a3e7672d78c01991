#pragma once
// Profile access: the one way the suite's programs and libraries read and write profile
// values. Every stored format of the suite rests on three rules kept here:
//   - a structure or array is read only when its stored size is exactly what the caller
//     expects, so a record of another layout (older, damaged) reads as absent;
//   - a list of texts is stored as the texts one after another, each ended by a zero byte
//     (an empty text cannot be stored inside a list: reading stops at it);
//   - the names of keys or applications are handed out as one text joined by TABs, in the
//     profile's stable order.
// The module keeps no state; handles belong to the callers. Results are 0 for success and -1
// for failure unless stated otherwise; nothing is logged here (callers log behind their name).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gui/core/String.h"
#include "platform/prf/Prf.h"

// Opens the profile file, creating it when missing; 0 on failure.
HINI PrfOpen(const String& fileName);
// Closes the profile; the platform's success flag (no caller looks at it).
BOOL PrfClose(HINI hIni);

// An open profile with one owner, closed when the owner ends. The handle is kept as the
// suite's functions keep it (a 32-bit long, 0 while none is open), so that a function that
// opens the profile on its first use can fill it through cache().
class ProfileHandle {
 public:
  ProfileHandle() = default;
  explicit ProfileHandle(HINI hIni) : handle_(static_cast<std::int32_t>(hIni)) {}
  // Opens the profile file, as PrfOpen.
  explicit ProfileHandle(const String& fileName) : ProfileHandle(PrfOpen(fileName)) {}
  ~ProfileHandle() { Close(); }
  ProfileHandle(const ProfileHandle&) = delete;
  ProfileHandle& operator=(const ProfileHandle&) = delete;

  HINI get() const { return static_cast<HINI>(handle_); }
  std::int32_t* cache() { return &handle_; }
  std::int32_t value() const { return handle_; }
  explicit operator bool() const { return handle_ != 0; }
  // Closes it now (where the moment matters to others); the owner then holds none.
  void Close() {
    if (handle_ != 0) PrfClose(get());
    handle_ = 0;
  }

 private:
  std::int32_t handle_ = 0;
};

// Reads size x count bytes into buffer when exactly that many are stored; otherwise -1 and
// the buffer keeps its contents.
short PrfGetStruct(HINI hIni, const String& app, const String& key, void* buffer,
                   std::int16_t size, std::int16_t count);
// Stores size x count bytes from data as the value.
short PrfPutStruct(HINI hIni, const String& app, const String& key, const void* data,
                   std::int16_t size, std::int16_t count);

// Reads a text list into the first entries of list; entries past the last text read keep
// their values. A count of 1 reads a single text.
short PrfGetString(HINI hIni, const String& app, const String& key, String* list,
                   std::int16_t count);
// Stores the first count entries of list as a text list (a null entry counts as empty).
short PrfPutString(HINI hIni, const String& app, const String& key, const String* list,
                   std::int16_t count);

short PrfDeleteKey(HINI hIni, const String& app, const String& key);
short PrfDeleteApp(HINI hIni, const String& app);

// The application's key names joined by TABs; a null app gives the application names.
// The null String when there are none or the application does not exist.
String PrfGetKeys(HINI hIni, const String& app);
String PrfGetApps(HINI hIni);
// The same names one by one, in the profile's order; empty when there are none. Every reader
// of a name list goes through these, so the joined form is taken apart in one place.
std::vector<String> PrfKeyNames(HINI hIni, const String& app);
std::vector<String> PrfSplitNames(const String& joined);

// Stored size of a value, 0 when absent.
ULONG PrfGetSize(HINI hIni, const String& app, const String& key);

// The packed form of the first count texts: each with its zero byte, plus one final zero
// byte that *length does not count. nullptr when memory is short.
std::unique_ptr<char[]> PrfPackStrings(const String* list, std::int16_t count, ULONG* length);
// Fills list from packed texts ended by an empty text (two zero bytes in a row).
void PrfUnpackStrings(const char* packed, String* list, std::int16_t count);
// Turns a platform name list ("a\0b\0\0") into the TAB-joined form ("a\tb\0") in place.
void PrfJoinWithTabs(char* names);
