#pragma once
// The suite's help hook on a worker thread's own message queue, for as long as the owner
// lives: help requests in the windows the thread runs reach the program's help panels.
#include "platform/gui/window/Window.h"
#include "shared/help/HelpHook.h"

class ThreadHelpHook {
 public:
  ThreadHelpHook() : hmq_(WinQueryQueueHmq()) { WinSetHook(GuiAppInfo(), hmq_, HK_HELP, HelpHook, 0); }
  ~ThreadHelpHook() { WinReleaseHook(GuiAppInfo(), hmq_, HK_HELP, HelpHook, 0); }
  ThreadHelpHook(const ThreadHelpHook&) = delete;
  ThreadHelpHook& operator=(const ThreadHelpHook&) = delete;

 private:
  HMQ hmq_;
};
