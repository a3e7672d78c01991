// The restore run: a set brought back in the form it was written in. A zipped set is
// unpacked into a staging directory first; from there, as from a copied set, only files
// that belong in the installation (profiles at the top, files of "folio.*" directories)
// are copied into it, so no path in an archive can reach outside the installation.
#include <algorithm>

#include "archives/Runner.h"
#include "archives/Runs.h"
#include "store/ErrorLog.h"
#include "store/Frame.h"
#include "store/LanguageText.h"

namespace archives {

namespace {

bool Fail(const RunLog& log, std::int32_t text, const std::string& what) {
  errorlog(String(("RestoreRun : " + what).c_str()));
  log.failure(text);
  return false;
}

struct Staging {
  fs::path dir;
  ~Staging() {
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
  }
};

// The name of a staged file inside the installation. An archive written with paths as the
// system gives them holds the installation's own path (without its root) before the name.
fs::path InstallationName(const fs::path& staged, const fs::path& from, const fs::path& install) {
  std::error_code ec;
  const fs::path rel = fs::relative(staged, from, ec);
  const fs::path inside = install.relative_path();
  auto r = rel.begin();
  for (auto i = inside.begin(); i != inside.end(); ++i, ++r)
    if (r == rel.end() || *r != *i) return rel;
  fs::path rest;
  for (; r != rel.end(); ++r) rest /= *r;
  return rest;
}

bool CopyBack(const fs::path& from, const fs::path& install, const RunLog& log) {
  std::error_code ec;
  std::vector<fs::path> files;
  for (auto it = fs::recursive_directory_iterator(from, ec); it != fs::recursive_directory_iterator(); it.increment(ec))
    if (it->is_regular_file(ec) && !it->is_symlink(ec)) files.push_back(it->path());
  std::sort(files.begin(), files.end());
  for (const fs::path& f : files) {
    const fs::path name = InstallationName(f, from, install);
    if (!RestorablePath(name)) {
      log.line(StrFromTable(kTextLeftOut).str() + ": " + name.string());
      continue;
    }
    const fs::path target = install / name;
    if (!fs::is_directory(target.parent_path(), ec)) {
      log.line(StrFromTable(kTextMakingFolder).str() + ".." + target.parent_path().string());
      fs::create_directories(target.parent_path(), ec);
      if (!fs::is_directory(target.parent_path(), ec)) return Fail(log, kTextNoFolder, "create " + target.parent_path().string());
    }
    if (!CopyDataFile(f, target, CopyInto::kInstallation)) return Fail(log, kTextStepFailed, "copy " + f.string());
  }
  return true;
}

}  // namespace

bool RestoreRun(const RestorePlan& plan, const RunLog& log) {
  const fs::path root = BackupRoot(plan.drive);
  const fs::path setDir = SetDirectory(root, plan.set);
  std::error_code ec;
  if (plan.set < kFirstSet || plan.set > kLastSet || !fs::is_directory(setDir, ec))
    return Fail(log, kTextNoSet, "no set " + setDir.string());
  log.line(StrFromTable(kTextRestoring).str() + "..");
  if (!fs::exists(ArchiveFile(root, plan.set), ec)) return CopyBack(setDir, plan.install, log);
  Staging stage{root / ("restore." + std::to_string(plan.set))};
  fs::remove_all(stage.dir, ec);
  fs::create_directories(stage.dir, ec);
  if (!fs::is_directory(stage.dir, ec)) return Fail(log, kTextNoFolder, "create " + stage.dir.string());
  const int code = RunCommand(plan.unzipProgram, {"-o", ArchiveName(root, plan.set).string(), "-d", stage.dir.string()},
                              stage.dir.string(), log.line);
  if (code != 0) return Fail(log, kTextStepFailed, plan.unzipProgram + " = " + std::to_string(code));
  return CopyBack(stage.dir, plan.install, log);
}

}  // namespace archives
