// Reading the tagged lines of a work file, and the run's own folder for the work files.
#include "reports/builders/WorkFiles.h"

#include <unistd.h>

#include <filesystem>

#include "platform/gui/core/Files.h"
#include "platform/gui/core/Scaled.h"

namespace {

constexpr const char* kSubtotalFiles[] = {"qdrepca0.tmp", "qdrepca1.tmp", "qdrepcla.tmp", "qdrepca2.tmp",
                                          "qdreppay.tmp", "qdrepnum.tmp", "qdrepnm1.tmp", "qdrepnm2.tmp"};

String g_runFolder;  // null: no run holds a folder; files lie in the current directory

// A number field: GuiVal's reading, cut to a short toward zero.
short NumberOf(std::string_view value) { return GuiVal(String(value)).ToShort(); }

// Skips a dropped group section: every line up to and including the next "^".
void SkipSection(GuiFile* file) {
  String line;
  while (FileGetLine(file, line) == kFileOk)
    if (line.str() == "^") return;
}

// Applies one field line to the pending entry; false for a "U" line that drops the section.
bool ApplyField(char tag, std::string_view value, WorkFileSink& sink) {
  _REPORTLINE& e = sink.Pending();
  switch (tag) {
    case 'O': e.nState = NumberOf(value); return true;
    case 'I': e.nIndent = NumberOf(value); return true;
    case 'E': e.nRight = NumberOf(value); return true;
    case 'U': {
      const short group = NumberOf(value);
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

bool ReadWorkFile(const String& name, WorkFileSink& sink) {
  GuiFile* file = nullptr;
  if (FileOpen(file, ReportRunFile(name), kFileRead | kFileText) != kFileOk) return false;
  String line;
  while (bReportCancel.load() == 0 && FileGetLine(file, line) == kFileOk) {
    const std::string_view text = line.view();
    if (text.empty()) continue;
    if (text[0] == '^') {
      if (!sink.LineEnded()) break;
      continue;
    }
    if (!ApplyField(text[0], text.substr(1), sink)) SkipSection(file);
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
