#include "store/RecordIo.h"

#include <cstring>

#include "platform/gui/core/Scaled.h"
#include "store/ErrorLog.h"
#include "store/Handles.h"
#include "store/RecordFile.h"


namespace recio {

namespace {

short Guard(short file) {
  return CHECKINDEXBUFFER(file, TransRecord::kSize);
}

}  // namespace

Buffer Blank() {
  Buffer b;
  b.fill(' ');
  return b;
}

Buffer WithHandle(std::int32_t handle) {
  Buffer b = Blank();
  const std::array<char, 11> key = TransKeyOfHandle(handle);
  std::memcpy(b.data() + TransRecord::kHandle.offset, key.data(), key.size());
  return b;
}

std::int32_t HandleOf(const Buffer& b) {
  return GuiVal(String(b.data() + TransRecord::kHandle.offset,
                       static_cast<std::size_t>(TransRecord::kHandle.width)))
      .ToLong();
}

short PutDate(Buffer& b, short year, short month, short day, bool prefixOnly) {
  const auto two = [](short v) { return v >= 0 && v < 10 ? String("0") + GuiStr(v) : GuiStr(v); };
  if (prefixOnly && year < 1) return 0;
  GuiStrFill(b.data() + TransRecord::kYear.offset, TransRecord::kYear.width, GuiStr(year));
  if (prefixOnly && month < 1) return 5;
  GuiStrFill(b.data() + TransRecord::kMonth.offset, TransRecord::kMonth.width, two(month));
  if (prefixOnly && day < 1) return 8;
  GuiStrFill(b.data() + TransRecord::kDay.offset, TransRecord::kDay.width, two(day));
  return 11;
}

void Decode(const Buffer& b, _REC& rec) {
  TransRecord::decode(std::span<const char, TransRecord::kSize>(b), rec);
}

short AlternateFile(const AInfo* info, int alt) {
  if (info == nullptr || alt < 0 || alt >= isamhigh::kMaxAlternates) return -1;
  return info->key[alt].sFile;
}

short Get(short file, Buffer& b, short n) {
  if (short g = Guard(file)) return g;
  return GETINDEXRECORDUNLOCKED(file, b.data(), n);
}

short Fwd(short file, Buffer& b) {
  if (short g = Guard(file)) return g;
  return READINDEXFWDUNLOCKED(file, b.data());
}

short Bck(short file, Buffer& b) {
  if (short g = Guard(file)) return g;
  return READINDEXBCKUNLOCKED(file, b.data());
}

short FwdEqual(short file, Buffer& b, short n) {
  if (short g = Guard(file)) return g;
  return READINDEXFWDEQUALUNLOCKED(file, b.data(), n);
}

short Before(short file, const Buffer& b, short n) {
  if (short g = Guard(file)) return g;
  return SETINDEXPOINTERBEFORE(file, b.data(), n);
}

short After(short file, const Buffer& b, short n) {
  if (short g = Guard(file)) return g;
  return SETINDEXPOINTERAFTER(file, b.data(), n);
}

short Write(short file, const Buffer& b) {
  if (short g = Guard(file)) return g;
  return WRITEINDEXRECORD(file, b.data());
}

short Update(short file, const Buffer& b, short n) {
  if (short g = Guard(file)) return g;
  return UPDATEINDEXRECORD(file, b.data(), n);
}

short Delete(short file, Buffer& b, short n) {
  if (short g = Guard(file)) return g;
  return DELETEINDEXRECORD(file, b.data(), n);
}

short UpdateKeepingBalance(short file, Buffer& b) {
  if (short g = Guard(file)) return g;
  Buffer stored = b;
  if (short r = GETINDEXRECORD(file, stored.data(), kTransKeyLength)) return r;
  std::memcpy(b.data() + TransRecord::kBalance.offset, stored.data() + TransRecord::kBalance.offset,
              static_cast<std::size_t>(TransRecord::kBalance.width));
  return UPDATECURRENTINDEXRECORD(file, b.data());
}

short RewriteLocked(short file, std::int32_t slot, std::int32_t handle,
                    const std::function<void(Buffer&)>& change, Buffer* written) {
  if (short g = Guard(file)) return g;
  constexpr int kTries = 3;
  short r = 0;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    Buffer fresh = WithHandle(handle);
    r = GETINDEXRECORD(file, fresh.data(), kTransKeyLength);
    if (r == isamhigh::kLockedElsewhere || r == isamhigh::kLockTimeout) continue;
    if (r == isamhigh::kNoSuchKey) {
      // Gone meanwhile, or a slot whose handle the primary does not know.
      Buffer there = Blank();
      if (SREADAT(file, slot, there.data()) == 0 && HandleOf(there) == handle &&
          static_cast<unsigned char>(there[0]) != 0xFF)
        return isamhigh::kDamaged;
      return r;
    }
    if (r != 0) return r;
    if (SGETRRN(file) != slot) {
      UNLOCKCURRENTINDEXRECORD(file);
      return isamhigh::kDamaged;
    }
    change(fresh);
    r = UPDATECURRENTINDEXRECORD(file, fresh.data());
    if (r == 0) *written = fresh;
    if (r != isamhigh::kLockedElsewhere && r != isamhigh::kLockTimeout) return r;
  }
  return r;
}

OtherSet::~OtherSet() {
  if (file_ > 0) CLOSEINDEXFILE(file_);
}

short OtherSet::Open(ProfileCache* phIni, short hFolder, short hAccount) {
  return RecordOpenFile(&file_, &info_, phIni, hFolder, hAccount);
}

short NewHandle(short file, std::int32_t* handle, const char* caller) {
  *handle = 0;
  short sequence = 0;
  for (;;) {
    if (HandleGenerateLong(handle, &sequence) != kHandleOk) {
      errorlog(String(caller) + String(" : unable to generate unique handle for transaction."));
      return kStoreRefused;
    }
    Buffer probe = WithHandle(*handle);
    if (Get(file, probe, kTransKeyLength) != 0) return kStoreOk;
  }
}

}  // namespace recio
