// The month graph and the actual amounts and counts behind it, from the lines that the
// detail list holds (after a build, a hide or a zoom).
#include <array>
#include <unordered_map>
#include <vector>

#include "charts/graphs/DetailLines.h"
#include "charts/graphs/Graphs.h"
#include "platform/gui/window/guikit.h"

namespace {

struct Slot {
  std::int32_t handle = 0;
  Scaled total;
  short series = 0;
};

// The item totals of one month. It grows with the month's items: every line's amount counts,
// however many items a month has.
struct MonthTable {
  std::vector<Slot> slots;
  std::unordered_map<std::int32_t, std::size_t> at;
  void Add(const DetailLineFigures& l) {
    auto [it, fresh] = at.try_emplace(l.item, slots.size());
    if (fresh) slots.push_back({l.item, l.amount, l.series});
    else slots[it->second].total += l.amount;
  }
  void Clear() {
    slots.clear();
    at.clear();
  }
};

short SeriesOf(const DetailLineFigures& l) {
  if (l.series == 3) return l.amount.Sign() < 0 ? 2 : 1;
  return l.series;
}

int PositionOf(short year, short month) {
  const GraphsState& g = Graphs();
  for (int i = 0; i < g.GraphMonthCount; ++i)
    if (g.GraphMonths[i].year == year && g.GraphMonths[i].month == month) return i;
  return -1;
}

// The bars' figures as exact sums, income then expense, 13 positions each: a double or a
// six-digit value at each addition would lose cents on the way (123,456.78 + 0.49).
using BarTotals = std::array<Scaled, 2 * 13>;

// The month's item totals into the figures of its position.
void MonthEmpty(MonthTable* table, short year, short month, BarTotals* bars) {
  GraphsState& g = Graphs();
  const int p = PositionOf(year, month);
  for (Slot& s : table->slots) {
    if (s.series == 3) s.series = s.total.Sign() < 0 ? 2 : 1;
    if (s.series != 1 && s.series != 2) continue;
    if (p >= 0) {
      g.ActualAmounts[s.series - 1][0] += s.total;
      g.ActualAmounts[s.series - 1][p + 1] += s.total;
    }
    if (s.total.IsZero() || p < 0) continue;
    const Scaled scaled = GraphValue(s.total);
    (*bars)[(scaled.Sign() < 0 ? 1 : 0) * 13 + p] += scaled;
  }
  table->Clear();
}

}  // namespace

Scaled GraphValue(const Scaled& total) {
  switch (Graphs().NationalDigits) {
    case 1: return (total / Scaled(10)).Truncate(total.Scale() + 1);
    case 2: return (total / Scaled(100)).Truncate(total.Scale() + 2);
    case 3: return (total / Scaled(1000)).Truncate(total.Scale() + 3);
    default: return total;
  }
}

void MonthGraphRefresh(const std::vector<DetailLineFigures>* built) {
  GraphsState& g = Graphs();
  for (auto& item : g.MonthGraphItems) item.value = 0.0;
  for (auto& row : g.ActualAmounts) row.fill(Scaled(0));
  for (auto& row : g.ActualCounts) row.fill(0);
  const HWND gauge = WinWindowFromID(Frame1().Handle(), kGauge);
  WinShowWindow(gauge, TRUE);
  GaugePace pace(gauge);
  WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
  const int n = DetailLineCount(kListShown);
  // The build's figures stand for the lines only while the list holds all of them.
  if (built && built->size() + 1 != static_cast<std::size_t>(n)) built = nullptr;
  MonthTable table;
  BarTotals bars{};
  short year = 0, month = 0;
  bool current = false;
  int steps = 0;
  LONG asked = -1;
  DetailLineFigures read;
  for (int i = 1; i <= n; ++i) {
    const bool last = i == n;
    const DetailLineFigures& l = last || !built ? read : (*built)[static_cast<std::size_t>(i - 1)];
    if (!last && !built && DetailListFigures(i, &read, kListShown) != 0) continue;
    if (!last && l.amount.IsZero()) continue;
    if (!last) {
      const short s = SeriesOf(l);
      const int p = PositionOf(l.year, l.month);
      if (s == 1 || s == 2) {
        g.ActualCounts[s - 1][0] += 1;
        if (p >= 0) g.ActualCounts[s - 1][p + 1] += 1;
      }
    }
    if (current && (last || l.year != year || l.month != month)) MonthEmpty(&table, year, month, &bars);
    if (!last) {
      year = l.year, month = l.month, current = true;
      table.Add(l);
    }
    // The pace reads the clock at each new figure it is asked: asked once a figure, not once a line.
    if (const LONG percent = ++steps * 100 / std::max(n, 1); percent != asked) pace.Show(asked = percent);
  }
  // Drawn as doubles only now; the expense bars stand upwards.
  for (int i = 0; i < 2 * 13; ++i) g.MonthGraphItems[i].value = (bars[i].Sign() < 0 ? -bars[i] : bars[i]).ToDouble();
  WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
  WinShowWindow(gauge, FALSE);
}
