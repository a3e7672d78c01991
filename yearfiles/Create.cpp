// Create / Update: moves the settled records of the archive year, up to the end of the chosen
// period, out of the account into the year archive, and leaves one balance-forward record
// that carries their amount.
//
// A record leaves the account whole or not at all: its blocks and its split lines' blocks are
// written together, and when one of them cannot be written the ones already written are cut
// off the archive again and the scan ends. The removal pass takes out only the records whose
// blocks this run wrote: handles of earlier runs' blocks may have been given out again; a
// record it cannot take out leaves the archive and the balance-forward amount again.
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/gui/core/Files.h"
#include "platform/gui/core/Scaled.h"
#include "shared/profile/Profile.h"
#include "store/Accounts.h"
#include "store/Balances.h"
#include "store/Categories.h"
#include "store/CodesClasses.h"
#include "store/ErrorLog.h"
#include "store/LanguageText.h"
#include "store/RecordDelete.h"
#include "store/RecordFile.h"
#include "store/RecordLists.h"
#include "store/RecordWrite.h"
#include "yearfiles/ArchiveFile.h"
#include "yearfiles/Archiving.h"
#include "yearfiles/ArchivingSupport.h"

namespace {

// Cuts the archive back to the size it had before the run, or removes it when the run made it.
void DiscardRun(const String& path, bool existed, std::int64_t sizeBefore) {
  if (!existed) {
    FileRemove(path);
    return;
  }
  ArchiveTruncate(path, sizeBefore);
}

void SaveNames(ProfileCache* cache, short card, short account, const std::function<void()>& step) {
  ProfileHandle names{ArchiveNamesPath(card, account)};
  if (!names) return;
  std::int32_t handle = 0;
  String name, keys;
  short deleted = 0, started = 0;
  while (CodesList(cache, card, &handle, &name, &deleted, &started, &keys) == 0) {
    PrfPutString(names.get(), "Codes", GuiStr(handle), &name, 1);
    step();
  }
  started = 0;
  keys = String();
  while (ClassesList(cache, card, &handle, &name, &deleted, &started, &keys) == 0) {
    PrfPutString(names.get(), "Classes", GuiStr(handle), &name, 1);
    step();
  }
  started = 0;
  keys = String();
  _CATEGORY cat;
  while (CategoriesList(cache, card, &cat, 1, &deleted, &started, &keys) == 0) {
    PrfPutString(names.get(), "Categories", GuiStr(cat.hCat), &cat.szCat, 1);
    const auto type = static_cast<std::uint16_t>(cat.sCatType);
    const unsigned char bytes[2] = {static_cast<unsigned char>(type & 0xFF), static_cast<unsigned char>(type >> 8)};
    PrfPutStruct(names.get(), "CategoryTypes", GuiStr(cat.hCat), bytes, 2, 1);
    step();
  }
}

// A record this run archived: its handle, its blocks in this run and the amount it carries.
struct MovedRecord {
  std::int32_t handle = 0;
  std::int32_t blocks = 0;
  Scaled amount;
};

// A balance-forward record of the period merged into the first one.
struct MergedForward {
  std::int32_t handle = 0;
  Scaled amount;
};

// What the removal step needs to put account and archive back in agreement.
struct RunState {
  String path;
  bool existed = false;
  std::int64_t sizeBefore = 0;
  _REC forwardBefore;        // the balance-forward record as it was, when there was one
  bool forwardNew = false;   // this run made the balance-forward record
};

short WriteForward(AccountSet& acct, const ArchiveTarget& t, _REC* bf) {
  const auto& fault = ArchiveFaultPoints().balanceForwardWrite;
  return (fault && fault()) ? short(-1) : RecordWrite(acct.file(), acct.info(), acct.profile(), t.card, bf, 0);
}

// After a removal failed: the records still in the account leave the archive again and the
// balance-forward record carries only what did leave; with nothing removed, both are as
// they were before the run.
void KeepWhatStayed(AccountSet& acct, const ArchiveTarget& t, const RunState& run, _REC bf,
                    std::int64_t keptBlocks, const Scaled& carried, bool anyRemoved) {
  short rc = 0;
  if (!anyRemoved) {
    DiscardRun(run.path, run.existed, run.sizeBefore);
    if (run.forwardNew) {
      rc = ArchiveRemoveRecord(acct, t.card, t.account, bf.lhRec);
    } else {
      _REC before = run.forwardBefore;
      before.hAccount = t.account;
      rc = WriteForward(acct, t, &before);
    }
  } else {
    if (!ArchiveTruncate(run.path, run.sizeBefore + keptBlocks * static_cast<std::int64_t>(ArchiveBlock::kSize)))
      errorlog("DLG_ArcsPB_CreateClick : the archive cannot be cut back");
    RecSetText(bf.szAmount, GuiStr(carried));
    rc = WriteForward(acct, t, &bf);
  }
  if (rc != 0) errorlog(String("DLG_Arc.PB_Create.Click : RecordWriteRead == ") + GuiStr(rc));
}

// Takes the archived records and the merged balance-forward records out of the account. The
// first removal that fails stops the step; what stayed then leaves the archive and the
// balance-forward amount again, so that a later restore writes nothing twice.
bool RemoveArchived(AccountSet& acct, const ArchiveTarget& t, const RunState& run, const _REC& bf,
                    const std::vector<MergedForward>& merged, const std::vector<MovedRecord>& moved,
                    DotProgress& dots) {
  Scaled carried = run.forwardNew ? Scaled() : RecAmount(run.forwardBefore);
  bool anyRemoved = false;
  std::int64_t keptBlocks = 0;
  auto failed = [&](short rc) {
    errorlog(String("DLG_ArcsPB_CreateClick : RecordDelete == ") + GuiStr(rc));
    KeepWhatStayed(acct, t, run, bf, keptBlocks, carried, anyRemoved);
    return false;
  };
  for (const MergedForward& f : merged) {
    const short rc = ArchiveRemoveRecord(acct, t.card, t.account, f.handle);
    if (rc != 0) return failed(rc);
    carried += f.amount;
    anyRemoved = true;
  }
  for (const MovedRecord& m : moved) {
    const short rc = ArchiveRemoveRecord(acct, t.card, t.account, m.handle);
    if (rc != 0) return failed(rc);
    carried += m.amount;
    keptBlocks += m.blocks;
    anyRemoved = true;
    dots.Step();
  }
  return true;
}

}  // namespace

ArchiveOutcome ArchiveCreate(const ArchiveTarget& t, short periodItem, const ArchiveStatusFn& status) {
  const String prefix = StrFromTable(kTextRecords) + String(": ");
  const short limit = static_cast<short>(periodItem + 2);
  const String path = ArchivePath(t.card, t.account, t.year);
  const bool existed = FileExists(path);
  // A tail shorter than a block (a damaged file) would shift every block appended after it.
  std::int64_t sizeBefore = 0;
  if (existed) {
    const std::int64_t size = FileSize(path);
    sizeBefore = size - size % static_cast<std::int64_t>(ArchiveBlock::kSize);
    if (sizeBefore != size) ArchiveTruncate(path, sizeBefore);
  }
  GuiFile* arc = nullptr;
  if (FileOpen(arc, path, kFileAppend | kFileBinary) != kFileOk) {
    errorlog("DLG_ArcsPB_CreateClick : FileOpen (pArc) != 0");
    return ArchiveOutcome::kNotOpened;
  }
  WaitPointer wait;

  AccountSet acct(t.card, t.account);
  if (!acct.IsOpen()) {
    FileClose(arc);
    return ArchiveOutcome::kNotOpened;
  }

  Scaled sum;
  std::int32_t bfHandle = 0, count = 0;
  std::vector<MergedForward> merged;
  std::vector<MovedRecord> moved;
  RunState run;
  run.path = path;
  run.existed = existed;
  run.sizeBefore = sizeBefore;
  RecDate earliest;
  _REC cur;
  cur.hAccount = t.account;
  cur.sYear = t.year;
  short started = 0;
  while (RecordsListFwd(acct.file(), acct.info(), t.card, &cur, &started) == 0) {
    earliest.Take(cur);
    if (cur.sYear != t.year || cur.sMonth >= limit) break;
    if ((cur.hLinkAcct > 0 && cur.lhLink > 0) || cur.hPost > 0 || !cur.bCleared) continue;
    if (cur.sFlag == kBalanceForwardFlag) {
      // A second one in the period (an earlier update made two) merges into the first.
      sum += RecAmount(cur);
      if (bfHandle == 0) {
        bfHandle = cur.lhRec;
        run.forwardBefore = cur;
      } else {
        merged.push_back({cur.lhRec, RecAmount(cur)});
      }
      continue;
    }
    if (cur.lhRec == 0 || cur.lhParent != 0) continue;

    std::vector<ArchiveBlock> blocks{BlockFromRecord(cur, t.account)};
    if (cur.bSplit == 1) {
      _REC split;
      short splitStarted = 0;
      while (RecordListSplits(acct.file(), acct.info(), t.card, cur.lhRec, &split, &splitStarted) == 0)
        if (split.lhParent > 0 && split.lhRec > 0) blocks.push_back(BlockFromRecord(split, t.account, &cur));
    }
    bool written = true;
    for (std::size_t i = 0; i < blocks.size() && written; ++i) {
      const auto& fault = ArchiveFaultPoints().blockWrite;
      written = !(fault && fault(count + static_cast<std::int32_t>(i))) && ArchiveWriteBlock(arc, blocks[i]);
    }
    if (!written) {
      errorlog("DLG_ArcsPB_CreateClick : FilePutStruct (pArc) != 0");
      FileClose(arc);
      ArchiveTruncate(path, sizeBefore + static_cast<std::int64_t>(count) * ArchiveBlock::kSize);
      break;
    }
    count += static_cast<std::int32_t>(blocks.size());
    const Scaled carried = (!cur.bDeleted && !cur.bVoid) ? RecAmount(cur) : Scaled();
    moved.push_back({cur.lhRec, static_cast<std::int32_t>(blocks.size()), carried});
    sum += carried;
    status(prefix + GuiStr(count));
  }
  if (arc) FileClose(arc);

  if (count == 0) return ArchiveOutcome::kNothing;

  status(StrFromTable(kTextWorking) + String(".."));
  _ACCOUNT account;
  account.hAccount = t.account;
  const short readResult = AccountRead(acct.cache(), t.card, &account);
  if (readResult != 0) {
    errorlog(String("DLG_Arc.PB_Create.Click : AccountRead == ") + GuiStr(readResult));
    DiscardRun(path, existed, sizeBefore);
    return ArchiveOutcome::kFailed;
  }

  _REC bf;
  bf.lhRec = bfHandle;
  bf.hAccount = t.account;
  bf.sYear = t.year;
  String payee = StrFromTable(kTextArchives) + String(" - ");
  if (periodItem >= kWholeYearItem) {
    bf.sMonth = 12;
    bf.sDay = 31;
    payee += GuiStr(t.year);
  } else {
    bf.sMonth = static_cast<short>(limit - 1);
    bf.sDay = GetMaxDay(t.year, bf.sMonth);
    payee += StrFromTable(kTextTo) + String(": ") + StrFromTable(limit + 21) + String(", ") + GuiStr(t.year);
  }
  RecSetText(bf.szPayee, payee);
  RecSetText(bf.szAmount, GuiStr(sum));
  bf.bCleared = 1;
  bf.sFlag = kBalanceForwardFlag;
  const short writeResult = WriteForward(acct, t, &bf);
  if (writeResult != 0) {
    errorlog(String("DLG_Arc.PB_Create.Click : RecordWriteRead == ") + GuiStr(writeResult));
    DiscardRun(path, existed, sizeBefore);
    return ArchiveOutcome::kFailed;
  }
  run.forwardNew = bfHandle == 0;

  DotProgress dots(status);
  const bool removed = RemoveArchived(acct, t, run, bf, merged, moved, dots);

  if (earliest.set) {
    _REC from;
    from.hAccount = t.account;
    earliest.Put(from);
    const short sumResult = AccountSum(acct.file(), acct.info(), acct.profile(), t.card, &from);
    if (sumResult != 0) errorlog(String("DLG_ArcsPBCreateClick : AccountSum == ") + GuiStr(sumResult));
  }

  // A run that took everything back may have removed the archive it made.
  if (FileExists(path)) SaveNames(acct.cache(), t.card, t.account, [&dots] { dots.Step(); });
  return removed ? ArchiveOutcome::kDone : ArchiveOutcome::kFailed;
}
