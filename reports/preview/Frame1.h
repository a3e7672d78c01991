#pragma once
// The print preview frame: its window procedure, its commands and the report pipeline it
// chains (each report command starts a first stage; the thread-ended handler starts the next
// or reads the finished work file into the line array).
#include <cstdint>

#include "platform/gui/window/Window.h"
#include "reports/preview/Stages.h"

inline constexpr USHORT kMenuReport = 2000, kCmdOptions = 2001, kCmdSettings = 2002, kCmdAdjust = 2003,
                        kCmdTransactions = 2004, kCmdBudgets = 2005, kCmdChequeUsage = 2006,
                        kCmdUnreconciled = 2007, kCmdFees = 2008, kCmdSummary = 2009, kCmdClose = 2010,
                        kMenuPrint = 2011, kCmdFont = 2012, kCmdPrint = 2013, kCmdPrinterSetup = 2014,
                        kCmdHelp = 2015;

// The texts of the report commands, Options to Summary (2001 to 2009), shared by the frame's
// menu and the page window's popup. Where the language module gives a number another
// meaning, the library has texts of its own (Settings, Budgets).
inline constexpr std::int32_t kCommandTexts[] = {319, 2600, 72, 103, 2601, 278, 279, 280, 281};
inline constexpr std::int32_t kTextFont = 254, kTextClose = 70;

void Frame1TemplatesRegister();
MRESULT Frame1WndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// 1 when the frame may close (no worker runs): the page window is then unloaded. Always asks
// the running workers to stop.
short Frame1Close();
// Runs a frame command by its menu id (the popup of the page window runs the same).
void Frame1Command(USHORT id);
void Frame1ThreadEnded(Thread ended, LONG exitCode);
// Starts stage in slot with the frame as owner, when the slot is idle; false when it did not.
bool StageStart(Thread& slot, ReportStage stage);
// The report commands (Frame1Commands.cpp).
void Frame1M_OptionsClick();
// A choice the report of that type cannot take: Transaction fees of more than one account,
// Budgets over more than one year. Says why (a message box) and answers true.
bool ReportChoiceRefused(short type, int accounts, short fromYear, short toYear);
void Frame1M_SettingsClick();
void Frame1M_AdjustClick();
void Frame1M_TransactionsClick();
void Frame1M_BudgetsClick();
void Frame1M_ChequeUsageClick();
void Frame1M_UnreconciledClick();
void Frame1M_FeesClick();
void Frame1M_SummaryClick();
void Frame1M_FontClick();
void Frame1M_PrintClick();
// The page window (Frame2.cpp): made as the frame's child, and its font.
void Frame2Make();
void PageFontSet(const String& font);
// A font text read from a stored setting, as the page is to take it: the text itself, or,
// for one the print would refuse (a size no font has: "1e308.Helv", "32767.Times"), the
// default font, the user told once of the text that was refused.
String PageFontRead(const String& stored);
String PageFont();
