// Profiles held in the process's memory: every read gives what a profile file gives after the
// same calls, every handle opened later on the file reads the held contents, the file itself
// stays as it was, and the contents are let go once the file is deleted or changed.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/prf/Prf.h"
#include "platform/prf/tests/ProfileCalls.h"
#include "platform/testing/TempHome.h"

namespace fs = std::filesystem;
using testing_support::ReadFileBytes;
using testing_support::TempHome;
using testing_support::WriteFileBytes;

namespace {

// Splits a list at its zero bytes and stops at the empty name that ends it: "b\0a\0\0" gives b,
// then a, then finds the zero at index 4. Each name must have its zero byte, since the next start
// is computed from it. No list and an empty list both give no names.
std::vector<std::string> Names(const std::optional<std::string>& list) {
  std::vector<std::string> out;
  if (!list) return out;
  for (std::size_t at = 0; at < list->size() && (*list)[at] != '\0';) {
    const std::size_t end = list->find('\0', at);
    out.push_back(list->substr(at, end - at));
    at = end + 1;
  }
  return out;
}

// Everything a handle reads: the application list, and each application's key list and
// values in listing order.
std::string Dump(HINI h) {
  std::string out;
  const auto apps = Get(h, nullptr, nullptr);
  // The size line keeps apart what Names treats alike: no list at all, and a list without names.
  out += apps ? "apps " + std::to_string(apps->size()) + "\n" : "no app list\n";
  for (const std::string& app : Names(apps)) {
    out += "[" + app + "]\n";
    // A key that is listed but can't be read shows as "<absent>" and so differs from an empty
    // value. Reading each value also makes those not made yet, so a dump changes the state of a
    // held profile with made values, though not what it reads.
    for (const std::string& key : Names(Get(h, app.c_str(), nullptr)))
      out += key + "=" + Get(h, app.c_str(), key.c_str()).value_or("<absent>") + "\n";
  }
  return out;
}

// Values made when read, from texts given beforehand; each making is counted.
struct GivenTexts final : prf::ValueMaker {
  // The number handed to Make is the index in this vector, so texts may be appended but not
  // reordered once values refer to them.
  std::vector<std::string> texts;
  // Mutable because Make is const but still has to count.
  mutable int made = 0;
  std::string Make(std::uint32_t which) const override {
    ++made;
    return texts[which];
  }
};

// The values of many as values made when read.
std::vector<prf::KeyMade> MadeOf(const std::vector<std::pair<std::string, std::string>>& many,
                                        std::shared_ptr<GivenTexts> texts) {
  std::vector<prf::KeyMade> made;
  for (const auto& [key, value] : many) {
    // The index is the size before the text is appended, so the first value gets 0, the next 1,
    // and each points at the text added right after it. Swapping the two lines would make each
    // value refer one past its own text.
    made.emplace_back(key, prf::MadeValue{texts, static_cast<std::uint32_t>(texts->texts.size())});
    texts->texts.push_back(value);
  }
  return made;
}

// A step done through both handles alike.
struct Step {
  // The last three give many values to one application in a single call: as plain texts, as values
  // made when read, and as a function that makes the keys too.
  enum Kind { kPut, kDeleteKey, kDeleteApp, kBegin, kCommit, kRollback, kPutManyTaken, kPutManyMade, kPutManyLater };
  using Many = std::vector<std::pair<std::string, std::string>>;
  Step(Kind k, const char* a = nullptr, const char* n = nullptr, std::string v = {})
      : kind(k), app(a), key(n), value(std::move(v)) {}
  // Lets a case write {"B", {{"k", "v"}}} for a list of plain values; the kind is named only when
  // the values are to be made. The key stays null because the keys are in the list.
  Step(const char* a, Many m, Kind k = kPutManyTaken) : kind(k), app(a), key(nullptr), many(std::move(m)) {}
  Kind kind;
  // Both names are kept as pointers and not copied, so their texts must outlive the steps. The
  // literals in the cases and the static arrays of the random test do.
  const char* app;
  const char* key;
  std::string value;
  Many many;  // kPutManyTaken, kPutManyMade, kPutManyLater: the values given up to the profile
};

// Two profiles go through the same calls and are compared: file stays an ordinary profile file and
// serves as the measure, held is taken into memory by PrfHoldProfile. The fixture only opens them;
// each test does the hold itself, when it needs it, so that it can also write or be refused before
// it.
class HeldProfile : public ::testing::Test {
 protected:
  TempHome home;
  // Zero stands for no handle. A test that closes one of them has to put a new handle or zero in
  // its place, because TearDown closes what it finds here.
  HINI file = 0, held = 0;
  void SetUp() override {
    file = PrfOpenProfile("file.ini");
    held = PrfOpenProfile("held.ini");
    ASSERT_NE(file, 0u);
    ASSERT_NE(held, 0u);
  }
  // Runs before the members are destroyed, so the handles are closed while the temporary home
  // still exists.
  void TearDown() override {
    if (file) PrfCloseProfile(file);
    if (held) PrfCloseProfile(held);
  }
  // The steps through both handles: every call answers alike, and both read alike after it.
  // Without readEach only the application lists are compared between the steps (reading
  // them reads no key), everything at the end.
  void Both(const std::vector<Step>& steps, const std::string& what, bool readEach = true) {
    int i = 0;
    for (const Step& s : steps) {
      // One step on one handle, with the answer as BOOL so that the two results can be compared.
      // It runs twice per step, so whatever a call consumes must be built anew inside it.
      const auto on = [&](HINI h) -> BOOL {
        switch (s.kind) {
          case Step::kPut: return Put(h, s.app, s.key, s.value) ? 1 : 0;
          case Step::kDeleteKey: return PrfWriteProfileData(h, s.app, s.key, nullptr, 0);
          case Step::kDeleteApp: return PrfWriteProfileData(h, s.app, nullptr, nullptr, 0);
          case Step::kBegin: return PrfBeginUpdate(h);
          case Step::kCommit: return PrfEndUpdate(h, true);
          case Step::kRollback: return PrfEndUpdate(h, false);
          case Step::kPutManyTaken: {
            // A copy, because the call empties the list it is given and the other handle needs the
            // same values.
            Step::Many given = s.many;
            const BOOL done = PrfWriteProfileDataMany(h, s.app, std::move(given));
            EXPECT_TRUE(given.empty()) << what << " step " << i << ": the values are taken";
            return done;
          }
          case Step::kPutManyMade: {
            // Each handle gets its own maker, so a text made for one profile never counts as made
            // for the other.
            auto given = MadeOf(s.many, std::make_shared<GivenTexts>());
            const BOOL done = PrfWriteProfileMadeMany(h, s.app, std::move(given));
            EXPECT_TRUE(given.empty()) << what << " step " << i << ": the values are taken";
            return done;
          }
          case Step::kPutManyLater: {
            // The list is captured by value because a held profile may call the function much
            // later, at the application's first use, when this copy and the step are gone.
            const Step::Many many = s.many;
            return PrfWriteProfileMadeLater(h, s.app, many.size(),
                                            [many] { return MadeOf(many, std::make_shared<GivenTexts>()); });
          }
        }
        return 0;
      };
      EXPECT_EQ(on(held), on(file)) << what << " step " << i;
      // A failed ASSERT leaves only this helper, not the test: the remaining steps of the case are
      // skipped, but the caller's loop goes on to the next case with the profiles as they stand.
      if (readEach) ASSERT_EQ(Dump(held), Dump(file)) << what << " after step " << i;
      else ASSERT_EQ(Get(held, nullptr, nullptr), Get(file, nullptr, nullptr)) << what << " after step " << i;
      ++i;
    }
    ASSERT_EQ(Dump(held), Dump(file)) << what << " at the end";
  }
};

using K = Step::Kind;

}  // namespace

TEST_F(HeldProfile, ReadsAsTheFileWouldAfterTheSameCalls) {
  // The applications are interleaved, B, A, B, so that the order of keys across applications
  // matters later. One value begins with a zero byte.
  const std::vector<Step> before = {
      {K::kPut, "B", "old", "1"}, {K::kPut, "A", "x", "2"}, {K::kPut, "B", "older", std::string("\0z", 2)}};
  // Both are still ordinary files here, so a difference would lie in the steps or the comparison
  // and not in the hold.
  Both(before, "before the hold");
  // From here on held answers from memory, and the dump below shows that the hold itself lost or
  // moved nothing.
  ASSERT_TRUE(PrfHoldProfile(held));
  ASSERT_EQ(Dump(held), Dump(file)) << "the file's contents are taken whole";
  // Each case starts from what the one before it left, so their order is part of the test. In the
  // third, for example, C is deleted and written again and so moves from before A to behind it,
  // because A's key is now the older one.
  const struct {
    const char* what;
    std::vector<Step> steps;
  } cases[] = {
      {"a rewrite keeps its place, a new key goes last, an empty value stays",
       {{K::kPut, "B", "old", "rewritten"}, {K::kPut, "B", "new", ""}, {K::kPut, "C", "c", "3"}}},
      {"a deleted key written again goes last; an application goes with its last key",
       {{K::kDeleteKey, "B", "old"}, {K::kPut, "B", "old", "again"}, {K::kDeleteKey, "A", "x"},
        {K::kDeleteKey, "A", "x"}, {K::kPut, "A", "x", "back"}}},
      {"applications list by their oldest key",
       {{K::kDeleteKey, "B", "older"}, {K::kDeleteApp, "C"}, {K::kDeleteApp, "none"}, {K::kPut, "C", "c", "4"}}},
      {"a rollback gives back rewrites, deletes and new keys",
       {{K::kBegin},
        {K::kPut, "B", "old", "changed"},
        {K::kPut, "B", "old", "changed twice"},
        {K::kPut, "N", "n", "new"},
        {K::kPut, "N", "n", "new again"},
        {K::kDeleteApp, "A"},
        {K::kPut, "A", "y", "made"},
        {K::kDeleteKey, "C", "c"},
        {K::kPut, "C", "c", "remade"},
        {K::kRollback},
        {K::kPut, "Z", "z", "after the rollback goes last"}}},
      {"a nested update commits once, whole",
       {{K::kBegin}, {K::kBegin}, {K::kPut, "A", "x", "inner"}, {K::kCommit}, {K::kDeleteApp, "B"},
        {K::kCommit}}},
      {"an inner rollback takes the whole update back",
       {{K::kBegin}, {K::kBegin}, {K::kPut, "A", "x", "lost"}, {K::kRollback}, {K::kPut, "D", "d", "lost"},
        {K::kCommit}}},
      {"values taken in one call: a rewrite keeps its place, new keys go last in their order, an "
       "unnamed key is refused alone",
       {{"B", {{"new", "taken"}, {"n2", std::string("t\0", 2)}, {"", "refused"}, {"n3", ""}}},
        {K::kBegin},
        {"E", {{"e1", "1"}, {"e2", "2"}}},
        {"B", {{"n2", "inside"}, {"n4", "4"}}},
        {K::kCommit},
        {K::kBegin},
        {"B", {{"n2", "rolled back"}, {"n5", "rolled back"}}},
        {"F", {{"f", "rolled back"}}},
        {K::kRollback},
        {"", {{"k", "no application"}}}}},
      {"every key goes",
       {{K::kDeleteApp, "A"}, {K::kDeleteApp, "C"}, {K::kDeleteApp, "Z"}, {K::kDeleteApp, "B"}}},
  };
  for (const auto& c : cases) Both(c.steps, c.what);
}

// Values given in one call to an application without keys are kept as they come until the
// application is used otherwise: every read, change and rollback around that gives what the
// file gives.
TEST_F(HeldProfile, ValuesHandedWholeReadAsTheFile) {
  ASSERT_TRUE(PrfHoldProfile(held));
  // Keys count up while values count down: many("g", 10) gives g0 = v10 up to g9 = v1. A value
  // that lands at the wrong key is noticed that way.
  const auto many = [](const char* prefix, int n) {
    Step::Many m;
    for (int i = 0; i < n; ++i) m.emplace_back(prefix + std::to_string(i), "v" + std::to_string(n - i));
    return m;
  };
  // The cases use applications of their own, so that each list meets an application without keys,
  // the state in which it is kept whole. "Again" breaks that on purpose with a second list: a2
  // keeps its place and z goes behind a4. In "Twice" the list a, b, a, c must read as a = 3, b = 2
  // and an empty c. In "Bigger" the keys run from 0 to 32767, so 32768 is a new one.
  const struct {
    const char* what;
    std::vector<Step> steps;
  } cases[] = {
      {"an empty list makes no application",
       {{K::kPut, "Early", "e", "1"}, {K::kBegin}, {"Empty", {}}, {K::kCommit}}},
      {"one key, listed after the older application",
       {{K::kBegin}, {"One", {{"k", "v"}}}, {K::kCommit}, {K::kPut, "Early", "f", "later key"}}},
      {"a key given twice keeps its first place and its last value",
       {{K::kBegin}, {"Twice", {{"a", "1"}, {"b", "2"}, {"a", "3"}, {"c", ""}}}, {K::kCommit}}},
      {"a key given twice, then a new key written",
       {{K::kBegin}, {"Twice2", {{"a", "1"}, {"a", "2"}, {"b", "3"}}}, {K::kPut, "Twice2", "d", "4"}, {K::kCommit}}},
      {"a rollback after a whole-list hand-over takes it back whole",
       {{K::kBegin}, {"Rolled", many("r", 50)}, {K::kPut, "Early", "g", "rolled"}, {K::kRollback},
        {K::kPut, "Early", "h", "after"}}},
      {"a rollback after a hand-over and a write into it",
       {{K::kBegin}, {"Rolled2", many("r", 20)}, {K::kPut, "Rolled2", "r3", "rewritten"}, {K::kRollback}}},
      {"an application handed over and deleted in one update",
       {{K::kBegin}, {"Gone", many("g", 10)}, {K::kDeleteApp, "Gone"}, {K::kCommit}}},
      {"an application handed over earlier, deleted, then the deletion rolled back",
       {{K::kBegin}, {"Kept", many("k", 10)}, {K::kCommit}, {K::kBegin}, {K::kDeleteApp, "Kept"},
        {K::kPut, "Kept", "new", "n"}, {K::kRollback}}},
      {"a key of an application handed over earlier, deleted and rolled back",
       {{K::kBegin}, {"Kept2", many("k", 10)}, {K::kCommit}, {K::kBegin}, {K::kDeleteKey, "Kept2", "k4"},
        {K::kRollback}, {K::kDeleteKey, "Kept2", "k5"}}},
      {"a second list into a handed application goes key by key",
       {{K::kBegin}, {"Again", many("a", 5)}, {"Again", {{"a2", "rewritten"}, {"z", "new"}}}, {K::kCommit}}},
      {"32,767 keys and 32,768 keys",
       {{K::kBegin}, {"Big", many("", 32767)}, {"Bigger", many("", 32768)}, {K::kCommit},
        {K::kDeleteKey, "Big", "32766"}, {K::kPut, "Bigger", "32768", "after the last"}}},
  };
  // Without a dump at each step: listing the keys would use the application and so end the state
  // under test before the later steps of the case reach it.
  for (const auto& c : cases) Both(c.steps, c.what, false);
}

// Values whose texts are made when read: the held profile keeps their makers, the file
// stores the texts; every read, change and rollback gives what the plain values would.
TEST_F(HeldProfile, ValuesMadeWhenReadReadAsTheFile) {
  ASSERT_TRUE(PrfHoldProfile(held));
  constexpr K kMade = K::kPutManyMade;
  // A plain text, one with a zero byte inside and an empty one, the values whose length is easily
  // lost on the way through a maker.
  const Step::Many three = {{"a", "1"}, {"b", std::string("t\0", 2)}, {"c", ""}};
  const struct {
    const char* what;
    std::vector<Step> steps;
  } cases[] = {
      {"outside an update each is written alone; an unnamed key is refused alone",
       {{"Alone", {{"x", "1"}, {"", "refused"}, {"y", "2"}}, kMade}}},
      {"into an application without keys, then a new key written",
       {{K::kBegin}, {"Made", three, kMade}, {K::kCommit}, {K::kPut, "Made", "d", "after"}}},
      {"a key given twice keeps its first place and its last value",
       {{K::kBegin}, {"Twice", {{"a", "1"}, {"b", "2"}, {"a", "3"}}, kMade}, {K::kCommit}}},
      {"into an application with keys they go key by key, a rewrite in its place",
       {{K::kPut, "Mixed", "b", "plain"}, {K::kBegin}, {"Mixed", three, kMade}, {K::kCommit}}},
      {"a made value rewritten, then the rewrite rolled back",
       {{K::kBegin}, {"Back", three, kMade}, {K::kCommit}, {K::kBegin}, {K::kPut, "Back", "a", "rewritten"},
        {K::kDeleteKey, "Back", "b"}, {K::kRollback}}},
      {"made values over plain ones, rolled back",
       {{K::kPut, "Over", "a", "plain a"}, {K::kPut, "Over", "c", "plain c"}, {K::kBegin}, {"Over", three, kMade},
        {K::kRollback}}},
      {"a hand-over rolled back whole, an application deleted in its update",
       {{K::kBegin}, {"Rolled", three, kMade}, {K::kRollback}, {K::kBegin}, {"Gone", three, kMade},
        {K::kDeleteApp, "Gone"}, {K::kCommit}}},
  };
  // The same values with their keys too made at the application's first use.
  for (const K kind : {kMade, K::kPutManyLater}) {
    // Each case runs twice. With a dump after each step the values are made at once and later
    // steps work on made ones; with the dump only at the end they are rewritten, deleted or rolled
    // back while still unmade.
    for (const auto& c : cases) {
      std::vector<Step> steps = c.steps;
      // Only the lists change their kind; the single writes, deletes and update calls around them
      // stay, so both kinds go through the same story.
      for (Step& step : steps)
        if (step.kind == kMade) step.kind = kind;
      const std::string what = std::string(c.what) + (kind == kMade ? "" : ", the keys made later");
      Both(steps, what + ", read at each step");
      // The second run must find the applications without keys, as the first did. The answers are
      // not checked, because several of these don't exist at this point, such as Rolled after its
      // rollback.
      for (const char* app : {"Alone", "Made", "Twice", "Mixed", "Back", "Over", "Rolled", "Gone"}) {
        PrfWriteProfileData(held, app, nullptr, nullptr, 0);
        PrfWriteProfileData(file, app, nullptr, nullptr, 0);
      }
      Both(steps, what + ", read at the end", false);
    }
  }
}

// Keys handed over to be made later are made at the application's first use, once: not by
// the application list, nor by the end of the update; a profile file makes them at once, as
// does a held profile whose application has keys already.
TEST_F(HeldProfile, KeysMadeLaterAreMadeAtTheApplicationsFirstUseOnly) {
  ASSERT_TRUE(PrfHoldProfile(held));
  const Step::Many lists = {{"a", "one"}, {"b", "two"}, {"c", "three"}};
  // madeAtOnce is how often the function must have run by the end of the update: 0 where the keys
  // can wait, 1 where they are needed for the write itself.
  struct Case {
    const char* what;
    HINI h;
    bool hasKeys;
    int madeAtOnce;
  } cases[] = {{"held", held, false, 0}, {"held, the application has keys", held, true, 1}, {"file", file, false, 1}};
  for (const Case& c : cases) {
    if (c.hasKeys) {
      // With z already there the list can't be kept whole and is merged key by key, which is why z
      // comes first in the expected order.
      ASSERT_TRUE(Put(c.h, "L", "z", "plain"));
    }
    int asked = 0;
    ASSERT_TRUE(PrfBeginUpdate(c.h));
    // The function refers to asked and lists by reference. That holds because the keys are made,
    // and L is deleted, before this round of the loop ends.
    ASSERT_TRUE(PrfWriteProfileMadeLater(c.h, "L", lists.size(), [&] {
      ++asked;
      return MadeOf(lists, std::make_shared<GivenTexts>());
    }));
    ASSERT_TRUE(PrfEndUpdate(c.h, true));
    EXPECT_EQ(asked, c.madeAtOnce) << c.what;
    // The application has to be listed although its keys are still unmade. The count is checked
    // again right after, since this query must not be what makes them.
    EXPECT_EQ(Names(Get(c.h, nullptr, nullptr)), (std::vector<std::string>{"L"})) << c.what;
    EXPECT_EQ(asked, c.madeAtOnce) << c.what << ": the application list names no key";
    const std::vector<std::string> keys = c.hasKeys ? std::vector<std::string>{"z", "a", "b", "c"}
                                                    : std::vector<std::string>{"a", "b", "c"};
    EXPECT_EQ(Names(Get(c.h, "L", nullptr)), keys) << c.what;
    EXPECT_EQ(Get(c.h, "L", "c"), "three") << c.what;
    // Still one after the key list and a value were read, so the made keys are kept and not asked
    // for again.
    EXPECT_EQ(asked, 1) << c.what << ": made once";
    // The next case on the same held profile needs L gone: otherwise it would start with the keys
    // of this one and not with z alone.
    PrfWriteProfileData(c.h, "L", nullptr, nullptr, 0);
  }
  // Deleted before any use, or rolled back, they are never made.
  int asked = 0;
  const auto keys = [&] {
    ++asked;
    return MadeOf(lists, std::make_shared<GivenTexts>());
  };
  // First a rollback and then a deletion after a commit, both before anything reads the
  // application. One counter covers both ways, so a single call in either of them fails the check.
  ASSERT_TRUE(PrfBeginUpdate(held));
  ASSERT_TRUE(PrfWriteProfileMadeLater(held, "Gone", lists.size(), keys));
  ASSERT_TRUE(PrfEndUpdate(held, false));
  ASSERT_TRUE(PrfBeginUpdate(held));
  ASSERT_TRUE(PrfWriteProfileMadeLater(held, "Gone", lists.size(), keys));
  ASSERT_TRUE(PrfEndUpdate(held, true));
  ASSERT_TRUE(PrfWriteProfileData(held, "Gone", nullptr, nullptr, 0));
  EXPECT_EQ(asked, 0);
  EXPECT_FALSE(Get(held, "Gone", nullptr).has_value());
}

// A held profile makes a text when it is first read, once; a profile file makes every text
// as it is written.
TEST_F(HeldProfile, AMadeValueIsMadeAtItsFirstReadOnly) {
  ASSERT_TRUE(PrfHoldProfile(held));
  for (const HINI h : {held, file}) {
    // The test keeps its own reference to the maker, to read the count while the profile uses it.
    auto texts = std::make_shared<GivenTexts>();
    const bool isHeld = h == held;
    ASSERT_TRUE(PrfBeginUpdate(h));
    ASSERT_TRUE(PrfWriteProfileMadeMany(h, "L", MadeOf({{"a", "one"}, {"b", "two"}, {"c", "three"}}, texts)));
    ASSERT_TRUE(PrfEndUpdate(h, true));
    // For the file all three texts are needed as soon as they are written; the held profile has
    // only stored where they come from.
    EXPECT_EQ(texts->made, isHeld ? 0 : 3) << isHeld;
    EXPECT_EQ(Names(Get(h, "L", nullptr)), (std::vector<std::string>{"a", "b", "c"})) << "the keys list unmade";
    EXPECT_EQ(texts->made, isHeld ? 0 : 3) << isHeld;
    EXPECT_EQ(Get(h, "L", "b"), "two");
    EXPECT_EQ(texts->made, isHeld ? 1 : 3) << isHeld;
    EXPECT_EQ(Get(h, "L", "b"), "two") << "read again";
    // Asking for a size makes the text too, as the length isn't known before: "three" gives 5,
    // without a zero byte added. The count of 2 then stands for b and c, so the second read of b
    // made nothing and a was never made.
    ULONG size = 0;
    ASSERT_TRUE(PrfQueryProfileSize(h, "L", "c", &size));
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(texts->made, isHeld ? 2 : 3) << isHeld;
    PrfWriteProfileData(h, "L", nullptr, nullptr, 0);
  }
}

TEST_F(HeldProfile, ManyKeysInRandomStepsReadAsTheFile) {
  ASSERT_TRUE(PrfHoldProfile(held));
  // A fixed seed gives the same 400 steps on each run, so the step number in a failure message can
  // be followed up.
  std::mt19937 rng(7);
  std::vector<Step> steps;
  // Only 3 * 6 = 18 pairs for 400 steps, so keys are often rewritten, deleted and written again,
  // where the order is easiest to get wrong. The arrays are static because the steps keep the
  // pointers.
  static const char* const apps[] = {"a", "b", "c"};
  static const char* const keys[] = {"k0", "k1", "k2", "k3", "k4", "k5"};
  bool open = false;
  for (int i = 0; i < 400; ++i) {
    const unsigned r = rng() % 20;
    const char* app = apps[rng() % 3];
    const char* key = keys[rng() % 6];
    // At most one update is open at a time. A 0 drawn while one is open, or a 1 while none is,
    // falls through to the deletion of a key, so no draw is wasted. From 5 up, 15 draws in 20, it
    // is a write.
    if (r == 0 && !open) {
      steps.push_back({K::kBegin});
      open = true;
    } else if (r == 1 && open) {
      steps.push_back({rng() % 2 ? K::kCommit : K::kRollback});
      open = false;
    } else if (r < 4) {
      steps.push_back({K::kDeleteKey, app, key});
    } else if (r == 4) {
      steps.push_back({K::kDeleteApp, app});
    } else {
      // The step number as value makes each written value unique, so a stale one can be told from
      // the right one.
      steps.push_back({K::kPut, app, key, std::to_string(i)});
    }
  }
  // Ends an update left open by the draws, so that the last comparison is of committed contents.
  if (open) steps.push_back({K::kCommit});
  Both(steps, "random");
}

TEST_F(HeldProfile, LaterHandlesReadTheHeldContentsAndTheFileStaysAsItWas) {
  // Written before the hold and so into the file; this is the one value that must be found there
  // and in memory alike.
  ASSERT_TRUE(Put(held, "A", "before", "on disk"));
  ASSERT_TRUE(PrfHoldProfile(held));
  EXPECT_TRUE(PrfHoldProfile(held)) << "held already";
  // Taken after the hold and before the writes that follow, so it would also reveal a write that
  // comes only with a later close.
  const std::string onDisk = ReadFileBytes(home.file("held.ini"));
  ASSERT_TRUE(PrfBeginUpdate(held));
  for (int i = 0; i < 1000; ++i) ASSERT_TRUE(Put(held, "L", std::to_string(i).c_str(), std::string(100, 'x')));
  ASSERT_TRUE(PrfEndUpdate(held, true));
  const HINI later = PrfOpenProfile("held.ini");
  ASSERT_NE(later, 0u);
  EXPECT_EQ(Get(later, "L", "999"), std::string(100, 'x'));
  EXPECT_EQ(Get(later, "A", "before"), "on disk");
  // Written through the other handle and read back through the first: the contents are shared, not
  // copied for each handle.
  ASSERT_TRUE(Put(later, "A", "by the later handle", "seen"));
  EXPECT_EQ(Get(held, "A", "by the later handle"), "seen");
  ASSERT_TRUE(PrfCloseProfile(later));
  // The last handle goes here, and the contents must outlast it. The member is given a new handle
  // right after, which TearDown then closes.
  ASSERT_TRUE(PrfCloseProfile(held));
  held = PrfOpenProfile(home.file("held.ini").c_str());  // by another name of the same file
  ASSERT_NE(held, 0u);
  EXPECT_EQ(Get(held, "A", "by the later handle"), "seen") << "held after every handle closed";
  EXPECT_EQ(ReadFileBytes(home.file("held.ini")), onDisk) << "the file is not written";
}

TEST_F(HeldProfile, ADeletedOrChangedFileIsReadAsItIsThen) {
  // In both cases the file under the name is no longer the one that was held, once because it is
  // gone and once because its bytes are others.
  const struct {
    const char* what;
    bool remove;  // else written over with a fresh profile of other contents
  } cases[] = {{"deleted", true}, {"changed on disk", false}};
  for (const auto& c : cases) {
    const HINI h = PrfOpenProfile("gone.ini");
    ASSERT_NE(h, 0u) << c.what;
    ASSERT_TRUE(Put(h, "A", "on disk", "1")) << c.what;
    ASSERT_TRUE(PrfHoldProfile(h)) << c.what;
    // Only in memory, so a later handle that still finds it was given the held contents and not
    // the file's.
    ASSERT_TRUE(Put(h, "A", "in memory", "2")) << c.what;
    if (c.remove) {
      fs::remove(home.file("gone.ini"));
    } else {
      const HINI other = PrfOpenProfile("other.ini");
      ASSERT_TRUE(Put(other, "B", "other", "3"));
      // Closed before its bytes are read and copied over the held file.
      PrfCloseProfile(other);
      const std::string bytes = ReadFileBytes(home.file("other.ini"));
      WriteFileBytes(home.file("gone.ini"), bytes);
    }
    // For the deleted file this open makes a new, empty profile, so B is absent as well; for the
    // changed one it must read the 3 written over it.
    const HINI again = PrfOpenProfile("gone.ini");
    ASSERT_NE(again, 0u) << c.what;
    EXPECT_EQ(Get(again, "A", "in memory"), std::nullopt) << c.what;
    EXPECT_EQ(Get(again, "B", "other"), c.remove ? std::nullopt : std::optional<std::string>("3")) << c.what;
    // Letting the contents go concerns later opens only: a handle opened before keeps what it had.
    EXPECT_EQ(Get(h, "A", "in memory"), "2") << c.what << ": the held handle reads on";
    PrfCloseProfile(again);
    PrfCloseProfile(h);
    // The next case opens the same name and needs to start from a file that does not exist yet.
    fs::remove(home.file("gone.ini"));
  }
}

TEST_F(HeldProfile, IsRefusedWhereTheFileWouldStillBeReadOrWritten) {
  EXPECT_FALSE(PrfHoldProfile(0));
  // The refusal must leave the update usable: it is still open afterwards and can be ended as
  // usual.
  ASSERT_TRUE(PrfBeginUpdate(held));
  EXPECT_FALSE(PrfHoldProfile(held)) << "inside an update";
  ASSERT_TRUE(PrfEndUpdate(held, true));
  const HINI second = PrfOpenProfile("held.ini");
  ASSERT_NE(second, 0u);
  EXPECT_FALSE(PrfHoldProfile(held)) << "another handle has the file open";
  // After the refusal both handles must still share the file. Had held gone over to memory, it
  // would miss this write.
  ASSERT_TRUE(Put(second, "A", "k", "by the second"));
  EXPECT_EQ(Get(held, "A", "k"), "by the second") << "both still read the file";
  PrfCloseProfile(second);
  // The same call succeeds once the other handle is closed, and takes in what that handle wrote.
  EXPECT_TRUE(PrfHoldProfile(held));
  EXPECT_EQ(Get(held, "A", "k"), "by the second");
  // This handle has no file behind it, as the open did not create one, so there is nothing to
  // hold.
  const HINI missing = PrfOpenProfileNoCreate("missing.ini");
  ASSERT_NE(missing, 0u);
  EXPECT_FALSE(PrfHoldProfile(missing)) << "not a profile file";
  PrfCloseProfile(missing);
}
