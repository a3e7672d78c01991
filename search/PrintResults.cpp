// tPrintSearch, the find window's print worker: the options the form shows, every line of
// the result list, one printed line each in the style of its state code and with its split
// mark, and below them the hits and the total as the window shows them. Rows count from 1 at
// the top of the printable area, columns from 0 at its left edge.
#include "search/PrintResults.h"

#include <algorithm>
#include <string>

#include "balances/ListLines.h"
#include "search/Bulk.h"
#include "search/Outside.h"
#include "search/ResultLines.h"
#include "search/Search.h"
#include "search/Worker.h"
#include "store/LanguageText.h"

namespace {

constexpr std::int32_t kTextDate = 138, kTextNumber = 291, kTextPayee = 292, kTextAmount = 372, kTextCard = 151,
                       kTextAccount = 191, kTextField = 541, kTextStatus = 928, kTextPeriod = 300,
                       kTextSearch = 452, kTextCase = 560, kTextExact = 546, kTextOmit = 562, kTextYes = 544,
                       kTextNo = 9801, kTextTitle = 540, kTextPage = 298, kTextPrinting = 276, kTextWait = 527;
constexpr short kFirstRowPage1 = 16, kFirstRowLater = 5, kHeadingRowPage1 = 13, kHeadingRowLater = 3;
constexpr short kValueColumn = 25;

enum Alignment : short { kAlignStart = 0, kAlignEnd = 2 };

struct Column {
  std::int32_t heading;
  short position;
  short alignment;
};

// The first n characters of a text, never a part of one.
String CharactersLeft(const String& text, short n) {
  const std::string& bytes = text.str();
  std::size_t at = 0;
  for (short count = 0; at < bytes.size() && count < n; ++count) {
    ++at;
    while (at < bytes.size() && (static_cast<unsigned char>(bytes[at]) & 0xC0) == 0x80) ++at;
  }
  return String(bytes.substr(0, at));
}

class ResultsPrint {
 public:
  ResultsPrint(const ResultPrinter& printer, const String& font) : p_(printer), font_(font) {}

  void Begin() {
    p_.setFont(font_);
    p_.colsRows(&cols_, &rows_);
    // The widths' minimums stay: the list draws with them from now on.
    ResultLayoutData& layout = Search().ResultLayout;
    layout.sNumberLen = std::max<short>(layout.sNumberLen, 4);
    layout.sPayeeLen = std::max<short>(layout.sPayeeLen, 11);
    layout.sAmountLen = std::max<short>(layout.sAmountLen, 6);
    payeeLen_ = layout.sPayeeLen;
    columns_[0] = {kTextDate, 1, kAlignStart};
    columns_[1] = {kTextNumber, 16, kAlignStart};
    columns_[2] = {kTextPayee, static_cast<short>(layout.sNumberLen + 20), kAlignStart};
    columns_[3] = {kTextAmount, static_cast<short>(cols_ - 1), kAlignEnd};
    // The split mark ends two columns before the amount's widest text, as in the list.
    splitColumn_ = static_cast<short>(cols_ - 1 - (layout.sAmountLen + 1) - 2);
    Progress();
    Header();
    Headings(kHeadingRowPage1);
    row_ = kFirstRowPage1;
  }

  // One result line on the current row, on a new page when this one is full.
  void Line(const String& text) {
    if (row_ > rows_) NextPage();
    _LBBOOKITEMS items;
    ParseSubItemText(text, &items);
    style_ = StyleOf(items.sMark, style_);
    p_.setFont(font_ + String(" ") + style_);
    const String texts[] = {items.szDate, GuiStrTrim(items.szNumber), GuiStrTrim(CharactersLeft(items.szPayee, payeeLen_)),
                            GuiStrTrim(items.szAmount)};
    for (int i = 0; i < 4; ++i)
      if (!texts[i].IsEmpty()) p_.printColRow(columns_[i].position, row_, texts[i], columns_[i].alignment);
    if (!GuiStrTrim(items.szBalance).IsEmpty()) p_.printColRow(splitColumn_, row_, GuiStrTrim(items.szBalance), kAlignEnd);
    ++row_;
  }

  // Below the last line, after a blank row: the hits and the total the window shows.
  void Totals(const String& hits, const String& total) {
    ++row_;
    if (row_ > rows_) NextPage();
    p_.setFont(font_);
    p_.printColRow(1, row_, hits, kAlignStart);
    p_.printColRow(static_cast<short>(cols_ - 1), row_, total, kAlignEnd);
    ++row_;
  }

 private:
  static String StyleOf(short state, const String& before) {
    switch (state) {
      case kStateOpen: case kStateCleared: return String("");
      case kStateDeleted: case kStateClearedDeleted: return String("Strikeout");
      case kStateVoided: return String("Underscore");
      case kStatePostdated: return String("Italic");
      case kStatePostdatedDeleted: return String("Italic,Strikeout");
      default: return before;
    }
  }

  void Progress() const {
    DLG_Repl()[kHint].SetText(StrFromTable(kTextPrinting) + String("..") + GuiStr(page_) + String(". ") +
                              StrFromTable(kTextWait));
  }

  void Option(short row, std::int32_t label, const String& value) {
    p_.printColRow(1, row, StrFromTable(label) + String(":"), kAlignStart);
    p_.printColRow(kValueColumn, row, value, kAlignStart);
  }
  String YesNo(USHORT box) const { return StrFromTable(DLG_Repl()[box].GetCheck() ? kTextYes : kTextNo); }

  void Header() {
    const SearchState& s = Search();
    _WINDOW& form = DLG_Repl();
    const String title = String("Quondar - ") + StrFromTable(kTextTitle);
    p_.printColRow(static_cast<short>(cols_ / 2 - TextCharacters(title) / 2), 1, title, kAlignStart);
    Option(3, kTextCard, s.FolderName);
    Option(4, kTextAccount, GuiStrTrim(s.CurAccount.szAccount));
    Option(5, kTextField, form[kField].GetText());
    Option(6, kTextStatus, form[kStatus].GetText());
    Option(7, kTextPeriod, form[kFromDate].GetText() + String(" - ") + form[kToDate].GetText());
    Option(8, kTextSearch, form[kValue].GetText());
    Option(9, kTextCase, YesNo(kCaseSensitive));
    Option(10, kTextExact, YesNo(kExactMatch));
    Option(11, kTextOmit, YesNo(kOmitSplits));
  }

  void Headings(short row) {
    for (const Column& c : columns_) p_.printColRow(c.position, row, StrFromTable(c.heading), c.alignment);
  }

  void NextPage() {
    ++page_;
    p_.newPage();
    if (pace_.due()) Progress();
    p_.printColRow(static_cast<short>(cols_ - 1), 1, StrFromTable(kTextPage) + String(" ") + GuiStr(page_), kAlignEnd);
    Headings(kHeadingRowLater);
    row_ = kFirstRowLater;
  }

  const ResultPrinter& p_;
  String font_;
  short cols_ = 0, rows_ = 0, page_ = 1, row_ = 1, payeeLen_ = 0, splitColumn_ = 0;
  Column columns_[4]{};
  String style_{""};
  ProgressPace pace_;  // a long list prints hundreds of pages a second
};

}  // namespace

void tPrintSearch() {
  const SearchState& s = Search();
  const ResultPrinter& printer = Outside().printer;
  const String font = GuiGetFont(&DLG_Repl()[kResults]);
  if (printer.beginJob() == 0) return;  // the printer functions have told the user why
  QueueHelpHook hook;
  ResultsPrint job(printer, font);
  job.Begin();
  const HWND list = WinWindowFromID(ReplHandle(), kResults);
  for (LONG i = 0; i < WinQueryLboxCount(list); ++i) {  // Clear may empty it meanwhile
    if (s.bStopThread != 0) {
      DLG_Repl()[kHint].SetText(String(""));
      printer.abortJob();
      DLG_Repl()[kHint].SetText(String(""));
      return;
    }
    job.Line(String(WinQueryLboxItemString(list, i)));
  }
  job.Totals(DLG_Repl()[kHits].GetText(), DLG_Repl()[kTotal].GetText());
  DLG_Repl()[kHint].SetText(String(""));
  printer.resetFont();
  printer.endJob();
}
