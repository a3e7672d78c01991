// A card's transaction file "recdata" and the transactions read from it.
#include <cstring>

#include "upgrade/release310/tests/OldTree310.h"

namespace {

using namespace old310;

Tx T(long long handle, int account, int year, int month, int day) {
  Tx t;
  t.handle = handle;
  t.account = account;
  t.year = year;
  t.month = month;
  t.day = day;
  return t;
}

// Card 1: account 2 in date order 13, 11, 10 and 12 (one day, in the order written), 14;
// account 3 after it in every index.
std::vector<Tx> Card() {
  return {T(10, 2, 1995, 3, 5), T(11, 2, 1995, 1, 20), T(12, 2, 1995, 3, 5), T(13, 2, 1994, 12, 31),
          T(14, 2, 1996, 2, 1), T(2, 3, 1995, 1, 1)};
}

class Transactions310 : public Tree310 {
 protected:
  short file = 0;
  AInfo info{};
  void TearDown() override { CloseFile310(1, &file, &info); }

  _DB_RECORD310 Buffer(int account, const std::string& year = "0", const std::string& month = "00",
                       const std::string& day = "00") {
    _DB_RECORD310 b;
    idxInitRec310(&b);
    std::memcpy(b.chAccount, Field(std::to_string(account), 3).data(), 3);
    std::memcpy(b.chYear, Field(year, 4).data(), 4);
    std::memcpy(b.chMonth, month.data(), 2);
    std::memcpy(b.chDay, day.data(), 2);
    return b;
  }
  static long long Handle(const _DB_RECORD310& b) { return std::stoll(std::string(b.chRec, 9)); }
};

TEST_F(Transactions310, KeyLengthOfTheDateIndexCountsTheDateFieldsUpToTheFirstZero) {
  struct Case {
    std::string year, month, day;
    short want;
  } const cases[] = {
      {"0", "00", "00", 3}, {"1995", "00", "00", 7}, {"1995", "03", "00", 9}, {"1995", "03", "05", 11},
      {"1995", "00", "05", 7},  // a month of 0 stops the count
      {"0", "03", "05", 3},     {"    ", "03", "05", 3},
  };
  for (const Case& c : cases) {
    const _DB_RECORD310 b = Buffer(2, c.year, c.month, c.day);
    EXPECT_EQ(idxGetSizeofRec310(2, &b), c.want) << c.year << "/" << c.month << "/" << c.day;
  }
  _DB_RECORD310 b = Buffer(2);
  EXPECT_EQ(idxGetSizeofRec310(0, &b), 3);
  EXPECT_EQ(idxGetSizeofRec310(1, &b), 12);
  EXPECT_EQ(idxGetSizeofRec310(3, &b), 4);
  EXPECT_EQ(idxGetSizeofRec310(4, &b), 6);  // a blank code is not the text "0"
  std::memcpy(b.chCode, "0\0\0", 3);
  EXPECT_EQ(idxGetSizeofRec310(4, &b), 3);
  std::memcpy(b.chPost, "0\0\0", 3);
  EXPECT_EQ(idxGetSizeofRec310(7, &b), 3);
  EXPECT_EQ(idxGetSizeofRec310(8, &b), 0);
  EXPECT_EQ(idxGetSizeofRec310(-1, &b), 0);
}

TEST_F(Transactions310, DateWalkWithTheDateResetGivesTheWholeAccountInDateOrder) {
  WriteRecdata(folder(1), Card());
  _RECORD310 r;
  r.hAccount = 2;
  r.lhPrev = 77;
  short started = 0;
  std::vector<long long> got;
  short rc = 0;
  for (;;) {
    r.sYear = r.sMonth = r.sDay = 0;
    if ((rc = RecordEnumDateFwd310(1, &r, &started, &file, &info)) != 0) break;
    got.push_back(r.lhRec);
    EXPECT_EQ(r.hAccount, 2);
    EXPECT_EQ(r.lhPrev, 77);  // the walk leaves it
  }
  EXPECT_EQ(got, (std::vector<long long>{13, 11, 10, 12, 14}));
  EXPECT_TRUE(rc == -26 || rc == -28) << rc;
  EXPECT_EQ(started, 1);
  r.sYear = r.sMonth = r.sDay = 0;
  EXPECT_EQ(RecordEnumDateFwd310(1, &r, &started, &file, &info), rc);  // the same end again
  EXPECT_EQ(log(), "");

  // Account 3 comes last in the index: its walk ends with -26.
  r.hAccount = 3;
  started = 0;
  r.sYear = 0;
  ASSERT_EQ(RecordEnumDateFwd310(1, &r, &started, &file, &info), 0);
  EXPECT_EQ(r.lhRec, 2);
  r.sYear = 0;
  EXPECT_EQ(RecordEnumDateFwd310(1, &r, &started, &file, &info), -26);
}

TEST_F(Transactions310, DateWalkLeftOnTheReturnedDateStaysOnThatDay) {
  WriteRecdata(folder(1), Card());
  _RECORD310 r;
  r.hAccount = 2;
  short started = 0;
  r.sYear = 1995;  // the year: 11, then the day of 10 and 12
  ASSERT_EQ(RecordEnumDateFwd310(1, &r, &started, &file, &info), 0);
  EXPECT_EQ(r.lhRec, 11);
  r.sMonth = r.sDay = 0;
  ASSERT_EQ(RecordEnumDateFwd310(1, &r, &started, &file, &info), 0);
  EXPECT_EQ(r.lhRec, 10);
  EXPECT_EQ(r.sMonth, 3);
  EXPECT_EQ(r.sDay, 5);
  ASSERT_EQ(RecordEnumDateFwd310(1, &r, &started, &file, &info), 0);  // date left as returned
  EXPECT_EQ(r.lhRec, 12);
  EXPECT_EQ(RecordEnumDateFwd310(1, &r, &started, &file, &info), -28);
  EXPECT_EQ(started, 1);

  // A walk over one year ends where the year does.
  started = 0;
  r.sYear = 1994;
  r.sMonth = r.sDay = 0;
  ASSERT_EQ(RecordEnumDateFwd310(1, &r, &started, &file, &info), 0);
  EXPECT_EQ(r.lhRec, 13);
  r.sYear = 1994;
  r.sMonth = r.sDay = 0;
  EXPECT_EQ(RecordEnumDateFwd310(1, &r, &started, &file, &info), -28);
}

TEST_F(Transactions310, RecordGetFillsEveryFieldAndFindsThePreviousRecord) {
  std::vector<Tx> card = Card();
  Tx full = T(15, 2, 1997, 11, 9);
  full.code = 4, full.cat = 17, full.cls = 6, full.post = 8, full.status4 = 120, full.cheque = 1042;
  full.status = "213";
  full.payee = "   Grocer";
  full.memo = std::string(25, 'm');
  full.amount = "-1234.56";
  full.balance = "98765.4";
  full.parent = 700;
  card.push_back(full);
  WriteRecdata(folder(1), card);

  _RECORD310 r;
  r.hAccount = 2;
  r.lhRec = 15;
  ASSERT_EQ(RecordGet310(1, &r, 0, &file, &info), 0);
  EXPECT_EQ(r.hCode, 4);
  EXPECT_EQ(r.hCat, 17);
  EXPECT_EQ(r.hClass, 6);
  EXPECT_EQ(r.hPost, 8);
  EXPECT_EQ(r.sStatus1, 2);
  EXPECT_EQ(r.sStatus2, 1);
  EXPECT_EQ(r.sStatus3, 3);
  EXPECT_EQ(r.sStatus4, 120);
  EXPECT_EQ(r.lCheq, 1042);
  EXPECT_EQ(r.lhParent, 700);
  EXPECT_EQ(r.sYear, 1997);
  EXPECT_EQ(r.sMonth, 11);
  EXPECT_EQ(r.sDay, 9);
  EXPECT_EQ(std::string(r.szPayee, 32), Field("Grocer", 32));  // leading blanks gone
  EXPECT_EQ(std::string(r.szMemo, 25), std::string(25, 'm'));   // whole, no terminator
  EXPECT_EQ(GuiStr(r.iAmount), String("-1234.56"));
  EXPECT_EQ(GuiStr(r.iBalance), String("98765.4"));
  EXPECT_EQ(r.lhPrev, 0);

  struct Case {
    long long handle, prev;
    int year, month, day;
  } const cases[] = {
      {13, 0, -1, -1, -1},  // the account's first record: none before it, date as passed
      {11, 13, 1994, 12, 31}, {10, 11, 1995, 1, 20}, {12, 10, 1995, 3, 5}, {14, 12, 1995, 3, 5},
      {15, 14, 1996, 2, 1},
  };
  for (const Case& c : cases) {
    _RECORD310 p;
    p.hAccount = 2;
    p.lhRec = static_cast<std::int32_t>(c.handle);
    p.lhPrev = 99;
    p.sPrevYear = p.sPrevMonth = p.sPrevDay = -1;
    ASSERT_EQ(RecordGet310(1, &p, 1, &file, &info), 0) << c.handle;
    EXPECT_EQ(p.lhPrev, c.prev) << c.handle;
    EXPECT_EQ(p.sPrevYear, c.year) << c.handle;
    EXPECT_EQ(p.sPrevMonth, c.month) << c.handle;
    EXPECT_EQ(p.sPrevDay, c.day) << c.handle;
  }

  r.lhRec = 404;
  EXPECT_EQ(RecordGet310(1, &r, 1, &file, &info), -25);
  EXPECT_EQ(log(), "");  // a missing record is quiet
  r.lhRec = 0;
  EXPECT_EQ(RecordGet310(1, &r, 0, &file, &info), -1);
  EXPECT_NE(log().find("RecordGet : pRec->lhRec = 0\r\n"), std::string::npos);
  r.lhRec = 10;
  r.hAccount = 0;
  EXPECT_EQ(RecordGet310(1, &r, 0, &file, &info), -1);
  EXPECT_NE(log().find("RecordGet : pRec->hAccount = 0\r\n"), std::string::npos);
  r.hAccount = 2;
  EXPECT_EQ(RecordGet310(0, &r, 0, &file, &info), -1);
  EXPECT_NE(log().find("RecordGet : hFolder = 0\r\n"), std::string::npos);
}

TEST_F(Transactions310, ATransferKeepsItsLinksOnlyWhenTheMirrorPointsBack) {
  auto transfer = [](long long h, int linkAccount, long long link) {
    Tx t = T(h, 5, 1995, 6, 1);
    t.linkAccount = linkAccount;
    t.link = link;
    return t;
  };
  WriteRecdata(folder(1), {transfer(40, 6, 50), transfer(41, 6, 0), transfer(42, 6, 51), transfer(43, 6, 99),
                           T(50, 6, 1995, 6, 1), T(51, 7, 1995, 6, 1)});
  struct Case {
    long long handle;
    int linkAccount;
    long long link;
  } const cases[] = {
      {40, 6, 50},  // the mirror is in the stated account
      {41, 0, 0},   // a mirror handle of 0: the transfer account is cleared
      {42, 0, 0},   // the mirror lies in another account
      {43, 0, 0},   // no such mirror
  };
  for (const Case& c : cases) {
    _RECORD310 r;
    r.hAccount = 5;
    r.lhRec = static_cast<std::int32_t>(c.handle);
    ASSERT_EQ(RecordGet310(1, &r, 0, &file, &info), 0) << c.handle;
    EXPECT_EQ(r.hLinkAcct, c.linkAccount) << c.handle;
    EXPECT_EQ(r.lhLink, c.link) << c.handle;
  }
}

TEST_F(Transactions310, ReadsByHandleWhateverTheIndexAndByPrefixWhenTheHandleIsBlank) {
  WriteRecdata(folder(1), Card());
  _DB_RECORD310 b = Buffer(3);
  std::memcpy(b.chRec, Field("12", 9).data(), 9);
  ASSERT_EQ(idxGetRec310(1, &b, 7, &file, &info), 0);  // by primary key, index 7 not looked at
  EXPECT_EQ(Handle(b), 12);
  EXPECT_EQ(std::string(b.chAccount, 3), "2  ");

  b = Buffer(2);
  ASSERT_EQ(idxGetRec310(1, &b, 0, &file, &info), 0);
  EXPECT_EQ(Handle(b), 10);  // the account's first in the account index
  b = Buffer(2, "1995", "03", "00");
  ASSERT_EQ(idxGetFirstRec310(1, &b, 2, &file, &info), 0);
  EXPECT_EQ(Handle(b), 10);
  b = Buffer(2, "1995", "03", "00");
  ASSERT_EQ(idxGetLastRec310(1, &b, 2, &file, &info), 0);
  EXPECT_EQ(Handle(b), 12);

  b = Buffer(1);  // before every stored account
  const _DB_RECORD310 before = b;
  EXPECT_EQ(idxGetRec310(1, &b, 0, &file, &info), -25);
  EXPECT_EQ(std::memcmp(&b, &before, sizeof b), 0);  // the buffer as it was
  EXPECT_EQ(idxGetFirstRec310(1, &b, 2, &file, &info), -28);
  EXPECT_EQ(log(), "");
}

TEST_F(Transactions310, AnIndexNumberOutsideTheOpenIndexesIsRefusedWithoutOpening) {
  WriteRecdata(folder(1), Card());
  _DB_RECORD310 b = Buffer(2);
  short started = 0;
  EXPECT_EQ(idxEnumFwdRec310(1, &b, &started, 3, &file, &info), -40);
  EXPECT_EQ(file, 0);  // nothing was opened
  ASSERT_EQ(OpenFile310(1, &file, &info), 0);
  const short opened = file;
  // Each of these would otherwise meet an empty block (-24) and open the set once more.
  for (int i = 0; i < 130; ++i) {
    const short index = static_cast<short>(i % 2 ? 5 : -1);
    started = static_cast<short>(i % 3 ? 1 : 0);
    EXPECT_EQ(idxEnumFwdRec310(1, &b, &started, index, &file, &info), -40);
    EXPECT_EQ(idxEnumBckRec310(1, &b, &started, index, &file, &info), -40);
    EXPECT_EQ(idxGetFirstRec310(1, &b, index, &file, &info), -40);
    EXPECT_EQ(idxGetLastRec310(1, &b, index, &file, &info), -40);
    EXPECT_EQ(idxGetRec310(1, &b, index, &file, &info), -40);
  }
  EXPECT_EQ(file, opened);
  EXPECT_NE(log().find("idxEnumFwdRec : sIndex = 5\r\n"), std::string::npos);
  ASSERT_EQ(CloseFile310(1, &file, &info), 0);
  // Every file number is free again: the next open gets the same one.
  ASSERT_EQ(OpenFile310(1, &file, &info), 0);
  EXPECT_EQ(file, opened);
}

TEST_F(Transactions310, AWalkReadsARecordThatALockingReadKeepsLocked) {
  WriteRecdata(folder(1), Card());
  _DB_RECORD310 b = Buffer(2);
  std::memcpy(b.chRec, Field("10", 9).data(), 9);
  ASSERT_EQ(idxGetRec310(1, &b, 0, &file, &info), 0);  // locks record 10 through the primary number

  // The lock is an open-file-description lock: another open of the set meets it.
  AInfo other = RecdataKeys();
  const short second = OPENINDEXFILE("recdata", folder(1).c_str(), 190, 0, 9, &other);
  ASSERT_GT(second, 0);
  std::string key = Field("10", 190);
  EXPECT_EQ(GETINDEXRECORD(second, key.data(), 9), -32);

  // The reader's own walk reads the record all the same, and leaves the lock where it was.
  _RECORD310 r;
  r.hAccount = 2;
  r.sYear = 1995;
  r.sMonth = 3;
  r.sDay = 5;
  short started = 0;
  ASSERT_EQ(RecordEnumDateFwd310(1, &r, &started, &file, &info), 0);
  EXPECT_EQ(r.lhRec, 10);
  EXPECT_EQ(GETINDEXRECORD(second, key.data(), 9), -32);

  // A record that another open holds locked: the walk reads it, a locking read reports it.
  ASSERT_EQ(UNLOCKCURRENTINDEXRECORD(file), 0);
  std::string twelve = Field("12", 190);
  ASSERT_EQ(GETINDEXRECORD(second, twelve.data(), 9), 0);
  ASSERT_EQ(RecordEnumDateFwd310(1, &r, &started, &file, &info), 0);
  EXPECT_EQ(r.lhRec, 12);
  _DB_RECORD310 c = Buffer(2);
  std::memcpy(c.chRec, Field("12", 9).data(), 9);
  EXPECT_EQ(idxGetRec310(1, &c, 0, &file, &info), -32);
  EXPECT_NE(log().find("idxGetRec : GetIndexRecordUnlocked : pRec.Key = 12        = -32\r\n"), std::string::npos);
  CLOSEINDEXFILE(second);
}

TEST_F(Transactions310, OpenAndCloseOfTheTransactionFile) {
  EXPECT_EQ(OpenFile310(0, &file, &info), -1);
  EXPECT_NE(log().find("OpenFile : hFolder = 0\r\n"), std::string::npos);

  // A closed number: -24 logged, the number 0 afterwards.
  file = 100;
  EXPECT_EQ(CloseFile310(1, &file, &info), -24);
  EXPECT_EQ(file, 0);
  EXPECT_NE(log().find("CloseFile : CloseIndexFile = -24\r\n"), std::string::npos);
  // A failed open's code in the number: nothing to close.
  file = -40;
  EXPECT_EQ(CloseFile310(1, &file, &info), 0);
  EXPECT_EQ(file, 0);

  ASSERT_EQ(OpenFile310(1, &file, &info), 0);
  EXPECT_GT(file, 0);
  EXPECT_EQ(info.sKeys, 3);
  EXPECT_GT(info.key[2].sFile, 0);
  EXPECT_EQ(info.key[2].sSegments, 4);
  EXPECT_EQ(CloseFile310(1, &file, &info), 0);
  EXPECT_EQ(file, 0);
}

TEST_F(Transactions310, ASetClosedBehindTheReadersBackIsOpenedAgain) {
  WriteRecdata(folder(1), Card());
  _DB_RECORD310 b = Buffer(2, "1995", "03", "00");
  ASSERT_EQ(idxGetFirstRec310(1, &b, 2, &file, &info), 0);
  ASSERT_EQ(CLOSEINDEXFILE(file), 0);  // the caller's number now names nothing
  b = Buffer(2, "1995", "03", "00");
  ASSERT_EQ(idxGetLastRec310(1, &b, 2, &file, &info), 0);
  EXPECT_EQ(Handle(b), 12);
  EXPECT_GT(file, 0);
  EXPECT_EQ(log(), "");
}

TEST_F(Transactions310, ASetThatCannotBeOpenedLeavesItsCodeAndTheNextReadTriesAgain) {
  write(folder(1) / "recdata.DTA", std::string(400, 'x'));  // no header mark
  const std::string damaged = ReadFileBytes(folder(1) / "recdata.DTA");
  _DB_RECORD310 b = Buffer(2);
  EXPECT_EQ(idxGetRec310(1, &b, 0, &file, &info), -10);
  EXPECT_EQ(file, -10);
  EXPECT_NE(log().find("OpenFile : OpenIndexFile (recfile) = -10\r\n"), std::string::npos);
  EXPECT_NE(log().find("idxGetRec : OpenFile = -10\r\n"), std::string::npos);
  short started = 0;
  EXPECT_EQ(idxEnumFwdRec310(1, &b, &started, 2, &file, &info), -10);
  EXPECT_NE(log().find("idxEnumFwdRec : OpenFile = -10\r\n"), std::string::npos);
  EXPECT_EQ(ReadFileBytes(folder(1) / "recdata.DTA"), damaged);  // left as it was
}

TEST_F(Transactions310, CloseWithNoFileStillReleasesTheProfilesTheReadsHeld) {
  folios({{"1.", {{"szFolder", Text0("Home")}}}});
  write(folder(1) / "genini.ini", WriteBinaryIni({{"CodeNames", {{"A", Text0("1")}}}}));
  // The reader opens "folios.ini" among the next few handles; find it by what it holds.
  const HINI mine = PrfOpenProfile("mine.ini");
  _FOLDER310 f;
  f.hFolder = 1;
  ASSERT_EQ(FolderGet310(&f), 0);
  const HINI card = PrfOpenGenINI310(1);
  ULONG size = 0;
  HINI held = 0;
  for (HINI h = mine + 1; h < mine + 8 && held == 0; ++h)
    if (PrfQueryProfileSize(h, "1.", "szFolder", &size)) held = h;
  ASSERT_NE(held, 0u);
  ASSERT_TRUE(PrfQueryProfileSize(card, "CodeNames", "A", &size));

  file = 0;
  EXPECT_EQ(CloseFile310(1, &file, &info), 0);
  EXPECT_FALSE(PrfQueryProfileSize(held, "1.", "szFolder", &size));
  EXPECT_FALSE(PrfQueryProfileSize(card, "CodeNames", "A", &size));
  PrfCloseProfile(mine);
  // Both open again on the next read.
  ASSERT_EQ(FolderGet310(&f), 0);
  EXPECT_TRUE(PrfQueryProfileSize(PrfOpenGenINI310(1), "CodeNames", "A", &size));
}

TEST_F(Transactions310, HandleListsAndSplitLines) {
  WriteRecdata(folder(1), {T(20, 2, 1995, 1, 1), T(21, 2, 1995, 1, 1), T(22, 2, 1995, 1, 1)});
  write(folder(1) / "genini.ini",
        WriteBinaryIni({{"SplitListing.20.", {{"2", Text0("21.0..22")}}},
                        {"ClearListing.0.", {{"2", Text0("5.0..7")}}},
                        {"SplitListing.22.", {{"2", Text0("21.404.")}}}}));
  std::int32_t h = 0;
  String rest;
  short started = 0;
  ASSERT_EQ(RecordQueryList310(1, 2, "0", "ClearListing", &h, &rest, &started), 0);  // item 0 taken
  EXPECT_EQ(h, 5);
  ASSERT_EQ(RecordQueryList310(1, 2, "0", "ClearListing", &h, &rest, &started), 0);
  EXPECT_EQ(h, 7);
  EXPECT_EQ(RecordQueryList310(1, 2, "0", "ClearListing", &h, &rest, &started), 1);
  EXPECT_EQ(started, 0);
  EXPECT_EQ(RecordQueryList310(1, 2, "0", "SplitListing", &h, &rest, &started), -1);
  EXPECT_NE(log().find("RecordQueryList : SplitListing : folder/account/item handle invalid : 1/2/0\r\n"),
            std::string::npos);
  // A remaining list handed in with the flag 0 goes on without reading the profile.
  rest = String("9.8");
  ASSERT_EQ(RecordQueryList310(1, 2, "0", "ClearListing", &h, &rest, &started), 0);
  EXPECT_EQ(h, 9);

  _RECORD310 r;
  r.hAccount = 2;
  rest = String("");
  started = 0;
  ASSERT_EQ(RecordEnumSplits310(1, &r, 20, &rest, &started, &file, &info), 0);
  EXPECT_EQ(r.lhRec, 21);
  ASSERT_EQ(RecordEnumSplits310(1, &r, 20, &rest, &started, &file, &info), 0);
  EXPECT_EQ(r.lhRec, 22);
  EXPECT_EQ(RecordEnumSplits310(1, &r, 20, &rest, &started, &file, &info), 1);
  // No stored list: the end at once, the flag back at 0.
  started = 0;
  EXPECT_EQ(RecordEnumSplits310(1, &r, 21, &rest, &started, &file, &info), 1);
  EXPECT_EQ(started, 0);
  // A listed line that cannot be read ends the walk with -1 and an empty list.
  started = 0;
  ASSERT_EQ(RecordEnumSplits310(1, &r, 22, &rest, &started, &file, &info), 0);
  EXPECT_EQ(RecordEnumSplits310(1, &r, 22, &rest, &started, &file, &info), -1);
  EXPECT_EQ(rest, String(""));
  EXPECT_NE(log().find("RecordEnumSplits : RecordGet = -25\r\n"), std::string::npos);
  EXPECT_EQ(RecordEnumSplits310(1, &r, 0, &rest, &started, &file, &info), -1);
  EXPECT_NE(log().find("RecordEnumSplits : folder/account/item handle invalid : 1/2/0\r\n"), std::string::npos);
}

}  // namespace
