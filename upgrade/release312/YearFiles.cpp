// An account's transaction files of release 3.12: one record set per year ("<a>_<yyyy>") and
// the transaction index ("<a>_0000") that names each record's year; finding the years,
// opening and closing both, and the purge of the blank records listed for cleanup.
#include <cstring>
#include <vector>

#include "platform/gui/core/Files.h"
#include "platform/gui/core/Scaled.h"
#include "shared/profile/Profile.h"
#include "upgrade/release312/Module.h"
#include "upgrade/release312/OldRecords.h"
#include "upgrade/release312/Reader312.h"

namespace reader312 {

namespace {

String FolderDir(short hFolder) { return String("folio.") + GuiStr(hFolder); }
String Slash() { return String("/"); }

// The account's year files as the directory search gives them (the index among them).
std::vector<String> YearFileNames(short hFolder, short hAccount) {
  // The four question marks also match the "0000" of the index, so account 12 gives "12_1997.dta"
  // and "12_0000.dta" alike; callers drop the latter by its year of 0.
  const String pattern = SourcePath(FolderDir(hFolder) + String("\\") + GuiStr(hAccount) + String("_????.dta"));
  // SourcePath gives a null string while no source is named; the account then counts as having no
  // years.
  if (pattern.IsNull()) return {};
  return FileFindAll(pattern, kFindFiles);
}

// Takes the year from the last four characters of the base name: "12_1997.dta" gives 1997, and the
// index "12_0000.dta" gives 0, which callers treat as no year.
std::int16_t YearOf(const String& name) {
  const String base = FilePathBaseName(name);
  return GuiVal(GuiStrRight(base, 4)).ToShort();
}

// One date key in three segments of 5, 3 and 3 characters for year, month and day.
// RecordsListFwd312 searches by their running lengths, 5, 8 and 11, so a changed width here must
// be matched there. Several transactions may share a date, hence the duplicates flag.
void FillYearKeys(AInfo& info) {
  info = AInfo{};
  info.sKeys = 1;
  info.key[0].sSegments = 3;
  info.key[0].sFlags = isamhigh::kDuplicatesFlag;
  info.key[0].seg[0] = {5, 11};
  info.key[0].seg[1] = {3, 16};
  info.key[0].seg[2] = {3, 19};
}

// Five keys of 11 characters side by side, each offset 11 beyond the last. The first is the parent
// key that RecordListSplits312 walks; the lines of one split share a parent, so duplicates must be
// allowed.
void FillIndexKeys(AInfo& info) {
  info = AInfo{};
  info.sKeys = 5;
  const std::int16_t offsets[5] = {10, 21, 32, 43, 54};
  for (int i = 0; i < 5; ++i) {
    info.key[i].sSegments = 1;
    info.key[i].sFlags = isamhigh::kDuplicatesFlag;
    info.key[i].seg[0] = {11, offsets[i]};
  }
}

// The slot takes its file, folder and account after the open has worked; a failed open clears it,
// so the key layout filled in beforehand does not linger in an unopened slot.
std::int16_t OpenIndex(const OldDirectory& dir, short hFolder, short hAccount) {
  FileSlot& idx = Module().slot[kIndexSlot];
  FillIndexKeys(idx.info);
  const std::int16_t r = OpenOldSet(dir, GuiStr(hAccount).str() + "_0000", OldIndexEntry::kSize,
                                    OldIndexEntry::kKeyLength, &idx.info);
  if (r < 1) {
    idx.clear();
    return r;
  }
  SSETMOD(r, 0, 0);
  idx.file = r;
  idx.folder = hFolder;
  idx.account = hAccount;
  return 0;
}

// Closes without purging, unlike RecordCloseFile312. RecordOpenFile312 changes files through this
// one, so Purge can call it without setting off another purge.
void CloseSlot(SlotKind kind) {
  FileSlot& s = Module().slot[kind];
  if (s.file >= 1) CLOSEINDEXFILE(s.file);
  s.clear();
}

// Deletes what the account's cleanup entries name, each from its own year file and from
// the index, and removes every entry, read or not.
void Purge(short hFolder, short hAccount) {
  const HINI hIni = OpenOldSettings();
  const String app = String("Cleanup.") + GuiStr(hFolder) + String(".") + GuiStr(hAccount);
  const String keys = PrfGetKeys(hIni, app);
  if (keys.IsEmpty()) {
    PrfClose(hIni);
    return;
  }
  // With no year set, the open below takes the account's earliest year. It serves to find out
  // whether the files open at all before any cleanup entry is removed.
  _REC rec;
  rec.hAccount = hAccount;
  rec.sYear = 0;
  if (RecordOpenFile312(hFolder, &rec) != 0) {
    Log("RecordCloseFile : RecordOpenFile != 0");
    PrfClose(hIni);
    return;  // the entries wait for the next close
  }
  // The keys come as one text parted by tabs. Two keys of ten characters make a length of 21: the
  // first pass ends at 10 and goes on at 11, the second finds no tab, takes 21 as its end and
  // leaves at the bottom of the loop.
  for (int at = 0; at <= keys.Length();) {
    int end = GuiStrSearch(keys, "\t", at);
    if (end < 0) end = keys.Length();
    const String key = GuiStrMid(keys, at, end - at);
    at = end + 1;
    String entry[4];
    // The entry holds year, month, day and handle in the order ListForCleanup writes them; the
    // year picks the file and the handle the record.
    if (PrfGetString(hIni, app, key, entry, 4) == 0) {
      rec.sYear = GuiVal(entry[0]).ToShort();
      const std::string ten = TenDigits(GuiVal(entry[3]).ToLong());
      RecordOpenFile312(hFolder, &rec);  // the same year keeps its file
      const std::int16_t yearFile = Module().slot[kYearSlot].file;
      char buf[OldTransaction::kSize];
      std::memset(buf, ' ', sizeof buf);
      // The year file's key is the ten digits with their NUL, so one character more than the
      // digits is copied.
      std::memcpy(buf, ten.c_str(), ten.size() + 1);
      const std::int16_t r1 = Guarded(yearFile, OldTransaction::kSize, [&] {
        return DELETEINDEXRECORD(yearFile, buf, OldTransaction::kKeyLength);
      });
      if (r1 != 0) Log(String("RecordCloseFile : DeleteIndexRecord (rec) == ") + GuiStr(r1));
      const std::int16_t idxFile = Module().slot[kIndexSlot].file;
      char ibuf[OldIndexEntry::kSize];
      std::memset(ibuf, ' ', sizeof ibuf);
      // The index key is the ten digits without a NUL; the character behind them already belongs
      // to the parent key at offset 10.
      std::memcpy(ibuf, ten.data(), ten.size());
      const std::int16_t r2 = Guarded(idxFile, OldIndexEntry::kSize, [&] {
        return DELETEINDEXRECORD(idxFile, ibuf, OldIndexEntry::kKeyLength);
      });
      if (r2 != 0) Log(String("_RecordDelete : DeleteIndexRecord (index) == ") + GuiStr(r2));
    }
    // Removed before the test for the last key, so the last entry goes too.
    PrfDeleteKey(hIni, app, key);
    if (end >= keys.Length()) break;
  }
  PrfClose(hIni);
  // Closed directly, since RecordCloseFile312 would begin the purge again. The index stays open
  // for the caller, which closes it last.
  if (Module().slot[kYearSlot].file >= 1) CLOSEINDEXFILE(Module().slot[kYearSlot].file);
  Module().slot[kYearSlot].clear();
}

}  // namespace

}  // namespace reader312

using namespace reader312;

// Each level from 1 to 4 asks for one more value of at least 1: folder, account, record, year.
// Levels 3 and 4 share the code -3, so the log line tells them apart; any other level accepts
// everything.
short _RecordVerifyParms312(short hFolder, short hAccount, std::int32_t lhRec, short sYear,
                            short sLevel) {
  const String s = String("/");
  switch (sLevel) {
    case 1:
      if (hFolder >= 1) return 0;
      Log(String("RecordVerifyParms : hFolder = ") + GuiStr(hFolder));
      return -1;
    case 2:
      if (hFolder >= 1 && hAccount >= 1) return 0;
      Log(String("RecordVerifyParms : hFolder/hAccount = ") + GuiStr(hFolder) + s + GuiStr(hAccount));
      return -2;
    case 3:
      if (hFolder >= 1 && hAccount >= 1 && lhRec >= 1) return 0;
      Log(String("RecordVerifyParms : hFolder/hAccount/lhRec = ") + GuiStr(hFolder) + s +
          GuiStr(hAccount) + s + GuiStr(lhRec));
      return -3;
    case 4:
      if (hFolder >= 1 && hAccount >= 1 && lhRec >= 1 && sYear >= 1) return 0;
      Log(String("RecordVerifyParms : hFolder/hAccount/lhRec/sYear = ") + GuiStr(hFolder) + s +
          GuiStr(hAccount) + s + GuiStr(lhRec) + s + GuiStr(sYear));
      return -3;
    default:
      return 0;
  }
}

// Gives the earliest year, or the latest when bLatest is not 0, and 0 when no year file has
// content. With an empty 1996 file beside a filled 1997 one, the earliest is 1997.
short _RecordFindDBYear312(short hFolder, short hAccount, short bLatest) {
  short result = 0;
  for (const String& name : YearFileNames(hFolder, hAccount)) {
    if (FileSize(SourcePath(FolderDir(hFolder) + String("\\") + name)) == 0) continue;
    const short year = YearOf(name);
    if (year == 0) continue;
    if (result == 0 || (bLatest != 0 ? year > result : (year > 0 && year < result))) result = year;
  }
  return result;
}

// Moves the record to the nearest later year and opens it: from 1996, with files for 1998 and
// 2001, it goes to 1998. Without a later year it returns -1 and leaves sYear as it was.
short RecordFindNextYear312(short hFolder, _REC* pRec) {
  if (_RecordVerifyParms312(hFolder, pRec->hAccount, 0, 0, 2) != 0) {
    Log(String("RecordFindNextYear : hFolder/hAccount = ") + GuiStr(hFolder) + Slash() +
        GuiStr(pRec->hAccount));
    return -1;
  }
  if (pRec->sYear < 1) {
    Log(String("RecordFindNextYear : sYear = ") + GuiStr(pRec->sYear));
    return -1;
  }
  const std::vector<String> names = YearFileNames(hFolder, pRec->hAccount);
  if (names.empty()) return -1;
  short next = 0;
  for (const String& name : names) {
    const short year = YearOf(name);  // an empty file counts here
    if (year != 0 && year > pRec->sYear && (next == 0 || year < next)) next = year;
  }
  if (next == 0) return -1;
  // Closing the old year purges the blank records the walk has listed. The walk's position goes
  // with the closed file, so RecordsListFwd312 sets its pointer anew after this call.
  if (Module().slot[kYearSlot].file >= 1) RecordCloseFile312();
  pRec->sYear = next;
  if (RecordOpenFile312(hFolder, pRec) != 0) Log("RecordFindNextYear : RecordOpenFile != 0");
  return 0;
}

// The slots serve as a cache of one year file and one index. A record without a year gets the
// account's earliest one written into it, so the caller sees which year was chosen.
short RecordOpenFile312(short hFolder, _REC* pRec) {
  if (hFolder < 1) {
    Log(String("RecordOpenFile : hFolder = ") + GuiStr(hFolder));
    return -1;
  }
  const short hAccount = pRec->hAccount;
  if (hAccount < 1) {
    Log(String("RecordOpenFile : pRec->hAccount = ") + GuiStr(hAccount));
    return -2;
  }
  if (pRec->sYear < 1) pRec->sYear = _RecordFindDBYear312(hFolder, hAccount, 0);
  FileSlot& year = Module().slot[kYearSlot];
  FileSlot& idx = Module().slot[kIndexSlot];
  // The year file must match in year as well, while the index below needs the same folder and
  // account alone, because it spans the account's years.
  if (!(year.file >= 1 && year.folder == hFolder && year.account == hAccount && year.year == pRec->sYear))
    CloseSlot(kYearSlot);
  if (!(idx.file >= 1 && idx.folder == hFolder && idx.account == hAccount)) CloseSlot(kIndexSlot);
  // Files that already match are not reopened, which keeps the position a walk has reached in them
  // from one call to the next.
  if (year.file >= 1 && idx.file >= 1) return 0;

  const OldDirectory dir = FindDirectory(FolderDir(hFolder));
  if (dir.code != 0) {
    Log(String("RecordOpenFile : FileCreateDir (") + SourceText(FolderDir(hFolder)) + String(") = ") +
        GuiStr(dir.code));
    return static_cast<short>(dir.code);
  }
  if (year.file < 1) {
    FillYearKeys(year.info);
    const std::int16_t r = OpenOldSet(dir, GuiStr(hAccount).str() + "_" + GuiStr(pRec->sYear).str(),
                                      OldTransaction::kSize, OldTransaction::kKeyLength, &year.info);
    if (r < 1) {
      year.clear();
      Log(String("RecordOpenFile : OpenIndexFile (rec) == ") + GuiStr(r));
      return r;
    }
    SSETMOD(r, 0, 0);
    year.file = r;
    year.folder = hFolder;
    year.account = hAccount;
    year.year = pRec->sYear;
  }
  if (idx.file < 1) {
    // If the index fails to open, the year file just opened is closed again, so a failed call does
    // not leave a year file without its index.
    const std::int16_t r = OpenIndex(dir, hFolder, hAccount);
    if (r != 0) {
      Log(String("RecordOpenFile : OpenIndexFile (idx) == ") + GuiStr(r));
      CloseSlot(kYearSlot);
      return r;
    }
  }
  return 0;
}

// Opens the index without touching the year slot: a record's year has to be looked up here before
// its year file can be chosen. The two slots may thus name different accounts until
// RecordOpenFile312 brings them together.
short RecordOpenIdxFile312(short hFolder, short hAccount) {
  if (hFolder < 1) {
    Log(String("RecordOpenIdxFile : hFolder = ") + GuiStr(hFolder));
    return -1;
  }
  if (hAccount < 1) {
    Log(String("RecordOpenIdxFile : hAccount = ") + GuiStr(hAccount));
    return -2;
  }
  const FileSlot& idx = Module().slot[kIndexSlot];
  if (idx.file >= 1 && idx.folder == hFolder && idx.account == hAccount) return 0;
  CloseSlot(kIndexSlot);
  const OldDirectory dir = FindDirectory(FolderDir(hFolder));
  if (dir.code != 0) {
    Log(String("RecordOpenIdxFile : FileCreateDir (") + SourceText(FolderDir(hFolder)) +
        String(") = ") + GuiStr(dir.code));
    return static_cast<short>(dir.code);
  }
  const std::int16_t r = OpenIndex(dir, hFolder, hAccount);
  if (r != 0) Log(String("RecordOpenIdxFile : OpenIndexFile (idx) == ") + GuiStr(r));
  return r;
}

// Looks the handle up in the index and sets sYear on success alone; a failed lookup returns the
// index's own code. The three arguments are checked before returning, so each bad one gets its log
// line.
short _RecordGetRecordYear312(short hFolder, _REC* pRec) {
  bool bad = false;
  if (hFolder < 1) {
    Log(String("_RecordGetRecordYear : hFolder == ") + GuiStr(hFolder));
    bad = true;
  }
  if (pRec->hAccount < 1) {
    Log(String("_RecordGetRecordYear : pRec->hAccount == ") + GuiStr(pRec->hAccount));
    bad = true;
  }
  if (pRec->lhRec < 1) {
    Log(String("_RecordGetRecordYear : pRec->lhRec == ") + GuiStr(pRec->lhRec));
    bad = true;
  }
  if (bad) return -1;
  if (RecordOpenIdxFile312(hFolder, pRec->hAccount) != 0) {
    Log("_RecordGetRecordYear : RecordOpenIdxFile != 0");
    return -1;
  }
  const std::string ten = TenDigits(pRec->lhRec);
  char rec[OldIndexEntry::kSize];
  std::memset(rec, ' ', sizeof rec);
  std::memcpy(rec, ten.data(), std::min<std::size_t>(ten.size(), 10));
  const std::int16_t file = Module().slot[kIndexSlot].file;
  const std::int16_t rc = Guarded(file, OldIndexEntry::kSize, [&] {
    return GETINDEXRECORDUNLOCKED(file, rec, OldIndexEntry::kKeyLength);
  });
  if (rc != 0) {
    // The handle is logged whole and split after six digits: 15 appears as "0000000015 /
    // 000000.0015".
    Log(String("_RecordGetRecordYear (") + String(ten) + String(" / ") + String(ten.substr(0, 6)) +
        String(".") + String(ten.substr(6)) + String(") : GetIndexRecordUnlocked == ") + GuiStr(rc));
    return rc;
  }
  pRec->sYear = FieldShort(At(rec, OldIndexEntry::kYear), OldIndexEntry::kYear.width);
  return 0;
}

// Order matters here. Folder and account are copied before the slot is cleared, and the slot is
// cleared before Purge, which opens files through the same slots and must not meet the closed file
// number. The index is closed last because Purge deletes from it.
void RecordCloseFile312() {
  FileSlot& year = Module().slot[kYearSlot];
  if (year.file >= 1) CLOSEINDEXFILE(year.file);
  year.file = 0;
  if (year.folder >= 1 && year.account >= 1) {
    const short hFolder = year.folder, hAccount = year.account;
    year.clear();
    Purge(hFolder, hAccount);
  }
  Module().slot[kYearSlot].clear();
  CloseSlot(kIndexSlot);
}
