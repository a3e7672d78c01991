// Restore writes every block of the year archive back into the account under new handles and
// takes the archived amount off the year's balance-forward records; Delete throws an archive
// away. A restore that cannot finish (a record not written back, a balance-forward record
// not reduced, the archive not removed) takes out the records it wrote, so that a retry
// never writes a record twice.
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

// Takes the restored records out again; the archive still holds them.
void TakeBack(AccountSet& acct, const ArchiveTarget& t, const std::vector<std::int32_t>& written) {
  for (std::int32_t handle : written) {
    const short rc = ArchiveRemoveRecord(acct, t.card, t.account, handle);
    if (rc != 0) errorlog(String("DLG_ArcsPB_RestoreClick : RecordDelete (take back) == ") + GuiStr(rc));
  }
}

// The year's balance-forward records as they were before the reduction, to put back when a
// later step fails: a removed one comes back as a new record of the same content.
struct ForwardsBefore {
  std::vector<_REC> changed, removed;
  void PutBack(AccountSet& acct, const ArchiveTarget& t) {
    for (_REC r : changed) Write(acct, t, &r);
    for (_REC r : removed) {
      r.lhRec = 0;
      Write(acct, t, &r);
    }
  }
  static void Write(AccountSet& acct, const ArchiveTarget& t, _REC* r) {
    r->hAccount = t.account;
    const short rc = RecordWrite(acct.file(), acct.info(), acct.profile(), t.card, r, 0);
    if (rc != 0) errorlog(String("DLG_ArcsPB_RestoreClick : RecordWrite (balance forward back) == ") + GuiStr(rc));
  }
};

short WriteForward(AccountSet& acct, const ArchiveTarget& t, _REC* r) {
  const auto& fault = ArchiveFaultPoints().balanceForwardWrite;
  return (fault && fault()) ? short(-1) : RecordWrite(acct.file(), acct.info(), acct.profile(), t.card, r, 0);
}

// Takes restored off the year's balance-forward records together: the remainder stays on the
// first of them, and every one left at 0 is removed. The records of other years are not met.
// False at the first write or removal that fails; before then holds what to put back.
bool BalanceForwardsReduce(AccountSet& acct, const ArchiveTarget& t, const Scaled& restored, RecDate* from,
                           ForwardsBefore* before) {
  std::vector<_REC> forwards;
  _REC cur;
  cur.hAccount = t.account;
  cur.sYear = t.year;
  short started = 0;
  while (RecordsListFwd(acct.file(), acct.info(), t.card, &cur, &started) == 0) {
    if (cur.sYear != t.year) break;
    if (cur.sFlag == kBalanceForwardFlag && cur.lhParent == 0) forwards.push_back(cur);
  }
  if (forwards.empty()) return true;
  Scaled left;
  for (const _REC& r : forwards) left += RecAmount(r);
  left -= restored;
  for (std::size_t i = 0; i < forwards.size(); ++i) {
    _REC r = forwards[i];
    r.hAccount = t.account;
    from->Take(r);
    const Scaled amount = i == 0 ? left : Scaled();
    if (amount == Scaled()) {
      const short rc = ArchiveRemoveRecord(acct, t.card, t.account, r.lhRec);
      if (rc != 0) {
        errorlog(String("DLG_ArcsPB_RestoreClick : RecordDelete == ") + GuiStr(rc));
        return false;
      }
      before->removed.push_back(forwards[i]);
    } else if (amount != RecAmount(r)) {
      RecSetText(r.szAmount, GuiStr(amount));
      const short rc = WriteForward(acct, t, &r);
      if (rc != 0) {
        errorlog(String("DLG_ArcsPB_RestoreClick : RecordWrite == ") + GuiStr(rc));
        return false;
      }
      before->changed.push_back(forwards[i]);
    }
  }
  return true;
}

void RemoveNamesWhenLast(short card, short account) {
  if (!ArchiveOthersExist(card, account)) FileRemove(ArchiveNamesPath(card, account));
}

// With every record back: the balance-forward records give up the restored amount, and only
// then the archive goes, so that the account never lacks what the archive held. A step that
// fails puts the balance-forward records back; the caller takes the records back out.
bool Settle(AccountSet& acct, const ArchiveTarget& t, const Scaled& restored, RecDate* earliest) {
  ForwardsBefore before;
  if (!BalanceForwardsReduce(acct, t, restored, earliest, &before)) {
    before.PutBack(acct, t);
    return false;
  }
  const String path = ArchivePath(t.card, t.account, t.year);
  const auto& fault = ArchiveFaultPoints().archiveRemove;
  const int removed = (fault && fault()) ? kFileAccessDenied : FileRemove(path);
  if (removed != kFileOk) {
    errorlog(String("DLG_Arcs.PB_Restore.Click : FileRemove == ") + GuiStr(removed));
    before.PutBack(acct, t);
    return false;
  }
  RemoveNamesWhenLast(t.card, t.account);
  return true;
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
    // The archived handles are the card's of that day: every one is looked up again.
    _REC rec = RecordFromBlock(b, t.account);
    rec.lhRec = 0;
    rec.hLinkAcct = 0;
    rec.lhLink = 0;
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

  if (!failed) failed = !Settle(acct, t, restored, &earliest);
  // Nothing of a failed restore stays: the archive still holds every record.
  if (failed) TakeBack(acct, t, written);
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
