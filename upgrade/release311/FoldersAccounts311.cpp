// Folders ("folio.0\folios.dat", 92 bytes a record) and accounts (a folder's "accounts.dat",
// 224 bytes a record) of release 3.11, read by handle or walked in record order.
#include "upgrade/release311/Layout311.h"
#include "upgrade/release311/Module311.h"
#include "upgrade/release311/Reader311.h"

namespace reader311 {

namespace {


// The walk shared by folders and accounts: the record after the one returned last that
// holds a live item (handle 1 or more, no deleted mark).
template <class Item, class Decode>
short Enum(const char* name, const String& path, std::int16_t length, std::int16_t deletedAt,
           Item& item, std::int16_t& handleField, short* started, std::int32_t* file, Decode decode) {
  // The log prefix carries the export's own name, so the shared walk's messages can be told apart
  // for folders and accounts.
  const String prefix = String(name) + String(" : ");
  // A zero handle means not open yet. The file is opened on the first call and stays open in *file
  // for later ones, even after the walk has ended, so closing it is left to the caller.
  if (*file == 0) {
    if (const int rc = OpenOld(path, *file)) {
      Log(prefix + String("FileOpen = ") + GuiStr(rc));
      return static_cast<short>(rc);
    }
  }
  std::int64_t size = 0;
  SeekEnd(*file, size);
  // Index of the last whole record; record 0 is never returned because handles start at 1. A
  // folder file of 460 bytes gives 460 / 92 - 1 = 4, so records 1 to 4 are walked. At 500 bytes
  // the division still gives 5, and the 40 stray bytes are ignored.
  const std::int64_t last = size > 0 ? size / length - 1 : 0;
  // The item's handle field is the walk's only memory of where it stands, so the caller must hand
  // back the same item with that field unchanged between calls.
  handleField = *started == 0 ? 1 : static_cast<std::int16_t>(handleField + 1);
  // An empty or missing file ends here as well, since its size is 0. Clearing the started flag
  // makes the next call begin again at record 1.
  if (last < 1 || handleField > last) {
    *started = 0;
    return -1;
  }
  if (const int rc = Seek(*file, static_cast<std::int64_t>(handleField) * length)) {
    if (rc != kFileEnd) Log(prefix + String("FileSetPos = ") + GuiStr(rc));
    *started = 0;
    return static_cast<short>(rc);
  }
  unsigned char r[AccountLayout::kSize];  // the larger of the two records
  // A successful Read moves the position on by one record, so passing over dead records needs no
  // further Seek. When only dead records remain, the walk ends with kFileEnd instead of -1, and
  // that code is not logged.
  for (;;) {
    if (const int rc = Read(*file, r, static_cast<std::size_t>(length))) {
      if (rc != kFileEnd) Log(prefix + String("FileGetStruct = ") + GuiStr(rc));
      *started = 0;
      return static_cast<short>(rc);
    }
    if (Live(r, deletedAt)) break;
  }
  // Decoding replaces the handle field with the handle stored in the record. The next call
  // continues after that number, which is the next slot only while each record sits at the index
  // its handle names.
  decode(r, item);
  *started = 1;
  return 0;
}

// A read by handle, as both Get functions make it.
template <class Item, class Decode>
short Get(const char* name, const String& path, std::int16_t length, std::int16_t handle, Item& item,
          std::int32_t* file, Decode decode) {
  const String prefix = String(name) + String(" : ");
  if (*file == 0) {
    if (const int rc = OpenOld(path, *file)) {
      Log(prefix + String("FileOpen = ") + GuiStr(rc));
      return static_cast<short>(rc);
    }
  }
  // The handle is the record's index: folder 3 starts at byte 3 * 92 = 276. Seek accepts a
  // position beyond the end, so a handle too large for the file shows up as kFileEnd from the Read
  // below.
  if (const int rc = Seek(*file, static_cast<std::int64_t>(handle) * length)) {
    Log(prefix + String("FileSetPos = ") + GuiStr(rc));
    return static_cast<short>(rc);
  }
  unsigned char r[AccountLayout::kSize];  // the larger of the two records
  if (const int rc = Read(*file, r, static_cast<std::size_t>(length))) {
    Log(prefix + String("FileGetStruct = ") + GuiStr(rc));
    return static_cast<short>(rc);
  }
  // There is no Live test here, unlike in the walk: a deleted record is returned with 0, and the
  // caller has to look at bDeleted.
  decode(r, item);
  return 0;
}

const String kFoldersFile("folio.0\\folios.dat");
const String kAccountsFile("accounts.dat");

}  // namespace

}  // namespace reader311

using namespace reader311;

short FolderGet311(_FOLDER311* pFolder, std::int32_t* phFile) {
  // hFolder is the input that selects the record, so it must be set before the call; decoding then
  // overwrites it with the stored handle.
  if (pFolder->hFolder < 1) {
    Log("FolderGet : pFolder->hFolder invalid");
    return -1;
  }
  return Get("FolderGet", SourcePath(kFoldersFile), FolderLayout::kSize, pFolder->hFolder, *pFolder, phFile,
             FolderLayout::decode);
}

short FolderEnum311(_FOLDER311* pFolder, short* psStarted, std::int32_t* phFile) {
  // hFolder is passed by reference besides the record itself, because the walk reads and advances
  // it before anything is decoded.
  return Enum("FolderEnum", SourcePath(kFoldersFile), FolderLayout::kSize, FolderLayout::kDeleted, *pFolder, pFolder->hFolder,
              psStarted, phFile, FolderLayout::decode);
}

short AccountGet311(short hFolder, _ACCOUNT311* pAccount, std::int32_t* phFile) {
  if (hFolder < 1) {
    Log(String("AccountGet : hFolder = ") + GuiStr(hFolder));
    return -1;
  }
  if (pAccount->hAccount < 1) {
    Log(String("AccountGet : pAccount->hAccount = ") + GuiStr(pAccount->hAccount));
    return -1;
  }
  // The path matters only while *phFile is 0. An open handle stays tied to the folder it was
  // opened for, so a caller moving to another hFolder must close it first or it reads the former
  // folder's accounts.
  return Get("AccountGet", FolderPath(hFolder, kAccountsFile), AccountLayout::kSize, pAccount->hAccount,
             *pAccount, phFile, AccountLayout::decode);
}

short AccountEnum311(short hFolder, _ACCOUNT311* pAccount, short* psStarted, std::int32_t* phFile) {
  if (hFolder < 1) {
    Log(String("AccountEnum : hFolder = ") + GuiStr(hFolder));
    return -1;
  }
  // The same tie between *phFile and one folder holds here; a walk over the next folder needs a
  // closed handle and a cleared started flag.
  return Enum("AccountEnum", FolderPath(hFolder, kAccountsFile), AccountLayout::kSize, AccountLayout::kDeleted, *pAccount,
              pAccount->hAccount, psStarted, phFile, AccountLayout::decode);
}
