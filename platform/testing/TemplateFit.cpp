/*
 * Measures dialogs under several fonts and collects what is cut off or crossed by a group box
 * line. RegisteredTemplatesThatDoNotFitAnyFace runs each face of FitFaces through
 * RegisteredTemplatesThatDoNotFit, which opens the templates one at a time and hands each dialog
 * to WhatDoesNotFit. That check compares text sizes with the available room, then walks the window
 * tree for group box lines. The face override is shared state: it must be set before a dialog is
 * opened, and it is cleared once the templates are done.
 */
#include "platform/testing/TemplateFit.h"

#include <QFontDatabase>
#include <QImage>
#include <algorithm>
#include <cstdlib>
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
  // With only Nimbus Sans installed the narrow face is Nimbus Sans; with neither, it stays
  // Liberation Sans.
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
  // With both families installed this gives five faces: the desktop's, then each family at 8 and
  // at 10 points.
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
  s << window << ": " << shown.kind << " " << shown.id << " \"" << shown.text << "\"";
  // Sizes are left out when both room figures are zero, as there is then no room to compare with.
  if (shown.room || shown.roomHeight)
    s << " needs " << shown.width << "x" << shown.height << " px, has " << shown.room << "x" << shown.roomHeight;
  return s.str();
}

namespace {

struct Box {
  LONG x0, y0, x1, y1;  // left, bottom inclusive; right, top exclusive
  // Edges that merely touch don't count: spans 0 to 10 and 10 to 20 fail the test because 10 < 10
  // is false.
  bool Meets(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};
Box BoxOf(HWND h) {
  SWP s{};
  WinQueryWindowPos(h, &s);
  return {s.x, s.y, s.x + s.cx, s.y + s.cy};
}
bool IsGroupBox(HWND h) {
  // The low five bits of a static control's style hold its type; the mask drops the other style
  // flags before comparing.
  return WinQueryClassName(h) == WC_STATIC && (WinQueryWindowULong(h, QWL_STYLE) & 0x1F) == SS_GROUPBOX;
}

// The controls of one window that a line of a group box among them runs through.
void GroupLinesThroughControls(HWND parent, const std::string& name, std::vector<Misfit>* out) {
  std::vector<HWND> kids;
  for (HWND c = WinQueryWindow(parent, QW_TOP); c; c = WinQueryWindow(c, QW_NEXT))
    if (WinQueryWindow(c, QW_PARENT) == parent && (WinQueryWindowULong(c, QWL_STYLE) & WS_VISIBLE)) kids.push_back(c);
  const std::vector<pmtest::ShownText> texts = pmtest::ShownTexts(parent);
  for (HWND g : kids) {
    if (!IsGroupBox(g)) continue;
    const Box b = BoxOf(g);
    // The top line runs through the middle of the title, if there is one.
    int mid = 0;
    for (const pmtest::ShownText& t : texts)
      if (t.hwnd == g) mid = t.height / 2;
    // y grows upward, so y1 is the top edge. With y1 = 200 and a title 16 high, mid is 8 and the
    // line's upper edge lies at 192.
    const LONG top = b.y1 - mid;
    // Bottom, top, left and right lines as strips two pixels thick. The sides stop at the lowered
    // top line, not at the window's edge.
    const Box lines[] = {{b.x0, b.y0, b.x1, b.y0 + 2}, {b.x0, top - 2, b.x1, top},
                         {b.x0, b.y0, b.x0 + 2, top}, {b.x1 - 2, b.y0, b.x1, top}};
    for (HWND c : kids) {
      if (c == g || IsGroupBox(c)) continue;
      const Box k = BoxOf(c);
      const LONG cx = (k.x0 + k.x1) / 2, cy = (k.y0 + k.y1) / 2;
      // The centre decides membership: for a box spanning x 10 to 110, a control from 100 to 130
      // has its centre at 115 and is skipped, though it overlaps the right line.
      if (cx < b.x0 || cx >= b.x1 || cy < b.y0 || cy >= b.y1) continue;  // not inside this box
      for (const Box& l : lines)
        if (l.Meets(k)) {
          pmtest::ShownText t;
          t.hwnd = c;
          t.id = WinQueryWindowUShort(c, QWS_ID);
          t.kind = "control crossed by the lines of group box " + std::to_string(WinQueryWindowUShort(g, QWS_ID));
          t.text = WinQueryWindowString(c);
          t.width = k.x1 - k.x0;
          t.height = k.y1 - k.y0;
          out->push_back(Misfit{name, t});
          // One report per control and box is enough, even where a corner meets two lines.
          break;
        }
    }
  }
  // Positions are relative to the parent, so boxes are compared only among siblings and each level
  // gets its own pass.
  for (HWND c : kids) GroupLinesThroughControls(c, name, out);
}

}  // namespace

std::vector<Misfit> WhatDoesNotFit(HWND window, const std::string& name) {
  std::vector<Misfit> out;
  for (const pmtest::ShownText& t : pmtest::ShownTexts(window)) {
    // A line's height includes a row of leading below the descent: one pixel less shows
    // every glyph whole.
    const bool across = t.width > t.room;
    // With a room height of 15, a text 16 high passes (15 > 15 is false) and one 17 high is
    // reported.
    const bool down = t.height - 1 > t.roomHeight;
    if (across || down) out.push_back(Misfit{name, t});
  }
  GroupLinesThroughControls(window, name, &out);
  return out;
}

std::vector<Misfit> RegisteredTemplatesThatDoNotFit(const FitFace& face, const std::vector<std::string>& modules,
                                                    const TemplateOpener& open) {
  WinInitialize(0);
  pmtest::EnableTestMode();
  pmtest::SetFaceOverride(face.family, face.points);
  std::vector<Misfit> out;
  for (const pmtest::TemplateEntry& e : pmtest::DialogTemplates()) {
    // An empty list lets every module through.
    if (!modules.empty() && std::find(modules.begin(), modules.end(), e.moduleName) == modules.end()) continue;
    const HWND dlg = open ? open(e) : WinLoadDlg(HWND_DESKTOP, 0, WinDefDlgProc, e.module, e.id, nullptr);
    // Also the way an opener leaves a template out: returning 0 skips it without a report.
    if (!dlg) continue;
    pmtest::ProcessEvents();  // texts bound to their mnemonics after the dialog is made
    std::ostringstream name;
    name << (e.moduleName.empty() ? "program" : e.moduleName) << " " << e.id << " \"" << e.title << "\" under "
         << face.Name();
    for (Misfit& m : WhatDoesNotFit(dlg, name.str())) out.push_back(std::move(m));
    WinDestroyWindow(dlg);
    // Lets events left by the destroyed dialog run before the next one opens.
    pmtest::ProcessEvents();
  }
  // Goes back to the desktop's face at template sizes, not to an override set before the call.
  pmtest::SetFaceOverride("", 0);
  return out;
}

std::vector<Misfit> RegisteredTemplatesThatDoNotFitAnyFace(const std::vector<std::string>& modules,
                                                           const TemplateOpener& open) {
  std::vector<Misfit> out;
  // A text that is too long under several faces is listed once for each, told apart by the face in
  // the window name.
  for (const FitFace& f : FitFaces())
    for (Misfit& m : RegisteredTemplatesThatDoNotFit(f, modules, open)) out.push_back(std::move(m));
  return out;
}

std::string Describe(const std::vector<Misfit>& misfits) {
  std::string s;
  for (const Misfit& m : misfits) s += m.Describe() + "\n";
  return s;
}

void PauseForALook() {
  const char* seconds = std::getenv("QD_LOOK");
  // atoi gives 0 for text that isn't a number, so such a value doesn't pause; "3" runs events for
  // 3000 ms.
  if (seconds && std::atoi(seconds) > 0) pmtest::ProcessEvents(std::atoi(seconds) * 1000);
}

std::filesystem::path PictureDir() {
  std::filesystem::path dir = std::filesystem::path(QD_TEST_DIR) / "pictures";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return dir;
}

std::filesystem::path SavePicture(HWND window, const std::string& name) {
  // The name is used as given, so it must be usable as a file name; PictureDir creates no
  // subfolders for it.
  const std::filesystem::path p = PictureDir() / (name + ".png");
  pmtest::SaveGrab(window, p.string());
  return p;
}

}  // namespace testing_support
