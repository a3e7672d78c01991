#pragma once
// The graphs window built on a scratch card in the categories grouping, and the budget window
// loaded over it (not run modally, so that a test drives it by control id and message as a
// user would). A test writes the card's accounts, categories, budgets and transactions with
// the graphs fixture's helpers, builds, then opens the budget window.
#include <array>
#include <string>

#include "charts/budgets/Budgets.h"
#include "charts/budgets/DeleteDialog.h"
#include "charts/budgets/ItemDialog.h"
#include "charts/budgets/ZoomWindow.h"
#include "charts/graphs/tests/GraphsFixture.h"

namespace budgets_test {

class BudgetsFixture : public graphs_test::GraphsFixture {
 protected:
  void SetUp() override {
    GraphsFixture::SetUp();
    Budgets() = BudgetsState{};
    BudgetTestHooks() = BudgetHooks{};
  }
  void TearDown() override {
    for (_WINDOW* w : {&DLG_BudItem(), &DLG_BudZoom(), &DLG_BudDel(), &DLG_Bud()})
      if (w->Handle()) w->Unload();
    BudgetTestHooks() = BudgetHooks{};
    GraphsFixture::TearDown();
  }

  // A budget of a given year (0: the one kept for no particular year), in smallest units.
  void BudgetOfYear(std::int32_t hCat, short year, std::array<long long, 12> months, short weekly = 0,
                    short weekday = 6) {
    programs_testing::MakeBudget(hCat, year, months, weekly, weekday);
  }
  static std::array<long long, 12> Every(long long cents) {
    std::array<long long, 12> months;
    months.fill(cents);
    return months;
  }

  // The graphs window on card 1, every account chosen, grouped by categories, built.
  void Built(short month, short year, short months) {
    StoreGrouping(kGroupCategories);
    ASSERT_TRUE(Open({"1", "0", "0"}, Choose(month, year, months)));
    WaitBuilt();
    ASSERT_EQ(Graphs().LastOption, kGroupCategories);
  }
  // The budget window over the graphs window, as its Budgets command loads it.
  void OpenBudgets() {
    DLG_Bud().Set(nullptr, kDlgBud, "DLG_Bud", BudProc);
    ASSERT_TRUE(DLG_Bud().Load(&Frame1()));
    ASSERT_NE(DLG_Bud().Handle(), 0u);
    pmtest::ProcessEvents(0);
  }

  static _WINDOW* B(USHORT id) { return DLG_Bud().Control(id); }
  static HWND BudHwnd(USHORT id) { return WinWindowFromID(DLG_Bud().Handle(), id); }
};

}  // namespace budgets_test
