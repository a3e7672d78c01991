#pragma once
// Enters the library's builder stages in ReportStages() (its load does this; a test that
// cleared the table calls it again).
void ReportBuildersRegister();
