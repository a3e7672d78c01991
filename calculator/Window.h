#pragma once
// The calculator window Frame1 (template 3000): its registration, procedure and the
// handlers that are not the engine's.
#include "calculator/Engine.h"

inline constexpr ULONG kOffIcon = 1000;

// Registers the client class and the templates of the window under the library's module.
void Frame1Register(HMODULE module);
void CalcIconsRegister(HMODULE module);

MRESULT Frame1Proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Handlers (named as the window's commands).
void Frame1Create(HWND hwnd);
void Frame1Close();
void Frame1PB_OffClick();
void Frame1PB_TapeClick();
void Frame1M_CopyClick();
void Frame1M_PasteClick();
void Frame1M_ClearClick();
void Frame1M_SaveOnExitClick();
// The keyboard: a typed key as a click on its key; true when the key was the calculator's.
bool Frame1Keys(ULONG msg, MPARAM mp1, MPARAM mp2);

// The settings of "qdhub.ini" the window keeps.
inline constexpr const char* kCalcWindowApp = "Calc.Window";
inline constexpr const char* kCalcMemoryApp = "Calc.Memory";
