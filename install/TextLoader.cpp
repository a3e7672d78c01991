// StrFromModule: the installer's own loader of the desktop objects' titles, from the language
// module the run has just put in the current directory, so the titles follow the choice.
#include <cstdio>
#include <mutex>

#include "platform/dos/Module.h"
#include "install/Install.h"

namespace {

// Written by the run's thread, freed by the close on the window's thread.
std::mutex g_moduleMutex;
HMODULE g_module = 0;

String Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return String("");
  return String(text.substr(first, text.find_last_not_of(' ') - first + 1).c_str());
}

}  // namespace

String StrFromModule(std::int32_t number) {
  std::unique_lock lock(g_moduleMutex);
  if (g_module == 0) {
    char failName[100] = {};
    const APIRET rc = DosLoadModule(failName, sizeof failName, "qd_str.dll", &g_module);
    if (rc != 0) {
      g_module = 0;
      lock.unlock();
      char message[256];
      std::snprintf(message, sizeof message,
                    "Error loading DLL module. Informational text not available.\n\nReturn code: %u",
                    static_cast<unsigned>(rc));
      WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), message, "", 0, MB_OK | MB_ERROR | MB_MOVEABLE);
      return String("");
    }
  }
  std::string buffer(256, ' ');
  WinLoadString(g_module, static_cast<std::uint32_t>(number), static_cast<std::int32_t>(buffer.size()), buffer.data());
  buffer.resize(buffer.find('\0') == std::string::npos ? buffer.size() : buffer.find('\0'));
  return Trimmed(buffer);
}

void FreeTextModule() {
  std::lock_guard lock(g_moduleMutex);
  if (g_module != 0) DosFreeModule(g_module);
  g_module = 0;
}
