#pragma once
// The shared installation with one card, its categories and accounts, and the category
// editor's window loaded in this process as the program loads it ("qdheadings 1").
#include <string>
#include <vector>

#include "common/testing/Card.h"
#include "headings/Headings.h"
#include "shared/profile/Profile.h"
#include "store/AccountSet.h"
#include "store/Accounts.h"
#include "store/Budgets.h"
#include "store/Folders.h"
#include "store/LanguageText.h"
#include "store/RecordRead.h"
#include "store/RecordWrite.h"

namespace headings_test {

class HeadingsFixture : public programs_testing::ProgramTest {
 protected:
  HeadingsFixture() : ProgramTest("qdheadings", "Categories") {}
  void SetUp() override {
    ProgramTest::SetUp();
    pmtest::ClearMessageBoxes();
    ASSERT_EQ(programs_testing::MakeCard(), kCard);
  }
  void TearDown() override {
    if (Frame1().Handle()) {
      WaitForReload();
      if (DLG_Find().Handle()) DLG_Find().Unload();
      Frame1().Unload();
    }
    ProgramTest::TearDown();
  }
  short NewAccount(const char* name, bool closed = false) {
    return programs_testing::MakeAccount(profile_.cache(), {.name = name, .closed = static_cast<short>(closed ? 1 : 0)});
  }
  std::int32_t Category(const char* path, short type) { return programs_testing::MakeCategory(profile_.cache(), path, type); }
  // A record of the category in the account (a split line below parent when given).
  std::int32_t Record(short account, std::int32_t category, std::int32_t parent = 0) {
    return programs_testing::WriteRecords(account, {{.y = 2025, .m = 3, .d = 1, .amount = "-100", .payee = "Shop",
                                                     .parent = parent, .cat = category}})
        .front();
  }
  std::int32_t CategoryOf(short account, std::int32_t record) {
    const _REC r = programs_testing::StoredRecord(account, record);
    return r.lhRec ? r.hCat : -1;
  }

  // The window, loaded as "qdheadings 1" loads it, once its first reload has ended.
  void OpenWindow() {
    profile_.Close();
    SaveCommandLine({std::to_string(kCard)});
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

  ProfileHandle profile_;
};

}  // namespace headings_test
