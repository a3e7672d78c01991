// The household's card (bench/CardLoad.h: 100,000 transactions, one in ten split, one in
// twenty a transfer, four accounts, one of them in a foreign currency) moved as a user moves
// it through the QIF converter's window, the window open (headless): exported whole into one
// file (Accounts, Regular, Deleted, Classes and Categories ticked), then imported whole into a
// new card each round (the same boxes), timed from the Import button to the run's end. Beside
// it in each round, the floor: the store's batch write of the same records (every account's,
// each split transaction followed by its lines, transfers as plain records) into a new card.
// Printed: each round's import, floor and ratio, their medians, and the load average.
// QD_CONVERT_HOUSEHOLD: another number of transactions; QD_CONVERT_ROUNDS: of rounds (3);
// QD_CONVERT_KEEP=path: the exported file copied there.
#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bench/BareWalk.h"
#include "bench/CardLoad.h"
#include "bench/convert/WindowSteps.h"
#include "convert/Convert.h"
#include "platform/gui/window/Window.h"
#include "platform/pm/pmtest.h"
#include "shared/profile/Profile.h"
#include "store/AccountSet.h"
#include "store/Accounts.h"
#include "store/Categories.h"
#include "store/Folders.h"
#include "store/RecordBatch.h"
#include "store/RecordLists.h"
#include "store/RecordRead.h"

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

int Count(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && std::atoi(v) > 0 ? std::atoi(v) : fallback;
}

using convert_bench::Idle;
using convert_bench::Press;
using convert_bench::Pump;

// The converter on its arguments, steps run in its window's loop, then the window closed.
void RunConverter(const std::vector<std::string>& args, const std::function<void(HWND)>& steps) {
  pmtest::QueueDialogAction([steps](HWND w) {
    steps(w);
    Pump(Idle);
    WinSendMsg(w, WM_COMMAND, kCancel, MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
  });
  std::vector<std::string> words = {"qdconvert"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& s : words) argv.push_back(s.data());
  argv.push_back(nullptr);
  ConvertMain(static_cast<int>(words.size()), argv.data());
}

void Boxes(HWND w, const std::string& file) {
  for (USHORT id : {kOptMemorized, kOptPostdated, kOptDesigns, kOptReverse}) WinCheckButton(w, id, 0);
  for (USHORT id : {kOptRegular, kOptDeleted, kOptClasses, kOptCategories}) WinCheckButton(w, id, 1);
  WinSetDlgItemText(w, kFileField, file.c_str());
  pmtest::ProcessEvents(20);
}

short NewCard(const std::string& name) {
  _FOLDER folder;
  folder.szFolder = String(name);
  ProfileHandle folders;
  FolderWrite(folders.cache(), &folder);
  std::filesystem::create_directory("folio." + std::to_string(folder.hFolder));
  return folder.hFolder;
}

struct Account {
  _ACCOUNT account;
  std::vector<_REC> records;  // tops in date order, each followed by its split lines
};

std::vector<Account> CardRecords(const bench_card::Household& h) {
  std::vector<Account> out;
  ProfileHandle card;
  for (const short number : {h.current, h.savings, h.visa, h.euro}) {
    Account a;
    a.account.hAccount = number;
    AccountRead(card.cache(), bench_card::kCard, &a.account);
    AccountSet set(card.cache(), bench_card::kCard, number);
    std::vector<_REC> all;
    _REC r;
    short started = 0;
    while (RecordsListFwd(set.file(), set.info(), bench_card::kCard, &r, &started) == 0) all.push_back(r);
    std::map<std::int32_t, std::vector<_REC>> lines;
    for (const _REC& rec : all)
      if (rec.lhParent > 0) lines[rec.lhParent].push_back(rec);
    for (const _REC& rec : all) {
      if (rec.lhParent > 0) continue;
      a.records.push_back(rec);
      for (const _REC& line : lines[rec.lhRec]) a.records.push_back(line);
    }
    out.push_back(std::move(a));
  }
  return out;
}

// The floor: the records into a new card's accounts of the same names through RecordBatch.
double BatchWrite(const std::vector<Account>& accounts, short card) {
  ProfileHandle cache;
  std::vector<short> into;
  for (const Account& a : accounts) {
    _ACCOUNT made;
    made.szAccount = a.account.szAccount;
    made.sType = a.account.sType;
    AccountWrite(cache.cache(), card, &made);
    into.push_back(made.hAccount);
  }
  const auto start = Clock::now();
  for (std::size_t i = 0; i < accounts.size(); ++i) {
    AccountSet set(cache.cache(), card, into[i]);
    RecordBatch batch(set.file(), set.info(), set.profile(), card, into[i]);
    std::int32_t parent = 0;
    for (_REC r : accounts[i].records) {
      r.hAccount = into[i];
      r.lhRec = 0;
      r.hLinkAcct = 0;
      r.lhLink = 0;
      if (r.hCat >= kTransferCategoryBase) r.hCat = 0;
      if (r.lhParent > 0) r.lhParent = parent;
      batch.Write(&r, 0);
      if (r.lhParent == 0) parent = r.lhRec;
    }
  }
  return Seconds(Clock::now() - start);
}

// The card's records, and of them the transfers whose counterpart points back at them.
std::size_t Records(short card, std::size_t* paired) {
  std::size_t n = 0;
  *paired = 0;
  ProfileHandle cache;
  _ACCOUNT a;
  short started = 0;
  String keys;
  while (AccountsList(cache.cache(), card, &a, &started, &keys, 1) == 0) {
    AccountSet set(cache.cache(), card, a.hAccount);
    _REC r;
    short walk = 0;
    while (RecordsListFwd(set.file(), set.info(), card, &r, &walk) == 0) {
      ++n;
      if (r.hLinkAcct < 1) continue;
      AccountSet other(cache.cache(), card, r.hLinkAcct);
      _REC mirror;
      mirror.lhRec = r.lhLink;
      if (other.IsOpen() && RecordRead(other.file(), other.info(), card, &mirror) == 0 && mirror.hLinkAcct == a.hAccount &&
          mirror.lhLink == r.lhRec)
        ++*paired;
    }
  }
  return n;
}

double LoadAverage() {
  double load = 0;
  if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf", &load) != 1) load = 0;
    std::fclose(f);
  }
  return load;
}

}  // namespace

int main() {
  const int transactions = Count("QD_CONVERT_HOUSEHOLD", 100000), rounds = Count("QD_CONVERT_ROUNDS", 3);
  testing_support::TempHome& home = bench_card::Open("qdconvert", "QIF Converter");
  CategorySetQuestionHook([](const String&, const String&) { return false; });
  bench_card::HouseholdPlan plan;
  plan.transactions = transactions;
  const bench_card::Household h = bench_card::LoadHousehold(plan);
  const std::vector<Account> accounts = CardRecords(h);
  std::size_t paired = 0;
  const std::size_t records = Records(bench_card::kCard, &paired);
  std::printf("household card of %d transactions: %zu records in 4 accounts (%zu transfers paired), written in %.1f s\n",
              transactions, records, paired, h.seconds);
  std::fflush(stdout);
  const std::string file = home.file("card.qif").string();
  const std::string list = std::to_string(h.current) + "," + std::to_string(h.savings) + "," + std::to_string(h.visa) +
                           "," + std::to_string(h.euro);
  RunConverter({"1", "2", list}, [&](HWND w) {
    WinCheckButton(w, kOptAccounts, 1);
    Boxes(w, file);
    Press(w, kExport);
  });
  std::printf("exported: %ju bytes\n", static_cast<std::uintmax_t>(std::filesystem::file_size(file)));
  std::fflush(stdout);
  if (const char* keep = std::getenv("QD_CONVERT_KEEP")) std::filesystem::copy_file(file, keep, std::filesystem::copy_options::overwrite_existing);
  std::vector<double> imports, floors, ratios;
  for (int round = 0; round < rounds; ++round) {
    const double load = LoadAverage();
    const short floorCard = NewCard("Floor " + std::to_string(round));
    const double floor = BatchWrite(accounts, floorCard);
    const short into = NewCard("Imported " + std::to_string(round));
    Clock::time_point start;
    RunConverter({std::to_string(into), "1", "0"}, [&](HWND w) {
      Boxes(w, file);
      Press(w, kOptAccounts);
      // The first register's transfers meet accounts whose registers come later: when they are
      // listed in the Link Errors window (and paired as those registers come), the user closes it.
      pmtest::QueueDialogAction([](HWND window) { WinSendMsg(window, WM_COMMAND, 2004, MPFROM2SHORT(CMDSRC_MENU, FALSE)); });
      start = Clock::now();
      Press(w, kImport);
      Pump(Idle);
    });
    const double import = Seconds(Clock::now() - start);
    // Where the converter pairs them itself, no window shows: the closing is let go.
    pmtest::DropQueuedAnswers();
    std::size_t pairs = 0;
    const std::size_t imported = Records(into, &pairs);
    imports.push_back(import);
    floors.push_back(floor);
    ratios.push_back(import / floor);
    std::printf("round %d (load %.1f): import %.2f s (%zu records, %zu transfers paired), batch write %.2f s: ratio %.2f\n",
                round + 1, load, import, imported, pairs, floor, import / floor);
    std::fflush(stdout);
    for (const short card : {floorCard, into}) std::filesystem::remove_all("folio." + std::to_string(card));
  }
  std::printf("medians: import %.2f s, batch write %.2f s, ratio %.2f (rounds %.2f to %.2f)\n", bare_walk::Median(imports),
              bare_walk::Median(floors), bare_walk::Median(ratios), *std::min_element(ratios.begin(), ratios.end()),
              *std::max_element(ratios.begin(), ratios.end()));
  return 0;
}
