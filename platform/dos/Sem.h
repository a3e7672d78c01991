#pragma once
// Mutex semaphores of one process, as the system's: a thread that owns one may request it
// again and must release it as often; a request waits for a time limit in milliseconds or
// without one; when the owning thread ends while holding it, the next requester gets it
// with kSemOwnerDied (it owns it all the same), so no waiter is left hanging on a thread
// that is gone. Named ones can be opened again by name (or by handle) and live until the
// last close. Every call is safe from any thread.
#include <cstdint>

#include "platform/dos/DosError.h"

using HMTX = std::uint32_t;  // 0 = none

inline constexpr std::uint32_t SEM_INDEFINITE_WAIT = 0xFFFFFFFFu;
inline constexpr std::uint32_t SEM_IMMEDIATE_RETURN = 0;
inline constexpr std::uint32_t DC_SEM_SHARED = 0x01;  // accepted; our semaphores serve one process

// Creates a mutex, named (any non-empty text) or private (name nullptr or ""), owned by the
// calling thread when initiallyOwned. kDuplicateName when the name is taken.
APIRET DosCreateMutexSem(const char* name, HMTX* handle, std::uint32_t attributes, bool initiallyOwned);

// Opens a mutex by name, or by *handle when name is nullptr. kSemNotFound when no mutex of
// that name exists (as for the old release's lock, which no program here creates),
// kInvalidHandle for an unknown handle. Each open needs its own close.
APIRET DosOpenMutexSem(const char* name, HMTX* handle);

// kNoError, kSemOwnerDied (owned now; the previous owner ended holding it), kTimeout,
// kInvalidHandle, kTooManySemRequests.
APIRET DosRequestMutexSem(HMTX handle, std::uint32_t timeoutMs);

// kNoError, kNotOwner (the calling thread does not own it), kInvalidHandle.
APIRET DosReleaseMutexSem(HMTX handle);

// kNoError, kSemBusy (it is owned or waited for: nothing closed), kInvalidHandle.
APIRET DosCloseMutexSem(HMTX handle);
