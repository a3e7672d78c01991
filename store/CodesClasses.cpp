/*
 * Keeps two families of named items, codes and classes, in a card's profile. An item is a
 * fixed-size record stored under its handle, plus an index entry that leads from its name to that
 * handle. The exported functions only choose the family and pass on to the shared Item functions,
 * which open the profile through the caller's cache. Writing and removing change record and index
 * inside one profile update, while a plain delete only sets a mark in the record.
 */
#include "store/CodesClasses.h"

#include <cstring>

#include "platform/gui/core/Scaled.h"
#include "store/ProfileRecords.h"

// The buffer is cleared first so that bytes no field covers are stored as zeros. The zero byte is
// set after the name, so it stands whatever the fill wrote there.
void ItemRecord::encode(char (&out)[kSize]) const {
  std::memset(out, 0, kSize);
  GuiStrFill(out + kNameOffset, kNameWidth, name);
  out[kZeroOffset] = '\0';
  PutShort(out + kMarkOffset, deleted);
}

ItemRecord ItemRecord::decode(const char (&in)[kSize]) {
  ItemRecord r;
  r.name = GetField(in + kNameOffset, kNameWidth);
  r.deleted = GetShort(in + kMarkOffset);
  return r;
}

namespace {

// One family of named items over its record and index applications.
struct ItemFamily {
  // Keyed by HandleKey of the handle; the value is the encoded ItemRecord.
  const char* app;
  // Keyed by the name; the value is the handle.
  const char* indexApp;
};
// These strings are the stored application names: items already saved are not found under changed
// ones.
constexpr ItemFamily kCodes{"codes", "codes_idx"};
constexpr ItemFamily kClasses{"classes", "classes_idx"};

// False for every nonzero result, so callers cannot tell an absent record from a failed read.
bool ReadItem(HINI hIni, const ItemFamily& f, std::int32_t handle, char (&raw)[ItemRecord::kSize]) {
  return PrfGetStruct(hIni, f.app, HandleKey(handle), raw, ItemRecord::kSize, 1) == 0;
}

// A handle below 1 asks for one: the name's indexed handle if there is one, else a new one. With
// *plHandle 0 and the name indexed at 7, record 7 is written again and 7 is handed back.
short ItemWrite(const ItemFamily& f, ProfileCache* phIni, short hFolder, std::int32_t* plHandle,
                const String& name) {
  if (CardProfileOpen(phIni, hFolder) != kStoreOk) return kStoreRefused;
  const HINI hIni = static_cast<HINI>(*phIni);
  // The handle's choice, the name's entry and the record are one update: a stop or a
  // failure anywhere leaves none of them, so no name is left pointing at a record that is
  // not there (whose handle the next new item would take too).
  if (!PrfBeginUpdate(hIni)) return kStoreRefused;
  // Kept because *plHandle is overwritten before the update has ended; the failure paths below put
  // it back.
  const std::int32_t given = *plHandle;
  if (*plHandle < 1) {
    std::int32_t indexed = 0;
    *plHandle = NameIndexGetLong(hIni, f.indexApp, name, &indexed) ? indexed : 0;
  }
  // Tested again because the index may just have supplied a handle, which then takes the same path
  // as one given by the caller.
  if (*plHandle < 1) {
    *plHandle = 0;
    if (NewLongHandle(hIni, f.app, ItemRecord::kSize, plHandle) != 0) {
      *plHandle = given;
      return EndUpdate(hIni, kStoreRefused, kStoreRefused);
    }
  } else {
    // A rename drops the old name's entry, so that a later item written under the old name
    // gets a handle of its own instead of overwriting this one.
    char old[ItemRecord::kSize];
    if (ReadItem(hIni, f, *plHandle, old))
      NameIndexRename(hIni, f.indexApp, ItemRecord::decode(old).name, name, *plHandle, 4);
  }
  ItemRecord record;
  record.name = name;
  // Writing an item clears its deleted mark, so saving a marked name again brings it back under
  // its old handle.
  record.deleted = 0;
  char raw[ItemRecord::kSize];
  record.encode(raw);
  // The record is written only once the index entry went in; a failure of either ends the update
  // with -1.
  const short written = NameIndexPutLong(hIni, f.indexApp, name, *plHandle) == 0
                            ? PrfPutStruct(hIni, f.app, HandleKey(*plHandle), raw, ItemRecord::kSize, 1)
                            : short(kStoreRefused);
  const short r = EndUpdate(hIni, written == 0 ? short(kStoreOk) : short(-1), -1);
  if (r != kStoreOk) *plHandle = given;
  return r;
}

// Items marked deleted are read like others, with the mark handed back. The outputs are set only
// on success.
short ItemRead(const ItemFamily& f, ProfileCache* phIni, short hFolder, std::int32_t lHandle,
               String* pszName, short* pbDeleted) {
  if (hFolder < 1 || lHandle < 1) return kStoreRefused;
  if (CardProfileOpen(phIni, hFolder) != kStoreOk) return kStoreRefused;
  char raw[ItemRecord::kSize];
  if (!ReadItem(static_cast<HINI>(*phIni), f, lHandle, raw)) return kStoreProfileFailed;
  const ItemRecord r = ItemRecord::decode(raw);
  *pszName = r.name;
  *pbDeleted = r.deleted;
  return kStoreOk;
}

// With bRemove 0 the record and the name's entry both stay, so the name still leads to this
// handle.
short ItemDelete(const ItemFamily& f, ProfileCache* phIni, short hFolder, std::int32_t lHandle,
                 short bRemove) {
  if (hFolder < 1 || lHandle < 1) return kStoreRefused;
  if (CardProfileOpen(phIni, hFolder) != kStoreOk) return kStoreRefused;
  const HINI hIni = static_cast<HINI>(*phIni);
  if (bRemove != 0) {
    String name;
    short mark = 0;
    // The record and its name's entry go in one update, or neither does.
    if (!PrfBeginUpdate(hIni)) return kStoreRefused;
    // The name must be read before the record goes, since the index entry can only be found by it.
    if (ItemRead(f, phIni, hFolder, lHandle, &name, &mark) != kStoreOk) return EndUpdate(hIni, kStoreRefused);
    // A refused delete is reported: the caller would otherwise drop an item that is still
    // stored and listed.
    if (PrfDeleteKey(hIni, f.app, HandleKey(lHandle)) != 0) return EndUpdate(hIni, kStoreProfileFailed);
    // Only this item's entry: another item may own the name by now.
    std::int32_t indexed = 0;
    // If handle 5 is removed while its name is indexed at 9, the entry stays with 9.
    if (NameIndexGetLong(hIni, f.indexApp, name, &indexed) && indexed == lHandle &&
        PrfDeleteKey(hIni, f.indexApp, GuiStrTrim(name)) != 0)
      return EndUpdate(hIni, kStoreProfileFailed);
    return EndUpdate(hIni, kStoreOk, kStoreProfileFailed);
  }
  char raw[ItemRecord::kSize];
  if (!ReadItem(hIni, f, lHandle, raw)) return kStoreRefused;
  // Only the mark is changed in the stored bytes; the rest goes back as it was read.
  PutShort(raw + ItemRecord::kMarkOffset, 1);
  return PrfPutStruct(hIni, f.app, HandleKey(lHandle), raw, ItemRecord::kSize, 1);
}

// Hands out one item per call, marked ones included. psStarted and pszKeys carry the position, so
// the caller passes the same two each time. A profile that does not open looks like the end of the
// list.
short ItemsList(const ItemFamily& f, ProfileCache* phIni, short hFolder, std::int32_t* plHandle,
                String* pszName, short* pbDeleted, short* psStarted, String* pszKeys) {
  if (CardProfileOpen(phIni, hFolder) != kStoreOk) return kStoreEndOfList;
  return ListCursorNext(static_cast<HINI>(*phIni), f.app, psStarted, pszKeys, [&](const String& key) {
    *plHandle = GuiVal(key).ToLong();
    return ItemRead(f, phIni, hFolder, *plHandle, pszName, pbDeleted) == kStoreOk;
  });
}

// Success means the name is indexed; an unreadable record is reported as not marked.
short ItemGetFromName(const ItemFamily& f, ProfileCache* phIni, short hFolder,
                      std::int32_t* plHandle, const String& name, short* pbDeleted) {
  if (CardProfileOpen(phIni, hFolder) != kStoreOk) return kStoreRefused;
  const HINI hIni = static_cast<HINI>(*phIni);
  if (!NameIndexGetLong(hIni, f.indexApp, name, plHandle)) return kStoreRefused;
  char raw[ItemRecord::kSize];
  *pbDeleted = ReadItem(hIni, f, *plHandle, raw) ? ItemRecord::decode(raw).deleted : 0;
  return kStoreOk;
}

}  // namespace

short CodeWrite(ProfileCache* phIni, short hFolder, std::int32_t* plHandle, const String& name) {
  return ItemWrite(kCodes, phIni, hFolder, plHandle, name);
}
short CodeRead(ProfileCache* phIni, short hFolder, std::int32_t lHandle, String* pszName,
               short* pbDeleted) {
  return ItemRead(kCodes, phIni, hFolder, lHandle, pszName, pbDeleted);
}
short CodeDelete(ProfileCache* phIni, short hFolder, std::int32_t lHandle, short bRemove) {
  return ItemDelete(kCodes, phIni, hFolder, lHandle, bRemove);
}
short CodesList(ProfileCache* phIni, short hFolder, std::int32_t* plHandle, String* pszName,
                short* pbDeleted, short* psStarted, String* pszKeys) {
  return ItemsList(kCodes, phIni, hFolder, plHandle, pszName, pbDeleted, psStarted, pszKeys);
}
short CodeGetFromName(ProfileCache* phIni, short hFolder, std::int32_t* plHandle,
                      const String& name, short* pbDeleted) {
  return ItemGetFromName(kCodes, phIni, hFolder, plHandle, name, pbDeleted);
}

// Handles and names are separate from those of the codes, so a class and a code may share either.
short ClassWrite(ProfileCache* phIni, short hFolder, std::int32_t* plHandle, const String& name) {
  return ItemWrite(kClasses, phIni, hFolder, plHandle, name);
}
short ClassRead(ProfileCache* phIni, short hFolder, std::int32_t lHandle, String* pszName,
                short* pbDeleted) {
  return ItemRead(kClasses, phIni, hFolder, lHandle, pszName, pbDeleted);
}
short ClassDelete(ProfileCache* phIni, short hFolder, std::int32_t lHandle, short bRemove) {
  return ItemDelete(kClasses, phIni, hFolder, lHandle, bRemove);
}
short ClassesList(ProfileCache* phIni, short hFolder, std::int32_t* plHandle, String* pszName,
                  short* pbDeleted, short* psStarted, String* pszKeys) {
  return ItemsList(kClasses, phIni, hFolder, plHandle, pszName, pbDeleted, psStarted, pszKeys);
}
short ClassGetFromName(ProfileCache* phIni, short hFolder, std::int32_t* plHandle,
                       const String& name, short* pbDeleted) {
  return ItemGetFromName(kClasses, phIni, hFolder, plHandle, name, pbDeleted);
}
