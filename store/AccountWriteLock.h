#pragma once
// The writers of one account take turns. A save holds its account's writer lock (and, for a
// transfer, the other account's too) from its first look-up to its last count: two programs
// then never pick the same new handle, and what a save notes beside the records (a transfer
// half written, a sum owed) stands only while its writer holds the lock or after it died.
// A book's open that finds such a note takes the lock first: held, the writer lives and the
// note is left to it; free, the note is a dead writer's and is finished.
//
// The lock is an open-file-description lock on one byte of the account's data file beyond
// any record, so the system drops it with the program that held it. It is counted per
// thread: a save that calls another save of an account it holds goes on.
#include <initializer_list>

class AccountWriteLock {
 public:
  // Waits up to waitMs for every account of `accounts` (0 and repeats skipped) of card
  // hFolder, in ascending order, so that two saves never wait for each other in a ring.
  AccountWriteLock(short hFolder, std::initializer_list<short> accounts, int waitMs);
  ~AccountWriteLock();
  AccountWriteLock(const AccountWriteLock&) = delete;
  AccountWriteLock& operator=(const AccountWriteLock&) = delete;

  // Every account taken (an account without a data file yet counts as taken: no program
  // can be writing it).
  bool held() const { return held_; }

  // How long a save waits for another program's save of the same account, and how long a
  // book's open waits before it leaves a note for a later open.
  static constexpr int kSaveWaitMs = 60000;
  static constexpr int kOpenWaitMs = 2000;

 private:
  short folder_;
  short taken_[2] = {0, 0};
  bool held_ = true;
};
