#pragma once
// The suite's help hook on the calling thread's message queue for as long as the owner
// lives: a worker that shows windows (message boxes, dialogs) installs it at its start, so
// their help requests reach the program's panels, and every way out releases it.
#include "platform/gui/window/Window.h"
#include "shared/help/HelpHook.h"

class QueueHelpHook {
 public:
  QueueHelpHook() : hmq_(WinQueryQueueHmq()) { WinSetHook(GuiAppInfo(), hmq_, HK_HELP, HelpHook, 0); }
  ~QueueHelpHook() { WinReleaseHook(GuiAppInfo(), hmq_, HK_HELP, HelpHook, 0); }
  QueueHelpHook(const QueueHelpHook&) = delete;
  QueueHelpHook& operator=(const QueueHelpHook&) = delete;

 private:
  HMQ hmq_;
};
