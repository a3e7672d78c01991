// The common services' windows look as their templates mean: every template of the library
// shows its texts whole in every face, and the calendar shows its whole 6 x 7 grid without
// scroll bars; pictures of it under both national settings are written under the tests'
// output.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <filesystem>

#include "common/Calendar.h"
#include "common/National.h"
#include "common/tests/WindowDriver.h"
#include "platform/gui/core/Date.h"
#include "platform/gui/window/Window.h"
#include "platform/pm/pmtest.h"
#include "platform/prf/Prf.h"
#include "platform/testing/TempHome.h"
#include "platform/testing/TemplateFit.h"

namespace {

constexpr USHORT kGrid = 3026;  // the calendar's value set

// Gives each test the text modules in a temporary home, a fixed clock and a switchable face.
class CommonWindowsLook : public ::testing::Test {
 protected:
  void SetUp() override {
    // The modules are copied into the home before any window is opened, so that their texts can be
    // found there.
    for (const char* m : {"qd_str.dll", "du_vodu.dll"})
      std::filesystem::copy_file(std::filesystem::path(QD_MODULE_DIR) / m, home_.file(m),
                                 std::filesystem::copy_options::overwrite_existing);
    WinInitialize(0);
    pmtest::EnableTestMode();
    // A fixed time keeps the pictures from changing with the day of the run.
    GuiSetClock([] { return GuiDateTime(2026, 6, 15, 9, 0); });
  }
  // The face and the clock are set outside the fixture object and would otherwise carry over into
  // later tests.
  void TearDown() override {
    pmtest::SetFaceOverride("");
    GuiResetClock();
  }
  static void National(const char* order, const char* separator) {
    PrfWriteProfileString(HINI_USERPROFILE, kNationalApp, "iDate", order);
    PrfWriteProfileString(HINI_USERPROFILE, kNationalApp, "sDate", separator);
    // Writing the profile is not enough: the settings are read again here so that the next
    // calendar uses them.
    NationalSettingsRead();
  }
  testing_support::TempHome home_;
};

}  // namespace

TEST_F(CommonWindowsLook, EveryTemplateOfTheLibraryShowsItsTextsWholeInEveryFace) {
  // Without these fonts the check could not cover each face, so the test stops at once.
  ASSERT_TRUE(testing_support::MissingFitFaces().empty()) << "install fonts-dejavu-core and fonts-liberation";
  GuiInitApp("qdcommon_tests", "QD [tests]");
  GuiInitWindows();
  GuiInitDLLs();
  // With no templates registered the list of misfits would be empty and the check below would pass
  // without testing anything.
  EXPECT_GE(pmtest::DialogTemplates().size(), 5u) << "the common templates are registered";
  const auto misfits = testing_support::RegisteredTemplatesThatDoNotFitAnyFace();
  EXPECT_TRUE(misfits.empty()) << testing_support::Describe(misfits);
}

TEST_F(CommonWindowsLook, TheCalendarShowsItsWholeGridInEveryFace) {
  std::vector<testing_support::Misfit> misfits;
  struct Run {
    testing_support::FitFace face;
    std::string picture;  // "" none
    const char* order;
    const char* separator;
  };
  std::vector<Run> runs;
  // Each face runs with month first and "/". The entry with an empty family name is the one that
  // gets the English picture; the run added after the loop gives the German one.
  for (const auto& f : testing_support::FitFaces()) runs.push_back({f, f.family.empty() ? "calendar-en" : "", "0", "/"});
  runs.push_back({{}, "calendar-de", "1", "."});
  for (const Run& r : runs) {
    National(r.order, r.separator);
    // Face and settings are in place before the calendar opens, as the window is built from them.
    pmtest::SetFaceOverride(r.face.family, r.face.points);
    // Both start at the failing value, so if the step never finds the grid, the two checks after
    // the call fail.
    bool whole = false, bars = true;
    common_test::WindowDriver driver([] { return Calendar().frame != 0; },
                                     {[&] {
                                        const HWND frame = Calendar().frame;
                                        // Lets pending layout and paint events run before anything
                                        // is measured.
                                        pmtest::ProcessEvents(20);
                                        for (auto& m : testing_support::WhatDoesNotFit(frame, "calendar under " + r.face.Name()))
                                          misfits.push_back(m);
                                        auto* grid = qobject_cast<QTableView*>(pmtest::WidgetOf(WinWindowFromID(frame, kGrid)));
                                        if (grid) {
                                          bars = grid->horizontalScrollBar()->isVisible() || grid->verticalScrollBar()->isVisible();
                                          // Indexes count from 0, so row 5, column 6 is the last
                                          // of the 42 cells; if it lies wholly inside the
                                          // viewport, the grid is not cut off at its far corner.
                                          const QRect last = grid->visualRect(grid->model()->index(5, 6));
                                          whole = grid->model()->rowCount() == 6 && grid->model()->columnCount() == 7 &&
                                                  grid->viewport()->rect().contains(last);
                                        }
                                        if (!r.picture.empty()) {
                                          testing_support::SavePicture(frame, r.picture);
                                          testing_support::PauseForALook();
                                        }
                                        // Escape ends the modal loop; without it CalendarPickDate
                                        // would not return and the next run would not start.
                                        WinSendMsg(frame, WM_CHAR, MAKELONG(KC_VIRTUALKEY, 1), MAKELONG(0, VK_ESC));
                                      }});
    // With Sunday first, May 2026 needs six rows: the 1st and 2nd are in row 1 and the 31st, a
    // Sunday, opens row 6. The start day thus lies in the row most easily cut off.
    short y = 2026, m = 5, d = 31;
    CalendarPickDate(0, &y, &m, &d, 0);
    EXPECT_TRUE(whole) << r.face.Name() << ": six rows of seven days, the last one whole";
    EXPECT_FALSE(bars) << r.face.Name() << ": no scroll bars";
  }
  // Misfits are gathered over the runs and reported together, so one bad face does not hide
  // another.
  EXPECT_TRUE(misfits.empty()) << testing_support::Describe(misfits);
}
