#pragma once
// The master data of releases 3.10 and 3.11 in a card's "genini.ini" (and, for the shared
// postdated items and the cheque designs, in "folio.0"): codes, classes, fees, memorized
// transactions, categories, budgets, postdated items and cheque designs. Both readers keep
// the same layout; where they differ the caller names its release. Each reader exports these
// through thin wrappers of its own types, which derive from the records here.
//
// Every key is read into a text of its own: a key that is missing or stored empty gives its
// field 0 or the empty text, never the value of the key read before it.
#include <cstdint>

#include "platform/gui/core/Scaled.h"
#include "platform/gui/core/String.h"
#include "platform/prf/Prf.h"

namespace oldprofile {

// ---- Records as the old releases handed them out ----

struct Fees {
  std::int16_t hFee = 0;  // the code's handle when it has fee settings, else 0
  std::int16_t sFree = 0;
  Scaled iMin;
  Scaled iOwed;
  Scaled iCost;
};

struct Memorized {
  std::int16_t hMem = 0;
  std::int32_t lCheq = 0;
  std::int16_t hCode = 0;
  String szMem;
  Scaled iAmount;
  std::int16_t hCat = 0;
  std::int16_t hLinkAcct = 0;
  std::int16_t hClass = 0;
  String szMemo;
  String hSplits;  // split handles, each followed by "."
};

struct Category {
  std::int16_t hCat = 0;
  String szCat;
  String chType;               // "E", "I"; "A" for an account used as a category
  std::int16_t sBudgetYear = 0;  // in: the year whose budget a read fills in
  Scaled iBudget[12];
  std::int16_t hParent = 0;
};

struct Post {
  std::int16_t hPost = 0;
  String szPost;
  std::int16_t sOption = 0;
  std::int16_t sDays = 0;
  std::int16_t sMonths = 0;
  std::int16_t sYears = 0;
  std::int16_t sDateDate = 0;
  std::int16_t sDateMonth = 0;
  std::int16_t sWeekday = 0;
  std::int16_t sWeekmonth = 0;
  std::int16_t sWeekdayNumber = 0;
};

struct Design {
  static constexpr int kItems = 10;
  static constexpr int kFontWidth = 32;
  std::int16_t hDesign = 0;
  String szDesign;
  std::int16_t sChequesPerPage = 0;
  std::int16_t sWidth = 0;
  std::int16_t sHeight = 0;
  std::int16_t sScale = 0;
  std::int16_t sPrnNumber = 0;
  std::int16_t sPrnYear = 0;
  std::int16_t sPrnStub = 0;
  std::int16_t sPrnAddr = 0;
  std::int16_t xPos[kItems] = {};
  std::int16_t yPos[kItems] = {};
  std::int32_t lMaxBaselineExt[kItems] = {};
  char chFonts[kItems][kFontWidth] = {};  // blank-padded, no terminator
};

// ---- Where the two releases differ ----

// Release 3.11 answers category handles above 1000 from the card's account file: the
// account's name and deleted mark, 0 or its read's code.
using AccountAsCategory = short (*)(std::int16_t card, std::int16_t account, String* name,
                                    std::int16_t* deleted);

struct Release {
  bool logsMissingName;          // 3.11 logs a missing name key of a code, class or memorized
  const char* classEnumName;     // the class walk's name in its log line
  AccountAsCategory accounts;    // nullptr: every category handle is a category record
};

// ---- Codes and classes ----

short CodeEnum(std::int16_t card, short* code, String* name, short* deleted, short* started);
short ClassEnum(const Release& r, std::int16_t card, short* cls, String* name, short* deleted,
                short* started);
short CodeGet(const Release& r, std::int16_t card, const short* code, String* name, Fees* fees,
              short* deleted);
short ClassGet(const Release& r, std::int16_t card, const short* cls, String* name, short* deleted);

// ---- Memorized transactions ----

short MemGet(const Release& r, std::int16_t card, Memorized* mem, short* deleted);
short MemEnum(const Release& r, std::int16_t card, Memorized* mem, short* deleted, short* started);

// ---- Categories and budgets ----

short CategoryGet(const Release& r, std::int16_t card, Category* cat, short tree, short* deleted);
short CategoryEnum(const Release& r, std::int16_t card, Category* cat, short tree, short* started,
                   short* deleted);
short CategoryEnumType(const Release& r, std::int16_t card, Category* cat, short tree,
                       short* started, short* deleted);
short BudgetGet(std::int16_t card, Category* cat);
short BudgetEnum(std::int16_t card, Category* cat, String* remaining, short* started);

// ---- Postdated items (card 1000: the shared set of "folio.0") ----

// Release 3.11: the card's "genini.ini", the "PostNames" list.
short PostGet311(std::int16_t card, Post* post, short* deleted);
short PostEnum311(std::int16_t card, Post* post, String* remaining, short* started, short* deleted);
// Release 3.10: the card's "genini.ini" or, for 1000, "folios.ini"; the flags text "Handles".
short PostGet310(std::int16_t card, Post* post, short* deleted);
short PostEnum310(std::int16_t card, Post* post, short* started, short* deleted);

// ---- Cheque designs (always of "folio.0") ----

// Release 3.11: "folio.0\genini.ini" and its "DesignNames"; the card number is not used.
short DesGet311(Design* des, short* deleted);
short DesEnum311(Design* des, String* remaining, short* started, short* deleted);
// Release 3.10: "folio.0\folios.ini" and the flags text of "Designsold.0.".
short DesGet310(std::int16_t card, Design* des, short* deleted);
short DesEnum310(std::int16_t card, short* handle, String* name, short* started, short* deleted);

}  // namespace oldprofile
