// The destination dialog (template 3016) and its checks: never over an earlier release,
// never the programs onto themselves, the programs skipped when this release is there
// already, and the destination made when it is missing. Ends with 1 when the run may start.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <tuple>

#include "platform/gui/core/Files.h"
#include "install/Install.h"

namespace {

const DLGTEMPLATE kTemplate = {
    kDestinationTemplate, nullptr, "Quondar", 0, 0, 220, 84, 0, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, nullptr,
    {
        {WC_STATIC, kDestinationFrame, "", 4, 22, 212, 58, SS_GROUPBOX},
        {WC_STATIC, kDestinationNote,
         "Enter path into which Quondar is to be installed. Note, if this is an upgrade installation, the path "
         "must not contain an existing copy.",
         10, 42, 200, 32, SS_TEXT | DT_LEFT | DT_WORDBREAK},
        {WC_ENTRYFIELD, kDestinationEntry, "", 12, 28, 196, 8, ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP},
        {WC_BUTTON, DID_OK, "~OK", 6, 4, 50, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, DID_CANCEL, "~Cancel", 62, 4, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

_WINDOW g_dialog;

enum CheckResult : LONG { kStay = -1, kRefused = 0, kAccepted = 1 };

USHORT Ask(const String& text, ULONG style) {
  return WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), text.c_str(), "Quondar", 0, style | MB_MOVEABLE);
}

std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::toupper(c); });
  return s;
}

// Where the suite is installed by default: a folder of its own under the user's home, apart
// from the data folder the programs keep the cards in.
String DefaultDestination() {
  const char* user = std::getenv("HOME");
  return String(user ? user : "") + "/.local/opt/quondar";
}

// The folder the programs keep the cards and settings in: $QUONDAR_HOME, else
// ~/.local/share/quondar.
std::string DataFolder() {
  if (const char* home = std::getenv("QUONDAR_HOME"); home && *home) return home;
  const char* user = std::getenv("HOME");
  return std::string(user ? user : "") + "/.local/share/quondar";
}

// Whether path is the data folder or lies in it, its links and ".." followed.
bool InDataFolder(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path data = std::filesystem::weakly_canonical(DataFolder(), ec);
  if (ec || data.empty()) return false;
  const std::filesystem::path p = std::filesystem::weakly_canonical(path, ec);
  if (ec) return false;
  auto d = data.begin();
  auto q = p.begin();
  for (; d != data.end() && !d->empty(); ++d, ++q)
    if (q == p.end() || *q != *d) return false;
  return true;
}

using ReleaseDate = std::tuple<std::int16_t, std::int16_t, std::int16_t>;
ReleaseDate DateOf(const String& file) {
  std::int16_t y, m, d;
  FileDate(file, y, m, d);
  return {y, m, d};
}
// The release check compares the common services library of the two copies.
String CommonLibrary(const String& root) { return root + InstalledName("qdcommon.dll").c_str(); }

void ProgramsOff() {
  Install().main[kProgramsCheck].SetCheck(0);
  Install().main[kProgramsCheck].Disable();
  Install().main[kMoreButton].Disable();
}

bool SameAsSource(const String& dest) { return Upper((dest + "/").str()) == Upper(Install().sourceDir.str()); }

// Steps 2 and 3 of the checks: what the programs box says about this destination.
LONG ProgramsCheck(const String& dest) {
  InstallState& s = Install();
  if (s.main[kProgramsCheck].GetCheck() != 1) {
    if (SameAsSource(dest)) {
      ProgramsOff();
    } else {
      s.main[kProgramsCheck].Enable();
      s.main[kMoreButton].Enable();
    }
    return kAccepted;
  }
  if (SameAsSource(dest)) {
    if (Ask("Installation and destination directories must not be the same. Skip programs and continue?",
            MB_YESNO | MB_WARNING) != MBID_YES) {
      s.destDir = String("");
      return kStay;
    }
    ProgramsOff();
    return kAccepted;
  }
  const String installed = CommonLibrary(dest + "/");
  if (FileExists(installed) && DateOf(installed) < DateOf(CommonLibrary(s.sourceDir))) {
    Ask("Quondar cannot be installed over an earlier version. Please specify a different installation directory.",
        MB_OK | MB_INFORMATION);
    return kStay;
  }
  return kAccepted;
}

LONG Checks() {
  InstallState& s = Install();
  String typed = g_dialog[kDestinationEntry].GetText();
  std::string path = typed.str();
  if (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  s.destDir = String(path.c_str());
  if (const std::string why = DestinationRefusal(s.destDir); !why.empty()) {
    Ask(why.c_str(), MB_OK | MB_ERROR);
    return kStay;
  }
  if (ProgramsCheck(s.destDir) == kStay) return kStay;
  const String installed = CommonLibrary(s.destDir + "/");
  if (FileExists(installed) && DateOf(installed) == DateOf(CommonLibrary(s.sourceDir))) ProgramsOff();
  if (FileExists(s.destDir)) {
    // Names match without regard to case, as the platform finds files.
    std::error_code ec;
    if (std::filesystem::is_directory(s.destDir.str(), ec) || !FileFindAll(s.destDir, kFindDirectories).empty())
      return kAccepted;
    // A file of that name would be taken for the destination and every copy fail below it.
    Ask(String("Path ") + s.destDir + " is a file, not a directory. Please specify a directory.", MB_OK | MB_ERROR);
    return kStay;
  }
  if (Ask(String("Path ") + s.destDir + " does not exist.\nCreate it?", MB_YESNO | MB_QUERY) != MBID_YES)
    return kRefused;
  if (FileCreatePath(s.destDir) != kFileOk) {
    Ask("Error creating directory. Aborting!", MB_OK | MB_ERROR);
    return kRefused;
  }
  return kAccepted;
}

void DestinationCreate() {
  CentreOnDesktop(g_dialog.Handle());
  g_dialog[kDestinationEntry].SetLimit(1024);  // a full path, not the field's default 32 bytes
  const String& last = Install().destDir;
  g_dialog[kDestinationEntry].SetText(last.str().empty() ? DefaultDestination() : last);
}

}  // namespace

std::string DestinationRefusal(const String& path) {
  const std::string p = path.str();
  const bool control = std::any_of(p.begin(), p.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
  if (p.empty() || p.front() != '/' || control || p.find(';') != std::string::npos)
    return "The installation path must be a full path, without \";\" or control characters.";
  // A copy over the data folder would mix programs with the cards and settings, and a later
  // removal of the programs would take the data with them.
  if (InDataFolder(p))
    return "The installation path is the data folder of Quondar (" + DataFolder() +
           "), which holds your cards and settings. Please specify another directory, such as " +
           DefaultDestination().str() + ".";
  return "";
}

LONG DestinationRun() {
  g_dialog.Set(nullptr, kDestinationTemplate, "Dialog", DestinationProc);
  return g_dialog.Invoke(&Install().main);
}

MRESULT DestinationProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (!g_dialog.Handle()) return GuiDefFrameProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case GUI_CREATE: DestinationCreate(); return 0;
    case WM_CONTROL:
      if (SHORT1FROMMP(mp1) == kDestinationEntry && SHORT2FROMMP(mp1) == EN_CHANGE) {
        g_dialog[DID_OK].Enable(!g_dialog[kDestinationEntry].GetText().str().empty());
        return 0;
      }
      break;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case DID_OK:
          if (const LONG r = Checks(); r != kStay) g_dialog.Dismiss(r);
          break;
        case DID_CANCEL: g_dialog.Dismiss(kRefused); break;
        default: break;
      }
      return 0;
    case WM_SIZE: GuiBroadcastMsg(hwnd, GUI_SIZE, mp1, mp2); break;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

void DestinationRegister() { WinRegisterDlgTemplate(0, kTemplate); }
