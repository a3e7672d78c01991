/*
 * Builds a scratch installation holding one card, opens a record set for each account a test
 * makes, and hands out the file handle and key data the transaction functions take. SetUp prepares
 * the directories, the module settings and the card. MakeAccount has to come before the helpers
 * that look an account up in sets_, because at() throws for an unknown one. The other helpers go
 * to the record file and the profiles directly, so a test can compare what was stored with what a
 * function returned. TearDown closes the record sets first and the card profile after them.
 */
#pragma once
// A card with accounts and their open record sets, in a scratch installation directory, for
// the tests of the transaction functions.
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "isam/high/isamhigh.h"
#include "platform/testing/TempHome.h"
#include "store/Accounts.h"
#include "store/Folders.h"
#include "store/ProfileRecords.h"
#include "store/RecordFile.h"
#include "store/RecordIo.h"
#include "store/TransactionRecord.h"

namespace txn_testing {

// Held through unique_ptr, so a set keeps its address while others_ grows. A file of 0 or below
// means there is nothing to close.
struct OpenSet {
  short file = 0;
  AInfo info{};
};

class TransactionFixture : public ::testing::Test {
 protected:
  static constexpr short kCard = 1;

  void SetUp() override {
    std::filesystem::create_directory(home_.file("folio.0"));
    std::filesystem::create_directory(home_.file("folio.1"));
    StoreModuleData& m = StoreModule();
    m.decimalSeparator = ".";
    m.decimalDigits = 2;
    m.importing = 0;
    m.listDirection = 0;
    _FOLDER folder;
    folder.szFolder = "Household";
    // A cache of its own, closed again below, so cache_ is still 0 when the first account is made.
    ProfileCache folders = 0;
    ASSERT_EQ(FolderWrite(&folders, &folder), kStoreOk);
    if (folders != 0) PrfClose(static_cast<HINI>(folders));
    // The helpers pass kCard and not the returned handle, so the first folder written has to get
    // exactly that number.
    ASSERT_EQ(folder.hFolder, kCard);
  }

  void TearDown() override {
    for (auto& [account, set] : sets_)
      if (set->file > 0) CLOSEINDEXFILE(set->file);
    for (auto& set : others_)
      if (set->file > 0) CLOSEINDEXFILE(set->file);
    if (cache_ != 0) PrfClose(static_cast<HINI>(cache_));
  }

  // A new account of the card, its set opened.
  short MakeAccount(const char* name, short type, short currency = 0) {
    _ACCOUNT a;
    a.szAccount = name;
    a.sType = type;
    a.sCurrency = currency;
    EXPECT_EQ(AccountWrite(&cache_, kCard, &a), kStoreOk);
    auto set = std::make_unique<OpenSet>();
    EXPECT_EQ(RecordOpenFile(&set->file, &set->info, &cache_, kCard, a.hAccount), 0);
    sets_[a.hAccount] = std::move(set);
    return a.hAccount;
  }
  short File(short account) { return sets_.at(account)->file; }
  // Another open of an account's set, standing for another program; closed at the end.
  short SecondOpen(short account) {
    auto set = std::make_unique<OpenSet>();
    EXPECT_EQ(RecordOpenFile(&set->file, &set->info, &cache_, kCard, account), 0);
    others_.push_back(std::move(set));
    return others_.back()->file;
  }
  AInfo* Info(short account) { return &sets_.at(account)->info; }
  HINI Card() const { return static_cast<HINI>(cache_); }

  static _REC Rec(short account, short y, short m, short d, const char* amount) {
    _REC r;
    r.hAccount = account;
    r.sYear = y;
    r.sMonth = m;
    r.sDay = d;
    RecSetText(r.szAmount, amount);
    return r;
  }

  // Stores a record as it stands (handle given), bypassing the writer.
  void Put(const _REC& r, short accountType = kAccountBank) {
    recio::Buffer b;
    // The account type is needed because it decides the sort key of a record without a cheque
    // number.
    TransRecord::encode(r, accountType, std::span<char, TransRecord::kSize>(b));
    ASSERT_EQ(WRITEINDEXRECORD(File(r.hAccount), b.data()), 0) << "handle " << r.lhRec;
  }
  // The stored image of a handle; empty when there is none.
  std::string Stored(short account, std::int32_t handle) {
    // The buffer goes in holding just the handle as the key and comes back holding the whole
    // record.
    recio::Buffer b = recio::WithHandle(handle);
    // Every non-zero result gives the empty string, whatever the cause.
    if (GETINDEXRECORDUNLOCKED(File(account), b.data(), 11) != 0) return {};
    return std::string(b.data(), b.size());
  }
  static std::string Field(const std::string& stored, TransRecord::Field f) {
    // The record has to exist: on an empty image, substr at an offset above 0 throws
    // std::out_of_range.
    std::string s = stored.substr(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.width));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  std::string StoredBalance(short account, std::int32_t handle) {
    return Field(Stored(account, handle), TransRecord::kBalance);
  }

  _ACCOUNT Account(short account) {
    _ACCOUNT a;
    a.hAccount = account;
    EXPECT_EQ(AccountRead(&cache_, kCard, &a), kStoreOk);
    return a;
  }
  void SetAccountBalances(short account, long long forward, long long ending) {
    // Read first, so that the account's other fields are written back unchanged.
    _ACCOUNT a = Account(account);
    a.iFor = Scaled(forward);
    a.iEnd = Scaled(ending);
    ASSERT_EQ(AccountWrite(&cache_, kCard, &a), kStoreOk);
  }

  // The journal entry of a handle: {kind, year, previous year}, empty when none.
  std::vector<short> Journal(short account, std::int32_t handle) {
    HINI h = PrfOpen(kSettingsProfile);
    char v[6];
    std::vector<short> out;
    // Three values of two bytes each, which fill v exactly.
    if (PrfGetStruct(h, AccountApplication(kCard, account, kUpdatesSuffix), HandleKey(handle), v, 2, 3) == 0)
      out = {GetShort(v), GetShort(v + 2), GetShort(v + 4)};
    PrfClose(h);
    return out;
  }
  void ClearJournal(short account) {
    HINI h = PrfOpen(kSettingsProfile);
    PrfDeleteApp(h, AccountApplication(kCard, account, kUpdatesSuffix));
    PrfClose(h);
  }
  int JournalCount(short account) {
    HINI h = PrfOpen(kSettingsProfile);
    const String keys = PrfGetKeys(h, AccountApplication(kCard, account, kUpdatesSuffix));
    PrfClose(h);
    if (keys.IsEmpty()) return 0;
    // Keys are separated by tabs, so three keys hold two tabs and count as 3. The count starts at
    // 1, which is why no keys at all is handled before.
    int n = 1;
    for (char c : keys.str()) n += c == '\t';
    return n;
  }
  // The year counter; -1 when the key is absent.
  std::int32_t Counter(short account, short year) {
    char v[4];
    if (PrfGetStruct(Card(), AccountApplication(kCard, account, kRecordsSuffix), GuiStr(year), v, 4, 1) != 0)
      return -1;
    return GetLong(v);
  }
  bool Uncleared(short account, std::int32_t handle) {
    return ProfileValuePresent(Card(), AccountApplication(kCard, account, kUnclearedSuffix),
                               HandleKey(handle), 4);
  }

  // Declared first and so destroyed last, after the members that refer to files in it.
  testing_support::TempHome home_;
  ProfileCache cache_ = 0;
  std::map<short, std::unique_ptr<OpenSet>> sets_;
  std::vector<std::unique_ptr<OpenSet>> others_;
};

// The length is passed in because a record's text field is padded with blanks and may fill its
// array to the end.
inline std::string Text(const char* field, std::size_t n) {
  std::string s(field, n);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}
template <std::size_t N>
std::string Text(const char (&field)[N]) {
  return Text(field, N);
}

}  // namespace txn_testing
