#pragma once
// Profiles held in this process's memory (PrfHoldProfile): for a file that only this process
// reads and that is made anew at each use, so that filling it costs no database work. Once a
// file is held, every handle of this process on it, opened later, reads and writes the
// contents in memory with the promises of a profile file (listing order, updates as one);
// the file on disk keeps what it held when it was taken and is not written again. The held
// contents are let go when the file is deleted, replaced or changed on disk: the next open
// then reads the file as it is. Values written in one call into an application without keys
// are kept as they came, and indexed only when the application is next used otherwise.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "platform/prf/ProfileFile.h"
#include "platform/prf/Store.h"

namespace prf {

// The contents of a profile in memory, as a handle's store finds them.
struct HeldContents;

// Reads every application and key of the file into memory, in their places; nullptr when a
// read fails.
std::shared_ptr<HeldContents> ReadAll(ProfileFile& source);

// A store on contents, and the contents held for the file (device, inode) at path from now
// on, when path still names that file; otherwise the store alone, which no other open finds.
// Held files that are gone or changed are let go meanwhile.
std::unique_ptr<Store> Hold(const std::string& path, std::pair<std::uint64_t, std::uint64_t> file,
                            std::shared_ptr<HeldContents> contents);

// A store on the contents held for the file at path; nullptr when none are (any more).
std::unique_ptr<Store> OpenHeld(const std::string& path);

// Whether store reads held contents.
bool IsHeld(const Store& store);

// Lets go of every held file; handles open on one keep its contents.
void ForgetHeldProfiles();

}  // namespace prf
