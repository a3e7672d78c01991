// The release 3.11 reader over trees written from the old record layouts.
#include <gtest/gtest.h>

#include "platform/prf/Prf.h"
#include "upgrade/release311/Reader311.h"
#include "upgrade/release311/tests/OldTree311.h"
#include "upgrade/testing/OldSourceTest.h"

namespace {

namespace fs = std::filesystem;
using namespace old311;
using testing_support::IniApps;
using testing_support::ReadFileBytes;
using testing_support::TempHome;
using testing_support::WriteBinaryIni;
using testing_support::WriteFileBytes;

// Release 3.11 stored each character of a password as its code less these offsets.
constexpr int kPasswordShift[10] = {-7, -11, -13, -17, -19, -23, -29, -31, -37, -41};
// The access code uses its own offsets: 'Z' (90) is stored as 93 and 'q' (113) as 118.
constexpr int kAccessShift[10] = {-3, -5, -7, -9, -11, -13, -15, -17, -19, -21};

// The offsets are negative, so subtracting them raises the value: "abc" becomes 104, 109, 112. The
// text may have at most ten characters, one for each offset.
std::vector<int> Scrambled(const std::string& text, const int (&shift)[10]) {
  std::vector<int> v;
  for (std::size_t i = 0; i < text.size(); ++i) v.push_back(static_cast<unsigned char>(text[i]) - shift[i]);
  return v;
}

class Reader311 : public old_source::OldSourceTest {
 protected:
  void SetUp() override {
    OldSourceTest::SetUp();
    // The reader's functions take no path, so the tree has to be set before a test calls them.
    SetSource311(String(src.string() + "\\"));
  }
};

// ---- Folders and accounts ----

TEST_F(Reader311, FolderWalkSkipsDeletedFoldersAndGetReadsEachRecord) {
  // Record h starts at h * 92, so the unused record 0 must be there or each handle would read its
  // neighbour's record.
  std::string file(92, '\0');  // record 0
  for (int h = 1; h <= 4; ++h) {
    Folder f;
    f.handle = h;
    f.name = " Card " + std::to_string(h) + " ";
    // Two deleted folders in a row make the walk skip more than one record within a single call.
    f.deleted = (h == 2 || h == 3) ? 1 : 0;
    f.cheque = h == 1 ? 0 : (h == 4 ? -3 : 250);
    file += FolderRecord(f);
  }
  write(src / "folio.0" / "folios.dat", file);
  ASSERT_EQ(file.size(), 5u * 92u);

  _FOLDER311 f;
  short started = 0;
  // A walk begins with both the flag and the file handle at 0; the same two variables must then go
  // into each later call.
  std::int32_t hFile = 0;
  ASSERT_EQ(FolderEnum311(&f, &started, &hFile), 0);
  EXPECT_EQ(f.hFolder, 1);
  EXPECT_EQ(f.szFolder, String("Card 1"));
  EXPECT_EQ(f.lNextCheque, 1);  // stored 0
  EXPECT_EQ(started, 1);
  ASSERT_EQ(FolderEnum311(&f, &started, &hFile), 0);
  EXPECT_EQ(f.hFolder, 4);
  EXPECT_EQ(f.lNextCheque, 1);  // stored -3
  // The end of the walk gives -1 and clears the flag, so the same variables could start another
  // walk.
  EXPECT_EQ(FolderEnum311(&f, &started, &hFile), -1);
  EXPECT_EQ(started, 0);

  _FOLDER311 g;
  // Five records of 92 bytes end at byte 460, exactly where record 5 would begin, so this is the
  // first handle past the end.
  g.hFolder = 5;
  EXPECT_EQ(FolderGet311(&g, &hFile), 19);
  g.hFolder = 2;
  ASSERT_EQ(FolderGet311(&g, &hFile), 0);
  EXPECT_EQ(g.bDeleted, 1);  // a deleted folder still reads by handle
  EXPECT_EQ(g.lNextCheque, 250);
  EXPECT_EQ(g.szVersion, GuiStr(3.11));
  EXPECT_EQ(g.sAccess, 3);
  EXPECT_EQ(g.sMemorizeAlways, 1);
  // Handle 0 is refused with -1 and a log line, although the file does have bytes at record 0.
  g.hFolder = 0;
  EXPECT_EQ(FolderGet311(&g, &hFile), -1);
  EXPECT_NE(log().find("FolderGet : pFolder->hFolder invalid\r\n"), std::string::npos);
  FileClose311(&hFile);
  EXPECT_EQ(hFile, 0);
}

TEST_F(Reader311, PasswordAndAccessCodeEndAtTheFirstZero) {
  struct Case {
    std::vector<int> password, access;
    std::string wantPassword, wantAccess;
  };
  // The stored values are 104, 109, 112, 0, 99. If the reader went on after the zero, the 99 would
  // add a fourth character.
  std::vector<int> three = Scrambled("abc", kPasswordShift);
  three.push_back(0);
  three.push_back(99);  // after the end: not read
  std::vector<int> code = Scrambled("Zq9", kAccessShift);
  code.push_back(0);
  // The three cases cover a zero after some characters, a zero at the very start, and ten
  // characters with no zero at all, where only the field's length can stop the reader.
  const Case cases[] = {
      {three, code, "abc", "Zq9"},
      {{0, 70, 71}, {0, 5}, "", ""},
      {Scrambled("tenletters", kPasswordShift), {}, "tenletters", ""},
  };
  std::string file(92, '\0');
  int h = 1;
  for (const Case& c : cases) {
    Folder f;
    f.handle = h++;
    f.password = c.password;
    f.accessCode = c.access;
    file += FolderRecord(f);
  }
  write(src / "folio.0" / "folios.dat", file);
  std::int32_t hFile = 0;
  // Handles are counted again from 1 in the same order, so each case meets the record written for
  // it.
  h = 1;
  for (const Case& c : cases) {
    _FOLDER311 f;
    f.hFolder = static_cast<std::int16_t>(h++);
    ASSERT_EQ(FolderGet311(&f, &hFile), 0);
    EXPECT_EQ(f.szPassword, String(c.wantPassword)) << f.hFolder;
    EXPECT_EQ(f.szAccessCode, String(c.wantAccess)) << f.hFolder;
  }
  FileClose311(&hFile);
}

TEST_F(Reader311, MissingFilesReadAsEmptyAndNothingIsCreated) {
  // This listing is compared at the end, so opening or querying a missing file must not leave an
  // empty one behind.
  const auto before = Contents(src);
  _FOLDER311 f;
  f.hFolder = 1;
  std::int32_t hFile = 0;
  EXPECT_EQ(FolderGet311(&f, &hFile), 19);
  FileClose311(&hFile);
  short started = 0;
  EXPECT_EQ(FolderEnum311(&f, &started, &hFile), -1);
  EXPECT_EQ(started, 0);
  FileClose311(&hFile);
  _ACCOUNT311 a;
  a.hAccount = 1;
  EXPECT_EQ(AccountGet311(9, &a, &hFile), 19);
  FileClose311(&hFile);
  std::int32_t D = 0, K = 0;
  // The open reports 0 even though folder 9 has no files. The key handle is set and the year file
  // handle stays 0, so a caller learns from D, not from the result, that there is no year file.
  EXPECT_EQ(RecordOpenFile311(9, 1, 0, &D, &K), 0);
  EXPECT_NE(K, 0);
  EXPECT_EQ(D, 0);
  RecordCloseFile311(9, 1, &D, &K);
  _REC311 r;
  r.hAccount = 1;
  started = 0;
  std::int32_t pos = 0;
  EXPECT_EQ(RecordEnumDateFwd311(9, &r, 0, &started, &pos, &D, &K), -1);
  PrfOpenGenINI311(9);
  short item = 0;
  String rest;
  started = 0;
  // The list queries signal "nothing left" with 1, while the record and folder walks use -1.
  EXPECT_EQ(ItemQueryList311(9, "CodeNames", &item, &rest, &started), 1);
  EXPECT_EQ(MainQueryList311(0, &item, &rest, &started), 1);
  EXPECT_EQ(Contents(src), before);
}

TEST_F(Reader311, AccountGetAndWalkDeliverTheSameFields) {
  // Record 2 carries handle 0 and record 3 is marked deleted, so the walk has to go from account 1
  // straight to account 4.
  write(folder(3) / "accounts.dat", std::string(224, '\0') + AccountRecord(1, "Cheque") +
                                        AccountRecord(0, "Empty") + AccountRecord(3, "Gone", 1) +
                                        AccountRecord(4, "Savings"));
  _ACCOUNT311 walked;
  short started = 0;
  std::int32_t hFile = 0;
  ASSERT_EQ(AccountEnum311(3, &walked, &started, &hFile), 0);
  EXPECT_EQ(walked.hAccount, 1);
  ASSERT_EQ(AccountEnum311(3, &walked, &started, &hFile), 0);
  EXPECT_EQ(walked.hAccount, 4);
  _ACCOUNT311 got;
  got.hAccount = 4;
  // The read by handle gets a file handle of its own, apart from the one the unfinished walk still
  // uses.
  std::int32_t other = 0;
  ASSERT_EQ(AccountGet311(3, &got, &other), 0);
  // Both ways of reading must fill the structure alike, so one set of checks runs over both
  // results.
  for (const _ACCOUNT311* a : {&walked, &got}) {
    EXPECT_EQ(a->szAccount, String("Savings"));
    EXPECT_EQ(a->szNumber, String("No. Savings"));
    EXPECT_EQ(a->sType, 1);
    EXPECT_EQ(a->bCheqNum, 1);
    EXPECT_EQ(a->sCurrency, 2);
    // Amounts are stored as text and arrive as numbers; the interest fields stay text and lose
    // only their outer blanks.
    EXPECT_EQ(a->iFor, GuiVal("104.50"));
    EXPECT_EQ(a->iEnd, GuiVal("-12.25"));
    EXPECT_EQ(a->iCreditLimit, GuiVal("5000"));
    EXPECT_EQ(a->szInterest1, String("4.5%"));
    EXPECT_EQ(a->szInterest2, String("7"));
    EXPECT_EQ(a->iMinBalance, GuiVal("100"));
    EXPECT_EQ(a->lReserved, 77);
    EXPECT_EQ(a->sDate1[0], 1996);
    EXPECT_EQ(a->sDate1[2], 31);
    // The second date is stored as 1997, 1, 2, so index 1 is the month.
    EXPECT_EQ(a->sDate2[1], 1);
    EXPECT_EQ(a->bDeleted, 0);
  }
  EXPECT_EQ(AccountEnum311(3, &walked, &started, &hFile), -1);
  EXPECT_EQ(started, 0);
  // The flag is set to 1 first to show that a refused folder handle leaves it alone, unlike the
  // normal end of a walk, which clears it.
  started = 1;
  EXPECT_EQ(AccountEnum311(0, &walked, &started, &hFile), -1);
  EXPECT_EQ(started, 1);
  EXPECT_NE(log().find("AccountEnum : hFolder = 0\r\n"), std::string::npos);
  FileClose311(&hFile);
  FileClose311(&other);
}

// ---- Master-data name lists ----

TEST_F(Reader311, NameWalksSkipKeysThatNameNoRecord) {
  // Only Home (3) and Work (5) give a positive handle. Zero, negative and non-numeric values stand
  // between them and after them, so skipping is tested both in the middle and at the end of the
  // list.
  write(src / "folio.0" / "folios.ini",
        WriteBinaryIni({{"FolioNames", {{"Home", Text0("3")}, {"Zero", Text0("0")}, {"Neg", Text0("-2")},
                                        {"Word", Text0("abc")}, {"Work", Text0("5")}, {"Last", Text0("0")},
                                        {"Junk", Text0("x")}}},
                        {"7.AccountNames", {{"Cheque", Text0("12")}}}}));
  // Zero and negative card numbers both lead to the folder names; a positive number such as 7
  // leads to that card's account names.
  for (short card : {0, -5}) {
    short handle = 0, started = 0;
    String rest;
    ASSERT_EQ(MainQueryList311(card, &handle, &rest, &started), 0);
    EXPECT_EQ(handle, 3);
    ASSERT_EQ(MainQueryList311(card, &handle, &rest, &started), 0);
    EXPECT_EQ(handle, 5);
    // Only keys that name nothing remain: the end, with the flag left for one more call.
    EXPECT_EQ(MainQueryList311(card, &handle, &rest, &started), 1);
    EXPECT_EQ(started, 1);
    EXPECT_EQ(rest, String(""));
    // This further call finds the remainder already empty and only now clears the flag.
    EXPECT_EQ(MainQueryList311(card, &handle, &rest, &started), 1);
    EXPECT_EQ(started, 0);
  }
  short handle = 0, started = 0;
  String rest;
  ASSERT_EQ(MainQueryList311(7, &handle, &rest, &started), 0);
  EXPECT_EQ(handle, 12);
  EXPECT_EQ(MainQueryList311(7, &handle, &rest, &started), 1);
  // The flag is cleared by hand so that the query for card 8 starts a new list and does not
  // continue that of card 7.
  started = 0;
  EXPECT_EQ(MainQueryList311(8, &handle, &rest, &started), 1);  // no such list
  EXPECT_EQ(started, 0);
}

TEST_F(Reader311, ItemAndSplitListsOfACardsProfile) {
  write(folder(3) / "genini.ini",
        WriteBinaryIni({{"CodeNames", {{"ATM", Text0("4")}, {"Bad", Text0("0")}, {"Fee", Text0("9")}}},
                        {"Memorized.2.", {{"hSplits", Text0("12.13.")}}},
                        {"Memorized.3.", {{"hSplits", Text0("12..13")}}}}));
  short handle = 0, started = 0;
  String rest;
  std::vector<int> got;
  while (ItemQueryList311(3, "CodeNames", &handle, &rest, &started) == 0) got.push_back(handle);
  EXPECT_EQ(got, (std::vector<int>{4, 9}));
  // List 2 ends in a dot, while list 3 has an empty part in the middle and no closing dot. Both
  // must yield 12 and 13.
  for (short m : {2, 3}) {
    got.clear();
    started = 0;
    // The unread part of the list travels in rest between calls, so it has to be emptied along
    // with the flag before another list is begun.
    rest = String();
    short r;
    while ((r = MemQuerySplitList311(3, m, &handle, &rest, &started)) == 0) got.push_back(handle);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(got, (std::vector<int>{12, 13})) << m;
  }
  // Folder handle 0 is an error, reported as -1 with a log line, and so differs from the 1 that
  // ends a list.
  EXPECT_EQ(MemQuerySplitList311(0, 2, &handle, &rest, &started), -1);
  EXPECT_NE(log().find("MemQuerySplitList : folder/memorized handle invalid : 0/2\r\n"), std::string::npos);
}

TEST_F(Reader311, OpeningAnotherCardsProfileReleasesTheOneHeld) {
  write(folder(5) / "genini.ini", WriteBinaryIni({{"CodeNames", {{"A", Text0("1")}}}}));
  write(folder(3) / "genini.ini", WriteBinaryIni({{"CodeNames", {{"B", Text0("2")}}}}));
  const HINI h5 = PrfOpenGenINI311(5);
  ULONG size = 0;
  // The key is found through h5 while folder 5 is the one held, which gives the later failure its
  // meaning.
  ASSERT_TRUE(PrfQueryProfileSize(h5, "CodeNames", "A", &size));
  const HINI h3 = PrfOpenGenINI311(3);
  EXPECT_EQ(PrfOpenGenINI311(3), h3);  // the same card: nothing released
  ASSERT_TRUE(PrfQueryProfileSize(h3, "CodeNames", "B", &size));
  // The second open may hand out the same handle value again. The old handle can be checked as
  // dead only when the two values differ.
  if (h3 != h5) {
    EXPECT_FALSE(PrfQueryProfileSize(h5, "CodeNames", "A", &size));
  }
  // Key A exists only in folder 5, so this also catches a reused handle that still shows the old
  // profile.
  EXPECT_FALSE(PrfQueryProfileSize(h3, "CodeNames", "A", &size));
}

// ---- Transactions ----

class Transactions311 : public Reader311 {
 protected:
  std::int32_t D = 0, K = 0;
  // The table of open files is not part of the fixture, so what a test leaves open would still
  // occupy an entry in the next one.
  void TearDown() override { RecordCloseFile311(3, 7, &D, &K); }
  // Account 7 of folder 3: 1995 with slots 1..4 (slot 2 empty), 1996 with slots 1..2.
  void WriteTwoYears(bool withIndex = true) {
    // The slots start at 164, 328, 492 and 656. Record 103 has link 2 with linked record 555;
    // record 104 has link 0 but still stores 99 as its linked record, and the transfer test
    // depends on that difference.
    write(folder(3) / "7_1995.dat",
          YearFile({{101, 7, 1995, 3, 2}, {0, 7, 0, 0, 0}, {103, 7, 1995, 5, 9, 5, 2, 555}, {104, 7, 1995, 5, 20, 8, 0, 99}}));
    write(folder(3) / "7_1996.dat", YearFile({{201, 7, 1996, 1, 4}, {202, 7, 1996, 2, 1}}));
    // Handles 150 to 152 are deliberately bad: offset 0, an offset that is no multiple of 164, and
    // an offset that belongs to record 101.
    write(folder(3) / "7.key", KeyFile({{101, {1995, 164}}, {103, {1995, 3 * 164}}, {104, {1995, 4 * 164}},
                                        {201, {1996, 164}}, {202, {1996, 2 * 164}}, {150, {1995, 0}},
                                        {151, {1995, 170}}, {152, {1995, 164}}},
                                       202));
    // Each key is a month and its value the byte offset of that month's first record: May is 492,
    // which is 3 * 164, the slot of record 103.
    if (withIndex)
      write(folder(3) / "index.ini",
            WriteBinaryIni({{"7.1995", {{"3", Text0("164")}, {"5", Text0("492")}}},
                            {"7.1996", {{"1", Text0("164")}, {"2", Text0("328")}}}}));
  }
  // The record is taken by value, so a caller can walk again from the same start date after
  // changing one field. The result that ended the walk and the final flag are kept in last and
  // lastStarted.
  std::vector<long long> walk(short level, _REC311 r) {
    std::vector<long long> got;
    short started = 0;
    std::int32_t pos = 0;
    short rc;
    while ((rc = RecordEnumDateFwd311(3, &r, level, &started, &pos, &D, &K)) == 0) got.push_back(r.lhRec);
    last = rc;
    lastStarted = started;
    return got;
  }
  short last = 0, lastStarted = 0;
};

TEST_F(Transactions311, LevelZeroWalksEveryYearThenClosesTheFiles) {
  for (bool withIndex : {true, false}) {
    SCOPED_TRACE(withIndex);
    // Without this the index.ini of the first round would still be there in the round meant to run
    // without one.
    fs::remove_all(folder(3));
    WriteTwoYears(withIndex);
    const auto before = Contents(src);
    _REC311 r;
    r.hAccount = 7;
    EXPECT_EQ(walk(0, r), (std::vector<long long>{101, 103, 104, 201, 202}));
    EXPECT_EQ(Contents(src), before);  // no profile, key or year file made or changed
    EXPECT_EQ(last, -1);
    EXPECT_EQ(lastStarted, 0);
    EXPECT_EQ(D, 0);
    EXPECT_EQ(K, 0);
    EXPECT_EQ(_RecordFileIndex311(0), 0);  // every table entry free again
  }
}

TEST_F(Transactions311, LevelZeroPassesOverEmptySlotsAndEmptyYearFiles) {
  // The walk has to get past three obstacles: an empty slot at the end of 1995, a 1996 file of
  // zero bytes without even slot 0, and an empty first slot in 1997.
  write(folder(3) / "7_1995.dat", YearFile({{101, 7, 1995, 1, 1}, {0, 7, 1995, 1, 1}}));
  write(folder(3) / "7_1996.dat", "");
  write(folder(3) / "7_1997.dat", YearFile({{0}, {301, 7, 1997, 2, 2}}));
  // The key file names neither 101 nor 301, so the walk must find them from the year files alone.
  write(folder(3) / "7.key", KeyFile({}, 1));
  _REC311 r;
  r.hAccount = 7;
  EXPECT_EQ(walk(0, r), (std::vector<long long>{101, 301}));
  EXPECT_EQ(last, -1);
  EXPECT_EQ(D, 0);
}

TEST_F(Transactions311, LevelTwoStartsAtTheNextMonthWithRecordsAndKeepsToIt) {
  WriteTwoYears();
  _REC311 r;
  r.hAccount = 7;
  r.sYear = 1995;
  // April has no offset in index.ini, so the walk moves on to the next month that has one, May at
  // 492, and stays in May.
  r.sMonth = 4;
  EXPECT_EQ(walk(2, r), (std::vector<long long>{103, 104}));
  EXPECT_EQ(last, 19);  // end of the year file
  // From March the walk delivers 101, passes the empty slot 2 and stops at 103, which is dated
  // May. It ends with -1 because it met another month, not the end of the file.
  r.sMonth = 3;
  EXPECT_EQ(walk(2, r), (std::vector<long long>{101}));  // slot 2 is empty and undated
  EXPECT_EQ(last, -1);
}

TEST_F(Transactions311, FirstStepsByLevel) {
  struct Case {
    const char* what;
    bool withIndex;
    short level;
    int year, month, day;
    std::vector<long long> want;
    short end;
  };
  // From 1990 the first year file found is 1995. From 1970 a search of twenty years reaches only
  // 1990, so nothing is found. For 15 May the index leads to record 103 of 9 May, which is passed
  // over for 104 of 20 May. For 15 March only 101 of 2 March exists, and the walk does not run on
  // into May.
  const Case cases[] = {
      {"a year from an earlier one", true, 1, 1990, 0, 0, {101, 103, 104}, 19},
      {"a year without month offsets", false, 1, 1995, 0, 0, {101, 103, 104}, 19},
      {"nothing within twenty years", true, 1, 1970, 0, 0, {}, -1},
      {"a day past the month's first record", true, 3, 1995, 5, 15, {104}, 19},
      {"a day after the month's last record", true, 3, 1995, 3, 15, {}, -1},
      {"a month past the last with records", true, 2, 1995, 6, 0, {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder(3));
    WriteTwoYears(c.withIndex);
    _REC311 r;
    r.hAccount = 7;
    r.sYear = static_cast<std::int16_t>(c.year);
    r.sMonth = static_cast<std::int16_t>(c.month);
    r.sDay = static_cast<std::int16_t>(c.day);
    EXPECT_EQ(walk(c.level, r), c.want);
    EXPECT_EQ(last, c.end);
    EXPECT_EQ(lastStarted, 0);
    // The files are closed here because the next round deletes the folder and writes it anew.
    RecordCloseFile311(3, 7, &D, &K);
  }
}

TEST_F(Transactions311, AnAccountWithoutLockOrYearFilesOpensItsKeyFileOnly) {
  write(folder(3) / "7.key", KeyFile({}, 1));
  // Year 0 asks for no particular year; with no year file present the open still succeeds with the
  // key file alone.
  ASSERT_EQ(RecordOpenFile311(3, 7, 0, &D, &K), 0);
  EXPECT_NE(K, 0);
  EXPECT_EQ(D, 0);
  EXPECT_EQ(_RecordFileIndex311(0), 0);
  RecordCloseFile311(3, 7, &D, &K);
  EXPECT_EQ(K, 0);
  EXPECT_EQ(log(), "");  // no lock, and nothing to say about it
}

TEST_F(Transactions311, OpensBeyondAFullTableStillSucceed) {
  WriteTwoYears();
  // These twenty opens of the same account take up the table, so the open that follows finds no
  // room in it.
  std::vector<std::pair<std::int32_t, std::int32_t>> held(20);
  for (auto& [d, k] : held) ASSERT_EQ(RecordOpenFile311(3, 7, 1995, &d, &k), 0);
  ASSERT_EQ(RecordOpenFile311(3, 7, 1996, &D, &K), 0);
  // An index of -1 means the table has no entry for this file, yet the handle itself is usable.
  EXPECT_EQ(_RecordFileIndex311(D), -1);
  _REC311 r;
  r.hAccount = 7;
  r.lhRec = 202;
  ASSERT_EQ(RecordGet311(3, &r, &D, &K), 0);  // closes and reopens the untracked year file
  EXPECT_EQ(r.sYear, 1996);
  // Each pair is closed with its own handles, so each close frees the entry made for that pair.
  for (auto& [d, k] : held) RecordCloseFile311(3, 7, &d, &k);
  EXPECT_EQ(_RecordFileIndex311(0), 0);
}

TEST_F(Transactions311, ACloseWithoutHandlesTakesTheAccountsFirstEntry) {
  WriteTwoYears();
  ASSERT_EQ(RecordOpenFile311(3, 7, 1995, &D, &K), 0);
  // The index is checked to be valid first; otherwise the later -1 could just mean that the open
  // never got an entry.
  const short at = _RecordFileIndex311(D);
  ASSERT_GE(at, 0);
  // With both handles 0, the close can find the entry only by folder and account.
  std::int32_t d = 0, k = 0;
  RecordCloseFile311(3, 7, &d, &k);
  EXPECT_EQ(_RecordFileIndex311(D), -1);  // the entry is free and its files closed
  // The files behind D and K are already closed, so the stale values are cleared before TearDown
  // passes them to another close.
  D = K = 0;
}

TEST_F(Transactions311, TransfersAndLinksAsEachReadDeliversThem) {
  WriteTwoYears();
  _REC311 r;
  r.hAccount = 7;
  r.lhRec = 103;
  ASSERT_EQ(RecordGet311(3, &r, &D, &K), 0);
  // Link 2 makes this a transfer: the category arrives as 1002 in place of the stored 5, and the
  // linked record 555 is kept.
  EXPECT_EQ(r.hCat, 1002);
  EXPECT_EQ(r.lhLink, 555);
  EXPECT_EQ(r.sMonth, 5);
  EXPECT_EQ(r.sDay, 9);
  // The body starts at byte 12 of the stored record, where the payee text lies.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.body), 9), "Payee 103");
  r.lhRec = 104;
  ASSERT_EQ(RecordGet311(3, &r, &D, &K), 0);
  EXPECT_EQ(r.hCat, 8);
  EXPECT_EQ(r.lhLink, 0);  // no transfer: the stored link is dropped
  _REC311 w;
  w.hAccount = 7;
  w.sYear = 1995;
  w.sMonth = 5;
  w.sDay = 20;
  // The index leads to May at 492; record 103 is dated the 9th, so the search goes on to 104 on
  // the 20th.
  ASSERT_EQ(RecordFindByDateFirst311(3, &w, 3, &D, &K), 0);
  EXPECT_EQ(w.lhRec, 104);
  EXPECT_EQ(w.lhLink, 99);  // the walk keeps it
}

TEST_F(Transactions311, ReadsByHandleOnlyFromWholeSlotsHoldingThatHandle) {
  WriteTwoYears();
  struct Case {
    std::int32_t handle;
    short want;
    const char* line;  // nullptr: no line at all
  };
  const Case cases[] = {
      {300, 19, nullptr},                                 // beyond the key file
      {150, -1, "RecordGet : pKey.lOffset = 0\r\n"},      // no record
      {151, -1, "RecordGet : pKey.lOffset = 170\r\n"},    // not a slot
      {152, -1, "RecordGet : pRec->lhRec/slot = 152/101\r\n"},  // another record's slot
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.handle);
    // The log is removed for each case, so a line from an earlier case can neither satisfy this
    // check nor spoil the one that expects no line.
    fs::remove(home.file("qderror.log"));
    _REC311 r;
    r.hAccount = 7;
    r.lhRec = c.handle;
    // The 42 is a marker: if a failed read had copied any part of the slot, the category would
    // have changed.
    r.hCat = 42;
    EXPECT_EQ(RecordGet311(3, &r, &D, &K), c.want);
    EXPECT_EQ(r.hCat, 42);  // nothing delivered
    if (c.line == nullptr)
      EXPECT_EQ(log(), "");
    else
      EXPECT_NE(log().find(c.line), std::string::npos) << log();
  }
}

TEST_F(Transactions311, AMonthOffsetOutsideTheYearFileEndsTheWalk) {
  WriteTwoYears();
  // This replaces the whole index from WriteTwoYears. Offset 100 lies inside the unused slot 0 and
  // is no multiple of 164, so it cannot be the start of a record.
  write(folder(3) / "index.ini", WriteBinaryIni({{"7.1995", {{"3", Text0("100")}}}}));
  _REC311 r;
  r.hAccount = 7;
  r.sYear = 1995;
  r.sMonth = 3;
  EXPECT_EQ(walk(2, r), std::vector<long long>{});
  EXPECT_EQ(last, -1);
  EXPECT_NE(log().find("RecordEnumDateFwd : index.ini offset = 100\r\n"), std::string::npos);
}

TEST_F(Transactions311, SplitListsYieldTheirPositiveHandles) {
  write(folder(3) / "7_1995.dat", YearFile({{12, 7, 1995, 1, 1}, {15, 7, 1995, 1, 1}}));
  write(folder(3) / "7.key", KeyFile({{12, {1995, 164}}, {15, {1995, 328}}}, 15));
  // The section name holds the parent record, the key holds the account, and the value lists the
  // handles. The 0 in the middle must be skipped without ending the list.
  write(folder(3) / "genini.ini", WriteBinaryIni({{"SplitListing.1234.", {{"7", Text0("12.0.15.")}}}}));
  std::int32_t h = 0;
  short started = 0;
  String rest;
  std::vector<long long> got;
  short rc;
  while ((rc = RecordQueryList311(3, 7, "1234", "SplitListing", &h, &rest, &started)) == 0) got.push_back(h);
  EXPECT_EQ(got, (std::vector<long long>{12, 15}));
  EXPECT_EQ(rc, 1);
  EXPECT_EQ(started, 0);
  // With the flag at 1 and nothing left, the profile is not read again.
  started = 1;
  rest = String("");
  EXPECT_EQ(RecordQueryList311(3, 7, "1234", "SplitListing", &h, &rest, &started), 1);
  EXPECT_EQ(started, 0);

  _REC311 r;
  r.hAccount = 7;
  started = 0;
  rest = String();
  got.clear();
  while ((rc = RecordEnumSplits311(3, &r, 1234, &rest, &started, &D, &K)) == 0) got.push_back(r.lhRec);
  EXPECT_EQ(got, (std::vector<long long>{12, 15}));
  EXPECT_EQ(rc, 1);
  started = 0;
  rest = String();
  // A parent without a list gives the same 1 as a finished list and leaves the flag at 0.
  EXPECT_EQ(RecordEnumSplits311(3, &r, 99, &rest, &started, &D, &K), 1);  // no list
  EXPECT_EQ(started, 0);
}

TEST_F(Transactions311, ThePurgedAttributeComesBackAsItWasAndIsNeverAdded) {
  WriteTwoYears();
  // Folder 4 gets a key file without the attribute, for the second half of the test.
  write(folder(4) / "7.key", KeyFile({}, 1));
  const fs::path withIt = folder(3) / "7.key";
  const unsigned char five[2] = {5, 0};
  // Some file systems refuse user attributes, and the rest of the test would then prove nothing,
  // so it is skipped.
  if (::setxattr(withIt.c_str(), "user.EA_PURGED", five, 2, 0) != 0) GTEST_SKIP() << "no user attributes here";
  ASSERT_EQ(RecordOpenFile311(3, 7, 1995, &D, &K), 0);
  ::removexattr(withIt.c_str(), "user.EA_PURGED");  // the close puts back what the open found
  RecordCloseFile311(3, 7, &D, &K);
  unsigned char v[2] = {0, 0};
  ASSERT_EQ(::getxattr(withIt.c_str(), "user.EA_PURGED", v, 2), 2);
  EXPECT_EQ(v[0], 5);
  EXPECT_EQ(v[1], 0);

  std::int32_t d4 = 0, k4 = 0;
  ASSERT_EQ(RecordOpenFile311(4, 7, 0, &d4, &k4), 0);
  RecordCloseFile311(4, 7, &d4, &k4);
  // A negative result means the attribute is absent: the close restores only what the open found
  // and adds nothing here.
  EXPECT_LT(::getxattr((folder(4) / "7.key").c_str(), "user.EA_PURGED", v, 2), 0);
}

TEST_F(Transactions311, ArgumentChecksAndTheirLines) {
  // The last argument selects the check. With 1 a zero folder gives -1, with 2 a zero account
  // gives -2, with 3 a zero record gives -3, and with 4 a zero year gives -3 as well. With 5 even
  // four zeros pass.
  EXPECT_EQ(_RecordVerifyParms311(1, 2, 3, 0, 4), -3);
  EXPECT_NE(log().find("RecordVerifyParms : hFolder/hAccount/lhRec/sYear = 1/2/3/0\r\n"), std::string::npos);
  EXPECT_EQ(_RecordVerifyParms311(0, 2, 3, 0, 1), -1);
  EXPECT_EQ(_RecordVerifyParms311(1, 0, 3, 0, 2), -2);
  EXPECT_EQ(_RecordVerifyParms311(1, 2, 0, 0, 3), -3);
  EXPECT_EQ(_RecordVerifyParms311(0, 0, 0, 0, 5), 0);
  // The open returns the same codes for a zero folder and a zero account.
  EXPECT_EQ(RecordOpenFile311(0, 1, 0, &D, &K), -1);
  EXPECT_EQ(RecordOpenFile311(1, 0, 0, &D, &K), -2);
}

TEST(Reader311Log, ASettingsProfileNotOursMeansNoLogAndStaysAsItWas) {
  TempHome home;
  const std::string foreign = "[Debug]\nDebug=1\n";
  // The settings here are plain text, not the binary form the other tests write for profiles.
  WriteFileBytes(home.file("qdhub.ini"), foreign);
  _FOLDER311 f;
  f.hFolder = 0;
  std::int32_t hFile = 0;
  // The call still fails with -1 as it does elsewhere for folder 0; only its log line is missing.
  EXPECT_EQ(FolderGet311(&f, &hFile), -1);
  EXPECT_FALSE(fs::exists(home.file("qderror.log")));
  EXPECT_EQ(ReadFileBytes(home.file("qdhub.ini")), foreign);
}

}  // namespace
