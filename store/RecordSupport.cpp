/*
 * Converts record fields to values and text, and keeps what surrounds an account's records in two
 * profiles. The journal goes to the settings profile; year counts, uncleared handles and balances
 * go to the card profile, under application names built from card and account. Most card functions
 * take an open profile and do nothing when it is 0, while the balance change opens it through the
 * cache and brackets its read and write in one update. The last functions find windows by title
 * and send to them.
 */
#include "store/RecordSupport.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "store/Accounts.h"
#include "store/LanguageText.h"
#include "store/ProfileRecords.h"

#include "platform/pm/pmwin.h"

Scaled RecAmount(const _REC& r) { return GuiVal(RecText(r.szAmount)); }

void RecSetAmount(char (&field)[21], const Scaled& value) { RecSetText(field, value.Text()); }

String RecordDateText(const _REC& r) {
  return GuiStr(r.sYear) + String("/") + GuiStr(r.sMonth) + String("/") + GuiStr(r.sDay);
}

// GetMaxDay is asked only for months 1 to 12, so a month below 1 gives false whatever the day.
// 2023/2/30 is impossible because 30 exceeds the 28 days of that month.
bool DateImpossible(short year, short month, short day) {
  return month > 12 || (month >= 1 && day > GetMaxDay(year, month));
}

void JournalEntry::encode(std::span<char, kSize> out) const {
  PutShort(out.data(), kind);
  PutShort(out.data() + 2, year);
  PutShort(out.data() + 4, previousYear);
}

std::optional<JournalEntry> JournalEntry::decode(std::int32_t handle, std::span<const char> in) {
  if (in.size() != kSize) return std::nullopt;
  return JournalEntry{handle, GetShort(in.data()), GetShort(in.data() + 2), GetShort(in.data() + 4)};
}

String JournalApplication(short hFolder, short hAccount) {
  return AccountApplication(hFolder, hAccount, kUpdatesSuffix);
}

std::optional<JournalEntry> JournalRead(HINI settings, const String& app, const String& key) {
  char value[JournalEntry::kSize];
  static_assert(JournalEntry::kSize == 2 * 3, "three shorts, as the profile is asked for them");
  if (PrfGetStruct(settings, app, key, value, 2, 3) != 0) return std::nullopt;
  // Keys are the store's HandleKey: decimal, read back as the book always has.
  const auto handle = static_cast<std::int32_t>(std::strtol(key.c_str(), nullptr, 10));
  // A key that does not begin with a number gives handle 0 here, not nullopt; only the value
  // decides whether there is an entry.
  return JournalEntry::decode(handle, value);
}

void JournalWrite(HINI settings, short hFolder, short hAccount,
                  const std::vector<JournalEntry>& entries) {
  if (entries.empty()) return;
  const HINI h = settings != 0 ? settings : PrfOpen(kSettingsProfile);
  if (h == 0) return;
  const String app = JournalApplication(hFolder, hAccount);
  // One transaction for the whole batch: a pass over a large account journals every record,
  // and one commit per key would take minutes.
  const bool batch = entries.size() > 1 && PrfBeginUpdate(h);
  std::vector<std::pair<std::string, std::string>> values;
  values.reserve(entries.size());
  for (const JournalEntry& e : entries) {
    char value[JournalEntry::kSize];
    e.encode(value);
    values.emplace_back(HandleKey(e.handle).str(), std::string(value, sizeof value));
  }
  PrfWriteProfileDataMany(h, app.c_str(), values);
  // Ended only when this call began it: batch stays false for a single entry or when
  // PrfBeginUpdate did not succeed, and the values are then written without it.
  if (batch) PrfEndUpdate(h, true);
  // A profile the caller passed in stays open; only the one opened above is closed.
  if (settings == 0) PrfClose(h);
}

void JournalWrite(HINI settings, short hFolder, short hAccount, const JournalEntry& entry) {
  JournalWrite(settings, hFolder, hAccount, std::vector<JournalEntry>{entry});
}

void YearCounterAdd(HINI card, short hFolder, short hAccount, short year, std::int32_t delta) {
  if (card == 0) return;
  const String app = AccountApplication(hFolder, hAccount, kRecordsSuffix);
  const String key = GuiStr(year);
  // The sum is made inside the callback, on the value as the profile holds it at that moment. A
  // stored 41 with delta -1 becomes 40; a value that is not 4 bytes long counts as 0. A count that
  // falls to 0 stays as an entry.
  PrfUpdateProfileData(card, app.c_str(), key.c_str(), [delta](std::string& value, bool present) {
    std::int32_t count = 0;
    if (present && value.size() == 4) count = GetLong(value.data());
    char out[4];
    PutLong(out, count + delta);
    value.assign(out, 4);
    return true;
  });
}

void UnclearedSet(HINI card, short hFolder, short hAccount, std::int32_t handle, bool enter) {
  if (card == 0) return;
  const String app = AccountApplication(hFolder, hAccount, kUnclearedSuffix);
  if (enter) {
    char value[4];
    PutLong(value, handle);
    PrfPutStruct(card, app, HandleKey(handle), value, 4, 1);
  } else {
    PrfDeleteKey(card, app, HandleKey(handle));
  }
}

// For 5 in, 7 in, 5 out, 9 in, the entries 5 and 7 are written together, 5 is deleted, then 9 is
// written. Deleting 5 before the gathered entries were written would leave it in the list.
bool UnclearedSetMany(HINI card, short hFolder, short hAccount,
                      const std::vector<std::pair<std::int32_t, bool>>& handles) {
  if (card == 0) return false;
  const String app = AccountApplication(hFolder, hAccount, kUnclearedSuffix);
  // Entries go together; a key taken out ends the entries before it, so the order holds.
  std::vector<std::pair<std::string, std::string>> entries;
  bool written = true;
  const auto enterGathered = [&] {
    if (entries.empty()) return;
    written = PrfWriteProfileDataMany(card, app.c_str(), entries) && written;
    entries.clear();
  };
  for (const auto& [handle, enter] : handles) {
    if (!enter) {
      enterGathered();
      // The call stands left of the && so that it still runs after an earlier failure; one failure
      // makes the result false but stops nothing.
      written = PrfDeleteKey(card, app, HandleKey(handle)) == 0 && written;
      continue;
    }
    char value[4];
    PutLong(value, handle);
    entries.emplace_back(HandleKey(handle).str(), std::string(value, sizeof value));
  }
  enterGathered();
  return written;
}

bool UnclearedReplace(HINI card, short hFolder, short hAccount, const std::vector<std::int32_t>& handles) {
  if (card == 0) return false;
  const String app = AccountApplication(hFolder, hAccount, kUnclearedSuffix);
  std::vector<std::string> wanted;
  wanted.reserve(handles.size());
  for (const std::int32_t handle : handles) wanted.push_back(HandleKey(handle).str());
  // The list as it stands with keys of records it should not hold taken out (a batch enters
  // void ones): when what is left is the wanted list in its order, only those go. (Keys are
  // unique: a wanted key out of its place is never met again, and the list is written anew.)
  const std::vector<String> stored = PrfKeyNames(card, app);
  // These point into stored, which must stay unchanged until the deletions are done.
  std::vector<const String*> extra;
  std::size_t matched = 0;
  // With 4, 9, 6, 8 stored and 4, 6 wanted, both are matched and 9 and 8 are extra. With 6, 4
  // stored, only 4 is matched and the list is rebuilt. An empty wanted list matches at once, so
  // every stored key is extra and is deleted.
  for (const String& key : stored) {
    if (matched < wanted.size() && key.str() == wanted[matched]) ++matched;
    else extra.push_back(&key);
  }
  if (matched == wanted.size()) {
    bool written = true;
    for (const String* key : extra) written = PrfDeleteKey(card, app, *key) == 0 && written;
    return written;
  }
  // Dropping the whole application also removes keys that are not among the handles, which writing
  // the new entries alone would leave behind.
  bool written = PrfDeleteApp(card, app) == 0;
  std::vector<std::pair<std::string, std::string>> entries;
  entries.reserve(handles.size());
  for (std::size_t i = 0; i < handles.size(); ++i) {
    char value[4];
    PutLong(value, handles[i]);
    // The key texts are moved out, which is possible only because the comparison above no longer
    // needs them.
    entries.emplace_back(std::move(wanted[i]), std::string(value, sizeof value));
  }
  if (!entries.empty()) written = PrfWriteProfileDataMany(card, app.c_str(), std::move(entries)) && written;
  return written;
}

short AccountChangeImpl(ProfileCache* phIni, short hFolder, short hAccount,
                        bool (*change)(_ACCOUNT&, void*), void* context) {
  if (CardProfileOpen(phIni, hFolder) != kStoreOk) return kStoreRefused;
  const HINI h = static_cast<HINI>(*phIni);
  // Begun before the read, so that the read, the edit and the write-back fall within one update.
  const bool inUpdate = PrfBeginUpdate(h);
  _ACCOUNT account;
  account.hAccount = hAccount;
  short r = AccountRead(phIni, hFolder, &account);
  if (r == kStoreOk && change(account, context)) r = AccountWrite(phIni, hFolder, &account);
  // When change returns false, r is still kStoreOk and the update ends as a success with nothing
  // written by this function; a failed read or write ends it with false.
  if (inUpdate) PrfEndUpdate(h, r == kStoreOk);
  return r;
}

// A result of 0 can also be the window's own answer, so it does not prove that no window was
// there.
MRESULT StoreSendMessage(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (hwnd == 0) return 0;
  return WinSendMsg(hwnd, msg, mp1, mp2);
}

HWND DeskWindow() { return GetHWND(String("QD [") + StrFromTable(kDeskTitleText) + String("]")); }

// "Home" and "Cash" give "QD [Home] [Cash]". BookWindow searches by this same text, so a change of
// the format changes which windows it finds.
String BookTitle(const String& cardName, const String& accountName) {
  return String("QD [") + GuiStrTrim(cardName) + String("] [") + GuiStrTrim(accountName) + String("]");
}

HWND BookWindow(const String& cardName, const String& accountName) {
  return GetHWND(BookTitle(cardName, accountName));
}
