#pragma once
// A scratch installation with one card, its categories and accounts, and the category
// editor's window loaded in this process as the program loads it ("qdheadings 1").
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "headings/Headings.h"
#include "platform/pm/pmtest.h"
#include "platform/testing/TempHome.h"
#include "shared/profile/Profile.h"
#include "store/AccountSet.h"
#include "store/Accounts.h"
#include "store/Budgets.h"
#include "store/Folders.h"
#include "store/LanguageText.h"
#include "store/RecordRead.h"
#include "store/RecordWrite.h"

namespace headings_test {

class HeadingsFixture : public ::testing::Test {
 protected:
  static constexpr short kCard = 1;
  void SetUp() override {
    GuiInitApp("qdheadings", "Categories");
    GuiInitWindows();
    pmtest::EnableTestMode();
    pmtest::ClearMessageBoxes();
    _FOLDER folder;
    folder.szFolder = "Household";
    ProfileCache folders = 0;
    ASSERT_EQ(FolderWrite(&folders, &folder), 0);
    if (folders) PrfClose(static_cast<HINI>(folders));
  }
  void TearDown() override {
    if (Frame1().Handle()) {
      WaitForReload();
      if (DLG_Find().Handle()) DLG_Find().Unload();
      Frame1().Unload();
    }
    GuiExitWindows();
  }
  short NewAccount(const char* name, bool closed = false) {
    _ACCOUNT a;
    a.szAccount = name;
    a.bClosed = closed ? 1 : 0;
    EXPECT_EQ(AccountWrite(profile_.cache(), kCard, &a), 0);
    return a.hAccount;
  }
  std::int32_t Category(const char* path, short type) {
    _CATEGORY c;
    c.szCat = path;
    c.sCatType = type;
    EXPECT_EQ(CategoryWrite(profile_.cache(), kCard, &c), 0) << path;
    return c.hCat;
  }
  // A record of the category in the account (a split line below parent when given).
  std::int32_t Record(short account, std::int32_t category, std::int32_t parent = 0) {
    AccountSet set(kCard, account);
    _REC r;
    r.hAccount = account;
    r.sYear = 2025;
    r.sMonth = 3;
    r.sDay = 1;
    r.hCat = category;
    r.lhParent = parent;
    RecSetText(r.szAmount, "-100");
    RecSetText(r.szPayee, "Shop");
    EXPECT_EQ(RecordWrite(set.file(), set.info(), set.profile(), kCard, &r, 0), 0);
    return r.lhRec;
  }
  std::int32_t CategoryOf(short account, std::int32_t record) {
    AccountSet set(kCard, account);
    _REC r;
    r.hAccount = account;
    r.lhRec = record;
    if (RecordRead(set.file(), set.info(), kCard, &r) != 0) return -1;
    return r.hCat;
  }

  // The window, loaded as "qdheadings 1" loads it, once its first reload has ended.
  void OpenWindow() {
    profile_.Close();
    args_ = {"qdheadings", std::to_string(kCard)};
    argv_.clear();
    for (auto& a : args_) argv_.push_back(a.data());
    GuiSaveCmdLine(static_cast<int>(argv_.size()), argv_.data());
    HeadingsStateReset();
    HeadingsRegister();
    Frame1().Set(nullptr, kFrameTemplate, "Frame", Frame1Proc);
    ASSERT_TRUE(Frame1().Load(GuiDesktopWindow()));
    WinShowWindow(FrameHandle(), TRUE);
    WaitForReload();
  }
  static void WaitForReload() { ASSERT_TRUE(pmtest::WaitFor([] { return !Cats().CatsLoader; }, 20000)); }
  static void Command(USHORT id) {
    WinSendMsg(FrameHandle(), WM_COMMAND, id, 0);
    WaitForReload();
  }
  static _CATNODE* Find(short side, const std::string& longname) {
    for (_CATNODE* top = FirstTop(side); top; top = NextSibling(side, top)) {
      RECORDCORE* cursor = &top->core;
      do {
        auto* n = reinterpret_cast<_CATNODE*>(cursor);
        if (longname == n->longname) return n;
      } while (ContainerRecordNext(&TreeOf(side), &top->core, &cursor) == 0);
    }
    return nullptr;
  }
  static void Select(short side, _CATNODE* n) {
    ASSERT_NE(n, nullptr);
    TreeOf(side).Send(CM_SETRECORDEMPHASIS, reinterpret_cast<MPARAM>(&n->core), MPFROM2SHORT(TRUE, CRA_SELECTED));
    pmtest::ProcessEvents(0);
  }
  static void SetName(const std::string& name) {
    Frame1()[kName].SetText(String(name));
    WinSendMsg(FrameHandle(), WM_CONTROL, MPFROM2SHORT(kName, EN_CHANGE), 0);
  }
  static bool On(USHORT id) { return Frame1()[id].IsEnabled(); }
  static std::vector<std::string> StatusLines() {
    std::vector<std::string> out;
    for (LONG i = 0; i < Frame1()[kStatusList].ItemCount(); ++i) out.push_back(Frame1()[kStatusList].GetItemText(i).str());
    return out;
  }
  static std::string T(std::int32_t n) { return StrFromTable(n).str(); }
  static std::string Scratch(const std::string& app, const std::string& key) {
    ProfileHandle h{String(kScratchProfile)};
    String v;
    if (PrfGetString(h.get(), String(app), String(key), &v, 1) != 0) return "<none>";
    return v.str();
  }
  static std::int32_t ScratchLong(const std::string& app, const std::string& key) {
    ProfileHandle h{String(kScratchProfile)};
    std::int32_t v = -1;
    PrfGetStruct(h.get(), String(app), String(key), &v, 4, 1);
    return v;
  }

  testing_support::TempHome home_{true};
  ProfileHandle profile_;
  std::vector<std::string> args_;
  std::vector<char*> argv_;
};

}  // namespace headings_test
