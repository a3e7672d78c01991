#pragma once
// The release 3.10 reader's master data: codes, classes and fees, memorized transactions,
// categories and budgets from the cards' "genini.ini", postdated items from there (and the
// shared set from "folio.0\folios.ini"), cheque designs from "folio.0\folios.ini". The
// records are those the release 3.11 reader hands out too.
#include "upgrade/oldprofile/MasterData.h"
#include "upgrade/release310/Reader310.h"

struct _FEES310 : oldprofile::Fees {};
struct _MEMORIZED310 : oldprofile::Memorized {};
struct _CATEGORY310 : oldprofile::Category {};
struct _POST310 : oldprofile::Post {};
struct _DESIGN310 : oldprofile::Design {};

extern "C++" {
QD_READER310_EXPORT short CodeEnum310(short hFolder, short* phCode, String* pszCode, short* pbDeleted,
                                      short* psStarted);
QD_READER310_EXPORT short CodeGet310(short hFolder, short* phCode, String* pszCode, _FEES310* pFees,
                                     short* pbDeleted);
QD_READER310_EXPORT short ClassEnum310(short hFolder, short* phClass, String* pszClass, short* pbDeleted,
                                       short* psStarted);
QD_READER310_EXPORT short ClassGet310(short hFolder, short* phClass, String* pszClass, short* pbDeleted);

QD_READER310_EXPORT short MemEnum310(short hFolder, _MEMORIZED310* pMem, short* pbDeleted, short* psStarted);
QD_READER310_EXPORT short MemGet310(short hFolder, _MEMORIZED310* pMem, short* pbDeleted);

QD_READER310_EXPORT short CategoryGet310(short hFolder, _CATEGORY310* pCat, short sTree, short* pbDeleted);
QD_READER310_EXPORT short CategoryEnum310(short hFolder, _CATEGORY310* pCat, short sTree, short* psStarted,
                                          short* pbDeleted);
QD_READER310_EXPORT short CategoryEnumType310(short hFolder, _CATEGORY310* pCat, short sTree,
                                              short* psStarted, short* pbDeleted);
QD_READER310_EXPORT short BudgetGet310(short hFolder, _CATEGORY310* pCat);
// The budget years of one category, one per call, into sBudgetYear and iBudget.
QD_READER310_EXPORT short BudgetEnum310(short hFolder, _CATEGORY310* pCat, String* psRemaining,
                                        short* psStarted);

// Folder 1000: the shared postdated items of "folio.0". The walk keeps its place in hPost.
QD_READER310_EXPORT short PostEnum310(short hFolder, _POST310* pPost, short* psStarted, short* pbDeleted);
QD_READER310_EXPORT short PostGet310(short hFolder, _POST310* pPost, short* pbDeleted);

// The walk hands out each design's handle, name and deleted mark; DesGet310 reads the design.
QD_READER310_EXPORT short DesEnum310(short hFolder, short* phDesign, String* pszDesign, short* psStarted,
                                     short* pbDeleted);
QD_READER310_EXPORT short DesGet310(short hFolder, _DESIGN310* pDesold, short* pbDeleted);
}
