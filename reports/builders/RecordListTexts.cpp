// A pass's record lists, their texts made when asked for.
#include "reports/builders/RecordListTexts.h"

#include <charconv>
#include <utility>

std::uint32_t RecordListTexts::NewList(std::string before) {
  const std::uint32_t list = lists_++;
  if (!before.empty()) before_.emplace(list, std::move(before));
  return list;
}

void RecordListTexts::File(std::uint32_t list, short account, std::int32_t handle) {
  if (records_.empty() || records_.back().handle != handle || records_.back().account != account)
    records_.push_back(Record{handle, account, static_cast<std::uint32_t>(filings_.size())});
  filings_.push_back(list);
}

void RecordListTexts::Group() const {
  // A counting sort by list keeps each list's filings in their order.
  starts_.assign(static_cast<std::size_t>(lists_) + 1, 0);
  for (const std::uint32_t list : filings_) ++starts_[list + 1];
  for (std::size_t i = 1; i < starts_.size(); ++i) starts_[i] += starts_[i - 1];
  byList_.resize(filings_.size());
  std::vector<std::uint32_t> next(starts_.begin(), starts_.end() - 1);
  for (std::size_t r = 0; r < records_.size(); ++r) {
    const std::size_t end = r + 1 < records_.size() ? records_[r + 1].first : filings_.size();
    for (std::size_t f = records_[r].first; f < end; ++f) byList_[next[filings_[f]]++] = static_cast<std::uint32_t>(r);
  }
  grouped_ = filings_.size();
}

namespace {

std::size_t Places(std::int64_t n) {
  std::size_t places = n < 0 ? 2 : 1;
  for (n = n < 0 ? -(n / 10) : n / 10; n != 0; n /= 10) ++places;
  return places;
}

}  // namespace

std::string RecordListTexts::Make(std::uint32_t list) const {
  std::lock_guard lock(m_);
  if (grouped_ != filings_.size() || starts_.size() != static_cast<std::size_t>(lists_) + 1) Group();
  std::string text;
  if (const auto b = before_.find(list); b != before_.end()) text = b->second;
  const std::uint32_t from = starts_[list], to = starts_[list + 1];
  // Made at its size: a held list keeps the room it was made in.
  std::size_t size = text.size() + 1;
  for (std::uint32_t i = from; i < to; ++i) {
    const Record& r = records_[byList_[i]];
    size += Places(r.account) + 1 + Places(r.handle);
  }
  size += to - from;  // the tabs, one too many when the list starts empty
  text.reserve(size);
  // A tab, 6 places of the account, the comma and 11 of the handle at most.
  char entry[24];
  for (std::uint32_t i = from; i < to; ++i) {
    const Record& r = records_[byList_[i]];
    // The first entry of a list goes without its tab.
    std::size_t n = text.empty() ? 0 : 1;
    entry[0] = '\t';
    n = static_cast<std::size_t>(std::to_chars(entry + n, entry + 8, r.account).ptr - entry);
    entry[n++] = ',';
    n = static_cast<std::size_t>(std::to_chars(entry + n, entry + sizeof entry, r.handle).ptr - entry);
    text.append(entry, n);
  }
  text += '\0';
  return text;
}
