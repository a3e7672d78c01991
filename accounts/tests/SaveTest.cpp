// Closing the editor is the save: the question and its answers, the account and its opening
// record, editing an account, the converter's accounts, the long description and the notice
// that reaches the desk (and the converter) in another process.
#include "accounts/tests/AccountsFixture.h"
#include "common/Amounts.h"
#include "platform/gui/core/Scaled.h"
#include "store/Messages.h"
#include "store/RecordFile.h"
#include "store/RecordWrite.h"
#include "common/Dates.h"

namespace accounts_test {
namespace {

// Adds nothing of its own: the empty class gives these tests their suite name, and each test gets
// a fresh AccountsFixture. Cases looped inside one test share that fixture, so they see each
// other's accounts.
class AccountsSave : public AccountsFixture {};

TEST_F(AccountsSave, ANewAccountOfEachTypeIsWrittenWithItsOpeningRecordAndTheDeskIsTold) {
  // Amounts are stored as text in hundredths without separators: "1,234.56" becomes "123456",
  // "-250.5" becomes "-25050" and "40" becomes "4000".
  struct Case {
    USHORT button;
    short type;
    const char* name;
    const char* date;
    const char* typed;
    const char* stored;
  } cases[] = {
      {kBank, kAccountBank, "Current account", "03/15/2025", "1,234.56", "123456"},
      {kCreditCard, kAccountCreditCard, "Visa", "12/31/2024", "-250.5", "-25050"},
      {kCash, kAccountCash, "Wallet", "1/2/2026", "40", "4000"},
      {kAsset, kAccountAsset, "House", "07/01/2020", "0", "0"},
      {kLiability, kAccountLiability, "Loan", "02/28/2026", "-10000.00", "-1000000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A listener per case keeps the notices apart, so exactly one line is expected below although
    // the earlier cases have saved accounts too.
    Listener desk(kDeskTitleText);
    ASSERT_TRUE(desk.ready());
    pmtest::ClearMessageBoxes();
    const short n = MakeAccount(c.name, c.button, c.date, c.typed);
    ASSERT_GT(n, 0);
    const auto boxes = pmtest::MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, std::string("Household : ") + c.name + ".\n" + StrFromTable(882).str());
    // The mask leaves out the other style bits, so an icon or a default button does not matter
    // here.
    EXPECT_EQ(boxes[0].style & MB_YESNOCANCEL, MB_YESNOCANCEL);
    const _ACCOUNT a = Stored(n);
    EXPECT_EQ(a.szAccount.str(), c.name);
    EXPECT_EQ(a.sType, c.type);
    const Opening o = FirstRecord(n);
    ASSERT_TRUE(o.found);
    EXPECT_EQ(o.count, 1);
    std::int16_t y = 0, m = 0, d = 0;
    // DateParse turns the typed date into numbers for the comparison, which also covers "1/2/2026"
    // without its leading zeros.
    ASSERT_EQ(DateParse(c.date, &y, &m, &d), 0);
    EXPECT_EQ(o.year, y);
    EXPECT_EQ(o.month, m);
    EXPECT_EQ(o.day, d);
    EXPECT_EQ(o.amount, c.stored);
    EXPECT_EQ(o.payee, StrFromTable(652).str());
    EXPECT_EQ(o.cleared, 1);
    // With the opening record as the only record, both totals must equal its amount. The second
    // one matches because that record is written as cleared.
    EXPECT_EQ(a.iEnd, GuiVal(c.stored)) << "the totals are current";
    EXPECT_EQ(a.iFor, GuiVal(c.stored)) << "the opening record is cleared";
    const auto lines = desk.Lines();
    ASSERT_EQ(lines.size(), 1u);
    // The notice is the message number, the card, the account number and a 0, separated by spaces.
    EXPECT_EQ(lines[0], std::to_string(UM_ACCOUNT_SAVED) + " " + std::to_string(kCard) + " " + std::to_string(n) + " 0");
  }
}

TEST_F(AccountsSave, EditingAnAccountRewritesItsOpeningRecordAndKeepsWhatNoPageShows) {
  const short n = MakeAccount("Current", kBank, "03/15/2025", "100");
  ASSERT_GT(n, 0);
  const Opening first = FirstRecord(n);
  {  // what the pages do not show: the cheque counter, the reconciliation
    // Starts from the stored account, so writing it back changes just these four fields and leaves
    // the name, the type and the totals as they were.
    _ACCOUNT a = Stored(n);
    a.lNextCheque = 1041;
    a.sReconYear = 2025;
    a.sReconMonth = 6;
    a.sReconDay = 30;
    ProfileCache c = 0;
    ASSERT_EQ(AccountWrite(&c, kCard, &a), 0);
    // AccountWrite was handed an empty cache and leaves the profile it opened in c, so closing it
    // falls to the caller.
    PrfClose(static_cast<HINI>(c));
  }
  {  // a second record, later than both dates
    // Dated 1 September, the record stays behind the opening record both at 15 March and at 1
    // February, so FirstRecord finds the opening record before and after the edit.
    ProfileCache c = 0;
    short file = 0;
    AInfo info{};
    ASSERT_EQ(RecordOpenFile(&file, &info, &c, kCard, n), 0);
    _REC r;
    r.hAccount = n;
    r.sYear = 2025;
    r.sMonth = 9;
    r.sDay = 1;
    // Written straight to the store, so the amount is in hundredths: "-3000" is -30.00.
    RecSetText(r.szAmount, "-3000");
    RecSetText(r.szPayee, "Grocer");
    ASSERT_EQ(RecordWrite(file, &info, c, kCard, &r, 0), 0);
    CLOSEINDEXFILE(file);
    PrfClose(static_cast<HINI>(c));
  }
  // Started after MakeAccount, so the notice of the account's creation is not among the lines and
  // just the edit's notice counts.
  Listener desk(kDeskTitleText);
  ASSERT_TRUE(desk.ready());
  ASSERT_TRUE(Open(n));
  EXPECT_EQ(Text(BasicPage(), kName), "Current");
  EXPECT_EQ(Text(BasicPage(), kDate), "03/15/2025");
  EXPECT_EQ(Text(BasicPage(), kStartBalance), "100.00");
  EXPECT_EQ(MainFrame().GetText().str(), StrFromTable(906).str() + " - Current");
  // The editor has to hold the handle of the stored opening record, because the save must rewrite
  // that same record; the handle and the count of 2 are checked again below.
  EXPECT_EQ(Accounts().OpeningRecord, first.handle);
  Type(BasicPage(), kName, "Main account");
  Type(BasicPage(), kDate, "02/01/2025");
  Type(BasicPage(), kStartBalance, "2500.75");
  ASSERT_TRUE(Close(MBID_YES));
  const _ACCOUNT a = Stored(n);
  EXPECT_EQ(a.szAccount.str(), "Main account");
  // These values appear on no page, so they survive only if the save starts from the account as it
  // was read and not from an empty one.
  EXPECT_EQ(a.lNextCheque, 1041);
  EXPECT_EQ(a.sReconYear, 2025);
  EXPECT_EQ(a.sReconDay, 30);
  const Opening o = FirstRecord(n);
  EXPECT_EQ(o.count, 2) << "the opening record is rewritten, not added";
  EXPECT_EQ(o.handle, first.handle);
  EXPECT_EQ(o.month, 2);
  EXPECT_EQ(o.day, 1);
  EXPECT_EQ(o.amount, "250075");
  EXPECT_EQ(o.payee, StrFromTable(652).str()) << "the other fields stay";
  EXPECT_EQ(o.cleared, 1);
  // The new opening 2500.75 less the grocer's 30.00 gives 247075 hundredths, so the total has to
  // follow the changed opening amount through the later record.
  EXPECT_EQ(a.iEnd, Scaled(250075 - 3000));
  EXPECT_EQ(AccountNumbers().size(), 1u);
  const auto lines = desk.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], std::to_string(UM_ACCOUNT_SAVED) + " 1 " + std::to_string(n) + " 0");
}

// The opening of 100.00 on 10 January moves to 1 March and becomes 2.00, which puts the 5.00 of 1
// February in front of it. The end is 500 + 200 = 700. Totals recalculated from 1 March alone
// could still carry the old 100.00 in the February record, so the work must begin at the old date.
TEST_F(AccountsSave, MovingTheOpeningDateLaterTotalsFromTheOldDate) {
  const short n = MakeAccount("Current", kBank, "01/10/2025", "100");
  ASSERT_GT(n, 0);
  {
    ProfileCache c = 0;
    short file = 0;
    AInfo info{};
    ASSERT_EQ(RecordOpenFile(&file, &info, &c, kCard, n), 0);
    _REC r;
    r.hAccount = n;
    r.sYear = 2025;
    r.sMonth = 2;
    r.sDay = 1;
    RecSetText(r.szAmount, "500");
    ASSERT_EQ(RecordWrite(file, &info, c, kCard, &r, 0), 0);
    CLOSEINDEXFILE(file);
    PrfClose(static_cast<HINI>(c));
  }
  ASSERT_TRUE(Open(n));
  Type(BasicPage(), kDate, "03/01/2025");
  Type(BasicPage(), kStartBalance, "2");
  ASSERT_TRUE(Close(MBID_YES));
  EXPECT_EQ(Stored(n).iEnd, Scaled(700));
}

TEST_F(AccountsSave, NoClosesWithoutWritingCancelKeepsEverythingAndAsksAgain) {
  ASSERT_TRUE(Open());
  Type(BasicPage(), kName, "Savings");
  Type(BasicPage(), kStartBalance, "12");
  pmtest::ClearMessageBoxes();
  // A false result means the window is still open. The fields are then read from that same window,
  // and the next Close acts on it without another Open.
  EXPECT_FALSE(Close(MBID_CANCEL));
  EXPECT_EQ(Text(BasicPage(), kName), "Savings");
  EXPECT_EQ(Text(BasicPage(), kStartBalance), "12");
  EXPECT_TRUE(AccountNumbers().empty());
  EXPECT_TRUE(Close(MBID_NO));
  EXPECT_EQ(pmtest::MessageBoxes().size(), 2u) << "the second close asks again";
  EXPECT_TRUE(AccountNumbers().empty());
}

TEST_F(AccountsSave, AnEmptyNameClosesAtOnceWithoutAQuestion) {
  // A name of blanks counts as empty, like no name at all.
  for (const char* name : {"", "   "}) {
    ASSERT_TRUE(Open());
    Type(BasicPage(), kName, name);
    pmtest::ClearMessageBoxes();
    // No question is expected, so Close is given 0 in place of an answer.
    EXPECT_TRUE(Close(0));
    EXPECT_TRUE(pmtest::MessageBoxes().empty());
    EXPECT_TRUE(AccountNumbers().empty());
  }
}

// A date that does not read would cost the new account after the user said Yes: it is asked
// for again and the window stays with everything typed.
TEST_F(AccountsSave, ADateThatCannotBeStoredIsAskedForAndNothingIsLost) {
  for (const char* date : {"", "someday", "02/30/2025", "13/01/2025"}) {
    SCOPED_TRACE(date);
    ASSERT_TRUE(Open());
    Type(BasicPage(), kName, "Savings");
    Type(BasicPage(), kDate, date);
    pmtest::ClearMessageBoxes();
    // This save brings two boxes, the question and then the request for a date, so one more answer
    // is queued besides the one given to Close.
    pmtest::QueueMessageBoxAnswer(MBID_OK);
    EXPECT_FALSE(Close(MBID_YES));
    const auto boxes = pmtest::MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, StrFromTable(200).str());
    // The name was valid, so an empty list shows that the date is checked before the account is
    // written.
    EXPECT_TRUE(AccountNumbers().empty());
    EXPECT_EQ(Text(BasicPage(), kName), "Savings");
    // Corrected in the window that stayed open, which shows that a refused save can simply be
    // repeated.
    Type(BasicPage(), kDate, "02/28/2025");
    ASSERT_TRUE(Close(MBID_YES));
    const auto numbers = AccountNumbers();
    ASSERT_EQ(numbers.size(), 1u);
    EXPECT_EQ(FirstRecord(numbers[0]).day, 28);
    ProfileCache c = 0;
    // Removes the account so that the next case again finds exactly one after its save.
    AccountDelete(&c, kCard, numbers[0]);
    // The cache stays 0 if nothing was opened, and then there is no handle to close.
    if (c) PrfClose(static_cast<HINI>(c));
  }
}

// An amount the national settings do not read is refused with its reason and nothing is
// written; corrected, the account is saved with it: under de_DE "3.20" is no 320,00.
TEST_F(AccountsSave, AnAmountThatDoesNotReadIsAskedForAndNothingIsWritten) {
  // From here the comma is the decimal sign and the dot groups thousands: "3,20" is 320
  // hundredths, "1.234" is 123400 and "12,34" is 1234.
  SetNational(true);
  const struct {
    bool limitPage;
    USHORT id;
    const char *typed, *corrected;
  } cases[] = {{false, kStartBalance, "3.20", "3,20"}, {false, kMinBalance, "1.2.3", "1.234"},
               {true, kCreditLimit, "12,3456", "12,34"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ASSERT_TRUE(Open());
    Type(BasicPage(), kName, "Savings");
    if (c.limitPage) ClickType(kCreditCard);
    _WINDOW& page = c.limitPage ? LimitPage() : BasicPage();
    Type(page, c.id, c.typed);
    pmtest::ClearMessageBoxes();
    pmtest::QueueMessageBoxAnswer(MBID_OK);
    EXPECT_FALSE(Close(MBID_YES));
    const auto boxes = pmtest::MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    // The expected text is built from the typed amount by the shared check, so the test ties each
    // input to its own reason without repeating the wording.
    EXPECT_EQ(boxes[1].text, AmountTypedRefusal(String(c.typed), AmountTypedCheck(String(c.typed))).str());
    EXPECT_TRUE(AccountNumbers().empty()) << "nothing written";
    EXPECT_EQ(Text(page, c.id), c.typed) << "the field as typed";
    Type(page, c.id, c.corrected);
    ASSERT_TRUE(Close(MBID_YES));
    const auto numbers = AccountNumbers();
    ASSERT_EQ(numbers.size(), 1u);
    ProfileCache card = 0;
    _ACCOUNT a;
    a.hAccount = numbers[0];
    ASSERT_EQ(AccountRead(&card, kCard, &a), 0);
    // The starting balance has no field in the account. It is read from the end total, which
    // equals the opening amount while there is no other record.
    const Scaled stored = c.id == kStartBalance ? a.iEnd : c.id == kMinBalance ? a.iMinBalance : a.iCreditLimit;
    EXPECT_EQ(stored, DollarToScaled(String(c.corrected)));
    AccountDelete(&card, kCard, numbers[0]);
    if (card) PrfClose(static_cast<HINI>(card));
  }
  SetNational(false);
}

TEST_F(AccountsSave, AnAccountWithoutOpeningRecordIsRenamedWithoutOneWhenNoDateIsGiven) {
  // Written directly to the store, the account has no records. AccountWrite also fills in
  // a.hAccount, which the rest of the test uses.
  _ACCOUNT a;
  a.szAccount = "Imported";
  ProfileCache c = 0;
  ASSERT_EQ(AccountWrite(&c, kCard, &a), 0);
  PrfClose(static_cast<HINI>(c));
  Listener desk(kDeskTitleText);
  ASSERT_TRUE(desk.ready());
  ASSERT_TRUE(Open(a.hAccount));
  Type(BasicPage(), kName, "Renamed");
  ASSERT_TRUE(Close(MBID_YES));
  EXPECT_EQ(Stored(a.hAccount).szAccount.str(), "Renamed");
  // An existing account may be saved without a date and then stays without an opening record,
  // whereas a new account with an empty date is refused.
  EXPECT_FALSE(FirstRecord(a.hAccount).found);
  EXPECT_EQ(desk.Lines().size(), 1u) << "the desk is told";
  // With a date it gets one, not cleared, with blank payee.
  ASSERT_TRUE(Open(a.hAccount));
  Type(BasicPage(), kDate, "04/01/2025");
  Type(BasicPage(), kStartBalance, "10");
  ASSERT_TRUE(Close(MBID_YES));
  // An opening record added later differs from a new account's: its payee is blank and it is not
  // cleared, where a new account gets the text 652 and the cleared mark.
  const Opening o = FirstRecord(a.hAccount);
  ASSERT_TRUE(o.found);
  EXPECT_EQ(o.amount, "1000");
  EXPECT_EQ(o.payee, "");
  EXPECT_EQ(o.cleared, 0);
}

TEST_F(AccountsSave, TheConvertersAccountGetsNoOpeningRecordAndBothProgramsAreTold) {
  Listener desk(kDeskTitleText), converter(803);
  ASSERT_TRUE(desk.ready());
  ASSERT_TRUE(converter.ready());
  // Account 0 asks for a new account and the 1 is the converter's flag. That flag locks the date
  // and the starting balance, so only the name and the type are entered.
  ASSERT_TRUE(Open(0, 1));
  Type(BasicPage(), kName, "Imported");
  ClickType(kCreditCard);
  ASSERT_TRUE(Close(MBID_YES));
  const auto numbers = AccountNumbers();
  ASSERT_EQ(numbers.size(), 1u);
  EXPECT_EQ(Stored(numbers[0]).sType, kAccountCreditCard);
  EXPECT_FALSE(FirstRecord(numbers[0]).found);
  const std::string line = std::to_string(UM_ACCOUNT_SAVED) + " 1 " + std::to_string(numbers[0]) + " 0";
  // The converter started second holds the desk's input open: it ends first.
  EXPECT_EQ(converter.Lines(), std::vector<std::string>{line});
  EXPECT_EQ(desk.Lines(), std::vector<std::string>{line});
}

TEST_F(AccountsSave, TheLongDescriptionIsStoredReplacedAndRemovedWhenEmptied) {
  ASSERT_TRUE(Open());
  Type(BasicPage(), kName, "Savings");
  // Queued before the click, because the dialog runs inside the event processing below and the
  // test cannot act on it from outside until it has closed.
  pmtest::QueueDialogAction([](HWND dlg) {
    pmtest::TypeText(dlg, kLongDescription, "Opened for the roof.");
    pmtest::Click(dlg, kDescClose);
  });
  ASSERT_TRUE(pmtest::Click(BasicPage().Handle(), kLongDescButton));
  pmtest::ProcessEvents(100);  // the click's command runs the dialog
  // Shows that the dialog really opened and used up the action; otherwise a missing dialog would
  // only show later as a wrong description.
  ASSERT_EQ(pmtest::PendingAnswers().dialogActions, 0u);
  ASSERT_TRUE(Close(MBID_YES));
  const short n = AccountNumbers().at(0);
  EXPECT_EQ(StoredDescription(n).str(), "Opened for the roof.");
  ASSERT_TRUE(Open(n));
  EXPECT_EQ(DescriptionDialog().Control(kLongDescription)->GetText().str(), "Opened for the roof.");
  // The text is emptied in the dialog's control without showing the dialog, so the save has to
  // take the description from that control.
  DescriptionDialog().Control(kLongDescription)->SetText("");
  ASSERT_TRUE(Close(MBID_YES));
  EXPECT_TRUE(StoredDescription(n).IsNull()) << "the key is removed";
}

TEST_F(AccountsSave, ThePagesFieldsGoIntoTheAccount) {
  // The currencies must be in the settings before Open, since the list is checked in the window
  // opened right after. They follow the built-in entry, which makes three.
  HINI ini = PrfOpen(kSettingsProfile);
  for (auto [key, name] : {std::pair{"3", "Euro"}, std::pair{"4", "Pound sterling"}}) {
    const String v[1] = {String(name)};
    PrfPutString(ini, "Currencies", key, v, 1);
  }
  PrfClose(ini);
  ASSERT_TRUE(Open());
  Type(BasicPage(), kName, "Visa");
  Type(BasicPage(), kDescription, "4000 1234");
  Type(BasicPage(), kRate1, " 18.9 ");
  Type(BasicPage(), kRate2, "2");
  Type(BasicPage(), kMinBalance, "-50");
  // Moving the focus away makes the field reformat itself, so "-50" becomes "50.00" before the
  // save.
  Focus(BasicPage(), kName);
  EXPECT_EQ(Text(BasicPage(), kMinBalance), "50.00") << "the minimum balance loses its sign";
  ClickType(kCreditCard);
  TurnTo(LimitPage());
  Type(LimitPage(), kCreditLimit, "3,000");
  _WINDOW* list = CurrencyPage().Control(kCurrencyList);
  ASSERT_EQ(list->ItemCount(), 3);
  EXPECT_EQ(list->GetItemText(1).str(), "Euro");
  EXPECT_EQ(list->GetItemText(2).str(), "Pound sterling");
  list->Select(2);
  ASSERT_TRUE(Close(MBID_YES));
  const short n = AccountNumbers().at(0);
  const _ACCOUNT a = Stored(n);
  EXPECT_EQ(a.szNumber.str(), "4000 1234");
  // The blanks typed around the rate are trimmed, and the rate is kept as text rather than as a
  // number.
  EXPECT_EQ(a.szInterest1.str(), "18.9");
  EXPECT_EQ(a.szInterest2.str(), "2");
  EXPECT_EQ(a.iMinBalance, Scaled(5000));
  EXPECT_EQ(a.iCreditLimit, Scaled(300000));
  // The account stores the currency's key and not its place in the list: entry 2 is "Pound
  // sterling" with key 4. On reopening, 4 has to lead back to entry 2.
  EXPECT_EQ(a.sCurrency, 4);
  EXPECT_EQ(a.sType, kAccountCreditCard);
  EXPECT_EQ(a.bCheqNum, 0);
  // And back into the pages.
  ASSERT_TRUE(Open(n));
  EXPECT_EQ(TypeButtonQuery(), kAccountCreditCard);
  EXPECT_EQ(Text(TypePage(), kTypeText), StrFromTable(868).str());
  EXPECT_EQ(Text(LimitPage(), kCreditLimit), "3,000.00");
  EXPECT_EQ(Text(BasicPage(), kMinBalance), "50.00");
  EXPECT_EQ(CurrencyPage().Control(kCurrencyList)->Selection(), 2);
  // Numbering by card is the default and is stored as 0; choosing by account must store 1.
  WinCheckButton(LimitPage().Handle(), kByAccount, 1);
  ASSERT_TRUE(Close(MBID_YES));
  EXPECT_EQ(Stored(n).bCheqNum, 1);
}

}  // namespace
}  // namespace accounts_test
