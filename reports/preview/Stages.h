#pragma once
// The builder stages and the dialogs a run chains, by the slot and template the preview gives
// each. The builders and the option dialogs fill this table when they are loaded; a stage or
// dialog that is not there starts nothing (tests put stand-ins here).
#include "platform/pm/pmwin.h"

// A builder stage: runs on a runtime thread owned by the preview frame; its result is the
// thread's exit code (0: the pipeline goes on).
using ReportStage = int (*)();

struct ReportStageTable {
  ReportStage tTransGenerate = nullptr;
  ReportStage tUnclearedGenerate = nullptr;
  ReportStage tPreSubtotal = nullptr;
  ReportStage tGetBudgetRecs = nullptr;
  ReportStage tGetChequeRecs = nullptr;
  ReportStage tGetCodeRecs = nullptr;
  ReportStage tPreSummary = nullptr;
  ReportStage tPrint = nullptr;
};
ReportStageTable& ReportStages();

// Dialog procedures, each with its template registered under the library's module.
inline constexpr USHORT kOptionsTemplate = 3002, kSubtotalTemplate = 3069, kSummarizeTemplate = 3072,
                        kBudgetOptionsTemplate = 3030, kSettingsTemplate = 3053, kAdjustTemplate = 3079;
struct ReportDialogTable {
  PFNWP options = nullptr;
  PFNWP subtotal = nullptr;
  PFNWP summarize = nullptr;
  PFNWP budgetOptions = nullptr;
  PFNWP settings = nullptr;
  PFNWP adjust = nullptr;
};
ReportDialogTable& ReportDialogs();

// The library's module handle, under which its templates are kept.
HMODULE ReportsModule();
