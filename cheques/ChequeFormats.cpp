/*
 * Builds the lists a cheque's dialog offers from its queue line, the stub item texts from its
 * transaction record, and the printed texts from what the user confirmed. The lists are plain
 * positions, and the remembered choices are stored as indexes into them, so the order of a list is
 * part of the stored format. Settings are read over preset values, which stand when a key cannot
 * be read. In the printed texts a blank stands for a field with nothing to show, and cleared
 * amounts fall back to the queued ones.
 */
#include "cheques/ChequeFormats.h"

#include <string>

#include "cheques/shared/AmountChoices.h"
#include "common/Amounts.h"
#include "common/Dates.h"
#include "platform/gui/core/Scaled.h"
#include "shared/profile/Profile.h"
#include "store/Categories.h"
#include "store/CodesClasses.h"

namespace {

const String kBlank(" ");

String OrBlank(const String& text) { return GuiStrTrim(text).IsEmpty() ? kBlank : text; }

// Any nonzero result yields absent, whatever the read left in v.
short ShortRead(HINI hub, const char* key, short absent) {
  short v = absent;
  return PrfGetStruct(hub, kFormatApp, key, &v, sizeof v, 1) == 0 ? v : absent;
}

// Reads into a local array first, so a failed read leaves the caller's defaults whole, such as the
// seven -1 of an empty item order.
void ShortsRead(HINI hub, const char* key, std::array<short, kStubItems>* values) {
  std::array<short, kStubItems> read{};
  if (PrfGetStruct(hub, kFormatApp, key, read.data(), sizeof(short), kStubItems) == 0) *values = read;
}

void ShortsWrite(HINI hub, const char* key, const std::array<short, kStubItems>& values) {
  PrfPutStruct(hub, kFormatApp, key, values.data(), sizeof(short), kStubItems);
}

String NameOr(short result, const String& name) { return result == 0 && !name.IsEmpty() ? name : kBlank; }

}  // namespace

ChequeChoices ChequeChoicesOf(const _QUEUELINE& q, const String& words) {
  ChequeChoices c;
  const String& D = q.szDay;
  const String& M = q.szMonth;
  // Day "5" and month "March" give "5 March", "March 5", "5 March," and "March 5,". Moving an
  // entry would change what a stored sLastDateIdx selects.
  c.dates = {D + " " + M, M + " " + D, D + " " + M + ",", M + " " + D + ","};
  c.years = {GuiStrRight(q.szYear, 2), q.szYear};
  c.amounts = AmountFigureChoices(q.szAmount);
  c.words = AmountWordChoices(words);
  return c;
}

FormatIndexes FormatIndexesRead(HINI hub) {
  return FormatIndexes{ShortRead(hub, "sLastDateIdx", 0), ShortRead(hub, "sLastYearIdx", 0),
                       ShortRead(hub, "sLastAmountIdx", 0), ShortRead(hub, "sLastAmount2Idx", 0)};
}

void FormatIndexesWrite(HINI hub, const FormatIndexes& x) {
  const struct {
    const char* key;
    short value;
  } keys[] = {{"sLastDateIdx", x.date}, {"sLastYearIdx", x.year}, {"sLastAmountIdx", x.amount},
              {"sLastAmount2Idx", x.words}};
  for (const auto& k : keys)
    if (k.value >= 0) PrfPutStruct(hub, kFormatApp, k.key, &k.value, sizeof k.value, 1);
}

StubSettings StubSettingsRead(HINI hub) {
  StubSettings s;
  ShortsRead(hub, "sItemOrder", &s.order);
  ShortsRead(hub, "sLinesPer", &s.linesPer);
  ShortsRead(hub, "sLinesLen", &s.linesLen);
  s.singleLine = ShortRead(hub, "sSingleLine", 0);
  return s;
}

void StubSettingsWrite(HINI hub, const StubSettings& s) {
  ShortsWrite(hub, "sItemOrder", s.order);
  ShortsWrite(hub, "sLinesPer", s.linesPer);
  ShortsWrite(hub, "sLinesLen", s.linesLen);
  PrfPutStruct(hub, kFormatApp, "sSingleLine", &s.singleLine, sizeof s.singleLine, 1);
}

std::array<String, kStubItems> StubItemTexts(const _REC& rec, short hFolder) {
  std::array<String, kStubItems> t;
  t.fill(kBlank);
  ProfileHandle card;
  t[kStubDate] = DateFormat(rec.sYear, rec.sMonth, rec.sDay);
  // A code takes precedence over the cheque number: if its name cannot be read the item stays
  // blank and the number is not tried.
  if (rec.hCode >= 1) {
    String name;
    short deleted = 0;
    t[kStubCode] = NameOr(CodeRead(card.cache(), hFolder, rec.hCode, &name, &deleted), name);
  } else if (rec.lCheq >= 1) {
    t[kStubCode] = GuiStr(rec.lCheq);
  }
  t[kStubDescription] = OrBlank(GuiStrTrim(RecText(rec.szPayee)));
  if (rec.hCat >= 1) {
    _CATEGORY cat;
    cat.hCat = rec.hCat;
    short deleted = 0;
    t[kStubCategory] = NameOr(CategoryRead(card.cache(), hFolder, &cat, 1, &deleted), cat.szCat);
  }
  if (rec.hClass >= 1) {
    String name;
    short deleted = 0;
    t[kStubClass] = NameOr(ClassRead(card.cache(), hFolder, rec.hClass, &name, &deleted), name);
  }
  t[kStubMemorandum] = OrBlank(GuiStrTrim(RecText(rec.szMemo)));
  t[kStubAmount] = ScaledToDollar(GuiVal(RecText(rec.szAmount)), kAmountSigned);
  return t;
}

ChequeTexts ChequeTextsOf(const ChequeEntries& e, const _QUEUELINE& q, const String& words, const _DESIGN& design) {
  ChequeTexts t;
  t.number = design.sPrnNumber ? q.szCheque : kBlank;
  // With sPrnYear set the year has a field of its own; otherwise "5 March," and "2024" become "5
  // March, 2024" in the first field and the second is blank.
  if (design.sPrnYear) {
    t.date1 = e.date;
    t.date2 = e.year;
  } else {
    t.date1 = e.date + " " + e.year;
    t.date2 = kBlank;
  }
  t.amount1 = GuiStrTrim(e.amount).IsEmpty() ? q.szAmount : e.amount;
  t.amount2 = GuiStrTrim(e.words).IsEmpty() ? words : e.words;
  t.payee = OrBlank(e.payee);
  t.memo = OrBlank(e.memo);
  // The printed block has exactly five lines: further entries are dropped and missing ones become
  // blanks.
  for (std::size_t i = 0; i < t.address.size(); ++i) t.address[i] = i < e.address.size() ? e.address[i] : kBlank;
  // Without a stub in the design the list stays empty; a single-line stub always gives one entry,
  // even from no lines.
  if (design.sPrnStub) t.stub = e.singleLine ? std::vector<String>{StubJoined(e.stubLines)} : e.stubLines;
  return t;
}

String StubJoined(const std::vector<String>& lines) {
  String text("");
  for (const String& l : lines) text = text + l + " ";
  return text;
}
