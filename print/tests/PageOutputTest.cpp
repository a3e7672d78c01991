// Text and lines on the page: character cells, successive lines that turn the page, the
// alignments, and the page's size, checked in the positions of the text in the PDF file.
#include "print/tests/Fixture.h"

#include <QGuiApplication>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <cstdio>
#include <filesystem>
#include <map>

using namespace print_test;

namespace {

// A word of the PDF with its box in points from the top left of the paper.
struct Word {
  int page = 0;
  double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};
std::multimap<std::string, Word> Words(const std::string& pdf) {
  const QString html = QString::fromStdString(RunTool("pdftotext", {"-bbox", pdf, "-"}));
  std::multimap<std::string, Word> out;
  int page = 0;
  static const QRegularExpression tag(
      R"RE(<page |<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)RE");
  auto it = tag.globalMatch(html);
  while (it.hasNext()) {
    auto m = it.next();
    if (m.captured(0).startsWith("<page")) {
      ++page;
      continue;
    }
    out.emplace(m.captured(5).toStdString(),
                Word{page, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(), m.captured(4).toDouble()});
  }
  return out;
}

// The printable area on the paper and the size of a pel, in points: the test's own reading of
// what Qt makes of an A4 page at the device's resolution.
struct Paper {
  double left = 0, top = 0, pt = 0;  // pt: points per pel
};
Paper PaperOf(int dpi) {
  QPrinter p(QPrinter::ScreenResolution);
  p.setOutputFormat(QPrinter::PdfFormat);
  p.setResolution(dpi);
  p.setPageSize(QPageSize(QPageSize::A4));
  const QRectF r = p.pageRect(QPrinter::DevicePixel);
  const double pt = 72.0 / dpi;
  return Paper{r.left() * pt, r.top() * pt, pt};
}
int DeviceDpi() { return static_cast<int>(QGuiApplication::primaryScreen()->logicalDotsPerInchY() + 0.5); }

class PageOutputTest : public PrintFixture {
 protected:
  void SetUp() override {
    PrintFixture::SetUp();
    ASSERT_TRUE(Open());
    ASSERT_EQ(Print_BeginJob("Report", "QD Report", "COP=1", 8, 0), 1);
    Print_QueryFontMetrics(&rowHeight_, &charWidth_);
    Print_QueryPels(&xPels_, &yPels_);
    area_ = CellAreaOf(Printer().SelectedForm);
    ASSERT_GT(rowHeight_, 0);
    ASSERT_GT(charWidth_, 0);
    paper_ = PaperOf(DeviceDpi());
  }
  // Where the baseline of a page coordinate y lies, in points from the paper's top: the
  // pel row y counted from the bottom of the printable area.
  double BaselineAt(std::int32_t y) const { return paper_.top + (yPels_ - 1 - y) * paper_.pt; }
  double XAt(std::int32_t x) const { return paper_.left + x * paper_.pt; }
  // The page coordinates of a cell's column start and row baseline (the cells keep the
  // paper's margins, inside the printable area).
  std::int32_t CellX(std::int32_t column) const { return area_.left + column * charWidth_; }
  std::int32_t CellY(std::int32_t row) const { return area_.bottom + area_.height - row * rowHeight_; }
  // A word sits on a baseline when the baseline crosses its box in its lower part.
  static void ExpectOnBaseline(const Word& w, double baseline, const std::string& what) {
    EXPECT_LT(w.yMin, baseline) << what;
    EXPECT_LT(baseline, w.yMax) << what;
    EXPECT_LT(w.yMax - baseline, (w.yMax - w.yMin) * 0.35) << what;
  }
  std::int32_t rowHeight_ = 0, charWidth_ = 0, xPels_ = 0, yPels_ = 0;
  CellArea area_;
  Paper paper_;
};

TEST_F(PageOutputTest, APageTakesItsRowsOfLinesAndTheNextLineOpensPageTwoAtRowOne) {
  short cols = 0, rows = 0;
  EXPECT_EQ(Print_GetColsRows(&cols, &rows), 0);
  EXPECT_EQ(rows, (area_.height - rowHeight_ / 3) / rowHeight_);
  EXPECT_EQ(cols, area_.width / charWidth_);
  for (short r = 1; r <= rows; ++r) ASSERT_EQ(Print_Print(("Ln" + std::to_string(r)).c_str()), 1) << r;
  EXPECT_EQ(Print_Print(("Ln" + std::to_string(rows + 1)).c_str()), 2);
  EXPECT_EQ(Print_Print("Next"), 2);
  ASSERT_EQ(Print_EndJob(), 1);
  const auto words = Words(PdfPath());
  struct Case {
    std::string word;
    int page;
    short row;
  } cases[] = {{"Ln1", 1, 1}, {"Ln2", 1, 2}, {"Ln" + std::to_string(rows), 1, rows}, {"Ln" + std::to_string(rows + 1), 2, 1}, {"Next", 2, 2}};
  for (const Case& c : cases) {
    auto it = words.find(c.word);
    ASSERT_NE(it, words.end()) << c.word;
    EXPECT_EQ(it->second.page, c.page) << c.word;
    ExpectOnBaseline(it->second, BaselineAt(CellY(c.row)), c.word);
    // Every line starts one column in.
    EXPECT_NEAR(it->second.xMin, XAt(CellX(1)), 0.05) << c.word;
  }
  // Rows lie one row height apart, exactly.
  EXPECT_NEAR(words.find("Ln2")->second.yMax - words.find("Ln1")->second.yMax, rowHeight_ * paper_.pt, 0.01);
}

// Printers cut what lies nearer the edge than a few millimetres: the first and the last
// row and column of cells keep 12 mm from every edge of an A4 page (they once began at the
// PDF page's 4 to 5 mm).
TEST_F(PageOutputTest, TheCellsKeepTwelveMillimetresFromEveryEdge) {
  short cols = 0, rows = 0;
  ASSERT_EQ(Print_GetColsRows(&cols, &rows), 0);
  Print_PrintColRow(0, 1, "TopLeft", 0);
  Print_PrintColRow(cols, rows, "BottomRight", 2);
  ASSERT_EQ(Print_EndJob(), 1);
  const auto words = Words(PdfPath());
  const double margin = 12 * 72 / 25.4, width = 595.28, height = 841.89;
  ASSERT_EQ(words.count("TopLeft"), 1u);
  ASSERT_EQ(words.count("BottomRight"), 1u);
  const Word first = words.find("TopLeft")->second, last = words.find("BottomRight")->second;
  EXPECT_GE(first.xMin, margin);
  EXPECT_GE(first.yMin, margin);
  EXPECT_LE(last.xMax, width - margin);
  EXPECT_LE(last.yMax, height - margin);
  EXPECT_LT(first.xMin, margin + 2 * 72 / 25.4) << "and not much more";
}

TEST_F(PageOutputTest, TextsArePlacedAtCellsAndPositionsByTheirAlignment) {
  std::int32_t x = 200, y = 400;
  EXPECT_EQ(Print_PrintColRow(70, 5, "End70", 2), 1);
  EXPECT_EQ(Print_PrintColRow(10, 7, "Five", 5), 1);
  EXPECT_EQ(Print_PrintColRow(40, 9, "Centred", 1), 1);
  EXPECT_EQ(Print_PelColRow(100, 300, "Pel", 0), 1);
  EXPECT_EQ(Print_PrintAt(&x, &y, "At", 0), 1);
  EXPECT_EQ(x, 200);
  EXPECT_EQ(y, 400);
  ASSERT_EQ(Print_EndJob(), 1);
  const auto words = Words(PdfPath());
  auto get = [&](const char* w) {
    auto it = words.find(w);
    EXPECT_NE(it, words.end()) << w;
    return it == words.end() ? Word{} : it->second;
  };
  const Word end = get("End70"), five = get("Five"), centred = get("Centred"), pel = get("Pel"), at = get("At");
  EXPECT_NEAR(end.xMax, XAt(CellX(70)), 0.3);
  ExpectOnBaseline(end, BaselineAt(CellY(5)), "End70");
  EXPECT_NEAR(five.xMin, XAt(CellX(10)), 0.05);
  ExpectOnBaseline(five, BaselineAt(CellY(7)), "Five");
  EXPECT_NEAR((centred.xMin + centred.xMax) / 2, XAt(CellX(40)), paper_.pt);
  EXPECT_NEAR(pel.xMin, XAt(100), 0.05);
  ExpectOnBaseline(pel, BaselineAt(yPels_ - 300), "Pel");
  EXPECT_NEAR(at.xMin, XAt(200), 0.05);
  ExpectOnBaseline(at, BaselineAt(400), "At");
}

// The darkest row of a grey picture between two columns, and how far the dark run goes.
struct Rule {
  int row = -1, from = -1, to = -1;
};
Rule FindRule(const std::string& pgm) {
  // Binary PGM: "P5\n<w> <h>\n255\n" then the pixels.
  int w = 0, h = 0, max = 0, at = 0;
  if (std::sscanf(pgm.c_str(), "P5 %d %d %d%n", &w, &h, &max, &at) != 3) return {};
  const auto* px = reinterpret_cast<const unsigned char*>(pgm.data() + at + 1);
  Rule best;
  int bestRun = 0;
  for (int y = 0; y < h; ++y) {
    int first = -1, last = -1, n = 0;
    for (int x = 0; x < w; ++x)
      if (px[y * w + x] < 128) {
        if (first < 0) first = x;
        last = x;
        ++n;
      }
    if (n > bestRun) {
      bestRun = n;
      best = Rule{y, first, last};
    }
  }
  return best;
}

TEST_F(PageOutputTest, ALineRunsAlongTheBaselinesOfItsCells) {
  EXPECT_NE(Print_DrawLine(0, 5, 80, 5, 0), 0);
  ASSERT_EQ(Print_EndJob(), 1);
  EXPECT_EQ(Print_DrawLine(0, 5, 80, 5, 0), 0) << "outside a job nothing is drawn";
  const std::string base = (home_.install() / "page").string();
  RunTool("pdftoppm", {"-r", std::to_string(DeviceDpi()), "-gray", "-singlefile", PdfPath(), base});
  const Rule rule = FindRule(testing_support::ReadFileBytes(base + ".pgm"));
  const double pelsPerPoint = 1 / paper_.pt;
  EXPECT_NEAR(rule.row, BaselineAt(CellY(5)) * pelsPerPoint, 1.0);
  EXPECT_NEAR(rule.from, XAt(CellX(0)) * pelsPerPoint, 1.0);
  EXPECT_NEAR(rule.to, XAt(CellX(80)) * pelsPerPoint, 1.5);
}

TEST_F(PageOutputTest, OutsideAJobNothingIsDrawnAndTheQueriesGiveWhatWasMeasured) {
  short cols = 0, rows = 0;
  Print_GetColsRows(&cols, &rows);
  ASSERT_EQ(Print_EndJob(), 1);
  short c2 = 0, r2 = 0;
  EXPECT_EQ(Print_GetColsRows(&c2, &r2), 1);
  EXPECT_EQ(c2, cols);
  EXPECT_EQ(r2, rows);
  EXPECT_EQ(Print_PrintColRow(1, 1, "nowhere", 0), 1);
  EXPECT_EQ(Print_DrawLineAt(0, 0, 10, 10, 0), 0);
  std::int32_t d[8] = {};
  Print_GetPageDims(&d[0], &d[1], &d[2], &d[3], &d[4], &d[5], &d[6], &d[7]);
  EXPECT_EQ(d[0], 210);
  EXPECT_EQ(d[1], 297);
  EXPECT_LT(d[2], d[4]);
  EXPECT_LT(d[3], d[5]);
  EXPECT_EQ(d[6], xPels_);
  EXPECT_EQ(d[7], yPels_);
  EXPECT_EQ(RunTool("pdftotext", {PdfPath(), "-"}).find("nowhere"), std::string::npos);
}

}  // namespace
