#include "balances/Adjust.h"

#include "balances/OpenedSet.h"
#include "common/Amounts.h"
#include "isam/high/isamhigh.h"
#include "store/Accounts.h"
#include "store/RecordFile.h"
#include "store/Uncleared.h"

AdjustList AdjustListLoad(short card, short account) {
  AdjustList out;
  ProfileCache cache = 0;
  _ACCOUNT acct;
  acct.hAccount = account;
  AccountRead(&cache, card, &acct);
  out.ending = acct.iEnd;
  out.endingText = ScaledToDollar(acct.iEnd, kAmountSigned);
  short file = 0;
  AInfo info{};
  const OpenedSet opened(&cache, &file);
  if (RecordOpenFile(&file, &info, &cache, card, account) == 0) {
    _REC rec;
    rec.hAccount = account;
    short started = 0;
    String remaining;
    Scaled sum;
    while (RecordsListUncleared(file, &info, cache, card, &rec, &started, &remaining) == 0) {
      if (rec.bDeleted != 0 || rec.bVoid != 0 || rec.bCleared != 0 || rec.hPost > 0 || rec.lCheq <= 0)
        continue;
      const Scaled amount = GuiVal(RecText(rec.szAmount));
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
  for (const String& r : selectedReversed) a += GuiVal(r);
  return ScaledToDollar(a, kAmountSigned);
}
