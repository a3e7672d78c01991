/*
 * Keeps one account's record file open between Open and Close, with cache_ pointing either at own_
 * or at the caller's profile.
 */
#include "store/AccountSet.h"

#include <cassert>

#include "store/RecordFile.h"

short AccountSet::Open(short hFolder, short hAccount) { return Open(own_.cache(), hFolder, hAccount); }

short AccountSet::Open(ProfileCache* shared, short hFolder, short hAccount) {
  assert(shared != nullptr && "the profile cache the set is opened beside");
  // Close points cache_ back at own_, so it must run before the new cache is stored.
  Close();
  cache_ = shared;
  hFolder_ = hFolder;
  hAccount_ = hAccount;
  rc_ = RecordOpenFile(&file_, &info_, cache_, hFolder, hAccount);
  return rc_;
}

void AccountSet::Close() {
  if (file_ > 0) CLOSEINDEXFILE(file_);
  file_ = 0;
  if (cache_ == own_.cache()) own_.Close();
  cache_ = own_.cache();
  rc_ = -1;
}

short AccountSet::ReadAccount(_ACCOUNT* pAcct) {
  assert(hAccount_ >= 1 && "the account is named by an Open");
  pAcct->hAccount = hAccount_;
  return AccountRead(cache_, hFolder_, pAcct);
}
