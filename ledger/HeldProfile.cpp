/*
 * Reuses an open profile handle while the name still leads to the same absolute path, device and
 * inode, and otherwise closes it and opens anew.
 */
#include "ledger/HeldProfile.h"

#include <sys/stat.h>

#include <filesystem>

#include "platform/dos/File.h"
#include "shared/profile/Profile.h"

namespace {

bool FileIdentity(const std::string& path, dev_t* device, ino_t* inode) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  *device = st.st_dev;
  *inode = st.st_ino;
  return true;
}

}  // namespace

HINI HeldOpen(HeldProfile& held, const String& name) {
  std::error_code ec;
  const std::string path = std::filesystem::absolute(dos::NativePath(name.str()), ec).string();
  dev_t device = 0;
  ino_t inode = 0;
  const bool found = !ec && FileIdentity(path, &device, &inode);
  if (held.ini != 0 && found && held.path == path && held.device == device && held.inode == inode) return held.ini;
  if (held.ini != 0) PrfClose(held.ini);
  // Cleared before the open, so that a failed one leaves no closed handle to be returned or closed
  // again.
  held = HeldProfile{};
  const HINI ini = PrfOpen(name);
  if (ini == 0) return 0;
  held.ini = ini;
  // Without an identity the path stays empty, matches no later call, and the next use opens again.
  if (!ec && FileIdentity(path, &held.device, &held.inode)) held.path = path;
  return ini;
}
