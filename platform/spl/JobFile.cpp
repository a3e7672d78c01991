// The file of a PDF job that names none: found by title and time in the documents folder.
#include "platform/spl/JobFile.h"

#include <QFile>
#include <QStandardPaths>
#include <QString>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

#include "platform/spl/pmspl.h"

namespace fs = std::filesystem;

namespace {

constexpr int kTitleLength = 80;     // characters: the name stays well under the file system's limit
constexpr int kMostCopies = 9999;    // " (9999)": beyond that the folder is taken to be unusable
std::time_t fixedTime = 0;           // tests: the jobs' time, 0 for the clock's

std::string Stamp() {
  const std::time_t now = fixedTime != 0 ? fixedTime : std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H%M%S", &local);
  return text;
}

// The folders a job may go to, the documents folder first.
std::vector<fs::path> Folders() {
  std::vector<fs::path> out;
  const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  std::error_code ec;
  if (!docs.isEmpty()) {
    const fs::path p(QFile::encodeName(docs).toStdString());
    fs::create_directories(p, ec);
    if (fs::is_directory(p, ec)) out.push_back(p);
  }
  out.push_back(fs::current_path(ec));
  return out;
}

}  // namespace

std::string SplPdfFolder() {
  const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  std::error_code ec;
  return docs.isEmpty() ? fs::current_path(ec).string() : QFile::encodeName(docs).toStdString();
}

namespace spl_detail {

std::string FileTitle(const std::string& title) {
  QString t = QString::fromUtf8(title);  // bytes that are no UTF-8 become U+FFFD
  QString safe;
  for (int i = 0; i < t.size(); ++i) {
    const QChar c = t.at(i);
    if (c == u'/' || c == u'\\' || c.category() == QChar::Other_Control) safe += u'_';
    else safe += c;
  }
  while (!safe.isEmpty() && (safe.front() == u'.' || safe.front().isSpace())) safe.remove(0, 1);
  if (safe.size() > kTitleLength) {
    int cut = kTitleLength;
    if (safe.at(cut - 1).isHighSurrogate()) --cut;  // never half a character
    safe.truncate(cut);
  }
  safe = safe.trimmed();
  if (safe.isEmpty()) safe = QStringLiteral("Print job");
  return safe.toStdString();
}

std::string ReserveJobFile(const std::string& title) {
  const std::string base = FileTitle(title) + " " + Stamp();
  for (const fs::path& folder : Folders()) {
    for (int n = 1; n <= kMostCopies; ++n) {
      const std::string name = base + (n > 1 ? " (" + std::to_string(n) + ")" : std::string()) + ".pdf";
      const std::string path = (folder / name).string();
      // Created exclusively: a file of the same name, or another job's, is never written over.
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
      if (fd >= 0) {
        ::close(fd);
        return path;
      }
      if (errno != EEXIST) break;  // this folder takes no file: the next one
    }
  }
  return {};
}

}  // namespace spl_detail

void SplTestFixJobTime(std::time_t t) { fixedTime = t; }
