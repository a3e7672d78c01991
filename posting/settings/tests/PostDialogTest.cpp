// The postdated item dialog as the book, the calendar and their users drive it: set-ups made,
// chosen and handed back to a window registered as the caller, the rule checked against the
// date, the shared store of the calendar, and deletion by card and for good.
#include <gtest/gtest.h>

#include "platform/gui/window/guikit.h"
#include "posting/settings/tests/SettingsFixture.h"
#include "store/Posts.h"

namespace settings_test {
namespace {

// Drives the dialog through its controls and judges it by three things: the state of those
// controls, the set-ups read back from the store, and the handles reported to a caller window. A
// test opens the dialog with a date and a name, picks a kind of rule, sets its spins, adds the
// set-up and then confirms, cancels or deletes. The window procedure gathers reported handles in a
// global list and can pass each one to a hook, so both are reset between tests. Only one dialog
// can be open at a time, so a test that opens several must close each before the next.
enum : USHORT {
  kName = 3046, kAdd = 3047, kChange = 3040, kDelete = 3048, kOneTime = 3050, kSimple = 3051,
  kRecurDate = 3052, kRecurWeekday = 3053, kDays = 3056, kMonths = 3058, kYears = 3060,
  kDaySpin = 3062, kMonthStep = 3064, kWeekSpin = 3065, kWeekdaySpin = 3066, kPeriod = 3067,
  kAdjust = 3069, kNoInterest = 3071, kMonthlyInterest = 3072, kMinimumInterest = 3073, kShared = 3079,
};

// The caller: links the record it was opened for to the set-up it is told of, as the book does.
std::vector<std::int32_t> g_told;
// Optional: when empty, the caller only records the handle. The tests' hooks capture locals by
// reference, so a hook must not outlive the test body that set it.
std::function<void(std::int32_t)> g_link;
// The handle of the chosen set-up arrives in the first message parameter. It is recorded before
// the hook runs, so the list is complete even while the hook is storing records. Other messages
// take the default handling.
MRESULT CallerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == UM_POSTDATE_SET) {
    g_told.push_back(static_cast<std::int32_t>(mp1));
    if (g_link) g_link(static_cast<std::int32_t>(mp1));
    return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class PostDialogTest : public SettingsFixture {
 protected:
  // The window is made after the base set-up and afresh for each test. The list and the hook are
  // globals that survive the fixture object, so they are emptied here.
  void SetUp() override {
    SettingsFixture::SetUp();
    WinRegisterClass(0, "settings_test_caller", CallerProc, 0, 0);
    caller_ = WinCreateWindow(HWND_DESKTOP, "settings_test_caller", "caller", 0, 0, 0, 10, 10, 0, HWND_TOP, 1,
                              nullptr, nullptr);
    g_told.clear();
    g_link = nullptr;
  }
  // The hook is dropped first: by now the test body has returned and its captured locals are gone,
  // so a late message must not reach them. The caller window goes before the base fixture is taken
  // down.
  void TearDown() override {
    g_link = nullptr;
    if (caller_) WinDestroyWindow(caller_);
    SettingsFixture::TearDown();
  }
  // Uses EXPECT because ASSERT cannot be used in a function that returns a value. A failed opening
  // therefore does not stop the test here; callers check the returned window for 0 where it
  // matters.
  HWND Book(short y, short m, short d, const char* name) {
    EXPECT_EQ(PostFromBook(kCard, y, m, d, name, nullptr, "", static_cast<std::int32_t>(caller_), 0), 0);
    return PostDialogWindow();
  }
  // Sets the value directly, without the key press that SpinTo uses. That suffices for values the
  // dialog reads when Add or OK is pressed, but not where other controls must react to the change.
  static void Spin(USHORT id, LONG value) { GuiSpinSetValue(PostDialog()->Control(id), value); }
  // Moves a spin to a value as the arrow keys do (so that it reports its change).
  static void SpinTo(HWND dlg, USHORT id, LONG value) {
    LONG upper = 0, lower = 0;
    WinSendMsg(WinWindowFromID(dlg, id), SPBM_QUERYLIMITS, reinterpret_cast<MPARAM>(&upper), reinterpret_cast<MPARAM>(&lower));
    // Starts one step short so that a single Up lands on the target: for 4 it sets 3. At the lower
    // limit there is no step below, so it starts at the upper limit and relies on the spin
    // wrapping round.
    Spin(id, value > lower ? value - 1 : upper);
    ASSERT_TRUE(pmtest::SendKey(dlg, id, VK_UP)) << id;
    ASSERT_EQ(SpinOf(id), value) << id;
  }
  static LONG SpinOf(USHORT id) { return GuiSpinValue(PostDialog()->Control(id)); }
  // Returns the text on display rather than the number, which is how a spin showing dashes instead
  // of a value can be recognised. The query flag leaves the spin's own content as it is.
  static std::string SpinText(USHORT id) {
    char buf[64] = {};
    WinSendMsg(WinWindowFromID(PostDialogWindow(), id), SPBM_QUERYVALUE, reinterpret_cast<MPARAM>(buf),
               MPFROM2SHORT(sizeof buf, SPBQ_DONOTUPDATE));
    return buf;
  }
  // Types into the name field as a user does (its changes count only when typed).
  static void TypeName(HWND dlg, const std::string& name) {
    // Emptied first, since typing would otherwise add to the text already there.
    Set(dlg, kName, "");
    ASSERT_TRUE(pmtest::TypeText(dlg, kName, name)) << name;
  }
  static void Pick(HWND dlg, USHORT radio) { ASSERT_TRUE(pmtest::Click(dlg, radio)) << radio; }
  // Types a name and adds it with the rule set in the controls.
  static void AddNamed(HWND dlg, const std::string& name) {
    TypeName(dlg, name);
    ASSERT_TRUE(On(dlg, kAdd)) << name;
    Cmd(dlg, kAdd);
  }
  // Reads past the dialog, straight from the store, with a cache of its own that is closed again
  // if the read opened it. A handle of 0 in the result means the read failed; the deletion mark is
  // handed out separately because a marked set-up can still be read.
  _POST StoredPost(short folder, std::int32_t handle, short* deleted = nullptr) {
    _POST p;
    p.hPost = handle;
    short mark = 0;
    ProfileCache c = 0;
    if (PostRead(&c, folder, &p, &mark) != 0) p.hPost = 0;
    if (c != 0) PrfClose(static_cast<HINI>(c));
    if (deleted) *deleted = mark;
    return p;
  }
  // Gives the handle behind the chosen list entry, or 0 when none is chosen, so a result above 0
  // proves both that an entry is selected and that it carries a handle.
  std::int32_t Selected(HWND dlg) {
    const SHORT i = PostDialog()->Control(kName)->Selection();
    return i == LIT_NONE ? 0 : PostDialog()->Control(kName)->GetItemHandle(i);
  }
  HWND caller_ = 0;
};

TEST_F(PostDialogTest, MonthlyItemFromTheBookLinksTheRecordAndFallsDueMonthly) {
  const std::int32_t rent = Store(bank_, Rec(2024, 3, 1, "-750.00", "Rent"));
  // Reads the record again before changing it, so that only the link differs from what is stored.
  // It runs inside the dialog's OK, while the handle is being reported.
  g_link = [&](std::int32_t hPost) {
    _REC r = Stored(bank_, rent);
    r.hPost = hPost;
    Store(bank_, r);
  };
  const HWND dlg = Book(2024, 3, 1, "Rent");
  ASSERT_NE(dlg, 0u);
  EXPECT_EQ(T(dlg, kName), "Rent");
  EXPECT_TRUE(On(dlg, kAdd));
  EXPECT_FALSE(On(dlg, DID_OK)) << "nothing chosen yet";
  Pick(dlg, kRecurDate);
  EXPECT_TRUE(Shown(dlg, kDaySpin));
  EXPECT_FALSE(Shown(dlg, kDays));
  Spin(kDaySpin, 0);    // the 1st
  Spin(kMonthStep, 0);  // of every month
  Cmd(dlg, kAdd);
  const std::int32_t made = Selected(dlg);
  ASSERT_GT(made, 0);
  EXPECT_TRUE(On(dlg, DID_OK));
  EXPECT_FALSE(On(dlg, kAdd));
  Cmd(dlg, DID_OK);
  EXPECT_EQ(PostDialogWindow(), 0u) << "OK closes the dialog";
  ASSERT_EQ(g_told, std::vector<std::int32_t>{made});
  const _POST stored = StoredPost(kCard, made);
  EXPECT_EQ(stored.sOption, kPostDate);
  // The day spin counts from 0 while the stored day counts from 1, so position 0 is stored as 1.
  // The month step is stored unshifted, with 0 for every month.
  EXPECT_EQ(stored.sDateDate, 1);
  EXPECT_EQ(stored.sDateMonth, 0);
  // Read again because the hook changed the stored record, not a copy held here.
  _REC r = Stored(bank_, rent);
  EXPECT_EQ(r.hPost, made);
  // Its next dates, one a month, as the book's run moves it on.
  const int expected[][3] = {{2024, 4, 1}, {2024, 5, 1}, {2024, 6, 1}, {2024, 7, 1}};
  ProfileCache c = 0;
  for (const auto& e : expected) {
    // Moves the record's date on in place, so each pass starts from the date the last one reached:
    // 1 March gives 1 April, which gives 1 May.
    ASSERT_EQ(PostIncDate(&c, kCard, &r), 0);
    // Packs the date into one number, such as 20240401, so that one comparison covers year, month
    // and day.
    EXPECT_EQ(r.sYear * 10000 + r.sMonth * 100 + r.sDay, e[0] * 10000 + e[1] * 100 + e[2]);
  }
  if (c != 0) PrfClose(static_cast<HINI>(c));
}

TEST_F(PostDialogTest, RuleIsCheckedAgainstTheDate) {
  // The numbers are spin positions, not dates: day 30 is the 31st and day 31 means the last day of
  // the month. The week is the exception and counts from 1. So 15 March 2024, after Fridays on the
  // 1st and 8th, fits week 3 and not week 2, and 28 February is the last day in 2023 but not in
  // the leap year 2024.
  struct Case {
    const char* label;
    short y, m, d;
    USHORT kind;
    LONG day, step, weekday, period, week;
    bool accepted;
  } cases[] = {
      {"30 June, day 31", 2024, 6, 30, kRecurDate, 30, 0, 0, 0, 0, false},
      {"30 June, last day", 2024, 6, 30, kRecurDate, 31, 0, 0, 0, 0, true},
      {"28 Feb 2023, last day", 2023, 2, 28, kRecurDate, 31, 0, 0, 0, 0, true},
      {"28 Feb 2024, last day", 2024, 2, 28, kRecurDate, 31, 0, 0, 0, 0, false},
      {"15 April, March yearly", 2024, 4, 15, kRecurDate, 14, 13, 0, 0, 0, false},
      {"15 April, every month", 2024, 4, 15, kRecurDate, 14, 0, 0, 0, 0, true},
      {"a Tuesday, Monday chosen", 2024, 3, 19, kRecurWeekday, 0, 0, 1, 0, 0, false},
      {"third Friday, week 2", 2024, 3, 15, kRecurWeekday, 0, 0, 5, 4, 2, false},
      {"third Friday, week 3", 2024, 3, 15, kRecurWeekday, 0, 0, 5, 4, 3, true},
      {"one time, any date", 2024, 3, 31, kOneTime, 0, 0, 0, 0, 0, true},
  };
  int n = 0;
  for (const Case& c : cases) {
    pmtest::ClearMessageBoxes();
    g_told.clear();
    const HWND dlg = Book(c.y, c.m, c.d, "");
    ASSERT_NE(dlg, 0u) << c.label;
    Pick(dlg, c.kind);
    if (c.kind == kRecurDate) {
      Spin(kDaySpin, c.day);
      Spin(kMonthStep, c.step);
    } else if (c.kind == kRecurWeekday) {
      Spin(kWeekdaySpin, c.weekday);
      Spin(kPeriod, c.period);
      Spin(kWeekSpin, c.week);
    }
    // The counter gives each row its own name, Rule A to Rule J, so no row meets a set-up that an
    // earlier row left in the store.
    AddNamed(dlg, std::string("Rule ") + static_cast<char>('A' + n++));
    Cmd(dlg, DID_OK);
    // Acceptance must show in three ways at once: the caller is told, the dialog closes and no
    // message appears. A refusal must show the opposite of each.
    EXPECT_EQ(!g_told.empty(), c.accepted) << c.label;
    EXPECT_EQ(PostDialogWindow() == 0, c.accepted) << c.label << ": a refused rule keeps the dialog open";
    EXPECT_EQ(pmtest::MessageBoxes().size(), c.accepted ? 0u : 1u) << c.label;
    // The count above is only an EXPECT, so the list may still be empty here and must be tested
    // before its first entry is read.
    if (!c.accepted && !pmtest::MessageBoxes().empty()) {
      EXPECT_EQ(pmtest::MessageBoxes()[0].id, 5010u) << c.label;
    }
    // A refused rule leaves the dialog open, and a second opening is turned away while one is up,
    // so it is unloaded before the next row.
    if (PostDialogWindow()) PostDialog()->Unload();
  }
}

TEST_F(PostDialogTest, SimpleRuleOfNothingIsNotWritten) {
  const HWND dlg = Book(2024, 3, 25, "");
  Pick(dlg, kSimple);
  TypeName(dlg, "Never");
  Cmd(dlg, kAdd);
  ASSERT_EQ(pmtest::MessageBoxes().size(), 1u) << pmtest::MessageBoxes().back().text;
  EXPECT_EQ(pmtest::MessageBoxes()[0].id, 5010u);
  EXPECT_EQ(Items(dlg, kName).size(), 0u);
  _POST probe;
  // Looked up by name, since a refused set-up has no handle to read it by.
  probe.szPost = "Never";
  ProfileCache c = 0;
  EXPECT_NE(PostGetFromName(&c, kCard, &probe), 0) << "nothing stored";
  Spin(kMonths, 1);
  Cmd(dlg, kAdd);
  ASSERT_GT(Selected(dlg), 0);
  const _POST stored = StoredPost(kCard, Selected(dlg));
  EXPECT_EQ(stored.sOption, kPostSimple);
  EXPECT_EQ(GuiStrTrim(stored.szPost).str(), "Never");
  // Packs the three counts into one number: 0 days, 1 month and 0 years give 100, so a stray day
  // or year would show as well.
  EXPECT_EQ(stored.sDays * 10000 + stored.sMonths * 100 + stored.sYears, 100);
  if (c != 0) PrfClose(static_cast<HINI>(c));
}

TEST_F(PostDialogTest, NamesSelectOnlyWhenTypedExactlyAndOnlyOnceShown) {
  _POST p;
  p.szPost = "Salary";
  p.sOption = kPostSimple;
  p.sMonths = 1;
  ProfileCache c = 0;
  // Writing also fills in the handle, which the checks below compare with the selection.
  ASSERT_EQ(PostWrite(&c, kCard, &p), 0);
  if (c != 0) PrfClose(static_cast<HINI>(c));
  const HWND dlg = Book(2024, 3, 25, "Salary");
  EXPECT_EQ(Selected(dlg), 0) << "the payee is offered, not chosen";
  EXPECT_TRUE(On(dlg, kAdd));
  EXPECT_FALSE(On(dlg, DID_OK));
  Set(dlg, kName, "Salary");  // pasted, then a blank typed after it
  ASSERT_TRUE(pmtest::TypeText(dlg, kName, " "));
  EXPECT_EQ(Selected(dlg), 0) << "a trailing blank matches nothing";
  TypeName(dlg, "Salary");
  EXPECT_EQ(Selected(dlg), p.hPost);
  EXPECT_TRUE(Checked(dlg, kSimple)) << "the set-up is shown";
  EXPECT_EQ(SpinOf(kMonths), 1);
  EXPECT_TRUE(On(dlg, DID_OK));
  EXPECT_FALSE(On(dlg, kAdd));
  EXPECT_EQ(PostFromBook(kCard, 2025, 1, 1, "Other", nullptr, "", 0, 0), 1) << "open already";
  EXPECT_EQ(T(dlg, kName), "Salary") << "the first opening stands";
}

TEST_F(PostDialogTest, WeekOfTheMonthFollowsThePeriodAndKindsKeepTheirValues) {
  const HWND dlg = Book(2024, 3, 25, "");
  Pick(dlg, kRecurWeekday);
  EXPECT_FALSE(On(dlg, kWeekSpin)) << "weekly at first";
  // Stepped by key, because the week spin is switched on and off in answer to the period's
  // reported change.
  SpinTo(dlg, kPeriod, 4);  // every month
  EXPECT_TRUE(On(dlg, kWeekSpin));
  EXPECT_EQ(SpinText(kWeekSpin), "1");
  Spin(kWeekSpin, 3);
  Spin(kWeekdaySpin, 2);
  SpinTo(dlg, kPeriod, 1);  // every two weeks
  EXPECT_FALSE(On(dlg, kWeekSpin));
  EXPECT_EQ(SpinText(kWeekSpin), "----");
  // Set after the week spin was checked, so that the values expected at the end, weekday 2 and
  // period 5, can only come from spins that kept them while another kind was shown.
  Spin(kPeriod, 5);
  Pick(dlg, kSimple);
  EXPECT_FALSE(Shown(dlg, kWeekdaySpin));
  EXPECT_TRUE(Shown(dlg, kDays));
  Pick(dlg, kRecurWeekday);
  EXPECT_TRUE(Shown(dlg, kWeekdaySpin));
  EXPECT_EQ(SpinOf(kWeekdaySpin), 2);
  EXPECT_EQ(SpinOf(kPeriod), 5);
}

TEST_F(PostDialogTest, CardDeleteOnlyMarksAndKeepsTheReferences) {
  _POST p;
  p.szPost = "Insurance";
  p.sOption = kPostSimple;
  p.sYears = 1;
  ProfileCache c = 0;
  ASSERT_EQ(PostWrite(&c, kCard, &p), 0);
  if (c != 0) PrfClose(static_cast<HINI>(c));
  _REC rec = Rec(2024, 1, 10, "-300.00", "Insurance");
  rec.hPost = p.hPost;
  const std::int32_t h = Store(bank_, rec);
  const HWND dlg = Book(2024, 1, 10, "");
  TypeName(dlg, "Insurance");
  ASSERT_EQ(Selected(dlg), p.hPost);
  // Queued before the command, since the question is asked and answered while the command runs.
  pmtest::QueueMessageBoxAnswer(MBID_NO);
  Cmd(dlg, kDelete);
  EXPECT_EQ(Items(dlg, kName).size(), 1u) << "No keeps it";
  pmtest::QueueMessageBoxAnswer(MBID_YES);
  Cmd(dlg, kDelete);
  EXPECT_TRUE(Items(dlg, kName).empty());
  EXPECT_EQ(T(dlg, kName), "");
  // With no name and no selection there is nothing to add, change, delete or confirm. The casts
  // give the list a single type, which the loop needs.
  for (USHORT id : {USHORT(kAdd), USHORT(kChange), USHORT(kDelete), USHORT(DID_OK)}) EXPECT_FALSE(On(dlg, id)) << id;
  short deleted = 0;
  EXPECT_EQ(StoredPost(kCard, p.hPost, &deleted).hPost, p.hPost) << "marked, not removed";
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(Stored(bank_, h).hPost, p.hPost) << "the transaction keeps its reference";
}

TEST_F(PostDialogTest, CalendarWorksOnTheSharedSetupsAndDeletesForGood) {
  const std::int32_t none = 0;
  // The calendar passes the event's linked handle by pointer; a value of 0 stands for an event
  // without a set-up, so nothing is chosen on opening.
  ASSERT_EQ(PostFromCalendar(2024, 3, 25, &none, "Dentist", nullptr, "", static_cast<std::int32_t>(caller_), 0), 0);
  HWND dlg = PostDialogWindow();
  ASSERT_NE(dlg, 0u);
  EXPECT_FALSE(On(dlg, kOneTime));
  EXPECT_TRUE(Checked(dlg, kSimple));
  EXPECT_TRUE(Checked(dlg, kShared));
  for (USHORT id : {kNoInterest, kMonthlyInterest, kMinimumInterest}) EXPECT_FALSE(On(dlg, id)) << id;
  EXPECT_EQ(Selected(dlg), 0);
  Spin(kMonths, 6);
  Cmd(dlg, kAdd);
  const std::int32_t made = Selected(dlg);
  ASSERT_GT(made, 0);
  // The same handle is tried in both stores, because finding it in the shared one alone would not
  // rule out a second copy under the card.
  EXPECT_EQ(StoredPost(kSharedPostsAbove + 1, made).sMonths, 6) << "in the shared store";
  EXPECT_EQ(StoredPost(kCard, made).hPost, 0) << "not in the card's";
  Cmd(dlg, DID_CANCEL);
  EXPECT_TRUE(g_told.empty()) << "Cancel tells nobody";
  // Opened again for an event linked to it: chosen and shown at once.
  ASSERT_EQ(PostFromCalendar(2024, 9, 25, &made, "Dentist", nullptr, "", static_cast<std::int32_t>(caller_), 0), 0);
  dlg = PostDialogWindow();
  EXPECT_EQ(Selected(dlg), made);
  EXPECT_TRUE(On(dlg, DID_OK));
  EXPECT_EQ(SpinOf(kMonths), 6);
  pmtest::QueueMessageBoxAnswer(MBID_YES);
  Cmd(dlg, kDelete);
  short deleted = 0;
  // Unlike a card's set-up, which stays readable with its mark, this one can no longer be read at
  // all.
  EXPECT_EQ(StoredPost(kSharedPostsAbove + 1, made, &deleted).hPost, 0) << "removed for good";
}

}  // namespace
}  // namespace settings_test

namespace settings_test {
namespace {

// Opened for a line of the editor (3077 "0", 3078 on, as the editor opens it): OK checks the
// rule against the line's date, writes the set-up into the line and sets its Postdate box.
TEST_F(PostDialogTest, OkFromTheEditorWritesTheSetupIntoTheSelectedLine) {
  ASSERT_EQ(TransInvoke(kCard, bank_, kTransNew, "", nullptr, 0, 0), 0);
  const HWND editor = TransEditorWindow();
  Set(editor, kDate, "04/15/2024");
  Set(editor, kPayee, "Gym");
  Set(editor, kDebit, "30.00");
  Cmd(editor, kMenuAppend);
  ASSERT_EQ(AllLines().size(), 1u);
  _ENTRYLINE* line = AllLines()[0];
  // The dialog writes into the selected line, so the selection must be made before OK is pressed.
  SelectLine(line, true);
  const HWND dlg = Book(2024, 1, 1, "Gym");  // the opener's date is not the line's
  Set(dlg, 3077, "0");
  WinCheckButton(dlg, 3078, 1);
  Pick(dlg, kRecurDate);
  // The 1st would fit the opener's date of 1 January, so the refusal below can only come from the
  // line's own date, 15 April.
  Spin(kDaySpin, 0);  // the 1st: not the line's 15th
  // Add takes the rule although it does not fit the line; the comparison with the line's date
  // comes at OK.
  Cmd(dlg, kAdd);
  Cmd(dlg, DID_OK);
  ASSERT_NE(PostDialogWindow(), 0u) << "refused for the line's date";
  // Changes only the control, after the set-up was stored for the 1st. The day 15 read back below
  // therefore shows that OK wrote the rule again.
  Spin(kDaySpin, 14);
  Cmd(dlg, DID_OK);
  EXPECT_EQ(PostDialogWindow(), 0u);
  EXPECT_GT(line->hPost, 0);
  EXPECT_EQ(line->hPost, StoredPost(kCard, line->hPost).hPost);
  EXPECT_EQ(StoredPost(kCard, line->hPost).sDateDate, 15) << "OK stores the rule as shown";
  EXPECT_TRUE(Checked(editor, kPostdate));
  EXPECT_TRUE(On(editor, kEditPost));
  EXPECT_TRUE(g_told.empty()) << "nobody else is told";
  Entry().wTransMain.Unload();
}

}  // namespace
}  // namespace settings_test

#include "balances/Forecast.h"

namespace settings_test {
namespace {

// The set-up a book line was linked to brings the line due on the 1st of every month: the
// balance forecast, which runs every postdated line forward by its rule, lists it so.
TEST_F(PostDialogTest, MonthlyItemFallsDueOnItsDatesInTheForecast) {
  const std::int32_t rent = Store(bank_, Rec(2024, 3, 1, "-750.00", "Rent"));
  Store(bank_, Rec(2024, 3, 5, "2000.00", "Salary"));
  g_link = [&](std::int32_t hPost) {
    _REC r = Stored(bank_, rent);
    r.hPost = hPost;
    Store(bank_, r);
  };
  const HWND dlg = Book(2024, 3, 1, "Rent");
  Pick(dlg, kRecurDate);
  Spin(kDaySpin, 0);
  Spin(kMonthStep, 0);
  Cmd(dlg, kAdd);
  Cmd(dlg, DID_OK);
  ASSERT_EQ(g_told.size(), 1u);
  // The fixture's open index files and its cache are closed before the forecast works on the same
  // account, and the map is emptied so that no closed file stays in it.
  for (auto& [a, f] : files_) CLOSEINDEXFILE(f);
  files_.clear();
  CloseCache();
  ForecastInputs in;
  // From 1 March to 31 July, a span that holds five firsts of the month: the booked line itself
  // and four repeats.
  in.fromYear = 2024, in.fromMonth = 3, in.fromDay = 1;
  in.toYear = 2024, in.toMonth = 7, in.toDay = 31;
  std::vector<DetailLine> lines;
  DetailWidths widths;
  ASSERT_EQ(ForecastCompute(kCard, bank_, in, &lines, &widths), kForecastDone);
  std::vector<std::string> due;
  for (const DetailLine& l : lines) {
    std::vector<std::string> f;
    std::string t = l.text.str(), cell;
    // The added tab ends the last cell, which would otherwise never be pushed.
    for (char ch : t + "\t") {
      if (ch == '\t') {
        f.push_back(cell);
        cell.clear();
      } else {
        cell += ch;
      }
    }
    // Cell 1 holds the date and cell 3 the name. The size test passes over lines with fewer cells,
    // and the name test leaves out the salary, which has no rule.
    if (f.size() > 3 && f[3] == "Rent") due.push_back(f[1]);
  }
  EXPECT_EQ(due, (std::vector<std::string>{"03/01/2024", "04/01/2024", "05/01/2024", "06/01/2024", "07/01/2024"}));
}

}  // namespace
}  // namespace settings_test
