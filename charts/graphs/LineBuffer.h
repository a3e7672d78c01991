#pragma once
// The build's detail line texts, kept in a few large blocks rather than one allocation a
// line: each text NUL-terminated where it was put, and never moved, so the pointers handed
// out stay good until the buffer is emptied, or for as long as the holder of its blocks
// lives (the list keeps that holder and shows the texts where they lie).
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/pm/pmtypes.h"

class LineBuffer {
 public:
  static constexpr std::size_t kBlock = 256 * 1024;
  LineBuffer() = default;
  explicit LineBuffer(std::size_t block) : block_(block) {}

  // A copy of text with its handle; a text longer than a block gets a block of its own.
  void Add(std::string_view text, ULONG handle);
  std::size_t Size() const { return lines_.size(); }
  bool Empty() const { return lines_.empty(); }
  std::string_view Text(std::size_t i) const { return lines_[i].text; }
  const char* CText(std::size_t i) const { return lines_[i].text.data(); }
  ULONG Handle(std::size_t i) const { return lines_[i].handle; }
  std::size_t Blocks() const { return blocks_.size(); }
  // Every text and block freed.
  void Clear();
  // The blocks handed over, in a holder that frees them when its last owner lets it go; the
  // buffer is then empty, and the texts stay where they are.
  std::shared_ptr<const void> Release();

 private:
  struct Line {
    std::string_view text;  // inside a block, a NUL after it
    ULONG handle;
  };
  std::size_t block_ = kBlock;
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t used_ = 0, room_ = 0;  // of the last block
  std::vector<Line> lines_;
};
