/*
 * Computes an account's forecast as a list of text lines, in two passes with a sort between them.
 * The listing pass walks the records, adds lines for those that count and for the later dates of
 * postdated ones, and lays out unfilled month-end lines when a rate is given. The balance pass
 * depends on the sorted order, since it carries a running balance from line to line and rewrites
 * the lines after the first with their new figures. Both passes watch the module's stop request.
 * The rate readers serve the dialog as well, so that a field and the computation read a rate
 * alike.
 */
#include "balances/Forecast.h"

#include <algorithm>

#include "common/Amounts.h"
#include "common/National.h"
#include "isam/high/isamhigh.h"
#include "platform/gui/core/Date.h"
#include "store/AccountSet.h"
#include "store/Accounts.h"
#include "store/LanguageText.h"
#include "store/Posts.h"
#include "store/RecordLists.h"

namespace {

bool WrittenAsPercentage(const String& t) {
  const String& sep = CommonNational().decimal;
  return GuiStrSearch(t, "%") >= 0 || GuiStrSearch(t, ".") >= 0 ||
         (!sep.IsEmpty() && GuiStrSearch(t, sep) >= 0);
}

// The percentage written in the text as a fraction: "4.5%" -> 0.045.
Scaled PercentageAsFraction(const String& t) {
  std::string s;
  const std::string sep = CommonNational().decimal.str();
  const std::string& in = t.str();
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (!sep.empty() && in.compare(i, sep.size(), sep) == 0) {
      s += '.';
      // The loop's own step skips the separator's last character.
      i += sep.size() - 1;
    } else if (in[i] != ' ' && in[i] != '%') {
      s += in[i];
    }
  }
  return (GuiVal(String(s)) / Scaled(100)).Normalized();
}

double DateOf(const _REC& r) { return GuiDateTime(r.sYear, r.sMonth, r.sDay); }

bool LineLess(const DetailLine& a, const DetailLine& b) { return String::Compare(a.text, b.text) < 0; }

}  // namespace

Scaled ForecastRateRead(const String& fieldText) {
  const String t = GuiStrTrim(fieldText);
  if (WrittenAsPercentage(t)) {
    const Scaled f = PercentageAsFraction(t);
    // A rate of 100 percent or more has no digits-after-the-point form: read as the field.
    if (f < Scaled(1)) return f;
  }
  return GuiVal(String(".") + t);
}

String ForecastRateDigits(const String& fieldText) {
  const String t = GuiStrTrim(fieldText);
  std::string digits;
  if (WrittenAsPercentage(t)) {
    const Scaled f = PercentageAsFraction(t);
    if (f < Scaled(1) && f.Sign() >= 0) {
      if (f.IsZero()) return String("0");
      const std::string s = f.ToString();  // "0.045"
      const std::size_t point = s.find('.');
      return String(point == std::string::npos ? std::string("0") : s.substr(point + 1));
    }
  }
  for (char c : t.str())
    if (c >= '0' && c <= '9') digits += c;
  return String(digits);
}

// A value of 1234.56 smallest units becomes 12.3456; a credit card account gets 12.35, so 1235,
// and a bank account 12.34, so 1234.
Scaled ForecastRound(const Scaled& value, short accountType) {
  if (value.IsZero()) return value;
  const Scaled v = value / Scaled(100);
  if (v.IsZero()) return v;
  const short rounding = (accountType == kAccountCreditCard || accountType == kAccountLiability) ? 1 : 0;
  return DecimalPointToScaled(GuiStr(v), rounding, 0);
}

// With a minimum of 100000, a base of 99999 takes rate 1 and a base of 100000 takes rate 2.
Scaled ForecastRateForBase(const ForecastInputs& in, const Scaled& base) {
  if (in.minimumRequired.IsZero()) return in.rate1.IsZero() ? in.rate2 : in.rate1;
  return base < in.minimumRequired ? in.rate1 : in.rate2;
}

short ForecastCompute(short card, short account, const ForecastInputs& in,
                      std::vector<DetailLine>* lines, DetailWidths* widths) {
  BalancesModuleData& m = BalancesModule();
  lines->clear();
  _ACCOUNT acct;
  acct.hAccount = account;
  {
    ProfileHandle cache;
    AccountRead(cache.cache(), card, &acct);  // a failed read leaves type 0 for the rounding
  }
  AccountSet set(card, account);
  if (!set.IsOpen()) return kForecastNoFile;

  const double to = GuiDateTime(in.toYear, in.toMonth, in.toDay);
  const bool anyRate = !in.rate1.IsZero() || !in.rate2.IsZero();
  _LBBOOKITEMS item;
  _REC rec;
  rec.hAccount = account;
  rec.sYear = in.fromYear;
  rec.sMonth = in.fromMonth;
  // Day 0 lies before the first of the month, so the listing begins at the month's start and
  // in.fromDay plays no part.
  rec.sDay = 0;
  short started = 0;
  bool first = true;
  bool stopped = false;

  // ---- Listing pass ----
  while (!stopped && RecordsListFwd(set.file(), set.info(), card, &rec, &started) == 0) {
    if (m.stop.load() != 0) {
      stopped = true;
      break;
    }
    // Month ends are laid out once, when the first record turns up, counting from that record's
    // month; a listing without records gets none. With a first record on 15 November and To on 31
    // January, they fall on 30 November, 31 December and 31 January. This comes before the skip
    // test below, so even a deleted or void record sets it off.
    if (first) {
      first = false;
      if (anyRate) {
        short y = rec.sYear, mo = rec.sMonth;
        // The first month end stands even when it lies after To.
        for (;;) {
          _REC placeholder;
          placeholder.hAccount = account;
          placeholder.sYear = y;
          placeholder.sMonth = mo;
          placeholder.sDay = GetMaxDay(y, mo);
          RecSetText(placeholder.szPayee, kMonthEndPlaceholder);
          RecordFormatReconcileStr(card, &placeholder, &item, 0, 0, 0, 0, set.profile());
          item.szKey += String("1");
          lines->push_back({DetailLineText(item, kMarkPlain), kLineMonthEnd});
          if (++mo > 12) {
            mo = 1;
            ++y;
          }
          if (GuiDateTime(y, mo, GetMaxDay(y, mo)) > to) break;
        }
      }
    }
    // Ends the listing outright, which relies on the records arriving in date order.
    if (DateOf(rec) > to) break;
    if (rec.lhParent > 0 || rec.bDeleted != 0 || rec.bVoid != 0) continue;

    RecordFormatReconcileStr(card, &rec, &item, 0, 0, 0, 0, set.profile());
    DetailWidthsRaise(widths, item);
    const short mark = rec.hPost > 0 ? kMarkPostdated : kMarkPlain;
    lines->push_back({DetailLineText(item, mark), kLineTransaction});

    if (rec.hPost > 0) {
      // RecordsListFwd goes on from rec, so the later dates are stepped through on a copy.
      _REC copy = rec;
      for (;;) {
        if (PostIncDate(set.cache(), card, &copy) != 0) break;  // once-only items have no next
        if (m.stop.load() != 0) {
          stopped = true;
          break;
        }
        if (DateOf(copy) > to) break;
        RecordFormatReconcileStr(card, &copy, &item, 0, 0, 0, 0, set.profile());
        DetailWidthsRaise(widths, item);
        lines->push_back({DetailLineText(item, kMarkPostdated), kLineOccurrence});
      }
    }
  }
  // The list is kept in the order of its texts: the date key leads, a month end's key
  // carries a "1" so that it follows that day's transactions.
  std::stable_sort(lines->begin(), lines->end(), LineLess);
  // With fewer than two lines there is no balance to carry forward. A stopped listing leaves here
  // too, already sorted.
  if (stopped || lines->size() < 2) {
    return stopped ? kForecastStopped : kForecastDone;
  }

  // ---- Balance pass ----
  ParseSubItemText((*lines)[0].text, &item);
  Scaled running = DollarToScaled(item.szBalance);
  Scaled monthMinimum = running;
  Scaled accumulator = in.compound ? in.carried : Scaled(0);
  // 1 means no transaction since the last month end, so the next one starts a new minimum; 2 means
  // a minimum is under way.
  int monthEndState = 1;
  const String textMinimum = StrFromTable(kTextInterestMinimum);
  const String textInterest = StrFromTable(kTextInterest);
  for (std::size_t i = 1; i < lines->size(); ++i) {
    if (m.stop.load() != 0) {
      stopped = true;
      break;
    }
    DetailLine& line = (*lines)[i];
    ParseSubItemText(line.text, &item);
    if (item.hPost > 0) {
      _POST post;
      post.hPost = item.hPost;
      short deleted = 0;
      // A read that fails leaves the item zeroed: no interest payment.
      if (PostRead(set.cache(), card, &post, &deleted) != 0) {
        post = _POST{};
        deleted = 0;
      }
      // An sInterest of 1 takes the balance before this line as the base, a higher value the
      // month's minimum. With an amount of 5000, a rate of 0.01 and a base of 200000, the line
      // comes to 5000 + 2000 = 7000.
      if (deleted == 0 && post.sInterest > 0) {
        const Scaled rate = in.rate1.IsZero() ? in.rate2 : in.rate1;
        const Scaled base = post.sInterest == 1 ? running : monthMinimum;
        Scaled amount = DollarToScaled(item.szAmount) + rate * base;
        amount = ForecastRound(amount, acct.sType);
        item.szAmount = ScaledToDollar(amount, kAmountSigned);
      }
    }
    if (line.kind == kLineMonthEnd) {
      if (in.minimumMonthly) {
        if (monthMinimum > Scaled(0)) accumulator += ForecastRateForBase(in, monthMinimum) * monthMinimum;
        item.szPayee = textMinimum;
      } else {
        // Only a balance above zero earns interest. With 500 carried in, a balance of 200000 and a
        // rate of 0.01, the accumulator reaches 2500 and the balance rises to 202500.
        if (running > Scaled(0)) accumulator += ForecastRateForBase(in, running) * running;
        item.szPayee = textInterest;
      }
      accumulator = ForecastRound(accumulator, acct.sType);
      running += accumulator;
      item.szAmount = ScaledToDollar(accumulator, kAmountMagnitude);
      if (!in.compound) accumulator = Scaled(0);
      monthEndState = 1;
    } else {
      running += DollarToScaled(item.szAmount);
      if (monthEndState == 1 || running < monthMinimum) monthMinimum = running;
      monthEndState = 2;
    }
    item.szBalance = ScaledToDollar(running, kAmountSigned);
    DetailWidthsRaise(widths, item, false);
    line.text = DetailLineText(item, item.sMark);
  }
  return stopped ? kForecastStopped : kForecastDone;
}
