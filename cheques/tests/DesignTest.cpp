// A design between the record store and the edit's windows: positions through whole
// millimetres at any scale, the combined date, the line heights kept, a stored scale the
// designer cannot use, the designer's size and grid, Default, the name that enables OK, the
// field font, moving a field with button 2, and the design list's Create, Copy and Delete.
#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

#include "cheques/Designs.h"
#include "cheques/PrintCheques.h"
#include "cheques/tests/Fixture.h"
#include "platform/gui/window/guikit.h"
#include "platform/testing/ScreenFit.h"
#include "platform/testing/TemplateFit.h"
#include "store/ProfileRecords.h"

namespace cheques_test {
namespace {

class DesignTest : public ChequesFixture {
 protected:
  void SetUp() override {
    ChequesFixture::SetUp();
    ASSERT_TRUE(OpenWindow());
    ASSERT_TRUE(Loaded());
  }
  void TearDown() override {
    DesignWindowsClose();
    ChequesFixture::TearDown();
  }
  static _WINDOW& Setup(USHORT id) { return DesignSetup()[id]; }
  static void Spin(USHORT id, LONG value) { GuiSpinSetValue(&Setup(id), value); }
  static LONG FieldX(int slot) { return FieldAt(slot).x; }
  _DESIGN Stored(std::int32_t handle) {
    _DESIGN d;
    d.hDesign = handle;
    short deleted = 0;
    ProfileHandle card;
    EXPECT_EQ(DesignRead(card.cache(), kCard, &d, &deleted), 0);
    return d;
  }
  // Saves the windows as a new design named name; its handle.
  std::int32_t SaveNew(const char* name, _DESIGN* out = nullptr) {
    Setup(kSetupName).SetText(name);
    _DESIGN d;
    EXPECT_EQ(DesignSave(&d), 0);
    if (out) *out = d;
    return d.hDesign;
  }
  static std::string StatusText(USHORT id) {
    char t[128] = {};
    WinQueryWindowText(WinWindowFromID(WinWindowFromID(Designer().Handle(), kDesStatusBar), id), sizeof t, t);
    return t;
  }
};

TEST_F(DesignTest, PositionsPassThroughWholeMillimetres) {
  ASSERT_TRUE(DesignWindowsOpen());
  FieldPlace(kSlotPayee, 127, 50);
  _DESIGN saved;
  const std::int32_t h = SaveNew("Positions", &saved);
  EXPECT_EQ(saved.xPos[kSlotPayee], 31);
  EXPECT_EQ(saved.yPos[kSlotPayee], 12);
  EXPECT_EQ(Stored(h).xPos[kSlotPayee], 31);
  _DESIGN again;
  again.hDesign = h;
  ASSERT_EQ(DesignLoad(&again), 0);
  EXPECT_EQ(FieldX(kSlotPayee), 124);

  // 4, 3, 4: each rescale goes through whole millimetres.
  FieldPlace(kSlotPayee, 127, 50);
  Spin(kSetupScale, 3);
  DesignRescale();
  EXPECT_EQ(FieldX(kSlotPayee), 93);
  Spin(kSetupScale, 4);
  DesignRescale();
  EXPECT_EQ(FieldX(kSlotPayee), 124);

  // The printer's left clip counts in X; Y never adds one.
  FieldPlace(kSlotPayee, 127, 50);
  Cheques().lFormLeftClip = 5;
  FieldShowStatus(&Field(kSlotPayee));
  EXPECT_EQ(StatusText(kDesXField), "X: 36 mm");
  EXPECT_EQ(StatusText(kDesYField), "Y: 12 mm");
}

TEST_F(DesignTest, CombinedDatesAndLineHeights) {
  ASSERT_TRUE(DesignWindowsOpen());
  Setup(kSetupCombine).SetCheck(1);
  GuiSetFont(&Field(kSlotAddress), "18.Helv");
  GuiSetFont(&Field(kSlotStub), "8.Helv");
  _DESIGN d;
  for (int i = 0; i < kDesignItems; ++i) d.lMaxBaselineExt[i] = 77;
  Setup(kSetupName).SetText("Combined");
  ASSERT_EQ(DesignSave(&d), 0);
  EXPECT_EQ(d.sPrnYear, 0);
  const auto lineHeight = [](int slot) {
    const HPS hps = WinGetPS(Field(slot).Handle());
    FONTMETRICS fm;
    GpiQueryFontMetrics(hps, sizeof fm, &fm);
    WinReleasePS(hps);
    return fm.lMaxBaselineExt;
  };
  EXPECT_EQ(d.lMaxBaselineExt[0], lineHeight(kSlotAddress));
  EXPECT_EQ(d.lMaxBaselineExt[7], lineHeight(kSlotStub));
  EXPECT_GT(d.lMaxBaselineExt[0], d.lMaxBaselineExt[7]);
  for (int i : {1, 2, 3, 4, 5, 6, 8, 9}) EXPECT_EQ(d.lMaxBaselineExt[i], 77) << i;

  Setup(kSetupCombine).SetCheck(0);
  SetupCheckRules();
  EXPECT_TRUE(Field(kSlotDate2).IsVisible());
  _DESIGN back;
  back.hDesign = d.hDesign;
  ASSERT_EQ(DesignLoad(&back), 0);
  EXPECT_EQ(Setup(kSetupCombine).GetCheck(), 1);
  EXPECT_FALSE(Field(kSlotDate2).IsVisible());
  EXPECT_EQ(GuiGetFont(&Field(kSlotAddress)).str(), "18.Helv");
}

// A stored scale outside 1 to 10 loads as 4: no division by zero or overflow reaches the
// rescale, the save or the field status.
TEST_F(DesignTest, AScaleTheDesignerCannotUseLoadsAsFour) {
  for (short scale : {0, -3, 11, 32767}) {
    _DESIGN d;
    d.szDesign = String("Imported ") + GuiStr(scale);
    d.sScale = scale;
    d.sWidth = 153;
    d.sHeight = 70;
    d.xPos[kSlotPayee] = 30;
    ProfileHandle card;
    ASSERT_EQ(DesignWrite(card.cache(), kCard, &d), 0);
    card.Close();
    ASSERT_TRUE(DesignWindowsOpen());
    _DESIGN loaded;
    loaded.hDesign = d.hDesign;
    ASSERT_EQ(DesignLoad(&loaded), 0) << scale;
    EXPECT_EQ(Cheques().sDesignScale, 4) << scale;
    EXPECT_EQ(GuiSpinValue(&Setup(kSetupScale)), 4) << scale;
    EXPECT_EQ(FieldX(kSlotPayee), 120) << scale;
    FieldShowStatus(&Field(kSlotPayee));
    EXPECT_EQ(StatusText(kDesXField), "X: 30 mm") << scale;
    _DESIGN resaved = loaded;
    ASSERT_EQ(DesignSave(&resaved), 0);
    EXPECT_EQ(resaved.sScale, 4);
    EXPECT_EQ(resaved.xPos[kSlotPayee], 30);
    DesignWindowsClose();
  }
}

TEST_F(DesignTest, TheDesignerOpensAtTheChequeSizeWithItsGrid) {
  ASSERT_TRUE(DesignWindowsOpen());
  pmtest::ProcessEvents(50);
  SWP outer;
  RECTL client{};
  ASSERT_TRUE(WinQueryWindowPos(Designer().Handle(), &outer));
  WinQueryWindowRect(Designer().Handle(), &client);
  EXPECT_EQ(outer.cx, 612);
  EXPECT_EQ(client.yTop - client.yBottom, 280);
  EXPECT_EQ(FieldX(kSlotNumber), 133 * 4);
  EXPECT_FALSE(Field(kSlotNumber).IsVisible());
  EXPECT_TRUE(Field(kSlotPayee).IsVisible());
  EXPECT_TRUE(Field(kSlotDate2).IsVisible());
  EXPECT_FALSE(Field(kSlotStub).IsVisible());
  EXPECT_FALSE(Field(kSlotAddress).IsVisible());
  // Grid lines every 2 mm (8 pixels at scale 4) in grey 204 on the green background: along the
  // top row, clear of the fields, the vertical ones; down the left column the horizontal ones.
  const QImage shot = pmtest::Grab(Designer().Handle()).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shot.width(), 612);
  ASSERT_EQ(shot.height(), 280);
  const QRgb grid = qRgb(204, 204, 204), green = qRgb(217, 237, 224);
  int vertical = 0, horizontal = 0;
  for (int x = 0; x < shot.width(); ++x) vertical += shot.pixel(x, 1) == grid;
  for (int y = 0; y < 200; ++y) horizontal += shot.pixel(1, y) == grid;
  EXPECT_EQ(vertical, 76);  // 2 to 152 mm
  EXPECT_EQ(horizontal, 25);
  EXPECT_EQ(shot.pixel(9, 1), green);
  EXPECT_EQ(shot.pixel(8, 1), grid);
  testing_support::SavePicture(Designer().Handle(), "cheques-designer");
  // The status bar's fields end inside the window: the positions show whole.
  const HWND bar = WinWindowFromID(Designer().Handle(), kDesStatusBar);
  for (USHORT id : {kDesItemField, kDesFontField, kDesXField, kDesYField}) {
    SWP f{};
    ASSERT_TRUE(WinQueryWindowPos(WinWindowFromID(bar, id), &f));
    EXPECT_LE(f.x + f.cx, outer.cx) << id;
  }
}

// The designer and its setup dialog open inside the screen's free area, title bars and
// borders too, on a small screen and a large one (the designer, at 4 by 4 pixels from the
// lower left corner, once ran below the screen), and their texts fit.
TEST_F(DesignTest, TheDesignerAndItsSetupOpenInsideTheScreen) {
  for (const testing_support::FitScreen& screen : testing_support::FitScreens()) {
    SCOPED_TRACE(screen.Name());
    testing_support::ScreenOfSize on(screen);
    ASSERT_TRUE(DesignWindowsOpen());
    pmtest::ProcessEvents(50);
    EXPECT_EQ(testing_support::WindowsOutsideTheScreen(), "");
    for (HWND w : {Designer().Handle(), DesignSetup().Handle()}) {
      const auto misfits = testing_support::WhatDoesNotFit(w, screen.Name());
      EXPECT_TRUE(misfits.empty()) << testing_support::Describe(misfits);
    }
    testing_support::PauseForALook();
    DesignWindowsClose();
  }
}

TEST_F(DesignTest, DefaultPutsBackEveryFieldAndFontButTheAddressFont) {
  ASSERT_TRUE(DesignWindowsOpen());
  for (int slot = 0; slot < kFieldSlots; ++slot) {
    FieldPlace(slot, 3, 3);
    GuiSetFont(&Field(slot), "14.Courier");
  }
  Spin(kSetupScale, 6);
  DesignRescale();
  Setup(kSetupNumber).SetCheck(1);
  Setup(kSetupName).SetText("Kept");
  ASSERT_TRUE(pmtest::Click(DesignSetup().Handle(), kSetupDefault));
  pmtest::ProcessEvents(100);
  const struct {
    int slot;
    LONG x, y;
    const char* font;
  } cases[] = {{kSlotNumber, 133, 60, "12.Helv"}, {kSlotDate1, 92, 60, "10.Helv"},  {kSlotDate2, 115, 60, "10.Helv"},
               {kSlotPayee, 30, 45, "11.TmsRmn"}, {kSlotAmount1, 120, 45, "10.Helv"}, {kSlotAmount2, 8, 37, "10.Helv"},
               {kSlotMemo, 15, 17, "10.Helv"},    {kSlotStub, 15, 7, "10.Helv"},     {kSlotAddress, 15, 27, "14.Courier"}};
  for (const auto& c : cases) {
    EXPECT_EQ(FieldAt(c.slot).x, c.x * 4) << c.slot;
    EXPECT_EQ(FieldAt(c.slot).y, c.y * 4) << c.slot;
    EXPECT_EQ(GuiGetFont(&Field(c.slot)).str(), c.font) << c.slot;
  }
  EXPECT_EQ(Cheques().sDesignScale, 4);
  EXPECT_EQ(Setup(kSetupNumber).GetCheck(), 0);
  EXPECT_EQ(Setup(kSetupName).GetText().str(), "Kept");
  SWP outer;
  WinQueryWindowPos(Designer().Handle(), &outer);
  EXPECT_EQ(outer.cx, 612);
}

TEST_F(DesignTest, OKNeedsANameBlanksIncluded) {
  ASSERT_TRUE(DesignWindowsOpen());
  EXPECT_FALSE(Setup(kSetupOK).IsEnabled());
  for (const auto& [name, enabled] : std::vector<std::pair<std::string, bool>>{{"x", true}, {"", false}, {"  ", true}}) {
    Setup(kSetupName).SetText(name);
    pmtest::ProcessEvents(20);
    EXPECT_EQ(Setup(kSetupOK).IsEnabled(), enabled) << "'" << name << "'";
  }
}

TEST_F(DesignTest, FieldSizesAndLineSpacing) {
  FONTMETRICS fm;
  fm.lAveCharWidth = 7;
  fm.lMaxBaselineExt = 16;
  const SIZEL size = FieldSize("John Doe", fm);
  EXPECT_EQ(size.cx, 102);
  EXPECT_EQ(size.cy, 22);
  const struct {
    const char* font;
    short gap;
  } cases[] = {{"7.Helv", 3},  {"8.Helv", 5},   {"9.Helv", 5},   {"10.Helv", 15}, {"13.Helv", 15},
               {"14.Helv", 25}, {"17.Helv", 25}, {"18.Helv", 45}, {"24.Courier", 45}, {"Helv", 3}, {"", 3}};
  for (const auto& c : cases) EXPECT_EQ(FontLineSpacing(c.font), c.gap) << c.font;
}

TEST_F(DesignTest, LoadWithoutAHandleShowsItsMessage) {
  ASSERT_TRUE(DesignWindowsOpen());
  pmtest::ClearMessageBoxes();
  _DESIGN d;
  EXPECT_EQ(DesignLoad(&d), -1);
  const auto boxes = pmtest::MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, StrFromTable(831).str());
  EXPECT_EQ(boxes[0].id, 5009u);
}

// Button 2 held on a field moves it with the pointer, y upward, until released.
TEST_F(DesignTest, ButtonTwoMovesAField) {
  ASSERT_TRUE(DesignWindowsOpen());
  pmtest::ProcessEvents(50);
  const POINTL before = FieldAt(kSlotPayee);
  QWidget* frame = pmtest::WidgetOf(Field(kSlotPayee).Handle());
  ASSERT_NE(frame, nullptr);
  // The pointer is over the field's client area, as Qt delivers a press there.
  QWidget* w = frame->childAt(QPoint(5, 5)) ? frame->childAt(QPoint(5, 5)) : frame;
  const QPoint inside(5, 5), start = w->mapToGlobal(inside);
  QCursor::setPos(start);
  QMouseEvent press(QEvent::MouseButtonPress, inside, start, Qt::RightButton, Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
  QMouseEvent move(QEvent::MouseMove, inside + QPoint(20, -12), start + QPoint(20, -12), Qt::NoButton,
                   Qt::RightButton, Qt::NoModifier);
  QApplication::sendEvent(w, &move);
  QMouseEvent release(QEvent::MouseButtonRelease, inside + QPoint(20, -12), start + QPoint(20, -12),
                      Qt::RightButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(w, &release);
  pmtest::ProcessEvents(50);
  EXPECT_EQ(FieldAt(kSlotPayee).x, before.x + 20);
  EXPECT_EQ(FieldAt(kSlotPayee).y, before.y + 12);
  // Released: a further move leaves it where it is.
  QMouseEvent after(QEvent::MouseMove, inside + QPoint(60, 0), start + QPoint(60, 0), Qt::NoButton, Qt::NoButton,
                    Qt::NoModifier);
  QApplication::sendEvent(w, &after);
  EXPECT_EQ(FieldAt(kSlotPayee).x, before.x + 20);
}

TEST_F(DesignTest, AChosenFontReadsBackAsSizeDotFace) {
  ASSERT_TRUE(DesignWindowsOpen());
  ASSERT_GT(GuiFontCount(), 0);
  const String wanted = GuiEnumFonts(GuiFontCount() - 1);
  pmtest::QueueDialogAction([&](HWND dialog) {
    _WINDOW list;
    const HWND fonts = WinWindowFromID(dialog, 3091);
    const SHORT at = static_cast<SHORT>(WinSendMsg(fonts, LM_SEARCHSTRING, MPFROM2SHORT(LSS_CASESENSITIVE, LIT_FIRST),
                                                   reinterpret_cast<MPARAM>(wanted.c_str())));
    WinSendMsg(fonts, LM_SELECTITEM, static_cast<MPARAM>(at), static_cast<MPARAM>(TRUE));
    pmtest::Click(dialog, DID_OK);
  });
  FieldFontChoose(kSlotPayee);
  EXPECT_EQ(GuiGetFont(&Field(kSlotPayee)), wanted);
  const String font = GuiGetFont(&Field(kSlotPayee));
  EXPECT_GT(GuiVal(font).ToInt64(), 0);
  EXPECT_NE(GuiStrSearch(font, "."), -1);
}

// A copy of a 32-character name is cut to fit ("<30>:1"), so the stored name and its index
// entry agree: after a restart the next copy takes ":2", a design of its own, and the first
// copy keeps its edit.
TEST_F(DesignTest, CopiesOfALongNameAcrossARestartAreEachKept) {
  const std::string name = "Quarterly Rent Payments Main St";  // 31
  const std::string longName = name + "X";                      // 32, the name field's limit
  ASSERT_EQ(longName.size(), 32u);
  const std::int32_t original = Design(longName.c_str());
  const auto copyOnce = [&] {
    CloseWindow();
    ASSERT_TRUE(OpenWindow());
    ASSERT_TRUE(Loaded());
    _WINDOW& list = Item(kDesigns);
    const SHORT at = list.SearchItem(longName.c_str(), LSS_CASESENSITIVE);
    ASSERT_GE(at, 0);
    ASSERT_TRUE(pmtest::ClickItem(Dlg(), kDesigns, at));
    pmtest::ProcessEvents(30);
    pmtest::QueueMessageBoxAnswer(MBID_YES);
    ASSERT_TRUE(Press(kCopy));
  };
  const auto stored = [](std::int32_t handle) {
    ProfileHandle card;
    _DESIGN d;
    d.hDesign = handle;
    short deleted = 0;
    EXPECT_EQ(DesignRead(card.cache(), kCard, &d, &deleted), 0) << handle;
    return d;
  };
  const auto handleOf = [&](const std::string& n) {
    _WINDOW& list = Item(kDesigns);
    const SHORT at = list.SearchItem(n.c_str(), LSS_CASESENSITIVE);
    return at >= 0 && list.GetItemText(at).str() == n ? list.GetItemHandle(at) : -1;
  };
  const std::string first = longName.substr(0, 30) + ":1", second = longName.substr(0, 30) + ":2";
  copyOnce();
  const std::int32_t one = handleOf(first);
  ASSERT_GT(one, 0) << "the copy's name fits the field";
  {
    _DESIGN d = stored(one);
    EXPECT_EQ(GuiStrTrim(d.szDesign).str(), first);
    d.xPos[0] = 77;  // the user's edit of the first copy
    ProfileHandle card;
    ASSERT_EQ(DesignWrite(card.cache(), kCard, &d), 0);
  }
  copyOnce();  // after a restart
  const std::int32_t two = handleOf(second);
  ASSERT_GT(two, 0);
  EXPECT_NE(two, one);
  EXPECT_NE(two, original);
  EXPECT_EQ(handleOf(first), one);
  EXPECT_EQ(Item(kDesigns).ItemCount(), 3);
  EXPECT_EQ(stored(one).xPos[0], 77) << "the first copy keeps its edit";
  EXPECT_EQ(stored(two).xPos[0], stored(original).xPos[0]);
  EXPECT_EQ(GuiStrTrim(stored(two).szDesign).str(), second);
  EXPECT_EQ(GuiStrTrim(stored(original).szDesign).str(), longName);
}

// A name the list does not show but the card's name index holds (as an earlier copy cut in
// the store left it) is taken too: the copy never reuses its record.
TEST_F(DesignTest, ACopyNeverTakesANameTheIndexHolds) {
  const std::int32_t base = Design("Payroll");
  const std::int32_t hidden = Design("Payroll:1");
  {
    // The index keeps "Payroll:1" while its record is stored under another name.
    ProfileHandle card;
    _DESIGN d;
    d.hDesign = hidden;
    short deleted = 0;
    ASSERT_EQ(DesignRead(card.cache(), kCard, &d, &deleted), 0);
    char raw[DesignRecord::kSize];
    DesignRecord::encode(d, 0, raw);
    GuiStrFill(raw + DesignRecord::kName, DesignRecord::kNameWidth, "Payroll:");
    ASSERT_EQ(PrfPutStruct(static_cast<HINI>(*card.cache()), kDesignApp, HandleKey(hidden), raw, DesignRecord::kSize, 1), 0);
  }
  CloseWindow();
  ASSERT_TRUE(OpenWindow());
  ASSERT_TRUE(Loaded());
  _WINDOW& list = Item(kDesigns);
  const SHORT at = list.SearchItem("Payroll", LSS_CASESENSITIVE);
  ASSERT_GE(at, 0);
  ASSERT_EQ(list.GetItemHandle(at), base);
  ASSERT_TRUE(pmtest::ClickItem(Dlg(), kDesigns, at));
  pmtest::ProcessEvents(30);
  pmtest::QueueMessageBoxAnswer(MBID_YES);
  ASSERT_TRUE(Press(kCopy));
  const SHORT copy = list.SearchItem("Payroll:2", LSS_CASESENSITIVE);
  ASSERT_GE(copy, 0);
  EXPECT_NE(list.GetItemHandle(copy), hidden);
  ProfileHandle card;
  _DESIGN d;
  d.hDesign = hidden;
  short deleted = 0;
  ASSERT_EQ(DesignRead(card.cache(), kCard, &d, &deleted), 0);
  EXPECT_EQ(GuiStrTrim(d.szDesign).str(), "Payroll:") << "the hidden design is untouched";
}

TEST_F(DesignTest, CopyNamesTheFirstFreeNumber) {
  for (const char* name : {"Payroll", "Payroll:1", "Payroll:3"}) Design(name);
  CloseWindow();
  ASSERT_TRUE(OpenWindow());
  _WINDOW& list = Item(kDesigns);
  const auto select = [&](const char* name) {
    const SHORT at = list.SearchItem(name, LSS_CASESENSITIVE);
    ASSERT_GE(at, 0);
    ASSERT_TRUE(pmtest::ClickItem(Dlg(), kDesigns, at));
    pmtest::ProcessEvents(30);
  };
  select("Payroll");
  pmtest::QueueMessageBoxAnswer(MBID_YES);
  ASSERT_TRUE(Press(kCopy));
  EXPECT_GE(list.SearchItem("Payroll:2", LSS_CASESENSITIVE), 0);
  select("Payroll");
  pmtest::QueueMessageBoxAnswer(MBID_YES);
  ASSERT_TRUE(Press(kCopy));
  EXPECT_GE(list.SearchItem("Payroll:4", LSS_CASESENSITIVE), 0);
  EXPECT_EQ(list.ItemCount(), 5);

  // Delete removes the record and its name-index entry.
  select("Payroll:2");
  const std::int32_t handle = list.GetItemHandle(list.Selection());
  pmtest::QueueMessageBoxAnswer(MBID_YES);
  ASSERT_TRUE(Press(kDelete));
  EXPECT_EQ(list.ItemCount(), 4);
  EXPECT_EQ(list.Selection(), LIT_NONE);
  EXPECT_FALSE(Enabled(kEdit));
  ProfileHandle card;
  _DESIGN gone;
  gone.hDesign = handle;
  short deleted = 0;
  EXPECT_NE(DesignRead(card.cache(), kCard, &gone, &deleted), 0);
  _DESIGN byName;
  byName.szDesign = "Payroll:2";
  EXPECT_NE(DesignGetFromName(card.cache(), kCard, &byName), 0);
}

// Create with the name of a listed design asks first: No goes back to the dialog, Yes
// replaces that design, which stays listed once.
TEST_F(DesignTest, CreateWithAListedNameAsksBeforeReplacing) {
  const std::int32_t payroll = Design("Payroll");
  CloseWindow();
  ASSERT_TRUE(OpenWindow());
  std::size_t boxesAtSecondRun = 0;
  pmtest::QueueMessageBoxAnswer(MBID_NO);
  pmtest::QueueMessageBoxAnswer(MBID_YES);
  pmtest::QueueDialogAction([](HWND setup) {
    DesignSetup()[kSetupName].SetText("Payroll");
    Spin(kSetupWidth, 120);
    pmtest::Click(setup, kSetupOK);
  });
  // No went back to the same dialog, its values as they were.
  pmtest::QueueDialogAction([&](HWND setup) {
    boxesAtSecondRun = pmtest::MessageBoxes().size();
    EXPECT_EQ(GuiSpinValue(&DesignSetup()[kSetupWidth]), 120);
    EXPECT_EQ(Stored(payroll).sWidth, 0) << "nothing written before Yes";
    pmtest::Click(setup, kSetupOK);
  });
  pmtest::ClearMessageBoxes();
  ASSERT_TRUE(Press(kCreate));
  pmtest::ProcessEvents(100);
  EXPECT_EQ(boxesAtSecondRun, 1u);
  EXPECT_EQ(pmtest::MessageBoxes().size(), 2u);
  EXPECT_EQ(Item(kDesigns).ItemCount(), 1);
  EXPECT_EQ(Item(kDesigns).GetItemHandle(0), payroll);
  EXPECT_EQ(Stored(payroll).sWidth, 120);
}

TEST_F(DesignTest, CreateCancelledOrNewStoresAsItSays) {
  pmtest::QueueDialogAction([](HWND setup) { pmtest::Click(setup, DID_CANCEL); });
  ASSERT_TRUE(Press(kCreate));
  EXPECT_EQ(Item(kDesigns).ItemCount(), 0);
  pmtest::QueueDialogAction([](HWND setup) {
    DesignSetup()[kSetupName].SetText("Household");
    pmtest::Click(setup, kSetupOK);
  });
  ASSERT_TRUE(Press(kCreate));
  ASSERT_EQ(Item(kDesigns).ItemCount(), 1);
  EXPECT_EQ(Item(kDesigns).Selection(), LIT_NONE);
  EXPECT_EQ(Stored(Item(kDesigns).GetItemHandle(0)).sWidth, 153);
  EXPECT_EQ(Designer().Handle(), 0u);
  EXPECT_EQ(DesignSetup().Handle(), 0u);
}

TEST_F(DesignTest, EditLoadsTheDesignAndOKStoresTheChange) {
  _DESIGN d;
  d.szDesign = "Rent";
  d.sScale = 4;
  d.sWidth = 150;
  d.sHeight = 60;
  d.sPrnYear = 0;  // combined dates
  d.xPos[kSlotMemo] = 20;
  d.yPos[kSlotMemo] = 10;
  {
    ProfileHandle card;
    ASSERT_EQ(DesignWrite(card.cache(), kCard, &d), 0);
  }
  CloseWindow();
  ASSERT_TRUE(OpenWindow());
  ASSERT_TRUE(pmtest::ClickItem(Dlg(), kDesigns, 0));
  pmtest::ProcessEvents(30);
  pmtest::QueueDialogAction([](HWND setup) {
    EXPECT_EQ(DesignSetup()[kSetupName].GetText().str(), "Rent");
    EXPECT_TRUE(DesignSetup()[kSetupUndo].IsEnabled());
    EXPECT_EQ(DesignSetup()[kSetupCombine].GetCheck(), 1);
    EXPECT_FALSE(Field(kSlotDate2).IsVisible());
    EXPECT_EQ(FieldAt(kSlotMemo).x, 80);
    EXPECT_EQ(FieldAt(kSlotMemo).y, 40);
    SWP outer;
    WinQueryWindowPos(Designer().Handle(), &outer);
    EXPECT_EQ(outer.cx, 600);
    DesignSetup()[kSetupName].SetText("Rent 2");
    FieldPlace(kSlotMemo, 100, 44);
    pmtest::Click(setup, kSetupOK);
  });
  ASSERT_TRUE(Press(kEdit));
  EXPECT_EQ(Item(kDesigns).GetItemText(0).str(), "Rent 2");
  const _DESIGN stored = Stored(d.hDesign);
  EXPECT_EQ(stored.xPos[kSlotMemo], 25);
  EXPECT_EQ(stored.yPos[kSlotMemo], 11);
  EXPECT_EQ(Designer().Handle(), 0u);
}

// A stored design with a value the setup dialog cannot save (as an import or a damaged
// profile leaves it) is refused by name at Edit and at Print: no designer opens, no cheque
// prints. The last values inside the ranges still open.
TEST_F(DesignTest, ADesignOutsideItsRangesIsRefusedByName) {
  const struct {
    const char* name;
    short perPage, width, height;
    const char* field;  // in the message; nullptr: the design opens
  } cases[] = {
      {"Minus width", 0, -5, 70, "-5 (0 - 301)"},     {"Minus height", 0, 153, -7, "-7 (0 - 301)"},
      {"Minus per page", -1, 153, 70, "0 (1 - 6)"},   {"Too wide", 0, 302, 70, "302 (0 - 301)"},
      {"Seven per page", 6, 153, 70, "7 (1 - 6)"},    {"Edges", 5, 301, 301, nullptr},
      {"Low edges", 0, 0, 0, nullptr},
  };
  PrfWriteProfileString(HINI_USERPROFILE, "PM_SPOOLER", "QUEUE", "PDF;");
  QueueCheques(1);
  for (const auto& c : cases) {
    _DESIGN d;
    d.szDesign = c.name;
    d.sChequesPerPage = c.perPage;
    d.sWidth = c.width;
    d.sHeight = c.height;
    d.sScale = 4;
    {
      ProfileHandle card;
      ASSERT_EQ(DesignWrite(card.cache(), kCard, &d), 0);
    }
    ExpectRefusedByName(c.name, c.field, kEdit, kPrintPrint, [] { return Designer().Handle() != 0; });
  }
}

// Esc in the designer ends the edit as Cancel does: nothing is stored.
TEST_F(DesignTest, EscInTheDesignerCancelsTheEdit) {
  pmtest::QueueDialogAction([](HWND) {
    DesignSetup()[kSetupName].SetText("Never");
    WinSendMsg(Designer().Handle(), WM_CHAR, MPFROM2SHORT(KC_VIRTUALKEY, 1), MPFROM2SHORT(0, VK_ESC));
  });
  ASSERT_TRUE(Press(kCreate));
  EXPECT_EQ(Item(kDesigns).ItemCount(), 0);
  ProfileHandle card;
  _DESIGN byName;
  byName.szDesign = "Never";
  EXPECT_NE(DesignGetFromName(card.cache(), kCard, &byName), 0);
}

TEST_F(DesignTest, HelpInTheDesignerAndTheSetupDialog) {
  ASSERT_TRUE(DesignWindowsOpen());
  WinSendMsg(Designer().Handle(), WM_HELP, 0, 0);
  EXPECT_EQ(pmtest::LastHelpPanel(), 1303u);
  const struct {
    USHORT id;
    ULONG panel;
  } cases[] = {{kSetupName, 1292},  {kSetupPerPage, 1293}, {kSetupWidth, 1294},   {kSetupHeight, 1294},
               {kSetupScale, 1295}, {kSetupNumber, 1296},  {kSetupCombine, 1298}, {kSetupStub, 1297},
               {kSetupAddress, 1299}, {kSetupDefault, 1300}, {kSetupTest, 1301}, {DID_CANCEL, 1291}};
  for (const auto& c : cases) {
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(DesignSetup().Handle(), c.id));
    WinSendMsg(DesignSetup().Handle(), WM_HELP, 0, 0);
    EXPECT_EQ(pmtest::LastHelpPanel(), c.panel) << c.id;
  }
}

TEST_F(DesignTest, TemplatesFitAndPictures) {
  auto m = testing_support::RegisteredTemplatesThatDoNotFitAnyFace({""});
  EXPECT_TRUE(m.empty()) << testing_support::Describe(m);
  ASSERT_TRUE(DesignWindowsOpen());
  Setup(kSetupName).SetText("Household");
  pmtest::ProcessEvents(100);
  EXPECT_TRUE(testing_support::WhatDoesNotFit(DesignSetup().Handle()).empty());
  testing_support::SavePicture(DesignSetup().Handle(), "cheques-setup");
  testing_support::PauseForALook();
}

}  // namespace
}  // namespace cheques_test
