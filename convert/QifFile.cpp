#include "convert/QifFile.h"

#include "posting/settings/Imports.h"
#include "posting/settings/QifFormat.h"

bool QifFileRead(const String& path, QifFile* file) {
  file->lines.clear();
  file->next = 0;
  if (!ImportReadLines(path, &file->lines)) return false;
  // A file of a Windows program holds Windows-1252: every text reaches the card as UTF-8.
  for (std::string& line : file->lines)
    if (!ImportIsUtf8(line)) line = ImportFrom1252(line);
  return true;
}

// Every "!" line is a header: "!Account" and "!Clear:AutoSwitch" too, so that a list never
// reads the account block behind it as one of its records.
bool QifSectionEnds(const std::string& line) {
  return (!line.empty() && line[0] == '!') || QifStartsWith(line, "TYPE:") || QifStartsWith(line, "OPTION:");
}

std::string QifTrim(const std::string& value) {
  const auto b = value.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return value.substr(b, value.find_last_not_of(' ') - b + 1);
}

bool QifSectionLine(QifFile& file, char* letter, std::string* value) {
  while (!file.AtEnd()) {
    std::string line = QifTrim(file.lines[file.next]);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) {
      ++file.next;
      continue;
    }
    if (QifSectionEnds(line)) return false;
    ++file.next;
    *letter = line[0] >= 'a' && line[0] <= 'z' ? static_cast<char>(line[0] - 'a' + 'A') : line[0];
    *value = line.substr(1);
    return true;
  }
  return false;
}
