#pragma once
// Whether the texts of windows fit their controls: every static text, group box title,
// push button, check box and radio button label, measured in its own font against its
// rectangle. Program and library tests run it over their dialog templates, under the
// desktop's face and under a wider and a narrower face at two sizes, and save pictures of
// their windows under the tests' output.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/pm/pmtest.h"
#include "platform/pm/pmwin.h"

namespace testing_support {

// A face to run the windows under: family "" is the desktop's own, points 0 the size each
// template's font names.
struct FitFace {
  std::string family;
  int points = 0;
  std::string Name() const;  // "desktop face", "DejaVu Sans 10"
};

// The desktop's face at the templates' sizes, then a wider face (DejaVu Sans) and a
// narrower one (Liberation Sans, else Nimbus Sans) at 8 and 10 points, those installed.
std::vector<FitFace> FitFaces();

// Every face of FitFaces() that is not installed, by name (empty when all are).
std::vector<std::string> MissingFitFaces();

// A text that does not fit, said for a test's failure message.
struct Misfit {
  std::string window;  // "qdbalances 3006 \"Balance Forecast\" under DejaVu Sans 10"
  pmtest::ShownText shown;
  std::string Describe() const;
};

// Every text of the window (and of its descendants) that its control cuts, and every
// control inside a group box that one of the box's lines runs through (kind "crossed by
// group box <id>").
std::vector<Misfit> WhatDoesNotFit(HWND window, const std::string& name = "");

// How a template is opened for the check: the default opens it headless with the default
// dialog procedure, owner the desktop, so that the template's own texts are shown. A test
// may open a template its own way (with its real procedure and data) and return the
// dialog, or 0 to leave that template out.
using TemplateOpener = std::function<HWND(const pmtest::TemplateEntry&)>;

// Opens every dialog template registered in this process (those of the named modules, all
// when modules is empty) under the face, checks it (WhatDoesNotFit), destroys it, and
// returns everything that does not fit. Call it after the libraries' start-up (GuiInitDLLs, or their
// start functions) so that their templates are registered.
std::vector<Misfit> RegisteredTemplatesThatDoNotFit(const FitFace& face,
                                                    const std::vector<std::string>& modules = {},
                                                    const TemplateOpener& open = {});

// The same under every face of FitFaces(); the face is put back afterwards.
std::vector<Misfit> RegisteredTemplatesThatDoNotFitAnyFace(const std::vector<std::string>& modules = {},
                                                           const TemplateOpener& open = {});

// All misfits one per line, for a failure message.
std::string Describe(const std::vector<Misfit>& misfits);

// For a look on a real display: with QD_LOOK=<seconds> in the environment, lets the windows
// run that long (a test calls it while its window is up); at once otherwise.
void PauseForALook();

// Where tests write pictures of windows: <build>/tests/pictures (made when missing).
std::filesystem::path PictureDir();
// Writes a picture of the window as drawn now to PictureDir()/<name>.png; its path.
std::filesystem::path SavePicture(HWND window, const std::string& name);

}  // namespace testing_support
