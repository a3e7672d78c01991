#pragma once
// The calls of the transaction functions into the indexed record files. Every call goes
// through the buffer guard first: the set's record length is checked against our 213-byte
// buffer (CHECKINDEXBUFFER) and a non-zero result of that check stands for the call, which
// is then not made. Result codes are the index layer's (isamhigh::Result) and pass through.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "isam/high/isamhigh.h"
#include "store/Frame.h"
#include "store/TransactionRecord.h"

namespace recio {

using Buffer = std::array<char, TransRecord::kSize>;

// A record image of blanks.
Buffer Blank();
// A blank image with the handle in its key field.
Buffer WithHandle(std::int32_t handle);
// The handle in an image's key field.
std::int32_t HandleOf(const Buffer& b);
// Puts a date into the image's date-key fields as the record stores it: the year, then month
// and day as two digits ("2024 ", "09 ", "05 "). Parts below 1 are left blank when
// prefixOnly is set, and the length of the prefix written is returned: 0, 5 (year), 8 (and
// month) or 11 (full date); a month counts only with a year, a day only with a month.
short PutDate(Buffer& b, short year, short month, short day, bool prefixOnly);
// The stored record decoded (every stored field; lhPrev and hAccount untouched).
void Decode(const Buffer& b, _REC& rec);

// The file number of alternate index alt (TransAlternate) as the set's open wrote it.
short AlternateFile(const AInfo* info, int alt);

short Get(short file, Buffer& b, short n);          // GETINDEXRECORDUNLOCKED
short Fwd(short file, Buffer& b);                   // READINDEXFWDUNLOCKED
short Bck(short file, Buffer& b);                   // READINDEXBCKUNLOCKED
short FwdEqual(short file, Buffer& b, short n);     // READINDEXFWDEQUALUNLOCKED
short Before(short file, const Buffer& b, short n); // SETINDEXPOINTERBEFORE
short After(short file, const Buffer& b, short n);  // SETINDEXPOINTERAFTER
short Write(short file, const Buffer& b);           // WRITEINDEXRECORD
short Update(short file, const Buffer& b, short n); // UPDATEINDEXRECORD
short Delete(short file, Buffer& b, short n);       // DELETEINDEXRECORD
// UPDATEINDEXRECORD by the image's handle, with the running balance the record carries
// under its lock put into the image first: the balance belongs to the balance passes, and a
// pass of another program may have written it since the caller read the record.
short UpdateKeepingBalance(short file, Buffer& b);

// Rewrites one record that a walk through another file number of the set read from `slot`:
// the record is read again by its handle under its lock, so that what another program
// committed since the walk read it stays; `change` gets that fresh image to change (a
// running balance) and the result is written back. Lock refusals are tried again a few
// times. kNoSuchKey when the record is gone meanwhile; isamhigh::kDamaged when its handle
// leads to another slot or to none while the slot still holds it (a damaged file: the other
// record is not touched).
// `change` may be called more than once (once per try) and must only change the image;
// *written receives the image written. tries: how often a lock refused is asked for (once
// inside a change of the set, where each ask waits a while and the holder may be waiting
// for the change).
inline constexpr int kRewriteTries = 3;
short RewriteLocked(short file, std::int32_t slot, std::int32_t handle,
                    const std::function<void(Buffer&)>& change, Buffer* written, int tries = kRewriteTries);

// Another account's record set, opened with RecordOpenFile for one operation and closed
// when this goes out of scope.
class OtherSet {
 public:
  OtherSet() = default;
  ~OtherSet();
  OtherSet(const OtherSet&) = delete;
  OtherSet& operator=(const OtherSet&) = delete;
  // RecordOpenFile's result; the set is open when it is 0.
  short Open(ProfileCache* phIni, short hFolder, short hAccount);
  short file() const { return file_; }
  AInfo* info() { return &info_; }

 private:
  short file_ = 0;
  AInfo info_{};
};

// The other side of a transfer: the record that rec's link names (handle rec.lhLink in the
// set `file` of account rec.hLinkAcct), its image into *image and decoded into *other (hAccount
// set), when it links back to rec: its hLinkAcct is rec's account and its lhLink rec's handle
// (a split line's own handle for a line). Handles are made from the date and given out again:
// while one side lies in a year archive the other names a handle that a later record may
// carry, and a link is followed only to the record it was made with. isamhigh::kNoSuchKey when
// no record of that handle links back (none is there, or another record is); else the read's
// code. *image and *other are left as they were unless the result is 0.
short GetLinkedBack(short file, const _REC& rec, Buffer* image, _REC* other);

// A new record handle that no record of the set carries yet, into *handle; caller names the
// function for the log line. kStoreRefused when the handles of today are used up.
short NewHandle(short file, std::int32_t* handle, const char* caller);
// n such handles, none alike, each held back from later searches of this process until the
// set's index changes elsewhere: for writes still to come (a run noted before it is made).
short NewHandles(short file, std::size_t n, std::vector<std::int32_t>* handles, const char* caller);

}  // namespace recio
