// The preview frame and its page window as a user meets them: the lines drawn, a red rule at a
// page break, the columns that horizontal steps hide, scrolling through a long report, the
// popup's items, and the pictures of the preview under en_US and de_DE settings.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

#include "common/Amounts.h"
#include "common/Dates.h"
#include "common/National.h"
#include "platform/pm/pmgpi.h"
#include "platform/prf/Prf.h"
#include "platform/testing/NarrowFace.h"
#include "platform/testing/TemplateFit.h"
#include "reports/Reports.h"
#include "reports/builders/ReportLines.h"
#include "reports/preview/Frame1.h"
#include "reports/preview/PageScroll.h"
#include "reports/preview/LineLayout.h"
#include "reports/preview/PageWindow.h"
#include "reports/tests/ReportFixture.h"
#include "reports/tests/StandIns.h"
#include "shared/amounts/National.h"
#include "store/LanguageText.h"

namespace {

using namespace report_testing;

class Preview : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    StandInDialogsRegister();
  }
  // Runs a report whose options dialog says OK at once, with action inside the preview.
  void WithPreview(const std::function<void(HWND frame)>& action) {
    pmtest::QueueDialogAction([](HWND dialog) {
      OptionsStore();
      WinDismissDlg(dialog, static_cast<ULONG>(-1));
    });
    pmtest::QueueDialogAction([&](HWND frame) {
      action(frame);
      if (Frame1Close() == 1) Frame1.Dismiss(0);
    });
    Report(1, 1, 0, String(""), 0);
  }
  static void Show(const std::vector<std::string>& lines) {
    WriteRunFile(kTransactionsWorkFile, lines);
    ReportWorkFile = kTransactionsWorkFile;
    ReportType = kReportTransactions;
    BuildReadFile();
    pmtest::ProcessEvents(50);
  }
  static void Key(USHORT vk, USHORT flags = 0) {
    WinSendMsg(Frame2.Handle(), WM_CHAR, MPFROM2SHORT(static_cast<USHORT>(KC_VIRTUALKEY | flags), 1), MPFROM2SHORT(0, vk));
  }
  static std::vector<std::string> SampleLines() {
    std::vector<std::string> out;
    const char* payees[] = {"Corner Bakery", "City Rent Office", "Electricity", "Salary March", "Book shop"};
    const char* amounts[] = {"-420", "-85000", "-6135", "241075", "-1890"};  // in cents
    for (int i = 0; i < 5; ++i) {
      const std::string date = DateFormat(2026, 3, static_cast<std::int16_t>(i * 5 + 2)).str();
      const std::string amount = ScaledToDollar(GuiVal(String(amounts[i])), 1).str();
      out.insert(out.end(), {"O0", "D" + date, "N" + std::to_string(101 + i), std::string("P") + payees[i], "MMarch",
                             "LHousehold", "YChecking", i % 2 ? "C X" : "C", "T" + amount, "^"});
    }
    out.insert(out.end(), {"O4", "^", "O5", "NTotal", "T" + ScaledToDollar(GuiVal("147630"), 1).str(), "^"});
    return out;
  }
};

// The report of one blank line: its line.
_REPORTLINE& OneLine() {
  ReportLinesFree();
  ReportLines.resize(1);
  ReportLineCount = 1;
  BuildResetStruct(0);
  return ReportLines[0];
}

TEST_F(Preview, HorizontalStepsHideDateCodeAndDescriptionInTurn) {
  _REPORTLINE& l = OneLine();
  std::strcpy(l.szDate, "02/03/2026");
  std::strcpy(l.szCode, "101");
  std::strcpy(l.szInfo, "Bakery");
  std::strcpy(l.szMemo, "March");
  std::strcpy(l.szAmount, "-4.20");
  WidthCode = 4;
  WidthMemo = 5;
  WidthPayee = 10;
  ReportPageCols = 80;
  CellWidth = 1;  // without a font a character takes a cell: the placement's pels are cells
  bDate = bCode = bInfo = bMemo = 1;
  bAcct = bCat = bClr = 0;
  const char* first[] = {"02/03/2026", "101", "Bakery", "March"};
  for (short step = 0; step <= 3; ++step) {
    PreviewHorzPos = step;
    const auto placed = PageLinePlacement(0, 0);
    ASSERT_FALSE(placed.empty());
    EXPECT_EQ(placed.front().text, first[step]) << "step " << step;
    EXPECT_EQ(placed.front().left, 1) << "step " << step << ": the other columns move left";
    EXPECT_EQ(placed.back().text, "-4.20");
    EXPECT_EQ(placed.back().right, 80) << "the amount ends at the last column";
  }
  PreviewHorzPos = 0;
  ReportLinesFree();
}

// A long category (and the heading "Category/Class") ends before the cleared mark, or before
// the widest amount without that column: it once ran into the split marker and the amount
// ("Shopping:Household-23.66"). Where the page has no room it is cut, ending in "…".
TEST_F(Preview, TheCategoryEndsBeforeTheClearedMarkAndTheAmount) {
  const std::string category = "Shopping:Household:Kitchen";
  PreviewHorzPos = 0;
  bCode = bInfo = bMemo = bAcct = 0;
  bDate = bCat = 1;
  CellWidth = 1;  // cells as pels: every character one cell
  struct Case {
    short clr, pageCols, widthCat;
    const char* shown;  // the category as the line shows it
  } cases[] = {
      {1, 80, 0, "Shopping:Household:Kitchen"},  // room enough: whole
      {1, 58, 0, "Shopping:Household:Kitchen"},  // 58 - 8 - 3 - 4 - 3 = 40: 26 cells from 14, just whole
      {1, 57, 0, "Shopping:Household:Kitch\xE2\x80\xA6"},  // one cell less: cut, the ellipsis a cell
      {1, 40, 0, "Shoppin\xE2\x80\xA6"},              // 8 cells
      {0, 40, 0, "Shopping:House\xE2\x80\xA6"},       // no cleared column: up to the widest amount, 15 cells
      {1, 80, 10, "Shoppin..."},                 // a column the Adjust dialog narrowed
  };
  for (const Case& c : cases) {
    _REPORTLINE& l = OneLine();
    std::strcpy(l.szDate, "02/03/2026");
    std::strcpy(l.szCat, category.c_str());
    std::strcpy(l.szClr, "-s-");
    std::strcpy(l.szAmount, "[-23.66]");
    bClr = c.clr;
    ReportPageCols = c.pageCols;
    WidthCat = c.widthCat;
    const auto placed = PageLinePlacement(0, 0);
    const auto cat = std::find_if(placed.begin(), placed.end(), [](const PagePlacedText& p) { return p.text.rfind("Shop", 0) == 0; });
    ASSERT_NE(cat, placed.end()) << c.pageCols;
    EXPECT_EQ(cat->text, c.shown) << c.pageCols << " " << c.clr;
    const auto next = std::find_if(placed.begin(), placed.end(), [](const PagePlacedText& p) { return p.text == "-s-" || p.text == "[-23.66]"; });
    ASSERT_NE(next, placed.end());
    EXPECT_LE(cat->left + static_cast<std::int32_t>(Utf8Characters(cat->text)) + 3, c.clr ? next->left : placed.back().right - 8)
        << c.pageCols << ": the category stops three cells short";
  }
  bClr = 0;
  WidthCat = 0;
  ReportLinesFree();
}

// On the screen, as on paper, the heading "Category/Class" ends before "Clr" in a face whose
// average width is narrower than its letters (it ran over by about 8 pt): whole where the page
// has the room, else cut to what the font draws before the cleared column, ending in "…".
TEST_F(Preview, TheCategoryHeadingEndsBeforeTheClearedColumnInAProportionalFont) {
  const std::string narrow = testing_support::NarrowAverageFace();
  if (narrow.empty()) GTEST_SKIP() << "no DejaVu Sans file to make the narrow face of";
  const std::string heading = StrFromTable(110).str() + "/" + StrFromTable(114).str();
  const struct {
    std::string font;
    short cols;  // the page's columns; 0: as the window and the printer give them
    bool whole;
  } cases[] = {{"10." + narrow, 0, true}, {"10." + narrow, 85, false}, {"8." + narrow, 85, false}, {"8.Helv", 0, true}};
  struct Seen {
    std::string what, text;
    LONG catRight = 0, clrLeft = 0;
    bool whole = false;
  };
  std::vector<Seen> seen;
  WithPreview([&](HWND) {
    for (const auto& c : cases) {
      PageFontSet(String(c.font.c_str()));
      Frame2PresParamChanged();
      Show(SampleLines());
      bCode = bAcct = 0;
      bDate = bInfo = bMemo = bCat = bClr = 1;
      PreviewHorzPos = 0;
      if (c.cols > 0) ReportPageCols = c.cols;
      const auto line = std::find_if(ReportLines.begin(), ReportLines.begin() + ReportLineCount,
                                     [](const _REPORTLINE& l) { return l.nState == kLineHeading; });
      ASSERT_NE(line, ReportLines.begin() + ReportLineCount);
      const HPS hps = WinGetPS(Frame2.Handle());
      GpiSetFontName(hps, PageFont().c_str());
      Seen s{c.font + " " + std::to_string(c.cols), "", 0, 0, c.whole};
      for (const PagePlacedText& t : PageLinePlacement(hps, static_cast<std::int32_t>(line - ReportLines.begin()))) {
        if (std::getenv("QD_LOOK")) std::printf("%s cols %d: %s %d-%d\n", c.font.c_str(), ReportPageCols, t.text.c_str(), t.left, t.right);
        if (t.text.rfind(heading.substr(0, 3), 0) == 0) {
          s.text = t.text;
          s.catRight = t.right;
        }
        if (t.text == StrFromTable(294).str()) s.clrLeft = t.left;
      }
      WinReleasePS(hps);
      seen.push_back(s);
    }
    testing_support::SavePicture(Frame1.Handle(), "report-preview-narrow-face");
  });
  ASSERT_EQ(seen.size(), std::size(cases));
  for (const Seen& s : seen) {
    ASSERT_FALSE(s.text.empty()) << s.what;
    if (s.whole) {
      EXPECT_EQ(s.text, heading) << s.what;
    } else {
      ASSERT_GE(s.text.size(), 4u) << s.what;
      EXPECT_EQ(s.text.substr(s.text.size() - 3), "\xE2\x80\xA6") << s.what << ": " << s.text;
      EXPECT_EQ(heading.rfind(s.text.substr(0, s.text.size() - 3), 0), 0u) << s.what << ": " << s.text;
    }
    EXPECT_LT(s.catRight, s.clrLeft) << s.what << ": " << s.text;
  }
}

TEST_F(Preview, APageBreakIsARedRuleAndTheLinesAreDrawn) {
  bool red = false, shown = false;
  WithPreview([&](HWND frame) {
    ReportLinesPerPage = 8;
    Show(SampleLines());
    ASSERT_GT(ReportPageNumber, 1);
    const QImage page = pmtest::Grab(Frame2.Handle());
    for (int y = 0; y < page.height() && !red; ++y)
      for (int x = 0; x < page.width(); ++x) {
        const QColor c = page.pixelColor(x, y);
        if (c.red() > 200 && c.green() < 60 && c.blue() < 60) {
          red = true;
          break;
        }
      }
    shown = ReportLineCount > 10;
    testing_support::SavePicture(frame, "report-preview-breaks");
  });
  EXPECT_TRUE(red);
  EXPECT_TRUE(shown);
}

TEST_F(Preview, ScrollingReachesEveryLineOfAReportLongerThanTheScrollBarsRange) {
  std::int32_t afterEnd = -1, afterDown = -1, afterHome = -1, afterPageDown = -1, sliderEnd = -1, rows = 0, topMax = 0;
  std::int32_t afterCtrlHome = -1;
  WithPreview([&](HWND) {
    ReportLinesPerPage = 60;
    Show(DetailLines(40000));
    topMax = PreviewTopMax;
    rows = std::max<std::int32_t>(1, PreviewCy / LineHeight);
    Key(VK_END);
    afterEnd = PreviewTopLine;
    Key(VK_DOWN);
    afterDown = PreviewTopLine;
    Key(VK_HOME, KC_CTRL);
    afterCtrlHome = PreviewTopLine;
    Key(VK_HOME);
    afterHome = PreviewTopLine;
    Key(VK_UP);
    Key(VK_PAGEDOWN);
    afterPageDown = PreviewTopLine;
    const short barEnd = VScrollBarPos(PreviewTopMax);
    WinSendMsg(Frame2.Handle(), WM_VSCROLL, static_cast<MPARAM>(kPageVScroll), MPFROM2SHORT(static_cast<USHORT>(barEnd), SB_SLIDERPOSITION));
    sliderEnd = PreviewTopLine;
  });
  EXPECT_GT(topMax, 40000);
  EXPECT_EQ(afterEnd, topMax) << "End shows the last full window";
  EXPECT_EQ(afterDown, topMax) << "line down at the bottom changes nothing";
  EXPECT_EQ(afterCtrlHome, topMax) << "with Ctrl the key is the frame's";
  EXPECT_EQ(afterHome, 0);
  EXPECT_EQ(afterPageDown, rows) << "page down moves by the whole rows of the window";
  EXPECT_EQ(sliderEnd, topMax) << "the slider's end reaches the last lines";
}

TEST_F(Preview, ThePopupsDefaultFollowsTheReportAndWithoutOneSettingsAndAdjustAreOff) {
  HMODULE module = 0;
  ASSERT_EQ(DosLoadModule((std::filesystem::current_path() / "du_vodu.dll").string(), &module), 0u);
  struct Case {
    short type;
    USHORT def;
    bool disabled;
  } cases[] = {{kReportNone, kPopupOptions, true}, {kReportTransactions, 3604, false}, {kReportChequeUsage, 3606, false},
               {kReportSummary, 3609, false}};
  for (const Case& c : cases) {
    const HWND menu = WinLoadMenu(HWND_DESKTOP, module, kPopupMenu);
    ASSERT_NE(menu, 0u);
    ReportType = c.type;
    EXPECT_EQ(PopupPrepare(menu), c.def) << "type " << c.type;
    for (USHORT id : {kPopupSettings, kPopupAdjust}) {
      const auto attr = static_cast<USHORT>(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), static_cast<MPARAM>(MIA_DISABLED)));
      EXPECT_EQ((attr & MIA_DISABLED) != 0, c.disabled) << "type " << c.type << " item " << id;
    }
    WinDestroyWindow(menu);
  }
  DosFreeModule(module);
}

TEST_F(Preview, TheReportMenuDisablesSettingsAndAdjustWhileNoReportIsChosen) {
  USHORT settings = 0, adjust = 0, settingsLater = 0;
  WithPreview([&](HWND frame) {
    const HWND bar = WinWindowFromID(frame, FID_MENU);
    const auto attr = [&](USHORT id) {
      return static_cast<USHORT>(WinSendMsg(bar, MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), static_cast<MPARAM>(MIA_DISABLED)));
    };
    ReportType = kReportNone;
    WinSendMsg(frame, WM_INITMENU, static_cast<MPARAM>(kMenuReport), 0);
    settings = attr(kCmdSettings);
    adjust = attr(kCmdAdjust);
    ReportType = kReportTransactions;
    WinSendMsg(frame, WM_INITMENU, static_cast<MPARAM>(kMenuReport), 0);
    settingsLater = attr(kCmdSettings);
  });
  EXPECT_TRUE(settings & MIA_DISABLED);
  EXPECT_TRUE(adjust & MIA_DISABLED);
  EXPECT_FALSE(settingsLater & MIA_DISABLED);
}

TEST_F(Preview, LooksUnderEnglishAndGermanSettings) {
  for (const char* lang : {"en", "de"}) {
    if (std::string(lang) == "de") {
      for (auto [key, value] : {std::pair{"sDecimal", ","}, {"sThousand", "."}, {"sDate", "."}, {"iDate", "1"}})
        PrfWriteProfileString(HINI_USERPROFILE, kNationalApp, key, value);
      NationalSettingsRead();
    }
    WithPreview([&](HWND frame) {
      ReportLinesPerPage = 14;
      Show(SampleLines());
      testing_support::SavePicture(frame, std::string("report-preview-") + lang);
      testing_support::PauseForALook();
    });
  }
}

TEST_F(Preview, ItsTemplatesFitTheirTexts) {
  const auto misfits = testing_support::RegisteredTemplatesThatDoNotFitAnyFace({kReportsLibraryName});
  EXPECT_TRUE(misfits.empty()) << testing_support::Describe(misfits);
}

}  // namespace
