/*
 * Turns an account's uncleared records into display lines, and recomputes the ending balance from
 * text when some of them are taken out. The two functions meet in the reversed field: the loader
 * writes it with GuiStr and the balance function reads it back with GuiVal, so both sides must
 * stay in smallest units.
 */
#include "balances/Adjust.h"

#include "common/Amounts.h"
#include "isam/high/isamhigh.h"
#include "store/AccountSet.h"
#include "store/Accounts.h"
#include "store/Uncleared.h"

AdjustList AdjustListLoad(short card, short account) {
  AdjustList out;
  ProfileHandle cache;
  _ACCOUNT acct;
  acct.hAccount = account;
  AccountRead(cache.cache(), card, &acct);
  out.ending = acct.iEnd;
  out.endingText = ScaledToDollar(acct.iEnd, kAmountSigned);
  AccountSet set(cache.cache(), card, account);
  if (set.IsOpen()) {
    _REC rec;
    rec.hAccount = account;
    short started = 0;
    String remaining;
    Scaled sum;
    while (RecordsListUncleared(set.file(), set.info(), set.profile(), card, &rec, &started, &remaining) == 0) {
      if (rec.bDeleted != 0 || rec.bVoid != 0 || rec.bCleared != 0 || rec.hPost > 0 || rec.lCheq <= 0)
        continue;
      const Scaled amount = GuiVal(RecText(rec.szAmount));
      // Added only after the filter, so skipped records never show in the running total: amounts
      // -1000 and -2500 give sums of -1000 and -3500.
      sum += amount;
      AdjustLine line;
      line.handle = rec.lhRec;
      line.year = rec.sYear;
      line.month = rec.sMonth;
      line.day = rec.sDay;
      line.cheque = static_cast<std::uint32_t>(rec.lCheq);
      line.payee = GuiStrTrim(RecText(rec.szPayee));
      line.amount = ScaledToDollar(amount, kAmountMagnitude);
      line.total = ScaledToDollar(sum, kAmountMagnitude);
      line.reversed = GuiStr(-amount);
      out.lines.push_back(std::move(line));
    }
  }
  return out;
}

String AdjustSelectedBalance(const String& endingText, const std::vector<String>& selectedReversed) {
  Scaled a = DollarToScaled(endingText);
  // An ending balance of 10000 units and a cheque of -2500, passed as "2500", give 12500.
  for (const String& r : selectedReversed) a += GuiVal(r);
  return ScaledToDollar(a, kAmountSigned);
}
