#pragma once
// Desktop objects of the Workplace Shell, as the suite uses them: program and folder objects
// with fixed object ids ("<QDABACUS322>"), created from setup strings, found by id and opened
// with "OPEN=DEFAULT".
//
// The objects live in a per-user registry, the SQLite file $XDG_DATA_HOME/quondar/objects.db
// ($HOME/.local/share when XDG_DATA_HOME is unset), shared by every program of the user, and
// each belongs to one installation: the directory its programs keep their data in (their
// current directory). An object id names an object of the caller's installation only, so two
// installations of the suite on one machine each have their own "<QDABACUS322>" and never
// start each other's programs or open each other's data. Each object is also written out
// where the desktop looks for it: a program object as
// $XDG_DATA_HOME/applications/quondar-<tag>-<id>.desktop, a folder as
// $XDG_DATA_HOME/desktop-directories/quondar-<tag>-<id>.directory (<id> is the object id in
// lower case without its brackets, <tag> eight hex digits that tell the installations apart).
// Nothing is written outside the user's data directory.
//
// A registry of an older release, where an id named one object for the whole user, still
// opens: each of its objects goes to the installation its setup names (its start-up
// directory, the directory of the file it opens, the folder above its icon), and its desktop
// entry is written again under the new name.
//
// Opening a program object starts only a program of the suite: the last part of its EXENAME,
// without ".exe", looked up in the suite's program directory (as GuiRunProgram does), with its
// PARAMETERS split into words at blanks and STARTUPDIR as its directory when that exists. The
// system editor "e.exe" of text objects is the desktop's opener (/usr/bin/xdg-open) given the
// one file named by PARAMETERS, when that is a plain, non-executable file.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/gui/core/String.h"
#include "platform/pm/pmtypes.h"

using HOBJECT = ULONG;  // 0 = none

// Create flags (WinCreateObject): what to do when an object with the setup's OBJECTID exists.
constexpr ULONG CO_FAILIFEXISTS = 0;     // fail, returning 0
constexpr ULONG CO_REPLACEIFEXISTS = 1;  // replace class, title, location and setup; same handle
constexpr ULONG CO_UPDATEIFEXISTS = 2;   // apply the setup keys to it; title and location stay

// The object with that id ("<QDHUB322>") in the caller's installation, or 0.
HOBJECT WinQueryObject(const String& objectId);
// Applies a setup string to an object. "OPEN=DEFAULT" opens it (for a program: starts it);
// a PARAMETERS key given together with OPEN is used for this start only, other keys are
// stored. False when the object does not exist or could not be opened.
bool WinSetObjectData(HOBJECT object, const String& setup);
// Makes an object of class "WPProgram" or "WPFolder" (any letter case) of the caller's
// installation in location (the id of a folder object of that installation, or
// "<WP_DESKTOP>"). Returns its handle, or 0 (unknown class, missing location, an existing id
// with CO_FAILIFEXISTS, registry not usable).
HOBJECT WinCreateObject(const String& className, const String& title, const String& setup,
                        const String& location, ULONG flags);
// Removes an object; a folder takes everything inside it along.
bool WinDestroyObject(HOBJECT object);

namespace wps {

// A setup string "KEY=value;KEY=value;" as ordered pairs: keys in upper case, values as
// written (a value may hold "=" and ","); parts without "=" or with an empty key are ignored.
using Setup = std::vector<std::pair<std::string, std::string>>;
Setup ParseSetup(const std::string& setup);
std::string FormatSetup(const Setup& setup);
// Value of key in setup ("" and false when absent).
std::optional<std::string> SetupValue(const Setup& setup, const std::string& key);

struct ObjectInfo {
  HOBJECT handle = 0;
  std::string installation;  // the data directory of the installation the object belongs to
  std::string id, className, title, location;
  Setup setup;
};
std::optional<ObjectInfo> QueryObjectInfo(HOBJECT object);

// The installation the calls of this process name objects in: the directory given to an
// InstallationScope alive now, else the current directory; as an absolute path with its
// links followed, so that two spellings of one directory are one installation.
std::string Installation();
std::string InstallationOf(const std::string& directory);
// While it lives, the calls of this process name the objects of the installation whose data
// lies in directory: the installer makes the objects of the copy it placed, not its own.
class InstallationScope {
 public:
  explicit InstallationScope(const std::string& directory);
  ~InstallationScope();
  InstallationScope(const InstallationScope&) = delete;
  InstallationScope& operator=(const InstallationScope&) = delete;

 private:
  std::string previous_;
};

std::string RegistryPath();
// Where the object's desktop entry goes ("" for a class that has none).
std::string DesktopEntryPath(const ObjectInfo& object);
// One argument of an Exec= line, quoted and escaped as the desktop entry format asks.
std::string QuoteExecArgument(const std::string& argument);

}  // namespace wps
