/*
 * Tests the storage of recurring items and the date steps taken from them. Items are built by
 * Simple, OnDate and OnWeekday, stored through PostWrite, and then looked at from two sides:
 * through the Post functions, and as raw structures and index entries in the card's profile. An
 * item lives in two places, its 56-byte structure in "posts" under its handle and its name in
 * "posts_idx" pointing to that handle, so writing, finding and removing must keep both in step.
 * PostIncDate finds the stored item through the handle in a record and moves that record's date,
 * which is why the date tests write each setting before stepping.
 */
#include "store/Posts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/gui/core/Date.h"
#include "platform/testing/TempHome.h"
#include "store/tests/CardFixture.h"
#include "store/ProfileRecords.h"
#include "store/tests/ProfileTrap.h"

namespace {

using testing_support::TempHome;

// The two extra folders serve the test that writes under other card numbers: 1000 and 2000 end up
// in folio.0, 999 in its own folder. The other tests stay with kCard.
class PostsTest : public store_test::CardTest<5> {
 protected:
  void SetUp() override {
    CardTest::SetUp();
    std::filesystem::create_directory(home.file("folio.0"));
    std::filesystem::create_directory(home.file("folio.999"));
  }
  // Takes the item by value, so the caller's own structure keeps its old hPost and the new handle
  // is only the return value. The check is an EXPECT because a gtest ASSERT cannot be used in a
  // function that returns a value.
  std::int32_t Write(_POST p, short card = kCard) {
    EXPECT_EQ(PostWrite(&ini, card, &p), 0) << p.szPost.str();
    return p.hPost;
  }
};

// The name is fixed, and a second item under a stored name would keep the first one's settings. A
// test that writes several of these to one card must therefore give each its own szPost.
_POST Simple(short days, short months, short years) {
  _POST p;
  p.szPost = "simple";
  p.sOption = kPostSimple;
  p.sDays = days;
  p.sMonths = months;
  p.sYears = years;
  return p;
}
// The date 32 stands for the last day of the month. A month of 0 repeats every month and 1 every 2
// months, while 11 to 22 mean yearly in the month that is 10 less: 13 is March, 22 December. An
// adjust of 1 moves a weekend date to the Friday before, 2 to the Monday after.
_POST OnDate(short date, short month, short adjust = 0) {
  _POST p;
  p.szPost = "date";
  p.sOption = kPostDate;
  p.sDateDate = date;
  p.sDateMonth = month;
  p.sAdjust = adjust;
  return p;
}
// Weekday 0 is Sunday. A weekmonth of 0 to 3 counts weeks, one more than its value, so 3 is every
// 4 weeks; from 4 on it counts months, 4 being every month and 5 every 2 months. Only then does
// number pick which such weekday of the month is meant: 0 is taken as the first, and one past the
// last gives the last.
_POST OnWeekday(short weekday, short weekmonth, short number = 0) {
  _POST p;
  p.szPost = "weekday";
  p.sOption = kPostWeekday;
  p.sWeekday = weekday;
  p.sWeekmonth = weekmonth;
  p.sWeekdayNumber = number;
  return p;
}

// Pins the byte layout: 33 characters of name filled with blanks, a zero byte, then eleven shorts
// from offset 34, which makes 34 + 11 * 2 = 56. The falling values 9 to 5 make swapped neighbours
// show up, and they also prove that fields a weekday item has no use for are stored all the same.
TEST_F(PostsTest, StoredItemOf56Bytes) {
  _POST p = OnWeekday(3, 6, 2);
  p.szPost = "  Rent";
  p.sDays = 9;
  p.sMonths = 8;
  p.sYears = 7;
  p.sDateDate = 6;
  p.sDateMonth = 5;
  p.sInterest = 2;
  const std::int32_t handle = Write(p);
  char raw[PostRecord::kSize];
  ASSERT_EQ(PrfGetStruct(h(), "posts", HandleKey(handle), raw, PostRecord::kSize, 1), 0);
  EXPECT_EQ(std::string(raw, 33), "  Rent" + std::string(27, ' ')) << "name untrimmed";
  EXPECT_EQ(raw[33], '\0');
  const int expected[][2] = {{34, 3}, {36, 9}, {38, 8}, {40, 7}, {42, 6}, {44, 5},
                             {46, 3}, {48, 6}, {50, 2}, {52, 0}, {54, 2}};
  for (const auto& [offset, value] : expected) EXPECT_EQ(GetShort(raw + offset), value) << offset;
  std::int32_t indexed = 0;
  // The structure keeps the leading blanks of the name, but the index key is the trimmed name, and
  // reading the item back trims it too.
  ASSERT_TRUE(NameIndexGetLong(h(), "posts_idx", "Rent", &indexed));
  EXPECT_EQ(indexed, handle);

  _POST back;
  back.hPost = handle;
  // Starts at a value no unmarked item has, so the 0 checked below must have been written by
  // PostRead.
  short mark = 9;
  ASSERT_EQ(PostRead(&ini, kCard, &back, &mark), 0);
  EXPECT_EQ(back.szPost, String("Rent"));
  EXPECT_EQ(back.sWeekmonth, 6);
  EXPECT_EQ(back.sInterest, 2);
  EXPECT_EQ(mark, 0);
}

// Offset 36 holds the days of other repetitions but the adjustment of a recurring date. The 4
// given as sDays is therefore lost, and reading gives sAdjust 2 and sDays 0.
TEST_F(PostsTest, RecurringDateKeepsItsAdjustmentInTheDaysPlace) {
  _POST p = OnDate(15, 0, 2);
  p.sDays = 4;
  const std::int32_t handle = Write(p);
  char raw[PostRecord::kSize];
  ASSERT_EQ(PrfGetStruct(h(), "posts", HandleKey(handle), raw, PostRecord::kSize, 1), 0);
  EXPECT_EQ(GetShort(raw + 36), 2);
  _POST back;
  back.hPost = handle;
  back.sAdjust = 7;
  short mark = 0;
  ASSERT_EQ(PostRead(&ini, kCard, &back, &mark), 0);
  EXPECT_EQ(back.sAdjust, 2);
  EXPECT_EQ(back.sDays, 0);
  // Any other repetition leaves the caller's adjustment alone.
  const std::int32_t other = Write(Simple(4, 0, 0));
  back.hPost = other;
  back.sAdjust = 7;
  ASSERT_EQ(PostRead(&ini, kCard, &back, &mark), 0);
  EXPECT_EQ(back.sDays, 4);
  EXPECT_EQ(back.sAdjust, 7);
}

// Card numbers above 999 are the reminders' shared set in folio.0.
TEST_F(PostsTest, CardAbove999SelectsTheSharedFile) {
  // 999 is the last number with a folder of its own, and its items go into accts.dat; the shared
  // set uses posts.dat. 1000 and 2000 write to the same file, so the card number in the name keeps
  // the second from meeting the first one's item.
  struct Case {
    short card;
    const char* file;
  } cases[] = {{1000, "folio.0/posts.dat"}, {2000, "folio.0/posts.dat"}, {999, "folio.999/accts.dat"}};
  for (const Case& k : cases) {
    // Starting from 0 makes PostWrite open the profile itself and leave the handle here. The test
    // closes it, then opens the file by its path to see what really arrived in it.
    ProfileCache cache = 0;
    _POST p = Simple(1, 0, 0);
    p.szPost = String("card ") + GuiStr(k.card);
    ASSERT_EQ(PostWrite(&cache, k.card, &p), 0) << k.card;
    PrfClose(static_cast<HINI>(cache));
    ASSERT_TRUE(std::filesystem::exists(home.file(k.file))) << k.file;
    const HINI file = PrfOpen(String(k.file));
    std::int32_t indexed = 0;
    EXPECT_TRUE(NameIndexGetLong(file, "posts_idx", p.szPost, &indexed)) << k.card;
    EXPECT_EQ(indexed, p.hPost) << k.card;
    EXPECT_EQ(PrfGetSize(file, "posts", HandleKey(p.hPost)), 56u) << k.card;
    PrfClose(file);
  }
  EXPECT_FALSE(std::filesystem::exists(home.file("folio.1000")));
  ProfileCache cache = 0;
  _POST p = Simple(1, 0, 0);
  // Card 0 is refused before a profile is opened: the cache stays 0, so the caller has nothing to
  // close.
  EXPECT_EQ(PostWrite(&cache, 0, &p), 1);
  EXPECT_EQ(cache, 0);
}

// A new item under a taken name keeps the stored item: the caller's settings are dropped,
// and the caller's structure gets the stored item's handle and settings.
TEST_F(PostsTest, TakenNameKeepsTheStoredItem) {
  _POST first = OnDate(15, 0, 2);
  first.szPost = "Monthly";
  first.sInterest = 2;
  const std::int32_t handle = Write(first);
  // With a last argument of 0 the item is only marked as deleted: its structure stays and can be
  // read just below. With 1 the structure and the index entry are removed.
  ASSERT_EQ(PostDelete(&ini, kCard, handle, 0), 0);
  char before[PostRecord::kSize];
  ASSERT_EQ(PrfGetStruct(h(), "posts", HandleKey(handle), before, PostRecord::kSize, 1), 0);

  _POST second = Simple(14, 1, 0);
  // The blanks on both sides show that the name is compared trimmed.
  second.szPost = " Monthly ";
  second.sInterest = 1;
  second.sWeekday = 4;
  ASSERT_EQ(PostWrite(&ini, kCard, &second), 0);
  EXPECT_EQ(second.hPost, handle);
  EXPECT_EQ(second.szPost, String("Monthly"));
  EXPECT_EQ(second.sOption, kPostDate) << "the caller's structure holds the stored item";
  EXPECT_EQ(second.sDateDate, 15);
  EXPECT_EQ(second.sAdjust, 2);
  EXPECT_EQ(second.sDays, 0);
  EXPECT_EQ(second.sMonths, 0);
  EXPECT_EQ(second.sWeekday, 0);
  EXPECT_EQ(second.sInterest, 2);

  char after[PostRecord::kSize];
  ASSERT_EQ(PrfGetStruct(h(), "posts", HandleKey(handle), after, PostRecord::kSize, 1), 0);
  EXPECT_EQ(GetShort(after + PostRecord::kMark), 0) << "revived";
  // Clears the mark in the earlier copy, so that the comparison of all 56 bytes fails on a change
  // anywhere else.
  PutShort(before + PostRecord::kMark, 0);
  EXPECT_EQ(std::string(after, PostRecord::kSize), std::string(before, PostRecord::kSize))
      << "only the mark changed";
  // With one item stored, the key list read as a string is just that item's key; a second item
  // would make it differ.
  EXPECT_EQ(PrfGetKeys(h(), "posts").str(), HandleKey(handle).str()) << "no second item";

  // A name whose index entry names nothing stored makes a new item with the caller's values.
  ASSERT_EQ(NameIndexPutLong(h(), "posts_idx", "Ghost", 987654), 0);
  _POST ghost = Simple(3, 0, 0);
  ghost.szPost = "Ghost";
  ASSERT_EQ(PostWrite(&ini, kCard, &ghost), 0);
  // The dangling handle is not reused: the item gets a fresh one, and the index entry is
  // overwritten to point to it.
  EXPECT_NE(ghost.hPost, 987654);
  EXPECT_EQ(ghost.sDays, 3);
  std::int32_t indexed = 0;
  ASSERT_TRUE(NameIndexGetLong(h(), "posts_idx", "Ghost", &indexed));
  EXPECT_EQ(indexed, ghost.hPost);
}

TEST_F(PostsTest, GetFromNameDeleteAndList) {
  _POST a = Simple(1, 0, 0);
  a.szPost = "A";
  _POST b = Simple(2, 0, 0);
  b.szPost = "B";
  const std::int32_t ha = Write(a), hb = Write(b);
  _POST q;
  q.szPost = "  B";
  ASSERT_EQ(PostGetFromName(&ini, kCard, &q), 0);
  EXPECT_EQ(q.hPost, hb);
  EXPECT_EQ(q.sDays, 2);
  q.szPost = "C";
  // A failed search must leave the caller's handle as it was, so 77 has to survive.
  q.hPost = 77;
  EXPECT_EQ(PostGetFromName(&ini, kCard, &q), 1);
  EXPECT_EQ(q.hPost, 77);

  ASSERT_EQ(PostDelete(&ini, kCard, ha, 0), 0);
  // PostsList keeps its place in started and keys between calls: started must be 0 for the first
  // one, and both must be passed on unchanged until it returns nonzero. Marked items are listed
  // too, so the caller has to look at mark.
  short started = 0, mark = 0;
  String keys;
  int seen = 0, marked = 0;
  _POST item;
  while (PostsList(&ini, kCard, &item, &mark, &started, &keys) == 0) {
    ++seen;
    if (mark) {
      ++marked;
      EXPECT_EQ(item.hPost, ha);
    }
  }
  EXPECT_EQ(seen, 2);
  EXPECT_EQ(marked, 1);

  ASSERT_EQ(PostDelete(&ini, kCard, hb, 1), 0);
  EXPECT_EQ(PrfGetSize(h(), "posts", HandleKey(hb)), 0u);
  EXPECT_EQ(PrfGetSize(h(), "posts_idx", "B"), 0u);
  EXPECT_EQ(PostDelete(&ini, kCard, hb, 1), 1) << "nothing to remove";
  EXPECT_EQ(PostDelete(&ini, kCard, hb, 0), 1);
  _REC rec;
  rec.hPost = hb;
  // A real date, so that the refusal can only come from the missing item.
  rec.sYear = 2001, rec.sMonth = 1, rec.sDay = 1;
  EXPECT_EQ(PostIncDate(&ini, kCard, &rec), 1) << "a removed item";
}

// A removal touches two rows, the index entry and the structure. Whichever of them the profile
// refuses to delete, the call must report 1 and leave both, since finding the item by name needs
// the entry and the structure together.
TEST_F(PostsTest, RefusedRemovalIsReportedAndKeepsTheItem) {
  for (const char* app : {"posts_idx", "posts"}) {
    _POST p = Simple(1, 0, 0);
    p.szPost = String("item in ") + String(app);
    const std::int32_t handle = Write(p);
    store_test::RefuseChanges(home.file("folio.5/accts.dat"), app, store_test::Refuse::kDeletes);
    EXPECT_EQ(PostDelete(&ini, kCard, handle, 1), 1) << app;
    _POST q;
    q.szPost = p.szPost;
    EXPECT_EQ(PostGetFromName(&ini, kCard, &q), 0) << app;
    EXPECT_EQ(q.hPost, handle) << app;
  }
}

// One row of the table: result is 0 when the date moves and 1 when the step is refused.
struct Step {
  const char* label;
  _POST item;
  int y, m, d;       // from
  short result;
  int ny, nm, nd;    // to (the same date when refused)
};

TEST_F(PostsTest, IncDateTable) {
  // A simple step adds months first and lets surplus days run on: 31 January plus 1 month is 31
  // February, 3 days past the 28th, so 3 March. With 11 months and 31 days, 31 March 2001 becomes
  // day 62 of February 2002; less 28 and 31 that is 3 April. Adjusted dates count for the month
  // they came from: 1 September 2001 is a Saturday and moves to 31 August, so the step from there
  // goes to 1 October.
  const Step steps[] = {
      // Simple repetitions: the day runs over into the months after.
      {"1 month from 31 Jan", Simple(0, 1, 0), 2001, 1, 31, 0, 2001, 3, 3},
      {"1 month from 31 Jan, leap year", Simple(0, 1, 0), 2000, 1, 31, 0, 2000, 3, 2},
      {"31 days from 31 Jan", Simple(31, 0, 0), 2001, 1, 31, 0, 2001, 3, 3},
      {"1 month from 15 Dec", Simple(0, 1, 0), 2001, 12, 15, 0, 2002, 1, 15},
      {"1 year from 29 Feb", Simple(0, 0, 1), 2000, 2, 29, 0, 2001, 3, 1},
      {"11 months and 31 days", Simple(31, 11, 0), 2001, 3, 31, 0, 2002, 4, 3},
      // Recurring dates: month ends are the month's last day, never a day it lacks.
      {"last day every month", OnDate(32, 0), 2001, 1, 15, 0, 2001, 2, 28},
      {"the 31st every month, into April", OnDate(31, 0), 2001, 3, 31, 0, 2001, 4, 30},
      {"the 31st every month, out of April", OnDate(31, 0), 2001, 4, 30, 0, 2001, 5, 31},
      {"the 31st every month, into February", OnDate(31, 0), 2001, 1, 31, 0, 2001, 2, 28},
      {"the 30th, February of a leap year", OnDate(30, 0), 2004, 1, 30, 0, 2004, 2, 29},
      {"the 29th every 2 months", OnDate(29, 1), 2001, 12, 29, 0, 2002, 2, 28},
      {"the 30th yearly in February", OnDate(30, 12), 2001, 1, 1, 0, 2002, 2, 28},
      {"yearly in March", OnDate(10, 13), 2001, 3, 10, 0, 2002, 3, 10},
      {"yearly in December", OnDate(25, 22), 2001, 12, 25, 0, 2002, 12, 25},
      {"the 15th, Monday after", OnDate(15, 0, 2), 2001, 6, 15, 0, 2001, 7, 16},
      {"the 15th, Friday before", OnDate(15, 0, 1), 2001, 8, 15, 0, 2001, 9, 14},
      {"the 31st into June, Monday after", OnDate(31, 0, 2), 2001, 5, 31, 0, 2001, 7, 2},
      {"the 31st from that Monday", OnDate(31, 0, 2), 2001, 7, 2, 0, 2001, 7, 31},
      // An adjusted date stands for its own month's occurrence: the next step neither lands
      // on it again nor passes a month by.
      {"the 1st, Friday before, into August", OnDate(1, 0, 1), 2001, 8, 15, 0, 2001, 8, 31},
      {"the 1st, Friday before, from 31 Aug", OnDate(1, 0, 1), 2001, 8, 31, 0, 2001, 10, 1},
      {"yearly 1 Jan, Friday before", OnDate(1, 11, 1), 1999, 12, 31, 0, 2001, 1, 1},
      {"the 30th, Monday after, from 1 Oct", OnDate(30, 0, 2), 2001, 10, 1, 0, 2001, 10, 30},
      {"yearly 1 June, Friday before, from 31 Dec", OnDate(1, 16, 1), 2004, 12, 31, 0, 2005, 6, 1},
      // Weekdays.
      {"every 2 weeks on Monday", OnWeekday(1, 1), 2001, 1, 1, 0, 2001, 1, 15},
      {"every week on Monday from a Sunday", OnWeekday(1, 0), 2001, 1, 14, 0, 2001, 1, 15},
      {"every 4 weeks on Friday", OnWeekday(5, 3), 2001, 11, 30, 0, 2001, 12, 28},
      {"the 5th Friday, December has four", OnWeekday(5, 4, 5), 2001, 11, 15, 0, 2001, 12, 28},
      {"the 5th Friday of November", OnWeekday(5, 4, 5), 2001, 10, 15, 0, 2001, 11, 30},
      {"the 9th Friday is the last", OnWeekday(5, 4, 9), 2001, 10, 15, 0, 2001, 11, 30},
      {"number 0 is the first", OnWeekday(5, 4, 0), 2001, 10, 15, 0, 2001, 11, 2},
      {"the 2nd Sunday every 2 months", OnWeekday(0, 5, 2), 2001, 11, 30, 0, 2002, 1, 13},
      // No next date: the date stays and the caller stops.
      {"one time", _POST{}, 2001, 5, 5, 1, 2001, 5, 5},
      {"no repetition known", [] { _POST p; p.sOption = 7; return p; }(), 2001, 5, 5, 1, 2001, 5, 5},
      {"nothing to add", Simple(0, 0, 0), 2001, 5, 5, 1, 2001, 5, 5},
      {"days taken away", Simple(-3, 0, 0), 2001, 5, 5, 1, 2001, 5, 5},
      {"weekday 7", OnWeekday(7, 0), 2001, 5, 5, 1, 2001, 5, 5},
      {"day 0", OnDate(0, 0), 2001, 5, 5, 1, 2001, 5, 5},
      {"date month 23", OnDate(5, 23), 2001, 5, 5, 1, 2001, 5, 5},
      {"month 13 is no date", Simple(1, 0, 0), 2001, 13, 5, 1, 2001, 13, 5},
  };
  for (const Step& s : steps) {
    _POST item = s.item;
    // No handle and a name of its own make every row a new item; a name already stored would bring
    // back the earlier row's settings.
    item.hPost = 0;
    item.szPost = s.label;
    const std::int32_t handle = Write(item);
    _REC rec;
    rec.hPost = handle;
    rec.sYear = static_cast<short>(s.y), rec.sMonth = static_cast<short>(s.m), rec.sDay = static_cast<short>(s.d);
    // A field outside the date, set to show that a step changes nothing else in the record.
    rec.lCheq = 55;
    EXPECT_EQ(PostIncDate(&ini, kCard, &rec), s.result) << s.label;
    // Packs the date into one number, 3 March 2001 into 20010303, so one comparison covers year,
    // month and day.
    EXPECT_EQ(rec.sYear * 10000 + rec.sMonth * 100 + rec.sDay, s.ny * 10000 + s.nm * 100 + s.nd)
        << s.label;
    EXPECT_EQ(rec.lCheq, 55) << s.label;
  }
  _REC rec;
  rec.hPost = 0;
  EXPECT_EQ(PostIncDate(&ini, kCard, &rec), 1);
  rec.hPost = 5;
  // The card number is checked even though ini already holds an open profile.
  EXPECT_EQ(PostIncDate(&ini, 0, &rec), 1);
}

// Callers step until a date passes a limit: every setting either moves the date to a real,
// later date or refuses, so no caller can loop for ever. Settings the dialog offers always
// move.
TEST_F(PostsTest, EveryStepAdvancesToARealDate) {
  struct Start {
    // Starts where stepping is most delicate: the 31st before a short month, a leap day, the end
    // of a year and the end of a 30-day month.
    int y, m, d;
  } starts[] = {{2001, 1, 31}, {2000, 2, 29}, {1999, 12, 31}, {2001, 9, 30}};
  int settings = 0;
  // A setting marked offered must move at every step; any other may move or refuse, but must not
  // give an unreal or earlier date. An ASSERT that fails here leaves only this lambda, so the
  // loops below still go on to the next setting.
  auto check = [&](_POST item, bool offered) {
    item.hPost = 0;
    ++settings;
    item.szPost = String("probe ") + GuiStr(settings);  // a taken name would keep the stored item
    const std::int32_t handle = Write(item);
    for (const Start& start : starts) {
      _REC rec;
      rec.hPost = handle;
      rec.sYear = static_cast<short>(start.y), rec.sMonth = static_cast<short>(start.m),
      rec.sDay = static_cast<short>(start.d);
      // Each step starts from the date the last one gave, so 14 monthly steps pass every month end
      // of a year and also start from dates that were shortened or adjusted on the way.
      for (int step = 0; step < 14; ++step) {
        const double before = GuiDateTime(rec.sYear, rec.sMonth, rec.sDay);
        const short y = rec.sYear, m = rec.sMonth, d = rec.sDay;
        const short r = PostIncDate(&ini, kCard, &rec);
        const std::string label = "option " + std::to_string(item.sOption) + " settings " +
                                  std::to_string(item.sDays) + "/" + std::to_string(item.sMonths) + "/" +
                                  std::to_string(item.sYears) + "/" + std::to_string(item.sDateDate) + "/" +
                                  std::to_string(item.sDateMonth) + "/" + std::to_string(item.sAdjust) + "/" +
                                  std::to_string(item.sWeekday) + "/" + std::to_string(item.sWeekmonth) + "/" +
                                  std::to_string(item.sWeekdayNumber) + " from " + std::to_string(y) + "-" +
                                  std::to_string(m) + "-" + std::to_string(d);
        if (r != 0) {
          ASSERT_FALSE(offered) << label;
          ASSERT_EQ(rec.sYear * 10000 + rec.sMonth * 100 + rec.sDay, y * 10000 + m * 100 + d) << label;
          // A refused step left the date as it was, so trying again would only repeat the refusal.
          break;
        }
        ASSERT_GE(rec.sMonth, 1) << label;
        ASSERT_LE(rec.sMonth, 12) << label;
        ASSERT_GE(rec.sDay, 1) << label;
        ASSERT_LE(rec.sDay, GetMaxDay(rec.sYear, rec.sMonth)) << label;
        // Strictly later, not just different: a step that stayed on its date or went back would
        // keep a caller's loop from reaching its limit.
        ASSERT_GT(GuiDateTime(rec.sYear, rec.sMonth, rec.sDay), before) << label;
      }
    }
  };
  // 45 and -1 days and 13 months lie outside what is offered, and so does a setting of all zeros,
  // which has nothing to add.
  for (short days : {0, 1, 31, 45, -1})
    for (short months : {0, 1, 11, 13})
      for (short years : {0, 1})
        check(Simple(days, months, years),
              days >= 0 && days <= 31 && months <= 11 && (days || months || years));
  // Dates 0 and 33 and month 23 lie just outside the valid ranges on either side.
  for (short date : {1, 2, 28, 29, 30, 31, 32, 0, 33})
    for (short month : {0, 1, 10, 11, 12, 22, 23})
      for (short adjust : {0, 1, 2})
        check(OnDate(date, month, adjust), date >= 1 && date <= 32 && month <= 22);
  // Number plays no part in what counts as offered: 0 and 6 are brought to the first and the last
  // such weekday, so they must move as well.
  for (short weekday : {0, 5, 6, 7})
    for (short weekmonth : {0, 3, 4, 14, 20})
      for (short number : {0, 1, 5, 6})
        check(OnWeekday(weekday, weekmonth, number), weekday <= 6 && weekmonth <= 14);
  // The loops give 5 * 4 * 2 = 40, 9 * 7 * 3 = 189 and 4 * 5 * 4 = 80 settings, 309 in all. The
  // bound fails if a list above is cut down so far that little is left to test.
  EXPECT_GT(settings, 300);
}

}  // namespace
