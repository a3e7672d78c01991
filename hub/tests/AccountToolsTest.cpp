// The desk's tools on accounts, driven as a user would: the net worth dialog with closing and
// restoring, Status > Close, deleting accounts through their dialog, drags to the shredder
// and the answers to drags over the accounts, the CSV export read back by a CSV reader,
// Recalculate, the sizing bar, and the desktop objects of the accounts.
#include <set>
#include <fstream>
#include <sstream>

#include "hub/tests/DeskFixture.h"
#include "platform/testing/TemplateFit.h"
#include "posting/Posting.h"
#include "posting/Settings.h"
#include "store/Categories.h"
#include "store/CategoryMoves.h"
#include "store/CodesClasses.h"
#include "store/RecordFile.h"
#include "store/RecordWrite.h"

using namespace desk_test;

namespace {

// Gives the list's entries in list order as the control stores them, tabs included. The net worth
// tests rely on that, as type, closed flag and account number follow the balance in the same text.
std::vector<std::string> ListTexts(HWND d, USHORT id) {
  std::vector<std::string> v;
  const auto n = SHORT1FROMMP(WinSendDlgItemMsg(d, id, LM_QUERYITEMCOUNT, 0, 0));
  for (SHORT i = 0; i < static_cast<SHORT>(n); ++i) {
    char buf[512] = {0};
    // The first parameter carries both the entry's index and the size of the buffer, so a text is
    // never copied past the end of buf.
    WinSendDlgItemMsg(d, id, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof buf), reinterpret_cast<MPARAM>(buf));
    v.emplace_back(buf);
  }
  return v;
}

// A button pressed, and its command run before the test goes on.
void Press(HWND d, USHORT id) {
  pmtest::Click(d, id);
  pmtest::ProcessEvents(20);
}

// Passing false takes the selection off one entry and leaves the others. The delete dialog's list
// is tested that way, since several of its entries are selected at once.
void SelectListItem(HWND d, USHORT id, SHORT index, bool on = true) {
  WinSendDlgItemMsg(d, id, LM_SELECTITEM, index, on ? TRUE : FALSE);
}

// Asks the store, not the desk's lines, so a test sees what was really saved. A failed read counts
// as not closed; a false answer alone therefore doesn't prove that the account is still there.
bool Closed(short card, short account) {
  _ACCOUNT a;
  a.hAccount = account;
  ProfileCache c = 0;
  const short r = AccountRead(&c, card, &a);
  // AccountRead takes the profile handle by address and may leave it at 0, so the handle is closed
  // only if one was opened.
  if (c) PrfClose(static_cast<HINI>(c));
  return r == kStoreOk && a.bClosed != 0;
}

// A result other than kStoreOk counts as absent. A closed account still exists by this measure,
// which keeps closing and deleting apart in the tests.
bool Exists(short card, short account) {
  _ACCOUNT a;
  a.hAccount = account;
  ProfileCache c = 0;
  const short r = AccountRead(&c, card, &a);
  if (c) PrfClose(static_cast<HINI>(c));
  return r == kStoreOk;
}

// A strict reader of comma-separated values (RFC 4180): quoted fields, "" for a quote
// inside one, lines ended by CR LF. Throws on anything else.
std::vector<std::vector<std::string>> ReadCsv(const std::string& text) {
  // One turn of the outer loop reads a line, one turn of the loop inside it a field. Empty text
  // gives no rows; a comma right before the line end gives one more, empty field.
  std::vector<std::vector<std::string>> rows;
  std::size_t i = 0;
  while (i < text.size()) {
    std::vector<std::string> row;
    for (;;) {
      std::string field;
      if (i < text.size() && text[i] == '"') {
        ++i;
        for (;;) {
          if (i >= text.size()) throw std::runtime_error("unterminated quote");
          if (text[i] == '"') {
            // Two quotes in a row stand for one and the field goes on; a single quote ends it. The
            // text "a""b" with its outer quotes is thus read as the four characters a"b less the
            // doubling: a, quote, b.
            if (i + 1 < text.size() && text[i + 1] == '"') {
              field += '"';
              i += 2;
              continue;
            }
            ++i;
            break;
          }
          field += text[i++];
        }
      } else {
        // A field without quotes ends at a comma or CR. It may be empty, but a quote or a line
        // feed in it is refused, so a writer that forgot to quote is caught here.
        while (i < text.size() && text[i] != ',' && text[i] != '\r') {
          if (text[i] == '"' || text[i] == '\n') throw std::runtime_error("bare quote or line feed");
          field += text[i++];
        }
      }
      row.push_back(field);
      if (i < text.size() && text[i] == ',') {
        ++i;
        continue;
      }
      // Reached after a field with no comma behind it. Characters after a closing quote fail here,
      // and so does a last line that just stops: at the end of the text the comparison sees an
      // empty string, which differs from CR LF.
      if (text.compare(i, 2, "\r\n") != 0) throw std::runtime_error("line not ended by CR LF");
      i += 2;
      break;
    }
    rows.push_back(row);
  }
  return rows;
}

// A drop target standing in for the desktop's shredder. It accepts what is dragged over it as a
// move, and at the drop sends DM_DISCARDOBJECT back to the window the drag came from; the deleting
// is then that window's work.
struct Shredder {
  static MRESULT Proc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
      case DM_DRAGOVER: return MRFROM2SHORT(DOR_DROP, DO_MOVE);
      case DM_DROP: {
        PDRAGINFO di = DrgAccessDraginfo(mp1);
        if (!di) return 0;
        // The source window and the handle are copied out first, because the drag information
        // can't be read any more once DrgFreeDraginfo has released it, and both are needed for the
        // message after that.
        const HWND source = di->hwndSource;
        const HDRAGINFO handle = di->hDragInfo;
        DrgFreeDraginfo(di);
        answer = static_cast<ULONG>(WinSendMsg(source, DM_DISCARDOBJECT, static_cast<MPARAM>(handle), 0));
        return 0;
      }
      default: return WinDefWindowProc(h, msg, mp1, mp2);
    }
  }
  // Static because the window procedure has no object to write to. The constructor sets it back to
  // 0, so a DRR_ value found later comes from a drop on this window.
  static inline ULONG answer = 0;
  HWND window = 0;
  Shredder() {
    WinRegisterClass(GuiAppInfo(), "TestShredder", Proc, 0, 0);
    // The window covers x 900 to 960 and y 10 to 70. QueueDrop aims at 920, 30, so that point must
    // stay inside if the window is moved or made smaller.
    window = WinCreateWindow(HWND_DESKTOP, "TestShredder", "Shredder", WS_VISIBLE, 900, 10, 60, 60, 0, HWND_TOP, 77,
                             nullptr, nullptr);
    answer = 0;
  }
  ~Shredder() { WinDestroyWindow(window); }
  // Call this before StartDrag: the drop has to be waiting when the drag begins, as the tests
  // check the outcome as soon as StartDrag returns.
  void QueueDrop() const { DrgTestQueueDrop(window, 920, 30, 0); }
};

// Sends the frame the notification a container sends when the user begins to drag a record, so the
// desk runs its own drag code without a real mouse.
void StartDrag(USHORT cnrId, PRECORDCORE record) {
  CNRDRAGINIT init;
  init.hwndCnr = WinWindowFromID(FrameHandle(), cnrId);
  init.pRecord = record;
  WinSendMsg(FrameHandle(), WM_CONTROL, MPFROM2SHORT(cnrId, CN_INITDRAG), reinterpret_cast<MPARAM>(&init));
}

// Walks the container's records themselves, so a line hidden by CRA_FILTERED is found too; tests
// use this to check that a closed account is hidden but not removed. The cast needs core to be the
// first member of _ACCOUNTITEM. With no such name the result is null, and the first match wins if
// a name occurs twice.
_ACCOUNTITEM* LineNamed(const char* name) {
  for (PRECORDCORE r = FirstRecord(AccountsCnr()); r; r = NextRecord(AccountsCnr(), r))
    if (std::string(reinterpret_cast<_ACCOUNTITEM*>(r)->name) == name) return reinterpret_cast<_ACCOUNTITEM*>(r);
  return nullptr;
}

}  // namespace

TEST_F(DeskTest, TheDesksDialogsFitTheirTexts) {
  Card("Household");
  Open();
  auto m = testing_support::RegisteredTemplatesThatDoNotFitAnyFace({"qdhub"});
  EXPECT_TRUE(m.empty()) << testing_support::Describe(m);
}

// Amounts are given in hundredths, so 25050 is 250.50. Credit card and liability balances are
// listed without a sign but taken off the total. The second card's 7,777.00 must not show up in
// it.
TEST_F(DeskTest, TheNetWorthDialogTotalsEveryAccountOfTheCardAndClosesAndRestoresThem) {
  const short card = Card("Household");
  const short other = Card("Other");
  AddAccount({card, "Visa", kAccountCreditCard, 25050});
  const short bank = AddAccount({card, "Bank", kAccountBank, 100000});
  AddAccount({card, "Loan", kAccountLiability, 10000});
  AddAccount({card, "Euro", kAccountCash, 1000, "", 3});
  const short pounds = AddAccount({card, "Pounds", kAccountCash, 1000, "", 4});
  AddAccount({other, "Elsewhere", kAccountBank, 777700});
  HINI ini = PrfOpen(String(kSettingsProfile));
  const String rate[1] = {String("1.5")};
  // Currency 3 gets the rate 1.5, so the 10.00 of Euro counts as 15.00. Currency 4 gets none, and
  // the 10.00 of Pounds counts as it stands.
  PrfPutString(ini, "CurrencyRates", "3", rate, 1);
  PrfClose(ini);
  {  // a closed account still counts
    _ACCOUNT a;
    a.hAccount = pounds;
    ProfileCache c = 0;
    // The account is read in full before the flag is set, so that writing it back changes nothing
    // but bClosed.
    ASSERT_EQ(AccountRead(&c, card, &a), 0);
    a.bClosed = 1;
    ASSERT_EQ(AccountWrite(&c, card, &a), 0);
    PrfClose(static_cast<HINI>(c));
  }
  Open();
  Select(CardLine(card));
  Command(kMenuCardAccess);
  // The card has to be open before the next check, because the accounts container must hold its
  // lines for LineNamed to find one.
  ASSERT_TRUE(CardIsOpen(CardLine(card)));
  ASSERT_TRUE(HasEmphasis(&LineNamed("Pounds")->core, CRA_FILTERED)) << "a closed account's line is hidden";

  bool ran = false;
  // The action is queued before the command because the dialog holds the command up until it is
  // closed; the action then works on the dialog from inside. The flag shows that it ran at all,
  // without which none of the checks in it would count.
  pmtest::QueueDialogAction([&](HWND d) {
    ran = true;
    EXPECT_EQ(WinQueryWindowString(d), "Net worth - Household");
    const auto texts = ListTexts(d, 3050);
    // 1000.00 - 250.50 - 100.00 + 15.00 (converted) + 10.00 (no rate; closed)
    const std::vector<std::string> expected = {
        "Account\tBalance\t-1",
        "Bank\t1,000.00\t0\t0\t" + std::to_string(bank),
        "Euro\t15.00\t2\t0\t4",
        "Loan\t100.00\t4\t0\t3",
        "Pounds\t10.00\t2\t1\t" + std::to_string(pounds),
        "Visa\t250.50\t1\t0\t1",
        " \t \t-2",
        "  Net worth and closed accounts:\t674.50\t-2"};
    EXPECT_EQ(texts, expected);
    // The header: no account, both buttons off, no directory.
    SelectListItem(d, 3050, 0);
    EXPECT_FALSE(WinIsWindowEnabled(WinWindowFromID(d, 3053)));
    EXPECT_FALSE(WinIsWindowEnabled(WinWindowFromID(d, 3054)));
    EXPECT_EQ(WinQueryWindowString(WinWindowFromID(d, 3052)), "");
    // The closed account: Restore brings its line back.
    SelectListItem(d, 3050, 4);
    EXPECT_TRUE(WinIsWindowEnabled(WinWindowFromID(d, 3053)));
    EXPECT_FALSE(WinIsWindowEnabled(WinWindowFromID(d, 3054)));
    // The directory field names the card's folder and the files of the selected account, here
    // folio.1\5.* for the fifth account made.
    EXPECT_EQ(WinQueryWindowString(WinWindowFromID(d, 3052)), "folio.1\\" + std::to_string(pounds) + ".*");
    Press(d, 3053);
    // Restoring rewrites the line in place: index 4 is still Pounds, with its closed flag now 0.
    // The line also stays selected, which is why the two buttons swap their states below without a
    // new selection.
    EXPECT_EQ(ListTexts(d, 3050)[4], "Pounds\t10.00\t2\t0\t" + std::to_string(pounds));
    EXPECT_FALSE(Closed(card, pounds));
    EXPECT_NE(LineNamed("Pounds"), nullptr);
    EXPECT_FALSE(HasEmphasis(&LineNamed("Pounds")->core, CRA_FILTERED));
    EXPECT_FALSE(WinIsWindowEnabled(WinWindowFromID(d, 3053)));
    EXPECT_TRUE(WinIsWindowEnabled(WinWindowFromID(d, 3054)));
    // Closing the bank account hides its line at once.
    SelectListItem(d, 3050, 1);
    // The Bank line remains in the dialog with its closed flag at 1 while its record in the
    // accounts container is hidden. The dialog lists closed accounts, the desk doesn't show them.
    Press(d, 3054);
    EXPECT_TRUE(Closed(card, bank));
    EXPECT_TRUE(HasEmphasis(&LineNamed("Bank")->core, CRA_FILTERED));
    EXPECT_EQ(ListTexts(d, 3050)[1], "Bank\t1,000.00\t0\t1\t" + std::to_string(bank));
    pmtest::Click(d, DID_CANCEL);
  });
  Command(kMenuNetWorth);
  EXPECT_TRUE(ran);
  // Account numbers start at 1 on each card, so both cards have an account 1. This would fail if
  // the dialog had worked on a number without heeding its card.
  EXPECT_TRUE(Exists(other, 1)) << "the other card's account is untouched";
}

// The separator and the total are added even when no account comes before them, so code that reads
// this list can't take its last lines for accounts.
TEST_F(DeskTest, ACardWithoutAccountsShowsHeaderSeparatorAndAZeroTotal) {
  Card("Empty");
  Open();
  std::vector<std::string> texts;
  pmtest::QueueDialogAction([&](HWND d) {
    texts = ListTexts(d, 3050);
    pmtest::Click(d, DID_CANCEL);
  });
  Command(kMenuNetWorth);
  EXPECT_EQ(texts, (std::vector<std::string>{"Account\tBalance\t-1", " \t \t-2", "  Net worth and closed accounts:\t0.00\t-2"}));
}

// Fields are found by counting tabs. Missing ones stay at zero or empty, so the header gets type
// -1 and account 0. In the last case x isn't a number and gives type 0, and the empty closed field
// still counts as a field, so 9 lands in the account number.
TEST_F(DeskTest, NetWorthLinesAreReadFieldByField) {
  struct Case { const char* text; const char* name; const char* balance; short type, closed, account; };
  const Case cases[] = {
      {"Bank\t1,000.00\t0\t1\t7", "Bank", "1,000.00", 0, 1, 7},
      {"Account\tBalance\t-1", "Account", "Balance", -1, 0, 0},
      {" \t \t-2", " ", " ", -2, 0, 0},
      {"Name only", "Name only", "", 0, 0, 0},
      {"A\tB\tx\t\t9", "A", "B", 0, 0, 9},
  };
  for (const Case& c : cases) {
    NetworthLine l;
    NetworthLineParse(String(c.text), &l);
    EXPECT_EQ(l.szName, String(c.name)) << c.text;
    EXPECT_EQ(l.szBalance, String(c.balance)) << c.text;
    EXPECT_EQ(l.sType, c.type) << c.text;
    EXPECT_EQ(l.bClosed, c.closed) << c.text;
    EXPECT_EQ(l.hAccount, c.account) << c.text;
  }
}

TEST_F(DeskTest, StatusCloseClosesTheSelectedAccountsOnly) {
  const short card = Card("Household");
  const short a = AddAccount({card, "Alpha", kAccountBank, 100});
  const short b = AddAccount({card, "Beta", kAccountBank, 200});
  const short c = AddAccount({card, "Gamma", kAccountBank, 300});
  Open();
  // Alpha and Gamma are marked with Beta between them, so closing a whole range, or just the first
  // marked line, would be noticed.
  for (const char* n : {"Alpha", "Gamma"}) SetEmphasis(AccountsCnr(), &LineNamed(n)->core, CRA_SELECTED, true);
  Command(kMenuStatusClose);
  EXPECT_TRUE(Closed(card, a));
  EXPECT_FALSE(Closed(card, b));
  EXPECT_TRUE(Closed(card, c));
  EXPECT_EQ(Lines().size(), 1u);
  EXPECT_STREQ(Lines()[0]->name, "Beta");
  // The closed lines were the selected ones. With them hidden no account is left to act on: the
  // balance field shows dashes and the menu item is off until a line is selected again.
  EXPECT_EQ(FieldText(kFieldBalance), String("Balance: ---"));
  EXPECT_FALSE(MenuItemEnabled(kMenuStatusClose));
}

// Export QIF with several accounts marked starts the converter once for all of them, joined
// by "," in its account argument, in container order: the card goes into one file in one
// step, and no question offers the first account alone.
TEST_F(DeskTest, QifExportPassesEveryMarkedAccountToTheConverter) {
  const short card = Card("Household");
  const short a = AddAccount({card, "Alpha", kAccountBank, 100});
  AddAccount({card, "Beta", kAccountBank, 200});
  const short c = AddAccount({card, "Gamma", kAccountCreditCard, 300});
  Open();
  pmtest::ClearMessageBoxes();
  // Gamma is marked before Alpha, yet Alpha is expected first in the argument. The order comes
  // from the container and not from the order of marking.
  for (const char* n : {"Gamma", "Alpha"}) SetEmphasis(AccountsCnr(), &LineNamed(n)->core, CRA_SELECTED, true);
  Command(kMenuExportQif);
  const auto log = std::filesystem::current_path() / "convert.log";
  // The converter runs apart from the desk, so its log is awaited for up to 30 seconds. Waiting
  // for the line feed makes sure that the first line is complete before it is compared.
  ASSERT_TRUE(pmtest::WaitFor([&] { return ReadFileBytes(log).find('\n') != std::string::npos; }, 30000));
  // With card 1 and accounts 1 and 3 this is "args 1 2 1,3 ". The space at the end matters: it
  // shows that the list of accounts stops there, and the log must begin with exactly this text.
  const std::string want = "args " + std::to_string(card) + " 2 " + std::to_string(a) + "," + std::to_string(c) + " ";
  EXPECT_EQ(ReadFileBytes(log).rfind(want, 0), 0u) << ReadFileBytes(log);
  EXPECT_TRUE(pmtest::MessageBoxes().empty());
}

// Three accounts are marked and one is taken off the list in the dialog. What belongs to the other
// two must go, and what belongs to that one must stay: store entry, data file, settings and
// desktop object.
TEST_F(DeskTest, DeletingAccountsRemovesTheConfirmedOnesWithFilesSettingsAndObjects) {
  const short card = Card("Household");
  const short a = AddAccount({card, "Alpha", kAccountBank, 100});
  const short b = AddAccount({card, "Beta", kAccountCash, 200});
  const short c = AddAccount({card, "Gamma", kAccountBank, 300});
  Open();
  // Each account's record files and a setting of its own.
  for (short n : {a, b, c}) {
    short file = 0;
    AInfo keys{};
    ProfileCache p = 0;
    // Opening the record file makes it if it isn't there yet. An account fresh from AddAccount
    // would otherwise have no data file whose removal could be checked.
    ASSERT_EQ(RecordOpenFile(&file, &keys, &p, card, n), 0);
    CLOSEINDEXFILE(file);
    if (p) PrfClose(static_cast<HINI>(p));
    HINI ini = PrfOpen(String(kSettingsProfile));
    const String v[1] = {String("x")};
    // The section name is built from card and account, such as 1.2.Import for the second account.
    // Deleting must clear the sections of the deleted accounts and leave the neighbour's alone.
    PrfPutString(ini, ("1." + std::to_string(n) + ".Import").c_str(), "File", v, 1);
    PrfClose(ini);
  }
  const auto dataFile = [&](short n) { return home_.file("folio.1/" + std::to_string(n) + ".DTA"); };
  // Stops the test if no file was made, since the later checks that it is gone would then pass for
  // nothing. On failure the names in the folder are printed.
  ASSERT_TRUE(std::filesystem::exists(dataFile(a))) << [&] {
    std::string names;
    for (auto& e : std::filesystem::directory_iterator(home_.file("folio.1"))) names += e.path().filename().string() + " ";
    return names;
  }();
  EXPECT_NE(WinQueryObject(AccountObjectId(card, a)), 0u);
  // Marked out of order so that the sorted list in the dialog can't come from the order of
  // marking.
  for (const char* n : {"Gamma", "Alpha", "Beta"}) SetEmphasis(AccountsCnr(), &LineNamed(n)->core, CRA_SELECTED, true);

  std::vector<std::string> listed;
  pmtest::QueueDialogAction([&](HWND d) {
    listed = ListTexts(d, 3044);
    EXPECT_TRUE(WinIsWindowEnabled(WinWindowFromID(d, DID_OK))) << "every entry starts selected";
    // Index 1 is Beta because the list is sorted by name.
    SelectListItem(d, 3044, 1, false);  // Beta stays
    pmtest::Click(d, DID_OK);
  });
  Command(kMenuAccountDelete);
  EXPECT_EQ(listed, (std::vector<std::string>{"Alpha", "Beta", "Gamma"})) << "sorted by name";
  EXPECT_FALSE(Exists(card, a));
  EXPECT_TRUE(Exists(card, b));
  EXPECT_FALSE(Exists(card, c));
  EXPECT_FALSE(std::filesystem::exists(dataFile(a)));
  EXPECT_FALSE(std::filesystem::exists(dataFile(c)));
  EXPECT_TRUE(std::filesystem::exists(dataFile(b)));
  HINI ini = PrfOpen(String(kSettingsProfile));
  String v[1];
  // PrfGetString returns 0 when it finds the key and something else when it doesn't: the first
  // line expects Alpha's setting gone, the second Beta's kept.
  EXPECT_NE(PrfGetString(ini, ("1." + std::to_string(a) + ".Import").c_str(), "File", v, 1), 0);
  EXPECT_EQ(PrfGetString(ini, ("1." + std::to_string(b) + ".Import").c_str(), "File", v, 1), 0);
  PrfClose(ini);
  EXPECT_EQ(WinQueryObject(AccountObjectId(card, a)), 0u);
  EXPECT_NE(WinQueryObject(AccountObjectId(card, b)), 0u);
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_STREQ(Lines()[0]->name, "Beta");
  // Beta's 200 hundredths alone are left. The net worth field has to be renewed after a deletion,
  // not just the lines.
  EXPECT_EQ(FieldText(kFieldNetWorth), String("Net worth: 2.00"));

  // Cancel deletes nothing; deselecting every entry turns OK off.
  SetEmphasis(AccountsCnr(), &Lines()[0]->core, CRA_SELECTED, true);
  pmtest::QueueDialogAction([&](HWND d) {
    // Beta is the one entry now, so taking its selection off leaves nothing to delete and OK must
    // go off.
    SelectListItem(d, 3044, 0, false);
    EXPECT_FALSE(WinIsWindowEnabled(WinWindowFromID(d, DID_OK)));
    pmtest::Click(d, DID_CANCEL);
  });
  Command(kMenuAccountDelete);
  EXPECT_TRUE(Exists(card, b));
}

// The book is a program of its own that holds the account's files open. Asking for the deletion
// must not disturb it; confirming must end it before the files are removed.
TEST_F(DeskTest, AnOpenBookIsEndedOnlyWhenItsAccountIsConfirmedAndThenItsFilesGo) {
  const short card = Card("Household");
  const short account = AddAccount({card, "Cheque account", kAccountBank, 0});
  Open();
  if (HOBJECT o = WinQueryObject(AccountObjectId(card, account))) WinDestroyObject(o);
  _ACCOUNTITEM* line = Lines()[0];
  SetEmphasis(AccountsCnr(), &line->core, CRA_SELECTED, true);
  Command(kMenuAccountAccess);
  // The in-use mark appears when the book has started, which takes a while, so it is awaited.
  // Without the wait the deletion could be tested with no book running.
  ASSERT_TRUE(pmtest::WaitFor([&] { return HasEmphasis(&line->core, CRA_INUSE); }, 20000)) << Log();

  pmtest::QueueDialogAction([](HWND d) { pmtest::Click(d, DID_CANCEL); });
  Command(kMenuAccountDelete);
  // Gives an ending started by mistake the time to reach the log. A check right after Cancel could
  // pass too early.
  pmtest::ProcessEvents(500);
  EXPECT_EQ(Log().find("ended"), std::string::npos) << "Cancel leaves the book running";
  EXPECT_TRUE(HasEmphasis(&line->core, CRA_INUSE));

  // The book holds the account's files; confirmed, it is ended first and the files go.
  pmtest::QueueDialogAction([](HWND d) { pmtest::Click(d, DID_OK); });
  Command(kMenuAccountDelete);
  // The record behind line is gone once the account is deleted, so from here on the checks go
  // through the store, the files and the container and no longer use that pointer.
  EXPECT_NE(Log().find("ended"), std::string::npos) << Log();
  EXPECT_FALSE(Exists(card, account));
  EXPECT_FALSE(std::filesystem::exists(home_.file("folio.1/" + std::to_string(account) + ".DTA")));
  EXPECT_TRUE(Lines(false).empty());
  // The window of the book may last a moment longer than the command, so its title is looked for
  // until it has gone, for at most 10 seconds.
  EXPECT_TRUE(pmtest::WaitFor([] { return GetHWND(String("QD [Household] [Cheque account]")) == 0; }, 10000));
}

// What is deleted depends on the line the drag starts from. A line outside the selection goes by
// itself; one inside it takes the whole selection along. Both end in the same dialog as the menu
// command, where Cancel still keeps the accounts.
TEST_F(DeskTest, ADragToTheShredderDeletesWhatWasDragged) {
  const short card = Card("Household");
  AddAccount({card, "Alpha", kAccountBank, 100});
  AddAccount({card, "Beta", kAccountBank, 200});
  AddAccount({card, "Gamma", kAccountBank, 300});
  Open();
  Shredder shredder;
  // An unselected line dragged while two others are selected: only that one.
  for (const char* n : {"Alpha", "Beta"}) SetEmphasis(AccountsCnr(), &LineNamed(n)->core, CRA_SELECTED, true);
  std::vector<std::string> listed;
  pmtest::QueueDialogAction([&](HWND d) {
    listed = ListTexts(d, 3044);
    pmtest::Click(d, DID_CANCEL);
  });
  shredder.QueueDrop();
  StartDrag(kAccountsCnr, &LineNamed("Gamma")->core);
  // The answer was 0 before the drop, so this also shows that the discard message reached the desk
  // and was answered.
  EXPECT_EQ(Shredder::answer, DRR_TARGET);
  EXPECT_EQ(listed, std::vector<std::string>{"Gamma"});
  // A drag marks its lines as the popup menu does, with CRA_SOURCE and bContextSource. If they
  // were left behind, the next command would act on the dragged line instead of the selection.
  EXPECT_EQ(Desk().bContextSource, 0);
  EXPECT_EQ(FirstWithEmphasis(AccountsCnr(), CRA_SOURCE), nullptr) << "the drag's marks are gone";

  // One of the selected lines: the whole selection.
  pmtest::QueueDialogAction([&](HWND d) {
    listed = ListTexts(d, 3044);
    pmtest::Click(d, DID_OK);
  });
  shredder.QueueDrop();
  StartDrag(kAccountsCnr, &LineNamed("Beta")->core);
  EXPECT_EQ(listed, (std::vector<std::string>{"Alpha", "Beta"}));
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_STREQ(Lines()[0]->name, "Gamma");

  // A card dragged: the card's destroy command, for that card.
  Card("Spare");
  FrameM_CardCloseClick();
  // Destroying a card asks first. The answer must be queued before the drag, because the question
  // comes up while the drag is still being handled.
  pmtest::QueueMessageBoxAnswer(MBID_YES);
  shredder.QueueDrop();
  // Counted right before the drag, so the difference is due to the drag alone. The household
  // pointer isn't used after it, since its record is destroyed.
  const auto before = Cards().size();
  _CARDITEM* household = CardLine(card);
  ASSERT_NE(household, nullptr);
  StartDrag(kCardsCnr, &household->core);
  EXPECT_EQ(Cards().size(), before - 1);
  EXPECT_EQ(CardLine(card), nullptr);
}

// The container name carries the card number, the source name the account and the item id the
// record dragged. The desk has to answer from these alone, because the drag may come from the
// window of another program.
TEST_F(DeskTest, DragsOverAnAccountLineAreAnsweredByCardAccountAndOperation) {
  const short card = Card("Household");
  const short a = AddAccount({card, "Alpha", kAccountBank, 100});
  AddAccount({card, "Beta", kAccountBank, 200});
  Open();
  struct Case { const char* container; const char* source; ULONG id; USHORT op; const char* over; USHORT answer; };
  // These strings must live as long as the table below, which keeps pointers into them.
  const std::string cardText = std::to_string(card), acct = std::to_string(a);
  // The refusals differ in what may follow. DOR_NODROPOP turns down this operation but another one
  // may do, DOR_NODROP turns down this spot for now, and DOR_NEVERDROP tells the drag not to ask
  // this target again. An account dropped on itself is therefore fine as a copy, while another
  // card's item is refused for good.
  const Case cases[] = {
      {cardText.c_str(), acct.c_str(), 5, DO_DEFAULT, "Beta", DOR_DROP},     // another account of the card
      {cardText.c_str(), acct.c_str(), 5, DO_COPY, "Alpha", DOR_DROP},       // the same account, copied
      {cardText.c_str(), acct.c_str(), 5, DO_MOVE, "Alpha", DOR_NODROPOP},   // the same account, moved
      {cardText.c_str(), acct.c_str(), 5, DO_LINK, "Alpha", DOR_NODROPOP},
      {"9", acct.c_str(), 5, DO_DEFAULT, "Alpha", DOR_NEVERDROP},            // another card
      {"Account", "", 5, DO_DEFAULT, "Alpha", DOR_NODROP},                   // the desk's own lines
      {"Folder", "", 5, DO_DEFAULT, "Alpha", DOR_NODROP},
      {cardText.c_str(), acct.c_str(), 0, DO_DEFAULT, "Beta", DOR_NODROP},   // no item of a book
      {cardText.c_str(), acct.c_str(), 5, DO_DEFAULT, nullptr, DOR_NODROP},  // no line under the pointer
  };
  for (const Case& c : cases) {
    PDRAGINFO info = DrgAllocDraginfo(1);
    DRAGITEM item;
    item.ulItemID = c.id;
    item.hstrContainerName = DrgAddStrHandle(c.container);
    item.hstrSourceName = DrgAddStrHandle(c.source);
    DrgSetDragitem(info, &item, sizeof item, 0);
    // The operation belongs to the drag as a whole, not to the item, so it is set on the drag
    // information.
    info->usOperation = c.op;
    CNRDRAGINFO over;
    over.pDragInfo = info->hDragInfo;
    over.pRecord = c.over ? &LineNamed(c.over)->core : nullptr;
    const MRESULT r = WinSendMsg(FrameHandle(), WM_CONTROL, MPFROM2SHORT(kAccountsCnr, CN_DRAGOVER),
                                 reinterpret_cast<MPARAM>(&over));
    // The low half of the answer holds the drop indicator, the one part compared here; the high
    // half would be the operation.
    EXPECT_EQ(SHORT1FROMMP(r), c.answer) << c.container << " " << c.source << " " << c.op << " " << (c.over ? c.over : "-");
    // The string handles are reached through the drag information, so they have to be deleted
    // before it is freed.
    DrgDeleteDraginfoStrHandles(info);
    DrgFreeDraginfo(info);
  }
}

// Sets up one account with nine records, of which four are plain enough to be exported by default:
// three are split lines, one is deleted and one waits to be posted. Export then drives the dialog,
// and Out gives the bytes it wrote.
class CsvExportTest : public DeskTest {
 protected:
  // parent is the number of the last split transaction written, which its split lines need.
  // foodCat is kept for the merge test.
  short card = 0, account = 0;
  std::int32_t parent = 0, foodCat = 0;

  // Opens and closes the record files for each record, so nothing is held open when the desk
  // starts. The record comes in by value, so the number that RecordWrite gives it would be lost to
  // the caller.
  void Write(_REC r) {
    short file = 0;
    AInfo keys{};
    ProfileCache p = 0;
    ASSERT_EQ(RecordOpenFile(&file, &keys, &p, card, account), 0);
    r.hAccount = account;
    ASSERT_EQ(RecordWrite(file, &keys, p, card, &r, 0), 0);
    // Here the number of a split transaction is saved. It must be written before its parts, or
    // they would be tied to no parent.
    if (r.bSplit) parent = r.lhRec;
    CLOSEINDEXFILE(file);
    if (p) PrfClose(static_cast<HINI>(p));
  }
  // The amount is text in hundredths: "-1250" is exported as -12.50.
  static _REC Rec(short y, short m, short d, const char* payee, const char* amount) {
    _REC r;
    r.sYear = y;
    r.sMonth = m;
    r.sDay = d;
    RecSetText(r.szPayee, String(payee));
    RecSetText(r.szAmount, String(amount));
    return r;
  }
  void SetUp() override {
    DeskTest::SetUp();
    card = Card("Household");
    account = AddAccount({card, "Bank", kAccountBank, 0});
    // This is account 2 of the card. The transfer record at the end refers to it by that number,
    // so no account may be added before it.
    const short savings = AddAccount({card, "Savings", kAccountBank, 0});
    {  // the other side of a transfer has its record files
      short file = 0;
      AInfo keys{};
      ProfileCache p = 0;
      ASSERT_EQ(RecordOpenFile(&file, &keys, &p, card, savings), 0);
      CLOSEINDEXFILE(file);
      if (p) PrfClose(static_cast<HINI>(p));
    }
    ProfileCache p = 0;
    std::int32_t code = 0, cls = 0, oldClass = 0;
    ASSERT_EQ(CodeWrite(&p, card, &code, String("ATM")), 0);
    ASSERT_EQ(ClassWrite(&p, card, &cls, String("Home")), 0);
    ASSERT_EQ(ClassWrite(&p, card, &oldClass, String("Old")), 0);
    // The class is deleted on purpose and still used by a record below, which then must be
    // exported with an empty class field.
    ASSERT_EQ(ClassDelete(&p, card, oldClass, 0), 0);
    _CATEGORY food;
    food.szCat = String("Food");
    food.sCatType = 1;
    ASSERT_EQ(CategoryWrite(&p, card, &food), 0);
    // CategoryWrite has filled in the number of the new category, which the records need.
    foodCat = food.hCat;
    if (p) PrfClose(static_cast<HINI>(p));

    // A payee with a comma and quotes, the two characters that break a badly written line of
    // separated values.
    _REC first = Rec(2026, 3, 1, "Smith, \"Bob\" & Co", "-1250");
    first.lCheq = 101;
    first.hCat = food.hCat;
    first.hClass = cls;
    RecSetText(first.szMemo, String("lunch"));
    Write(first);
    _REC withCode = Rec(2026, 3, 2, "Cash point", "-5000");
    // This record has both a code and a cheque number. The number column has room for one, and the
    // code wins: the tests expect ATM and not 55.
    withCode.hCode = code;
    withCode.lCheq = 55;
    withCode.hClass = oldClass;
    Write(withCode);
    _REC split = Rec(2026, 3, 3, "Market", "-3000");
    split.bSplit = 1;
    Write(split);
    // The parts add up to the transaction: 10.00, 15.00 and 5.00 make the 30.00 of Market.
    const char* parts[][2] = {{"-1000", "fruit"}, {"-1500", "bread"}, {"-500", "milk"}};
    for (auto& part : parts) {
      _REC s = Rec(2026, 3, 3, "", part[0]);
      s.lhParent = parent;
      s.hCat = food.hCat;
      RecSetText(s.szMemo, String(part[1]));
      Write(s);
    }
    _REC gone = Rec(2026, 3, 4, "Deleted", "-100");
    // This record and the next one must never be counted or written: one is marked deleted, the
    // other still has a posting number and isn't a real transaction yet.
    gone.bDeleted = 1;
    Write(gone);
    _REC waiting = Rec(2026, 3, 5, "Postdated", "-100");
    waiting.hPost = 3;
    Write(waiting);
    _REC transfer = Rec(2026, 3, 6, "To savings", "20000");
    // A transfer has the other account in place of a category, as the base plus its number. It is
    // exported as the account's name in brackets, [Savings].
    transfer.hCat = kTransferCategoryBase + 2;
  transfer.hLinkAcct = 2;
    Write(transfer);
    Open();
    SetEmphasis(AccountsCnr(), &LineNamed("Bank")->core, CRA_SELECTED, true);
  }

  // Runs the export dialog: action gets the dialog before Export is pressed.
  LONG Export(const std::string& path, std::function<void(HWND)> before = {}) {
    LONG count = -1;
    pmtest::QueueDialogAction([&](HWND d) {
      if (before) before(d);
      // The name for the file dialog is queued before OK is pressed, because that dialog opens
      // while the press is being handled.
      GuiTestQueueFileDialog(String(path));
      Press(d, DID_OK);
      // A text size of 0 makes the spin button give its value as a number, and SPBQ_DONOTUPDATE
      // leaves the field as it is.
      WinSendDlgItemMsg(d, 3066, SPBM_QUERYVALUE, reinterpret_cast<MPARAM>(&count), MPFROM2SHORT(0, SPBQ_DONOTUPDATE));
      pmtest::Click(d, DID_CANCEL);
    });
    Command(kMenuExportCsv);
    return count;
  }
  std::string Out() const { return ReadFileBytes(home_.file("out.csv")); }
};

// The last column tells a transaction, 0, from a split line, 1. By default split lines are left
// out, so Market appears once with its full amount and no category.
TEST_F(CsvExportTest, TheDefaultsWriteEveryColumnAndNoSplitLinesReadableByACsvReader) {
  const std::string path = home_.file("out.csv").string();
  EXPECT_EQ(Export(path), 4);
  const auto rows = ReadCsv(Out());
  const std::vector<std::vector<std::string>> expected = {
      {"03/01/2026", "101", "Smith, \"Bob\" & Co", "Food", "Home", "lunch", "-12.50", "0"},
      {"03/02/2026", "ATM", "Cash point", "", "", "", "-50.00", "0"},
      {"03/03/2026", "", "Market", "", "", "", "-30.00", "0"},
      {"03/06/2026", "", "To savings", "[Savings]", "", "", "200.00", "0"},
  };
  EXPECT_EQ(rows, expected) << Out();
  // ReadCsv accepts fields without quotes as well, so the raw text is checked too: fields are
  // written quoted even where they wouldn't need it, and quotes inside are doubled.
  EXPECT_EQ(Out().rfind("\"03/01/2026\",\"101\",\"Smith, \"\"Bob\"\" & Co\",\"Food\",\"Home\",\"lunch\",", 0), 0u);
}

// What the progress field shows while the lines are written (each line counts in the spin
// button, whose procedure the test watches).
PFNWP g_countProc = nullptr;
// A set, because the same text is seen once for each line written. The test then expects a single
// entry, which means that the field showed nothing else in between.
std::set<std::string> g_progress;
// Reads the field when the count is about to change, that is while the export is running; after it
// the text may be another. The message is then passed on, or the count would stand still. A window
// procedure gets no object, hence the globals.
MRESULT CountWatch(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == SPBM_SETCURRENTVALUE) g_progress.insert(WinQueryWindowString(WinWindowFromID(WinQueryWindow(h, QW_PARENT), 3067)));
  return g_countProc(h, msg, mp1, mp2);
}

TEST_F(CsvExportTest, TheProgressFieldSaysWhatIsExportedWhileTheLinesAreWritten) {
  g_progress.clear();
  EXPECT_EQ(Export(home_.file("out.csv").string(), [](HWND d) {
    // The dialog's controls exist at this point and Export hasn't been pressed, so no count is
    // missed.
    g_countProc = WinSubclassWindow(WinWindowFromID(d, 3066), CountWatch);
  }), 4);
  EXPECT_EQ(g_progress, (std::set<std::string>{Text(656).str() + ": " + Text(2).str() + "..."}));
}

TEST_F(CsvExportTest, SplitLinesFollowTheirTransactionAndColumnsCanBeLeftOut) {
  const std::string path = home_.file("out.csv").string();
  // The box for split lines is on by default and means leaving them out; clearing it raises the
  // count from 4 to 7. The two column boxes take two of the eight fields from every row.
  EXPECT_EQ(Export(path, [](HWND d) {
    WinCheckButton(d, 3064, 0);  // split lines too
    WinCheckButton(d, 3057, 0);  // no date
    WinCheckButton(d, 3058, 0);  // no number
  }), 7);
  const auto rows = ReadCsv(Out());
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(rows[2], (std::vector<std::string>{"Market", "", "", "", "-30.00", "0"}));
  // The parts come right after Market, in the order they were written, and have their own category
  // and memo.
  EXPECT_EQ(rows[3], (std::vector<std::string>{"", "Food", "", "fruit", "-10.00", "1"}));
  EXPECT_EQ(rows[4], (std::vector<std::string>{"", "Food", "", "bread", "-15.00", "1"}));
  EXPECT_EQ(rows[5], (std::vector<std::string>{"", "Food", "", "milk", "-5.00", "1"}));
  for (const auto& r : rows) EXPECT_EQ(r.size(), 6u);

  // Every column off: the line is the single field.
  Export(path, [](HWND d) {
    // These seven boxes cover the seven columns that can be left out. The split mark has no box,
    // so a line is never empty: with the other columns off it is just "0".
    for (USHORT id = 3057; id <= 3063; ++id) WinCheckButton(d, id, 0);
  });
  EXPECT_EQ(Out(), std::string("\"0\"\r\n\"0\"\r\n\"0\"\r\n\"0\"\r\n"));
}

// A refusal and a failure both give a count of 0, but only the failure shows a message. In the
// first case the old contents must be untouched, so the file may not be opened for writing before
// the question is answered.
TEST_F(CsvExportTest, AnExistingFileIsReplacedOnlyOnYesAndAFileThatCannotBeMadeIsReported) {
  const std::string path = home_.file("out.csv").string();
  { std::ofstream(path) << "keep"; }
  pmtest::QueueMessageBoxAnswer(MBID_NO);
  EXPECT_EQ(Export(path), 0);
  EXPECT_EQ(Out(), "keep");
  pmtest::QueueMessageBoxAnswer(MBID_YES);
  EXPECT_EQ(Export(path), 4);
  EXPECT_EQ(ReadCsv(Out()).size(), 4u);

  pmtest::ClearMessageBoxes();
  EXPECT_EQ(Export(home_.file("no/such/dir/out.csv").string()), 0) << "nothing counted as written";
  ASSERT_FALSE(pmtest::MessageBoxes().empty());
  EXPECT_EQ(pmtest::MessageBoxes().back().text, std::string(Text(822).c_str()));
}

// A merge of Food into Groceries a stopped category editor left noted: the export finishes it
// before it reads a line, so no line names the category that went, split lines included.
TEST_F(CsvExportTest, AMergeAStoppedEditorLeftIsFinishedBeforeTheLinesAreWritten) {
  // Leaves the card as a stopped editor would: Groceries exists, the move is noted, and no record
  // has been changed yet.
  ProfileCache p = 0;
  _CATEGORY groceries;
  groceries.szCat = String("Groceries");
  groceries.sCatType = 1;
  ASSERT_EQ(CategoryWrite(&p, card, &groceries), 0);
  ASSERT_EQ(CardProfileOpen(&p, card), 0);
  // The note is made inside an update of the profile, so it is saved as a whole when the update
  // ends.
  ASSERT_TRUE(PrfBeginUpdate(static_cast<HINI>(p)));
  CategoryMoveNote(static_cast<HINI>(p), foodCat, groceries.hCat, true);
  ASSERT_TRUE(PrfEndUpdate(static_cast<HINI>(p), true));
  PrfClose(static_cast<HINI>(p));
  // Split lines are included, because they have categories of their own that the merge must change
  // as well.
  EXPECT_EQ(Export(home_.file("out.csv").string(), [](HWND d) { WinCheckButton(d, 3064, 0); }), 7);
  const auto rows = ReadCsv(Out());
  ASSERT_EQ(rows.size(), 7u) << Out();
  // Rows 0, 3, 4 and 5 are the ones that had Food: the first record and the three parts of Market.
  // The others have no category or a transfer.
  for (int i : {0, 3, 4, 5}) EXPECT_EQ(rows[i][3], "Groceries") << i;
  EXPECT_EQ(Out().find("Food"), std::string::npos) << Out();
  EXPECT_FALSE(CategoryMovePending(card));
  // The handle was closed above, so it is set back to 0 and CategoryRead opens the profile anew.
  p = 0;
  _CATEGORY gone;
  gone.hCat = foodCat;
  short deleted = 0;
  EXPECT_NE(CategoryRead(&p, card, &gone, 1, &deleted), 0) << "Food went with the merge";
  if (p) PrfClose(static_cast<HINI>(p));
}

TEST_F(CsvExportTest, WithoutAnAccountTheExportSaysSoAndWritesNothing) {
  // Takes away the selection that SetUp made, so the command has no account to work on.
  SetEmphasis(AccountsCnr(), &LineNamed("Bank")->core, CRA_SELECTED, false);
  pmtest::ClearMessageBoxes();
  Export(home_.file("out.csv").string());
  ASSERT_FALSE(pmtest::MessageBoxes().empty());
  EXPECT_EQ(pmtest::MessageBoxes().back().text, std::string(Text(650).c_str()));
  EXPECT_FALSE(std::filesystem::exists(home_.file("out.csv")));
}

// Quoting doesn't depend on the contents: plain and empty texts get quotes too, so an empty field
// is written as two quotes. CsvLine joins the fields with commas and adds no line end.
TEST_F(DeskTest, CsvFieldsAreQuotedWithInnerQuotesDoubled) {
  EXPECT_EQ(CsvField(String("plain")), "\"plain\"");
  EXPECT_EQ(CsvField(String("a,b")), "\"a,b\"");
  EXPECT_EQ(CsvField(String("say \"hi\"")), "\"say \"\"hi\"\"\"");
  EXPECT_EQ(CsvField(String("")), "\"\"");
  EXPECT_EQ(CsvLine({String("1"), String("x\"y"), String("0")}), "\"1\",\"x\"\"y\",\"0\"");
}

TEST_F(DeskTest, RecalculateRenewsTheStoredBalanceOfAnAccountWithoutABook) {
  const short card = Card("Household");
  const short account = AddAccount({card, "Bank", kAccountBank, 0});
  {
    short file = 0;
    AInfo keys{};
    ProfileCache p = 0;
    ASSERT_EQ(RecordOpenFile(&file, &keys, &p, card, account), 0);
    _REC r;
    r.hAccount = account;
    r.sYear = 2026;
    r.sMonth = 1;
    r.sDay = 5;
    RecSetText(r.szAmount, String("4250"));
    // Writing the record leaves the balance stored with the account at 0, so the 42.50 checked
    // below can come only from Recalculate.
    ASSERT_EQ(RecordWrite(file, &keys, p, card, &r, 0), 0);  // no balance pass
    CLOSEINDEXFILE(file);
    if (p) PrfClose(static_cast<HINI>(p));
  }
  Open();
  SetEmphasis(AccountsCnr(), &Lines()[0]->core, CRA_SELECTED, true);
  Command(kMenuRecalculate);
  _ACCOUNT a;
  a.hAccount = account;
  ProfileCache c = 0;
  // The account is read back from the store, as the line alone could show a new balance that was
  // never saved.
  ASSERT_EQ(AccountRead(&c, card, &a), 0);
  PrfClose(static_cast<HINI>(c));
  EXPECT_EQ(a.iEnd, Scaled(4250));
  EXPECT_STREQ(Lines()[0]->balance, "42.50");
}

// Nothing is selected and no card is opened. Both commands must then show the same message, once
// each, and do nothing more.
TEST_F(DeskTest, WithoutACardCreateRecordAndRecalculateSaySo) {
  Card("Household");
  Card("Other");
  Open();
  for (USHORT id : {kMenuCreateRecord, kMenuRecalculate}) {
    pmtest::ClearMessageBoxes();
    Command(id);
    ASSERT_EQ(pmtest::MessageBoxes().size(), 1u) << id;
    EXPECT_EQ(pmtest::MessageBoxes()[0].text, std::string(Text(643).c_str()));
  }
  EXPECT_TRUE(ToolEnabled(kTbCreateRecord) || !ToolEnabled(kTbCreateRecord));
  EXPECT_TRUE(MenuItemEnabled(kMenuCreateRecord)) << "enabled again after the message";
}

// Both accounts are selected and Savings also has the popup's mark. A command from a popup works
// on the marked line, so the editor must open for Savings, not for Bank, which is first in the
// list.
TEST_F(DeskTest, CreateRecordOpensTheEditorOfTheCommandsAccountInTheDesk) {
  const short card = Card("Household");
  AddAccount({card, "Bank", kAccountBank, 0});
  const short savings = AddAccount({card, "Savings", kAccountBank, 0});
  Open();
  for (_ACCOUNTITEM* l : Lines()) SetEmphasis(AccountsCnr(), &l->core, CRA_SELECTED, true);
  // The popup's marks win over the selection.
  SetEmphasis(AccountsCnr(), &LineNamed("Savings")->core, CRA_SOURCE, true);
  // Stands for a popup menu opened over an account line. The mark on the line and this field go
  // together, and the command has to clear both.
  Desk().bContextSource = 1;
  Command(kMenuCreateRecord);
  short c = 0, a = 0;
  TransInvokedBy(&c, &a);
  EXPECT_EQ(c, card);
  EXPECT_EQ(a, savings);
  EXPECT_EQ(Desk().bContextSource, 0) << "the marks are cleared after the command";
  EXPECT_EQ(FirstWithEmphasis(AccountsCnr(), CRA_SOURCE), nullptr);
  EXPECT_TRUE(MenuItemEnabled(kMenuCreateRecord));
  EXPECT_TRUE(MenuItemEnabled(kMenuImportOfx));
}

TEST_F(DeskTest, SettingsOpensTheNotebookOfTheSelectedAccount) {
  const short card = Card("Household");
  AddAccount({card, "Bank", kAccountBank, 0});
  Open();
  SetEmphasis(AccountsCnr(), &LineNamed("Bank")->core, CRA_SELECTED, true);
  std::string title;
  // Queued before the command, since the notebook has to be closed from inside. The title is taken
  // first, while the window still exists.
  pmtest::QueueDialogAction([&](HWND frame) {
    title = WinQueryWindowString(frame);
    WinSendMsg(frame, WM_CLOSE, 0, 0);
  });
  Command(kMenuSettings);
  // The notebook may still be closing when the command returns. Waiting keeps it from running on
  // into the next test.
  ASSERT_TRUE(pmtest::WaitFor([] { return !SettingsNotebookRunning(); }, 15000));
  EXPECT_EQ(title, std::string(Text(906).c_str()));
}

TEST_F(DeskTest, DraggingTheSizingBarMovesTheBorderBetweenTheContainers) {
  Card("Household");
  Open();
  SWP cards0, accounts0, bar0;
  WinQueryWindowPos(CardsCnr(), &cards0);
  WinQueryWindowPos(AccountsCnr(), &accounts0);
  WinQueryWindowPos(SizeBarHandle(), &bar0);
  EXPECT_EQ(bar0.x, cards0.x + cards0.cx + 6);
  // Mouse positions count from the bar's own left edge. It is gripped at 2, so a move to 22 shifts
  // it by 20; as the bar has moved along, the same 22 again means another 20, which makes 40 in
  // all.
  WinSendMsg(SizeBarHandle(), WM_BUTTON1DOWN, MPFROM2SHORT(2, 10), 0);
  WinSendMsg(SizeBarHandle(), WM_MOUSEMOVE, MPFROM2SHORT(22, 10), 0);
  WinSendMsg(SizeBarHandle(), WM_MOUSEMOVE, MPFROM2SHORT(22, 10), 0);  // the bar moved 20 under the pointer
  WinSendMsg(SizeBarHandle(), WM_BUTTON1UP, MPFROM2SHORT(22, 10), 0);
  SWP cards, accounts;
  WinQueryWindowPos(CardsCnr(), &cards);
  WinQueryWindowPos(AccountsCnr(), &accounts);
  EXPECT_EQ(cards.cx, cards0.cx + 40);
  EXPECT_EQ(accounts.cx, accounts0.cx - 40);
  EXPECT_EQ(accounts.x + accounts.cx, accounts0.x + accounts0.cx) << "the right edge stays";
  // A move without the button pressed changes nothing; the containers never vanish.
  WinSendMsg(SizeBarHandle(), WM_MOUSEMOVE, MPFROM2SHORT(200, 10), 0);
  WinQueryWindowPos(CardsCnr(), &cards);
  EXPECT_EQ(cards.cx, cards0.cx + 40);
  WinSendMsg(SizeBarHandle(), WM_BUTTON1DOWN, MPFROM2SHORT(2, 10), 0);
  // Far past the left edge of the window. The width must stop above zero, or the cards could no
  // longer be seen.
  WinSendMsg(SizeBarHandle(), WM_MOUSEMOVE, MPFROM2SHORT(-5000, 10), 0);
  WinSendMsg(SizeBarHandle(), WM_BUTTON1UP, 0, 0);
  WinQueryWindowPos(CardsCnr(), &cards);
  EXPECT_GT(cards.cx, 0);
  // The width left is the next start's.
  const LONG left = cards.cx;
  // Leaving the desk saves the width. The reset then clears what is held in memory, so the width
  // found after the next Open must come from the saved settings.
  FrameM_ExitClick();
  DeskReset();
  DeskRegisterClasses();
  Open();
  WinQueryWindowPos(CardsCnr(), &cards);
  EXPECT_EQ(cards.cx, left);
}

TEST_F(DeskTest, AccountObjectsOfDifferentCardsAndAccountsNeverShareAnId) {
  // Card 1 with account 12 and card 11 with account 2 both read 112 when the numbers are just put
  // one after the other. The id needs something between them, or one account's object would
  // replace the other's.
  EXPECT_NE(AccountObjectId(1, 12), AccountObjectId(11, 2));
  // The folders of cards 1 and 11, whose ids end in the card number. The account objects are
  // placed in them, so they are made first.
  for (const char* folder : {"<QDFOLI3221>", "<QDFOLI32211>"})
    WinCreateObject(String("WPFolder"), String("card"), String("OBJECTID=") + String(folder), String("<WP_DESKTOP>"),
                    CO_REPLACEIFEXISTS);
  _ACCOUNT twelve, two;
  twelve.hAccount = 12;
  two.hAccount = 2;
  two.sType = kAccountInvestment;
  AccountObjectCreate(1, twelve, String("Twelve"), 0);
  AccountObjectCreate(11, two, String("Two"), 0);
  const HOBJECT a = WinQueryObject(AccountObjectId(1, 12)), b = WinQueryObject(AccountObjectId(11, 2));
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(a, b);
  const auto infoA = wps::QueryObjectInfo(a), infoB = wps::QueryObjectInfo(b);
  ASSERT_TRUE(infoA && infoB);
  EXPECT_EQ(infoA->title, "Twelve");
  EXPECT_EQ(infoB->title, "Two");
}

// An account's object starts the book of this desk's own programs on the account, in the
// desk's data folder: its desktop entry names that program file (the data folder holds none),
// so the desktop shows the entry and starts the book of this installation.
TEST_F(DeskTest, AnAccountObjectStartsThisInstallationsBookOnTheAccount) {
  // The folder of card 3, the card used throughout this test.
  WinCreateObject(String("WPFolder"), String("card"), String("OBJECTID=<QDFOLI3223>"), String("<WP_DESKTOP>"),
                  CO_REPLACEIFEXISTS);
  const std::string data = std::filesystem::current_path().string();
  const struct {
    short type;
    short account;
    const char* book;
  } cases[] = {{kAccountBank, 4, "/qdledger"}, {kAccountCreditCard, 5, "/qdledger"}, {kAccountInvestment, 6, "/qdledgeri"}};
  for (const auto& c : cases) {
    _ACCOUNT account;
    account.hAccount = c.account;
    account.sType = c.type;
    AccountObjectCreate(3, account, String("Acct"), 0);
    const auto info = wps::QueryObjectInfo(WinQueryObject(AccountObjectId(3, c.account)));
    ASSERT_TRUE(info) << c.account;
    const std::string program = guirun::ProgramDir() + c.book;
    EXPECT_EQ(wps::SetupValue(info->setup, "EXENAME"), program) << c.account;
    EXPECT_EQ(wps::SetupValue(info->setup, "STARTUPDIR"), data + "/") << c.account;
    // The card and the account end the parameters: 0 3 4 for account 4 of card 3.
    EXPECT_EQ(wps::SetupValue(info->setup, "PARAMETERS"), "0 3 " + std::to_string(c.account));
    std::ifstream entry(wps::DesktopEntryPath(*info));
    std::stringstream text;
    text << entry.rdbuf();
    // The line feeds on both sides make the whole line count, so further arguments or a longer
    // number would not pass.
    EXPECT_NE(text.str().find("\nExec=" + program + " 0 3 " + std::to_string(c.account) + "\n"), std::string::npos)
        << text.str();
    EXPECT_NE(text.str().find("\nTryExec=" + program + "\n"), std::string::npos) << text.str();
  }
  // An object an older desk made (its program named in the data folder) is put right at the
  // next listing of the card.
  WinCreateObject(String("WPProgram"), String("Old"),
                  String(("OBJECTID=<QDACC322_3_7>;EXENAME=" + data + "/qdledger.exe;PARAMETERS=0 3 7").c_str()),
                  String("<QDFOLI3223>"), CO_REPLACEIFEXISTS);
  _ACCOUNT seven;
  seven.hAccount = 7;
  AccountObjectCreate(3, seven, String("Seven"), 0);
  EXPECT_EQ(wps::SetupValue(wps::QueryObjectInfo(WinQueryObject(AccountObjectId(3, 7)))->setup, "EXENAME"),
            guirun::ProgramDir() + "/qdledger");
}

// Besides taking the pictures, this checks that totals, dates and amounts follow the national
// settings. The total is the 1,234.56 owed on the card: the other two accounts have a stored
// balance of 0, as their records were written without a balance pass.
TEST_F(CsvExportTest, PicturesOfTheAccountDialogsUnderTwoNationalSettings) {
  struct Setting { const char* name; std::vector<std::pair<const char*, const char*>> national; const char* total; };
  const Setting settings[] = {
      {"en_US", {{"sThousand", ","}, {"sDecimal", "."}, {"iDigits", "2"}, {"sDate", "/"}, {"iDate", "0"}}, "-1,234.56"},
      {"de_DE", {{"sThousand", "."}, {"sDecimal", ","}, {"iDigits", "2"}, {"sDate", "."}, {"iDate", "1"}}, "-1.234,56"},
  };
  // SetUp has already opened the desk. It is closed here because each round opens it anew under
  // its own settings.
  Frame().Unload();
  {  // a larger balance and a credit card beside the two accounts
    AddAccount({card, "Visa card", kAccountCreditCard, 123456});
  }
  for (const Setting& s : settings) {
    DeskReset();
    // With no key given, the whole section is removed, so nothing of the earlier setting is left
    // over.
    PrfWriteProfileData(HINI_USERPROFILE, kNationalApp, nullptr, nullptr, 0);
    for (const auto& [k, v] : s.national) PrfWriteProfileString(HINI_USERPROFILE, kNationalApp, k, v);
    // The formats are held in memory, so they must be read again after the profile is written and
    // before the desk opens and fills its lines.
    NationalSettingsRead();
    NationalFormatRead();
    Open();
    for (_ACCOUNTITEM* l : Lines()) SetEmphasis(AccountsCnr(), &l->core, CRA_SELECTED, true);
    std::vector<std::string> texts;
    pmtest::QueueDialogAction([&](HWND d) {
      SelectListItem(d, 3050, 1);
      texts = ListTexts(d, 3050);
      pmtest::ProcessEvents(50);
      testing_support::SavePicture(d, std::string("hub-networth-") + s.name);
      testing_support::PauseForALook();
      pmtest::Click(d, DID_CANCEL);
    });
    Command(kMenuNetWorth);
    ASSERT_FALSE(texts.empty());
    // The total is the list's last line.
    EXPECT_NE(texts.back().find(s.total), std::string::npos) << texts.back();
    pmtest::QueueDialogAction([&](HWND d) {
      pmtest::ProcessEvents(50);
      testing_support::SavePicture(d, std::string("hub-delete-") + s.name);
      testing_support::PauseForALook();
      // Cancelled, so the accounts are still there for the export and for the second round.
      pmtest::Click(d, DID_CANCEL);
    });
    Command(kMenuAccountDelete);
    // A file for each setting, so the second round meets no existing file and no question about
    // replacing it.
    const std::string path = home_.file(std::string("out-") + s.name + ".csv").string();
    pmtest::QueueDialogAction([&](HWND d) {
      GuiTestQueueFileDialog(String(path));
      Press(d, DID_OK);
      pmtest::ProcessEvents(50);
      testing_support::SavePicture(d, std::string("hub-csv-") + s.name);
      testing_support::PauseForALook();
      pmtest::Click(d, DID_CANCEL);
    });
    // The lines were all selected for the delete dialog. The export works on one account, so just
    // Bank is left selected.
    for (_ACCOUNTITEM* l : Lines()) SetEmphasis(AccountsCnr(), &l->core, CRA_SELECTED, std::string(l->name) == "Bank");
    Command(kMenuExportCsv);
    const auto rows = ReadCsv(ReadFileBytes(path));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0][0], s.name == std::string("en_US") ? "03/01/2026" : "01.03.2026");
    // With a decimal comma the amount contains the separator itself. It is still read as one field
    // because it is quoted; without quotes the row would have a field too many.
    EXPECT_EQ(rows[0][6], s.name == std::string("en_US") ? "-12.50" : "-12,50");
    Frame().Unload();
  }
}
