// Running balances of a page. A line is built with the balance the record store keeps with
// its record; in date order the balance is carried forward from an anchor above the lines
// made from postdated set-ups, in another order it is computed from the lines as shown.
// Only the texts in memory change; nothing is written to the record file.
#include <algorithm>
#include <cstring>

#include "ledger/Ledger.h"
#include "ledger/Book.h"
#include "platform/gui/core/Scaled.h"
#include "store/AccountSet.h"
#include "store/RecordLists.h"

namespace {

bool Counts(const _LEDGERLINE* line) { return line && !line->bDeleted && !line->bVoid && line->lSplit != -1; }

Scaled Amount(const char* text) { return GuiVal(String(std::string(text, strnlen(text, 21)))); }

void BalanceWrite(_LEDGERLINE* line, const Scaled& b) {
  const std::string t = b.ToString().substr(0, sizeof line->szBalance - 1);  // a sign and 20 digits, whole
  std::memcpy(line->szBalance, t.c_str(), t.size() + 1);
}

struct PointerWait {
  PointerWait() { Frame.SetProperty(kPropPointer, SPTR_WAIT); }
  ~PointerWait() { Frame.SetProperty(kPropPointer, SPTR_ARROW); }
};

}  // namespace

void LedgerBalancesRefreshPage(const PageOnShow& page) {
  if (!page.page || page.page->hwndList == 0 || page.page->sYear < 1) return;
  const HWND list = ListOf(page.page);
  const LONG n = static_cast<LONG>(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0));
  if (n <= 0) return;
  // The anchor: the top line of the lowest run of ten lines not made from postdated set-ups,
  // or the topmost such line when there is no run of ten.
  LONG anchor = -1;
  Scaled b;
  int run = 0;
  for (LONG i = n - 1; i >= 0; --i) {
    _LEDGERLINE* line = LineOf(list, i);
    if (!line) continue;
    if (line->bPostdated) {
      run = 0;
      continue;
    }
    anchor = i;
    b = Amount(line->szBalance);
    if (++run == 10) break;
  }
  if (anchor < 0) {
    // Every line came from a postdated set-up: go on from the last line of the nearest
    // earlier year's page.
    bool found = false;
    for (const PageOnShow& p : LedgerPages()) {
      if (p.page->sYear >= page.page->sYear) continue;
      const HWND earlier = ListOf(p.page);
      const LONG m = static_cast<LONG>(WinSendMsg(earlier, LM_QUERYITEMCOUNT, 0, 0));
      if (m <= 0) return;
      _LEDGERLINE* last = LineOf(earlier, m - 1);
      if (!last) return;
      b = Amount(last->szBalance);
      found = true;
      break;
    }
    if (!found) return;
  }
  // A postdated line above the last dated one adds nothing: it shows the balance above it.
  // Only those after the last dated line project the balance they will bring. (Counted
  // forward, one refreshed while the page held no dated line below it kept that count later.)
  LONG lastDated = -1;
  for (LONG i = n - 1; i > anchor && lastDated < 0; --i)
    if (_LEDGERLINE* line = LineOf(list, i); line && !line->bPostdated) lastDated = i;
  for (LONG i = anchor + 1; i < n; ++i) {
    _LEDGERLINE* line = LineOf(list, i);
    if (!Counts(line)) continue;
    if (!line->bPostdated || i > lastDated) b += Amount(line->szAmount);
    BalanceWrite(line, b);
  }
}

void LedgerBalancesRecalcPage(const PageOnShow& page) {
  if (!page.page || page.page->hwndList == 0 || page.page->sYear < 1) return;
  const HWND list = ListOf(page.page);
  const short year = page.page->sYear;
  const std::int32_t m = page.page->sSort != 0 ? page.page->bSortedBalance : 0;
  PointerWait wait;
  if (m == 1) {
    AccountSet set(hFolder, hAccount);
    if (!set.IsOpen()) return;
    // The opening balance: the balance after the last record before the year.
    Scaled b;
    _REC r;
    r.hAccount = hAccount;
    r.sYear = static_cast<short>(year - 1);
    short started = 0;
    if (RecordsListBck(set.file(), set.info(), hFolder, &r, &started) == 0) b = GuiVal(GuiStrTrim(RecText(r.szBalance)));
    set.Close();
    const LONG n = static_cast<LONG>(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0));
    if (n <= 0) return;
    WinEnableWindowUpdate(list, FALSE);
    for (LONG i = 0; i < n; ++i) {
      _LEDGERLINE* line = LineOf(list, i);
      if (!Counts(line) || line->bPostdated) continue;
      b += Amount(line->szAmount);
      BalanceWrite(line, b);
    }
    WinShowWindow(list, TRUE);
    return;
  }
  // Subtotals per group of equal keys; keys that read as numbers above 0 (dates, cheque
  // numbers) run on across groups.
  const LONG n = static_cast<LONG>(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0));
  if (n <= 0) return;
  String k = "";
  Scaled b;
  for (LONG i = 0; i < n; ++i) {
    _LEDGERLINE* line = LineOf(list, i);
    if (!Counts(line) || line->bPostdated) continue;
    char text[257] = {};
    WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(static_cast<USHORT>(i), sizeof text), reinterpret_cast<MPARAM>(text));
    const String t = text;
    const Scaled amount = Amount(line->szAmount);
    if (GuiVal(t) > Scaled(0)) b = k.IsEmpty() ? amount : b + amount;
    else b = k != GuiStrTrim(t) ? amount : b + amount;
    k = GuiStrTrim(t);
    BalanceWrite(line, b);
  }
  WinShowWindow(list, TRUE);
}

void LedgerBalancesRefresh() {
  PageOnShow p;
  if (LedgerPageOnShow(&p)) LedgerBalancesRefreshPage(p);
}

void LedgerBalancesRecalc() {
  PageOnShow p;
  if (LedgerPageOnShow(&p)) LedgerBalancesRecalcPage(p);
}
