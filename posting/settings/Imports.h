#pragma once
// Statement imports: OFX and QIF bank statements read into new, unsaved lines of the open
// transaction editor. A statement is read whole and checked before any line is handed over,
// so a damaged file is refused with a message naming its line and adds nothing.
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/core/String.h"
#include "shared/amounts/National.h"
#include "store/TransactionRecord.h"

// One transaction of a statement: the record to hand over, the name of its transaction code
// (empty for none) and the file line it starts on.
struct ImportTransaction {
  _REC rec;
  String code;
  int line = 0;
};

// A statement read: its transactions in file order, or the message that refuses it.
struct ImportResult {
  std::vector<ImportTransaction> items;
  String error;  // the null String when the statement may be imported
  bool stopped = false;  // the user asked the import to stop while it was read
};

// The file's lines without their line ends (LF, CR LF or a lone CR); a last line without one
// counts. A UTF-8 byte-order mark at the start is no part of the first line.
// false when the file cannot be read.
bool ImportReadLines(const String& path, std::vector<std::string>* lines);

// The character sets of the files. QIF names none: a text that is valid UTF-8 is taken as
// it stands (ASCII among it), any other as Windows-1252 (0x80 the euro sign, 0x92 the
// apostrophe), the set Windows programs write such files in. ImportText gives UTF-8 either way.
bool ImportIsUtf8(std::string_view text);
std::string ImportFrom1252(std::string_view text);
std::string ImportText(std::string_view text);

// How a statement amount reads.
enum class AmountRead {
  kRead,
  kNotAnAmount,      // not a number with at most one decimal point and well-placed groups
  kTooLarge,         // longer than any amount the record can hold
  kTooManyDecimals,  // a digit other than 0 beyond the national decimals: never rounded
};

// A statement amount as whole smallest units of the national digit count, in the Scaled
// text form ("-1234" for -12.34 with two decimals): fewer decimals than the national number
// are filled with zeros, more are refused unless they are zeros ("-12.3400" reads, "-12.345"
// does not). ofx: "." and "," are each the decimal point and nothing groups (the OFX form),
// whatever the national settings; else the national separators decide which one groups.
// The one reading of the statement imports and of the QIF converter (QifAmountRead).
AmountRead ImportAmount(const std::string& text, const NationalSettings& national, bool ofx, std::string* units);
// The reason (a text number) that refuses a statement amount read so into units, or 0 when
// it reads and fits the record's amount field (cut to it, it would be another amount).
std::int32_t ImportAmountRefused(AmountRead read, const std::string& units);

// A QIF date field, month/day/year: read by its separators when it has any, else by
// position (two digits each, a blank for 0). 0 a possible date; 1 a month, day or year that
// is impossible (month, day and year still given); 2 no date at all. order places the three
// separated parts (QifDateOrder); a first part of four digits in month-day-year order is
// the year ("2024-01-15").
enum QifDateOrder : short { kQifMonthDayYear = 0, kQifDayMonthYear = 1, kQifYearMonthDay = 2, kQifYearDayMonth = 3 };
int QifDate(const std::string& field, short* year, short* month, short* day, short order = kQifMonthDayYear);

// The readers, run on the import thread; stop is tested between lines.
ImportResult OfxRead(const std::vector<std::string>& lines, const NationalSettings& national,
                     const short* stop);
ImportResult QifRead(const std::vector<std::string>& lines, const NationalSettings& national,
                     const short* stop);

// The refusal "cannot be imported ... Line N: reason" (reason a text number).
String ImportRefusal(int line, std::int32_t reason);
// The refusal of a file as a whole, "cannot be imported ..." and the reason's sentence.
String ImportRefusalWhole(std::int32_t reason);

// The import threads of the editor (its menu's Import OFX and Import QIF).
void tOFX();
void tQIF();
