/*
 * Packs numbered resources into one module image and unpacks it again: a header, a directory of
 * entries, then the payload bytes. The header's checksum covers all that follows it, so the
 * encoder fills in directory and payload first and the decoder compares sizes and checksum before
 * it reads an entry. Menus are a nested format of their own inside a resource's bytes. Encoders
 * throw std::invalid_argument on input the format cannot hold, while decoders return nullopt.
 */
#include "platform/dos/ModuleFormat.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace dos::module {

namespace {

// Numbers are stored low byte first, one byte at a time, so the image does not depend on the
// machine's byte order or alignment: 0x1234 becomes 34 12.
void Put16(std::byte* p, std::uint16_t v) {
  p[0] = std::byte(v & 0xFF);
  p[1] = std::byte(v >> 8);
}
void Put32(std::byte* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = std::byte((v >> (8 * i)) & 0xFF);
}
std::uint16_t Get16(const std::byte* p) {
  return static_cast<std::uint16_t>(std::to_integer<unsigned>(p[0]) |
                                    (std::to_integer<unsigned>(p[1]) << 8));
}
std::uint32_t Get32(const std::byte* p) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= std::to_integer<std::uint32_t>(p[i]) << (8 * i);
  return v;
}

// Entry n is the remainder left by the byte n after eight shifts, low bit first, which lets Crc32
// take a whole byte in each step.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> t{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    t[n] = c;
  }
  return t;
}
constexpr auto kCrcTable = MakeCrcTable();

// Writes a 16-bit item count, then each item as four 16-bit fields and its text. A submenu's list
// follows its item's text directly, and only when the style has kStyleSubmenu; without that bit a
// filled submenu is not written. ReadMenu relies on the same order.
void AppendMenu(std::vector<std::byte>& out, const std::vector<MenuItem>& items, std::size_t depth) {
  if (depth > kMaxMenuDepth) throw std::invalid_argument("menu nested too deeply");
  if (items.size() > 0xFFFF) throw std::invalid_argument("menu has too many items");
  std::byte b[8];
  Put16(b, static_cast<std::uint16_t>(items.size()));
  out.insert(out.end(), b, b + 2);
  for (const MenuItem& it : items) {
    if (it.text.size() > 0xFFFF) throw std::invalid_argument("menu item text too long");
    Put16(b, it.id);
    Put16(b + 2, it.style);
    Put16(b + 4, it.attribute);
    Put16(b + 6, static_cast<std::uint16_t>(it.text.size()));
    out.insert(out.end(), b, b + 8);
    const auto* t = reinterpret_cast<const std::byte*>(it.text.data());
    out.insert(out.end(), t, t + it.text.size());
    if (it.style & MenuItem::kStyleSubmenu) AppendMenu(out, it.submenu, depth + 1);
  }
}

// Reads one item list at pos; false on any overrun or nesting beyond the limit.
bool ReadMenu(std::span<const std::byte> in, std::size_t& pos, std::vector<MenuItem>& items,
              std::size_t depth) {
  // pos never passes in.size(), since each advance is checked first, so this unsigned subtraction
  // cannot wrap. The depth limit also bounds the recursion on damaged input.
  if (depth > kMaxMenuDepth || in.size() - pos < 2) return false;
  std::uint16_t count = Get16(in.data() + pos);
  pos += 2;
  items.reserve(count);
  for (std::uint16_t i = 0; i < count; ++i) {
    if (in.size() - pos < 8) return false;
    MenuItem it;
    it.id = Get16(in.data() + pos);
    it.style = Get16(in.data() + pos + 2);
    it.attribute = Get16(in.data() + pos + 4);
    std::size_t len = Get16(in.data() + pos + 6);
    pos += 8;
    if (in.size() - pos < len) return false;
    it.text.assign(reinterpret_cast<const char*>(in.data() + pos), len);
    pos += len;
    if ((it.style & MenuItem::kStyleSubmenu) && !ReadMenu(in, pos, it.submenu, depth + 1))
      return false;
    items.push_back(std::move(it));
  }
  return true;
}

}  // namespace

void Header::encode(std::span<std::byte, kSize> out) const {
  std::memcpy(out.data(), kMagic.data(), kMagic.size());
  Put16(out.data() + 8, version);
  Put16(out.data() + 10, 0);
  Put32(out.data() + 12, entries);
  Put32(out.data() + 16, payloadLength);
  Put32(out.data() + 20, checksum);
}

// Checks only the size and the magic; the version and the lengths are left to DecodeModule.
std::optional<Header> Header::decode(std::span<const std::byte> in) {
  if (in.size() < kSize || std::memcmp(in.data(), kMagic.data(), kMagic.size()) != 0)
    return std::nullopt;
  Header h;
  h.version = Get16(in.data() + 8);
  h.entries = Get32(in.data() + 12);
  h.payloadLength = Get32(in.data() + 16);
  h.checksum = Get32(in.data() + 20);
  return h;
}

void Entry::encode(std::span<std::byte, kSize> out) const {
  Put16(out.data(), type);
  Put16(out.data() + 2, 0);
  Put32(out.data() + 4, id);
  Put32(out.data() + 8, offset);
  Put32(out.data() + 12, length);
}

Entry Entry::decode(std::span<const std::byte, kSize> in) {
  Entry e;
  e.type = Get16(in.data());
  e.id = Get32(in.data() + 4);
  e.offset = Get32(in.data() + 8);
  e.length = Get32(in.data() + 12);
  return e;
}

std::vector<std::byte> EncodeModule(std::vector<Resource> resources) {
  std::sort(resources.begin(), resources.end(), [](const Resource& a, const Resource& b) {
    return a.type != b.type ? a.type < b.type : a.id < b.id;
  });
  // After sorting, equal keys are neighbours, so comparing adjacent pairs finds every duplicate.
  for (std::size_t i = 1; i < resources.size(); ++i)
    if (resources[i].type == resources[i - 1].type && resources[i].id == resources[i - 1].id)
      throw std::invalid_argument("resource " + std::to_string(resources[i].id) + " of type " +
                                  std::to_string(resources[i].type) + " given twice");
  std::uint64_t payload = 0;
  for (const Resource& r : resources) payload += r.data.size();
  const std::uint64_t total = Header::kSize + resources.size() * Entry::kSize + payload;
  // With the total within 32 bits, the narrowing casts of lengths, offsets and counts below lose
  // nothing.
  if (total > std::numeric_limits<std::uint32_t>::max())
    throw std::invalid_argument("module too large");

  std::vector<std::byte> image(static_cast<std::size_t>(total));
  std::size_t dir = Header::kSize;
  std::size_t data = Header::kSize + resources.size() * Entry::kSize;
  std::uint32_t offset = 0;
  for (const Resource& r : resources) {
    // Stored offsets count from the start of the payload: resources of 5 and 3 bytes get offsets 0
    // and 5, and payloadLength is 8.
    Entry e{r.type, r.id, offset, static_cast<std::uint32_t>(r.data.size())};
    e.encode(std::span<std::byte, Entry::kSize>(image.data() + dir, Entry::kSize));
    std::copy(r.data.begin(), r.data.end(), image.begin() + static_cast<std::ptrdiff_t>(data + offset));
    dir += Entry::kSize;
    offset += e.length;
  }
  Header h;
  h.entries = static_cast<std::uint32_t>(resources.size());
  h.payloadLength = static_cast<std::uint32_t>(payload);
  h.checksum = Crc32(std::span<const std::byte>(image).subspan(Header::kSize));
  h.encode(std::span<std::byte, Header::kSize>(image.data(), Header::kSize));
  return image;
}

std::optional<std::vector<Entry>> DecodeModule(std::span<const std::byte> image) {
  auto h = Header::decode(image);
  if (!h || h->version != kVersion) return std::nullopt;
  // Computed in 64 bits, because a damaged entry count times the entry size could wrap in 32 and
  // pass the size check.
  const std::uint64_t dirBytes = std::uint64_t(h->entries) * Entry::kSize;
  // The size must match exactly, so trailing bytes are refused as well as a cut file. This also
  // bounds the reserve and keeps the directory reads below inside the image.
  if (std::uint64_t(image.size()) != Header::kSize + dirBytes + h->payloadLength) return std::nullopt;
  if (Crc32(image.subspan(Header::kSize)) != h->checksum) return std::nullopt;

  std::vector<Entry> entries;
  entries.reserve(h->entries);
  const std::size_t payloadStart = Header::kSize + static_cast<std::size_t>(dirBytes);
  for (std::uint32_t i = 0; i < h->entries; ++i) {
    Entry e = Entry::decode(std::span<const std::byte, Entry::kSize>(
        image.data() + Header::kSize + std::size_t(i) * Entry::kSize, Entry::kSize));
    if (std::uint64_t(e.offset) + e.length > h->payloadLength) return std::nullopt;
    if (!entries.empty()) {
      const Entry& p = entries.back();
      // Keys must rise strictly: the lookup in Module.cpp is a binary search over this order, and
      // equal keys would make it ambiguous.
      if (e.type < p.type || (e.type == p.type && e.id <= p.id)) return std::nullopt;
    }
    // From here on the offset counts from the start of the image, so callers can cut the resource
    // straight out of it.
    e.offset += static_cast<std::uint32_t>(payloadStart);
    entries.push_back(e);
  }
  return entries;
}

std::vector<std::byte> EncodeMenu(const std::vector<MenuItem>& items) {
  std::vector<std::byte> out;
  AppendMenu(out, items, 0);
  return out;
}

std::optional<std::vector<MenuItem>> DecodeMenu(std::span<const std::byte> bytes) {
  std::vector<MenuItem> items;
  std::size_t pos = 0;
  // Bytes left over after the outermost list make the menu invalid. An empty menu is two zero
  // bytes; an empty span is refused.
  if (!ReadMenu(bytes, pos, items, 0) || pos != bytes.size()) return std::nullopt;
  return items;
}

// Starts from all ones and inverts at the end, so leading zero bytes change the result; an empty
// span gives 0.
std::uint32_t Crc32(std::span<const std::byte> bytes) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::byte b : bytes) c = kCrcTable[(c ^ std::to_integer<std::uint32_t>(b)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

}  // namespace dos::module
