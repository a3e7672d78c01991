// The reader's own error log: the record store's file and line format, without its switch.
// Kept apart from the record store's errorlog (the driver may load both): the reader's own
// calls go to Log, which no other library can stand in for.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/gui/core/Date.h"
#include "platform/gui/core/Files.h"
#include "platform/wps/Wps.h"
#include "upgrade/release312/Module.h"
#include "upgrade/release312/Reader312.h"

namespace {

constexpr std::int64_t kLogLimit = 0x80000;
constexpr const char* kLogName = "qderror.log";
constexpr const char* kLogOldName = "qderror.old";
constexpr const char* kSuiteFolderId = "<QDFOLDER322>";
constexpr const char* kLogObjectId = "<QDERRLOG322>";

// The object that opens the log in the editor, made in the suite's folder once that exists.
void MakeLogObject() {
  if (WinQueryObject(kSuiteFolderId) == 0 || WinQueryObject(kLogObjectId) != 0) return;
  std::error_code ec;
  const auto full = std::filesystem::absolute(FileSystemPath(kLogName), ec).lexically_normal();
  const String setup = String("OBJECTID=") + String(kLogObjectId) +
                       String(";EXENAME=e.exe;PARAMETERS=") + String(full.string());
  WinCreateObject("wpProgram", "Error Log", setup, kSuiteFolderId, CO_REPLACEIFEXISTS);
}

}  // namespace

namespace reader312 {

void Log(const String& text) {
  const double now = GuiNow();  // one reading for date and time
  // A line end inside the text would begin a line of the caller's making.
  std::string said = text.str();
  for (char& c : said)
    if (c == '\r' || c == '\n') c = ' ';
  const std::string line =
      (GuiDate(now) + String(" ") + GuiLongTime(now) + String(": ")).str() + said + "\r\n";

  // Size check, rotation and line under one lock of the log, which the record store's log
  // takes as well: no line of another program falls between a copy and the new start.
  const int fd = ::open(FileSystemPath(kLogName).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd >= 0) {
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    struct stat st {};
    bool ok = true;
    if (::fstat(fd, &st) == 0 && st.st_size >= kLogLimit) {
      FileCopy(kLogName, kLogOldName, true);
      ok = ::ftruncate(fd, 0) == 0;
    }
    for (std::size_t done = 0; ok && done < line.size();) {
      const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::close(fd);
  }
  MakeLogObject();
}

}  // namespace reader312

void errorlog(const String& text) { reader312::Log(text); }
