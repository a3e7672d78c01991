// The statement imports in the editor: the file chosen and remembered per account, the
// lines added unsaved with their codes, Save enabled, refusals shown with nothing added,
// the start by TransInvoke, and a stop left over from a cancelled import.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/Amounts.h"
#include "common/testing/Card.h"
#include "posting/settings/Imports.h"
#include "posting/settings/tests/StatementFiles.h"
#include "posting/settings/tests/Statements.h"
#include "posting/tests/EditorFixture.h"
#include "shared/profile/Profile.h"

using posting_test::EditorFixture;

namespace {

class Imports : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    pmtest::ClearMessageBoxes();
  }
  // Runs one import from the menu with the file dialog answering path.
  static void Import(USHORT command, const String& path) {
    GuiTestQueueFileDialog(path);
    Cmd(command);
    ASSERT_TRUE(pmtest::WaitFor([] { return Entry().ThreadImport.IsNull(); }, 10000));
  }
  std::string Remembered(const char* key) {
    HINI h = PrfOpen(kSettingsProfile);
    String value;
    PrfGetString(h, AccountApplication(kCard, bank_, ".Import"), key, &value, 1);
    PrfClose(h);
    return value.IsNull() ? "(none)" : value.str();
  }
};

}  // namespace

TEST_F(Imports, OfxStatementBecomesUnsavedLinesWithItsChequeNumbersThenSaves) {
  ASSERT_EQ(Open(), 0);
  EXPECT_FALSE(On(kSave));
  Import(kMenuImportOfx, Statement("ofx/checking.ofx"));
  EXPECT_TRUE(pmtest::MessageBoxes().empty());
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(Amount(lines[0]), "1") << "whole smallest units";
  EXPECT_EQ(Amount(lines[1]), "-6108");
  EXPECT_EQ(lines[2]->lCheq, 512);
  EXPECT_EQ(GuiStrTrim(String(lines[1]->payee)).str(), "DIRECT DEBIT, HARBOUR WATER AND");
  EXPECT_EQ(lines[0]->date.year, 2025);
  EXPECT_EQ(lines[0]->date.month, 5);
  EXPECT_EQ(lines[0]->date.day, 2);
  EXPECT_TRUE(On(kSave));
  EXPECT_EQ(Remembered("OFXFile"), Statement("ofx/checking.ofx"));

  // The transaction types (CREDIT, DEBIT, CHECK) became no codes: the number column shows the
  // cheque's number or nothing.
  const auto items = Items(kNumber);
  for (const char* type : {"CREDIT", "DEBIT", "CHECK"}) {
    std::int32_t handle = 0;
    short deleted = 0;
    EXPECT_NE(CodeGetFromName(&cache_, kCard, &handle, type, &deleted), 0) << type;
    EXPECT_EQ(std::find(items.begin(), items.end(), type), items.end()) << type;
  }
  for (const auto* line : lines) EXPECT_EQ(line->hCode, 0);

  // The same statement again is imported again: lines are not compared.
  Import(kMenuImportOfx, Statement("ofx/checking.ofx"));
  ASSERT_EQ(Lines().size(), 6u);

  Cmd(kMenuSave);
  const auto stored = StoredRecords();
  ASSERT_EQ(stored.size(), 6u);
  EXPECT_EQ(GuiStrTrim(GuiStrFromField(stored[2].szAmount, 21)).str(), "-6108");
}

TEST_F(Imports, CancelledDialogOrMissingFileChangesNothing) {
  ASSERT_EQ(Open(), 0);
  Import(kMenuImportOfx, String());
  EXPECT_EQ(Remembered("OFXFile"), "(none)");
  Import(kMenuImportOfx, String((home_.install() / "none.ofx").string()));
  EXPECT_EQ(Remembered("OFXFile"), "(none)");
  EXPECT_TRUE(Lines().empty());
  EXPECT_TRUE(pmtest::MessageBoxes().empty());
}

// The file dialog opens at the statement read last for the account and kind, else in that
// statement's folder, else in the user's home: never in the installation directory.
TEST_F(Imports, TheFileDialogOpensWhereTheLastStatementWasRead) {
  ASSERT_EQ(Open(), 0);
  const std::filesystem::path home = std::getenv("HOME");
  Import(kMenuImportQif, String());
  EXPECT_EQ(GuiTestLastFileDialogStart().str(), (home / "*.QIF").string()) << "nothing read yet";

  const std::filesystem::path folder = home / "statements";
  std::filesystem::create_directories(folder);
  const std::filesystem::path statement = folder / "january.qif";
  std::filesystem::copy_file(Statement("qif/bank-mdy.qif"), statement);
  Import(kMenuImportQif, String(statement.string()));
  ASSERT_EQ(Lines().size(), 7u);
  Import(kMenuImportQif, String());
  EXPECT_EQ(GuiTestLastFileDialogStart().str(), statement.string());
  Import(kMenuImportOfx, String());
  EXPECT_EQ(GuiTestLastFileDialogStart().str(), (home / "*.OFX").string()) << "each kind remembers its own";

  std::filesystem::remove(statement);
  Import(kMenuImportQif, String());
  EXPECT_EQ(GuiTestLastFileDialogStart().str(), (folder / "*.QIF").string()) << "the statement is gone, its folder not";
  std::filesystem::remove(folder);
  Import(kMenuImportQif, String());
  EXPECT_EQ(GuiTestLastFileDialogStart().str(), (home / "*.QIF").string()) << "the folder is gone too";
}

TEST_F(Imports, DamagedStatementsAreRefusedWithAMessageAndAddNothing) {
  ASSERT_EQ(Open(), 0);
  for (const char* file : {"ofx/bad-no-date.ofx", "ofx/bad-amount.ofx"}) {
    pmtest::ClearMessageBoxes();
    Import(kMenuImportOfx, Statement(file));
    ASSERT_EQ(pmtest::MessageBoxes().size(), 1u) << file;
    EXPECT_EQ(pmtest::MessageBoxes()[0].text.rfind(Text(2780), 0), 0u) << pmtest::MessageBoxes()[0].text;
    EXPECT_TRUE(Lines().empty()) << file;
    EXPECT_FALSE(On(kSave));
  }
  pmtest::ClearMessageBoxes();
  Import(kMenuImportQif, Statement("qif/bank-dmy.qif"));
  ASSERT_EQ(pmtest::MessageBoxes().size(), 1u);
  EXPECT_EQ(pmtest::MessageBoxes()[0].text.rfind(Text(809) + " (23/11/2025).", 0), 0u);
  EXPECT_TRUE(Lines().empty()) << "no line of a day/month statement is handed over";
  EXPECT_EQ(Remembered("QIFFile"), Statement("qif/bank-dmy.qif"));
}

// A third decimal the account cannot keep refuses the statement at its line: before, -12.345
// was handed over as -12.35 without a word.
TEST_F(Imports, AnAmountWithAThirdDecimalIsRefusedNamingItsLineAndAddsNothing) {
  ASSERT_EQ(Open(), 0);
  const struct {
    USHORT command;
    const char* name;
    const char* text;
    const char* line;
  } cases[] = {
      {kMenuImportQif, "third.qif", "!Type:Bank\nD1/4/24\nT-1.00\n^\nD1/5/24\nT-12.345\n^\n", "Line 6: "},
      {kMenuImportOfx, "third.ofx",
       "<OFX><STMTTRN><DTPOSTED>20240104\n<TRNAMT>-1.00\n</STMTTRN>\n<STMTTRN><DTPOSTED>20240105\n"
       "<TRNAMT>-12.345\n</STMTTRN></OFX>\n",
       "Line 5: "},
  };
  for (const auto& c : cases) {
    const std::string path = (std::filesystem::current_path() / c.name).string();
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
    pmtest::ClearMessageBoxes();
    Import(c.command, String(path));
    ASSERT_EQ(pmtest::MessageBoxes().size(), 1u) << c.name;
    const std::string shown = pmtest::MessageBoxes()[0].text;
    EXPECT_EQ(shown.rfind(Text(2780), 0), 0u) << shown;
    EXPECT_NE(shown.find(std::string(c.line) + Text(2792)), std::string::npos) << shown;
    EXPECT_TRUE(Lines().empty()) << c.name << ": not even the line before it";
    EXPECT_FALSE(On(kSave)) << c.name;
  }
}

TEST_F(Imports, QifStatementAndAStopLeftFromACancelledImport) {
  ASSERT_EQ(Open(), 0);
  Entry().bImportStop = 1;  // the window was kept open after a stopped import
  Import(kMenuImportQif, Statement("qif/bank-mdy.qif"));
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(Amount(lines[1]), "-95000");
  EXPECT_EQ(lines[1]->bCleared, 1);
  EXPECT_EQ(lines[1]->lCheq, 2207);
  EXPECT_TRUE(On(kSave));
}

TEST_F(Imports, TransInvokeStartsTheImportOfItsMode) {
  GuiTestQueueFileDialog(String(Statement("ofx/one-line-each.ofx")));
  ASSERT_EQ(Open(kTransImportOfx), 0);
  ASSERT_TRUE(pmtest::WaitFor([] { return Entry().ThreadImport.IsNull() && LineCount() == 3; }, 10000));
  Entry().wTransMain.Unload();
  GuiTestQueueFileDialog(String(Statement("qif/ccard-crlf-nofinalnewline.qif")));
  ASSERT_EQ(Open(kTransImportQif), 0);
  ASSERT_TRUE(pmtest::WaitFor([] { return Entry().ThreadImport.IsNull() && LineCount() == 4; }, 10000));
}

TEST_F(Imports, AmountsFollowTheNationalSettings) {
  posting_test::SetNational(".", ",", 2);
  ASSERT_EQ(Open(), 0);
  Import(kMenuImportQif, Statement("qif/bank-mdy.qif"));
  const auto lines = Lines();
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(Amount(lines[0]), "312000");
  EXPECT_EQ(Amount(lines[2]), "-6319");
  posting_test::SetNational(",", ".", 2);
}

TEST_F(Imports, AnImportAfterASaveAddsItsLines) {
  ASSERT_EQ(Open(), 0);
  Import(kMenuImportOfx, Statement("ofx/checking.ofx"));
  ASSERT_EQ(Lines().size(), 3u);
  Cmd(kMenuSave);
  ASSERT_EQ(StoredRecords().size(), 3u);
  ASSERT_EQ(Dlg(), 0u) << "the save closes the editor";
  ASSERT_EQ(Open(), 0);
  Import(kMenuImportOfx, Statement("ofx/one-line-each.ofx"));
  EXPECT_EQ(Lines().size(), 3u);
  EXPECT_TRUE(pmtest::MessageBoxes().empty());
}

TEST_F(Imports, CancelDuringALongImportStopsItAndAsksOnce) {
  const std::string path = (home_.install() / "long.ofx").string();
  WriteLongStatement(path, 20000);
  ASSERT_EQ(Open(), 0);
  GuiTestQueueFileDialog(String(path));
  Cmd(kMenuImportOfx);
  ASSERT_TRUE(pmtest::WaitFor([] { return LineCount() > 0; }, 10000));
  pmtest::QueueMessageBoxAnswer(MBID_NO);
  Cmd(kMenuCancel);
  ASSERT_TRUE(pmtest::WaitFor([] { return Entry().ThreadImport.IsNull(); }, 10000));
  ASSERT_NE(Dlg(), 0u) << "No keeps the window and its lines";
  const int kept = LineCount();
  EXPECT_LT(kept, 20000) << "the import stopped before its end";
  ASSERT_EQ(pmtest::MessageBoxes().size(), 1u);
  EXPECT_EQ(pmtest::MessageBoxes()[0].text, Text(216));

  // The next import is not stopped by the earlier request.
  Import(kMenuImportOfx, Statement("ofx/checking.ofx"));
  EXPECT_EQ(LineCount(), kept + 3);
}

TEST_F(Imports, ADeletedCodeNamedByTheStatementIsRevivedUnderItsHandle) {
  std::int32_t deposit = 0;
  ASSERT_EQ(CodeWrite(&cache_, kCard, &deposit, "DEP"), 0);
  ASSERT_EQ(CodeDelete(&cache_, kCard, deposit, 0), 0);
  // A QIF statement's number field names a code where it holds no cheque number.
  const std::filesystem::path statement = home_.install() / "deposit.qif";
  testing_support::WriteFileBytes(statement, "!Type:Bank\nD1/2/2024\nT50\nNDEP\nPCounter deposit\n^\n");
  ASSERT_EQ(Open(), 0);
  Import(kMenuImportQif, String(statement.string()));
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_EQ(Lines()[0]->hCode, deposit);
  String name;
  short deleted = 1;
  ASSERT_EQ(CodeRead(&cache_, kCard, deposit, &name, &deleted), 0);
  EXPECT_EQ(deleted, 0);
  const auto items = Items(kNumber);
  EXPECT_EQ(std::count(items.begin(), items.end(), "DEP"), 1);
}

// A statement's amounts as the account keeps them: a credit card's charges and a liability's
// increases stand negative in a QIF register (as the converter exports a card and reads one)
// and in an OFX card statement, and go in as the account's positive amounts; a bank's stand
// as they are. The card: 142.50 owed, three charges of 74.64 in all, 217.14 owed
// after the save and 2,782.86 of its 3,000.00 still to be charged.
TEST_F(Imports, AStatementsSignsAreReadAsTheAccountKeepsThem) {
  struct Case {
    const char* name;
    short type;
    const char* file;      // a file of the test's own, or one of the project's statements
    std::string text;      // the file's text, when it is the test's own
    std::vector<std::string> amounts;  // the lines' amounts in smallest units
    long long owedBefore, owedAfter;   // the account's balance before and after the save
  };
  const std::string charges =
      "!Type:CCard\nD3/ 1/24\nT-12.34\nPGrocer\n^\nD3/ 2/24\nT-23.45\nPFuel\n^\nD3/ 3/24\nT-38.85\nPBooks\n^\n";
  const std::string both = "!Type:CCard\nD3/ 4/24\nT100.00\nPPayment\n^\nD3/ 5/24\nT-12.50\nPKiosk\n^\n";
  const std::string bank = "!Type:Bank\nD3/ 4/24\nT50.00\nPDeposit\n^\nD3/ 5/24\nT-20.00\nPShop\n^\n";
  const std::string loan = "!Type:Oth L\nD3/ 4/24\nT-500.00\nPBorrowed\n^\nD3/ 5/24\nT120.00\nPRepaid\n^\n";
  const Case cases[] = {
      {"card charges", kAccountCreditCard, "charges.qif", charges, {"1234", "2345", "3885"}, 14250, 21714},
      {"card payment and charge", kAccountCreditCard, "both.qif", both, {"-10000", "1250"}, 14250, 5500},
      {"card OFX statement", kAccountCreditCard, "ofx/card-xml.ofx", "", {"725", "3290"}, 14250, 18265},
      {"bank register", kAccountBank, "bank.qif", bank, {"5000", "-2000"}, 14250, 17250},
      {"card register into a bank", kAccountBank, "charges.qif", charges, {"-1234", "-2345", "-3885"}, 14250, 6786},
      {"liability register", kAccountLiability, "loan.qif", loan, {"50000", "-12000"}, 14250, 52250},
  };
  int n = 0;
  for (const Case& c : cases) {
    const std::string path = c.text.empty() ? Statement(c.file) : (home_.install() / c.file).string();
    if (!c.text.empty()) std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
    const std::string name = "Account " + std::to_string(++n);
    const short account = programs_testing::MakeAccount(&cache_, {.name = name.c_str(), .type = c.type, .limit = 300000});
    programs_testing::WriteRecords(account, {{.y = 2024, .m = 2, .d = 1, .amount = "14250", .payee = "Before"}});
    programs_testing::SumAccount(account);
    ASSERT_EQ(Open(kTransNew, 0, account), 0) << c.name;
    Import(path.size() > 4 && path.substr(path.size() - 4) == ".ofx" ? kMenuImportOfx : kMenuImportQif, String(path));
    EXPECT_TRUE(pmtest::MessageBoxes().empty()) << c.name;
    std::vector<std::string> got;
    for (const _ENTRYLINE* l : Lines()) got.push_back(Amount(l));
    EXPECT_EQ(got, c.amounts) << c.name;
    Cmd(kMenuSave);
    _ACCOUNT a;
    a.hAccount = account;
    ASSERT_EQ(AccountRead(&cache_, kCard, &a), 0) << c.name;
    EXPECT_EQ(a.iEnd, Scaled(c.owedAfter)) << c.name;
    if (std::string(c.name) == "card charges") {
      EXPECT_EQ(ScaledToDollar(a.iEnd, kAmountSigned).str(), "217.14");
      EXPECT_EQ(ScaledToDollar(a.iCreditLimit - a.iEnd, kAmountSigned).str(), "2,782.86") << "the credit still available";
    }
    if (EntryDlg()) Entry().wTransMain.Unload();
  }
}
