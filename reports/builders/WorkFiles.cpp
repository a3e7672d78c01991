// Reading the tagged lines of a work file, and the run's own folder for the work files.
#include "reports/builders/WorkFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/core/Files.h"

namespace {

constexpr const char* kSubtotalFiles[] = {"qdrepca0.tmp", "qdrepca1.tmp", "qdrepcla.tmp", "qdrepca2.tmp",
                                          "qdreppay.tmp", "qdrepnum.tmp", "qdrepnm1.tmp", "qdrepnm2.tmp"};

String g_runFolder;  // null: no run holds a folder; files lie in the current directory

// A file as its writer left it: a later write shows in its size or its time of change (but
// for one of the same size within the clock's tick, whose count then only sizes the room).
struct FileStamp {
  std::int64_t size, changedSec, changedNsec;
  ino_t inode;
  dev_t device;
  bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> StampOf(const String& runFile) {
  struct stat st {};
  if (::stat(FileSystemPath(runFile).c_str(), &st) != 0) return std::nullopt;
  return FileStamp{st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec, st.st_ino, st.st_dev};
}

// The counts of "^" lines the writers noted, by run file: written by a pass on its thread,
// read by the preview on its own.
struct NotedEnds {
  String file;
  FileStamp stamp;
  std::int32_t ends;
};
std::mutex g_notedLock;
std::vector<NotedEnds> g_noted;

std::optional<std::int32_t> NotedLineEnds(const String& runFile) {
  const std::optional<FileStamp> now = StampOf(runFile);
  const std::lock_guard hold(g_notedLock);
  for (const NotedEnds& n : g_noted)
    if (n.file == runFile) {
      if (now && *now == n.stamp) return n.ends;
      return std::nullopt;
    }
  return std::nullopt;
}

// The lines of a work file as FileGetLine gives them (without the "\n" and a "\r" before
// it), read a block at a time into one buffer: a report of a long account has close to a
// million. A line is handed on in place, where it lies in the buffer.
class LineReader {
 public:
  LineReader(GuiFile* file, std::int64_t size)
      : file_(file), left_(size > 0 ? static_cast<std::uint64_t>(size) : 0),
        buffer_(static_cast<std::size_t>(std::min<std::uint64_t>(left_, kBlock)), '\0') {}
  // The next line, valid until the next call; false at the end or when a read failed.
  bool Next(std::string_view* line) {
    for (;;) {
      const char* from = buffer_.data() + at_;
      if (const void* nl = std::memchr(from, '\n', end_ - at_)) {
        const char* end = static_cast<const char*>(nl);
        at_ = static_cast<std::size_t>(end - buffer_.data()) + 1;
        if (end > from && end[-1] == '\r') --end;
        *line = std::string_view(from, static_cast<std::size_t>(end - from));
        return true;
      }
      if (!Fill()) {
        if (at_ >= end_) return false;
        *line = std::string_view(buffer_.data() + at_, end_ - at_);  // a last line without its end
        at_ = end_;
        return true;
      }
    }
  }

 private:
  // Reads the next block after what is left of the current one; false when none is left.
  bool Fill() {
    if (left_ == 0) return false;
    const std::size_t kept = end_ - at_;
    std::memmove(buffer_.data(), buffer_.data() + at_, kept);
    at_ = 0;
    end_ = kept;
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left_, kBlock));
    // Only a line longer than a block makes the buffer grow.
    if (buffer_.size() < kept + n) buffer_.resize(kept + n);
    if (FileGetStruct(file_, buffer_.data() + kept, n) != kFileOk) {
      left_ = 0;
      return false;
    }
    left_ -= n;
    end_ += n;
    return true;
  }
  static constexpr std::uint64_t kBlock = 256 * 1024;
  GuiFile* file_;
  std::uint64_t left_;
  std::string buffer_;
  std::size_t at_ = 0, end_ = 0;  // the part of buffer_ not yet handed on
};

// Skips a dropped group section: every line up to and including the next "^".
void SkipSection(LineReader& lines) {
  std::string_view line;
  while (lines.Next(&line))
    if (line == "^") return;
}

// Applies one field line to the pending entry; false for a "U" line that drops the section.
bool ApplyField(char tag, std::string_view value, WorkFileSink& sink) {
  _REPORTLINE& e = sink.Pending();
  switch (tag) {
    case 'O': e.nState = WorkFileNumber(value); return true;
    case 'I': e.nIndent = WorkFileNumber(value); return true;
    case 'E': e.nRight = WorkFileNumber(value); return true;
    case 'U': {
      const short group = WorkFileNumber(value);
      return group <= 0 || group == ReportGrouping;
    }
    case 'D': CopyField(e.szDate, value); return true;
    case 'N': CopyField(e.szCode, value); break;
    case 'P': CopyField(e.szInfo, value); break;
    case 'M': CopyField(e.szMemo, value); break;
    case 'L': CopyField(e.szCat, value); break;
    case 'Y': CopyField(e.szAcct, value); break;
    case 'C': CopyField(e.szClr, value); return true;
    case 'T': CopyField(e.szAmount, value); break;
    default: return true;  // no tag of the format: changes nothing
  }
  sink.Widen(tag, value);
  return true;
}

}  // namespace

const char* SubtotalWorkFile(short grouping) {
  if (grouping < kFirstItemGrouping || grouping > kFirstItemGrouping + 7) return nullptr;
  return kSubtotalFiles[grouping - kFirstItemGrouping];
}

const char* TransactionsWorkFileOf(short grouping) {
  const char* f = SubtotalWorkFile(grouping);
  return f ? f : kTransactionsWorkFile;
}

String ReportRunFile(const String& name) {
  if (g_runFolder.IsNull()) return name;
  return g_runFolder + String("/") + name;
}

bool ReportRunFileExists(const String& name) { return FileExists(ReportRunFile(name)); }
void ReportRunFileRemove(const String& name) {
  if (ReportRunFileExists(name)) FileRemove(ReportRunFile(name));
}

ReportRunFolder::ReportRunFolder() : path_("reports." + std::to_string(::getpid())) {
  // A folder of this number is one a process that ended without its clean-up left.
  FileRemovePath(path_);
  if (FileCreateDir(path_) == kFileOk) g_runFolder = path_;
}

ReportRunFolder::~ReportRunFolder() {
  if (g_runFolder == path_) g_runFolder = String();
  std::error_code ec;
  std::filesystem::remove(FileSystemPath(path_), ec);  // only when empty
}

short WorkFileNumber(std::string_view value) {
  // GuiVal's reading cut toward zero is the sign and the whole digits alone, saturated: read
  // here without an amount, as every line of a work file has one or two such fields.
  std::size_t i = 0;
  while (i < value.size() && value[i] == ' ') ++i;
  bool negative = false;
  if (i < value.size() && (value[i] == '-' || value[i] == '+')) negative = value[i++] == '-';
  std::int32_t whole = 0;
  for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i)
    whole = std::min<std::int32_t>(whole * 10 + (value[i] - '0'), 100000);  // past every short
  if (negative) whole = -whole;
  return static_cast<short>(std::clamp<std::int32_t>(whole, INT16_MIN, INT16_MAX));
}

void WorkFileNoteLineEnds(const String& name, std::int32_t ends) {
  const String runFile = ReportRunFile(name);
  const std::optional<FileStamp> stamp = StampOf(runFile);
  const std::lock_guard hold(g_notedLock);
  std::erase_if(g_noted, [&](const NotedEnds& n) { return n.file == runFile; });
  if (stamp) g_noted.push_back({runFile, *stamp, ends});
}

std::int32_t WorkFileLineEnds(const String& name) {
  const String runFile = ReportRunFile(name);
  if (const std::optional<std::int32_t> noted = NotedLineEnds(runFile)) return *noted;
  GuiFile* file = nullptr;
  if (FileOpen(file, runFile, kFileRead | kFileText) != kFileOk) return 0;
  std::uint64_t left = static_cast<std::uint64_t>(std::max<std::int64_t>(FileSize(runFile), 0));
  std::string block(static_cast<std::size_t>(std::min<std::uint64_t>(left, 256 * 1024)), '\0');
  std::int64_t ends = 0;
  bool lineStart = true;
  while (left > 0) {
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(left, block.size()));
    if (FileGetStruct(file, block.data(), n) != kFileOk) break;
    left -= n;
    if (n == 0) break;
    // From one caret to the next: they are a byte in some seventy.
    const char* b = block.data();
    if (lineStart && b[0] == '^') ++ends;
    for (const char* at = b + 1; (at = static_cast<const char*>(std::memchr(at, '^', static_cast<std::size_t>(b + n - at)))) != nullptr; ++at)
      if (at[-1] == '\n') ++ends;
    lineStart = b[n - 1] == '\n';
  }
  FileClose(file);
  return static_cast<std::int32_t>(std::min<std::int64_t>(ends, INT32_MAX));
}

bool ReadWorkFile(const String& name, WorkFileSink& sink) {
  GuiFile* file = nullptr;
  if (FileOpen(file, ReportRunFile(name), kFileRead | kFileText) != kFileOk) return false;
  LineReader lines(file, FileSize(ReportRunFile(name)));
  std::string_view text;
  while (bReportCancel.load() == 0 && lines.Next(&text)) {
    if (text.empty()) continue;
    if (text[0] == '^') {
      if (!sink.LineEnded()) break;
      continue;
    }
    if (!ApplyField(text[0], text.substr(1), sink)) SkipSection(lines);
  }
  FileClose(file);
  return true;
}

void CopyField(char* field, std::size_t capacity, std::string_view value) {
  std::size_t n = std::min(value.size(), capacity - 1);
  while (n > 0 && n < value.size() && (static_cast<unsigned char>(value[n]) & 0xC0) == 0x80) --n;
  value.copy(field, n);
  field[n] = '\0';
}
