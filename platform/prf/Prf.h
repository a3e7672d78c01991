#pragma once
// Profiles: keyed stores of applications, keys and byte values, shared by every program of
// the suite at once. Each profile file is an SQLite database; the calls keep the window
// system's names and results so that the suite's profile wrapper reads as it was written.
//
// What every caller may rely on:
// - Every call is one atomic step, and never fails because another program holds the file
//   (a busy timeout plus retries). A write is visible to every other process at once.
// - Keys of an application are listed in insertion order; rewriting a key keeps its place,
//   deleting and writing it again moves it last. Applications are listed in the order of
//   their oldest key (so: in the order they were first written, while that key stays).
// - Application and key names are case-sensitive byte strings and may not be empty;
//   values are exact byte arrays of any size (including 0 bytes).
// - Handles may be used from any thread; one handle's calls run one at a time.
// - Name lists (key or application names) are the names in order, each ended by a zero
//   byte, with one more zero byte after the last: "a\0b\0\0". An empty list is "\0".
// - BOOL results are 1 (TRUE) for success, 0 (FALSE) for failure.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/pm/pmtypes.h"
#include "platform/prf/MadeValue.h"

using HINI = std::uint32_t;  // 0 = none / failure

// The user profile (~/.config/quondar/user.ini, or under $XDG_CONFIG_HOME), opened on first
// use. It holds the national settings ("PM_National"), filled from the process locale the
// first time it lacks them and following the locale at each later opening where the user has
// not changed them (the count of decimals stays as first filled: stored amounts are counted in
// it), and the default print queue ("PM_SPOOLER"). The system profile is the same file.
constexpr HINI HINI_USERPROFILE = 0xFFFFFFFFu;
constexpr HINI HINI_SYSTEMPROFILE = 0xFFFFFFFEu;

// Opens a profile file, creating it when missing. Relative names resolve against the
// current directory; "\" is taken as "/". 0 when the file cannot be opened or created, or
// is not a profile (another database, not a database at all): such a file is left untouched.
// An OS/2 binary profile (a file beginning with its header mark) of the old releases is
// opened read-only in place: its applications and keys list in their stored order, and
// writes and deletes through any handle change a copy in memory that every later read of
// this process sees, while the file is never written (platform/prf/BinaryProfile.h).
HINI PrfOpenProfile(const char* fileName);
// As PrfOpenProfile, but a missing file is not created: it opens as an empty profile held
// in memory, whose writes last for the process as those of an old binary profile do. For
// readers of trees that must stay as they are.
HINI PrfOpenProfileNoCreate(const char* fileName);

// Whether a profile file is there but cannot be opened as a profile (damaged, or another
// program's file): it is never written, so a caller must not take it for a missing one and
// start anew over it. nullptr asks about the user profile. Nothing is created.
BOOL PrfProfileUnreadable(const char* fileName);
// Whether an open profile's file checks whole (every index entry of it; cheap for the small
// profiles): a damaged file may read a key as absent without an error, so a caller that must
// not take a lost key for an absent one (a card's password) asks this before it does.
BOOL PrfProfileIntact(HINI hini);
// The file of the user profile (HINI_USERPROFILE), to name it in a message.
std::string PrfUserProfileFile();

// Closes a handle from PrfOpenProfile; this thread's update still open on it is rolled
// back (another thread's update is waited for). The file is brought up to date with its
// write-ahead log as far as no reader elsewhere holds that back, so that a copy of the bare
// file (a backup) holds the commits. Handles left open at exit get the same.
// The user and system profiles stay open for the life of the process (FALSE).
BOOL PrfCloseProfile(HINI hini);

// Size of the value of app/key. key nullptr: size of the key-name list of app;
// app nullptr: size of the application-name list. FALSE when absent (an absent application
// has no key list; an empty profile has an application list of size 1: one zero byte).
BOOL PrfQueryProfileSize(HINI hini, const char* app, const char* key, ULONG* size);

// Reads at most *size bytes of the value (or of a name list, as for PrfQueryProfileSize)
// into buffer and sets *size to the bytes read. FALSE when absent (*size becomes 0).
BOOL PrfQueryProfileData(HINI hini, const char* app, const char* key, void* buffer,
                         ULONG* size);

// Writes size bytes as the value of app/key, creating or replacing it.
// data nullptr deletes the key; key nullptr deletes the whole application (both succeed
// when there was nothing to delete).
BOOL PrfWriteProfileData(HINI hini, const char* app, const char* key, const void* data,
                         ULONG size);

// Values of one application, each written as PrfWriteProfileData writes it (key and value;
// keys must be named), in their order: inside an update of the handle they are checked
// together, which costs less for many. TRUE when every one was written.
BOOL PrfWriteProfileDataMany(HINI hini, const char* app,
                             const std::vector<std::pair<std::string, std::string>>& items);
// The same, taking the values: a profile held in memory keeps them as they are, without a
// copy of each (a report run's lists are megabytes). items is left empty either way.
BOOL PrfWriteProfileDataMany(HINI hini, const char* app, std::vector<std::pair<std::string, std::string>>&& items);
// The same for values whose texts are made when they are read (each exactly as the plain
// write of that text would store it): a profile held in memory keeps the makers and makes a
// text at its first read, any other makes them all now. items is left empty either way.
BOOL PrfWriteProfileMadeMany(HINI hini, const char* app, std::vector<prf::KeyMade>&& items);
// The same for the count values keys() gives (none with an empty key), asked for them when
// the application is first used where a profile held in memory can wait (the application
// is new to it); now otherwise.
BOOL PrfWriteProfileMadeLater(HINI hini, const char* app, std::size_t count, prf::KeysMaker keys);

// Text values are stored with their zero byte. The read copies the text up to its first
// zero byte, at most size - 1 bytes, and always ends the buffer with a zero byte; a missing
// key gives the default (nullptr: ""). Returns the bytes placed in the buffer including the
// zero byte; 0 when there is no buffer or the handle or a name is bad.
ULONG PrfQueryProfileString(HINI hini, const char* app, const char* key, const char* defaultText,
                            char* buffer, ULONG size);
// text nullptr deletes the key; key nullptr deletes the application.
BOOL PrfWriteProfileString(HINI hini, const char* app, const char* key, const char* text);

// ---- Our additions: updates of several steps as one ----
//
// PrfBeginUpdate starts a write transaction on the handle (taking the file's write lock,
// waiting for other programs as needed); every call on the handle until the matching
// PrfEndUpdate belongs to it, and other threads' calls on the handle wait until it ends.
// Calls nest: only the outermost PrfEndUpdate commits, and it commits only when no
// PrfEndUpdate of the nest asked for a rollback (commit false). Other processes see all of
// it at once or none of it. Use it for large batches (thousands of writes in one commit)
// and for reads that a following write depends on.
// PrfEndUpdate returns FALSE when this thread has no update open on the handle, or when the
// outermost commit failed (everything since PrfBeginUpdate is then rolled back).
BOOL PrfBeginUpdate(HINI hini);
BOOL PrfEndUpdate(HINI hini, bool commit);

// For a profile that one program remakes at each use and nobody keeps (a report run's
// lists): this handle's commits no longer wait for the disk to flush them, and its journal
// is kept in memory while no other handle has the file open. A crash during a commit may
// then damage the file, and while the handle writes, other handles' reads wait. Every other
// promise holds but one: writes inside an update are checked once, with the whole file, at its
// commit rather than one by one: a failed write or a failed check fails the update whole
// (PrfEndUpdate FALSE, nothing of it kept). FALSE inside an update of the handle, or for a
// bad handle.
BOOL PrfScratchProfile(HINI hini);

// For a profile that only this process reads and that it makes anew at each use (a report
// run's lists, in the run's own folder): from now on its contents live in this process's
// memory, and every handle this process opens on the file later reads and writes them there,
// with every promise above. The file keeps what it holds now and is not written again; other
// processes see that. The contents are let go once the file is deleted, replaced or changed
// on disk (the next open reads the file as it then is), and they are never damaged by a
// crash, which loses them. FALSE inside an update of the handle, for a bad handle, for an old
// binary profile, or while another handle of this process has the file open (it would go on
// reading the file); TRUE again for a handle already held.
BOOL PrfHoldProfile(HINI hini);

// Read-modify-write of one value in one transaction: change gets the current value (empty,
// present false, when the key is absent) and edits it in place; returning true stores the
// edited value, false leaves the profile as it was (the call then returns FALSE).
// Counters that several programs increase are kept right this way.
using PrfChangeFn = std::function<bool(std::string& value, bool present)>;
BOOL PrfUpdateProfileData(HINI hini, const char* app, const char* key, const PrfChangeFn& change);
