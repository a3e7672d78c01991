#pragma once
// What every fuzz driver shares: the seed files of a reader, the number of inputs a run makes,
// and the mutation that makes them. The mutation is seeded: a run makes the same inputs every
// time (QD_FUZZ_SEED gives another sequence), so a report repeats. Before each input is read it
// is written to fuzz-<reader>.last beside the tests, so that the input of a crash is at hand;
// QD_FUZZ_REPLAY=<file> reads that one file alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fuzz {

namespace fs = std::filesystem;

// The inputs of a run: QD_FUZZ_RUNS, else the given number.
inline int Runs(int fallback) {
  const char* v = std::getenv("QD_FUZZ_RUNS");
  const int n = v ? std::atoi(v) : 0;
  return n > 0 ? n : fallback;
}

inline std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The seed files of a reader (fuzz/seeds/<reader>/*), in name order.
inline std::vector<std::string> Seeds(const std::string& reader) {
  std::vector<fs::path> paths;
  const fs::path dir = fs::path(QD_FUZZ_SEEDS) / reader;
  if (fs::is_directory(dir))
    for (const auto& e : fs::directory_iterator(dir))
      if (e.is_regular_file()) paths.push_back(e.path());
  std::sort(paths.begin(), paths.end());
  std::vector<std::string> out;
  for (const auto& p : paths) out.push_back(ReadAll(p));
  return out;
}

// The parts of an input that stand for several files or stored values: split at each 0x1E
// byte (the seeds of such readers are written so).
inline std::vector<std::string> Parts(const std::string& input) {
  std::vector<std::string> out;
  std::size_t from = 0;
  for (;;) {
    const auto at = input.find('\x1e', from);
    out.push_back(input.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) return out;
    from = at + 1;
  }
}

// Byte strings the readers turn on: numbers at the edges of 16 and 32 bits and of doubles,
// dates that are none, separators, QIF and OFX markers, the bytes of other code pages.
inline const std::vector<std::string>& Tokens() {
  static const std::vector<std::string> t = {
      "0", "-", "-1", "1", "9", "12abc", "1,000", "5-", "1e5", "1e308", "-1e308", "nan", "inf", "32767", "32768",
      "-32768", "-32769", "65535", "65536", "2147483647", "2147483648", "-2147483648", "4294967296",
      "99999999999", "99999999999999999999999", "0.5", "1.5", ".", ",", "/", "13", "00", "99", "30", "31", "2/30",
      "13/01/2024", "2024-13-01", "02/29/2023", " ", "\t", "\r", "\n", "\r\n", "\0", "\xff", "\x80", "\xe9",
      "\xc3\xa9", "\xef\xbb\xbf", "^", "!Type:Bank", "!Type:CCard", "!Type:Cat", "!Type:Class", "!Account", "!Option:",
      "D", "T", "N", "P", "M", "L", "S", "$", "C", "<STMTTRN>", "</STMTTRN>", "<TRNAMT>", "<DTPOSTED>",
      "CHARSET:1252", "OFXHEADER:100", "<", ">", "&amp;", "#", "~", "\\", "..", "[", "]", ":",
  };
  return t;
}

class Mutator {
 public:
  explicit Mutator(std::vector<std::string> seeds, std::uint32_t seed = 0)
      : seeds_(std::move(seeds)), rng_(seed ? seed : Seed()) {
    if (seeds_.empty()) seeds_.push_back(std::string());
  }
  // The next input: a seed, changed one to eight times.
  std::string Next() {
    std::string s = seeds_[Pick(seeds_.size())];
    const int changes = 1 + static_cast<int>(Pick(8));
    for (int i = 0; i < changes; ++i) Change(s);
    if (s.size() > kLongest) s.resize(kLongest);
    return s;
  }

 private:
  static constexpr std::size_t kLongest = 64 * 1024;
  static std::uint32_t Seed() {
    const char* v = std::getenv("QD_FUZZ_SEED");
    return v ? static_cast<std::uint32_t>(std::strtoul(v, nullptr, 10)) : 94u;
  }
  std::size_t Pick(std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }
  // A place in s, weighted towards the start of a line.
  std::size_t Place(const std::string& s) {
    if (s.empty()) return 0;
    std::size_t at = Pick(s.size() + 1);
    if (Pick(2) == 0) {
      const auto nl = s.rfind('\n', at == 0 ? 0 : at - 1);
      at = nl == std::string::npos ? 0 : nl + 1;
    }
    return at;
  }
  void Change(std::string& s) {
    const auto& tokens = Tokens();
    switch (Pick(10)) {
      case 0:  // a byte flipped
        if (!s.empty()) s[Pick(s.size())] ^= static_cast<char>(1u << Pick(8));
        break;
      case 1:  // a byte of any value
        s.insert(s.begin() + static_cast<std::ptrdiff_t>(Pick(s.size() + 1)), static_cast<char>(Pick(256)));
        break;
      case 2:
      case 3:  // a token put in
        s.insert(Place(s), tokens[Pick(tokens.size())]);
        break;
      case 4: {  // a run of digits replaced by a token
        std::vector<std::size_t> starts;
        for (std::size_t i = 0; i < s.size(); ++i)
          if (std::isdigit(static_cast<unsigned char>(s[i])) && (i == 0 || !std::isdigit(static_cast<unsigned char>(s[i - 1]))))
            starts.push_back(i);
        if (starts.empty()) break;
        const std::size_t b = starts[Pick(starts.size())];
        std::size_t e = b;
        while (e < s.size() && std::isdigit(static_cast<unsigned char>(s[e]))) ++e;
        s.replace(b, e - b, tokens[Pick(tokens.size())]);
        break;
      }
      case 5: {  // a range taken out
        if (s.empty()) break;
        const std::size_t b = Pick(s.size()), n = 1 + Pick(std::min<std::size_t>(64, s.size() - b));
        s.erase(b, n);
        break;
      }
      case 6: {  // a range repeated
        if (s.empty()) break;
        const std::size_t b = Pick(s.size()), n = 1 + Pick(std::min<std::size_t>(256, s.size() - b));
        const std::string part = s.substr(b, n);
        const int times = 1 + static_cast<int>(Pick(4));
        for (int i = 0; i < times; ++i) s.insert(b, part);
        break;
      }
      case 7: {  // a line taken out or doubled
        const std::size_t b = Place(s);
        const std::size_t e = s.find('\n', b);
        const std::string line = s.substr(b, e == std::string::npos ? std::string::npos : e - b + 1);
        if (Pick(2) == 0) s.erase(b, line.size());
        else s.insert(b, line);
        break;
      }
      case 8: {  // spliced with another seed
        const std::string& o = seeds_[Pick(seeds_.size())];
        s = s.substr(0, Pick(s.size() + 1)) + o.substr(Pick(o.size() + 1));
        break;
      }
      default:  // cut short
        s.resize(Pick(s.size() + 1));
        break;
    }
  }
  std::vector<std::string> seeds_;
  std::mt19937 rng_;
};

// Runs read over the reader's inputs: the seeds themselves first, then the mutated ones;
// QD_FUZZ_REPLAY reads that file alone. What read notes (a value it let through that the
// format never writes, say) is counted by its note and printed at the end: a finding to
// report, not a failure; the failures are the sanitizers' reports and the test's own checks.
class Findings {
 public:
  void Note(const std::string& what) { ++counts_[what]; }
  ~Findings() {
    for (const auto& [what, n] : counts_) std::printf("finding: %s (%d times)\n", what.c_str(), n);
  }

 private:
  std::map<std::string, int> counts_;
};

inline void Run(const std::string& reader, int runs, const std::function<void(const std::string&)>& read) {
  if (const char* replay = std::getenv("QD_FUZZ_REPLAY")) {
    read(ReadAll(replay));
    return;
  }
  const std::vector<std::string> seeds = Seeds(reader);
  ASSERT_FALSE(seeds.empty()) << "no seed files for " << reader;
  const fs::path last = fs::path(QD_TEST_DIR) / ("fuzz-" + reader + ".last");
  auto one = [&](const std::string& input) {
    { std::ofstream(last, std::ios::binary | std::ios::trunc) << input; }
    read(input);
  };
  for (const std::string& s : seeds) one(s);
  Mutator m(seeds);
  for (int i = 0; i < runs && !::testing::Test::HasFatalFailure(); ++i) one(m.Next());
  std::printf("%s: %zu seeds and %d inputs read\n", reader.c_str(), seeds.size(), runs);
}

}  // namespace fuzz
