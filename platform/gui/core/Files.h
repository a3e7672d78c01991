#pragma once
// The file library of the runtime: whole-file operations, opened files read and written as
// text lines or fixed-size blocks, directory search and path parts.
//
// Names: the suite writes paths with "\" ("folio.3\12.DTA", "Icons\*.ico"); they are turned
// into "/" here and nowhere else. Relative names resolve against the current directory, which
// is the installation directory. Old releases ran on case-insensitive file systems and trees
// copied from them may be upper case, so a name that does not exist as written is looked up
// without regard to ASCII case, component by component; a name that matches nothing keeps the
// case it was given (so "create when missing" never makes a twin beside an existing file).
//
// Results: 0 on success, otherwise one of the small numbers of FileResult (they are written
// into the error log by the callers, so they must stay as they are).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "platform/gui/core/String.h"

enum FileResult : int {
  kFileOk = 0,
  kFileNotFound = 2,        // no such file
  kFilePathNotFound = 3,    // a directory of the path is missing
  kFileNameClash = 4,       // a file stands where a directory is wanted, or the reverse
  kFileAccessDenied = 5,    // permissions, or the handle is not open for this transfer
  kFileBadHandle = 6,       // null or closed handle
  kFileTooManyOpen = 7,     // the process is out of descriptors
  kFileBadArgument = 8,     // a mode or origin that does not exist, an empty name
  kFileNoSpace = 9,         // the disk is full (a short write)
  kFileIoError = 10,        // any other failure of the system
  kFileNoMoreMatches = 18,  // directory search: no (further) entry matches
  kFileEnd = 19,            // end of file: a block or line could not be read completely
  kFileAlreadyExists = 80,  // FileCopy without replace, target present
};

// Open modes: one access, or'ed with kFileText or kFileBinary (binary when neither).
enum FileMode : int {
  kFileRead = 0x01,       // must exist
  kFileWrite = 0x02,      // created or emptied
  kFileAppend = 0x04,     // created when missing, every write at the end
  kFileReadWrite = 0x08,  // created when missing, kept as it is
  kFileBinary = 0x00,
  kFileText = 0x10,       // lines end in CR LF when written; CR LF or LF read
};

enum FileOrigin : int { kFileFromStart = 0, kFileFromCurrent = 1, kFileFromEnd = 2 };

class GuiFile;  // an open file; owned by the caller until FileClose

int FileOpen(GuiFile*& file, const String& name, int mode);
// Flushes and closes; file becomes null. Closing null is kFileBadHandle.
int FileClose(GuiFile*& file);
// Moves the position; newPosition (when given) receives the position from the start, so
// FileSetPos(f, 0, kFileFromEnd, &size) gives the size. A handle opened for reading only
// cannot be placed beyond the end of its file: kFileEnd, and the position stays.
int FileSetPos(GuiFile* file, std::int64_t offset, int origin = kFileFromStart,
               std::int64_t* newPosition = nullptr);
int FileGetPos(GuiFile* file, std::int64_t& position);
// Flushes, then makes the file size bytes long (cut, or grown with zero bytes); the
// position stays. A handle opened for reading only cannot: kFileAccessDenied.
int FileSetSize(GuiFile* file, std::int64_t size);
// True at the end of the file (or for a handle that cannot be read).
bool FileEof(GuiFile* file);

// Block transfers of exactly size bytes. A read that meets the end of the file first gives
// kFileEnd (the bytes read so far are in the buffer, the position after them).
int FileGetStruct(GuiFile* file, void* buffer, std::size_t size);
int FileGetStruct(GuiFile* file, std::span<std::byte> buffer);
int FilePutStruct(GuiFile* file, const void* buffer, std::size_t size);
int FilePutStruct(GuiFile* file, std::span<const std::byte> buffer);

// Lines. A line read is the bytes up to LF, without the LF and one CR before it; a last line
// without a line end still counts. FileGetLines reads count lines and appends them to lines:
// kFileEnd when the file ends before count lines were read (the lines read are kept).
int FileGetLine(GuiFile* file, String& line);
int FileGetLines(GuiFile* file, std::vector<String>& lines, int count = 1);
// Writes each text followed by CR LF.
int FilePutLine(GuiFile* file, const String& line);
int FilePutLines(GuiFile* file, const String& line);
int FilePutLines(GuiFile* file, const std::vector<String>& lines);

// Whole files and directories.
bool FileExists(const String& name);                 // a file or a directory
std::int64_t FileSize(const String& name);           // 0 when missing or a directory
int FileRemove(const String& name);                  // a file, not a directory
int FileRemovePath(const String& name);              // a file or a whole tree; missing: 3
int FileCreateDir(const String& name);               // one level; 0 when it exists already
int FileCreatePath(const String& name);              // every missing level
// Copies contents, permissions and the last-write time (the installer compares the dates of
// two copies). Without replace an existing target gives kFileAlreadyExists.
int FileCopy(const String& from, const String& to, bool replace = true);
// Last-write date in local time; 0, 0, 0 and kFileNotFound when it cannot be read.
int FileDate(const String& name, std::int16_t& year, std::int16_t& month, std::int16_t& day);

// Directory search. The pattern is a path whose last part may hold "*" and "?" ("N.*",
// "folio.3\a_????.dta", "Icons\*.ico"), matched without regard to case; "*.*" also matches
// names without a dot. Matches are the bare names (no directory), in byte order of the names,
// never "." or "..".
enum FileFindKind : int { kFindFiles = 0x1, kFindDirectories = 0x2, kFindAll = 0x3 };
class GuiFind;
// First match into name: 0, or kFileNoMoreMatches (search is then null) / kFilePathNotFound.
int FileFindFirst(GuiFind*& search, const String& pattern, String& name, int kinds = kFindAll);
int FileFindNext(GuiFind* search, String& name);  // 0 or kFileNoMoreMatches
void FileFindClose(GuiFind*& search);             // null is fine
// Every match at once (empty when none).
std::vector<String> FileFindAll(const String& pattern, int kinds = kFindAll);

// Path parts, taken from the text as given ("\" and "/" both separate):
//   "C:\data\folio.3\12.DTA": drive "C:", directory "C:\data\folio.3", name "12.DTA",
//   base name "12", extension ".DTA" (with its dot; "" when none).
String FilePathDrive(const String& path);
String FilePathDirectory(const String& path);  // without the last separator; "" when none
String FilePathName(const String& path);
String FilePathBaseName(const String& path);
String FilePathExtension(const String& path);

// The system path a name stands for: separators turned, case resolved as above.
std::filesystem::path FileSystemPath(const String& name);
