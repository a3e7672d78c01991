// Opening the master-data profiles of releases 3.10 and 3.11 and walking their name lists.
// Nothing is created below the source: a missing card directory or profile reads as empty.
#include "upgrade/oldprofile/OldProfile.h"

#include "platform/gui/core/Files.h"
#include "platform/gui/core/Scaled.h"
#include "shared/profile/Profile.h"
#include "upgrade/common/OldSource.h"
#include "upgrade/oldprofile/Values.h"

namespace oldprofile {

namespace {

// Opened profiles outlive the calls that open them. A handle of 0 means nothing is held, and the
// path beside each handle tells whether it still belongs to the present source.
struct State {
  std::int16_t card = 0;  // the card whose "genini.ini" was opened last
  HINI genIni = 0;        // its handle while held open
  String genIniPath;      // and where it lies (the source may be named anew)
  HINI folios = 0;        // "folio.0\folios.ini", kept open for its source
  String foliosPath;
};

State& Module() {
  static State state;
  return state;
}

String Trimmed(const String& s) { return GuiStrTrim(s); }

// One name-list walk over `app` of the profile (the common steps of both list walks).
short WalkNames(HINI hIni, const String& app, short* handle, String* remaining, short* started) {
  // A started flag of 0 drops whatever an abandoned walk left behind, so the key list is read
  // afresh; its tab-separated names are then used up call by call.
  if (*started == 0) *remaining = String("");
  if ((remaining->IsNull() || Trimmed(*remaining).IsEmpty()) && *started == 0) {
    *remaining = PrfGetKeys(hIni, app);
    *started = 1;
  }
  // Handing out the last handle leaves the list empty with the flag still 1, so the following call
  // ends here and clears the flag for a new walk.
  if (remaining->IsEmpty()) {
    *started = 0;
    *remaining = String("");
    return 1;
  }
  String scratch("");
  String text = *remaining;
  while (!text.IsEmpty()) {
    String rest;
    const String key = NextElement(text, '\t', rest);
    PrfGetString(hIni, app, key, &scratch, 1);  // a missing value keeps the previous one
    *handle = GuiVal(scratch).ToShort();
    // Names whose value is 0 or below are skipped within the same call: with A=0 and B=5 the first
    // call passes A, returns handle 5 and leaves nothing remaining.
    if (*handle > 0) {
      *remaining = rest;
      return 0;
    }
    text = rest;
  }
  *remaining = String("");
  return 1;
}

}  // namespace

String CardDirectory(std::int16_t card) { return Source() + String("\\folio.") + GuiStr(card); }

String CardFile(std::int16_t card, const String& name) {
  return CardDirectory(card) + String("\\") + name;
}

HINI OpenOld(const String& path) { return oldsource::OpenOldProfile(path); }

std::int16_t CurrentCard() { return Module().card; }

// Card 0 is a valid argument and leads to "folio.0"; it equals the card number the state starts
// with, so the zero handle is what forces the first open. Asking for another card or source closes
// the handle returned earlier, which must therefore be fetched anew and not kept.
HINI OpenGenIni(std::int16_t card) {
  State& s = Module();
  const String path = CardFile(card, "genini.ini");
  if (card != s.card || s.genIni == 0 || !(path == s.genIniPath)) {
    if (s.genIni != 0) PrfClose(s.genIni);
    s.card = card;
    s.genIni = OpenOld(path);
    s.genIniPath = path;
  }
  return s.genIni;
}

// Leaves the current card number as it is; the zero handle makes the next OpenGenIni open the file
// again.
void ReleaseGenIni(std::int16_t card) {
  State& s = Module();
  if (card == s.card && s.genIni != 0) {
    PrfClose(s.genIni);
    s.genIni = 0;
  }
}

void ReleaseCard() {
  State& s = Module();
  if (s.genIni != 0) PrfClose(s.genIni);
  s.genIni = 0;
  s.card = 0;
}

HINI OpenFolios() {
  State& s = Module();
  const String path = Source() + String("\\folio.0\\folios.ini");
  if (s.folios == 0 || !(path == s.foliosPath)) {
    if (s.folios != 0) PrfClose(s.folios);
    s.folios = OpenOld(path);
    s.foliosPath = path;
  }
  return s.folios;
}

void ReleaseFolios() {
  State& s = Module();
  if (s.folios != 0) PrfClose(s.folios);
  s.folios = 0;
}

short MainQueryList(std::int16_t card, short* handle, String* remaining, short* started) {
  const String app = card < 1 ? String("FolioNames") : GuiStr(card) + String(".AccountNames");
  return WalkNames(OpenFolios(), app, handle, remaining, started);
}

// The names still to visit live in the caller's string, so a walk goes on even when another card's
// profile was opened between two calls.
short ItemQueryList(std::int16_t card, const String& app, short* handle, String* remaining,
                    short* started) {
  return WalkNames(OpenGenIni(card), app, handle, remaining, started);
}

short QueryHandleList(std::int16_t card, std::int16_t account, const String& item, const String& list,
                      std::int32_t* handle, String* remaining, short* started) {
  // Unlike in the name walks, text the caller left in the list is kept and walked on, even with
  // the flag at 0.
  if ((remaining->IsNull() || Trimmed(*remaining).IsEmpty()) && *started == 0) {
    *remaining = String("");
    PrfGetString(OpenGenIni(card), list + String(".") + item + String("."), GuiStr(account), remaining, 1);
    *started = 1;
  }
  if (remaining->IsEmpty()) {
    *started = 0;
    *remaining = String("");
    return 1;
  }
  // With "12.0.15" stored, the first call returns 12 and leaves "0.15", the second skips 0 and
  // returns 15, and the third finds the list empty and returns 1.
  String text = *remaining;
  while (!text.IsEmpty()) {
    String rest;
    const std::int32_t value = GuiVal(NextElement(text, '.', rest)).ToLong();
    if (value > 0) {
      *handle = value;
      *remaining = rest;
      return 0;
    }
    text = rest;
  }
  *remaining = String("");
  return 1;
}

short MemQuerySplitList(std::int16_t card, std::int16_t memorized, short* split,
                        String* remaining, short* started) {
  if (card < 1 || memorized < 1) {
    Log(String("MemQuerySplitList : folder/memorized handle invalid : ") + GuiStr(card) + String("/") +
        GuiStr(memorized));
    return -1;
  }
  if ((remaining->IsNull() || Trimmed(*remaining).IsEmpty()) && *started == 0) {
    *remaining = String("");
    // The list is emptied beforehand because a missing key leaves the target untouched; the walk
    // then ends at once with 1.
    PrfGetString(OpenGenIni(card), String("Memorized.") + GuiStr(memorized) + String("."),
                 String("hSplits"), remaining, 1);
    *started = 1;
  }
  if (remaining->IsEmpty()) {
    *started = 0;
    *remaining = String("");
    return 1;
  }
  String text = *remaining;
  while (!text.IsEmpty()) {
    String rest;
    const String element = NextElement(text, '.', rest);
    *split = GuiVal(element).ToShort();
    if (*split > 0) {
      *remaining = rest;
      return 0;
    }
    text = rest;
  }
  *remaining = String("");
  return 1;
}

}  // namespace oldprofile
