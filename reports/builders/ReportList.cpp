// Record lists and item handles of the report list profile.
#include "reports/builders/ReportList.h"

#include <cstdlib>

#include "platform/gui/core/Scaled.h"
#include "shared/profile/Profile.h"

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
    const std::string entry = text.substr(at, end - at);
    const auto comma = entry.find(',');
    if (comma != std::string::npos)
      out.emplace_back(GuiVal(String(entry.substr(0, comma))).ToShort(), GuiVal(String(entry.substr(comma + 1))).ToLong());
    at = end + 1;
  }
  return out;
}

short ReportItemHandleWrite(HINI hIni, const String& app, const String& key, std::int32_t handle) {
  return PrfPutStruct(hIni, app, key, &handle, 4, 1);
}

bool ReportItemHandleRead(HINI hIni, const String& app, const String& key, std::int32_t* handle) {
  return PrfGetStruct(hIni, app, key, handle, 4, 1) == 0;
}
