// Reading a work file into the report line array: heading lines first, then the report lines
// with a page break and a page heading whenever a page of ReportLinesPerPage rows is full.
#include "reports/builders/ReportLines.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <stdexcept>
#include <string_view>

#include "platform/gui/core/Date.h"
#include "platform/gui/core/Scaled.h"
#include "reports/RunState.h"
#include "reports/builders/Utilities.h"
#include "reports/builders/WorkFiles.h"
#include "reports/preview/PreviewWindows.h"
#include "shared/profile/Profile.h"
#include "store/LanguageText.h"

namespace {

constexpr std::int32_t kFreeAhead = 10;  // a page break adds five entries within one line
constexpr std::int32_t kGrowStep = 100;
// Lines read between two moves of the gauge: a line takes less time than reading the clock
// that paces the gauge's window.
constexpr std::int32_t kGaugeLines = 16;

enum Text : std::int32_t {
  kTextType = 3, kTextMonthBase = 21, kTextMonth = 42, kTextCategory = 110, kTextClass = 114,
  kTextNumber = 139, kTextDate = 138, kTextAccount = 191, kTextReading = 274, kTextLines = 275,
  kTextBudget = 287, kTextEnding = 288, kTextDifference = 289, kTextPayee = 290, kTextCode = 291,
  kTextDescription = 292, kTextMemo = 293, kTextCleared = 294, kTextPage = 298, kTextPrintedOn = 301,
  kTextAmount = 372,
};

// Code points of a UTF-8 text: the characters a column shows.
short CharCount(std::string_view s) {
  short n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

short* WidthOf(char tag) {
  switch (tag) {
    case 'N': return &WidthCode;
    case 'P': return &WidthPayee;
    case 'M': return &WidthMemo;
    case 'L': return &WidthCat;
    case 'Y': return &WidthAcct;
    case 'T': return &WidthAmount;
    default: return nullptr;
  }
}

// An entry as it is before anything is read into it (as BuildResetStruct leaves it).
const _REPORTLINE& BlankLine() {
  static const _REPORTLINE blank = [] {
    _REPORTLINE e;
    e.nState = kLineDetail;
    for (char* f : {e.szDate, e.szCode, e.szInfo, e.szMemo, e.szCat, e.szClr, e.szAcct, e.szAmount}) f[0] = ' ';
    return e;
  }();
  return blank;
}

// Makes room for kFreeAhead more entries; false when memory gives out or the count would
// pass what 32 bits hold.
bool Reserve() {
  const std::size_t size = ReportLines.size(), room = ReportLines.capacity();
  if (size + kFreeAhead <= room) return true;
  if (size > static_cast<std::size_t>(INT32_MAX - kFreeAhead - kGrowStep)) return false;
  try {
    // The room made for the file's lines is filled before it grows: a growth copies every
    // line made so far. Beyond it room is made in doublings.
    ReportLines.reserve(std::max(size + kFreeAhead + kGrowStep, room * 2));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

void SetText(char* field, std::size_t capacity, const String& text) { CopyField(field, capacity, text.view()); }
#define QD_SET(entry, member, text) SetText((entry).member, sizeof((entry).member), (text))

// The array as it is built: its last entry is the pending one, which the fields read go
// into; row_ is the row it will take on its page. Every entry is made once, at the end of the
// array, where the fields are read into it while its memory is in the cache.
class LineArrayBuilder final : public WorkFileSink {
 public:
  explicit LineArrayBuilder(String printedOn) : printedOn_(std::move(printedOn)) {}
  // lines: the report lines the file holds, as far as known, room made for them at once.
  void Begin(std::int32_t lines);
  _REPORTLINE& Pending() override { return ReportLines.back(); }
  short TextWidth(char tag, std::string_view value) const override;
  void Widen(char tag, std::string_view value) override;
  void WidenTo(char tag, short chars) override;
  bool LineEnded() override;
  void Finish();
  void FillLastPage();

 private:
  void PageBreak();
  // Adds an entry of that state (blank texts) taking rows rows of its page; room made before.
  _REPORTLINE& Put(short state, std::int32_t rows) {
    ReportLines.push_back(BlankLine());
    _REPORTLINE& e = ReportLines.back();
    e.nState = state;
    row_ += rows;
    ++ReportLineCount;
    return e;
  }
  // Takes the pending entry off the end: a page break goes before it.
  _REPORTLINE TakePending() {
    const _REPORTLINE e = ReportLines.back();
    ReportLines.pop_back();
    --ReportLineCount;
    return e;
  }
  String printedOn_;
  std::int32_t row_ = 5, page_ = 1;
  bool breakDue_ = false;  // the last line filled the page: the break comes before the next
  std::int32_t gaugeSteps_ = 0;  // the lines read since the gauge last moved
  std::int64_t linesRead_ = 0, linesToRead_ = 0;  // of the work file's "^" lines
  // The account heading line read last ("Account: Current"), repeated over its totals when a
  // page break separates them.
  const String accountLabel_ = StrFromTable(kTextAccount) + String(":");
  _REPORTLINE account_{};
  bool haveAccount_ = false;
  _REPORTLINE heading_{};  // the column heading line
};

void LineArrayBuilder::Begin(std::int32_t lines) {
  linesRead_ = 0;
  linesToRead_ = lines;
  // Each page adds its break and heading lines; a room too small only grows later.
  const std::int32_t perPage = std::max<std::int32_t>(ReportLinesPerPage - 5, 1);
  const std::int64_t room = static_cast<std::int64_t>(lines) + (lines / perPage + 2) * 6 + 4 * kGrowStep;
  // A report read again (an option changed, the same account) takes the room it had, whose
  // memory needs no new pages; a room much larger goes, so that a short report does not
  // keep a long one's memory.
  const auto had = static_cast<std::int64_t>(ReportLines.capacity());
  if (had >= room && had <= room + room / 8) {
    ReportLines.clear();
    ReportLineCount = 0;
  } else {
    ReportLinesFree();
  }
  try {
    ReportLines.reserve(static_cast<std::size_t>(room));
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  QD_SET(Put(kLineTitle, 0), szInfo, ReportTitle);
  QD_SET(Put(kLineSubtitle, 0), szInfo, ReportSubtitle);
  QD_SET(Put(kLineBlank, 0), szInfo, String(" "));
  Put(kLineHeading, 0);
  BuildReadFileAddHeader(3);
  heading_ = ReportLines[3];
  Put(kLineDetail, 0);
}

short LineArrayBuilder::TextWidth(char tag, std::string_view value) const {
  if (!WidthOf(tag)) return 0;
  // An amount or a number (tags N and T) does not set its column's width; every other text
  // does, one that starts with a digit too ("7 Eleven Downtown Store").
  const bool number = tag == 'N' || tag == 'T';
  return !number || WorkFileNumber(value) == 0 ? CharCount(value) : 0;
}

void LineArrayBuilder::Widen(char tag, std::string_view value) {
  short* width = WidthOf(tag);
  // A text of no more bytes than its column is wide cannot widen it: most texts are such.
  if (!width || static_cast<std::int64_t>(value.size()) <= *width) return;
  *width = mmax(*width, TextWidth(tag, value));
}

void LineArrayBuilder::WidenTo(char tag, short chars) {
  if (short* width = WidthOf(tag)) *width = mmax(*width, chars);
}

bool LineArrayBuilder::LineEnded() {
  if (!Reserve()) return false;
  const _REPORTLINE& ended = ReportLines.back();
  const bool heading = ended.nState == kLineTotal && std::string_view(ended.szCode) == accountLabel_.view();
  if (breakDue_) {
    // The page break goes before this line, now that it is known: a line of an account's
    // totals (the opening, the closing block) opening a page takes the account's name with it.
    const _REPORTLINE line = TakePending();
    breakDue_ = false;
    PageBreak();
    if (!heading && haveAccount_ && (line.nState == kLineTotal || line.nState == kLineTotalRule))
      Put(kLineTotal, 1) = account_;
    Put(kLineDetail, 0) = line;
  }
  if (heading) {
    account_ = ReportLines.back();
    haveAccount_ = true;
  }
  ++row_;
  if (row_ >= ReportLinesPerPage) breakDue_ = true;
  Put(kLineDetail, 0);
  ++linesRead_;
  if (++gaugeSteps_ == kGaugeLines) {
    GaugeShare(linesRead_, linesToRead_);
    gaugeSteps_ = 0;
  }
  return true;
}

void LineArrayBuilder::Finish() {
  // The gauge ends at the share of the lines read (a stop leaves it short of its top).
  if (gaugeSteps_ > 0) GaugeShare(linesRead_, linesToRead_);
  gaugeSteps_ = 0;
  // A page that the last line filled still ends in its break and the next page's heading:
  // they take the pending entry's place (and any fields read after the last line end), a
  // blank pending entry after them.
  if (breakDue_ && Reserve()) {
    TakePending();
    PageBreak();
    Put(kLineDetail, 0);
  }
  breakDue_ = false;
}

void LineArrayBuilder::PageBreak() {
  row_ = 1;
  Put(kLinePageBreak, 0);  // takes no row
  ++page_;
  ++ReportPageNumber;
  _REPORTLINE& heading = Put(kLinePageHeading, 1);
  if (!ReportTitle.IsEmpty()) QD_SET(heading, szInfo, ReportTitle);
  QD_SET(heading, szCode, printedOn_);
  if (bPaginate) {
    char page[64];
    std::snprintf(page, sizeof page, "%s %d", StrFromTable(kTextPage).c_str(), page_);
    QD_SET(heading, szAmount, String(page));
    row_ += 2;
  }
  _REPORTLINE& subtitle = Put(kLineSubtitle, 1);
  if (!ReportSubtitle.IsEmpty()) QD_SET(subtitle, szInfo, ReportSubtitle);
  Put(kLineBlank, 1);
  // The column heading as the first page's: its texts and widths are the same at every page.
  Put(kLineHeading, 1) = heading_;
}

void LineArrayBuilder::FillLastPage() {
  // Each pair takes the pending entry's place, a blank pending entry after it.
  while (row_ + 2 < ReportLinesPerPage && bReportCancel.load() == 0) {
    if (!Reserve()) return;
    TakePending();
    Put(kLineFill, 1);
    Put(kLineBlank, 1);
    Put(kLineDetail, 0);
  }
}

// The stored adjustments of the report type replace the measured widths (never a width 0).
void WidthsStoreAndAdjust() {
  ProfileHandle ini{String(kSettingsProfile)};
  const std::pair<const char*, short> measured[] = {
      {"MaxCode", WidthCode}, {"MaxPayee", WidthPayee}, {"MaxMemo", WidthMemo}, {"MaxCat", WidthCat}, {"MaxAccount", WidthAcct}};
  for (const auto& [key, width] : measured) PrfPutStruct(ini.get(), kWidthsApp, key, &width, 2, 1);
  std::vector<std::pair<const char*, short*>> adjust;
  if (ReportType == kReportBudgets)
    adjust = {{"BudCodeAdjust", &WidthCode}, {"BudPayeeAdjust", &WidthPayee}, {"BudMemoAdjust", &WidthMemo}, {"BudCatAdjust", &WidthCat}};
  else if (ReportType == kReportSummary)
    adjust = {{"SumCodeAdjust", &WidthCode}};
  else
    adjust = {{"AllCodeAdjust", &WidthCode}, {"AllPayeeAdjust", &WidthPayee}, {"AllMemoAdjust", &WidthMemo},
              {"AllCatAdjust", &WidthCat}, {"AllAcctAdjust", &WidthAcct}};
  for (const auto& [key, width] : adjust) {
    std::int16_t stored = 0;
    if (PrfGetStruct(ini.get(), kWidthsApp, key, &stored, 2, 1) == 0 && *width > 0) *width = stored;
  }
}

}  // namespace

String PrintedOnText(double now) {
  return StrFromTable(kTextPrintedOn) + String(": ") + GuiStr(GuiDay(now)) + String(" ") +
         StrFromTable(kTextMonthBase + GuiMonth(now)) + String(" ") + GuiStr(GuiYear(now)) + String(" - ") +
         GuiMediumTime(now);
}

void BuildResetStruct(std::int32_t line) {
  _REPORTLINE& e = ReportLines[static_cast<std::size_t>(line)];
  e.nState = kLineDetail;
  e.nIndent = 0;
  e.nRight = 0;
  for (char* f : {e.szDate, e.szCode, e.szInfo, e.szMemo, e.szCat, e.szClr, e.szAcct, e.szAmount}) {
    f[0] = ' ';
    f[1] = '\0';
  }
}

void BuildReadFileAddHeader(std::int32_t line) {
  _REPORTLINE& e = ReportLines[static_cast<std::size_t>(line)];
  const auto T = [](std::int32_t n) { return StrFromTable(n); };
  const String none("");
  String date, code, info, memo, cat, clr, amount, acct;
  if (ReportType == kReportBudgets) {
    date = T(kTextType), code = T(kTextCategory), info = T(kTextBudget), memo = T(kTextEnding);
    cat = T(kTextDifference), clr = T(kTextMonth), amount = none, acct = none;
  } else if (ReportType == kReportSummary) {
    static constexpr std::int32_t kItem[] = {kTextPayee, kTextCategory, kTextClass, kTextCode};
    date = SummaryItemKind == 1 ? T(kTextType) : none;
    code = SummaryItemKind >= 0 && SummaryItemKind <= 3 ? T(kItem[SummaryItemKind]) : none;
    info = memo = cat = acct = none;
    clr = String(" ");
    amount = T(kTextAmount);
  } else {
    date = T(kTextDate), code = T(ReportType == kReportChequeUsage ? kTextNumber : kTextCode);
    info = T(kTextDescription), memo = T(kTextMemo);
    cat = T(kTextCategory) + String("/") + T(kTextClass), clr = T(kTextCleared);
    amount = T(kTextAmount), acct = T(kTextAccount);
  }
  QD_SET(e, szDate, date);
  QD_SET(e, szCode, code);
  QD_SET(e, szInfo, info);
  QD_SET(e, szMemo, memo);
  QD_SET(e, szCat, cat);
  QD_SET(e, szClr, clr);
  QD_SET(e, szAmount, amount);
  QD_SET(e, szAcct, acct);
  e.nState = kLineHeading;
  WidthCode = mmax(WidthCode, CharCount(code.view()));
  WidthPayee = mmax(WidthPayee, CharCount(info.view()));
  WidthCat = mmax(WidthCat, CharCount(cat.view()));
  WidthMemo = mmax(WidthMemo, CharCount(memo.view()));
  WidthAmount = mmax(WidthAmount, CharCount(amount.view()));
  WidthAcct = mmax(WidthAcct, CharCount(acct.view()));
}

void BuildReadFile() {
  GaugeDir = 1;
  GaugePos = 0;
  LineArrayBuilder builder(PrintedOnText(GuiNow()));
  PreviewScrollToTop();
  ReportPageNumber = 1;
  WidthCode = WidthPayee = WidthMemo = WidthCat = WidthAcct = WidthAmount = 0;
  builder.Begin(WorkFileLineEnds(ReportWorkFile));
  PreviewStatusText(kStatusProgress, StrFromTable(kTextReading) + String("..") + StrFromTable(kTextLines));
  ReadWorkFile(ReportWorkFile, builder);
  builder.Finish();
  ++ReportLinesRevision;
  if (ReportType == kReportTransactions && bFillLastPage && bReportCancel.load() == 0) builder.FillLastPage();
  WidthsStoreAndAdjust();
  Frame1Layout();
  PreviewRepaint();
  // A report built reads as done: the gauge at its top, not at the 0 of one not begun.
  PreviewGaugeColours(true);
  if (bReportCancel.load() == 0) GaugeDone();
  PreviewStatusText(kStatusProgress, String(""));
}
