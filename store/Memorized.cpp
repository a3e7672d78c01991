#include "store/Memorized.h"

#include <cstring>
#include <string>
#include <vector>

#include "store/ErrorLog.h"
#include "store/LanguageText.h"
#include "store/ProfileRecords.h"

void MemRecord::encode(const _MEMORIZED& m, char (&out)[kSize]) {
  std::memset(out, 0, kSize);
  PutLong(out + kParent, m.hParent);
  PutLong(out + kCheque, m.lCheq);
  PutLong(out + kCode, m.hCode);
  GuiStrFill(out + kName, kNameWidth, m.szMem);
  GuiStrFill(out + kAmount, kAmountWidth, GuiStr(m.iAmount));
  PutLong(out + kCategory, m.hCat);
  PutLong(out + kClass, m.hClass);
  // A null or blank memo is stored as blanks.
  GuiStrFill(out + kMemo, kMemoWidth, m.szMemo);
  PutShort(out + kLinkAccount, m.hLinkAcct);
  PutShort(out + kFlags, static_cast<std::int16_t>((m.bDeleted ? kDeletedBit : 0) | (m.bTax ? kTaxBit : 0)));
}

void MemRecord::decode(const char (&in)[kSize], _MEMORIZED& m) {
  m.hParent = GetLong(in + kParent);
  m.lCheq = GetLong(in + kCheque);
  m.hCode = GetLong(in + kCode);
  m.szMem = GetField(in + kName, kNameWidth);
  m.iAmount = GuiVal(String(in + kAmount, kAmountWidth));
  m.hCat = GetLong(in + kCategory);
  m.hClass = GetLong(in + kClass);
  m.szMemo = GetField(in + kMemo, kMemoWidth);
  m.hLinkAcct = GetShort(in + kLinkAccount);
  const std::int16_t flags = GetShort(in + kFlags);
  m.bDeleted = (flags & kDeletedBit) ? 1 : 0;
  m.bTax = (flags & kTaxBit) ? 1 : 0;
}

String MemSplitApplication(std::int32_t hParent) {
  return String("mems_") + HandleKey(hParent) + String("_spl");
}

namespace {

constexpr std::int32_t kTransferCategory = kMaxRecordHandle;

bool ReadRaw(HINI hIni, std::int32_t handle, char (&raw)[MemRecord::kSize]) {
  return PrfGetStruct(hIni, kMemApp, HandleKey(handle), raw, MemRecord::kSize, 1) == 0;
}

// The record under handle as the readers hand it out (transfer category applied).
bool ReadMem(HINI hIni, std::int32_t handle, _MEMORIZED* out) {
  char raw[MemRecord::kSize];
  if (!ReadRaw(hIni, handle, raw)) return false;
  _MEMORIZED m = *out;
  MemRecord::decode(raw, m);
  m.handle = handle;
  if (m.hLinkAcct > 0) m.hCat = kTransferCategory + m.hLinkAcct;
  *out = m;
  return true;
}

std::vector<String> Keys(HINI hIni, const String& app) {
  return PrfKeyNames(hIni, app);
}

// The handle of the top-level transaction named name (trimmed), 0 when none. The index
// answers first; an entry that names a split line or nothing (older data indexed split lines
// too, so one could take a name from its top-level namesake) sends the search through the
// records, so a split line never stands in for the transaction recalled by that name.
std::int32_t FindTopLevel(HINI hIni, const String& name, std::int32_t* indexedOut) {
  const String trimmed = GuiStrTrim(name);
  std::int32_t indexed = 0;
  if (NameIndexGetLong(hIni, kMemIndexApp, trimmed, &indexed)) {
    *indexedOut = indexed;
    _MEMORIZED m;
    if (indexed > 0 && ReadMem(hIni, indexed, &m) && m.hParent == 0) return indexed;
  }
  for (const String& key : Keys(hIni, kMemApp)) {
    const std::int32_t h = GuiVal(key).ToLong();
    _MEMORIZED m;
    if (h > 0 && ReadMem(hIni, h, &m) && m.hParent == 0 && m.szMem == trimmed) return h;
  }
  return 0;
}

// Deletes the index entry of name when it holds handle: another record may own the name.
bool DropIndexEntry(HINI hIni, const String& name, std::int32_t handle) {
  std::int32_t indexed = 0;
  if (!NameIndexGetLong(hIni, kMemIndexApp, name, &indexed) || indexed != handle) return true;
  return PrfDeleteKey(hIni, kMemIndexApp, GuiStrTrim(name)) == 0;
}

// Removes the split lines of parent: their records, index entries and the split-line
// application itself. False when the profile refuses a delete.
bool RemoveSplits(HINI hIni, std::int32_t parent) {
  const String app = MemSplitApplication(parent);
  for (const String& key : Keys(hIni, app)) {
    const std::int32_t h = GuiVal(key).ToLong();
    _MEMORIZED line;
    if (h < 1 || !ReadMem(hIni, h, &line) || line.hParent != parent) continue;
    if (PrfDeleteKey(hIni, kMemApp, HandleKey(h)) != 0) return false;
    if (!DropIndexEntry(hIni, line.szMem, h)) return false;
  }
  return PrfDeleteApp(hIni, app) == 0;
}

}  // namespace

short MemWrite(ProfileCache* phIni, short hFolder, _MEMORIZED* pMem) {
  if (hFolder <= 0) return kStoreProfileFailed;
  if (CardProfileOpen(phIni, hFolder) != kStoreOk) return kStoreRefused;
  const HINI hIni = static_cast<HINI>(*phIni);

  if (GuiStrTrim(pMem->szMem).IsEmpty()) {
    if (!GuiStrTrim(pMem->szMemo).IsEmpty()) {
      pMem->szMem = pMem->szMemo;
    } else {
      const String base = StrFromTable(kMemDefaultNameText) + String(":");
      for (long long n = 1;; ++n) {
        const String candidate = base + GuiStr(n);
        if (PrfGetSize(hIni, kMemIndexApp, candidate) == 0) {
          pMem->szMem = candidate;
          break;
        }
      }
    }
  }

  // One update: the record and its entries.
  if (!PrfBeginUpdate(hIni)) return kStoreRefused;
  if (pMem->handle < 1) {
    pMem->handle = 0;
    // A new top-level transaction under a taken name: the stored one stands. The caller's
    // structure gets it as stored (the caller's values are dropped, so a dialog shows what is
    // kept), and it is written back with its mark cleared and its split lines in place.
    // Split lines are always new: two lines of one split may well share a payee.
    if (pMem->hParent <= 0) {
      std::int32_t indexed = 0;
      const std::int32_t stored = FindTopLevel(hIni, pMem->szMem, &indexed);
      if (stored > 0 && !ReadMem(hIni, stored, pMem)) pMem->handle = 0;
    }
    if (pMem->handle < 1) {
      pMem->handle = 0;
      if (NewLongHandle(hIni, kMemApp, MemRecord::kSize, &pMem->handle) != 0)
        return EndUpdate(hIni, kStoreRefused, kStoreRefused);
    }
  }

  _MEMORIZED previous;
  const bool hadRecord = ReadMem(hIni, pMem->handle, &previous);

  pMem->bDeleted = 0;
  char raw[MemRecord::kSize];
  MemRecord::encode(*pMem, raw);
  if (PrfPutStruct(hIni, kMemApp, HandleKey(pMem->handle), raw, MemRecord::kSize, 1) != 0)
    return EndUpdate(hIni, kStoreRefused, kStoreRefused);

  if (hadRecord) {
    // A renamed transaction leaves its former name free; a line that changed parent leaves
    // the former parent's list.
    if (previous.hParent == 0 && pMem->hParent > 0)
      DropIndexEntry(hIni, previous.szMem, pMem->handle);
    else if (previous.hParent == 0)
      NameIndexRename(hIni, kMemIndexApp, previous.szMem, pMem->szMem, pMem->handle, 4);
    if (previous.hParent > 0 && previous.hParent != pMem->hParent)
      PrfDeleteKey(hIni, MemSplitApplication(previous.hParent), HandleKey(pMem->handle));
  }
  if (pMem->hParent > 0) {
    // Split lines are found through their parent, never by name.
    DropIndexEntry(hIni, pMem->szMem, pMem->handle);
    char value[4];
    PutLong(value, pMem->handle);
    PrfPutStruct(hIni, MemSplitApplication(pMem->hParent), HandleKey(pMem->handle), value, 4, 1);
  } else {
    NameIndexPutLong(hIni, kMemIndexApp, pMem->szMem, pMem->handle);
  }
  return EndUpdate(hIni, kStoreOk, kStoreRefused);
}

short MemRead(ProfileCache* phIni, short hFolder, _MEMORIZED* pMem) {
  if (hFolder < 1 || pMem->handle < 1) return kStoreRefused;
  if (CardProfileOpen(phIni, hFolder) != kStoreOk) return kStoreRefused;
  return ReadMem(static_cast<HINI>(*phIni), pMem->handle, pMem) ? kStoreOk : kStoreRefused;
}

short MemDelete(ProfileCache* phIni, short hFolder, std::int32_t lHandle, short bRemove) {
  if (hFolder < 1 || lHandle < 1) return kStoreRefused;
  if (CardProfileOpen(phIni, hFolder) != kStoreOk) return kStoreRefused;
  const HINI hIni = static_cast<HINI>(*phIni);

  if (bRemove == 0) {
    char raw[MemRecord::kSize];
    if (!ReadRaw(hIni, lHandle, raw)) return kStoreRefused;
    const std::int16_t flags = GetShort(raw + MemRecord::kFlags);
    PutShort(raw + MemRecord::kFlags, (flags & MemRecord::kTaxBit) ? 3 : 1);
    return PrfPutStruct(hIni, kMemApp, HandleKey(lHandle), raw, MemRecord::kSize, 1);
  }

  _MEMORIZED mem;
  if (!ReadMem(hIni, lHandle, &mem)) return kStoreRefused;
  // The record, its split lines and every entry go together, or nothing goes.
  if (!PrfBeginUpdate(hIni)) return kStoreRefused;
  if (PrfDeleteKey(hIni, kMemApp, HandleKey(lHandle)) != 0) return EndUpdate(hIni, kStoreRefused, kStoreRefused);
  if (!DropIndexEntry(hIni, mem.szMem, lHandle)) return EndUpdate(hIni, kStoreRefused, kStoreRefused);
  if (!RemoveSplits(hIni, lHandle)) return EndUpdate(hIni, kStoreRefused, kStoreRefused);
  if (mem.hParent > 0 &&
      PrfDeleteKey(hIni, MemSplitApplication(mem.hParent), HandleKey(lHandle)) != 0)
    return EndUpdate(hIni, kStoreRefused, kStoreRefused);
  return EndUpdate(hIni, kStoreOk, kStoreRefused);
}

short MemGetFromName(ProfileCache* phIni, short hFolder, _MEMORIZED* pMem) {
  if (hFolder < 1) return kStoreRefused;
  if (CardProfileOpen(phIni, hFolder) != kStoreOk) return kStoreRefused;
  const HINI hIni = static_cast<HINI>(*phIni);
  std::int32_t indexed = 0;
  const std::int32_t h = FindTopLevel(hIni, pMem->szMem, &indexed);
  if (h < 1) {
    // An entry whose record cannot be read leaves its handle behind, as callers know it.
    _MEMORIZED m;
    if (indexed > 0 && !ReadMem(hIni, indexed, &m)) pMem->handle = indexed;
    return kStoreRefused;
  }
  pMem->handle = h;
  return MemRead(phIni, hFolder, pMem);
}

short MemsList(ProfileCache* phIni, short hFolder, _MEMORIZED* pMem, short* psStarted,
               String* pszKeys) {
  if (CardProfileOpen(phIni, hFolder) != kStoreOk) return kStoreEndOfList;
  return ListCursorNext(static_cast<HINI>(*phIni), kMemApp, psStarted, pszKeys, [&](const String& key) {
    pMem->handle = GuiVal(key).ToLong();
    return MemRead(phIni, hFolder, pMem) == kStoreOk;
  });
}

short MemsListSplits(ProfileCache* phIni, short hFolder, std::int32_t hParent, _MEMORIZED* pMem,
                     short* psStarted, String* pszKeys) {
  if (hFolder < 1) {
    errorlog("MemsListSplits : hFolder < 1");
    return kStoreEndOfList;
  }
  if (CardProfileOpen(phIni, hFolder) != kStoreOk) {
    errorlog("MemsListSplits : PrfOpen == 0");
    return kStoreEndOfList;
  }
  return ListCursorNext(static_cast<HINI>(*phIni), MemSplitApplication(hParent), psStarted, pszKeys,
                        [&](const String& key) {
                          pMem->handle = GuiVal(key).ToLong();
                          return MemRead(phIni, hFolder, pMem) == kStoreOk;
                        });
}
