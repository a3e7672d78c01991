#pragma once
// The release 3.11 reader's master data: codes, classes and fees, memorized transactions,
// categories and budgets, postdated items and cheque designs, from the cards' "genini.ini"
// and that of "folio.0". The records are those the release 3.10 reader hands out too.
#include "upgrade/oldprofile/MasterData.h"
#include "upgrade/release311/Reader311.h"

struct _FEES311 : oldprofile::Fees {};
struct _MEMORIZED311 : oldprofile::Memorized {};
struct _CATEGORY311 : oldprofile::Category {};
struct _POST311 : oldprofile::Post {};
struct _DESIGN311 : oldprofile::Design {};

extern "C++" {
QD_READER311_EXPORT short CodeEnum311(short hFolder, short* phCode, String* pszCode, short* pbDeleted,
                                      short* psStarted);
QD_READER311_EXPORT short CodeGet311(short hFolder, short* phCode, String* pszCode, _FEES311* pFees,
                                     short* pbDeleted);
QD_READER311_EXPORT short ClassEnum311(short hFolder, short* phClass, String* pszClass, short* pbDeleted,
                                       short* psStarted);
QD_READER311_EXPORT short ClassGet311(short hFolder, short* phClass, String* pszClass, short* pbDeleted);

QD_READER311_EXPORT short MemEnum311(short hFolder, _MEMORIZED311* pMem, short* pbDeleted, short* psStarted);
QD_READER311_EXPORT short MemGet311(short hFolder, _MEMORIZED311* pMem, short* pbDeleted);

// Handles above 1000 are the card's accounts used as transfer categories.
QD_READER311_EXPORT short CategoryGet311(short hFolder, _CATEGORY311* pCat, short sTree, short* pbDeleted);
QD_READER311_EXPORT short CategoryEnum311(short hFolder, _CATEGORY311* pCat, short sTree, short* psStarted,
                                          short* pbDeleted);
QD_READER311_EXPORT short CategoryEnumType311(short hFolder, _CATEGORY311* pCat, short sTree,
                                              short* psStarted, short* pbDeleted);
QD_READER311_EXPORT short BudgetGet311(short hFolder, _CATEGORY311* pCat);

// Folder 1000: the shared postdated items of "folio.0".
QD_READER311_EXPORT short PostEnum311(short hFolder, _POST311* pPost, String* psRemaining, short* psStarted,
                                      short* pbDeleted);
QD_READER311_EXPORT short PostGet311(short hFolder, _POST311* pPost, short* pbDeleted);

// The designs belong to no card: the folder number is not used.
QD_READER311_EXPORT short DesEnum311(short hFolder, _DESIGN311* pDes, String* psRemaining, short* psStarted,
                                     short* pbDeleted);
QD_READER311_EXPORT short DesGet311(short hFolder, _DESIGN311* pDes, short* pbDeleted);
}
