#pragma once
// A scratch installation with one card ("Household") and one account ("Current"), helpers to
// write transactions, queue them for printing as the accounts book does and store designs,
// and the cheque printer's main window loaded in this process as the program loads it.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cheques/Cheques.h"
#include "cheques/shared/QueueLoad.h"
#include "common/tests/NationalFixture.h"
#include "platform/pm/pmtest.h"
#include "platform/testing/TempHome.h"
#include "shared/profile/Profile.h"
#include "store/AccountSet.h"
#include "store/Accounts.h"
#include "store/Designs.h"
#include "store/Folders.h"
#include "store/LanguageText.h"
#include "store/RecordWrite.h"

namespace cheques_test {

class ChequesFixture : public ::testing::Test {
 protected:
  static constexpr short kCard = 1;
  void SetUp() override {
    std::filesystem::create_directory(home_.file("folio.0"));
    std::filesystem::create_directory(home_.file("folio.1"));
    common_test::SetNationalAll(",", ".", 2);
    GuiInitApp("qdcheques", "Cheque Printer");
    GuiInitWindows();
    pmtest::EnableTestMode();
    _FOLDER folder;
    folder.szFolder = "Household";
    ProfileHandle folders;
    ASSERT_EQ(FolderWrite(folders.cache(), &folder), kStoreOk);
    _ACCOUNT a;
    a.szAccount = "Current";
    ProfileHandle card;
    ASSERT_EQ(AccountWrite(card.cache(), kCard, &a), kStoreOk);
    account_ = a.hAccount;
  }
  void TearDown() override {
    CloseWindow();
    GuiExitWindows();
  }

  std::int32_t Write(std::int32_t cheque, short y, short m, short d, const char* payee, const char* amount,
                     const char* memo = "") {
    AccountSet set(kCard, account_);
    EXPECT_TRUE(set.IsOpen());
    _REC r;
    r.hAccount = account_;
    r.lCheq = cheque;
    r.sYear = y, r.sMonth = m, r.sDay = d;
    RecSetText(r.szAmount, amount);
    RecSetText(r.szPayee, payee);
    RecSetText(r.szMemo, memo);
    EXPECT_EQ(RecordWrite(set.file(), set.info(), set.profile(), kCard, &r, 0), 0);
    return r.lhRec;
  }
  // One "PrnCheques" key per handle, as the book writes them.
  static void Queue(const std::vector<std::int32_t>& handles) {
    ProfileHandle hub(kSharedProfile);
    for (std::int32_t h : handles) PrfPutStruct(hub.get(), kChequeQueueApp, GuiStr(h), &h, sizeof h, 1);
  }
  static std::vector<String> QueueKeys() {
    ProfileHandle hub(kSharedProfile);
    return PrfKeyNames(hub.get(), kChequeQueueApp);
  }
  std::int32_t Design(const char* name) {
    _DESIGN d;
    d.szDesign = name;
    d.sScale = 4;
    ProfileHandle card;
    EXPECT_EQ(DesignWrite(card.cache(), kCard, &d), 0);
    return d.hDesign;
  }

  // The window, loaded as "qdcheques 1 <account>" loads it.
  bool OpenWindow(std::vector<std::string> args = {}, std::function<void()> loaderStep = nullptr) {
    if (args.empty()) args = {std::to_string(kCard), std::to_string(account_)};
    args_ = {"qdcheques"};
    args_.insert(args_.end(), args.begin(), args.end());
    argv_.clear();
    for (auto& a : args_) argv_.push_back(a.data());
    GuiSaveCmdLine(static_cast<int>(argv_.size()), argv_.data());
    ChequesStateStart();
    ChequeState().loaderStep = std::move(loaderStep);
    ChequesRegister();
    ChequesWindow().Set(nullptr, kChequesTemplate, "Dialog", DLG_ChequesProc);
    const bool loaded = ChequesWindow().Load(GuiDesktopWindow());
    if (loaded) WinShowWindow(Dlg(), TRUE);
    return loaded;
  }
  // Waits for the loader to end and its end to reach the window.
  static bool Loaded() {
    return pmtest::WaitFor([] { return ChequeState().ThreadLoad.IsNull(); }, 20000);
  }
  void CloseWindow() {
    Loaded();
    if (ChequesWindow().Handle()) ChequesWindow().Unload();
  }
  static HWND Dlg() { return ChequesWindow().Handle(); }
  static _WINDOW& Item(USHORT id) { return ChequesWindow()[id]; }
  static std::string ItemText(USHORT id) { return Item(id).GetText().str(); }
  static bool Enabled(USHORT id) { return WinIsWindowEnabled(WinWindowFromID(Dlg(), id)); }
  static std::vector<std::string> Lines() {
    std::vector<std::string> out;
    for (SHORT i = 0, n = Item(kQueued).ItemCount(); i < n; ++i) out.push_back(Item(kQueued).GetItemText(i).str());
    return out;
  }
  // A button pressed as with the mouse; its command arrives posted.
  static bool Press(USHORT id) {
    const bool clicked = pmtest::Click(Dlg(), id);
    pmtest::ProcessEvents(100);
    return clicked;
  }

  testing_support::TempHome home_{true};
  short account_ = 0;
  std::vector<std::string> args_;
  std::vector<char*> argv_;
};

}  // namespace cheques_test
