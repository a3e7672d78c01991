// The master-data exports of this release over the code both old-profile readers share.
#include "upgrade/release311/MasterData311.h"

namespace {

// An account used as a category: its name and deleted mark from the card's account file,
// which is closed again at once.
short AccountAsCategory(std::int16_t card, std::int16_t account, String* name, std::int16_t* deleted) {
  _ACCOUNT311 a;
  a.hAccount = account;
  // A file handle of its own, starting at 0, keeps this lookup from disturbing any account file
  // the caller has open or is walking.
  std::int32_t file = 0;
  const short rc = AccountGet311(card, &a, &file);
  // Closed before the result is examined, because a failed read leaves the file open. If the open
  // itself failed, the handle is still 0 and the call does nothing.
  FileClose311(&file);
  // On failure both outputs keep what the caller had in them. A deleted account counts as success,
  // since AccountGet311 does not filter it, and its mark is passed on.
  if (rc == 0) {
    *name = a.szAccount;
    *deleted = a.bDeleted;
  }
  return rc;
}

// Describes this release to the shared code. The function pointer is how that code reaches this
// reader's accounts without depending on it directly.
const oldprofile::Release k311{true, "ClassEnum", AccountAsCategory};

}  // namespace

short CodeEnum311(short hFolder, short* phCode, String* pszCode, short* pbDeleted, short* psStarted) {
  // Needs no release description, whereas CodeGet311, which also fills in fees, passes k311.
  return oldprofile::CodeEnum(hFolder, phCode, pszCode, pbDeleted, psStarted);
}

short CodeGet311(short hFolder, short* phCode, String* pszCode, _FEES311* pFees, short* pbDeleted) {
  // _FEES311 adds no members to oldprofile::Fees, so the shared code can fill the caller's object
  // through its base type with no copying. The other record types of this release work the same
  // way.
  return oldprofile::CodeGet(k311, hFolder, phCode, pszCode, pFees, pbDeleted);
}

short ClassEnum311(short hFolder, short* phClass, String* pszClass, short* pbDeleted, short* psStarted) {
  return oldprofile::ClassEnum(k311, hFolder, phClass, pszClass, pbDeleted, psStarted);
}

short ClassGet311(short hFolder, short* phClass, String* pszClass, short* pbDeleted) {
  return oldprofile::ClassGet(k311, hFolder, phClass, pszClass, pbDeleted);
}

short MemEnum311(short hFolder, _MEMORIZED311* pMem, short* pbDeleted, short* psStarted) {
  return oldprofile::MemEnum(k311, hFolder, pMem, pbDeleted, psStarted);
}

short MemGet311(short hFolder, _MEMORIZED311* pMem, short* pbDeleted) {
  return oldprofile::MemGet(k311, hFolder, pMem, pbDeleted);
}

short CategoryGet311(short hFolder, _CATEGORY311* pCat, short sTree, short* pbDeleted) {
  return oldprofile::CategoryGet(k311, hFolder, pCat, sTree, pbDeleted);
}

short CategoryEnum311(short hFolder, _CATEGORY311* pCat, short sTree, short* psStarted, short* pbDeleted) {
  // Here psStarted comes before pbDeleted, the reverse of CodeEnum311, ClassEnum311 and
  // MemEnum311. Both are pointers to short, so swapped arguments would compile without a word.
  return oldprofile::CategoryEnum(k311, hFolder, pCat, sTree, psStarted, pbDeleted);
}

short CategoryEnumType311(short hFolder, _CATEGORY311* pCat, short sTree, short* psStarted, short* pbDeleted) {
  return oldprofile::CategoryEnumType(k311, hFolder, pCat, sTree, psStarted, pbDeleted);
}

// There is no deleted mark to return, so the return code is all the caller gets besides the
// record.
short BudgetGet311(short hFolder, _CATEGORY311* pCat) { return oldprofile::BudgetGet(hFolder, pCat); }

short PostEnum311(short hFolder, _POST311* pPost, String* psRemaining, short* psStarted, short* pbDeleted) {
  // Postdated items and designs call functions of the shared code that carry the release in their
  // names, so k311 is not passed.
  return oldprofile::PostEnum311(hFolder, pPost, psRemaining, psStarted, pbDeleted);
}

short PostGet311(short hFolder, _POST311* pPost, short* pbDeleted) {
  return oldprofile::PostGet311(hFolder, pPost, pbDeleted);
}

short DesEnum311(short, _DESIGN311* pDes, String* psRemaining, short* psStarted, short* pbDeleted) {
  return oldprofile::DesEnum311(pDes, psRemaining, psStarted, pbDeleted);
}

short DesGet311(short, _DESIGN311* pDes, short* pbDeleted) { return oldprofile::DesGet311(pDes, pbDeleted); }
