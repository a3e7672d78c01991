// Transactions of release 3.10 handed to the driver: one by handle (with the record before
// it in date order when asked, and its transfer checked against the mirror), an account's
// records in date order, and the split lines that the card's profile lists for a record.
#include <cstdio>

#include "upgrade/oldprofile/OldProfile.h"
#include "upgrade/release310/Fields310.h"
#include "upgrade/release310/Module310.h"
#include "upgrade/release310/Reader310.h"

namespace reader310 {

namespace {

constexpr short kDateIndex = 2;

// Leading blanks dropped, blank-padded to the width, no terminator.
void PutText(char* out, int width, const char* field) {
  GuiStrFill(out, width, GuiStrTrimLeft(GuiStrFromField(field, width)));
}

// Every field that has a stored source; hAccount, lhPrev and the previous date stay.
void Decode(const _DB_RECORD310& b, _RECORD310& r) {
  r.hCode = FieldShort(b.chCode, 3);
  r.hCat = FieldShort(b.chCat, 3);
  r.hClass = FieldShort(b.chClass, 3);
  r.hLinkAcct = FieldShort(b.chLinkAcct, 3);
  r.lhRec = FieldLong(b.chRec, 9);
  r.lhParent = FieldLong(b.chParent, 9);
  r.lhLink = FieldLong(b.chLink, 9);
  PutText(r.szPayee, 32, b.chPayee);
  PutText(r.szMemo, 25, b.chMemo);
  r.sStatus1 = FieldShort(b.chStatus1, 1);
  r.sStatus2 = FieldShort(b.chStatus2, 1);
  r.sStatus3 = FieldShort(b.chStatus3, 1);
  r.hPost = FieldShort(b.chPost, 3);
  r.sStatus4 = FieldShort(b.chStatus4, 3);
  r.sYear = FieldShort(b.chYear, 4);
  r.sMonth = FieldShort(b.chMonth, 2);
  r.sDay = FieldShort(b.chDay, 2);
  r.lCheq = FieldLong(b.chCheq, 10);
  r.iAmount = FieldNumber(b.chAmount, 32);
  r.iBalance = FieldNumber(b.chBalance, 32);
}

void PutTwoDigits(char* field, std::int16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d", value);
  GuiStrFill(field, 2, String(text));
}

// A blank record holding the handle and account of a read by primary key.
_DB_RECORD310 KeyOf(std::int32_t handle, std::int16_t account) {
  _DB_RECORD310 b;
  idxInitRec310(&b);
  PutNumber(b.chRec, 9, handle);
  PutNumber(b.chAccount, 3, account);
  return b;
}

// The record before the one in `b` in the date index: stepping back from the end of its
// account and date until it comes, then once more.
void FindPrevious(short hFolder, _DB_RECORD310 b, _RECORD310& r, short* psFile, AInfo* pAInfo) {
  short started = 0;
  for (;;) {
    if (idxEnumBckRec310(hFolder, &b, &started, kDateIndex, psFile, pAInfo) != 0) return;
    const bool found = FieldLong(b.chRec, 9) == r.lhRec;
    PutNumber(b.chYear, 4, 0);  // on over the whole account
    if (!found) continue;
    if (idxEnumBckRec310(hFolder, &b, &started, kDateIndex, psFile, pAInfo) == 0) {
      r.lhPrev = FieldLong(b.chRec, 9);
      r.sPrevYear = FieldShort(b.chYear, 4);
      r.sPrevMonth = FieldShort(b.chMonth, 2);
      r.sPrevDay = FieldShort(b.chDay, 2);
    }
    return;
  }
}

}  // namespace

}  // namespace reader310

using namespace reader310;

short RecordGet310(short hFolder, _RECORD310* pRec, short sPrev, short* psFile, AInfo* pAInfo) {
  if (hFolder < 1) {
    Log(String("RecordGet : hFolder = ") + GuiStr(hFolder));
    return -1;
  }
  if (pRec->hAccount < 1) {
    Log(String("RecordGet : pRec->hAccount = ") + GuiStr(pRec->hAccount));
    return -1;
  }
  if (pRec->lhRec < 1) {
    Log(String("RecordGet : pRec->lhRec = ") + GuiStr(pRec->lhRec));
    return -1;
  }
  _DB_RECORD310 b = KeyOf(pRec->lhRec, pRec->hAccount);
  if (const short rc = idxGetRec310(hFolder, &b, 0, psFile, pAInfo)) return rc;
  Decode(b, *pRec);
  pRec->lhPrev = 0;
  if (sPrev != 0) FindPrevious(hFolder, b, *pRec, psFile, pAInfo);
  if (pRec->hLinkAcct > 0) {
    if (pRec->lhLink == 0) {
      pRec->hLinkAcct = 0;
    } else {
      // The mirror must lie in the stated account and carry the stated handle.
      _DB_RECORD310 m = KeyOf(pRec->lhLink, pRec->hLinkAcct);
      if (idxGetRec310(hFolder, &m, 0, psFile, pAInfo) != 0 || FieldShort(m.chAccount, 3) != pRec->hLinkAcct ||
          FieldLong(m.chRec, 9) != pRec->lhLink) {
        pRec->hLinkAcct = 0;
        pRec->lhLink = 0;
      }
    }
  }
  return 0;
}

short RecordEnumDateFwd310(short hFolder, _RECORD310* pRec, short* psStarted, short* psFile, AInfo* pAInfo) {
  if (hFolder < 1) {
    Log(String("RecordEnumDateFwd : hFolder = ") + GuiStr(hFolder));
    return -1;
  }
  if (pRec->hAccount < 1) {
    Log(String("RecordEnumDateFwd : pRec->hAccount = ") + GuiStr(pRec->hAccount));
    return -1;
  }
  // The prefix is built anew from the caller's date at every call.
  _DB_RECORD310 b;
  idxInitRec310(&b);
  PutNumber(b.chAccount, 3, pRec->hAccount);
  PutNumber(b.chYear, 4, pRec->sYear);
  PutTwoDigits(b.chMonth, pRec->sMonth);
  PutTwoDigits(b.chDay, pRec->sDay);
  if (const short rc = idxEnumFwdRec310(hFolder, &b, psStarted, kDateIndex, psFile, pAInfo)) return rc;
  Decode(b, *pRec);
  return 0;
}

short RecordQueryList310(short hFolder, short hAccount, const String& item, const String& list,
                         std::int32_t* plhRec, String* psRemaining, short* psStarted) {
  if (hFolder < 1 || hAccount < 1 || (GuiVal(item) < Scaled(1) && !(list == String("ClearListing")))) {
    Log(String("RecordQueryList : ") + list + String(" : folder/account/item handle invalid : ") + GuiStr(hFolder) +
        String("/") + GuiStr(hAccount) + String("/") + item);
    return -1;
  }
  return oldprofile::QueryHandleList(hFolder, hAccount, item, list, plhRec, psRemaining, psStarted);
}

short RecordEnumSplits310(short hFolder, _RECORD310* pRec, std::int32_t lhParent, String* psRemaining,
                          short* psStarted, short* psFile, AInfo* pAInfo) {
  if (hFolder < 1 || pRec->hAccount < 1 || lhParent < 1) {
    Log(String("RecordEnumSplits : folder/account/item handle invalid : ") + GuiStr(hFolder) + String("/") +
        GuiStr(pRec->hAccount) + String("/") + GuiStr(lhParent));
    return -1;
  }
  const short c = RecordQueryList310(hFolder, pRec->hAccount, GuiStr(lhParent), "SplitListing", &pRec->lhRec,
                                     psRemaining, psStarted);
  if (c > 0) return c;
  if (c < 0) {
    Log(String("RecordEnumSplits : RecordQueryList = ") + GuiStr(c));
    return c;
  }
  if (const short g = RecordGet310(hFolder, pRec, 0, psFile, pAInfo)) {
    *psRemaining = String("");
    Log(String("RecordEnumSplits : RecordGet = ") + GuiStr(g));
    return -1;
  }
  return 0;
}
