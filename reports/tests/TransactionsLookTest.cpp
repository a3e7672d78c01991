// How the options dialog and a Transactions report look, in English and German settings, and
// the options dialog's texts against its controls under every test face.
#include <gtest/gtest.h>

#include "common/National.h"
#include "platform/prf/Prf.h"
#include "platform/testing/TemplateFit.h"
#include "reports/Reports.h"
#include "reports/preview/Frame1.h"
#include "reports/preview/OptionsDialog.h"
#include "reports/tests/CardFixture.h"
#include "shared/amounts/National.h"

namespace {

using namespace report_testing;
using store_test::kBank;

using TransactionsLook = CardTest;

// Runs the same report twice, first under the settings the fixture leaves and then under German
// ones, saving a picture of the options and of the preview each time.
TEST_F(TransactionsLook, TheOptionsDialogAndAReportUnderEnglishAndGermanSettings) {
  const std::int32_t food = Category("Household:Food", kCategoryExpense);
  const std::int32_t work = Class("Work");
  // Dated before the first day of the period, so it goes into the opening balance and is not
  // listed.
  Add(kBank, Rec{.m = 2, .d = 20, .amount = 150000, .payee = "Salary"});
  Add(kBank, Rec{.m = 3, .d = 4, .amount = -4250, .payee = "Grocer", .cat = food, .cheq = 101, .cleared = 1, .memo = "weekly"});
  Add(kBank, Rec{.m = 3, .d = 11, .amount = -1899, .payee = "Baker", .cat = food, .cls = work});
  Add(kBank, Rec{.m = 3, .d = 18, .amount = 250000, .payee = "Salary", .memo = "March"});
  for (const char* lang : {"en", "de"}) {
    if (std::string(lang) == "de") {
      for (auto [key, value] : {std::pair{"sDecimal", ","}, {"sThousand", "."}, {"sDate", "."}, {"iDate", "1"}})
        PrfWriteProfileString(HINI_USERPROFILE, kNationalApp, key, value);
      // The profile has changed under the running program, so the settings are read again before
      // any date or amount is formatted.
      NationalSettingsRead();
    }
    pmtest::QueueDialogAction([&](HWND dialog) {
      // Formatted when the dialog is up, after the settings were read, so the dates are typed in
      // the form the dialog then expects.
      Main.Control(kOptFrom)->SetText(DateFormat(2024, 3, 1));
      Main.Control(kOptTo)->SetText(DateFormat(2024, 3, 31));
      Main.Control(kOptTitle)->SetText(String("Household"));
      testing_support::SavePicture(dialog, std::string("report-options-") + lang);
      testing_support::PauseForALook();
      pmtest::Click(dialog, DID_OK);
    });
    // The answers are queued in the order the dialogs appear: options, subtotals, preview.
    QueueSubtotalOk();
    // Stays false when the preview never comes up, so the check after Report catches that as well
    // as a report too short.
    bool shown = false;
    pmtest::QueueDialogAction([&](HWND) {
      shown = ReportLineCount > 10;
      testing_support::SavePicture(Frame1.Handle(), std::string("report-transactions-") + lang);
      testing_support::PauseForALook();
      if (Frame1Close() == 1) Frame1.Dismiss(0);
    });
    Report(hFolder, kBank, 0, String("8.Helv"), 0);
    EXPECT_TRUE(shown) << lang;
  }
}

TEST_F(TransactionsLook, TheOptionsDialogsTextsFitItsControls) {
  const auto open = [](const pmtest::TemplateEntry& t) -> HWND {
    if (t.id != kOptionsTemplate) return 0;
    Main.Set(nullptr, kOptionsTemplate, "Dialog", MainWndProc, ReportsModule());
    return Main.Load() ? Main.Handle() : 0;
  };
  const auto misfits = testing_support::RegisteredTemplatesThatDoNotFitAnyFace({kReportsLibraryName}, open);
  // This test uses the plain card fixture, so it unloads the options dialog itself, and does so
  // before the check.
  Main.Unload();
  EXPECT_TRUE(misfits.empty()) << testing_support::Describe(misfits);
}

}  // namespace
