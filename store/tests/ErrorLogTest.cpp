/*
 * Drives errorlog in a temporary home and compares the log files byte for byte. The ErrorLogOn
 * fixture stores the Debug switch and fixes the clock, so that the stamp on each line is known;
 * the ErrorLogOff tests store a zero, a value of the wrong size or nothing at all and expect no
 * file. errorlog keeps the switch it read first, so each test relies on its own first call being
 * the one that reads it. Further tests cover rotation to qderror.old, the desktop object for the
 * log, the cleaning of control characters and several programs writing at once.
 */
#include "store/ErrorLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/dos/Process.h"
#include "platform/gui/core/Date.h"
#include "platform/testing/TempHome.h"
#include "shared/profile/Profile.h"
#include "store/Frame.h"

namespace {

using testing_support::ReadFileBytes;
using testing_support::TempHome;
using testing_support::WriteFileBytes;

// The switch is stored as a 2-byte value, the only size that errorlog is shown to accept. A failed
// ASSERT here leaves this helper only; the calling test goes on.
void SetDebug(short value) {
  HINI h = PrfOpen("qdhub.ini");
  ASSERT_NE(h, 0u);
  ASSERT_EQ(PrfPutStruct(h, "Debug", "Debug", &value, 2, 1), 0);
  PrfClose(h);
}

class ErrorLogOn : public ::testing::Test {
 protected:
  TempHome home;
  void SetUp() override {
    SetDebug(1);
    // 7 March 2001, 09:05:03, which the log writes day first as "07/03/01 09:05:03". The lambda
    // holds the value by copy because it is called after SetUp has returned.
    const double at = GuiDateTime(2001, 3, 7, 9, 5, 3);
    GuiSetClock([at] { return at; });
  }
  void TearDown() override { GuiResetClock(); }
};

TEST_F(ErrorLogOn, LineFormWithCrLf) {
  errorlog("X");
  errorlog("RecordDelete : DeleteIndexRecord == -26");
  EXPECT_EQ(ReadFileBytes(home.file("qderror.log")),
            "07/03/01 09:05:03: X\r\n07/03/01 09:05:03: RecordDelete : DeleteIndexRecord == -26\r\n");
}

TEST_F(ErrorLogOn, RotatesAtExactlyTheLimit) {
  const std::string atLimit(static_cast<std::size_t>(kErrorLogLimit), 'a');
  WriteFileBytes(home.file("qderror.log"), atLimit);
  WriteFileBytes(home.file("qderror.old"), "older");
  errorlog("new");
  EXPECT_EQ(ReadFileBytes(home.file("qderror.log")), "07/03/01 09:05:03: new\r\n");
  // The full log replaces the earlier qderror.old, so only one older generation is kept.
  EXPECT_EQ(ReadFileBytes(home.file("qderror.old")), atLimit);
}

// The size is tested before the line is added: one byte under the limit still appends, and the
// file then ends up past the limit.
TEST_F(ErrorLogOn, AppendsBelowTheLimit) {
  const std::string below(static_cast<std::size_t>(kErrorLogLimit - 1), 'b');
  WriteFileBytes(home.file("qderror.log"), below);
  errorlog("more");
  EXPECT_EQ(ReadFileBytes(home.file("qderror.log")), below + "07/03/01 09:05:03: more\r\n");
  EXPECT_FALSE(std::filesystem::exists(home.file("qderror.old")));
}

TEST_F(ErrorLogOn, SwitchIsReadOncePerProcess) {
  errorlog("one");
  SetDebug(0);
  errorlog("two");
  EXPECT_EQ(ReadFileBytes(home.file("qderror.log")),
            "07/03/01 09:05:03: one\r\n07/03/01 09:05:03: two\r\n");
}

// The reading that every library uses tells which setting it could not use.
TEST_F(ErrorLogOn, ANationalSettingThatCannotWorkIsLoggedByItsKey) {
  PrfWriteProfileString(HINI_USERPROFILE, kNationalApp, "sDecimal", "\u066B");
  PrfWriteProfileString(HINI_USERPROFILE, kNationalApp, "iDate", "7");
  // Each rejected setting falls back by itself and gives one line, the decimal sign before the
  // date order, whatever the order they were stored in.
  const NationalSettings n = NationalSettingsLogged();
  EXPECT_EQ(n.decimal, String("."));
  EXPECT_EQ(n.dateOrder, String("0"));
  EXPECT_EQ(ReadFileBytes(home.file("qderror.log")),
            "07/03/01 09:05:03: NationalSettings : PM_National sDecimal cannot be used, its default is taken\r\n"
            "07/03/01 09:05:03: NationalSettings : PM_National iDate cannot be used, its default is taken\r\n");
}

TEST(ErrorLogOff, NothingWrittenWhileDebugIsZero) {
  TempHome home;
  SetDebug(0);
  errorlog("hidden");
  EXPECT_FALSE(std::filesystem::exists(home.file("qderror.log")));
  SetDebug(1);
  errorlog("still hidden: the switch was read once");
  EXPECT_FALSE(std::filesystem::exists(home.file("qderror.log")));
}

TEST(ErrorLogOff, NothingWrittenWithoutATwoByteSwitch) {
  TempHome home;
  HINI h = PrfOpen("qdhub.ini");
  ASSERT_NE(h, 0u);
  // On a little-endian machine the first two bytes of this value also read as 1, so it is the
  // stored size that keeps the log off.
  std::int32_t four = 1;
  ASSERT_EQ(PrfPutStruct(h, "Debug", "Debug", &four, 4, 1), 0);
  PrfClose(h);
  errorlog("hidden");
  EXPECT_FALSE(std::filesystem::exists(home.file("qderror.log")));
}

TEST(ErrorLogOff, NothingWrittenWithoutSettings) {
  TempHome home;
  errorlog("hidden");
  EXPECT_FALSE(std::filesystem::exists(home.file("qderror.log")));
}

}  // namespace

#include "platform/wps/Wps.h"

namespace {

TEST_F(ErrorLogOn, NoLogObjectWithoutTheSuiteFolder) {
  errorlog("x");
  EXPECT_EQ(WinQueryObject(kLogObjectId), 0u);
}

TEST_F(ErrorLogOn, LogObjectMadeInTheSuiteFolderOnce) {
  // The log object is placed in this folder, so the folder has to exist before the first errorlog
  // call.
  ASSERT_NE(WinCreateObject("WPFolder", "Quondar", "OBJECTID=<QDFOLDER322>;", "<WP_DESKTOP>",
                            CO_FAILIFEXISTS),
            0u);
  errorlog("x");
  const HOBJECT object = WinQueryObject(kLogObjectId);
  ASSERT_NE(object, 0u);
  auto info = wps::QueryObjectInfo(object);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->title, "Error Log");
  EXPECT_EQ(info->location, "<QDFOLDER322>");
  EXPECT_EQ(wps::SetupValue(info->setup, "EXENAME").value_or(""), "e.exe");
  // The path is compared in absolute, normalised form, since the object's program need not start
  // in the directory of this process.
  EXPECT_EQ(wps::SetupValue(info->setup, "PARAMETERS").value_or(""),
            std::filesystem::absolute(home.file("qderror.log")).lexically_normal().string());
  // An object that is there already stays as it is.
  ASSERT_TRUE(WinSetObjectData(object, "PARAMETERS=kept"));
  errorlog("y");
  info = wps::QueryObjectInfo(WinQueryObject(kLogObjectId));
  ASSERT_TRUE(info);
  EXPECT_EQ(wps::SetupValue(info->setup, "PARAMETERS").value_or(""), "kept");
}

}  // namespace

namespace {

// Each control character becomes one blank, so "\r\n" turns into two and a lone "\n" into one. The
// forged stamp stays inside the first line.
TEST_F(ErrorLogOn, ALineEndInTheTextStartsNoLine) {
  errorlog("FolderRead : name ok\r\n07/03/01 09:05:03: forged\nmore");
  EXPECT_EQ(ReadFileBytes(home.file("qderror.log")),
            "07/03/01 09:05:03: FolderRead : name ok  07/03/01 09:05:03: forged more\r\n");
}

// The length 13 is given for the second text because a plain literal would end at its zero byte.
// Only the escape byte itself is replaced in the first, so "[2J" remains as ordinary text.
TEST_F(ErrorLogOn, ControlCharactersBecomeBlanksAndOtherTextStays) {
  struct Case {
    std::string text, logged;
  } cases[] = {
      {"name \x1b[2Jcleared", "name  [2Jcleared"},
      {std::string("nul\0and bell\a", 13), "nul and bell "},
      {"tab\tdel\x7f", "tab del "},
      {"Caf\xc3\xa9 \xe2\x82\xac 12", "Caf\xc3\xa9 \xe2\x82\xac 12"},  // UTF-8 stays whole
  };
  std::string expected;
  for (const Case& c : cases) {
    errorlog(String(c.text));
    expected += "07/03/01 09:05:03: " + c.logged + "\r\n";
  }
  EXPECT_EQ(ReadFileBytes(home.file("qderror.log")), expected);
}

// The programs write 12,000 lines of at most 33 bytes, under 400,000 bytes in all. The test needs
// them to cause exactly one rotation: a second would replace qderror.old and drop the lines in it.
TEST_F(ErrorLogOn, FourProgramsLoseNoLineAcrossARotation) {
  // The log starts just below its limit: the programs' lines carry it over once.
  WriteFileBytes(home.file("qderror.log"), std::string(static_cast<std::size_t>(kErrorLogLimit - 2000), 'x') + "\r\n");
  const std::string program = testing_support::TestProgram("store_log_lines");
  constexpr int kPrograms = 4, kLines = 3000;
  std::vector<std::thread> runs;
  std::vector<int> codes(kPrograms, -1);
  for (int p = 0; p < kPrograms; ++p)
    runs.emplace_back([&, p] {
      // Each thread writes its own element of a vector that does not grow, so no lock is needed;
      // the codes are read only after the joins.
      codes[static_cast<std::size_t>(p)] =
          dos::RunProgramOutput(program, {std::to_string(p), std::to_string(kLines)}).exitCode;
    });
  for (std::thread& t : runs) t.join();
  for (int c : codes) ASSERT_EQ(c, 0);
  ASSERT_TRUE(std::filesystem::exists(home.file("qderror.old"))) << "the log was rotated";
  std::map<std::string, int> seen;
  for (const char* name : {"qderror.old", "qderror.log"}) {
    std::istringstream in(ReadFileBytes(home.file(name)));
    for (std::string line; std::getline(in, line);) {
      const std::size_t at = line.find(": p");
      if (at != std::string::npos) ++seen[line.substr(at + 2)];
    }
  }
  for (int p = 0; p < kPrograms; ++p)
    for (int i = 0; i < kLines; ++i) {
      const std::string line = "p" + std::to_string(p) + " line " + std::to_string(i) + "\r";
      // A lost line reads as 0, because the map creates the missing entry, and a line written
      // twice reads as 2.
      ASSERT_EQ(seen[line], 1) << line;
    }
}

}  // namespace
