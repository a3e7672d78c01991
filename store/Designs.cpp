/*
 * Stores cheque designs as fixed 504-byte records in the card profile, keyed by handle, beside a
 * section that maps each name to its handle. Every function first opens the profile through the
 * caller's cache; encode and decode then translate between _DESIGN and the raw bytes. Listing and
 * lookup by name both end in DesignRead, so they report a design the same way. Writing and
 * removing change record and name entry inside one profile update, while marking rewrites the
 * record alone.
 */
#include "store/Designs.h"

#include <cstring>

#include "platform/gui/core/Scaled.h"
#include "store/ErrorLog.h"
#include "store/ProfileRecords.h"

_DESIGN::_DESIGN() { std::memset(chFonts, ' ', sizeof chFonts); }

void DesignRecord::encode(const _DESIGN& d, short deleted, char (&out)[kSize]) {
  // No later step touches byte 33 or bytes 50 and 51, so this clearing is what makes them 0.
  std::memset(out, 0, kSize);
  GuiStrFill(out + kName, kNameWidth, GuiStrTrim(d.szDesign));
  // The order of this array is the stored order, and decode lists its pointers in the same order;
  // changing one alone would swap fields in designs already saved.
  const short shorts[8] = {d.sChequesPerPage, d.sWidth,    d.sHeight,  d.sScale,
                           d.sPrnNumber,      d.sPrnYear,  d.sPrnStub, d.sPrnAddr};
  for (int i = 0; i < 8; ++i) PutShort(out + kShorts + 2 * i, shorts[i]);
  // Item i sits at the same index in all four tables: for item 3 the x position is at 52 + 12 = 64
  // and the font at 172 + 99 = 271.
  for (int i = 0; i < kDesignItems; ++i) {
    PutLong(out + kXPos + 4 * i, d.xPos[i]);
    PutLong(out + kYPos + 4 * i, d.yPos[i]);
    PutLong(out + kHeights + 4 * i, d.lMaxBaselineExt[i]);
    // An empty font name is stored as blanks.
    GuiStrFill(out + kFonts + kFontWidth * i, kFontWidth,
               GuiStrTrim(String(d.chFonts[i], kDesignFontWidth)));
  }
  PutShort(out + kMark, deleted);
}

// The handle is the record's key and not part of its bytes, so hDesign stays as the caller set it.
void DesignRecord::decode(const char (&in)[kSize], _DESIGN& d, short* deleted) {
  d.szDesign = GetField(in + kName, kNameWidth);
  short* shorts[8] = {&d.sChequesPerPage, &d.sWidth,   &d.sHeight,  &d.sScale,
                      &d.sPrnNumber,      &d.sPrnYear, &d.sPrnStub, &d.sPrnAddr};
  for (int i = 0; i < 8; ++i) *shorts[i] = GetShort(in + kShorts + 2 * i);
  for (int i = 0; i < kDesignItems; ++i) {
    // Positions keep their low 16 bits, as the designer's shorts hold them.
    d.xPos[i] = static_cast<short>(GetLong(in + kXPos + 4 * i));
    d.yPos[i] = static_cast<short>(GetLong(in + kYPos + 4 * i));
    d.lMaxBaselineExt[i] = GetLong(in + kHeights + 4 * i);
    GuiStrFill(d.chFonts[i], kDesignFontWidth, GetField(in + kFonts + kFontWidth * i, kFontWidth));
  }
  *deleted = GetShort(in + kMark);
}

namespace {

bool ReadRaw(HINI hIni, std::int32_t handle, char (&raw)[DesignRecord::kSize]) {
  return PrfGetStruct(hIni, kDesignApp, HandleKey(handle), raw, DesignRecord::kSize, 1) == 0;
}

}  // namespace

short DesignRead(ProfileCache* phIni, short hFolder, _DESIGN* pDesign, short* pbDeleted) {
  if (hFolder < 1 || pDesign->hDesign < 1) return kStoreRefused;
  if (CardProfileOpen(phIni, hFolder) != kStoreOk) return kStoreRefused;
  char raw[DesignRecord::kSize];
  if (!ReadRaw(static_cast<HINI>(*phIni), pDesign->hDesign, raw)) return kStoreProfileFailed;
  // decode needs a place for the mark even when the caller passes a null pbDeleted.
  short deleted = 0;
  DesignRecord::decode(raw, *pDesign, &deleted);
  if (pbDeleted != nullptr) *pbDeleted = deleted;
  return kStoreOk;
}

short DesignWrite(ProfileCache* phIni, short hFolder, _DESIGN* pDesign) {
  if (CardProfileOpen(phIni, hFolder) != kStoreOk) return kStoreRefused;
  const HINI hIni = static_cast<HINI>(*phIni);
  char raw[DesignRecord::kSize];
  // The mark is written as 0, so saving a design that was marked deleted brings it back.
  DesignRecord::encode(*pDesign, 0, raw);

  if (!PrfBeginUpdate(hIni)) return kStoreRefused;
  if (pDesign->hDesign < 1) {
    // A design of that name takes the values written: the caller's structure keeps them and
    // receives the stored design's handle.
    std::int32_t indexed = 0;
    // The indexed handle is used only when a record of the full size still exists under it. An
    // entry left pointing at a lost record gives 0 here, so a new handle is taken and the entry is
    // redirected to it below.
    pDesign->hDesign =
        NameIndexGetLong(hIni, kDesignIndexApp, pDesign->szDesign, &indexed) && indexed > 0 &&
                ProfileValuePresent(hIni, kDesignApp, HandleKey(indexed), DesignRecord::kSize)
            ? indexed
            : 0;
    if (pDesign->hDesign < 1 &&
        NewLongHandle(hIni, kDesignApp, DesignRecord::kSize, &pDesign->hDesign) != 0)
      return EndUpdate(hIni, kStoreRefused);
  } else {
    // The old name must come from the stored record, since the caller's structure already holds
    // the new one. Without a stored record there is nothing to rename, and the design is written
    // under the handle given.
    char old[DesignRecord::kSize];
    if (ReadRaw(hIni, pDesign->hDesign, old))
      NameIndexRename(hIni, kDesignIndexApp, GetField(old + DesignRecord::kName, DesignRecord::kNameWidth),
                      pDesign->szDesign, pDesign->hDesign, 4);
  }
  const short r = PrfPutStruct(hIni, kDesignApp, HandleKey(pDesign->hDesign), raw, DesignRecord::kSize, 1);
  if (r != 0) {
    errorlog(String("DesignWrite : PrfPutStruct == ") + GuiStr(r));
    return EndUpdate(hIni, r);
  }
  // A new design has had no rename above, so its name gets its entry here.
  NameIndexPutLong(hIni, kDesignIndexApp, pDesign->szDesign, pDesign->hDesign);
  return EndUpdate(hIni, kStoreOk);
}

short DesignsList(ProfileCache* phIni, short hFolder, _DESIGN* pDesign, short* pbDeleted,
                  short* psStarted, String* pszKeys) {
  if (CardProfileOpen(phIni, hFolder) != kStoreOk) return kStoreEndOfList;
  // Each key is a handle as text: "12" becomes hDesign 12, which DesignRead then loads into the
  // caller's structure.
  return ListCursorNext(static_cast<HINI>(*phIni), kDesignApp, psStarted, pszKeys, [&](const String& key) {
    pDesign->hDesign = GuiVal(key).ToLong();
    return DesignRead(phIni, hFolder, pDesign, pbDeleted) == kStoreOk;
  });
}

short DesignGetFromName(ProfileCache* phIni, short hFolder, _DESIGN* pDesign) {
  if (hFolder < 1 || GuiStrTrim(pDesign->szDesign).IsEmpty()) return kStoreRefused;
  if (CardProfileOpen(phIni, hFolder) != kStoreOk) return kStoreRefused;
  if (!NameIndexGetLong(static_cast<HINI>(*phIni), kDesignIndexApp, pDesign->szDesign, &pDesign->hDesign))
    return kStoreRefused;
  // The mark is read but not passed on, so a design marked deleted is found like any other.
  short mark = 0;
  return DesignRead(phIni, hFolder, pDesign, &mark);
}

short DesignDelete(ProfileCache* phIni, short hFolder, std::int32_t hDesign, short bMark) {
  if (hFolder < 1 || hDesign < 1) return kStoreRefused;
  if (CardProfileOpen(phIni, hFolder) != kStoreOk) return kStoreRefused;
  const HINI hIni = static_cast<HINI>(*phIni);
  if (bMark != 0) {
    // The mark is set in the raw bytes without decoding, so wide positions and 33-character font
    // names survive unchanged. The name entry stays too: a later DesignWrite of a new design with
    // this name reuses the handle.
    char raw[DesignRecord::kSize];
    if (!ReadRaw(hIni, hDesign, raw)) return kStoreProfileFailed;
    PutShort(raw + DesignRecord::kMark, 1);
    return PrfPutStruct(hIni, kDesignApp, HandleKey(hDesign), raw, DesignRecord::kSize, 1);
  }
  _DESIGN design;
  design.hDesign = hDesign;
  short mark = 0;
  // The name is the key of the index entry and is kept in the record, so it has to be read before
  // the record goes. An unreadable record can still be removed, but its name entry is then left
  // alone.
  const bool known = DesignRead(phIni, hFolder, &design, &mark) == kStoreOk;
  // Record and name entry go together: a refused delete leaves the design whole.
  if (!PrfBeginUpdate(hIni)) return kStoreProfileFailed;
  const short r = PrfDeleteKey(hIni, kDesignApp, HandleKey(hDesign));
  if (r != 0) return EndUpdate(hIni, r);
  std::int32_t indexed = 0;
  // The entry is removed only if it names this design: when "Blue" is indexed to 8, removing
  // design 5, also called "Blue", keeps the entry for 8.
  if (known && NameIndexGetLong(hIni, kDesignIndexApp, design.szDesign, &indexed) &&
      indexed == hDesign && PrfDeleteKey(hIni, kDesignIndexApp, GuiStrTrim(design.szDesign)) != 0)
    return EndUpdate(hIni, kStoreProfileFailed);
  return EndUpdate(hIni, kStoreOk);
}
