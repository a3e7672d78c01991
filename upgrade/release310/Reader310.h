#pragma once
// The release 3.10 reader: the exports the upgrade driver calls, and the old release's own
// in-memory types it hands back. Folders and accounts come from the folder list profile
// "folio.0\folios.ini", transactions from each card's indexed set "recdata", master data from
// each card's "genini.ini".
#include <cstddef>
#include <cstdint>

#include "isam/high/isamhigh.h"
#include "platform/gui/core/Scaled.h"
#include "platform/gui/core/String.h"
#include "platform/prf/Prf.h"
#include "upgrade/common/OldFolder.h"

#define QD_READER310_EXPORT __attribute__((visibility("default")))

struct _FOLDER310 : OldFolder {};

struct _ACCOUNT310 {
  String szAccount;
  std::int16_t hAccount = 0;
  String szNumber;
  std::int16_t sType = 0;
  std::int16_t bCheqNum = 0;
  std::int16_t sCurrency = 0;
  Scaled iFor;
  Scaled iEnd;
  Scaled iReserved;  // neither read nor written by the reader
  String iInterest;
  std::int32_t lRecords = 0;
  std::int16_t bDeleted = 0;
};

// One stored record of "recdata" and the caller's buffer of it: 190 characters of text
// fields, blank-padded, without terminators. Only characters, so no padding between fields.
struct _DB_RECORD310 {
  char chRec[9];        // record handle: the primary key
  char chAccount[3];    // first segment of every alternate key
  char chCode[3];
  char chCat[3];
  char chClass[3];
  char chLinkAcct[3];   // transfer account
  char chParent[9];     // parent record of a split line
  char chLink[9];       // the transfer's mirror record in the transfer account
  char chPayee[32];
  char chMemo[25];
  char chStatus1[1];
  char chStatus2[1];
  char chStatus3[1];
  char chPost[3];
  char chStatus4[3];
  char chYear[4];
  char chMonth[2];
  char chDay[2];
  char chCheq[10];
  char chAmount[32];
  char chBalance[32];
};
static_assert(sizeof(_DB_RECORD310) == 190);
static_assert(offsetof(_DB_RECORD310, chAccount) == 9);
static_assert(offsetof(_DB_RECORD310, chParent) == 24);
static_assert(offsetof(_DB_RECORD310, chPayee) == 42);
static_assert(offsetof(_DB_RECORD310, chPost) == 102);
static_assert(offsetof(_DB_RECORD310, chYear) == 108);
static_assert(offsetof(_DB_RECORD310, chCheq) == 116);
static_assert(offsetof(_DB_RECORD310, chBalance) == 158);

struct _RECORD310 {
  std::int16_t hAccount = 0;
  std::int16_t hCode = 0;
  std::int16_t hCat = 0;
  std::int16_t hClass = 0;
  std::int16_t hLinkAcct = 0;
  std::int32_t lhRec = 0;
  std::int32_t lhPrev = 0;
  std::int32_t lhParent = 0;
  std::int32_t lhLink = 0;
  char szPayee[32] = {};  // blank-padded, no terminator
  char szMemo[25] = {};   // the same
  std::int16_t sStatus1 = 0;
  std::int16_t sStatus2 = 0;
  std::int16_t sStatus3 = 0;
  std::int16_t hPost = 0;
  std::int16_t sStatus4 = 0;
  std::int16_t sYear = 0;
  std::int16_t sMonth = 0;
  std::int16_t sDay = 0;
  std::int16_t sPrevYear = 0;
  std::int16_t sPrevMonth = 0;
  std::int16_t sPrevDay = 0;
  std::int32_t lCheq = 0;
  Scaled iAmount;
  Scaled iBalance;
};

extern "C++" {
// Frame, folders and accounts
QD_READER310_EXPORT void SetSource(const String& source);
QD_READER310_EXPORT void SetTarget(const String& target);
QD_READER310_EXPORT short FolderGet310(_FOLDER310* pFolder);
QD_READER310_EXPORT short FolderEnum310(_FOLDER310* pFolder, short* psStarted);
QD_READER310_EXPORT short AccountGet310(short hFolder, _ACCOUNT310* pAcct);
QD_READER310_EXPORT short AccountEnum310(short hFolder, _ACCOUNT310* pAcct, short* psStarted);

// The card's transaction file
QD_READER310_EXPORT short OpenFile310(short hFolder, short* psFile, AInfo* pAInfo);
QD_READER310_EXPORT short CloseFile310(short hFolder, short* psFile, AInfo* pAInfo);
QD_READER310_EXPORT void idxInitRec310(_DB_RECORD310* pRec);
QD_READER310_EXPORT short idxGetSizeofRec310(short sIndex, const _DB_RECORD310* pRec);
QD_READER310_EXPORT short idxGetRec310(short hFolder, _DB_RECORD310* pRec, short sIndex, short* psFile,
                                       AInfo* pAInfo);
QD_READER310_EXPORT short idxGetFirstRec310(short hFolder, _DB_RECORD310* pRec, short sIndex, short* psFile,
                                            AInfo* pAInfo);
QD_READER310_EXPORT short idxGetLastRec310(short hFolder, _DB_RECORD310* pRec, short sIndex, short* psFile,
                                           AInfo* pAInfo);
QD_READER310_EXPORT short idxEnumFwdRec310(short hFolder, _DB_RECORD310* pRec, short* psStarted, short sIndex,
                                           short* psFile, AInfo* pAInfo);
QD_READER310_EXPORT short idxEnumBckRec310(short hFolder, _DB_RECORD310* pRec, short* psStarted, short sIndex,
                                           short* psFile, AInfo* pAInfo);

// Transaction records
QD_READER310_EXPORT short RecordGet310(short hFolder, _RECORD310* pRec, short sPrev, short* psFile,
                                       AInfo* pAInfo);
QD_READER310_EXPORT short RecordEnumDateFwd310(short hFolder, _RECORD310* pRec, short* psStarted,
                                               short* psFile, AInfo* pAInfo);
QD_READER310_EXPORT short RecordEnumSplits310(short hFolder, _RECORD310* pRec, std::int32_t lhParent,
                                              String* psRemaining, short* psStarted, short* psFile,
                                              AInfo* pAInfo);
QD_READER310_EXPORT short RecordQueryList310(short hFolder, short hAccount, const String& item,
                                             const String& list, std::int32_t* plhRec, String* psRemaining,
                                             short* psStarted);

// The master-data profiles
QD_READER310_EXPORT HINI PrfOpenGenINI310(short hFolder);
QD_READER310_EXPORT short MainQueryList310(short hFolder, short* phItem, String* psRemaining,
                                           short* psStarted);
QD_READER310_EXPORT short ItemQueryList310(short hFolder, const String& app, short* phItem,
                                           String* psRemaining, short* psStarted);
}
