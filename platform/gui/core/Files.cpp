/*
 * Wraps C stdio streams and std::filesystem in calls that report failure as small FileResult
 * numbers or plain fallback values. Names of files and directories pass through FileSystemPath
 * before they reach the system, and error codes come back through FromErrno, with Missing telling
 * an absent file from an absent directory. An open file lives from FileOpen to FileClose in a
 * GuiFile; its transfers first pass CheckRead or CheckWrite, which test the handle and prepare the
 * stream for a change of direction. Directory searches collect their matches at once in Search,
 * and a GuiFind only walks that list. The path-part functions at the end work on the text alone
 * and never touch the disk.
 */
#include "platform/gui/core/Files.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

// One open stream and what it may do. FileOpen creates it with a valid fp and FileClose frees it.
// The access flags are kept here so that a wrong transfer is refused before stdio sees it.
class GuiFile {
 public:
  enum class Last { kNone, kRead, kWrite };
  std::FILE* fp = nullptr;
  bool readable = false;
  bool writable = false;
  // Direction of the latest transfer; kNone means that the stream was just opened or positioned,
  // so either direction may follow without a seek.
  Last last = Last::kNone;
};

// A finished list of matches and the index of the next one to hand out. FileFindFirst creates it
// only when there is a match, so names is never empty and next starts at 1.
class GuiFind {
 public:
  std::vector<String> names;
  std::size_t next = 0;
};

namespace {

// Folds the system's error numbers into FileResult. ENOENT becomes kFileNotFound here; callers
// that have the path at hand use Missing or FromError to recognise a missing directory.
int FromErrno(int error) {
  switch (error) {
    case 0: return kFileOk;
    case ENOENT: return kFileNotFound;
    case ENOTDIR: return kFilePathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EBUSY: return kFileAccessDenied;
    case EBADF: return kFileBadHandle;
    case EMFILE:
    case ENFILE: return kFileTooManyOpen;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return kFileNoSpace;
    case EEXIST: return kFileAlreadyExists;
    case EINVAL:
    case ENAMETOOLONG: return kFileBadArgument;
    default: return kFileIoError;
  }
}

// ENOENT means a missing file when its directory is there, else a missing path.
int Missing(const fs::path& p) {
  std::error_code ec;
  const fs::path parent = p.parent_path();
  // A bare name has no parent and stands in the current directory, so only the file can be
  // missing. For "folio.3/12.DTA" the result is kFilePathNotFound when folio.3 is not a directory.
  if (parent.empty() || fs::is_directory(parent, ec)) return kFileNotFound;
  return kFilePathNotFound;
}

int FromError(const std::error_code& ec, const fs::path& p) {
  if (ec.value() == ENOENT) return Missing(p);
  return FromErrno(ec.value());
}

bool Exists(const fs::path& p) {
  std::error_code ec;
  // symlink_status does not follow links, so a link whose target is gone still counts as an entry
  // that occupies its name.
  return fs::exists(fs::symlink_status(p, ec));
}

// Folds only A to Z, independent of the locale; bytes of 128 and above must match exactly.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The entry of dir whose name equals part without regard to case; the smallest in byte order
// when there are several, so every program picks the same one.
std::optional<std::string> FindIgnoringCase(const fs::path& dir, const std::string& part) {
  std::error_code ec;
  std::optional<std::string> best;
  // An empty dir is the starting point of a relative name in FileSystemPath and means the current
  // directory. A directory that cannot be read yields no match rather than an exception.
  fs::directory_iterator it(dir.empty() ? fs::path(".") : dir, ec), end;
  for (; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (EqualIgnoringCase(name, part) && (!best || name < *best)) best = std::move(name);
  }
  return best;
}

// Readers and writers of one FILE* must seek between a read and a write (C stdio rule).
void Before(GuiFile* f, GuiFile::Last op) {
  // Seeking by 0 from the current position satisfies the rule without moving: a line read and then
  // a line written on a kFileReadWrite handle comes through here once.
  if (f->last != GuiFile::Last::kNone && f->last != op) std::fseek(f->fp, 0, SEEK_CUR);
  f->last = op;
}

// Not a pure test: on success it records a read and may seek, so call it directly before the
// transfer. The null test comes first because the other tests look inside the handle.
int CheckRead(GuiFile* f) {
  if (f == nullptr || f->fp == nullptr) return kFileBadHandle;
  if (!f->readable) return kFileAccessDenied;
  Before(f, GuiFile::Last::kRead);
  return kFileOk;
}

int CheckWrite(GuiFile* f) {
  if (f == nullptr || f->fp == nullptr) return kFileBadHandle;
  if (!f->writable) return kFileAccessDenied;
  Before(f, GuiFile::Last::kWrite);
  return kFileOk;
}

// Expects a handle that has passed CheckWrite. Success means that stdio took the bytes; they may
// still wait in its buffer until a flush or FileClose.
int Write(GuiFile* f, const void* data, std::size_t size) {
  if (size == 0) return kFileOk;
  // Cleared so that a short write that sets no errno is not reported with a stale number; it
  // becomes kFileIoError.
  errno = 0;
  if (std::fwrite(data, 1, size, f->fp) != size) {
    const int e = errno;
    // The error flag of a stream is sticky; clearing it keeps this failure from being seen again
    // by a later call. errno is saved first because later library calls may change it.
    std::clearerr(f->fp);
    return e == 0 ? kFileIoError : FromErrno(e);
  }
  return kFileOk;
}

std::string ToSlashes(std::string text) {
  std::replace(text.begin(), text.end(), '\\', '/');
  return text;
}

}  // namespace

// A name that exists as written wins at once. Otherwise the path is rebuilt from its root part by
// part, taking the spelling on disk where one matches: with a directory ICONS and no such file in
// it, "Icons\New.ico" becomes "ICONS/New.ico". An empty name gives an empty path, which callers
// must test for.
fs::path FileSystemPath(const String& name) {
  const std::string text = ToSlashes(name.str());
  if (text.empty()) return {};
  const fs::path given(text);
  if (Exists(given)) return given;
  fs::path result = given.root_path();
  bool resolving = true;  // stops at the first part that matches nothing: the rest is new
  for (const fs::path& part : given.relative_path()) {
    if (part.empty()) continue;
    // "." and ".." are steps, not names to look up. Once a part matched nothing, the directories
    // below it cannot exist either, so the remaining parts are copied as given.
    if (resolving && part != "." && part != ".." && !Exists(result / part)) {
      if (auto match = FindIgnoringCase(result, part.string())) {
        result /= *match;
        continue;
      }
      resolving = false;
    }
    result /= part;
  }
  return result;
}

int FileOpen(GuiFile*& file, const String& name, int mode) {
  file = nullptr;
  const int access = mode & 0x0F;
  // Exactly one access bit is required: 0x03 (read and write together) is refused, as is any bit
  // above kFileText.
  if ((mode & ~0x1F) != 0 || (access != kFileRead && access != kFileWrite && access != kFileAppend &&
                               access != kFileReadWrite))
    return kFileBadArgument;
  const fs::path p = FileSystemPath(name);
  if (p.empty()) return kFileBadArgument;
  // Programs started from this process do not inherit the descriptor.
  int flags = O_CLOEXEC;
  const char* how = "rb";
  switch (access) {
    case kFileRead: flags |= O_RDONLY; how = "rb"; break;
    case kFileWrite: flags |= O_WRONLY | O_CREAT | O_TRUNC; how = "wb"; break;
    case kFileAppend: flags |= O_WRONLY | O_CREAT | O_APPEND; how = "ab"; break;
    // The reason for going through open and fdopen: fopen's "r+b" does not create a missing file
    // and its "w+b" empties an existing one, while these flags create it and keep its contents.
    default: flags |= O_RDWR | O_CREAT; how = "r+b"; break;
  }
  const int fd = ::open(p.c_str(), flags, 0666);
  if (fd < 0) return errno == ENOENT ? Missing(p) : FromErrno(errno);
  struct stat st {};
  // Opening a directory for reading succeeds on Linux, so it must be caught here; for writing,
  // open itself fails with EISDIR, which gives the same result.
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return kFileAccessDenied;
  }
  std::FILE* fp = ::fdopen(fd, how);
  if (fp == nullptr) {
    // Saved before close, which may overwrite errno.
    const int e = errno;
    ::close(fd);
    return FromErrno(e);
  }
  file = new GuiFile;
  file->fp = fp;
  file->readable = access == kFileRead || access == kFileReadWrite;
  file->writable = access != kFileRead;
  return kFileOk;
}

// The handle is freed and nulled even when closing fails, because the stream is gone after fclose
// either way. A failed close therefore cannot be repeated.
int FileClose(GuiFile*& file) {
  if (file == nullptr) return kFileBadHandle;
  int result = kFileOk;
  if (file->fp != nullptr) {
    errno = 0;
    // A failed flush at close is a lost write: report it.
    if (std::fclose(file->fp) != 0) result = errno == 0 ? kFileIoError : FromErrno(errno);
  }
  delete file;
  file = nullptr;
  return result;
}

// Turns every origin into a position from the start, so one range check serves all: in a file of
// 100 bytes, offset -10 from the end gives 90, and -101 gives kFileBadArgument.
int FileSetPos(GuiFile* file, std::int64_t offset, int origin, std::int64_t* newPosition) {
  if (file == nullptr || file->fp == nullptr) return kFileBadHandle;
  if (origin != kFileFromStart && origin != kFileFromCurrent && origin != kFileFromEnd) return kFileBadArgument;
  std::fflush(file->fp);  // written bytes count in the size below
  struct stat st {};
  if (::fstat(::fileno(file->fp), &st) != 0) return FromErrno(errno);
  std::int64_t base = 0;
  if (origin == kFileFromCurrent) base = ::ftello(file->fp);
  if (origin == kFileFromEnd) base = st.st_size;
  const std::int64_t target = base + offset;
  if (target < 0) return kFileBadArgument;
  // Only a writer may place the position beyond the end (its next write extends the file).
  if (!file->writable && target > st.st_size) return kFileEnd;
  if (::fseeko(file->fp, static_cast<off_t>(target), SEEK_SET) != 0) return FromErrno(errno);
  // The fseeko above already separates a read from a write, so Before need not seek again.
  file->last = GuiFile::Last::kNone;
  if (newPosition != nullptr) *newPosition = target;
  return kFileOk;
}

int FileSetSize(GuiFile* file, std::int64_t size) {
  if (file == nullptr || file->fp == nullptr) return kFileBadHandle;
  if (!file->writable) return kFileAccessDenied;
  if (size < 0) return kFileBadArgument;
  // The flush must come before the cut: buffered bytes written afterwards could make the file
  // longer again.
  if (std::fflush(file->fp) != 0 || ::ftruncate(::fileno(file->fp), static_cast<off_t>(size)) != 0) {
    const int e = errno;
    std::clearerr(file->fp);
    return e == 0 ? kFileIoError : FromErrno(e);
  }
  return kFileOk;
}

int FileGetPos(GuiFile* file, std::int64_t& position) {
  if (file == nullptr || file->fp == nullptr) return kFileBadHandle;
  // ftello counts bytes still in the stdio buffer, so no flush is needed. On failure position
  // keeps its old value.
  const off_t at = ::ftello(file->fp);
  if (at < 0) return FromErrno(errno);
  position = at;
  return kFileOk;
}

// Looks ahead by reading one byte and pushing it back, so it is true before a read fails, unlike
// C's feof. An unusable handle or a read error also gives true, which ends a loop of the form
// "until FileEof".
bool FileEof(GuiFile* file) {
  if (CheckRead(file) != kFileOk) return true;
  const int c = std::getc(file->fp);
  if (c == EOF) {
    // Without this the end-of-file flag would stick, and bytes appended to the file later might
    // not be read.
    std::clearerr(file->fp);
    return true;
  }
  std::ungetc(c, file->fp);
  return false;
}

int FileGetStruct(GuiFile* file, void* buffer, std::size_t size) {
  if (const int r = CheckRead(file); r != kFileOk) return r;
  // Tested before the null check because an empty span may have a null data pointer.
  if (size == 0) return kFileOk;
  if (buffer == nullptr) return kFileBadArgument;
  const std::size_t n = std::fread(buffer, 1, size, file->fp);
  if (n == size) return kFileOk;
  // Must be asked before clearerr, which wipes the difference between a failure and a plain end of
  // file.
  const bool failed = std::ferror(file->fp) != 0;
  std::clearerr(file->fp);
  return failed ? kFileIoError : kFileEnd;
}

int FileGetStruct(GuiFile* file, std::span<std::byte> buffer) {
  return FileGetStruct(file, buffer.data(), buffer.size());
}

int FilePutStruct(GuiFile* file, const void* buffer, std::size_t size) {
  if (const int r = CheckWrite(file); r != kFileOk) return r;
  if (size != 0 && buffer == nullptr) return kFileBadArgument;
  // A block of size 0 writes nothing but still reaches the flush below, which also pushes out
  // lines written earlier.
  if (const int r = Write(file, buffer, size); r != kFileOk) return r;
  // Flushed at once: a caller that deletes data after writing its archive block must learn of
  // a full disk from this call, not from a later close.
  errno = 0;
  if (std::fflush(file->fp) != 0) {
    const int e = errno;
    std::clearerr(file->fp);
    return e == 0 ? kFileIoError : FromErrno(e);
  }
  return kFileOk;
}

int FilePutStruct(GuiFile* file, std::span<const std::byte> buffer) {
  return FilePutStruct(file, buffer.data(), buffer.size());
}

// getline allocates the buffer, so both ways out must free it. On failure line is emptied rather
// than left with its old text.
int FileGetLine(GuiFile* file, String& line) {
  if (const int r = CheckRead(file); r != kFileOk) return r;
  char* buf = nullptr;
  std::size_t capacity = 0;
  const ssize_t n = ::getline(&buf, &capacity, file->fp);
  if (n < 0) {
    std::free(buf);
    const bool failed = std::ferror(file->fp) != 0;
    std::clearerr(file->fp);
    line = String("");
    return failed ? kFileIoError : kFileEnd;
  }
  std::string text(buf, static_cast<std::size_t>(n));
  std::free(buf);
  if (!text.empty() && text.back() == '\n') {
    text.pop_back();
    // A CR is dropped only in front of an LF: "ab\r\n" gives "ab", "ab\r\r\n" keeps one CR, and a
    // last line "ab\r" without LF keeps its CR.
    if (!text.empty() && text.back() == '\r') text.pop_back();
  }
  line = String(std::move(text));
  return kFileOk;
}

// A count of 0 or less reads nothing and succeeds. Lines already in the vector stay in front of
// the new ones.
int FileGetLines(GuiFile* file, std::vector<String>& lines, int count) {
  for (int i = 0; i < count; ++i) {
    String line;
    if (const int r = FileGetLine(file, line); r != kFileOk) return r;
    lines.push_back(std::move(line));
  }
  return kFileOk;
}

// One check covers both writes, since they go in the same direction. There is no flush as in
// FilePutStruct, so a full disk may first show in a later call or in FileClose.
int FilePutLine(GuiFile* file, const String& line) {
  if (const int r = CheckWrite(file); r != kFileOk) return r;
  if (const int r = Write(file, line.str().data(), line.str().size()); r != kFileOk) return r;
  return Write(file, "\r\n", 2);
}

int FilePutLines(GuiFile* file, const String& line) { return FilePutLine(file, line); }

// Stops at the first failure; the lines before it have already been handed to the stream.
int FilePutLines(GuiFile* file, const std::vector<String>& lines) {
  for (const String& line : lines)
    if (const int r = FilePutLine(file, line); r != kFileOk) return r;
  return kFileOk;
}

bool FileExists(const String& name) {
  const fs::path p = FileSystemPath(name);
  std::error_code ec;
  // Follows links, unlike Exists above: a link whose target is gone counts as missing here.
  return !p.empty() && fs::exists(p, ec);
}

// 0 also stands for an empty file and for any error, so it does not prove that the file is
// missing. Bytes still buffered in an open handle are not counted.
std::int64_t FileSize(const String& name) {
  const fs::path p = FileSystemPath(name);
  std::error_code ec;
  if (p.empty() || !fs::is_regular_file(p, ec)) return 0;
  const auto size = fs::file_size(p, ec);
  return ec ? 0 : static_cast<std::int64_t>(size);
}

int FileRemove(const String& name) {
  const fs::path p = FileSystemPath(name);
  if (p.empty()) return kFileBadArgument;
  std::error_code ec;
  // Looks at the link itself, so a link to a directory is removed like a file and its target
  // stays.
  const fs::file_status st = fs::symlink_status(p, ec);
  if (!fs::exists(st)) return Missing(p);
  if (fs::is_directory(st)) return kFileAccessDenied;
  // remove returns false without an error when the file vanished after the check above; that
  // counts as success, since the file is gone.
  if (!fs::remove(p, ec) && ec) return FromError(ec, p);
  return kFileOk;
}

int FileRemovePath(const String& name) {
  const fs::path p = FileSystemPath(name);
  if (p.empty()) return kFileBadArgument;
  if (!Exists(p)) return kFilePathNotFound;
  std::error_code ec;
  // Links inside the tree are removed, not followed. An error may leave the tree partly deleted.
  fs::remove_all(p, ec);
  return ec ? FromError(ec, p) : kFileOk;
}

int FileCreateDir(const String& name) {
  const fs::path p = FileSystemPath(name);
  if (p.empty()) return kFileBadArgument;
  std::error_code ec;
  // Anything in the way that is not a directory is a clash, including a link that leads nowhere.
  if (Exists(p)) return fs::is_directory(p, ec) ? kFileOk : kFileNameClash;
  if (fs::create_directory(p, ec)) return kFileOk;
  if (!ec || ec.value() == EEXIST) return fs::is_directory(p, ec) ? kFileOk : kFileNameClash;  // a race
  if (ec.value() == ENOENT) return kFilePathNotFound;
  return FromError(ec, p);
}

int FileCreatePath(const String& name) {
  const fs::path p = FileSystemPath(name);
  if (p.empty()) return kFileBadArgument;
  std::error_code ec;
  if (Exists(p)) return fs::is_directory(p, ec) ? kFileOk : kFileNameClash;
  fs::create_directories(p, ec);
  if (!ec) return kFileOk;
  // Reached when a file stands at some level, as with "a/b/c" where b is a file, or when another
  // process created an entry meanwhile. Only a directory now present at the full path counts as
  // success.
  if (ec.value() == EEXIST || ec.value() == ENOTDIR) return fs::is_directory(p, ec) ? kFileOk : kFileNameClash;
  return FromError(ec, p);
}

int FileCopy(const String& from, const String& to, bool replace) {
  const fs::path source = FileSystemPath(from);
  const fs::path target = FileSystemPath(to);
  if (source.empty() || target.empty()) return kFileBadArgument;
  std::error_code ec;
  if (!fs::exists(source, ec)) return Missing(source);
  if (!fs::is_regular_file(source, ec)) return kFileAccessDenied;
  if (fs::exists(target, ec)) {
    if (fs::is_directory(target, ec)) return kFileNameClash;
    if (!replace) return kFileAlreadyExists;
    // copy_file reports an error when both names mean the same file, so this case has to be
    // answered before it.
    if (fs::equivalent(source, target, ec)) return kFileOk;  // copying a file onto itself
  }
  const auto options = replace ? fs::copy_options::overwrite_existing : fs::copy_options::none;
  if (!fs::copy_file(source, target, options, ec) || ec) return ec ? FromError(ec, target) : kFileIoError;
  // copy_file does not carry the time over, and writing the contents sets a new one, so this step
  // must come last. If it fails, an error is returned although the contents are already copied.
  const auto when = fs::last_write_time(source, ec);
  if (!ec) fs::last_write_time(target, when, ec);
  return ec ? FromError(ec, target) : kFileOk;
}

int FileDate(const String& name, std::int16_t& year, std::int16_t& month, std::int16_t& day) {
  // Set first so that every failing exit below leaves zeros.
  year = month = day = 0;
  const fs::path p = FileSystemPath(name);
  struct stat st {};
  if (p.empty() || ::stat(p.c_str(), &st) != 0) return kFileNotFound;
  std::tm local{};
  const std::time_t t = st.st_mtime;
  if (localtime_r(&t, &local) == nullptr) return kFileIoError;
  // tm counts years from 1900 and months from 0: 105 and 2 stand for March 2005.
  year = static_cast<std::int16_t>(local.tm_year + 1900);
  month = static_cast<std::int16_t>(local.tm_mon + 1);
  day = static_cast<std::int16_t>(local.tm_mday);
  return kFileOk;
}

namespace {

// The matches of pattern as a sorted list; kFilePathNotFound when its directory is missing.
int Search(const String& pattern, int kinds, std::vector<String>& names) {
  names.clear();
  const std::string text = ToSlashes(pattern.str());
  const std::size_t slash = text.find_last_of('/');
  const std::string dirText = slash == std::string::npos ? std::string() : text.substr(0, slash + 1);
  const std::string namePattern = slash == std::string::npos ? text : text.substr(slash + 1);
  if (namePattern.empty()) return kFileBadArgument;
  // Only the directory is resolved by FileSystemPath; the wildcards must reach fnmatch as they
  // are.
  const fs::path dir = dirText.empty() ? fs::path(".") : FileSystemPath(String(dirText));
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return kFilePathNotFound;
  // fnmatch would demand a dot for "*.*", so the pattern for all names is recognised here.
  const bool everything = namePattern == "*.*" || namePattern == "*";
  fs::directory_iterator it(dir, ec), end;
  if (ec) return FromError(ec, dir);
  for (; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name == "." || name == "..") continue;
    if (!everything && ::fnmatch(namePattern.c_str(), name.c_str(), FNM_CASEFOLD) != 0) continue;
    std::error_code kindError;
    // Follows links, so a link to a directory is found as a directory. An entry whose kind cannot
    // be read counts as a file.
    const bool isDir = it->is_directory(kindError);
    if (!(kinds & (isDir ? kFindDirectories : kFindFiles))) continue;
    names.emplace_back(name);
  }
  // The system lists entries in no fixed order.
  std::sort(names.begin(), names.end());
  return kFileOk;
}

}  // namespace

// The list is complete before the first name is returned, so the caller may delete or create files
// while walking it without changing what FileFindNext gives. When this fails, search is null and
// name is untouched.
int FileFindFirst(GuiFind*& search, const String& pattern, String& name, int kinds) {
  search = nullptr;
  std::vector<String> names;
  if (const int r = Search(pattern, kinds, names); r != kFileOk) return r;
  if (names.empty()) return kFileNoMoreMatches;
  search = new GuiFind;
  search->names = std::move(names);
  name = search->names[0];
  search->next = 1;
  return kFileOk;
}

// Reaching the end does not free the search; the caller still has to call FileFindClose.
int FileFindNext(GuiFind* search, String& name) {
  if (search == nullptr) return kFileBadHandle;
  if (search->next >= search->names.size()) return kFileNoMoreMatches;
  name = search->names[search->next++];
  return kFileOk;
}

void FileFindClose(GuiFind*& search) {
  delete search;
  search = nullptr;
}

std::vector<String> FileFindAll(const String& pattern, int kinds) {
  std::vector<String> names;
  // The result code is dropped: a missing directory or a refused pattern looks the same as no
  // match.
  Search(pattern, kinds, names);
  return names;
}

namespace {
std::size_t LastSeparator(const std::string& s) { return s.find_last_of("\\/"); }
// A drive is one ASCII letter and a colon; "1:x" has none.
bool HasDrive(const std::string& s) {
  return s.size() >= 2 && s[1] == ':' && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'));
}
}  // namespace

String FilePathDrive(const String& path) {
  return HasDrive(path.str()) ? String(path.str().substr(0, 2)) : String("");
}

String FilePathDirectory(const String& path) {
  const std::string& s = path.str();
  const std::size_t sep = LastSeparator(s);
  // Without a separator the drive is all there is: "C:12.DTA" gives "C:".
  if (sep == std::string::npos) return String(HasDrive(s) ? s.substr(0, 2) : std::string());
  // A separator that is the root keeps itself, so "\x" has the directory "\" and not "".
  const std::size_t root = HasDrive(s) ? 2 : 0;
  // In "C:\x" the separator is at 2, which is the root, so the result is "C:\". In "C:\data\x" the
  // last one is at 7 and is dropped: "C:\data".
  return String(s.substr(0, sep == root ? sep + 1 : sep));
}

// A path that ends in a separator has an empty name.
String FilePathName(const String& path) {
  const std::string& s = path.str();
  const std::size_t sep = LastSeparator(s);
  if (sep != std::string::npos) return String(s.substr(sep + 1));
  return String(HasDrive(s) ? s.substr(2) : s);
}

// Cuts at the last dot, so "a.b.c" gives "a.b". A dot in first place starts no extension: ".ini"
// is all base name. FilePathExtension uses the same rule, so base name plus extension always gives
// the name back; change both together.
String FilePathBaseName(const String& path) {
  const std::string name = FilePathName(path).str();
  const std::size_t dot = name.find_last_of('.');
  return String(dot == std::string::npos || dot == 0 ? name : name.substr(0, dot));
}

String FilePathExtension(const String& path) {
  const std::string name = FilePathName(path).str();
  const std::size_t dot = name.find_last_of('.');
  return String(dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot));
}
