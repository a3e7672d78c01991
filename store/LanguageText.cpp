#include "store/LanguageText.h"

#include <cstdio>
#include <cstring>
#include <mutex>

#include "platform/dos/Module.h"
#include "platform/gui/core/Files.h"
#include "store/ErrorLog.h"

#include "platform/pm/pmwin.h"

namespace {

std::mutex g_lock;      // the first thread to find the module not loaded loads it
HMODULE g_module = 0;   // none until a load succeeds
StoreMessageBoxFn g_messageBox;

constexpr std::int32_t kTextBuffer = 500;
constexpr unsigned long kModuleMissingStyle = MB_OK | MB_ERROR | MB_MOVEABLE;

}  // namespace

void StoreSetMessageBoxHook(StoreMessageBoxFn hook) {
  std::lock_guard<std::mutex> guard(g_lock);
  g_messageBox = std::move(hook);
}

void StoreMessageBox(const String& text, const String& title, unsigned long style) {
  StoreMessageBoxFn hook;
  {
    std::lock_guard<std::mutex> guard(g_lock);
    hook = g_messageBox;
  }
  if (hook) {
    hook(text, title, style);
    return;
  }
  // On the desktop, owned by the window that has the focus.
  WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), text.c_str(),
                title.IsNull() ? nullptr : title.c_str(), 0, static_cast<ULONG>(style));
}

String StrFromTable(std::int32_t n) {
  HMODULE module = 0;
  bool failed = false;
  {
    std::lock_guard<std::mutex> guard(g_lock);
    if (g_module == 0) {
      // A missing module is no error: the next call looks again.
      if (!FileExists(kLanguageModuleName)) return String("");
      char failName[100] = {};
      // Loaded from the installation directory only (the module layer refuses any other
      // place), so no file on a search path can stand in for it.
      if (DosLoadModule(failName, sizeof failName, kLanguageModuleName, &g_module) != 0)
        g_module = 0, failed = true;
    }
    module = g_module;
  }
  if (failed) {
    // The file is named: the user must know which of the installation's files to restore.
    StoreMessageBox(String(kModuleLoadErrorText) + "\n\n" + kLanguageModuleName, String(), kModuleLoadErrorStyle);
    return String("");
  }
  char buffer[kTextBuffer + 1];
  std::memset(buffer, ' ', kTextBuffer);
  buffer[kTextBuffer] = '\0';
  WinLoadString(module, static_cast<std::uint32_t>(n), kTextBuffer + 1, buffer);
  return GuiStrTrim(String(buffer, std::strlen(buffer)));
}

bool ModuleMissingTold(const char* name) {
  if (FileExists(name)) return false;
  errorlog(String("File not found : ") + name);
  StoreMessageBox(String("File not found: ") + name + "\n\nPlease verify installation.\n", String("Quondar"),
                  kModuleMissingStyle);
  return true;
}

void LanguageModuleFree() {
  std::lock_guard<std::mutex> guard(g_lock);
  if (g_module != 0) DosFreeModule(g_module);
  g_module = 0;
}
