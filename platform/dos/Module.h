#pragma once
// Modules outside the suite, loaded by name: the language module "qd_str.dll" (numbered
// texts) and the resource module "du_vodu.dll" (icons, bitmaps and popup menus by number).
// They are data files of our own format (platform/dos/ModuleFormat.h), generated at build
// time from resources/.
//
// A module is loaded only from the installation directory, which is the current directory
// of the process at the call: never from a search path, so that no file elsewhere can stand
// in for it. A missing, cut or damaged file gives a non-zero result and no handle.
//
// Handles are counted: loading a file that is loaded already gives the same handle again,
// and the module stays until as many frees have been made. Every call is safe from any
// thread. Bytes handed out by DosQueryResource stay valid until the module's last free.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/dos/DosError.h"
#include "platform/dos/ModuleFormat.h"

using HMODULE = std::uint32_t;  // 0 = none

// Loads the module named moduleName: a bare file name, resolved against the current
// directory, or a full path whose directory is the current directory. On failure *module
// is 0 and failName (when given, failNameLength > 0) receives the module's file name,
// cut to fit and terminated. Results: kNoError, kFileNotFound, kPathNotFound, kAccessDenied,
// kInvalidName (a name leading out of the current directory), kBadFormat (not a module,
// cut short or damaged), kInvalidParameter (no handle pointer).
APIRET DosLoadModule(char* failName, std::uint32_t failNameLength, const char* moduleName,
                     HMODULE* module);
APIRET DosLoadModule(const std::string& moduleName, HMODULE* module);

// Gives up one load of the module. kInvalidHandle when the handle is not loaded.
APIRET DosFreeModule(HMODULE module);

// Bytes of resource (type, id) of a loaded module; nullopt when the module is not loaded
// or holds no such resource. Types are dos::RT_STRING, RT_POINTER, RT_BITMAP, RT_MENU.
std::optional<std::span<const std::byte>> DosQueryResource(HMODULE module, std::uint16_t type,
                                                           std::uint32_t id);

// Copies text id of the module into buffer as the window system does: at most
// bufferLength - 1 bytes (never cutting a UTF-8 sequence) and a terminator; returns the
// number of bytes copied. When the module or the text is missing, or bufferLength < 1,
// it returns 0 and leaves the buffer as it was (callers that pre-fill it with blanks
// rely on that). The anchor block argument of the window system's form is accepted and
// not needed.
std::int32_t WinLoadString(HMODULE module, std::uint32_t id, std::int32_t bufferLength, char* buffer);
std::int32_t WinLoadString(std::uint32_t hab, HMODULE module, std::uint32_t id,
                           std::int32_t bufferLength, char* buffer);

namespace dos {

// Text id of a module; nullopt when there is none (an empty text is a text).
std::optional<std::string> QueryString(HMODULE module, std::uint32_t id);

// Menu template id of a module, decoded; nullopt when missing or not a valid menu.
std::optional<std::vector<MenuItem>> QueryMenu(HMODULE module, std::uint32_t id);

// PNG bytes of pointer (icon) or bitmap id; nullopt when missing.
std::optional<std::span<const std::byte>> QueryPointer(HMODULE module, std::uint32_t id);
std::optional<std::span<const std::byte>> QueryBitmap(HMODULE module, std::uint32_t id);

}  // namespace dos
