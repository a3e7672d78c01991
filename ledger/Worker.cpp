// The book's worker thread: the balance dialogs, the recalculation and the reversal of
// amounts, and turning the notebook's pages, off the window thread so that the window keeps
// answering. The job is named in ThreadItCommand before the thread starts.
#include <cctype>
#include <vector>

#include "balances/Balances.h"
#include "ledger/Ledger.h"
#include "ledger/Book.h"
#include "ledger/FrameIds.h"
#include "platform/gui/core/Date.h"
#include "platform/pm/pmrich.h"
#include "shared/help/HelpHook.h"
#include "shared/profile/Profile.h"
#include "store/AccountSet.h"
#include "store/Balances.h"
#include "store/ErrorLog.h"
#include "store/LanguageText.h"
#include "store/RecordLists.h"
#include "store/RecordRead.h"
#include "store/RecordSupport.h"
#include "store/RecordWrite.h"

namespace {

// What one run holds, closed at its end whichever way it ends.
struct Work {
  _REC rec;
  AccountSet set;
  double earliest = 0;  // date value of the earliest record rewritten, 0 none
  short counter = 0;
  std::int32_t tens = 0;
  bool hook = false;

  ~Work() {
    set.Close();
    if (hook) WinReleaseHook(GuiAppInfo(), WinQueryQueueHmq(), HK_HELP, HelpHook, 0);
  }
};

HWND Focus() { return WinQueryFocus(HWND_DESKTOP); }

void WriteFailed() {
  WinMessageBox(HWND_DESKTOP, Focus(), StrFromTable(16).c_str(), "Quondar", kHelpErrors,
                MB_OK | MB_HELP | MB_ERROR | MB_MOVEABLE);
}

void Negate(_REC* r) { RecSetAmount(r->szAmount, -RecAmount(*r)); }

void Count(Work* w, ULONG pageId) {
  if (++w->counter < 10) return;
  w->counter = 0;
  ++w->tens;
  PageStatusSet(pageId, StrFromTable(17) + ".." + GuiStr(w->tens * 10));
}

double DateOf(const _REC& r) { return GuiDateTime(r.sYear, r.sMonth, r.sDay); }

void PageTurn(const String& job) {
  const ULONG pages = static_cast<ULONG>(WinSendMsg(hwndNotebook, BKM_QUERYPAGECOUNT, 0, MPFROM2SHORT(0, BKA_MAJOR)));
  if (pages == 0) return;
  auto query = [](ULONG from, USHORT which) {
    return static_cast<ULONG>(WinSendMsg(hwndNotebook, BKM_QUERYPAGEID, from, MPFROM2SHORT(which, BKA_MAJOR)));
  };
  ULONG target = 0;
  if (job == "FIRST_PAGE") target = query(0, BKA_FIRST);
  else if (job == "LAST_PAGE") target = query(0, BKA_LAST);
  else {
    const ULONG top = query(0, BKA_TOP);
    if (top != 0) target = query(top, job == "NEXT_PAGE" ? BKA_NEXT : BKA_PREV);
  }
  if (target != 0) WinSendMsg(hwndNotebook, BKM_TURNTOPAGE, target, 0);
}

// Every record of the account, all years. The handles are taken first: a rewrite whose
// sign changes moves the record within the date index (its sort key follows the sign), and
// a walk that went on past it would meet it again and turn it back.
void ReverseAll(Work* w, ULONG pageId) {
  std::vector<std::int32_t> handles;
  short started = 0;
  w->rec.sYear = 0;
  w->rec.lhRec = 0;
  while (RecordsListFwd(w->set.file(), w->set.info(), hFolder, &w->rec, &started) == 0) {
    handles.push_back(w->rec.lhRec);
    w->rec.sYear = 0;
  }
  for (std::int32_t h : handles) {
    w->rec.lhRec = h;
    if (RecordRead(w->set.file(), w->set.info(), hFolder, &w->rec) != 0) continue;
    Negate(&w->rec);
    if (RecordWrite(w->set.file(), w->set.info(), w->set.profile(), hFolder, &w->rec, 1) != 0) {
      WriteFailed();
      break;
    }
    Count(w, pageId);
  }
  RecordUpdateBalance(w->set.file(), w->set.info(), w->set.profile(), hFolder, hAccount);
  WinSendMsg(Frame.Handle(), UM_BOOK_REFRESH, 0, 0);
}

void ReverseSelected(Work* w, HWND list, LONG first, ULONG pageId) {
  WinEnableWindowUpdate(list, FALSE);
  short written = 0;
  for (LONG i = first; i >= 0;
       i = static_cast<SHORT>(SHORT1FROMMP(WinSendMsg(list, LM_QUERYSELECTION, static_cast<MPARAM>(static_cast<USHORT>(i)), 0)))) {
    _LEDGERLINE* line = LineOf(list, i);
    if (!line || line->sFlag <= -2) continue;
    w->rec.lhRec = line->lhRec;
    if (RecordRead(w->set.file(), w->set.info(), hFolder, &w->rec) != 0) continue;
    Negate(&w->rec);
    if (RecordWrite(w->set.file(), w->set.info(), w->set.profile(), hFolder, &w->rec, 1) != 0) {
      WriteFailed();
      break;
    }
    ++written;
    const double d = DateOf(w->rec);
    if (w->earliest == 0 || d < w->earliest) w->earliest = d;
    Count(w, pageId);
  }
  // Without a rewrite no journal entry follows to show the list again.
  if (written == 0) WinEnableWindowUpdate(list, TRUE);
}

void Reverse(Work* w) {
  PageOnShow p;
  if (!LedgerPageOnShow(&p)) return;
  const HWND list = ListOf(p.page);
  if (w->set.Open(hFolder, hAccount) != 0) return;
  WinSendMsg(Frame.Handle(), UM_TIMER_ENABLE, 0, 0);
  Frame.SetProperty(kPropPointer, SPTR_WAIT);
  w->rec.hAccount = hAccount;
  const LONG first = static_cast<SHORT>(SHORT1FROMMP(WinSendMsg(list, LM_QUERYSELECTION, static_cast<MPARAM>(static_cast<USHORT>(LIT_FIRST)), 0)));
  if (first < 0) ReverseAll(w, p.id);
  else ReverseSelected(w, list, first, p.id);
  Frame.SetProperty(kPropPointer, SPTR_ARROW);
  WinSendMsg(Frame.Handle(), UM_TIMER_ENABLE, static_cast<MPARAM>(1), 0);
}

void CommonEnding(Work* w) {
  if (w->earliest != 0) {
    w->rec.sYear = static_cast<short>(GuiYear(w->earliest));
    w->rec.sMonth = static_cast<short>(GuiMonth(w->earliest));
    w->rec.sDay = static_cast<short>(GuiDay(w->earliest));
    w->rec.hAccount = hAccount;
    const short rc = AccountSum(w->set.file(), w->set.info(), w->set.profile(), hFolder, &w->rec);
    if (rc != 0) errorlog(String("tThreadIt : REVERSEAMOUNTS : AccountSum == ") + GuiStr(rc));
  }
  // The book's account is the window thread's, which reads it at any paint: read from here
  // as well, both threads rewrote its texts and amounts at once and corrupted the heap.
  WinPostMsg(Frame.Handle(), UM_BOOK_ACCOUNT, 0, 0);
}

String Upper(const String& s) {
  std::string t = s.str();
  for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return String(t);
}

}  // namespace

void tThreadIt() {
  Work w;
  RecSetText(w.rec.szPayee, "");
  RecSetText(w.rec.szAmount, "");
  RecSetText(w.rec.szBalance, "");
  RecSetText(w.rec.szMemo, "");
  // Park while the loader fills a page: it lets the worker go at a month boundary, or the
  // end of the load does. The worker names itself: the starter may not have stored it yet.
  if (bRecsLoading) {
    ThreadWaiting = Thread::Current();
    if (bRecsLoading) Thread::Sleep();
  }
  w.hook = WinSetHook(GuiAppInfo(), WinQueryQueueHmq(), HK_HELP, HelpHook, 0) != 0;
  const String job = Upper(ThreadItCommand);
  const short domestic = DomesticCurrencyChecked() ? 1 : 0;
  if (job == "RANGEBALANCE") {
    BalanceRange(hFolder, hAccount, &Frame, static_cast<std::int32_t>(Frame.Handle()), static_cast<std::int32_t>(hwndHelp), domestic);
    return;
  }
  if (job == "FORECAST") {
    BalanceForecast(hFolder, hAccount, &Frame, static_cast<std::int32_t>(Frame.Handle()), static_cast<std::int32_t>(hwndHelp), domestic);
    return;
  }
  if (job == "CHEQUEADJUST") {
    BalanceAdjust(hFolder, hAccount, &Frame, static_cast<std::int32_t>(hwndHelp));
    return;
  }
  if (job == "RECALCULATE") {
    if (w.set.Open(hFolder, hAccount) == 0) {
      RecordUpdateBalance(w.set.file(), w.set.info(), w.set.profile(), hFolder, hAccount);
      WinSendMsg(Frame.Handle(), UM_BOOK_REFRESH, 0, 0);
    }
  } else if (job == "FIRST_PAGE" || job == "PREVIOUS_PAGE" || job == "NEXT_PAGE" || job == "LAST_PAGE") {
    if (WinSendMsg(hwndNotebook, BKM_QUERYPAGECOUNT, 0, MPFROM2SHORT(0, BKA_MAJOR)) == 0) return;
    PageTurn(job);
  } else if (job == "REVERSEAMOUNTS") {
    PageOnShow p;
    if (!LedgerPageOnShow(&p)) return;
    Reverse(&w);
  }
  CommonEnding(&w);
}
