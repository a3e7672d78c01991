#include "store/ErrorLog.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <filesystem>
#include <mutex>

#include "platform/gui/core/Date.h"
#include "platform/gui/core/Files.h"
#include "store/Frame.h"
#include "store/ProfileRecords.h"

#include "platform/wps/Wps.h"

namespace {

// -1 until the first call has read the setting; the setting then holds for the process, so
// a program that the desk started keeps logging (or not) whatever the desk writes later.
std::atomic<short> g_debugSwitch{-1};
std::mutex g_debugRead;

void ReadDebugSwitch() {
  short value = 0;
  // A missing settings profile holds no switch; a log line must not make the profile (a
  // program refusing its start would leave it behind).
  HINI hIni = FileExists(kSettingsProfile) ? PrfOpen(kSettingsProfile) : 0;
  if (hIni != 0) {
    char bytes[2];
    if (PrfGetStruct(hIni, "Debug", "Debug", bytes, 2, 1) == 0) value = GetShort(bytes);
    PrfClose(hIni);
  }
  g_debugSwitch = value;
}

// The desktop object that opens the log in the editor, made inside the suite's folder once
// that folder exists; an object already there is left as it is.
void MakeLogObject() {
  if (WinQueryObject(kSuiteFolderId) == 0) return;
  if (WinQueryObject(kLogObjectId) != 0) return;
  const String setup = String("OBJECTID=") + String(kLogObjectId) +
                       String(";EXENAME=e.exe;PARAMETERS=") +
                       String(std::filesystem::absolute(FileSystemPath(kErrorLogName)).lexically_normal().string());
  WinCreateObject("wpProgram", "Error Log", setup, kSuiteFolderId, CO_REPLACEIFEXISTS);
}

}  // namespace

void errorlog(const String& text) {
  if (g_debugSwitch.load() == -1) {
    std::lock_guard lock(g_debugRead);
    if (g_debugSwitch.load() == -1) ReadDebugSwitch();
  }
  if (g_debugSwitch.load() == 0) return;

  const double now = GuiNow();  // one reading for date and time
  // A line end inside the text would begin a line of the caller's making, and other control
  // characters (an escape sequence in a name read from a file) would reach whoever reads
  // the log in a terminal: each becomes a blank.
  std::string said = text.str();
  for (char& c : said) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = ' ';
  }
  const std::string line =
      (GuiDate(now) + String(" ") + GuiLongTime(now) + String(": ")).str() + said + "\r\n";

  // The size check, the rotation and the line are one step under an exclusive lock of the
  // log itself, so no program's line falls between another's copy and its new start.
  const int fd = ::open(FileSystemPath(kErrorLogName).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return;
  while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size >= kErrorLogLimit) {
    // The previous generation is kept as it came; a failed copy still starts the log anew,
    // so the log never grows without bound.
    FileCopy(kErrorLogName, kErrorLogOldName, true);
    if (::ftruncate(fd, 0) != 0) {
      ::close(fd);
      return;
    }
  }
  std::size_t done = 0;
  while (done < line.size()) {
    const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);  // the lock goes with the descriptor
  MakeLogObject();
}

// Defined by the record store beside this file; the readers' own copies of the log have none.
__attribute__((weak)) void StoreForgetProcessState();

// The test support's step after every test (platform/testing finds it in each library, and so
// in each copy of the log): each test is a program of its own installation, so the next one
// reads its own switch.
extern "C" __attribute__((visibility("default"))) void qdtest_ForgetProcessState() {
  g_debugSwitch = -1;
  if (StoreForgetProcessState) StoreForgetProcessState();
}
