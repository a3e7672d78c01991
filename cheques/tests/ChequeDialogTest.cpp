// One cheque before it prints: the choices its dialog offers and preselects, the printed texts
// taken from what the dialog holds, the stub items and their lines, the stub built by ticking
// items and Apply, and the payee's address entered through the Cheque Address dialog. The
// dialog is filled and run as the print thread does, for a queue line, a record and a design.
#include "cheques/shared/AddressBook.h"
#include "cheques/ChequeDialog.h"
#include "cheques/StubLines.h"
#include "cheques/shared/AmountInWords.h"
#include "cheques/tests/Fixture.h"
#include "platform/gui/window/guikit.h"
#include "platform/testing/TemplateFit.h"
#include "store/CodesClasses.h"

namespace cheques_test {
namespace {

// The main window is opened for each test, but the cheque dialog is opened by the test itself,
// after it has written the settings it wants preselected.
class ChequeDialogTest : public ChequesFixture {
 protected:
  void SetUp() override {
    ChequesFixture::SetUp();
    ASSERT_TRUE(OpenWindow());
    ASSERT_TRUE(Loaded());
  }
  // The dialog goes before the window that was passed to it as owner. This also runs after tests
  // that never opened the dialog or have closed it already.
  void TearDown() override {
    ChequeDialogClose();
    ChequesFixture::TearDown();
  }
  // A cheque of 1.00 of 15 January 1996 to John Doe, cheque 1042, as loaded into the queue.
  ChequeFill Fill(const char* amount = "100", std::int32_t cheque = 1042, const char* memo = "Rent") {
    // Builds the cheque by way of the queue line, so the dialog gets formatted text: the amount
    // 100 becomes 1.00 in the line, and the words are made from that text. The line must therefore
    // be split before the words are taken.
    ChequeFill f;
    f.rec.lCheq = cheque;
    f.rec.sYear = 1996, f.rec.sMonth = 1, f.rec.sDay = 15;
    RecSetText(f.rec.szPayee, "John Doe");
    RecSetText(f.rec.szAmount, amount);
    RecSetText(f.rec.szMemo, memo);
    QueueLineSplit(QueueLineOf(f.rec), &f.line);
    f.words = AmountInWords(f.line.szAmount);
    f.design.sPrnNumber = 1;
    f.design.sPrnYear = 1;
    f.design.sPrnStub = 1;
    f.design.sPrnAddr = 1;
    // The stored choices are read at the moment of the call, so a test has to write its indexes or
    // stub settings before it calls Fill.
    f.indexes = FormatIndexesRead(hub_.get());
    f.stub = StubSettingsRead(hub_.get());
    // Borrowed from the fixture's handle, which stays open for the whole test.
    f.hub = hub_.get();
    return f;
  }
  static _WINDOW& Chq(USHORT id) { return ChequeDialog()[id]; }
  static std::vector<std::string> StubLines() {
    std::vector<std::string> out;
    for (LONG i = 0, n = Chq(kChqStubLines).ItemCount(); i < n; ++i) out.push_back(Chq(kChqStubLines).GetItemText(i).str());
    return out;
  }
  // A click switches the box, so a second Tick of the same item clears it. The control id is the
  // first item's id plus the item's index.
  static void Tick(short item) {
    ASSERT_TRUE(pmtest::Click(ChequeDialog().Handle(), static_cast<USHORT>(kChqFirstItem + item)));
    pmtest::ProcessEvents(30);
  }
  // The width and line count of each stub item are kept as item handles in two lists, at the
  // item's own index.
  static void SetCounts(short item, short width, short count) {
    Chq(kChqLineLengthList).SetItemHandle(item, width);
    Chq(kChqLinesPerList).SetItemHandle(item, count);
  }
  ProfileHandle hub_{PrfOpen(kSharedProfile)};
};

TEST_F(ChequeDialogTest, WithoutKeysTheFirstOfEachListIsOffered) {
  ASSERT_TRUE(ChequeDialogOpen(&ChequesWindow(), Fill()));
  // The words are computed rather than written out here, so the test checks the asterisks around
  // them and not the wording.
  const String W = AmountInWords("1.00");
  EXPECT_EQ(Chq(kChqAmount).GetText().str(), "*****1.00");
  EXPECT_EQ(Chq(kChqWords).GetText(), String("*") + W + "*");
  EXPECT_EQ(Chq(kChqDate).GetItemText(Chq(kChqDate).Selection()).str(), "15 Jan");
  EXPECT_EQ(Chq(kChqYear).GetItemText(Chq(kChqYear).Selection()).str(), "96");
  EXPECT_EQ(Chq(kChqAmount).ItemCount(), 6);
  EXPECT_EQ(Chq(kChqWords).ItemCount(), 11);
  EXPECT_EQ(Chq(kChqNumber).GetText().str(), "1042");
  EXPECT_TRUE(StubLines().empty()) << "no saved stub: nothing ticked";
}

// The index selects how many asterisks protect the text. For the figures, 0 gives five, 1 gives
// four and 5 none; for the words, 0 and 3 put one and four on both sides, 7 puts three in front
// and 10 none.
TEST_F(ChequeDialogTest, StoredIndexesPreselect) {
  const String W = AmountInWords("1.00");
  const struct {
    short amount, words;
    std::string figures, inWords;
  } cases[] = {
      {1, 3, "****1.00", "****" + W.str() + "****"},
      {5, 10, "1.00", W.str()},
      {0, 7, "*****1.00", "***" + W.str()},
      {6, 11, "", ""},  // outside the lists: no selection, an empty edit text
  };
  for (const auto& c : cases) {
    FormatIndexes x;
    x.amount = c.amount;
    x.words = c.words;
    // Written before Fill, which reads the indexes back from the same profile.
    FormatIndexesWrite(hub_.get(), x);
    ASSERT_TRUE(ChequeDialogOpen(&ChequesWindow(), Fill()));
    EXPECT_EQ(Chq(kChqAmount).GetText().str(), c.figures) << c.amount;
    EXPECT_EQ(Chq(kChqWords).GetText().str(), c.inWords) << c.words;
    // Taken while the dialog is still open, since the entries come from its controls. An empty
    // edit text falls back to the line's own amount and to the plain words, so index 6 still
    // prints 1.00.
    const ChequeTexts t = ChequeTextsOf(ChequeDialogEntries(), Fill().line, W, Fill().design);
    EXPECT_EQ(t.amount1.str(), c.figures.empty() ? "1.00" : c.figures);
    EXPECT_EQ(t.amount2.str(), c.inWords.empty() ? W.str() : c.inWords);
    ChequeDialogClose();
  }
}

// The words of a large amount stay whole in the words list's edit text.
TEST_F(ChequeDialogTest, LongWordsAreKeptWhole) {
  ASSERT_TRUE(ChequeDialogOpen(&ChequesWindow(), Fill("1234567890")));
  const String W = AmountInWords("12,345,678.90");
  // Makes sure the example is long enough to prove something: shorter words would pass even if the
  // text were cut at 64 characters.
  ASSERT_GT(W.Length(), 64);
  EXPECT_EQ(Chq(kChqWords).GetText(), String("*") + W + "*");
  const ChequeTexts t = ChequeTextsOf(ChequeDialogEntries(), Fill("1234567890").line, W, Fill().design);
  EXPECT_EQ(t.amount2, String("*") + W + "*");
}

// No dialog is opened here; the entries are filled by hand from the lists the dialog would offer.
TEST_F(ChequeDialogTest, PrintedTextsFromTheEntries) {
  const ChequeFill f = Fill();
  // With sPrnYear 0 the year is joined to the date and the second text is a single blank: date 3
  // and year 1 give Jan 15, 1996. With sPrnYear 1 the year stands alone in the second text.
  const struct {
    short date, year, prnYear;
    const char *date1, *date2;
  } dates[] = {{3, 1, 0, "Jan 15, 1996", " "}, {0, 0, 0, "15 Jan 96", " "}, {2, 1, 1, "15 Jan,", "1996"}};
  const ChequeChoices choices = ChequeChoicesOf(f.line, f.words);
  for (const auto& d : dates) {
    ChequeEntries e;
    e.date = choices.dates[static_cast<std::size_t>(d.date)];
    e.year = choices.years[static_cast<std::size_t>(d.year)];
    _DESIGN design = f.design;
    design.sPrnYear = d.prnYear;
    const ChequeTexts t = ChequeTextsOf(e, f.line, f.words, design);
    EXPECT_EQ(t.date1.str(), d.date1);
    EXPECT_EQ(t.date2.str(), d.date2);
  }
  // Typed figures print exactly as typed; emptied ones give the plain amount and words.
  const struct {
    const char *amount, *words, *amount1;
    bool plainWords;
  } amounts[] = {{" About 1 ", "  ", " About 1 ", true}, {"", "Some words", "1.00", false}, {"   ", "", "1.00", true}};
  // Figures and words fall back independently, and a text of blanks counts as empty. A text with
  // anything else in it keeps its outer blanks.
  for (const auto& a : amounts) {
    ChequeEntries e;
    e.amount = a.amount;
    e.words = a.words;
    const ChequeTexts t = ChequeTextsOf(e, f.line, f.words, f.design);
    EXPECT_EQ(t.amount1.str(), a.amount1);
    EXPECT_EQ(t.amount2, a.plainWords ? f.words : String(a.words));
  }
  // Whatever has nothing to print becomes a single blank rather than an empty text, including the
  // address lines after the last one given.
  ChequeEntries blank;
  blank.payee = "  ";
  blank.address = {"One", "Two"};
  _DESIGN noNumber = f.design;
  noNumber.sPrnNumber = 0;
  const ChequeTexts t = ChequeTextsOf(blank, f.line, f.words, noNumber);
  EXPECT_EQ(t.payee.str(), " ");
  EXPECT_EQ(t.memo.str(), " ");
  EXPECT_EQ(t.number.str(), " ");
  EXPECT_EQ(t.address[1].str(), "Two");
  EXPECT_EQ(t.address[2].str(), " ");
}

// Unlike the queue line, the stub keeps the sign of a debit: -1250 shows as -12.50. A cheque
// number of 0 gives a blank code.
TEST_F(ChequeDialogTest, StubItemTexts) {
  const struct {
    std::int32_t cheque;
    const char* amount;
    const char* code;
    const char* shown;
  } cases[] = {{1042, "-1250", "1042", "-12.50"}, {0, "1250", " ", "12.50"}};
  for (const auto& c : cases) {
    _REC r = Fill(c.amount, c.cheque).rec;
    const auto texts = StubItemTexts(r, kCard);
    EXPECT_EQ(texts[kStubCode].str(), c.code) << c.cheque;
    EXPECT_EQ(texts[kStubAmount].str(), c.shown) << c.amount;
    EXPECT_EQ(texts[kStubDescription].str(), "John Doe");
    EXPECT_EQ(texts[kStubCategory].str(), " ");
    EXPECT_EQ(texts[kStubMemorandum].str(), "Rent");
  }
  // A code of the card names the item; one that cannot be read gives a blank.
  std::int32_t code = 0;
  {
    // The block closes this handle before StubItemTexts reads the code from the same card.
    ProfileHandle card;
    ASSERT_EQ(CodeWrite(card.cache(), kCard, &code, "ATM"), 0);
  }
  _REC r = Fill().rec;
  // The record still has cheque number 1042, so this shows that a code takes precedence over the
  // number. An unreadable code gives a blank and does not fall back to 1042.
  r.hCode = code;
  EXPECT_EQ(StubItemTexts(r, kCard)[kStubCode].str(), "ATM");
  r.hCode = 9999;
  EXPECT_EQ(StubItemTexts(r, kCard)[kStubCode].str(), " ");
}

// Width 0 means no breaking. Count 0 gives as many lines as the text yields, a smaller count drops
// the later lines, and a larger one is filled up with single blanks: Groceries and bread in 4
// lines ends with two of them. An empty text still gives one empty line.
TEST_F(ChequeDialogTest, StubItemLinesBreakAndFill) {
  const struct {
    const char* text;
    short width, count;
    std::vector<std::string> lines;
  } cases[] = {
      {"one two three four five six", 10, 0, {"one two", "three four", "five six"}},
      {"one two three four five six", 10, 2, {"one two", "three four"}},
      {"Payment for the repair of the garage roof", 20, 0, {"Payment for the repa", "of the garage roof"}},
      {"Groceries and bread", 10, 4, {"Groceries", "and bread", " ", " "}},
      {"Rent", 0, 3, {"Rent", " ", " "}},
      {"twelve chars", 25, 1, {"twelve chars"}},
      {"", 0, 0, {""}},
      {"abcdefghijklmnopqrstuvwxyz0123", 10, 0, {"abcdefghij"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> got;
    for (const String& l : StubItemLines(c.text, c.width, c.count)) got.push_back(l.str());
    EXPECT_EQ(got, c.lines) << c.text << " " << c.width << " " << c.count;
  }
}

// The order array holds item indexes in the order of ticking, closed with -1. Date, amount and
// code give 0, 6, 1; clearing the amount closes the gap to 0, 1.
TEST_F(ChequeDialogTest, TickingBuildsTheStubInTickingOrder) {
  ASSERT_TRUE(ChequeDialogOpen(&ChequesWindow(), Fill("-1250")));
  const auto texts = StubItemTexts(Fill("-1250").rec, kCard);
  Tick(kStubDate);
  Tick(kStubAmount);
  Tick(kStubCode);
  EXPECT_EQ(StubLines(), (std::vector<std::string>{texts[kStubDate].str(), "-12.50", "1042"}));
  FormatIndexes x;
  StubSettings s;
  // Reads the order back from the open dialog, without going through the profile.
  ChequeDialogSettings(&x, &s);
  EXPECT_EQ(s.order, (std::array<short, kStubItems>{0, 6, 1, -1, -1, -1, -1}));
  // Clearing an item takes all of its lines and its place in the order.
  Tick(kStubAmount);
  EXPECT_EQ(StubLines(), (std::vector<std::string>{texts[kStubDate].str(), "1042"}));
  ChequeDialogSettings(&x, &s);
  EXPECT_EQ(s.order, (std::array<short, kStubItems>{0, 1, -1, -1, -1, -1, -1}));
}

TEST_F(ChequeDialogTest, TheMemoIsOneLineUntilApply) {
  ASSERT_TRUE(ChequeDialogOpen(&ChequesWindow(), Fill()));
  // Asks for three unbroken lines before the tick, to show that ticking ignores the count and adds
  // one line.
  SetCounts(kStubMemorandum, 0, 3);
  Tick(kStubMemorandum);
  EXPECT_EQ(StubLines(), std::vector<std::string>{"Rent"});
  // Selecting a stub line tells the dialog which item it belongs to: the count of 3 set above
  // appears in the spin button, and Apply then lays the item out again with two blank lines.
  ASSERT_TRUE(pmtest::ClickItem(ChequeDialog().Handle(), kChqStubLines, 0));
  pmtest::ProcessEvents(30);
  EXPECT_TRUE(Chq(kChqApply).IsEnabled());
  EXPECT_EQ(GuiSpinValue(&Chq(kChqLinesPer)), 3);
  ASSERT_TRUE(pmtest::Click(ChequeDialog().Handle(), kChqApply));
  pmtest::ProcessEvents(30);
  EXPECT_EQ(StubLines(), (std::vector<std::string>{"Rent", " ", " "}));
  EXPECT_TRUE(Chq(kChqApply).IsEnabled());
  EXPECT_FALSE(Chq(kChqLinesPer).IsEnabled()) << "until a line is selected again";
}

TEST_F(ChequeDialogTest, ASingleLineStubJoinsItsLines) {
  // A blank follows each line, the last one too, so the joined text ends in a blank.
  EXPECT_EQ(StubJoined({"a", "b", "c"}).str(), "a b c ");
  const ChequeFill f = Fill();
  ChequeEntries e;
  e.stubLines = {"a", "b", "c"};
  e.singleLine = true;
  EXPECT_EQ(ChequeTextsOf(e, f.line, f.words, f.design).stub, std::vector<String>{"a b c "});
  e.singleLine = false;
  EXPECT_EQ(ChequeTextsOf(e, f.line, f.words, f.design).stub.size(), 3u);
}

TEST_F(ChequeDialogTest, ASavedStubIsTickedAgainAndADesignWithoutStubDisablesIt) {
  StubSettings saved;
  // Item 2 before item 0, so the payee must come first. Ticking the saved items again in index
  // order would put the date there.
  saved.order = {2, 0, -1, -1, -1, -1, -1};
  saved.singleLine = 1;
  StubSettingsWrite(hub_.get(), saved);
  ASSERT_TRUE(ChequeDialogOpen(&ChequesWindow(), Fill()));
  EXPECT_EQ(StubLines().size(), 2u);
  EXPECT_EQ(StubLines()[0], "John Doe");
  EXPECT_EQ(Chq(kChqSingleLine).GetCheck(), 1);
  ChequeDialogClose();
  ChequeFill f = Fill();
  // The saved order is still in the profile and is read by Fill, but the design decides: nothing
  // is ticked and the stub controls are disabled.
  f.design.sPrnStub = 0;
  ASSERT_TRUE(ChequeDialogOpen(&ChequesWindow(), f));
  EXPECT_TRUE(StubLines().empty());
  for (USHORT id : {USHORT(kChqStubLines), USHORT(kChqSingleLine), USHORT(kChqApply), USHORT(kChqFirstItem)})
    EXPECT_FALSE(Chq(id).IsEnabled()) << id;
}

// Emptying the payee blanks its stub lines when the field is left.
TEST_F(ChequeDialogTest, AnEmptiedPayeeBlanksItsLines) {
  ASSERT_TRUE(ChequeDialogOpen(&ChequesWindow(), Fill()));
  Tick(kStubDescription);
  Chq(kChqPayee).SetText("");
  // SetText does not move the focus, so the test sends the notice of leaving the field itself. The
  // item stays ticked and its line becomes a blank instead of disappearing.
  WinSendMsg(ChequeDialog().Handle(), WM_CONTROL, MPFROM2SHORT(kChqPayee, EN_KILLFOCUS), 0);
  EXPECT_EQ(StubLines(), std::vector<std::string>{" "});
}

TEST_F(ChequeDialogTest, AnAddressEnteredForAPayeeWithoutOne) {
  ASSERT_TRUE(ChequeDialogOpen(&ChequesWindow(), Fill()));
  EXPECT_EQ(Chq(kChqAddressList).ItemCount(), 0);
  bool emptyLines = true, tickedDisabled = false, enabledByLineOne = false;
  // The action runs while the click on the address button is being handled, so what it sees is
  // kept in locals and checked afterwards.
  pmtest::QueueDialogAction([&](HWND d) {
    for (USHORT id : {3056, 3058, 3060, 3062, 3064}) emptyLines = emptyLines && AddressDialog()[id].GetText().IsEmpty();
    // With the first line empty the save box is ticked but cannot be changed; text in that line
    // enables it.
    tickedDisabled = AddressDialog()[kAddressSave].GetCheck() == 1 && !AddressDialog()[kAddressSave].IsEnabled();
    AddressDialog()[3056].SetText("1 High Street");
    AddressDialog()[3060].SetText("  Springfield ");
    AddressDialog()[3064].SetText("USA");
    // The change of the first line has to be processed before the state of the save box is read.
    pmtest::ProcessEvents(20);
    enabledByLineOne = AddressDialog()[kAddressSave].IsEnabled();
    testing_support::SavePicture(d, "cheques-address");
    EXPECT_TRUE(testing_support::WhatDoesNotFit(d).empty());
    pmtest::Click(d, DID_OK);
  });
  ASSERT_TRUE(pmtest::Click(ChequeDialog().Handle(), kChqAddress));
  pmtest::ProcessEvents(50);
  EXPECT_TRUE(emptyLines);
  EXPECT_TRUE(tickedDisabled);
  EXPECT_TRUE(enabledByLineOne);
  std::vector<std::string> shown;
  for (LONG i = 0; i < Chq(kChqAddressList).ItemCount(); ++i) shown.push_back(Chq(kChqAddressList).GetItemText(i).str());
  EXPECT_EQ(shown, (std::vector<std::string>{"1 High Street", "Springfield", "USA"}));
  ProfileHandle hub(kSharedProfile);
  const auto keys = PrfKeyNames(hub.get(), "Addr.John Doe");
  // The profile keeps the line numbers instead: empty lines get no key, and Springfield is read
  // back at index 2, not 1.
  EXPECT_EQ(keys, (std::vector<String>{"Line1", "Line3", "Line5"}));
  EXPECT_EQ(AddressRead(hub.get(), "John Doe")[2].str(), "Springfield");
  EXPECT_EQ(PrfKeyNames(hub.get(), kAddressNamesApp), std::vector<String>{"John Doe"});
  // The next cheque to that payee finds its three lines.
  ChequeDialogClose();
  ASSERT_TRUE(ChequeDialogOpen(&ChequesWindow(), Fill()));
  EXPECT_EQ(Chq(kChqAddressList).ItemCount(), 3);
}

TEST_F(ChequeDialogTest, TemplatesFitAndPicture) {
  auto m = testing_support::RegisteredTemplatesThatDoNotFitAnyFace({""});
  EXPECT_TRUE(m.empty()) << testing_support::Describe(m);
  StubSettings saved;
  // Ticks the date, payee and amount, so that the fit check and the picture cover a stub with text
  // in it.
  saved.order = {0, 2, 6, -1, -1, -1, -1};
  StubSettingsWrite(hub_.get(), saved);
  ASSERT_TRUE(ChequeDialogOpen(&ChequesWindow(), Fill("125000")));
  pmtest::ProcessEvents(50);
  // The templates were checked above without data; this checks the open dialog with its real
  // texts.
  EXPECT_TRUE(testing_support::WhatDoesNotFit(ChequeDialog().Handle()).empty());
  testing_support::SavePicture(ChequeDialog().Handle(), "cheques-cheque");
  testing_support::PauseForALook();
}

}  // namespace
}  // namespace cheques_test
