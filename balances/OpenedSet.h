#pragma once
// Closes an account's record set and the card profile that its opening put in the cache
// when a computation ends, whichever way it returns.
#include "isam/high/isamhigh.h"
#include "shared/profile/Profile.h"
#include "store/Frame.h"

class OpenedSet {
 public:
  OpenedSet(ProfileCache* cache, short* file) : cache_(cache), file_(file) {}
  ~OpenedSet() {
    if (*file_ > 0) CLOSEINDEXFILE(*file_);
    *file_ = 0;
    if (*cache_ != 0) PrfClose(static_cast<HINI>(*cache_));
    *cache_ = 0;
  }
  OpenedSet(const OpenedSet&) = delete;
  OpenedSet& operator=(const OpenedSet&) = delete;

 private:
  ProfileCache* cache_;
  short* file_;
};
