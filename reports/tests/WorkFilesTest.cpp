// Reading work files into the line array: fields, group sections, the end of the file.
#include <gtest/gtest.h>

#include "platform/gui/core/Scaled.h"
#include "reports/builders/ReportLines.h"
#include "reports/builders/WorkFileOut.h"
#include "reports/builders/WorkFiles.h"
#include "reports/tests/ReportFixture.h"

namespace {

using report_testing::ReportTest;

class WorkFileReading : public ReportTest {
 protected:
  void WriteBytes(const std::string& name, const std::string& bytes) { testing_support::WriteFileBytes(home_.file(name), bytes); }
  void ReadBytes(const std::string& bytes) {
    WriteBytes("qdreport.tmp", bytes);
    ReportWorkFile = "qdreport.tmp";
    BuildReadFile();
  }
};

constexpr std::size_t kReadBlock = 256 * 1024;  // the reading takes the file a block at a time

// The room the line array makes for n report lines at 60 rows a page.
std::size_t RoomOf(std::size_t n) { return n + (n / 55 + 2) * 6 + 400; }

// Writes the lines as a pass does, its count of line ends noted as it closes.
void WriteAsAPass(const std::vector<std::string>& lines) {
  WorkFileOut out{String("qdreport.tmp")};
  for (const std::string& l : lines) out.Line(l);
  ASSERT_TRUE(out.Close());
}

// The detail lines of the array as read.
std::int32_t DetailCount() {
  std::int32_t details = 0;
  for (std::int32_t i = 0; i < ReportLineCount; ++i)
    if (ReportLines[static_cast<std::size_t>(i)].nState == kLineDetail) ++details;
  return details;
}

// The first report line of a file lands in entry 4, after the title, subtitle, blank and
// heading lines.
TEST_F(WorkFileReading, GroupSectionsReachTheArrayOnlyForTheirGrouping) {
  struct Case {
    const char* name;
    short grouping;
    const char* groupLine;
    bool added;
  } cases[] = {
      {"other grouping", 3, "U2", false},
      {"its grouping", 2, "U2", true},
      {"group 0", 3, "U0", true},
      {"negative group", 3, "U-1", true},
  };
  for (const Case& c : cases) {
    ReportGrouping = c.grouping;
    WriteWorkFile("qdreport.tmp", {"O5", c.groupLine, "NTotal", "T12.50", "^", "O0", "PNext", "^"});
    ReportWorkFile = "qdreport.tmp";
    BuildReadFile();
    const _REPORTLINE& first = ReportLines[4];
    if (c.added) {
      EXPECT_EQ(first.nState, kLineTotal) << c.name;
      EXPECT_STREQ(first.szCode, "Total") << c.name;
      EXPECT_STREQ(ReportLines[5].szInfo, "Next") << c.name;
      EXPECT_EQ(ReportLineCount, 7) << c.name;
    } else {
      EXPECT_EQ(first.nState, kLineDetail) << c.name << ": the next line's O sets its own state";
      EXPECT_STREQ(first.szInfo, "Next") << c.name;
      EXPECT_EQ(ReportLineCount, 6) << c.name;
    }
  }
}

TEST_F(WorkFileReading, TheFileEndDecidesTheLastLine) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    short state;
    const char* code;
  } cases[] = {
      {"ends on ^", {"O0", "PA", "^"}, kLineDetail, " "},
      {"fields after the last ^", {"O0", "PA", "^", "O5", "N "}, kLineTotal, " "},
      {"a tag without value", {"O5", "^", "O"}, kLineDetail, " "},
  };
  for (const Case& c : cases) {
    WriteWorkFile("qdreport.tmp", c.lines);
    ReportWorkFile = "qdreport.tmp";
    BuildReadFile();
    const _REPORTLINE& last = ReportLines[static_cast<std::size_t>(ReportLineCount - 1)];
    EXPECT_EQ(last.nState, c.state) << c.name;
    EXPECT_STREQ(last.szCode, c.code) << c.name;
    EXPECT_STREQ(last.szInfo, " ") << c.name;
  }
}

TEST_F(WorkFileReading, ValuesKeepTheirBlanksAndStayInsideTheirFields) {
  const std::string longPayee(60, 'x');
  const std::string accented = std::string(31, 'a') + "\xC3\xA9";  // 33 bytes, the last character two
  WriteWorkFile("qdreport.tmp", {"O0", "P  two blanks", "M" + longPayee, "Y" + accented, "Qunknown tag", "", "I3",
                                 "E25", "D01/02/2026", "C X", "^"});
  ReportWorkFile = "qdreport.tmp";
  BuildReadFile();
  const _REPORTLINE& l = ReportLines[4];
  EXPECT_STREQ(l.szInfo, "  two blanks");
  EXPECT_EQ(std::string(l.szMemo), longPayee.substr(0, 25));
  EXPECT_EQ(std::string(l.szAcct), std::string(31, 'a')) << "never cut inside a character";
  EXPECT_EQ(l.nIndent, 3);
  EXPECT_EQ(l.nRight, 25);
  EXPECT_STREQ(l.szDate, "01/02/2026");
  EXPECT_STREQ(l.szClr, " X");
}

TEST_F(WorkFileReading, AMissingFileGivesTheHeadingLinesAndOneBlankLine) {
  ReportWorkFile = "qdrepsum.tmp";
  BuildReadFile();
  ASSERT_EQ(ReportLineCount, 5);
  EXPECT_EQ(report_testing::States(0, 4), (std::vector<short>{kLineTitle, kLineSubtitle, kLineBlank, kLineHeading, kLineDetail}));
  EXPECT_STREQ(ReportLines[0].szInfo, "Quondar");
  EXPECT_STREQ(ReportLines[1].szInfo, "Reports");
}

// Reports far beyond what a 16-bit count holds are read whole.
TEST_F(WorkFileReading, AReportOfMoreThan32767LinesIsReadWhole) {
  ReportLinesPerPage = 20;
  const int n = 40000;
  WriteWorkFile("qdreport.tmp", DetailLines(n));
  ReportWorkFile = "qdreport.tmp";
  BuildReadFile();
  EXPECT_EQ(DetailCount(), n + 1) << "every line and the blank last one";
  EXPECT_STREQ(ReportLines[static_cast<std::size_t>(ReportLineCount - 2)].szInfo, ("Line " + std::to_string(n)).c_str());
  EXPECT_GT(ReportPageNumber, 32767 / 20);
}

// The room of the line array counts the lines that end a report line: a "^" that opens a
// line, the first and the last of the file too, never one inside a value.
TEST_F(WorkFileReading, LineEndsAreTheLinesThatOpenWithACaret) {
  WriteWorkFile("qdreport.tmp", {"^", "O5", "PA^B", "^", "N^", "^x", "", "^"});
  EXPECT_EQ(WorkFileLineEnds("qdreport.tmp"), 4);
  WriteWorkFile("qdreport.tmp", DetailLines(30000));
  EXPECT_EQ(WorkFileLineEnds("qdreport.tmp"), 30000) << "across blocks of the reading";
  EXPECT_EQ(WorkFileLineEnds("missing.tmp"), 0);
}

// A "^" that opens the first line of a block of the reading is counted, one just after it
// (inside a value) is not; the reading takes 256 KiB at a time.
TEST_F(WorkFileReading, ALineEndAtTheEdgeOfABlockIsCountedOnce) {
  constexpr std::size_t kBlock = 256 * 1024;
  for (const std::size_t before : {kBlock - 2, kBlock - 1, kBlock}) {
    // A first line of before bytes with its "\r\n", then the line ends.
    const std::string pad = "P" + std::string(before - 3, 'a');
    WriteWorkFile("qdreport.tmp", {pad, "^", "P^", "^", "^x"});
    EXPECT_EQ(WorkFileLineEnds("qdreport.tmp"), 3) << before;
  }
}

// The room made for the counted lines is filled before the array grows: a growth would
// copy every line read so far (and take twice the memory). Where the count falls short the
// array still grows to hold every line.
TEST_F(WorkFileReading, TheRoomMadeForTheCountedLinesIsFilledBeforeTheArrayGrows) {
  ReportLinesPerPage = 60;
  const int n = 30000;
  WriteWorkFile("qdreport.tmp", DetailLines(n));
  ReportWorkFile = "qdreport.tmp";
  BuildReadFile();
  const std::size_t room = static_cast<std::size_t>(n) + (n / 55 + 2) * 6 + 400;
  EXPECT_LE(ReportLines.capacity(), room);
  ASSERT_GE(ReportLines.size(), static_cast<std::size_t>(ReportLineCount));
  EXPECT_EQ(DetailCount(), n + 1) << "every line and the blank last one";
}

// A report read again takes the room the array had, when that is what it needs or at most an
// eighth more (its memory needs no new pages); a room any larger, or too small, goes.
TEST_F(WorkFileReading, AReportReadAgainTakesTheRoomItHadWithinAnEighthMore) {
  ReportLinesPerPage = 60;
  const auto roomOf = [](std::size_t n) { return n + (n / 55 + 2) * 6 + 400; };
  const auto read = [this](std::size_t n) {
    WriteWorkFile("qdreport.tmp", DetailLines(static_cast<int>(n)));
    ReportWorkFile = "qdreport.tmp";
    BuildReadFile();
    EXPECT_EQ(DetailCount(), static_cast<std::int32_t>(n) + 1) << n;
  };
  constexpr std::size_t kFirst = 9000;
  // The fewest lines whose room and an eighth more reach the first room.
  std::size_t fewest = kFirst;
  while (roomOf(fewest - 1) + roomOf(fewest - 1) / 8 >= roomOf(kFirst)) --fewest;
  const struct {
    std::size_t lines;
    bool kept;
  } cases[] = {{kFirst, true}, {fewest, true}, {fewest - 1, false}, {kFirst + 1, false}};
  for (const auto& c : cases) {
    ReportLinesFree();
    read(kFirst);
    const _REPORTLINE* had = ReportLines.data();
    ASSERT_EQ(ReportLines.capacity(), roomOf(kFirst));
    read(c.lines);
    if (c.kept) {
      EXPECT_EQ(ReportLines.data(), had) << c.lines;
    }
    EXPECT_EQ(ReportLines.capacity(), c.kept ? roomOf(kFirst) : roomOf(c.lines)) << c.lines;
  }
}

// Each line of the file reaches the array whole wherever a block of the reading ends: in
// its text, between its "\r" and its "\n", just after its "\n"; and a line longer than a
// block. The last block ends the file, its last line with or without its end.
TEST_F(WorkFileReading, ALineReadsTheSameWhereverABlockEnds) {
  const std::string tail = "PName\r\n^\r\nO5\r\nNTotal\r\n^\r\n";
  std::vector<std::size_t> befores;
  for (std::size_t b = kReadBlock - tail.size() - 1; b <= kReadBlock + 2; ++b) befores.push_back(b);
  befores.push_back(2 * kReadBlock + 5);  // a first line longer than a block
  for (const std::size_t before : befores) {
    // A first line of before bytes with its "\r\n", then the lines read.
    const std::string pad = "M" + std::string(before - 3, 'a') + "\r\n";
    for (const bool ended : {true, false}) {
      ReadBytes(pad + (ended ? tail : tail.substr(0, tail.size() - 2)));
      ASSERT_EQ(ReportLineCount, 7) << before << (ended ? "" : " without the last line end");
      EXPECT_EQ(std::string(ReportLines[4].szMemo), std::string(25, 'a')) << before;
      EXPECT_STREQ(ReportLines[4].szInfo, "Name") << before;
      EXPECT_EQ(ReportLines[5].nState, kLineTotal) << before;
      EXPECT_STREQ(ReportLines[5].szCode, "Total") << before;
      EXPECT_EQ(ReportLines[6].nState, kLineDetail) << before;
    }
  }
}

TEST_F(WorkFileReading, TheLastLineOfTheFileCountsWithoutItsEnd) {
  struct Case {
    const char* name;
    std::string bytes;
    std::int32_t count;
    short firstState, lastState;  // of entry 4 and of the pending entry
    const char* lastCode;
  } cases[] = {
      {"an empty file", "", 5, kLineDetail, kLineDetail, " "},
      {"a lone ^ without its end", "^", 6, kLineDetail, kLineDetail, " "},
      {"the last ^ without its end", "O5\r\nNTotal\r\n^", 6, kLineTotal, kLineDetail, " "},
      {"a field without its end", "O0\r\n^\r\nO5\r\nNTot", 6, kLineDetail, kLineTotal, "Tot"},
      {"a line end alone", "\n", 5, kLineDetail, kLineDetail, " "},
      {"LF ends alone", "O5\nNTotal\n^\n", 6, kLineTotal, kLineDetail, " "},
  };
  for (const Case& c : cases) {
    ReadBytes(c.bytes);
    ASSERT_EQ(ReportLineCount, c.count) << c.name;
    EXPECT_EQ(ReportLines[4].nState, c.firstState) << c.name;
    const _REPORTLINE& last = ReportLines[static_cast<std::size_t>(ReportLineCount - 1)];
    EXPECT_EQ(last.nState, c.lastState) << c.name;
    EXPECT_STREQ(last.szCode, c.lastCode) << c.name;
  }
  EXPECT_EQ(WorkFileLineEnds("qdreport.tmp"), 1) << "the last file: LF ends alone";
  WriteBytes("qdreport.tmp", "");
  EXPECT_EQ(WorkFileLineEnds("qdreport.tmp"), 0) << "an empty file";
}

// A pass counts the line ends it writes, as the reading counts them, so that the line array
// reads its file once.
TEST_F(WorkFileReading, APassCountsTheLineEndsAsTheReadingDoes) {
  const std::vector<std::string> lines = {"^", "O5", "PA^B", "^", "N^", "^x", "", "^"};
  WriteAsAPass(lines);
  EXPECT_EQ(WorkFileLineEnds("qdreport.tmp"), 4);
  WriteWorkFile("other.tmp", lines);
  EXPECT_EQ(WorkFileLineEnds("other.tmp"), 4);
  {
    WorkFileOut out{String("qdreport.tmp")};
    out.Field('O', "0");
    out.Field('^', "");
    out.Field('^', "x");
    out.Field('P', "^");
    ASSERT_TRUE(out.Close());
  }
  EXPECT_EQ(WorkFileLineEnds("qdreport.tmp"), 2);
}

// A pass writes over the file an earlier one left and ends it with its own last line: a
// shorter report keeps nothing of a longer one, whose bytes are read whole when written anew.
TEST_F(WorkFileReading, AFileWrittenAgainEndsWithItsOwnLastLine) {
  WriteAsAPass(DetailLines(2000));
  const std::string longer = testing_support::ReadFileBytes(home_.file("qdreport.tmp"));
  WriteAsAPass({"O5", "NTotal", "^"});
  EXPECT_EQ(testing_support::ReadFileBytes(home_.file("qdreport.tmp")), "O5\r\nNTotal\r\n^\r\n");
  EXPECT_EQ(WorkFileLineEnds("qdreport.tmp"), 1);
  ReportWorkFile = "qdreport.tmp";
  BuildReadFile();
  EXPECT_EQ(ReportLineCount, 6);
  EXPECT_STREQ(ReportLines[4].szCode, "Total");
  WriteAsAPass(DetailLines(2000));
  EXPECT_EQ(testing_support::ReadFileBytes(home_.file("qdreport.tmp")), longer);
  WriteAsAPass({});
  EXPECT_EQ(testing_support::ReadFileBytes(home_.file("qdreport.tmp")), "");
}

// The room of a pass's file comes from the count its writer noted, at the edges of a 16-bit
// count too; a file written again by another hand is counted again, and a removed one has none.
TEST_F(WorkFileReading, TheRoomOfAPassesFileComesFromItsWritersCount) {
  ReportLinesPerPage = 60;
  for (const int n : {32767, 32768}) {
    WriteAsAPass(DetailLines(n));
    EXPECT_EQ(WorkFileLineEnds("qdreport.tmp"), n);
    ReportLinesFree();
    ReportWorkFile = "qdreport.tmp";
    BuildReadFile();
    EXPECT_EQ(ReportLines.capacity(), RoomOf(static_cast<std::size_t>(n))) << n;
    EXPECT_EQ(DetailCount(), n + 1) << n << ": every line and the blank last one";
    EXPECT_STREQ(ReportLines[static_cast<std::size_t>(ReportLineCount - 2)].szInfo, ("Line " + std::to_string(n)).c_str());
  }
  WriteWorkFile("qdreport.tmp", DetailLines(32767));  // one line fewer than the pass wrote
  EXPECT_EQ(WorkFileLineEnds("qdreport.tmp"), 32767);
  WriteAsAPass(DetailLines(3));
  ReportRunFileRemove("qdreport.tmp");
  EXPECT_EQ(WorkFileLineEnds("qdreport.tmp"), 0);
}

// A report read again into the room it had is the same as one read into new room: nothing of
// the longer texts of the report before stays in its entries.
TEST_F(WorkFileReading, AReportReadAgainIntoItsRoomIsTheSameAsOneReadAnew) {
  ReportLinesPerPage = 60;
  constexpr int kLines = 9000;
  std::vector<std::string> full, bare;
  for (int i = 0; i < kLines; ++i) {
    for (const std::string& f : {std::string(i % 50 == 7 ? "O5" : "O0"), std::string("D01/02/2026"), "N" + std::string(40, 'n'),
                                 "P" + std::string(32, 'p'), "M" + std::string(25, 'm'), "L" + std::string(66, 'l'),
                                 std::string("C X"), "Y" + std::string(32, 'y'), "T" + std::string(32, '9'), std::string("I2"),
                                 std::string("E3"), std::string("^")})
      full.push_back(f);
    for (const char* f : {"O0", "PB", "^"}) bare.push_back(f);
  }
  const auto entries = [] {
    std::vector<std::string> out;
    for (std::int32_t i = 0; i < ReportLineCount; ++i) {
      const _REPORTLINE& l = ReportLines[static_cast<std::size_t>(i)];
      std::string e = std::to_string(l.nState) + "|" + std::to_string(l.nIndent) + "|" + std::to_string(l.nRight);
      for (const char* f : {l.szDate, l.szCode, l.szInfo, l.szMemo, l.szCat, l.szClr, l.szAcct, l.szAmount}) e += std::string("|") + f;
      out.push_back(e);
    }
    return out;
  };
  ReportWorkFile = "qdreport.tmp";
  WriteWorkFile("qdreport.tmp", bare);
  BuildReadFile();
  const std::vector<std::string> anew = entries();
  ReportLinesFree();
  WriteWorkFile("qdreport.tmp", full);
  BuildReadFile();
  const _REPORTLINE* room = ReportLines.data();
  WriteWorkFile("qdreport.tmp", bare);
  BuildReadFile();
  ASSERT_EQ(ReportLines.data(), room) << "read into the room it had";
  EXPECT_EQ(entries(), anew);
}

// A number field reads as GuiVal's reading cut to a short: at the sign, the blanks before it,
// the decimals, the edges of a short and beyond them.
// An entry of the array as text, every field of it.
std::string Shown(const _REPORTLINE& e) {
  return std::to_string(e.nState) + "," + std::to_string(e.nIndent) + "," + std::to_string(e.nRight) + "|" + e.szDate +
         "|" + e.szCode + "|" + e.szInfo + "|" + e.szMemo + "|" + e.szCat + "|" + e.szClr + "|" + e.szAcct + "|" +
         e.szAmount;
}

// The array and the column widths as read.
std::vector<std::string> ArrayRead() {
  std::vector<std::string> read;
  for (std::int32_t i = 0; i < ReportLineCount; ++i) read.push_back(Shown(ReportLines[static_cast<std::size_t>(i)]));
  read.push_back("widths " + std::to_string(WidthCode) + " " + std::to_string(WidthPayee) + " " + std::to_string(WidthMemo) +
                 " " + std::to_string(WidthCat) + " " + std::to_string(WidthAcct) + " " + std::to_string(WidthAmount));
  return read;
}

// A file read in parts at once gives the array and the widths a reading of it whole gives,
// wherever the parts' edges fall: inside a dropped group section (whose "^x" line does not
// end it), just after one, on a kept section, an empty line, CR LF and LF ends, a line end
// with text after its caret, a text that alone widens its column (in one part or another),
// and fields after the last line end; the parts read on threads of their own or, when no
// thread of theirs begins before their turn, by the array's reading.
TEST_F(WorkFileReading, AFileReadInPartsReadsAsOneReadWhole) {
  struct Restore {
    ~Restore() { WorkFileReadParts(0, 0); }
  } restore;
  ReportGrouping = 9;
  std::string body;
  for (int i = 0; i < 40; ++i) {
    const std::string n = std::to_string(i);
    const char* end = i % 3 == 0 ? "\n" : "\r\n";
    body += "O" + std::to_string(i % 6) + end + "DDay " + n + end + "PPayee " + n + end;
    if (i % 7 == 3) body += std::string("U3") + end + "NDropped" + end + "^x" + end + "M" + std::string(30, 'd') + end + "^" + end;
    if (i % 9 == 4) body += std::string("U9") + end + "NKept " + n + end;
    if (i % 5 == 1) body += end;
    if (i % 4 == 1) body += "I" + std::to_string(i % 3 + 1) + end + "E1" + end + "CR" + end;
    if (i == 17) body += "P\xc3\xa4" + std::string(25, 'w') + end;  // widens the payees, in characters
    if (i == 29) body += "L" + std::string(40, 'c') + end;
    if (i == 33) body += std::string("N123456789012345") + end;  // a number: widens nothing
    body += "T" + std::to_string(i * 7) + ".00" + end + (i % 4 == 2 ? "^tail" : "^") + end;
  }
  body += "O5\nNLast";
  for (std::size_t pad = 0; pad < 24; ++pad) {
    const std::string bytes = "M" + std::string(pad, 'p') + "\n^\n" + body;
    WorkFileReadParts(1, 0);
    ReadBytes(bytes);
    const std::vector<std::string> whole = ArrayRead();
    ASSERT_GT(whole.size(), 40u);
    for (const std::size_t parts : {2u, 3u, 4u, 7u, 16u})
      for (const bool threads : {true, false}) {
        WorkFileReadParts(parts, 1, threads);
        ReadBytes(bytes);
        EXPECT_EQ(ArrayRead(), whole) << parts << " parts after a first line of " << pad << (threads ? "" : ", no thread");
      }
  }
  // A stop asked before the reading: no part reads a line, every thread ends.
  bReportCancel = 1;
  WorkFileReadParts(1, 0);
  ReadBytes(body);
  const std::vector<std::string> none = ArrayRead();
  WorkFileReadParts(4, 1);
  ReadBytes(body);
  bReportCancel = 0;
  EXPECT_EQ(ArrayRead(), none);
  EXPECT_EQ(ReportLineCount, 5) << "the heading lines and the blank pending one";
}

TEST(WorkFileNumber, ReadsAsTheAmountReaderCutToAShort) {
  const char* const cases[] = {"", " ", "-", "+", ".", "0", "5", "98", " 1", "   12", "+7", "-7", "007", "-0",
                               "0.99", "-0.99", ".5", "-.5", "12.", "12.75", "-12.75", "1,250.00", "12abc",
                               "abc12", " - 3", "32766", "32767", "32768", "-32767", "-32768", "-32769",
                               "99999", "100000", "-100001", "123456789012345678901234567890",
                               "-123456789012345678901234567890", "32767.9", "-32768.9", "[12.50]", "\t5"};
  for (const char* text : cases)
    EXPECT_EQ(WorkFileNumber(text), GuiVal(String(text)).ToShort()) << '"' << text << '"';
}

}  // namespace
