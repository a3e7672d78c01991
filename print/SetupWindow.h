#pragma once
// The printer setup window as the jobs see it: whether it is loaded and its queue list.
#include "platform/pm/pmwin.h"

constexpr USHORT kSetupWindowId = 3000;
constexpr USHORT kQueueListId = 3001;
constexpr USHORT kJobPropertiesId = 3003;

bool SetupWindowLoaded();
HWND SetupQueueList();     // 0 when the window or its list is missing
HWND SetupWindowHandle();  // 0 while it is not loaded
