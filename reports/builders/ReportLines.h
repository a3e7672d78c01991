#pragma once
// The report line array: the current work file read into rows, with the report's title lines,
// a column heading line, page breaks and page headings placed by the rows a printed page
// holds, and the measured width of every variable column.
#include <cstdint>

#include "platform/gui/core/String.h"
#include "store/Frame.h"  // kSettingsProfile

// The column widths' application in the shared settings (kSettingsProfile): the measured
// widths of the last report built, and the widths the Adjust dialog keeps for each family of
// reports.
inline constexpr const char* kWidthsApp = "Report";

// Reads ReportWorkFile into ReportLines (on the preview's thread).
void BuildReadFile();
// Makes entry line the column heading line of ReportType (state 3) and widens the columns.
void BuildReadFileAddHeader(std::int32_t line);
// Starts entry line: state 0, indent 0, right margin 0, every text one blank.
void BuildResetStruct(std::int32_t line);
// The printed-on text of page headings for the date and time given.
String PrintedOnText(double now);
