#pragma once
// The small modal dialogs of the common services. Each binds, loads, runs and unloads its
// window on every call; one of each per process, so none of them is re-entrant.
#include <cstdint>

#include "platform/gui/core/String.h"
#include "platform/pm/pmtypes.h"

// The product information box (version and two information lines), closed with OK.
void InfoShowProduct(HWND owner);

// Asks whether the new category name is an income (type 1) or expense (type 2) category and
// whether it is a tax category. type in: 1 preselects Income, any other Expense. Returns 1
// without showing anything for a null or blank name (type and tax untouched), 0 after the
// dialog, which only OK closes.
std::int16_t CategoryNewType(HWND owner, const String& name, std::int16_t* type, std::int16_t* tax);

// Attribute states: clear, set, and mixed or left unchanged.
inline constexpr std::int16_t kAttribClear = 0;
inline constexpr std::int16_t kAttribSet = 1;
inline constexpr std::int16_t kAttribMixed = 2;

// Six attributes of count selected records as three-state boxes; a postdated or linked
// value of 2 also disables its box. 0 after OK with the six states written back; 1 after
// Cancel or Esc with them untouched. help: the caller's help instance (panel 500).
std::int16_t RecordAttribs(HWND owner, std::int32_t help, std::int16_t count, std::int16_t* tax,
                           std::int16_t* deleted, std::int16_t* cleared, std::int16_t* voided,
                           std::int16_t* postdated, std::int16_t* linked);

// The dialog window while one of these runs (0 otherwise), for the callers' tests.
HWND CommonDialogWindow();
