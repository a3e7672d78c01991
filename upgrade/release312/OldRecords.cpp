/*
 * Turns the fixed-width text records of the old tree into the store's current structures, field by
 * field. Four small helpers do the conversions, each taking the start of the record and a Field
 * with its offset and width. The decode methods share no state and can be called in any order; a
 * member they do not assign keeps what the caller put there. Nothing here checks a length, so the
 * input must be a whole record buffer of the type's kSize. Posts, categories and designs hand
 * their deleted mark out through a separate pointer, which is written without a test and must be
 * valid.
 */
#include "upgrade/release312/OldRecords.h"

#include "platform/gui/core/Scaled.h"
#include "upgrade/release312/Module.h"

namespace reader312 {

namespace {

std::int32_t Long(const char* in, Field f) { return FieldLong(At(in, f), f.width); }
std::int16_t Short(const char* in, Field f) { return FieldShort(At(in, f), f.width); }
String Text(const char* in, Field f) { return FieldText(At(in, f), f.width); }
// Goes by way of text, so it can read fields with a fraction; isBlank and the event date use it as
// well as the money fields.
Scaled Amount(const char* in, Field f) { return GuiVal(GuiStrFromField(At(in, f), f.width)); }

}  // namespace

void OldFolder::decode(const char* in, _FOLDER& folder) {
  folder.hFolder = Short(in, kHandle);
  folder.szFolder = Text(in, kName);
  folder.szPassword = Text(in, kPassword);
  folder.sAccess = Short(in, kAccess);
  folder.szAccessCode = Text(in, kAccessCode);
  folder.szVersion = Text(in, kVersion);
  folder.lNextCheque = Long(in, kNextCheque);
}

// The two interest rates stay text, while the balances, limit and minimum are converted by Amount.
void OldAccount::decode(const char* in, _ACCOUNT& a) {
  a.hAccount = Short(in, kHandle);
  a.szAccount = Text(in, kName);
  a.szNumber = Text(in, kNumber);
  a.sType = Short(in, kType);
  a.bCheqNum = Short(in, kCheqNum);
  a.lNextCheque = Long(in, kNextCheque);
  a.sCurrency = Short(in, kCurrency);
  a.iFor = Amount(in, kFor);
  a.iEnd = Amount(in, kEnd);
  a.iCreditLimit = Amount(in, kCreditLimit);
  a.szInterest1 = Text(in, kInterest1);
  a.szInterest2 = Text(in, kInterest2);
  a.iMinBalance = Amount(in, kMinBalance);
  a.lReserved = Long(in, kReserved);
  a.sAccessYear = Short(in, kAccessYear);
  a.sAccessMonth = Short(in, kAccessMonth);
  a.sAccessDay = Short(in, kAccessDay);
  a.sReconYear = Short(in, kReconYear);
  a.sReconMonth = Short(in, kReconMonth);
  a.sReconDay = Short(in, kReconDay);
}

// Payee, memo and both money fields go into fixed character arrays, so GuiStrFill is given each
// array's size; amount and balance stay text here. The NUL in the handle's eleventh byte ends the
// number: "0000000042" reads as 42.
void OldTransaction::decode(const char* in, _REC& r) {
  r.lhRec = Long(in, kHandle);
  r.sYear = Short(in, kYear);
  r.sMonth = Short(in, kMonth);
  r.sDay = Short(in, kDay);
  r.lCheq = Long(in, kCheque);
  r.hCode = Long(in, kCode);
  GuiStrFill(r.szPayee, sizeof r.szPayee, Text(in, kPayee));
  GuiStrFill(r.szAmount, sizeof r.szAmount, Text(in, kAmount));
  GuiStrFill(r.szBalance, sizeof r.szBalance, Text(in, kBalance));
  r.hCat = Long(in, kCategory);
  r.hClass = Long(in, kClass);
  GuiStrFill(r.szMemo, sizeof r.szMemo, Text(in, kMemo));
  r.hLinkAcct = Short(in, kLinkAccount);
  r.lhLink = Long(in, kLinkRecord);
  r.bSplit = Short(in, kSplit);
  r.bCleared = Short(in, kCleared);
  r.bDeleted = Short(in, kDeleted);
  r.hPost = Long(in, kPost);
  r.sFlag = Short(in, kFlag);
  r.lhParent = Long(in, kParent);
}

// Reads the numeric fields by value, so a stored "0" counts as empty. Handle, date, balance and
// split parent are not looked at: a record holding only a date and a balance is still blank.
bool OldTransaction::isBlank(const char* in) {
  for (Field f : {kCode, kCategory, kClass, kCheque, kSplit, kFlag, kLinkAccount, kPost, kAmount})
    if (Amount(in, f).Sign() != 0) return false;
  return Text(in, kPayee).IsEmpty() && Text(in, kMemo).IsEmpty();
}

void OldFees::decode(const char* in, _FEES& f) {
  f.hFee = Long(in, kHandle);
  f.sFree = Short(in, kFree);
  f.iMin = Amount(in, kMin);
  f.iOwed = Amount(in, kOwed);
  f.iCost = Amount(in, kCost);
}

void OldMemorized::decode(const char* in, _MEMORIZED& m) {
  m.handle = Long(in, kHandle);
  m.hParent = Long(in, kParent);
  m.lCheq = Long(in, kCheque);
  m.hCode = Long(in, kCode);
  m.szMem = Text(in, kName);
  m.iAmount = Amount(in, kAmount);
  m.hCat = Long(in, kCategory);
  m.hClass = Long(in, kClass);
  m.szMemo = Text(in, kMemo);
  m.hLinkAcct = Short(in, kLinkAccount);
  m.bDeleted = Short(in, kDeleted);
}

void OldPost::decode(const char* in, _POST& p, short* deleted) {
  p.hPost = Long(in, kHandle);
  p.szPost = Text(in, kName);
  p.sOption = Short(in, kOption);
  p.sDays = Short(in, kDays);
  p.sMonths = Short(in, kMonths);
  p.sYears = Short(in, kYears);
  p.sDateDate = Short(in, kDateDate);
  p.sDateMonth = Short(in, kDateMonth);
  p.sWeekday = Short(in, kWeekday);
  p.sWeekmonth = Short(in, kWeekmonth);
  p.sWeekdayNumber = Short(in, kWeekdayNumber);
  *deleted = Short(in, kDeleted);
  p.sInterest = Short(in, kInterest);
}

// The date passes through Amount to a double, so a fraction in the stored text is not cut off as
// Long would do.
void OldEvent::decode(const char* in, _EVENT& e) {
  e.szTitle = Text(in, kTitle);
  e.dDate = Amount(in, kDate).ToDouble();
  e.hPost = Long(in, kPost);
}

void OldCategory::decode(const char* in, _CATEGORY& c, short* deleted) {
  c.szCat = Text(in, kName);
  c.sCatType = Short(in, kType);
  c.hCat = Long(in, kHandle);
  c.hParent = Long(in, kParent);
  *deleted = Short(in, kDeleted);
}

// Month 0 starts at offset 27 and month 11 at 27 + 22 * 11 = 269, ending at 291, the record's
// size. The array reference lets only a target of exactly twelve elements compile.
void OldBudget::amounts(const char* in, Scaled (&to)[kMonths]) {
  for (int m = 0; m < kMonths; ++m) to[m] = Amount(in, amount(m));
}

void OldDesign::decode(const char* in, _DESIGN& d, short* deleted) {
  d.hDesign = Long(in, kHandle);
  d.szDesign = Text(in, kName);
  d.sChequesPerPage = Short(in, kChequesPerPage);
  d.sWidth = Short(in, kWidth);
  d.sHeight = Short(in, kHeight);
  d.sScale = Short(in, kScale);
  d.sPrnNumber = Short(in, kPrnNumber);
  d.sPrnYear = Short(in, kPrnYear);
  d.sPrnStub = Short(in, kPrnStub);
  d.sPrnAddr = Short(in, kPrnAddr);
  // Item 3 has its x at 69 + 11 * 3 = 102. The blocks adjoin, ten x values ending at 179 where y
  // begins, so kDesignItems has to agree with the old layout's ten.
  for (int i = 0; i < kDesignItems; ++i) d.xPos[i] = Short(in, {kX + kNumberWidth * i, kNumberWidth});
  for (int i = 0; i < kDesignItems; ++i) d.yPos[i] = Short(in, {kY + kNumberWidth * i, kNumberWidth});
  for (int i = 0; i < kDesignItems; ++i)
    d.lMaxBaselineExt[i] = Long(in, {kBaseline + kNumberWidth * i, kNumberWidth});
  // The tenth font starts at 399 + 33 * 9 = 696 and ends at 729, where the deleted mark begins.
  // kDesignFontWidth bounds the copy on the target's side, kFontWidth on the record's.
  for (int i = 0; i < kDesignItems; ++i)
    GuiStrFill(d.chFonts[i], kDesignFontWidth, Text(in, {kFonts + kFontWidth * i, kFontWidth}));
  *deleted = Short(in, kDeleted);
}

}  // namespace reader312
