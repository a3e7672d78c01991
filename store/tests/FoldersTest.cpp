/*
 * Checks the life of a folder: creation, reading, renaming, listing, deletion and its two secrets.
 * FolderWrite gives a new folder the lowest free number, stores a 68-byte record in
 * folio.0/folios.dat, enters the name in an index and makes the folder's own directory. Passwords
 * and access codes go into the profile as hashes outside the record, whose fields for them stay
 * blank. Many tests therefore look at the raw record, the index and the hash entry beside the
 * results of the calls, since these have to change together.
 */
#include "store/Folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/testing/TempHome.h"
#include "store/ProfileRecords.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempHome;

// The tests share one cached profile handle. It is 0 until the first folder call opens the
// profile, so h() is of use only after a Create or FolderWrite.
class FoldersTest : public ::testing::Test {
 protected:
  TempHome home;
  ProfileCache ini = 0;
  void TearDown() override {
    if (ini) PrfClose(static_cast<HINI>(ini));
  }
  HINI h() const { return static_cast<HINI>(ini); }
  // Writes a folder whose number is not set, which makes FolderWrite choose one, and returns that
  // number. With a name already in use the stored name differs from the one passed in.
  short Create(const char* name, const char* password = "") {
    _FOLDER f;
    f.szFolder = name;
    f.szPassword = password;
    f.szVersion = "3.22";
    EXPECT_EQ(FolderWrite(&ini, &f), 0) << name;
    return f.hFolder;
  }
  // Returns the stored bytes unchanged, or "<absent>" if no record of the full size can be read.
  // The string is built with an explicit length because the record contains zero bytes.
  std::string Raw(short n) {
    char raw[FolderRecord::kSize];
    if (PrfGetStruct(h(), kFolderApp, HandleKey(n), raw, FolderRecord::kSize, 1) != 0) return "<absent>";
    return std::string(raw, sizeof raw);
  }
};

TEST_F(FoldersTest, FirstFolderCreatesItsDirectoriesAndA68ByteRecord) {
  ASSERT_FALSE(fs::exists(home.file("folio.0")));
  _FOLDER f;
  f.szFolder = "Household";
  f.sAccess = 3;
  f.szVersion = "3.22";
  // A value other than 0, so that the check below shows the write resetting it for a new folder.
  f.lNextCheque = 77;
  ASSERT_EQ(FolderWrite(&ini, &f), 0);
  EXPECT_EQ(f.hFolder, 1);
  EXPECT_EQ(f.lNextCheque, 0) << "a new folder starts its cheques at 0";
  EXPECT_TRUE(fs::is_directory(home.file("folio.0")));
  EXPECT_TRUE(fs::is_regular_file(home.file("folio.0/folios.dat")));
  EXPECT_TRUE(fs::is_directory(home.file("folio.1")));
  // The fields add up to the size: name 33, password 11, access 2, access code 11, version 5, a
  // short of 2 and the cheque number 4 make 68. The offsets checked below follow from this order.
  EXPECT_EQ(PrfGetSize(h(), kFolderApp, "1"), 68u);
  const std::string raw = Raw(1);
  EXPECT_EQ(raw.substr(0, 33), "Household" + std::string(24, ' '));
  EXPECT_EQ(raw.substr(33, 11), std::string(11, ' '));
  EXPECT_EQ(GetShort(raw.data() + 44), 3);
  EXPECT_EQ(raw.substr(46, 11), std::string(11, ' '));
  EXPECT_EQ(raw.substr(57, 5), "3.22 ");
  EXPECT_EQ(GetShort(raw.data() + 62), 0);
  EXPECT_EQ(GetLong(raw.data() + 64), 0);
  short indexed = 0;
  // The index leads from the name to the number. FolderGetFromName can find a folder only while
  // this entry and the record agree.
  ASSERT_TRUE(NameIndexGetShort(h(), kFolderIndexApp, "Household", &indexed));
  EXPECT_EQ(indexed, 1);

  _FOLDER back;
  back.hFolder = 1;
  // bDeleted has no place in the record, so a read must leave the caller's value as it is.
  back.bDeleted = 5;
  ASSERT_EQ(FolderRead(&ini, &back), 0);
  EXPECT_EQ(back.szFolder, String("Household"));
  EXPECT_EQ(back.szPassword, String(""));
  EXPECT_EQ(back.sAccess, 3);
  EXPECT_EQ(back.szVersion, String("3.22"));
  EXPECT_EQ(back.bDeleted, 5) << "memory-only fields stay";
}

TEST_F(FoldersTest, LowestFreeNumberAndDuplicateNames) {
  EXPECT_EQ(Create("A"), 1);
  EXPECT_EQ(Create("B"), 2);
  EXPECT_EQ(Create("C"), 3);
  EXPECT_EQ(Create("D"), 4);
  // Deleting 3 opens a gap, and the next folder has to fill it instead of taking 5.
  ASSERT_EQ(FolderDelete(&ini, 3), 0);
  EXPECT_EQ(Create("E"), 3) << "numbers 1, 2 and 4 in use";

  _FOLDER dup;
  dup.szFolder = "A";
  ASSERT_EQ(FolderWrite(&ini, &dup), 0);
  EXPECT_EQ(dup.szFolder, String("A:1"));
  _FOLDER dup2;
  // Blanks around a name do not make it a different one: " A " collides with "A" and, as ":1" is
  // taken, gets ":2".
  dup2.szFolder = " A ";
  ASSERT_EQ(FolderWrite(&ini, &dup2), 0);
  EXPECT_EQ(dup2.szFolder, String("A:2"));

  // A long name is shortened before the suffix is added, so the suffix is not lost: 31 letters
  // become 28 plus ":1", 30 bytes in all.
  const std::string name31(31, 'q');
  Create(name31.c_str());
  _FOLDER cut;
  cut.szFolder = String(name31);
  ASSERT_EQ(FolderWrite(&ini, &cut), 0);
  EXPECT_EQ(cut.szFolder, String(std::string(28, 'q') + ":1"));
}

TEST_F(FoldersTest, NumbersRunOutAt999) {
  Create("first");
  char raw[FolderRecord::kSize] = {};
  // Fills the numbers 2 to 999 directly, bracketed as one update. The records hold only zeros, but
  // a key that exists is enough to occupy its number.
  ASSERT_TRUE(PrfBeginUpdate(h()));
  for (int n = 2; n <= 999; ++n) ASSERT_EQ(PrfPutStruct(h(), kFolderApp, GuiStr(n), raw, 68, 1), 0);
  ASSERT_TRUE(PrfEndUpdate(h(), true));
  _FOLDER f;
  f.szFolder = "first";
  EXPECT_EQ(FolderWrite(&ini, &f), 1);
  EXPECT_LT(f.hFolder, 1);
  // The name "first" is a duplicate as well, so an entry "first:1" would show here if the index
  // were written before a number was found.
  EXPECT_EQ(PrfGetKeys(h(), kFolderIndexApp), String("first")) << "nothing stored";
}

TEST_F(FoldersTest, NamesAndShortTextsAreTrimmedAndCut) {
  _FOLDER f;
  f.szFolder = "  Leading";
  f.szVersion = "3.22.1";
  ASSERT_EQ(FolderWrite(&ini, &f), 0);
  // The record keeps the leading blanks while the index entry is made from the trimmed name, so a
  // search for "Leading" finds the folder. The version has 5 bytes, which cuts "3.22.1" to
  // "3.22.".
  EXPECT_EQ(Raw(f.hFolder).substr(0, 9), "  Leading");
  EXPECT_EQ(Raw(f.hFolder).substr(57, 5), "3.22.");
  short indexed = 0;
  EXPECT_TRUE(NameIndexGetShort(h(), kFolderIndexApp, "Leading", &indexed));
  _FOLDER byName;
  byName.szFolder = "Leading";
  ASSERT_EQ(FolderGetFromName(&ini, &byName), 0);
  EXPECT_EQ(byName.hFolder, f.hFolder);
  EXPECT_EQ(byName.szFolder, String("Leading"));

  _FOLDER missing;
  missing.hFolder = 42;
  missing.szFolder = "nobody";
  // A failed search or read leaves the caller's folder as it was. Number 0 is a bad argument and
  // gives 1; number 9 is valid but has no record and gives -1.
  EXPECT_EQ(FolderGetFromName(&ini, &missing), -1);
  EXPECT_EQ(missing.hFolder, 42);
  missing.hFolder = 0;
  EXPECT_EQ(FolderRead(&ini, &missing), 1);
  missing.hFolder = 9;
  EXPECT_EQ(FolderRead(&ini, &missing), -1);
  EXPECT_EQ(missing.szFolder, String("nobody"));
}

TEST_F(FoldersTest, PasswordsAreKeptOnlyAsSaltedHashes) {
  // "secret pass" has 11 bytes, exactly the width of the password field, so it is the longest kind
  // that is accepted.
  const short n = Create("Private", "secret pass");
  const std::string raw = Raw(n);
  EXPECT_EQ(raw.substr(33, 11), std::string(11, ' ')) << "no clear text in the record";
  EXPECT_EQ(raw.find("secret"), std::string::npos);
  String hash[1];
  // The hash lies under the folder's number in an application of its own, and its beginning names
  // the method, Argon2.
  ASSERT_EQ(PrfGetString(h(), kFolderPasswordApp, GuiStr(n), hash, 1), 0);
  EXPECT_EQ(hash[0].str().rfind("$argon2", 0), 0u) << hash[0].str();
  EXPECT_EQ(hash[0].str().find("secret"), std::string::npos);

  struct Case {
    const char* typed;
    short result;
  } cases[] = {
      {"secret pass", 0}, {"secret pa", kStoreMismatch}, {"", kStoreMismatch},
      {"Secret pass", kStoreMismatch},
      {"secret pass and more", kStoreMismatch},  // a longer text is not cut to fit
  };
  // The comparison is exact: a shortened text, a different case and a longer text with the right
  // beginning all fail.
  for (const Case& c : cases)
    EXPECT_EQ(FolderCheckPassword(&ini, n, c.typed), c.result) << "'" << c.typed << "'";

  // Two cards with one password have different hashes (salted).
  const short m = Create("Other", "secret pass");
  String other[1];
  ASSERT_EQ(PrfGetString(h(), kFolderPasswordApp, GuiStr(m), other, 1), 0);
  // Equal hashes would reveal that two folders share a password.
  EXPECT_NE(other[0], hash[0]);
}

TEST_F(FoldersTest, ReadAndWriteBackKeepsThePassword) {
  const short n = Create("Kept", "pw1");
  _FOLDER f;
  f.hFolder = n;
  ASSERT_EQ(FolderRead(&ini, &f), 0);
  // After a read szPassword holds some text that is not the password. Written back unchanged it
  // means "keep the hash"; it must not be hashed as if it were a new password, or changing the
  // cheque number would lock the folder.
  EXPECT_FALSE(f.szPassword.IsEmpty()) << "a card with a password shows one";
  EXPECT_EQ(f.szPassword.str().find("pw1"), std::string::npos);
  f.lNextCheque = 120;
  ASSERT_EQ(FolderWrite(&ini, &f), 0);
  EXPECT_EQ(FolderCheckPassword(&ini, n, "pw1"), 0);

  f.szPassword = "pw2";  // a new clear text is hashed
  ASSERT_EQ(FolderWrite(&ini, &f), 0);
  EXPECT_EQ(FolderCheckPassword(&ini, n, "pw1"), kStoreMismatch);
  EXPECT_EQ(FolderCheckPassword(&ini, n, "pw2"), 0);

  f.szPassword = "   ";  // blank: no password any more
  ASSERT_EQ(FolderWrite(&ini, &f), 0);
  // A blank password removes the hash entry itself. After that only the empty text matches, and a
  // folder that does not exist is still refused instead of matching.
  EXPECT_EQ(PrfGetSize(h(), kFolderPasswordApp, GuiStr(n)), 0u);
  EXPECT_EQ(FolderCheckPassword(&ini, n, ""), 0);
  EXPECT_EQ(FolderCheckPassword(&ini, n, "pw2"), kStoreMismatch);
  EXPECT_EQ(FolderCheckPassword(&ini, 77, ""), kStoreRefused);
}

// The access code has its own 11-byte field at offset 46 and a hash separate from the password's,
// so setting one leaves the other empty.
TEST_F(FoldersTest, AccessCodesLikewise) {
  _FOLDER f;
  f.szFolder = "Shared";
  f.szAccessCode = "1234";
  ASSERT_EQ(FolderWrite(&ini, &f), 0);
  EXPECT_EQ(Raw(f.hFolder).substr(46, 11), std::string(11, ' '));
  EXPECT_EQ(FolderCheckAccessCode(&ini, f.hFolder, "1234"), 0);
  EXPECT_EQ(FolderCheckAccessCode(&ini, f.hFolder, "4321"), kStoreMismatch);
  EXPECT_EQ(FolderCheckPassword(&ini, f.hFolder, ""), 0) << "no password set";
}

TEST_F(FoldersTest, ClearTextOfAnOlderRecordIsCheckedAndHashedAtItsNextWrite) {
  const short n = Create("Legacy");
  // Encodes a record by hand and stores it past FolderWrite, which would have hashed the text.
  // Number n has no hash entry, so the check has only the record's text to go by.
  FolderRecord rec;
  rec.name = "Legacy";
  rec.password = "oldpw";
  char raw[FolderRecord::kSize];
  rec.encode(raw);
  ASSERT_EQ(PrfPutStruct(h(), kFolderApp, GuiStr(n), raw, 68, 1), 0);
  EXPECT_EQ(FolderCheckPassword(&ini, n, "oldpw"), 0);
  EXPECT_EQ(FolderCheckPassword(&ini, n, "other"), kStoreMismatch);
  _FOLDER f;
  f.hFolder = n;
  ASSERT_EQ(FolderRead(&ini, &f), 0);
  // Reading and writing back without any change is enough to move the password: the field in the
  // record turns blank and the same password still matches, now by its hash.
  ASSERT_EQ(FolderWrite(&ini, &f), 0);
  EXPECT_EQ(Raw(n).substr(33, 11), std::string(11, ' '));
  EXPECT_EQ(FolderCheckPassword(&ini, n, "oldpw"), 0);
}

TEST_F(FoldersTest, RenameDropsTheOldNameSoANewFolderCannotOverwriteIt) {
  const short n = Create("Before");
  _FOLDER f;
  f.hFolder = n;
  ASSERT_EQ(FolderRead(&ini, &f), 0);
  f.szFolder = "After";
  ASSERT_EQ(FolderWrite(&ini, &f), 0);
  _FOLDER old;
  old.szFolder = "Before";
  EXPECT_EQ(FolderGetFromName(&ini, &old), -1);
  // The old name is free again, so this has to make a second folder. With a stale index entry the
  // name would still lead to folder n.
  const short m = Create("Before");
  EXPECT_NE(m, n);
  _FOLDER check;
  check.hFolder = n;
  ASSERT_EQ(FolderRead(&ini, &check), 0);
  EXPECT_EQ(check.szFolder, String("After"));
  _FOLDER byNew;
  byNew.szFolder = "After";
  ASSERT_EQ(FolderGetFromName(&ini, &byNew), 0);
  EXPECT_EQ(byNew.hFolder, n);
}

TEST_F(FoldersTest, DeleteRemovesRecordDirectorySecretsAndSettings) {
  const short one = Create("One", "pw");
  // Twelve folders are made so that folio.12 stands beside folio.1; a delete that matched only the
  // leading digit would take both.
  for (int i = 2; i <= 12; ++i) Create(("F" + std::to_string(i)).c_str());
  // A file in a subdirectory makes sure that the directory is removed with all its contents, not
  // just when it is empty.
  fs::create_directories(home.file("folio.1/sub"));
  testing_support::WriteFileBytes(home.file("folio.1/sub/file"), "x");
  HINI s = PrfOpen("qdhub.ini");
  ASSERT_NE(s, 0u);
  char v[2] = {};
  for (const char* app : {"1.2.updates", "1.colours", "12.1.updates", "Desk"})
    ASSERT_EQ(PrfPutStruct(s, app, "k", v, 2, 1), 0);

  ASSERT_EQ(FolderDelete(&ini, one), 0);
  EXPECT_FALSE(fs::exists(home.file("folio.1")));
  EXPECT_TRUE(fs::exists(home.file("folio.12")));
  EXPECT_EQ(Raw(one), "<absent>");
  EXPECT_EQ(PrfGetSize(h(), kFolderPasswordApp, "1"), 0u);
  short indexed = 0;
  EXPECT_FALSE(NameIndexGetShort(h(), kFolderIndexApp, "One", &indexed));
  // Settings go by the number with its point: "1.2.updates" and "1.colours" begin with "1.",
  // whereas "12.1.updates" does not and stays.
  EXPECT_EQ(PrfGetApps(s), String("12.1.updates\tDesk"));
  PrfClose(s);

  EXPECT_EQ(FolderDelete(&ini, one), 1) << "gone";
  EXPECT_EQ(FolderDelete(&ini, 0), 1);
}

TEST_F(FoldersTest, ListWalksEveryFolderAndSkipsDamagedRecords) {
  Create("A");
  Create("B");
  Create("C");
  char wrong[10] = {};
  // Folder 2 gets a record of 10 bytes instead of 68, and key 0 is no valid folder number. The
  // listing has to pass over both and still reach C.
  ASSERT_EQ(PrfPutStruct(h(), kFolderApp, "2", wrong, 10, 1), 0);
  ASSERT_EQ(PrfPutStruct(h(), kFolderApp, "0", wrong, 10, 1), 0);
  short started = 0;
  String keys;
  _FOLDER f;
  std::string seen;
  while (FoldersList(&ini, &f, &started, &keys) == 0) seen += f.szFolder.str();
  EXPECT_EQ(seen, "AC");
  EXPECT_EQ(started, 1) << "the pass ended on keys that failed to read";
  // The call that returns 1 also sets started back to 0, so the same variables can begin a new
  // pass.
  EXPECT_EQ(FoldersList(&ini, &f, &started, &keys), 1);
  EXPECT_EQ(started, 0);
}

}  // namespace

namespace {

TEST_F(FoldersTest, ASecretLongerThanItsFieldIsRefusedNotCut) {
  // 11 bytes just fill the field. Cutting a longer password to this width would let every text
  // with the same first 11 bytes open the folder, so the write is refused as a whole.
  const short n = Create("Private", "abcdefghijk");
  _FOLDER f;
  f.hFolder = n;
  ASSERT_EQ(FolderRead(&ini, &f), 0);
  f.szPassword = "abcdefghijklmnop";
  EXPECT_EQ(FolderWrite(&ini, &f), kStoreRefused) << "16 bytes do not fit 11";
  EXPECT_EQ(FolderCheckPassword(&ini, n, "abcdefghijk"), 0) << "the old password stays";
  EXPECT_EQ(FolderCheckPassword(&ini, n, "abcdefghijkZZZ"), kStoreMismatch);
  EXPECT_EQ(FolderCheckPassword(&ini, n, "abcdefghijklmnop"), kStoreMismatch);
  _FOLDER fresh;
  fresh.szFolder = "Other";
  fresh.szPassword = "a very long password";
  EXPECT_EQ(FolderWrite(&ini, &fresh), kStoreRefused);
  _FOLDER code;
  code.hFolder = n;
  ASSERT_EQ(FolderRead(&ini, &code), 0);
  // 12 bytes, one more than the field takes; the access code follows the same limit as the
  // password.
  code.szAccessCode = "123456789012";
  EXPECT_EQ(FolderWrite(&ini, &code), kStoreRefused);
}

TEST_F(FoldersTest, ACardWhoseHashCannotBeReadIsRefused) {
  struct Damage {
    const char* name;
    // A std::string with an explicit length, because the first value starts with a zero byte and
    // would be empty as a C string.
    std::string value;
  } damages[] = {
      {"a leading zero byte", std::string("\0$argon2id$v=19$m=65536", 23)},
      {"not a hash", "garbage"},
      {"a cut prefix", "$argon"},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    const short n = Create((std::string("Card ") + d.name).c_str(), "pw");
    // Puts the damaged bytes in place of the good hash that Create stored, as a struct so that the
    // zero byte is kept.
    ASSERT_EQ(PrfPutStruct(h(), kFolderPasswordApp, HandleKey(n), d.value.data(),
                           static_cast<std::int16_t>(d.value.size()), 1), 0);
    _FOLDER f;
    f.hFolder = n;
    // Damage must not count as "no password": the read fails, and neither the empty text nor the
    // right password opens the folder.
    EXPECT_NE(FolderRead(&ini, &f), 0) << "not read as a card without a password";
    EXPECT_NE(FolderCheckPassword(&ini, n, ""), 0);
    EXPECT_NE(FolderCheckPassword(&ini, n, "pw"), 0);
  }
  // A card without a password still opens with none.
  const short open = Create("Open");
  _FOLDER f;
  f.hFolder = open;
  EXPECT_EQ(FolderRead(&ini, &f), 0);
  EXPECT_EQ(FolderCheckPassword(&ini, open, ""), 0);
}

}  // namespace
