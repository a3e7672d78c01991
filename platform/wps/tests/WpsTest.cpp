#include "platform/wps/Wps.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/gui/core/RunProgram.h"
#include "platform/testing/TempHome.h"
#include "platform/wps/tests/Probe.h"

namespace fs = std::filesystem;

namespace {

using wps_test::ReadProbe;

class Objects : public ::testing::Test {
 protected:
  void SetUp() override {
    guirun::SetProgramDir(QD_TEST_DIR);
    dataHome_ = getenv("XDG_DATA_HOME");
    folder_ = WinCreateObject("WPFolder", "Quondar\n3.22", "OBJECTID=<QDFOLDER322>;CCVIEW=NO;", "<WP_DESKTOP>",
                              CO_REPLACEIFEXISTS);
    ASSERT_NE(folder_, 0u);
  }
  void TearDown() override { guirun::SetProgramDir(""); }

  // A program object for run_probe whose report goes to out.
  HOBJECT MakeProbe(const std::string& id, const fs::path& out, const std::string& more = "",
                    ULONG flags = CO_REPLACEIFEXISTS) {
    return WinCreateObject("WPProgram", "Probe", "OBJECTID=" + id + ";EXENAME=C:\\QD\\run_probe.exe;PARAMETERS=" +
                                                     out.string() + " 0 1 2;" + more,
                           "<QDFOLDER322>", flags);
  }

  static fs::path EntryOf(HOBJECT object) {
    const auto info = wps::QueryObjectInfo(object);
    return info ? fs::path(wps::DesktopEntryPath(*info)) : fs::path();
  }

  testing_support::TempHome home_;
  fs::path dataHome_;
  HOBJECT folder_ = 0;
};

TEST_F(Objects, OpenStartsTheProgramWithStoredOrGivenParameters) {
  const fs::path out = home_.install() / "stored";
  const fs::path start = home_.root() / "startdir";
  fs::create_directories(start);
  const HOBJECT obj = MakeProbe("<QDTEST322>", out, "STARTUPDIR=" + start.string());
  ASSERT_NE(obj, 0u);
  EXPECT_EQ(WinQueryObject("<QDTEST322>"), obj);

  ASSERT_TRUE(WinSetObjectData(obj, "OPEN=DEFAULT"));
  auto lines = ReadProbe(out);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1], start.string());
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()), (std::vector<std::string>{"0", "1", "2"}));

  const fs::path other = home_.install() / "given";
  ASSERT_TRUE(WinSetObjectData(obj, "OPEN=DEFAULT;PARAMETERS=" + other.string() + " 10.Helv"));
  lines = ReadProbe(other);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2], "10.Helv");
  // Given with the open, the parameters served that start only.
  EXPECT_EQ(wps::SetupValue(wps::QueryObjectInfo(obj)->setup, "PARAMETERS"), out.string() + " 0 1 2");
  // Given alone, they are stored.
  ASSERT_TRUE(WinSetObjectData(obj, "PARAMETERS=" + other.string() + " stored"));
  EXPECT_EQ(wps::SetupValue(wps::QueryObjectInfo(obj)->setup, "PARAMETERS"), other.string() + " stored");
}

TEST_F(Objects, OpenFailsWithoutAProgramOfTheSuite) {
  const struct {
    const char* name;
    std::string setup;
  } cases[] = {
      {"no such program", "OBJECTID=<QDX1>;EXENAME=qdnothere.exe;"},
      {"a system program by path", "OBJECTID=<QDX2>;EXENAME=/bin/sh;PARAMETERS=-c true"},
      {"a system program through dots", "OBJECTID=<QDX3>;EXENAME=../../../../bin/sh;"},
      {"no program at all", "OBJECTID=<QDX4>;PARAMETERS=x"},
      {"the editor on a missing file", "OBJECTID=<QDX5>;EXENAME=e.exe;PARAMETERS=/nonexistent/read.me"},
      {"the editor on a program", "OBJECTID=<QDX6>;EXENAME=e.exe;PARAMETERS=/bin/sh"},
  };
  for (const auto& c : cases) {
    const HOBJECT obj = WinCreateObject("WPProgram", c.name, c.setup, "<QDFOLDER322>", CO_REPLACEIFEXISTS);
    ASSERT_NE(obj, 0u) << c.name;
    EXPECT_FALSE(WinSetObjectData(obj, "OPEN=DEFAULT")) << c.name;
  }
  EXPECT_FALSE(WinSetObjectData(folder_, "OPEN=DEFAULT"));  // a folder opens no window here
  EXPECT_FALSE(WinSetObjectData(987654, "OPEN=DEFAULT"));
  EXPECT_EQ(WinQueryObject("<QDNONE322>"), 0u);
}

TEST_F(Objects, CreateFlagsFailReplaceOrUpdate) {
  const fs::path out = home_.install() / "x";
  const HOBJECT obj = MakeProbe("<QDACC32212>", out, "ICONFILE=C:\\QD\\Icons\\bank.ico;NOMOVE=YES");
  ASSERT_NE(obj, 0u);
  EXPECT_EQ(MakeProbe("<QDACC32212>", out, "", CO_FAILIFEXISTS), 0u);

  // Update: keys merge, title and the rest stay.
  EXPECT_EQ(WinCreateObject("WPProgram", "New title", "OBJECTID=<QDACC32212>;PARAMETERS=9 9 9", "<QDFOLDER322>",
                            CO_UPDATEIFEXISTS),
            obj);
  auto info = wps::QueryObjectInfo(obj);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->title, "Probe");
  EXPECT_EQ(wps::SetupValue(info->setup, "PARAMETERS"), "9 9 9");
  EXPECT_EQ(wps::SetupValue(info->setup, "NOMOVE"), "YES");

  // Replace: everything new, same handle.
  EXPECT_EQ(WinCreateObject("WPProgram", "Replaced", "OBJECTID=<QDACC32212>;EXENAME=run_probe.exe", "<WP_DESKTOP>",
                            CO_REPLACEIFEXISTS),
            obj);
  info = wps::QueryObjectInfo(obj);
  EXPECT_EQ(info->title, "Replaced");
  EXPECT_EQ(info->location, "<WP_DESKTOP>");
  EXPECT_FALSE(wps::SetupValue(info->setup, "NOMOVE"));

  // Wrong class or location.
  EXPECT_EQ(WinCreateObject("WPShredder", "x", "OBJECTID=<QDY>", "<WP_DESKTOP>", 1), 0u);
  EXPECT_EQ(WinCreateObject("WPProgram", "x", "OBJECTID=<QDY>", "<QDNOFOLDER>", 1), 0u);
  EXPECT_EQ(WinCreateObject("WPProgram", "x", "OBJECTID=<QDY>", "<QDACC32212>", 1), 0u);  // not a folder
  // Objects without an id are allowed, each its own.
  const HOBJECT a = WinCreateObject("wpProgram", "a", "EXENAME=run_probe.exe", "<WP_DESKTOP>", 0);
  const HOBJECT b = WinCreateObject("wpProgram", "b", "EXENAME=run_probe.exe", "<WP_DESKTOP>", 0);
  EXPECT_NE(a, 0u);
  EXPECT_NE(b, 0u);
  EXPECT_NE(a, b);
}

TEST_F(Objects, DestroyingAFolderTakesItsContents) {
  const HOBJECT card = WinCreateObject("WPFolder", "Card", "OBJECTID=<QDFOLI3221>;CCVIEW=NO", "<QDFOLDER322>", 1);
  ASSERT_NE(card, 0u);
  const HOBJECT acc = WinCreateObject("WPProgram", "Account", "OBJECTID=<QDACC32211>;EXENAME=run_probe.exe",
                                      "<QDFOLI3221>", 2);
  ASSERT_NE(acc, 0u);
  const fs::path entry = EntryOf(acc);
  EXPECT_EQ(entry.parent_path(), dataHome_ / "applications");
  EXPECT_TRUE(fs::exists(entry));
  EXPECT_EQ(EntryOf(card).parent_path(), dataHome_ / "desktop-directories");
  EXPECT_TRUE(fs::exists(EntryOf(card)));
  EXPECT_TRUE(WinDestroyObject(folder_));
  EXPECT_EQ(WinQueryObject("<QDFOLDER322>"), 0u);
  EXPECT_EQ(WinQueryObject("<QDFOLI3221>"), 0u);
  EXPECT_EQ(WinQueryObject("<QDACC32211>"), 0u);
  EXPECT_FALSE(fs::exists(entry));
  EXPECT_FALSE(WinDestroyObject(acc));
  // A new object never gets a destroyed object's handle.
  EXPECT_GT(WinCreateObject("WPFolder", "F", "OBJECTID=<QDF2>", "<WP_DESKTOP>", 1), acc);
}

TEST_F(Objects, DesktopEntryQuotesItsArguments) {
  const HOBJECT obj = WinCreateObject(
      "WPProgram", "Error\nLog",
      "OBJECTID=<QDHUB322>;STARTUPDIR=/tmp;EXENAME=C:\\QD\\run_probe.exe;PARAMETERS=w2 50% a\"b $HOME back\\slash",
      "<QDFOLDER322>", 1);
  ASSERT_NE(obj, 0u);
  const std::string text = testing_support::ReadFileBytes(EntryOf(obj));
  const std::string program = std::string(QD_TEST_DIR) + "/run_probe";
  EXPECT_NE(text.find("[Desktop Entry]\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nName=Error Log\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nPath=/tmp\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nX-Quondar-ObjectId=<QDHUB322>\n"), std::string::npos) << text;
  // Per argument: "%" doubled; reserved characters quoted with ", `, $ and \ escaped; then the
  // string escape doubles every backslash.
  EXPECT_NE(text.find("\nExec=" + program + " w2 50%% \"a\\\\\"b\" \"\\\\$HOME\" \"back\\\\\\\\slash\"\n"),
            std::string::npos)
      << text;
}

TEST_F(Objects, TextObjectIsOpenedByTheDesktopOpenerWithOneFile) {
  const fs::path log = home_.install() / "my logs" / "qderror.log";
  const HOBJECT obj = WinCreateObject("wpProgram", "Error Log",
                                      "OBJECTID=<QDERRLOG322>;EXENAME=e.exe;PARAMETERS=" + log.string(),
                                      "<QDFOLDER322>", CO_REPLACEIFEXISTS);
  ASSERT_NE(obj, 0u);
  const std::string text = testing_support::ReadFileBytes(EntryOf(obj));
  EXPECT_NE(text.find("\nExec=/usr/bin/xdg-open \"" + log.string() + "\"\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("TryExec"), std::string::npos) << text;
}

TEST(ExecQuoting, ArgumentsAsTheDesktopEntryFormatAsks) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"plain", "plain"},
      {"", "\"\""},
      {"a b", "\"a b\""},
      {"100%", "100%%"},
      {"a\"b", "\"a\\\"b\""},
      {"$x", "\"\\$x\""},
      {"`x`", "\"\\`x\\`\""},
      {"c:\\qd", "\"c:\\\\qd\""},
      {"semi;colon", "\"semi;colon\""},
  };
  for (const auto& c : cases) EXPECT_EQ(wps::QuoteExecArgument(c.in), c.out) << c.in;
}

TEST(SetupStrings, ParseAsTheSuiteWritesThem) {
  auto s = wps::ParseSetup(
      "OBJECTID=<QDFOLDER322>;CCVIEW=NO;ICONFILE=C:\\QD\\Icons\\qdfold0.ico;ICONNFILE=1,C:\\QD\\Icons\\QDFOLD1.ICO");
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0], (std::pair<std::string, std::string>{"OBJECTID", "<QDFOLDER322>"}));
  EXPECT_EQ(s[3].second, "1,C:\\QD\\Icons\\QDFOLD1.ICO");
  s = wps::ParseSetup("open=DEFAULT;;garbage;=x;PARAMETERS=a=b;PARAMETERS=;");
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].first, "OPEN");
  EXPECT_EQ(s[1], (std::pair<std::string, std::string>{"PARAMETERS", ""}));  // the last one counts
  EXPECT_EQ(wps::FormatSetup({{"A", "1"}, {"B", ""}}), "A=1;B=;");
}

}  // namespace
