// Rewriting the records of the editor's card that refer to a code, a class or a postdated
// item, before the item goes: with the reference removed, or unchanged so that every open
// book redraws them through the change journal.
#include "posting/entry/Entry.h"
#include "store/AccountSet.h"
#include "store/Accounts.h"
#include "store/RecordLists.h"
#include "store/RecordWrite.h"

short ItemUpdateRecords(std::int32_t item, short kind, short clear) {
  using Walker = short (*)(short, AInfo*, short, _REC*, short*);
  Walker walk = nullptr;
  std::int32_t _REC::*field = nullptr;
  switch (kind) {
    case 0: walk = RecordsListCode; field = &_REC::hCode; break;
    case 2: walk = RecordsListClass; field = &_REC::hClass; break;
    case 3: walk = RecordsListPost; field = &_REC::hPost; break;
    default: break;
  }
  const short card = Entry().hFolder;
  ProfileHandle cards;
  _ACCOUNT acct;
  short started = 0;
  String keys;
  short result = 0;
  while (result == 0 && AccountsList(cards.cache(), card, &acct, &started, &keys, 1) == 0) {
    AccountSet set(card, acct.hAccount);
    if (set.IsOpen() && walk) {
      _REC rec;
      rec.hAccount = acct.hAccount;
      rec.*field = item;
      short walking = 0;
      // The walk is read to its end first: rewriting a record while its key is walked
      // could move the walk past records not yet visited.
      std::vector<_REC> found;
      while (walk(set.file(), set.info(), card, &rec, &walking) == 0)
        if (rec.*field == item) found.push_back(rec);
      for (_REC& r : found) {
        if (clear) r.*field = 0;
        r.hAccount = acct.hAccount;
        if (RecordWrite(set.file(), set.info(), set.profile(), card, &r, 1) != 0) {
          result = 1;
          break;
        }
      }
    }
  }
  return result;
}
