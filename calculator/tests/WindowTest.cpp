// The calculator window: keyboard, menus, clipboard, the tape button, and the settings
// written at closing and read at the next creation.
#include <gtest/gtest.h>

#include <QImage>

#include <filesystem>

#include "calculator/tests/CalcFixture.h"
#include "platform/prf/Prf.h"
#include "platform/testing/ScreenFit.h"
#include "platform/testing/TemplateFit.h"
#include "shared/profile/Profile.h"

using calc_test::CalcWindow;
using Texts = std::vector<std::string>;

namespace {

HWND Frame() { return CalcFrame(); }

// The check doesn't stop the test when the key isn't taken; it reports it and goes on. Events run
// before returning, so the caller can read the tape or the menus straight after the call.
void Key(USHORT control, USHORT vk, USHORT modifiers = 0) {
  EXPECT_TRUE(pmtest::SendKey(Frame(), control, vk, modifiers)) << "key " << vk << " on " << control;
  pmtest::ProcessEvents(10);
}
void Char(USHORT control, char c, USHORT modifiers = 0) {
  EXPECT_TRUE(pmtest::SendChar(Frame(), control, c, modifiers)) << "char " << c << " on " << control;
  pmtest::ProcessEvents(10);
}
void Menu(USHORT id) {
  EXPECT_TRUE(pmtest::ChooseMenuItem(Frame(), id)) << "menu " << id;
  pmtest::ProcessEvents(10);
}

// The buffer's size travels in the second half of the first parameter, so the two must change
// together. The buffer starts zeroed, so an item that gives no text reads as an empty string.
std::string MenuText(USHORT id) {
  char buf[128] = {};
  WinSendMsg(WinWindowFromID(Frame(), FID_MENU), MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof buf), reinterpret_cast<MPARAM>(buf));
  return buf;
}
// TRUE makes the menu bar search its submenus too, where the items sit. The answer is masked again
// so that only the check mark decides.
bool MenuChecked(USHORT id) {
  return (static_cast<ULONG>(WinSendMsg(WinWindowFromID(Frame(), FID_MENU), MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), MIA_CHECKED)) &
          MIA_CHECKED) != 0;
}

}  // namespace

TEST_F(CalcWindow, TypedKeysAreTheKeypadWhereverTheFocusStands) {
  // Wherever the focus stands (the tape, the "=" key, the tape button), the cursor keys are
  // the keypad's digit positions.
  for (USHORT focus : {kTape, kKeyEquals, kKeyTape}) {
    // Each focus gets its own window, so every round starts on an empty tape and must end with the
    // same line.
    Open();
    WinSetFocus(HWND_DESKTOP, CalcControl(focus));
    Key(focus, VK_LEFT);
    Key(focus, VK_HOME);
    Key(focus, VK_DELETE);
    Key(focus, VK_UP);
    EXPECT_EQ(Lines(), (Texts{"47.8  0"})) << "Left 4, Home 7, Delete the point, Up 8; focus on " << focus;
    Key(focus, VK_ESC);
    EXPECT_EQ(Lines(), (Texts{"  0"})) << "Esc clears the entry";
    Close();
  }
}

TEST_F(CalcWindow, TypingGivesTheTapeOfClickingAndControlCClearsIt) {
  Open();
  for (char c : std::string("12+3")) Char(kTape, c);
  Key(kTape, VK_ENTER);
  // The typed tape is kept as the pattern for the clicked one below: the same sum by mouse must
  // give the same three lines, operators and trailing numbers included.
  const Texts typed = Lines();
  EXPECT_EQ(typed, (Texts{"12  0", "3 + 1", "15 = 0"}));
  Char(kTape, 'c', KC_CTRL);
  EXPECT_TRUE(Lines().empty()) << "Ctrl+C is Tape Clear";
  for (USHORT id : {kKey1, kKey2, kKeyPlus, kKey3, kKeyEquals}) {
    // This starts from the tape that Ctrl+C emptied. Were it not empty, the clicked lines would
    // follow the typed ones and the comparison would fail.
    EXPECT_TRUE(pmtest::Click(Frame(), id));
    pmtest::ProcessEvents(10);
  }
  EXPECT_EQ(Lines(), typed);
  // The calculation goes on from the result 15 left by the equals key, so no new first number is
  // typed before the operator.
  Char(kTape, '*');
  Char(kTape, '2');
  Char(kTape, '5', KC_ALT);
  EXPECT_EQ(LastValue(), "0.3") << "Alt+5 is %: 15 x 2 % is 15 x 0.02";
  // The percentage is taken of the running value here: 50 % of 0.3 is 0.15, and 0.3 + 0.15 gives
  // the 0.45 expected.
  Char(kTape, '+');
  Char(kTape, '5');
  Char(kTape, '0');
  Char(kTape, '%');
  EXPECT_EQ(LastValue(), "0.45") << "the character % too";
}

TEST_F(CalcWindow, TheNationalSeparatorTypesThePointToo) {
  // The thousands separator comes first and the decimal one second. Here the comma is the decimal
  // sign, so "1,5.2" enters 1, the point, 5, a refused second point and 2.
  common_test::SetAmounts(".", ",", 2);
  Open();
  for (char c : std::string("1,5.2")) Char(kTape, c);
  EXPECT_EQ(Lines(), (Texts{"1.52  0"})) << "\",\" and \".\" are both the point; a second one beeps";
  Close();
  // With the two separators exchanged the comma only groups digits, so the same key that typed the
  // point above is now dropped and 1 and 5 join to 15.
  common_test::SetAmounts(",", ".", 2);
  Open();
  for (char c : std::string("1,5")) Char(kTape, c);
  EXPECT_EQ(Lines(), (Texts{"15  0"})) << "a thousands separator types nothing";
}

TEST_F(CalcWindow, CopyPutsTheShownValueOnTheClipboardAndControlInsertIsCopy) {
  Open();
  Press("1234.5");
  // A known text goes on the clipboard first, so a Copy that does nothing can't pass on what was
  // there before.
  WinSetClipboardText("before");
  Key(kTape, VK_INSERT, KC_CTRL);
  EXPECT_EQ(WinQueryClipboardText(), "1234.5");
  // F switches to financial mode, where typed digits count hundredths: 123456 is the amount
  // 1,234.56. Outside that mode the copy above carries no thousands separator.
  Press("cF123456");
  Menu(kMenuCopy);
  EXPECT_EQ(WinQueryClipboardText(), "1,234.56") << "financial: the amount as shown";
  Press("c");
  dos::ToneRecorder tones;
  Press("cc");
  CalcTapeClear();
  Menu(kMenuCopy);
  EXPECT_FALSE(tones.take().empty()) << "nothing to copy beeps";
}

TEST_F(CalcWindow, PasteTypesTheNumberByTheNationalSeparator) {
  struct Case {
    const char* thousands;
    const char* decimal;
    bool financial;
    const char* clipboard;
    const char* typed;
  } cases[] = {
      {",", ".", false, "1,234.50", "1234.50"},
      {",", ".", true, "1,234.50", "123450"},   // hundredths, not 12340050
      {".", ",", false, "1.234,50", "1234.50"},  // the stored point stays "."
      {".", ",", true, "1.234,50", "123450"},
      {",", ".", true, "12", "1200"},
      {",", ".", true, "0.5", "50"},
      {",", ".", false, "$ 7.25 ", "7.25"},
  };
  for (const Case& c : cases) {
    common_test::SetAmounts(c.thousands, c.decimal, 2);
    // The reset comes before the mode is set, or it would clear it again; both come before the
    // window is created, so that it opens in the case's mode.
    CalcModuleReset();
    CalcModule().bFinancial = c.financial ? 1 : 0;
    Open();
    WinSetClipboardText(c.clipboard);
    Key(kTape, VK_INSERT, KC_SHIFT);
    pmtest::ProcessEvents(30);
    EXPECT_EQ(LastValue(), c.typed) << c.clipboard << (c.financial ? " financial" : "");
    Close();
  }
  CalcModuleReset();
  Open();
  WinSetClipboardText("-12");
  Menu(kMenuPaste);
  pmtest::ProcessEvents(30);
  EXPECT_EQ(LastValue(), "-12") << "a leading minus arms the pending minus";
}

TEST_F(CalcWindow, MenusCarryTheNumberedTextsAndTheFinancialCheck) {
  Open();
  EXPECT_EQ(MenuText(kMenuOptions), "~Options") << "text 319 with its mnemonic placed";
  EXPECT_EQ(MenuText(kMenuFinancial), "~Financial mode\tAlt+F");
  EXPECT_EQ(MenuText(kMenuCopy), "~Copy\tCtrl+Ins");
  EXPECT_EQ(MenuText(kMenuPrint), "~Print...\tCtrl+P");
  EXPECT_EQ(WinQueryWindowString(Frame()), "Calculator");
  EXPECT_FALSE(MenuChecked(kMenuFinancial));
  // The mode is switched on by the key and off by the menu, so both ways must reach the same
  // switch. The check mark and the point key's label have to follow it each time.
  Char(kTape, 'f', KC_ALT);
  EXPECT_TRUE(MenuChecked(kMenuFinancial)) << "Alt+F";
  EXPECT_EQ(Label(kKeyPoint), "00");
  Menu(kMenuFinancial);
  EXPECT_FALSE(MenuChecked(kMenuFinancial));
  EXPECT_EQ(Label(kKeyPoint), ".");
}

TEST_F(CalcWindow, ClosingWritesTheSettingsAndTheNextWindowReadsThem) {
  Open();
  EXPECT_EQ(GuiGetFont(&CalcModule().frame[kTape]), String("10.Helv")) << "first start";
  SWP swp;
  WinQueryWindowPos(Frame(), &swp);
  RECTL room{};
  WinQueryDesktopWorkArea(Frame(), &room);
  EXPECT_EQ(swp.x, room.xLeft);
  EXPECT_EQ(swp.y, room.yBottom) << "the bottom left corner of the screen, its frame on it";
  EXPECT_FALSE(MenuChecked(kMenuSaveOnExit));
  // Financial mode and a memory of 25 are set up as the state to find again. Both are expected
  // back later, the memory as 25 and not as 0.25.
  Press("F25P");
  Menu(kMenuSaveOnExit);
  // Only SWP_MOVE is given, so the zero width and height are ignored and the window keeps its
  // size.
  WinSetWindowPos(Frame(), 0, 40, 30, 0, 0, SWP_MOVE);
  // The close message goes to the window while it still exists, since closing is what writes the
  // settings; the fixture's Close then follows.
  WinSendMsg(Frame(), WM_CLOSE, 0, 0);
  Close();

  const HINI ini = PrfOpen("qdhub.ini");
  ASSERT_NE(ini, 0u);
  String type, mem;
  // A result of 0 means the entry was read. The mode is stored as the text "00", the same text the
  // point key shows in financial mode.
  EXPECT_EQ(PrfGetString(ini, "Calc.Window", "szCalcType", &type, 1), 0);
  EXPECT_EQ(type, String("00"));
  EXPECT_EQ(PrfGetString(ini, "Calc.Memory", "szMem", &mem, 1), 0);
  EXPECT_EQ(mem, String("25"));
  // The sizes are part of the stored form: four bytes for each coordinate and two for the flag.
  // The reads below use variables of just those widths.
  EXPECT_EQ(PrfGetSize(ini, "Calc.Window", "xPos"), 4u);
  EXPECT_EQ(PrfGetSize(ini, "Calc.Window", "yPos"), 4u);
  EXPECT_EQ(PrfGetSize(ini, "Calc.Window", "SaveOnExit"), 2u);
  std::int32_t x = 0, y = 0;
  std::int16_t save = 0;
  PrfGetStruct(ini, "Calc.Window", "xPos", &x, 4, 1);
  PrfGetStruct(ini, "Calc.Window", "yPos", &y, 4, 1);
  PrfGetStruct(ini, "Calc.Window", "SaveOnExit", &save, 2, 1);
  EXPECT_EQ(x, 40);
  EXPECT_EQ(y, 30);
  EXPECT_EQ(save, 1);
  PrfClose(ini);

  CalcModuleReset();  // a new process: financial mode off, memory empty
  Open();
  EXPECT_EQ(CalcModule().bFinancial, 1) << "the next window starts financial";
  EXPECT_EQ(Label(kKeyPoint), "00");
  EXPECT_TRUE(MenuChecked(kMenuFinancial));
  EXPECT_TRUE(MenuChecked(kMenuSaveOnExit));
  EXPECT_EQ(Label(kKeyMemory), "Mr");
  EXPECT_EQ(Label(kMemIndicator), "M");
  EXPECT_EQ(CalcModule().CalcMemory, Scaled(25));
  WinQueryWindowPos(Frame(), &swp);
  EXPECT_EQ(swp.x, 40);
  EXPECT_EQ(swp.y, 30);
}

TEST_F(CalcWindow, AStoredPlaceOffTheScreenStillShowsTheWindow) {
  const HINI ini = PrfOpen("qdhub.ini");
  const std::int32_t far = 100000;
  PrfPutStruct(ini, "Calc.Window", "xPos", &far, 4, 1);
  PrfPutStruct(ini, "Calc.Window", "yPos", &far, 4, 1);
  PrfClose(ini);
  Open();
  SWP swp;
  WinQueryWindowPos(Frame(), &swp);
  // Positions count from the lower left corner, so x plus width is the right edge and y plus
  // height the top edge. Both must stay within the screen although 100000 was stored for each
  // coordinate.
  EXPECT_LE(swp.x + swp.cx, WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN));
  EXPECT_LE(swp.y + swp.cy, WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN));
}

TEST_F(CalcWindow, TheTapeButtonEnlargesTheTapeToTheTopOfTheScreenAndBack) {
  Open();
  SWP f0, t0, f1, t1, f2, t2;
  WinQueryWindowPos(Frame(), &f0);
  WinQueryWindowPos(CalcControl(kTape), &t0);
  RECTL room{};
  ASSERT_TRUE(WinQueryDesktopWorkArea(Frame(), &room));
  EXPECT_TRUE(pmtest::Click(Frame(), kKeyTape));
  pmtest::ProcessEvents(20);
  WinQueryWindowPos(Frame(), &f1);
  WinQueryWindowPos(CalcControl(kTape), &t1);
  // The lower edge stays in place and only the top rises. With the frame at y 40 and the free area
  // ending at 1000, the grown height would be 960.
  EXPECT_EQ(f1.cy, room.yTop - f0.y) << "to the top of the free area, the title bar below it";
  EXPECT_EQ(t1.cy - t0.cy, f1.cy - f0.cy) << "the tape grows by as much as the frame";
  EXPECT_EQ(Label(kKeyTape), "\xE2\x96\xBC");
  EXPECT_TRUE(pmtest::Click(Frame(), kKeyTape));
  pmtest::ProcessEvents(20);
  WinQueryWindowPos(Frame(), &f2);
  WinQueryWindowPos(CalcControl(kTape), &t2);
  // The second click must give back the exact first heights of frame and tape, so nothing may be
  // lost or added in a round trip.
  EXPECT_EQ(f2.cy, f0.cy);
  EXPECT_EQ(t2.cy, t0.cy);
  EXPECT_EQ(Label(kKeyTape), "\xE2\x96\xB2");
}

// On a small screen and a large one the window opens inside the screen's free area, its
// title bar and borders too (it once opened with its lower edge below the screen, from the
// bottom left corner), and its tape grown keeps the title bar on the screen (it once grew the
// window until the title bar left the top).
TEST_F(CalcWindow, OpenedAndGrownTheWindowLiesInsideTheScreen) {
  const struct {
    const char* name;
    std::int32_t x, y;  // the stored place; -1: none
    bool grows;         // the tape has room to grow above it
  } places[] = {{"no place stored", -1, -1, true}, {"the bottom left corner", 0, 0, true}, {"high up", 0, 5000, false}};
  for (const testing_support::FitScreen& screen : testing_support::FitScreens()) {
    // The simulated screen size holds as long as this object lives, which is for all the places
    // tried in the loop below.
    testing_support::ScreenOfSize on(screen);
    for (const auto& p : places) {
      SCOPED_TRACE(screen.Name() + ", " + p.name);
      const HINI ini = PrfOpen("qdhub.ini");
      if (p.x >= 0) {
        PrfPutStruct(ini, "Calc.Window", "xPos", &p.x, 4, 1);
        PrfPutStruct(ini, "Calc.Window", "yPos", &p.y, 4, 1);
      } else {
        // The profile outlives each round, so on the second screen the place from "high up" would
        // still be stored. Deleting both keys makes "no place stored" true again.
        PrfDeleteKey(ini, "Calc.Window", "xPos");
        PrfDeleteKey(ini, "Calc.Window", "yPos");
      }
      PrfClose(ini);
      CalcModuleReset();
      Open();
      EXPECT_EQ(testing_support::WindowsOutsideTheScreen(), "") << "opened";
      SWP before{};
      WinQueryWindowPos(Frame(), &before);
      EXPECT_TRUE(pmtest::Click(Frame(), kKeyTape));
      pmtest::ProcessEvents(20);
      EXPECT_EQ(testing_support::WindowsOutsideTheScreen(), "") << "grown";
      SWP grown{};
      WinQueryWindowPos(Frame(), &grown);
      EXPECT_GE(grown.cy, before.cy) << "the tape grew or stayed";
      // A window stored at 5000 is pulled down to the top of the screen and may have no space left
      // to grow, so for it only the weaker check above applies.
      if (p.grows) {
        EXPECT_GT(grown.cy, before.cy) << "room to grow";
      }
      testing_support::PauseForALook();
      Close();
    }
  }
}

TEST_F(CalcWindow, APictureOfTheWindowUnderBothNationalSettings) {
  for (const auto& [name, thousands, decimal] :
       {std::tuple{"en_US", ",", "."}, std::tuple{"de_DE", ".", ","}}) {
    common_test::SetAmounts(thousands, decimal, 2);
    CalcModuleReset();
    Open();
    Press("1234.5+10%");
    // F is pressed twice, into financial mode and back, so the tape is pictured after both
    // changes.
    Press("F");
    Press("F");
    Press("5x");
    pmtest::ProcessEvents(50);
    const std::string path = std::string(QD_TEST_DIR) + "/calculator-" + name + ".png";
    EXPECT_TRUE(pmtest::SaveGrab(Frame(), path));
    const QImage picture = pmtest::Grab(Frame());
    EXPECT_FALSE(picture.isNull());
    Close();
  }
}

TEST_F(CalcWindow, HelpShowsTheCalculatorsPanelFromF1AndTheMenu) {
  Open();
  Key(kTape, VK_F1);
  EXPECT_EQ(pmtest::LastHelpPanel(), kCalcHelpPanel);
  Menu(kMenuHelp);
  EXPECT_EQ(pmtest::LastHelpPanel(), kCalcHelpPanel);
}

TEST_F(CalcWindow, AFullTapeAsksToBeCleared) {
  Open();
  const HWND tape = CalcControl(kTape);
  // Redrawing is held back while the list is filled, so that the many inserted lines don't each
  // repaint it.
  WinEnableWindowUpdate(tape, FALSE);
  for (int i = 0; i < kTapeLimit - 1; ++i) WinInsertLboxItem(tape, LIT_END, "1 + 0");
  WinEnableWindowUpdate(tape, TRUE);
  Press("+5");  // the last line that fits
  EXPECT_EQ(Lines().size(), static_cast<std::size_t>(kTapeLimit));
  pmtest::ClearMessageBoxes();
  // The answer is queued before the key that raises the question, so that it is there when the box
  // asks. The same goes for Yes below.
  pmtest::QueueMessageBoxAnswer(MBID_NO);
  Press("+");
  EXPECT_EQ(Lines().size(), static_cast<std::size_t>(kTapeLimit)) << "No leaves the tape and the key without effect";
  EXPECT_EQ(LastValue(), "5");
  pmtest::QueueMessageBoxAnswer(MBID_YES);
  Press("=");
  // One box came from the refused key and one from the accepted one. The test stops here if the
  // count is wrong, because the lines below index into the list.
  ASSERT_EQ(pmtest::MessageBoxes().size(), 2u);
  EXPECT_EQ(pmtest::MessageBoxes()[0].style, MB_YESNO | MB_ICONQUESTION | MB_MOVEABLE);
  EXPECT_EQ(pmtest::MessageBoxes()[0].title, "Quondar");
  EXPECT_EQ(pmtest::MessageBoxes()[0].text, "The tape is full. Clear it and go on?");
  // The filler lines count although they were put straight into the list: 32766 ones and the 5
  // make 32771. The sum has to survive the clearing of the lines it came from.
  EXPECT_EQ(Lines(), (Texts{"32771 = 0"})) << "Yes cleared the tape; the result went on the new one";
  Press("4+4=");
  EXPECT_EQ(LastValue(), "8");
}
