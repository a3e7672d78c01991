// The dialog templates of the postdated item dialog, the notebook and its pages hold their
// texts under every test face.
#include <gtest/gtest.h>

#include "platform/testing/TemplateFit.h"
#include "posting/settings/tests/SettingsFixture.h"

namespace settings_test {

class SettingsTemplates : public SettingsFixture {};

TEST_F(SettingsTemplates, EveryTemplateFitsItsTexts) {
  // The editor's own window (3000) is checked by the editor's tests.
  auto m = testing_support::RegisteredTemplatesThatDoNotFitAnyFace({"qdposting"}, [](const pmtest::TemplateEntry& e) -> HWND {
    if (e.id == 3000) return 0;
    return WinLoadDlg(HWND_DESKTOP, 0, WinDefDlgProc, e.module, e.id, nullptr);
  });
  EXPECT_TRUE(m.empty()) << testing_support::Describe(m);
}

}  // namespace settings_test
