// Transactions and split lines of release 3.11: read by handle through the key file, walked
// forward through the year files in slot order, and split lines by the folder's lists.
#include "shared/profile/Profile.h"
#include "upgrade/oldprofile/OldProfile.h"
#include "upgrade/release311/Layout311.h"
#include "upgrade/release311/Module311.h"
#include "upgrade/release311/Reader311.h"

namespace reader311 {

namespace {


// A transfer carries its account as the category 1000 + the transfer account.
void NormaliseTransfer(_REC311& r) {
  if (r.hLinkAcct > 0) r.hCat = static_cast<std::int16_t>(1000 + r.hLinkAcct);
}

// A record position taken from a stored offset is used only when it is a whole slot of the
// year file, past slot 0 and inside the file.
bool WholeSlotInside(std::int64_t position, std::int32_t data) {
  return position >= kSlotSize && position % kSlotSize == 0 && position + kRecordSize <= SizeOf(data);
}

// The year of the open year-file handle, 0 when the table does not hold it.
std::int16_t YearOf(std::int32_t data) {
  const short i = _RecordFileIndex311(data);
  return i < 0 || data == 0 ? 0 : Module().open[i].year;
}

String YearFile(std::int16_t f, std::int16_t a, std::int16_t y) {
  return FolderPath(f, GuiStr(a) + String("_") + GuiStr(y) + String(".dat"));
}

// The folder's "index.ini", open for one step of a walk.
struct IndexProfile {
  // Tied to the scope because the walk has many early returns; each of them closes the profile,
  // and a handle of 0 is left alone.
  explicit IndexProfile(std::int16_t f) : handle(oldprofile::OpenOld(FolderPath(f, "index.ini"))) {}
  ~IndexProfile() {
    if (handle != 0) PrfClose(handle);
  }
  HINI handle;
};

int ReadSlot(std::int32_t data, std::int64_t position, unsigned char* b, bool& seekFailed) {
  seekFailed = false;
  if (const int rc = Seek(data, position)) {
    seekFailed = true;
    return rc;
  }
  return Read(data, b, kRecordSize);
}

}  // namespace

}  // namespace reader311

using namespace reader311;

// Finds a record in two steps: the key entry gives year and offset, then that slot of the year
// file is read. The key's year replaces the caller's. Apart from sYear, *p is overwritten only
// after the slot's handle has matched.
short RecordGet311(short f, _REC311* p, std::int32_t* D, std::int32_t* K) {
  if (const short c = _RecordVerifyParms311(f, p->hAccount, p->lhRec, 0, 3)) {
    Log(String("RecordGet : RecordVerifyParms = ") + GuiStr(c));
    return c;
  }
  _KEYIDX key;
  if (const short c = RecordGetKey311(f, p, &key, D, K)) {
    if (c != kFileEnd) Log(String("RecordGet : RecordGetKey = ") + GuiStr(c));
    return c;
  }
  if (key.lOffset < 1) {
    Log(String("RecordGet : pKey.lOffset = ") + GuiStr(key.lOffset));
    return -1;
  }
  p->sYear = key.sYear;
  if (*D != 0 && YearOf(*D) != p->sYear) RecordCloseFile311(f, p->hAccount, D, K);
  if (*D == 0) {
    if (const short c = RecordOpenFile311(f, p->hAccount, p->sYear, D, K)) {
      Log(String("RecordGet : RecordOpenFile = ") + GuiStr(c));
      return c;
    }
  }
  // RecordOpenFile311 can succeed without a year file, so *D is tested again.
  if (*D == 0 || !WholeSlotInside(key.lOffset, *D)) {
    Log(String("RecordGet : pKey.lOffset = ") + GuiStr(key.lOffset));
    return -1;
  }
  unsigned char b[kRecordSize];
  bool seekFailed = false;
  if (const int c = ReadSlot(*D, key.lOffset, b, seekFailed)) {
    Log(String("RecordGet : FileGetStruct = ") + GuiStr(c));
    return static_cast<short>(c);
  }
  // The slot must hold the record asked for: a stale or damaged key entry gives nothing.
  _REC311 found;
  DecodeRecord(b, found);
  if (found.lhRec != p->lhRec) {
    Log(String("RecordGet : pRec->lhRec/slot = ") + GuiStr(p->lhRec) + String("/") + GuiStr(found.lhRec));
    return -1;
  }
  *p = found;
  if (p->hLinkAcct > 0)
    NormaliseTransfer(*p);
  else
    p->lhLink = 0;
  return 0;
}

// Delivers one record per call, in slot order. *S is 0 to start and 1 while the walk goes on; *P
// keeps the slot last delivered, and *p is both the date asked for and the result. L sets the
// range: 0 all years, 1 one year, 2 one month, 3 one day. When the records run out, *S is 0 and
// the result is kFileEnd or -1, so callers must not expect a single end code.
short RecordEnumDateFwd311(short f, _REC311* p, short L, short* S, std::int32_t* P, std::int32_t* D,
                           std::int32_t* K) {
  // Decoding a slot overwrites *p, so the date of the previous record is kept here for stops.
  const std::int16_t ry = p->sYear, rm = p->sMonth, rd = p->sDay;
  const bool later = *S != 0;
  const String s("/");
  short c = 0;
  if (later) {
    c = _RecordVerifyParms311(f, p->hAccount, p->lhRec, 0, 3);
  } else {
    // Takes the first existing year file among the year asked for and the 19 after it: asked for
    // 1995 with only 1997 on disk, the walk starts in 1997 with month and day unchanged.
    if (L > 0) {
      bool found = false;
      for (int i = 0; i < 20 && !found; ++i) {
        const auto y = static_cast<std::int16_t>(p->sYear + i);
        if (y >= 1 && FileExists(YearFile(f, p->hAccount, y))) {
          p->sYear = y;
          found = true;
        }
      }
      if (!found) {
        *S = 0;
        return -1;
      }
    }
    if (L == 1 && p->sYear < 1) {
      Log(String("RecordEnumDateFwd : pRec->sYear = ") + GuiStr(p->sYear));
      return -1;
    }
    if (L == 2 && (p->sYear < 1 || p->sMonth < 1)) {
      Log(String("RecordEnumDateFwd : pRec->sYear/pRec->sMonth = ") + GuiStr(p->sYear) + s + GuiStr(p->sMonth));
      return -1;
    }
    if (L == 3 && (p->sYear < 1 || p->sMonth < 1 || p->sDay < 1)) {
      Log(String("RecordEnumDateFwd : pRec->sYear/pRec->sMonth/pRec->sDay = ") + GuiStr(p->sYear) + s +
          GuiStr(p->sMonth) + s + GuiStr(p->sDay));
      return -1;
    }
    if (L == 0) {
      const short y = _RecordGetRecordYear311(f, p->hAccount, 0);
      if (y < 1) {
        Log(String("RecordEnumDateFwd : pRec->sYear/sYear = ") + GuiStr(p->sYear) + s + GuiStr(y));
        return -1;
      }
      p->sYear = y;
    }
    c = _RecordVerifyParms311(f, p->hAccount, 0, 0, 2);
  }
  if (c != 0) {
    Log(String("RecordEnumDateFwd : RecordVerifyParms = ") + GuiStr(c));
    return c;
  }
  const std::int16_t a = p->hAccount;
  IndexProfile index(f);
  if (!later && *D != 0 && YearOf(*D) != p->sYear) RecordCloseFile311(f, a, D, K);
  // On a later step the year in *p and the offset in *P are enough to go on, even if the caller
  // closed the files in between.
  if (*D == 0) {
    if (const short rc = RecordOpenFile311(f, a, p->sYear, D, K)) {
      Log(String("RecordEnumDateFwd : RecordOpenFile = ") + GuiStr(rc));
      return rc;
    }
  }

  std::int64_t pos = 0;
  if (later) {
    pos = static_cast<std::int64_t>(*P) + kSlotSize;
  } else {
    // For account 12 in 1997 the application is "12.1997", and its keys "1" to "12" hold byte
    // offsets into the year file.
    const String app = GuiStr(a) + String(".") + GuiStr(p->sYear);
    std::int32_t offsets[13] = {};
    bool any = false;
    for (int m = 1; m <= 12; ++m) {
      String value("");
      PrfGetString(index.handle, app, GuiStr(m), &value, 1);
      offsets[m] = GuiVal(value).ToLong();
      any = any || offsets[m] > 0;
    }
    // Levels 0 and 1 start from January, 2 and 3 from the month asked for, and a month without an
    // offset gives way to the next. Asked for April with offsets only for March and June, the walk
    // starts at June.
    for (int m = L < 2 ? 1 : p->sMonth; m >= 1 && m <= 12; ++m)
      if (offsets[m] > 0) {
        pos = offsets[m];
        break;
      }
    // An offset outside the file or between two slots would have arbitrary bytes decoded as a
    // record, so the walk ends instead.
    if (pos > 0 && !WholeSlotInside(pos, *D)) {
      Log(String("RecordEnumDateFwd : index.ini offset = ") + GuiStr(static_cast<long long>(pos)));
      *S = 0;
      return -1;
    }
    // A year without month offsets is walked from its first slot rather than not at all.
    if (L < 2 && !any) pos = kSlotSize;
    if (L == 3) {
      unsigned char b[kRecordSize];
      for (;;) {
        bool seekFailed = false;
        if (ReadSlot(*D, pos, b, seekFailed) != 0) break;  // the read below meets it again
        _REC311 slot;
        DecodeRecord(b, slot);
        // A slot with a handle below 1 holds no record and is passed over. Asked for 15 March, the
        // search passes 3 and 9 March and stops at 20 March; meeting a later month or another year
        // without a match ends it.
        if (slot.lhRec >= 1) {
          const std::int16_t y = slot.sYear, m = slot.sMonth, d = slot.sDay;
          if (y >= p->sYear && m >= p->sMonth && d >= p->sDay) break;
          if (y != p->sYear || m > p->sMonth) {
            *S = 0;
            return -1;
          }
        }
        pos += kSlotSize;
      }
    }
  }
  if (pos < kSlotSize) {
    *S = 0;
    return -1;
  }

  // Only later steps are held to the range: at level 2, after a March record, an April one ends
  // the walk. The first record is delivered even if its month is later than the one asked for.
  auto stops = [&] {
    if (!later) return false;
    if (L == 1) return p->sYear != ry;
    if (L == 2) return p->sYear != ry || p->sMonth != rm;
    if (L == 3) return p->sYear != ry || p->sMonth != rm || p->sDay != rd;
    return false;
  };
  // The next year's first slot (level 0); an empty year file is passed over as well.
  auto nextYear = [&]() -> short {
    for (;;) {
      // Each successful call moves p->sYear to a later year, so passing over empty files comes to
      // an end when no later year is left. Positions count from the start of each file, so pos
      // returns to the first slot.
      if (const short rc = RecordEnumNextYear311(f, a, &p->sYear, D, K)) return rc;
      pos = kSlotSize;
      unsigned char b[kRecordSize];
      bool seekFailed = false;
      const int rc = ReadSlot(*D, pos, b, seekFailed);
      if (rc == kFileEnd) continue;
      if (rc != 0) {
        Log(String(seekFailed ? "RecordEnumDateFwd : FileSetPos = " : "RecordEnumDateFwd : FileGetStruct = ") +
            GuiStr(rc));
        return -1;
      }
      DecodeRecord(b, *p);
      return 0;
    }
  };

  unsigned char b[kRecordSize];
  bool seekFailed = false;
  if (const int rc = ReadSlot(*D, pos, b, seekFailed)) {
    if (rc == kFileEnd && L == 0) {
      if (const short n = nextYear()) {
        *S = 0;
        return n;
      }
    } else if (rc == kFileEnd) {
      *S = 0;
      return kFileEnd;
    } else {
      Log(String(seekFailed ? "RecordEnumDateFwd : FileSetPos (read) = " : "RecordEnumDateFwd : FileGetStruct (read) = ") +
          GuiStr(rc));
      *S = 0;
      return seekFailed ? static_cast<short>(rc) : -1;
    }
  } else {
    DecodeRecord(b, *p);
  }
  // Skips slots without a record. nextYear decodes into *p too, so after a change of year the
  // condition is tested again on the new slot.
  while (p->lhRec < 1) {
    pos += kSlotSize;
    const int rc = ReadSlot(*D, pos, b, seekFailed);
    if (rc == kFileEnd && L == 0) {
      if (const short n = nextYear()) {
        *S = 0;
        return n;
      }
      continue;
    }
    if (rc == kFileEnd) {
      *S = 0;
      return kFileEnd;
    }
    if (rc != 0) {
      Log(String("RecordEnumDateFwd : FileGetStruct (loop) = ") + GuiStr(rc));
      *S = 0;
      return -1;
    }
    DecodeRecord(b, *p);
    if (stops()) {
      *S = 0;
      return -1;
    }
  }
  // Needed besides the test in the loop, which is not entered when the first slot read already
  // holds a record.
  if (stops()) {
    *S = 0;
    return -1;
  }
  *P = static_cast<std::int32_t>(pos);
  *S = 1;
  NormaliseTransfer(*p);
  return 0;
}

// Makes one starting step with its own start flag and position, so the walk cannot be continued
// from its result. Finding no record is logged and returned like any other failure.
short RecordFindByDateFirst311(short f, _REC311* p, short L, std::int32_t* D, std::int32_t* K) {
  if (const short c = _RecordVerifyParms311(f, p->hAccount, 0, 0, 2)) {
    Log(String("RecordFindByDateFwd : RecordVerifyParms = ") + GuiStr(c));
    return c;
  }
  short started = 0;
  std::int32_t position = 0;
  if (const short c = RecordEnumDateFwd311(f, p, L, &started, &position, D, K)) {
    Log(String("RecordFindByDateFwd : RecordEnumDateFwd = ") + GuiStr(c));
    return c;
  }
  return 0;
}

short RecordQueryList311(short f, short a, const String& item, const String& list, std::int32_t* h,
                         String* R, short* S) {
  if (f < 1 || a < 1) {
    Log(String("RecordQueryList : ") + list + String(" : folder/account/item handle invalid : ") + GuiStr(f) +
        String("/") + GuiStr(a) + String("/") + item);
    return -1;
  }
  return oldprofile::QueryHandleList(f, a, item, list, h, R, S);
}

// The list call puts the next split's handle in p->lhRec, and RecordGet311 then replaces *p with
// that record. A positive code from the list is passed on without a log line. A split that cannot
// be read empties *R and gives -1, whatever the read's own code was.
short RecordEnumSplits311(short f, _REC311* p, std::int32_t h, String* R, short* S, std::int32_t* D,
                          std::int32_t* K) {
  if (f < 1 || p->hAccount < 1 || h < 1) {
    Log(String("RecordEnumSplits : folder/account/item handle invalid : ") + GuiStr(f) + String("/") +
        GuiStr(p->hAccount) + String("/") + GuiStr(h));
    return -1;
  }
  const short c = RecordQueryList311(f, p->hAccount, GuiStr(h), "SplitListing", &p->lhRec, R, S);
  if (c > 0) return c;
  if (c < 0) {
    Log(String("RecordEnumSplits : RecordQueryList = ") + GuiStr(c));
    return c;
  }
  if (const short g = RecordGet311(f, p, D, K)) {
    *R = String("");
    Log(String("RecordEnumSplits : RecordGet = ") + GuiStr(g));
    return -1;
  }
  return 0;
}
