#pragma once
// What a piece of an account's work holds open: the account's record set and the card
// profile that its opening put in the cache, closed when the owner ends, whichever way the
// work returns (the set first, then the profile). The set is opened by RecordOpenFile and
// closed by CLOSEINDEXFILE, so other programs see the same opens and closes as before:
//
//   AccountSet set(hFolder, hAccount);
//   if (!set.IsOpen()) return;  // the record store has logged why
//   RecordWrite(set.file(), set.info(), set.profile(), hFolder, &rec, 1);
#include "isam/high/isamhigh.h"
#include "shared/profile/Profile.h"
#include "store/Accounts.h"
#include "store/Frame.h"

class AccountSet {
 public:
  AccountSet() = default;  // nothing open until Open
  AccountSet(short hFolder, short hAccount) { Open(hFolder, hAccount); }
  // Beside a card profile the caller already holds (or fills here, when 0): it stays the
  // caller's to close, so one profile serves several accounts' sets in turn.
  AccountSet(ProfileCache* shared, short hFolder, short hAccount) { Open(shared, hFolder, hAccount); }
  ~AccountSet() { Close(); }
  AccountSet(const AccountSet&) = delete;
  AccountSet& operator=(const AccountSet&) = delete;

  // RecordOpenFile's result. What an earlier Open left open is closed first.
  short Open(short hFolder, short hAccount);
  short Open(ProfileCache* shared, short hFolder, short hAccount);
  // Closes the set, then the profile when it is the set's own; the owner then holds none.
  // Called where the moment matters to others (before the book is told to read again).
  void Close();

  bool IsOpen() const { return rc_ == 0; }
  short rc() const { return rc_; }
  short file() const { return file_; }
  AInfo* info() { return &info_; }
  ProfileCache profile() const { return *cache_; }
  ProfileCache* cache() { return cache_; }
  short folder() const { return hFolder_; }
  short account() const { return hAccount_; }

  // The account's own record (AccountRead through the set's profile).
  short ReadAccount(_ACCOUNT* pAcct);

 private:
  short file_ = 0;
  AInfo info_{};
  ProfileHandle own_;
  ProfileCache* cache_ = own_.cache();
  short hFolder_ = 0, hAccount_ = 0;
  short rc_ = -1;  // not opened
};
