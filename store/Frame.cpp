#include "store/Frame.h"

#include <atomic>
#include <mutex>

#include "platform/dos/Process.h"
#include "platform/gui/core/Date.h"
#include "platform/gui/core/Scaled.h"
#include "store/ErrorLog.h"
#include "store/InstallProfiles.h"
#include "store/InstallSwap.h"
#include "store/LanguageText.h"

#include "platform/gui/window/Window.h"
#include "platform/pm/bus/Bus.h"

namespace {

StoreModuleData g_module;
std::mutex g_nationalRead;
bool g_nationalDone = false;
std::atomic<bool> g_started{false};

// Loading the library does nothing but record its start and end steps, which the program
// runs in GuiInitDLLs before its main window exists and in GuiExitDLLs at its end.
const bool g_recorded = GuiRecordDLL(StoreStart, StoreEnd);

}  // namespace

StoreModuleData& StoreModule() {
  // A program whose start-up has not run our start step still gets the national settings
  // before the first amount is converted.
  if (!g_started) {
    std::lock_guard lock(g_nationalRead);
    if (!g_nationalDone) NationalFormatRead();
    g_nationalDone = true;
  }
  return g_module;
}

// Between tests (called by the log's step, store/ErrorLog.cpp): each test is a program of its
// own installation, so the next one reads its own settings and language module.
void StoreForgetProcessState() {
  {
    std::lock_guard lock(g_nationalRead);
    g_nationalDone = false;
  }
  g_started = false;
  g_module = StoreModuleData{};
  g_module.listDirection = 0;
  LanguageModuleFree();
}

void StoreStart() {
  // A restore stopped half-way is finished (or taken back) before this program reads a file
  // of the installation.
  std::error_code ec;
  const fs::path install = fs::current_path(ec);
  if (!ec) SwapFinish(install);
  // Profiles an older release left (a restored set of one too) become ours before this
  // program writes any: written through the old form, a value would last only in memory.
  if (!ec) installprofile::HandOverAll(install);
  g_started = true;
  g_module = StoreModuleData{};
  g_module.listDirection = 0;
  NationalFormatRead();
}

void StoreEnd() { LanguageModuleFree(); }

NationalSettings NationalSettingsLogged() {
  std::vector<std::string> refused;
  const NationalSettings national = NationalSettingsFromProfile(&refused);
  for (const std::string& key : refused)
    errorlog(String("NationalSettings : ") + kNationalApp + " " + key.c_str() + " cannot be used, its default is taken");
  return national;
}

void NationalFormatRead() {
  const NationalSettings national = NationalSettingsLogged();
  g_module.decimalSeparator = national.decimal;
  g_module.decimalDigits = national.digits;
}

HWND GetHWND(const String& text) {
  // The task list keeps 63 bytes of a title: a longer title (a book of a card and account
  // with long names) is looked up by the part the entry holds.
  const std::string prefix = WinSwitchTitle(text.c_str());
  for (const pmbus::SwitchEntry& entry : pmbus::QuerySwitchList()) {
    // A program of another installation on this machine keeps its data elsewhere (its own
    // current directory): its calculator or desk is not this one's to bring up or to tell.
    if (entry.title.compare(0, prefix.size(), prefix) == 0 && entry.title.size() >= prefix.size() &&
        dos::SameWorkingDirectory(entry.pid))
      return entry.hwnd;
  }
  return 0;
}

short GetMaxDay(short year, short month) {
  switch (month) {
    case 4: case 6: case 9: case 11:
      return 30;
    case 2:
      // Leap years as the date module counts them: 31 December is day 366.
      return GuiDayOfYear(GuiDateTime(year, 12, 31, 1, 1, 1, 1)) == 366 ? 29 : 28;
    default:
      return 31;
  }
}

String FolderDirectory(short hFolder) { return String("folio.") + GuiStr(hFolder); }

String CardProfileName(short hFolder) { return FolderDirectory(hFolder) + String("\\accts.dat"); }

String AccountApplication(short hFolder, short hAccount, const char* suffix) {
  return GuiStr(hFolder) + String(".") + GuiStr(hAccount) + String(suffix);
}

short ProfileCacheOpen(ProfileCache* phIni, const String& fileName) {
  if (phIni == nullptr) return kStoreRefused;
  if (*phIni == 0) *phIni = static_cast<ProfileCache>(PrfOpen(fileName));
  return *phIni == 0 ? kStoreRefused : kStoreOk;
}

short CardProfileOpen(ProfileCache* phIni, short hFolder) {
  if (hFolder < 1) return kStoreRefused;
  return ProfileCacheOpen(phIni, CardProfileName(hFolder));
}

void ProfileDeleteAppsByPrefix(HINI hIni, const String& prefix) {
  for (const String& app : PrfSplitNames(PrfGetApps(hIni))) {
    const std::string_view name = app.view();
    if (name.substr(0, prefix.str().size()) == prefix.view() && name.size() >= prefix.str().size())
      PrfDeleteApp(hIni, app);
  }
}
