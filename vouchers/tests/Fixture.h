#pragma once
// A scratch installation with one card ("Household") and one account ("Current"), helpers to
// write transactions, queue them for printing as the accounts book does and store designs,
// and the second cheque printer's main window loaded in this process as the program loads it.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cheques/shared/QueueLoad.h"
#include "common/tests/NationalFixture.h"
#include "platform/gui/window/guikit.h"
#include "platform/pm/pmtest.h"
#include "platform/testing/TempHome.h"
#include "shared/profile/Profile.h"
#include "store/AccountSet.h"
#include "store/Accounts.h"
#include "store/Designs.h"
#include "store/Folders.h"
#include "store/LanguageText.h"
#include "store/RecordWrite.h"
#include "vouchers/Vouchers.h"

namespace vouchers_test {

class VouchersFixture : public ::testing::Test {
 protected:
  static constexpr short kCard = 1;
  void SetUp() override {
    std::filesystem::create_directory(home_.file("folio.0"));
    std::filesystem::create_directory(home_.file("folio.1"));
    common_test::SetNationalAll(",", ".", 2);
    GuiInitApp("qdvouchers", "Cheque Printer");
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
  // A design with every item at (x, y) of the table, one cheque sHeight pels high.
  static std::int32_t Design(const char* name, short perPage = 0, short height = 300, short prnYear = 1) {
    _DESIGN d;
    d.szDesign = name;
    d.sChequesPerPage = perPage;
    d.sHeight = height;
    d.sPrnNumber = 1;
    d.sPrnYear = prnYear;
    for (int i = 0; i < kDesignItems; ++i) {
      d.xPos[i] = static_cast<short>(100 + 50 * i);
      d.yPos[i] = static_cast<short>(100 + 20 * i);
    }
    ProfileHandle card;
    EXPECT_EQ(DesignWrite(card.cache(), kCard, &d), 0);
    return d.hDesign;
  }
  static _DESIGN Stored(std::int32_t handle) {
    _DESIGN d;
    d.hDesign = handle;
    short deleted = 0;
    ProfileHandle card;
    EXPECT_EQ(DesignRead(card.cache(), kCard, &d, &deleted), 0);
    return d;
  }

  // The window, loaded as "qdvouchers 1 <account>" loads it.
  bool OpenWindow(std::vector<std::string> args = {}) {
    if (args.empty()) args = {std::to_string(kCard), std::to_string(account_)};
    args_ = {"qdvouchers"};
    args_.insert(args_.end(), args.begin(), args.end());
    argv_.clear();
    for (auto& a : args_) argv_.push_back(a.data());
    GuiSaveCmdLine(static_cast<int>(argv_.size()), argv_.data());
    VouchersStateStart();
    VouchersRegister();
    VouchersWindow().Set(nullptr, kVouchersTemplate, "Dialog", DLG_VouchersProc);
    const bool loaded = VouchersWindow().Load(GuiDesktopWindow());
    if (loaded) WinShowWindow(Dlg(), TRUE);
    return loaded;
  }
  static bool Loaded() {
    return pmtest::WaitFor([] { return ChequeState().ThreadLoad.IsNull(); }, 20000);
  }
  void CloseWindow() {
    Loaded();
    if (VouchersWindow().Handle()) VouchersWindow().Unload();
  }
  static HWND Dlg() { return VouchersWindow().Handle(); }
  static _WINDOW& Item(USHORT id) { return VouchersWindow()[id]; }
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

}  // namespace vouchers_test
