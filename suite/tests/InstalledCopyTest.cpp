// Two installations on one machine, as a new user makes them: the build's own (its programs in
// the build, its data in the scratch home, as ./run keeps it) and a copy that the installer,
// driven through its window, places in a folder of its own. Every program of the copy starts
// from it with its own libraries and shows its window; every desktop entry the installer and
// the two desks write, started as the desktop starts it, reaches its own installation; and
// each desk's Backup, Calculator and Calendar start that desk's programs on its own data.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "platform/gui/core/RunProgram.h"
#include "platform/prf/Prf.h"
#include "platform/testing/RemoteDrive.h"
#include "platform/testing/TempHome.h"
#include "store/Accounts.h"
#include "store/Folders.h"

namespace {

namespace fs = std::filesystem;
using testing_support::RemoteDrive;
using testing_support::RemoteProgram;

// Ids of the windows driven (each program's own headers hold them; the test names them as a
// user knows the places, without linking the programs' code).
constexpr unsigned kOk = 1, kCancel = 2, kMbidYes = 6;
constexpr unsigned kInstallWelcome = 3000, kInstallLog = 3011, kInstallDestination = 3016, kInstallEntry = 3018,
                   kInstallReminder = 3021, kInstallReminderOk = 3012;
constexpr unsigned kDeskFrame = 3009, kDeskArchives = 2006, kDeskCalculator = 2031, kDeskCalendar = 2032;
constexpr unsigned kBackupWindow = 3000, kBackupButton = 3017;
constexpr unsigned kVkHome = 0x14, kVkEnd = 0x13, kKcShift = 0x0008;
constexpr int kWait = 120000;  // a state an idle machine reaches at once and a loaded one in time

std::string N(unsigned long v) { return std::to_string(v); }

bool Gone(int pid) {
  if (kill(pid, 0) != 0) return true;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string pidText, name, state;
  stat >> pidText >> name >> state;
  return !stat || state == "Z";
}

fs::path ProcessLink(int pid, const char* what) {
  std::error_code ec;
  return fs::read_symlink("/proc/" + std::to_string(pid) + "/" + what, ec);
}

// The files of the suite's libraries the process has loaded (its map's "lib*.so" files that
// lie in a "lib" folder of an installation).
std::set<fs::path> SuiteLibrariesLoaded(int pid, const fs::path& libs) {
  std::set<fs::path> out;
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  for (std::string line; std::getline(maps, line);) {
    const auto at = line.find('/');
    if (at == std::string::npos) continue;
    const fs::path file = line.substr(at);
    if (file.parent_path().filename() == libs.filename() && file.filename().string().rfind("lib", 0) == 0 &&
        fs::exists(libs / file.filename()))
      out.insert(file);
  }
  return out;
}

// One desktop entry's keys.
std::map<std::string, std::string> ReadEntry(const fs::path& file) {
  std::map<std::string, std::string> keys;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);)
    if (const auto eq = line.find('='); eq != std::string::npos && line[0] != '[') keys[line.substr(0, eq)] = line.substr(eq + 1);
  return keys;
}

// The words of an Exec line as the desktop splits them: the string escapes undone, then
// quoted arguments with their backslash escapes, "%%" a "%".
std::vector<std::string> ExecWords(const std::string& value) {
  std::string line;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\\' && i + 1 < value.size()) {
      const char c = value[++i];
      line += c == 's' ? ' ' : c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
    } else {
      line += value[i];
    }
  }
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, any = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"') quoted = false;
      else if (c == '\\' && i + 1 < line.size()) word += line[++i];
      else word += c;
    } else if (c == '"') {
      quoted = any = true;
    } else if (c == ' ') {
      if (any || !word.empty()) words.push_back(word);
      word.clear();
      any = false;
    } else if (c == '%' && i + 1 < line.size() && line[i + 1] == '%') {
      word += '%';
      ++i;
    } else {
      word += c;
    }
  }
  if (any || !word.empty()) words.push_back(word);
  return words;
}

class InstalledCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("QD_REMOTE_DRIVE", drive_.dir().c_str(), 1);
    unsetenv("QUONDAR_PROGRAM_DIR");
    guirun::SetProgramDir("");
    live_ = fs::canonical(home_.install());
    dest_ = home_.root() / "opt" / "quondar";  // missing: the installer makes it when told Yes
    // The build's own installation as ./run sets it up: its modules beside its data.
    for (const auto& e : fs::directory_iterator(fs::path(QD_BUILD_DIR) / "share" / "quondar"))
      fs::copy(e.path(), live_ / e.path().filename(), fs::copy_options::recursive | fs::copy_options::skip_existing);
  }
  void TearDown() override {
    // Every program on this test's drive is one it started, or one that those started.
    for (const char* name : {"qdhub", "qdledger", "qdyearfiles", "qdsearch", "qdmatch", "archives", "qdabacus",
                             "qdreminders", "qdcharts", "qdconvert", "qdcheques", "qdvouchers", "qdrepair",
                             "qdheadings", "qdaccounts", "install"})
      for (RemoteProgram* p : drive_.Programs(name)) kill(p->pid, SIGKILL);
    for (int pid : started_)
      if (!Gone(pid)) kill(pid, SIGKILL);
    unsetenv("QD_REMOTE_DRIVE");
  }

  // Starts a program in dir as the desktop does, and waits for it on the drive.
  RemoteProgram* Start(const fs::path& program, const std::vector<std::string>& args, const fs::path& dir) {
    const int pid = guirun::SpawnDetached(program.string(), args, dir.string());
    EXPECT_GT(pid, 0) << program;
    if (pid <= 0) return nullptr;
    started_.push_back(pid);
    return Own(program.filename().string(), pid);
  }
  // The program of that name and process on the drive (nullptr when it never came up: it
  // ended, as a program whose library is missing ends before its first window).
  RemoteProgram* Own(const std::string& name, int pid) {
    RemoteProgram* found = nullptr;
    RemoteDrive::WaitFor<bool>([&] {
      for (RemoteProgram* p : drive_.Programs(name))
        if (pid == 0 || p->pid == pid) found = p;
      return found != nullptr || (pid != 0 && Gone(pid));
    }, kWait);
    return found;
  }
  static unsigned long Await(const std::function<unsigned long()>& probe) {
    return RemoteDrive::WaitFor<unsigned long>(probe, kWait).value_or(0);
  }
  static bool Until(const std::function<bool()>& probe) { return RemoteDrive::WaitFor<bool>(probe, kWait).has_value(); }
  static unsigned long AnyWindow(RemoteProgram& p) {
    for (const auto& w : RemoteDrive::Windows(p))
      if (w.visible) return w.hwnd;
    return 0;
  }
  static void Ok(RemoteProgram& p, const std::string& command) { EXPECT_EQ(p.AskOne(command), "ok") << command; }
  void Stop(RemoteProgram* p) {
    if (!p) return;
    const int pid = p->pid;
    kill(pid, SIGKILL);
    Until([&] { return Gone(pid); });
    drive_.Forget(pid);
  }

  // A card with one bank account in an installation's data, written as the desk writes them.
  static void MakeCard(const fs::path& data, const char* card, const char* account) {
    const fs::path was = fs::current_path();
    fs::create_directories(data);
    fs::current_path(data);
    _FOLDER f;
    f.hFolder = 0;
    f.szFolder = card;
    ProfileCache h = 0;
    EXPECT_EQ(FolderWrite(&h, &f), kStoreOk);
    if (h) PrfClose(static_cast<HINI>(h));
    _ACCOUNT a;
    a.hAccount = 1;
    a.szAccount = account;
    a.sType = kAccountBank;
    h = 0;
    EXPECT_EQ(AccountWrite(&h, f.hFolder, &a), kStoreOk);
    if (h) PrfClose(static_cast<HINI>(h));
    fs::current_path(was);
  }
  // A profile whose name tells the installation it lies in apart in a backup set.
  static void Mark(const fs::path& data, const std::string& name) {
    const HINI ini = PrfOpenProfile((data / name).c_str());
    ASSERT_NE(ini, 0u);
    PrfWriteProfileString(ini, "Mark", "Here", name.c_str());
    PrfCloseProfile(ini);
  }

  // The installer from the build's image, through its window: Install..., the destination
  // typed (its folder made on Yes), the backup reminder's OK, then Close.
  void InstallThroughTheWindow() {
    RemoteProgram* installer = Start(fs::path(QD_BUILD_DIR) / "bin" / "install", {}, live_);
    ASSERT_NE(installer, nullptr) << "the installer starts";
    const unsigned long welcome = Await([&] { return RemoteDrive::WindowWithId(*installer, kInstallWelcome); });
    ASSERT_NE(welcome, 0u);
    ASSERT_TRUE(Until([&] { return installer->AskOne("enabled " + N(welcome) + " " + N(kOk)) == "1"; }));
    Ok(*installer, "click " + N(welcome) + " " + N(kOk));
    const unsigned long where = Await([&] { return RemoteDrive::WindowWithId(*installer, kInstallDestination); });
    ASSERT_NE(where, 0u) << "the destination dialog";
    // Over the proposed folder, as a user types: what the field holds selected first.
    Ok(*installer, "key " + N(where) + " " + N(kInstallEntry) + " " + N(kVkHome));
    Ok(*installer, "key " + N(where) + " " + N(kInstallEntry) + " " + N(kVkEnd) + " " + N(kKcShift));
    Ok(*installer, "type " + N(where) + " " + N(kInstallEntry) + " " + dest_.string());
    Ok(*installer, "answer " + N(kMbidYes));  // the missing folder is made
    Ok(*installer, "click " + N(where) + " " + N(kOk));
    const unsigned long reminder = Await([&] { return RemoteDrive::WindowWithId(*installer, kInstallReminder); });
    if (reminder == 0) {
      for (const auto& l : installer->Ask("lbox " + N(welcome) + " " + N(kInstallLog))) std::printf("L %s\n", l.c_str());
      for (const auto& b : installer->Ask("boxes")) std::printf("B %s\n", b.c_str());
      for (const auto& w : RemoteDrive::Windows(*installer)) std::printf("W %u %d %s\n", w.id, w.visible, w.title.c_str());
    }
    ASSERT_NE(reminder, 0u) << "the backup reminder is asked after the desk";
    Ok(*installer, "click " + N(reminder) + " " + N(kInstallReminderOk));
    std::vector<std::string> log;
    ASSERT_TRUE(Until([&] {
      log = installer->Ask("lbox " + N(welcome) + " " + N(kInstallLog));
      return !log.empty() && (log.back() == "Installation complete." || log.back() == "ERROR - Quondar not installed");
    }));
    EXPECT_EQ(log.back(), "Installation complete.") << ::testing::PrintToString(log);
    for (const auto& b : installer->Ask("boxes"))
      if (b.find("does not exist.") == std::string::npos) ADD_FAILURE() << "the installer said: " << b;
    const int pid = installer->pid;
    // The last line shows before the window hears that the run has ended: till then Close is
    // off, and a click on it does nothing.
    ASSERT_TRUE(Until([&] { return installer->AskOne("enabled " + N(welcome) + " " + N(kCancel)) == "1"; }))
        << "Close is back once the run has ended";
    Ok(*installer, "click " + N(welcome) + " " + N(kCancel));
    EXPECT_TRUE(Until([&] { return Gone(pid); })) << "Close ends the installer";
    drive_.Forget(pid);
  }

  // The arguments that show a program's window over card 1 and its account 1; the find,
  // reconcile and year archives programs are started by the book, with its window.
  static std::vector<std::string> Arguments(const std::string& program, unsigned long book) {
    const std::string year = std::to_string(1900 + [] {
      const std::time_t now = std::time(nullptr);
      std::tm t{};
      localtime_r(&now, &t);
      return t.tm_year;
    }());
    const std::map<std::string, std::vector<std::string>> args = {
        {"qdhub", {}},           {"qdledger", {"0", "1", "1"}},        {"qdsearch", {"1", "1", N(book)}},
        {"qdmatch", {"1", "1", N(book)}}, {"qdyearfiles", {"1", "1", N(book), year}},
        {"archives", {}},        {"qdabacus", {}},                       {"qdreminders", {}},
        {"qdcharts", {"1", "1", "0"}}, {"qdconvert", {"1", "2", "1"}},   {"qdcheques", {"1", "1"}},
        {"qdvouchers", {"1", "1"}}, {"qdrepair", {}},                   {"qdheadings", {"1"}},
        {"qdaccounts", {"1", "0", "0", "0"}}, {"install", {}},
    };
    const auto it = args.find(program);
    return it == args.end() ? std::vector<std::string>{"(unknown)"} : it->second;
  }

  // Whether the process runs the program file of that installation on its libraries.
  void RunsFrom(int pid, const fs::path& installation, const fs::path& programs, const std::string& what) {
    EXPECT_EQ(ProcessLink(pid, "exe").parent_path(), fs::canonical(programs)) << what;
    EXPECT_EQ(ProcessLink(pid, "cwd"), fs::canonical(installation)) << what << ": its data where its desk keeps it";
    const fs::path libs = fs::canonical(programs.parent_path() / "lib");
    for (const fs::path& lib : SuiteLibrariesLoaded(pid, libs))
      EXPECT_EQ(lib.parent_path(), libs) << what << " loads " << lib;
  }

  testing_support::TempHome home_;
  RemoteDrive drive_;
  fs::path live_, dest_;
  std::vector<int> started_;
};

// The copy runs whole, on its own: every program the installer placed starts from it with
// the libraries it placed (the graphs' among them) and shows its window.
TEST_F(InstalledCopy, EveryInstalledProgramStartsFromTheCopyAndShowsItsWindow) {
  InstallThroughTheWindow();
  if (HasFatalFailure()) return;
  EXPECT_TRUE(fs::exists(dest_ / "lib" / "libplatform_guigraph.so")) << "the graphs' library";
  EXPECT_TRUE(fs::exists(dest_ / "lib" / "libqdupgradea.so")) << "the release readers";
  MakeCard(dest_, "Office", "Current");
  std::vector<std::string> programs;
  for (const auto& e : fs::directory_iterator(dest_ / "bin")) programs.push_back(e.path().filename().string());
  std::sort(programs.begin(), programs.end());
  EXPECT_GE(programs.size(), 10u);
  // The installer first, while no window of the suite is open (it refuses to run beside one);
  // then the book, whose window the programs it starts are given.
  std::stable_partition(programs.begin(), programs.end(), [](const std::string& p) { return p == "qdledger"; });
  std::stable_partition(programs.begin(), programs.end(), [](const std::string& p) { return p == "install"; });
  unsigned long book = 0;
  for (const std::string& program : programs) {
    SCOPED_TRACE(program);
    const auto args = Arguments(program, book);
    ASSERT_NE(args, std::vector<std::string>{"(unknown)"}) << "a program the test does not know how to start";
    RemoteProgram* p = Start(dest_ / "bin" / program, args, dest_);
    ASSERT_NE(p, nullptr) << "it never came up (a library missing ends it before its window)";
    const unsigned long window = Await([&] { return AnyWindow(*p); });
    EXPECT_NE(window, 0u) << "its window is shown";
    RunsFrom(p->pid, dest_, dest_ / "bin", program);
    if (program == "qdledger") book = RemoteDrive::WindowTitled(*p, "QD [Office] [Current]");
    else Stop(p);
  }
  EXPECT_NE(book, 0u) << "the book's window, for the programs it starts";
}

// The desktop entries the installer and the two desks write start the program of their own
// installation with their own data folder, as the desktop starts them (TryExec, Exec, Path);
// an account's entry starts its installation's book on that account.
TEST_F(InstalledCopy, EveryDesktopEntryStartsItsOwnInstallation) {
  InstallThroughTheWindow();
  if (HasFatalFailure()) return;
  MakeCard(dest_, "Office", "Current");
  MakeCard(live_, "Household", "Savings");
  // Each desk once: it makes its card's folder and its account's entry.
  RemoteProgram* liveDesk = Start(fs::path(QD_BUILD_DIR) / "bin" / "qdhub", {}, live_);
  RemoteProgram* copyDesk = Start(dest_ / "bin" / "qdhub", {}, dest_);
  ASSERT_TRUE(liveDesk && copyDesk);
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const fs::path apps = fs::path(xdg) / "applications";
  auto entries = [&] {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(apps, ec))
      if (e.path().extension() == ".desktop") out.push_back(e.path());
    return out;
  };
  auto accountEntries = [&] {
    int n = 0;
    for (const fs::path& e : entries()) n += ReadEntry(e)["X-Quondar-ObjectId"].rfind("<QDACC", 0) == 0;
    return n;
  };
  ASSERT_TRUE(Until([&] { return accountEntries() == 2; })) << "each desk writes its account's entry";
  Stop(liveDesk);
  Stop(copyDesk);

  const fs::path build = fs::canonical(fs::path(QD_BUILD_DIR) / "bin");
  const fs::path copy = fs::canonical(dest_ / "bin");
  std::map<std::string, int> started;
  for (const fs::path& entry : entries()) {
    SCOPED_TRACE(entry.filename().string());
    auto keys = ReadEntry(entry);
    const auto words = ExecWords(keys["Exec"]);
    ASSERT_FALSE(words.empty());
    if (words[0] == "/usr/bin/xdg-open") {
      // A text of an installation: its file lies in one of the two.
      ASSERT_EQ(words.size(), 2u);
      const fs::path file = fs::weakly_canonical(words[1]);
      EXPECT_TRUE(file.parent_path() == fs::canonical(dest_) || file.parent_path() == live_) << file;
      continue;
    }
    EXPECT_EQ(keys["TryExec"], words[0]) << "shown only while its program is there";
    const fs::path program = words[0];
    ASSERT_TRUE(fs::exists(program)) << program;
    const fs::path dir = fs::canonical(keys["Path"]);
    // The program of the installation whose data the entry opens.
    const bool ofCopy = program.parent_path() == copy;
    EXPECT_TRUE(ofCopy || program.parent_path() == build) << program;
    EXPECT_EQ(dir, ofCopy ? fs::canonical(dest_) : live_) << "its own data folder";
    if (keys["X-Quondar-ObjectId"].rfind("<QDACC", 0) == 0) {
      EXPECT_EQ(std::vector<std::string>(words.begin() + 1, words.end()), (std::vector<std::string>{"0", "1", "1"}))
          << "the book of card 1 on account 1";
    }
    // The start-up check of the calendar ends at once with nothing due: no window to see.
    if (std::find(words.begin(), words.end(), "/S") != words.end()) continue;
    RemoteProgram* p = Start(program, std::vector<std::string>(words.begin() + 1, words.end()), dir);
    ASSERT_NE(p, nullptr) << "started as the desktop starts it";
    EXPECT_NE(Await([&] { return AnyWindow(*p); }), 0u) << "its window is shown";
    RunsFrom(p->pid, dir, program.parent_path(), entry.filename().string());
    if (program.filename() == "qdledger") {
      EXPECT_NE(Await([&] {
                  return RemoteDrive::WindowTitled(*p, ofCopy ? "QD [Office] [Current]" : "QD [Household] [Savings]");
                }),
                0u)
          << "the book of its own installation's account";
    }
    ++started[(ofCopy ? "copy " : "live ") + program.filename().string()];
    Stop(p);
  }
  for (const char* wanted : {"copy qdhub", "copy qdabacus", "copy archives", "copy qdledger", "live qdledger"})
    EXPECT_EQ(started[wanted], 1) << wanted;
}

// After the install each desk's Backup, Calculator and Calendar start that desk's programs in
// its own data folder, and Backup takes that desk's data and says which.
TEST_F(InstalledCopy, EachDeskStartsItsOwnProgramsOnItsOwnData) {
  InstallThroughTheWindow();
  if (HasFatalFailure()) return;
  MakeCard(dest_, "Office", "Current");
  MakeCard(live_, "Household", "Savings");
  Mark(live_, "live.ini");
  Mark(dest_, "copy.ini");
  const fs::path drive = home_.root() / "drive";
  fs::create_directories(drive);
  for (const fs::path& data : {live_, fs::canonical(dest_)}) {
    const HINI hub = PrfOpenProfile((data / "qdhub.ini").c_str());
    ASSERT_NE(hub, 0u);
    PrfWriteProfileString(hub, "Archives", "BackupDrive", drive.c_str());
    PrfCloseProfile(hub);
  }
  struct Installation {
    const char* name;
    fs::path data, programs;
    const char* marker;
    const char* other;
  };
  const Installation both[] = {
      {"the build's", live_, fs::path(QD_BUILD_DIR) / "bin", "live.ini", "copy.ini"},
      {"the copy's", fs::canonical(dest_), dest_ / "bin", "copy.ini", "live.ini"},
  };
  // Both desks up at once: neither's commands may reach the other's programs.
  RemoteProgram* desks[2] = {Start(both[0].programs / "qdhub", {}, both[0].data),
                             Start(both[1].programs / "qdhub", {}, both[1].data)};
  ASSERT_TRUE(desks[0] && desks[1]);
  int set = 0;
  for (int i = 0; i < 2; ++i) {
    const Installation& in = both[i];
    SCOPED_TRACE(in.name);
    RemoteProgram& desk = *desks[i];
    const unsigned long frame = Await([&] { return RemoteDrive::WindowWithId(desk, kDeskFrame); });
    ASSERT_NE(frame, 0u);
    for (const auto& [menu, program] : {std::pair{kDeskCalculator, "qdabacus"}, {kDeskCalendar, "qdreminders"}}) {
      const std::size_t before = drive_.Programs(program).size();
      Ok(desk, "menu " + N(frame) + " " + N(menu));
      ASSERT_TRUE(Until([&] { return drive_.Programs(program).size() == before + 1; })) << program << " starts";
      for (RemoteProgram* p : drive_.Programs(program))
        if (ProcessLink(p->pid, "cwd") == in.data) RunsFrom(p->pid, in.data, in.programs, program);
    }
    Ok(desk, "menu " + N(frame) + " " + N(kDeskArchives));
    RemoteProgram* backup = nullptr;
    ASSERT_TRUE(Until([&] {
      for (RemoteProgram* p : drive_.Programs("archives"))
        if (ProcessLink(p->pid, "cwd") == in.data) backup = p;
      return backup != nullptr;
    })) << "Backup starts this desk's backup program";
    RunsFrom(backup->pid, in.data, in.programs, "archives");
    const unsigned long window = Await([&] { return RemoteDrive::WindowWithId(*backup, kBackupWindow); });
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(Until([&] { return backup->AskOne("enabled " + N(window) + " " + N(kBackupButton)) == "1"; }));
    Ok(*backup, "click " + N(window) + " " + N(kBackupButton));
    std::vector<std::string> boxes;
    ASSERT_TRUE(Until([&] { return !(boxes = backup->Ask("boxes")).empty(); }));
    ++set;
    EXPECT_NE(boxes.back().find("The backup is complete."), std::string::npos) << boxes.back();
    EXPECT_NE(boxes.back().find(in.data.string()), std::string::npos) << "it names the data it took: " << boxes.back();
    const fs::path setDir = drive / "qd322.bak" / std::to_string(set);
    EXPECT_TRUE(fs::exists(setDir / in.marker)) << setDir;
    EXPECT_FALSE(fs::exists(setDir / in.other)) << "the other installation's data";
    EXPECT_TRUE(fs::exists(setDir / "folio.1" / "accts.dat"));
  }
  // Each calculator and calendar runs in its own installation, none of the other's.
  for (const char* program : {"qdabacus", "qdreminders"}) {
    std::multiset<fs::path> dirs;
    for (RemoteProgram* p : drive_.Programs(program)) dirs.insert(ProcessLink(p->pid, "cwd"));
    EXPECT_EQ(dirs, (std::multiset<fs::path>{both[0].data, both[1].data})) << program;
  }
}

}  // namespace
