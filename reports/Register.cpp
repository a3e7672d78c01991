// The builder stages and dialogs this library brings, entered in the run's tables when the
// library is loaded.
#include "reports/Register.h"

#include "platform/gui/window/Window.h"
#include "reports/builders/ChequeUsageReport.h"
#include "reports/builders/FeesReport.h"
#include "reports/builders/Transactions.h"
#include "reports/builders/UnreconciledReport.h"
#include "reports/preview/BudgetOptionsDialog.h"
#include "reports/preview/OptionsDialog.h"
#include "reports/preview/PrintReport.h"
#include "reports/preview/SubtotalDialog.h"
#include "reports/preview/SummarizeDialog.h"
#include "reports/preview/Stages.h"

void ReportBuildersRegister() {
  // Held by reference so that the assignments below land in the shared table; a copy would be lost
  // on return.
  ReportStageTable& stages = ReportStages();
  stages.tTransGenerate = tTransGenerate;
  stages.tUnclearedGenerate = tUnclearedGenerate;
  stages.tGetChequeRecs = tGetChequeRecs;
  stages.tGetCodeRecs = tGetCodeRecs;
  stages.tPrint = tPrint;
  OptionsDialogRegister();
  SubtotalDialogRegister();
  SummarizeDialogRegister();
  BudgetOptionsRegister();
}

namespace {
// Initialising this namespace-scope constant hands the function to GuiRecordDLL as the library
// loads, with no call needed from the program. The function is passed, not called, on this line.
const bool g_recorded = GuiRecordDLL(ReportBuildersRegister);
}  // namespace
