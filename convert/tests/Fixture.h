#pragma once
// The shared installation with one card for the converter, helpers to fill its accounts,
// records and master records, and the converter run in the test's own process as the user
// runs it: the steps run inside its window's loop once it is up.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/testing/Card.h"
#include "convert/Convert.h"
#include "platform/gui/window/guikit.h"
#include "store/AccountSet.h"
#include "store/Accounts.h"
#include "store/Budgets.h"
#include "store/Categories.h"
#include "store/CodesClasses.h"
#include "store/Designs.h"
#include "store/Memorized.h"
#include "store/Posts.h"
#include "store/RecordWrite.h"

namespace convert_test {

namespace fs = std::filesystem;
using programs_testing::kCard;

// One transaction as the fixture writes it; amounts in whole smallest units.
struct Tx {
  short y, m, d;
  long long amount;
  const char* payee = "";
  std::int32_t category = 0, klass = 0;
  const char* memo = "";
  short cleared = 0, tax = 0;
  std::int32_t cheque = 0;
  short link = 0;
  std::int32_t parent = 0;
  short split = 0;
  short voided = 0, deleted = 0;
  std::int32_t post = 0, code = 0;
};

class ConvertFixture : public programs_testing::Installation {
 protected:
  void SetUp() override {
    pmtest::EnableTestMode();
    Installation::SetUp();
    common_test::SetNationalAll(",", ".", 2);
    CategorySetQuestionHook([](const String&, const String&) { return false; });
    ASSERT_EQ(programs_testing::MakeCard(), kCard);
  }
  void TearDown() override {
    CategorySetQuestionHook(nullptr);
    GuiTestDropFileDialogAnswers();
    GuiExitWindows();
  }

  short Account(const char* name, short type = kAccountBank, const char* number = "", bool closed = false,
                long long limit = 0) {
    return programs_testing::MakeAccount(
        card.cache(), {.name = name, .type = type, .closed = static_cast<short>(closed ? 1 : 0), .number = number, .limit = limit});
  }
  std::int32_t Category(const char* path, short type, bool tax = false) {
    return programs_testing::MakeCategory(card.cache(), path, type, tax ? 1 : 0);
  }
  void Budget(std::int32_t hCat, short year, int month, long long amount) {
    _BUDGET b;
    b.hCat = b.hBudget = hCat;
    b.sYear = year;
    BudgetRead(card.cache(), kCard, &b);
    b.iBudget[month - 1] = Scaled(amount);
    EXPECT_EQ(BudgetWrite(card.cache(), kCard, &b), kStoreOk);
  }
  // The category's budget of that year made weekly, on the weekday given (0 Sunday); the
  // frequency and weekday hold for every year of the category.
  void Weekly(std::int32_t hCat, short year, short weekday) {
    _BUDGET b;
    b.hCat = b.hBudget = hCat;
    b.sYear = year;
    BudgetRead(card.cache(), kCard, &b);
    b.sFrequency = 1;
    b.sDayOfWeek = weekday;
    EXPECT_EQ(BudgetWrite(card.cache(), kCard, &b), kStoreOk);
  }
  std::int32_t Class(const char* name) { return programs_testing::MakeClass(card.cache(), name); }
  std::int32_t Code(const char* name) { return programs_testing::MakeCode(card.cache(), name); }
  // The transaction as it stands, a transfer without its mirror (as a converted file has it).
  std::int32_t Write(short account, const Tx& t) {
    AccountSet set(card.cache(), kCard, account);
    EXPECT_TRUE(set.IsOpen());
    const std::string amount = std::to_string(t.amount);
    _REC r = programs_testing::RecordOf(
        account, {.y = t.y, .m = t.m, .d = t.d, .amount = amount.c_str(), .payee = t.payee, .cleared = t.cleared,
                  .deleted = t.deleted, .voided = t.voided, .post = t.post, .parent = t.parent, .split = t.split,
                  .cat = t.category, .cls = t.klass, .code = t.code, .cheque = t.cheque, .linkTo = t.link,
                  .tax = t.tax, .memo = t.memo});
    EXPECT_EQ(RecordWrite(set.file(), set.info(), set.profile(), kCard, &r, 0), 0) << t.payee;
    return r.lhRec;
  }

  // Runs the converter with its three arguments; steps run inside its window's loop, then
  // the window is closed (unless the steps ended it). The program's exit code.
  int Run(const std::vector<std::string>& args, std::function<void(HWND)> steps) {
    card.Close();
    pmtest::QueueDialogAction([steps](HWND w) {
      steps(w);
      if (WinIsWindow(0, w)) {
        WaitIdle();
        WinSendMsg(w, WM_COMMAND, kCancel, MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
      }
    });
    std::vector<std::string> words = {"qdconvert"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    return ConvertMain(static_cast<int>(words.size()), argv.data());
  }
  // An export of the account into file, with the option boxes set as given (id, state).
  std::string Export(short account, const std::vector<std::pair<USHORT, SHORT>>& options,
                     const std::string& file = "out.qif") {
    Run({"1", "2", std::to_string(account)}, [&](HWND w) {
      for (USHORT id : {kOptAccounts, kOptRegular}) WinCheckButton(w, id, 0);
      for (const auto& [id, state] : options) WinCheckButton(w, id, state);
      SetFile(w, home.file(file).string());
      Press(w, kExport);
      WaitIdle();
      lines = ListLines(w);
    });
    return testing_support::ReadFileBytes(home.file(file));
  }

  static void SetFile(HWND w, const std::string& path) {
    WinSetDlgItemText(w, kFileField, path.c_str());
    pmtest::ProcessEvents(20);
  }
  static void Press(HWND w, USHORT id) {
    pmtest::Click(w, id);
    pmtest::ProcessEvents(20);
  }
  static bool WaitIdle() {
    return pmtest::WaitFor([] { return !Convert().ThreadQIFExport && !Convert().ThreadQIFImport; }, 60000);
  }
  static bool Enabled(HWND w, USHORT id) { return WinIsWindowEnabled(WinWindowFromID(w, id)) != 0; }
  static std::vector<std::string> ListLines(HWND w) {
    std::vector<std::string> out;
    _WINDOW& list = Frame()[kProgress];
    for (LONG i = 0; i < list.ItemCount(); ++i) out.push_back(list.GetItemText(i).str());
    return out;
  }
  // The item texts of a window's list, by its id.
  static std::vector<std::string> ItemTexts(HWND window, USHORT id) {
    std::vector<std::string> out;
    const HWND list = WinWindowFromID(window, id);
    const SHORT n = static_cast<SHORT>(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0));
    for (SHORT i = 0; i < n; ++i) {
      char text[256] = {};
      WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof text), reinterpret_cast<MPARAM>(text));
      out.push_back(text);
    }
    return out;
  }
  static std::vector<std::string> Split(const std::string& bytes) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < bytes.size()) {
      const std::size_t end = bytes.find("\r\n", at);
      if (end == std::string::npos) {
        out.push_back(bytes.substr(at));
        break;
      }
      out.push_back(bytes.substr(at, end - at));
      at = end + 2;
    }
    return out;
  }

  testing_support::TempHome& home = home_;
  ProfileHandle card;
  std::vector<std::string> lines;  // the progress list at the end of the last export
};

// Counts the values the converter's counter is given (the window's spin button subclassed
// with CounterWatch), so that a test sees the counter set at the run's pace, not once a
// transaction.
inline int g_counterSets = 0;
inline PFNWP g_counterProc = nullptr;
inline MRESULT CounterWatch(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == SPBM_SETCURRENTVALUE) ++g_counterSets;
  return g_counterProc(h, msg, mp1, mp2);
}

}  // namespace convert_test
