#pragma once
// What the converter's window benches do in the window's loop: wait, look whether a run is
// going, press a button.
#include <QCoreApplication>
#include <QTimer>

#include <functional>

#include "convert/Convert.h"
#include "platform/pm/pmtest.h"

namespace convert_bench {

// The window thread waits for its events asleep, as the program's does (a wait that keeps
// asking holds a processor the run's thread wants); a timer wakes it to look at `done`, every
// millisecond.
inline void Pump(const std::function<bool()>& done) {
  QTimer wake;
  wake.start(1);
  while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

// No export or import running.
inline bool Idle() { return !Convert().ThreadQIFExport && !Convert().ThreadQIFImport; }

inline void Press(HWND w, USHORT id) {
  pmtest::Click(w, id);
  pmtest::ProcessEvents(0);
}

}  // namespace convert_bench
