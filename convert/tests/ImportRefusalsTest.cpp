// What an import tells the user about the file itself, from the window as the user imports:
// a file it cannot open says why in the system's words, a file that is no QIF file is
// refused changing nothing, and a register without an account block goes into the account
// the user picks, never into one named after a category.
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "convert/tests/ImportFixture.h"
#include "platform/testing/TemplateFit.h"

using namespace convert_test;

namespace {

class ConvertImportRefusals : public ConvertImportFixture {
 protected:
  // Every account of the card by name, closed ones too.
  std::vector<std::string> AccountNames() {
    std::vector<std::string> out;
    _ACCOUNT a;
    short started = 0;
    String keys;
    while (AccountsList(card.cache(), kCard, &a, &started, &keys, 1) == 0) out.push_back(GuiStrTrim(a.szAccount).str());
    return out;
  }
  static std::string SystemText(int error) { return std::error_code(error, std::generic_category()).message(); }
};

// A register without an account block whose first transaction carries a category (plain or
// with split lines): the Import into Account dialog asks, the register goes into the account
// picked, the category stays a category; Cancel writes nothing. No account is ever named
// after the category.
TEST_F(ConvertImportRefusals, ARegisterWithoutAnAccountBlockGoesIntoThePickedAccount) {
  const short checking = Account("Checking");
  struct Case {
    const char* what;
    const char* file;
    bool pick;  // OK on the first account, else Cancel
    std::size_t records;
    long long sum;
  } cases[] = {
      {"a category", "!Type:Bank\r\nD1/2/05\r\nT-12.50\r\nPCafe\r\nLFood:Restaurants\r\n^\r\nD1/3/05\r\nT-5.00\r\nLFood\r\n^\r\n",
       true, 2, -1750},
      {"split lines", "!Type:Bank\r\nD1/4/05\r\nT-30.00\r\nPMarket\r\nSFood:Restaurants\r\n$-10.00\r\nSFood\r\n$-20.00\r\n^\r\n",
       true, 1, -3000},
      {"cancelled", "!Type:Bank\r\nD1/2/05\r\nT-12.50\r\nLFood:Restaurants\r\n^\r\n", false, 0, 0},
  };
  long long before = 0;
  for (const Case& c : cases) {
    bool asked = false;
    const std::size_t had = Top(checking, &before).size();
    testing_support::WriteFileBytes(home.file("in.qif"), c.file);
    ImportFile(home.file("in.qif").string(), {}, 0, [&](HWND d) {
      asked = ItemTexts(d, 3036) == std::vector<std::string>{"Checking"};
      if (c.pick) ChooseFirstAccount(d);
      else pmtest::Click(d, DID_CANCEL);
    });
    EXPECT_TRUE(asked) << c.what << ": the dialog lists the card's accounts";
    EXPECT_EQ(AccountNames(), std::vector<std::string>{"Checking"}) << c.what;
    long long sum = 0;
    const auto records = Top(checking, &sum);
    EXPECT_EQ(records.size(), had + c.records) << c.what;
    EXPECT_EQ(sum - before, c.sum) << c.what;
    EXPECT_EQ(lines.back(), c.pick ? Finished() : Stopped()) << c.what;
    if (!c.pick) continue;
    _CATEGORY restaurants;
    restaurants.szCat = "Food:Restaurants";
    restaurants.sCatType = kCategoryExpense;
    ASSERT_EQ(CategoryGetFromName(card.cache(), kCard, &restaurants), 0) << c.what;
    if (c.records == 2) {
      EXPECT_EQ(records[had].hCat, restaurants.hCat) << c.what;
    }
  }
}

// A bracketed opening balance still names the register's account, as QIF writes it.
TEST_F(ConvertImportRefusals, AnOpeningBalanceInBracketsNamesTheAccount) {
  testing_support::WriteFileBytes(home.file("in.qif"),
                                  "!Type:Bank\r\nD1/1/05\r\nT100.00\r\nPOpening Balance\r\nL[Everyday]\r\n^\r\n"
                                  "D1/2/05\r\nT-12.50\r\nLFood:Restaurants\r\n^\r\n");
  ImportFile(home.file("in.qif").string(), {});
  EXPECT_EQ(AccountNames(), std::vector<std::string>{"Everyday"});
  long long sum = 0;
  EXPECT_EQ(Top(AccountNamed("Everyday"), &sum).size(), 2u);
  EXPECT_EQ(sum, 8750);
}

// A file that is no QIF file (no section header at all) is refused in a message that says
// so and what a QIF file holds; nothing of it reaches the card, and the list does not say
// the import finished.
TEST_F(ConvertImportRefusals, AFileThatIsNoQifFileIsRefusedAndChangesNothing) {
  const short checking = Account("Checking");
  const struct {
    const char* what;
    const char* bytes;
  } cases[] = {{"a CSV file", "Date,Amount,Payee\r\n2005-01-02,-5.00,Cafe\r\n"},
               {"a text", "Dear Sir,\nplease find the statement enclosed.\n^\n"},
               {"an empty file", ""},
               {"a register without its header", "D1/2/05\r\nT-5.00\r\nLFood\r\n^\r\n"}};
  for (const auto& c : cases) {
    testing_support::WriteFileBytes(home.file("in.qif"), c.bytes);
    pmtest::ClearMessageBoxes();
    ImportFile(home.file("in.qif").string(), {{kOptClasses, 1}, {kOptCategories, 1}, {kOptMemorized, 1}}, 0, {}, {},
               [](HWND w) { testing_support::SavePicture(w, "convert-not-qif-en"); });
    const auto boxes = pmtest::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << c.what;
    EXPECT_EQ(boxes[0].text, StrFromTable(kTextNotQif).str() + ".") << c.what;
    EXPECT_NE(boxes[0].text.find("!Type:"), std::string::npos) << c.what << ": it says what it expected";
    EXPECT_NE(std::find(lines.begin(), lines.end(), StrFromTable(619).str() + ": " + StrFromTable(kTextNotQif).str()),
              lines.end())
        << c.what;
    EXPECT_EQ(lines.back(), Stopped()) << c.what;
    EXPECT_EQ(AccountNames(), std::vector<std::string>{"Checking"}) << c.what;
    long long sum = 0;
    EXPECT_TRUE(Top(checking, &sum).empty()) << c.what;
    _CATEGORY food;
    food.szCat = "Food";
    food.sCatType = kCategoryExpense;
    EXPECT_NE(CategoryGetFromName(card.cache(), kCard, &food), 0) << c.what;
  }
}

// A file that exists but cannot be read says why, in the system's own words, in its box and
// in the list: a folder named as the file, a file without read permission (when the test
// runs as a user a permission binds). A name in another letter case finds its file.
TEST_F(ConvertImportRefusals, AFileThatCannotBeOpenedSaysWhy) {
  fs::create_directory(home.file("folder.qif"));
  testing_support::WriteFileBytes(home.file("locked.qif"), "!Type:Bank\r\nD1/2/05\r\nT-5.00\r\n^\r\n");
  fs::permissions(home.file("locked.qif"), fs::perms::none);
  struct Case {
    const char* name;
    int error;
  };
  std::vector<Case> cases = {{"folder.qif", EISDIR}};
  if (::geteuid() != 0) cases.push_back({"locked.qif", EACCES});
  for (const Case& c : cases) {
    pmtest::ClearMessageBoxes();
    ImportFile(home.file(c.name).string(), {}, 0, {}, {},
               [](HWND w) { testing_support::SavePicture(w, "convert-not-opened-en"); });
    const std::string why = StrFromTable(754).str() + ": " + SystemText(c.error);
    const auto boxes = pmtest::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << c.name;
    EXPECT_EQ(boxes[0].text, why + ".\n" + home.file(c.name).string()) << c.name;
    EXPECT_EQ(lines.back(), StrFromTable(619).str() + ": " + why) << c.name;
  }
  fs::permissions(home.file("locked.qif"), fs::perms::owner_all);

  testing_support::WriteFileBytes(home.file("other.qif"), "!Account\r\nNHousehold\r\nTBank\r\n^\r\n!Type:Bank\r\nD1/2/05\r\nT-5.00\r\n^\r\n");
  ImportFile(home.file("OTHER.QIF").string(), {});
  long long sum = 0;
  EXPECT_EQ(Top(AccountNamed("Household"), &sum).size(), 1u) << ::testing::PrintToString(lines);
  EXPECT_EQ(lines.back(), Finished());
}

}  // namespace
