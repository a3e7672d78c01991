// Create / Update: moves the settled records of the archive year, up to the end of the chosen
// period, out of the account into the year archive, and leaves one balance-forward record
// that carries their amount.
//
// A record leaves the account whole or not at all: its blocks and its split lines' blocks are
// written together, and when one of them cannot be written the ones already written are cut
// off the archive again and the scan ends. The removal pass takes out only the records whose
// blocks this run wrote: handles of earlier runs' blocks may have been given out again.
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
  std::vector<std::int32_t> extraBalanceForwards, moved;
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
      if (bfHandle == 0) bfHandle = cur.lhRec;
      else extraBalanceForwards.push_back(cur.lhRec);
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
    moved.push_back(cur.lhRec);
    if (!cur.bDeleted && !cur.bVoid) sum += RecAmount(cur);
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
  const auto& bfFault = ArchiveFaultPoints().balanceForwardWrite;
  const short writeResult = (bfFault && bfFault()) ? short(-1) : RecordWrite(acct.file(), acct.info(), acct.profile(), t.card, &bf, 0);
  if (writeResult != 0) {
    errorlog(String("DLG_Arc.PB_Create.Click : RecordWriteRead == ") + GuiStr(writeResult));
    DiscardRun(path, existed, sizeBefore);
    return ArchiveOutcome::kFailed;
  }

  DotProgress dots(status);
  for (std::int32_t handle : extraBalanceForwards) {
    _REC r;
    r.lhRec = handle;
    r.hAccount = t.account;
    RecordDelete(acct.file(), acct.info(), acct.profile(), t.card, &r, kDeleteRemove);
  }
  for (std::int32_t handle : moved) {
    _REC r;
    r.lhRec = handle;
    r.hAccount = t.account;
    RecordDelete(acct.file(), acct.info(), acct.profile(), t.card, &r, kDeleteRemove);
    dots.Step();
  }

  if (earliest.set) {
    _REC from;
    from.hAccount = t.account;
    earliest.Put(from);
    const short sumResult = AccountSum(acct.file(), acct.info(), acct.profile(), t.card, &from);
    if (sumResult != 0) errorlog(String("DLG_ArcsPBCreateClick : AccountSum == ") + GuiStr(sumResult));
  }

  SaveNames(acct.cache(), t.card, t.account, [&dots] { dots.Step(); });
  return ArchiveOutcome::kDone;
}
