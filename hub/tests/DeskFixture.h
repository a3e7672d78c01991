#pragma once
// The desk's window tests share this: a scratch installation with the language and resource
// modules, the desk's main window loaded as its program entry loads it, cards and accounts
// written through the record store, and walks over the two containers.
#include <gtest/gtest.h>

#include <QLabel>
#include <array>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "common/Dates.h"
#include "common/National.h"
#include "hub/Desk.h"
#include "platform/gui/core/Date.h"
#include "platform/gui/core/Files.h"
#include "platform/gui/core/RunProgram.h"
#include "platform/pm/pmtest.h"
#include "platform/prf/Prf.h"
#include "platform/testing/ChildProcess.h"
#include "platform/testing/TempHome.h"
#include "platform/wps/Wps.h"
#include "shared/profile/Profile.h"
#include "store/LanguageText.h"

namespace desk_test {

using testing_support::ReadFileBytes;

struct Account { short card; const char* name; short type; long end; const char* number = ""; short currency = 0; };

class DeskTest : public ::testing::Test {
 protected:
  void SetUp() override {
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

  static short Card(const char* name, const char* password = "") {
    _FOLDER f;
    f.szFolder = String(name);
    f.szPassword = String(password);
    f.szVersion = String("3.22");
    ProfileCache c = 0;
    EXPECT_EQ(FolderWrite(&c, &f), 0);
    PrfClose(static_cast<HINI>(c));
    return f.hFolder;
  }
  static short AddAccount(const Account& a) {
    _ACCOUNT acct;
    acct.szAccount = String(a.name);
    acct.szNumber = String(a.number);
    acct.sType = a.type;
    acct.iEnd = Scaled(static_cast<long long>(a.end));
    acct.sCurrency = a.currency;
    ProfileCache c = 0;
    EXPECT_EQ(AccountWrite(&c, a.card, &acct), 0);
    PrfClose(static_cast<HINI>(c));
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

  testing_support::TempHome home{true};
  std::vector<std::string> argStore_;
  std::vector<char*> argv_;
};

inline String Today() {
  const double now = GuiNow();
  return DateFormat(static_cast<short>(GuiYear(now)), static_cast<short>(GuiMonth(now)), static_cast<short>(GuiDay(now)));
}

}  // namespace desk_test
