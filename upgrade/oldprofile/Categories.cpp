// Categories and budgets of a card's "genini.ini". The category walk is the one place that
// writes: it unflags a category that has no record. The write goes to the profile layer's
// copy in memory of the old profile, which every later call of the process sees; the file
// itself is never written.
#include "shared/profile/Profile.h"
#include "upgrade/oldprofile/MasterData.h"
#include "upgrade/oldprofile/OldProfile.h"
#include "upgrade/oldprofile/Values.h"

namespace oldprofile {

namespace {

// Names still to come in the walk by type, kept between calls. All callers share this one text, so
// a second walk, even of another card or type, cannot be interleaved with the first.
String& TypeWalk() {
  static String remaining("");
  return remaining;
}

// With tree option 0 a category shows its last level only.
String LastLevel(const String& name) {
  const String trimmed = GuiStrTrim(name);
  int after = 0;
  // Steps past each colon in turn, so the last one wins: in "Auto:Fuel" the colon is at 4, after
  // becomes 5 and "Fuel" is left. Without a colon after stays 0 and the whole trimmed name is
  // returned.
  for (int at = GuiStrSearch(trimmed, String(":")); at >= 0; at = GuiStrSearch(trimmed, String(":"), at + 1))
    after = at + 1;
  return GuiStrMid(trimmed, after);
}

}  // namespace

// The result tells callers what kind of miss they have: -99 means the record has no "hCat" key,
// which CategoryEnum takes as a stale flag, while -1 means a bad argument or a record without its
// name. Other codes come from the account reader.
short CategoryGet(const Release& r, std::int16_t card, Category* cat, short tree, short* deleted) {
  if (card < 1) {
    Log(String("CategoryGet : hFolder = ") + GuiStr(card));
    return -1;
  }
  const short h = cat->hCat;
  if (h < 1) {
    Log(String("CategoryGet : pCat->hCat = ") + GuiStr(h));
    return -1;
  }
  // With an account reader, handle 1003 means account 3, while 1000 itself is still looked up as a
  // category record. A -99 from the reader is not treated as a failure here. Parent and budget
  // fields stay as the caller had them on this path.
  if (h > 1000 && r.accounts != nullptr) {
    String name("");
    std::int16_t del = 0;
    const short rc = r.accounts(card, static_cast<std::int16_t>(h - 1000), &name, &del);
    if (rc != 0 && rc != -99) {
      Log(String("CategoryGet : AccountGet = ") + GuiStr(rc));
      return rc;
    }
    const String trimmed = GuiStrTrim(name);
    // An account without a name gives empty text rather than a bare "[]".
    cat->szCat = trimmed.IsEmpty() ? String("") : String("[") + trimmed + String("]");
    *deleted = del;
    cat->chType = String("A");
    return 0;
  }
  const HINI hIni = OpenGenIni(card);
  const String app = RecordApp("Categories.", h);
  if (!ReadText(hIni, app, String("hCat"))) {
    if (r.logsMissingName) Log(String("CategoryGet : PrfGetString = -1"));
    return -99;
  }
  const auto name = ReadText(hIni, app, String("szCat"));
  if (!name) {
    Log(String("CategoryGet : PrfGetString = -1"));
    return -1;
  }
  cat->szCat = *name;
  // A type or parent that is not stored leaves the caller's: the walk by type relies on it.
  if (const auto type = ReadText(hIni, app, String("chType")); type && !type->IsEmpty()) cat->chType = *type;
  if (const auto parent = ReadText(hIni, app, String("hParent")); parent && !parent->IsEmpty())
    cat->hParent = GuiVal(*parent).ToShort();
  *deleted = ReadDeleted(hIni, app);
  // Only a caller that set a year gets amounts. The result can be ignored because BudgetGet fails
  // only on the card and handle checks already passed above.
  if (cat->sBudgetYear > 0) BudgetGet(card, cat);
  if (tree == 0) cat->szCat = LastLevel(cat->szCat);
  return 0;
}

short BudgetGet(std::int16_t card, Category* cat) {
  if (card < 1) {
    Log(String("BudgetGet : hFolder = ") + GuiStr(card));
    return -1;
  }
  if (cat->hCat < 1) {
    Log(String("BudgetGet : pCat->hCat = ") + GuiStr(cat->hCat));
    return -1;
  }
  const HINI hIni = OpenGenIni(card);
  const String app = RecordApp("Budgets.", cat->hCat);
  // Together with the month this gives keys from "1996.0." to "1996.11.", so months count from 0.
  const String year = GuiStr(cat->sBudgetYear) + String(".");
  for (int m = 0; m < 12; ++m)
    cat->iBudget[m] = ReadAmount(hIni, app, year + GuiStr(m) + String("."));
  return 0;
}

short CategoryEnum(const Release& r, std::int16_t card, Category* cat, short tree, short* started,
                   short* deleted) {
  if (card < 1) {
    Log(String("CategoryEnum : hFolder = ") + GuiStr(card));
    return -1;
  }
  const String app = GuiStr(card) + String(".Categories");
  const auto flags = ReadText(OpenGenIni(card), app, String("Handles"));
  if (!flags) {
    *started = 0;
    return -1;
  }
  std::string field = FlagsField(*flags);
  int n;
  if (*started == 0) {
    n = 1;
    *started = 1;
  } else {
    // The walk resumes just after the handle left in cat->hCat, so the caller must pass that field
    // back unchanged.
    n = cat->hCat + 1;
  }
  cat->hCat = static_cast<std::int16_t>(n);
  bool changed = false;
  for (;;) {
    const FlagStop stop = NextFlag(field, n);
    if (stop.kind == FlagStop::kBlank) {
      *started = 0;
      return -1;
    }
    if (stop.kind == FlagStop::kPassed) {
      cat->hCat = 0;
      *started = 0;
      return -1;
    }
    cat->hCat = static_cast<std::int16_t>(stop.at);
    const short rc = CategoryGet(r, card, cat, tree, deleted);
    if (rc == -99) {
      // Flagged without a record: no longer in use.
      field[static_cast<std::size_t>(stop.at - 1)] = '0';
      changed = true;
      n = stop.at + 1;
      continue;
    }
    // One write covers all flags cleared in this call: if 3 and 4 are flagged without records and
    // 5 has one, both are set to '0', the text is stored once and 5 is returned.
    if (changed) {
      const String repaired(field);
      PrfPutString(OpenGenIni(card), app, String("Handles"), &repaired, 1);
    }
    return rc;
  }
}

short CategoryEnumType(const Release& r, std::int16_t card, Category* cat, short tree,
                       short* started, short* deleted) {
  if (card < 1) {
    Log(String("CategoryEnumType : hFolder = ") + GuiStr(card));
    return -1;
  }
  // The list is chosen anew on each call from the first letter of cat->chType, in either case, so
  // the field must still hold the wanted type when the walk continues.
  const String type = GuiStrUpper(GuiStrLeft(cat->chType, 1));
  if (!(type == String("E")) && !(type == String("I"))) {
    Log(String("CategoryEnumType : invalid type '") + type + String("'"));
    *started = 0;
    return -1;
  }
  if (const short rc = ItemQueryList(card, String("CategoryNames.") + type, &cat->hCat, &TypeWalk(), started))
    return rc;
  const short rc = CategoryGet(r, card, cat, tree, deleted);
  if (rc != 0) Log(String("CategoryEnumType : CategoryGet = ") + GuiStr(rc));
  return rc;
}

// Each call uses up one key, not one year: a year with three stored months comes back three times,
// each time with all twelve amounts filled in by BudgetGet.
short BudgetEnum(std::int16_t card, Category* cat, String* remaining, short* started) {
  if (card < 1) {
    Log(String("BudgetEnum : hFolder = ") + GuiStr(card));
    return -1;
  }
  if (cat->hCat < 1) {
    Log(String("BudgetEnum : pCat->hCat = ") + GuiStr(cat->hCat));
    return -1;
  }
  const HINI hIni = OpenGenIni(card);
  if (*started == 0) *remaining = String("");
  if ((remaining->IsNull() || GuiStrTrim(*remaining).IsEmpty()) && *started == 0) {
    *remaining = PrfGetKeys(hIni, RecordApp("Budgets.", cat->hCat));
    *started = 1;
  }
  // A category without budget keys and a finished walk both end here with 1, which keeps them
  // apart from the -1 of a bad argument. Clearing the flag lets the next call start over.
  if (remaining->IsEmpty()) {
    *started = 0;
    *remaining = String("");
    return 1;
  }
  String rest;
  const String key = NextElement(*remaining, '\t', rest);
  *remaining = rest;
  // "1996.0." reads as the year: the number stops at its second ".".
  cat->sBudgetYear = GuiVal(key).ToShort();
  return BudgetGet(card, cat);
}

}  // namespace oldprofile
