// A program saving transfers between two accounts of a card, or opening them as a book does,
// beside other programs doing the same; started by the transfer tests.
//   save <card> <from> <to> <count> <id> [<stopAt> <write>]: <count> saves as the editor
//     makes them (RecordWrite with the mirror, then AccountSum from the earlier date); every
//     fourth rewrites one of its own earlier transfers (another amount, day and memo). With
//     <stopAt>, the program is stopped before write <write> counted from the start of save
//     <stopAt>. Prints, each line flushed, "begin <i> <handle, 0 for a new one>" before a save
//     and, after it, "saved <i> <handle> <mirror> <amount> <year> <month> <day> <cleared> <memo>"
//     or "failed <i> <code>".
//   open <card> <a> <b>: opens both accounts as a book opens one (the set, then
//     AccountStoppedSaveFinish) until the file "stop" exists; prints "opens <n>".
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "platform/dos/FaultCount.h"
#include "store/Balances.h"
#include "store/RecordFile.h"
#include "store/RecordWrite.h"

namespace {

struct Args {
  short card, from, to;
  int count, id, stopAt = -1;
  std::uint64_t stopWrite = 0;
};

void Say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

void SumFrom(short file, AInfo* info, ProfileCache ini, const Args& a, const _REC& from) {
  _REC f = from;
  f.hAccount = a.from;
  AccountSum(file, info, ini, a.card, &f);
}

int Save(const Args& a) {
  ProfileCache ini = 0;
  short file = 0;
  AInfo info{};
  if (RecordOpenFile(&file, &info, &ini, a.card, a.from) != 0) return 1;
  std::mt19937 random(static_cast<unsigned>(a.id) * 7919u + 13u);
  std::vector<_REC> mine;
  for (int i = 0; i < a.count; ++i) {
    if (i == a.stopAt) dos::FaultArm(a.stopWrite);
    const bool rewrite = i % 4 == 3 && !mine.empty();
    _REC* earlier = rewrite ? &mine[random() % mine.size()] : nullptr;
    _REC r;
    if (earlier != nullptr) r = *earlier;
    r.hAccount = a.from;
    r.hLinkAcct = a.to;
    r.hCat = kMaxRecordHandle + a.to;
    r.sYear = 2024;
    r.sMonth = static_cast<short>(1 + random() % 12);
    r.sDay = static_cast<short>(1 + random() % 28);
    r.bCleared = static_cast<short>(random() % 2);
    RecSetText(r.szAmount, String(std::to_string(static_cast<int>(random() % 10001) - 5000)));
    RecSetText(r.szPayee, String("p" + std::to_string(a.id)));
    const std::string memo = "p" + std::to_string(a.id) + " s" + std::to_string(i);
    RecSetText(r.szMemo, String(memo));
    const _REC before = earlier != nullptr ? *earlier : r;
    Say("begin " + std::to_string(i) + " " + std::to_string(r.lhRec));
    if (short rc = RecordWrite(file, &info, ini, a.card, &r, 1)) {
      Say("failed " + std::to_string(i) + " " + std::to_string(rc));
      continue;
    }
    Say("saved " + std::to_string(i) + " " + std::to_string(r.lhRec) + " " + std::to_string(r.lhLink) + " " +
        GuiStrTrim(RecText(r.szAmount)).str() + " " + std::to_string(r.sYear) + " " + std::to_string(r.sMonth) +
        " " + std::to_string(r.sDay) + " " + std::to_string(r.bCleared) + " " + memo);
    SumFrom(file, &info, ini, a, std::tie(before.sYear, before.sMonth, before.sDay) < std::tie(r.sYear, r.sMonth, r.sDay) ? before : r);
    if (earlier != nullptr) *earlier = r;
    else mine.push_back(r);
  }
  CLOSEINDEXFILE(file);
  PrfClose(static_cast<HINI>(ini));
  return 0;
}

int Open(short card, short a, short b) {
  long opens = 0;
  do {
    for (short account : {a, b}) {
      ProfileCache ini = 0;
      short file = 0;
      AInfo info{};
      if (RecordOpenFile(&file, &info, &ini, card, account) == 0) {
        AccountStoppedSaveFinish(file, &info, &ini, card, account);
        CLOSEINDEXFILE(file);
      }
      if (ini != 0) PrfClose(static_cast<HINI>(ini));
      ++opens;
    }
  } while (!std::filesystem::exists("stop"));
  Say("opens " + std::to_string(opens));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) return 2;
  const std::string mode = argv[1];
  const auto arg = [&](int i) { return std::atoi(argv[i]); };
  if (mode == "open") return Open(static_cast<short>(arg(2)), static_cast<short>(arg(3)), static_cast<short>(arg(4)));
  if (mode != "save" || (argc != 7 && argc != 9)) return 2;
  Args a{static_cast<short>(arg(2)), static_cast<short>(arg(3)), static_cast<short>(arg(4)), arg(5), arg(6)};
  if (argc == 9) {
    a.stopAt = arg(7);
    a.stopWrite = static_cast<std::uint64_t>(arg(8));
  }
  return Save(a);
}
