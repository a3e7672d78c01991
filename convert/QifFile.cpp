#include "convert/QifFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/gui/core/Files.h"

#include "posting/settings/Imports.h"
#include "posting/settings/QifFormat.h"

namespace {

// The file opened as the file library finds it (any letter case): 0, or why it cannot be
// read. A directory opens, but holds no lines to read.
int Readable(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  struct stat st {};
  const int why = ::fstat(fd, &st) != 0 ? errno : S_ISDIR(st.st_mode) ? EISDIR : 0;
  ::close(fd);
  return why;
}

}  // namespace

bool QifFileRead(const String& path, QifFile* file, String* reason) {
  file->lines.clear();
  file->readable.clear();
  file->next = 0;
  const std::string found = FileSystemPath(path).string();
  int why = found.empty() ? ENOENT : Readable(found);
  if (why == 0 && !ImportReadLines(String(found), &file->lines)) why = EIO;
  if (why != 0) {
    if (reason) *reason = String(std::error_code(why, std::generic_category()).message());
    return false;
  }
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

bool QifHasHeader(const QifFile& file) {
  for (const std::string& raw : file.lines) {
    const std::string line = QifTrim(raw);
    for (const char* head : {"!TYPE:", "TYPE:", "!ACCOUNT", "!OPTION:", "!CLEAR:"})
      if (QifStartsWith(line, head)) return true;
  }
  return false;
}
