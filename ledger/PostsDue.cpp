// Postdated transactions falling due: the loader notes each due one in the due list; on an
// idle tick each is made a plain dated transaction, a repeating set-up also writes the
// dated copies of the dates already passed and the next postdated transaction.
#include <vector>

#include "common/Amounts.h"
#include "ledger/Ledger.h"
#include "ledger/Book.h"
#include "ledger/FrameIds.h"
#include "platform/gui/core/Date.h"
#include "shared/profile/Profile.h"
#include "store/AccountSet.h"
#include "store/Balances.h"
#include "store/ErrorLog.h"
#include "store/LanguageText.h"
#include "store/Posts.h"
#include "store/RecordLists.h"
#include "store/RecordRead.h"
#include "store/RecordSupport.h"
#include "store/RecordWrite.h"

namespace {

struct Run {
  AccountSet set;
  HINI ini = 0;
  double earliest = 0;
  ~Run() {
    if (ini != 0) PrfClose(ini);
  }
  void Note(const _REC& r) {
    const double d = GuiDateTime(r.sYear, r.sMonth, r.sDay);
    if (earliest == 0 || earliest > d) earliest = d;
  }
};

String DueApp() { return String("Postdates.") + GuiStr(hFolder) + "." + GuiStr(hAccount); }

// The month's balances up to the item's date: the last one and the lowest one.
void MonthBalances(Run* run, const _REC& item, Scaled* last, Scaled* lowest) {
  _REC r;
  r.hAccount = hAccount;
  r.sYear = item.sYear;
  r.sMonth = item.sMonth;
  r.sDay = 0;
  short started = 0;
  bool any = false;
  *last = Scaled(0);
  *lowest = Scaled(0);
  while (RecordsListFwd(run->set.file(), run->set.info(), hFolder, &r, &started) == 0) {
    if (r.sYear > item.sYear || r.sMonth > item.sMonth || r.sDay > item.sDay) break;
    const Scaled b = GuiVal(RecText(r.szBalance));
    *last = b;
    if (!any || b < *lowest) *lowest = b;
    any = true;
  }
}

// Interest: the item's own amount plus the balance times the rate (a percentage), as
// smallest units. The amount is rounded as the account's kind asks; the rounding works on
// main units, so the sum goes in as main units and comes back as smallest units: passing
// the smallest units in as if they were main units made the interest a hundred times too big.
void Interest(Run* run, _REC* item, const _POST& post, const Scaled& rate) {
  Scaled last, lowest;
  MonthBalances(run, *item, &last, &lowest);
  Scaled amount = RecAmount(*item) + (post.sInterest == 1 ? last : lowest) * rate;
  if (!amount.IsZero()) amount = amount / Scaled(100);
  if (!amount.IsZero()) {
    const short rounding = (CurAccount.sType == 1 || CurAccount.sType == 4) ? 1 : 0;
    amount = DecimalPointToScaled((amount / Scaled(100)).Text(), rounding, 0);
  }
  RecSetAmount(item->szAmount, amount);
}

bool WriteFailed(Run* run, const char* what, short rc, ULONG pageId) {
  errorlog(String("UpdatePosts : ") + what + GuiStr(rc));
  WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), StrFromTable(511).c_str(), "Quondar", kHelpErrors,
                MB_OK | MB_HELP | MB_ERROR | MB_MOVEABLE);
  Frame.SetProperty(kPropPointer, SPTR_ARROW);
  PageStatusSet(pageId, " ");
  TimerEnable(1);
  (void)run;
  return false;
}

// The splits under a new record: each with the item's date and the new parent.
void SplitsCopy(Run* run, const std::vector<std::int32_t>& splits, const _REC& parent) {
  for (std::int32_t h : splits) {
    _REC s;
    s.lhRec = h;
    s.hAccount = hAccount;
    if (RecordRead(run->set.file(), run->set.info(), hFolder, &s) != 0) continue;
    s.sYear = parent.sYear;
    s.sMonth = parent.sMonth;
    s.sDay = parent.sDay;
    s.lhParent = parent.lhRec;
    s.lhRec = 0;
    s.lhLink = 0;
    s.hAccount = hAccount;
    if (RecordWrite(run->set.file(), run->set.info(), run->set.profile(), hFolder, &s, 1) != 0) {
      errorlog("UpdatePosts : RecordWrite (copy original splits to new dated) != 0");
      return;
    }
  }
}

void Totals(Run* run) {
  if (run->earliest == 0) return;
  _REC r;
  r.sYear = static_cast<short>(GuiYear(run->earliest));
  r.sMonth = static_cast<short>(GuiMonth(run->earliest));
  r.sDay = static_cast<short>(GuiDay(run->earliest));
  r.hAccount = hAccount;
  const short rc = AccountSum(run->set.file(), run->set.info(), run->set.profile(), hFolder, &r);
  if (rc != 0) errorlog(String("UpdatePosts : AccountSum == ") + GuiStr(rc));
}

}  // namespace

short (*PostsDueWrite)(short, AInfo*, ProfileCache, short, _REC*, short) = RecordWrite;

// Only the keys of the year on show count: the others wait for their page, and must not keep
// the journal pass from running meanwhile.
bool PostsDue() {
  PageOnShow p;
  if (!LedgerPageOnShow(&p)) return false;
  ProfileHandle ini{kSettingsProfile};
  const String app = DueApp();
  bool any = false;
  for (const String& key : PrfKeyNames(ini.get(), app)) {
    String value[1];
    any = PrfGetString(ini.get(), app, key, value, 1) != 0 || GuiVal(value[0]).ToLong() == p.page->sYear;
    if (any) break;
  }
  return any;
}

void UpdatePosts() {
  PageOnShow p;
  if (!LedgerPageOnShow(&p)) return;
  if (bRecsLoading) return;
  Run run;
  if (run.set.Open(hFolder, hAccount) != 0) return;
  TimerEnable(0);
  const double now = GuiNow();
  const double today = GuiDateTime(GuiYear(now), GuiMonth(now), GuiDay(now));
  Frame.SetProperty(kPropPointer, SPTR_WAIT);
  CurAccount.hAccount = hAccount;
  AccountRead(run.set.cache(), hFolder, &CurAccount);
  const Scaled rate1 = GuiVal(CurAccount.szInterest1), rate2 = GuiVal(CurAccount.szInterest2);
  const Scaled rate = rate1.IsZero() ? rate2 : rate1;
  run.ini = PrfOpen(kSettingsProfile);
  const String app = DueApp();
  const std::vector<String> keys = PrfKeyNames(run.ini, app);
  _POST post;
  short postDeleted = 0;
  short count = 0;
  // Also after a failed write: what was written before is totalled, and the balance panel
  // shows the account as it now is.
  auto end = [&] {
    Totals(&run);
    CurAccount.hAccount = hAccount;
    AccountRead(run.set.cache(), hFolder, &CurAccount);
    Frame.SetProperty(kPropPointer, SPTR_ARROW);
    PageStatusSet(p.id, " ");
    TimerEnable(1);
  };
  for (const String& key : keys) {
    String value[1];
    if (PrfGetString(run.ini, app, key, value, 1) != 0) {
      PrfDeleteKey(run.ini, app, key);
      continue;
    }
    if (GuiVal(value[0]).ToLong() != p.page->sYear) continue;
    _REC item;
    item.lhRec = GuiVal(key).ToLong();
    item.hAccount = hAccount;
    PrfDeleteKey(run.ini, app, key);
    std::vector<std::int32_t> splits;
    short rc = RecordRead(run.set.file(), run.set.info(), hFolder, &item);
    if (rc != 0) {
      errorlog(String("UpdatePosts : RecordRead = ") + GuiStr(rc));
      continue;
    }
    const std::int32_t handle = item.lhRec;
    if (item.bSplit != 0) {
      _REC s;
      short started = 0;
      while (RecordListSplits(run.set.file(), run.set.info(), hFolder, handle, &s, &started) == 0) splits.push_back(s.lhRec);
    }
    char parked[21];
    std::copy(std::begin(item.szAmount), std::end(item.szAmount), parked);
    post.hPost = item.hPost;
    PostRead(run.set.cache(), hFolder, &post, &postDeleted);
    if (post.sInterest > 0 && postDeleted == 0) Interest(&run, &item, post, rate);
    ++count;
    PageStatusSet(p.id, StrFromTable(670) + " " + GuiStr(count) + "...");
    const std::int32_t hPost = item.hPost;
    item.hPost = 0;
    item.lhRec = handle;
    item.hAccount = hAccount;
    rc = PostsDueWrite(run.set.file(), run.set.info(), run.set.profile(), hFolder, &item, 1);
    if (rc != 0) {
      WriteFailed(&run, "RecordWrite (updating original) = ", rc, p.id);
      end();
      return;
    }
    // The splits of the record made dated take its date.
    for (std::int32_t h : splits) {
      _REC s;
      s.lhRec = h;
      s.hAccount = hAccount;
      if (RecordRead(run.set.file(), run.set.info(), hFolder, &s) != 0) continue;
      s.sYear = item.sYear;
      s.sMonth = item.sMonth;
      s.sDay = item.sDay;
      s.lhParent = item.lhRec;
      s.hAccount = hAccount;
      if (RecordWrite(run.set.file(), run.set.info(), run.set.profile(), hFolder, &s, 1) != 0) {
        errorlog("UpdatePosts : RecordWrite (copy original splits to new dated) != 0");
        break;
      }
    }
    run.Note(item);
    std::copy(std::begin(parked), std::end(parked), item.szAmount);
    item.hPost = hPost;
    short inc = PostIncDate(run.set.cache(), hFolder, &item);
    while (inc == 0) {
      if (bCloseWhenIdle) {
        Totals(&run);
        PageStatusSet(p.id, " ");
        Frame.SetProperty(kPropPointer, SPTR_ARROW);
        TimerEnable(1);
        return;
      }
      if (GuiDateTime(item.sYear, item.sMonth, item.sDay) > today) break;
      std::copy(std::begin(item.szAmount), std::end(item.szAmount), parked);
      if (post.sInterest > 0) Interest(&run, &item, post, rate);
      item.hPost = 0;
      item.lhRec = 0;
      item.lhLink = 0;
      item.hAccount = hAccount;
      rc = PostsDueWrite(run.set.file(), run.set.info(), run.set.profile(), hFolder, &item, 1);
      if (rc != 0) {
        WriteFailed(&run, "RecordWrite (creating new dated transaction) = ", rc, p.id);
        end();
        return;
      }
      run.Note(item);
      SplitsCopy(&run, splits, item);
      std::copy(std::begin(parked), std::end(parked), item.szAmount);
      item.hPost = hPost;
      inc = PostIncDate(run.set.cache(), hFolder, &item);
    }
    if (inc != 0) break;
    if (post.sOption == 0) continue;
    item.lhRec = 0;
    item.lhLink = 0;
    item.hAccount = hAccount;
    rc = PostsDueWrite(run.set.file(), run.set.info(), run.set.profile(), hFolder, &item, 1);
    if (rc != 0) {
      WriteFailed(&run, "RecordWrite (creating new postdated) = ", rc, p.id);
      end();
      return;
    }
    run.Note(item);
    SplitsCopy(&run, splits, item);
  }
  end();
}
