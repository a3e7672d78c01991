// Modules: built by the build's generator from source files, loaded only from the
// installation directory, refused when damaged, shared by counted handles.
#include "platform/dos/Module.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/dos/Process.h"
#include "platform/testing/TempHome.h"

namespace fs = std::filesystem;
using testing_support::ReadFileBytes;
using testing_support::TempHome;
using testing_support::WriteFileBytes;

namespace {

// The build passes the generator's path in as a macro. Without it the ModuleTest cases are
// skipped, while the tests further down that need no generator still run.
std::string Generator() {
#ifdef QD_MKMODULE
  return QD_MKMODULE;
#else
  return "";
#endif
}

// Runs the generator; the result carries its exit code and messages.
dos::ProgramOutput Generate(const std::vector<std::string>& args) {
  return dos::RunProgramOutput(Generator(), args);
}

// Reads a text through the five-argument call, keeping just the characters it counted. A missing
// text and an empty one both come back as "", so a test that must tell them apart asks
// dos::QueryString.
std::string Text(HMODULE h, std::uint32_t id, std::int32_t length = 500) {
  std::vector<char> buf(static_cast<std::size_t>(length) + 1, ' ');
  std::int32_t n = WinLoadString(0, h, id, length, buf.data());
  return std::string(buf.data(), static_cast<std::size_t>(n));
}

const char kPng[] = "\x89PNG\r\n\x1a\n";

// Not a decodable image: the eight signature bytes are enough for the generator, and the tail
// tells one image from another. The length is given because the array also holds a terminating
// zero.
std::string FakePng(const std::string& tail) { return std::string(kPng, 8) + tail; }

// Gives each test its own source tree, kept apart from the installation directory that modules are
// built into. Tests write sources below src, run the generator, then load the result by its bare
// name.
class ModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping during set-up also keeps the test body from running, so the tests need no check of
    // their own.
    if (Generator().empty()) GTEST_SKIP() << "the generator is not built";
    src = home.root() / "src";
    fs::create_directories(src / "texts");
    fs::create_directories(src / "icons");
    fs::create_directories(src / "bitmaps");
    fs::create_directories(src / "menus");
  }
  // Builds a language module from the texts folder into the installation directory.
  void BuildTexts(const std::string& out = "qd_str.dll") {
    auto r = Generate({"--out", home.file(out).string(), "--texts", (src / "texts").string()});
    // A failed ASSERT leaves this helper but not the test that called it; the test goes on and
    // then stumbles at its load.
    ASSERT_EQ(r.exitCode, 0) << r.output;
  }
  TempHome home;
  fs::path src;
};

}  // namespace

TEST_F(ModuleTest, TextsRoundTripThroughTheGenerator) {
  WriteFileBytes(src / "texts" / "store.txt",
                 "# the store's texts\n"
                 "19\tService Desk\n"
                 "\n"
                 "283\t  padded  \n"
                 "7\tTwo\\nlines\\tand a tab and a \\\\ backslash\r\n");
  // A second file of the folder goes into the same module. Text 21 is present but empty, and
  // 4000000000 is above 2147483647, so a number kept in a signed 32-bit value would not survive.
  WriteFileBytes(src / "texts" / "desk.txt", "20\tcaf\xC3\xA9\n21\t\n22\t   \n4000000000\tbig number\n");
  BuildTexts();
  HMODULE h = 0;
  ASSERT_EQ(DosLoadModule("qd_str.dll", &h), dos::kNoError);
  ASSERT_NE(h, 0u);

  struct Case {
    std::uint32_t id;
    std::string text;
  } cases[] = {
      {19, "Service Desk"},
      {283, "  padded  "},  // blanks are kept: the language texts' reader trims
      {7, "Two\nlines\tand a tab and a \\ backslash"},
      {20, "caf\xC3\xA9"},
      {21, ""},
      {22, "   "},
      {4000000000u, "big number"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text(h, c.id), c.text) << "text " << c.id;
    // For text 21 the comparison above would also pass if the text were missing; has_value settles
    // that it is there.
    auto q = dos::QueryString(h, c.id);
    ASSERT_TRUE(q.has_value()) << "text " << c.id;
    EXPECT_EQ(*q, c.text) << "text " << c.id;
  }
  EXPECT_EQ(DosFreeModule(h), dos::kNoError);
}

TEST_F(ModuleTest, WinLoadStringFillsLikeTheWindowSystem) {
  WriteFileBytes(src / "texts" / "t.txt", "1\tabcdef\n2\tcaf\xC3\xA9\n");
  BuildTexts();
  HMODULE h = 0;
  ASSERT_EQ(DosLoadModule("qd_str.dll", &h), dos::kNoError);

  // A missing text leaves the caller's blank-filled buffer untouched and gives 0.
  char buf[16];
  std::memset(buf, ' ', sizeof buf);
  EXPECT_EQ(WinLoadString(h, 99, sizeof buf, buf), 0);
  EXPECT_EQ(std::string(buf, sizeof buf), std::string(16, ' '));

  // The length counts the terminator, the returned count does not. Text 2 is five bytes, c, a, f,
  // C3, A9: a length of 5 leaves room for four, which would split the last character, so three are
  // given. A length of 6 holds it whole.
  struct Case {
    std::uint32_t id;
    std::int32_t length;
    std::string expected;
  } cases[] = {
      {1, 500, "abcdef"},
      {1, 7, "abcdef"},  // room for the terminator exactly
      {1, 4, "abc"},     // cut to length - 1
      {1, 1, ""},
      {2, 5, "caf"},     // never half of a UTF-8 character
      {2, 6, "caf\xC3\xA9"},
  };
  for (const Case& c : cases) {
    // Filled with a character other than zero, so the terminator that ends the string below is one
    // the call wrote.
    std::vector<char> b(static_cast<std::size_t>(c.length) + 4, '#');
    std::int32_t n = WinLoadString(h, c.id, c.length, b.data());
    EXPECT_EQ(n, static_cast<std::int32_t>(c.expected.size())) << c.id << "/" << c.length;
    EXPECT_EQ(std::string(b.data()), c.expected) << c.id << "/" << c.length;
  }
  // With no room even for a terminator the call gives 0, just as it does for a missing text.
  EXPECT_EQ(WinLoadString(h, 1, 0, buf), 0);
  EXPECT_EQ(WinLoadString(h, 1, -5, buf), 0);
  EXPECT_EQ(WinLoadString(h + 1000, 1, 16, buf), 0);  // not a loaded module
  EXPECT_FALSE(dos::QueryString(h, 99).has_value());
  DosFreeModule(h);
}

TEST_F(ModuleTest, GeneratorRefusesBadSources) {
  // Each case adds one bad file to an otherwise good tree and names a part of the message
  // expected. Text numbers must be unique over the whole folder, not just within a file, and 70000
  // is refused as an item id because 16 bits end at 65535.
  struct Case {
    const char* name;
    const char* file;  // below src
    std::string content;
    const char* message;  // part of the generator's error
  } cases[] = {
      {"duplicate across files", "texts/b.txt", "5\tagain\n", "given already"},
      {"no tab", "texts/b.txt", "6 no tab\n", "expected <number><TAB><text>"},
      {"bad number", "texts/b.txt", "x6\tword\n", "bad text number"},
      {"negative number", "texts/b.txt", "-6\tword\n", "bad text number"},
      {"unknown escape", "texts/b.txt", "6\tbad \\q escape\n", "unknown escape"},
      {"lone backslash", "texts/b.txt", "6\tends \\\n", "lone backslash"},
      {"image not a PNG", "icons/1000.png", "GIF89a", "not a PNG"},
      {"image misnamed", "icons/bank.png", FakePng(""), "<number>.png"},
      {"menu without end", "menus/m.txt", "menu 3000\n  item 3001 \"A\"\n", "no \"end\""},
      {"menu bad keyword", "menus/m.txt", "menu 3000\n  entry 3001 \"A\"\nend\n", "expected item"},
      {"menu item id too big", "menus/m.txt", "menu 3000\n  item 70000 \"A\"\nend\n", "bad item id"},
      {"menu unknown flag", "menus/m.txt", "menu 3000\n  item 3001 \"A\" grey\nend\n", "unknown item flag"},
      {"menu unclosed quote", "menus/m.txt", "menu 3000\n  item 3001 \"A\nend\n", "closing quote"},
      {"menu twice", "menus/m.txt", "menu 3000\nend\nmenu 3000\nend\n", "given already"},
  };
  for (const Case& c : cases) {
    // The tree is made afresh for each case; a bad file left from the one before would make the
    // generator fail for the wrong reason.
    fs::remove_all(src);
    for (const char* d : {"texts", "icons", "bitmaps", "menus"}) fs::create_directories(src / d);
    // A valid source that the first case collides with by giving number 5 again.
    WriteFileBytes(src / "texts" / "a.txt", "5\tfirst\n");
    WriteFileBytes(src / c.file, c.content);
    fs::path out = home.file("out.dll");
    // Removed first, so that the check at the end of the loop speaks of this run alone.
    fs::remove(out);
    auto r = Generate({"--out", out.string(), "--texts", (src / "texts").string(), "--pointers",
                       (src / "icons").string(), "--menus", (src / "menus").string()});
    EXPECT_NE(r.exitCode, 0) << c.name;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << c.name << ": " << r.output;
    // The message has to name the offending file too, since one run reads several folders.
    EXPECT_NE(r.output.find(fs::path(c.file).filename().string()), std::string::npos)
        << c.name << " names no file: " << r.output;
    EXPECT_FALSE(fs::exists(out)) << c.name << " left a module behind";
  }
}

TEST_F(ModuleTest, ResourceModuleHoldsImagesAndMenus) {
  WriteFileBytes(src / "icons" / "1000.png", FakePng("bank"));
  WriteFileBytes(src / "icons" / "1005.png", FakePng("investment"));
  WriteFileBytes(src / "bitmaps" / "1007.png", FakePng("flag"));
  // Menus nest by submenu and end, and quoted texts take the escapes \t and \". Menu 3000 has no
  // items on purpose: it must come back as an empty menu, not as a missing one.
  WriteFileBytes(src / "menus" / "desk.txt",
                 "# the desk's popups\n"
                 "menu 3200\n"
                 "  item 3201 \"~Open\\tCtrl+A\"\n"
                 "  separator\n"
                 "  submenu 3210 \"~More\"\n"
                 "    item 3211 \"Say \\\"hi\\\"\" checked\n"
                 "  end\n"
                 "  item 3206 \"E~xport\" disabled checked\n"
                 "end\n"
                 "menu 3000\n"
                 "end\n");
  auto r = Generate({"--out", home.file("du_vodu.dll").string(), "--pointers", (src / "icons").string(),
                     "--bitmaps", (src / "bitmaps").string(), "--menus", (src / "menus").string()});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  HMODULE h = 0;
  ASSERT_EQ(DosLoadModule(home.file("du_vodu.dll").string(), &h), dos::kNoError);  // full path, in cwd

  auto bytes = [](std::span<const std::byte> s) {
    return std::string(reinterpret_cast<const char*>(s.data()), s.size());
  };
  ASSERT_TRUE(dos::QueryPointer(h, 1000));
  EXPECT_EQ(bytes(*dos::QueryPointer(h, 1000)), FakePng("bank"));
  EXPECT_EQ(bytes(*DosQueryResource(h, dos::RT_POINTER, 1005)), FakePng("investment"));
  EXPECT_EQ(bytes(*dos::QueryBitmap(h, 1007)), FakePng("flag"));
  // The type is part of the key, so a number in use for a bitmap is still unknown as a pointer.
  EXPECT_FALSE(dos::QueryPointer(h, 1007)) << "a bitmap is not a pointer";
  EXPECT_FALSE(dos::QueryBitmap(h, 1000));
  EXPECT_FALSE(dos::QueryPointer(h, 1001));

  using dos::MenuItem;
  // An item that opens a submenu carries the text and submenu styles together, with its children
  // in the last field. The checked mark belongs to the inner item, so the outer one has no
  // attributes.
  MenuItem more{3210, "~More", MenuItem::kStyleText | MenuItem::kStyleSubmenu, 0,
                {MenuItem{3211, "Say \"hi\"", MenuItem::kStyleText, MenuItem::kAttrChecked, {}}}};
  std::vector<MenuItem> expected = {
      MenuItem{3201, "~Open\tCtrl+A", MenuItem::kStyleText, 0, {}},
      MenuItem{0, "", MenuItem::kStyleSeparator, 0, {}},
      more,
      MenuItem{3206, "E~xport", MenuItem::kStyleText, MenuItem::kAttrDisabled | MenuItem::kAttrChecked, {}},
  };
  auto menu = dos::QueryMenu(h, 3200);
  ASSERT_TRUE(menu.has_value());
  EXPECT_EQ(*menu, expected);
  auto empty = dos::QueryMenu(h, 3000);
  // An empty menu has a value with no items in it, whereas the unknown menu 3300 below has no
  // value at all.
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->empty());
  EXPECT_FALSE(dos::QueryMenu(h, 3300).has_value());
  EXPECT_FALSE(dos::QueryString(h, 3200).has_value()) << "a menu is not a text";
  DosFreeModule(h);
}

TEST_F(ModuleTest, DamagedFilesAreRefused) {
  WriteFileBytes(src / "texts" / "t.txt", "1\tone\n2\ttwo\n");
  BuildTexts("good.dll");
  const std::string good = ReadFileBytes(home.file("good.dll"));
  // The cuts and changed bytes below use fixed offsets up to 30, which must fall inside the file.
  ASSERT_GT(good.size(), 40u);

  // Flipping the lowest bit gives a byte that surely differs from the good one and keeps the
  // file's length, so a size check cannot be what refuses it.
  auto flip = [&](std::size_t at) {
    std::string s = good;
    s[at] = static_cast<char>(s[at] ^ 0x01);
    return s;
  };
  std::string version2 = good;
  version2[8] = 2;
  // The offsets in these cases follow the file layout: magic from 0, version at 8, checksum at 20,
  // directory from 24. A change of the header has to be carried over here. The last literal is
  // split because the E after \x7f would be read as another hex digit.
  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty file", ""},
      {"cut to the magic", good.substr(0, 8)},
      {"cut in the header", good.substr(0, 20)},
      {"cut in the directory", good.substr(0, 30)},
      {"last byte missing", good.substr(0, good.size() - 1)},
      {"a byte too many", good + "x"},
      {"text byte changed", flip(good.size() - 1)},
      {"directory byte changed", flip(24 + 4)},
      {"checksum changed", flip(20)},
      {"other magic", flip(0)},
      {"newer version", version2},
      {"a program, not a module", "\x7f" "ELF\x02\x01\x01"},
  };
  for (const Case& c : cases) {
    WriteFileBytes(home.file("qd_str.dll"), c.bytes);
    // Starts non-zero, so the 0 expected below proves that a failed load clears the handle.
    HMODULE h = 77;
    char failName[100];
    std::memset(failName, 0, sizeof failName);
    EXPECT_EQ(DosLoadModule(failName, sizeof failName, "qd_str.dll", &h), dos::kBadFormat) << c.name;
    EXPECT_EQ(h, 0u) << c.name;
    EXPECT_STREQ(failName, "qd_str.dll") << c.name;
  }
  // The same bytes undamaged load.
  WriteFileBytes(home.file("qd_str.dll"), good);
  HMODULE h = 0;
  EXPECT_EQ(DosLoadModule("qd_str.dll", &h), dos::kNoError);
  EXPECT_EQ(Text(h, 2), "two");
  DosFreeModule(h);
}

TEST_F(ModuleTest, LoadsOnlyFromTheCurrentDirectory) {
  WriteFileBytes(src / "texts" / "t.txt", "1\tone\n");
  BuildTexts();
  fs::path other = home.root() / "elsewhere";
  fs::create_directories(other / "sub");
  // The copy is a good module, so a refusal to load it can come from its place alone.
  fs::copy_file(home.file("qd_str.dll"), other / "sub" / "qd_str.dll");

  // A name that stays in the current directory but has no file gives kFileNotFound; a path leading
  // elsewhere gives kInvalidName. The place is judged before the file is looked for: no sub folder
  // was made below the installation directory, yet that path is refused as a name.
  struct Case {
    const char* name;
    std::string module;
    APIRET expected;
  } cases[] = {
      {"bare name", "qd_str.dll", dos::kNoError},
      {"full path in the current directory", home.file("qd_str.dll").string(), dos::kNoError},
      {"backslashes as the programs write them", ".\\qd_str.dll", dos::kNoError},
      {"missing file", "du_vodu.dll", dos::kFileNotFound},
      {"full path elsewhere", (other / "sub" / "qd_str.dll").string(), dos::kInvalidName},
      {"relative path below", "sub/qd_str.dll", dos::kInvalidName},
      {"relative path above", "../elsewhere/sub/qd_str.dll", dos::kInvalidName},
      {"empty name", "", dos::kInvalidName},
      {"a directory", "..", dos::kInvalidName},
  };
  for (const Case& c : cases) {
    HMODULE h = 55;
    EXPECT_EQ(DosLoadModule(c.module, &h), c.expected) << c.name;
    EXPECT_EQ(h != 0, c.expected == dos::kNoError) << c.name;
    if (h) DosFreeModule(h);
  }
  // From another current directory the installation's module is not found, even though
  // a file of that name lies one level down.
  fs::current_path(other);
  HMODULE h = 55;
  EXPECT_EQ(DosLoadModule("qd_str.dll", &h), dos::kFileNotFound);
  EXPECT_EQ(h, 0u);
  // The name now exists in the current directory but is a folder, which is reported apart from a
  // missing file.
  fs::create_directories(other / "qd_str.dll");
  EXPECT_EQ(DosLoadModule("qd_str.dll", &h), dos::kAccessDenied) << "a directory of that name";
  EXPECT_EQ(DosLoadModule("qd_str.dll", nullptr), dos::kInvalidParameter);
}

TEST_F(ModuleTest, HandlesAreCountedAndShared) {
  WriteFileBytes(src / "texts" / "t.txt", "1\tone\n");
  BuildTexts();
  HMODULE a = 0, b = 0;
  ASSERT_EQ(DosLoadModule("qd_str.dll", &a), dos::kNoError);
  // A full path and a bare name for the same file must meet in one module, so the match cannot be
  // on the spelling given.
  ASSERT_EQ(DosLoadModule(home.file("qd_str.dll").string(), &b), dos::kNoError);
  EXPECT_EQ(a, b) << "one file, one module";
  // Replacing the file does not change a module that is loaded.
  WriteFileBytes(src / "texts" / "t.txt", "1\tchanged\n");
  BuildTexts();
  HMODULE c = 0;
  // The third load still gives the old contents and raises the count to three, which the three
  // successful frees below use up.
  ASSERT_EQ(DosLoadModule("qd_str.dll", &c), dos::kNoError);
  EXPECT_EQ(c, a);
  // The span points into the loaded module's own bytes, so it may be read only while a load is
  // left. It is checked after two of the three frees.
  auto span = DosQueryResource(a, dos::RT_STRING, 1);
  ASSERT_TRUE(span.has_value());
  EXPECT_EQ(DosFreeModule(a), dos::kNoError);
  EXPECT_EQ(DosFreeModule(a), dos::kNoError);
  // One load is left: its bytes are still there.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(span->data()), span->size()), "one");
  EXPECT_EQ(Text(a, 1), "one");
  EXPECT_EQ(DosFreeModule(a), dos::kNoError);
  // The fourth free finds nothing. From here the old handle gives no text and no resource.
  EXPECT_EQ(DosFreeModule(a), dos::kInvalidHandle);
  EXPECT_EQ(Text(a, 1), "");
  EXPECT_FALSE(DosQueryResource(a, dos::RT_STRING, 1).has_value());
  // After the last free the file is read afresh, under a new handle.
  HMODULE d = 0;
  ASSERT_EQ(DosLoadModule("qd_str.dll", &d), dos::kNoError);
  // A new number keeps a stale copy of the old handle from reaching the new contents.
  EXPECT_NE(d, a);
  EXPECT_EQ(Text(d, 1), "changed");
  DosFreeModule(d);
  EXPECT_EQ(DosFreeModule(0), dos::kInvalidHandle);
}

TEST_F(ModuleTest, ManyThreadsLoadReadAndFree) {
  WriteFileBytes(src / "texts" / "t.txt", "1\tone\n2\ttwo\n");
  BuildTexts();
  // Held for the whole test so the count cannot fall to zero between two threads' loads. Otherwise
  // the module would be dropped and read again under another handle, and the comparison with keep
  // would fail.
  HMODULE keep = 0;
  ASSERT_EQ(DosLoadModule("qd_str.dll", &keep), dos::kNoError);
  // The threads just count what went wrong; the total is checked once they have been joined.
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 300; ++i) {
        HMODULE h = 0;
        if (DosLoadModule("qd_str.dll", &h) != dos::kNoError || h != keep) ++wrong;
        // Even rounds read text 1 and odd rounds text 2, so threads ask for different texts at the
        // same time.
        if (Text(h, 1 + i % 2) != (i % 2 ? "two" : "one")) ++wrong;
        if (DosFreeModule(h) != dos::kNoError) ++wrong;
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(wrong.load(), 0);
  EXPECT_EQ(Text(keep, 2), "two");
  // The threads made 8 times 300, or 2400, loads and as many frees. Exactly the first load is
  // left, so one free succeeds and the next is refused; a lost or doubled count would show here.
  EXPECT_EQ(DosFreeModule(keep), dos::kNoError);
  EXPECT_EQ(DosFreeModule(keep), dos::kInvalidHandle);
}

// Loads the modules the build itself made, instead of ones generated from test sources, so a text,
// image or menu dropped from the real sources is noticed here.
TEST(BuiltModules, InstallationModulesLoad) {
  TempHome home(true);
  HMODULE s = 0, r = 0;
  ASSERT_EQ(DosLoadModule("qd_str.dll", &s), dos::kNoError) << "built language module";
  EXPECT_EQ(Text(s, 19), "Service Desk");
  ASSERT_EQ(DosLoadModule("du_vodu.dll", &r), dos::kNoError) << "built resource module";
  EXPECT_NE(s, r);
  // What the windows take from the resource module: account-type icons 1000 to 1005,
  // the register marks, and the popup menus they relabel.
  for (std::uint32_t id : {1000, 1001, 1002, 1003, 1004, 1005, 1008, 1009, 1010})
    EXPECT_TRUE(dos::QueryPointer(r, id).has_value()) << "pointer " << id;
  EXPECT_TRUE(dos::QueryBitmap(r, 1007).has_value());
  for (std::uint32_t id : {3000, 3200, 3300, 3500, 3600}) {
    auto menu = dos::QueryMenu(r, id);
    ASSERT_TRUE(menu.has_value()) << "menu " << id;
    EXPECT_FALSE(menu->empty()) << "menu " << id;
  }
  auto calendar = dos::QueryMenu(r, 3500);
  ASSERT_TRUE(calendar.has_value());
  std::vector<std::uint16_t> ids;
  // The lambda receives itself as an argument because it cannot call itself by name. The written
  // return type is needed too: it could not be deduced while the recursive call is being compiled.
  auto collect = [&](auto&& self, const std::vector<dos::MenuItem>& items) -> void {
    for (const auto& it : items) {
      ids.push_back(it.id);
      // Goes down into submenus, since a command counts as present at whatever depth it sits.
      self(self, it.submenu);
    }
  };
  collect(collect, *calendar);
  for (std::uint16_t id = 3501; id <= 3516; ++id)
    EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << "calendar command " << id;
  DosFreeModule(s);
  DosFreeModule(r);
}

TEST(ModuleFormat, EncodingKeepsItsContract) {
  // The customary check input for CRC-32 and its published result. The span of 9 leaves out the
  // terminating zero.
  const char check[] = "123456789";
  EXPECT_EQ(dos::module::Crc32(std::as_bytes(std::span(check, 9))), 0xCBF43926u);

  // Same type and same number: the encoder must throw, as a lookup could not tell the two apart.
  std::vector<dos::module::Resource> twice = {{dos::RT_STRING, 5, {}}, {dos::RT_STRING, 5, {}}};
  EXPECT_THROW(dos::module::EncodeModule(twice), std::invalid_argument);
  // One id may serve two types.
  auto image = dos::module::EncodeModule({{dos::RT_STRING, 5, {std::byte{'a'}}}, {dos::RT_MENU, 5, {}}});
  auto dir = dos::module::DecodeModule(image);
  ASSERT_TRUE(dir.has_value());
  ASSERT_EQ(dir->size(), 2u);
  EXPECT_EQ((*dir)[0].type, dos::RT_MENU) << "sorted by type";
  EXPECT_EQ((*dir)[1].type, dos::RT_STRING);
  EXPECT_EQ((*dir)[1].length, 1u);
  auto empty = dos::module::EncodeModule({});
  // With no resources the module is its header alone, and it still decodes.
  EXPECT_EQ(empty.size(), dos::module::Header::kSize);
  EXPECT_TRUE(dos::module::DecodeModule(empty).has_value());

  // Menus: a cut or overlong item list is refused, never read past its end.
  using dos::MenuItem;
  // One item inside another, so the cuts below fall within the inner list as well as the outer.
  std::vector<MenuItem> items = {
      MenuItem{1, "a", MenuItem::kStyleText | MenuItem::kStyleSubmenu, 0, {MenuItem{2, "b", MenuItem::kStyleText, 0, {}}}}};
  auto menu = dos::module::EncodeMenu(items);
  EXPECT_EQ(dos::module::DecodeMenu(menu), items);
  // Tries each shorter length from 0 up; even no bytes at all is not a valid menu. The full length
  // is left out because it was decoded just above.
  for (std::size_t n = 0; n < menu.size(); ++n)
    EXPECT_FALSE(dos::module::DecodeMenu(std::span(menu).first(n)).has_value()) << "cut to " << n;
  menu.push_back(std::byte{0});
  EXPECT_FALSE(dos::module::DecodeMenu(menu).has_value()) << "trailing byte";
}
