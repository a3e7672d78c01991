#include "platform/testing/TemplateFit.h"

#include <QFontDatabase>
#include <QImage>
#include <algorithm>
#include <sstream>

namespace testing_support {
namespace {

bool Installed(const std::string& family) {
  WinInitialize(0);
  return QFontDatabase::hasFamily(QString::fromStdString(family));
}

// The faces of the check, in order: the desktop's, the wide one, the first narrow one
// that is installed (its name is kept when none is, so that it is reported missing).
std::vector<std::string> Families() {
  std::vector<std::string> f{"DejaVu Sans"};
  std::string narrow = "Liberation Sans";
  if (!Installed(narrow) && Installed("Nimbus Sans")) narrow = "Nimbus Sans";
  f.push_back(narrow);
  return f;
}

}  // namespace

std::string FitFace::Name() const {
  if (family.empty()) return points ? "desktop face " + std::to_string(points) : "desktop face";
  return points ? family + " " + std::to_string(points) : family;
}

std::vector<FitFace> FitFaces() {
  std::vector<FitFace> faces{{"", 0}};
  for (const std::string& f : Families())
    if (Installed(f))
      for (int points : {8, 10}) faces.push_back({f, points});
  return faces;
}

std::vector<std::string> MissingFitFaces() {
  std::vector<std::string> missing;
  for (const std::string& f : Families())
    if (!Installed(f)) missing.push_back(f);
  return missing;
}

std::string Misfit::Describe() const {
  std::ostringstream s;
  s << window << ": " << shown.kind << " " << shown.id << " \"" << shown.text << "\" needs " << shown.width << "x"
    << shown.height << " px, has " << shown.room << "x" << shown.roomHeight;
  return s.str();
}

std::vector<Misfit> TextsThatDoNotFit(HWND window, const std::string& name) {
  std::vector<Misfit> out;
  for (const pmtest::ShownText& t : pmtest::ShownTexts(window)) {
    // A line's height includes a row of leading below the descent: one pixel less shows
    // every glyph whole.
    const bool across = t.width > t.room;
    const bool down = t.height - 1 > t.roomHeight;
    if (across || down) out.push_back(Misfit{name, t});
  }
  return out;
}

std::vector<Misfit> RegisteredTemplatesThatDoNotFit(const FitFace& face, const std::vector<std::string>& modules,
                                                    const TemplateOpener& open) {
  WinInitialize(0);
  pmtest::EnableTestMode();
  pmtest::SetFaceOverride(face.family, face.points);
  std::vector<Misfit> out;
  for (const pmtest::TemplateEntry& e : pmtest::DialogTemplates()) {
    if (!modules.empty() && std::find(modules.begin(), modules.end(), e.moduleName) == modules.end()) continue;
    const HWND dlg = open ? open(e) : WinLoadDlg(HWND_DESKTOP, 0, WinDefDlgProc, e.module, e.id, nullptr);
    if (!dlg) continue;
    pmtest::ProcessEvents();  // texts bound to their mnemonics after the dialog is made
    std::ostringstream name;
    name << (e.moduleName.empty() ? "program" : e.moduleName) << " " << e.id << " \"" << e.title << "\" under "
         << face.Name();
    for (Misfit& m : TextsThatDoNotFit(dlg, name.str())) out.push_back(std::move(m));
    WinDestroyWindow(dlg);
    pmtest::ProcessEvents();
  }
  pmtest::SetFaceOverride("", 0);
  return out;
}

std::vector<Misfit> RegisteredTemplatesThatDoNotFitAnyFace(const std::vector<std::string>& modules,
                                                           const TemplateOpener& open) {
  std::vector<Misfit> out;
  for (const FitFace& f : FitFaces())
    for (Misfit& m : RegisteredTemplatesThatDoNotFit(f, modules, open)) out.push_back(std::move(m));
  return out;
}

std::string Describe(const std::vector<Misfit>& misfits) {
  std::string s;
  for (const Misfit& m : misfits) s += m.Describe() + "\n";
  return s;
}

std::filesystem::path PictureDir() {
  std::filesystem::path dir = std::filesystem::path(QD_TEST_DIR) / "pictures";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir;
}

std::filesystem::path SavePicture(HWND window, const std::string& name) {
  const std::filesystem::path p = PictureDir() / (name + ".png");
  pmtest::SaveGrab(window, p.string());
  return p;
}

}  // namespace testing_support
