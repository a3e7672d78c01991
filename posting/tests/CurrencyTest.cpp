// The foreign currency dialog of the editor: the currencies offered, the stored rate, and the
// conversion of the selected line.
#include <memory>

#include "posting/tests/EditorFixture.h"

namespace {
using namespace posting_test;

constexpr USHORT kCurrencies = 3125, kRate = 3127;

// The array index in SetUp is the currency's number and its key in the profile: 0 Dollar, 1 Pound,
// 2 Euro. Only Euro starts with a stored rate, so Pound serves for the case without one.
class Currency : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    pmtest::ClearMessageBoxes();
    HINI ini = PrfOpen("qdhub.ini");
    ASSERT_NE(ini, 0u);
    const String names[] = {"Dollar", "Pound", "Euro"};
    for (int i = 0; i < 3; ++i) PrfPutString(ini, "Currencies", GuiStr(i), &names[i], 1);
    const String rate("0.9");
    PrfPutString(ini, "CurrencyRates", "2", &rate, 1);
    PrfClose(ini);
  }
  static std::string Stored(const char* app, const char* key) {
    HINI ini = PrfOpen("qdhub.ini");
    String v;
    const short r = PrfGetString(ini, app, key, &v, 1);
    PrfClose(ini);
    return r == 0 ? v.str() : "<none>";
  }
  // Puts the number together from two bytes, low byte first: {2, 0} gives 2. A failed read gives
  // -1, which two bytes can never produce.
  static int LastUsed() {
    HINI ini = PrfOpen("qdhub.ini");
    unsigned char b[2] = {0xFF, 0xFF};
    const short r = PrfGetStruct(ini, "Vantrope", "sLastCurrencyUsed", b, 2, 1);
    PrfClose(ini);
    return r == 0 ? (b[0] | (b[1] << 8)) : -1;
  }
  static std::vector<std::string> ListOf(HWND d) {
    std::vector<std::string> out;
    const HWND h = WinWindowFromID(d, kCurrencies);
    for (LONG i = 0; i < WinQueryLboxCount(h); ++i) out.push_back(WinQueryLboxItemString(h, i));
    return out;
  }
  // Looks the position up by name because it is not the currency's number: the account's own
  // currency is missing from the list. Gives -1 when the name is not offered.
  static int IndexOf(HWND d, const std::string& name) {
    const auto l = ListOf(d);
    for (std::size_t i = 0; i < l.size(); ++i)
      if (l[i] == name) return static_cast<int>(i);
    return -1;
  }
  static bool OkOn(HWND d) { return WinIsWindowEnabled(WinWindowFromID(d, DID_OK)) != 0; }
  // Opens the dialog on the selected line, lets action work in it.
  static void Use(std::function<void(HWND)> action) {
    // The action is queued first because the send returns only when the dialog has closed. Each
    // action must therefore end by closing it, with OK or Cancel.
    pmtest::QueueDialogAction(std::move(action));
    WinSendMsg(Dlg(), WM_COMMAND, kForeign, MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
  }
};

}  // namespace

TEST_F(Currency, TheAccountsOwnCurrencyIsLeftOutAndTheDomesticOneRatesOne) {
  ProfileCache c = 0;
  _ACCOUNT abroad;
  abroad.szAccount = "Abroad";
  abroad.sType = kAccountBank;
  // Number 2 is Euro, the currency the list must then lack.
  abroad.sCurrency = 2;
  ASSERT_EQ(AccountWrite(&c, kCard, &abroad), kStoreOk);
  if (c != 0) PrfClose(static_cast<HINI>(c));
  ASSERT_EQ(Open(kTransNew, 0, abroad.hAccount), 0);
  Enter("03/10/2024", "Shop", "", "10.00");
  Use([](HWND d) {
    EXPECT_EQ(ListOf(d), (std::vector<std::string>{"Dollar", "Pound"})) << "by name, without the own Euro";
    EXPECT_FALSE(OkOn(d)) << "nothing chosen yet";
    pmtest::ClickItem(d, kCurrencies, IndexOf(d, "Dollar"));
    // Dollar has no entry under "CurrencyRates", so this 1.00 comes from the dialog itself.
    EXPECT_EQ(WinQueryWindowString(WinWindowFromID(d, kRate)), "1.00");
    EXPECT_TRUE(OkOn(d));
    // Going from Dollar to Pound also shows that the 1.00 is cleared and OK is switched off again.
    pmtest::ClickItem(d, kCurrencies, IndexOf(d, "Pound"));
    EXPECT_EQ(WinQueryWindowString(WinWindowFromID(d, kRate)), "") << "no stored rate";
    EXPECT_FALSE(OkOn(d));
    pmtest::Click(d, DID_CANCEL);
  });
  // Amounts are in hundredths and a debit is negative: 10.00 is still -1000 after Cancel.
  EXPECT_EQ(Amount(Lines()[0]), "-1000");
  EXPECT_EQ(LastUsed(), -1);
}

TEST_F(Currency, OkStoresTheRateAndConvertsTheAmountOnce) {
  ASSERT_EQ(Open(), 0);
  Enter("03/10/2024", "Hotel", "", "50.00");
  SelectLine(Lines()[0], true);
  Use([](HWND d) {
    EXPECT_EQ(WinQueryWindowString(WinWindowFromID(d, kRate)), "");
    pmtest::ClickItem(d, kCurrencies, IndexOf(d, "Euro"));
    EXPECT_EQ(WinQueryWindowString(WinWindowFromID(d, kRate)), "0.9") << "the stored rate";
    WinSetDlgItemText(d, kRate, "1.5");
    pmtest::Click(d, DID_OK);
  });
  // The typed rate has replaced the 0.9 from SetUp.
  EXPECT_EQ(Stored("CurrencyRates", "2"), "1.5");
  EXPECT_EQ(LastUsed(), 2);
  EXPECT_EQ(Amount(Lines()[0]), "-7500") << "50.00 at 1.5";

  // The second use starts from the amount before the first, not from the converted one.
  auto shown = std::make_shared<std::string>();
  // 50.00 at 2 gives -10000; starting from the converted 75.00 would give -15000. The lambda holds
  // its own share of the string, which is read after the dialog has closed.
  Use([shown](HWND d) {
    *shown = WinQueryWindowString(WinWindowFromID(d, kRate));
    EXPECT_EQ(WinQueryLboxItemString(WinWindowFromID(d, kCurrencies),
                                     static_cast<LONG>(WinSendDlgItemMsg(d, kCurrencies, LM_QUERYSELECTION, -1, 0))),
              "Euro")
        << "the last currency used is chosen";
    WinSetDlgItemText(d, kRate, "2");
    pmtest::Click(d, DID_OK);
  });
  EXPECT_EQ(*shown, "1.5");
  EXPECT_EQ(Amount(Lines()[0]), "-10000");
}

TEST_F(Currency, NoUnusableRateIsAcceptedOrStored) {
  ASSERT_EQ(Open(), 0);
  Enter("03/10/2024", "Hotel", "", "50.00");
  SelectLine(Lines()[0], true);
  Use([](HWND d) {
    WinSetDlgItemText(d, kRate, "1.5");
    EXPECT_FALSE(OkOn(d)) << "a rate without a currency has nowhere to be kept";
    pmtest::ClickItem(d, kCurrencies, IndexOf(d, "Pound"));
    // Besides texts that are no number, zero and negative rates are refused: they would wipe out
    // the amount or turn its sign.
    for (const char* bad : {"", " ", "abc", "0", "0.00", "1.2.3", "-2", "1.5x"}) {
      WinSetDlgItemText(d, kRate, bad);
      EXPECT_FALSE(OkOn(d)) << "'" << bad << "'";
    }
    // The field still holds "1.5x", the last of the bad rates, so OK is disabled when Enter
    // arrives. The control can only be found if the dialog is still open.
    pmtest::SendKey(d, kRate, VK_NEWLINE);
    pmtest::ProcessEvents();
    EXPECT_NE(WinWindowFromID(d, kRate), 0u) << "Enter does not pass a disabled OK";
    // Blanks around the number and a missing digit before the point are accepted.
    for (const char* good : {"1.5", " 2 ", ".5", "3"}) {
      WinSetDlgItemText(d, kRate, good);
      EXPECT_TRUE(OkOn(d)) << "'" << good << "'";
    }
    // With OK disabled again the click on it must do nothing, and Cancel is what closes the
    // dialog. The checks after it would show a stored rate or a converted amount otherwise.
    WinSetDlgItemText(d, kRate, "abc");
    pmtest::Click(d, DID_OK);
    pmtest::Click(d, DID_CANCEL);
  });
  EXPECT_EQ(Stored("CurrencyRates", "1"), "<none>");
  EXPECT_EQ(LastUsed(), -1) << "cancelled";
  EXPECT_EQ(Amount(Lines()[0]), "-5000");
  // The cancelled use left the line at 50.00, so 1.5 makes it 75.00.
  Use([](HWND d) {
    pmtest::ClickItem(d, kCurrencies, IndexOf(d, "Pound"));
    WinSetDlgItemText(d, kRate, " 1.5 ");
    pmtest::Click(d, DID_OK);
  });
  EXPECT_EQ(Stored("CurrencyRates", "1"), "1.5") << "trimmed";
  EXPECT_EQ(Amount(Lines()[0]), "-7500");
}

// Rates are kept as typed, under the national settings of their day: "2,10" typed under a
// decimal comma is shown again as it stands under a point, and OK takes it unchanged as the
// conversion reads it (before, OK stayed disabled). A rate the user types goes by today's
// settings, and a stored rate that does not convert is not taken because it was shown.
TEST_F(Currency, AStoredRateShownUnchangedIsTakenAsStored) {
  // The first two cases pass because the shown text is left alone. "3,5" fails as a typed rate
  // under a decimal point, and so does "2,1", though it means the same as the stored "2,10". The
  // last three fail even unchanged: no number, two separators, and zero.
  const struct {
    const char* stored;
    const char* typed;  // nullptr: left as shown
    bool ok;
  } cases[] = {
      {"2,10", nullptr, true}, {" 2,10", nullptr, true}, {"2,10", "3,5", false}, {"2,10", "2,1", false},
      {"2,10", "3.5", true},   {"abc", nullptr, false},  {"1,2,3", nullptr, false}, {"0,00", nullptr, false},
  };
  ASSERT_EQ(Open(), 0);
  Enter("03/10/2024", "Hotel", "", "50.00");
  SelectLine(Lines()[0], true);
  // All cases work on the same line, so its amount carries over: -10500 after the first two,
  // unchanged by the refused ones, then -17500 from "3.5" on.
  for (const auto& c : cases) {
    HINI ini = PrfOpen("qdhub.ini");
    const String rate(c.stored);
    // Written again for each case, since an accepted one stores its own rate under this key.
    PrfPutString(ini, "CurrencyRates", "2", &rate, 1);
    PrfClose(ini);
    const std::string before = Amount(Lines()[0]);
    auto shown = std::make_shared<std::string>();
    auto ok = std::make_shared<bool>(false);
    Use([&c, shown, ok](HWND d) {
      // After an accepted case the dialog opens with Euro already chosen; going by way of Pound
      // makes choosing Euro a real change that fills in the rate.
      pmtest::ClickItem(d, kCurrencies, IndexOf(d, "Pound"));
      pmtest::ClickItem(d, kCurrencies, IndexOf(d, "Euro"));
      *shown = WinQueryWindowString(WinWindowFromID(d, kRate));
      if (c.typed != nullptr) WinSetDlgItemText(d, kRate, c.typed);
      *ok = OkOn(d);
      // Either button closes the dialog, so a refused rate cannot leave it waiting.
      pmtest::Click(d, *ok ? DID_OK : DID_CANCEL);
    });
    EXPECT_EQ(*shown, c.stored) << "shown as stored";
    EXPECT_EQ(*ok, c.ok) << c.stored << " / " << (c.typed ? c.typed : "unchanged");
    if (!c.ok) {
      EXPECT_EQ(Amount(Lines()[0]), before) << c.stored << ": nothing converted";
      continue;
    }
    // Each use converts the amount before the first conversion again.
    EXPECT_EQ(Amount(Lines()[0]), c.typed == nullptr ? "-10500" : "-17500") << c.stored << ": 50.00 at the rate";
    // 50.00 at 2.10 is 105.00 and at 3.5 is 175.00. A rate taken as shown is stored back without
    // its blanks but with its comma: " 2,10" becomes "2,10".
    EXPECT_EQ(Stored("CurrencyRates", "2"), c.typed == nullptr ? GuiStrTrim(String(c.stored)).str() : c.typed);
  }
}
