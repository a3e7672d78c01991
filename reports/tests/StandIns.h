#pragma once
// Stand-ins for the option dialogs and builder stages that come later: templates under the
// library's module with the ids and controls the preview reads, and stages that write small
// fixture work files or wait to be cancelled.
#include <atomic>
#include <chrono>
#include <thread>
#include <string>
#include <vector>

#include "platform/gui/core/Files.h"
#include "platform/gui/window/Window.h"
#include "reports/RunState.h"
#include "reports/builders/WorkFiles.h"
#include "reports/preview/Stages.h"
#include "shared/profile/Profile.h"

namespace report_testing {

inline void WriteRunFile(const char* name, const std::vector<std::string>& lines) {
  GuiFile* f = nullptr;
  FileOpen(f, ReportRunFile(name), kFileWrite | kFileText);
  for (const auto& l : lines) FilePutLines(f, String(l));
  FileClose(f);
}

inline MRESULT StandInDialogProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == GUI_CREATE) {
    if (HWND list = WinWindowFromID(h, 3001)) {
      for (int i = 0; i < 16; ++i) {
        const std::string t = "Grouping " + std::to_string(i);
        WinSendMsg(list, LM_INSERTITEM, static_cast<MPARAM>(static_cast<USHORT>(LIT_END)), reinterpret_cast<MPARAM>(t.c_str()));
      }
    }
    return 0;
  }
  if (msg == WM_COMMAND) {
    WinDismissDlg(h, SHORT1FROMMP(mp1));
    return 0;
  }
  return GuiDefFrameProc(h, msg, mp1, mp2);
}

// The options dialog (3002) and the Subtotal dialog (3069) with their buttons and the
// Subtotal's grouping list.
inline void StandInDialogsRegister() {
  const DLGTEMPLATE options{kOptionsTemplate, nullptr, "Options", 10, 10, 120, 60, 0, FCF_TITLEBAR | FCF_DLGBORDER, "8.Helv",
                            {{WC_LISTBOX, 3004, "", 4, 20, 100, 30, WS_TABSTOP},
                             {WC_BUTTON, DID_OK, "OK", 4, 4, 40, 14, BS_PUSHBUTTON | BS_DEFAULT},
                             {WC_BUTTON, DID_CANCEL, "Cancel", 50, 4, 40, 14, BS_PUSHBUTTON}}};
  const DLGTEMPLATE subtotal{kSubtotalTemplate, nullptr, "Subtotal", 10, 10, 120, 90, 0, FCF_TITLEBAR | FCF_DLGBORDER, "8.Helv",
                             {{WC_LISTBOX, 3001, "", 4, 20, 100, 60, WS_TABSTOP},
                              {WC_BUTTON, DID_OK, "OK", 4, 4, 40, 14, BS_PUSHBUTTON | BS_DEFAULT},
                              {WC_BUTTON, DID_CANCEL, "Cancel", 50, 4, 40, 14, BS_PUSHBUTTON}}};
  WinRegisterDlgTemplate(ReportsModule(), options);
  WinRegisterDlgTemplate(ReportsModule(), subtotal);
  ReportDialogs().options = StandInDialogProc;
  ReportDialogs().subtotal = StandInDialogProc;
}

// What the options dialog's OK stores before it starts a report.
inline void OptionsStore() {
  const String from[1] = {String("01/01/2026")};
  PrfPutString(static_cast<HINI>(hIniReport), "PrintOptions", "szFrom", from, 1);
  PrfPutString(static_cast<HINI>(hIniReport), "PrintOptions", "szTo", from, 1);
}

// A stage that runs until the run asks it to stop, then fails.
inline std::atomic<bool> g_stageRunning{false};
inline int StageUntilCancelled() {
  g_stageRunning = true;
  while (bReportCancel.load() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  g_stageRunning = false;
  return 1;
}

}  // namespace report_testing
