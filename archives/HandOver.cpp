// Profiles of an older release taken over by ours. An OS/2 binary profile is read in place
// and never written: a value stored through it lasts only in this process's memory, so a
// backup's set number or date stored there would be gone at the next start.
#include <string>
#include <utility>
#include <vector>

#include "archives/BackupSet.h"
#include "platform/dos/FaultCount.h"
#include "platform/prf/BinaryProfile.h"
#include "shared/profile/Profile.h"

namespace archives {

namespace {

// The names of an application's key list (app nullptr: of the application list) as the
// profile layer hands them out, "a\0b\0\0", byte for byte.
std::vector<std::string> Names(HINI ini, const char* app) {
  ULONG size = 0;
  if (!PrfQueryProfileSize(ini, app, nullptr, &size) || size == 0) return {};
  std::string list(size, '\0');
  if (!PrfQueryProfileData(ini, app, nullptr, list.data(), &size)) return {};
  list.resize(size);
  std::vector<std::string> out;
  for (std::size_t at = 0; at < list.size() && list[at] != '\0';) {
    const std::size_t end = std::min(list.find('\0', at), list.size());
    out.push_back(list.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

// Every application of from, each key with its value, into the new profile at to in from's
// order and in one update: a profile of ours lists in the order of first writes, so it then
// lists them as from does.
bool CopyEntries(HINI from, const fs::path& to) {
  ProfileHandle made{String(to.string().c_str())};
  if (!made || !PrfBeginUpdate(made.get())) return false;
  bool ok = true;
  for (const std::string& app : Names(from, nullptr)) {
    std::vector<std::pair<std::string, std::string>> items;
    for (const std::string& key : Names(from, app.c_str())) {
      ULONG size = 0;
      ok = ok && PrfQueryProfileSize(from, app.c_str(), key.c_str(), &size);
      std::string value(ok ? size : 0, '\0');
      ok = ok && PrfQueryProfileData(from, app.c_str(), key.c_str(), value.data(), &size) && size == value.size();
      items.emplace_back(key, std::move(value));
    }
    ok = ok && PrfWriteProfileDataMany(made.get(), app.c_str(), items);
  }
  return PrfEndUpdate(made.get(), ok) && ok;
}

// The profile's values (as this process reads them) go into a profile of ours beside it,
// which then takes its place; the old file is kept as kept. Each is on disk before the one
// rename: a stop leaves the old file or ours, and every program reads either alike.
bool ProfileOurs(const fs::path& profile, const fs::path& kept) {
  if (!prf::IsBinaryProfileFile(profile.string())) return true;
  const fs::path made = fs::path(profile).replace_extension(".new");
  std::error_code ec;
  const auto removeMade = [&] {
    for (const char* tail : {"", "-wal", "-shm", "-journal"}) fs::remove(made.string() + tail, ec);
  };
  removeMade();
  bool ok;
  {
    ProfileHandle old{String(profile.string().c_str())};
    ok = old && dos::FaultBeforeWrite() == 0 && CopyFileBytes(profile, kept) && CopyEntries(old.get(), made) &&
         !fs::exists(made.string() + "-wal", ec) && Flush(kept) && Flush(made);
  }
  if (!ok) {
    removeMade();
    return false;
  }
  fs::rename(made, profile, ec);
  return !ec && Flush(profile.has_parent_path() ? profile.parent_path() : fs::path("."));
}

}  // namespace

fs::path HubProfile(const fs::path& install) { return install / "qdhub.ini"; }

bool RootProfileOurs(const fs::path& root) { return ProfileOurs(RootProfile(root), root / "archives.os2"); }

bool HubProfileOurs(const fs::path& install) { return ProfileOurs(HubProfile(install), install / "qdhub.os2"); }

}  // namespace archives
