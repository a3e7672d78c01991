// The tests of the search worker and its walk over the range.
#include "search/SearchCore.h"

#include <string_view>

#include "common/Amounts.h"
#include "platform/gui/core/Date.h"
#include "search/Search.h"

namespace {

String NumberText(const _REC& rec, RecordLookups& lookups) {
  String text("");
  if (rec.lCheq > 0) text = GuiStr(rec.lCheq);
  if (rec.hCode > 0) {
    String name("");
    if (lookups.CodeName(rec.hCode, &name)) text = name;
  }
  return text;
}

String CategoryText(const _REC& rec, RecordLookups& lookups) {
  String name("");
  if (rec.hCat > 0 && !lookups.CategoryName(rec.hCat, &name)) name = String("");
  return name;
}

String ClassText(const _REC& rec, RecordLookups& lookups) {
  String name("");
  if (rec.hClass > 0 && !lookups.ClassName(rec.hClass, &name)) name = String("");
  return name;
}

Scaled StoredAmount(const _REC& rec) {
  return Scaled::FromPrefix(std::string_view(rec.szAmount, sizeof rec.szAmount));
}

String AmountText(const _REC& rec) { return ScaledToDollar(StoredAmount(rec), kAmountSigned); }

String AllFieldsText(const _REC& rec, RecordLookups& lookups) {
  const String tab("\t");
  String text = NumberText(rec, lookups) + tab + GuiStrTrim(RecText(rec.szPayee)) + tab + AmountText(rec) + tab;
  if (rec.hCat > 0) text += CategoryText(rec, lookups) + tab;
  if (rec.hClass > 0) text += ClassText(rec, lookups) + tab;
  return text + GuiStrTrim(RecText(rec.szMemo)) + tab;
}

double DateValue(const _REC& rec) { return GuiDateTime(rec.sYear, rec.sMonth, rec.sDay); }

bool Contains(String text, const SearchOptions& o) {
  if (!o.caseSensitive) text = GuiStrUpper(text);
  return GuiStrSearch(text, o.value, 0) >= 0;
}

// Only digits, "-" and the national separators make an amount's text.
bool CouldBeInAnAmount(const String& value) {
  const String zero = ScaledToDollar(Scaled(1000000), kAmountSigned);  // "10,000.00": the separators in use
  for (char c : value.str())
    if (!(c >= '0' && c <= '9') && c != '-' && zero.str().find(c) == std::string::npos) return false;
  return true;
}

// All fields without building their joined text: a value without a TAB can only be found
// inside one of the texts (an occurrence across two would hold the TAB between them), and
// never equals the joined text, which always holds TABs. The amount is formatted only when
// the value could be part of it. The same hits as the joined text gives, at a fraction of
// the work per record.
bool AllFieldsHit(const SearchOptions& o, const _REC& rec, RecordLookups& lookups, bool amountPossible) {
  if (o.exact) return false;
  if (Contains(GuiStrTrim(RecText(rec.szPayee)), o) || Contains(GuiStrTrim(RecText(rec.szMemo)), o)) return true;
  if ((rec.lCheq > 0 || rec.hCode > 0) && Contains(NumberText(rec, lookups), o)) return true;
  if (rec.hCat > 0 && Contains(CategoryText(rec, lookups), o)) return true;
  if (rec.hClass > 0 && Contains(ClassText(rec, lookups), o)) return true;
  return amountPossible && Contains(AmountText(rec), o);
}

}  // namespace

String PreparedValue(const String& typed, short caseSensitive) {
  String value = caseSensitive ? typed : GuiStrUpper(typed);
  const int n = GuiStrLen(value);
  if (n > 0 && (value.str().back() == '+' || value.str().back() == '-'))
    value = GuiStrTrim(GuiStrLeft(value, n - 1));
  return value;
}

String RecordText(short field, const _REC& rec, RecordLookups& lookups) {
  switch (field) {
    case kFieldNumber: return NumberText(rec, lookups);
    case kFieldPayee: return GuiStrTrim(RecText(rec.szPayee));
    case kFieldAmount: return AmountText(rec);
    case kFieldCategory: return CategoryText(rec, lookups);
    case kFieldClass: return ClassText(rec, lookups);
    case kFieldMemo: return GuiStrTrim(RecText(rec.szMemo));
    case kFieldAll: return AllFieldsText(rec, lookups);
    default: return String("");
  }
}

bool StatusAdmits(short status, const _REC& rec) {
  switch (status) {
    case kStatusDeleted: return rec.bDeleted != 0;
    case kStatusPostdated: return rec.hPost != 0;
    case kStatusVoided: return rec.bVoid != 0;
    case kStatusTax: return rec.bTax != 0;
    default: return true;
  }
}

bool AmountCompares(const String& comparison, const Scaled& recordAmount, const Scaled& value) {
  const std::string& op = comparison.str();
  if (op == "<") return recordAmount < value;
  if (op == "<=") return recordAmount <= value;
  if (op == "=") return recordAmount == value;
  if (op == ">") return recordAmount > value;
  if (op == ">=") return recordAmount >= value;
  if (op == "!=") return recordAmount != value;
  return false;
}

bool RecordIsHit(const SearchOptions& o, const _REC& rec, RecordLookups& lookups) {
  if (o.status > kStatusAny && !StatusAdmits(o.status, rec)) return false;
  if (o.status > kStatusAny && o.value.IsEmpty()) return true;
  // An amount is compared as a number: its text would make "150.00" less than "20.00". Its
  // shown text is never empty ("0.00" at least), so the number alone decides, read straight
  // from the field as GuiVal reads it, without formatting it for the test.
  if (o.field == kFieldAmount) return AmountCompares(o.comparison, StoredAmount(rec), o.amount);
  if (o.field == kFieldAll && o.value.str().find('\t') == std::string::npos)
    return AllFieldsHit(o, rec, lookups, o.valueMayBeAmount);
  String text = RecordText(o.field, rec, lookups);
  if (text.IsEmpty()) return false;
  if (!o.caseSensitive) text = GuiStrUpper(text);
  if (o.exact) return text.str() == o.value.str();
  return GuiStrSearch(text, o.value, 0) >= 0;
}

WalkEnd SearchWalk(const SearchOptions& o, RecordSource& source, const std::function<bool()>& stop,
                   const std::function<void(const _REC&)>& hit) {
  SearchOptions prepared = o;
  prepared.valueMayBeAmount = CouldBeInAnAmount(o.value);
  _REC rec;
  while (source.Next(&rec) == 0) {
    if (stop()) return WalkEnd::kStopped;
    const double date = DateValue(rec);
    if (date > o.last) break;
    if (date < o.first) continue;
    if (o.omitSplits && rec.lhParent > 0) continue;
    if (RecordIsHit(prepared, rec, source)) hit(rec);
  }
  return WalkEnd::kEnded;
}
