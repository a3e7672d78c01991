// StrFromModule: the installer's own loader of the desktop objects' titles, from the language
// module the run has just installed in the destination, so the titles follow the choice. It
// reads the destination's file itself: a module loads only from the current directory, and
// the run must write nothing there (under ./run it is the user's data directory).
#include <cstdio>
#include <mutex>
#include <optional>
#include <vector>

#include "install/Install.h"
#include "platform/dos/ModuleFormat.h"
#include "platform/pm/pmwin.h"

namespace {

// Written by the run's thread, freed by the close on the window's thread.
std::mutex g_moduleMutex;
std::vector<std::byte> g_image;
std::optional<std::vector<dos::module::Entry>> g_directory;

String Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return String("");
  return String(text.substr(first, text.find_last_not_of(' ') - first + 1).c_str());
}

bool ModuleRead(const String& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::vector<std::byte> image;
  std::byte buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) image.insert(image.end(), buffer, buffer + n);
  std::fclose(f);
  g_directory = dos::module::DecodeModule(image);
  if (!g_directory) return false;
  g_image = std::move(image);
  return true;
}

}  // namespace

String StrFromModule(std::int32_t number) {
  std::unique_lock lock(g_moduleMutex);
  if (!g_directory) {
    const String path = Install().destDir + "/qd_str.dll";
    if (!ModuleRead(path)) {
      g_directory.reset();
      lock.unlock();
      const std::string message =
          "Error loading the language module. Informational text not available.\n\n" + path.str();
      WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), message.c_str(), "", 0, MB_OK | MB_ERROR | MB_MOVEABLE);
      return String("");
    }
  }
  for (const dos::module::Entry& e : *g_directory)
    if (e.type == dos::RT_STRING && e.id == static_cast<std::uint32_t>(number)) {
      std::string text(reinterpret_cast<const char*>(g_image.data()) + e.offset, e.length);
      return Trimmed(text.substr(0, text.find('\0')));
    }
  return String("");
}

void FreeTextModule() {
  std::lock_guard lock(g_moduleMutex);
  g_directory.reset();
  g_image.clear();
}
