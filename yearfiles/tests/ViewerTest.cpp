// The archive viewer, its search and its print as a user meets them: the lines of an archive
// with their running balance, what a line's state draws, the search by field and case, and
// the printed pages of what the viewer lists.
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <thread>

#include "platform/testing/TemplateFit.h"
#include "platform/spl/pmspl.h"
#include "print/tests/PrinterSetupChoice.h"
#include "common/Dates.h"
#include "store/Categories.h"
#include "store/CodesClasses.h"
#include "yearfiles/ArchiveLine.h"
#include "yearfiles/Viewer.h"
#include "yearfiles/tests/Fixture.h"

namespace yearfiles_test {
namespace {

// Checks what the archive viewer lists, finds and prints, by sending it window messages or by
// calling its line functions directly. The fixture encodes records straight into the year's
// archive file, opens the window, sends Show and runs the test's action inside the modal viewer;
// the search and print dialogs are driven the same way, one level deeper. Since such a dialog
// holds up the call that opens it, its action has to be queued before the command is sent. The
// printer functions sit in one shared table, where the print tests put recording functions and the
// fixture puts back the program's own.
constexpr short kYear = 2024;

// One archived record, as the test writes it into the archive.
struct Rec {
  // Neither text may be null, as both go straight into a String. The order of the fields matters,
  // since the tests fill records by position.
  const char* payee;
  const char* amount;  // whole smallest units
  // The archive holds these states as digit characters, while a listed ArchiveLine carries them as
  // numbers. By default a record is cleared and neither deleted nor voided, so it counts in the
  // running balance.
  char clearedTax = '1', deletedVoid = '0';
  std::int32_t cheque = 0, code = 0, parent = 0, post = 0;
  char split = '0';
  const char* memo = "";
  std::int32_t cat = 0, cls = 0;
  short year = kYear, month = 3, day = -1;  // day -1: the day after the record before
};

// Adds to the year fixture a writer for hand-made archives and helpers that drive the viewer and
// its search dialog. Each helper leaves the viewer as its action left it, except WithViewer, which
// closes it.
class ViewerTest : public YearFixture {
 protected:
  void SetUp() override {
    YearFixture::SetUp();
    GuiInitDLLs();  // the printer functions' start names the default queue, as the program's does
  }
  void TearDown() override {
    // The table outlives a test, and a print test fills it with lambdas that refer to its own
    // local variables. Without this reset a later print would call into variables that are gone.
    ArchivePrinter() = ArchivePrinterFunctions();
    YearFixture::TearDown();
  }
  // Writes the records back to back as fixed-size blocks, with nothing before or between them, so
  // an empty list gives an empty file. Going round the program's own archiving lets a test store
  // values that archiving would not write, such as the amount "12abc".
  void WriteArchive(const std::vector<Rec>& recs) {
    std::string bytes;
    short day = 1;
    for (const Rec& r : recs) {
      ArchiveBlock b;
      b.hAccount = account_;
      b.szPayee = String(r.payee);
      b.szMemo = String(r.memo);
      b.szAmount = String(r.amount);
      b.sClearedTax = r.clearedTax;
      b.sDeletedVoid = r.deletedVoid;
      b.lCheq = r.cheque;
      b.hCode = r.code;
      b.lhParent = r.parent;
      b.hPost = r.post;
      b.bSplit = r.split;
      b.hCat = r.cat;
      b.hClass = r.cls;
      b.sYear = r.year;
      b.sMonth = r.month;
      // Only a negative day takes the counter, so a test can store the damaged day 0 as it stands.
      b.sDay = r.day >= 0 ? r.day : day;
      // The counter moves on for each record, also for one that brings its own day, so a default
      // day is the record's place in the list: the third record gets day 3. In March that holds
      // for up to 31 records.
      ++day;
      // The block starts as zeros, so a byte that the encoding leaves alone has a known value in
      // the file.
      std::array<std::byte, ArchiveBlock::kSize> block{};
      b.encode(block);
      bytes.append(reinterpret_cast<const char*>(block.data()), block.size());
    }
    // The file is that of kYear whatever year the records carry, which is how a record dated 2023
    // can stand in the archive of 2024.
    testing_support::WriteFileBytes(FilePath(kYear), bytes);
  }
  // The viewer, opened by the Show command, with action inside it.
  void WithViewer(const std::function<void(HWND)>& action) {
    // A failed ASSERT here leaves only this helper, not the test that called it. The action then
    // never runs, and the test goes on with the values its variables started with.
    ASSERT_TRUE(OpenWindow(kYear));
    pmtest::QueueDialogAction([&](HWND viewer) {
      action(viewer);
      // Ends the viewer's modal run after the action. Without it the Show command below would not
      // return.
      WinSendMsg(viewer, WM_COMMAND, static_cast<MPARAM>(DID_CANCEL), 0);
    });
    // Returns once the viewer has closed, so whatever the action copied out is complete when
    // WithViewer returns.
    WinSendMsg(Dlg(), WM_COMMAND, static_cast<MPARAM>(kArcsShow), 0);
  }
  // Reads the lines back from the list box's own item texts and parses them, so the tests see what
  // the list holds and not what the archive holds. A text that does not parse fails the test but
  // still adds a line, which keeps the indexes in step with the list.
  static std::vector<ArchiveLine> Listed(HWND viewer) {
    const HWND list = WinWindowFromID(viewer, kViewerList);
    std::vector<ArchiveLine> out;
    const LONG n = static_cast<LONG>(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0));
    for (LONG i = 0; i < n; ++i) {
      ArchiveLine l;
      EXPECT_EQ(ArchiveLineParse(String(WinQueryLboxItemString(list, i)), &l), 0);
      out.push_back(l);
    }
    return out;
  }
  // Keeps the order of the list, so a comparison with the result checks order as well as content.
  static std::vector<std::string> Payees(HWND viewer) {
    std::vector<std::string> out;
    for (const ArchiveLine& l : Listed(viewer)) out.push_back(l.szPayee.str());
    return out;
  }
  // Holds at most 255 characters and the closing null; a longer title would come back cut.
  static std::string Title(HWND hwnd) {
    char t[256] = {};
    WinQueryWindowText(hwnd, sizeof t, t);
    return t;
  }
  // The search dialog over the viewer, with action inside it.
  static void Search(HWND viewer, const std::function<void(HWND)>& action) {
    // Unlike WithViewer this sends no closing command: the action must end the dialog itself with
    // OK, Cancel or Undo, or the send below does not return.
    pmtest::QueueDialogAction(action);
    WinSendMsg(viewer, WM_COMMAND, static_cast<MPARAM>(kViewerSearch), 0);
  }
  // Sets each radio button from the first id to the last, so exactly one is checked whatever the
  // stored settings had chosen. It relies on the ids from kSearchCheque to kSearchMemo following
  // one another.
  static void Choose(HWND dlg, USHORT radio) {
    for (USHORT id = kSearchCheque; id <= kSearchMemo; ++id)
      WinSendDlgItemMsg(dlg, id, BM_SETCHECK, static_cast<MPARAM>(id == radio ? 1 : 0), 0);
  }
  // Stores a new code of that name and returns the handle the store filled in, ready for
  // Rec::code. The handle starts at 0, which in a Rec stands for no code.
  std::int32_t Code(const char* name) {
    std::int32_t h = 0;
    EXPECT_EQ(CodeWrite(&cache_, kCard, &h, String(name)), 0);
    return h;
  }
};

// Sends a line through its tab-separated text and back. The viewer keeps its lines as such texts,
// so a field lost or shifted here would be shown, searched and printed wrongly.
TEST_F(ViewerTest, ALineGivesBackItsFourteenFields) {
  ArchiveLine in{String("12"), String("Home:Rent"), String("Flat"), 1, 77, String("Landlord"), String("March"), 3, 2,
                 5, -1, String("03/01/2024"), String("-850.00"), String("1,240.50")};
  // The initializer above covers the fourteen fields; the unreadable mark is set apart, and the
  // check further down shows that the text carries it too.
  in.sUnreadable = 1;
  ArchiveLine out;
  ASSERT_EQ(ArchiveLineParse(ArchiveLineText(in), &out), 0);
  EXPECT_EQ(ArchiveLineText(out), ArchiveLineText(in));
  EXPECT_EQ(out.sUnreadable, 1);
  EXPECT_EQ(out.szNumber, in.szNumber);
  EXPECT_EQ(out.szCategory, in.szCategory);
  EXPECT_EQ(out.szClass, in.szClass);
  EXPECT_EQ(out.bSplit, 1);
  EXPECT_EQ(out.lhParent, 77);
  EXPECT_EQ(out.szPayee, in.szPayee);
  EXPECT_EQ(out.szMemo, in.szMemo);
  EXPECT_EQ(out.sClearedTax, 3);
  EXPECT_EQ(out.sDeletedVoid, 2);
  EXPECT_EQ(out.hPost, 5);
  EXPECT_EQ(out.sFlag, -1);
  EXPECT_EQ(out.szDate, in.szDate);
  EXPECT_EQ(out.szAmount, in.szAmount);
  EXPECT_EQ(out.szBalance, in.szBalance);

  // Starts from a full line instead of an empty one, so that a parse which fails halfway and has
  // already overwritten a field would show.
  ArchiveLine kept = in;
  EXPECT_EQ(ArchiveLineParse(String("no tab at all"), &kept), -1);
  EXPECT_EQ(ArchiveLineText(kept), ArchiveLineText(in)) << "unchanged";
  ArchiveLine shortLine;
  // One tab is enough for a line to be accepted: the text gives two fields, and the rest take
  // their defaults, a blank for a text and 0 for a number.
  ASSERT_EQ(ArchiveLineParse(String("7\tFood"), &shortLine), 0);
  EXPECT_EQ(shortLine.szNumber.str(), "7");
  EXPECT_EQ(shortLine.szCategory.str(), "Food");
  EXPECT_EQ(shortLine.szPayee.str(), " ") << "a field the text lacks is one blank";
  EXPECT_EQ(shortLine.hPost, 0);
  // A tab typed into a payee would shift every later field: it is written as a blank.
  ArchiveLine tabbed = in;
  tabbed.szPayee = String("Land\tlord");
  ASSERT_EQ(ArchiveLineParse(ArchiveLineText(tabbed), &out), 0);
  EXPECT_EQ(out.szPayee.str(), "Land lord");
  // The balance is the last field, so it is the one to show whether the tab in the payee shifted
  // what follows.
  EXPECT_EQ(out.szBalance, in.szBalance);
}

// Follows one running balance through each kind of record that does or does not count in it.
TEST_F(ViewerTest, AnUnfilteredFillRunsOnFromTheBalanceBeforeTheYear) {
  // The two records of 2023 make the opening balance: 10000 + 2500 = 12500 smallest units, or
  // 125.00.
  Write({2023, 12, 30, "10000"});
  Write({2023, 12, 31, "2500"});
  Sum();
  const std::int32_t cheque = Code("ATM");
  // Next to plain records stand the kinds that leave the balance alone: deleted, voided, a part of
  // a split (its parent handle is 55) and postdated. The split parent itself counts with its full
  // -3000, so adding its part would count that money twice.
  WriteArchive({{"Salary", "50000"},
                {"Deleted", "700", '1', '1'},
                {"Voided", "800", '1', '2'},
                {"Parent", "-3000", '1', '0', 101, 0, 0, 0, '1'},
                {"Split one", "-1000", '1', '0', 0, 0, 55},
                {"Postdated", "900", '0', '0', 0, 0, 0, 4},
                {"Cash", "-2000", '0', '0', 0, cheque}});
  // Filled inside the viewer and checked afterwards, as the list box is gone once WithViewer
  // returns.
  std::vector<ArchiveLine> lines;
  std::string title;
  WithViewer([&](HWND viewer) {
    lines = Listed(viewer);
    title = Title(viewer);
    testing_support::SavePicture(viewer, "archive-viewer-en");
    testing_support::PauseForALook();
  });
  ASSERT_EQ(lines.size(), 7u);
  // From 125.00 the salary gives 625.00, and the deleted and voided lines repeat it. The parent's
  // -30.00 gives 595.00, which the split part and the postdated line repeat, and the cash line's
  // -20.00 gives 575.00.
  const char* balances[] = {"625.00", "625.00", "625.00", "595.00", "595.00", "595.00", "575.00"};
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i].szBalance.str(), balances[i]) << i;
  EXPECT_EQ(lines[4].szDate.str(), " ") << "a split line shows no date";
  EXPECT_EQ(lines[0].szDate.str(), DateFormat(kYear, 3, 1).str());
  // A cheque number fills the number column when there is one. The cash line below has cheque 0
  // and shows its code's name there instead.
  EXPECT_EQ(lines[3].szNumber.str(), "101");
  EXPECT_EQ(lines[6].szNumber.str(), "ATM") << "the code's name without a cheque number";
  EXPECT_EQ(lines[6].szAmount.str(), "-20.00");
  // The title counts the listed lines, including the four that add nothing to the balance.
  EXPECT_EQ(title, "Archives - 2024 - 7 transactions");
  // Nine characters is the length of the longest payees here, "Split one" and "Postdated".
  EXPECT_GE(ArchiveMetrics().sPayeeWidth, 9);
}

// A damaged archive: a field that is not what the archive writes is not read as some other
// value. The line stays listed, says which field it cannot read, shows it blank and adds to
// no balance.
TEST_F(ViewerTest, AFieldTheArchiveNeverWritesMarksItsLineUnreadable) {
  // Each case is one record with a single bad amount or date, apart from the one with both, where
  // the message names the date. The last three are valid edges: a leap day, a negative amount in
  // smallest units and zero.
  struct Case {
    const char* amount;
    short year, month, day;
    const char* memo;  // "" for a line that reads
  } cases[] = {
      {"12abc", kYear, 3, 1, "Cannot be read, the archive holds the amount \"12abc\""},
      {"1,000", kYear, 3, 1, "Cannot be read, the archive holds the amount \"1,000\""},
      {"5-", kYear, 3, 1, "Cannot be read, the archive holds the amount \"5-\""},
      {"1e5", kYear, 3, 1, "Cannot be read, the archive holds the amount \"1e5\""},
      {"-", kYear, 3, 1, "Cannot be read, the archive holds the amount \"-\""},
      {"+5", kYear, 3, 1, "Cannot be read, the archive holds the amount \"+5\""},
      {"12.50", kYear, 3, 1, "Cannot be read, the archive holds the amount \"12.50\""},
      {"", kYear, 3, 1, "Cannot be read, the archive holds the amount \"\""},
      {"100", kYear, 13, 1, "Cannot be read, the archive holds the date 2024-13-01"},
      {"100", kYear, 2, 30, "Cannot be read, the archive holds the date 2024-02-30"},
      {"100", kYear, 3, 99, "Cannot be read, the archive holds the date 2024-03-99"},
      {"100", kYear, 0, 1, "Cannot be read, the archive holds the date 2024-00-01"},
      {"100", kYear, 3, 0, "Cannot be read, the archive holds the date 2024-03-00"},
      {"100", 2023, 2, 29, "Cannot be read, the archive holds the date 2023-02-29"},
      {"1e5", kYear, 13, 1, "Cannot be read, the archive holds the date 2024-13-01"},
      {"100", kYear, 2, 29, ""},  // a leap day
      {"-5", kYear, 12, 31, ""},
      {"0", kYear, 1, 1, ""},
  };
  std::vector<Rec> recs;
  for (const Case& c : cases) {
    Rec r{"Payee", c.amount};
    // Every record starts with the same memo, so the check can tell a memo left alone from one
    // replaced by the message about the unreadable field.
    r.memo = "kept memo";
    r.year = c.year;
    r.month = c.month;
    r.day = c.day;
    recs.push_back(r);
  }
  WriteArchive(recs);
  std::vector<ArchiveLine> lines;
  WithViewer([&](HWND viewer) { lines = Listed(viewer); });
  // Stops the test on a wrong count, because the loop and the fixed indexes below pair each line
  // with its case by position.
  ASSERT_EQ(lines.size(), std::size(cases)) << "every line listed";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Case& c = cases[i];
    const ArchiveLine& l = lines[i];
    const std::string name = std::string(c.amount) + " " + std::to_string(c.year) + "-" + std::to_string(c.month) + "-" +
                             std::to_string(c.day);
    // An empty expected memo marks a case that reads.
    const bool readable = c.memo[0] == 0;
    EXPECT_EQ(l.sUnreadable, readable ? 0 : 1) << name;
    EXPECT_EQ(l.szMemo.str(), readable ? "kept memo" : c.memo) << name;
    EXPECT_EQ(l.szPayee.str(), "Payee") << name;
    // An unreadable line hides its balance as well as leaving it unchanged. The balance text is
    // still in the line, as the checks at the end show.
    EXPECT_EQ(ArchiveLookOf(l).balanceShown, readable) << name;
  }
  // What each blanks: the date for a date, the amount for an amount.
  EXPECT_EQ(lines[0].szAmount.str(), " ");
  EXPECT_EQ(lines[0].szDate.str(), DateFormat(kYear, 3, 1).str());
  EXPECT_EQ(lines[8].szDate.str(), " ");
  EXPECT_EQ(lines[8].szAmount.str(), "1.00");
  EXPECT_EQ(lines[15].szDate.str(), DateFormat(kYear, 2, 29).str());
  EXPECT_EQ(lines[16].szAmount.str(), "-0.05");
  // Only the readable lines add up: 0 before the year, then 1.00, -0.05 and 0.
  for (std::size_t i = 0; i + 3 < lines.size(); ++i) EXPECT_EQ(lines[i].szBalance.str(), "0.00") << i;
  EXPECT_EQ(lines[15].szBalance.str(), "1.00");
  EXPECT_EQ(lines[16].szBalance.str(), "0.95");
  EXPECT_EQ(lines[17].szBalance.str(), "0.95");
}

TEST_F(ViewerTest, AnEmptyArchiveListsNothing) {
  WriteArchive({});
  // Starts at -1, which no item count gives, so a viewer that never opened cannot pass for an
  // empty list.
  LONG items = -1;
  std::string title;
  WithViewer([&](HWND viewer) {
    items = static_cast<LONG>(WinSendDlgItemMsg(viewer, kViewerList, LM_QUERYITEMCOUNT, 0, 0));
    title = Title(viewer);
  });
  EXPECT_EQ(items, 0);
  EXPECT_EQ(title, "Archives - 2024 - 0 transactions");
}

// Asks for the look of a line directly, without a viewer. Voided gives green even when the line is
// also cleared, cleared gives blue, and anything else is black with a dark grey selection.
TEST_F(ViewerTest, AStateDrawsInItsColoursStruckAndWithoutBalance) {
  struct Case {
    short clearedTax, deletedVoid;
    std::int32_t post;
    const char* amount;
    LONG text, selectedBack;
    // A line is struck when its state is 1, deleted, but not when it is 3, deleted and voided. The
    // balance is hidden for all three of those states and for a postdated line.
    bool struck, balance;
    // The sign of the amount: 1 above zero, -1 below, 0 for zero. The text "-0,00" gives 0 despite
    // its minus, so the value decides and not the first character.
    int column;
  } cases[] = {
      {0, 0, 0, "12.00", CLR_BLACK, CLR_DARKGRAY, false, true, 1},
      {0, 2, 0, "-12.00", CLR_DARKGREEN, CLR_DARKGREEN, false, false, -1},  // voided
      {1, 2, 0, "12.00", CLR_DARKGREEN, CLR_DARKGREEN, false, false, 1},    // cleared and voided
      {1, 0, 0, "-0.50", CLR_BLUE, CLR_BLUE, false, true, -1},              // cleared
      {3, 1, 0, "12.00", CLR_BLUE, CLR_BLUE, true, false, 1},               // cleared (tax) and deleted
      {0, 1, 0, "12.00", CLR_BLACK, CLR_DARKGRAY, true, false, 1},          // deleted
      {0, 3, 0, "12.00", CLR_BLACK, CLR_DARKGRAY, false, false, 1},         // deleted and voided
      {0, 0, 9, "0.00", CLR_BLACK, CLR_DARKGRAY, false, false, 0},          // postdated, amount 0
      {0, 0, 0, "-0,00", CLR_BLACK, CLR_DARKGRAY, false, true, 0},          // 0 under "," decimals
  };
  for (const Case& c : cases) {
    ArchiveLine l;
    l.sClearedTax = c.clearedTax;
    l.sDeletedVoid = c.deletedVoid;
    l.hPost = c.post;
    l.szAmount = String(c.amount);
    const ArchiveLook look = ArchiveLookOf(l);
    const std::string name = std::to_string(c.clearedTax) + "/" + std::to_string(c.deletedVoid) + " " + c.amount;
    EXPECT_EQ(look.text, c.text) << name;
    EXPECT_EQ(look.selectedText, CLR_WHITE) << name;
    EXPECT_EQ(look.selectedBack, c.selectedBack) << name;
    EXPECT_EQ(look.struck, c.struck) << name;
    EXPECT_EQ(look.balanceShown, c.balance) << name;
    EXPECT_EQ(look.amountColumn, c.column) << name;
  }
  // The background alternates with the line's index, starting with cyan at 0, whatever the line's
  // state.
  for (short i : {0, 2, 4, 10, 98}) EXPECT_EQ(ArchiveLineStripe(i), CLR_CYAN) << i;
  for (short i : {1, 3, 5, 11, 99}) EXPECT_EQ(ArchiveLineStripe(i), CLR_WHITE) << i;
}

// Runs two searches and an undo in one viewer. Bakery, which the first search leaves out, is found
// by the second, so a search goes through the whole archive and not just the lines listed at the
// time.
TEST_F(ViewerTest, SearchListsTheMatchingRecordsAndUndoListsAllAgain) {
  Write({2023, 12, 31, "10000"});
  Sum();
  // A code whose name is itself "12", to show that a search by cheque looks at the number column
  // as shown, which holds a code's name when there is no cheque number.
  const std::int32_t twelve = Code("12");
  WriteArchive({{"Rent", "-100", '1', '0', 12},
                {"RENT", "-200", '1', '0', 112},
                {"Current", "-300", '1', '0', 120},
                {"Bakery", "-400", '1', '0', 0, twelve},
                {"Grocer", "-500"}});
  std::vector<std::string> byPayee, byCheque, afterUndo;
  std::string entry, stored, firstBalance, undoBalance;
  WithViewer([&](HWND viewer) {
    Search(viewer, [&](HWND dlg) {
      Choose(dlg, kSearchPayee);
      // Typed with blanks around it and in small letters: the dialog should trim it and, as case
      // does not count here, turn it into "RENT".
      WinSetDlgItemText(dlg, kSearchText, "  rent ");
      WinSendMsg(dlg, WM_COMMAND, static_cast<MPARAM>(DID_OK), 0);
      // Read after OK but still inside the action, while the entry field exists, to see the text
      // as the dialog rewrote it.
      entry = WinQueryWindowString(WinWindowFromID(dlg, kSearchText));
    });
    // The viewer has refilled its list by the time Search returns, so no wait is needed.
    byPayee = Payees(viewer);
    firstBalance = Listed(viewer).front().szBalance.str();
    ProfileHandle ini{String("qdhub.ini")};
    // An array of one, matching the count of 1 passed to the call that fills it.
    String s[1] = {String("")};
    PrfGetString(ini.get(), "ArchiveSearch", "SearchString", s, 1);
    stored = s[0].str();
    Search(viewer, [&](HWND dlg) {
      Choose(dlg, kSearchCheque);
      WinSetDlgItemText(dlg, kSearchText, "12");
      WinSendMsg(dlg, WM_COMMAND, static_cast<MPARAM>(DID_OK), 0);
    });
    byCheque = Payees(viewer);
    // Undo ends the dialog by itself, so neither OK nor Cancel follows.
    Search(viewer, [&](HWND dlg) { WinSendMsg(dlg, WM_COMMAND, static_cast<MPARAM>(kSearchUndo), 0); });
    afterUndo = Payees(viewer);
    undoBalance = Listed(viewer).front().szBalance.str();
  });
  // "RENT" is found anywhere in the payee, so "Current" matches through its last four letters.
  EXPECT_EQ(byPayee, (std::vector<std::string>{"Rent", "RENT", "Current"}));
  EXPECT_EQ(entry, "RENT");
  EXPECT_EQ(stored, "RENT");
  EXPECT_EQ(firstBalance, "-1.00") << "a filtered listing adds up from 0";
  // A cheque search compares the whole number: 12 does not find 112 or 120.
  EXPECT_EQ(byCheque, (std::vector<std::string>{"Rent", "Bakery"})) << "cheque 12 and the code named 12";
  EXPECT_EQ(afterUndo.size(), 5u);
  // The opening 100.00 less the first record's 1.00. Under the payee search the same record showed
  // -1.00.
  EXPECT_EQ(undoBalance, "99.00") << "the opening balance again";
}

// Writes the settings into the profile before each viewer opens and reads back what the search
// dialog made of them.
TEST_F(ViewerTest, TheSearchDialogTakesItsStoredSettings) {
  struct Case {
    // The field is the radio button's position counted from 0, so 4 is the class. The value 9 lies
    // beyond the last button and falls back to the cheque number. Of the fields tried here, code
    // and class enable the pick button.
    std::int16_t field;
    USHORT selected;
    bool pick;
  } cases[] = {{9, kSearchCheque, false}, {4, kSearchClass, true}, {5, kSearchMemo, false}, {1, kSearchCode, true}};
  WriteArchive({{"Rent", "-100"}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    {
      // The inner block ends the handle's life before the window opens and reads the same profile.
      ProfileHandle ini{String("qdhub.ini")};
      // The 2 is the size in bytes of the std::int16_t handed over, here and in the call below.
      PrfPutStruct(ini.get(), "ArchiveSearch", "SearchField", &c.field, 2, 1);
      const std::int16_t on = 1;
      PrfPutStruct(ini.get(), "ArchiveSearch", "SearchExact", &on, 2, 1);
    }
    std::map<USHORT, bool> checked;
    // Each flag starts as the opposite of what is expected, so a dialog that never opened fails
    // the checks.
    bool pick = !c.pick, exact = false, ok = true;
    WithViewer([&](HWND viewer) {
      Search(viewer, [&](HWND dlg) {
        for (USHORT id = kSearchCheque; id <= kSearchMemo; ++id)
          checked[id] = WinSendDlgItemMsg(dlg, id, BM_QUERYCHECK, 0, 0) != 0;
        pick = WinIsWindowEnabled(WinWindowFromID(dlg, kSearchPick)) != 0;
        exact = WinSendDlgItemMsg(dlg, kSearchExact, BM_QUERYCHECK, 0, 0) != 0;
        ok = WinIsWindowEnabled(WinWindowFromID(dlg, DID_OK)) != 0;
        EXPECT_TRUE(testing_support::WhatDoesNotFit(dlg).empty());
        testing_support::SavePicture(dlg, "archive-search-en");
        // Cancel closes the dialog without starting a search, which the disabled OK would not
        // allow yet.
        WinSendMsg(dlg, WM_COMMAND, static_cast<MPARAM>(DID_CANCEL), 0);
      });
    });
    // Ends this round's window so that the next round opens a fresh one.
    CloseWindow();
    for (const auto& [id, on] : checked) EXPECT_EQ(on, id == c.selected) << id;
    EXPECT_EQ(pick, c.pick);
    EXPECT_TRUE(exact);
    EXPECT_FALSE(ok) << "no search text yet";
  }
}

// A printer that records what is printed where, with pages of ten rows.
struct PrintedText {
  // The page and the font are not passed with the text; the recording functions add what was
  // current when the text was printed.
  int page;
  short col, row;
  std::string text, font;
};

// Prints eight one-row records on pages of ten rows, so that the job needs three pages, and checks
// rows, fonts and page labels.
TEST_F(ViewerTest, APrintPlacesRecordsOnTheRowsOfEachPage) {
  std::vector<Rec> recs;
  for (int i = 0; i < 8; ++i) recs.push_back({"Payee", "100"});
  // The second record is deleted and the third voided. Their payees differ from the rest, so their
  // texts can be found again and their fonts checked.
  recs[1] = {"Gone", "100", '0', '1'};
  recs[2] = {"Void", "100", '1', '2'};
  WriteArchive(recs);
  std::vector<PrintedText> printed;
  std::vector<std::string> fonts;
  int page = 1;
  bool ended = false;
  // The font set last. Each printed text takes a copy, which ties the text to the font it was
  // printed in.
  std::string current;
  // The functions are filled in by position, so their order is that of the table's fields. They
  // refer to local variables of this test, which must therefore live until the print thread has
  // ended.
  ArchivePrinter() = ArchivePrinterCalls{
      [](String, String, String, std::int32_t, short) { return 1; },
      [&](String f) { current = f.str(); fonts.push_back(current); return 1; },
      [] { return 1; },
      [](short* c, short* r) { *c = 80, *r = 10; return 1; },
      [&](short c, short r, String t, short) { printed.push_back({page, c, r, t.str(), current}); return short(0); },
      [&] { return static_cast<short>(++page); },
      [] { return 1; },
      [&] { ended = true; return 1; }};
  ArchiveMetricsData after;
  WithViewer([&](HWND viewer) {
    pmtest::QueueDialogAction([&](HWND dlg) {
      EXPECT_TRUE(testing_support::WhatDoesNotFit(dlg).empty());
      EXPECT_TRUE(WinIsWindowEnabled(WinWindowFromID(dlg, DID_OK))) << "the printer is open";
      testing_support::SavePicture(dlg, "archive-print-en");
      // OK starts the print on a thread of its own and returns while it may still be running.
      WinSendMsg(dlg, WM_COMMAND, static_cast<MPARAM>(DID_OK), 0);
      // Cancel stops a running print instead of closing the dialog, so the test waits for the
      // thread to end before sending it.
      EXPECT_TRUE(pmtest::WaitFor([&] { return ThreadPrint.IsNull(); }));
      WinSendMsg(dlg, WM_COMMAND, static_cast<MPARAM>(DID_CANCEL), 0);
    });
    WinSendMsg(viewer, WM_COMMAND, static_cast<MPARAM>(kViewerPrint), 0);
    after = ArchiveMetrics();
  });
  // Ends the test here if the job did not reach its closing call, since the pages below would then
  // be incomplete.
  ASSERT_TRUE(ended);
  std::map<int, std::vector<short>> payeeRows;
  std::vector<int> labelPages;
  for (const PrintedText& p : printed) {
    // The rows are collected in the order printed, so each page's vector also checks that the
    // records come in sequence.
    if (p.text == "Payee" || p.text == "Gone" || p.text == "Void") payeeRows[p.page].push_back(p.row);
    if (p.text.rfind("Page ", 0) == 0) labelPages.push_back(p.page);
    if (p.text == "Gone") {
      EXPECT_NE(p.font.find(".Italics.Strikeout"), std::string::npos) << p.font;
    }
    if (p.text == "Void") {
      EXPECT_NE(p.font.find(".Underscore"), std::string::npos) << p.font;
      EXPECT_EQ(p.font.find(".Italics"), std::string::npos) << p.font;
    }
  }
  // The first page has room for three records, from row 6. The later ones start at row 5 and hold
  // four, so eight records fall as 3 + 4 + 1.
  EXPECT_EQ(payeeRows[1], (std::vector<short>{6, 7, 8}));
  EXPECT_EQ(payeeRows[2], (std::vector<short>{5, 6, 7, 8}));
  EXPECT_EQ(payeeRows[3], (std::vector<short>{5}));
  EXPECT_EQ(labelPages, (std::vector<int>{2, 3})) << "the page label from page 2 on";
  // The payees here are at most five characters long, so the 11 asked of the payee column is not
  // the length of a name.
  EXPECT_GE(after.sNumberWidth, 4);
  EXPECT_GE(after.sPayeeWidth, 11);
  EXPECT_GE(after.sAmountWidth, 6);
}

}  // namespace
}  // namespace yearfiles_test

namespace yearfiles_test {
namespace {

// The second line of a printed record: the category whenever there is one (alone, the usual
// case, or with its class), a class alone, the memo on the right; a record with none of them
// takes one row.
TEST_F(ViewerTest, APrintedRecordsSecondLineHoldsItsCategoryClassAndMemo) {
  // The category and the class have to be stored first, as an archived record holds just their
  // handles and the print looks up the names.
  _CATEGORY food;
  food.szCat = "Food";
  ASSERT_EQ(CategoryWrite(&cache_, kCard, &food), 0);
  std::int32_t home = 0;
  ASSERT_EQ(ClassWrite(&cache_, kCard, &home, String("Home")), 0);
  // The handles are known only at run time, so the table holds the payee and the expected texts,
  // and the records get their handles and memos further down. A class without a category keeps its
  // slash, as in "/Home".
  const struct {
    Rec rec;
    const char* left;   // the category part, nullptr: none
    const char* right;  // the memo, nullptr: none
  } cases[] = {
      {{"CatOnly", "100"}, "Food", nullptr},
      {{"CatClass", "100"}, "Food/Home", nullptr},
      {{"ClassOnly", "100"}, "/Home", nullptr},
      {{"MemoOnly", "100"}, nullptr, "Note"},
      {{"All", "100"}, "Food/Home", "Note"},
      {{"Bare", "100"}, nullptr, nullptr},
      {{"Last", "100"}, "Food", nullptr},
  };
  std::vector<Rec> recs;
  for (const auto& c : cases) recs.push_back(c.rec);
  // The indexes follow the table: category in 0, 1, 4 and 6, class in 1, 2 and 4, memo in 3 and 4.
  // Record 5 stays bare.
  recs[0].cat = recs[1].cat = recs[4].cat = recs[6].cat = food.hCat;
  recs[1].cls = recs[2].cls = recs[4].cls = home;
  recs[3].memo = recs[4].memo = "Note";
  WriteArchive(recs);
  std::vector<PrintedText> printed;
  // With 60 rows the seven records, which need 6 × 2 + 1 = 13, stay on one page. A row number
  // alone then identifies a line, and the page can be noted as 1 throughout.
  ArchivePrinter() = ArchivePrinterCalls{
      [](String, String, String, std::int32_t, short) { return 1; },
      [](String) { return 1; },
      [] { return 1; },
      [](short* c, short* r) { *c = 80, *r = 60; return 1; },
      [&](short c, short r, String t, short) { printed.push_back({1, c, r, t.str(), ""}); return short(0); },
      [] { return short(2); },
      [] { return 1; },
      [] { return 1; }};
  WithViewer([&](HWND viewer) {
    pmtest::QueueDialogAction([&](HWND dlg) {
      WinSendMsg(dlg, WM_COMMAND, static_cast<MPARAM>(DID_OK), 0);
      EXPECT_TRUE(pmtest::WaitFor([&] { return ThreadPrint.IsNull(); }));
      WinSendMsg(dlg, WM_COMMAND, static_cast<MPARAM>(DID_CANCEL), 0);
    });
    WinSendMsg(viewer, WM_COMMAND, static_cast<MPARAM>(kViewerPrint), 0);
  });
  // Finds a record by its payee, which is different in each case, and gives -1 if it was never
  // printed.
  const auto rowOf = [&](const std::string& text) {
    for (const PrintedText& p : printed)
      if (p.text == text) return static_cast<int>(p.row);
    return -1;
  };
  // Gives an empty string where nothing was printed, the same value the checks below use for a
  // part that is missing.
  const auto onRow = [&](int row, short col) {
    for (const PrintedText& p : printed)
      if (p.row == row && p.col == col) return p.text;
    return std::string();
  };
  // Stops one short, because each round measures the distance to the next record. The last
  // record's second line is checked after the loop.
  for (std::size_t i = 0; i + 1 < std::size(cases); ++i) {
    const auto& c = cases[i];
    const int row = rowOf(c.rec.payee), next = rowOf(cases[i + 1].rec.payee);
    ASSERT_GT(row, 0) << c.rec.payee;
    const bool lower = c.left || c.right;
    // For example, CatOnly on row r puts CatClass on r + 2, while Bare takes one row and puts Last
    // on the row right below.
    EXPECT_EQ(next, row + (lower ? 2 : 1)) << c.rec.payee << ": the next record's row";
    // The category part starts in column 11 and the memo 30 columns before the right edge, at 50.
    // After Bare this row belongs to the next record's first line, so nothing may start there in
    // either column.
    EXPECT_EQ(onRow(row + 1, 11), c.left ? c.left : "") << c.rec.payee;
    EXPECT_EQ(onRow(row + 1, 80 - 30), c.right ? c.right : "") << c.rec.payee;
  }
  EXPECT_EQ(onRow(rowOf("Last") + 1, 11), "Food");
}

// Cancel while the thread prints: the print stops before the next record, the dialog stays
// open; a Cancel after the thread has ended closes it.
TEST_F(ViewerTest, CancelDuringAPrintStopsItAndLeavesTheDialogOpen) {
  // Twenty records, so that plenty are left to print when Cancel arrives during the first.
  WriteArchive(std::vector<Rec>(20, Rec{"Payee", "100"}));
  // Atomic because the print thread and the thread running the dialog both use them.
  std::atomic<bool> reached{false}, released{false};
  std::atomic<int> records{0}, aborted{0}, ended{0};
  ArchivePrinter() = ArchivePrinterCalls{
      [](String, String, String, std::int32_t, short) { return 1; },
      [](String) { return 1; },
      [] { return 1; },
      [](short* c, short* r) { *c = 80, *r = 60; return 1; },
      [&](short, short, String t, short) {
        if (t != String("Payee")) return short(0);
        ++records;
        // Tells the dialog's side that a record is being printed. The loop below then holds the
        // print thread until released is set, so the Cancel arrives during the print however fast
        // the machine is.
        reached = true;
        while (!released) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return short(0);
      },
      [] { return short(2); },
      [&] { ++aborted; return 1; },
      [&] { ++ended; return 1; }};
  bool openAfterFirstCancel = false, closedAfterSecond = false;
  WithViewer([&](HWND viewer) {
    pmtest::QueueDialogAction([&](HWND dlg) {
      WinSendMsg(dlg, WM_COMMAND, static_cast<MPARAM>(DID_OK), 0);
      ASSERT_TRUE(pmtest::WaitFor([&] { return reached.load(); }));
      WinSendMsg(dlg, WM_COMMAND, static_cast<MPARAM>(DID_CANCEL), 0);
      // Checked while the thread is still held: the dialog window exists and the abort flag is
      // already set, before the printing side has had a chance to act on it.
      openAfterFirstCancel = WinIsWindow(0, dlg) && bPrintAbort.load() == 1;
      // Comes after the check above; an earlier release could let the thread end first, and the
      // Cancel would then meet a finished print.
      released = true;
      EXPECT_TRUE(pmtest::WaitFor([&] { return ThreadPrint.IsNull(); }));
      WinSendMsg(dlg, WM_COMMAND, static_cast<MPARAM>(DID_CANCEL), 0);
      closedAfterSecond = true;
    });
    WinSendMsg(viewer, WM_COMMAND, static_cast<MPARAM>(kViewerPrint), 0);
  });
  EXPECT_TRUE(openAfterFirstCancel);
  EXPECT_TRUE(closedAfterSecond) << "the second Cancel ended the dialog's modal run";
  EXPECT_EQ(records.load(), 1) << "no record after the Cancel";
  // A stopped print makes the abort call once and never the normal ending call, so the job is not
  // closed as if complete.
  EXPECT_EQ(aborted.load(), 1);
  EXPECT_EQ(ended.load(), 0);
}

}  // namespace
}  // namespace yearfiles_test

namespace yearfiles_test {
namespace {

// The print dialog's frame names the printer, and the one chosen in Printer setup; its status
// line says where the job goes.
TEST_F(ViewerTest, ThePrintDialogNamesTheSelectedPrinterAndFollowsPrinterSetup) {
  WriteArchive({{"Payee", "100"}});
  // Adds a second queue beside the default one. The dialog shows "Draft copies", the second
  // argument, and not "Draft".
  SplTestAddQueue("Draft", "Draft copies", "Draft");
  std::string before, status, after;
  WithViewer([&](HWND viewer) {
    pmtest::QueueDialogAction([&](HWND dlg) {
      before = WinQueryWindowString(WinWindowFromID(dlg, kPrintGroup));
      status = WinQueryWindowString(WinWindowFromID(dlg, kPrintStatus));
      // Picks the queue in Printer setup, opened from this dialog, and returns the frame's text
      // afterwards.
      after = print_test::ChooseInPrinterSetup(dlg, kPrintSetup, kPrintGroup, "Draft copies");
      WinSendMsg(dlg, WM_COMMAND, static_cast<MPARAM>(DID_CANCEL), 0);
    });
    WinSendMsg(viewer, WM_COMMAND, static_cast<MPARAM>(kViewerPrint), 0);
  });
  // The added queue is not part of this test's fixture, so it is taken away here before other
  // tests list the printers.
  SplTestClearQueues();
  EXPECT_EQ(before, "PDF file");
  EXPECT_EQ(status, "The file goes to ~/Documents");
  EXPECT_EQ(after, "Draft copies");
}

// The program's own templates are registered under its module, whose name is empty.
TEST_F(ViewerTest, TheViewerSearchAndPrintTemplatesFitEveryFace) {
  // The templates have to be registered before they can be listed or measured; no window is opened
  // here.
  ArcsRegister();
  std::vector<std::string> ids;
  for (const pmtest::TemplateEntry& e : pmtest::DialogTemplates())
    if (e.moduleName.empty()) ids.push_back(std::to_string(e.id));
  // Makes sure that the three templates are there at all, since a missing one could not be
  // reported as a misfit.
  for (const char* id : {"3000", "3020", "3034"}) EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
  const auto misfits = testing_support::RegisteredTemplatesThatDoNotFitAnyFace({""});
  EXPECT_TRUE(misfits.empty()) << testing_support::Describe(misfits);
}

}  // namespace
}  // namespace yearfiles_test

namespace yearfiles_test {
namespace {

// Calls the matching rule on one prepared line. A cheque search compares the whole number, so "B1"
// does not find "AB12", while a code search reads the same field and accepts a part of it.
TEST(ArchiveSearchRule, AFieldMatchesByCaseExactnessAndCharacters) {
  ArchiveLine l;
  l.szNumber = String("AB12");
  l.szPayee = String("Miete für März");
  l.szCategory = String("");
  l.szMemo = String("rent");
  // Without case the field is compared with an upper-cased text, umlauts included: "FÜR MÄRZ"
  // finds "für März". With exact set a part is not enough, so "MIETE" fails against the longer
  // payee while "RENT" matches the memo "rent".
  struct Case {
    SearchField field;
    const char* text;  // as the dialog hands it over: trimmed, upper-cased unless case counts
    bool caseSensitive, exact, matches;
  } cases[] = {
      {SearchField::kDescription, "FÜR MÄRZ", false, false, true},
      {SearchField::kDescription, "für", true, false, true},
      {SearchField::kDescription, "FÜR", true, false, false},
      {SearchField::kDescription, "MIETE", false, true, false},
      {SearchField::kCode, "B1", false, false, true},
      {SearchField::kCheque, "B1", false, false, false},
      {SearchField::kCheque, "AB12", false, false, true},
      {SearchField::kCategory, "", false, false, true},
      {SearchField::kCategory, "", false, true, true},
      {SearchField::kMemo, "", false, true, false},
      {SearchField::kMemo, "RENT", false, true, true},
  };
  for (const Case& c : cases) {
    const ArchiveSearchSettings s{String(c.text), c.field, c.caseSensitive, c.exact};
    EXPECT_EQ(ArchiveLineMatches(l, s), c.matches)
        << static_cast<int>(c.field) << " \"" << c.text << "\" case " << c.caseSensitive << " exact " << c.exact;
  }
}

}  // namespace
}  // namespace yearfiles_test
