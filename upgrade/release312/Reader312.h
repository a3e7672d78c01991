#pragma once
// The release 3.12 reader (qdupgradec): reads the data tree an old installation of release
// 3.12 left below a source directory and hands it back in the record store's current types,
// one record per call. No program of the suite binds it; the upgrade driver loads it, and
// these exports are its whole interface.
//
// What every export keeps to:
//   - Nothing is created below the source: a missing directory, record set, year file or
//     profile reads as empty. Names below the source are found without regard to case.
//   - Before SetSource312 (or with an empty source) every export fails as with a missing
//     source; nothing is looked for at the file-system root.
//   - The reader changes the old records only as its walks clean them: records whose handle
//     reads below 1 are deleted, dangling transfers cleared, blank transactions purged at the
//     close of their account's year file. The old "qdhub.ini" is never written: its
//     cleanup entries live in memory for the process.
//   - One thread; every result is a short of the codes each function names.
#include <cstdint>

#include "isam/high/isamhigh.h"
#include "platform/gui/core/String.h"
#include "store/Accounts.h"
#include "store/Budgets.h"
#include "store/Categories.h"
#include "store/Designs.h"
#include "store/FeesEvents.h"
#include "store/Folders.h"
#include "store/Memorized.h"
#include "store/Posts.h"
#include "store/TransactionRecord.h"

#define QD_READER312_EXPORT __attribute__((visibility("default")))

// ---- Frame ----
// Names the source directory; one trailing "\" is removed. Opens, closes and tests nothing.
QD_READER312_EXPORT void SetSource312(const String& source);
// Closes every file the reader has open (the transaction files last, with their purge).
QD_READER312_EXPORT void FolderCloseAllFiles();
// Appends "dd/mm/yy hh:mm:ss: " + text and CR LF to "qderror.log" in the current directory,
// whatever the settings say; at 524288 bytes the log is copied to "qderror.old" first and
// begun anew.
QD_READER312_EXPORT void errorlog(const String& text);

// ---- Master-data sets: open (0 when open) and close, one pair per kind ----
QD_READER312_EXPORT short FolderOpenFile312();
QD_READER312_EXPORT void FolderCloseFile312();
QD_READER312_EXPORT short AccountOpenFile312(short hFolder);
QD_READER312_EXPORT void AccountCloseFile312();
QD_READER312_EXPORT short ItemOpenFile312(short hFolder);
QD_READER312_EXPORT void ItemCloseFile312();
QD_READER312_EXPORT short FeesOpenFile312(short hFolder);
QD_READER312_EXPORT void FeesCloseFile312();
QD_READER312_EXPORT short BudgetOpenFile312(short hFolder);
QD_READER312_EXPORT void BudgetCloseFile312();
QD_READER312_EXPORT short CategoryOpenFile312(short hFolder);
QD_READER312_EXPORT void CategoryCloseFile312();
QD_READER312_EXPORT short DesignOpenFile312(short hFolder);
QD_READER312_EXPORT void DesignCloseFile312();
QD_READER312_EXPORT short PostOpenFile312(short hFolder);  // above 999: the shared "folio.0"
QD_READER312_EXPORT void PostCloseFile312();
QD_READER312_EXPORT short EventOpenFile312();
QD_READER312_EXPORT void EventCloseFile312();
QD_READER312_EXPORT short MemOpenFile312(short hFolder);
QD_READER312_EXPORT void MemCloseFile312();

// ---- Folders and accounts ----
QD_READER312_EXPORT short FolderRead312(_FOLDER* pFolder);
QD_READER312_EXPORT short FoldersList312(_FOLDER* pFolder, short* psStarted);
QD_READER312_EXPORT short AccountRead312(short hFolder, _ACCOUNT* pAcct);
QD_READER312_EXPORT short AccountsList312(short hFolder, _ACCOUNT* pAcct, short* psStarted);

// ---- Codes, classes and fees ----
// One item is its handle, name and deleted mark; the kind is "COD" or "CLA" (blank: any).
QD_READER312_EXPORT short ItemRead312(short hFolder, std::int32_t hItem, String* psName,
                                      short* pbDeleted, const String& kind);
// Items of one kind in the byte order of their names; deleted ones come with their mark.
QD_READER312_EXPORT short ItemsList312(short hFolder, std::int32_t* plhItem, String* psName,
                                       short* pbDeleted, short* psStarted, const String& kind);
QD_READER312_EXPORT short CodeRead312(short hFolder, const std::int32_t* plhCode, String* psName,
                                      short* pbDeleted);
QD_READER312_EXPORT short ClassRead312(short hFolder, const std::int32_t* plhClass, String* psName,
                                       short* pbDeleted);
QD_READER312_EXPORT short CodesList312(short hFolder, std::int32_t* plhCode, String* psName,
                                       short* pbDeleted, short* psStarted);
QD_READER312_EXPORT short ClassesList312(short hFolder, std::int32_t* plhClass, String* psName,
                                         short* pbDeleted, short* psStarted);
QD_READER312_EXPORT short FeesRead312(short hFolder, _FEES* pFee);

// ---- Memorized transactions ----
// The memorized list and the split list share one index: a split list either is not begun
// or runs to its end, which puts the index back on its memorized transaction.
QD_READER312_EXPORT short MemRead312(short hFolder, _MEMORIZED* pMem);
QD_READER312_EXPORT short MemsList312(short hFolder, _MEMORIZED* pMem, short* psStarted);
QD_READER312_EXPORT short MemsListSplits312(short hFolder, std::int32_t lhParent, _MEMORIZED* pMem,
                                            short* psStarted);

// ---- Postdated items and events ----
QD_READER312_EXPORT short PostRead312(short hFolder, _POST* pPost, short* pbDeleted);
QD_READER312_EXPORT short PostsList312(short hFolder, _POST* pPost, short* pbDeleted,
                                       short* psStarted);
QD_READER312_EXPORT short EventRead312(_EVENT* pItem);
QD_READER312_EXPORT short EventsList312(_EVENT* pItem, short* psStarted);

// ---- Categories and budgets ----
// bTree non-zero: szCat is the whole path from the top level, joined by ":".
QD_READER312_EXPORT short CategoryRead312(short hFolder, _CATEGORY* pCat, short bTree,
                                          short* pbDeleted);
QD_READER312_EXPORT short CategoriesList312(short hFolder, _CATEGORY* pCat, short bTree,
                                            short* pbDeleted, short* psStarted);
QD_READER312_EXPORT short BudgetRead312(short hFolder, _BUDGET* pBudget);

// ---- Cheque designs ----
QD_READER312_EXPORT short DesignRead312(short hFolder, _DESIGN* pDes, short* pbDeleted);
QD_READER312_EXPORT short DesignsList312(short hFolder, _DESIGN* pDes, short* pbDeleted,
                                         short* psStarted);

// ---- Transaction year files ----
QD_READER312_EXPORT short _RecordVerifyParms312(short hFolder, short hAccount, std::int32_t lhRec,
                                                short sYear, short sLevel);
QD_READER312_EXPORT short RecordOpenFile312(short hFolder, _REC* pRec);
QD_READER312_EXPORT short RecordOpenIdxFile312(short hFolder, short hAccount);
QD_READER312_EXPORT short _RecordFindDBYear312(short hFolder, short hAccount, short bLatest);
QD_READER312_EXPORT short RecordFindNextYear312(short hFolder, _REC* pRec);
QD_READER312_EXPORT short _RecordGetRecordYear312(short hFolder, _REC* pRec);
QD_READER312_EXPORT void RecordCloseFile312();

// ---- Transaction records ----
QD_READER312_EXPORT short RecordRead312(short hFolder, _REC* pRec);
QD_READER312_EXPORT short RecordsListFwd312(short hFolder, _REC* pRec, short sLevel,
                                            short* psStarted);
QD_READER312_EXPORT short RecordListSplits312(short hFolder, std::int32_t lhParent, _REC* pRec,
                                              short* psStarted);
