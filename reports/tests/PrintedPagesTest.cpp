// Every report type as a person reads it, on paper and in the preview, under English and
// German settings: a card with long category names, four- and seven-digit amounts and
// budgets, each report printed to PDF and its words read back with their boxes. No two texts
// overlap, every amount stands as a word of its own, and every category stands whole or cut
// with "…".
#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "common/National.h"
#include "platform/prf/Prf.h"
#include "platform/spl/pmspl.h"
#include "platform/testing/PrintedPdf.h"
#include "platform/testing/TemplateFit.h"
#include "reports/Reports.h"
#include "reports/preview/BudgetOptionsDialog.h"
#include "reports/preview/Frame1.h"
#include "reports/preview/OptionsDialog.h"
#include "reports/preview/PageWindow.h"
#include "reports/preview/PrintReport.h"
#include "reports/preview/SubtotalDialog.h"
#include "reports/preview/SummarizeDialog.h"
#include "reports/tests/CardFixture.h"
#include "shared/amounts/National.h"
#include "store/Budgets.h"
#include "store/LanguageText.h"

namespace {

using namespace report_testing;
using store_test::kBank;
using store_test::kVisa;

constexpr const char* kEllipsis = "\xE2\x80\xA6";

// A word of a printed page and its box, in points from the page's top left.
struct Word {
  std::string text;
  double left, top, right, bottom;
};
using Page = std::vector<Word>;

std::vector<Page> PdfPages(const std::string& pdf) {
  QProcess p;
  p.start("pdftotext", QStringList{"-bbox", QString::fromStdString(pdf), "-"});
  if (!p.waitForFinished(120000)) return {};
  std::vector<Page> pages;
  static const QRegularExpression token(
      R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
  for (auto it = token.globalMatch(QString::fromUtf8(p.readAllStandardOutput())); it.hasNext();) {
    const auto m = it.next();
    if (m.captured(0).startsWith("<page")) {
      pages.emplace_back();
      continue;
    }
    if (pages.empty()) pages.emplace_back();
    QString text = m.captured(5);
    text.replace("&amp;", "&").replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&apos;", "'");
    pages.back().push_back({text.toStdString(), m.captured(1).toDouble(), m.captured(2).toDouble(),
                            m.captured(3).toDouble(), m.captured(4).toDouble()});
  }
  return pages;
}

// Two words overlap when their boxes share more than a sliver across and most of a row down.
bool Overlap(const Word& a, const Word& b) {
  const double across = std::min(a.right, b.right) - std::max(a.left, b.left);
  const double down = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
  const double row = std::min(a.bottom - a.top, b.bottom - b.top);
  return across > 0.3 && down > row / 2;
}

// The rows of a page: words of about one baseline, left to right, joined by blanks.
std::vector<std::string> Rows(const Page& page) {
  std::vector<Word> words = page;
  std::sort(words.begin(), words.end(), [](const Word& a, const Word& b) {
    return std::abs(a.bottom - b.bottom) > 1.0 ? a.bottom < b.bottom : a.left < b.left;
  });
  std::vector<std::string> rows;
  double at = -100;
  for (const Word& w : words) {
    if (std::abs(w.bottom - at) > 1.0) {
      rows.emplace_back();
      at = w.bottom;
    } else {
      rows.back() += ' ';
    }
    rows.back() += w.text;
  }
  return rows;
}

// Texts a line draws as words of their own: what a page must show word for word.
std::vector<std::string> Tokens(const std::string& text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while ((at = text.find_first_not_of(' ', at)) != std::string::npos) {
    const std::size_t end = text.find(' ', at);
    out.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = end;
  }
  return out;
}

// One placed text of the preview, in pels of the page window.
struct Drawn {
  std::string text;
  std::int32_t left, right;
};

class PrintedPages : public CardTest {
 protected:
  void SetUp() override {
    CardTest::SetUp();
    SplTestClearQueues();
    PrfWriteProfileString(HINI_USERPROFILE, "PM_SPOOLER", "QUEUE", "PDF;");
    MakeCard();
  }
  void TearDown() override {
    SplTestClearQueues();
    CardTest::TearDown();
  }

  void MakeCard() {
    const std::int32_t salary = Category("Salary", kCategoryIncome);
    const std::int32_t interest = Category("Interest and Dividends:Savings Accounts", kCategoryIncome);
    const std::int32_t power = Category("Utilities:Electricity and Gas Supply", kCategoryExpense);
    const std::int32_t kitchen = Category("Household:Furniture and Kitchen Appliances", kCategoryExpense);
    const std::int32_t rent = Category("Rent", kCategoryExpense);
    const std::int32_t food = Category("Groceries:Supermarket", kCategoryExpense);
    const std::int32_t work = Class("Work");
    categories_ = {"Salary", "Interest and Dividends:Savings Accounts", "Utilities:Electricity and Gas Supply",
                   "Household:Furniture and Kitchen Appliances", "Rent", "Groceries:Supermarket"};
    Add(kBank, Rec{.m = 3, .d = 1, .amount = 234567890, .payee = "Employer Holdings International", .cat = salary,
                   .cleared = 1, .memo = "March salary and bonus"});
    Add(kBank, Rec{.m = 3, .d = 2, .amount = -123456, .payee = "City Rent Office", .cat = rent, .cheq = 101,
                   .memo = "Flat rent"});
    Add(kBank, Rec{.m = 3, .d = 4, .amount = -123456789, .payee = "Kitchen Warehouse", .cat = kitchen, .cls = work,
                   .cheq = 102, .cleared = 1, .memo = "Fitted kitchen"});
    Add(kBank, Rec{.m = 3, .d = 9, .amount = -42, .payee = "Corner Shop", .cat = food, .cheq = 105});
    Add(kBank, Rec{.m = 3, .d = 12, .amount = -98765, .payee = "Power and Gas Company", .cat = power, .voided = 1,
                   .memo = "Winter quarter"});
    const std::int32_t parent = Add(kBank, Rec{.m = 3, .d = 15, .amount = -250000, .payee = "Department Store", .split = 1});
    Add(kBank, Rec{.m = 3, .d = 15, .amount = -150000, .payee = "Department Store", .cat = kitchen, .parent = parent});
    Add(kBank, Rec{.m = 3, .d = 15, .amount = -100000, .payee = "Department Store", .cat = food, .parent = parent});
    Add(kBank, Rec{.m = 3, .d = 20, .amount = 123456, .payee = "Savings Bank", .cat = interest, .memo = "Quarter"});
    Add(kBank, Rec{.m = 3, .d = 28, .amount = -98765, .payee = "Power and Gas Company", .cat = power});
    Add(kVisa, Rec{.m = 3, .d = 6, .amount = -5432, .payee = "Supermarket", .cat = food});
    ProfileHandle card;
    for (auto [cat, units] : {std::pair{salary, 250000000LL}, {interest, 120000LL}, {power, 95000LL},
                              {kitchen, 120000000LL}, {rent, 123456LL}, {food, 4500LL}}) {
      _BUDGET b;
      b.hCat = cat;
      b.sYear = 0;
      BudgetRead(card.cache(), hFolder, &b);
      b.hCat = cat;
      b.sYear = 0;
      for (Scaled& month : b.iBudget) month = Scaled(units);
      BudgetWrite(card.cache(), hFolder, &b);
    }
  }

  static void German() {
    for (auto [key, value] : {std::pair{"sDecimal", ","}, {"sThousand", "."}, {"sDate", "."}, {"iDate", "1"}})
      PrfWriteProfileString(HINI_USERPROFILE, kNationalApp, key, value);
    NationalSettingsRead();
  }

  static bool Built() {
    return pmtest::WaitFor([] { return !AnyReportThreadBusy() && ReportLineCount > 6; }, 60000);
  }

  // The report the command builds, with what its dialog is told first.
  struct Kind {
    std::string name;
    std::function<void()> run;
  };
  static std::vector<Kind> Kinds() {
    const auto subtotal = [](SHORT grouping) {
      pmtest::QueueDialogAction([grouping](HWND d) {
        WinSendMsg(WinWindowFromID(d, kSubGroupings), LM_SELECTITEM, static_cast<MPARAM>(grouping), static_cast<MPARAM>(TRUE));
        pmtest::ProcessEvents(20);
        pmtest::Click(d, DID_OK);
      });
      Frame1Command(kCmdTransactions);
    };
    // The Summary by a kind of item (0 payees, 1 categories) and of period (0 none, 4 months).
    const auto summary = [](SHORT kind, SHORT period) {
      pmtest::QueueDialogAction([kind, period](HWND d) {
        WinSendMsg(WinWindowFromID(d, kSumKinds), LM_SELECTITEM, static_cast<MPARAM>(kind), static_cast<MPARAM>(TRUE));
        WinSendMsg(WinWindowFromID(d, kSumPeriods), LM_SELECTITEM, static_cast<MPARAM>(period), static_cast<MPARAM>(TRUE));
        pmtest::ProcessEvents(20);
        pmtest::Click(d, DID_OK);
      });
      Frame1Command(kCmdSummary);
    };
    return {
        {"transactions", [subtotal] { subtotal(0); }},
        {"transactions-by-month", [subtotal] { subtotal(4); }},
        {"transactions-by-category", [subtotal] { subtotal(8); }},
        {"transactions-by-category-and-class", [subtotal] { subtotal(11); }},
        {"budgets",
         [] {
           Frame1Command(kCmdBudgets);
           _WINDOW& d = DLG_BudOptions;
           for (USHORT list : {kBudIncome, kBudExpense})
             for (LONG i = 0; i < d.Control(list)->ItemCount(); ++i) d.Control(list)->Select(i);
           d.Control(kBudPrintIncome)->SetCheck(1);
           d.Control(kBudPrintExpense)->SetCheck(1);
           for (SHORT m = 0; m < 12; ++m) d.Control(kBudMonths)->Select(m);
           WinSendMsg(d.Handle(), WM_COMMAND, MPFROM2SHORT(DID_OK, 0), 0);
         }},
        {"cheque-usage", [] { Frame1Command(kCmdChequeUsage); }},
        {"unreconciled", [] { Frame1Command(kCmdUnreconciled); }},
        {"summary-categories", [summary] { summary(1, 0); }},
        {"summary-payees-by-month", [summary] { summary(0, 4); }},
        {"fees",
         [] {
           // Fees are reported for one account: the command asks, and the options dialog
           // opened then keeps the first account alone; its OK runs the report shown before.
           pmtest::QueueDialogAction([](HWND d) {
             Main.Control(kOptAccounts)->Select(1, false);
             pmtest::Click(d, DID_OK);
           });
           pmtest::QueueDialogAction([](HWND d) { pmtest::Click(d, DID_OK); });
           Frame1Command(kCmdFees);
           Built();
           Frame1Command(kCmdFees);
         }},
    };
  }

  // What one report shows: its printed pages, and the texts the preview draws in each row.
  struct Shown {
    std::string name;
    std::vector<Page> pages;
    std::vector<std::vector<Drawn>> rows;
    std::vector<std::string> words;  // the texts that must stand as words of their own
  };

  std::vector<Shown> RunEveryReport(const std::string& lang, const std::string& font) {
    std::vector<Shown> shown;
    pmtest::QueueDialogAction([](HWND dialog) {
      Main.Control(kOptAccounts)->Select(0);
      Main.Control(kOptAccounts)->Select(1);
      Main.Control(kOptFrom)->SetText(DateFormat(2024, 3, 1));
      Main.Control(kOptTo)->SetText(DateFormat(2024, 3, 31));
      pmtest::Click(dialog, DID_OK);
    });
    QueueSubtotalOk();
    pmtest::QueueDialogAction([&](HWND frame) {
      // The preview keeps a font of its own: the run's argument does not choose it.
      PageFontSet(String(font.c_str()));
      Frame2PresParamChanged();
      for (const Kind& k : Kinds()) {
        if (std::getenv("QD_LOOK")) std::printf("%s %s %s...\n", lang.c_str(), font.c_str(), k.name.c_str()), std::fflush(stdout);
        k.run();
        if (!Built()) {
          ADD_FAILURE() << lang << " " << font << " " << k.name << ": not built";
          continue;
        }
        pmtest::ProcessEvents(50);
        Shown s{k.name + "-" + lang, {}, PreviewRows(), Expected()};
        testing_support::SavePicture(frame, "report-page-" + s.name + "-" + font.substr(0, font.find('.')));
        testing_support::PauseForALook();
        testing_support::RemovePrintedPdfs(home_);
        EXPECT_EQ(tPrint(), 0) << s.name;
        const std::string pdf = testing_support::PrintedPdf(home_).string();
        if (const char* keep = std::getenv("QD_PDF_DIR"))
          std::filesystem::copy_file(pdf, std::filesystem::path(keep) / (s.name + "-" + font + ".pdf"),
                                     std::filesystem::copy_options::overwrite_existing);
        s.pages = PdfPages(pdf);
        shown.push_back(s);
      }
      if (Frame1Close() == 1) Frame1.Dismiss(0);
    });
    Report(hFolder, kBank, 0, String(""), 0);
    return shown;
  }

  // The preview's rows as its painting places them, every line of the report.
  static std::vector<std::vector<Drawn>> PreviewRows() {
    std::vector<std::vector<Drawn>> rows;
    const HPS hps = WinGetPS(Frame2.Handle());
    GpiSetFontName(hps, PageFont().c_str());
    for (std::int32_t i = 0; i < ReportLineCount; ++i) {
      std::vector<Drawn> row;
      for (const PagePlacedText& t : PageLinePlacement(hps, i)) row.push_back({t.text, t.left, t.right});
      rows.push_back(row);
    }
    WinReleasePS(hps);
    return rows;
  }

  // The amounts, the budget report's figures and month labels, and the column headings.
  static std::vector<std::string> Expected() {
    std::vector<std::string> out;
    for (std::int32_t i = 0; i < ReportLineCount; ++i) {
      const _REPORTLINE& l = ReportLines[static_cast<std::size_t>(i)];
      std::vector<const char*> texts = {l.szAmount};
      if (ReportType == kReportBudgets && l.nState != kLineTotal) texts = {l.szInfo, l.szMemo, l.szCat, l.szClr};
      if (l.nState == kLineHeading) texts = {l.szDate, l.szCode, l.szInfo, l.szMemo, l.szClr, l.szAmount};
      for (const char* t : texts)
        if (std::string(t) != "---")
          for (const std::string& w : Tokens(t)) out.push_back(w);
    }
    return out;
  }

  // The failures a person would see on the pages and in the preview of the report.
  std::vector<std::string> Faults(const Shown& s) const {
    std::vector<std::string> faults;
    std::multiset<std::string> words;
    for (std::size_t p = 0; p < s.pages.size(); ++p) {
      const Page& page = s.pages[p];
      for (std::size_t i = 0; i < page.size(); ++i) {
        words.insert(page[i].text);
        for (std::size_t j = i + 1; j < page.size(); ++j)
          if (Overlap(page[i], page[j]))
            faults.push_back("page " + std::to_string(p + 1) + ": \"" + page[i].text + "\" over \"" + page[j].text + "\"");
      }
      for (const std::string& row : Rows(page))
        for (const std::string& cat : categories_) {
          // The category's first word begins it; the row holds it whole or cut with the ellipsis.
          const std::string first = cat.substr(0, std::min<std::size_t>(cat.find(' '), 8));
          const std::size_t at = row.find(first);
          if (at == std::string::npos || row.find(cat, at) == at) continue;
          // The summary's group line names the top level alone, before its amount or nothing.
          const std::string group = cat.substr(0, cat.find(':'));
          const std::string after = row.compare(at, group.size(), group) == 0 ? row.substr(at + group.size()) : "x";
          if (group != cat && (after.empty() || (after.size() > 1 && after[0] == ' ' && (std::isdigit(static_cast<unsigned char>(after[1])) || after[1] == '-'))))
            continue;
          const std::size_t cut = row.find(kEllipsis, at);
          if (cut == std::string::npos || cat.compare(0, cut - at, row, at, cut - at) != 0)
            faults.push_back("page " + std::to_string(p + 1) + ": \"" + cat + "\" shown as: " + row);
        }
    }
    if (s.pages.empty()) faults.push_back("nothing printed");
    for (const std::string& w : s.words)
      if (words.count(w) == 0) faults.push_back("on paper, no word \"" + w + "\"");
    for (std::size_t r = 0; r < s.rows.size(); ++r) {
      std::vector<Drawn> row = s.rows[r];
      std::sort(row.begin(), row.end(), [](const Drawn& a, const Drawn& b) { return a.left < b.left; });
      for (std::size_t i = 1; i < row.size(); ++i)
        if (row[i].left < row[i - 1].right)
          faults.push_back("preview line " + std::to_string(r) + ": \"" + row[i - 1].text + "\" over \"" + row[i].text + "\"");
    }
    return faults;
  }

  std::vector<std::string> categories_;
};

TEST_F(PrintedPages, EveryReportTypeReadsWithoutOverprintOnPaperAndInThePreview) {
  for (const char* lang : {"en", "de"}) {
    if (std::string(lang) == "de") German();
    for (const char* font : {"8.Helv", "10.Helv"}) {
      const std::vector<Shown> shown = RunEveryReport(lang, font);
      EXPECT_EQ(shown.size(), Kinds().size()) << lang << " " << font;
      for (const Shown& s : shown) {
        const std::vector<std::string> faults = Faults(s);
        std::string all;
        for (const std::string& f : faults) all += "\n  " + f;
        EXPECT_TRUE(faults.empty()) << s.name << " " << font << ":" << all;
      }
    }
  }
}

}  // namespace
