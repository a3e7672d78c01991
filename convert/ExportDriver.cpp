// The export thread: the sections the window's options select, in their fixed order, into
// one QIF file; and the class, category and account-list sections.
#include <algorithm>
#include <thread>
#include <vector>

#include "common/Amounts.h"
#include "convert/Convert.h"
#include "platform/gui/window/guikit.h"
#include "convert/Export.h"
#include "convert/QifForm.h"
#include "platform/gui/core/Date.h"
#include "posting/settings/QifFormat.h"
#include "shared/help/QueueHelpHook.h"
#include "store/Accounts.h"
#include "store/Budgets.h"
#include "store/Categories.h"
#include "store/CodesClasses.h"
#include "store/LanguageText.h"

QifOut::~QifOut() {
  if (file_ == nullptr) return;
  Flush();  // a run cut short leaves what it had written, as line by line writing did
  FileClose(file_);
}

namespace {

// Lines gathered before a write: few writes, each flushed at once.
constexpr std::size_t kQifBlock = 1 << 16;

}  // namespace

int QifOut::Open(const String& path) {
  result_ = FileOpen(file_, path, kFileWrite | kFileText);
  pending_.reserve(2 * kQifBlock);
  return result_;
}

void QifOut::Put(std::string_view head, std::string_view rest, std::string_view tail) {
  if (!ok() || file_ == nullptr) return;
  pending_ += head;
  pending_ += rest;
  pending_ += tail;
  pending_ += "\r\n";
  if (pending_.size() >= kQifBlock) Flush();
}

void QifOut::Flush() {
  if (ok() && file_ != nullptr && !pending_.empty()) result_ = FilePutStruct(file_, pending_.data(), pending_.size());
  pending_.clear();
}

int QifOut::Close() {
  if (file_ == nullptr) return result_;
  Flush();
  const int closed = FileClose(file_);
  if (ok()) result_ = closed;
  return result_;
}

namespace {

// The name kept for the run, read on its first ask.
template <typename ReadName>
const String& Kept(std::map<std::int32_t, String>& kept, std::int32_t handle, ReadName read) {
  auto it = kept.find(handle);
  if (it == kept.end()) it = kept.emplace(handle, read()).first;
  return it->second;
}

const String& NoName() {
  static const String empty("");
  return empty;
}

}  // namespace

const String& ExportCodeName(ExportRun& run, std::int32_t hCode) {
  if (hCode <= 0) return NoName();
  return Kept(run.codes, hCode, [&] {
    String name;
    short deleted = 0;
    if (CodeRead(run.card.cache(), run.hFolder, hCode, &name, &deleted) != 0 || deleted) return String("");
    return GuiStrTrim(name);
  });
}

const String& ExportClassText(ExportRun& run, std::int32_t hClass) {
  if (hClass <= 0) return NoName();
  return Kept(run.classes, hClass, [&] {
    String name;
    short deleted = 0;
    if (ClassRead(run.card.cache(), run.hFolder, hClass, &name, &deleted) != 0 || deleted) return String("");
    return String("/") + GuiStrTrim(name);
  });
}

const String& ExportCategoryName(ExportRun& run, std::int32_t hCat) {
  if (hCat <= 0) return NoName();
  return Kept(run.categories, hCat, [&] {
    _CATEGORY cat;
    cat.hCat = hCat;
    short deleted = 0;
    if (CategoryRead(run.card.cache(), run.hFolder, &cat, 1, &deleted) != 0 || deleted) return String("");
    return GuiStrTrim(cat.szCat);
  });
}

void _ExportClasses(ExportRun& run) {
  run.out.Put("!Type:Class");
  std::int32_t handle = 0;
  String name, keys;
  short deleted = 0, started = 0;
  while (run.out.ok() && ClassesList(run.card.cache(), run.hFolder, &handle, &name, &deleted, &started, &keys) == 0) {
    ProgressAdd(String("  ") + GuiStrTrim(name));
    run.out.Put(String("N") + GuiStrTrim(name));
    run.out.Put("^");
  }
}

namespace {

// Every budget year the category holds (the one of no particular year as year 0), in the
// order the store lists them.
std::vector<_BUDGET> BudgetYears(ExportRun& run, std::int32_t hCat) {
  std::vector<_BUDGET> years;
  _BUDGET b;
  short started = 0;
  String keys;
  while (BudgetsList(run.card.cache(), run.hFolder, hCat, &b, &started, &keys) == 0) {
    b.sYear = BudgetYearKey(b.sYear);
    years.push_back(b);
  }
  return years;
}

// The suite's own line of one budget year: the year, its frequency and weekday and the twelve
// amounts as stored.
String BudgetOwnLine(const _BUDGET& b) {
  String line = String(QifOwnPrefix(kQifOwnBudget)) + GuiStr(b.sYear) + String(" ") +
                GuiStr(b.sFrequency) + String(" ") + GuiStr(b.sDayOfWeek);
  for (const Scaled& amount : b.iBudget) line = line + String(" ") + QifAmountText(amount, kAmountSigned);
  return line;
}

// One type's categories with their budgets: the twelve "B" lines carry the budget the budget
// window shows first, the one of no particular year (else this year's), income budgets
// unsigned and expense ones behind a "-" (so a zero one reads -0.00); every budget year also
// travels whole in a line of the suite's own. Only the income names go to the list.
void ExportCatsOfType(ExportRun& run, short type) {
  _CATEGORY cat;
  cat.sCatType = type;
  cat.sBudgetYear = static_cast<short>(GuiYear(GuiNow()));
  const bool income = type == kCategoryIncome;
  short deleted = 0, started = 0;
  String keys;
  while (run.out.ok() && CategoriesListByType(run.card.cache(), run.hFolder, &cat, 1, &deleted, &started, &keys) == 0) {
    if (income) ProgressAdd(String("  ") + GuiStrTrim(cat.szCat));
    run.out.Put(String("N") + GuiStrTrim(cat.szCat));
    const std::vector<_BUDGET> years = BudgetYears(run, cat.hCat);
    const auto none = std::find_if(years.begin(), years.end(), [](const _BUDGET& b) { return b.sYear == 0; });
    const Scaled* shown = none != years.end() ? none->iBudget : cat.iBudget;
    for (int m = 0; m < 12; ++m)
      run.out.Put(QifBudgetLine((income ? String("") : String("-")) + QifAmountText(shown[m], kAmountMagnitude)));
    for (const _BUDGET& b : years) run.out.Put(BudgetOwnLine(b));
    if (cat.bTax) run.out.Put("T");
    run.out.Put(income ? "I" : "E");
    run.out.Put("^");
  }
}

}  // namespace

void _ExportCats(ExportRun& run) {
  run.out.Put("!Type:Cat");
  ExportCatsOfType(run, kCategoryIncome);
  ExportCatsOfType(run, kCategoryExpense);
}

void _ExportAccountList(ExportRun& run) {
  run.out.Put("!Option:AutoSwitch");
  run.out.Put("!Account");
  _ACCOUNT account;
  short started = 0;
  String keys;
  while (run.out.ok() && AccountsList(run.card.cache(), run.hFolder, &account, &started, &keys, 0) == 0) {
    ProgressAdd(String("  ") + GuiStrTrim(account.szAccount));
    run.out.Put(String("N") + GuiStrTrim(account.szAccount));
    if (const String word = QifTypeWord(account.sType); !word.IsNull()) run.out.Put(String("T") + word);
    if (const String number = GuiStrTrim(account.szNumber); !number.IsEmpty()) run.out.Put(String("D") + number);
    if (account.iCreditLimit.Sign() > 0)
      run.out.Put(String("L") + QifAmountText(account.iCreditLimit, kAmountMagnitude));
    run.out.Put("^");
  }
  // The register section opens with "!Clear:AutoSwitch".
}

namespace {

struct Pass {
  USHORT option;
  String line;
  void (*writer)(ExportRun&);
};

String Dots(std::int32_t text, const char* dots) { return StrFromTable(text) + String(dots); }

void Refuse(std::int32_t text) {
  WinMessageBox(HWND_DESKTOP, Frame().Handle(), (StrFromTable(text) + String(".")).c_str(), "Quondar", 0,
                MB_OK | MB_ERROR | MB_MOVEABLE);
  ProgressAdd(StrFromTable(kTextWrong) + String(": ") + StrFromTable(text));
}

void ProgressReset() {
  Frame()[kSplitting].SetProperty(kPropPressed, 0);
  Frame()[kCounterLabel].SetText(StrFromTable(kTextExported) + String(":"));
  ProgressCountFrom(0);
}

}  // namespace

void tQIFExport() {
  QueueHelpHook hook;  // help in the boxes this thread shows
  ConvertState& s = Convert();
  ProgressAdd(StrFromTable(kTextExportTo) + String("..") + s.QIFFilePath);
  // The hub keeps the path with a commit that waits for the disk: beside the export's
  // walk, not before it (joined on every way out of the run).
  const std::jthread keep([] { LastPathKeep("Export"); });
  ExportRun run;
  run.hFolder = s.hFolder;
  run.hAccount = s.hAccount;
  if (run.out.Open(s.QIFFilePath) != kFileOk) {
    Refuse(kTextNotOpened);
    Thread::Exit(1);
  }
  ProgressReset();
  const Pass passes[] = {
      {kOptPostdated, Dots(kTextPostdated, "..."), _ExportPosts},
      {kOptDesigns, Dots(kTextDesigns, "..."), _ExportDesigns},
      {kOptClasses, Dots(kTextExportClasses, ".."), _ExportClasses},
      {kOptCategories, Dots(kTextExportCategories, ".."), _ExportCats},
      {kOptAccounts, Dots(kTextExportAccounts, ".."), _ExportAccountList},
      {kOptRegular, Dots(kTextExportTransactions, ".."), _ExportRegisters},
      {kOptMemorized, Dots(kTextExportTransactions, "..") + Dots(kTextMemorized, "..."), _ExportMems},
  };
  for (const Pass& pass : passes) {
    if (!run.out.ok()) break;
    if (!OptionChecked(pass.option)) continue;
    ProgressAdd(pass.line);
    pass.writer(run);
  }
  run.card.Close();
  // A line that could not be written is a failed export, never a finished one.
  if (run.out.Close() != kFileOk) {
    Refuse(kTextNotWritten);
    Thread::Exit(1);
  }
  ProgressAdd(StrFromTable(kTextExportDone));
}
