/*
 * Checks the month grid that CalendarLayout builds, the colour chosen for a day and the place of a
 * frame put on the pointer. The grid tests lay out a month, then read its cells by row and column,
 * both counted from 1. Two helpers serve them: one finds a day by its text, the other checks the
 * navigation cells at the end of row 6. The colour and placement tests use plain tables of inputs
 * and results and need no grid.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/CalendarGrid.h"

namespace {

// Where day n lies: row and column, or (0, 0) when it is not in the grid.
std::pair<int, int> CellOfDay(const CalendarGrid& g, int day) {
  // ownerDraw marks the day cells and must be tested first: std::stoi throws on a blank or a "<<".
  for (int r = 1; r <= kCalendarRows; ++r)
    for (int c = 1; c <= kCalendarColumns; ++c)
      if (g.at(r, c).ownerDraw && std::stoi(GuiStrTrim(g.at(r, c).text).str()) == day) return {r, c};
  return {0, 0};
}

void ExpectNavigationCells(const CalendarGrid& g, const std::string& label) {
  const char* nav[] = {"<<", "<", "?", ">", ">>"};
  for (int c = 0; c < 5; ++c) {
    const CalendarCell& cell = g.at(6, 3 + c);
    EXPECT_EQ(cell.text, String(nav[c])) << label << " column " << 3 + c;
    EXPECT_FALSE(cell.disabled) << label;
    EXPECT_FALSE(cell.ownerDraw) << label;
  }
}

}  // namespace

// Six leading blanks and 31 days take 37 cells, five full rows and two more, so day 31 lands in
// row 6, column 2, just before "<<" in column 3.
TEST(CalendarGrid, MayNineteenNinetyNineFillsTheGridUpToTheNavigation) {
  // May 1999 begins on a Saturday and has 31 days: the longest run the grid must hold.
  const CalendarGrid g = CalendarLayout(1999, 5);
  EXPECT_EQ(g.title, String("May 1999"));
  EXPECT_EQ(CellOfDay(g, 1), std::make_pair(1, 7));
  EXPECT_EQ(CellOfDay(g, 2), std::make_pair(2, 1));
  EXPECT_EQ(CellOfDay(g, 31), std::make_pair(6, 2));
  EXPECT_EQ(g.at(6, 2).text, String("31"));
  EXPECT_EQ(g.at(1, 7).text, String("  1"));
  EXPECT_EQ(g.at(2, 3).text, String("  4"));
  EXPECT_EQ(g.at(3, 2).text, String("10"));
  ExpectNavigationCells(g, "May 1999");
  for (int c = 1; c <= 6; ++c) {
    EXPECT_EQ(g.at(1, c).text, String(" ")) << "leading blank " << c;
    EXPECT_TRUE(g.at(1, c).disabled);
    EXPECT_FALSE(g.at(1, c).ownerDraw);
  }
  EXPECT_EQ(g.selectedRow, 1);
  EXPECT_EQ(g.selectedColumn, 1);
}

TEST(CalendarGrid, MonthBeginningOnSundayParksTheSelectionInTheLastRow) {
  // February 1998 begins on a Sunday with 28 days: rows 1 to 4 exactly.
  const CalendarGrid g = CalendarLayout(1998, 2);
  EXPECT_EQ(g.title, String("February 1998"));
  EXPECT_EQ(CellOfDay(g, 1), std::make_pair(1, 1));
  EXPECT_EQ(CellOfDay(g, 28), std::make_pair(4, 7));
  for (int r = 5; r <= 6; ++r)
    for (int c = 1; c <= 2; ++c) {
      EXPECT_EQ(g.at(r, c).text, String(" ")) << r << "," << c;
      EXPECT_TRUE(g.at(r, c).disabled) << r << "," << c;
    }
  // Day 1 occupies (1, 1) here, so the selection cannot rest there as it does in May 1999.
  EXPECT_EQ(g.selectedRow, 6);
  EXPECT_EQ(g.selectedColumn, 2);
  ExpectNavigationCells(g, "February 1998");
}

TEST(CalendarGrid, EveryMonthKeepsDaysOutOfTheNavigationCells) {
  for (int year : {0, 1900, 1999, 2000, 2024, 2026, 9999})
    for (int month = 1; month <= 12; ++month) {
      const CalendarGrid g = CalendarLayout(static_cast<short>(year), static_cast<short>(month));
      const std::string label = std::to_string(year) + "-" + std::to_string(month);
      ExpectNavigationCells(g, label);
      int days = 0;
      for (const CalendarCell& cell : g.cells) days += cell.ownerDraw ? 1 : 0;
      // Year 0 counts as a leap year by this rule, since 0 % 400 is 0; 1900 does not, 2000 does.
      EXPECT_EQ(days, month == 2 ? ((year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) ? 29 : 28)
                                 : (month == 4 || month == 6 || month == 9 || month == 11) ? 30 : 31)
          << label;
      // The selection must rest on a blank cell, neither a day nor a navigation cell.
      EXPECT_FALSE(g.at(g.selectedRow, g.selectedColumn).ownerDraw) << label;
      EXPECT_EQ(GuiStrTrim(g.at(g.selectedRow, g.selectedColumn).text), String("")) << label;
    }
}

TEST(CalendarGrid, DayColours) {
  struct Case {
    int column;
    const char* text;
    short marked;
    std::uint32_t colour;
  };
  // The marked day's colour wins over the column's: "  3" in column 1 is 0x800000 while 9 is
  // marked, but 0x008000 once 3 is.
  const Case cases[] = {
      {1, "  3", 9, 0x800000}, {7, "  9", 3, 0x0000FF}, {4, "12", 3, 0x000000},
      {1, "  3", 3, 0x008000}, {7, "31", 31, 0x008000}, {3, "15", 15, 0x008000},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CalendarDayColour(c.column, c.text, c.marked), c.colour) << c.column << " \"" << c.text << "\"";
}

// The corner is the pointer less half the frame, held at the edges: 50 - 100 gives 0, and 1000 -
// 100 = 900 becomes 1024 - 201 = 823. The limit is no plain cap at 823: 924 + 100 just reaches
// 1024 and keeps 824, while 925 gives 823.
TEST(CalendarGrid, PlacedOnThePointerWithinTheScreen) {
  struct Case {
    int px, py;
    CalendarPoint expected;
  };
  // A 201 x 150 frame on a 1024 x 768 screen: halves of 100 and 75.
  const Case cases[] = {
      {500, 400, {400, 325}},  {1000, 400, {823, 325}}, {50, 400, {0, 325}},
      {500, 750, {400, 618}},  {500, 10, {400, 0}},     {924, 693, {824, 618}},
      {925, 694, {823, 618}},
  };
  for (const Case& c : cases) {
    const CalendarPoint p = CalendarPlaceOnPointer(c.px, c.py, 1024, 768, 201, 150);
    EXPECT_EQ(p.x, c.expected.x) << c.px << "," << c.py;
    EXPECT_EQ(p.y, c.expected.y) << c.px << "," << c.py;
  }
}
