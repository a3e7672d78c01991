// Record lists and item handles of the report list profile.
#include "reports/builders/ReportList.h"

#include <charconv>
#include <cstdlib>

#include "platform/gui/core/Scaled.h"
#include "shared/profile/Profile.h"

// Keeps each record list as one profile text and turns it back into account and handle pairs. An
// append reads the whole text, joins the new entry after a tab and writes all of it back, so
// entries stay in the order of the calls and a repeated one is kept twice. Reading cuts the text
// at its tabs and leaves the parsing of each piece to ReportListEntry::Of. Item handles lie apart
// from the lists, as 4-byte binary values.
short ReportListAppend(HINI hIni, const String& app, const String& key, short account, std::int32_t handle) {
  String list[1] = {String("")};
  PrfGetString(hIni, app, key, list, 1);
  const String entry = GuiStr(account) + String(",") + GuiStr(handle);
  const String joined = list[0].IsEmpty() ? entry : list[0] + String("\t") + entry;
  return PrfPutString(hIni, app, key, &joined, 1);
}

std::vector<std::pair<short, std::int32_t>> ReportListRead(HINI hIni, const String& app, const String& key) {
  std::vector<std::pair<short, std::int32_t>> out;
  String list[1] = {String("")};
  if (PrfGetString(hIni, app, key, list, 1) != 0) return out;
  const std::string& text = list[0].str();
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\t', at);
    if (end == std::string::npos) end = text.size();
    const std::string_view entry(text.data() + at, end - at);
    // A piece without a comma is passed over, so "3,120", two tabs and "4,7" give just the pairs
    // (3,120) and (4,7).
    if (entry.find(',') != std::string_view::npos) {
      const ReportListEntry e = ReportListEntry::Of(entry);
      out.emplace_back(e.account, e.handle);
    }
    at = end + 1;
  }
  return out;
}

namespace {

// A plain decimal number within T's range as itself; any other text as GuiVal takes it.
template <class T>
T EntryNumber(std::string_view text, T (Scaled::*convert)() const) {
  T value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Taken only when the number fills the whole text and fits T: "12" returns here, while " 12",
  // "12x" or 40000 for a short go on to GuiVal.
  if (error == std::errc() && end == text.data() + text.size()) return value;
  return (GuiVal(String(std::string(text))).*convert)();
}

}  // namespace

ReportListEntry ReportListEntry::Of(std::string_view entry) {
  const auto comma = entry.find(',');
  ReportListEntry e;
  e.account = EntryNumber<std::int16_t>(entry.substr(0, comma), &Scaled::ToShort);
  if (comma != std::string_view::npos) e.handle = EntryNumber<std::int32_t>(entry.substr(comma + 1), &Scaled::ToLong);
  return e;
}

short ReportItemHandleWrite(HINI hIni, const String& app, const String& key, std::int32_t handle) {
  return PrfPutStruct(hIni, app, key, &handle, 4, 1);
}

bool ReportItemHandleRead(HINI hIni, const String& app, const String& key, std::int32_t* handle) {
  return PrfGetStruct(hIni, app, key, handle, 4, 1) == 0;
}
