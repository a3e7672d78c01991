#pragma once
// What one printed cheque carries: the choices offered for its date, year and amount in
// figures and in words, the texts of the seven stub items, the printed texts taken from what
// the cheque dialog holds when the user confirms it, and the choices and stub settings the
// next run starts from (application "Designs" of "qdhub.ini", exact-size values).
#include <array>
#include <vector>

#include "cheques/shared/QueueLine.h"
#include "platform/pm/pmwin.h"
#include "store/Designs.h"

inline constexpr const char* kFormatApp = "Designs";
inline constexpr int kStubItems = 7;

enum StubItem : short {
  kStubDate = 0, kStubCode, kStubDescription, kStubCategory, kStubClass, kStubMemorandum, kStubAmount,
};

// The lists of the cheque dialog, in their order.
struct ChequeChoices {
  std::vector<String> dates, years, amounts, words;
};
// D, M, Y and A of the queue line, W the words of A.
ChequeChoices ChequeChoicesOf(const _QUEUELINE& line, const String& words);

// The selected index of each list; -1 for none.
struct FormatIndexes {
  short date = 0, year = 0, amount = 0, words = 0;
};
FormatIndexes FormatIndexesRead(HINI hub);
// Writes each index that is 0 or more; a list left without a selection keeps its key.
void FormatIndexesWrite(HINI hub, const FormatIndexes& indexes);

// The stub settings of a run: the order in which items were ticked (-1 after the last), and
// each item's line count (0 to 5) and line length (0 to 25).
struct StubSettings {
  std::array<short, kStubItems> order{-1, -1, -1, -1, -1, -1, -1};
  std::array<short, kStubItems> linesPer{};
  std::array<short, kStubItems> linesLen{};
  short singleLine = 0;
};
StubSettings StubSettingsRead(HINI hub);
void StubSettingsWrite(HINI hub, const StubSettings& settings);

// The seven item texts of a transaction record (" " for an item with nothing to show).
std::array<String, kStubItems> StubItemTexts(const _REC& rec, short hFolder);

// What the dialog holds when the user confirms it.
struct ChequeEntries {
  String date, year, amount, words;  // the lists' texts (the amounts as edited)
  String payee, memo;
  std::vector<String> address;      // the address list's entries
  std::vector<String> stubLines;
  bool singleLine = false;
};
// The printed texts; a field with nothing to show is " ".
struct ChequeTexts {
  String number, date1, date2, payee, amount1, amount2, memo;
  std::array<String, 5> address;
  std::vector<String> stub;  // one line each, or the joined line when the stub prints as one
};
ChequeTexts ChequeTextsOf(const ChequeEntries& entries, const _QUEUELINE& line, const String& words,
                          const _DESIGN& design);
// The stub as one text: every line followed by one blank.
String StubJoined(const std::vector<String>& lines);
