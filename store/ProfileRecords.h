#pragma once
// Rules that every master-record family of the record store follows (folders, accounts,
// codes, classes, memorized transactions, categories, budgets, designs, postdated items,
// fees, events). A family's own file holds its record layout and functions and uses these:
//   - keys are handles as decimal text (HandleKey);
//   - a record is read only at its exact stored size (PrfGetStruct), so another size reads as
//     absent;
//   - a name index application maps the trimmed name to the handle; the last write of a name
//     wins; a rename takes out the previous name's entry when it still points at the record
//     (NameIndexRename), so a later record of the old name cannot take over the renamed one;
//   - new short numbers (folders, accounts) are the lowest free number, claimed inside one
//     profile update together with the record write so that two programs never get the same;
//   - new long handles come from HandleGenerateLong, probed against the record application;
//   - lists hand out one record per call through the list cursor (ListCursorNext).
#include <cstdint>
#include <functional>

#include "platform/gui/core/String.h"
#include "shared/profile/Profile.h"
#include "store/Frame.h"

// A handle's profile key: decimal, no leading zeros, "-" for negatives.
String HandleKey(std::int32_t handle);

// True when app/key holds a value of exactly size bytes.
bool ProfileValuePresent(HINI hIni, const String& app, const String& key, std::int16_t size);

// ---- List cursor ----
// The caller keeps a started flag (0 before the first call) and a text of the remaining keys
// joined by TABs across calls. Each call hands keys from the front to read until read returns
// true (the call then returns 0), skipping keys whose record cannot be read, and returns 1 at
// the end: when the remaining keys are empty it clears the started flag, so the next call
// starts a new pass over the application's keys as they are then.
//
// The position within a long remaining-keys text is kept beside the String so that a pass is
// linear in the length of the list: the String may then still hold, in front, keys already
// handed out, until they are dropped in one step. Callers only pass it back, reset the
// started flag or test it for empty.
using ListReadFn = std::function<bool(const String& key)>;
short ListCursorNext(HINI hIni, const String& app, short* psStarted, String* pszKeys,
                     const ListReadFn& read);

// ---- Name index ----
// The 2-byte (folders, accounts) or 4-byte handle stored under the trimmed name.
bool NameIndexGetShort(HINI hIni, const String& indexApp, const String& name, short* value);
bool NameIndexGetLong(HINI hIni, const String& indexApp, const String& name, std::int32_t* value);
short NameIndexPutShort(HINI hIni, const String& indexApp, const String& name, short value);
short NameIndexPutLong(HINI hIni, const String& indexApp, const String& name, std::int32_t value);
// Before a record is written under a new name: deletes the entry of oldName (trimmed) when
// it differs from newName (trimmed) and still holds this record's handle (handleBytes bytes
// of handle, 2 or 4). An entry that another record has taken over stays.
void NameIndexRename(HINI hIni, const String& indexApp, const String& oldName,
                     const String& newName, std::int32_t handle, std::int16_t handleBytes);

// ---- New records ----
// The name a new folder or account is written under: name itself when its trimmed form is
// not in the index, else the first 28 characters of it (trimmed), ":" and the lowest n from
// 1 to 999 that is free, or ":1000" unchecked.
String UniqueName(HINI hIni, const String& indexApp, const String& name);
// Lowest number from 1 to highest under which app holds no value of recordSize bytes; 0
// when all are taken.
short LowestFreeNumber(HINI hIni, const String& app, std::int16_t recordSize, short highest);
// A new long handle for a record of recordSize bytes in app (in *handle, which should hold 0):
// candidates from HandleGenerateLong until one is free. The generator's non-zero result when
// no handle can be made.
short NewLongHandle(HINI hIni, const String& app, std::int16_t recordSize, std::int32_t* handle);

// Ends a profile update begun with PrfBeginUpdate: commits when result is kStoreOk and rolls
// back otherwise. A commit that fails turns the success into `failed`, so a caller never
// reports a change the profile did not keep.
short EndUpdate(HINI hIni, short result, short failed = kStoreProfileFailed);

// ---- Stored fields (little-endian, blank-padded texts) ----
void PutShort(char* at, std::int16_t v);
void PutLong(char* at, std::int32_t v);
std::int16_t GetShort(const char* at);
std::int32_t GetLong(const char* at);
// The trimmed text of a blank-padded field.
String GetField(const char* at, int width);
