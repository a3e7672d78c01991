/*
 * Copies each text to the end of the last block and records where it lies; a full block stays put
 * while new ones are added, so no text moves.
 */
#include "charts/graphs/LineBuffer.h"

#include <algorithm>
#include <cstring>

void LineBuffer::Add(std::string_view text, ULONG handle) {
  const std::size_t need = text.size() + 1;
  // With 10 bytes left, a 10-character text needs 11 with its NUL and opens a new block.
  if (blocks_.empty() || room_ - used_ < need) {
    room_ = std::max(block_, need);
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(room_));
    used_ = 0;
  }
  char* at = blocks_.back().get() + used_;
  if (!text.empty()) std::memcpy(at, text.data(), text.size());
  at[text.size()] = '\0';
  used_ += need;
  lines_.push_back({std::string_view(at, text.size()), handle});
}

void LineBuffer::Clear() {
  std::vector<Line>().swap(lines_);
  std::vector<std::unique_ptr<char[]>>().swap(blocks_);
  used_ = room_ = 0;
}

std::shared_ptr<const void> LineBuffer::Release() {
  auto held = std::make_shared<const std::vector<std::unique_ptr<char[]>>>(std::move(blocks_));
  Clear();
  return held;
}
