#pragma once
// The programs' scratch installation with cards and accounts of given numbers for the repair program, and the means to
// run the program in the test's own process as the user would: the steps run inside the
// repair window's message loop once it is up.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "common/testing/Installation.h"
#include "isam/high/isamhigh.h"
#include "platform/dos/Tone.h"
#include "platform/pm/pmrich.h"
#include "platform/gui/window/guikit.h"
#include "platform/pm/pmtest.h"
#include "platform/prf/Prf.h"
#include "repair/Repair.h"
#include "store/Accounts.h"
#include "store/Folders.h"
#include "store/Frame.h"
#include "store/ProfileRecords.h"
#include "store/RecordFile.h"
#include "store/RecordIo.h"
#include "store/TransactionRecord.h"

namespace repair_test {

namespace fs = std::filesystem;

// One transaction as the fixture stores it: amounts in whole smallest units.
struct Tx {
  std::int32_t handle;
  short year, month, day;
  long long amount;
  bool cleared = false;
  std::int32_t code = 0;
  std::int32_t category = 0, klass = 0, post = 0;
};

// A tree row as the user sees it: its text and whether it is an account row (under a card).
struct Row {
  std::string text;
  bool account;
  bool operator==(const Row&) const = default;
};

// The eight files of an account's record set, by extension.
inline const std::vector<std::string> kSetExtensions = {"DTA", "IDX", "AI1", "AI2", "AI3", "AI4", "AI5", "AI6"};
inline const std::vector<std::string> kCopyExtensions = {"~TA", "~DX", "~I1", "~I2", "~I3", "~I4", "~I5", "~I6"};

class RepairFixture : public programs_testing::Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    pmtest::EnableTestMode();
    StoreModuleData& m = StoreModule();
    m.decimalSeparator = ".";
    m.decimalDigits = 2;
  }
  void TearDown() override {
    RepairSetFillPause(nullptr);
    GuiExitWindows();  // the bus the program joined lives in this test's runtime directory
  }

  void Card(short number, const char* name) {
    _FOLDER f;
    f.hFolder = number;
    f.szFolder = name;
    ProfileCache h = 0;
    ASSERT_EQ(FolderWrite(&h, &f), kStoreOk);
    if (h) PrfClose(static_cast<HINI>(h));
  }
  void Account(short card, short number, const char* name, short type = kAccountBank, bool closed = false,
               long long forward = 0, long long ending = 0) {
    _ACCOUNT a;
    a.hAccount = number;
    a.szAccount = name;
    a.sType = type;
    a.bClosed = closed ? 1 : 0;
    a.iFor = Scaled(forward);
    a.iEnd = Scaled(ending);
    ProfileCache h = 0;
    ASSERT_EQ(AccountWrite(&h, card, &a), kStoreOk);
    if (h) PrfClose(static_cast<HINI>(h));
  }
  _ACCOUNT ReadAccount(short card, short number) {
    _ACCOUNT a;
    a.hAccount = number;
    ProfileCache h = 0;
    EXPECT_EQ(AccountRead(&h, card, &a), kStoreOk);
    if (h) PrfClose(static_cast<HINI>(h));
    return a;
  }
  // The account's record set, opened for the fixture's own writes and checks.
  struct Set {
    short file = 0;
    AInfo info{};
    ProfileCache profile = 0;
    ~Set() {
      if (file > 0) CLOSEINDEXFILE(file);
      if (profile) PrfClose(static_cast<HINI>(profile));
    }
  };
  static void Open(Set& s, short card, short account) {
    ASSERT_EQ(RecordOpenFile(&s.file, &s.info, &s.profile, card, account), 0);
  }
  static recio::Buffer Image(const Tx& t) {
    _REC r;
    r.lhRec = t.handle;
    r.sYear = t.year;
    r.sMonth = t.month;
    r.sDay = t.day;
    r.hCode = t.code;
    r.hCat = t.category;
    r.hClass = t.klass;
    r.hPost = t.post;
    r.bCleared = t.cleared ? 1 : 0;
    RecSetText(r.szAmount, GuiStr(t.amount));
    RecSetText(r.szBalance, String("0"));
    recio::Buffer b;
    TransRecord::encode(r, kAccountBank, std::span<char, TransRecord::kSize>(b));
    return b;
  }
  static void Put(Set& s, const Tx& t) {
    const recio::Buffer b = Image(t);
    ASSERT_EQ(WRITEINDEXRECORD(s.file, b.data()), 0) << t.handle;
  }
  static void Remove(Set& s, std::int32_t handle) {
    recio::Buffer b = recio::WithHandle(handle);
    ASSERT_EQ(DELETEINDEXRECORD(s.file, b.data(), 11), 0) << handle;
    UNLOCKCURRENTINDEXRECORD(s.file);
  }
  // The slot that holds a record.
  static std::int32_t Slot(Set& s, std::int32_t handle) {
    recio::Buffer b = recio::WithHandle(handle);
    EXPECT_EQ(GETINDEXRECORDUNLOCKED(s.file, b.data(), 11), 0) << handle;
    return SGETRRN(s.file);
  }

  // An index's key of a stored image: the primary (-1) or an alternate's segments.
  static std::string Key(const recio::Buffer& b, int alternate) {
    if (alternate < 0) return std::string(b.data() + kTransKeyOffset, kTransKeyLength);
    std::string k;
    const TransKeyDef& d = kTransAlternateDefs[alternate];
    for (int i = 0; i < d.segments; ++i) k.append(b.data() + d.seg[i].offset, static_cast<std::size_t>(d.seg[i].length));
    return k;
  }
  // The records that an index walks from its start, as images.
  static std::vector<recio::Buffer> Walk(Set& s, int alternate) {
    const short f = alternate < 0 ? s.file : recio::AlternateFile(&s.info, alternate);
    std::vector<recio::Buffer> out;
    recio::Buffer b = recio::Blank();
    if (recio::Before(f, b, 0) != 0) return out;
    for (int guard = 0; guard < 100000 && recio::Fwd(f, b) == 0; ++guard) out.push_back(b);
    return out;
  }
  static std::vector<std::int32_t> Handles(const std::vector<recio::Buffer>& images) {
    std::vector<std::int32_t> h;
    for (const auto& b : images) h.push_back(recio::HandleOf(b));
    return h;
  }
  static std::string Field(const recio::Buffer& b, TransRecord::Field f) {
    std::string s(b.data() + f.offset, static_cast<std::size_t>(f.width));
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }

  std::string FileBytes(const std::string& relative) const {
    return testing_support::ReadFileBytes(home_.file(relative));
  }
  // Every file of a directory with its bytes.
  std::map<std::string, std::string> Directory(const std::string& relative) const {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(home_.file(relative)))
      if (e.is_regular_file()) out[e.path().filename().string()] = testing_support::ReadFileBytes(e.path());
    return out;
  }
  // The account's eight files, by extension ("" for one that is missing).
  std::map<std::string, std::string> SetFiles(short card, short account,
                                              const std::vector<std::string>& extensions = kSetExtensions) const {
    std::map<std::string, std::string> out;
    for (const std::string& e : extensions)
      out[e] = FileBytes("folio." + std::to_string(card) + "/" + std::to_string(account) + "." + e);
    return out;
  }

  // Runs the program; steps run inside its window's loop, then the program is closed (if
  // the steps have not ended it). Returns the program's exit code.
  int Run(std::function<void(HWND)> steps) {
    pmtest::QueueDialogAction([steps](HWND w) {
      steps(w);
      if (WinIsWindow(0, w)) {
        WaitFilled();
        WinSendMsg(w, WM_COMMAND, kRepairClose, MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
      }
    });
    char name[] = "qdrepair";
    char* argv[] = {name, nullptr};
    return RepairProgram(1, argv);
  }

  static HWND Tree(HWND w) { return WinWindowFromID(w, kRepairTree); }
  static bool WaitFilled() { return pmtest::WaitFor([] { return !RepairFilling(); }, 10000); }
  static bool Enabled(HWND w, USHORT id) { return WinIsWindowEnabled(WinWindowFromID(w, id)) != 0; }
  static std::string Text(HWND w, USHORT id) { return WinQueryWindowString(WinWindowFromID(w, id)); }

  static std::vector<RECORDCORE*> RowRecords(HWND w) {
    std::vector<RECORDCORE*> out;
    auto* r = reinterpret_cast<RECORDCORE*>(WinSendMsg(Tree(w), CM_QUERYRECORD, 0, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER)));
    for (int guard = 0; r && guard < 10000; ++guard) {
      out.push_back(r);
      r = reinterpret_cast<RECORDCORE*>(
          WinSendMsg(Tree(w), CM_QUERYRECORD, reinterpret_cast<MPARAM>(r), MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER)));
    }
    return out;
  }
  static std::vector<Row> Rows(HWND w) {
    std::vector<Row> out;
    for (RECORDCORE* r : RowRecords(w)) {
      const bool child = WinSendMsg(Tree(w), CM_QUERYRECORD, reinterpret_cast<MPARAM>(r), MPFROM2SHORT(CMA_PARENT, 0)) != 0;
      out.push_back({r->pszTree ? r->pszTree : "", child});
    }
    return out;
  }
  // Selects the row with that text (the first, in the tree's order), as a click would.
  static RECORDCORE* Select(HWND w, const std::string& text) {
    for (RECORDCORE* r : RowRecords(w))
      if (r->pszTree && text == r->pszTree) {
        WinSendMsg(Tree(w), CM_SETRECORDEMPHASIS, reinterpret_cast<MPARAM>(r), MPFROM2SHORT(TRUE, CRA_SELECTED | CRA_CURSORED));
        pmtest::ProcessEvents(20);
        return r;
      }
    ADD_FAILURE() << "no row " << text;
    return nullptr;
  }
  // Presses a button as the user does, and lets what it started run.
  static void Press(HWND w, USHORT id) {
    pmtest::Click(w, id);
    pmtest::ProcessEvents(50);
  }
  static void Check(HWND w, USHORT id, bool on) {
    // The space bar, as the check box's text may be narrower than the control.
    if ((WinQueryButtonCheckstate(w, id) == 1) != on) pmtest::SendChar(w, id, ' ');
    EXPECT_EQ(WinQueryButtonCheckstate(w, id) == 1, on) << "check box " << id;
    pmtest::ProcessEvents(20);
  }

};

// Holds the fill thread after the first card's rows are in, until released.
class FillHold {
 public:
  FillHold() {
    RepairSetFillPause([this](short) {
      std::unique_lock lock(m_);
      held_ = true;
      cv_.wait(lock, [this] { return released_; });
    });
  }
  ~FillHold() { release(); }
  bool held() {
    std::lock_guard lock(m_);
    return held_;
  }
  void release() {
    {
      std::lock_guard lock(m_);
      released_ = true;
    }
    cv_.notify_all();
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool held_ = false, released_ = false;
};

inline std::string MessageTexts() {
  std::string all;
  for (const auto& b : pmtest::MessageBoxes()) all += b.text + " | ";
  return all;
}

}  // namespace repair_test
