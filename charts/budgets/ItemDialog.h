#pragma once
// The budget item dialog (template 3098): the twelve monthly budgets of one category for
// one budget year (or year 0), monthly or weekly with its weekday, and the two tools that
// prefill the months from what happened: the average over the graphed months and the
// actual amounts of a recalled year, of which the ticked months form an average. Modeless,
// owned by the budget window, one at a time: the categories list's opener loads or refills
// it. It keeps nothing of its own between events: every event reads its controls anew.
#include <cstdint>

#include "platform/gui/core/Scaled.h"
#include "platform/gui/window/Window.h"
#include "store/Budgets.h"

enum BudItemId : USHORT {
  kDlgBudItem = 3098,
  kBudItemYearGroup = 3099, kBudItemNone = 3033, kBudItemYear = 3025, kBudItemRefresh = 3100,
  kBudItemFrequencyGroup = 3101, kBudItemWeekly = 3102, kBudItemOnLabel = 3103, kBudItemWeekday = 3104,
  kBudItemMonthly = 3105, kBudItemPeriodGroup = 3106, kBudItemPeriodAverage = 3107, kBudItemPeriodCopy = 3108,
  kBudItemRecallGroup = 3109, kBudItemRecallYear = 3110, kBudItemRecall = 3111, kBudItemTickedAverage = 3112,
  kBudItemAverageCopy = 3113, kBudItemMonthsGroup = 3114,
  kBudItemMonthLabel = 3115,  // month m (1 to 12): kBudItemMonthLabel + 2(m - 1)
  kBudItemMonthField = 3116,  // month m: kBudItemMonthField + 2(m - 1)
  kBudItemMonthTick = 3139,   // month m: kBudItemMonthTick + (m - 1)
  kBudItemSave = DID_OK, kBudItemClose = DID_CANCEL, kBudItemHelp = 3037, kBudItemCategory = 3097,
};
constexpr USHORT ItemMonthLabel(int month) { return static_cast<USHORT>(kBudItemMonthLabel + 2 * (month - 1)); }
constexpr USHORT ItemMonthField(int month) { return static_cast<USHORT>(kBudItemMonthField + 2 * (month - 1)); }
constexpr USHORT ItemMonthTick(int month) { return static_cast<USHORT>(kBudItemMonthTick + (month - 1)); }

// Text colours of the month labels (RGB): an ordinary month, a month in which a weekly
// budget falls five times.
inline constexpr LONG kBudItemMonthColour = 0x000080;
inline constexpr LONG kBudItemFiveWeekColour = 0x800000;

// The weekday a budget has when none is chosen: Saturday.
inline constexpr short kBudItemDefaultWeekday = 6;

inline constexpr const char* kBudItemPosName = "DLG_BudItem";
inline constexpr std::int32_t kHelpBudgetItem = 1356;

// Texts of the language module the dialog shows by number (with Budgets.h's BudgetText).
enum BudItemText : std::int32_t {
  kBudItemTextJanuary = 22,  // + month - 1
  kBudItemTextSunday = 34,   // + weekday
  kBudItemTextClose = 52, kBudItemTextSave = 64, kBudItemTextCopy = 66, kBudItemTextRefresh = 76, kBudItemTextRecall = 77,
  kBudItemTextOn = 176, kBudItemTextWeekly = 422, kBudItemTextMonthly = 425,
  kBudItemTextNotSaved = 9431,
};

_WINDOW& DLG_BudItem();
void BudItemTemplateRegister();
MRESULT BudItemProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

void DLG_BudItemCreate();
void DLG_BudItemRefresh();
void DLG_BudItemSave();
void DLG_BudItemClose();
void DLG_BudItemRecall();
void DLG_BudItemAverage();
void DLG_BudItemMonthColours(const _BUDGET* budget, short year);
void DLG_BudItemCopyPeriod();
void DLG_BudItemCopyAverage();
void DLG_BudItemRB_WeeklyClick();
void DLG_BudItemRB_MonthlyClick();
void DLG_BudItemWeekdaySelect();

// A budget record's twelve amounts (signed), its frequency and its weekday, as Refresh and
// the categories list's opener show them.
void DLG_BudItemBudgetShow(const _BUDGET& budget);

// What the dialog's files read of it: the budget year (0 when "None" is ticked), the
// weekday (the chosen one while the weekday is enabled, else Saturday), the category of
// hidden field 3097; and the ticks cleared with the average's Copy disabled.
short DLG_BudItemYear();
short DLG_BudItemWeekday();
std::int32_t DLG_BudItemCategory();
void DLG_BudItemTicksClear();
