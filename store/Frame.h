#pragma once
// The record store's frame: what every export of qdstore shares.
//
// Conventions every file of store/ follows:
//   - Master-data functions take first the profile handle cache (ProfileCache*: 0 asks the
//     callee to open the profile and store the handle there; the caller closes it with
//     PrfClose), then the card number. Transaction functions take the record set's file number
//     and AInfo* from RecordOpenFile, then the card profile's handle by value where they touch
//     it, then the card number and the _REC*.
//   - Results are shorts: kStoreOk (0) for success; kStoreRefused (1) for an argument refused
//     or a profile that cannot be opened; kStoreProfileFailed (-1) for a failed profile read or
//     write; other fixed codes named where they are declared; the indexed files' negative
//     codes pass through unchanged. List functions return 0 with a record and 1 at the end.
//   - A failing function writes one errorlog line: its name, " : ", the failed call or field,
//     " == " (or " = ") and the value.
//   - Every name is relative to the current directory (the installation directory); card and
//     account numbers go into names as decimal text without leading zeros. Paths are written
//     with "\" as the stored formats know them; the file and profile layers turn them.
#include <cstdint>

#include "platform/gui/core/String.h"
#include "platform/pm/pmtypes.h"
#include "shared/amounts/National.h"
#include "shared/profile/Profile.h"
#include "store/InstallProfiles.h"
#include "store/Messages.h"

// A profile handle as the record store's callers keep it (the specified 32-bit long).
using ProfileCache = std::int32_t;

enum StoreResult : short {
  kStoreOk = 0,
  kStoreRefused = 1,          // argument refused, profile not opened, number range used up
  kStoreProfileFailed = -1,   // a profile read or write failed
  kStoreEndOfList = 1,        // list functions: no further record
  kStoreMismatch = 2,         // a password or access code that does not match
  kStoreFilesInUse = 3,       // an account's file is still open in another program
};

// Highest card or account number; record handles above kMaxRecordHandle stand for transfer
// accounts used as categories (kMaxRecordHandle + account number).
constexpr short kMaxFolderNumber = 999;
constexpr std::int32_t kMaxRecordHandle = 1300000000;

// The direction of the date walk last stepped on the calling thread (1 forward, -1 backward,
// 0 once it ended). Only a look from outside: each walk steers by its own set's direction, and
// walks on other threads never change what one thread sees here.
class ThreadWalkDirection {
 public:
  operator short() const;
  ThreadWalkDirection& operator=(short direction);
};

// Per-process module data: nothing of it is shared between processes. The national decimal
// separator and digits are the suite's one reading of them (the common services show amounts
// with the same), so an amount is converted with the decimals it is shown with.
struct StoreModuleData {
  String decimalSeparator = ".";
  short decimalDigits = kFallbackDigits;
  short importing = 0;  // AccountSetImporting
  ThreadWalkDirection listDirection;
};
StoreModuleData& StoreModule();

// The start step: resets the module data and reads the national settings. Recorded with
// the runtime when the library loads and run in the program's GuiInitDLLs; a process that
// never runs it (a test, a helper) gets the national settings at their first use.
void StoreStart();
// The end step: frees the language module.
void StoreEnd();

// Reads the national decimal separator and digits of the user profile into the module data
// (a missing key leaves the fallback of every library: "." and two decimals).
void NationalFormatRead();
// The national settings of the user profile, with a log line naming each key that could not
// work and gave way to its fallback: the one reading of the record store and the common
// services.
NationalSettings NationalSettingsLogged();

// Window of the first task-list entry whose title begins with text (byte-wise) and whose
// program works in this program's installation directory; 0 if none.
HWND GetHWND(const String& text);

// Days of a month; 31 for month numbers outside 1 to 12.
short GetMaxDay(short year, short month);

// ---- Names under the installation directory ----
String FolderDirectory(short hFolder);                        // "folio.3"
String CardProfileName(short hFolder);                        // "folio.3\accts.dat"
inline constexpr const char* kFolderListProfile = "folio.0\\folios.dat";
inline constexpr const char* kSettingsProfile = installprofile::kSettings;
// Application of a card's account: "3.12" + suffix (suffix with its dot: ".records").
String AccountApplication(short hFolder, short hAccount, const char* suffix);

// ---- Helpers of the master-data families ----
// Opens fileName into the cache when it holds 0; kStoreOk, or kStoreRefused when it cannot be
// opened (the cache then stays 0).
short ProfileCacheOpen(ProfileCache* phIni, const String& fileName);
// The same for the card profile; kStoreRefused for a card number below 1.
short CardProfileOpen(ProfileCache* phIni, short hFolder);
// Deletes every application whose name begins with prefix (compared over its length).
void ProfileDeleteAppsByPrefix(HINI hIni, const String& prefix);
