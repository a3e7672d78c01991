// The libraries a program or library of the image loads: the NEEDED entries of its ELF
// dynamic section, which the system's loader follows. The file is only read, never run, and
// every offset in it is checked against its size: a damaged file names nothing.
#include <elf.h>

#include <bit>
#include <cstring>
#include <fstream>
#include <string_view>

#include "install/Install.h"

namespace {

// Pieces of one file read where its headers point, each checked against the file's size.
class ElfFile {
 public:
  explicit ElfFile(const std::string& path) : in_(path, std::ios::binary | std::ios::ate) {
    if (in_) size_ = static_cast<std::uint64_t>(in_.tellg());
  }
  template <class T>
  bool read(std::uint64_t offset, T* out) {
    return bytes(offset, sizeof(T), reinterpret_cast<char*>(out));
  }
  bool text(std::uint64_t offset, std::uint64_t length, std::string* out) {
    if (length > size_) return false;
    out->resize(length);
    return bytes(offset, length, out->data());
  }

 private:
  bool bytes(std::uint64_t offset, std::uint64_t length, char* out) {
    if (!in_ || offset > size_ || size_ - offset < length) return false;
    in_.seekg(static_cast<std::streamoff>(offset));
    return static_cast<bool>(in_.read(out, static_cast<std::streamsize>(length)));
  }
  std::ifstream in_;
  std::uint64_t size_ = 0;
};

// One ELF class: its header, section header and dynamic entry types.
template <class Ehdr, class Shdr, class Dyn>
std::vector<std::string> Needed(ElfFile& file) {
  Ehdr header;
  if (!file.read(0, &header) || header.e_shentsize != sizeof(Shdr)) return {};
  auto section = [&](std::uint64_t index, Shdr* out) {
    return index < header.e_shnum && file.read(header.e_shoff + index * sizeof(Shdr), out);
  };
  Shdr dynamic;
  std::uint64_t i = 0;
  for (; i < header.e_shnum; ++i)
    if (section(i, &dynamic) && dynamic.sh_type == SHT_DYNAMIC) break;
  Shdr strings;
  std::string table;
  if (i == header.e_shnum || !section(dynamic.sh_link, &strings) ||
      !file.text(strings.sh_offset, strings.sh_size, &table))
    return {};
  std::vector<std::string> out;
  for (std::uint64_t at = 0; at + sizeof(Dyn) <= dynamic.sh_size; at += sizeof(Dyn)) {
    Dyn entry;
    if (!file.read(dynamic.sh_offset + at, &entry) || entry.d_tag == DT_NULL) break;
    if (entry.d_tag != DT_NEEDED || entry.d_un.d_val >= table.size()) continue;
    const std::string_view rest = std::string_view(table).substr(entry.d_un.d_val);
    const auto end = rest.find('\0');
    if (end != std::string_view::npos && end > 0) out.emplace_back(rest.substr(0, end));
  }
  return out;
}

}  // namespace

std::vector<std::string> NeededLibraries(const std::string& path) {
  ElfFile file(path);
  unsigned char ident[EI_NIDENT];
  if (!file.read(0, &ident) || std::memcmp(ident, ELFMAG, SELFMAG) != 0) return {};
  // Only files of this machine's byte order are read: the loader takes no other.
  if ((ident[EI_DATA] == ELFDATA2LSB) != (std::endian::native == std::endian::little)) return {};
  if (ident[EI_CLASS] == ELFCLASS64) return Needed<Elf64_Ehdr, Elf64_Shdr, Elf64_Dyn>(file);
  if (ident[EI_CLASS] == ELFCLASS32) return Needed<Elf32_Ehdr, Elf32_Shdr, Elf32_Dyn>(file);
  return {};
}
