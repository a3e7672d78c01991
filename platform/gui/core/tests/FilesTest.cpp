/*
 * Tests the file functions against a real directory and compares their result codes with the bytes
 * left on disk. The tests that touch the disk first create a TempHome; relative names given to the
 * library then resolve inside it, while home.file() gives the same place to the standard library
 * for setup and checks. A successful open fills a GuiFile pointer and a close sets it back to
 * null, so one variable serves several opens in a row. PathParts works on text alone and needs no
 * directory.
 */
#include "platform/gui/core/Files.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/testing/TempHome.h"

namespace fs = std::filesystem;
using testing_support::ReadFileBytes;
using testing_support::TempHome;
using testing_support::WriteFileBytes;

namespace {

TEST(FileLibrary, TextLinesEndInCrLfAndReadBackEitherWay) {
  TempHome home;
  GuiFile* f = nullptr;
  // The path is not shortened by its text alone. Since folio.0 does not exist, going into it and
  // back out with .. is a path error, although report.tmp could be created in the home itself.
  ASSERT_EQ(FileOpen(f, String("folio.0\\..\\report.tmp"), kFileWrite | kFileText), kFilePathNotFound);
  ASSERT_EQ(FileOpen(f, String("report.tmp"), kFileWrite | kFileText), kFileOk);
  EXPECT_EQ(FilePutLines(f, String("first")), kFileOk);
  // An empty string in the vector still makes a line of its own, which is the bare CR LF in the
  // middle of the expected bytes. The tab and the two UTF-8 bytes pass through unchanged.
  EXPECT_EQ(FilePutLines(f, std::vector<String>{String(""), String("caf\xC3\xA9\tx")}), kFileOk);
  EXPECT_EQ(FileClose(f), kFileOk);
  EXPECT_EQ(f, nullptr);
  EXPECT_EQ(ReadFileBytes(home.file("report.tmp")), "first\r\n\r\ncaf\xC3\xA9\tx\r\n");

  // Append adds at the end; a write open empties the file.
  ASSERT_EQ(FileOpen(f, String("report.tmp"), kFileAppend | kFileText), kFileOk);
  EXPECT_EQ(FilePutLines(f, String("more")), kFileOk);
  EXPECT_EQ(FileClose(f), kFileOk);
  EXPECT_EQ(ReadFileBytes(home.file("report.tmp")), "first\r\n\r\ncaf\xC3\xA9\tx\r\nmore\r\n");

  // Reading accepts CR LF and LF, and a last line without its end.
  WriteFileBytes(home.file("in.txt"), "a\r\nb\nc\r\r\n\nlast");
  ASSERT_EQ(FileOpen(f, String("in.txt"), kFileRead | kFileText), kFileOk);
  // Just the one CR directly before an LF belongs to the line end, so "c\r\r\n" reads as "c\r".
  // The empty entry comes from the second of two LFs in a row.
  const std::vector<std::string> want = {"a", "b", "c\r", "", "last"};
  for (const std::string& line : want) {
    SCOPED_TRACE(line);
    // The end must not be reported while a line is still unread, and must be reported right after
    // the last one. A loop that tests FileEof before each read therefore gets exactly five lines
    // here, even though the last has no line end.
    EXPECT_FALSE(FileEof(f));
    String got;
    EXPECT_EQ(FileGetLine(f, got), kFileOk);
    EXPECT_EQ(got, line);
  }
  EXPECT_TRUE(FileEof(f));
  String none;
  EXPECT_EQ(FileGetLine(f, none), kFileEnd);
  EXPECT_EQ(FilePutLines(f, String("x")), kFileAccessDenied);  // opened for reading
  EXPECT_EQ(FileClose(f), kFileOk);

  // A block of lines that the file cannot complete reports the end, keeping what it read.
  ASSERT_EQ(FileOpen(f, String("in.txt"), kFileRead | kFileText), kFileOk);
  std::vector<String> block;
  EXPECT_EQ(FileGetLines(f, block, 3), kFileOk);
  EXPECT_EQ(block.size(), 3u);
  // Two lines are left for a request of five, hence the end code. The size of 5 below equals the
  // three lines already in the vector plus these two.
  EXPECT_EQ(FileGetLines(f, block, 5), kFileEnd);
  EXPECT_EQ(block.size(), 5u);
  EXPECT_EQ(FileClose(f), kFileOk);
}

TEST(FileLibrary, BlocksAndPositions) {
  TempHome home;
  GuiFile* f = nullptr;
  ASSERT_EQ(FileOpen(f, String("folders.dat"), kFileReadWrite | kFileBinary), kFileOk);  // created
  const std::array<std::byte, 4> a = {std::byte{1}, std::byte{2}, std::byte{3}, std::byte{4}};
  const std::array<std::byte, 4> b = {std::byte{9}, std::byte{8}, std::byte{7}, std::byte{6}};
  EXPECT_EQ(FilePutStruct(f, a), kFileOk);
  EXPECT_EQ(FilePutStruct(f, b), kFileOk);
  std::int64_t size = -1;
  // The optional last argument receives the new position. Moving 0 bytes from the end therefore
  // tells the file size, here two records of 4 bytes.
  EXPECT_EQ(FileSetPos(f, 0, kFileFromEnd, &size), kFileOk);
  EXPECT_EQ(size, 8);
  // Without an origin the offset counts from the start of the file, so 4 is the start of the
  // second record and the read must give b.
  EXPECT_EQ(FileSetPos(f, 4), kFileOk);
  std::array<std::byte, 4> got{};
  EXPECT_EQ(FileGetStruct(f, got), kFileOk);
  EXPECT_EQ(got, b);
  EXPECT_EQ(FileGetStruct(f, got), kFileEnd);  // beyond the last record
  EXPECT_EQ(FileSetPos(f, 0), kFileOk);
  EXPECT_EQ(FilePutStruct(f, b), kFileOk);  // overwrite in place after a read
  std::int64_t pos = -1;
  EXPECT_EQ(FileGetPos(f, pos), kFileOk);
  EXPECT_EQ(pos, 4);
  // A negative position and an unknown origin are bad arguments, which is a different result from
  // a position beyond the end.
  EXPECT_EQ(FileSetPos(f, -1), kFileBadArgument);
  EXPECT_EQ(FileSetPos(f, 0, 7), kFileBadArgument);
  EXPECT_EQ(FileClose(f), kFileOk);
  EXPECT_EQ(ReadFileBytes(home.file("folders.dat")), std::string("\x09\x08\x07\x06\x09\x08\x07\x06", 8));

  // Read-write keeps an existing file; a reader cannot be placed beyond the end.
  ASSERT_EQ(FileOpen(f, String("folders.dat"), kFileReadWrite), kFileOk);
  EXPECT_EQ(FileSetPos(f, 0, kFileFromEnd, &size), kFileOk);
  EXPECT_EQ(size, 8);
  EXPECT_EQ(FileClose(f), kFileOk);
  ASSERT_EQ(FileOpen(f, String("folders.dat"), kFileRead), kFileOk);
  // Position 8 equals the size and is allowed, since a reader may stand at the very end; 92 lies
  // past it.
  EXPECT_EQ(FileSetPos(f, 8), kFileOk);
  EXPECT_EQ(FileSetPos(f, 92), kFileEnd);
  EXPECT_EQ(FilePutStruct(f, a), kFileAccessDenied);
  EXPECT_EQ(FileClose(f), kFileOk);

  // A file cut to a size and grown to one; its position stays. A reader cannot.
  ASSERT_EQ(FileOpen(f, String("folders.dat"), kFileReadWrite), kFileOk);
  // The file holds 9 8 7 6 twice. Writing a over the first record leaves the position at 4, and
  // the cut to 6 keeps just 9 8 of the second record. Growing to 7 then adds one zero byte, which
  // gives the seven bytes compared below.
  EXPECT_EQ(FilePutStruct(f, a), kFileOk);
  EXPECT_EQ(FileSetSize(f, 6), kFileOk);
  EXPECT_EQ(FileGetPos(f, pos), kFileOk);
  EXPECT_EQ(pos, 4);
  EXPECT_EQ(FileSetPos(f, 0, kFileFromEnd, &size), kFileOk);
  EXPECT_EQ(size, 6);
  EXPECT_EQ(FileSetSize(f, 7), kFileOk);
  // A refused size must leave the file as it was; the comparison after the close still expects
  // seven bytes.
  EXPECT_EQ(FileSetSize(f, -1), kFileBadArgument);
  EXPECT_EQ(FileClose(f), kFileOk);
  // The length is passed because the last byte is zero; without it the string would end before
  // that byte and have six.
  EXPECT_EQ(ReadFileBytes(home.file("folders.dat")), std::string("\x01\x02\x03\x04\x09\x08\x00", 7));
  ASSERT_EQ(FileOpen(f, String("folders.dat"), kFileRead), kFileOk);
  EXPECT_EQ(FileSetSize(f, 0), kFileAccessDenied);
  EXPECT_EQ(FileClose(f), kFileOk);
  EXPECT_EQ(FileSetSize(nullptr, 0), kFileBadHandle);

  // A short block at the end: the end, with the bytes there were.
  WriteFileBytes(home.file("short.dat"), "xy");
  ASSERT_EQ(FileOpen(f, String("short.dat"), kFileRead), kFileOk);
  char buf[4] = {};
  // The file has two bytes for a request of four. The caller gets no count from this call, so the
  // test looks at just the two bytes it knows were there.
  EXPECT_EQ(FileGetStruct(f, buf, 4), kFileEnd);
  EXPECT_EQ(std::string(buf, 2), "xy");
  EXPECT_EQ(FileClose(f), kFileOk);
}

TEST(FileLibrary, OpenFailures) {
  TempHome home;
  fs::create_directory(home.file("folio.1"));
  struct Case {
    const char* name;
    int mode;
    int want;
  };
  // A missing file in an existing directory and a missing directory have different codes, and the
  // second also applies to writing, since opening creates no directories. Opening a directory is
  // denied. Reading and writing together has its own mode, kFileReadWrite; combining the two
  // single flags is a bad argument, as is a mode of 0.
  const std::vector<Case> cases = {
      {"missing.dat", kFileRead, kFileNotFound},
      {"nodir\\missing.dat", kFileRead, kFilePathNotFound},
      {"nodir\\new.dat", kFileWrite, kFilePathNotFound},
      {"folio.1", kFileRead, kFileAccessDenied},
      {"x.dat", 0, kFileBadArgument},
      {"x.dat", kFileRead | kFileWrite, kFileBadArgument},
      {"", kFileRead, kFileBadArgument},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The value 1 is no real handle. It is there to show that a failed open sets the pointer to
    // null; if open left it alone, the check below would fail.
    GuiFile* f = reinterpret_cast<GuiFile*>(1);
    EXPECT_EQ(FileOpen(f, String(c.name), c.mode), c.want);
    EXPECT_EQ(f, nullptr);
  }
  GuiFile* none = nullptr;
  EXPECT_EQ(FileClose(none), kFileBadHandle);
  // Both the handle and the buffer are null here, and the handle decides the result.
  EXPECT_EQ(FileGetStruct(nullptr, nullptr, 4), kFileBadHandle);
  // A null handle counts as being at its end, so a loop that runs until FileEof stops instead of
  // spinning.
  EXPECT_TRUE(FileEof(nullptr));
}

TEST(FileLibrary, BackslashesAndCaseOfExistingNames) {
  TempHome home;
  fs::create_directories(home.file("FOLIO.3"));
  WriteFileBytes(home.file("FOLIO.3/12.DTA"), "data");
  // Each part that exists takes its spelling from the disk, and backslashes become separators. The
  // result stays relative to the home.
  EXPECT_EQ(FileSystemPath(String("folio.3\\12.dta")), fs::path("FOLIO.3/12.DTA"));
  EXPECT_TRUE(FileExists(String("folio.3\\12.DTA")));
  EXPECT_EQ(FileSize(String("Folio.3\\12.dta")), 4);
  // A new name keeps its case, inside the existing directory.
  EXPECT_EQ(FileSystemPath(String("folio.3\\new\\A.DAT")), fs::path("FOLIO.3/new/A.DAT"));
  GuiFile* f = nullptr;
  ASSERT_EQ(FileOpen(f, String("folio.3\\12.dta"), kFileReadWrite), kFileOk);  // no empty twin
  EXPECT_EQ(FileClose(f), kFileOk);
  // Where the file system tells case apart, a second file 12.dta would make this fail. Where it
  // does not, both names exist but are one file, so equivalent() is true and the check passes.
  EXPECT_FALSE(fs::exists(home.file("FOLIO.3/12.dta")) && fs::exists(home.file("FOLIO.3/12.DTA")) &&
               !fs::equivalent(home.file("FOLIO.3/12.dta"), home.file("FOLIO.3/12.DTA")));
  EXPECT_EQ(ReadFileBytes(home.file("FOLIO.3/12.DTA")), "data");
}

TEST(FileLibrary, WholeFiles) {
  TempHome home;
  WriteFileBytes(home.file("qderror.log"), "0123456789");
  fs::create_directory(home.file("dir"));
  struct Case {
    const char* name;
    bool exists;
    std::int64_t size;
  };
  // A size of 0 alone says little: a directory and a missing name both give it. FileExists tells
  // them apart.
  for (const Case& c : std::vector<Case>{{"qderror.log", true, 10}, {"dir", true, 0}, {"none", false, 0}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FileExists(String(c.name)), c.exists);
    EXPECT_EQ(FileSize(String(c.name)), c.size);
  }

  // Copy replaces and keeps the last-write time; without replace it refuses.
  WriteFileBytes(home.file("qderror.old"), "old");
  struct utimbuf times {};
  // 946684800 is the start of 1 January 2000 in UTC; forty days later is past the 31 days of
  // January and on the tenth of February. A time this old cannot be mistaken for the moment of the
  // copy.
  times.actime = times.modtime = 946684800 + 86400 * 40;  // 10 February 2000
  ASSERT_EQ(utime(home.file("qderror.log").c_str(), &times), 0);
  EXPECT_EQ(FileCopy(String("qderror.log"), String("qderror.old")), kFileOk);
  EXPECT_EQ(ReadFileBytes(home.file("qderror.old")), "0123456789");
  EXPECT_EQ(fs::last_write_time(home.file("qderror.old")), fs::last_write_time(home.file("qderror.log")));
  std::int16_t y = -1, m = -1, d = -1;
  EXPECT_EQ(FileDate(String("qderror.old"), y, m, d), kFileOk);
  EXPECT_EQ(y, 2000);
  EXPECT_EQ(m, 2);
  EXPECT_TRUE(d == 9 || d == 10 || d == 11);  // local time zone
  // A failed call also resets the year, which still held 2000 from the call before, so a caller
  // cannot go on with an old date.
  EXPECT_EQ(FileDate(String("none"), y, m, d), kFileNotFound);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(FileCopy(String("qderror.log"), String("qderror.old"), false), kFileAlreadyExists);
  EXPECT_EQ(FileCopy(String("none"), String("x")), kFileNotFound);
  // A directory as the target is a clash, not a place to copy into. The next call shows that the
  // full target name has to be given.
  EXPECT_EQ(FileCopy(String("qderror.log"), String("dir")), kFileNameClash);
  EXPECT_EQ(FileCopy(String("qderror.log"), String("dir\\copy.log")), kFileOk);
  EXPECT_EQ(FileSize(String("dir\\copy.log")), 10);

  EXPECT_EQ(FileRemove(String("qderror.old")), kFileOk);
  EXPECT_FALSE(FileExists(String("qderror.old")));
  EXPECT_EQ(FileRemove(String("qderror.old")), kFileNotFound);
  EXPECT_EQ(FileRemove(String("nodir\\x")), kFilePathNotFound);
  // FileRemove takes files alone; a directory is refused and stays, even when a name inside it is
  // not given. Removing a tree is the work of FileRemovePath.
  EXPECT_EQ(FileRemove(String("dir")), kFileAccessDenied);
  EXPECT_TRUE(FileExists(String("dir")));
}

TEST(FileLibrary, Directories) {
  TempHome home;
  WriteFileBytes(home.file("folio.9"), "a file in the way");
  struct Case {
    const char* what;
    int got;
    int want;
  };
  // The calls run while this table is built, from top to bottom, since a braced list is evaluated
  // in order. The rows depend on that: the second finds the folio.1 made by the first, and the
  // sixth finds the path made by the fifth. The loop below just compares the stored results.
  const std::vector<Case> cases = {
      {"create", FileCreateDir(String("folio.1")), kFileOk},
      {"create when it exists", FileCreateDir(String("folio.1")), kFileOk},
      {"create over a file", FileCreateDir(String("folio.9")), kFileNameClash},
      {"one level only", FileCreateDir(String("a\\b")), kFilePathNotFound},
      {"path", FileCreatePath(String("backup\\folio.1\\x")), kFileOk},
      {"path when it exists", FileCreatePath(String("backup\\folio.1")), kFileOk},
      {"path through a file", FileCreatePath(String("folio.9\\x")), kFileNameClash},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.got, c.want);
  }
  EXPECT_TRUE(fs::is_directory(home.file("folio.1")));
  EXPECT_TRUE(fs::is_directory(home.file("backup/folio.1/x")));
  EXPECT_EQ(ReadFileBytes(home.file("folio.9")), "a file in the way");

  // Files at two depths make the removal go through the whole tree, not just empty directories.
  WriteFileBytes(home.file("backup/folio.1/x/1.DTA"), "1");
  WriteFileBytes(home.file("backup/top.ini"), "2");
  EXPECT_EQ(FileRemovePath(String("backup")), kFileOk);
  EXPECT_FALSE(FileExists(String("backup")));
  EXPECT_EQ(FileRemovePath(String("backup")), kFilePathNotFound);
  // The removed tree had a folio.1 of its own; the one beside it must survive.
  EXPECT_TRUE(FileExists(String("folio.1")));
}

TEST(FileLibrary, DirectorySearch) {
  TempHome home;
  for (const char* name : {"folio.3/12.DTA", "folio.3/12.IDX", "folio.3/12arc.DTA", "folio.3/120.DTA",
                           "folio.3/a_2024.dta", "folio.3/A_2025.DAT", "folio.3/a_25.dta", "Icons/1.ico",
                           "Icons/2.ICO", "Icons/readme", "qdhub.ini"}) {
    fs::create_directories(home.file(name).parent_path());
    WriteFileBytes(home.file(name), "x");
  }
  fs::create_directories(home.file("folio.0"));
  fs::create_directories(home.file("folio.12"));
  // A directory named like an icon shows that the kind filter looks at the entry, not at its
  // extension.
  fs::create_directories(home.file("Icons/sub.ico"));
  struct Case {
    const char* pattern;
    int kinds;
    std::vector<std::string> want;
  };
  const std::vector<Case> cases = {
      {"folio.3\\12.*", kFindAll, {"12.DTA", "12.IDX"}},
      {"folio.3\\12arc.*", kFindFiles, {"12arc.DTA"}},
      {"folio.3\\a_????.d??", kFindFiles, {"A_2025.DAT", "a_2024.dta"}},
      {"Icons\\*.ico", kFindFiles, {"1.ico", "2.ICO"}},
      {"icons\\*.ico", kFindAll, {"1.ico", "2.ICO", "sub.ico"}},
      {"Icons\\*.*", kFindFiles, {"1.ico", "2.ICO", "readme"}},
      {"folio.*", kFindDirectories, {"folio.0", "folio.12", "folio.3"}},
      {"*.INI", kFindFiles, {"qdhub.ini"}},
      {"folio.3\\99.*", kFindAll, {}},
      {"nodir\\*.*", kFindAll, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    std::vector<std::string> all;
    for (const String& s : FileFindAll(String(c.pattern), c.kinds)) all.push_back(s.str());
    EXPECT_EQ(all, c.want);
    // The same through first / next.
    std::vector<std::string> walked;
    GuiFind* search = nullptr;
    String name;
    int r = FileFindFirst(search, String(c.pattern), name, c.kinds);
    while (r == kFileOk) {
      walked.push_back(name.str());
      r = FileFindNext(search, name);
    }
    // FileFindAll returns an empty list for a missing directory and for no match alike.
    // FileFindFirst keeps them apart, so the path error is accepted just where nothing is wanted.
    EXPECT_TRUE(r == kFileNoMoreMatches || (r == kFilePathNotFound && c.want.empty()));
    FileFindClose(search);
    EXPECT_EQ(search, nullptr);
    EXPECT_EQ(walked, c.want);
  }
  GuiFind* search = nullptr;
  String name;
  EXPECT_EQ(FileFindFirst(search, String("nodir\\*.*"), name), kFilePathNotFound);
  EXPECT_EQ(FileFindFirst(search, String("folio.3\\99.*"), name), kFileNoMoreMatches);
  // A first search that fails leaves no search open, so there is nothing to close. The loop above
  // closes such a null search as well, which must do no harm.
  EXPECT_EQ(search, nullptr);
}

TEST(FileLibrary, PathParts) {
  struct Case {
    const char* path;
    const char* drive;
    const char* directory;
    const char* name;
    const char* base;
    const char* extension;
  };
  const std::vector<Case> cases = {
      {"C:\\data\\folio.3\\12.DTA", "C:", "C:\\data\\folio.3", "12.DTA", "12", ".DTA"},
      {"folio.3\\12.DTA", "", "folio.3", "12.DTA", "12", ".DTA"},
      {"folio.3/a_2024.dta", "", "folio.3", "a_2024.dta", "a_2024", ".dta"},
      {"qdhub.ini", "", "", "qdhub.ini", "qdhub", ".ini"},
      {"folio.12", "", "", "folio.12", "folio", ".12"},
      {"readme", "", "", "readme", "readme", ""},
      {"\\x.qif", "", "\\", "x.qif", "x", ".qif"},
      {"C:\\x.qif", "C:", "C:\\", "x.qif", "x", ".qif"},
      {"D:file.txt", "D:", "D:", "file.txt", "file", ".txt"},
      {"/home/u/.hidden", "", "/home/u", ".hidden", ".hidden", ""},
      {"dir\\", "", "dir", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const String p(c.path);
    EXPECT_EQ(FilePathDrive(p), c.drive);
    EXPECT_EQ(FilePathDirectory(p), c.directory);
    EXPECT_EQ(FilePathName(p), c.name);
    EXPECT_EQ(FilePathBaseName(p), c.base);
    EXPECT_EQ(FilePathExtension(p), c.extension);
  }
}

}  // namespace
