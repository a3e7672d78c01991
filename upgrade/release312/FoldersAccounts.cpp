// Folders and accounts of release 3.12, read by handle or walked in the text order of their
// handle keys. The walks delete, for good, every record whose handle reads below 1.
#include <cstring>

#include "upgrade/release312/Module.h"
#include "upgrade/release312/OldRecords.h"
#include "upgrade/release312/Reader312.h"

namespace reader312 {

namespace {

// Reads the next record, deleting on the way each one whose handle reads below 1. A failed
// delete is passed over: the set stands behind that record, so the walk moves on.
std::int16_t ReadValid(std::int16_t file, char* rec, std::int16_t length, Field handle) {
  std::int16_t rc = Guarded(file, length, [&] { return READINDEXFWD(file, rec); });
  while (rc == 0 && FieldLong(At(rec, handle), handle.width) < 1) {
    Guarded(file, length, [&] { return DELETEINDEXRECORD(file, rec, handle.width); });
    rc = Guarded(file, length, [&] { return READINDEXFWD(file, rec); });
  }
  return rc;
}

bool AccountsOpenFor(short hFolder) { return OpenFor(kAccountSlot, hFolder) == 0; }

}  // namespace

}  // namespace reader312

using namespace reader312;

short FolderRead312(_FOLDER* pFolder) {
  FileSlot& slot = Module().slot[kFolderSlot];
  if (slot.file < 1)
    if (const short r = FolderOpenFile312()) return r;
  char rec[OldFolder::kSize];
  std::memset(rec, ' ', sizeof rec);
  PutKey(At(rec, OldFolder::kHandle), OldFolder::kHandle.width, pFolder->hFolder);
  const std::int16_t rc = Guarded(slot.file, OldFolder::kSize, [&] {
    return GETINDEXRECORDUNLOCKED(slot.file, rec, OldFolder::kKeyLength);
  });
  if (rc != 0) return rc;
  OldFolder::decode(rec, *pFolder);
  return 0;
}

short FoldersList312(_FOLDER* pFolder, short* psStarted) {
  FileSlot& slot = Module().slot[kFolderSlot];
  if (slot.file < 1)
    if (const short r = FolderOpenFile312()) return r;
  char rec[OldFolder::kSize];
  std::memset(rec, ' ', sizeof rec);
  if (*psStarted == 0) {
    Guarded(slot.file, OldFolder::kSize, [&] { return SETINDEXPOINTERBEFORE(slot.file, rec, 0); });
  } else if (pFolder->hFolder > 0) {
    // Behind the folder returned last, so that reads between two calls do not matter.
    PutKey(At(rec, OldFolder::kHandle), OldFolder::kHandle.width, pFolder->hFolder);
    const std::int16_t c = Guarded(slot.file, OldFolder::kSize, [&] {
      return SETINDEXPOINTERAFTER(slot.file, rec, OldFolder::kKeyLength);
    });
    if (c != 0) {
      Log(String("FoldersList : SetIndexPointerAfter (in enum) == ") + GuiStr(c));
      *psStarted = 0;
      return -1;
    }
  }
  const std::int16_t rc = ReadValid(slot.file, rec, OldFolder::kSize, OldFolder::kHandle);
  if (rc != 0) {
    *psStarted = 0;
    return rc;
  }
  OldFolder::decode(rec, *pFolder);
  *psStarted = 1;
  return 0;
}

short AccountRead312(short hFolder, _ACCOUNT* pAcct) {
  if (hFolder < 1 || pAcct->hAccount < 1) return -1;
  if (!AccountsOpenFor(hFolder)) return 1;
  const std::int16_t file = Module().slot[kAccountSlot].file;
  char rec[OldAccount::kSize];
  std::memset(rec, ' ', sizeof rec);
  PutKey(At(rec, OldAccount::kHandle), OldAccount::kHandle.width, pAcct->hAccount);
  const std::int16_t rc = Guarded(file, OldAccount::kSize, [&] {
    return GETINDEXRECORDUNLOCKED(file, rec, OldAccount::kKeyLength);
  });
  if (rc != 0) return rc;
  OldAccount::decode(rec, *pAcct);
  return 0;
}

short AccountsList312(short hFolder, _ACCOUNT* pAcct, short* psStarted) {
  if (hFolder < 1) return 1;
  if (!AccountsOpenFor(hFolder)) return 1;
  const std::int16_t file = Module().slot[kAccountSlot].file;
  char rec[OldAccount::kSize];
  std::memset(rec, ' ', sizeof rec);
  if (*psStarted == 0) {
    const std::int16_t c =
        Guarded(file, OldAccount::kSize, [&] { return SETINDEXPOINTERBEFORE(file, rec, 0); });
    if (c != 0) {
      *psStarted = 0;
      return c;
    }
  } else if (pAcct->hAccount > 0) {
    PutKey(At(rec, OldAccount::kHandle), OldAccount::kHandle.width, pAcct->hAccount);
    const std::int16_t c = Guarded(file, OldAccount::kSize, [&] {
      return SETINDEXPOINTERAFTER(file, rec, OldAccount::kKeyLength);
    });
    if (c != 0) {
      *psStarted = 0;
      return -1;
    }
  }
  const std::int16_t rc = ReadValid(file, rec, OldAccount::kSize, OldAccount::kHandle);
  if (rc != 0) {
    *psStarted = 0;
    return rc;
  }
  OldAccount::decode(rec, *pAcct);
  *psStarted = 1;
  return 0;
}
