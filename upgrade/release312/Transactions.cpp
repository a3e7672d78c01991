// Transactions of release 3.12: one by handle, an account's walk in date order across its
// year files, and the split lines of one record.
#include <cstdio>
#include <cstring>

#include "platform/gui/core/Files.h"
#include "platform/gui/core/Scaled.h"
#include "shared/profile/Profile.h"
#include "upgrade/release312/Module.h"
#include "upgrade/release312/OldRecords.h"
#include "upgrade/release312/Reader312.h"

namespace reader312 {

namespace {

constexpr std::int32_t kTransferCategoryBase = 1300000000;

using T = OldTransaction;

void BlankRecord(char* buf) { std::memset(buf, ' ', T::kSize); }

// The year-file key of a handle: ten digits and a NUL.
void PutHandleKey(char* buf, std::int32_t handle) {
  const std::string ten = TenDigits(handle);
  std::memcpy(buf, ten.c_str(), std::min<std::size_t>(ten.size() + 1, T::kHandle.width));
}

// A month or day as the date key holds it: "%02d" and a NUL, in its 3 characters.
void PutTwoDigits(char* field, short value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", static_cast<int>(value));
  field[0] = text[0];
  field[1] = text[1] ? text[1] : '\0';
  field[2] = '\0';
}

std::int16_t YearFile() { return Module().slot[kYearSlot].file; }
std::int16_t DateFile() { return Module().slot[kYearSlot].info.key[0].sFile; }
std::int16_t ParentFile() { return Module().slot[kIndexSlot].info.key[0].sFile; }

// Fills the caller's record from the stored one, checking its transfer. Only a transfer
// account the folder no longer has (no such record) makes the transfer dangling: an account
// file that cannot be read just now says nothing about the transfer, which stays as stored.
void Convert(short hFolder, char* buf, _REC* pRec, bool rewrite) {
  T::decode(buf, *pRec);
  if (pRec->hLinkAcct >= 1) {
    _ACCOUNT account;
    account.hAccount = pRec->hLinkAcct;
    if (AccountRead312(hFolder, &account) == isamhigh::kNoSuchKey) {
      if (rewrite) {
        GuiStrFill(At(buf, T::kLinkAccount), T::kLinkAccount.width, "0");
        GuiStrFill(At(buf, T::kLinkRecord), T::kLinkRecord.width, "0");
        const std::int16_t file = YearFile();
        Guarded(file, T::kSize, [&] { return UPDATEINDEXRECORD(file, buf, T::kKeyLength); });
      }
      pRec->hLinkAcct = 0;
      pRec->lhLink = 0;
    }
  }
  if (pRec->hLinkAcct >= 1)
    pRec->hCat = (Scaled(kTransferCategoryBase) + Scaled(pRec->hLinkAcct)).ToLong();
}

// Lists a blank record for the purge at the close of the account's year file.
void ListForCleanup(short hFolder, short hAccount, const char* buf) {
  const HINI hIni = OpenOldSettings();
  const String app = String("Cleanup.") + GuiStr(hFolder) + String(".") + GuiStr(hAccount);
  const String entry[4] = {FieldText(At(buf, T::kYear), T::kYear.width),
                           FieldText(At(buf, T::kMonth), T::kMonth.width),
                           FieldText(At(buf, T::kDay), T::kDay.width),
                           FieldText(At(buf, T::kHandle), T::kHandle.width)};
  PrfPutString(hIni, app, entry[3], entry, 4);
  PrfClose(hIni);
}

struct Level {
  int search, fallback;  // key lengths
};
Level LevelKeys(short level) {
  switch (level) {
    case 1: return {5, 0};
    case 2: return {8, 5};
    case 3: return {11, 8};
    default: return {0, 0};
  }
}

bool IsMiss(std::int16_t rc) {
  return rc == isamhigh::kNoSuchKey || rc == isamhigh::kEndOfIndex || rc == isamhigh::kOtherKey;
}

}  // namespace

}  // namespace reader312

using namespace reader312;

short RecordRead312(short hFolder, _REC* pRec) {
  if (const short rc = _RecordVerifyParms312(hFolder, pRec->hAccount, pRec->lhRec, 0, 3)) {
    Log(String("RecordRead : RecordVerifyParms = ") + GuiStr(rc));
    return rc;
  }
  if (pRec->sYear < 1 && _RecordGetRecordYear312(hFolder, pRec) != 0) return 1;
  if (RecordOpenFile312(hFolder, pRec) != 0) {
    Log("RecordRead : RecordOpenFile != 0");
    return 1;
  }
  char buf[T::kSize];
  auto read = [&] {
    BlankRecord(buf);
    PutHandleKey(buf, pRec->lhRec);
    const std::int16_t file = YearFile();
    return Guarded(file, T::kSize, [&] { return GETINDEXRECORDUNLOCKED(file, buf, T::kKeyLength); });
  };
  std::int16_t rc = read();
  if (rc == isamhigh::kNoSuchKey) {
    // The record may lie in another year: the index knows which.
    pRec->sYear = 0;
    if (_RecordGetRecordYear312(hFolder, pRec) == 0) {
      if (RecordOpenFile312(hFolder, pRec) != 0)
        Log("RecordRead (2) : RecordOpenFile != 0");
      else
        rc = read();
    }
  }
  if (rc != 0) {
    Log(String("RecordRead : GetIndexRecordUnlocked (") + String(TenDigits(pRec->lhRec)) +
        String(") (") + GuiStr(pRec->sYear) + String(") == ") + GuiStr(rc));
    return rc;
  }
  Convert(hFolder, buf, pRec, true);
  return 0;
}

short RecordsListFwd312(short hFolder, _REC* pRec, short sLevel, short* psStarted) {
  const bool first = *psStarted == 0;
  short rc = 0;
  if (first) {
    if (sLevel > 0) {
      bool found = false;
      for (int y = pRec->sYear; y < pRec->sYear + 20; ++y) {
        const String name = String("folio.") + GuiStr(hFolder) + String("\\") + GuiStr(pRec->hAccount) +
                            String("_") + GuiStr(y) + String(".dta");
        if (!SourcePath(name).IsNull() && FileExists(SourcePath(name))) {
          pRec->sYear = static_cast<short>(y);
          found = true;
          break;
        }
      }
      if (!found) {
        *psStarted = 0;
        return -1;
      }
    }
    const String s = String("/");
    if (sLevel == 1 && pRec->sYear < 1) {
      Log(String("RecordsListFwd : pRec->sYear = ") + GuiStr(pRec->sYear));
      return -1;
    }
    if (sLevel == 2 && (pRec->sYear < 1 || pRec->sMonth < 1)) {
      Log(String("RecordsListFwd : pRec->sYear/pRec->sMonth = ") + GuiStr(pRec->sYear) + s +
          GuiStr(pRec->sMonth));
      return -1;
    }
    if (sLevel == 3 && (pRec->sYear < 1 || pRec->sMonth < 1 || pRec->sDay < 1)) {
      Log(String("RecordsListFwd : pRec->sYear/pRec->sMonth/pRec->sDay = ") + GuiStr(pRec->sYear) + s +
          GuiStr(pRec->sMonth) + s + GuiStr(pRec->sDay));
      return -1;
    }
    if (sLevel == 0) {
      const short earliest = _RecordFindDBYear312(hFolder, pRec->hAccount, 0);
      if (earliest < 1) {
        Log(String("RecordsListFwd : pRec->sYear/sYear = ") + GuiStr(pRec->sYear) + s + GuiStr(earliest));
        return -1;
      }
      pRec->sYear = earliest;
    }
    rc = _RecordVerifyParms312(hFolder, pRec->hAccount, 0, 0, 2);
  } else {
    rc = _RecordVerifyParms312(hFolder, pRec->hAccount, pRec->lhRec, 0, 2);
    sLevel = 0;
  }
  if (rc != 0) {
    Log(String("RecordsListFwd : RecordVerifyParms = ") + GuiStr(rc));
    return rc;
  }
  if (RecordOpenFile312(hFolder, pRec) != 0) {
    Log("RecordsListFwd : RecordOpenFile != 0");
    *psStarted = 0;
    return 1;
  }
  const Level keys = LevelKeys(sLevel);
  int k = keys.search;
  char buf[T::kSize];
  BlankRecord(buf);
  GuiStrFill(At(buf, T::kYear), T::kYear.width, GuiStr(pRec->sYear));
  PutTwoDigits(At(buf, T::kDay), pRec->sDay);
  PutTwoDigits(At(buf, T::kMonth), pRec->sMonth);
  if (first) {
    const std::int16_t file = DateFile();
    const std::int16_t p = Guarded(file, T::kSize, [&] { return SETINDEXPOINTERBEFORE(file, buf, k); });
    if (p != 0) {
      Log(String("RecordsListFwd : SetIndexPointerBefore == ") + GuiStr(p));
      return p;
    }
  }
  // A first call falls back once at most: after it, the walk takes the records as they
  // come, so a blank record met again at the fallback's start cannot bring it round again.
  bool fellBack = false;
  for (;;) {
    std::int16_t file = DateFile();
    std::int16_t r = Guarded(file, T::kSize, [&] { return READINDEXFWDEQUALUNLOCKED(file, buf, k); });
    if (IsMiss(r)) {
      if (first && sLevel > 0) {
        if (fellBack) {
          *psStarted = 0;
          return r;
        }
        fellBack = true;
        Guarded(file, T::kSize, [&] { return SETINDEXPOINTERBEFORE(file, buf, keys.fallback); });
        r = Guarded(file, T::kSize, [&] { return READINDEXFWDEQUALUNLOCKED(file, buf, keys.fallback); });
        if (r != 0) {
          Guarded(file, T::kSize, [&] { return SETINDEXPOINTERBEFORE(file, buf, 0); });
          r = Guarded(file, T::kSize, [&] { return READINDEXFWDUNLOCKED(file, buf); });
          if (r != 0) {
            *psStarted = 0;
            return r;
          }
        }
        k = 0;
      } else {
        // On to the next year file that holds a record.
        for (;;) {
          if (RecordFindNextYear312(hFolder, pRec) != 0) {
            *psStarted = 0;
            return 1;
          }
          GuiStrFill(At(buf, T::kYear), T::kYear.width, GuiStr(pRec->sYear));
          file = DateFile();
          const std::int16_t p = Guarded(file, T::kSize, [&] { return SETINDEXPOINTERBEFORE(file, buf, 0); });
          if (p != 0 && p != isamhigh::kEndOfIndex) {
            Log(String("RecordsListFwd : SetIndexPointerBefore == ") + GuiStr(p));
            *psStarted = 0;
            return p;
          }
          r = Guarded(file, T::kSize, [&] { return READINDEXFWDEQUALUNLOCKED(file, buf, 0); });
          if (r == isamhigh::kEndOfIndex) continue;  // an empty year file
          if (r != 0) {
            Log(String("RecordsListFwd : ReadIndexFwdEqualUnlocked (next year) == ") + GuiStr(r));
            *psStarted = 0;
            return 1;
          }
          break;
        }
        k = 0;
      }
    } else if (r != 0) {
      Log(String("RecordsListFwd : ReadIndexFwdEqualUnlocked == ") + GuiStr(r));
      *psStarted = 0;
      return r;
    }
    if (!T::isBlank(buf)) break;
    // A blank record is never handed out: it is listed for the purge and the walk goes on
    // from it (its date is the comparison text now).
    ListForCleanup(hFolder, pRec->hAccount, buf);
  }
  *psStarted = 1;
  Convert(hFolder, buf, pRec, true);
  return 0;
}

short RecordListSplits312(short hFolder, std::int32_t lhParent, _REC* pRec, short* psStarted) {
  const bool first = *psStarted == 0;
  if (first) {
    if (const short rc = _RecordVerifyParms312(hFolder, pRec->hAccount, 0, 0, 2)) {
      Log(String("RecordListSplits : RecordVerifyParms = ") + GuiStr(rc));
      return rc;
    }
  }
  if (lhParent < 1) {
    Log(String("RecordListSplits : lhParent == ") + GuiStr(lhParent));
    return 1;
  }
  if (pRec->sYear < 1) {
    pRec->lhRec = lhParent;
    if (_RecordGetRecordYear312(hFolder, pRec) != 0) return 1;
  }
  if (RecordOpenFile312(hFolder, pRec) != 0) {
    Log("RecordListSplits : RecordOpenFile != 0");
    *psStarted = 0;
    return 1;
  }
  char entry[OldIndexEntry::kSize];
  std::memset(entry, ' ', sizeof entry);
  const std::string parent = TenDigits(lhParent);
  std::memcpy(At(entry, OldIndexEntry::kParent), parent.c_str(),
              std::min<std::size_t>(parent.size() + 1, OldIndexEntry::kParent.width));
  const std::int16_t pf = ParentFile();
  if (first)
    Guarded(pf, OldIndexEntry::kSize, [&] {
      return SETINDEXPOINTERBEFORE(pf, entry, OldIndexEntry::kParentKeyLength);
    });
  const std::int16_t rc = Guarded(pf, OldIndexEntry::kSize, [&] {
    return READINDEXFWDEQUALUNLOCKED(pf, entry, OldIndexEntry::kParentKeyLength);
  });
  if (rc == 0) {
    *psStarted = 1;
    const std::int32_t handle =
        FieldLong(At(entry, OldIndexEntry::kHandleHigh), OldIndexEntry::kHandleHigh.width + OldIndexEntry::kHandleLow.width);
    pRec->sYear = FieldShort(At(entry, OldIndexEntry::kYear), OldIndexEntry::kYear.width);
    char buf[T::kSize];
    BlankRecord(buf);
    PutHandleKey(buf, handle);
    std::int16_t r = RecordOpenFile312(hFolder, pRec);
    if (r == 0) {
      const std::int16_t file = YearFile();
      r = Guarded(file, T::kSize, [&] { return GETINDEXRECORDUNLOCKED(file, buf, T::kKeyLength); });
    }
    if (r != 0) {
      // An index entry whose record cannot be read ends the list: no line is invented.
      Log(String("RecordListSplits : GetIndexRecordUnlocked (") + String(TenDigits(handle)) + String(") (") +
          GuiStr(pRec->sYear) + String(") == ") + GuiStr(r));
      *psStarted = 0;
      return r;
    }
    Convert(hFolder, buf, pRec, false);
    return 0;
  }
  // The end: put the date walk back just behind the parent.
  _REC local;
  local.lhRec = lhParent;
  local.hAccount = pRec->hAccount;
  if (RecordRead312(hFolder, &local) == 0) {
    short started = 0;
    for (;;) {
      const short r = RecordsListFwd312(hFolder, &local, started == 0 ? 3 : 0, &started);
      if (r != 0 || local.lhRec == lhParent) break;
    }
  }
  *psStarted = 0;
  return rc;
}
