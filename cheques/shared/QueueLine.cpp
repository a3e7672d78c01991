/*
 * Converts between a transaction record, the fields of a _QUEUELINE and the TAB-joined text that
 * the list holds. QueueLineOf and QueueLineUnreadable fill the fields and hand them to
 * QueueLineJoin; QueueLineSplit takes the text apart again by position. Join and split must
 * therefore keep the same field order.
 */
#include "cheques/shared/QueueLine.h"

#include <algorithm>

#include "common/Amounts.h"
#include "platform/gui/core/Scaled.h"
#include "store/LanguageText.h"

namespace {

constexpr std::int32_t kTextBeforeJanuary = 21;  // 22 is January
constexpr char kTab = '\t';

String MonthShown(short month) {
  const String name = StrFromTable(kTextBeforeJanuary + month);
  return name.Length() >= 5 ? GuiStrLeft(name, 3) : name;
}

// A TAB in a payee or memo (a QIF import stores them as they come) would end its field early
// and shift every later one: the line shows it as a blank, the record keeps it.
String WithoutTabs(const String& s) {
  std::string t = s.str();
  std::replace(t.begin(), t.end(), kTab, ' ');
  return String(std::move(t));
}

}  // namespace

void QueueLineSplit(const String& line, _QUEUELINE* fields) {
  const std::vector<String> parts = GuiStrFields(line, kTab);
  String* texts[] = {&fields->szCheque, &fields->szDay,    &fields->szMonth, &fields->szYear,
                     &fields->szPayee,  &fields->szAmount, &fields->szMemo};
  // Stops after the seven texts; the mark, as the eighth part, is a number and is read separately
  // below, so a line of seven parts leaves sPrinted untouched.
  for (std::size_t i = 0; i < parts.size() && i < 7; ++i) *texts[i] = parts[i];
  if (parts.size() >= 8) fields->sPrinted = GuiVal(parts[7]).ToShort();
}

String QueueLineOf(const _REC& rec) {
  _QUEUELINE f;
  f.szCheque = GuiStr(rec.lCheq);
  f.szDay = GuiStr(rec.sDay);
  f.szMonth = MonthShown(rec.sMonth);
  f.szYear = GuiStr(rec.sYear);
  f.szPayee = GuiStrTrim(WithoutTabs(RecText(rec.szPayee)));
  f.szAmount = ScaledToDollar(GuiVal(RecText(rec.szAmount)), kAmountMagnitude);
  f.szMemo = GuiStrTrim(WithoutTabs(RecText(rec.szMemo)));
  f.sPrinted = 0;
  return QueueLineJoin(f);
}

String QueueLineUnreadable(const String& text) {
  _QUEUELINE f;
  f.szPayee = text;
  f.sPrinted = kQueueUnreadable;
  return QueueLineJoin(f);
}

String QueueLineJoin(const _QUEUELINE& f) {
  const String tab("\t");
  // Blanking TABs here also covers callers that fill the fields themselves, so a joined line holds
  // exactly seven TABs.
  const auto T = [](const String& s) { return WithoutTabs(s); };
  return T(f.szCheque) + tab + T(f.szDay) + tab + T(f.szMonth) + tab + T(f.szYear) + tab + T(f.szPayee) + tab +
         T(f.szAmount) + tab + T(f.szMemo) + tab + GuiStr(f.sPrinted);
}

std::int64_t QueueLineNumber(const String& line) {
  // With 1041 before the first TAB, tab is 4 and the left four characters are converted.
  const int tab = GuiStrSearch(line, "\t");
  return GuiVal(tab < 0 ? line : GuiStrLeft(line, tab)).ToInt64();
}
