#include "store/AccountWriteLock.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <map>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "platform/dos/File.h"
#include "store/Frame.h"
#include "store/RecordRead.h"

namespace {

// Between the records (below 2^31 bytes) and the share byte of the file layer.
constexpr std::uint64_t kWriterByte = 0xC0000000ull;

struct Held {
  std::unique_ptr<dos::File> file;  // null: the account has no data file yet
  int count = 0;
};

// Per thread: two threads of one program are two writers, as two programs are.
std::map<std::pair<short, short>, Held>& Table() {
  thread_local std::map<std::pair<short, short>, Held> table;
  return table;
}

bool Take(short hFolder, short hAccount, int waitMs) {
  auto& table = Table();
  const auto key = std::make_pair(hFolder, hAccount);
  if (auto it = table.find(key); it != table.end()) {
    ++it->second.count;
    return true;
  }
  const std::string path = AccountDataFile(hFolder, hAccount).str();
  std::unique_ptr<dos::File> file;
  const int opened = dos::File::Open(path, dos::Share::kShared, &file);
  if (opened == ENOENT) {
    table[key] = Held{nullptr, 1};
    return true;
  }
  if (opened != 0) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  auto pause = std::chrono::microseconds(100);
  for (;;) {
    const int rc = file->lock(kWriterByte, 1);
    if (rc == 0) break;
    if (rc != EAGAIN || std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::microseconds(2000));
  }
  table[key] = Held{std::move(file), 1};
  return true;
}

void Give(short hFolder, short hAccount) {
  auto& table = Table();
  auto it = table.find(std::make_pair(hFolder, hAccount));
  if (it == table.end() || --it->second.count > 0) return;
  table.erase(it);  // closing the open drops its lock
}

}  // namespace

AccountWriteLock::AccountWriteLock(short hFolder, std::initializer_list<short> accounts, int waitMs)
    : folder_(hFolder) {
  std::vector<short> wanted;
  for (short a : accounts)
    if (a >= 1 && std::find(wanted.begin(), wanted.end(), a) == wanted.end()) wanted.push_back(a);
  std::sort(wanted.begin(), wanted.end());
  std::size_t n = 0;
  for (short a : wanted) {
    if (n == 2 || !Take(hFolder, a, waitMs)) {
      held_ = false;
      break;
    }
    taken_[n++] = a;
  }
}

AccountWriteLock::~AccountWriteLock() {
  for (int i = 1; i >= 0; --i)
    if (taken_[i] >= 1) Give(folder_, taken_[i]);
}
