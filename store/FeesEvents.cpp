/*
 * Keeps two kinds of fixed-size records: fees in a card's profile and events in one events profile
 * that takes no card number. Both are keyed by handle, and the encode and decode pairs translate
 * them to and from raw bytes. A fee's handle must be supplied by the caller, while EventWrite can
 * allocate one for a new event. EventsList loads each event through EventRead.
 */
#include "store/FeesEvents.h"

#include <bit>
#include <cstring>

#include "store/ProfileRecords.h"

void FeesRecord::encode(const _FEES& f, char (&out)[kSize]) {
  // Blanks rather than zeros fill this record, so bytes that no field covers are blanks.
  std::memset(out, ' ', kSize);
  PutShort(out + kFree, f.sFree);
  // The three amounts are stored as blank-padded text, unlike sFree, which is a binary short.
  GuiStrFill(out + kMin, kAmountWidth, GuiStr(f.iMin));
  GuiStrFill(out + kOwed, kAmountWidth, GuiStr(f.iOwed));
  GuiStrFill(out + kCost, kAmountWidth, GuiStr(f.iCost));
}

void FeesRecord::decode(const char (&in)[kSize], _FEES& f) {
  f.sFree = GetShort(in + kFree);
  f.iMin = GuiVal(String(in + kMin, kAmountWidth));
  f.iOwed = GuiVal(String(in + kOwed, kAmountWidth));
  f.iCost = GuiVal(String(in + kCost, kAmountWidth));
}

void EventRecord::encode(const _EVENT& e, char (&out)[kSize]) {
  std::memset(out, 0, kSize);
  GuiStrFill(out + kTitle, kTitleWidth, GuiStrTrim(e.szTitle));
  // The reminders keep the date value itself, time of day and all, byte for byte.
  const auto bits = std::bit_cast<std::uint64_t>(e.dDate);
  // The low byte goes first whatever the machine's own byte order: 1.0 has the bits
  // 3FF0000000000000 (hex), so bytes 0 to 5 are 0, byte 6 is F0 and byte 7 is 3F.
  for (int i = 0; i < 8; ++i) out[kDate + i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
  PutLong(out + kPost, e.hPost);
}

void EventRecord::decode(const char (&in)[kSize], _EVENT& e) {
  e.szTitle = GetField(in + kTitle, kTitleWidth);
  std::uint64_t bits = 0;
  // Starting from the top byte undoes the order of encode. Without the unsigned cast, a byte such
  // as F0 could be sign-extended and overwrite the bits already gathered.
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | static_cast<unsigned char>(in[kDate + i]);
  e.dDate = std::bit_cast<double>(bits);
  e.hPost = GetLong(in + kPost);
}

short FeesRead(ProfileCache* phIni, short hFolder, _FEES* pFees) {
  if (hFolder < 1 || pFees->hFee < 1) return kStoreRefused;
  if (CardProfileOpen(phIni, hFolder) != kStoreOk) return kStoreRefused;
  char raw[FeesRecord::kSize];
  const short r = PrfGetStruct(static_cast<HINI>(*phIni), kFeesApp, HandleKey(pFees->hFee), raw,
                               FeesRecord::kSize, 1);
  // The profile's own error code is passed on, and the caller's fees stay untouched because
  // decoding comes after this test.
  if (r != 0) return r;
  FeesRecord::decode(raw, *pFees);
  return kStoreOk;
}

short FeesWrite(ProfileCache* phIni, short hFolder, _FEES* pFees) {
  if (hFolder < 1 || pFees->hFee < 1) return kStoreRefused;
  if (CardProfileOpen(phIni, hFolder) != kStoreOk) return kStoreRefused;
  char raw[FeesRecord::kSize];
  FeesRecord::encode(*pFees, raw);
  // The handle is given and no index has to follow, so this single write needs no update around
  // it.
  return PrfPutStruct(static_cast<HINI>(*phIni), kFeesApp, HandleKey(pFees->hFee), raw,
                      FeesRecord::kSize, 1);
}

short FeesDelete(ProfileCache* phIni, short hFolder, std::int32_t hFee) {
  if (hFolder < 1 || hFee < 1) return kStoreRefused;
  if (CardProfileOpen(phIni, hFolder) != kStoreOk) return kStoreRefused;
  return PrfDeleteKey(static_cast<HINI>(*phIni), kFeesApp, HandleKey(hFee));
}

short EventRead(ProfileCache* phIni, _EVENT* pEvent) {
  if (pEvent->handle < 1) return kStoreRefused;
  if (ProfileCacheOpen(phIni, kEventsProfile) != kStoreOk) return kStoreRefused;
  char raw[EventRecord::kSize];
  const short r = PrfGetStruct(static_cast<HINI>(*phIni), kEventApp, HandleKey(pEvent->handle), raw,
                               EventRecord::kSize, 1);
  if (r != 0) return r;
  EventRecord::decode(raw, *pEvent);
  return kStoreOk;
}

short EventWrite(ProfileCache* phIni, _EVENT* pEvent) {
  if (ProfileCacheOpen(phIni, kEventsProfile) != kStoreOk) return kStoreRefused;
  const HINI hIni = static_cast<HINI>(*phIni);
  char raw[EventRecord::kSize];
  // The handle is not part of the record, so the bytes can be prepared before a handle is
  // allocated and before the update begins.
  EventRecord::encode(*pEvent, raw);
  // The new handle and its record are one update, so that two programs adding events at
  // once never take the same handle.
  if (!PrfBeginUpdate(hIni)) return kStoreRefused;
  short r = kStoreOk;
  // An event with a handle of 1 or more skips this and is written under that handle. When no
  // handle can be had, r keeps the write below from running.
  if (pEvent->handle < 1) {
    pEvent->handle = 0;
    if (NewLongHandle(hIni, kEventApp, EventRecord::kSize, &pEvent->handle) != 0) r = kStoreRefused;
  }
  if (r == kStoreOk)
    r = PrfPutStruct(hIni, kEventApp, HandleKey(pEvent->handle), raw, EventRecord::kSize, 1);
  // The update is ended on every path and told whether to keep its changes. A failure to end it
  // turns success into kStoreProfileFailed, but an earlier error keeps its own code.
  if (!PrfEndUpdate(hIni, r == kStoreOk) && r == kStoreOk) r = kStoreProfileFailed;
  return r;
}

short EventsList(ProfileCache* phIni, _EVENT* pEvent, short* psStarted, String* pszKeys) {
  if (ProfileCacheOpen(phIni, kEventsProfile) != kStoreOk) return kStoreEndOfList;
  // The key text becomes the handle, and the result tells the cursor whether that event could be
  // read.
  return ListCursorNext(static_cast<HINI>(*phIni), kEventApp, psStarted, pszKeys, [&](const String& key) {
    pEvent->handle = GuiVal(key).ToLong();
    return EventRead(phIni, pEvent) == kStoreOk;
  });
}

short EventDelete(ProfileCache* phIni, std::int32_t handle) {
  if (ProfileCacheOpen(phIni, kEventsProfile) != kStoreOk) return kStoreRefused;
  // An event has no name entry, so deleting its one key removes all of it.
  return PrfDeleteKey(static_cast<HINI>(*phIni), kEventApp, HandleKey(handle));
}
