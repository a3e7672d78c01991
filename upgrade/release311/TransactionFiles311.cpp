// An account's key file and year files of release 3.11, opened one year at a time under
// the old release's account lock, with the process's table of open year files.
#include <sys/xattr.h>

#include <cstdio>
#include <vector>

#include "platform/dos/Sem.h"
#include "shared/profile/Profile.h"
#include "upgrade/oldprofile/OldProfile.h"
#include "upgrade/release311/Layout311.h"
#include "upgrade/release311/Module311.h"
#include "upgrade/release311/Reader311.h"

namespace reader311 {

namespace {

constexpr const char* kPurgedAttribute = "user.EA_PURGED";

// Folder 3, account 12 and year 1997 give "12_1997.dat". YearFiles searches by the same pattern,
// so the two must change together.
String YearFile(std::int16_t f, std::int16_t a, std::int16_t y) {
  return FolderPath(f, GuiStr(a) + String("_") + GuiStr(y) + String(".dat"));
}
String KeyFile(std::int16_t f, std::int16_t a) { return FolderPath(f, GuiStr(a) + String(".key")); }

std::string LockName(std::int16_t f, std::int16_t a) {
  return "\\SEM32\\" + std::to_string(f) + "\\" + std::to_string(a);
}

String Unsigned(APIRET rc) {
  char text[32];
  std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(rc));
  return String(text);
}

// -1 when the file or the attribute is missing or is not one 16-bit value.
std::int16_t ReadPurged(const String& path) {
  if (!FileExists(path)) return -1;
  unsigned char v[2];
  // getxattr answers with the size read, or -1 when the value is larger than the buffer, so this
  // one test turns away missing, shorter and longer values.
  if (::getxattr(FileSystemPath(path).c_str(), kPurgedAttribute, v, sizeof v) != 2) return -1;
  return GetShort(v);
}

void WritePurged(const String& path, std::int16_t value) {
  if (!FileExists(path)) return;  // never made below the source
  unsigned char v[2];
  PutShort(v, value);
  ::setxattr(FileSystemPath(path).c_str(), kPurgedAttribute, v, sizeof v, 0);
}

// Releases the account lock if there is one; texts are the caller's log lines.
void ReleaseLock(std::int16_t f, std::int16_t a, const char* openText, const char* releaseText) {
  // RecordOpenFile311 closes its semaphore handle as soon as it has the lock, so the lock has to
  // be found again by name before it can be released.
  HMTX lock = 0;
  const APIRET rc = DosOpenMutexSem(LockName(f, a).c_str(), &lock);
  if (rc == dos::kSemNotFound) return;
  if (rc != 0) {
    Log(String(openText) + Unsigned(rc));
    return;
  }
  const APIRET r = DosReleaseMutexSem(lock);
  // RecordCloseFile311 comes here whether or not this thread took the lock, so not being the owner
  // is an ordinary answer and is not logged.
  if (r != 0 && r != dos::kNotOwner) Log(String(releaseText) + Unsigned(r));
  DosCloseMutexSem(lock);
}

void FreeEntryOf(std::int32_t data) {
  // Handle 0 stands for no file here, so it must not clear an entry whose data field happens to be
  // 0.
  const short i = _RecordFileIndex311(data);
  if (i >= 0 && data != 0) Module().open[i] = OpenFile();
}

// The account's year files: the year of each "<account>_????.dat", with its size.
struct YearOnDisk {
  std::int16_t year;
  std::int64_t size;
};
// The underscore in the pattern keeps account 1 from picking up "12_1997.dat". The order is
// whatever the search returns, so callers look for the smallest or largest year themselves.
std::vector<YearOnDisk> YearFiles(std::int16_t f, std::int16_t a) {
  std::vector<YearOnDisk> years;
  const String dir = FolderPath(f, "");
  for (const String& name : FileFindAll(dir + GuiStr(a) + String("_????.dat"), kFindFiles)) {
    const String base = FilePathBaseName(name);
    years.push_back({GuiVal(GuiStrRight(base, 4)).ToShort(), FileSize(dir + FilePathName(name))});
  }
  return years;
}

void ReleaseProfiles(std::int16_t f) {
  oldprofile::ReleaseGenIni(f);  // index.ini is opened and closed by each walk step
}

}  // namespace

}  // namespace reader311

using namespace reader311;

// n says how far the check goes: 1 the folder, 2 also the account, 3 also the record, 4 also the
// year. Valid values start at 1. Other values of n pass unchecked.
short _RecordVerifyParms311(short f, short a, std::int32_t r, short y, short n) {
  const String s("/");
  switch (n) {
    case 1:
      if (f < 1) {
        Log(String("RecordVerifyParms : hFolder = ") + GuiStr(f));
        return -1;
      }
      break;
    case 2:
      if (f < 1 || a < 1) {
        Log(String("RecordVerifyParms : hFolder/hAccount = ") + GuiStr(f) + s + GuiStr(a));
        return -2;
      }
      break;
    case 3:
      if (f < 1 || a < 1 || r < 1) {
        Log(String("RecordVerifyParms : hFolder/hAccount/lhRec = ") + GuiStr(f) + s + GuiStr(a) + s + GuiStr(r));
        return -3;
      }
      break;
    case 4:
      if (f < 1 || a < 1 || r < 1 || y < 1) {
        Log(String("RecordVerifyParms : hFolder/hAccount/lhRec/sYear = ") + GuiStr(f) + s + GuiStr(a) + s +
            GuiStr(r) + s + GuiStr(y));
        return -3;
      }
      break;
    default:
      break;
  }
  return 0;
}

// A nonzero m asks for the latest year and 0 for the earliest, passing over empty files. With
// 1995, 1997 and an empty 1998, m = 1 gives 1997 and m = 0 gives 1995. Without a non-empty file
// the result is 0.
short _RecordGetRecordYear311(short f, short a, short m) {
  short result = 0;
  bool first = true;
  for (const YearOnDisk& y : YearFiles(f, a)) {
    if (y.size == 0) continue;
    if (first) {
      result = y.year;
      first = false;
    } else if ((m != 0 && y.year > result) || (m == 0 && y.year < result && y.year > 0)) {
      result = y.year;
    }
  }
  return result;
}

short _RecordFileIndex311(std::int32_t h) {
  for (int i = 0; i < kOpenFiles; ++i)
    if (Module().open[i].data == h) return static_cast<short>(i);
  return -1;
}

// Takes the account lock, opens the key file and the year file and enters both in the table. A
// year below 1 means the latest non-empty one. If there is none, the result is 0 without a year
// file being opened, so callers must still test *D. On success a lock that was taken stays held
// until one of the close functions releases it.
short RecordOpenFile311(short f, short a, short y, std::int32_t* D, std::int32_t* K) {
  if (f < 1) {
    Log(String("RecordOpenFile : hFolder = ") + GuiStr(f));
    return -1;
  }
  if (a < 1) {
    Log(String("RecordOpenFile : hAccount = ") + GuiStr(a));
    return -2;
  }
  // A missing folder directory is not made: its files read as empty.
  bool locked = false;
  {
    HMTX lock = 0;
    const APIRET rc = DosOpenMutexSem(LockName(f, a).c_str(), &lock);
    if (rc != dos::kSemNotFound) {
      if (rc != 0) {
        Log(String("RecordOpenFile : DosOpenMutexSem = ") + Unsigned(rc));
        return -1;
      }
      const APIRET r = DosRequestMutexSem(lock, SEM_INDEFINITE_WAIT);
      DosCloseMutexSem(lock);
      // The owner-died answer counts as having the lock, so the files still open after another
      // program ended while holding it.
      if (r != 0 && r != dos::kSemOwnerDied) {
        Log(String("RecordOpenFile : DosRequestMutexSem = ") + Unsigned(r));
        return -1;
      }
      locked = true;
    }
  }
  if (y < 1) y = _RecordGetRecordYear311(f, a, 1);
  const String pya = String(" = P/A/Y (") + GuiStr(f) + String("/") + GuiStr(a) + String("/") + GuiStr(y) +
                     String(") = ");
  std::int16_t purged = -1;
  // The mark is read only when this call opens the key file; otherwise it stays -1 and closing
  // writes nothing back.
  if (*K == 0) {
    purged = ReadPurged(KeyFile(f, a));
    if (const int rc = OpenOld(KeyFile(f, a), *K)) {
      if (*D != 0) {
        FreeEntryOf(*D);
        Close(*D);
      }
      Log(String("RecordOpenFile : FileOpen (key)") + pya + GuiStr(rc));
      if (locked) ReleaseLock(f, a, "RecordOpenFile : DosOpenMutexSem = ", "RecordOpenFile : DosReleaseMutexSem = ");
      *K = 0;
      return static_cast<short>(rc);
    }
  }
  if (y < 1) return 0;
  // The caller may pass in a file of another year. The first record slot tells which year it
  // holds; if it cannot be read, heldYear stays 0, which no valid year equals, and the file is
  // closed.
  if (*D != 0) {
    unsigned char slot[kRecordSize];
    std::int16_t heldYear = 0;
    if (Seek(*D, kSlotSize) == 0 && Read(*D, slot, kRecordSize) == 0) {
      _REC311 first;
      DecodeRecord(slot, first);
      heldYear = first.sYear;
    }
    if (heldYear != y) {
      FreeEntryOf(*D);
      Close(*D);
    }
  }
  if (*D == 0) {
    if (const int rc = OpenOld(YearFile(f, a, y), *D)) {
      Log(String("RecordOpenFile : FileOpen (data)") + pya + GuiStr(rc));
      if (locked) ReleaseLock(f, a, "RecordOpenFile : DosOpenMutexSem = ", "RecordOpenFile : DosReleaseMutexSem = ");
      return static_cast<short>(rc);
    }
  }
  // A folder below 1 marks a free entry, which is why such folders are refused at the top. With no
  // free entry the files stay open but unlisted.
  for (OpenFile& e : Module().open)
    if (e.folder < 1) {
      e = OpenFile{f, a, *D, *K, y, purged};
      break;
    }
  oldprofile::OpenGenIni(f);
  return 0;
}

// A handle passed as 0 is filled in from the account's first table entry, so that both files get
// closed. The folder and account of the entry found by the year file's handle then replace the
// arguments for the mark and the lock.
void RecordCloseFile311(short f, short a, std::int32_t* D, std::int32_t* K) {
  if (*D == 0 || *K == 0) {
    for (const OpenFile& e : Module().open)
      if (e.folder == f && e.account == a && e.folder >= 1) {
        if (*D == 0) *D = e.data;
        if (*K == 0) *K = e.key;
        break;
      }
  }
  std::int16_t purged = -1;
  if (*D != 0) {
    const short i = _RecordFileIndex311(*D);
    if (const int rc = Close(*D)) Log(String("RecordCloseFile (hFile) = ") + GuiStr(rc));
    if (i >= 0) {
      OpenFile& e = Module().open[i];
      f = e.folder;
      a = e.account;
      purged = e.purged;
      e = OpenFile();
    }
    *D = 0;
  }
  if (*K != 0) Close(*K);
  // Puts the mark back as it was at opening, once both files are closed. The lock goes after that,
  // so that the next holder does not meet a half-finished close.
  if (purged >= 0) WritePurged(KeyFile(f, a), purged);
  ReleaseLock(f, a, "RecordCloseFile : DosOpenMutexSem = ", "RecordCloseFile : DosReleaseMutexSem = ");
  ReleaseProfiles(f);
}

// Unlike RecordCloseFile311, it neither looks up missing handles nor writes the purge mark back.
void RecordCloseReindexFile311(short f, short a, std::int32_t* D, std::int32_t* K) {
  if (*D != 0) {
    const short i = _RecordFileIndex311(*D);
    if (const int rc = Close(*D)) Log(String("RecordCloseFile (hFile) = ") + GuiStr(rc));
    if (i >= 0) {
      f = Module().open[i].folder;
      a = Module().open[i].account;
      Module().open[i] = OpenFile();
    }
  }
  if (*K != 0) Close(*K);
  ReleaseLock(f, a, "RecordCloseReindexFile : DosOpenMutexSem = ",
              "RecordCloseReindexFile : DosReleaseMutexSem (hFile) = ");
  *D = 0;
  *K = 0;
  ReleaseProfiles(f);
}

short RecordGetKey311(short f, _REC311* p, _KEYIDX* e, std::int32_t* D, std::int32_t* K) {
  if (f < 1 || p->hAccount < 1 || p->lhRec < 1) {
    Log(String("RecordGetKey : hFolder/pRec->hAccount/pRec->lhRec = ") + GuiStr(f) + String("/") +
        GuiStr(p->hAccount) + String("/") + GuiStr(p->lhRec));
    return -1;
  }
  if (*K == 0) {
    if (const short rc = RecordOpenFile311(f, p->hAccount, p->sYear, D, K)) {
      Log(String("RecordGetKey : RecordOpenFile = ") + GuiStr(rc));
      return rc;
    }
  }
  // The key file is an array indexed by record handle: handle 5 lies at 5 * kKeySize. Widening
  // before the multiplication keeps large handles from overflowing 32 bits.
  if (const int rc = Seek(*K, static_cast<std::int64_t>(p->lhRec) * kKeySize)) {
    Log(String("RecordGetKey : RecordSetPos (key) = ") + GuiStr(rc));
    return static_cast<short>(rc);
  }
  unsigned char b[kKeySize];
  if (const int rc = Read(*K, b, kKeySize)) {
    // Beyond the end of the key file the handle simply has no record.
    if (rc != kFileEnd) Log(String("RecordGetKey : FileGetStruct = ") + GuiStr(rc));
    return static_cast<short>(rc);
  }
  DecodeKey(b, *e);
  return 0;
}

// Moves from year *y to the nearest later one on disk: from 1995, with 1998 and 1997 present, it
// opens 1997. *y changes only on success. With no later year the result is -1, and a year file
// held before is already closed. Empty year files are not skipped here.
short RecordEnumNextYear311(short f, short a, short* y, std::int32_t* D, std::int32_t* K) {
  if (_RecordVerifyParms311(f, a, 0, 0, 2) != 0) {
    Log(String("RecordEnumNextYear : hFolder/hAccount = ") + GuiStr(f) + String("/") + GuiStr(a));
    return -1;
  }
  if (*y < 1) {
    Log(String("RecordEnumNextYear : sYear = ") + GuiStr(*y));
    return -1;
  }
  if (*D != 0) RecordCloseFile311(f, a, D, K);
  std::int16_t next = 0;
  for (const YearOnDisk& yd : YearFiles(f, a))
    if (yd.year > *y && (next == 0 || yd.year < next)) next = yd.year;
  if (next == 0) return -1;
  if (const short rc = RecordOpenFile311(f, a, next, D, K)) {
    Log(String("RecordEnumNextYear : RecordOpenFile = ") + GuiStr(rc));
    return rc;
  }
  *y = next;
  return 0;
}
