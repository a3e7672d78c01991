// The main window as a user meets it: its title and task-list entry, its labels with their
// own mnemonics, the designs list with the design selected last, Print... without a design,
// help by focus, the check mark of a printed line, and its template fitting every face.
#include <QImage>

#include "cheques/tests/Fixture.h"
#include "cheques/shared/QueueLine.h"
#include "platform/testing/TemplateFit.h"
#include "store/Categories.h"
#include "store/CategoryMoves.h"
#include "store/Frame.h"

namespace cheques_test {
namespace {

class WindowTest : public ChequesFixture {};

TEST_F(WindowTest, TitleTaskListEntryAndLabels) {
  ASSERT_TRUE(OpenWindow());
  const std::string name = StrFromTable(kTextChequePrinting).str();
  char title[128] = {};
  WinQueryWindowText(Dlg(), sizeof title, title);
  EXPECT_EQ(title, name);
  bool listed = false;
  // The entry must belong to this very window and also carry the bracketed title; another window's
  // entry with the same title does not count.
  for (const SWITCHENTRY& e : WinQuerySwitchList()) listed = listed || (e.hwnd == Dlg() && e.title == "QD [" + name + "]");
  EXPECT_TRUE(listed) << "the book refuses a second cheque printer by this title";
  // Collects the letter after each label's tilde in lower case, so that P on one label and p on
  // another count as a clash.
  std::string letters;
  for (USHORT id : {USHORT(DID_CANCEL), USHORT(kRemove), USHORT(kPrint), USHORT(kHelp), USHORT(kCopy),
                    USHORT(kCreate), USHORT(kEdit), USHORT(kDelete), USHORT(kAddress), USHORT(kQueuedLabel),
                    USHORT(kDesignsLabel)}) {
    const std::string t = ItemText(id);
    const auto at = t.find('~');
    ASSERT_NE(at, std::string::npos) << t;
    // The cast to unsigned char comes first because tolower is undefined for negative values,
    // which a plain char above 127 can have.
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(t[at + 1])));
    EXPECT_EQ(letters.find(c), std::string::npos) << t;
    letters.push_back(c);
  }
  EXPECT_EQ(ItemText(kPrint).substr(ItemText(kPrint).size() - 3), "...");
  EXPECT_EQ(ItemText(kQueuedLabel).back(), ':');
  // This test makes no design, so none can be selected and the three commands that act on one stay
  // off.
  EXPECT_FALSE(Enabled(kEdit));
  EXPECT_FALSE(Enabled(kDelete));
  EXPECT_FALSE(Enabled(kCopy));
}

// A merge of Fuel into Food a stopped category editor left noted is finished when the printer
// starts, before a cheque names a category: the record follows to Food, and Fuel is gone.
TEST_F(WindowTest, AMergeAStoppedCategoryEditorLeftIsFinishedAtTheStart) {
  const std::int32_t fuel = programs_testing::MakeCategory("Fuel", kCategoryExpense);
  const std::int32_t food = programs_testing::MakeCategory("Food", kCategoryExpense);
  const std::int32_t handle = programs_testing::WriteRecords(
      account_, {{.y = 2024, .m = 3, .d = 1, .amount = "-500", .payee = "Garage", .cat = fuel, .cheque = 7}})[0];
  {
    // Only the note of the merge is written here, inside one profile update; the record still
    // names Fuel. The block ends the local handle's life before the window opens.
    ProfileHandle card;
    ASSERT_EQ(CardProfileOpen(card.cache(), kCard), 0);
    ASSERT_TRUE(PrfBeginUpdate(card.get()));
    CategoryMoveNote(card.get(), fuel, food, true);
    ASSERT_TRUE(PrfEndUpdate(card.get(), true));
  }
  // Proves that the note was stored. Without it the check after the start would also pass if there
  // had never been a merge to finish.
  ASSERT_TRUE(CategoryMovePending(kCard));
  ASSERT_TRUE(OpenWindow());
  EXPECT_FALSE(CategoryMovePending(kCard));
  EXPECT_EQ(programs_testing::StoredRecord(account_, handle).hCat, food);
  ProfileHandle card;
  _CATEGORY gone;
  gone.hCat = fuel;
  short deleted = 0;
  EXPECT_NE(CategoryRead(card.cache(), kCard, &gone, 1, &deleted), 0) << "Fuel went with the merge";
}

TEST_F(WindowTest, DesignsAreListedByNameAndTheLastOneIsSelectedAgain) {
  // Made out of alphabetical order on purpose: creation order would put Payroll in row 0, while
  // sorting gives Bills, Payroll, Rent and so Payroll in row 1.
  const std::int32_t payroll = Design("Payroll");
  const std::int32_t bills = Design("Bills");
  Design("Rent");
  ASSERT_TRUE(OpenWindow());
  _WINDOW& list = Item(kDesigns);
  ASSERT_EQ(list.ItemCount(), 3);
  EXPECT_EQ(list.GetItemText(0).str(), "Bills");
  EXPECT_EQ(list.GetItemText(1).str(), "Payroll");
  EXPECT_EQ(list.GetItemHandle(0), bills);
  EXPECT_EQ(list.Selection(), LIT_NONE);
  ASSERT_TRUE(pmtest::ClickItem(Dlg(), kDesigns, 1));
  pmtest::ProcessEvents(50);
  // The click alone stores the handle, before the window closes; the next start finds its
  // selection through this value.
  EXPECT_EQ(LastDesignStored(), std::to_string(payroll));
  EXPECT_TRUE(Enabled(kEdit) && Enabled(kDelete) && Enabled(kCopy));
  CloseWindow();

  ASSERT_TRUE(OpenWindow());
  EXPECT_EQ(Item(kDesigns).Selection(), 1);
  EXPECT_TRUE(Enabled(kEdit) && Enabled(kDelete) && Enabled(kCopy));
  CloseWindow();

  // A last design that no longer exists leaves the list without a selection.
  {
    ProfileHandle card;
    // The stored last design still names Payroll after this. Bills and Rent remain, so row 1
    // exists again, and a selection remembered by row would wrongly fall on Rent.
    ASSERT_EQ(DesignDelete(card.cache(), kCard, payroll, kDesignRemove), 0);
  }
  ASSERT_TRUE(OpenWindow());
  EXPECT_EQ(Item(kDesigns).ItemCount(), 2);
  EXPECT_EQ(Item(kDesigns).Selection(), LIT_NONE);
  EXPECT_FALSE(Enabled(kEdit));
}

TEST_F(WindowTest, PrintWithoutADesignShowsItsMessage) {
  // A queued cheque is needed to turn Print... on; with no design made, the press then gets as far
  // as the message.
  Queue({Write(1, 2024, 1, 1, "One", "100")});
  ASSERT_TRUE(OpenWindow());
  ASSERT_TRUE(Loaded());
  pmtest::ProcessEvents(50);
  ASSERT_TRUE(Enabled(kPrint));
  // Drops boxes recorded earlier, so that the count of one below belongs to this press alone.
  pmtest::ClearMessageBoxes();
  ASSERT_TRUE(Press(kPrint));
  const auto boxes = pmtest::MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, StrFromTable(832).str());
  EXPECT_EQ(boxes[0].owner, Dlg()) << "above the main window, wherever the focus was";
  EXPECT_EQ(boxes[0].title, "Quondar");
  EXPECT_TRUE(boxes[0].style & MB_ERROR);
}

TEST_F(WindowTest, HelpFollowsTheFocus) {
  Design("Payroll");
  Queue({Write(1, 2024, 1, 1, "One", "100")});
  ASSERT_TRUE(OpenWindow());
  ASSERT_TRUE(Loaded());
  // Selecting a design and a queued cheque turns on Edit, Delete, Copy and Remove; the loop
  // requires every control to be enabled before it gets the focus and F1.
  ASSERT_TRUE(pmtest::ClickItem(Dlg(), kDesigns, 0));
  ASSERT_TRUE(pmtest::ClickItem(Dlg(), kQueued, 0));
  pmtest::ProcessEvents(50);
  const struct {
    USHORT id;
    ULONG panel;
  } cases[] = {{kCopy, 1001},    {kPrint, 129},    {DID_CANCEL, 1281}, {kQueued, 1282}, {kDesigns, 1283},
               {kAddress, 1287}, {kCreate, 1284},  {kDelete, 1286},    {kEdit, 1285},   {kRemove, 1288},
               {kHelp, 1281}};
  for (const auto& c : cases) {
    ASSERT_TRUE(Enabled(c.id)) << c.id;
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(Dlg(), c.id));
    ASSERT_TRUE(pmtest::SendKey(Dlg(), c.id, VK_F1)) << c.id;
    EXPECT_EQ(pmtest::LastHelpPanel(), c.panel) << c.id;
  }
}

// A line printed in this run carries the menu check mark left of its number; others none.
TEST_F(WindowTest, APrintedLineShowsTheCheckMark) {
  Queue({Write(1, 2024, 1, 1, "One", "100"), Write(2, 2024, 1, 2, "Two", "200")});
  ASSERT_TRUE(OpenWindow());
  ASSERT_TRUE(Loaded());
  _WINDOW& list = Item(kQueued);
  _QUEUELINE q;
  QueueLineSplit(list.GetItemText(0), &q);
  // Nothing is printed here: the line is split, its printed flag set and the line joined again, so
  // the other fields keep their values and only the mark should change the picture.
  q.sPrinted = 1;
  list.SetItemText(0, QueueLineJoin(q));
  pmtest::ProcessEvents(100);
  const QImage shot = pmtest::Grab(list.Handle()).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(shot.isNull());
  const LONG rowHeight = static_cast<LONG>(QueueListMeasure(list.Handle()));
  ASSERT_GT(rowHeight, 0);
  // Counts dark pixels in a narrow strip at the left of a row. With rows 20 high and a list 320
  // wide, row 1 covers y 22 to 39 and x 1 to 19; the first two pixel rows and the left edge are
  // left out.
  const auto darkIn = [&](int row) {
    int dark = 0;
    for (int y = row * rowHeight + 2; y < (row + 1) * rowHeight; ++y)
      for (int x = 1; x < shot.width() / 16; ++x)
        if (qGray(shot.pixel(x, y)) < 128) ++dark;
    return dark;
  };
  EXPECT_GT(darkIn(0), 0) << "the printed line's mark";
  // The unmarked row is the control: zero here shows that the strip holds no part of the number,
  // so the dark pixels of row 0 come from the mark.
  EXPECT_EQ(darkIn(1), 0) << "no mark on a line not printed";
  testing_support::SavePicture(list.Handle(), "cheques-queue-marked");
}

TEST_F(WindowTest, TemplatesFitEveryFace) {
  // Registration has to come first, since both the search and the fit check below work on
  // registered templates.
  ChequesRegister();
  bool registered = false;
  for (const pmtest::TemplateEntry& e : pmtest::DialogTemplates())
    registered = registered || (e.moduleName.empty() && e.id == kChequesTemplate);
  // Guards the fit check: a template that was not registered would not be measured, and an empty
  // list of misfits would then prove nothing about it.
  ASSERT_TRUE(registered);
  auto m = testing_support::RegisteredTemplatesThatDoNotFitAnyFace({""});
  EXPECT_TRUE(m.empty()) << testing_support::Describe(m);
}

TEST_F(WindowTest, Picture) {
  // Setting the variable to any value, even an empty one, switches the national settings; this
  // must happen before the window is opened for the picture.
  if (std::getenv("QD_LOOK_DE")) common_test::SetNationalAll(".", ",", 2, ".", "1");
  Design("Payroll");
  Design("Household bills");
  MainWindowPicture("cheques");
}

}  // namespace
}  // namespace cheques_test
