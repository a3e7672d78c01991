#pragma once
// Result codes of the control program services. The callers compare against the system's
// numbers (the record store logs them, and treats 105 "owner died", 187 "not found" and
// 288 "not owner" specially), so the values are the system's own; every code body names them.
#include <cstdint>

using APIRET = std::uint32_t;  // 0 on success

namespace dos {

enum DosError : APIRET {
  kNoError = 0,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kNotEnoughMemory = 8,
  kBadFormat = 11,            // a module file that fails validation
  kInvalidParameter = 87,
  kTooManySemRequests = 103,  // a mutex requested 65535 times over by its owner
  kSemOwnerDied = 105,        // the owner ended holding the mutex; the caller owns it now
  kInvalidName = 123,         // a module name that leads out of the installation directory
  kSemNotFound = 187,
  kDuplicateName = 285,       // a second mutex of one name
  kNotOwner = 288,
  kSemBusy = 301,             // closing a mutex that is owned or waited for
  kInvalidFrequency = 395,
  kTimeout = 640,
};

}  // namespace dos
