#include "store/ErrorLog.h"

#include <atomic>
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
std::once_flag g_debugRead;

void ReadDebugSwitch() {
  short value = 0;
  HINI hIni = PrfOpen(kSettingsProfile);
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
  if (g_debugSwitch.load() == -1) std::call_once(g_debugRead, ReadDebugSwitch);
  if (g_debugSwitch.load() == 0) return;

  const double now = GuiNow();  // one reading for date and time
  const String line = GuiDate(now) + String(" ") + GuiLongTime(now) + String(": ") + text;

  GuiFile* file = nullptr;
  if (FileSize(kErrorLogName) >= kErrorLogLimit) {
    // The previous generation is kept as it came; a failed copy still starts the log anew,
    // so the log never grows without bound.
    FileCopy(kErrorLogName, kErrorLogOldName, true);
    if (FileOpen(file, kErrorLogName, kFileWrite | kFileText) != kFileOk) return;
  } else if (FileOpen(file, kErrorLogName, kFileAppend | kFileText) != kFileOk) {
    return;
  }
  FilePutLines(file, line);
  FileClose(file);
  MakeLogObject();
}
