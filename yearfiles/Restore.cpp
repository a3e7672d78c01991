// Restore writes every block of the year archive back into the account under new handles and
// takes the archived amount off the year's balance-forward records; Delete throws an archive
// away. The records, the mirrors of their transfers given the new handles, the reduced
// balance-forward records and the archive's removal are one change plan of the record store:
// a program stopped anywhere leaves the accounts as archived or as restored, never half, and
// a retry finds either the archive to restore or nothing. A restore that cannot be planned (a
// record that cannot be written, a balance-forward record that cannot be reduced, an archive
// that cannot be removed) changes nothing.
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "platform/gui/core/Files.h"
#include "shared/profile/Profile.h"
#include "store/Balances.h"
#include "store/Categories.h"
#include "store/ChangePlan.h"
#include "store/CodesClasses.h"
#include "store/ErrorLog.h"
#include "store/LanguageText.h"
#include "store/RecordDelete.h"
#include "store/RecordLists.h"
#include "store/RecordRead.h"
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

// Takes restored off the year's balance-forward records together: the remainder stays on the
// first of them, and every one left at 0 is removed. The records of other years are not met.
// False when one of them cannot be changed.
bool BalanceForwardsReduce(AccountSet& acct, const ArchiveTarget& t, const Scaled& restored, ChangePlan& plan) {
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
    const Scaled amount = i == 0 ? left : Scaled();
    if (amount == Scaled()) {
      const auto& fault = ArchiveFaultPoints().recordRemove;
      if (fault && fault(r.lhRec)) {
        errorlog("DLG_ArcsPB_RestoreClick : RecordDelete == -1");
        return false;
      }
      plan.RemoveRecord(t.account, r.lhRec);
    } else if (amount != RecAmount(r)) {
      const auto& fault = ArchiveFaultPoints().balanceForwardWrite;
      if (fault && fault()) {
        errorlog("DLG_ArcsPB_RestoreClick : RecordWrite == -1");
        return false;
      }
      RecSetText(r.szAmount, GuiStr(amount));
      plan.PutRecord(r);
    }
  }
  return true;
}

// The accounts a restore changes: the archive's own, and those whose mirrors of its transfers
// (split lines that move money to another account) get the restored records' handles.
std::vector<short> PlanAccounts(const ArchiveTarget& t, const String& path) {
  std::vector<short> accounts{t.account};
  if (FileExists(path))
    for (const ArchiveBlock& b : ArchiveReadBlocks(path))
      if (b.hLinkAcct > 0 && b.hLinkAcct <= kMaxFolderNumber && b.lhLink > 0 && b.hLinkAcct != t.account)
        accounts.push_back(b.hLinkAcct);
  std::sort(accounts.begin(), accounts.end());
  accounts.erase(std::unique(accounts.begin(), accounts.end()), accounts.end());
  return accounts;
}

// The plan of the restore in *held, holding the writer locks of the accounts it changes (which
// it gives back). What a stopped run left is finished first: the archive is then gone, and
// there is nothing to restore, or it holds what a stopped update put in, and the plan names
// the accounts it names now.
std::vector<short> HoldPlan(const ArchiveTarget& t, const String& path, std::optional<ChangePlan>* held) {
  std::vector<short> accounts = PlanAccounts(t, path);
  held->emplace(t.card, accounts, StrFromTable(kTextRestore));
  if (std::vector<short> now = PlanAccounts(t, path); (*held)->held() && now != accounts) {
    accounts = std::move(now);
    held->reset();
    held->emplace(t.card, accounts, StrFromTable(kTextRestore));
  }
  return accounts;
}

// A restored record's transfer: while it was archived its mirror kept naming the archived
// handle. A mirror that still names it is given the restored record's handle and the record
// keeps its link, so that both sides point at each other again; a mirror gone or pointing
// elsewhere leaves the record without a link, as the other account no longer holds its side.
class MirrorLinks {
 public:
  MirrorLinks(const ArchiveTarget& t, std::vector<short> accounts, ChangePlan& plan)
      : t_(t), accounts_(std::move(accounts)), plan_(plan) {}
  // rec: the record of block b with its new handle.
  void Link(const ArchiveBlock& b, _REC& rec) {
    rec.hLinkAcct = 0;
    rec.lhLink = 0;
    if (b.hLinkAcct <= 0 || b.lhLink <= 0 || b.hLinkAcct == t_.account) return;
    if (!std::binary_search(accounts_.begin(), accounts_.end(), b.hLinkAcct)) return;
    if (!linked_.insert({b.hLinkAcct, b.lhLink}).second) return;  // one mirror, one record
    AccountSet* set = Set(b.hLinkAcct);
    if (set == nullptr) return;
    _REC mirror;
    mirror.lhRec = b.lhLink;
    if (RecordRead(set->file(), set->info(), t_.card, &mirror) != 0) return;
    if (mirror.hLinkAcct != t_.account || mirror.lhLink != b.lhRec) return;
    rec.hLinkAcct = b.hLinkAcct;
    rec.lhLink = b.lhLink;
    rec.hCat = kTransferCategoryBase + b.hLinkAcct;
    mirror.hAccount = b.hLinkAcct;
    mirror.lhLink = rec.lhRec;
    plan_.PutRecord(mirror);
  }

 private:
  AccountSet* Set(short account) {
    std::unique_ptr<AccountSet>& set = sets_[account];
    if (!set) {
      set = std::make_unique<AccountSet>(t_.card, account);
      if (set->IsOpen()) plan_.UseSet(account, set->file(), set->info());
    }
    return set->IsOpen() ? set.get() : nullptr;
  }

  ArchiveTarget t_;
  std::vector<short> accounts_;
  ChangePlan& plan_;
  std::map<short, std::unique_ptr<AccountSet>> sets_;
  std::set<std::pair<short, std::int32_t>> linked_;
};

// The records go back in the reverse of the order the archive's runs took them out (a
// record's lines before it): the data file gives the slot freed last first, so each record
// takes its own slot again where no other took it meanwhile, and records of one date and sort
// key stand in the order they stood (the date index orders those by their slots), with the
// running balances they had.
void PutBack(const std::vector<std::vector<_REC>>& records, ChangePlan& plan) {
  for (auto top = records.rbegin(); top != records.rend(); ++top) {
    plan.PutRecord(top->front());
    for (std::size_t i = top->size(); i-- > 1;) plan.PutRecord((*top)[i]);
  }
}

void RemoveNamesWhenLast(short card, short account) {
  if (!ArchiveOthersExist(card, account)) FileRemove(ArchiveNamesPath(card, account));
}

}  // namespace

ArchiveOutcome ArchiveRestore(const ArchiveTarget& t, const ArchiveStatusFn& status) {
  const String prefix = StrFromTable(kTextRecords) + String(": ");
  const String path = ArchivePath(t.card, t.account, t.year);
  std::optional<ChangePlan> held;
  const std::vector<short> accounts = HoldPlan(t, path, &held);
  ChangePlan& plan = *held;
  if (!plan.held()) return ArchiveOutcome::kNotOpened;
  plan.SayTakenBack(false);  // the window says it (text 619)
  AccountSet acct(t.card, t.account);
  if (!acct.IsOpen()) return ArchiveOutcome::kNotOpened;
  plan.UseSet(t.account, acct.file(), acct.info());
  if (!FileExists(path)) return ArchiveOutcome::kNotOpened;
  const std::vector<ArchiveBlock> blocks = ArchiveReadBlocks(path);
  // A damaged archive would put misread dates, amounts or marks into the account: nothing of
  // it is taken, and the archive stays for a look in the viewer.
  if (!std::all_of(blocks.begin(), blocks.end(), ArchiveBlockReadable)) return ArchiveOutcome::kDamaged;
  const String namesPath = ArchiveNamesPath(t.card, t.account);
  ProfileHandle names{FileExists(namesPath) ? PrfOpen(namesPath) : HINI(0)};
  WaitPointer wait;

  std::int32_t lastParent = 0, count = 0;
  Scaled restored;
  MirrorLinks links(t, accounts, plan);
  std::vector<std::vector<_REC>> back;  // each top record followed by its lines
  for (const ArchiveBlock& b : blocks) {
    // The archived handles are the card's of that day: every one is looked up again.
    _REC rec = RecordFromBlock(b, t.account);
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
    if ((fault && fault(count)) || plan.NewHandle(t.account, &rec.lhRec) != kStoreOk) {
      errorlog("RecordWrite (archive restore) = -1");
      return ArchiveOutcome::kFailed;
    }
    links.Link(b, rec);
    RecSetText(rec.szBalance, RecText(rec.szAmount));
    if (top) back.emplace_back();
    back.back().push_back(rec);
    ++count;
    status(prefix + GuiStr(count));
    if (top && !rec.bDeleted && !rec.bVoid) restored += RecAmount(rec);
    if (rec.bSplit == 1) lastParent = rec.lhRec;
  }
  names.Close();
  PutBack(back, plan);
  status(StrFromTable(kTextWorking) + String(".."));

  // With every record back the balance-forward records give up the restored amount, and the
  // archive goes last, so that the account never lacks what the archive held.
  if (!BalanceForwardsReduce(acct, t, restored, plan)) return ArchiveOutcome::kFailed;
  const auto& fault = ArchiveFaultPoints().archiveRemove;
  if (fault && fault()) {
    errorlog(String("DLG_Arcs.PB_Restore.Click : FileRemove == ") + GuiStr(static_cast<std::int32_t>(kFileAccessDenied)));
    return ArchiveOutcome::kFailed;
  }
  const String gone = path + String(".gone");
  plan.RenameFile(path, gone);
  plan.RemoveFile(gone);
  const short ran = plan.Run();
  if (ran != kStoreOk) {
    errorlog(String("DLGArcsPB_RestoreClick : the restore run == ") + GuiStr(ran));
    return ArchiveOutcome::kFailed;
  }
  RemoveNamesWhenLast(t.card, t.account);
  return ArchiveOutcome::kDone;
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
