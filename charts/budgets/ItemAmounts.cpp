// The budget item dialog's work on amounts: Refresh loads a stored year, Recall sums a
// year's actual amounts of the category over the graphed accounts, the average of the
// ticked months, and Save writes the budget and brings the budget window up to date.
#include <array>

#include "charts/budgets/Budgets.h"
#include "charts/budgets/ItemDialog.h"
#include "charts/budgets/ZoomWindow.h"
#include "common/AmountFields.h"
#include "common/Amounts.h"
#include "common/Dates.h"
#include "common/WinPos.h"
#include "platform/gui/window/guikit.h"
#include "shared/profile/Profile.h"
#include "store/AccountSet.h"
#include "store/Categories.h"
#include "store/Exchange.h"
#include "store/LanguageText.h"
#include "store/RecordLists.h"
#include "store/RecordSupport.h"

namespace {

_WINDOW* Ctl(USHORT id) { return DLG_BudItem().Control(id); }
bool Checked(USHORT id) { return Ctl(id)->GetCheck() != 0; }

// The wait pointer over the dialog while Recall reads the accounts, whichever way it ends.
class WaitPointer {
 public:
  WaitPointer() { DLG_BudItem().SetProperty(kPropPointer, SPTR_WAIT); }
  ~WaitPointer() { DLG_BudItem().SetProperty(kPropPointer, SPTR_ARROW); }
  WaitPointer(const WaitPointer&) = delete;
  WaitPointer& operator=(const WaitPointer&) = delete;
};

// The category's type (1 income, 2 expense, 3 transfer); 0 when it cannot be read.
short CategoryTypeOf(std::int32_t hCat) {
  _CATEGORY c;
  c.hCat = hCat;
  short deleted = 0;
  ProfileHandle card;
  if (CategoryRead(card.cache(), Graphs().hFolder, &c, 0, &deleted) != 0) return 0;
  return c.sCatType;
}

using MonthSums = std::array<Scaled, 12>;

// The category's records of the year in one account, through the account's category index:
// split lines count, deleted, void and postdated ones do not.
void AccountActualsAdd(AccountSet& set, std::int32_t hCat, short year, MonthSums& sums) {
  // As the graphs count them: a card's charge is money spent, a foreign account's amounts
  // in the domestic currency.
  _ACCOUNT account;
  if (set.ReadAccount(&account) != 0) account = _ACCOUNT();
  const DomesticRate domestic = DomesticRate::Of(account.sCurrency);
  _REC r;
  short started = 0;
  for (;;) {
    r.hCat = hCat;
    if (RecordsListCategory(set.file(), set.info(), set.folder(), &r, &started) != 0) return;
    if (r.bDeleted || r.bVoid || r.hPost) continue;
    // The store writes months 1 to 12; anything else is no month of the twelve.
    if (r.sYear != year || r.sMonth < 1 || r.sMonth > 12) continue;
    sums[r.sMonth - 1] += domestic(AsIncome(account.sType, RecAmount(r)));
  }
}

// Every account chosen for the graphs, in the order stored; an account that cannot be
// opened ends the reading (the sums so far stay).
MonthSums Actuals(std::int32_t hCat, short year) {
  MonthSums sums{};
  const GraphsState& g = Graphs();
  for (const String& key : PrfKeyNames(g.hIniGraphs, "GraphAccounts")) {
    AccountSet set(g.hFolder, GuiVal(key).ToShort());
    if (!set.IsOpen()) break;
    AccountActualsAdd(set, hCat, year, sums);
  }
  return sums;
}

// The record the month colours take for the frequency chosen now.
_BUDGET ChosenFrequency() {
  _BUDGET b;
  b.sFrequency = Checked(kBudItemWeekly) ? 1 : 0;
  b.sDayOfWeek = DLG_BudItemWeekday();
  return b;
}

_BUDGET TypedBudget(std::int32_t hCat) {
  _BUDGET b;
  b.hCat = hCat;
  b.sYear = DLG_BudItemYear();
  for (int m = 1; m <= 12; ++m) b.iBudget[m - 1] = DollarToScaled(Ctl(ItemMonthField(m))->GetText());
  b.sFrequency = Checked(kBudItemWeekly) ? 1 : 0;
  b.sDayOfWeek = DLG_BudItemWeekday();
  return b;
}

void NotSavedSay() {
  const String title = DLG_BudItem().GetText();
  WinMessageBox(HWND_DESKTOP, DLG_BudItem().Handle(), StrFromTable(kBudItemTextNotSaved).c_str(), title.c_str(), 0,
                MB_OK | MB_ERROR | MB_MOVEABLE);
}

// The budget window shows what the save changed: the variance summary again (with the zoom
// window of the same month) while it shows that summary, else the saved category.
void BudgetWindowUpdate(std::int32_t hCat, short type) {
  BudgetTotalsLoad();
  if (type <= 0) return;
  if (Budgets().BudgetChart.design.title != BudgetChartTitle(kSumVariance, String())) {
    BudgetActualShow(hCat, type);
    return;
  }
  BudgetActualShow(kSumVariance, type);
  if (_WINDOW& zoom = DLG_BudZoom(); zoom.Handle())
    BudgetZoomShow(GuiVal(zoom.Control(kZoomSeries)->GetText()).ToShort(),
                   GuiVal(zoom.Control(kZoomIndex)->GetText()).ToShort());
}

}  // namespace

void DLG_BudItemRefresh() {
  _BUDGET b;
  b.hCat = DLG_BudItemCategory();
  b.sYear = DLG_BudItemYear();
  {
    // Nothing stored for the year shows the cleared record: monthly, zero amounts.
    ProfileHandle card;
    BudgetRead(card.cache(), Graphs().hFolder, &b);
  }
  DLG_BudItemBudgetShow(b);
  DLG_BudItemTicksClear();
  Ctl(kBudItemTickedAverage)->Disable();
  DLG_BudItemMonthColours(&b, b.sYear);
}

void DLG_BudItemRecall() {
  const WaitPointer wait;
  const std::int32_t hCat = DLG_BudItemCategory();
  const short type = CategoryTypeOf(hCat);
  const short year = static_cast<short>(GuiSpinValue(Ctl(kBudItemRecallYear)));
  MonthSums sums = Actuals(hCat, year);
  // Money spent shows positive, as budgets are kept.
  if (type == kCategoryExpense)
    for (Scaled& s : sums)
      if (!s.IsZero()) s = -s;
  for (int m = 1; m <= 12; ++m) {
    Ctl(ItemMonthField(m))->SetText(ScaledToDollar(sums[m - 1], kAmountSigned));
    Ctl(ItemMonthTick(m))->SetCheck(sums[m - 1].IsZero() ? 0 : 1);
  }
  const _BUDGET frequency = ChosenFrequency();
  DLG_BudItemMonthColours(&frequency, year);
  DLG_BudItemAverage();
}

void DLG_BudItemAverage() {
  const short year = static_cast<short>(GuiSpinValue(Ctl(kBudItemRecallYear)));
  const short weekday = DLG_BudItemWeekday();
  const bool weekly = Checked(kBudItemWeekly);
  Scaled sum;
  int ticked = 0;
  for (int m = 1; m <= 12; ++m) {
    if (!Checked(ItemMonthTick(m))) continue;
    Scaled a = DollarToScaled(Ctl(ItemMonthField(m))->GetText());
    // A weekly budget's month of five weekdays holds five weeks: four of them make a month.
    if (weekly && !a.IsZero() && DateGetNumOfWeeks(year, static_cast<std::int16_t>(m), weekday) == 5)
      a = a / Scaled(5) * Scaled(4);
    ++ticked;
    sum += a;
  }
  Ctl(kBudItemAverageCopy)->Enable(ticked > 0);
  Ctl(kBudItemTickedAverage)->Enable(ticked > 0);
  // The average of the magnitude to the nearest smallest unit: a budget keeps its cents.
  const Scaled average = ticked == 0 || sum.IsZero() ? Scaled(0) : (sum.Abs() / Scaled(ticked)).Round(0);
  Ctl(kBudItemTickedAverage)->SetText(ScaledToDollar(average, kAmountMagnitude));
}

void DLG_BudItemSave() {
  const std::int32_t hCat = DLG_BudItemCategory();
  for (int m = 1; m <= 12; ++m)
    if (!AmountFieldAccepted(&DLG_BudItem(), Ctl(ItemMonthField(m)))) return;
  const short type = CategoryTypeOf(hCat);
  _BUDGET budget = TypedBudget(hCat);
  short rc = 0;
  {
    ProfileHandle card;
    rc = BudgetWrite(card.cache(), Graphs().hFolder, &budget);
  }
  // A budget not stored is said, and what was typed stays in the open dialog: closing as
  // after a success would lose it without a word.
  if (rc != 0) {
    NotSavedSay();
    return;
  }
  BudgetWindowUpdate(hCat, type);
  WinSavePos(kBudItemPosName, DLG_BudItem().Handle());
  DLG_BudItem().Unload();
}
