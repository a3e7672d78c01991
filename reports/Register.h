#pragma once
// Enters the library's builder stages, print thread and dialogs in ReportStages() and
// ReportDialogs() (its load does this; a test that cleared the tables calls it again).
void ReportBuildersRegister();
