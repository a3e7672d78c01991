// Record sets: a data file with its primary index and up to nine alternate indexes.
#include <cstring>
#include <new>
#include <string>

#include "isam/high/Internal.h"

using namespace isamhigh;
using namespace isamhigh::detail;

namespace {

// Opens a data file, its primary index and its alternates as one set, and closes them again.
// OPENINDEXFILE checks the arguments, takes a number, opens the files and gives each alternate a
// number of its own that borrows the primary's data handle. Failures after the block is installed
// go through Abandon, which closes what is open so far. AttachState comes last, when all the files
// are open.
bool PassesCapacity(int keyLength) { return isamlow::HalfCapacity(512, keyLength) >= 2; }

std::string TrimRight(const char* s) {
  std::string out(s);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The last dot is the extension's, since the paths passed in end in .IDX; dots in directory names
// are left alone.
std::string ReplaceExtension(const std::string& path, const std::string& ext) {
  std::size_t dot = path.rfind('.');
  return (dot == std::string::npos ? path : path.substr(0, dot)) + ext;
}

// Closes whatever an open took so far and hands the code on.
std::int16_t Abandon(std::int16_t primary, std::int16_t code) {
  CloseNumber(primary);
  return code;
}

}  // namespace

std::int16_t OPENINDEXFILE(const char* name, const char* directory, std::int16_t recordLength,
                           std::int16_t keyOffset, std::int16_t keyLength, AInfo* info) {
  // A key length of 0 is accepted only at offset 0 and means a set without a primary index.
  if (!name || !directory || recordLength < 20 || keyOffset < 0 || keyLength < 0 ||
      keyOffset + keyLength > recordLength || (keyOffset > 0 && keyLength < 1) ||
      !PassesCapacity(keyLength))
    return kInvalidArgument;
  std::int16_t primary = TakeNumber();
  if (primary < 0) return primary;

  std::string dir = TrimRight(directory);
  std::string base = TrimRight(name);
  if (std::size_t dot = base.rfind('.'); dot != std::string::npos) base.erase(dot);
  std::string path = dir;
  if (!dir.empty() && dir.back() != '\\' && dir.back() != '/') path += '\\';
  path += base + ".IDX";

  auto owned = std::make_unique<FileBlock>();
  FileBlock* b = owned.get();
  b->pRecord.assign(static_cast<std::size_t>(recordLength), std::byte{0});
  b->sKeyOffset = keyOffset;
  // Installed before any file is opened, so that Abandon can close through the table; b stays
  // valid.
  Install(primary, std::move(owned));
  if (keyLength > 0) {
    b->hIndex = OPNIDX(path.c_str(), keyLength, 0, 0);
    if (!b->hIndex) return Abandon(primary, ERRCOD());
  }
  b->hData = OPNDAT(ReplaceExtension(path, ".DTA").c_str(), recordLength, 3);
  if (!b->hData) return Abandon(primary, ERRCOD());
  if (keyLength > 0) b->pKey.assign(static_cast<std::size_t>(keyLength) + 1, std::byte{' '});

  if (!info || info->sKeys == 0) {
    AttachState(primary, path);
    return primary;
  }
  if (info->sKeys < 0 || info->sKeys > kMaxAlternates) return Abandon(primary, kInvalidArgument);
  b->pAInfo = std::make_unique<AInfo>();
  std::memset(b->pAInfo.get(), 0, sizeof(AInfo));
  b->pAInfo->sKeys = info->sKeys;
  for (int i = 0; i < info->sKeys; ++i) {
    const AInfo::Key& in = info->key[i];
    AInfo::Key& copy = b->pAInfo->key[i];
    copy.sFile = -1;
    if (in.sSegments < 0 || in.sSegments > kMaxSegments) return Abandon(primary, kInvalidArgument);
    int length = 0;
    for (int j = 0; j < in.sSegments; ++j) {
      const AInfo::Segment& s = in.seg[j];
      // In a 100-byte record, 4 bytes at offset 96 fit and at 97 do not.
      if (s.sOffset < 0 || s.sOffset > recordLength || s.sLength < 1 ||
          s.sOffset + s.sLength > recordLength)
        return Abandon(primary, kInvalidArgument);
      length += s.sLength;
    }
    if (length < 1 || !PassesCapacity(length)) return Abandon(primary, kInvalidArgument);
    copy.sSegments = in.sSegments;
    copy.sFlags = in.sFlags;
    std::memcpy(copy.seg, in.seg, sizeof copy.seg);

    std::string altPath = ReplaceExtension(path, ".AI" + std::to_string(i + 1));
    std::int16_t alt = SOPNIDX(altPath.c_str(), static_cast<std::int16_t>(length), 0,
                               (in.sFlags & kDuplicatesFlag) ? 1 : 0);
    if (alt < 0) return Abandon(primary, alt);
    FileBlock* a = Block(alt);
    a->pRecord.assign(static_cast<std::size_t>(recordLength), std::byte{0});
    a->sPrimary = primary;
    a->sAlternate = static_cast<std::int16_t>(i);
    a->hData = b->hData;
    // Counted only once linked, so a failure at the third alternate closes the first two.
    b->sAlternates = static_cast<std::int16_t>(i + 1);
    copy.sFile = alt;
    // The caller learns the alternate's number here, to read by that key.
    info->key[i].sFile = alt;
  }
  AttachState(primary, path);
  return primary;
}

// The primary's number closes the whole set, an alternate's only its own index.
std::int16_t CLOSEINDEXFILE(std::int16_t file) {
  if (std::int16_t rc = CheckFileNumber(file, false, false)) return rc;
  CloseNumber(file);
  return kOk;
}
