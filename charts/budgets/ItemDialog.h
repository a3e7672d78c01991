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
  kItemYearGroup = 3099, kItemNone = 3033, kItemYear = 3025, kItemRefresh = 3100,
  kItemFrequencyGroup = 3101, kItemWeekly = 3102, kItemOnLabel = 3103, kItemWeekday = 3104,
  kItemMonthly = 3105, kItemPeriodGroup = 3106, kItemPeriodAverage = 3107, kItemPeriodCopy = 3108,
  kItemRecallGroup = 3109, kItemRecallYear = 3110, kItemRecall = 3111, kItemTickedAverage = 3112,
  kItemAverageCopy = 3113, kItemMonthsGroup = 3114,
  kItemMonthLabel = 3115,  // month m (1 to 12): kItemMonthLabel + 2(m - 1)
  kItemMonthField = 3116,  // month m: kItemMonthField + 2(m - 1)
  kItemMonthTick = 3139,   // month m: kItemMonthTick + (m - 1)
  kItemSave = DID_OK, kItemClose = DID_CANCEL, kItemHelp = 3037, kItemCategory = 3097,
};
constexpr USHORT ItemMonthLabel(int month) { return static_cast<USHORT>(kItemMonthLabel + 2 * (month - 1)); }
constexpr USHORT ItemMonthField(int month) { return static_cast<USHORT>(kItemMonthField + 2 * (month - 1)); }
constexpr USHORT ItemMonthTick(int month) { return static_cast<USHORT>(kItemMonthTick + (month - 1)); }

// Text colours of the month labels (RGB): an ordinary month, a month in which a weekly
// budget falls five times.
inline constexpr LONG kItemMonthColour = 0x000080;
inline constexpr LONG kItemFiveWeekColour = 0x800000;

// The weekday a budget has when none is chosen: Saturday.
inline constexpr short kItemDefaultWeekday = 6;

inline constexpr const char* kItemPosName = "DLG_BudItem";
inline constexpr std::int32_t kHelpBudgetItem = 1356;

// Texts of the language module the dialog shows by number (with Budgets.h's BudgetText).
enum BudItemText : std::int32_t {
  kItemTextJanuary = 22,  // + month - 1
  kItemTextSunday = 34,   // + weekday
  kItemTextClose = 52, kItemTextSave = 64, kItemTextCopy = 66, kItemTextRefresh = 76, kItemTextRecall = 77,
  kItemTextOn = 176, kItemTextWeekly = 422, kItemTextMonthly = 425,
  kItemTextNotSaved = 9431,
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
