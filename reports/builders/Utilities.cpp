// The gauge, the clean-up of a run's lists and work files, and the small comparisons.
#include "reports/builders/Utilities.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>

#include "common/Dates.h"
#include "platform/gui/core/Files.h"
#include "platform/gui/window/Progress.h"
#include "reports/RunState.h"
#include "reports/builders/WorkFiles.h"
#include "reports/preview/PreviewWindows.h"
#include "store/Accounts.h"

namespace {
constexpr short kGaugeTop = 100;

// The gauge window draws itself at once on every position it is given; a reading moves it
// once per line, so the window is given the position at the window layer's progress pace
// (the position itself moves every step).
std::unique_ptr<GuiProgressValue> MakeGaugeShown(GuiProgressPace::Clock clock) {
  return std::make_unique<GuiProgressValue>([](long position) { PreviewGaugeSet(static_cast<short>(position)); },
                                            kGuiProgressEvery, std::move(clock));
}
std::unique_ptr<GuiProgressValue>& GaugeShown() {
  static std::unique_ptr<GuiProgressValue> shown = MakeGaugeShown(nullptr);
  return shown;
}
}  // namespace

void GaugeClockSet(std::function<std::chrono::steady_clock::time_point()> clock) {
  GaugeShown() = MakeGaugeShown(std::move(clock));
}

void GaugeReset() {
  GaugeDir = 1;
  GaugePos = 0;
}

// Stepped by one thread at a time, and looked at by the window: no order with anything else
// is asked of it, and a fenced store at every record would wait on all the record's other
// writes.
void GaugeAutoPos() { GaugeAutoPos(1); }

void GaugeAutoPos(std::int32_t steps) {
  constexpr auto kLoose = std::memory_order_relaxed;
  short pos = GaugePos.load(kLoose);
  for (; steps > 0; --steps) {
    if (GaugeDir.load(kLoose) == 1) {
      if (pos == 1) PreviewGaugeColours(true);
      if (pos + 1 > kGaugeTop) {
        GaugeDir.store(0, kLoose);
        PreviewGaugeColours(false);
      } else {
        ++pos;
      }
    } else {
      if (pos - 1 < 0) {
        GaugeDir.store(1, kLoose);
        PreviewGaugeColours(true);
      } else {
        --pos;
      }
    }
  }
  GaugePos.store(pos, kLoose);
  GaugeShown()->Set(pos);
}

void GaugeShare(std::int64_t done, std::int64_t total, double within) {
  short pos = kGaugeTop;
  if (total > 0) {
    const double share = (static_cast<double>(done) + std::clamp(within, 0.0, 1.0)) / static_cast<double>(total);
    pos = static_cast<short>(std::clamp(share, 0.0, 1.0) * kGaugeTop);
  }
  GaugeDir.store(1, std::memory_order_relaxed);
  GaugePos.store(pos, std::memory_order_relaxed);
  GaugeShown()->Set(pos);
}

void GaugeDone() {
  GaugeShare(1, 1);
  GaugeShown()->Show();
}

void ClearLists(std::int32_t hIni) {
  const HINI ini = static_cast<HINI>(hIni);
  // One update: a pass over a long account leaves thousands of keys in hundreds of apps.
  const bool batch = PrfBeginUpdate(ini);
  for (const String& app : PrfSplitNames(PrfGetApps(ini))) PrfDeleteApp(ini, app);
  if (batch) PrfEndUpdate(ini, true);
}

void RemoveTmpFiles() {
  for (const String& name : FileFindAll(ReportRunFile(String("qdrep*.tmp")), kFindFiles))
    FileRemove(ReportRunFile(FilePathName(name)));
}

short prnTypeFromAccount(short folder, short account, std::int32_t* phIni) {
  _ACCOUNT acct{};
  acct.hAccount = account;
  AccountRead(phIni, folder, &acct);
  return (acct.sType == 1 || acct.sType == 4) ? 2 : 1;
}

Scaled mmin(const Scaled& a, const Scaled& b) { return b < a ? b : a; }
short mmax(short a, short b) { return a < b ? b : a; }

const std::string& DayText::Of(short year, short month, short day) {
  if (!made_ || year != year_ || month != month_ || day != day_) {
    text_ = DateFormat(year, month, day).str();
    year_ = year;
    month_ = month;
    day_ = day;
    made_ = true;
  }
  return text_;
}
