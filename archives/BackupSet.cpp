#include "archives/BackupSet.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "platform/gui/core/Date.h"
#include "platform/prf/ProfileCopy.h"
#include "shared/profile/Profile.h"

namespace archives {

namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::vector<fs::path> Entries(const fs::path& dir, bool directories) {
  std::vector<fs::path> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) {
    std::error_code typeEc;
    if (directories ? e.is_directory(typeEc) : (e.is_regular_file(typeEc) && !e.is_symlink(typeEc)))
      out.push_back(e.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

bool IsDataDirectoryName(const std::string& name) { return Lower(name).rfind("folio.", 0) == 0; }
bool IsProfileName(const std::string& name) {
  const std::string l = Lower(name);
  return l.size() > 4 && l.compare(l.size() - 4, 4, ".ini") == 0;
}
bool IsJournalName(const std::string& name) {
  for (const char* tail : {"-wal", "-shm", "-journal"}) {
    const std::string t(tail);
    if (name.size() > t.size() && name.compare(name.size() - t.size(), t.size(), t) == 0) return true;
  }
  return false;
}

const char* kIndexApp = "Archives";
const char* kIndexKey = "NextIndex";

}  // namespace

void SetStamp::encode(unsigned char (&out)[kSize]) const {
  const std::int16_t v[5] = {year, month, day, hour, minute};
  for (int i = 0; i < 5; ++i) {
    const auto u = static_cast<std::uint16_t>(v[i]);
    out[2 * i] = static_cast<unsigned char>(u & 0xFF);
    out[2 * i + 1] = static_cast<unsigned char>(u >> 8);
  }
}

std::optional<SetStamp> SetStamp::decode(const std::string& bytes) {
  if (bytes.size() != kSize) return std::nullopt;
  std::int16_t v[5];
  for (int i = 0; i < 5; ++i)
    v[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[2 * i])) |
                                     static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[2 * i + 1])) << 8);
  return SetStamp{v[0], v[1], v[2], v[3], v[4]};
}

SetStamp SetStamp::Of(double moment) {
  return SetStamp{static_cast<std::int16_t>(GuiYear(moment)), static_cast<std::int16_t>(GuiMonth(moment)),
                  static_cast<std::int16_t>(GuiDay(moment)), static_cast<std::int16_t>(GuiHour(moment)),
                  static_cast<std::int16_t>(GuiMinute(moment))};
}

fs::path BackupRoot(const fs::path& drive) { return drive / "qd322.bak"; }
fs::path SetDirectory(const fs::path& root, int set) { return root / std::to_string(set); }
fs::path StampFile(const fs::path& root, int set) { return root / ("index." + std::to_string(set)); }
fs::path ArchiveName(const fs::path& root, int set) { return SetDirectory(root, set) / std::to_string(set); }
fs::path ArchiveFile(const fs::path& root, int set) {
  return SetDirectory(root, set) / (std::to_string(set) + ".zip");
}

int NextSet(const fs::path& root) {
  ProfileHandle ini{String((root / "archives.ini").string().c_str())};
  unsigned char b[2] = {};
  if (!ini || PrfGetStruct(ini.get(), kIndexApp, kIndexKey, b, 2, 1) != 0) return kFirstSet;
  const auto n = static_cast<std::int16_t>(static_cast<std::uint16_t>(b[0] | b[1] << 8));
  return n >= kFirstSet && n <= kLastSet ? n : kFirstSet;
}

bool NextSetWrite(const fs::path& root, int next) {
  ProfileHandle ini{String((root / "archives.ini").string().c_str())};
  const auto u = static_cast<std::uint16_t>(next);
  const unsigned char b[2] = {static_cast<unsigned char>(u & 0xFF), static_cast<unsigned char>(u >> 8)};
  return ini && PrfPutStruct(ini.get(), kIndexApp, kIndexKey, b, 2, 1) == 0;
}

std::vector<SetInfo> ListSets(const fs::path& root) {
  std::vector<SetInfo> out;
  for (int n = kFirstSet; n <= kLastSet; ++n) {
    std::ifstream in(StampFile(root, n), std::ios::binary);
    if (!in) continue;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto stamp = SetStamp::decode(bytes);
    if (!stamp) continue;
    std::error_code ec;
    out.push_back(SetInfo{n, *stamp, fs::exists(ArchiveFile(root, n), ec)});
  }
  return out;
}

bool RemoveSet(const fs::path& root, int set, std::string* failedStep) {
  std::error_code ec;
  auto step = [&](const char* name, bool ok) {
    if (!ok && failedStep) *failedStep = name;
    return ok;
  };
  if (fs::exists(StampFile(root, set), ec) && !step("index", fs::remove(StampFile(root, set), ec))) return false;
  if (fs::exists(ArchiveFile(root, set), ec) && !step("zip", fs::remove(ArchiveFile(root, set), ec))) return false;
  if (fs::exists(SetDirectory(root, set), ec)) {
    fs::remove_all(SetDirectory(root, set), ec);
    if (!step("path", !ec)) return false;
  }
  return true;
}

fs::path InstallationDirectory() {
  std::error_code ec;
  return fs::current_path(ec);
}

std::vector<fs::path> ProfileFiles(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const fs::path& p : Entries(dir, false))
    if (IsProfileName(p.filename().string())) out.push_back(p);
  return out;
}

std::vector<fs::path> DataDirectories(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const fs::path& p : Entries(dir, true))
    if (IsDataDirectoryName(p.filename().string())) out.push_back(p);
  return out;
}

std::vector<fs::path> DataFiles(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const fs::path& p : Entries(dir, false))
    if (!IsJournalName(p.filename().string())) out.push_back(p);
  return out;
}

std::uint64_t BackupEstimate(const fs::path& install) {
  std::uint64_t total = 0;
  for (const fs::path& d : DataDirectories(install))
    for (const fs::path& f : DataFiles(d)) {
      std::error_code ec;
      const auto size = fs::file_size(f, ec);
      if (!ec) total += size;
    }
  return total;
}

bool CopyDataFile(const fs::path& from, const fs::path& to, CopyInto into) {
  if (prf::IsProfileFile(from.string()))
    return prf::CopyProfile(from.string(), to.string(),
                            into == CopyInto::kSet ? prf::CopyTarget::kFresh : prf::CopyTarget::kInUse);
  std::error_code ec;
  fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
  return !ec;
}

bool RestorablePath(const fs::path& relative) {
  if (relative.empty() || relative.is_absolute() || relative.has_root_name()) return false;
  std::vector<std::string> parts;
  for (const auto& p : relative) {
    const std::string s = p.string();
    if (s.empty() || s == "." || s == "..") return false;
    parts.push_back(s);
  }
  if (parts.size() == 1) return IsProfileName(parts[0]);
  return parts.size() == 2 && IsDataDirectoryName(parts[0]) && !IsJournalName(parts[1]);
}

}  // namespace archives
