/*
 * Declares the records that the reader fills and the calls that fill them from an old release's
 * files. SetSource311 comes first, since paths are built from the directory it stores for the
 * whole process. Folder and account calls take a record whose handle field selects what to read,
 * open the file on first use when the caller's file handle is 0, and overwrite the record with the
 * decoded data. Walks keep their state with the caller, in a started flag and the record's own
 * handle, so both must be passed back untouched until a nonzero result ends the walk.
 */
#pragma once
// The release 3.11 reader: the exports the upgrade driver calls, and the old release's own
// in-memory types it hands back. Files are named to the caller by long handles of this
// library (0: not open); the caller closes folder and account files with FileClose311.
#include <cstdint>

#include "platform/gui/core/Scaled.h"
#include "platform/gui/core/String.h"
#include "platform/prf/Prf.h"
#include "upgrade/common/OldFolder.h"

// Keeps the marked functions visible to users of the library even when it is built with hidden
// symbols by default.
#define QD_READER311_EXPORT __attribute__((visibility("default")))

// Adds nothing to OldFolder but a type of its own, so a folder of this release cannot be mixed up
// with another type derived from the same base.
struct _FOLDER311 : OldFolder {};

// Filled field by field from the 224-byte stored record, never by copying it whole, so the order
// and padding of the members here are free to differ from the file.
struct _ACCOUNT311 {
  String szAccount;
  // Input as well as output: AccountGet311 reads it to find the record and AccountEnum311 to find
  // the next one, and both replace it with the stored handle.
  std::int16_t hAccount = 0;
  String szNumber;
  std::int16_t sType = 0;
  std::int16_t bCheqNum = 0;
  std::int16_t sCurrency = 0;
  Scaled iFor;
  Scaled iEnd;
  Scaled iCreditLimit;
  // Kept as the stored text and not converted, unlike the amounts around it.
  String szInterest1;
  String szInterest2;
  Scaled iMinBalance;
  std::int32_t lReserved = 0;
  std::int16_t sDate1[3] = {0, 0, 0};
  std::int16_t sDate2[3] = {0, 0, 0};
  // Nonzero means deleted. AccountEnum311 passes over such records, so only AccountGet311 can
  // return one.
  std::int16_t bDeleted = 0;
};

// One key-file entry as stored (16 bytes); the reader reads only sYear and lOffset.
struct _KEYIDX {
  unsigned char head[4] = {};
  std::int16_t sYear = 0;
  unsigned char gap[2] = {};
  // Decoded from bytes 8 to 11 of the entry as a signed value.
  std::int32_t lOffset = 0;
  char chMark = ' ';
  unsigned char tail[3] = {};
};

// One transaction or split line as stored in the first 140 bytes of a year-file slot; the
// bytes the reader does not interpret are carried as they came.
struct _REC311 {
  std::int32_t lhRec = 0;
  std::int16_t hAccount = 0;
  std::int16_t sYear = 0;
  std::int16_t sMonth = 0;
  std::int16_t sDay = 0;
  // This length also sets how many bytes DecodeRecord copies, so it has to remain 80 to stop right
  // before the category at byte 92.
  unsigned char body[80] = {};
  std::int16_t hCat = 0;
  unsigned char middle[28] = {};
  std::int16_t hLinkAcct = 0;
  std::int32_t lhLink = 0;
  unsigned char tail[12] = {};
};

extern "C++" {
// The exports have C++ linkage, so parameter types are part of the symbol names; changing one
// means rebuilding the callers too.
QD_READER311_EXPORT void SetSource311(const String& source);
QD_READER311_EXPORT void FileClose311(std::int32_t* handle);

// Returns 0 on success, -1 when hFolder is below 1, or the file library's code, which includes the
// end of the file for a handle beyond the last record.
QD_READER311_EXPORT short FolderGet311(_FOLDER311* pFolder, std::int32_t* phFile);
// Start with *psStarted and *phFile at 0. A result of 0 delivers one live folder; the file remains
// open when the walk ends.
QD_READER311_EXPORT short FolderEnum311(_FOLDER311* pFolder, short* psStarted, std::int32_t* phFile);
// *phFile belongs to the folder it was opened for, so use one variable per folder or close it in
// between.
QD_READER311_EXPORT short AccountGet311(short hFolder, _ACCOUNT311* pAccount, std::int32_t* phFile);
QD_READER311_EXPORT short AccountEnum311(short hFolder, _ACCOUNT311* pAccount, short* psStarted,
                                         std::int32_t* phFile);

QD_READER311_EXPORT short RecordOpenFile311(short hFolder, short hAccount, short sYear, std::int32_t* phData,
                                            std::int32_t* phKey);
QD_READER311_EXPORT void RecordCloseFile311(short hFolder, short hAccount, std::int32_t* phData, std::int32_t* phKey);
QD_READER311_EXPORT void RecordCloseReindexFile311(short hFolder, short hAccount, std::int32_t* phData,
                                                   std::int32_t* phKey);
QD_READER311_EXPORT short RecordGetKey311(short hFolder, _REC311* pRec, _KEYIDX* pKey, std::int32_t* phData,
                                          std::int32_t* phKey);
QD_READER311_EXPORT short _RecordFileIndex311(std::int32_t hData);
QD_READER311_EXPORT short _RecordVerifyParms311(short hFolder, short hAccount, std::int32_t lhRec, short sYear,
                                                short sLevel);
QD_READER311_EXPORT short _RecordGetRecordYear311(short hFolder, short hAccount, short sMode);
QD_READER311_EXPORT short RecordEnumNextYear311(short hFolder, short hAccount, short* psYear,
                                                std::int32_t* phData, std::int32_t* phKey);

QD_READER311_EXPORT short RecordGet311(short hFolder, _REC311* pRec, std::int32_t* phData, std::int32_t* phKey);
QD_READER311_EXPORT short RecordEnumDateFwd311(short hFolder, _REC311* pRec, short sLevel,
                                               short* psStarted, std::int32_t* plPos, std::int32_t* phData,
                                               std::int32_t* phKey);
QD_READER311_EXPORT short RecordFindByDateFirst311(short hFolder, _REC311* pRec, short sLevel,
                                                   std::int32_t* phData, std::int32_t* phKey);
QD_READER311_EXPORT short RecordEnumSplits311(short hFolder, _REC311* pRec, std::int32_t lhParent,
                                              String* psRemaining, short* psStarted, std::int32_t* phData,
                                              std::int32_t* phKey);
QD_READER311_EXPORT short RecordQueryList311(short hFolder, short hAccount, const String& item,
                                             const String& list, std::int32_t* plhRec, String* psRemaining,
                                             short* psStarted);

QD_READER311_EXPORT HINI PrfOpenGenINI311(short hFolder);
QD_READER311_EXPORT short MainQueryList311(short hFolder, short* phItem, String* psRemaining,
                                           short* psStarted);
QD_READER311_EXPORT short ItemQueryList311(short hFolder, const String& app, short* phItem,
                                           String* psRemaining, short* psStarted);
QD_READER311_EXPORT short MemQuerySplitList311(short hFolder, short hMem, short* phSplit,
                                               String* psRemaining, short* psStarted);
}
