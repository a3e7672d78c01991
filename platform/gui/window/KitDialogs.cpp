// The kit's standard file dialog and its font enumeration.
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <deque>
#include <mutex>

#include "platform/gui/window/guikit.h"
#include "platform/pm/Internal.h"
#include "platform/pm/pmtest.h"

namespace {
std::mutex g_mu;
String g_lastStart;  // the initial name of the latest file dialog, for tests
std::deque<String>& Answers() {
  static std::deque<String> a;
  return a;
}

// The fonts as font texts, made once: the faces in ascending order, each with its sizes.
const std::vector<std::string>& Fonts() {
  static std::vector<std::string> fonts = [] {
    std::vector<std::string> out;
    QStringList families = QFontDatabase::families();
    // The faces the suite's fonts name, which the window system maps to installed ones.
    const QStringList suite = {"Helv", "Courier", "System Proportional", "System VIO"};
    families.append(suite);
    families.sort(Qt::CaseSensitive);
    families.removeDuplicates();
    for (const QString& f : families) {
      if (QFontDatabase::isPrivateFamily(f)) continue;
      QList<int> sizes = suite.contains(f) || QFontDatabase::isSmoothlyScalable(f) ? QFontDatabase::standardSizes() : QFontDatabase::pointSizes(f);
      if (sizes.isEmpty()) sizes = QFontDatabase::standardSizes();
      std::sort(sizes.begin(), sizes.end());
      sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
      for (int s : sizes) out.push_back(std::to_string(s) + "." + f.toStdString());
    }
    return out;
  }();
  return fonts;
}

// A test driving the program from another process names the file the next file dialog
// chooses, as one in this process queues it ("filedialog <path>").
const bool g_remoteFileDialog = [] {
  pmtest::RegisterRemoteQuery("filedialog", [](const std::vector<std::string>& args) {
    if (args.empty()) return std::string("error no file");
    GuiTestQueueFileDialog(String(args[0].c_str()));
    return std::string("ok");
  });
  return true;
}();
}  // namespace

void GuiTestQueueFileDialog(const String& answer) {
  std::lock_guard lock(g_mu);
  Answers().push_back(answer);
}

String GuiTestLastFileDialogStart() {
  std::lock_guard lock(g_mu);
  return g_lastStart;
}

void GuiTestDropFileDialogAnswers() {
  std::lock_guard lock(g_mu);
  Answers().clear();
}

String GuiFileDialog(_WINDOW* owner, const String& title, const String& initial, GuiFileMode mode) {
  {
    std::lock_guard lock(g_mu);
    g_lastStart = initial;
    if (!Answers().empty()) {
      String a = Answers().front();
      Answers().pop_front();
      if (a.IsNull()) return String();
      return String(QFileInfo(QString::fromUtf8(a.c_str())).absoluteFilePath().toUtf8().constData());
    }
  }
  QString platform = QGuiApplication::platformName();
  if (platform == "offscreen" || platform == "minimal" || pm::detail::TestMode()) return String();
  HWND ownerHwnd = owner ? owner->Handle() : 0;
  // The dialog runs on the window thread, as every window does; a worker's call waits for it.
  return pm::detail::OnGui([&]() -> String {
    QWidget* parent = nullptr;
    if (pm::detail::Wnd* w = pm::detail::Find(ownerHwnd)) parent = w->widget.data();
    // The initial name may be a pattern ("*.CSV") or a file; backslash paths are the suite's.
    QString start = QString::fromUtf8(initial.c_str()).replace('\\', '/');
    if (mode == GuiFileMode::Folder) {
      const QString chosen = QFileDialog::getExistingDirectory(parent, QString::fromUtf8(title.c_str()),
                                                               start.isEmpty() ? QDir::homePath() : start);
      return chosen.isEmpty() ? String() : String(QFileInfo(chosen).absoluteFilePath().toUtf8().constData());
    }
    QString dir = QDir::currentPath(), name = start, filter;
    QFileInfo fi(start);
    if (!start.isEmpty() && fi.path() != ".") {
      dir = fi.isAbsolute() ? fi.path() : QDir::current().filePath(fi.path());
      name = fi.fileName();
    }
    if (name.contains('*') || name.contains('?')) {
      filter = name + ";;*";
      name.clear();
    }
    QFileDialog dlg(parent, QString::fromUtf8(title.c_str()), dir, filter);
    dlg.setAcceptMode(mode == GuiFileMode::SaveAs ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(mode == GuiFileMode::SaveAs ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!name.isEmpty()) dlg.selectFile(name);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return String();
    return String(QFileInfo(dlg.selectedFiles().first()).absoluteFilePath().toUtf8().constData());
  });
}

int GuiFontCount() {
  return pm::detail::OnGui([] { return static_cast<int>(Fonts().size()); });
}

String GuiEnumFonts(int index) {
  return pm::detail::OnGui([&]() -> String {
    const auto& f = Fonts();
    if (index < 0 || index >= static_cast<int>(f.size())) return String();
    return String(f[static_cast<std::size_t>(index)].c_str());
  });
}
