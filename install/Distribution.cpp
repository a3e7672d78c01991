// Where each name of the installer's lists lies in the build's installation image and where
// it goes in the destination. The lists keep the old system's names so that the run's steps
// and the gauge stay as they are; this is the one place that knows the image's layout.
#include <algorithm>
#include <array>

#include "install/Install.h"

namespace {

bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}
std::string Base(const std::string& name) { return name.substr(0, name.rfind('.')); }

// The libraries of the suite, each one shared library of the image.
constexpr std::array kLibraries = {"qdstore.dll",   "qdcommon.dll",   "qdabacore.dll",  "qdposting.dll",
                                   "qddialogs.dll", "qdreports.dll",  "qdbalances.dll", "qdprint.dll",
                                   "isamhigh.dll",  "isamlow.dll",    "qdupgradea.dll", "qdupgradeb.dll",
                                   "qdupgradec.dll"};
// The texts the user opens from the desktop, kept apart from the modules: every program's
// first start copies share/quondar/ into its installation directory.
constexpr std::array kTextFiles = {"read.me", "whats.new", "problem.txt"};

// A program the build does not make yet is like the runtime modules that have no
// counterpart: nothing to copy.
bool Built(const std::string& program) {
  const std::string list = std::string(",") + QD_BUILT_PROGRAMS + ",";
  return list.find("," + program + ",") != std::string::npos;
}

}  // namespace

std::vector<DistributionFile> DistributionFiles(const std::string& name) {
  if (EndsWith(name, ".exe")) {
    if (!Built(Base(name))) return {};
    return {{"bin/" + Base(name), "bin/" + Base(name)}};
  }
  if (std::find(kLibraries.begin(), kLibraries.end(), name) != kLibraries.end()) {
    const std::string lib = "lib/lib" + Base(name) + ".so";
    return {{lib, lib}};
  }
  if (std::find(kTextFiles.begin(), kTextFiles.end(), name) != kTextFiles.end())
    return {{"share/doc/quondar/" + name, name}};
  // The exchange rates are the user's own: no file of rates comes with the suite, since the
  // currency dialog's import would put its rates over the user's.
  if (name == "exchange.txt") return {};
  if (name == "du_vodu.dll") return {{"share/quondar/" + name, name}};
  // The image holds the one language module the build makes; each language's name gets it.
  if (name.starts_with("qd_") && EndsWith(name, ".dll")) return {{"share/quondar/qd_str.dll", name}};
  if (name.starts_with("Icons\\")) {
    const std::string icon = "Icons/" + name.substr(6);
    return {{"share/quondar/" + icon, icon}};
  }
  return {};
}

std::string InstalledName(const std::string& name) {
  const auto files = DistributionFiles(name);
  return files.empty() ? std::string() : files.front().target;
}
