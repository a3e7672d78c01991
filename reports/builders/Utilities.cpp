// The gauge, the clean-up of a run's lists and work files, and the small comparisons.
#include "reports/builders/Utilities.h"

#include "platform/gui/core/Files.h"
#include "reports/RunState.h"
#include "reports/builders/WorkFiles.h"
#include "reports/preview/PreviewWindows.h"
#include "store/Accounts.h"

namespace {
constexpr short kGaugeTop = 100;
}

void GaugeReset() {
  GaugeDir = 1;
  GaugePos = 0;
}

void GaugeAutoPos() {
  short pos = GaugePos.load();
  if (GaugeDir.load() == 1) {
    if (pos == 1) PreviewGaugeColours(true);
    if (pos + 1 > kGaugeTop) {
      GaugeDir = 0;
      PreviewGaugeColours(false);
    } else {
      ++pos;
    }
  } else {
    if (pos - 1 < 0) {
      GaugeDir = 1;
      PreviewGaugeColours(true);
    } else {
      --pos;
    }
  }
  GaugePos = pos;
  PreviewGaugeSet(pos);
}

void ClearLists(std::int32_t hIni) {
  const HINI ini = static_cast<HINI>(hIni);
  for (const String& app : PrfSplitNames(PrfGetApps(ini))) PrfDeleteApp(ini, app);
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
