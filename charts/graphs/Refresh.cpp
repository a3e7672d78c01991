// The month graph and the actual amounts and counts behind it, from the lines that the
// detail list holds (after a build, a hide or a zoom).
#include <array>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "charts/graphs/DetailLines.h"
#include "charts/graphs/Graphs.h"
#include "charts/graphs/MonthFigures.h"
#include "common/Amounts.h"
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

short SeriesOf(short series, const Scaled& amount) {
  if (series == 3) return amount.Sign() < 0 ? 2 : 1;
  return series;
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

// An item's month total into the figures of its position p (-1: outside the window).
void SlotInto(Slot s, int p, BarTotals* bars) {
  GraphsState& g = Graphs();
  if (s.series == 3) s.series = s.total.Sign() < 0 ? 2 : 1;
  if (s.series != 1 && s.series != 2) return;
  if (p >= 0) {
    g.ActualAmounts[s.series - 1][0] += s.total;
    g.ActualAmounts[s.series - 1][p + 1] += s.total;
  }
  if (s.total.IsZero() || p < 0) return;
  const Scaled scaled = GraphValue(s.total);
  (*bars)[(scaled.Sign() < 0 ? 1 : 0) * 13 + p] += scaled;
}

// The month's item totals into the figures of its position.
void MonthEmpty(MonthTable* table, short year, short month, BarTotals* bars) {
  const int p = PositionOf(year, month);
  for (const Slot& s : table->slots) SlotInto(s, p, bars);
  table->Clear();
}

// The sums a build kept: each item's month total counts as the pass over its lines counts
// it (a build's lines come by date, each month's lines together).
void BuiltInto(const MonthFigures& built, BarTotals* bars) {
  GraphsState& g = Graphs();
  for (const MonthFigures::Sum& sum : built.Sums()) {
    const int p = PositionOf(sum.year, sum.month);
    for (int s = 0; s < 2; ++s) {
      g.ActualCounts[s][0] += sum.lines[s];
      if (p >= 0) g.ActualCounts[s][p + 1] += sum.lines[s];
    }
    SlotInto({sum.item, sum.total.Value(), sum.series}, p, bars);
  }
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

String GraphValueText(double value) {
  // Back to whole smallest units: every value a bar holds is one of them over 10, 100 or 1000,
  // exact in a double far beyond any account's amounts.
  const int digits = Graphs().NationalDigits;
  const double scale = digits == 1 ? 10.0 : digits == 2 ? 100.0 : digits == 3 ? 1000.0 : 1.0;
  return ScaledToDollar(Scaled(static_cast<long long>(std::llround(value * scale))), kAmountSigned);
}

void MonthFigures::Add(short year, short month, const Scaled& amount, std::int32_t item, short series) {
  ++lines_;
  if (amount.IsZero()) return;
  const std::uint64_t key = static_cast<std::uint64_t>(static_cast<std::uint16_t>(year)) << 48 |
                            static_cast<std::uint64_t>(static_cast<std::uint16_t>(month)) << 32 |
                            static_cast<std::uint32_t>(item);
  auto [it, fresh] = at_.try_emplace(key, sums_.size());
  if (fresh) sums_.push_back({year, month, item, series, RunningSum(), {}});
  sums_[it->second].total.Add(amount);
  const short s = SeriesOf(series, amount);
  if (s == 1 || s == 2) ++sums_[it->second].lines[s - 1];
}

void MonthGraphRefresh(const MonthFigures* built) {
  GraphsState& g = Graphs();
  for (auto& item : g.MonthGraphItems) item.value = 0.0;
  for (auto& row : g.ActualAmounts) row.fill(Scaled(0));
  for (auto& row : g.ActualCounts) row.fill(0);
  const HWND gauge = WinWindowFromID(Frame1().Handle(), kGauge);
  WinShowWindow(gauge, TRUE);
  GaugePace pace(gauge);
  WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
  const int n = DetailLineCount(kListShown);
  // The build's sums stand for the lines only while the list holds all of them.
  if (built && built->Lines() + 1 != n) built = nullptr;
  MonthTable table;
  BarTotals bars{};
  if (built) BuiltInto(*built, &bars);
  short year = 0, month = 0;
  bool current = false;
  int steps = 0;
  LONG asked = -1;
  DetailLineFigures read;
  for (int i = built ? n + 1 : 1; i <= n; ++i) {
    const bool last = i == n;
    const DetailLineFigures& l = read;
    if (!last && DetailListFigures(i, &read, kListShown) != 0) continue;
    if (!last && l.amount.IsZero()) continue;
    if (!last) {
      const short s = SeriesOf(l.series, l.amount);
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
