// Ledger lines dragged between the books of one card. The items carry only numbers: the card
// (container name), the account (source name) and the record handle (item id); the target
// reads the records from the shared record files and writes them into its own account.
#include <cstdlib>
#include <vector>

#include "isam/high/isamhigh.h"
#include "ledger/Ledger.h"
#include "ledger/Book.h"
#include "platform/gui/core/Date.h"
#include "platform/pm/pmrich.h"
#include "shared/profile/Profile.h"
#include "store/AccountSet.h"
#include "store/Accounts.h"
#include "store/Balances.h"
#include "store/Categories.h"
#include "store/ErrorLog.h"
#include "store/Exchange.h"
#include "store/LanguageText.h"
#include "store/RecordDelete.h"
#include "store/RecordFile.h"
#include "store/RecordLists.h"
#include "store/RecordRead.h"
#include "store/RecordWrite.h"

namespace {

// A card or account name of a dragged item: at most four characters read as a number.
short NameNumber(HSTR h) {
  // Four characters and the terminator. Text that doesn't start with a number gives 0, which the
  // handlers below turn away as a card or account.
  char buffer[5] = {};
  DrgQueryStrName(h, sizeof buffer, buffer);
  return static_cast<short>(std::atoi(buffer));
}

double DateOf(const _REC& r) { return GuiDateTime(r.sYear, r.sMonth, r.sDay); }

// Keeps the lowest date seen, with 0 standing for none yet: 10 May is taken first, 3 May replaces
// it and 20 May changes nothing. The callers test for 0 to learn whether anything was written.
void Earliest(double* earliest, const _REC& r) {
  const double d = DateOf(r);
  if (*earliest == 0 || d < *earliest) *earliest = d;
}

// AccountSum takes its starting point as a record, so the date is split back into year, month and
// day here.
short SumFrom(short file, AInfo* info, ProfileCache profile, short account, double date) {
  _REC from;
  from.hAccount = account;
  from.sYear = static_cast<short>(GuiYear(date));
  from.sMonth = static_cast<short>(GuiMonth(date));
  from.sDay = static_cast<short>(GuiDay(date));
  return AccountSum(file, info, profile, hFolder, &from);
}

}  // namespace

// Returns 1 once a drag has been run, even if no target took it, and 0 when none could be started.
short InitDragHandler() {
  PageOnShow p;
  if (!LedgerPageOnShow(&p) || ListOf(p.page) == 0) return 0;
  const HWND list = ListOf(p.page);
  // The lines are gathered first because the drag structure is allocated for a fixed number of
  // items.
  std::vector<_LEDGERLINE*> lines;
  for (LONG i = LIT_FIRST;;) {
    i = static_cast<SHORT>(SHORT1FROMMP(WinSendMsg(list, LM_QUERYSELECTION, static_cast<MPARAM>(static_cast<USHORT>(i)), 0)));
    if (i < 0) break;
    if (_LEDGERLINE* line = LineOf(list, i)) lines.push_back(line);
  }
  if (lines.empty()) return 0;
  PDRAGINFO info = DrgAllocDraginfo(static_cast<ULONG>(lines.size()));
  if (!info) {
    errorlog("InitDragHandler : DrgAllocDraginfo failed for " + GuiStr(static_cast<std::int32_t>(lines.size())) + " items");
    WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), StrFromTable(498).c_str(), "Quondar", 0, MB_OK | MB_ERROR);
    return 0;
  }
  info->hwndSource = list;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    DRAGITEM item;
    item.hwndItem = list;
    item.ulItemID = static_cast<ULONG>(lines[k]->lhRec);
    item.hstrType = DrgAddStrHandle("Unknown");
    item.hstrRMF = DrgAddStrHandle("");
    // Card 3 and account 12 travel as the texts "3" and "12", which NameNumber turns back into
    // numbers on the target's side.
    item.hstrContainerName = DrgAddStrHandle(GuiStr(hFolder).c_str());
    item.hstrSourceName = DrgAddStrHandle(GuiStr(hAccount).c_str());
    item.hstrTargetName = 0;
    item.fsSupportedOps = DO_COPYABLE | DO_MOVEABLE | DO_LINKABLE;
    DrgSetDragitem(info, &item, sizeof item, static_cast<ULONG>(k));
  }
  DRAGIMAGE image;
  image.hImage = WinQuerySysPointer(HWND_DESKTOP, lines.size() == 1 ? SPTR_FILE : SPTR_MULTFILE, FALSE);
  image.fl = DRG_ICON;
  // A result of 0 means no window took the drop, so the string handles are deleted here. After a
  // drop they belong to the target, whose Release deletes them.
  if (DrgDrag(list, info, &image, 1, VK_ENDDRAG, nullptr) == 0) DrgDeleteDraginfoStrHandles(info);
  DrgFreeDraginfo(info);
  return 1;
}

// Judges the drag by its first item only; DropHandler checks each item again. DOR_NODROPOP refuses
// just the present operation, so another key may still make the drop possible, while DOR_NEVERDROP
// refuses this window for good until the pointer leaves it.
MRESULT DragOverHandler(MPARAM dragInfo) {
  PageOnShow p;
  if (!LedgerPageOnShow(&p) || ListOf(p.page) == 0) return MRFROM2SHORT(DOR_NODROP, 0);
  PDRAGINFO info = DrgAccessDraginfo(dragInfo);
  if (!info) return MRFROM2SHORT(DOR_NODROP, 0);
  const USHORT op = info->usOperation;
  // These stay 0 when the drag holds no item, and the test for values of 0 or less then refuses
  // it.
  short card = 0, account = 0;
  std::int32_t handle = 0;
  if (const DRAGITEM* item = DrgQueryDragitemCount(info) ? DrgQueryDragitemPtr(info, 0) : nullptr) {
    card = NameNumber(item->hstrContainerName);
    account = NameNumber(item->hstrSourceName);
    handle = static_cast<std::int32_t>(item->ulItemID);
  }
  // The item pointer leads into this structure, so the three numbers are copied out before it is
  // freed.
  DrgFreeDraginfo(info);
  if (card <= 0 || account <= 0 || handle <= 0) return MRFROM2SHORT(DOR_NODROP, 0);
  if (account == hAccount && op == DO_LINK) return MRFROM2SHORT(DOR_NODROPOP, 0);
  if (card != hFolder) return MRFROM2SHORT(DOR_NEVERDROP, 0);
  if (account == hAccount && op == DO_MOVE) return MRFROM2SHORT(DOR_NODROPOP, 0);
  return MRFROM2SHORT(DOR_DROP, DO_COPY);
}

// Opens the target's files, then takes the items one by one: read from the source, adapt, write
// into this account and, for a move, delete the original. Balances are summed once at the end,
// from the earliest date touched in each account.
void DropHandler(MPARAM dragInfo) {
  PageOnShow p;
  if (!LedgerPageOnShow(&p) || ListOf(p.page) == 0) return;
  PDRAGINFO info = nullptr;
  // Declared before the sets: the drag ends (and the source hears of it) once they are closed.
  struct Release {
    // A reference, because info is still null here and is filled only after the target's files are
    // open. On a return before that, the destructor does nothing.
    PDRAGINFO& info;
    ~Release() {
      if (info) {
        if (const DRAGITEM* first = DrgQueryDragitemCount(info) ? DrgQueryDragitemPtr(info, 0) : nullptr)
          DrgSendTransferMsg(first->hwndItem, DM_ENDCONVERSATION, static_cast<MPARAM>(first->ulItemID), 0);
        DrgDeleteDraginfoStrHandles(info);
        DrgFreeDraginfo(info);
      }
    }
  } release{info};
  ProfileHandle cache;  // the card's profile, for both sets
  AccountSet target(cache.cache(), hFolder, hAccount), source;

  const short rc = target.rc();
  if (rc != 0) {
    errorlog("DropHandler : RecordOpenFile == " + GuiStr(rc));
    return;
  }
  info = DrgAccessDraginfo(dragInfo);
  if (!info) return;
  // The drag-over answer is asked again here: a drop from another card, or a move or link
  // within this account, writes nothing whatever let it through.
  const USHORT op = info->usOperation == DO_DEFAULT ? DO_COPY : info->usOperation;
  // Zero means no record of that account was changed, and its sum is then left out.
  double targetDate = 0, sourceDate = 0;
  short sourceAccount = 0;
  bool failed = false;
  const ULONG count = DrgQueryDragitemCount(info);
  for (ULONG i = 0; i < count && !failed; ++i) {
    const DRAGITEM* item = DrgQueryDragitemPtr(info, i);
    if (!item) continue;
    const short card = NameNumber(item->hstrContainerName);
    const short account = NameNumber(item->hstrSourceName);
    if (card != hFolder || account <= 0 || item->ulItemID == 0) continue;
    if (account == hAccount && op != DO_COPY) continue;
    // The source's record files: this account's own set, or the other account's, opened
    // once (every item of one drag comes from one book).
    AInfo* srcKeys = target.info();
    // A copy within this account reads and writes through the same open set.
    short src = target.file();
    if (account != hAccount) {
      // Once a source is open, items from a third account are passed over, since only one source
      // set is held.
      if (source.file() > 0 && account != sourceAccount) continue;
      if (source.file() <= 0) {
        const short r = source.Open(cache.cache(), hFolder, account);
        if (r != 0) {
          errorlog("DropHandler : RecordOpenFile (source) == " + GuiStr(r));
          break;
        }
        sourceAccount = account;
      }
      src = source.file();
      srcKeys = source.info();
    }
    _REC rec;
    rec.hAccount = account;
    rec.lhRec = static_cast<std::int32_t>(item->ulItemID);
    if (RecordRead(src, srcKeys, hFolder, &rec) != 0) continue;
    // Kept apart because rec.lhRec is cleared and then holds the new record's handle, while the
    // splits, the link and the deletion still need the old one.
    const std::int32_t dragged = rec.lhRec;
    ExchangeOnDragged(cache.cache(), hFolder, account, hAccount, &rec);
    // The split lines are kept in memory for this item only (a scratch application shared
    // by every book of the card would let two drops at once take each other's splits).
    std::vector<_REC> splits;
    if (rec.bSplit == 1) {
      _REC split;
      split.hAccount = account;
      short started = 0;
      while (RecordListSplits(src, srcKeys, hFolder, dragged, &split, &started) == 0) {
        splits.push_back(split);
        split = _REC();
        split.hAccount = account;
      }
    }
    if (op == DO_COPY || op == DO_MOVE) {
      // The copy stands alone: it drops the original's link, and a category above
      // kTransferCategoryBase, which names another account, becomes 0. Base + 7, for example,
      // stands for a transfer with account 7.
      rec.hLinkAcct = 0;
      rec.lhLink = 0;
      if (rec.hCat > kTransferCategoryBase) rec.hCat = 0;
      rec.hAccount = hAccount;
      rec.lhRec = 0;
      const short w = RecordWrite(target.file(), target.info(), cache.value(), hFolder, &rec, 0);
      if (w != 0) {
        errorlog("DropHandler : DO_COPY : RecordWrite (parent) = " + GuiStr(w));
        failed = true;
      } else {
        // Noted before the splits are written, so the sum still covers the parent if one of them
        // fails.
        Earliest(&targetDate, rec);
        for (_REC s : splits) {
          s.hAccount = hAccount;
          s.lhRec = 0;
          // The parent must be written first, as its new handle ties the splits to it.
          s.lhParent = rec.lhRec;
          ExchangeOnDragged(cache.cache(), hFolder, account, hAccount, &s);
          const short ws = RecordWrite(target.file(), target.info(), cache.value(), hFolder, &s, 0);
          if (ws != 0) {
            errorlog("DropHandler : DO_COPY : RecordWrite (new split) = " + GuiStr(ws));
            failed = true;
            break;
          }
        }
      }
    } else if (op == DO_LINK) {
      rec.hAccount = hAccount;
      rec.lhRec = 0;
      // The new record points at the dragged one by account and handle, and its category names the
      // same account: a source account 7 gives kTransferCategoryBase + 7.
      rec.hLinkAcct = account;
      rec.lhLink = dragged;
      rec.hCat = kTransferCategoryBase + account;
      // No split lines are written for a link, so the record must not claim to have them.
      rec.bSplit = 0;
      const short w = RecordWrite(target.file(), target.info(), cache.value(), hFolder, &rec, 1);
      if (w != 0) {
        errorlog("DropHandler : DO_LINK : RecordWrite (parent) = " + GuiStr(w));
        failed = true;
      } else {
        Earliest(&targetDate, rec);
      }
    }
    // Leaving before the deletion keeps the original of a move when its copy could not be written
    // in full.
    if (failed) break;
    if (op == DO_MOVE) {
      // By now rec describes the copy, so the original is read afresh by its old handle; its date
      // also sets where the source's sum starts.
      _REC again;
      again.hAccount = account;
      again.lhRec = dragged;
      if (RecordRead(src, srcKeys, hFolder, &again) == 0 &&
          RecordDelete(src, srcKeys, cache.value(), hFolder, &again, kDeleteMark) == 0)
        Earliest(&sourceDate, again);
    }
  }
  // Reached after a failed item too, so records already written still enter the balances.
  if (targetDate != 0) {
    const short r = SumFrom(target.file(), target.info(), cache.value(), hAccount, targetDate);
    if (r != 0) errorlog("DropHandler : AccountSum (target) == " + GuiStr(r));
  }
  if (sourceDate != 0 && source.file() > 0) {
    const short r = SumFrom(source.file(), source.info(), cache.value(), sourceAccount, sourceDate);
    if (r != 0) errorlog("DropHandler : AccountSum (source) == " + GuiStr(r));
  }
  // Read after the sums, so that CurAccount picks up what they stored.
  CurAccount.hAccount = hAccount;
  AccountRead(cache.cache(), hFolder, &CurAccount);
}
