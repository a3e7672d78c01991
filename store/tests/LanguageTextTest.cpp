/*
 * Looks up texts by number in a language module and checks what comes back when the module is
 * good, missing, damaged or lying elsewhere. The helpers encode a module in memory and write it
 * into a temporary installation, StrFromTable reads from it, and a hook records each message box.
 * A loaded module serves later lookups until LanguageModuleFree, so a test that got one loaded
 * frees it at the end, or the next test would read the old texts.
 */
#include "store/LanguageText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos/ModuleFormat.h"
#include "platform/testing/TempHome.h"

namespace {

using testing_support::TempHome;
using testing_support::WriteFileBytes;

std::vector<std::byte> Bytes(const std::string& s) {
  std::vector<std::byte> b(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) b[i] = static_cast<std::byte>(s[i]);
  return b;
}

// Text 20 has blanks on both sides, 21 is nothing but blanks, and 22 has 600 characters, more than
// the 500 a lookup returns.
void WriteLanguageModule(const TempHome& home) {
  std::vector<dos::module::Resource> texts = {
      {dos::RT_STRING, 19, Bytes("Service Desk")},
      {dos::RT_STRING, 20, Bytes("   padded text  ")},
      {dos::RT_STRING, 21, Bytes("     ")},
      {dos::RT_STRING, 22, Bytes(std::string(600, 'x'))},
  };
  const std::vector<std::byte> image = dos::module::EncodeModule(texts);
  // The length goes along with the pointer, so zero bytes inside the image do not cut it short.
  WriteFileBytes(home.file(kLanguageModuleName),
                 std::string(reinterpret_cast<const char*>(image.data()), image.size()));
}

// Counts the boxes StrFromTable shows, with what they show.
struct BoxWatch {
  int shown = 0;
  String text, title;
  unsigned long style = 0;
  BoxWatch() {
    // The hook keeps a pointer to this object, so the destructor has to take it out again.
    StoreSetMessageBoxHook([this](const String& t, const String& ti, unsigned long s) {
      ++shown;
      text = t;
      title = ti;
      style = s;
    });
  }
  ~BoxWatch() { StoreSetMessageBoxHook(nullptr); }
};

TEST(LanguageText, TextsAreTrimmedAndMissingOnesEmpty) {
  TempHome home;
  WriteLanguageModule(home);
  BoxWatch box;
  struct Case {
    std::int32_t n;
    std::string text;
  } cases[] = {
      {19, "Service Desk"}, {20, "padded text"}, {21, ""}, {22, std::string(500, 'x')}, {9999, ""},
  };
  for (const Case& c : cases) {
    const String s = StrFromTable(c.n);
    // A missing text, such as 9999, comes back empty but not null.
    EXPECT_FALSE(s.IsNull()) << c.n;
    EXPECT_EQ(s.str(), c.text) << c.n;
  }
  EXPECT_EQ(box.shown, 0);
  LanguageModuleFree();
}

TEST(LanguageText, MissingModuleGivesEmptyTextsWithoutABox) {
  TempHome home;
  BoxWatch box;
  for (int i = 0; i < 3; ++i) {
    const String s = StrFromTable(19);
    EXPECT_FALSE(s.IsNull());
    EXPECT_TRUE(s.IsEmpty());
  }
  EXPECT_EQ(box.shown, 0);
  // The next call looks again: a module that arrives later is found.
  WriteLanguageModule(home);
  EXPECT_EQ(StrFromTable(19), String("Service Desk"));
  LanguageModuleFree();
}

TEST(LanguageText, DamagedModuleShowsTheBoxAtEveryCall) {
  TempHome home;
  WriteFileBytes(home.file(kLanguageModuleName), "this is no module");
  BoxWatch box;
  EXPECT_EQ(StrFromTable(19), String(""));
  // A failed load is not remembered: the second lookup tries the file again and shows a second
  // box.
  EXPECT_EQ(StrFromTable(19), String(""));
  EXPECT_EQ(box.shown, 2);
  EXPECT_EQ(box.text, String(kModuleLoadErrorText) + "\n\nqd_str.dll") << "the damaged file is named";
  EXPECT_TRUE(box.title.IsNull()) << "the system's default title";
  EXPECT_EQ(box.style, 0x4040u);
}

TEST(LanguageText, ModuleStaysLoadedUntilTheEndStep) {
  TempHome home;
  WriteLanguageModule(home);
  EXPECT_EQ(StrFromTable(19), String("Service Desk"));
  // Removed from disk: the loaded module still serves the process.
  std::filesystem::remove(home.file(kLanguageModuleName));
  // Text 20 was not asked for before, so a remembered answer for 19 could not pass here.
  EXPECT_EQ(StrFromTable(20), String("padded text"));
  LanguageModuleFree();
  // After the free a lookup goes back to the disk, where the file is now gone.
  EXPECT_EQ(StrFromTable(19), String(""));
}

}  // namespace

namespace {

TEST(LanguageText, ModuleIsNeverTakenFromASearchPath) {
  TempHome home;
  const auto elsewhere = home.root() / "elsewhere";
  std::filesystem::create_directories(elsewhere);
  {
    TempHome scratch;  // writes a good module, which we move out of the installation dir
    WriteLanguageModule(scratch);
    std::filesystem::copy_file(scratch.file(kLanguageModuleName), elsewhere / kLanguageModuleName);
  }
  std::filesystem::current_path(home.install());
  // Each variable leads to a good module, so a search through one of them would give "Service
  // Desk" and fail the test.
  for (const char* var : {"PATH", "LD_LIBRARY_PATH", "LIBPATH", "DPATH"}) setenv(var, elsewhere.c_str(), 1);
  BoxWatch box;
  EXPECT_EQ(StrFromTable(19), String(""));
  EXPECT_EQ(box.shown, 0);
}

}  // namespace

namespace {

TEST(LanguageText, DeskTitleFromTheBuiltModule) {
  // No module is written here: with true the home brings one along, while the default home has
  // none, as the missing-module test needs.
  TempHome home(true);
  BoxWatch box;
  EXPECT_EQ(StrFromTable(kDeskTitleText), String("Service Desk"));
  EXPECT_EQ(box.shown, 0);
  LanguageModuleFree();
}

}  // namespace
