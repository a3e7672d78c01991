#pragma once
// Report work files: a builder writes a report line by line, one tagged field per text line
// ("O5", "NTotal", "T12.50", "^"); the reader turns the fields between two "^" lines into one
// report line. Every work file and the report list profile of a run lie in the run's own
// folder, so that two programs that run reports at once never empty, read or delete each
// other's files.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/gui/core/String.h"
#include "reports/RunState.h"

inline constexpr const char* kTransactionsWorkFile = "qdreport.tmp";
inline constexpr const char* kBudgetWorkFile = "qdrepbud.tmp";
inline constexpr const char* kChequeWorkFile = "qdrepchk.tmp";
inline constexpr const char* kUnclearedWorkFile = "qdrepclr.tmp";
inline constexpr const char* kFeesWorkFile = "qdrepfee.tmp";
inline constexpr const char* kSummaryWorkFile = "qdrepsum.tmp";
inline constexpr const char* kReportListProfile = "qdrepini.ini";
// The work file of a subtotal grouping (8 to 15); nullptr for any other grouping.
const char* SubtotalWorkFile(short grouping);
// The file a Transactions report with this grouping reads.
const char* TransactionsWorkFileOf(short grouping);

// Where the files of the run lie: a folder of this process's own ("reports.<pid>") while a
// run holds one, the current directory otherwise.
String ReportRunFile(const String& name);
bool ReportRunFileExists(const String& name);
void ReportRunFileRemove(const String& name);

// The run's folder, made for the length of a run and removed at its end when nothing is
// left in it. Files left by an earlier process of the same number are removed first.
class ReportRunFolder {
 public:
  ReportRunFolder();
  ~ReportRunFolder();
  ReportRunFolder(const ReportRunFolder&) = delete;
  ReportRunFolder& operator=(const ReportRunFolder&) = delete;
  const String& path() const { return path_; }

 private:
  String path_;
};

// What the reader hands over while it reads: the entry the fields go into, each text of a
// widening column, and the end of each report line. LineEnded returns false when no further
// line can be taken (the reading stops, nothing is written beyond the array).
class WorkFileSink {
 public:
  virtual ~WorkFileSink() = default;
  virtual _REPORTLINE& Pending() = 0;
  // The characters the text of a field of tag widens its column to (0: none); the rule
  // alone, asked from any thread.
  virtual short TextWidth(char tag, std::string_view value) const = 0;
  virtual void Widen(char tag, std::string_view value) = 0;
  // The column of tag made at least chars wide (what Widen of texts read elsewhere gave).
  virtual void WidenTo(char tag, short chars) = 0;
  virtual bool LineEnded() = 0;
};

// Reads the run file name to its end, or until bReportCancel is set (tested before each
// line). "U" sections of another grouping than ReportGrouping are skipped to their "^".
// A long file is read in parts on threads of their own at once, the sink given the same
// fields, widths and line ends as one read whole would give it. False when the file cannot
// be opened (it then reads as empty).
bool ReadWorkFile(const String& name, WorkFileSink& sink);
// Files of at least parts * partBytes are read in that many parts; 0 for the reading's own
// choice. Tests put parts' edges where they want them with it; without threads every part
// is left to the array's reading, as when no thread of a part began before its turn.
void WorkFileReadParts(std::size_t parts, std::size_t partBytes, bool threads = true);

// The count of "^" lines in the run file name (0 when it cannot be read): the report lines
// it makes at most, for the room of the line array. The count its writer noted is taken
// while the file is as the writer left it; otherwise the file is read for it.
std::int32_t WorkFileLineEnds(const String& name);
// Notes that the run file name, as it is now, holds ends "^" lines: its writer counted them,
// so that reading the file into the line array reads it once. The count only sizes the
// array's room, which grows when a count falls short.
void WorkFileNoteLineEnds(const String& name, std::int32_t ends);

// A number field as the reader takes it: GuiVal's reading of value cut to a short toward
// zero (saturated).
short WorkFileNumber(std::string_view value);

// Puts value into a text field of a report line: cut to the field's capacity, never inside a
// UTF-8 sequence, zero-ended.
void CopyField(char* field, std::size_t capacity, std::string_view value);
template <std::size_t N>
void CopyField(char (&field)[N], std::string_view value) { CopyField(field, N, value); }
