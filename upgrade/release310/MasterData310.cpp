// The master-data exports of this release over the code both old-profile readers share.
#include "upgrade/release310/MasterData310.h"

namespace {

// No account handles among the categories, and missing names go unlogged.
const oldprofile::Release k310{false, "ClassEnumold", nullptr};

}  // namespace

// The deleted mark comes before the started flag here but after it in the category, post and
// design walks; both are short*, so the compiler would not notice a swap.
short CodeEnum310(short hFolder, short* phCode, String* pszCode, short* pbDeleted, short* psStarted) {
  return oldprofile::CodeEnum(hFolder, phCode, pszCode, pbDeleted, psStarted);
}

// _FEES310 adds nothing to oldprofile::Fees, so its pointer converts by itself; the other records
// of this release are passed on the same way.
short CodeGet310(short hFolder, short* phCode, String* pszCode, _FEES310* pFees, short* pbDeleted) {
  return oldprofile::CodeGet(k310, hFolder, phCode, pszCode, pFees, pbDeleted);
}

short ClassEnum310(short hFolder, short* phClass, String* pszClass, short* pbDeleted, short* psStarted) {
  return oldprofile::ClassEnum(k310, hFolder, phClass, pszClass, pbDeleted, psStarted);
}

short ClassGet310(short hFolder, short* phClass, String* pszClass, short* pbDeleted) {
  return oldprofile::ClassGet(k310, hFolder, phClass, pszClass, pbDeleted);
}

short MemEnum310(short hFolder, _MEMORIZED310* pMem, short* pbDeleted, short* psStarted) {
  return oldprofile::MemEnum(k310, hFolder, pMem, pbDeleted, psStarted);
}

short MemGet310(short hFolder, _MEMORIZED310* pMem, short* pbDeleted) {
  return oldprofile::MemGet(k310, hFolder, pMem, pbDeleted);
}

short CategoryGet310(short hFolder, _CATEGORY310* pCat, short sTree, short* pbDeleted) {
  return oldprofile::CategoryGet(k310, hFolder, pCat, sTree, pbDeleted);
}

short CategoryEnum310(short hFolder, _CATEGORY310* pCat, short sTree, short* psStarted, short* pbDeleted) {
  return oldprofile::CategoryEnum(k310, hFolder, pCat, sTree, psStarted, pbDeleted);
}

short CategoryEnumType310(short hFolder, _CATEGORY310* pCat, short sTree, short* psStarted, short* pbDeleted) {
  return oldprofile::CategoryEnumType(k310, hFolder, pCat, sTree, psStarted, pbDeleted);
}

short BudgetGet310(short hFolder, _CATEGORY310* pCat) { return oldprofile::BudgetGet(hFolder, pCat); }

// The caller keeps the remaining list in psRemaining and hands it back unchanged for each further
// year.
short BudgetEnum310(short hFolder, _CATEGORY310* pCat, String* psRemaining, short* psStarted) {
  return oldprofile::BudgetEnum(hFolder, pCat, psRemaining, psStarted);
}

// The walk resumes at the handle after pPost->hPost, so that field must stay untouched between
// calls. For a valid folder the end is -1 with the started flag back at 0; -1 with the flag still
// 1 means an item in use whose name is missing.
short PostEnum310(short hFolder, _POST310* pPost, short* psStarted, short* pbDeleted) {
  return oldprofile::PostEnum310(hFolder, pPost, psStarted, pbDeleted);
}

short PostGet310(short hFolder, _POST310* pPost, short* pbDeleted) {
  return oldprofile::PostGet310(hFolder, pPost, pbDeleted);
}

short DesEnum310(short hFolder, short* phDesign, String* pszDesign, short* psStarted, short* pbDeleted) {
  return oldprofile::DesEnum310(hFolder, phDesign, pszDesign, psStarted, pbDeleted);
}

// The namespace is needed: unqualified, the name would pick this very function and recurse without
// end.
short DesGet310(short hFolder, _DESIGN310* pDesold, short* pbDeleted) {
  return oldprofile::DesGet310(hFolder, pDesold, pbDeleted);
}
