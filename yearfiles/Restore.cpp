// Restore writes every block of the year archive back into the account under new handles and
// takes the archived amount off the year's balance-forward records; Delete throws an archive
// away. A restore that cannot write a record back takes out the records it wrote, so that a
// retry never writes a record twice.
#include <vector>

#include "platform/gui/core/Files.h"
#include "shared/profile/Profile.h"
#include "store/Balances.h"
#include "store/Categories.h"
#include "store/CodesClasses.h"
#include "store/ErrorLog.h"
#include "store/LanguageText.h"
#include "store/RecordDelete.h"
#include "store/RecordLists.h"
#include "store/RecordWrite.h"
#include "yearfiles/ArchiveFile.h"
#include "yearfiles/Archiving.h"
#include "yearfiles/ArchivingSupport.h"

namespace {

int DigitOf(char c) { return (c >= '0' && c <= '9') ? c - '0' : 0; }

// The card's handle today of a code or class the name profile remembers by its archived handle.
template <class Find, class Write>
std::int32_t NamedHandle(HINI names, const char* app, std::int32_t archived, Find find, Write write) {
  if (archived <= 0 || !names) return archived;
  String name;
  if (PrfGetString(names, app, GuiStr(archived), &name, 1) != 0) return archived;
  std::int32_t handle = 0;
  short deleted = 0;
  if (find(&handle, name, &deleted) == 0 && handle >= 1) return handle;
  handle = 0;
  return write(&handle, name) == 0 ? handle : 0;
}

std::int32_t CategoryHandle(HINI names, ProfileCache* cache, short card, std::int32_t archived) {
  if (archived <= 0 || !names) return archived;
  String name;
  if (PrfGetString(names, "Categories", GuiStr(archived), &name, 1) != 0) return archived;
  _CATEGORY cat;
  cat.szCat = name;
  unsigned char type[2] = {0, 0};
  if (PrfGetStruct(names, "CategoryTypes", GuiStr(archived), type, 2, 1) == 0)
    cat.sCatType = static_cast<short>(static_cast<std::uint16_t>(type[0] | (type[1] << 8)));
  if (CategoryGetFromName(cache, card, &cat) == 0 && cat.hCat >= 1) return cat.hCat;
  cat.hCat = 0;
  cat.sBudgetYear = 0;
  CategoryWrite(cache, card, &cat);
  return cat.hCat;
}

void RemoveRecord(AccountSet& acct, short card, short account, std::int32_t handle) {
  _REC r;
  r.lhRec = handle;
  r.hAccount = account;
  RecordDelete(acct.file(), acct.info(), acct.profile(), card, &r, kDeleteRemove);
}

// Takes restored off the year's balance-forward records together: the remainder stays on the
// first of them, and every one left at 0 is removed. The records of other years are not met.
void BalanceForwardsReduce(AccountSet& acct, const ArchiveTarget& t, const Scaled& restored, RecDate* from) {
  std::vector<_REC> forwards;
  _REC cur;
  cur.hAccount = t.account;
  cur.sYear = t.year;
  short started = 0;
  while (RecordsListFwd(acct.file(), acct.info(), t.card, &cur, &started) == 0) {
    if (cur.sYear != t.year) break;
    if (cur.sFlag == kBalanceForwardFlag && cur.lhParent == 0) forwards.push_back(cur);
  }
  if (forwards.empty()) return;
  Scaled left;
  for (const _REC& r : forwards) left += RecAmount(r);
  left -= restored;
  for (std::size_t i = 0; i < forwards.size(); ++i) {
    _REC& r = forwards[i];
    r.hAccount = t.account;
    from->Take(r);
    const Scaled amount = i == 0 ? left : Scaled();
    if (amount == Scaled()) {
      RemoveRecord(acct, t.card, t.account, r.lhRec);
    } else if (amount != RecAmount(r)) {
      RecSetText(r.szAmount, GuiStr(amount));
      RecordWrite(acct.file(), acct.info(), acct.profile(), t.card, &r, 0);
    }
  }
}

void RemoveNamesWhenLast(short card, short account) {
  if (!ArchiveOthersExist(card, account)) FileRemove(ArchiveNamesPath(card, account));
}

}  // namespace

ArchiveOutcome ArchiveRestore(const ArchiveTarget& t, const ArchiveStatusFn& status) {
  const String prefix = StrFromTable(kTextRecords) + String(": ");
  AccountSet acct(t.card, t.account);
  if (!acct.IsOpen()) return ArchiveOutcome::kNotOpened;
  const String path = ArchivePath(t.card, t.account, t.year);
  if (!FileExists(path)) return ArchiveOutcome::kNotOpened;
  const std::vector<ArchiveBlock> blocks = ArchiveReadBlocks(path);
  const String namesPath = ArchiveNamesPath(t.card, t.account);
  ProfileHandle names{FileExists(namesPath) ? PrfOpen(namesPath) : HINI(0)};
  WaitPointer wait;

  std::int32_t lastParent = 0, count = 0;
  std::vector<std::int32_t> written;  // top records written back
  Scaled restored;
  RecDate earliest;
  bool failed = false;
  for (const ArchiveBlock& b : blocks) {
    _REC rec;
    rec.hAccount = t.account;
    RecSetText(rec.szPayee, b.szPayee);
    RecSetText(rec.szMemo, b.szMemo);
    RecSetText(rec.szAmount, GuiStrTrim(b.szAmount));
    rec.sYear = b.sYear;
    rec.sMonth = b.sMonth;
    rec.sDay = b.sDay;
    rec.lCheq = b.lCheq;
    rec.hPost = b.hPost;
    rec.sFlag = b.sFlag;
    const int clearedTax = DigitOf(b.sClearedTax), deletedVoid = DigitOf(b.sDeletedVoid);
    rec.bCleared = static_cast<short>(clearedTax & 1);
    rec.bTax = static_cast<short>((clearedTax >> 1) & 1);
    rec.bDeleted = static_cast<short>(deletedVoid & 1);
    rec.bVoid = static_cast<short>((deletedVoid >> 1) & 1);
    const bool top = b.lhParent < 1 || lastParent == 0;
    rec.lhParent = top ? 0 : lastParent;
    rec.bSplit = top && b.lhParent < 1 && b.bSplit == '1' ? 1 : 0;
    ProfileCache* cache = acct.cache();
    rec.hCode = NamedHandle(
        names.get(), "Codes", b.hCode,
        [&](std::int32_t* h, const String& n, short* d) { return CodeGetFromName(cache, t.card, h, n, d); },
        [&](std::int32_t* h, const String& n) { return CodeWrite(cache, t.card, h, n); });
    rec.hCat = CategoryHandle(names.get(), cache, t.card, b.hCat);
    rec.hClass = NamedHandle(
        names.get(), "Classes", b.hClass,
        [&](std::int32_t* h, const String& n, short* d) { return ClassGetFromName(cache, t.card, h, n, d); },
        [&](std::int32_t* h, const String& n) { return ClassWrite(cache, t.card, h, n); });

    const auto& fault = ArchiveFaultPoints().restoreWrite;
    const short result = (fault && fault(count)) ? short(-1) : RecordWrite(acct.file(), acct.info(), acct.profile(), t.card, &rec, 0);
    if (result != 0) {
      errorlog(String("RecordWrite (archive restore) = ") + GuiStr(result));
      failed = true;
      break;
    }
    earliest.Take(rec);
    ++count;
    status(prefix + GuiStr(count));
    if (top) {
      written.push_back(rec.lhRec);
      if (!rec.bDeleted && !rec.bVoid) restored += RecAmount(rec);
    }
    if (rec.bSplit == 1) lastParent = rec.lhRec;
  }
  names.Close();
  status(StrFromTable(kTextWorking) + String(".."));

  if (failed) {
    // Nothing of a failed restore stays: the archive still holds every record.
    for (std::int32_t handle : written) RemoveRecord(acct, t.card, t.account, handle);
  } else {
    const int removed = FileRemove(path);
    if (removed != kFileOk) errorlog(String("DLG_Arcs.PB_Restore.Click : FileRemove == ") + GuiStr(removed));
    RemoveNamesWhenLast(t.card, t.account);
    BalanceForwardsReduce(acct, t, restored, &earliest);
  }
  if (earliest.set) {
    _REC from;
    from.hAccount = t.account;
    earliest.Put(from);
    const short sumResult = AccountSum(acct.file(), acct.info(), acct.profile(), t.card, &from);
    if (sumResult != 0) errorlog(String("DLGArcsPB_RestoreClick : AccountSum == ") + GuiStr(sumResult));
  }
  return failed ? ArchiveOutcome::kFailed : ArchiveOutcome::kDone;
}

bool ArchiveDelete(const ArchiveTarget& t) {
  const String path = ArchivePath(t.card, t.account, t.year);
  const bool gone = FileRemove(path) == kFileOk;
  RemoveNamesWhenLast(t.card, t.account);
  return gone;
}

ArchiveFaults& ArchiveFaultPoints() {
  static ArchiveFaults faults;
  return faults;
}
