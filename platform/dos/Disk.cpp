/*
 * Asks the system for the space of a filesystem and lists the mounts that can hold data. The
 * listing walks the process's own mount table and puts each candidate through the same space
 * query, leaving out those that fail it or have no size. A failed query gives an empty optional
 * or, through FreeBytes, 0.
 */
#include "platform/dos/Disk.h"

#include <cstdio>
#include <filesystem>
#include <set>

#include <mntent.h>
#include <sys/statvfs.h>

namespace dos {

std::optional<DiskSpace> SpaceOf(const std::string& path) {
  struct statvfs st {};
  if (path.empty() || ::statvfs(path.c_str(), &st) != 0) return std::nullopt;
  DiskSpace s;
  // The block counts are in units of f_frsize, and are widened to 64 bits before the
  // multiplication.
  s.freeBytes = static_cast<std::uint64_t>(st.f_bavail) * st.f_frsize;
  s.totalBytes = static_cast<std::uint64_t>(st.f_blocks) * st.f_frsize;
  return s;
}

std::uint64_t FreeBytes(const std::string& path) {
  auto s = SpaceOf(path);
  return s ? s->freeBytes : 0;
}

std::vector<Volume> MountedVolumes() {
  // Kernel and virtual filesystems that never hold user data.
  static const std::set<std::string> kSkip = {
      "proc", "sysfs", "devpts", "devtmpfs", "cgroup", "cgroup2", "securityfs", "pstore",
      "debugfs", "tracefs", "configfs", "fusectl", "mqueue", "hugetlbfs", "bpf", "autofs",
      "binfmt_misc", "efivarfs", "rpc_pipefs", "nsfs", "overlay_internal", "selinuxfs"};
  std::vector<Volume> out;
  std::set<std::string> seen;
  FILE* f = ::setmntent("/proc/self/mounts", "re");
  if (!f) return out;
  while (struct mntent* m = ::getmntent(f)) {
    if (kSkip.count(m->mnt_type) || !seen.insert(m->mnt_dir).second) continue;
    auto space = SpaceOf(m->mnt_dir);
    if (!space || space->totalBytes == 0) continue;
    out.push_back(Volume{m->mnt_dir, m->mnt_fsname, m->mnt_type, *space});
  }
  ::endmntent(f);
  return out;
}

}  // namespace dos
