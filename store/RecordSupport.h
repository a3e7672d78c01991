#pragma once
// What the transaction functions share beside the record set: which records count toward
// the balances, the per-account applications (change journal, year counters, uncleared
// list), account balance changes, and the window messages to the desk and the books.
#include <cstdint>
#include <optional>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/gui/core/Scaled.h"
#include "platform/gui/core/String.h"
#include "store/Frame.h"
#include "store/TransactionRecord.h"

struct _ACCOUNT;

// Top record: no split parent.
inline bool IsTopRecord(const _REC& r) { return r.lhParent == 0; }
// Counts toward the ending balance and the running balances: a top record that is neither
// deleted nor voided and no longer refers to a postdated item.
inline bool CountsTotal(const _REC& r) {
  return r.lhParent == 0 && r.hPost == 0 && r.bDeleted == 0 && r.bVoid == 0;
}
// Counts toward the forward balance: counted and cleared.
inline bool CountsForward(const _REC& r) { return CountsTotal(r) && r.bCleared != 0; }

// What a write changes in the running balances: a new top record, or a rewrite that changes
// its amount or whether it counts (deleted, voided, postdated, a split's part).
inline bool AmountsMoved(bool isNew, const _REC& stored, const _REC& rec) {
  if (isNew) return IsTopRecord(rec);
  return RecText(stored.szAmount) != RecText(rec.szAmount) || stored.bDeleted != rec.bDeleted ||
         stored.bVoid != rec.bVoid || (stored.hPost == 0) != (rec.hPost == 0) ||
         (stored.lhParent == 0) != (rec.lhParent == 0);
}
// A rewrite that moves the record to another date.
inline bool DateMoved(bool isNew, const _REC& stored, const _REC& rec) {
  return !isNew && std::tie(stored.sYear, stored.sMonth, stored.sDay) != std::tie(rec.sYear, rec.sMonth, rec.sDay);
}
// A record dated before another.
inline bool DatedBefore(const _REC& a, const _REC& b) {
  return std::tie(a.sYear, a.sMonth, a.sDay) < std::tie(b.sYear, b.sMonth, b.sDay);
}

// The amount text as a number (whole smallest units).
Scaled RecAmount(const _REC& r);
// A record's amount field from a value, blank-padded.
void RecSetAmount(char (&field)[21], const Scaled& value);

// A month above 12, or a day that the month lacks: a date no record may carry, new or not
// (the date index would file it where no walk by date expects it). Parts below 1 are the
// writers' own rule.
bool DateImpossible(short year, short month, short day);
// Result of the writers for a date they refuse.
inline constexpr short kRecordDateRefused = -1;
// "year/month/day" of a record, for the writers' log lines.
String RecordDateText(const _REC& r);

// ---- Change journal in "qdhub.ini" ----
// Application AccountApplication(card, account, ".updates"); key HandleKey(handle); value:
// kind (2) | year (2) | previous year (2), little-endian. The store writes it, the book reads
// it, both through this one codec.
enum JournalKind : short { kJournalWritten = 1, kJournalRemoved = -1 };
struct JournalEntry {
  static constexpr std::size_t kSize = 6;
  std::int32_t handle;
  short kind, year, previousYear;
  void encode(std::span<char, kSize> out) const;  // the handle goes into the key
  // nullopt: not a journal value (another size).
  static std::optional<JournalEntry> decode(std::int32_t handle, std::span<const char> in);
};
String JournalApplication(short hFolder, short hAccount);
// The entry under key (a handle's key) of a journal application; nullopt when the value is not
// an entry.
std::optional<JournalEntry> JournalRead(HINI settings, const String& app, const String& key);
// Writes entries in one profile transaction of the settings profile (open settings, or opens
// it for the call when 0). Failures are not reported: the book rereads the whole page later.
void JournalWrite(HINI settings, short hFolder, short hAccount,
                  const std::vector<JournalEntry>& entries);
void JournalWrite(HINI settings, short hFolder, short hAccount, const JournalEntry& entry);

// ---- Card profile applications ----
// Adds delta to a year's count of top records in one read-modify-write of the profile, so
// that two programs counting at once lose no increment. A missing count is 0.
void YearCounterAdd(HINI card, short hFolder, short hAccount, short year, std::int32_t delta);
// Enters a handle in the account's uncleared list, or takes it out (a missing key is fine).
void UnclearedSet(HINI card, short hFolder, short hAccount, std::int32_t handle, bool enter);
// Many handles entered or taken out, in their order, as UnclearedSet makes each: inside the
// caller's update of the card the entries of a run are checked together. False when a
// write did not take (a caller in an update then rolls it back).
bool UnclearedSetMany(HINI card, short hFolder, short hAccount,
                      const std::vector<std::pair<std::int32_t, bool>>& handles);
// The account's uncleared list made exactly `handles`, in their order: where it holds them in
// that order already beside others (a batch's pass), only the others are taken out; written
// anew otherwise.
bool UnclearedReplace(HINI card, short hFolder, short hAccount, const std::vector<std::int32_t>& handles);

// Changes an account's balances in one read-modify-write of the card profile: reads the
// account, lets change edit it, and writes it back, so that the account's other fields (the
// next cheque number) as another program just wrote them are kept. change may return false
// to leave the account unwritten. Returns AccountRead's failure, or AccountWrite's result.
template <typename Change>
short AccountChange(ProfileCache* phIni, short hFolder, short hAccount, Change change);
short AccountChangeImpl(ProfileCache* phIni, short hFolder, short hAccount,
                        bool (*change)(_ACCOUNT&, void*), void* context);

// ---- Window messages ----
// Sends synchronously to a window of this or another program; 0 when there is none.
MRESULT StoreSendMessage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// The desk: "QD [" + text 19 + "]".
HWND DeskWindow();
// An account's book window's title: "QD [" + card name + "] [" + account name + "]" (names
// trimmed). The desk, the editors and the repair find an open book by it.
String BookTitle(const String& cardName, const String& accountName);
// The account's book window; 0 when none is open.
HWND BookWindow(const String& cardName, const String& accountName);

// ---- template definitions ----
template <typename Change>
short AccountChange(ProfileCache* phIni, short hFolder, short hAccount, Change change) {
  return AccountChangeImpl(
      phIni, hFolder, hAccount,
      [](_ACCOUNT& a, void* c) -> bool { return (*static_cast<Change*>(c))(a); }, &change);
}
