#pragma once
// The suite's one diagnostic log, "qderror.log" in the installation directory. Every
// program and library writes its failures through errorlog; it writes only when the shared
// settings profile holds a non-zero short under "Debug"/"Debug" (the desk sets it at its
// start), read once per process.
#include <cstdint>

#include "platform/gui/core/String.h"

// Size at which the log is copied to "qderror.old" and begun anew.
inline constexpr std::int64_t kErrorLogLimit = 0x80000;
inline constexpr const char* kErrorLogName = "qderror.log";
inline constexpr const char* kErrorLogOldName = "qderror.old";

// Desktop objects: the suite's folder, and the program object that opens the log.
inline constexpr const char* kSuiteFolderId = "<QDFOLDER322>";
inline constexpr const char* kLogObjectId = "<QDERRLOG322>";

// Appends "dd/mm/yy hh:mm:ss: " + text and CR LF when logging is on; never reports failure.
void errorlog(const String& text);
