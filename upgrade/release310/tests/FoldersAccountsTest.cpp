// Folders and accounts of release 3.10 from the folder list profile.
#include "upgrade/release310/tests/OldTree310.h"

namespace {

using namespace old310;

// Release 3.10 stored each character of a password as its code less these offsets.
constexpr int kPasswordShift[10] = {-7, -11, -13, -17, -19, -23, -29, -31, -37, -41};
// The access code's own table, indexed by position like the one above. Position i holds -(2i + 3),
// from -3 at position 0 to -21 at position 9.
constexpr int kAccessShift[10] = {-3, -5, -7, -9, -11, -13, -15, -17, -19, -21};

// Builds the stored form of one character: its code less the offset of its position, as decimal
// text. The offsets are negative, so the number grows: 'a' (97) at position 0 of kPasswordShift
// becomes "104". The cast keeps characters above 127 from turning negative where char is signed.
// The position must lie in 0 to 9, as nothing here checks it.
std::string Stored(char c, int position, const int (&shift)[10]) {
  return Text0(std::to_string(static_cast<unsigned char>(c) - shift[position]));
}

class Folders310 : public Tree310 {};

// Section "4." has every key but szFolder. Each field starts with a value unlike the stored one,
// so a read that filled some fields before refusing would show up below.
TEST_F(Folders310, AFolderWithoutItsNameIsRefusedAndLeftAsPassed) {
  folios({{"4.", {{"p0", Stored('x', 0, kPasswordShift)}, {"sAccess", Text0("3")}, {"lNextCheque", Text0("9")}}}});
  _FOLDER310 f;
  f.hFolder = 4;
  f.szFolder = String("caller");
  f.szPassword = String("pw");
  f.sAccess = 7;
  f.lNextCheque = 55;
  f.sMemorizeAlways = 2;
  f.bDeleted = 1;
  EXPECT_EQ(FolderGet310(&f), -1);
  EXPECT_EQ(f.szFolder, String("caller"));
  EXPECT_EQ(f.szPassword, String("pw"));
  EXPECT_EQ(f.sAccess, 7);
  EXPECT_EQ(f.lNextCheque, 55);
  EXPECT_EQ(f.sMemorizeAlways, 2);
  EXPECT_EQ(f.bDeleted, 1);
  EXPECT_NE(log().find("FolderGet : PrfGetString = -1\r\n"), std::string::npos);

  // Both refusals return -1, so only the log line tells a zero handle from a missing name.
  f.hFolder = 0;
  EXPECT_EQ(FolderGet310(&f), -1);
  EXPECT_NE(log().find("FolderGet : pFolder->hFolder invalid\r\n"), std::string::npos);
}

TEST_F(Folders310, PasswordAndAccessCodeTakeThePositionsThatAreStored) {
  // The keys one folder stores besides its name, and the two texts they must read back as.
  struct Case {
    IniKeys keys;
    std::string password, access;
  };
  // The access case skips positions too: 'Z' (90) at position 1 is stored as 95 and '9' (57) at
  // position 9 as 78, and the gap between them leaves no blank in "Z9". The last case fills all
  // ten positions.
  const Case cases[] = {
      {{}, "", ""},
      // positions 0 and 2 only: two characters, each with its own position's offset
      {{{"p0", Stored('a', 0, kPasswordShift)}, {"p2", Stored('c', 2, kPasswordShift)}}, "ac", ""},
      {{{"ap1", Stored('Z', 1, kAccessShift)}, {"ap9", Stored('9', 9, kAccessShift)}}, "", "Z9"},
      {{{"p0", Stored('t', 0, kPasswordShift)}, {"p1", Stored('e', 1, kPasswordShift)},
        {"p2", Stored('n', 2, kPasswordShift)}, {"p3", Stored('l', 3, kPasswordShift)},
        {"p4", Stored('e', 4, kPasswordShift)}, {"p5", Stored('t', 5, kPasswordShift)},
        {"p6", Stored('t', 6, kPasswordShift)}, {"p7", Stored('e', 7, kPasswordShift)},
        {"p8", Stored('r', 8, kPasswordShift)}, {"p9", Stored('s', 9, kPasswordShift)}},
       "tenletters", ""},
  };
  IniApps apps;
  int h = 1;
  for (const Case& c : cases) {
    // Every section gets a name, since FolderGet310 refuses a folder without one.
    IniKeys keys = {{"szFolder", Text0("Card")}};
    keys.insert(keys.end(), c.keys.begin(), c.keys.end());
    apps.push_back({std::to_string(h++) + ".", keys});
  }
  folios(apps);
  // Handles restart at 1 so that this loop meets the sections in the order they were numbered
  // above.
  h = 1;
  for (const Case& c : cases) {
    _FOLDER310 f;
    f.hFolder = static_cast<std::int16_t>(h++);
    // With this text in place, the case without keys proves that absent positions empty the field
    // instead of leaving it alone.
    f.szPassword = String("old");
    f.szAccessCode = String("old");
    ASSERT_EQ(FolderGet310(&f), 0);
    EXPECT_EQ(f.szPassword, String(c.password)) << f.hFolder;
    EXPECT_EQ(f.szAccessCode, String(c.access)) << f.hFolder;
  }
}

TEST_F(Folders310, AbsentNumbersReadAsTheirDefaultsAndStoredOnesAsStored) {
  folios({{"1.", {{"szFolder", Text0(" Home ")}}},
          {"2.", {{"szFolder", Text0("Work")}, {"sAccess", Text0("3")}, {"szVersion", Text0("3.10")},
                  {"lNextCheque", Text0("1200")}, {"sMemorizeAlways", Text0("1")}, {"bDeleted", Text0("1")}}}});
  _FOLDER310 f;
  f.hFolder = 1;
  f.sAccess = 9;
  f.lNextCheque = 9;
  f.sMemorizeAlways = 9;
  f.szVersion = String("caller's");
  f.bDeleted = 4;
  ASSERT_EQ(FolderGet310(&f), 0);
  EXPECT_EQ(f.szFolder, String(" Home "));  // as stored
  EXPECT_EQ(f.sAccess, 0);
  // The next cheque number defaults to 1, unlike the other absent numbers, which become 0.
  EXPECT_EQ(f.lNextCheque, 1);
  EXPECT_EQ(f.sMemorizeAlways, 0);
  EXPECT_EQ(f.szVersion, String("caller's"));  // absent keys leave these as passed
  EXPECT_EQ(f.bDeleted, 4);
  // The same struct is used again. What it holds from folder 1 differs from folder 2's stored
  // value in every field checked below.
  f.hFolder = 2;
  ASSERT_EQ(FolderGet310(&f), 0);
  EXPECT_EQ(f.sAccess, 3);
  EXPECT_EQ(f.szVersion, String("3.10"));
  EXPECT_EQ(f.lNextCheque, 1200);
  EXPECT_EQ(f.sMemorizeAlways, 1);
  EXPECT_EQ(f.bDeleted, 1);
}

// The list has four names, but the walk yields handles 1, 8 and 2: the entry with handle 0 is
// passed over without a result of its own.
TEST_F(Folders310, FolderWalkFollowsTheNameListAndStopsAtAFolderItCannotRead) {
  folios({{"FolioNames", {{"Home", Text0("1")}, {"Zero", Text0("0")}, {"Lost", Text0("8")}, {"Work", Text0("2")}}},
          {"1.", {{"szFolder", Text0("Home")}}},
          {"2.", {{"szFolder", Text0("Work")}}}});
  _FOLDER310 f;
  short started = 0;
  ASSERT_EQ(FolderEnum310(&f, &started), 0);
  EXPECT_EQ(f.hFolder, 1);
  EXPECT_EQ(f.szFolder, String("Home"));
  EXPECT_EQ(started, 1);
  EXPECT_EQ(FolderEnum310(&f, &started), -1);  // 8 is listed but not stored
  // The failed handle stays in the struct, so the caller can tell which folder could not be read.
  EXPECT_EQ(f.hFolder, 8);
  EXPECT_NE(log().find("FolderEnum : FolderGet (8) = -1\r\n"), std::string::npos);
  // The failure did not end the walk or send it back to the start: the next call goes on to handle
  // 2.
  ASSERT_EQ(FolderEnum310(&f, &started), 0);
  EXPECT_EQ(f.szFolder, String("Work"));
  // A return of 1 means the list is used up, and the cleared flag lets the same variable begin
  // another walk.
  EXPECT_EQ(FolderEnum310(&f, &started), 1);
  EXPECT_EQ(started, 0);
}

class Accounts310 : public Tree310 {};

// No section exists for account 5 of folder 2, yet the read succeeds, whereas a folder without its
// name is refused. Every field checked is reset except sType, which keeps the caller's 4.
TEST_F(Accounts310, AnAccountWithoutKeysReadsEmptyButForTheCallersType) {
  folios({});
  _ACCOUNT310 a;
  a.hAccount = 5;
  a.szAccount = String("x");
  a.szNumber = String("x");
  a.iInterest = String("x");
  a.sType = 4;
  a.bCheqNum = a.sCurrency = a.bDeleted = 3;
  a.lRecords = 3;
  a.iFor = Scaled(3);
  a.iEnd = Scaled(3);
  ASSERT_EQ(AccountGet310(2, &a), 0);
  EXPECT_EQ(a.szAccount, String(""));
  EXPECT_EQ(a.szNumber, String(""));
  EXPECT_EQ(a.iInterest, String(""));
  EXPECT_EQ(a.sType, 4);
  EXPECT_EQ(a.bCheqNum, 0);
  EXPECT_EQ(a.sCurrency, 0);
  EXPECT_EQ(a.lRecords, 0);
  EXPECT_EQ(a.bDeleted, 0);
  EXPECT_EQ(a.iFor, Scaled());
  EXPECT_EQ(a.iEnd, Scaled());
}

TEST_F(Accounts310, NumberAndInterestLoseTheirBlanksTheNameKeepsThem) {
  // An account's section is named by folder and account handle, here folder 2, account 7.
  folios({{"2.7.", {{"szAccount", Text0("  Cash ")}, {"szNumber", Text0("  12-34 ")}, {"sType", Text0("2")},
                    {"bCheqNum", Text0("1")}, {"sCurrency", Text0("3")}, {"iFor", Text0("104.50")},
                    {"iEnd", Text0("-12.25")}, {"iInterest", Text0(" 4.5% ")}, {"lRecords", Text0("77")},
                    {"bDeleted", Text0("1")}}}});
  _ACCOUNT310 a;
  a.hAccount = 7;
  ASSERT_EQ(AccountGet310(2, &a), 0);
  EXPECT_EQ(a.szAccount, String("  Cash "));
  EXPECT_EQ(a.szNumber, String("12-34"));
  EXPECT_EQ(a.iInterest, String("4.5%"));
  EXPECT_EQ(a.sType, 2);
  EXPECT_EQ(a.bCheqNum, 1);
  EXPECT_EQ(a.sCurrency, 3);
  // Compared as text, so the two decimals count as well: "104.5" would fail.
  EXPECT_EQ(GuiStr(a.iFor), String("104.50"));
  EXPECT_EQ(GuiStr(a.iEnd), String("-12.25"));
  EXPECT_EQ(a.lRecords, 77);
  EXPECT_EQ(a.bDeleted, 1);
}

// The names are listed with handle 7 before 3, and the walk must keep that order rather than sort
// by handle.
TEST_F(Accounts310, AccountWalkAndBadHandles) {
  folios({{"2.AccountNames", {{"Cash", Text0("7")}, {"Bank", Text0("3")}}},
          {"2.7.", {{"szAccount", Text0("Cash")}}},
          {"2.3.", {{"szAccount", Text0("Bank")}}}});
  _ACCOUNT310 a;
  short started = 0;
  ASSERT_EQ(AccountEnum310(2, &a, &started), 0);
  EXPECT_EQ(a.hAccount, 7);
  EXPECT_EQ(a.szAccount, String("Cash"));
  // A folder handle of 0 is refused with one line, taking no name from the walk.
  const std::size_t before = log().size();
  EXPECT_EQ(AccountEnum310(0, &a, &started), -1);
  const std::string tail = log().substr(before);
  EXPECT_NE(tail.find("AccountEnum : hFolder = 0\r\n"), std::string::npos);
  // Only text logged since the size was taken is counted, so earlier lines cannot disturb the
  // result.
  EXPECT_EQ(std::count(tail.begin(), tail.end(), '\n'), 1);
  // Bank comes next although the refused call was given the same struct and flag, so neither lost
  // the walk its place.
  ASSERT_EQ(AccountEnum310(2, &a, &started), 0);
  EXPECT_EQ(a.hAccount, 3);
  EXPECT_EQ(AccountEnum310(2, &a, &started), 1);

  a.hAccount = 0;
  EXPECT_EQ(AccountGet310(2, &a), -1);
  EXPECT_NE(log().find("AccountGet : pAcct->hAccount = 0\r\n"), std::string::npos);
  // The account handle is valid again, which leaves the negative folder handle as the only ground
  // for refusal.
  a.hAccount = 3;
  EXPECT_EQ(AccountGet310(-1, &a), -1);
  EXPECT_NE(log().find("AccountGet : hFolder = -1\r\n"), std::string::npos);
}

}  // namespace
