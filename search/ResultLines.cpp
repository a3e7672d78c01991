// The result line builder and the totals of the result list.
#include "search/ResultLines.h"

#include "common/Amounts.h"
#include "store/LanguageText.h"

short ResultStateCode(const _REC& r) {
  short code = kStateOpen;
  if (r.bCleared == 1 && r.bDeleted == 0 && r.hPost == 0) code = kStateCleared;
  if (r.bCleared == 0 && r.bDeleted == 1 && r.hPost == 0) code = kStateDeleted;
  if (r.bCleared == 1 && r.bDeleted != 0 && r.hPost == 0) code = kStateClearedDeleted;
  if (r.bVoid != 0) code = kStateVoided;
  if (r.hPost > 0) code = kStatePostdated;
  if (r.hPost > 0 && r.bDeleted == 1) code = kStatePostdatedDeleted;
  return code;
}

_LBBOOKITEMS ResultItems(short card, const _REC& rec, ProfileCache profile, RecordLookups& names) {
  _LBBOOKITEMS items;
  _REC copy = rec;
  copy.hCode = 0;
  RecordFormatReconcileStr(card, &copy, &items, 0, 0, 0, 0, profile);
  if (rec.lCheq < 1 && rec.hCode > 0) {
    String name("");
    items.szNumber = names.CodeName(rec.hCode, &name) ? name : String("");
  }
  items.szBalance = String(rec.lhParent > 0 ? kSplitMark : "");
  return items;
}

String ResultLineText(const _LBBOOKITEMS& i, short state) {
  const String tab("\t");
  std::string line = (i.szKey + tab + i.szDate + tab + i.szNumber + tab + i.szPayee + tab + i.szAmount + tab +
                      i.szBalance + tab + String("0") + tab + GuiStr(state)).str();
  if (line.size() > static_cast<std::size_t>(kResultLineMax)) {
    std::size_t n = kResultLineMax;
    while (n > 0 && (static_cast<unsigned char>(line[n]) & 0xC0) == 0x80) --n;  // whole characters only
    line.resize(n);
  }
  return String(line);
}

namespace {

// The one rule of the net total, for a hit as it is found and for a listed line recounted:
// only open and cleared records, split lines aside (their parent holds their sum). A voided,
// deleted or postdated record moves no money, so a line counts the same whichever search
// listed it.
bool CountsInNet(short state, bool splitLine) {
  return (state == kStateOpen || state == kStateCleared) && !splitLine;
}

}  // namespace

void ResultTotals::AddRecord(const _REC& rec) {
  ++hits;
  const Scaled amount = GuiVal(RecText(rec.szAmount));
  gross += amount;
  if (CountsInNet(ResultStateCode(rec), rec.lhParent > 0)) net += amount;
}

void ResultTotals::AddListedLine(const String& line) {
  _LBBOOKITEMS items;
  if (ParseSubItemText(line, &items) != 0) return;
  const Scaled amount = DollarToScaled(items.szAmount);
  gross += amount;
  if (CountsInNet(items.sMark, !GuiStrTrim(items.szBalance).IsEmpty())) net += amount;
}

String TotalText(const ResultTotals& t) {
  return StrFromTable(kTextTotal) + String(": ") + ScaledToDollar(t.net, kAmountSigned) + String(" / ") +
         ScaledToDollar(t.gross, kAmountSigned);
}

void ResultLayoutGrow(ResultLayoutData* layout, const _LBBOOKITEMS& items) {
  const auto grow = [](short* stored, const String& text) {
    const short n = TextCharacters(text);
    if (n >= *stored) *stored = n;
  };
  grow(&layout->sNumberLen, items.szNumber);
  grow(&layout->sPayeeLen, items.szPayee);
  grow(&layout->sAmountLen, items.szAmount);
}
