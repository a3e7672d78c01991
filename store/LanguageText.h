#pragma once
// Numbered texts of the language module "qd_str.dll": every text the suite shows, and the
// titles by which the programs find one another's windows (the desk: text 19).
#include <cstdint>
#include <functional>

#include "platform/gui/core/String.h"

inline constexpr const char* kLanguageModuleName = "qd_str.dll";
inline constexpr std::int32_t kDeskTitleText = 19;  // "QD [" + text 19 + "]" is the desk
// Shown (at every call) when "qd_str.dll" is there but cannot be loaded, followed by two
// line ends and the module's name.
inline constexpr const char* kModuleLoadErrorText =
    "Error loading DLL module. Informational text or popup menus may not be available.";
inline constexpr unsigned long kModuleLoadErrorStyle = 0x4040;  // OK, error icon, movable

// Text n of the language module, blanks at both ends removed; the empty text (never null)
// when the module is missing, cannot be loaded, or has no text n. The module is loaded at
// the first call that finds it and stays until StoreEnd.
String StrFromTable(std::int32_t n);

// A module every program needs in the installation directory ("qd_str.dll", "du_vodu.dll"):
// false when it is there; when it is not, the line "File not found : name" is logged, the
// message "File not found: name" with "Please verify installation." is shown (title
// "Quondar", error icon), and true is returned for the program to end its start.
bool ModuleMissingTold(const char* name);

// Frees the language module (the record store's end step).
void LanguageModuleFree();

// The message box that StrFromTable shows when the module cannot be loaded: text, title
// (null: the system's default title) and style. By default it goes to the window system's
// message box on the desktop, owned by the focus window; tests (and programs without
// windows) may put their own function here. An empty function restores the default.
using StoreMessageBoxFn =
    std::function<void(const String& text, const String& title, unsigned long style)>;
void StoreSetMessageBoxHook(StoreMessageBoxFn hook);
void StoreMessageBox(const String& text, const String& title, unsigned long style);
