// The job's font by font text: the request it makes, the character box from its size, the
// metrics that follow it, and what happens outside a job.
#include "print/tests/Fixture.h"

#include <QtGlobal>
#include <fstream>

#include "platform/testing/ChildProcess.h"
#include "print/Fonts.h"

using namespace print_test;

namespace {

TEST(FontTextTest, TheTextGivesSizeFaceAndAttributeBits) {
  struct Case {
    const char* text;
    std::int32_t decipoints;
    const char* face;
    USHORT bits;
  } cases[] = {
      {"8.Helv", 80, "Helv", 0},
      {"10. System Proportional ", 100, "System Proportional", 0},
      {"12.Helv Bold Italic", 120, "Helv Bold Italic", FATTR_SEL_BOLD | FATTR_SEL_ITALIC},
      {"9.Boldface", 90, "Boldface", FATTR_SEL_BOLD},
      {"10.Courier strikeout underscore", 100, "Courier strikeout underscore", FATTR_SEL_STRIKEOUT | FATTR_SEL_UNDERSCORE},
      {"11.OUTLINE", 110, "OUTLINE", FATTR_SEL_OUTLINE},
      {"8.Helv.Italic", 80, "Helv.Italic", FATTR_SEL_ITALIC},  // all after the first point is the face
      {"Helv", 0, "Helv", 0},
      {"14pt.Helv", 140, "Helv", 0},  // the number stops where the digits do
      {".Helv", 0, "Helv", 0},
  };
  for (const Case& c : cases) {
    const FontChoice f = ParseFontText(c.text);
    EXPECT_EQ(f.decipoints, c.decipoints) << c.text;
    EXPECT_STREQ(f.request.szFacename, c.face) << c.text;
    EXPECT_EQ(f.request.fsSelection, c.bits) << c.text;
    EXPECT_EQ(f.request.usRecordLength, 56) << c.text;
    EXPECT_EQ(f.request.fsType, 12) << c.text;
    EXPECT_EQ(f.request.lMatch, 0) << c.text;
    EXPECT_EQ(f.request.lMaxBaselineExt, 0) << c.text;
    EXPECT_EQ(f.request.lAveCharWidth, 0) << c.text;
  }
}

// A saved font text is read back from a profile that may be damaged: a size no font has is
// refused, never turned into an integer it does not fit.
TEST(FontTextTest, ASizeNoFontHasMakesTheTextUnusable) {
  struct Case {
    const char* text;
    bool usable;
    std::int32_t decipoints;
  } cases[] = {
      {"720.Helv", true, 7200},   {"0.Helv", true, 0},       {"721.Helv", false, 0},
      {"32767.Times", false, 0},  {"32768.Times", false, 0}, {"1e308.Helv", false, 0},
      {"1e400.Helv", false, 0},   {"-1e308.Helv", false, 0}, {"-5.Helv", false, 0},
      {"nan.Helv", false, 0},     {"inf.Helv", false, 0},
  };
  for (const Case& c : cases) {
    const FontChoice f = ParseFontText(c.text);
    EXPECT_EQ(f.usable, c.usable) << c.text;
    EXPECT_EQ(f.decipoints, c.decipoints) << c.text;
  }
  EXPECT_TRUE(ParseFontText("Helv").usable) << "no size: the device's size";
}

TEST(FontTextTest, TheFaceFieldHoldsThirtyOneBytesOfWholeCharacters) {
  const std::string face31(31, 'F');
  EXPECT_EQ(std::string(ParseFontText("8." + face31).request.szFacename), face31);
  EXPECT_EQ(std::string(ParseFontText("8." + face31 + "XYZ").request.szFacename), face31);
  // A two-byte character that would straddle the end is left out whole.
  const std::string thirty(30, 'F');
  EXPECT_EQ(std::string(ParseFontText("8." + thirty + "\xC3\xA9").request.szFacename), thirty);
}

TEST(FontTextTest, TheCharacterBoxRoundsToTheNearestSixteenthOfAPel) {
  struct Case {
    LONG res;
    std::int32_t decipoints;
    LONG sixteenths;
  } cases[] = {{300, 80, 533}, {96, 80, 171}, {96, 100, 213}, {254, 120, 677}, {300, 0, 0}};
  for (const Case& c : cases) {
    const SIZEL box = CharBoxSixteenths(c.res, c.res, c.decipoints);
    EXPECT_EQ(box.cx, c.sixteenths) << c.res << " " << c.decipoints;
    EXPECT_EQ(box.cy, c.sixteenths) << c.res << " " << c.decipoints;
  }
  EXPECT_EQ(CharBoxSixteenths(300, 96, 80).cy, 171);
}

class FontsTest : public PrintFixture {};

TEST_F(FontsTest, OutsideAJobTheFontCallsChangeNoMetric) {
  ASSERT_TRUE(Open());
  std::int32_t h = 0, w = 0;
  Print_QueryFontMetrics(&h, &w);
  short cols = 0, rows = 0;
  Print_GetColsRows(&cols, &rows);
  EXPECT_EQ(Print_SetFont("24.Helv"), 1);
  EXPECT_EQ(Print_ResetFont(), 0);
  std::int32_t h2 = 0, w2 = 0;
  Print_QueryFontMetrics(&h2, &w2);
  short cols2 = 0, rows2 = 0;
  EXPECT_EQ(Print_GetColsRows(&cols2, &rows2), 1);
  EXPECT_EQ(std::make_pair(h2, w2), std::make_pair(h, w));
  EXPECT_EQ(std::make_pair(cols2, rows2), std::make_pair(cols, rows));
}

TEST_F(FontsTest, AFontInAJobSetsTheBoxAndTheMetricsUntilTheNextMeasurement) {
  ASSERT_TRUE(Open());
  ASSERT_EQ(Print_BeginJob("Report", "Fonts", "COP=1", 8, 0), 1);
  const auto hps = static_cast<HPS>(Print_GetHPS());
  std::int32_t h0 = 0, w0 = 0, xPels = 0, yPels = 0;
  Print_QueryFontMetrics(&h0, &w0);
  Print_QueryPels(&xPels, &yPels);
  EXPECT_EQ(Print_SetFont("20.Helv Bold"), 0);
  LONG res[2] = {};
  ASSERT_TRUE(DevQueryCaps(Printer().hdc, CAPS_HORIZONTAL_FONT_RES, 2, res));
  SIZEF box;
  ASSERT_TRUE(GpiQueryCharBox(hps, &box));
  const SIZEL want = CharBoxSixteenths(res[0], res[1], 200);
  EXPECT_EQ(box.cx, want.cx << 12);
  EXPECT_EQ(box.cy, want.cy << 12);
  std::int32_t h1 = 0, w1 = 0;
  Print_QueryFontMetrics(&h1, &w1);
  EXPECT_GT(h1, h0 * 3 / 2);
  EXPECT_GT(w1, w0);
  const CellArea area = CellAreaOf(Printer().SelectedForm);
  EXPECT_LT(area.height, yPels) << "the cells keep the paper's margins";
  EXPECT_EQ(Printer().sRows, (area.height - h1 / 3) / h1);
  EXPECT_EQ(Printer().sCols, area.width / w1);
  Print_PrintColRow(1, 2, "Large", 0);
  // The reset goes back one level and keeps the metrics of the font it reset.
  EXPECT_EQ(Print_ResetFont(), 1);
  std::int32_t h2 = 0, w2 = 0;
  Print_QueryFontMetrics(&h2, &w2);
  EXPECT_EQ(std::make_pair(h2, w2), std::make_pair(h1, w1));
  short cols = 0, rows = 0;
  EXPECT_EQ(Print_GetColsRows(&cols, &rows), 0);
  Print_QueryFontMetrics(&h2, &w2);
  EXPECT_EQ(std::make_pair(h2, w2), std::make_pair(h0, w0));
  // A second font without a reset replaces the first.
  EXPECT_EQ(Print_SetFont("12.Helv"), 0);
  EXPECT_EQ(Print_SetFont("16.Helv Underscore"), 0);
  Print_PrintColRow(1, 6, "Underlined", 0);
  EXPECT_EQ(Print_EndJob(), 1);
  const std::string text = RunTool("pdftotext", {PdfPath(), "-"});
  EXPECT_NE(text.find("Large"), std::string::npos);
  EXPECT_NE(text.find("Underlined"), std::string::npos);
}

// However often a job changes its font, one level stays saved for it, and the job's end takes
// it back: a painter ended with a saved level says so on the terminal ("QPainter::end: Painter
// ended with 1 saved states") at every report that set its font and never reset it.
std::vector<std::string>& PainterWarnings() {
  static std::vector<std::string> seen;
  return seen;
}
void KeepPainterWarning(QtMsgType, const QMessageLogContext&, const QString& text) {
  if (text.contains("saved states")) PainterWarnings().push_back(text.toStdString());
}

TEST_F(FontsTest, AJobEndsWithoutASavedLevelHoweverItsFontWasSet) {
  const struct {
    const char* what;
    int sets, resets;
    bool abort;
    LONG levelBeforeEnd;  // the saved levels the job stands on before its end
  } cases[] = {
      {"no font", 0, 0, false, 0},     {"one font, no reset", 1, 0, false, 1}, {"two fonts, no reset", 2, 0, false, 1},
      {"two fonts, a reset", 2, 1, false, 0}, {"five fonts, no reset", 5, 0, false, 1}, {"a font, aborted", 1, 0, true, 1},
  };
  ASSERT_TRUE(Open());
  const QtMessageHandler before = qInstallMessageHandler(KeepPainterWarning);
  for (const auto& c : cases) {
    PainterWarnings().clear();
    ASSERT_EQ(Print_BeginJob("Report", "Fonts", "COP=1", 8, 0), 1) << c.what;
    const auto hps = static_cast<HPS>(Print_GetHPS());
    for (int i = 0; i < c.sets; ++i) EXPECT_EQ(Print_SetFont(i % 2 ? "12.Helv" : "10.Helv Bold"), 0) << c.what;
    for (int i = 0; i < c.resets; ++i) Print_ResetFont();
    Print_PrintColRow(1, 2, "Text", 0);
    // A level saved here is the font's and one more.
    EXPECT_EQ(GpiSavePS(hps), c.levelBeforeEnd + 1) << c.what;
    GpiRestorePS(hps, -1);
    EXPECT_EQ(c.abort ? Print_AbortJob() : Print_EndJob(), 1) << c.what;
    EXPECT_TRUE(PainterWarnings().empty()) << c.what << ": " << (PainterWarnings().empty() ? "" : PainterWarnings()[0]);
  }
  qInstallMessageHandler(before);
}

// A damaged saved font prints in the default font, as a job without one does; the reset
// still pairs with it and the next font is taken.
TEST_F(FontsTest, AFontTextThatCannotBeAFontPrintsInTheDefaultFont) {
  ASSERT_TRUE(Open());
  ASSERT_EQ(Print_BeginJob("Report", "Fonts", "COP=1", 8, 0), 1);
  const auto hps = static_cast<HPS>(Print_GetHPS());
  std::int32_t h0 = 0, w0 = 0;
  Print_QueryFontMetrics(&h0, &w0);
  SIZEF box0;
  ASSERT_TRUE(GpiQueryCharBox(hps, &box0));
  for (const char* text : {"32767.Times", "1e308.Helv", "-5.Helv", "721.Helv Bold"}) {
    EXPECT_EQ(Print_SetFont(text), 1) << text;
    std::int32_t h = 0, w = 0;
    Print_QueryFontMetrics(&h, &w);
    EXPECT_EQ(std::make_pair(h, w), std::make_pair(h0, w0)) << text;
    SIZEF box;
    ASSERT_TRUE(GpiQueryCharBox(hps, &box));
    EXPECT_EQ(std::make_pair(box.cx, box.cy), std::make_pair(box0.cx, box0.cy)) << text;
    Print_PrintColRow(1, 2, "Default", 0);
    EXPECT_EQ(Print_ResetFont(), 1) << text << ": the reset pairs with the refused font";
  }
  EXPECT_EQ(Print_SetFont("720.Helv"), 0) << "the largest size";
  std::int32_t h1 = 0, w1 = 0;
  Print_QueryFontMetrics(&h1, &w1);
  EXPECT_GT(h1, h0 * 10);
  EXPECT_EQ(Print_ResetFont(), 1);
  EXPECT_EQ(Print_EndJob(), 1);
  EXPECT_NE(RunTool("pdftotext", {PdfPath(), "-"}).find("Default"), std::string::npos);
}

TEST_F(FontsTest, EightPointHelvOnAThreeHundredPelPerInchDeviceHasABoxOf533Sixteenths) {
  const std::string config = home_.file("screen300.json").string();
  std::ofstream(config) << R"({"screens": [{"name": "print", "x": 0, "y": 0, "width": 2480, "height": 3508,)"
                           R"( "logicalDpi": 300, "logicalBaseDpi": 96, "dpr": 1}]})";
  testing_support::ChildProcess probe(testing_support::TestProgram("print_font_probe"), {config, "8.Helv"});
  ASSERT_TRUE(probe.started());
  const std::string line = probe.readLine();
  probe.closeStdin();
  EXPECT_EQ(probe.wait(), 0) << line;
  int rx = 0, ry = 0, cx = 0, cy = 0, before = 0, after = 0;
  ASSERT_EQ(std::sscanf(line.c_str(), "res %d %d box %d %d rowheight %d %d", &rx, &ry, &cx, &cy, &before, &after), 6) << line;
  EXPECT_EQ(rx, 300);
  EXPECT_EQ(ry, 300);
  EXPECT_EQ(cx, 533);
  EXPECT_EQ(cy, 533);
  EXPECT_LT(after, before) << "8 points are smaller than the default 10";
}

}  // namespace
