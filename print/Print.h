#pragma once
// The printer functions: the one print layer of every program that prints. One printer state
// per process: the printer is opened once with the calling program's profile, application
// and keys (where its chosen queue's job properties are kept), jobs are begun, filled with
// text and lines at character cells or page positions in a chosen font, paged, and ended or
// aborted; the printer setup window lets the user choose the queue and its job properties.
#include <cstdint>

#include "platform/gui/core/String.h"
#include "platform/pm/pmtypes.h"

// Jobs
std::int32_t Print_OpenPrinter(String file, String application, String sizeKey, String dataKey);
std::int32_t Print_ClosePrinter();
std::int32_t Print_BeginJob(String comment, String document, String parameters, std::int32_t units, short raw);
short Print_NewPage();
std::int32_t Print_EndJob();
std::int32_t Print_AbortJob();
std::uintptr_t Print_GetHPS();  // the running job's presentation space (HPS), 0 outside a job
void debug(String text);      // one line appended to "prnfunc.dbg"

// Page output: alignment 0 starts the text at its point, 1 centres it, 2 ends it there.
short Print_PrintColRow(short column, short row, String text, short alignment);
short Print_PelColRow(short x, short fromTop, String text, short alignment);
short Print_PrintAt(std::int32_t* x, std::int32_t* y, String text, short alignment);
short Print_Print(String text);
std::int32_t Print_DrawLine(short column1, short row1, short column2, short row2, std::int32_t lineType);
std::int32_t Print_DrawLineAt(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, std::int32_t lineType);
std::int32_t Print_GetColsRows(short* columns, short* rows);
// The columns and rows of a printed page in the font, measured on an information context of
// the chosen printer: no job is begun, so nothing reaches its queue. 0 when measured; 1 when
// the printer could not be asked (the last counts are given then).
std::int32_t Print_MeasureColsRows(String font, short* columns, short* rows);
void Print_GetPageDims(std::int32_t* width, std::int32_t* height, std::int32_t* left, std::int32_t* bottom,
                       std::int32_t* right, std::int32_t* top, std::int32_t* xPels, std::int32_t* yPels);
void Print_QueryPels(std::int32_t* width, std::int32_t* height);
void Print_QueryFontMetrics(std::int32_t* rowHeight, std::int32_t* columnWidth);

// Fonts: "8.Helv", optionally with the words Italic, Bold, Outline, Strikeout, Underscore.
// 1 outside a job, or for a text that cannot be a font (then the job prints in the default
// font until the reset).
std::int32_t Print_SetFont(String font);
std::int32_t Print_ResetFont();

// The printer setup window
std::int32_t Print_LoadSetupWindow();
std::int32_t Print_ShowSetupWindow();
std::int32_t Print_SetPrinter();
std::int32_t Print_UnloadSetupWindow();
String Print_GetSelectedPrinter();
// A print dialog names the printer its job goes to: the selected printer's name becomes the
// text of its control (the group box around the status line), and the status line, where one
// is given, says what the printer does with the job until a page prints (where a PDF file
// goes, else that it is ready). Called at the dialog's creation and again after its Printer
// setup, which may have chosen another.
void Print_ShowSelectedPrinter(HWND dialog, USHORT control, USHORT status = 0);
// That status text: "The file goes to ~/Documents" for a PDF queue, "Ready to print." else.
String Print_SelectedPrinterReady();
