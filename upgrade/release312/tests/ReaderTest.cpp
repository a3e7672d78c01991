// The release 3.12 reader on old trees written with the indexed record calls: the frame and
// its log, folders and accounts, year files, transactions and their clean-ups, and the rule
// that nothing is added below the source.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "isam/high/isamhigh.h"
#include "platform/gui/core/Date.h"
#include "platform/gui/core/Files.h"
#include "platform/prf/Prf.h"
#include "platform/wps/Wps.h"
#include "platform/testing/BinaryIniWriter.h"
#include "platform/testing/TempHome.h"
#include "shared/profile/Profile.h"
#include "upgrade/release312/Reader312.h"
#include "upgrade/release312/tests/OldTree.h"

namespace fs = std::filesystem;
using namespace old312;
using testing_support::ReadFileBytes;
using testing_support::TempHome;
using testing_support::WriteBinaryIni;
using testing_support::WriteFileBytes;

namespace {

// The reader's own export, taken from its library: the record store's errorlog comes first
// in this program and would answer a plain call.
void ReaderLog(const String& text) {
  // RTLD_NOLOAD gives a handle only if the reader's library is already in the process, so no
  // second copy with its own state can come in. It still counts as an open, which the dlclose
  // below balances.
  void* lib = dlopen("libqdupgradec.so", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(lib, nullptr);
  // The mangled name stands for errorlog(const String&), and the cast has to agree with it. If the
  // signature changes, the lookup gives null and the next check stops this helper, though not the
  // test that called it.
  auto* fn = reinterpret_cast<void (*)(const String&)>(dlsym(lib, "_Z8errorlogRK6String"));
  ASSERT_NE(fn, nullptr);
  fn(text);
  dlclose(lib);
}

// The payee is a fixed field without a terminator. All its bytes are taken, so comparisons see the
// padding spaces as well.
std::string Payee(const _REC& r) { return std::string(r.szPayee, sizeof r.szPayee); }

// Gives each test an empty source directory "old" inside its own temporary home and names it to
// the reader. TearDown closes the reader's files while that home still exists, since members are
// destroyed only after it. A test that wants to see the effects of closing calls
// FolderCloseAllFiles itself.
class Reader : public ::testing::Test {
 protected:
  TempHome home;
  fs::path src;
  void SetUp() override {
    src = home.file("old");
    fs::create_directories(src);
    SetSource312(String(src.string() + "\\"));
  }
  void TearDown() override { FolderCloseAllFiles(); }
  std::string log() const { return ReadFileBytes(home.file("qderror.log")); }
  fs::path folder(int h) const { return src / ("folio." + std::to_string(h)); }

  // Account 12 of folder 1 with its year sets and index; account 3 exists, 9 does not.
  void WriteAccount12(const std::map<int, std::vector<Tx>>& years) {
    // Accounts are stored under their handle as text. A transfer to 3 finds its account, while one
    // to 9 is dangling.
    WriteSet(folder(1), "accounts", kAccounts, {Account("12", "Cheque"), Account("3", "Savings")});
    std::vector<std::string> index;
    // Each transaction goes into the set of its map year and gives one entry to the index that all
    // years share. The entry's year is the map key, not the transaction's own year field. A year
    // with an empty list still gets a set, only without records.
    for (const auto& [year, txs] : years) {
      std::vector<std::string> records;
      for (const Tx& t : txs) {
        records.push_back(Transaction(t));
        index.push_back(IndexEntry(t.handle, t.parent, year));
      }
      WriteSet(folder(1), "12_" + std::to_string(year), kYear, records);
    }
    WriteSet(folder(1), "12_0000", kIndex, index);
  }
};

// All the walk gives, as handles.
std::vector<long> Walk(short folder, short account, short level = 0) {
  std::vector<long> got;
  _REC r;
  r.hAccount = account;
  short started = 0;
  // The limit of 100 calls turns a walk that never ends into a failed comparison instead of a
  // hang.
  for (int guard = 0; guard < 100; ++guard) {
    const short rc = RecordsListFwd312(folder, &r, guard == 0 ? level : 0, &started);
    if (rc != 0) {
      // An end code of 1 is stored as -1001, which cannot be mistaken for one of the handles used
      // here.
      got.push_back(-1000 - rc);  // the end code, marked
      EXPECT_EQ(started, 0);
      break;
    }
    got.push_back(r.lhRec);
  }
  return got;
}

}  // namespace

// The log line shows the path the reader built. Its own separator follows whatever is left of the
// source: "nowhere\" loses its backslash and gets one back, two backslashes leave one plus the
// separator, and a lone backslash leaves an empty source, hence "\folio.1".
TEST(ReaderFrame, TheSourceLosesExactlyOneTrailingBackslash) {
  TempHome home;
  struct Case {
    const char* given;
    const char* shown;
  } const cases[] = {
      {"nowhere\\", "nowhere\\folio.1"},
      {"nowhere", "nowhere\\folio.1"},
      {"nowhere\\\\", "nowhere\\\\folio.1"},
      {"\\", "\\folio.1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    SetSource312(c.given);
    EXPECT_EQ(MemOpenFile312(1), 3);  // the source is missing
    EXPECT_NE(ReadFileBytes(home.file("qderror.log")).find(std::string("MemOpenFile : FileCreateDir (") + c.shown + ") == 3\r\n"),
              std::string::npos);
  }
  EXPECT_FALSE(fs::exists("/folio.0"));
}

TEST(ReaderFrame, TheLogTakesEveryLineAndStartsAnewAtItsLimit) {
  TempHome home;
  // The record store's switch says no: the reader writes all the same.
  const HINI h = PrfOpenProfile("qdhub.ini");
  const char off[2] = {0, 0};
  PrfWriteProfileData(h, "Debug", "Debug", off, 2);
  PrfCloseProfile(h);
  // A fixed clock lets whole lines be compared. 5 March 1999 is written day first, as 05/03/99.
  GuiSetClock([] { return GuiDateTime(1999, 3, 5, 13, 4, 5); });
  ReaderLog("first");
  EXPECT_EQ(CategoryOpenFile312(0), 1);
  EXPECT_EQ(AccountOpenFile312(0), 1);  // refused without a line
  EXPECT_EQ(ReadFileBytes(home.file("qderror.log")),
            "05/03/99 13:04:05: first\r\n05/03/99 13:04:05: CategoryOpenFile : hFolder = 0\r\n");

  // The size is tested before a line is written. At 524287 bytes the 25-byte line is still
  // appended, which takes the file to 524312, past the limit. At 524288 the full log moves to
  // qderror.old and the new one holds just this line.
  for (const std::size_t size : {524287u, 524288u}) {
    SCOPED_TRACE(size);
    // Removes what an earlier round may have left, so the check for qderror.old speaks of this
    // round alone.
    fs::remove(home.file("qderror.old"));
    WriteFileBytes(home.file("qderror.log"), std::string(size, 'x'));
    ReaderLog("next");
    const std::string line = "05/03/99 13:04:05: next\r\n";
    if (size < 524288u) {
      EXPECT_EQ(fs::file_size(home.file("qderror.log")), size + line.size());
      EXPECT_FALSE(fs::exists(home.file("qderror.old")));
    } else {
      EXPECT_EQ(ReadFileBytes(home.file("qderror.log")), line);
      EXPECT_EQ(fs::file_size(home.file("qderror.old")), size);
    }
  }
  // The clock is shared by the whole program, so later tests would otherwise run at the fixed
  // time.
  GuiResetClock();
}

// A line logged before the suite folder exists makes no object, and this does not stop a later
// line from making it. Once it is there, further lines leave the same object in place, as the
// unchanged handle shows.
TEST(ReaderFrame, TheLogObjectIsMadeOnceTheSuiteFolderExists) {
  TempHome home;
  ReaderLog("no folder yet");
  EXPECT_EQ(WinQueryObject("<QDERRLOG322>"), 0u);
  ASSERT_NE(WinCreateObject("WPFolder", "Quondar", "OBJECTID=<QDFOLDER322>", "<WP_DESKTOP>", CO_FAILIFEXISTS), 0u);
  ReaderLog("with the folder");
  const HOBJECT object = WinQueryObject("<QDERRLOG322>");
  ASSERT_NE(object, 0u);
  const auto info = wps::QueryObjectInfo(object);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->title, "Error Log");
  EXPECT_EQ(wps::SetupValue(info->setup, "PARAMETERS"), (fs::current_path() / "qderror.log").string());
  ReaderLog("again");
  EXPECT_EQ(WinQueryObject("<QDERRLOG322>"), object);
}

TEST_F(Reader, BeforeASourceIsNamedEveryExportFails) {
  // Takes back the source that SetUp named.
  SetSource312(String());
  _FOLDER f;
  f.hFolder = 1;
  short started = 0;
  // The codes differ by kind of call: opening a file gives 3, a single account or record read
  // gives 1, and the walk through transactions gives -1. Callers cannot test for one common value.
  EXPECT_EQ(FolderOpenFile312(), 3);
  EXPECT_EQ(FolderRead312(&f), 3);
  EXPECT_EQ(FoldersList312(&f, &started), 3);
  _ACCOUNT a;
  a.hAccount = 1;
  EXPECT_EQ(AccountRead312(1, &a), 1);
  EXPECT_EQ(AccountsList312(1, &a, &started), 1);
  _REC r;
  r.hAccount = 12;
  r.lhRec = 5;
  EXPECT_EQ(RecordOpenFile312(1, &r), 3);
  EXPECT_EQ(RecordRead312(1, &r), 1);
  EXPECT_EQ(RecordsListFwd312(1, &r, 0, &started), -1);
  EXPECT_EQ(FeesOpenFile312(-5), 3);
  // An empty source joined to a folder name would point at the root directory, so that is where a
  // stray directory would turn up.
  EXPECT_FALSE(fs::exists("/folio.0"));
  EXPECT_FALSE(fs::exists("/folio.1"));
  EXPECT_FALSE(fs::exists("/folio.-5"));
}

TEST_F(Reader, FoldersWalkInTheTextOrderOfTheirKeysAndLoseInvalidHandles) {
  // Keys compare as text, so "10" comes between "1" and "2". The blank, zero and negative handles
  // are in the set to be dropped.
  WriteSet(folder(0), "folios", kFolders,
           {Folder("2", "Two"), Folder("10", "Ten"), Folder("1", "One", "secret", "3.12", "1042"),
            Folder("", "Blank"), Folder("0", "Zero"), Folder("-3", "Negative")});
  // The second round shows that the end of a walk resets `started`, so the same variables can
  // begin again, and that the first round's deletions cost no valid folder.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    std::vector<std::string> names;
    _FOLDER f;
    // A value the old record has no say in: it has to come through the walk untouched.
    f.sMemorizeAlways = 7;
    short started = 0, rc;
    while ((rc = FoldersList312(&f, &started)) == 0) {
      EXPECT_EQ(started, 1);
      names.push_back(GuiStr(f.hFolder).str() + " " + f.szFolder.str());
    }
    EXPECT_EQ(rc, -26);
    EXPECT_EQ(started, 0);
    EXPECT_EQ(names, (std::vector<std::string>{"1 One", "10 Ten", "2 Two"}));
    EXPECT_EQ(f.sMemorizeAlways, 7);
  }
  _FOLDER one;
  one.hFolder = 1;
  ASSERT_EQ(FolderRead312(&one), 0);
  EXPECT_EQ(one.szFolder, String("One"));
  EXPECT_EQ(one.szPassword, String("secret"));
  EXPECT_EQ(one.sAccess, 3);
  EXPECT_EQ(one.szAccessCode, String("code"));
  EXPECT_EQ(one.szVersion, String("3.12"));
  EXPECT_EQ(one.lNextCheque, 1042);
  _FOLDER zero;
  zero.hFolder = 0;
  EXPECT_EQ(FolderRead312(&zero), -25);  // deleted by the walk
}

// Reading another folder replaces the open account file, and a read in the same folder moves the
// position in it. The walk therefore has to find its place again from the account in `a` and
// cannot lean on where the file last stood.
TEST_F(Reader, AnAccountWalkGoesOnAcrossReadsOfOtherFolders) {
  WriteSet(folder(2), "accounts", kAccounts,
           {Account("1", "A"), Account("2", "B"), Account("3", "C"), Account("0", "Gone")});
  WriteSet(folder(3), "accounts", kAccounts, {Account("1", "Other")});
  std::vector<std::string> names;
  _ACCOUNT a;
  // These two are set beforehand and checked at the end, since the reader leaves them as the
  // caller had them.
  a.bClosed = 1;
  a.sSpare = 9;
  short started = 0;
  ASSERT_EQ(AccountsList312(2, &a, &started), 0);
  names.push_back(a.szAccount.str());
  _ACCOUNT other;
  other.hAccount = 1;
  ASSERT_EQ(AccountRead312(3, &other), 0);  // another folder: the file is opened anew
  EXPECT_EQ(other.szAccount, String("Other"));
  ASSERT_EQ(AccountsList312(2, &a, &started), 0);
  names.push_back(a.szAccount.str());
  _ACCOUNT same;
  same.hAccount = 3;
  ASSERT_EQ(AccountRead312(2, &same), 0);  // the same folder, elsewhere in the set
  ASSERT_EQ(AccountsList312(2, &a, &started), 0);
  names.push_back(a.szAccount.str());
  EXPECT_EQ(AccountsList312(2, &a, &started), -26);
  EXPECT_EQ(started, 0);
  EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C"}));

  // The call that reported the end left the last account, C, in the structure, so its converted
  // fields can be checked here.
  EXPECT_EQ(a.hAccount, 3);
  EXPECT_EQ(a.szNumber, String("No. C"));
  EXPECT_EQ(a.sType, 1);
  EXPECT_EQ(a.bCheqNum, 1);
  EXPECT_EQ(a.lNextCheque, 104);
  EXPECT_EQ(a.sCurrency, 2);
  EXPECT_EQ(GuiStr(a.iFor), String("1234"));
  EXPECT_EQ(GuiStr(a.iEnd), String("-50"));
  EXPECT_EQ(a.iCreditLimit.Sign(), 0);
  EXPECT_EQ(a.szInterest1, String("4.5%"));
  EXPECT_EQ(a.szInterest2, String("7"));
  EXPECT_EQ(GuiStr(a.iMinBalance), String("100"));
  EXPECT_EQ(a.lReserved, 77);
  // Packs a date into one number: 1997 * 10000 + 12 * 100 + 31 = 19971231.
  EXPECT_EQ(a.sAccessYear * 10000 + a.sAccessMonth * 100 + a.sAccessDay, 19971231);
  EXPECT_EQ(a.sReconYear * 10000 + a.sReconMonth * 100 + a.sReconDay, 19971130);
  EXPECT_EQ(a.bClosed, 1);
  EXPECT_EQ(a.sSpare, 9);

  _ACCOUNT none;
  none.hAccount = 8;
  EXPECT_EQ(AccountRead312(2, &none), -25);
  // A read that finds nothing leaves the name empty, with nothing of another account in it.
  EXPECT_EQ(none.szAccount, String());
  none.hAccount = 1;
  EXPECT_EQ(AccountRead312(0, &none), -1);
}

TEST_F(Reader, YearFilesAreFoundAndSteppedThroughInOrder) {
  WriteAccount12({{1995, {{.handle = 1, .year = 1995, .month = 1, .day = 1}}},
                  {1997, {{.handle = 2, .year = 1997, .month = 1, .day = 1}}}});
  // It has no index beside it and no records. The search for the first year passes over it and
  // gives 1995, while the step from 1993 still stops at 1994.
  WriteFileBytes(folder(1) / "12_1994.DTA", "");  // an empty file
  // The last argument picks the end of the range: 0 gives the earliest year, 1 the latest. An
  // account without year files gives 0.
  EXPECT_EQ(_RecordFindDBYear312(1, 12, 0), 1995);
  EXPECT_EQ(_RecordFindDBYear312(1, 12, 1), 1997);
  EXPECT_EQ(_RecordFindDBYear312(1, 40, 0), 0);
  struct Case {
    short from, result, year;
  } const cases[] = {{1993, 0, 1994}, {1994, 0, 1995}, {1995, 0, 1997}, {1997, -1, 1997}};
  // The step looks for the next year above sYear and puts it there. After the last year it returns
  // -1 and leaves sYear at 1997.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    _REC r;
    r.hAccount = 12;
    r.sYear = c.from;
    EXPECT_EQ(RecordFindNextYear312(1, &r), c.result);
    EXPECT_EQ(r.sYear, c.year);
  }
}

TEST_F(Reader, TheWalkCrossesYearsSkipsBlanksAndChecksTransfers) {
  // Handles are out of date order on purpose: 4 is dated before 5 and must come first. Records 6
  // and 21 are blank, with no payee, a zero amount and category 0; spaces and "0.00" count as
  // blank too. Year 1997 has no records and must be crossed without ending the walk.
  WriteAccount12({
      {1996,
       {{.handle = 5, .year = 1996, .month = 3, .day = 2, .payee = "Rent"},
        {.handle = 4, .year = 1996, .month = 1, .day = 15, .payee = std::string(33, 'P')},
        {.handle = 6, .year = 1996, .month = 2, .day = 1, .payee = "", .amount = "0", .category = "0"},
        {.handle = 7, .year = 1996, .month = 4, .day = 1, .link = 3, .linkRecord = 70},
        {.handle = 8, .year = 1996, .month = 5, .day = 1, .link = 9, .linkRecord = 90}}},
      {1997, {}},
      {1998,
       {{.handle = 20, .year = 1998, .month = 1, .day = 1},
        {.handle = 21, .year = 1998, .month = 6, .day = 30, .payee = "  ", .amount = "0.00", .category = "0"}}},
  });
  // A profile with an unrelated entry. The clean-up list is added to this file and removed again,
  // and afterwards its bytes must be the same as now.
  const std::string ini = WriteBinaryIni({{"Other", {{"k", std::string("v\0", 2)}}}});
  WriteFileBytes(src / "qdhub.ini", ini);
  const auto before = Paths(Listing(src));

  std::vector<long> got;
  _REC r;
  r.hAccount = 12;
  // The walk does not fill these three, so the values must still be there in the last record.
  r.lhPrev = 55;
  r.bVoid = 1;
  r.bTax = 1;
  short started = 0, rc;
  std::vector<_REC> recs;
  while ((rc = RecordsListFwd312(1, &r, 0, &started)) == 0) {
    recs.push_back(r);
    got.push_back(r.lhRec);
  }
  // The walk over all years ends with 1, unlike the folder and account walks, which end with -26.
  EXPECT_EQ(rc, 1);
  EXPECT_EQ(started, 0);
  EXPECT_EQ(got, (std::vector<long>{4, 5, 7, 8, 20}));
  ASSERT_EQ(recs.size(), 5u);
  // The field holds 32 characters: the 33rd P is cut off, and "Rent" is filled up with 28 spaces.
  EXPECT_EQ(Payee(recs[0]), std::string(32, 'P'));
  EXPECT_EQ(Payee(recs[1]), "Rent" + std::string(28, ' '));
  EXPECT_EQ(std::string(recs[1].szAmount, 21), "-1000" + std::string(16, ' '));
  EXPECT_EQ(recs[1].hCat, 5);
  EXPECT_EQ(recs[2].hLinkAcct, 3);
  EXPECT_EQ(recs[2].lhLink, 70);
  // A transfer's category is 1300000000 plus the linked account, here 3. Record 8 links to account
  // 9, which does not exist, so it loses the link and keeps its stored category 5.
  EXPECT_EQ(recs[2].hCat, 1300000003);
  EXPECT_EQ(recs[3].hLinkAcct, 0);
  EXPECT_EQ(recs[3].lhLink, 0);
  EXPECT_EQ(recs[3].hCat, 5);
  EXPECT_EQ(recs[4].lhPrev, 55);
  EXPECT_EQ(recs[4].bVoid, 1);
  EXPECT_EQ(recs[4].bTax, 1);
  EXPECT_EQ(recs[4].hAccount, 12);

  // 1996's blank went at the change of year; 1998's waits for the close.
  const HINI h = PrfOpenProfileNoCreate((src / "qdhub.ini").c_str());
  // The section names folder and account, and the key is the handle padded to ten digits. The
  // entry holds year, month, day and handle as four separate strings.
  EXPECT_EQ(PrfGetKeys(h, "Cleanup.1.12"), String("0000000021"));
  String entry[4];
  EXPECT_EQ(PrfGetString(h, "Cleanup.1.12", "0000000021", entry, 4), 0);
  EXPECT_EQ(entry[0] + "|" + entry[1] + "|" + entry[2] + "|" + entry[3], String("1998|06|30|0000000021"));
  PrfClose(h);
  _REC gone;
  gone.hAccount = 12;
  gone.lhRec = 6;
  gone.sYear = 1996;
  EXPECT_EQ(RecordRead312(1, &gone), -25);  // gone from its year file
  gone.sYear = 0;
  EXPECT_EQ(RecordRead312(1, &gone), 1);    // and from the index

  // Closing carries out the waiting purge and takes the entry off the list.
  FolderCloseAllFiles();
  const HINI again = PrfOpenProfileNoCreate((src / "qdhub.ini").c_str());
  EXPECT_EQ(PrfGetKeys(again, "Cleanup.1.12"), String());
  PrfClose(again);
  gone.lhRec = 21;
  gone.sYear = 0;
  EXPECT_EQ(RecordRead312(1, &gone), 1);  // not even in the index any more
  EXPECT_EQ(ReadFileBytes(src / "qdhub.ini"), ini);
  // Names only are compared, because the purge changes what the files hold.
  EXPECT_EQ(Paths(Listing(src)), before);

  // The dangling transfer was cleared in the stored record too.
  FolderCloseAllFiles();
  AInfo info{};
  // Opens the year file through the record store itself: records of 217 bytes with an 11-byte key
  // at offset 0. A read through the reader could clear the link on the way and would prove nothing
  // about the file.
  const std::int16_t f = OPENINDEXFILE("12_1996", folder(1).c_str(), 217, 0, 11, &info);
  ASSERT_GT(f, 0);
  std::string buf = Transaction({.handle = 8});
  ASSERT_EQ(GETINDEXRECORDUNLOCKED(f, buf.data(), 11), 0);
  // The link is 4 characters of account followed by 11 of record, both now "0" and padded with
  // spaces.
  EXPECT_EQ(buf.substr(169, 15), "0   0          ");
  CLOSEINDEXFILE(f);
}

// The split, cleared and deleted marks lie side by side, two bytes each: every one is read
// from its own bytes, so records whose marks differ from their neighbours' come back whole.
TEST_F(Reader, TheMarksOfATransactionAreEachReadFromTheirOwnBytes) {
  struct Marks {
    int cleared, deleted;
  };
  // All four combinations, ordered so that a mark read from its neighbour's bytes changes at least
  // one result.
  const std::vector<Marks> marks = {{1, 0}, {0, 1}, {1, 1}, {0, 0}};
  std::vector<Tx> txs;
  for (std::size_t i = 0; i < marks.size(); ++i)
    txs.push_back({.handle = static_cast<long long>(30 + i), .year = 1996, .month = 1,
                   .day = static_cast<int>(1 + i), .cleared = marks[i].cleared, .deleted = marks[i].deleted});
  WriteAccount12({{1996, txs}});
  _REC r;
  r.hAccount = 12;
  short started = 0;
  std::vector<std::string> got, expected;
  // A deleted mark does not take a record out of the walk: handle 31 comes back as "31 c0 d1 s0".
  while (RecordsListFwd312(1, &r, 0, &started) == 0)
    got.push_back(std::to_string(r.lhRec) + " c" + std::to_string(r.bCleared) + " d" + std::to_string(r.bDeleted) +
                  " s" + std::to_string(r.bSplit));
  for (std::size_t i = 0; i < marks.size(); ++i)
    expected.push_back(std::to_string(30 + i) + " c" + std::to_string(marks[i].cleared) + " d" +
                       std::to_string(marks[i].deleted) + " s0");
  EXPECT_EQ(got, expected);
}

TEST_F(Reader, HandlesKeyTheFilesAsTheOldReleaseDidAndAWrongYearIsCorrected) {
  const std::string record = Transaction({.handle = 12345, .year = 1996, .month = 7, .day = 4});
  // The year file's key is the handle as ten digits and a zero byte. The index splits the same ten
  // digits into 6 and 4, so 12345 becomes "000001" and "2345".
  EXPECT_EQ(record.substr(0, 11), std::string("0000012345\0", 11));
  const std::string entry = IndexEntry(12345, 0, 1996);
  EXPECT_EQ(entry.substr(0, 6), "000001");
  EXPECT_EQ(entry.substr(6, 4), "2345");
  WriteAccount12({{1995, {{.handle = 1, .year = 1995, .month = 1, .day = 1}}},
                  {1996, {{.handle = 12345, .year = 1996, .month = 7, .day = 4, .payee = "Found"}}}});
  struct Case {
    short year;
  } const cases[] = {{0}, {1995}, {1996}};
  // No year, an existing but wrong year, and the right one must all lead to the record, with sYear
  // set to 1996 afterwards.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.year);
    _REC r;
    r.hAccount = 12;
    r.lhRec = 12345;
    r.sYear = c.year;
    ASSERT_EQ(RecordRead312(1, &r), 0);
    EXPECT_EQ(r.sYear, 1996);
    EXPECT_EQ(r.sMonth * 100 + r.sDay, 704);
    EXPECT_EQ(Payee(r).substr(0, 5), "Found");
  }
  _REC y;
  y.hAccount = 12;
  y.lhRec = 12345;
  EXPECT_EQ(_RecordGetRecordYear312(1, &y), 0);
  EXPECT_EQ(y.sYear, 1996);
  _REC missing;
  missing.hAccount = 12;
  missing.lhRec = 777;
  EXPECT_EQ(_RecordGetRecordYear312(1, &missing), -25);
  // The log shows the handle both whole and in the split form that the index uses.
  EXPECT_NE(log().find("_RecordGetRecordYear (0000000777 / 000000.0777) : GetIndexRecordUnlocked == -25"),
            std::string::npos);
}

TEST_F(Reader, AFirstCallNeverLoopsOnABlankItMeetsAgainAfterItsFallback) {
  // The blank is February's first record, so a search that falls back from a day to its month
  // lands on it and has to move on to record 3.
  WriteAccount12({{1996,
                   {{.handle = 1, .year = 1996, .month = 1, .day = 5},
                    {.handle = 2, .year = 1996, .month = 2, .day = 1, .payee = "", .amount = "0", .category = "0"},
                    {.handle = 3, .year = 1996, .month = 2, .day = 20},
                    {.handle = 4, .year = 1996, .month = 3, .day = 1}}}});
  struct Case {
    short month, day, level;
    long first;
  } const cases[] = {
      {2, 10, 3, 3},  // no record that day: the month's first is blank, then the 20th
      {2, 20, 3, 3},  // that day's record
      {2, 0, 2, 3},   // the month: its blank first, then the 20th
      {4, 1, 3, 1},   // no record that month: the year file's first
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.month << "/" << c.day << " level " << c.level);
    _REC r;
    r.hAccount = 12;
    r.sYear = 1996;
    r.sMonth = c.month;
    r.sDay = c.day;
    short started = 0;
    ASSERT_EQ(RecordsListFwd312(1, &r, c.level, &started), 0);
    EXPECT_EQ(r.lhRec, c.first);
    EXPECT_EQ(started, 1);
    FolderCloseAllFiles();  // purges the blank
  }
}

// Split lines have dates and records of their own and also appear in the ordinary walk. Listing
// them between two steps must not disturb that walk, which goes on from 40 to 41.
TEST_F(Reader, SplitLinesAndTheWalkBehindTheirParent) {
  WriteAccount12({{1996,
                   {{.handle = 40, .year = 1996, .month = 7, .day = 1, .split = 1},
                    {.handle = 41, .year = 1996, .month = 7, .day = 2, .parent = 40},
                    {.handle = 42, .year = 1996, .month = 7, .day = 3, .parent = 40},
                    {.handle = 43, .year = 1996, .month = 7, .day = 4}}}});
  _REC r;
  r.hAccount = 12;
  short started = 0;
  ASSERT_EQ(RecordsListFwd312(1, &r, 0, &started), 0);
  ASSERT_EQ(r.lhRec, 40);
  std::vector<long> splits;
  _REC s;
  s.hAccount = 12;
  short sStarted = 0, rc;
  while ((rc = RecordListSplits312(1, 40, &s, &sStarted)) == 0) splits.push_back(s.lhRec);
  // Either code counts as the end of the list.
  EXPECT_TRUE(rc == -26 || rc == -28) << rc;
  EXPECT_EQ(sStarted, 0);
  EXPECT_EQ(splits, (std::vector<long>{41, 42}));
  ASSERT_EQ(RecordsListFwd312(1, &r, 0, &started), 0);
  EXPECT_EQ(r.lhRec, 41);
  _REC none;
  none.hAccount = 12;
  short n = 0;
  // Parent 0 is refused with 1 instead of being answered with an empty list.
  EXPECT_EQ(RecordListSplits312(1, 0, &none, &n), 1);
  const short end = RecordListSplits312(1, 43, &none, &n);
  EXPECT_TRUE(end == -26 || end == -28) << end;
}

TEST_F(Reader, NothingIsCreatedBelowTheSource) {
  WriteAccount12({{1996, {{.handle = 1, .year = 1996, .month = 1, .day = 5},
                          {.handle = 2, .year = 1996, .month = 2, .day = 1, .payee = "", .amount = "0", .category = "0"}}}});
  const auto before = Listing(src);
  _ACCOUNT a;
  a.hAccount = 1;
  EXPECT_EQ(AccountRead312(5, &a), -25);      // a folder that is not there reads as empty
  // Opening succeeds although there is no such file, and the listing at the end shows that none
  // was made.
  EXPECT_EQ(FeesOpenFile312(-5), 0);
  EXPECT_EQ(PostOpenFile312(1000), 0);
  EXPECT_EQ(EventOpenFile312(), 0);
  EXPECT_EQ(CategoryOpenFile312(1), 0);       // a set that is not there
  EXPECT_EQ(ItemOpenFile312(1), 0);
  _FOLDER f;
  short started = 0;
  EXPECT_EQ(FoldersList312(&f, &started), -26);
  _REC r;
  r.hAccount = 40;  // an account without year files
  EXPECT_EQ(RecordOpenFile312(1, &r), 0);
  EXPECT_EQ(r.sYear, 0);
  _REC w;
  w.hAccount = 12;
  // Level 1 asks for a particular year. There is no file for 2000, so the walk fails with -1 and
  // does not move to another year.
  w.sYear = 2000;
  started = 0;
  EXPECT_EQ(RecordsListFwd312(1, &w, 1, &started), -1);
  EXPECT_EQ(Walk(1, 12), (std::vector<long>{1, -1001}));  // the blank is listed in memory
  FolderCloseAllFiles();
  _REC gone;
  gone.hAccount = 12;
  gone.lhRec = 2;
  gone.sYear = 1996;
  EXPECT_EQ(RecordRead312(1, &gone), -25);  // purged from the old files all the same
  FolderCloseAllFiles();
  EXPECT_EQ(Paths(Listing(src)), Paths(before));
  // With no shared profile in the source, the purge worked from memory and did not make one to
  // hold its list.
  EXPECT_FALSE(fs::exists(src / "qdhub.ini"));
}

TEST_F(Reader, NamesBelowTheSourceAreFoundWithoutRegardToCase) {
  WriteSet(folder(0), "folios", kFolders, {Folder("1", "One")});
  // Record 30 matches the profile entry written below in year, month, day and handle. That entry
  // is 5 + 3 + 3 + 11 = 22 bytes, and its literal is in pieces because "\0" directly followed by
  // "01" would be read as a single octal escape.
  WriteAccount12({{1996, {{.handle = 30, .year = 1996, .month = 1, .day = 5},
                          {.handle = 31, .year = 1996, .month = 1, .day = 6}}}});
  // The sets are written under their usual names first and then renamed, so that folder, data
  // file, index and extension each differ in case from what the reader asks for.
  fs::rename(folder(0), src / "FOLIO.0");
  fs::rename(src / "FOLIO.0" / "folios.DTA", src / "FOLIO.0" / "FOLIOS.DTA");
  fs::rename(src / "FOLIO.0" / "folios.IDX", src / "FOLIO.0" / "folios.idx");
  fs::rename(folder(1) / "12_1996.DTA", folder(1) / "12_1996.dta");
  // An old shared profile in upper case that already lists record 30 for the purge.
  WriteFileBytes(src / "QDHUB.INI",
                 WriteBinaryIni({{"Cleanup.1.12", {{"0000000030", std::string("1996\0" "01\0" "05\0" "0000000030\0", 22)}}}}));
  WriteFileBytes(folder(1) / "GENINI.INI", WriteBinaryIni({{"Names", {{"b", "2"}, {"a", "1"}}}}));
  const auto before = Paths(Listing(src));

  _FOLDER f;
  short started = 0;
  ASSERT_EQ(FoldersList312(&f, &started), 0);
  EXPECT_EQ(f.szFolder, String("One"));
  EXPECT_EQ(Walk(1, 12), (std::vector<long>{30, 31, -1001}));
  FolderCloseAllFiles();  // the purge reads QDHUB.INI
  // Record 30 is not blank, as the first walk returned it. It goes because the old profile lists
  // it.
  EXPECT_EQ(Walk(1, 12), (std::vector<long>{31, -1001}));

  const HINI h = PrfOpenProfileNoCreate(FileSystemPath((src / "folio.1" / "genini.ini").string()).c_str());
  // Keys come back separated by tabs in the order of the file, not sorted.
  EXPECT_EQ(PrfGetKeys(h, "Names"), String("b\ta"));
  PrfClose(h);
  FolderCloseAllFiles();
  EXPECT_EQ(Paths(Listing(src)), before);
}

// Only a transfer account the folder does not have makes a transfer dangling: an account file
// that cannot be read just now must not cost the old record its link.
TEST_F(Reader, ATransferIsKeptWhenTheAccountsCannotBeRead) {
  // Account 3 is in this set, but its records are 100 bytes long, so the reader cannot open it as
  // an account file.
  const SetShape otherLength{100, 4, {{{33, 4}}}, false};
  WriteSet(folder(1), "accounts", otherLength, {Text(100).put(0, 4, "3").str()});
  WriteSet(folder(1), "12_1996", kYear,
           {Transaction({.handle = 7, .year = 1996, .month = 4, .day = 1, .link = 3, .linkRecord = 70})});
  WriteSet(folder(1), "12_0000", kIndex, {IndexEntry(7, 0, 1996)});
  _ACCOUNT target;
  target.hAccount = 3;
  // The code is 1, not the -25 of an account that is not there. That difference decides whether a
  // link may be cleared.
  EXPECT_EQ(AccountRead312(1, &target), 1);  // written with another record length
  _REC r;
  r.hAccount = 12;
  r.lhRec = 7;
  ASSERT_EQ(RecordRead312(1, &r), 0);
  EXPECT_EQ(r.hLinkAcct, 3);
  EXPECT_EQ(r.lhLink, 70);
  EXPECT_EQ(r.hCat, 1300000003);
  FolderCloseAllFiles();
  AInfo info{};
  const std::int16_t f = OPENINDEXFILE("12_1996", folder(1).c_str(), 217, 0, 11, &info);
  ASSERT_GT(f, 0);
  std::string buf = Transaction({.handle = 7});
  ASSERT_EQ(GETINDEXRECORDUNLOCKED(f, buf.data(), 11), 0);
  // The stored bytes still name account 3 and record 70, so nothing was written back.
  EXPECT_EQ(buf.substr(169, 15), "3   70         ");
  CLOSEINDEXFILE(f);
}
