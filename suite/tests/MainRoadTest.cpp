// The main road through the suite, as a person travels it, with the real programs as separate
// processes: ./run starts the desk in an empty installation directory; the desk makes a card
// with a password and the account editor its three accounts; the bank account is opened in
// its book (the password asked once); thirty transactions of one month go through the
// transaction editor (a split into three categories, a transfer to the credit card, a
// memorized payee recalled, a voided one); a QIF statement goes into the cash account's
// editor. Then every
// balance the desk and the book show is checked against the test's own sums, the card's
// index files against the tree checker, and all of it again after the programs are closed
// and started anew; a second run kills the programs during the saves.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>

#include "isam/testing/TreeCheck.h"
#include "platform/prf/Prf.h"
#include "platform/testing/ChildProcess.h"
#include "platform/testing/RemoteDrive.h"
#include "platform/testing/TempHome.h"
#include "store/Accounts.h"
#include "store/Folders.h"
#include "store/RecordFile.h"
#include "store/RecordLists.h"
#include "store/TransactionRecord.h"
#include "isam/high/isamhigh.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ChildProcess;
using testing_support::RemoteControl;
using testing_support::RemoteDrive;
using testing_support::RemoteProgram;
using testing_support::SplitTabs;

// Ids of the windows driven (each program's own headers hold them; the test names them as a
// user knows the places, without linking the programs' code).
constexpr unsigned kDeskFrame = 3009, kDeskCards = 3010, kDeskAccounts = 3011;
constexpr unsigned kDeskCardAccess = 2001, kDeskAccountAccess = 2015, kDeskExit = 2013;
constexpr unsigned kDeskStatusTop = 3022, kDeskNetWorth = 3025;
constexpr unsigned kCardDialog = 3030, kCardName = 3032, kCardPassword = 3034;
constexpr unsigned kPasswordEntry = 3002, kPasswordEnter = 3003;
constexpr unsigned kBookCreate = 2033, kBookClose = 2030;
constexpr unsigned kEditor = 3000;
constexpr unsigned kDate = 3002, kNumber = 3005, kPayee = 3007, kCredit = 3009, kDebit = 3012, kCategory = 3015,
                   kMemo = 3019, kVoided = 3028, kPanelScroll = 3030, kList = 3034, kSave = 3037, kAppend = 3038,
                   kAsSplit = 3039, kMemorize = 3043, kEditorImportQif = 2004;
constexpr unsigned kOk = 1;  // DID_OK
constexpr unsigned kDeskAccountNew = 2017;
constexpr unsigned kAcctFrame = 3000, kAcctNotebook = 100, kAcctName = 3007, kAcctTypePage = 3026,
                   kAcctBank = 3029, kAcctCreditCard = 3030, kAcctCash = 3031;
constexpr unsigned kWmClose = 0x0029, kMbidYes = 6, kMbidNo = 7;
constexpr unsigned kBkmTurnToPage = 0x0355, kBkmQueryPageId = 0x0357, kBkmQueryPageWindow = 0x035A,
                   kBkaFirst = 0x0004, kBkaNext = 0x0008;
constexpr const char* kOpeningPayee = "Opening balance";
// The programs start on the month's first day; the monthly rent is postdated to its second,
// so it waits until the programs are started again on that day, and is posted then once.
// Nothing is typed on the 1st: in January the account's opening record has that date.
constexpr int kTypedFrom = 1, kRentDay = 2;
constexpr unsigned kWmCommand = 0x0020, kWmVscroll = 0x0031, kSbPageDown = 4;
constexpr unsigned kPostdate = 3021, kPostDialog = 3044, kPostAdd = 3047, kPostSimple = 3051, kPostMonths = 3058;
constexpr unsigned kVkEnter = 0x1E, kVkNewline = 0x08, kVkHome = 0x14, kVkEnd = 0x13, kKcShift = 0x0008;

std::string N(unsigned long v) { return std::to_string(v); }

// A program that has ended (its parent may not have collected it yet).
bool Gone(int pid) {
  if (kill(pid, 0) != 0) return true;
  FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
  if (!f) return true;
  char state = 0;
  const int read = std::fscanf(f, "%*d %*s %c", &state);
  std::fclose(f);
  return read == 1 && state == 'Z';
}

// Whole cents of an amount text "1,234.56" / "-12.00" as the programs show it.
long long Cents(std::string text) {
  text.erase(std::remove(text.begin(), text.end(), ','), text.end());
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  if (text.empty()) return 0;
  bool negative = false;
  if (text.front() == '-') {
    negative = true;
    text.erase(0, 1);
  }
  if (!text.empty() && text.back() == '-') {
    negative = true;
    text.pop_back();
  }
  const auto dot = text.find('.');
  const long long whole = std::atoll(text.substr(0, dot).c_str());
  long long frac = 0;
  if (dot != std::string::npos) {
    std::string f = text.substr(dot + 1);
    f.resize(2, '0');
    frac = std::atoll(f.c_str());
  }
  return (negative ? -1 : 1) * (whole * 100 + frac);
}

// One transaction as the test types it, and what it must come to.
struct Entry {
  int day = 1;
  std::string payee, credit, debit, category;
  std::vector<std::pair<std::string, std::string>> splits;  // category, debit amount
  bool voided = false, recall = false, transfer = false, postdated = false;
};

class MainRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    // National settings of the scratch user: the dates and amounts the test types and reads.
    const std::pair<const char*, const char*> national[] = {
        {"sThousand", ","}, {"sDecimal", "."}, {"iDigits", "2"}, {"sDate", "/"}, {"iDate", "0"}};
    for (const auto& [k, v] : national) PrfWriteProfileString(HINI_USERPROFILE, "PM_National", k, v);
    // The month typed is the run's own (or that of the clock the run is given); the
    // programs are given a clock of their own in it, so that no midnight passing mid-run and
    // no speed decides when the rent falls due.
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    year_ = t.tm_year + 1900;
    month_ = t.tm_mon + 1;
    if (const char* given = std::getenv("QUONDAR_CLOCK"))
      if (int y = 0, m = 0; std::sscanf(given, "%4d-%2d", &y, &m) == 2 && m >= 1 && m <= 12) year_ = y, month_ = m;
    clock_ = ProgramsClock(kTypedFrom);
    pictures_ = fs::path(QD_TEST_DIR) / "pictures";
    fs::create_directories(pictures_);
  }
  void TearDown() override {
    for (int pid : started_)
      if (!Gone(pid)) kill(pid, SIGKILL);
    // A program the desk started on its own (the backup program at its end) goes too: it
    // would hold the test's output open.
    for (RemoteProgram* p : drive_.Programs("archives")) kill(p->pid, SIGKILL);
    desk_.reset();
  }

  // ---- programs ----
  // The programs' clock: a day of the month typed, in the morning.
  std::string ProgramsClock(int day) const {
    char b[32];
    std::snprintf(b, sizeof b, "%04d-%02d-%02dT09:00:00", year_, month_, day);
    return b;
  }
  void StartDesk() {
    desk_ = std::make_unique<ChildProcess>(std::string(QD_SOURCE_DIR) + "/run", std::vector<std::string>{},
                                           std::vector<std::string>{drive_.environment(),
                                                                    "QUONDAR_HOME=" + home_.install().string(),
                                                                    std::string("QD_BUILD=") + QD_BUILD_DIR,
                                                                    "QD_SKIP_BUILD=1", "QUONDAR_CLOCK=" + clock_});
    ASSERT_TRUE(desk_->started());
    hub_ = drive_.Program("qdhub", kStateWait);
    ASSERT_NE(hub_, nullptr) << "./run starts the desk";
    started_.push_back(hub_->pid);
    deskFrame_ = Await(*hub_, [&] { return RemoteDrive::WindowWithId(*hub_, kDeskFrame); });
    ASSERT_NE(deskFrame_, 0u);
  }
  // Waits for probe to give a non-zero window (or anything true). Every wait of the road is
  // for a state the programs reach in a moment on an idle machine and in many on a loaded
  // one: the bound only ends a run that will never reach it, well inside the case's limit.
  static constexpr int kStateWait = 120000;
  template <class F>
  static unsigned long Await(RemoteProgram&, F probe, int ms = kStateWait) {
    return RemoteDrive::WaitFor<unsigned long>([&] { return static_cast<unsigned long>(probe()); }, ms).value_or(0);
  }
  static bool Until(const std::function<bool()>& probe, int ms = kStateWait) {
    return RemoteDrive::WaitFor<bool>(probe, ms).has_value();
  }
  static std::vector<std::vector<std::string>> Container(RemoteProgram& p, unsigned long hwnd, unsigned id) {
    std::vector<std::vector<std::string>> rows;
    for (const auto& l : p.Ask("cnr " + N(hwnd) + " " + N(id))) rows.push_back(SplitTabs(l));
    return rows;
  }
  static void Ok(RemoteProgram& p, const std::string& command) {
    const std::string a = p.AskOne(command);
    EXPECT_EQ(a, "ok") << command;
  }

  // ---- the card and its accounts ----
  void MakeCardThroughTheDesk() {
    // An empty installation: the desk opens the card dialog by itself.
    const unsigned long dlg = Await(*hub_, [&] { return RemoteDrive::WindowWithId(*hub_, kCardDialog); });
    ASSERT_NE(dlg, 0u) << "the new card dialog at the first start";
    Ok(*hub_, "type " + N(dlg) + " " + N(kCardName) + " Household");
    Ok(*hub_, "type " + N(dlg) + " " + N(kCardPassword) + " " + kPassword);
    ASSERT_TRUE(Until([&] { return hub_->AskOne("enabled " + N(dlg) + " " + N(kOk)) == "1"; }));
    Ok(*hub_, "click " + N(dlg) + " " + N(kOk));
    ASSERT_TRUE(Until([&] { return Container(*hub_, deskFrame_, kDeskCards).size() == 1; }));
  }
  // Three accounts made as a user makes them: the desk's New account starts the account
  // editor, the name is typed, the type's button pressed, and closing the editor saves.
  void MakeAccountsThroughTheDesk() {
    for (auto [name, button] : {std::pair{"Current", kAcctBank}, std::pair{"Visa", kAcctCreditCard},
                                std::pair{"Purse", kAcctCash}}) {
      const std::size_t before = AccountRows().size();
      Ok(*hub_, "cnrselect " + N(deskFrame_) + " " + N(kDeskCards) + " 0");
      Ok(*hub_, "menu " + N(deskFrame_) + " " + N(kDeskAccountNew));
      RemoteProgram* editor = drive_.Program("qdaccounts", kStateWait);
      ASSERT_NE(editor, nullptr) << "New account starts the account editor";
      started_.push_back(editor->pid);
      const unsigned long frame = Await(*editor, [&] { return RemoteDrive::WindowWithId(*editor, kAcctFrame); });
      ASSERT_NE(frame, 0u);
      const unsigned long nameField = Await(*editor, [&] { return RemoteDrive::Descendant(*editor, frame, kAcctName); });
      ASSERT_NE(nameField, 0u);
      Ok(*editor, "type " + N(nameField) + " 0 " + name);
      if (button != kAcctBank) {
        // The type page, turned to as a click on its tab turns it.
        const unsigned long notebook = RemoteDrive::Descendant(*editor, frame, kAcctNotebook);
        const unsigned long typePage = RemoteDrive::Descendant(*editor, frame, kAcctTypePage);
        ASSERT_NE(typePage, 0u);
        unsigned long page = std::stoul(editor->AskOne("send " + N(notebook) + " " + N(kBkmQueryPageId) + " 0 " + N(kBkaFirst)));
        while (page && std::stoul(editor->AskOne("send " + N(notebook) + " " + N(kBkmQueryPageWindow) + " " + N(page) + " 0")) != typePage)
          page = std::stoul(editor->AskOne("send " + N(notebook) + " " + N(kBkmQueryPageId) + " " + N(page) + " " + N(kBkaNext)));
        ASSERT_NE(page, 0u);
        Ok(*editor, "post " + N(notebook) + " " + N(kBkmTurnToPage) + " " + N(page) + " 0");
        ASSERT_TRUE(Until([&] {
          for (const auto& c : RemoteDrive::Children(*editor, typePage))
            if (c.id == button) return c.visible;
          return false;
        }));
        Ok(*editor, "click " + N(typePage) + " " + N(button));
      }
      // Closing saves, after the question whether to.
      const int pid = editor->pid;
      Ok(*editor, "answer " + N(kMbidYes));
      Ok(*editor, "post " + N(frame) + " " + N(kWmClose) + " 0 0");
      if (!Until([&] { return Gone(pid); })) {
        for (const auto& l : editor->Ask("boxes")) std::printf("B %s\n", l.c_str());
        for (const auto& w : RemoteDrive::Windows(*editor)) std::printf("W %lu %d %u %s\n", w.hwnd, w.visible, w.id, w.title.c_str());
        Picture(*editor, frame, "main-road-account.png");
        FAIL() << "the account editor ends";
      }
      drive_.Forget(pid);
      ASSERT_TRUE(Until([&] { return AccountRows().size() == before + 1; })) << name << " on the desk";
    }
    ProfileCache cache = 0;
    for (short n = 1; n <= 9; ++n) {
      _ACCOUNT a;
      a.hAccount = n;
      if (AccountRead(&cache, kCard, &a) != 0) continue;
      const std::string name = Trim(a.szAccount.str());
      if (name == "Current") bank_ = n;
      if (name == "Visa") visa_ = n;
      if (name == "Purse") cash_ = n;
      EXPECT_EQ(a.sType, name == "Current" ? kAccountBank : name == "Visa" ? kAccountCreditCard : kAccountCash) << name;
    }
    if (cache) PrfClose(static_cast<HINI>(cache));
    ASSERT_TRUE(bank_ && visa_ && cash_);
  }
  static std::string Trim(std::string t) {
    while (!t.empty() && t.back() == ' ') t.pop_back();
    while (!t.empty() && t.front() == ' ') t.erase(0, 1);
    return t;
  }
  void OpenCard() {
    Ok(*hub_, "cnrselect " + N(deskFrame_) + " " + N(kDeskCards) + " 0");
    Ok(*hub_, "menu " + N(deskFrame_) + " " + N(kDeskCardAccess));
    const unsigned long pw = Await(*hub_, [&] { return PasswordDialog(*hub_); });
    ASSERT_NE(pw, 0u) << "the card's password is asked";
    ++passwordsAsked_;
    Ok(*hub_, "type " + N(pw) + " " + N(kPasswordEntry) + " " + kPassword);
    Ok(*hub_, "click " + N(pw) + " " + N(kPasswordEnter));
    ASSERT_TRUE(Until([&] { return PasswordDialog(*hub_) == 0; })) << "the password is taken";
    ASSERT_TRUE(Until([&] { return Container(*hub_, deskFrame_, kDeskAccounts).size() == accounts_; }))
        << "the card's accounts are listed";
  }
  static unsigned long PasswordDialog(RemoteProgram& p) {
    for (const auto& w : RemoteDrive::Windows(p))
      if (w.visible && w.id == 3000 && w.title.rfind("QD [", 0) != 0 &&
          RemoteDrive::Descendant(p, w.hwnd, kPasswordEnter) != 0 && RemoteDrive::Descendant(p, w.hwnd, kAppend) == 0)
        return w.hwnd;
    return 0;
  }
  // The accounts container's lines: name, balance.
  std::vector<std::pair<std::string, std::string>> AccountRows() {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& r : Container(*hub_, deskFrame_, kDeskAccounts)) {
      // attributes, icon text, then the columns: type icon, type, name, number, balance, ...
      if (r.size() < 7) continue;
      if (std::stoul(r[0]) & 0x10) continue;  // filtered out
      out.emplace_back(r[4], r[6]);
    }
    return out;
  }
  std::string DeskNetWorth() {
    const unsigned long bar = RemoteDrive::Descendant(*hub_, deskFrame_, kDeskStatusTop);
    return hub_->AskOne("text " + N(bar) + " " + N(kDeskNetWorth));
  }

  // ---- the book ----
  RemoteProgram* OpenBook(const std::string& account) {
    const auto rows = AccountRows();
    std::size_t index = rows.size();
    for (std::size_t i = 0; i < rows.size(); ++i)
      if (rows[i].first == account) index = i;
    EXPECT_LT(index, rows.size()) << account;
    // The container lists every line of the desk, the card's shown ones among them.
    std::size_t raw = 0, shown = 0;
    for (const auto& r : Container(*hub_, deskFrame_, kDeskAccounts)) {
      if (r.size() >= 7 && !(std::stoul(r[0]) & 0x10)) {
        if (shown == index) break;
        ++shown;
      }
      ++raw;
    }
    Ok(*hub_, "cnrselect " + N(deskFrame_) + " " + N(kDeskAccounts) + " " + N(raw));
    Ok(*hub_, "menu " + N(deskFrame_) + " " + N(kDeskAccountAccess));
    const std::string title = "QD [Household] [" + account + "]";
    RemoteProgram* book = nullptr;
    Until([&] {
      for (RemoteProgram* p : Books())
        if (RemoteDrive::WindowTitled(*p, title)) book = p;
      return book != nullptr;
    });
    EXPECT_NE(book, nullptr) << "the book of " << account;
    if (book) {
      started_.push_back(book->pid);
      EXPECT_EQ(PasswordDialog(*book), 0u) << "the book asks no password: the card is open in the desk";
    }
    return book;
  }
  std::vector<RemoteProgram*> Books() { return drive_.Programs("qdledger"); }
  unsigned long BookFrame(RemoteProgram& book, const std::string& account) {
    return RemoteDrive::WindowTitled(book, "QD [Household] [" + account + "]");
  }
  // The page lines: handle, date, number, payee, category, amount, balance, split, void, post.
  static std::vector<std::vector<std::string>> PageLines(RemoteProgram& book) {
    std::vector<std::vector<std::string>> out;
    for (const auto& l : book.Ask("query lines")) out.push_back(SplitTabs(l));
    return out;
  }

  // ---- the editor ----
  unsigned long OpenEditor(RemoteProgram& book, unsigned long frame) {
    Ok(book, "menu " + N(frame) + " " + N(kBookCreate));
    return Await(book, [&] { return EditorOf(book); });
  }
  static unsigned long EditorOf(RemoteProgram& book) {
    for (const auto& w : RemoteDrive::Windows(book))
      if (w.visible && w.id == kEditor && RemoteDrive::Descendant(book, w.hwnd, kAppend) != 0) return w.hwnd;
    return 0;
  }
  // The editor's list lines.
  static std::size_t EditorLines(RemoteProgram& book, unsigned long editor) {
    return Container(book, editor, kList).size();
  }
  // Answers a dialog the editor opens for a new category (OK), and waits until none is open.
  static void AcceptDialogs(RemoteProgram& book, unsigned long editor) {
    for (const auto& w : RemoteDrive::Windows(book)) {
      if (!w.visible || w.hwnd == editor || w.title.rfind("QD [", 0) == 0) continue;
      if (RemoteDrive::Descendant(book, w.hwnd, kOk) == 0) continue;
      book.AskOne("click " + N(w.hwnd) + " " + N(kOk));
    }
  }
  // Waits for the editor to list count lines, answering with OK the dialogs a line opens
  // (a new category is confirmed).
  static bool AwaitLines(RemoteProgram& book, unsigned long editor, std::size_t count) {
    return Until([&] {
      if (EditorLines(book, editor) == count) return true;
      AcceptDialogs(book, editor);
      return false;
    });
  }
  // Types into a field as a user does: what it holds is selected first, and typed over.
  void Type(RemoteProgram& book, unsigned long editor, unsigned id, const std::string& text) {
    if (text.empty()) return;
    Ok(book, "key " + N(editor) + " " + N(id) + " " + N(kVkHome));
    Ok(book, "key " + N(editor) + " " + N(id) + " " + N(kVkEnd) + " " + N(kKcShift));
    Ok(book, "type " + N(editor) + " " + N(id) + " " + text);
  }
  std::string Field(RemoteProgram& book, unsigned long editor, unsigned id) {
    return book.AskOne("text " + N(editor) + " " + N(id));
  }
  std::string Date(int day) const {
    char b[16];
    std::snprintf(b, sizeof b, "%02d/%02d/%04d", month_, day, year_);
    return b;
  }
  // Types one transaction and appends it, with its split lines; true when the editor lists
  // as many more lines as it should.
  void EnterOne(RemoteProgram& book, unsigned long editor, const Entry& e) {
    const std::size_t before = EditorLines(book, editor);
    Type(book, editor, kDate, Date(e.day));
    Type(book, editor, kPayee, e.payee);
    if (e.recall) {
      // Recall by payee: Enter on a payee of the list fills the other fields. Coming back
      // into the field selects the payee of the list its text names.
      Ok(book, "key " + N(editor) + " " + N(kDate) + " " + N(kVkEnd));
      Ok(book, "key " + N(editor) + " " + N(kPayee) + " " + N(kVkNewline));
      ASSERT_TRUE(Until([&] { return !Field(book, editor, kDebit).empty() || !Field(book, editor, kCredit).empty(); }))
          << "the memorized transaction of " << e.payee << " is recalled";
    } else {
      Type(book, editor, kCredit, e.credit);
      Type(book, editor, kDebit, e.debit);
      Type(book, editor, kCategory, e.category);
      if (e.transfer) {
        // The account of a transfer is picked from the category list: coming back into
        // the field selects the item its text begins.
        Type(book, editor, kMemo, "to the card");
        Ok(book, "key " + N(editor) + " " + N(kCategory) + " " + N(kVkEnd));
      }
    }
    Ok(book, "click " + N(editor) + " " + N(kAppend));
    if (!AwaitLines(book, editor, before + 1)) {
      for (const auto& w : RemoteDrive::Windows(book)) {
        std::printf("W %lu %d %u %s\n", w.hwnd, w.visible, w.id, w.title.c_str());
        if (w.visible && w.hwnd != editor && w.title.rfind("QD [", 0) != 0)
          for (const auto& c : RemoteDrive::Children(book, w.hwnd)) std::printf("  C %lu %u %s %d %s\n", c.hwnd, c.id, c.cls.c_str(), c.enabled, c.text.c_str());
      }
      for (const auto& l : book.Ask("boxes")) std::printf("B %s\n", l.c_str());
      FAIL() << e.payee;
    }
    for (const auto& [category, amount] : e.splits) {
      const std::size_t n = EditorLines(book, editor);
      Type(book, editor, kDebit, amount);
      Type(book, editor, kCategory, category);
      Ok(book, "click " + N(editor) + " " + N(kAsSplit));
      ASSERT_TRUE(AwaitLines(book, editor, n + 1)) << e.payee << " " << category;
    }
    if (e.postdated) {
      // Postdate...: a simple rule, every month, made and chosen in the postdated item dialog.
      Ok(book, "click " + N(editor) + " " + N(kPostdate));
      const unsigned long dlg = Await(book, [&] { return RemoteDrive::WindowWithId(book, kPostDialog); });
      ASSERT_NE(dlg, 0u) << "the postdated item dialog";
      Ok(book, "click " + N(dlg) + " " + N(kPostSimple));
      ASSERT_TRUE(Until([&] {
        for (const auto& c : RemoteDrive::Children(book, dlg))
          if (c.id == kPostMonths) return c.visible;
        return false;
      }));
      Type(book, dlg, kPostMonths, "1");
      // The item of a line whose save was lost is there already, chosen by its name: it is
      // taken again (OK offered, Add not), so that a line typed again makes no second item.
      bool add = false;
      ASSERT_TRUE(Until([&] {
        add = book.AskOne("enabled " + N(dlg) + " " + N(kPostAdd)) == "1";
        return add || book.AskOne("enabled " + N(dlg) + " " + N(kOk)) == "1";
      }));
      if (add) Ok(book, "click " + N(dlg) + " " + N(kPostAdd));
      ASSERT_TRUE(Until([&] { return book.AskOne("enabled " + N(dlg) + " " + N(kOk)) == "1"; }));
      Ok(book, "click " + N(dlg) + " " + N(kOk));
      ASSERT_TRUE(Until([&] { return RemoteDrive::WindowWithId(book, kPostDialog) == 0; }));
      ASSERT_TRUE(Until([&] { return book.AskOne("checked " + N(editor) + " " + N(kPostdate)) == "1"; }))
          << "the line is postdated";
    }
    if (e.voided) {
      // The attribute boxes scroll four at a time; Voided is in the second group.
      for (int i = 0; i < 2; ++i)
        Ok(book, "post " + N(editor) + " " + N(kWmVscroll) + " " + N(kPanelScroll) + " " + N(kSbPageDown << 16));
      Ok(book, "click " + N(editor) + " " + N(kVoided));
      const bool voided = Until([&] { return book.AskOne("checked " + N(editor) + " " + N(kVoided)) == "1"; });
      if (!voided) Picture(book, editor, "main-road-void.png");
      ASSERT_TRUE(voided);
    }
  }
  // Saves; the editor closes when every line is written.
  void Save(RemoteProgram& book, unsigned long editor) {
    // Save is offered once the lines are in (an import enables it at its end).
    ASSERT_TRUE(Until([&] { return book.AskOne("enabled " + N(editor) + " " + N(kSave)) == "1"; }));
    Ok(book, "click " + N(editor) + " " + N(kSave));
    if (!Until([&] { return EditorOf(book) == 0; })) {
      std::string boxes;
      for (const auto& l : book.Ask("boxes")) boxes += "\n  " + l;
      Picture(book, editor, "main-road-unsaved.png");
      FAIL() << "the editor closes after a whole save; message boxes:" << boxes;
    }
  }

  void Picture(RemoteProgram& p, unsigned long hwnd, const std::string& name) {
    EXPECT_EQ(p.AskOne("grab " + N(hwnd) + " " + (pictures_ / name).string()), "ok") << name;
  }

  static constexpr short kCard = 1;
  static constexpr const char* kPassword = "m0ney!";
  // The statement imported into the cash account: its lines and its sum in cents.
  static constexpr std::size_t kStatementLines = 7;
  static constexpr long long kStatementSum = 164068;
  testing_support::TempHome home_;
  RemoteDrive drive_;
  std::unique_ptr<ChildProcess> desk_;
  RemoteProgram* hub_ = nullptr;
  unsigned long deskFrame_ = 0;
  std::vector<int> started_;
  short bank_ = 0, visa_ = 0, cash_ = 0;
  std::size_t accounts_ = 0;  // the card's accounts when it is opened
  int year_ = 0, month_ = 0, passwordsAsked_ = 0;
  fs::path pictures_;
  std::string clock_;  // QUONDAR_CLOCK of the programs started
};

// The month of the bank account as typed, in five saves of six transactions; the rent is a
// postdated monthly item when postdate is set (the book posts it when it has fallen due as it
// opens the account again; the checks follow that posting).
std::vector<std::vector<Entry>> Month(bool postdate = false) {
  auto d = [](int day, const char* payee, const char* credit, const char* debit, const char* category) {
    Entry e;
    e.day = day;
    e.payee = payee;
    e.credit = credit;
    e.debit = debit;
    e.category = category;
    return e;
  };
  Entry market = d(3, "Market Hall", "", "150.00", "");
  market.splits = {{"Groceries", "60.00"}, {"Household", "50.00"}, {"Garden", "40.00"}};
  Entry rent = d(kRentDay, "Riverside Lettings", "", "1,200.00", "Rent");
  rent.postdated = postdate;
  Entry visa = d(4, "Card payment", "", "400.00", "[Visa]");
  visa.transfer = true;
  Entry book = d(8, "Bookshop", "", "29.99", "Leisure");
  book.voided = true;
  Entry garage2 = d(11, "Main Street Garage", "", "", "");
  garage2.recall = true;
  Entry garage3 = garage2;
  garage3.day = 18;
  return {
      {d(2, "Northwind Payroll", "3,000.00", "", "Salary"), rent,
       d(2, "Corner Grocer", "", "86.42", "Groceries"), d(3, "City Utilities", "", "154.37", "Utilities"), market,
       visa},
      {d(5, "Main Street Garage", "", "45.00", "Fuel"), d(5, "Corner Grocer", "", "23.10", "Groceries"),
       d(6, "Cinema", "", "18.00", "Leisure"), d(7, "Pharmacy", "", "12.35", "Health"), book,
       d(9, "Interest", "1.27", "", "Interest")},
      {d(10, "Corner Grocer", "", "41.80", "Groceries"), garage2, d(12, "Phone Company", "", "35.00", "Utilities"),
       d(13, "Bakery", "", "6.40", "Groceries"), d(14, "Refund", "19.99", "", "Leisure"),
       d(15, "Corner Grocer", "", "38.25", "Groceries")},
      {d(16, "Gym", "", "30.00", "Health"), d(17, "Hardware Store", "", "64.70", "Household"), garage3,
       d(19, "Bakery", "", "5.80", "Groceries"), d(20, "Corner Grocer", "", "52.60", "Groceries"),
       d(21, "Insurance", "", "88.00", "Insurance")},
      {d(22, "Cinema", "", "24.00", "Leisure"), d(23, "Side job", "250.00", "", "Salary"),
       d(24, "Pharmacy", "", "9.45", "Health"), d(25, "Corner Grocer", "", "33.30", "Groceries"),
       d(26, "Bakery", "", "7.20", "Groceries"), d(28, "Corner Grocer", "", "12.90", "Groceries")},
  };
}

// What one transaction comes to in the account (the recalled ones take the memorized
// garage bill), and whether it counts in the balance.
long long AmountOf(const Entry& e) {
  if (e.recall) return -4500;
  return e.credit.empty() ? -Cents(e.debit) : Cents(e.credit);
}

}  // namespace

namespace {

class MainRoadRun : public MainRoad {
 protected:
  // The stored top records of an account, read through the record store as any program
  // of the suite reads them.
  std::vector<_REC> Stored(short account) {
    std::vector<_REC> out;
    short file = 0;
    AInfo info;
    ProfileCache cache = 0;
    if (RecordOpenFile(&file, &info, &cache, kCard, account) != 0) return out;
    _REC r;
    r.hAccount = account;
    r.sYear = 1901;
    r.sMonth = 1;
    r.sDay = 1;
    short started = 0;
    while (RecordsListFwd(file, &info, kCard, &r, &started) == 0) out.push_back(r);
    if (file > 0) CLOSEINDEXFILE(file);
    if (cache) PrfClose(static_cast<HINI>(cache));
    return out;
  }
  static std::string Trim(const char* s, std::size_t n) {
    std::string t(s, strnlen(s, n));
    while (!t.empty() && t.back() == ' ') t.pop_back();
    while (!t.empty() && t.front() == ' ') t.erase(0, 1);
    return t;
  }

  // Enters one save's transactions in a new editor of the book.
  void EnterBatch(RemoteProgram& book, unsigned long frame, const std::vector<Entry>& batch, bool first) {
    const unsigned long editor = OpenEditor(book, frame);
    ASSERT_NE(editor, 0u) << "Create opens the transaction editor";
    if (first && book.AskOne("checked " + N(editor) + " " + N(kMemorize)) != "1") {
      Ok(book, "click " + N(editor) + " " + N(kMemorize));
      ASSERT_TRUE(Until([&] { return book.AskOne("checked " + N(editor) + " " + N(kMemorize)) == "1"; }));
    }
    for (const Entry& e : batch) {
      EnterOne(book, editor, e);
      if (HasFatalFailure()) return;
    }
    if (first) Picture(book, editor, "main-road-editor.png");
    Save(book, editor);
  }

  // Checks the desk's balances and net worth, the book's page and the stored records
  // against the entries typed.
  // due: the book has posted the postdated items that fell due (it does when it opens the
  // account again): each is then a dated transaction of its own date, and the monthly item
  // goes on as a postdated one a month later, on the page of that year.
  void CheckAll(RemoteProgram& book, const std::vector<Entry>& typed, long long cash, bool due = false) {
    // A credit card's balance is what is owed on it: a payment from the bank lowers it by
    // what left the bank, and the net worth takes it off.
    long long bank = 0, owed = 0;
    std::vector<std::pair<std::string, long long>> following;  // the next postdated items on this year's page
    for (const Entry& e : typed) {
      if (e.postdated && due) {
        const int m = month_ % 12 + 1, y = month_ == 12 ? year_ + 1 : year_;
        char next[16];
        std::snprintf(next, sizeof next, "%02d/%02d/%04d", m, e.day, y);
        if (y == year_) following.push_back({std::string(next) + " " + e.payee, AmountOf(e)});
      }
      if (e.voided || (e.postdated && !due)) continue;  // neither counts until it is real
      bank += AmountOf(e);
      if (e.transfer) owed += AmountOf(e);
    }
    // The desk.
    std::map<std::string, long long> want = {{"Current", bank}, {"Visa", owed}, {"Purse", cash}};
    EXPECT_TRUE(Until([&] {
      std::map<std::string, long long> shown;
      for (const auto& [name, balance] : AccountRows()) shown[name] = Cents(balance);
      return shown == want;
    })) << "the desk shows each account's balance";
    for (const auto& [name, balance] : AccountRows())
      EXPECT_EQ(Cents(balance), want[name]) << name << " on the desk: " << balance;
    const std::string worth = DeskNetWorth();
    EXPECT_EQ(Cents(worth.substr(worth.find(':') + 1)), bank + cash - owed) << worth;

    // The book's page: every line typed, and running balances that add up line by line.
    std::vector<std::vector<std::string>> lines;
    EXPECT_TRUE(Until([&] {
      lines = PageLines(book);
      std::size_t tops = 0;
      long long sum = 0;
      bool adds = true;
      for (const auto& l : lines)
        if (l.size() > 9 && l[7] != "-1") {
          ++tops;
          if (l[8] != "1" && l[9] != "1") sum += std::atoll(l[5].c_str());
          adds = adds && (l[9] == "1" || std::atoll(l[6].c_str()) == sum);
        }
      // A posting on the book's idle tick writes the balances, then redraws the page: the
      // page is waited for until its postdated lines show their projected balances too.
      return tops == typed.size() + following.size() + 1 && adds && sum == bank && ProjectionsHold(lines);
    })) << "the page lists the " << typed.size() << " transactions";
    std::multiset<std::pair<std::string, long long>> page, mine;
    std::vector<std::vector<std::string>> tops;
    int openings = 0;
    for (const auto& l : lines) {
      if (l.size() <= 7 || l[7] == "-1") continue;
      if (l[3] == kOpeningPayee && l[5] == "0") {
        ++openings;
        EXPECT_EQ(l[6], "0") << "the account opened with nothing";
        continue;
      }
      tops.push_back(l);
    }
    EXPECT_EQ(openings, 1) << "the account editor's opening record";
    for (const auto& l : tops) page.insert({l[1] + " " + l[3], std::atoll(l[5].c_str())});
    for (const Entry& e : typed) mine.insert({Date(e.day) + " " + e.payee, AmountOf(e)});
    for (const auto& f : following) mine.insert(f);
    EXPECT_EQ(page, mine) << "each transaction once, with its amount";
    // Oldest first: each line's balance is the one above it plus its own amount (a voided or
    // postdated line adds nothing). The postdated items after the last dated line show the
    // balance they will bring, each adding its amount to the one above.
    long long running = 0, projected = 0;
    std::size_t lastDated = 0;
    for (std::size_t i = 0; i < tops.size(); ++i)
      if (tops[i][9] != "1") lastDated = i;
    for (std::size_t i = 0; i < tops.size(); ++i) {
      const auto& l = tops[i];
      if (l[8] != "1" && l[9] != "1") running += std::atoll(l[5].c_str());
      if (i > lastDated) projected += std::atoll(l[5].c_str());
      EXPECT_EQ(std::atoll(l[6].c_str()), running + projected) << l[1] << " " << l[3];
    }
    EXPECT_EQ(running, bank) << "the last running balance is the account's";
    if (getenv("QD_SHOW_PAGE"))
      for (const auto& l : lines) {
        std::string t;
        for (const auto& c : l) t += c + " | ";
        std::printf("%s\n", t.c_str());
      }
    // A postdated item: before it falls due one postdated record; after, the dated one of its
    // date and one postdated a month later.
    for (const Entry& e : typed) {
      if (!e.postdated) continue;
      int dated = 0, waiting = 0;
      const int m = due ? month_ % 12 + 1 : month_, y = due && month_ == 12 ? year_ + 1 : year_;
      for (const _REC& r : Stored(bank_)) {
        if (r.lhParent != 0 || Trim(r.szPayee, sizeof r.szPayee) != e.payee) continue;
        if (r.hPost == 0) dated += r.sYear == year_ && r.sMonth == month_ && r.sDay == e.day;
        else waiting += r.sYear == y && r.sMonth == m && r.sDay == e.day;
      }
      EXPECT_EQ(dated, due ? 1 : 0) << e.payee << " as a dated transaction";
      EXPECT_EQ(waiting, 1) << e.payee << " as the postdated item that waits";
    }
    // The transfer: once in each account.
    int inBank = 0, inVisa = 0;
    for (const _REC& r : Stored(bank_)) inBank += r.hLinkAcct == visa_ && r.lhParent == 0;
    for (const _REC& r : Stored(visa_)) inVisa += r.hLinkAcct == bank_;
    const auto transfers = std::count_if(typed.begin(), typed.end(), [](const Entry& e) { return e.transfer; });
    EXPECT_EQ(inBank, transfers) << "the transfer in the bank account";
    EXPECT_EQ(inVisa, transfers) << "its mirror in the credit card account";
  }

  // Whether every top line's balance is the running balance above it plus its own amount (a
  // voided or postdated line adds nothing), and the postdated lines after the last dated one
  // the balance they will bring, each adding its amount to the one above.
  static bool ProjectionsHold(const std::vector<std::vector<std::string>>& lines) {
    std::vector<const std::vector<std::string>*> tops;
    for (const auto& l : lines)
      if (l.size() > 9 && l[7] != "-1") tops.push_back(&l);
    std::size_t lastDated = 0;
    for (std::size_t i = 0; i < tops.size(); ++i)
      if ((*tops[i])[9] != "1") lastDated = i;
    long long running = 0, projected = 0;
    for (std::size_t i = 0; i < tops.size(); ++i) {
      const auto& l = *tops[i];
      if (l[8] != "1" && l[9] != "1") running += std::atoll(l[5].c_str());
      if (i > lastDated) projected += std::atoll(l[5].c_str());
      if (std::atoll(l[6].c_str()) != running + projected) return false;
    }
    return true;
  }

  // Every index file of the card passes the tree checker.
  void CheckTrees() {
    int checked = 0;
    for (const auto& f : fs::directory_iterator(home_.install() / "folio.1")) {
      std::string ext = f.path().extension().string();
      for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (ext != ".IDX" && ext.rfind(".AI", 0) != 0) continue;
      const auto report = isam_testing::TreeChecker(f.path()).run();
      EXPECT_EQ(report.error, "") << f.path();
      ++checked;
    }
    EXPECT_GE(checked, 14) << "the index files of the accounts with records";
  }

  void ImportStatement(RemoteProgram& book, unsigned long frame) {
    const unsigned long editor = OpenEditor(book, frame);
    ASSERT_NE(editor, 0u);
    Ok(book, "query filedialog " + std::string(QD_STATEMENTS_DIR) + "/qif/bank-mdy.qif");
    Ok(book, "menu " + N(editor) + " " + N(kEditorImportQif));
    if (!AwaitLines(book, editor, kStatementLines)) {
      std::printf("lines %zu\n", EditorLines(book, editor));
      for (const auto& l : book.Ask("boxes")) std::printf("B %s\n", l.c_str());
      for (const auto& w : RemoteDrive::Windows(book)) std::printf("W %lu %d %u %s\n", w.hwnd, w.visible, w.id, w.title.c_str());
      FAIL() << "the statement's seven transactions";
    }
    // A Save clicked while the import still runs is made at its end, with every line.
    ASSERT_EQ(EditorLines(book, editor), kStatementLines);
    Save(book, editor);
    std::size_t tops = 0;
    for (const _REC& r : Stored(cash_)) tops += r.lhParent == 0;
    EXPECT_EQ(tops, kStatementLines + 1) << "the statement's transactions and the opening record stored";
  }

  void CloseBook(RemoteProgram& book, unsigned long frame) {
    const int pid = book.pid;
    Ok(book, "menu " + N(frame) + " " + N(kBookClose));
    EXPECT_TRUE(Until([&] { return Gone(pid); }))
        << "the book ends";
    drive_.Forget(pid);
  }
  void CloseDesk() {
    const int pid = hub_->pid;
    // The desk asks whether to back up before it ends: not on this road.
    Ok(*hub_, "answer " + N(kMbidNo));
    Ok(*hub_, "menu " + N(deskFrame_) + " " + N(kDeskExit));
    EXPECT_EQ(desk_->wait(), 0) << "the desk ends";
    drive_.Forget(pid);
    hub_ = nullptr;
  }
  // A desk started again over the same installation opens its only card by itself. It
  // starts on the day the rent falls due.
  void RestartDesk() {
    clock_ = ProgramsClock(kRentDay);
    StartDesk();
    const unsigned long pw = Await(*hub_, [&] { return PasswordDialog(*hub_); });
    ASSERT_NE(pw, 0u) << "the card's password is asked at the start";
    Ok(*hub_, "type " + N(pw) + " " + N(kPasswordEntry) + " " + kPassword);
    Ok(*hub_, "click " + N(pw) + " " + N(kPasswordEnter));
    ASSERT_TRUE(Until([&] { return AccountRows().size() == 3; }));
  }
  // The road's beginning: the desk from ./run, the card, its accounts, the card opened.
  void Begin() {
    ASSERT_TRUE(fs::is_empty(home_.install())) << "an empty installation directory";
    StartDesk();
    MakeCardThroughTheDesk();
    OpenCard();
    MakeAccountsThroughTheDesk();
  }
};

TEST_F(MainRoadRun, DeskBookAndEditorShowTheTestsOwnSumsBeforeAndAfterARestart) {
  Begin();
  if (HasFatalFailure()) return;
  RemoteProgram* book = OpenBook("Current");
  ASSERT_NE(book, nullptr);
  const unsigned long frame = BookFrame(*book, "Current");
  std::vector<Entry> typed;
  bool first = true;
  for (const auto& batch : Month(true)) {
    EnterBatch(*book, frame, batch, first);
    if (HasFatalFailure()) return;
    first = false;
    typed.insert(typed.end(), batch.begin(), batch.end());
  }
  EXPECT_EQ(typed.size(), 30u);
  // The statement goes into the cash account's editor.
  RemoteProgram* purse = OpenBook("Purse");
  ASSERT_NE(purse, nullptr);
  ImportStatement(*purse, BookFrame(*purse, "Purse"));
  CheckAll(*book, typed, kStatementSum);
  EXPECT_EQ(passwordsAsked_, 1) << "the password was asked once";
  Picture(*hub_, deskFrame_, "main-road-desk.png");
  Picture(*book, frame, "main-road-book.png");

  // Everything closed and started again shows the same.
  CloseBook(*purse, BookFrame(*purse, "Purse"));
  CloseBook(*book, frame);
  CloseDesk();
  CheckTrees();
  RestartDesk();
  book = OpenBook("Current");
  ASSERT_NE(book, nullptr);
  // The book opened again posts the rent that fell due.
  CheckAll(*book, typed, kStatementSum, true);
}

// A save whose last line is a transfer: the sum of the account saved into comes after the
// mirror's, and the desk must show both accounts and the net worth once the editor has
// closed (the save tells the desk before it closes the window), with no later save to mend it.
TEST_F(MainRoadRun, TheDeskFollowsASaveThatEndsOnATransfer) {
  Begin();
  if (HasFatalFailure()) return;
  RemoteProgram* book = OpenBook("Current");
  ASSERT_NE(book, nullptr);
  const unsigned long frame = BookFrame(*book, "Current");
  auto line = [](int day, const char* payee, const char* debit, const char* category) {
    Entry e;
    e.day = day;
    e.payee = payee;
    e.debit = debit;
    e.category = category;
    e.transfer = category[0] == '[';
    return e;
  };
  const std::vector<std::vector<Entry>> saves = {
      {line(2, "Corner Grocer", "7.00", "Groceries"), line(3, "Card payment", "20.00", "[Visa]")},
      {line(4, "Card payment", "15.00", "[Visa]")},
  };
  long long bank = 0, owed = 0;
  for (const auto& batch : saves) {
    EnterBatch(*book, frame, batch, false);
    if (HasFatalFailure()) return;
    for (const Entry& e : batch) {
      bank += AmountOf(e);
      if (e.transfer) owed += AmountOf(e);
    }
    std::map<std::string, long long> shown, want = {{"Current", bank}, {"Visa", owed}, {"Purse", 0}};
    for (const auto& [name, balance] : AccountRows()) shown[name] = Cents(balance);
    EXPECT_EQ(shown, want) << "the desk's balances as the editor closes, after " << batch.size() << " lines";
    const std::string worth = DeskNetWorth();
    EXPECT_EQ(Cents(worth.substr(worth.find(':') + 1)), bank - owed) << worth;
  }
  CloseBook(*book, frame);
  CloseDesk();
}

// The same road with the book (and its editor) and the desk killed at a random moment of one
// of the saves. What the editor reported saved (its window closed after the save) must all
// be there after the restart, nothing twice, and the balances must be those of what is
// there; then the rest of the month is typed and the road ends as the first one does.
TEST_F(MainRoadRun, KilledDuringASaveNothingReportedSavedIsLostNorDoubled) {
  std::random_device device;
  const unsigned seed = getenv("QD_KILL_SEED") ? static_cast<unsigned>(std::atol(getenv("QD_KILL_SEED"))) : device();
  std::printf("kill seed %u (QD_KILL_SEED=%u repeats this run)\n", seed, seed);
  RecordProperty("kill_seed", std::to_string(seed));
  std::mt19937 rng(seed);
  const auto month = Month(true);
  const std::size_t killed = std::uniform_int_distribution<std::size_t>(0, month.size() - 1)(rng);
  const int delayMs = std::uniform_int_distribution<int>(0, 25)(rng);
  std::printf("killed during save %zu, %d ms after Save\n", killed + 1, delayMs);

  Begin();
  if (HasFatalFailure()) return;
  RemoteProgram* book = OpenBook("Current");
  ASSERT_NE(book, nullptr);
  unsigned long frame = BookFrame(*book, "Current");
  std::vector<Entry> reported;
  for (std::size_t b = 0; b < killed; ++b) {
    EnterBatch(*book, frame, month[b], b == 0);
    if (HasFatalFailure()) return;
    reported.insert(reported.end(), month[b].begin(), month[b].end());
  }
  // The save that is cut short.
  const unsigned long editor = OpenEditor(*book, frame);
  ASSERT_NE(editor, 0u);
  if (killed == 0 && book->AskOne("checked " + N(editor) + " " + N(kMemorize)) != "1")
    Ok(*book, "click " + N(editor) + " " + N(kMemorize));
  for (const Entry& e : month[killed]) {
    EnterOne(*book, editor, e);
    if (HasFatalFailure()) return;
  }
  ASSERT_TRUE(Until([&] { return book->AskOne("enabled " + N(editor) + " " + N(kSave)) == "1"; }));
  Ok(*book, "click " + N(editor) + " " + N(kSave));
  std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
  const int bookPid = book->pid, deskPid = hub_->pid;
  kill(bookPid, SIGKILL);
  kill(deskPid, SIGKILL);
  desk_->wait();
  ASSERT_TRUE(Until([&] { return Gone(bookPid); })) << "the book is gone";
  drive_.Forget(bookPid);
  drive_.Forget(deskPid);
  hub_ = nullptr;

  // Started again: the stored records are what was reported saved, and of the cut save
  // at most each line once.
  RestartDesk();
  book = OpenBook("Current");
  ASSERT_NE(book, nullptr);
  frame = BookFrame(*book, "Current");
  std::multiset<std::pair<std::string, long long>> stored;
  for (const _REC& r : Stored(bank_)) {
    if (r.lhParent != 0 || Trim(r.szPayee, sizeof r.szPayee) == kOpeningPayee) continue;
    // The postdated item that follows the rent the book posted: not typed, checked by CheckAll.
    if (r.hPost != 0 && (r.sYear != year_ || r.sMonth != month_)) continue;
    char date[24];
    std::snprintf(date, sizeof date, "%02d/%02d/%04d", r.sMonth, r.sDay, r.sYear);
    stored.insert({std::string(date) + " " + Trim(r.szPayee, sizeof r.szPayee), Cents(Trim(r.szAmount, sizeof r.szAmount)) / 100});
  }
  std::vector<Entry> present = reported, missing;
  for (const Entry& e : reported) {
    const auto key = std::make_pair(Date(e.day) + " " + e.payee, AmountOf(e));
    EXPECT_EQ(stored.count(key), 1u) << "reported saved: " << key.first;
    if (auto it = stored.find(key); it != stored.end()) stored.erase(it);
  }
  for (const Entry& e : month[killed]) {
    const auto key = std::make_pair(Date(e.day) + " " + e.payee, AmountOf(e));
    if (auto it = stored.find(key); it != stored.end()) {
      stored.erase(it);
      present.push_back(e);
    } else {
      missing.push_back(e);
    }
  }
  EXPECT_TRUE(stored.empty()) << "no record the test did not type, none twice";
  std::printf("after the kill: %zu of the cut save's %zu lines stored\n", month[killed].size() - missing.size(),
              month[killed].size());
  CheckAll(*book, present, 0, true);

  // The rest of the road: the lines the cut save lost typed again, then the other saves.
  if (!missing.empty()) {
    EnterBatch(*book, frame, missing, false);
    present.insert(present.end(), missing.begin(), missing.end());
  }
  for (std::size_t b = killed + 1; b < month.size(); ++b) {
    EnterBatch(*book, frame, month[b], false);
    if (HasFatalFailure()) return;
    present.insert(present.end(), month[b].begin(), month[b].end());
  }
  CheckAll(*book, present, 0, true);
  CloseBook(*book, frame);
  CloseDesk();
  CheckTrees();
}

}  // namespace
