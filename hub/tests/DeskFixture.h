#pragma once
// The desk's window tests share this: the programs' scratch installation, the desk's main
// window loaded as its program entry loads it, cards and accounts as the desk lists them
// (any card, ending balances), and walks over the two containers.
#include <gtest/gtest.h>

#include <QLabel>
#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/Dates.h"
#include "common/National.h"
#include "common/testing/Card.h"
#include "hub/Desk.h"
#include "platform/gui/core/Date.h"
#include "platform/gui/core/Files.h"
#include "platform/gui/core/RunProgram.h"
#include "platform/pm/pmtest.h"
#include "platform/prf/Prf.h"
#include "platform/testing/ChildProcess.h"
#include "platform/wps/Wps.h"
#include "shared/profile/Profile.h"
#include "store/LanguageText.h"

namespace desk_test {

using testing_support::ReadFileBytes;

struct Account { short card; const char* name; short type; long end; const char* number = ""; short currency = 0; };

// The desk starts here with no national settings of the test's: the user profile is first
// read at its start, as a damaged one must be met there.
class DeskTest : public programs_testing::Installation {
 protected:
  void SetUp() override {
    Installation::SetUp();
    guirun::SetProgramDir(std::string(QD_TEST_DIR) + "/hub");
    GuiInitApp("qdhub", "Service Desk");
    GuiInitWindows();
    pmtest::EnableTestMode();
    DeskReset();
    DeskRegisterClasses();
  }
  void TearDown() override {
    if (Frame().Handle()) Frame().Unload();
    GuiExitWindows();  // the bus lives in this test's runtime directory
  }

  static short Card(const char* name, const char* password = "") { return programs_testing::MakeCard(name, password); }
  // An account of any card, with its ending balance.
  static short AddAccount(const Account& a) {
    _ACCOUNT acct;
    acct.szAccount = String(a.name);
    acct.szNumber = String(a.number);
    acct.sType = a.type;
    acct.iEnd = Scaled(static_cast<long long>(a.end));
    acct.sCurrency = a.currency;
    ProfileHandle card;
    EXPECT_EQ(AccountWrite(card.cache(), a.card, &acct), 0);
    return acct.hAccount;
  }
  // Starts the desk as its program entry does, then lets the posted start-up step run.
  void Open(std::vector<std::string> args = {}) {
    args.insert(args.begin(), "qdhub");
    argStore_ = args;
    argv_.clear();
    for (auto& a : argStore_) argv_.push_back(a.data());
    GuiSaveCmdLine(static_cast<int>(argv_.size()), argv_.data());
    Frame().Set(nullptr, kFrameId, "Frame", FrameProc);
    ASSERT_TRUE(Frame().Load(GuiDesktopWindow()));
    pmtest::ProcessEvents(50);
  }
  static std::vector<_CARDITEM*> Cards() {
    std::vector<_CARDITEM*> v;
    for (PRECORDCORE r = FirstRecord(CardsCnr()); r; r = NextRecord(CardsCnr(), r))
      v.push_back(reinterpret_cast<_CARDITEM*>(r));
    return v;
  }
  static std::vector<_ACCOUNTITEM*> Lines(bool visibleOnly = true) {
    std::vector<_ACCOUNTITEM*> v;
    for (PRECORDCORE r = FirstRecord(AccountsCnr()); r; r = NextRecord(AccountsCnr(), r))
      if (!visibleOnly || !HasEmphasis(r, CRA_FILTERED)) v.push_back(reinterpret_cast<_ACCOUNTITEM*>(r));
    return v;
  }
  static void Select(_CARDITEM* c) { SetEmphasis(CardsCnr(), &c->core, CRA_SELECTED, true); }
  static void Command(USHORT id) { WinSendMsg(FrameHandle(), WM_COMMAND, id, MPFROM2SHORT(CMDSRC_MENU, FALSE)); }
  static std::string Log() { return ReadFileBytes(std::filesystem::current_path() / "book.log"); }
  static int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  }

  std::vector<std::string> argStore_;
  std::vector<char*> argv_;
};

inline String Today() {
  const double now = GuiNow();
  return DateFormat(static_cast<short>(GuiYear(now)), static_cast<short>(GuiMonth(now)), static_cast<short>(GuiDay(now)));
}

}  // namespace desk_test
