// Create / Update: moves the settled records of the archive year, up to the end of the chosen
// period, out of the account into the year archive, and leaves one balance-forward record
// that carries their amount.
//
// The blocks go into a staged copy of the archive first ("....drc.new"); then one change plan
// of the record store puts the staged archive in place, writes the balance-forward record and
// takes the archived records out, and recounts the account (its forward balance is the
// cleared sum again): a program stopped anywhere leaves the account and the archive as they
// were or as the run leaves them, never half (the next open of the account, or the next run,
// finishes the plan). A record leaves the account whole or not at all: when one of its blocks
// cannot be written, or it cannot be taken out, the run ends before it, and the records before
// it are archived. Handles of earlier runs' blocks may have been given out again: the removal
// takes out only the records whose blocks this run wrote.
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/gui/core/Files.h"
#include "platform/gui/core/Scaled.h"
#include "platform/prf/HandOver.h"
#include "shared/profile/Profile.h"
#include "store/Accounts.h"
#include "store/Balances.h"
#include "store/Categories.h"
#include "store/ChangePlan.h"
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

// What the scan found: the staged archive, the records whose blocks it holds, the year's
// balance-forward records of the period.
struct Scan {
  String path, staged;
  bool existed = false;
  std::int64_t sizeBefore = 0;
  std::int32_t count = 0;  // blocks staged
  Scaled sum;              // what the balance-forward record is to carry
  std::int32_t bfHandle = 0;
  std::vector<MergedForward> merged;
  std::vector<MovedRecord> moved;
};

// The staged archive: the archive's whole blocks (a tail shorter than a block, of a damaged
// file, would shift every block appended after it) with this run's blocks after them.
GuiFile* StageArchive(Scan& scan) {
  FileRemove(scan.staged);
  if (scan.existed) {
    const std::int64_t size = FileSize(scan.path);
    scan.sizeBefore = size - size % static_cast<std::int64_t>(ArchiveBlock::kSize);
    if (FileCopy(scan.path, scan.staged) != kFileOk || !ArchiveTruncate(scan.staged, scan.sizeBefore)) {
      errorlog("DLG_ArcsPB_CreateClick : the archive cannot be staged");
      return nullptr;
    }
  }
  GuiFile* arc = nullptr;
  if (FileOpen(arc, scan.staged, kFileAppend | kFileBinary) != kFileOk) {
    errorlog("DLG_ArcsPB_CreateClick : FileOpen (pArc) != 0");
    return nullptr;
  }
  return arc;
}

// Stages the blocks of every qualifying record of the period; the first record one of whose
// blocks cannot be written ends the scan, cut off the staged archive again.
void ScanRecords(AccountSet& acct, const ArchiveTarget& t, short limit, GuiFile*& arc, Scan& scan,
                 const ArchiveStatusFn& status) {
  const String prefix = StrFromTable(kTextRecords) + String(": ");
  _REC cur;
  cur.hAccount = t.account;
  cur.sYear = t.year;
  short started = 0;
  while (RecordsListFwd(acct.file(), acct.info(), t.card, &cur, &started) == 0) {
    if (cur.sYear != t.year || cur.sMonth >= limit) break;
    if ((cur.hLinkAcct > 0 && cur.lhLink > 0) || cur.hPost > 0 || !cur.bCleared) continue;
    if (cur.sFlag == kBalanceForwardFlag) {
      // A second one in the period (an earlier update made two) merges into the first.
      scan.sum += RecAmount(cur);
      if (scan.bfHandle == 0) scan.bfHandle = cur.lhRec;
      else scan.merged.push_back({cur.lhRec, RecAmount(cur)});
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
      written = !(fault && fault(scan.count + static_cast<std::int32_t>(i))) && ArchiveWriteBlock(arc, blocks[i]);
    }
    if (!written) {
      errorlog("DLG_ArcsPB_CreateClick : FilePutStruct (pArc) != 0");
      FileClose(arc);
      ArchiveTruncate(scan.staged, scan.sizeBefore + static_cast<std::int64_t>(scan.count) * ArchiveBlock::kSize);
      break;
    }
    scan.count += static_cast<std::int32_t>(blocks.size());
    const Scaled carried = (!cur.bDeleted && !cur.bVoid) ? RecAmount(cur) : Scaled();
    scan.moved.push_back({cur.lhRec, static_cast<std::int32_t>(blocks.size()), carried});
    scan.sum += carried;
    status(prefix + GuiStr(scan.count));
  }
}

enum class Leaving { kAll, kSome, kNone };

// The records to take out, as far as they can be: a record that cannot be taken out ends the
// run before it, its blocks and those after them leave the staged archive, and the balance-
// forward record carries only what leaves.
Leaving Removable(const ArchiveTarget& t, Scan& scan) {
  const auto& fault = ArchiveFaultPoints().recordRemove;
  if (!fault) return Leaving::kAll;
  for (const MergedForward& f : scan.merged)
    if (fault(f.handle)) return Leaving::kNone;
  std::int64_t keptBlocks = 0;
  for (std::size_t i = 0; i < scan.moved.size(); ++i) {
    if (!fault(scan.moved[i].handle)) {
      keptBlocks += scan.moved[i].blocks;
      continue;
    }
    errorlog(String("DLG_ArcsPB_CreateClick : RecordDelete == -1 (record ") + GuiStr(scan.moved[i].handle) +
             String(" of account ") + GuiStr(t.account) + String(")"));
    if (i == 0) return Leaving::kNone;
    for (std::size_t k = i; k < scan.moved.size(); ++k) scan.sum -= scan.moved[k].amount;
    scan.moved.resize(i);
    scan.count = static_cast<std::int32_t>(keptBlocks);
    const bool cut =
        ArchiveTruncate(scan.staged, scan.sizeBefore + keptBlocks * static_cast<std::int64_t>(ArchiveBlock::kSize));
    return cut ? Leaving::kSome : Leaving::kNone;
  }
  return Leaving::kAll;
}

_REC ForwardRecord(const ArchiveTarget& t, short periodItem, short limit, const Scan& scan) {
  _REC bf;
  bf.lhRec = scan.bfHandle;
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
  RecSetText(bf.szAmount, GuiStr(scan.sum));
  bf.bCleared = 1;
  bf.sFlag = kBalanceForwardFlag;
  return bf;
}

}  // namespace

ArchiveOutcome ArchiveCreate(const ArchiveTarget& t, short periodItem, const ArchiveStatusFn& status) {
  const short limit = static_cast<short>(periodItem + 2);
  Scan scan;
  scan.path = ArchivePath(t.card, t.account, t.year);
  scan.staged = scan.path + String(".new");
  // The account's writers wait for the whole run; what a stopped run left is finished first.
  ChangePlan plan(t.card, {t.account}, StrFromTable(kTextArchives));
  if (!plan.held()) return ArchiveOutcome::kNotOpened;
  plan.SayTakenBack(false);  // the window says it (text 619)
  // The account's names an older release left are read in place and never written: handed
  // over before anything of the run changes, or the names it adds would last only in this
  // program's memory.
  if (!prf::HandOverProfile(FileSystemPath(ArchiveNamesPath(t.card, t.account)).string())) {
    errorlog("DLG_ArcsPB_CreateClick : the names profile of an older release is not handed over");
    return ArchiveOutcome::kFailed;
  }
  scan.existed = FileExists(scan.path);
  GuiFile* arc = StageArchive(scan);
  if (arc == nullptr) return ArchiveOutcome::kNotOpened;
  WaitPointer wait;

  AccountSet acct(t.card, t.account);
  if (!acct.IsOpen()) {
    FileClose(arc);
    FileRemove(scan.staged);
    return ArchiveOutcome::kNotOpened;
  }
  plan.UseSet(t.account, acct.file(), acct.info());
  ScanRecords(acct, t, limit, arc, scan, status);
  if (arc) FileClose(arc);

  const auto discard = [&](ArchiveOutcome o) {
    FileRemove(scan.staged);
    return o;
  };
  if (scan.count == 0) {
    // As a run always did: the archive is there, empty, though nothing qualified.
    std::error_code ec;
    if (!scan.existed) std::filesystem::rename(FileSystemPath(scan.staged), FileSystemPath(scan.path), ec);
    return discard(ArchiveOutcome::kNothing);
  }
  status(StrFromTable(kTextWorking) + String(".."));
  _ACCOUNT account;
  account.hAccount = t.account;
  if (const short r = AccountRead(acct.cache(), t.card, &account); r != 0) {
    errorlog(String("DLG_Arc.PB_Create.Click : AccountRead == ") + GuiStr(r));
    return discard(ArchiveOutcome::kFailed);
  }
  const Leaving leaving = Removable(t, scan);
  if (leaving == Leaving::kNone) return discard(ArchiveOutcome::kFailed);
  _REC bf = ForwardRecord(t, periodItem, limit, scan);
  const auto& bfFault = ArchiveFaultPoints().balanceForwardWrite;
  if ((bfFault && bfFault()) || (bf.lhRec == 0 && plan.NewHandle(t.account, &bf.lhRec) != kStoreOk)) {
    errorlog("DLG_Arc.PB_Create.Click : RecordWriteRead == -1");
    return discard(ArchiveOutcome::kFailed);
  }

  // The old archive goes aside while the staged one takes its name; it goes last of all.
  const String aside = scan.path + String(".old");
  if (scan.existed) plan.RenameFile(scan.path, aside);
  plan.RenameFile(scan.staged, scan.path);
  plan.PutRecord(bf);
  for (const MergedForward& f : scan.merged) plan.RemoveRecord(t.account, f.handle);
  DotProgress dots(status);
  for (const MovedRecord& m : scan.moved) {
    plan.RemoveRecord(t.account, m.handle);
    dots.Step();
  }
  if (scan.existed) plan.RemoveFile(aside);
  // The names first: a run finished by the next open has them as well.
  SaveNames(acct.cache(), t.card, t.account, [&dots] { dots.Step(); });
  const short ran = plan.Run();
  if (ran != kStoreOk) {
    errorlog(String("DLG_ArcsPB_CreateClick : the archive run == ") + GuiStr(ran));
    return discard(ArchiveOutcome::kFailed);
  }
  return leaving == Leaving::kAll ? ArchiveOutcome::kDone : ArchiveOutcome::kFailed;
}
