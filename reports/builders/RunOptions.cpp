// The options, period, account lines, messages and help hook the builders share.
#include "reports/builders/RunOptions.h"

#include "platform/gui/core/Files.h"
#include "platform/gui/window/Window.h"
#include "reports/RunState.h"
#include "reports/builders/WorkFileOut.h"
#include "reports/builders/WorkFiles.h"
#include "shared/help/HelpHook.h"
#include "shared/profile/Profile.h"
#include "store/InstallProfiles.h"

namespace {
// Opens the profiles of a report run and publishes their handles in globals, through which the
// option readers and the account lines reach the run's choices. The destructor sets those globals
// to 0, so the readers belong within the life of a ReportRunProfiles.
constexpr const char* kReportProfileName = installprofile::kReports;
}

ReportRunProfiles::ReportRunProfiles()
    : path_(ReportRunFile(kReportProfileName)),
      own_(path_ != String(kReportProfileName)),
      shared_(String(kReportProfileName)),
      run_(path_) {
  hIniReport = run_.value();
  hIniReportShared = shared_.value();
}

ReportRunProfiles::~ReportRunProfiles() {
  // Cleared before the profile closes, so that the globals do not hand out a closed handle.
  hIniReport = hIniReportShared = 0;
  run_.Close();
  // Without a run folder path_ names the installation's own profile, which must not be removed
  // here.
  if (own_) {
    PrfClose(PrfOpen(path_));
    FileRemove(path_);
  }
}

HINI ReportProfile() { return static_cast<HINI>(hIniReport); }

String OptionText(const char* key) {
  String v[1] = {String("")};
  PrfGetString(ReportProfile(), "PrintOptions", key, v, 1);
  return v[0];
}

short OptionFlag(const char* key) {
  std::int16_t v = 0;
  PrfGetStruct(ReportProfile(), "PrintOptions", key, &v, 2, 1);
  return v;
}

std::string PeriodText() { return OptionText("szFrom").str() + " - " + OptionText("szTo").str(); }

void AccountLines(WorkFileOut& out, bool withBlankAmount) {
  // The caller has opened the first line: each key completes the open line and begins another, so
  // two keys end two lines and leave a third begun.
  for (const String& key : PrfKeyNames(ReportProfile(), "PrintAccounts")) {
    if (bReportCancel.load() != 0) break;
    out.Field('P', key.str());
    if (withBlankAmount) out.Line("T ");
    out.Line("^");
    out.Line("O5");
    out.Line("N ");
  }
}

void ErrorMessage(const std::string& text) {
  WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), text.c_str(), "Quondar", 0, MB_OK | MB_ERROR | MB_MOVEABLE);
}

// on_ keeps the answer of this moment, so the release matches the set even if hwndHelp changes in
// between. Both take the calling thread's queue, so the object must end on the thread that made
// it.
ThreadHelpHook::ThreadHelpHook() : on_(hwndHelp != 0) {
  if (on_) WinSetHook(GuiAppInfo(), WinQueryQueueHmq(), HK_HELP, HelpHook, 0);
}

ThreadHelpHook::~ThreadHelpHook() {
  if (on_) WinReleaseHook(GuiAppInfo(), WinQueryQueueHmq(), HK_HELP, HelpHook, 0);
}
