// What a test driving the book from another process reads of its pages: the lines are drawn
// by the book itself, so no control holds their texts. Asked only over the remote drive,
// which is off unless a test switches it on.
#include "ledger/Ledger.h"
#include "platform/pm/pmtest.h"

namespace {

// "pages": one line per year page, its year and how many lines it lists. "lines": the lines
// of the page on show, top to bottom: record handle, date, number, payee, category, amount,
// running balance, split state (0 none, 1 folded, 2 open, -1 a split line), void,
// postdated, cleared; fields joined by tabs.
std::string Pages(const std::vector<std::string>&) {
  std::string out;
  for (const PageOnShow& p : LedgerPages()) {
    const HWND list = ListOf(p.page);
    out += std::to_string(p.page->sYear) + "\t" +
           std::to_string(static_cast<LONG>(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0))) + "\n";
  }
  return out;
}

std::string Lines(const std::vector<std::string>&) {
  PageOnShow p;
  if (!LedgerPageOnShow(&p)) return "";
  const HWND list = ListOf(p.page);
  const LONG n = static_cast<LONG>(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0));
  std::string out;
  for (LONG i = 0; i < n; ++i) {
    const _LEDGERLINE* l = LineOf(list, i);
    if (!l) continue;
    out += std::to_string(l->lhRec) + "\t" + l->szDate + "\t" + l->szNumber + "\t" + l->szPayee + "\t" + l->szCategory +
           "\t" + l->szAmount + "\t" + l->szBalance + "\t" + std::to_string(l->lSplit) + "\t" + std::to_string(l->bVoid) +
           "\t" + std::to_string(l->bPostdated) + "\t" + std::to_string(l->bCleared) + "\n";
  }
  return out;
}

const bool registered = [] {
  pmtest::RegisterRemoteQuery("pages", Pages);
  pmtest::RegisterRemoteQuery("lines", Lines);
  return true;
}();

}  // namespace
