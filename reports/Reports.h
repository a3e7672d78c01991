#pragma once
// The report library qdreports: the one entry point through which the accounts book, the
// service desk and the reconcile program run a report, and the two drawing calls of its page
// window. Only these are exported; the library's own state is hidden, so that a program's
// globals of the same names (a book's hFolder) never stand in for the library's.
#include <cstdint>

#include "platform/gui/core/String.h"

#define QD_REPORTS_EXPORT __attribute__((visibility("default")))

// Runs one report, modally in the caller's thread, until its preview closes or its options
// dialog is cancelled. preselectedType 0 chooses no report yet, 3 the unreconciled records;
// font is accepted and not used (the preview keeps its own).
QD_REPORTS_EXPORT void Report(short folder, short account, short preselectedType, String font,
                              std::int32_t helpInstance);
// One text of the page window in cells: align 1 left, 3 centred, 4 ending at col; width 0
// draws the whole text. "<PAGEBRK>" draws a rule across the window in the current colour.
QD_REPORTS_EXPORT void DrawColRow(std::uintptr_t hps, short col, short row, short width, String text, std::int32_t align);
// The cell metrics, the printed page's columns and rows and the scroll range, again.
QD_REPORTS_EXPORT void Frame2PresParamChanged();
