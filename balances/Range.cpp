/*
 * Lists an account's transactions between two dates, with later occurrences of postdated items if
 * asked, and works out a running balance for them. RangeCompute first turns records into text
 * lines, then sorts these, then parses them back to rewrite balances and interest amounts. The
 * sort must come before the balances, because a balance builds on the line above it. A stop
 * request is looked at only while records and occurrences are being read.
 */
#include "balances/Range.h"

#include <algorithm>

#include "common/Amounts.h"
#include "common/Dates.h"
#include "isam/high/isamhigh.h"
#include "platform/gui/core/Date.h"
#include "store/AccountSet.h"
#include "store/Accounts.h"
#include "store/Posts.h"
#include "store/RecordLists.h"

namespace {
double DateOf(const _REC& r) { return GuiDateTime(r.sYear, r.sMonth, r.sDay); }
// The text starts with the date key, so this orders by date; lines of one date fall in the order
// of their next fields, number before payee.
bool LineLess(const DetailLine& a, const DetailLine& b) { return String::Compare(a.text, b.text) < 0; }
}  // namespace

short RangeCompute(short card, short account, const RangeInputs& in, std::vector<DetailLine>* lines,
                   DetailWidths* widths) {
  BalancesModuleData& m = BalancesModule();
  lines->clear();
  const double from = GuiDateTime(in.startYear, in.startMonth, in.startDay);
  double to = GuiDateTime(in.endYear, in.endMonth, in.endDay);
  // An exclusive end means the day before: 1 to 10 March lists up to the 9th, and equal dates
  // return kRangeEndBeforeStart.
  if (!in.inclusive) to -= 1.0;
  if (to < from) return kRangeEndBeforeStart;

  _ACCOUNT acct;
  acct.hAccount = account;
  {
    ProfileHandle cache;
    AccountRead(cache.cache(), card, &acct);
  }
  const Scaled rate1 = ForecastRateRead(GuiStrTrim(acct.szInterest1));
  const Scaled rate2 = ForecastRateRead(GuiStrTrim(acct.szInterest2));

  AccountSet set(card, account);
  if (!set.IsOpen()) return kRangeNoFile;

  _LBBOOKITEMS item;
  _REC rec;
  rec.hAccount = account;
  rec.sYear = in.startYear;
  rec.sMonth = in.startMonth;
  rec.sDay = in.startDay;
  short started = 0;
  bool stopped = false;
  while (!stopped && RecordsListFwd(set.file(), set.info(), card, &rec, &started) == 0) {
    if (m.stop.load() != 0) {
      stopped = true;
      break;
    }
    if (rec.lhParent > 0 || rec.bDeleted != 0 || rec.bVoid != 0) continue;
    if (rec.hPost > 0 && !in.includePostdated) continue;
    // Ends the reading at the first record past the end, which relies on records arriving in date
    // order.
    if (DateOf(rec) > to) break;
    if (DateOf(rec) < from) continue;
    RecordFormatReconcileStr(card, &rec, &item, 0, 0, 0, 0, set.profile());
    DetailWidthsRaise(widths, item);
    lines->push_back({DetailLineText(item, rec.hPost > 0 ? kMarkPostdated : kMarkPlain), kLineTransaction});
    if (rec.hPost > 0 && in.expandPostdated) {
      // The dates are stepped on a copy, since rec goes back to RecordsListFwd for the next
      // record.
      _REC copy = rec;
      while (PostIncDate(set.cache(), card, &copy) == 0) {
        if (m.stop.load() != 0) {
          stopped = true;
          break;
        }
        if (DateOf(copy) > to) break;
        RecordFormatReconcileStr(card, &copy, &item, 0, 0, 0, 0, set.profile());
        DetailWidthsRaise(widths, item);
        if (DateOf(copy) >= from) lines->push_back({DetailLineText(item, kMarkPostdated), kLineOccurrence});
      }
    }
  }
  if (stopped) {
    // A stopped range shows nothing: the caller leaves its window hidden.
    return kRangeStopped;
  }
  std::stable_sort(lines->begin(), lines->end(), LineLess);

  if (!lines->empty()) {
    ParseSubItemText((*lines)[0].text, &item);
    // The first line keeps its stored balance as the start: 100.00 followed by amounts of -30.00
    // and 50.00 gives 70.00 and 120.00.
    Scaled running = DollarToScaled(item.szBalance);
    Scaled minimum = running;
    short comparisonMonth = 1;
    for (std::size_t i = 1; i < lines->size(); ++i) {
      DetailLine& line = (*lines)[i];
      ParseSubItemText(line.text, &item);
      if (item.hPost > 0) {
        _POST post;
        post.hPost = item.hPost;
        short deleted = 0;
        if (PostRead(set.cache(), card, &post, &deleted) != 0) {
          post = _POST{};
          deleted = 0;
        }
        if (post.sInterest > 0 && deleted == 0) {
          // Kind 1 takes the balance just before this line, other positive kinds the tracked
          // minimum. The month is switched further down, so an interest line that opens a new
          // month still uses the minimum kept before it.
          const Scaled base = post.sInterest == 1 ? running : minimum;
          const Scaled rate = rate1.IsZero() ? rate2 : rate1;
          Scaled amount = DollarToScaled(item.szAmount) + base * rate;
          amount = ForecastRound(amount, acct.sType);
          item.szAmount = ScaledToDollar(amount, kAmountSigned);
        }
      }
      // Adds the amount as shown, interest included, so that the two columns agree.
      running += DollarToScaled(item.szAmount);
      short y = 0, mo = 0, d = 0;
      DateParse(item.szDate, &y, &mo, &d);
      if (mo != comparisonMonth) {
        comparisonMonth = mo;
        minimum = running;
      } else if (running < minimum) {
        minimum = running;
      }
      item.szBalance = ScaledToDollar(running, kAmountSigned);
      DetailWidthsRaise(widths, item, false);
      line.text = DetailLineText(item, item.sMark);
    }
  }
  return kRangeDone;
}
