// Cheque designs, kept for all cards in "folio.0": release 3.11 in its "genini.ini" with the
// name list "DesignNames", release 3.10 in "folios.ini" with the flags text of "Designsold.0.".
#include "upgrade/oldprofile/MasterData.h"
#include "upgrade/oldprofile/OldProfile.h"
#include "upgrade/oldprofile/Values.h"

namespace oldprofile {

namespace {

// Numbered("xPos", 3) gives "xPos3"; unlike the budget keys, no dot follows the number.
String Numbered(const char* key, int i) { return String(key) + GuiStr(i); }

// The design application "Designs.<h>." as both releases store it; each field that is not
// stored reads 0 (a font: blanks) on its own.
short ReadDesign(HINI h, Design* des, short* deleted) {
  const String app = RecordApp("Designs.", des->hDesign);
  // The name decides whether the design exists. It is read before anything is stored, so a missing
  // design leaves the caller's record and deleted mark untouched.
  const auto name = ReadText(h, app, String("szDesign"));
  if (!name) {
    Log(String("DesGet : PrfGetString = -1"));
    return -1;
  }
  des->szDesign = *name;
  des->sChequesPerPage = ReadShort(h, app, String("sChequesPerPage"));
  des->sWidth = ReadShort(h, app, String("sWidth"));
  des->sHeight = ReadShort(h, app, String("sHeight"));
  des->sScale = ReadShort(h, app, String("sScale"));
  des->sPrnNumber = ReadShort(h, app, String("sPrnNumber"));
  des->sPrnYear = ReadShort(h, app, String("sPrnYear"));
  des->sPrnStub = ReadShort(h, app, String("sPrnStub"));
  des->sPrnAddr = ReadShort(h, app, String("sPrnAddr"));
  for (int i = 0; i < Design::kItems; ++i) {
    des->xPos[i] = ReadShort(h, app, Numbered("xPos", i));
    des->yPos[i] = ReadShort(h, app, Numbered("yPos", i));
    GuiStrFill(des->chFonts[i], Design::kFontWidth, ReadTextOrEmpty(h, app, Numbered("chFonts", i)));
    des->lMaxBaselineExt[i] = ReadLong(h, app, Numbered("lMaxBaselineExt", i));
  }
  *deleted = ReadDeleted(h, app);
  return 0;
}

}  // namespace

short DesGet311(Design* des, short* deleted) {
  if (des->hDesign < 1) {
    Log(String("DesGet : pDes->hDesign = ") + GuiStr(des->hDesign));
    return -1;
  }
  // Designs belong to no single card, so card 0 is passed to reach the shared profile.
  return ReadDesign(OpenGenIni(0), des, deleted);
}

short DesEnum311(Design* des, String* remaining, short* started, short* deleted) {
  if (const short rc = ItemQueryList(0, String("DesignNames"), &des->hDesign, remaining, started)) return rc;
  // A listed design that cannot be read ends the walk: the flag is cleared, so the next call
  // begins again instead of going on to the following name.
  if (const short rc = DesGet311(des, deleted)) {
    *started = 0;
    return rc;
  }
  return 0;
}

// The card number is only checked; it does not choose the file, so every valid card sees the same
// designs.
short DesGet310(std::int16_t card, Design* des, short* deleted) {
  if (card < 1) {
    Log(String("DesGet : hFolder = ") + GuiStr(card));
    return -1;
  }
  if (des->hDesign < 1) {
    Log(String("DesGet : pDesold->hDesign = ") + GuiStr(des->hDesign));
    return -1;
  }
  return ReadDesign(OpenFolios(), des, deleted);
}

// Hands back only the handle, name and deleted mark of the next flagged design. The place in the
// walk is *handle itself, so the caller must keep it unchanged between calls.
short DesEnum310(std::int16_t card, short* handle, String* name, short* started, short* deleted) {
  if (card < 1) {
    Log(String("DesEnumold : hFolder = ") + GuiStr(card));
    return -1;
  }
  int n = 1;
  if (*started == 0)
    *started = 1;
  else
    n = *handle + 1;
  const HINI folios = OpenFolios();
  const auto flags = ReadText(folios, String("Designsold.0."), String("Handles"));
  if (!flags) {
    *started = 0;
    return -1;
  }
  // Handles are one-based positions in the flags text, and the search begins at n, one past the
  // previous handle.
  const FlagStop stop = NextFlag(FlagsField(*flags), n);
  if (stop.kind == FlagStop::kBlank) {
    *started = 0;
    return -1;
  }
  // Both ways of running out return -1 with the flag cleared, but only this one also sets the
  // handle to 0.
  if (stop.kind == FlagStop::kPassed) {
    *handle = 0;
    *started = 0;
    return -1;
  }
  *handle = static_cast<short>(stop.at);
  const String app = RecordApp("Designsold.", stop.at);
  *deleted = ReadDeleted(folios, app);
  *name = String("");
  const auto stored = ReadText(folios, app, String("szDESIGN310"));
  // This -1 is not the end of the walk: *handle is set and *started is still 1, so the next call
  // goes on with the following design. Callers must look at the flag to tell the two apart.
  if (!stored) return -1;
  *name = *stored;
  return 0;
}

}  // namespace oldprofile
