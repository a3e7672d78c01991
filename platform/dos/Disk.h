#pragma once
// Space on the filesystem that holds a path, and the mounted volumes a backup may be
// written to (the place of the system's drive letters).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace dos {

struct DiskSpace {
  std::uint64_t freeBytes = 0;   // available to this user (not counting root's reserve)
  std::uint64_t totalBytes = 0;
};

// Space of the filesystem holding path (a file or a directory); nullopt when it cannot
// be asked (missing path, no access). Callers that want the system's "0 when the query
// fails" use FreeBytes.
std::optional<DiskSpace> SpaceOf(const std::string& path);
std::uint64_t FreeBytes(const std::string& path);

struct Volume {
  std::string mountPoint;  // e.g. "/", "/media/usb"
  std::string device;      // as the mount table names it
  std::string type;        // filesystem type, e.g. "ext4", "vfat"
  DiskSpace space;
};

// Mounted filesystems that hold data: those with a size, excluding the kernel's own
// (proc, sysfs, cgroup, ...) and mounts the user cannot read, in mount-table order.
std::vector<Volume> MountedVolumes();

}  // namespace dos
