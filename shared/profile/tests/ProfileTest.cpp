/*
 * Exercises the profile functions against real profile files in a temporary home. Values are
 * written through one function and then checked through its reader or, where the stored bytes
 * matter, through RawValue, which asks the platform directly. The fixture opens and closes one
 * profile around each of its tests. The helper tests need no file, and the open and handle tests
 * open their own so that they can follow single handles.
 */
#include "shared/profile/Profile.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "platform/testing/TempHome.h"

namespace {

using testing_support::TempHome;

// Raw bytes of a value as the platform stores them, for checking packed forms.
std::string RawValue(HINI h, const char* app, const char* key) {
  // A missing value gives a marker text, which keeps it apart from a stored value of no bytes.
  ULONG size = 0;
  if (!PrfQueryProfileSize(h, app, key, &size)) return "<absent>";
  std::string bytes(size, '\0');
  ULONG got = size;
  PrfQueryProfileData(h, app, key, bytes.data(), &got);
  bytes.resize(got);
  return bytes;
}

// The home is built before SetUp runs and destroyed after TearDown, so the profile is closed while
// its directory still exists.
class ProfileTest : public ::testing::Test {
 protected:
  TempHome home;
  HINI h = 0;
  void SetUp() override {
    h = PrfOpen("test.ini");
    ASSERT_NE(h, 0u);
  }
  void TearDown() override { PrfClose(h); }
};

TEST_F(ProfileTest, StructIsReadOnlyAtItsExactStoredSize) {
  std::array<char, 68> stored{};
  std::memset(stored.data(), 'x', stored.size());
  ASSERT_EQ(PrfPutStruct(h, "app", "k67", stored.data(), 67, 1), 0);
  ASSERT_EQ(PrfPutStruct(h, "app", "k48", stored.data(), 4, 12), 0);
  ASSERT_EQ(PrfPutStruct(h, "app", "k44", stored.data(), 4, 11), 0);

  // k48 read as 4 x 11 wants 44 bytes; the read allows 45 and gets 45, so the longer value is
  // refused. k44 read as 4 x 12 gets 44 instead of 48 and is refused too.
  struct Case {
    const char* key;
    std::int16_t size, count;
    short result;
  } cases[] = {
      {"k67", 68, 1, -1}, {"k67", 67, 1, 0},  {"k48", 4, 12, 0}, {"k44", 4, 12, -1},
      {"k48", 4, 11, -1}, {"none", 4, 1, -1}, {"k67", 0, 1, -1}, {"k67", 67, 0, -1},
      {"k67", 66, 1, -1},  // a value one byte longer than asked
  };
  for (const Case& c : cases) {
    std::array<char, 68> buffer;
    // Dots differ from the stored x bytes, so even a partial copy by a refused read would show.
    buffer.fill('.');
    const short r = PrfGetStruct(h, "app", c.key, buffer.data(), c.size, c.count);
    EXPECT_EQ(r, c.result) << c.key << " as " << c.size << " x " << c.count;
    if (r != 0) {
      for (char b : buffer) ASSERT_EQ(b, '.') << c.key << ": a refused read changed the buffer";
    } else {
      EXPECT_EQ(buffer[0], 'x') << c.key;
    }
  }
}

TEST_F(ProfileTest, NullNamesAndZeroCountsFailAndWriteNothing) {
  char data[4] = {1, 2, 3, 4};
  EXPECT_EQ(PrfPutStruct(h, "app", "k", data, 4, 0), -1);
  EXPECT_EQ(PrfPutStruct(h, "app", "k", data, 0, 1), -1);
  EXPECT_EQ(PrfPutStruct(h, "app", "k", nullptr, 4, 1), -1);
  EXPECT_EQ(PrfPutStruct(h, String(), "k", data, 4, 1), -1);
  EXPECT_EQ(PrfPutStruct(h, "app", String(), data, 4, 1), -1);
  // The refused calls above must leave neither a key nor an application behind.
  EXPECT_EQ(RawValue(h, "app", "k"), "<absent>");
  EXPECT_TRUE(PrfGetApps(h).IsNull());
  String list[1] = {"A"};
  EXPECT_EQ(PrfPutString(h, "app", "k", list, 0), -1);
  EXPECT_EQ(PrfPutString(h, String(), "k", list, 1), -1);
  EXPECT_EQ(PrfGetString(h, "app", String(), list, 1), -1);
  EXPECT_EQ(PrfDeleteKey(h, "app", String()), -1);
  EXPECT_EQ(PrfDeleteApp(h, String()), -1);
}

TEST_F(ProfileTest, TextListsArePackedWithZeroBytes) {
  String two[] = {"A", "BC"};
  ASSERT_EQ(PrfPutString(h, "app", "two", two, 2), 0);
  // The length is given because the literal holds zero bytes: A and its zero make 2, BC and its
  // zero 3. The list's extra end byte is not stored.
  EXPECT_EQ(RawValue(h, "app", "two"), std::string("A\0BC\0", 5));

  String read[3] = {"x", "y", "kept"};
  EXPECT_EQ(PrfGetString(h, "app", "two", read, 3), 0);
  EXPECT_EQ(read[0], String("A"));
  EXPECT_EQ(read[1], String("BC"));
  EXPECT_EQ(read[2], String("kept"));

  String withEmpty[] = {"A", "", "C"};
  ASSERT_EQ(PrfPutString(h, "app", "gap", withEmpty, 3), 0);
  // Unpacking takes A, finds a zero byte where the next text would start and stops, so C is stored
  // but never read back.
  EXPECT_EQ(RawValue(h, "app", "gap"), std::string("A\0\0C\0", 5));
  String back[3] = {"1", "2", "3"};
  EXPECT_EQ(PrfGetString(h, "app", "gap", back, 3), 0);
  EXPECT_EQ(back[0], String("A"));
  EXPECT_EQ(back[1], String("2")) << "the list ends at the empty text";
  EXPECT_EQ(back[2], String("3"));

  String withNull[] = {"A", String(), "C"};
  ASSERT_EQ(PrfPutString(h, "app", "null", withNull, 3), 0);
  EXPECT_EQ(RawValue(h, "app", "null"), std::string("A\0\0C\0", 5)) << "null packs as empty";

  String one[1];
  EXPECT_EQ(PrfGetString(h, "app", "none", one, 1), -1);
  EXPECT_TRUE(one[0].IsNull());
}

TEST_F(ProfileTest, TextValueWithoutFinalZeroByteReadsWhole) {
  // Written directly through the platform to get 3 bytes without an ending zero; PrfGetString adds
  // the ends in its own buffer.
  ASSERT_TRUE(PrfWriteProfileData(h, "app", "raw", "ABC", 3));
  String one[1];
  EXPECT_EQ(PrfGetString(h, "app", "raw", one, 1), 0);
  EXPECT_EQ(one[0], String("ABC"));
}

TEST_F(ProfileTest, NameListsAreTabJoinedInStableOrder) {
  char v[2] = {0, 0};
  // Sorting as text would put 10 before 2, so this order shows that names come back as they were
  // written.
  for (const char* key : {"1", "2", "10"}) ASSERT_EQ(PrfPutStruct(h, "nums", key, v, 2, 1), 0);
  ASSERT_EQ(PrfPutStruct(h, "other", "z", v, 2, 1), 0);
  EXPECT_EQ(PrfGetKeys(h, "nums"), String("1\t2\t10"));
  // A rewrite keeps its place.
  ASSERT_EQ(PrfPutStruct(h, "nums", "1", v, 2, 1), 0);
  EXPECT_EQ(PrfGetKeys(h, "nums"), String("1\t2\t10"));
  EXPECT_EQ(PrfGetApps(h), String("nums\tother"));
  EXPECT_EQ(PrfGetKeys(h, String()), String("nums\tother")) << "null app lists applications";
  EXPECT_TRUE(PrfGetKeys(h, "missing").IsNull());

  EXPECT_EQ(PrfDeleteKey(h, "nums", "2"), 0);
  EXPECT_EQ(PrfGetKeys(h, "nums"), String("1\t10"));
  EXPECT_EQ(PrfDeleteApp(h, "nums"), 0);
  EXPECT_TRUE(PrfGetKeys(h, "nums").IsNull());
  EXPECT_EQ(PrfGetApps(h), String("other"));
  EXPECT_EQ(PrfDeleteKey(h, "other", "z"), 0);
  EXPECT_TRUE(PrfGetKeys(h, "other").IsNull()) << "an application without keys lists nothing";
}

// The joined name list taken apart: every reader of keys walks through this one split.
TEST(ProfileHelpers, NameListsSplitIntoTheirNames) {
  // Null and empty joined texts both give an empty vector, so callers need not tell them apart.
  const struct { String joined; std::vector<std::string> names; } cases[] = {
      {String(), {}},
      {String(""), {}},
      {String("only"), {"only"}},
      {String("1\t2\t10"), {"1", "2", "10"}},
      {String("a\t\tb\t"), {"a", "b"}},  // no stored name is empty
      {String("\tx"), {"x"}},
      {String("-5\t 7"), {"-5", " 7"}},  // names are kept as they stand
  };
  for (const auto& c : cases) {
    std::vector<std::string> got;
    for (const String& n : PrfSplitNames(c.joined)) got.push_back(n.str());
    EXPECT_EQ(got, c.names) << "joined \"" << c.joined.str() << "\"";
  }
}

TEST_F(ProfileTest, KeyNamesFollowTheStoredOrder) {
  char v[2] = {0, 0};
  for (const char* key : {"30", "4", "x y"}) ASSERT_EQ(PrfPutStruct(h, "app", key, v, 2, 1), 0);
  std::vector<std::string> got;
  for (const String& n : PrfKeyNames(h, "app")) got.push_back(n.str());
  EXPECT_EQ(got, (std::vector<std::string>{"30", "4", "x y"}));
  EXPECT_TRUE(PrfKeyNames(h, "missing").empty());
}

TEST_F(ProfileTest, SizeOfValues) {
  char v[5] = {};
  ASSERT_EQ(PrfPutStruct(h, "app", "k", v, 5, 1), 0);
  EXPECT_EQ(PrfGetSize(h, "app", "k"), 5u);
  EXPECT_EQ(PrfGetSize(h, "app", "none"), 0u);
}

TEST(ProfileHelpers, PackUnpackAndJoin) {
  String list[] = {"ab", "", "c"};
  ULONG length = 0;
  auto packed = PrfPackStrings(list, 3, &length);
  ASSERT_TRUE(packed);
  // 2+1 for ab, 0+1 for the empty text, 1+1 for c; the seventh byte is the final zero that length
  // leaves out.
  EXPECT_EQ(length, 6u);
  EXPECT_EQ(std::string(packed.get(), 7), std::string("ab\0\0c\0\0", 7));

  String out[2] = {"x", "y"};
  // Three texts for two entries: the count stops the unpacking before r, inside the bounds of out.
  PrfUnpackStrings("p\0q\0r\0\0", out, 2);
  EXPECT_EQ(out[0], String("p"));
  EXPECT_EQ(out[1], String("q"));

  char names[] = "a\0bb\0c\0";  // the literal adds the list's final zero byte
  // The zero bytes after a and bb become TABs; the one after c is followed by another zero and
  // stays as the end.
  PrfJoinWithTabs(names);
  EXPECT_STREQ(names, "a\tbb\tc");
  char single[] = "only\0";
  PrfJoinWithTabs(single);
  EXPECT_STREQ(single, "only");
}

TEST(ProfileOpen, NullNameFailsAndReopenSeesData) {
  TempHome home;
  EXPECT_EQ(PrfOpen(String()), 0u);
  HINI a = PrfOpen("shared.ini");
  ASSERT_NE(a, 0u);
  std::int32_t v = 42;
  ASSERT_EQ(PrfPutStruct(a, "app", "k", &v, 4, 1), 0);
  // The second handle opens while the first is still open, so the value must be visible before
  // either is closed.
  HINI b = PrfOpen("shared.ini");
  ASSERT_NE(b, 0u);
  std::int32_t r = 0;
  EXPECT_EQ(PrfGetStruct(b, "app", "k", &r, 4, 1), 0);
  EXPECT_EQ(r, 42);
  PrfClose(b);
  PrfClose(a);
}

TEST(ProfileHandle, ClosesWhatItHoldsWhenItEnds) {
  TempHome home;
  // Copies of the handles outlive the owners in the block, so closing them again afterwards can be
  // tried; FALSE means the owner had already closed it.
  HINI opened = 0, filled = 0, early = 0;
  {
    ProfileHandle own(String("own.ini"));
    ASSERT_TRUE(own);
    opened = own.get();
    ProfileHandle cache;  // filled as a function that opens on first use fills it
    EXPECT_FALSE(cache);
    *cache.cache() = static_cast<std::int32_t>(PrfOpen("cache.ini"));
    filled = cache.get();
    ASSERT_NE(filled, 0u);
    ProfileHandle closing(PrfOpen("early.ini"));
    early = closing.get();
    // Close sets the handle to 0, so the destructor does not close it a second time.
    closing.Close();
    EXPECT_FALSE(closing);
    EXPECT_FALSE(PrfCloseProfile(early));
  }
  EXPECT_FALSE(PrfCloseProfile(opened));
  EXPECT_FALSE(PrfCloseProfile(filled));
}

}  // namespace
