#pragma once
// What a stop test asks of an account once it is opened again: whether its stored figures
// (running balances, ending and forward balances, year counters, uncleared list) agree with
// its records.
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/gui/core/String.h"
#include "platform/prf/Prf.h"
#include "store/Accounts.h"
#include "store/Balances.h"
#include "store/Frame.h"
#include "store/ProfileRecords.h"
#include "store/RecordSupport.h"
#include "store/TransactionRecord.h"
#include "store/Uncleared.h"

namespace store_test {

// The faults of the account's stored figures against its records (in the date index's order),
// each followed by "; "; empty when they agree. Counters are looked at from firstYear to
// lastYear.
inline std::string AccountFiguresFaults(const std::vector<_REC>& inOrder, short file, AInfo* info,
                                        ProfileCache* cache, short card, short account, short firstYear,
                                        short lastYear) {
  std::string error;
  std::map<short, std::int32_t> years;
  std::set<std::int32_t> uncleared;
  Scaled running, cleared;
  for (const _REC& r : inOrder) {
    if (CountsTotal(r)) running += RecAmount(r);
    if (CountsForward(r)) cleared += RecAmount(r);
    if (IsTopRecord(r)) ++years[r.sYear];
    if (IsTopRecord(r) && r.bCleared == 0) uncleared.insert(r.lhRec);
    _REC b = r;
    std::memcpy(b.szAmount, r.szBalance, sizeof b.szAmount);
    if (CountsTotal(r) && !(RecAmount(b) == running))
      error += "running balance of " + GuiStrTrim(RecText(r.szPayee)).str() + "; ";
  }
  _ACCOUNT a;
  a.hAccount = account;
  AccountRead(cache, card, &a);
  if (!(a.iEnd == running)) error += "ending " + a.iEnd.Text().str() + " for " + running.Text().str() + "; ";
  if (!(a.iFor == cleared)) error += "forward " + a.iFor.Text().str() + " for " + cleared.Text().str() + "; ";
  const HINI profile = static_cast<HINI>(*cache);
  for (short year = firstYear; year <= lastYear; ++year) {
    char v[4] = {};
    PrfGetStruct(profile, AccountApplication(card, account, kRecordsSuffix), GuiStr(year), v, 4, 1);
    if (GetLong(v) != years[year])
      error += "counter of " + std::to_string(year) + " " + std::to_string(GetLong(v)) + " for " +
               std::to_string(years[year]) + "; ";
  }
  std::set<std::int32_t> listed;
  _REC u;
  u.hAccount = account;
  short started = 0;
  String remaining;
  while (RecordsListUncleared(file, info, *cache, card, &u, &started, &remaining) == 0) listed.insert(u.lhRec);
  if (listed != uncleared)
    error += "uncleared list of " + std::to_string(listed.size()) + " for " + std::to_string(uncleared.size()) + "; ";
  return error;
}

}  // namespace store_test
