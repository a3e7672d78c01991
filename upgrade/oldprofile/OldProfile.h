#pragma once
// The master-data profiles of releases 3.10 and 3.11: a card's "genini.ini" and the folder
// list "folios.ini", and their name-list walks. Each reader compiles these sources into its
// own library, where they keep their own state (the current card and its open profile);
// the reader tells them its source directory and its log through the hooks below.
#include <cstdint>

#include "platform/gui/core/String.h"
#include "platform/prf/Prf.h"

namespace oldprofile {

// ---- Defined by each reader ----
// The source directory last named to the reader (null before).
const String& Source();
// Writes one log line through the reader's log.
void Log(const String& text);

// ---- Shared ----
// "<source>\folio.<card>" and "<source>\folio.<card>\<name>".
String CardDirectory(std::int16_t card);
String CardFile(std::int16_t card, const String& name);
// Opens an old profile without creating anything: a missing file (or directory) opens as an
// empty profile held in memory. 0 when the file is there but is no profile.
HINI OpenOld(const String& path);

// The card's "genini.ini", kept open for the current card; a call for another card
// releases the current one's first. The handle belongs to this module: callers do not close it.
HINI OpenGenIni(std::int16_t card);
// Releases the card's "genini.ini" when it is the one held open.
void ReleaseGenIni(std::int16_t card);
// The current card (0 at start).
std::int16_t CurrentCard();
// Releases the held "genini.ini" of whichever card and forgets the card (current card 0).
void ReleaseCard();

// "folio.0\folios.ini" below the source, held open for that source (a newly named source
// opens its own); the handle belongs to this module. ReleaseFolios closes it.
HINI OpenFolios();
void ReleaseFolios();

// Walks the handles of a name list: the cards ("FolioNames") for a card below 1, else that
// card's "<card>.AccountNames", in "folio.0\folios.ini". 0 with a handle, 1 at the end.
short MainQueryList(std::int16_t card, short* handle, String* remaining, short* started);
// The same over one application of the card's "genini.ini".
short ItemQueryList(std::int16_t card, const String& app, short* handle, String* remaining,
                    short* started);
// The record handles of a list in the card's "genini.ini" (application "<list>.<item>.", key
// the account, handles joined by "."), read once when a walk starts (started flag 0 and no
// remaining list); handles of 0 or below are skipped. 0 with *handle, 1 at the end. The
// caller checks its arguments.
short QueryHandleList(std::int16_t card, std::int16_t account, const String& item, const String& list,
                      std::int32_t* handle, String* remaining, short* started);
// The split handles of a memorized transaction ("hSplits"); -1 for a card or handle below 1.
short MemQuerySplitList(std::int16_t card, std::int16_t memorized, short* split,
                        String* remaining, short* started);

}  // namespace oldprofile
