#pragma once
// The year archives program: its module data and its one window, DLG_Arcs (template 3006),
// over one account and one year of it.
#include <cstdint>

#include "platform/gui/window/Window.h"
#include "platform/pm/pmwin.h"
#include "yearfiles/Archiving.h"

struct YearFilesData {
  short card = 0, account = 0, year = 0;
  HWND book = 0;        // the account's book window, 0 when none
  HWND hwndHelp = 0;
  bool started = false;  // the start-up checks passed and the window stands
  ArchiveTarget Target() const { return {card, account, year}; }
};
YearFilesData& YearFiles();

inline constexpr USHORT kArcsTemplate = 3006;
inline constexpr USHORT kArcsYearGroup = 3018, kArcsPeriodGroup = 3011, kArcsButtonsGroup = 3007,
                        kArcsStatusGroup = 3008, kArcsYear = 3019, kArcsPeriodLabel = 3012,
                        kArcsPeriod = 3013, kArcsCreate = 3014, kArcsRestore = 3015, kArcsShow = 3016,
                        kArcsDelete = 3017, kArcsStatus = 3009, kArcsHelp = 3005;

// The main window's binding.
_WINDOW& ArcsWindow();
MRESULT DLG_ArcsProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void ArcsRegister();  // the template

// The program: "qdyearfiles card account book-window year".
int QdyearfilesMain(int argc, char** argv);
