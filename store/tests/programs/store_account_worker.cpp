// One program of several working on one account at once, started by the shared-account tests.
//   write <card> <account> <count> <id>: writes <count> new records through RecordWrite and
//     now and then rewrites one of them (new memo and amount); prints "failed <code>" for
//     every write that failed and, at the end, "rec <handle> <amount> <cleared> <memo>" for
//     each record as this program last committed it.
//   walk <card> <account>: walks every index of the set from start to end, again and again,
//     until the file "stop" exists; prints "walks <n> errors <n>" and a line per error.
//   sum <card> <account>: runs AccountSum from the first date in a loop until "stop"
//     exists, then once more; prints "sums <n> failed <n>".
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/gui/core/Date.h"
#include "store/Balances.h"
#include "store/RecordFile.h"
#include "store/RecordIo.h"
#include "store/RecordWrite.h"

namespace {

bool Stopped() { return std::filesystem::exists("stop"); }

int Write(short file, AInfo* info, ProfileCache ini, short card, short account, int count, int id) {
  std::mt19937 random(static_cast<unsigned>(id) * 7919u + 1u);
  // Every writer steps its clock a day on every hundred records, on one schedule: the three
  // search the same handle candidates at the same time, yet no search grows long.
  int step = 0;
  GuiSetClock([&step] { return GuiDateTime(2026, 1, 1, 12) + step / 100; });
  struct Mine {
    _REC rec;
    int version = 0;
  };
  std::vector<Mine> mine;
  for (int i = 0; i < count; ++i) {
    step = i;
    _REC r;
    r.hAccount = account;
    r.sYear = static_cast<short>(2020 + random() % 5);
    r.sMonth = static_cast<short>(1 + random() % 12);
    r.sDay = static_cast<short>(1 + random() % 28);
    r.bCleared = static_cast<short>(random() % 2);
    RecSetText(r.szAmount, String(std::to_string(static_cast<int>(random() % 10001) - 5000)));
    RecSetText(r.szPayee, String("w" + std::to_string(id)));
    RecSetText(r.szMemo, String("w" + std::to_string(id) + " r" + std::to_string(i) + " v0"));
    if (short rc = RecordWrite(file, info, ini, card, &r, 0)) {
      std::printf("failed %d\n", rc);
      continue;
    }
    mine.push_back({r, 0});
    if (i % 7 == 6) {
      // A change of an earlier record, as the editor saves it.
      Mine& m = mine[random() % mine.size()];
      _REC changed = m.rec;
      ++m.version;
      RecSetText(changed.szMemo, String("w" + std::to_string(id) + " r" + std::to_string(i) + " v" +
                                        std::to_string(m.version)));
      RecSetText(changed.szAmount, String(std::to_string(static_cast<int>(random() % 10001) - 5000)));
      if (short rc = RecordWrite(file, info, ini, card, &changed, 0)) {
        std::printf("failed %d\n", rc);
        continue;
      }
      m.rec = changed;
    }
  }
  for (const Mine& m : mine)
    std::printf("rec %d %s %d %s\n", m.rec.lhRec, GuiStrTrim(RecText(m.rec.szAmount)).str().c_str(), m.rec.bCleared,
                GuiStrTrim(RecText(m.rec.szMemo)).str().c_str());
  return 0;
}

int Walk(short file, AInfo* info) {
  std::vector<short> files{file};
  for (int i = 0; i < info->sKeys; ++i) files.push_back(info->key[i].sFile);
  long walks = 0, errors = 0;
  do {
    for (short f : files) {
      recio::Buffer b = recio::Blank();
      short rc = recio::Before(f, b, 0);
      while (rc == 0) rc = recio::Fwd(f, b);
      if (rc != isamhigh::kEndOfIndex) {
        ++errors;
        std::printf("error %d in file %d\n", rc, f);
      }
    }
    ++walks;
  } while (!Stopped());
  std::printf("walks %ld errors %ld\n", walks, errors);
  return 0;
}

int Sum(short file, AInfo* info, ProfileCache ini, short card, short account) {
  long sums = 0, failed = 0;
  _REC from;
  from.hAccount = account;
  for (bool last = false;; ) {
    last = Stopped();
    if (short rc = AccountSum(file, info, ini, card, &from)) {
      ++failed;
      std::printf("sum failed %d\n", rc);
    }
    ++sums;
    if (last) break;
  }
  std::printf("sums %ld failed %ld\n", sums, failed);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  const std::string mode = argv[1];
  const short card = static_cast<short>(std::atoi(argv[2]));
  const short account = static_cast<short>(std::atoi(argv[3]));
  ProfileCache ini = 0;
  short file = 0;
  AInfo info{};
  if (RecordOpenFile(&file, &info, &ini, card, account) != 0) return 1;
  int rc = 2;
  if (mode == "write" && argc == 6)
    rc = Write(file, &info, ini, card, account, std::atoi(argv[4]), std::atoi(argv[5]));
  else if (mode == "walk")
    rc = Walk(file, &info);
  else if (mode == "sum")
    rc = Sum(file, &info, ini, card, account);
  CLOSEINDEXFILE(file);
  PrfClose(static_cast<HINI>(ini));
  return rc;
}
