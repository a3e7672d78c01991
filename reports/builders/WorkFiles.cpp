// Reading the tagged lines of a work file, and the run's own folder for the work files.
#include "reports/builders/WorkFiles.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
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

// The lines of a text in memory, as LineReader gives a file's.
class TextLines {
 public:
  TextLines(const char* from, const char* end) : at_(from), end_(end) {}
  bool Next(std::string_view* line) {
    if (at_ >= end_) return false;
    const char* nl = static_cast<const char*>(std::memchr(at_, '\n', static_cast<std::size_t>(end_ - at_)));
    const char* stop = nl ? nl : end_;
    if (nl && stop > at_ && stop[-1] == '\r') --stop;  // a last line without its end keeps it
    *line = std::string_view(at_, static_cast<std::size_t>(stop - at_));
    at_ = nl ? nl + 1 : end_;
    return true;
  }
  const char* at() const { return at_; }

 private:
  const char* at_;
  const char* end_;
};

// Skips a dropped group section: every line up to and including the next "^".
template <class Lines>
void SkipSection(Lines& lines) {
  std::string_view line;
  while (lines.Next(&line))
    if (line == "^") return;
}

// Whether the value of a "U" line drops its section: one of another grouping.
bool DropsSection(std::string_view value) {
  const short group = WorkFileNumber(value);
  return group > 0 && group != ReportGrouping;
}

// What a tag of the format sets of an entry: a number, a group, or one of its texts (some
// of which widen their columns).
enum class Sets : std::uint8_t { kNothing, kState, kIndent, kRight, kGroup, kText, kWideningText };
struct TagSets {
  Sets sets = Sets::kNothing;
  std::uint8_t text = 0;  // which of the entry's texts (kTexts)
};
constexpr std::size_t kTexts = 8;

constexpr TagSets SetsOf(char tag) {
  switch (tag) {
    case 'O': return {Sets::kState};
    case 'I': return {Sets::kIndent};
    case 'E': return {Sets::kRight};
    case 'U': return {Sets::kGroup};
    case 'D': return {Sets::kText, 0};
    case 'N': return {Sets::kWideningText, 1};
    case 'P': return {Sets::kWideningText, 2};
    case 'M': return {Sets::kWideningText, 3};
    case 'L': return {Sets::kWideningText, 4};
    case 'Y': return {Sets::kWideningText, 5};
    case 'C': return {Sets::kText, 6};
    case 'T': return {Sets::kWideningText, 7};
    default: return {};  // no tag of the format: changes nothing
  }
}

// An entry's text field by its number in SetsOf.
void CopyText(_REPORTLINE& e, std::uint8_t text, std::string_view value) {
  switch (text) {
    case 0: CopyField(e.szDate, value); break;
    case 1: CopyField(e.szCode, value); break;
    case 2: CopyField(e.szInfo, value); break;
    case 3: CopyField(e.szMemo, value); break;
    case 4: CopyField(e.szCat, value); break;
    case 5: CopyField(e.szAcct, value); break;
    case 6: CopyField(e.szClr, value); break;
    default: CopyField(e.szAmount, value); break;
  }
}

// Applies one field line to a report line, the same for both readings: its numbers to state,
// indent and right, its texts to text(which, widens); false for a "U" line that drops the
// section.
template <class Text>
bool ApplyField(char tag, std::string_view value, short& state, short& indent, short& right, Text text) {
  const TagSets t = SetsOf(tag);
  switch (t.sets) {
    case Sets::kNothing: return true;
    case Sets::kState: state = WorkFileNumber(value); return true;
    case Sets::kIndent: indent = WorkFileNumber(value); return true;
    case Sets::kRight: right = WorkFileNumber(value); return true;
    case Sets::kGroup: return !DropsSection(value);
    case Sets::kText: text(t.text, false); return true;
    case Sets::kWideningText: text(t.text, true); return true;
  }
  return true;
}

// Reads field lines into the sink's pending entry.
struct IntoSink {
  WorkFileSink& sink;
  bool Field(char tag, std::string_view value) {
    _REPORTLINE& e = sink.Pending();
    return ApplyField(tag, value, e.nState, e.nIndent, e.nRight, [&](std::uint8_t text, bool widens) {
      CopyText(e, text, value);
      if (widens) sink.Widen(tag, value);
    });
  }
  bool LineEnded() { return sink.LineEnded(); }
};

// Reads the lines into taker (IntoSink or PartLines), until their end, a stop or a line it
// cannot take (false then).
template <class Lines, class Taker>
bool ReadLines(Lines& lines, Taker& taker) {
  std::string_view text;
  while (bReportCancel.load() == 0 && lines.Next(&text)) {
    if (text.empty()) continue;
    if (text[0] == '^') {
      if (!taker.LineEnded()) return false;
      continue;
    }
    if (!taker.Field(text[0], text.substr(1))) SkipSection(lines);
  }
  return true;
}

// A long file is read in parts at once, each on a thread of its own but the first, which is
// read into the line array while the others note where each line's texts lie; they follow it
// in their order. A part begins where the reading stands just past a line's end, so that it
// reads as it would whole. Parts of at least kPartBytes, at most kParts.
constexpr std::size_t kParts = 8, kPartBytes = 256 * 1024;
std::atomic<std::size_t> g_parts{0}, g_partBytes{0};  // 0: the defaults (tests set them)
std::atomic<bool> g_partThreads{true};

// The place of the first line after from at which the reading stands just past a line's
// end (the fields of none read yet); end when there is none.
const char* PartStart(const char* from, const char* begin, const char* end) {
  // From the start of a line; a line that is "^" alone ends a dropped section or a line:
  // past it the reading is in no section, whichever it was.
  while (from > begin && from < end && from[-1] != '\n') ++from;
  TextLines lines(from, end);
  std::string_view line;
  bool synced = false, dropping = false;
  while (lines.Next(&line)) {
    if (!synced) {
      synced = line == "^";
      continue;
    }
    if (dropping) {
      dropping = line != "^";
      continue;
    }
    if (line.empty()) continue;
    if (line[0] == '^') return lines.at();
    dropping = line[0] == 'U' && DropsSection(line.substr(1));
  }
  return end;
}

// A report line of a part: its numbers, and where each of its texts lies in the file's
// text (a fifth of the entry's bytes: the parts' memory is made page by page, in turns).
struct SpanLine {
  static constexpr std::uint32_t kUnset = 0xffffffffu;
  short state = 0, indent = 0, right = 0;
  std::array<std::uint32_t, kTexts> at{}, size{};

  explicit SpanLine(const _REPORTLINE& blank) : state(blank.nState), indent(blank.nIndent), right(blank.nRight) {
    size.fill(kUnset);
  }
  // Into e, a blank entry, as the fields would have been read into it.
  void Into(_REPORTLINE& e, const char* text) const {
    e.nState = state;
    e.nIndent = indent;
    e.nRight = right;
    for (std::uint8_t i = 0; i < kTexts; ++i)
      if (size[i] != kUnset) CopyText(e, i, std::string_view(text + at[i], size[i]));
  }
};

// Notes a part's report lines: where their texts lie, the widest text of each column by
// the rule of the array.
class PartLines {
 public:
  PartLines(const char* text, const _REPORTLINE& blank, const WorkFileSink& rule)
      : pending(blank), text_(text), blank_(blank), rule_(rule) {}
  bool Field(char tag, std::string_view value) {
    return ApplyField(tag, value, pending.state, pending.indent, pending.right, [&](std::uint8_t text, bool widens) {
      pending.at[text] = static_cast<std::uint32_t>(value.data() - text_);
      pending.size[text] = static_cast<std::uint32_t>(value.size());
      if (widens) Widen(tag, value);
    });
  }
  bool LineEnded() {
    lines.push_back(pending);
    pending = SpanLine(blank_);
    return true;
  }
  std::vector<SpanLine> lines;
  SpanLine pending;  // fields after the last line end
  std::array<short, 256> widths{};

 private:
  void Widen(char tag, std::string_view value) {
    short& widest = widths[static_cast<unsigned char>(tag)];
    if (static_cast<std::int64_t>(value.size()) <= widest) return;
    widest = std::max(widest, rule_.TextWidth(tag, value));
  }
  const char* text_;
  const _REPORTLINE& blank_;
  const WorkFileSink& rule_;
};

// A part read on a thread of its own: its lines, or failed when its memory gave out. The
// first to claim it reads it: its thread, or the array's reading when it comes to the part
// before the thread has begun (a busy machine), which then reads it as the first part.
struct Part {
  const char* from = nullptr;
  const char* end = nullptr;
  std::optional<PartLines> read;
  std::size_t room = 0;  // the lines it is likely to hold
  bool failed = false;
  std::atomic<bool> claimed{false};
  std::thread reader;

  ~Part() {
    if (reader.joinable()) reader.join();
  }

  void Read() {
    try {
      read->lines.reserve(room);
      TextLines lines(from, end);
      ReadLines(lines, *read);
    } catch (const std::bad_alloc&) {
      failed = true;
    }
  }
};

// A file's bytes mapped for reading; data null when it cannot be.
struct MappedFile {
  MappedFile(const String& runFile, std::size_t bytes) {
    const int fd = ::open(FileSystemPath(runFile).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    // No more than the file holds now: a page past its end cannot be read.
    struct stat st {};
    if (::fstat(fd, &st) == 0) bytes = std::min(bytes, static_cast<std::size_t>(std::max<off_t>(st.st_size, 0)));
    void* at = bytes > 0 ? ::mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0) : MAP_FAILED;
    ::close(fd);
    if (at == MAP_FAILED) return;
    data = static_cast<const char*>(at);
    size = bytes;
  }
  ~MappedFile() {
    if (data) ::munmap(const_cast<char*>(data), size);
  }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  const char* data = nullptr;
  std::size_t size = 0;
};

// Reads the whole text, from begin to end (under 4 GiB), in parts; ends: the line ends it is
// known to hold, for the parts' room.
bool ReadInParts(const char* begin, const char* end, std::size_t parts, std::int32_t ends, WorkFileSink& sink) {
  std::vector<const char*> starts{begin};
  const std::size_t size = static_cast<std::size_t>(end - begin);
  for (std::size_t k = 1; k < parts; ++k) {
    const char* at = std::max(PartStart(begin + size * k / parts, begin, end), starts.back());
    if (at < end && at > starts.back()) starts.push_back(at);
  }
  const _REPORTLINE blank = sink.Pending();
  std::vector<Part> rest(starts.size() - 1);
  for (std::size_t k = 0; k < rest.size(); ++k) {
    rest[k].from = starts[k + 1];
    rest[k].end = k + 2 < starts.size() ? starts[k + 2] : end;
    rest[k].read.emplace(begin, blank, sink);
    const auto bytes = static_cast<double>(rest[k].end - rest[k].from);
    rest[k].room = static_cast<std::size_t>(ends * bytes / static_cast<double>(size)) + 64;
    if (!g_partThreads.load()) continue;
    try {
      rest[k].reader = std::thread([part = &rest[k]] {
        if (!part->claimed.exchange(true)) part->Read();
      });
    } catch (const std::system_error&) {
      // No thread to be had: the part is read here in its turn.
    }
  }
  TextLines first(begin, rest.empty() ? end : rest.front().from);
  IntoSink into{sink};
  bool taking = ReadLines(first, into);
  for (Part& part : rest) {
    if (!part.claimed.exchange(true)) {
      if (taking) {
        TextLines lines(part.from, part.end);
        taking = ReadLines(lines, into);
      }
      continue;
    }
    if (part.reader.joinable()) part.reader.join();
    if (!taking || bReportCancel.load() != 0) continue;
    if (part.failed) {
      taking = false;
      continue;
    }
    const PartLines& read = *part.read;
    for (std::size_t tag = 0; tag < read.widths.size(); ++tag)
      if (read.widths[tag] > 0) sink.WidenTo(static_cast<char>(tag), read.widths[tag]);
    for (const SpanLine& line : read.lines) {
      if (bReportCancel.load() != 0) break;
      line.Into(sink.Pending(), begin);
      if (!sink.LineEnded()) {
        taking = false;
        break;
      }
    }
    // Fields after the file's last line end stand in the pending entry, as read whole.
    if (taking && &part == &rest.back()) read.pending.Into(sink.Pending(), begin);
  }
  return taking;
}

}  // namespace

void WorkFileReadParts(std::size_t parts, std::size_t partBytes, bool threads) {
  g_parts = parts;
  g_partBytes = partBytes;
  g_partThreads = threads;
}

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
  const String runFile = ReportRunFile(name);
  const std::int64_t size = FileSize(runFile);
  const std::size_t partBytes = g_partBytes.load() ? g_partBytes.load() : kPartBytes;
  const std::size_t most = g_parts.load() ? g_parts.load() : std::min<std::size_t>(kParts, std::thread::hardware_concurrency());
  const std::size_t parts = size > 0 ? std::min<std::size_t>(most, static_cast<std::size_t>(size) / partBytes) : 0;
  // The parts read the file where it lies in memory, each its own stretch.
  if (parts > 1 && static_cast<std::uint64_t>(size) < UINT32_MAX) {
    if (const MappedFile mapped(runFile, static_cast<std::size_t>(size)); mapped.data) {
      const std::int32_t ends = NotedLineEnds(runFile).value_or(static_cast<std::int32_t>(std::min<std::size_t>(mapped.size / 64, INT32_MAX)));
      ReadInParts(mapped.data, mapped.data + mapped.size, parts, ends, sink);
      return true;
    }
  }
  GuiFile* file = nullptr;
  if (FileOpen(file, runFile, kFileRead | kFileText) != kFileOk) return false;
  LineReader lines(file, size);
  IntoSink into{sink};
  ReadLines(lines, into);
  FileClose(file);
  return true;
}

void CopyField(char* field, std::size_t capacity, std::string_view value) {
  std::size_t n = std::min(value.size(), capacity - 1);
  while (n > 0 && n < value.size() && (static_cast<unsigned char>(value[n]) & 0xC0) == 0x80) --n;
  value.copy(field, n);
  field[n] = '\0';
}
