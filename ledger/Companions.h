#pragma once
// The book's commands that reach the suite's other programs and dialogs, the Window menu, the
// font and colours commands and the tool bar.
#include <cstdint>

#include "platform/gui/core/String.h"
#include "platform/pm/pmtypes.h"

class _WINDOW;

// The window timer that holds the Graphs button back while the graphs program comes up.
inline constexpr ULONG kGraphsPause = 0x3016;

void FrameM_CalculatorClick();
void FrameM_CalendarClick();
void FrameM_GraphsClick();
void GraphsPauseEnded();
void FrameM_ReconcileClick();
void FrameM_PrintChequesClick();
void FrameM_ReportsClick();
void FrameM_SettingsClick();
void FrameM_ProductInfoClick();
void FrameM_GeneralHelpClick();
void FrameM_SearchClick();
void FrameM_ArchivesClick();
// The report library's entry (Report); without the library there is no report to open.
extern void (*BookReportHandler)(short card, short account, short type, const String& font, std::int32_t help);

// The Window submenu: rebuilt as it opens, and a pick of one of its windows (900 to 999).
void WindowMenuInit();
void WindowMenuPick(USHORT id);

void FrameM_FontClick();
void FrameM_ColoursClick();
// The font dialog (FontSelect of the font dialogs library): 0 with *font the chosen font,
// 1 when cancelled.
extern short (*BookFontSelect)(_WINDOW* owner, String* font, const String& current, std::int32_t help);

// The tool bar and the picture buttons of the ledger area: a click, a pointer over a button
// (its hint in the status field), and the owner-draw answer (1: the phase is left out).
bool ToolBarClick(USHORT id);
// The buttons' pictures, icons of the program's module under the buttons' ids.
void ToolBarPicturesRegister();
bool ButtonHint(USHORT id);
MRESULT PicButtonDraw(USHORT id, MPARAM mp2);
