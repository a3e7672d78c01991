// Codes, classes and the fee settings of codes in a card's "genini.ini".
#include "shared/profile/Profile.h"
#include "upgrade/oldprofile/MasterData.h"
#include "upgrade/oldprofile/OldProfile.h"
#include "upgrade/oldprofile/Values.h"

namespace oldprofile {

namespace {

// One walk of each kind per reader: the remaining names live here, the caller holds the flag.
String& CodeWalk() {
  static String remaining("");
  return remaining;
}
String& ClassWalk() {
  static String remaining("");
  return remaining;
}

// The common steps of the code and class walks: the next listed handle, then its deleted
// mark and its name as stored. A listed handle without a record gives -1 with its handle,
// and the next call goes on with the next name.
short NameWalk(std::int16_t card, const char* list, const char* prefix, const char* nameKey,
               String& remaining, short* handle, String* name, short* deleted, short* started) {
  if (const short r = ItemQueryList(card, String(list), handle, &remaining, started)) return r;
  const HINI h = OpenGenIni(card);
  const String app = RecordApp(prefix, *handle);
  *deleted = ReadDeleted(h, app);
  // Not the previous item's name when this one is stored empty or is missing.
  *name = String("");
  const auto stored = ReadText(h, app, String(nameKey));
  if (!stored) return -1;
  *name = *stored;
  return 0;
}

}  // namespace

short CodeEnum(std::int16_t card, short* code, String* name, short* deleted, short* started) {
  if (card < 1) {
    Log(String("CodeEnum : hFolder = ") + GuiStr(card));
    return -1;
  }
  return NameWalk(card, "CodeNames", "Codes.", "szCode", CodeWalk(), code, name, deleted, started);
}

short ClassEnum(const Release& r, std::int16_t card, short* cls, String* name, short* deleted,
                short* started) {
  if (card < 1) {
    Log(String(r.classEnumName) + String(" : hFolder = ") + GuiStr(card));
    return -1;
  }
  return NameWalk(card, "ClassNames", "Classes.", "szClass", ClassWalk(), cls, name, deleted, started);
}

short CodeGet(const Release& r, std::int16_t card, const short* code, String* name, Fees* fees,
              short* deleted) {
  const short h = *code;
  if (card < 1) {
    Log(String("CodeGet : hFolder = ") + GuiStr(card));
    return -1;
  }
  if (h < 1) {
    Log(String("CodeGet : hCode = ") + GuiStr(h));
    return -1;
  }
  const HINI hIni = OpenGenIni(card);
  *name = String("");
  const String app = RecordApp("Codes.", h);
  // Codes from 1000 on are the suite's own and carry no name, only fee settings.
  if (h < 1000) {
    const auto stored = ReadText(hIni, app, String("szCode"));
    if (!stored) {
      if (r.logsMissingName) Log(String("CodeGet : PrfGetString (") + GuiStr(h) + String(") = -1"));
      return -1;
    }
    *name = GuiStrTrim(*stored);
  }
  *deleted = ReadDeleted(hIni, app);
  const String feeApp = RecordApp("Codes.", h, ".Fee");
  const auto free = ReadText(hIni, feeApp, String("sFree"));
  if (!free) {
    fees->hFee = 0;  // the other fields stay as the caller had them
    return 0;
  }
  fees->hFee = h;
  fees->sFree = GuiVal(*free).ToShort();
  fees->iMin = ReadAmount(hIni, feeApp, String("iMin"));
  fees->iOwed = ReadAmount(hIni, feeApp, String("iOwed"));
  fees->iCost = ReadAmount(hIni, feeApp, String("iCost"));
  return 0;
}

short ClassGet(const Release& r, std::int16_t card, const short* cls, String* name, short* deleted) {
  const short h = *cls;
  if (card < 1) {
    Log(String("ClassGet : hFolder = ") + GuiStr(card));
    return -1;
  }
  if (h < 1) {
    Log(String("ClassGet : hClass = ") + GuiStr(h));
    return -1;
  }
  const HINI hIni = OpenGenIni(card);
  const String app = RecordApp("Classes.", h);
  const auto stored = ReadText(hIni, app, String("szClass"));
  if (!stored) {
    if (r.logsMissingName) Log(String("ClassGet : PrfGetString (") + GuiStr(h) + String(") = -1"));
    return -99;
  }
  *name = GuiStrTrim(*stored);
  *deleted = ReadDeleted(hIni, app);
  return 0;
}

}  // namespace oldprofile
