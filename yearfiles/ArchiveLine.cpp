// The archive viewer's line: a record formatted with the card's current names, its list text
// and the text read back, the shared column widths, the stripes and the look of a line.
#include "yearfiles/ArchiveLine.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/Amounts.h"
#include "common/Dates.h"
#include "platform/gui/core/Date.h"
#include "platform/pm/pmgpi.h"
#include "store/Categories.h"
#include "store/CodesClasses.h"
#include "store/LanguageText.h"
#include "yearfiles/ArchiveFile.h"
#include "yearfiles/YearFiles.h"

namespace {

// Turns records into viewer lines, carries them as tab-separated list text, and decides how they
// look. ArchiveLineFormat resolves handles to names and marks what cannot be read; ArchiveLineText
// and ArchiveLineParse then write and read the same fields in the same order, so a new field has
// to be added to both and counted here. ArchiveLineOf's look is drawn from the line's own fields,
// so it works equally on a line parsed back from text. Widen collects the longest texts in the one
// shared metrics object.
constexpr std::size_t kFields = 15;

// A tab typed into a payee or memo would end its field early and shift every later one.
String WithoutTabs(const String& s) {
  std::string t = s.str();
  std::replace(t.begin(), t.end(), '\t', ' ');
  return String(std::move(t));
}

// No handle, a failed read and a deleted code all give an empty name, so a line can still be shown
// when its code is gone from the card. ClassName and CategoryName follow the same rule.
String CodeName(ProfileCache* ini, short card, std::int32_t handle) {
  String name("");
  short deleted = 0;
  if (handle < 1 || CodeRead(ini, card, handle, &name, &deleted) != 0 || deleted) return String("");
  return name;
}

String ClassName(ProfileCache* ini, short card, std::int32_t handle) {
  String name("");
  short deleted = 0;
  if (handle < 1 || ClassRead(ini, card, handle, &name, &deleted) != 0 || deleted) return String("");
  return name;
}

String CategoryName(ProfileCache* ini, short card, std::int32_t handle) {
  if (handle < 1) return String("");
  _CATEGORY cat;
  // CategoryRead takes the handle from the struct, so it has to be set before the call.
  cat.hCat = handle;
  short deleted = 0;
  if (CategoryRead(ini, card, &cat, 1, &deleted) != 0 || deleted) return String("");
  return GuiStrTrim(cat.szCat);
}

short Number(const std::string& s) { return static_cast<short>(std::atoi(s.c_str())); }

// Padded(3, 2) gives "03". A value already wide enough stays whole, and a negative one gets no
// zeros, which would otherwise land before its minus.
std::string Padded(int value, int width) {
  std::string t = std::to_string(value);
  return value >= 0 && static_cast<int>(t.size()) < width ? std::string(width - t.size(), '0') + t : t;
}

}  // namespace

void ArchiveLineFormat(const _REC& rec, ArchiveLine* line, ProfileCache* phIni) {
  ArchiveLine& l = *line;
  const short card = YearFiles().card;
  // A split line carries its parent's date: it must be a date too, though it shows none.
  const bool dated = GuiDateValid(rec.sYear, rec.sMonth, rec.sDay);
  l.szDate = rec.lhParent > 0 || !dated ? String(" ") : DateFormat(rec.sYear, rec.sMonth, rec.sDay);
  // A cheque number wins over the code: 301 shows as "301", and only a number below 1 lets the
  // code's name appear.
  l.szNumber = rec.lCheq >= 1 ? GuiStr(rec.lCheq) : CodeName(phIni, card, rec.hCode);
  l.szCategory = CategoryName(phIni, card, rec.hCat);
  l.szClass = ClassName(phIni, card, rec.hClass);
  l.szPayee = WithoutTabs(GuiStrTrim(RecText(rec.szPayee)));
  l.szMemo = WithoutTabs(GuiStrTrim(RecText(rec.szMemo)));
  const std::string amount = GuiStrTrim(RecText(rec.szAmount)).str();
  const bool counted = ArchiveWholeUnits(amount);
  // GuiVal is reached only when the text is whole units, so a damaged amount shows as a blank and
  // not as some number.
  l.szAmount = counted ? ScaledToDollar(GuiVal(String(amount)), kAmountSigned) : String(" ");
  l.szBalance = String("");
  l.bSplit = rec.bSplit;
  l.lhParent = rec.lhParent;
  l.hPost = rec.hPost;
  l.sFlag = rec.sFlag;
  // The same sums as the digits in the archive block: 1 for the first flag, 2 for the second, 3
  // for both.
  l.sClearedTax = static_cast<short>(rec.bCleared + 2 * rec.bTax);
  l.sDeletedVoid = static_cast<short>(rec.bDeleted + 2 * rec.bVoid);
  // A bad date marks a split line too, even though its date column is blank anyway. When date and
  // amount are both bad, the memo reports the date.
  l.sUnreadable = dated && counted ? 0 : 1;
  // The line says what cannot be read, as the archive holds it, in place of its memo.
  if (!dated)
    l.szMemo = StrFromTable(kTextUnreadableDate) + String(" " + Padded(rec.sYear, 4) + "-" + Padded(rec.sMonth, 2) + "-" +
                                                          Padded(rec.sDay, 2));
  else if (!counted)
    l.szMemo = WithoutTabs(StrFromTable(kTextUnreadableAmount) + String(" \"" + amount + "\""));
}

// Every text loses its tabs here, including names and the balance, which ArchiveLineFormat does
// not strip; one stray tab would shift all later fields when parsed.
String ArchiveLineText(const ArchiveLine& l) {
  const std::string t = "\t";
  const auto S = [](const String& s) { return WithoutTabs(s).str(); };
  return String(S(l.szNumber) + t + S(l.szCategory) + t + S(l.szClass) + t + std::to_string(l.bSplit) + t +
                std::to_string(l.lhParent) + t + S(l.szPayee) + t + S(l.szMemo) + t + std::to_string(l.sClearedTax) +
                t + std::to_string(l.sDeletedVoid) + t + std::to_string(l.hPost) + t + std::to_string(l.sFlag) + t +
                S(l.szDate) + t + S(l.szAmount) + t + S(l.szBalance) + t + std::to_string(l.sUnreadable));
}

short ArchiveLineParse(const String& text, ArchiveLine* line) {
  const std::string& s = text.str();
  // Text without a tab is not a line: the result is -1 and *line stays untouched.
  if (s.find('\t') == std::string::npos) return -1;
  std::vector<std::string> f;
  std::size_t from = 0;
  // Stops after the fifteenth field, so anything behind a further tab is ignored.
  while (f.size() < kFields) {
    const std::size_t tab = s.find('\t', from);
    f.push_back(s.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
    if (tab == std::string::npos) break;
    from = tab + 1;
  }
  // Counted before the resize, so an empty field in the text stays empty while a missing one
  // becomes a blank. The resize makes every index below valid, and atoi turns the empty strings
  // into 0.
  const std::size_t present = f.size();
  f.resize(kFields, std::string());
  // A field the text does not reach keeps its default: one blank, or 0.
  const auto T = [&](std::size_t i) { return i < present ? String(f[i]) : String(" "); };
  ArchiveLine& l = *line;
  l.szNumber = T(0);
  l.szCategory = T(1);
  l.szClass = T(2);
  l.bSplit = Number(f[3]);
  l.lhParent = std::atoi(f[4].c_str());
  l.szPayee = T(5);
  l.szMemo = T(6);
  l.sClearedTax = Number(f[7]);
  l.sDeletedVoid = Number(f[8]);
  l.hPost = std::atoi(f[9].c_str());
  l.sFlag = Number(f[10]);
  l.szDate = T(11);
  l.szAmount = T(12);
  l.szBalance = T(13);
  l.sUnreadable = Number(f[14]);
  return 0;
}

// Widths only grow here, so lines can be added in any order.
void ArchiveMetricsData::Widen(const ArchiveLine& l) {
  const auto Raise = [](short& width, const String& s) { width = std::max<short>(width, static_cast<short>(s.Length())); };
  Raise(sNumberWidth, l.szNumber);
  Raise(sPayeeWidth, l.szPayee);
  Raise(sAmountWidth, l.szAmount);
  Raise(sMoneyWidth, l.szBalance);
  // The money width never falls below the amount width: with amounts of 10 and balances of 8 it
  // becomes 10.
  sMoneyWidth = std::max(sMoneyWidth, sAmountWidth);
  Raise(sCategoryWidth, l.szCategory);
  Raise(sClassWidth, l.szClass);
  Raise(sMemoWidth, l.szMemo);
}

// One object for the whole program, created on the first call; callers get a reference, so a
// change made through it is seen by all.
ArchiveMetricsData& ArchiveMetrics() {
  static ArchiveMetricsData metrics;
  return metrics;
}

LONG ArchiveLineStripe(short index) { return index % 2 == 0 ? CLR_CYAN : CLR_WHITE; }

ArchiveLook ArchiveLookOf(const ArchiveLine& l) {
  ArchiveLook look;
  // The order decides: a line that is void and also cleared takes the void colours.
  if (l.sDeletedVoid == 2) look = {CLR_DARKGREEN, CLR_WHITE, CLR_DARKGREEN};
  else if (l.sClearedTax == 1 || l.sClearedTax == 3) look = {CLR_BLUE, CLR_WHITE, CLR_BLUE};
  else look = {CLR_BLACK, CLR_WHITE, CLR_DARKGRAY};
  look.struck = l.sDeletedVoid == 1;
  // A balance appears only on a readable line that is neither deleted nor void and has hPost 0.
  look.balanceShown = l.sDeletedVoid == 0 && l.hPost == 0 && l.sUnreadable == 0;
  // The shown text decides: a leading "-" is a debit, a text without a digit above 0 is 0.
  const std::string amount = GuiStrTrim(l.szAmount).str();
  // "0.00" and the blank of an unreadable amount hold no digit from 1 to 9 and give column 0;
  // "-12.50" gives -1 and "12.50" gives 1.
  const bool nonZero = amount.find_first_of("123456789") != std::string::npos;
  look.amountColumn = !nonZero ? 0 : (!amount.empty() && amount.front() == '-') ? -1 : 1;
  return look;
}
