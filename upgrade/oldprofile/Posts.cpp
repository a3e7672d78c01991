// Postdated items: "Posts.<h>." of a card's "genini.ini", or of the shared set (card 1000)
// in "folio.0". Release 3.11 lists them by name ("PostNames"), release 3.10 flags their
// handles ("<card>.Posts", "Handles") and keeps the shared set in "folios.ini".
#include <algorithm>
#include <optional>

#include "upgrade/oldprofile/MasterData.h"
#include "upgrade/oldprofile/OldProfile.h"
#include "upgrade/oldprofile/Values.h"

namespace oldprofile {

namespace {

constexpr std::int16_t kSharedSet = 1000;

bool ArgumentsValid(std::int16_t card, const Post* post) {
  if (card < 1) {
    Log(String("PostGet : hFolder = ") + GuiStr(card));
    return false;
  }
  if (post->hPost < 1) {
    Log(String("PostGet : pPost->hPost = ") + GuiStr(post->hPost));
    return false;
  }
  return true;
}

// The item's fields after its name; each missing number reads 0 on its own.
void ReadSettings(HINI h, const String& app, Post* post, short* deleted) {
  post->sOption = ReadShort(h, app, String("sOption"));
  post->sDays = ReadShort(h, app, String("sDays"));
  post->sMonths = ReadShort(h, app, String("sMonths"));
  post->sYears = ReadShort(h, app, String("sYears"));
  post->sDateDate = ReadShort(h, app, String("sDateDate"));
  post->sDateMonth = ReadShort(h, app, String("sDateMonth"));
  post->sWeekday = ReadShort(h, app, String("sWeekday"));
  post->sWeekmonth = ReadShort(h, app, String("sWeekmonth"));
  post->sWeekdayNumber = ReadShort(h, app, String("sWeekdayNumber"));
  *deleted = ReadDeleted(h, app);
}

// Release 3.10: a card's items through its "genini.ini" opened for the call, the shared set
// through "folios.ini".
short Get310(HINI h, Post* post, short* deleted) {
  const String app = RecordApp("Posts.", post->hPost);
  const auto name = ReadText(h, app, String("szPost"));
  if (!name) return -1;
  post->szPost = *name;  // names keep their blanks
  ReadSettings(h, app, post, deleted);
  return 0;
}

}  // namespace

short PostGet311(std::int16_t card, Post* post, short* deleted) {
  if (!ArgumentsValid(card, post)) return -1;
  const HINI h = OpenGenIni(card == kSharedSet ? 0 : card);
  const String app = RecordApp("Posts.", post->hPost);
  const auto name = ReadText(h, app, String("szPost"));
  if (!name) {
    Log(String("PostGet : PrfGetString = -1"));
    return -2;
  }
  post->szPost = *name;  // names keep their blanks
  ReadSettings(h, app, post, deleted);
  return 0;
}

short PostEnum311(std::int16_t card, Post* post, String* remaining, short* started, short* deleted) {
  if (card < 1) {
    Log(String("PostEnum : hFolder = ") + GuiStr(card));
    return -1;
  }
  if (const short rc = ItemQueryList(card == kSharedSet ? 0 : card, String("PostNames"), &post->hPost,
                                     remaining, started))
    return rc;
  return PostGet311(card, post, deleted);
}

short PostGet310(std::int16_t card, Post* post, short* deleted) {
  if (!ArgumentsValid(card, post)) return -1;
  if (card == kSharedSet) {
    return Get310(OpenFolios(), post, deleted);
  }
  const CardProfile profile(card);
  return Get310(profile.handle(), post, deleted);
}

short PostEnum310(std::int16_t card, Post* post, short* started, short* deleted) {
  if (card < 1) {
    Log(String("PostEnumold : hFolder = ") + GuiStr(card));
    return -1;
  }
  int n = 1;
  if (*started == 0)
    *started = 1;
  else
    n = post->hPost + 1;
  post->hPost = static_cast<std::int16_t>(std::min(n, kFlagsWidth));
  const String app = GuiStr(card) + String(".Posts");
  std::optional<String> flags;
  if (card == kSharedSet) {
    flags = ReadText(OpenFolios(), app, String("Handles"));
  } else {
    const CardProfile profile(card);
    flags = ReadText(profile.handle(), app, String("Handles"));
  }
  if (!flags) {
    *started = 0;
    return -1;
  }
  const FlagStop stop = NextFlag(FlagsField(*flags), n);
  if (stop.kind == FlagStop::kBlank) {
    *started = 0;
    return -1;
  }
  if (stop.kind == FlagStop::kPassed) {
    post->hPost = 0;
    *started = 0;
    return -1;
  }
  post->hPost = static_cast<std::int16_t>(stop.at);
  return PostGet310(card, post, deleted);
}

}  // namespace oldprofile
