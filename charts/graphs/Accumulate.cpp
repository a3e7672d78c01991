// The accumulation of one counted record: its item, detail line, totals and container item.
#include "charts/graphs/Accumulate.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "charts/graphs/DetailLines.h"
#include "common/Amounts.h"
#include "store/Categories.h"
#include "store/CodesClasses.h"
#include "store/ProfileRecords.h"

namespace {

constexpr std::int32_t kTextCheque = 130, kTextNoCategory = 284, kTextIncome = 146, kTextExpense = 147,
                       kTextNoClass = 285;
constexpr int kMaxLevels = 100;

// The category's kept levels, root first, and once they all have their pending records,
// those records' places (1 + the position), which a build never moves: a line then adds to
// them without a look-up a level. The walk ends at the top, at a level that cannot be read,
// at a handle met before (a loop in the stored parents) and after 100 levels.
struct Ancestry {
  std::vector<std::int32_t> levels;
  std::vector<std::size_t> records;
};

// One category level as the build needs it, read once per build, with its ancestry once traced.
struct Level {
  bool read = false;
  short type = 0;
  bool deleted = false;
  std::int32_t parent = 0;
  String name, fullName;
  bool traced = false;
  Ancestry ancestry;
};

// Read once per build: the texts every line may carry (from the language module, whose look-up
// is no cheaper than the line), the names and the category levels.
struct NameCaches {
  std::unordered_map<std::int32_t, Level> levels;
  std::unordered_map<std::int32_t, String> codes, classes;
  std::unordered_map<std::int32_t, String> texts, accounts;
  const String* accountName = nullptr;  // that of accountNumber, the walk's account
  short accountNumber = 0;
  const String* noNumber = nullptr;     // "(" 343 ")", a line's number without code or cheque
  CategoryLevels categories;  // read by the budgets' pass
};
NameCaches& Caches() {
  static NameCaches caches;
  return caches;
}

Level& LevelOf(ProfileCache* cache, std::int32_t hCat) {
  auto [it, fresh] = Caches().levels.try_emplace(hCat);
  Level& l = it->second;
  if (!fresh) return l;
  const CategoryLevels& levels = Caches().categories;
  _CATEGORY c;
  c.hCat = hCat;
  c.sBudgetYear = Graphs().BudgetYear;
  short deleted = 0;
  if (levels.Read(cache, Graphs().hFolder, &c, 0, &deleted) != 0) return l;
  l.read = true;
  l.type = c.sCatType;
  l.deleted = deleted != 0;
  l.parent = c.hParent;
  l.name = GuiStrTrim(c.szCat);
  _CATEGORY t;
  t.hCat = hCat;
  t.sBudgetYear = Graphs().BudgetYear;
  l.fullName = levels.Read(cache, Graphs().hFolder, &t, 1, &deleted) == 0 ? GuiStrTrim(t.szCat) : l.name;
  return l;
}

const String& NameOf(std::unordered_map<std::int32_t, String>& names, ProfileCache* cache, std::int32_t handle,
                     bool code) {
  auto [it, fresh] = names.try_emplace(handle);
  if (fresh) {
    short deleted = 0;
    String name;
    const short rc = code ? CodeRead(cache, Graphs().hFolder, handle, &name, &deleted)
                          : ClassRead(cache, Graphs().hFolder, handle, &name, &deleted);
    it->second = rc == 0 ? GuiStrTrim(name) : String("");
  }
  return it->second;
}

const String& TextOf(std::int32_t text) {
  auto [it, fresh] = Caches().texts.try_emplace(text);
  if (fresh) it->second = GraphsText(text);
  return it->second;
}

const String& InParentheses(std::int32_t text) {
  auto [it, fresh] = Caches().texts.try_emplace(-text);
  if (fresh) it->second = String("(") + GraphsText(text) + ")";
  return it->second;
}

// A card or a liability stores a charge as a positive amount: turned round, it counts as the
// bank's negative expense and a payment as positive income, with or without a category and
// in every grouping (the month graph of the other groupings sides an item by its sign). The
// series are sums of signed amounts: a charge kept positive would lower the expense.
bool TurnedRound(short accountType) { return AccountKeepsOwed(accountType); }

// The side of a record without category, by its amount as the graphs count it (turned round
// for a card or a liability): negative is expense. An investment account keeps the bank's
// sign in its categories, so it takes the bank's sides without one too: siding its negative
// amounts as income made them negative income.
short SideWithoutCategory(short accountType, const Scaled& amount) {
  const bool negative = TurnedRound(accountType) ? amount.Sign() > 0 : amount.Sign() < 0;
  return negative ? 2 : 1;
}

struct Item {
  std::int32_t handle = 0;
  const String* cached = nullptr;  // the name, when a cache of this build holds it
  String own;
  short series = 3;
  std::int32_t parent = 0;  // categories: the category's parent level
  Level* level = nullptr;   // categories: the category's level, when it has one
  const String& Name() const { return cached ? *cached : own; }
};

// The side of a record without category is read from the amount as stored.
void ItemOf(const _REC& rec, const GraphAccountRecord& account, ProfileCache* cache, const Scaled& amount, Item* item) {
  auto named = [item](std::int32_t handle, const String& name) {
    item->handle = handle;
    item->cached = &name;
  };
  switch (Graphs().LastOption) {
    case kGroupCodes:
      if (rec.hCode > 0) named(rec.hCode, NameOf(Caches().codes, cache, rec.hCode, true));
      else if (rec.lCheq > 0) named(-2, TextOf(kTextCheque));
      else named(-4, InParentheses(kTextNone));
      break;
    case kGroupDescription: {
      const std::string_view payee = FieldTrimmed(rec.szPayee, sizeof rec.szPayee);
      if (payee.empty()) item->cached = &InParentheses(kTextUnnamed);
      else item->own = String(payee);
      auto [it, fresh] = Tables().infoHandles.try_emplace(item->Name().str(), Tables().records + 1);
      item->handle = it->second;
      break;
    }
    case kGroupCategories:
      if (rec.hCat < 1) {
        item->series = SideWithoutCategory(account.type, amount);
        item->handle = item->series == 1 ? -1 : -2;
        item->own = TextOf(kTextNoCategory) + "/" + TextOf(item->series == 1 ? kTextIncome : kTextExpense);
      } else {
        Level& l = LevelOf(cache, rec.hCat);
        item->level = &l;
        item->handle = rec.hCat;
        if (l.read) item->cached = &l.fullName;
        else item->own = String("(") + GuiStr(rec.hCat) + ")";
        item->series = l.read && l.type >= 1 && l.type <= 3 ? l.type : 3;
        item->parent = l.read ? l.parent : 0;
      }
      break;
    case kGroupClasses:
      if (rec.hClass > 0) named(rec.hClass, NameOf(Caches().classes, cache, rec.hClass, false));
      else named(-2, InParentheses(kTextNoClass));
      break;
    default: break;
  }
}

bool IsTransfer(const _REC& rec) { return rec.hLinkAcct >= 1 && rec.lhLink >= 1; }

short MonthPosition(const _REC& rec) {
  const GraphsState& g = Graphs();
  for (short i = 0; i < g.GraphMonthCount; ++i)
    if (g.GraphMonths[i].month == rec.sMonth && g.GraphMonths[i].year == rec.sYear) return static_cast<short>(i + 1);
  return g.GraphMonthCount;
}

void LineAdd(const _REC& rec, const GraphAccountRecord& account, ProfileCache* cache, const Item& item,
             const Scaled& amount, bool chosenTransfer) {
  NameCaches& caches = Caches();
  DetailLineParts line;
  line.year = rec.sYear, line.month = rec.sMonth, line.day = rec.sDay;
  char cheque[24];
  if (rec.hCode > 0) line.number = NameOf(caches.codes, cache, rec.hCode, true).view();
  else if (rec.lCheq > 0) line.number = std::string_view(cheque, static_cast<std::size_t>(std::to_chars(cheque, cheque + sizeof cheque, rec.lCheq).ptr - cheque));
  else {
    if (!caches.noNumber) caches.noNumber = &InParentheses(kTextNone);
    line.number = caches.noNumber->view();
  }
  const std::string_view payee = FieldTrimmed(rec.szPayee, sizeof rec.szPayee);
  line.payee = payee.empty() ? InParentheses(kTextUnnamed).view() : payee;
  const String shown = DetailLineAmount(amount);
  line.amount = shown.view();
  if (!caches.accountName || caches.accountNumber != account.account) {
    auto [name, fresh] = caches.accounts.try_emplace(account.account);
    if (fresh) name->second = GuiStrTrim(account.name);
    caches.accountName = &name->second;
    caches.accountNumber = account.account;
  }
  line.account = caches.accountName->view();
  line.acctType = account.type;
  const Scaled none;
  line.graphAmount = chosenTransfer ? &none : &amount;
  line.series = item.series;
  line.itemHandle = item.handle;
  line.item = item.Name().view();
  BuildTables& t = Tables();
  t.lineText.clear();
  DetailLineComposeAppend(&t.lineText, line);
  t.pendingLines.Add(t.lineText, static_cast<ULONG>(item.handle));
  t.monthFigures.Add(rec.sYear, rec.sMonth, *line.graphAmount, item.handle, item.series);
}

void TotalsAdd(const _REC& rec, const Item& item, const Scaled& amount) {
  GraphsState& g = Graphs();
  const short p = MonthPosition(rec);
  if (item.series == 1 || item.series == 2) {
    g.ActualCounts[item.series - 1][0] += 1;
    g.ActualCounts[item.series - 1][p] += 1;
  }
  GraphAmountsAdd(p, item.Name(), item.handle, amount, item.series);
  if (item.series == 1 || item.series == 2) {
    auto& actual = Tables().actual[item.series - 1];
    actual[0].Add(amount);
    actual[p].Add(amount);
  }
}

// A new pending record under the pending record `parent` (0: the top level).
void RecordMake(std::size_t parent, std::int32_t handle, short kind, const String& title, const String& fullName,
                const Scaled& amount) {
  BuildTables& t = Tables();
  t.pendingRecords.push_back({handle, parent, kind, title, fullName, RunningSum()});
  t.pendingRecords.back().sum.Add(amount);
  t.pendingOf[handle] = t.pendingRecords.size();
  ++t.records;
}

Ancestry& AncestryOf(ProfileCache* cache, Level& level, std::int32_t hCat) {
  if (level.traced) return level.ancestry;
  level.traced = true;
  std::vector<std::int32_t>& kept = level.ancestry.levels;
  std::set<std::int32_t> seen;
  for (std::int32_t h = hCat; h != 0 && seen.size() < kMaxLevels && seen.insert(h).second;) {
    const Level& l = LevelOf(cache, h);
    if (!l.read) break;
    if (!l.deleted) kept.push_back(h);
    h = l.parent;
  }
  std::reverse(kept.begin(), kept.end());
  return level.ancestry;
}

// The kept places still those of the levels (the pending records emptied since: none).
bool RecordsKept(const Ancestry& a) {
  const auto& pending = Tables().pendingRecords;
  if (a.records.size() != a.levels.size()) return false;
  for (std::size_t i = 0; i < a.records.size(); ++i)
    if (a.records[i] > pending.size() || pending[a.records[i] - 1].handle != a.levels[i]) return false;
  return true;
}

void ContainerItemAdd(ProfileCache* cache, const Item& item, const Scaled& amount) {
  BuildTables& t = Tables();
  if (Graphs().LastOption == kGroupCategories && item.handle > 0 && item.parent != 0) {
    Ancestry& a = AncestryOf(cache, item.level ? *item.level : LevelOf(cache, item.handle), item.handle);
    if (RecordsKept(a)) {
      for (std::size_t r : a.records) t.pendingRecords[r - 1].sum.Add(amount);
      return;
    }
    a.records.clear();
    for (std::int32_t h : a.levels) {
      if (auto it = t.pendingOf.find(h); it != t.pendingOf.end()) {
        t.pendingRecords[it->second - 1].sum.Add(amount);
        a.records.push_back(it->second);
        continue;
      }
      const Level& l = LevelOf(cache, h);
      auto parent = t.pendingOf.find(l.parent);
      RecordMake(parent == t.pendingOf.end() ? 0 : parent->second, h, l.type, l.name, l.fullName, amount);
      a.records.push_back(t.pendingRecords.size());
    }
    return;
  }
  if (auto it = t.pendingOf.find(item.handle); it != t.pendingOf.end()) {
    t.pendingRecords[it->second - 1].sum.Add(amount);
    return;
  }
  RecordMake(0, item.handle, item.series, item.Name(), item.Name(), amount);
}

}  // namespace

std::string_view FieldText(const char* field, std::size_t width) {
  const void* nul = std::memchr(field, '\0', width);
  return std::string_view(field, nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - field) : width);
}

std::string_view FieldTrimmed(const char* field, std::size_t width) {
  std::string_view t = FieldText(field, width);
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return t;
}

Scaled FieldAmount(const char* field, std::size_t width) { return Scaled::FromPrefix(FieldText(field, width)); }

BuildTables& Tables() {
  static BuildTables tables;
  return tables;
}

CategoryLevels& BuildCategoryLevels() { return Caches().categories; }

void BuildTablesReset() {
  Tables() = BuildTables{};
  Caches() = NameCaches{};
}

// Sorted here once, the lines go in at the end in one call: one by one at their sorted
// places would compare each with every line before it.
SortedLines DetailLinesSorted() {
  LineBuffer& pending = Tables().pendingLines;
  SortedLines sorted;
  if (pending.Empty()) return sorted;
  std::vector<std::string_view> texts;
  texts.reserve(pending.Size());
  for (std::size_t i = 0; i < pending.Size(); ++i) texts.push_back(pending.Text(i));
  const std::vector<std::size_t> order = DetailListSortedOrder(texts);
  sorted.texts.reserve(order.size());
  sorted.lengths.reserve(order.size());
  sorted.handles.reserve(order.size());
  for (std::size_t i : order) {
    sorted.texts.push_back(pending.CText(i));
    sorted.lengths.push_back(static_cast<ULONG>(texts[i].size()));
    sorted.handles.push_back(pending.Handle(i));
  }
  sorted.keep = Tables().pendingLines.Release();
  return sorted;
}

// The list is drawn once, after the last piece, not after each.
void DetailLinesPut(const SortedLines& lines) {
  if (lines.texts.empty()) return;
  ListRedrawHold hold(true);
  DetailListAppend(kListShown, lines.texts, lines.handles, lines.lengths, lines.keep);
}

// In the order made, so that each parent goes in before its children and every record is
// its parent's last child, as when each went in at once.
void ContainerRecordsPut() {
  BuildTables& t = Tables();
  std::vector<GRAPHRECORD*> made(t.pendingRecords.size(), nullptr);
  for (std::size_t i = 0; i < t.pendingRecords.size(); ++i) {
    const PendingRecord& p = t.pendingRecords[i];
    GRAPHRECORD* parent = p.parent ? made[p.parent - 1] : nullptr;
    made[i] = ContainerRecordAdd(Graphs().hwndContainer, parent, p.handle, p.kind, p.title, p.fullName, p.sum.Value());
    if (made[i]) t.cnRecords[p.handle] = made[i];
  }
  t.pendingRecords.clear();
  t.pendingOf.clear();
}

void GraphRecordAdd(const _REC& rec, const GraphAccountRecord& account, ProfileCache* cache) {
  Scaled amount = FieldAmount(rec.szAmount, sizeof rec.szAmount);
  Item item;
  ItemOf(rec, account, cache, amount, &item);
  if (TurnedRound(account.type) && !amount.IsZero()) amount = -amount;
  if (rec.lhRec > 0) {
    const bool chosenTransfer = IsTransfer(rec) && Tables().chosenAccounts.count(rec.hLinkAcct) > 0;
    LineAdd(rec, account, cache, item, amount, chosenTransfer);
    if (!amount.IsZero() && !chosenTransfer) TotalsAdd(rec, item, amount);
  }
  ContainerItemAdd(cache, item, amount);
}

void GraphAmountsAdd(short position, const String& item, std::int32_t handle, const Scaled& amount, short series) {
  if (series < 1 || series > 3 || position < 1 || position >= GraphAmountsRecord::kSlots) return;
  auto& table = Tables().amounts[series - 1];
  auto [it, fresh] = table.try_emplace(handle);
  GraphAmountsEntry& e = it->second;
  if (fresh) {
    e.record.item = item;
    e.record.series = series;
  }
  e.sums[0].Add(amount);
  e.sums[position].Add(amount);
  e.record.counts[0] += 1;
  e.record.counts[position] += 1;
}

const GraphAmountsRecord* GraphAmountsOf(short series, std::int32_t handle) {
  if (series < 1 || series > 3) return nullptr;
  auto& table = Tables().amounts[series - 1];
  auto it = table.find(handle);
  if (it == table.end()) return nullptr;
  GraphAmountsEntry& e = it->second;
  for (int i = 0; i < GraphAmountsRecord::kSlots; ++i) e.record.amounts[i] = e.sums[i].Value();
  return &e.record;
}

void ActualAmountsSettle() {
  GraphsState& g = Graphs();
  auto& actual = Tables().actual;
  for (std::size_t s = 0; s < actual.size(); ++s)
    for (std::size_t i = 0; i < actual[s].size(); ++i) {
      g.ActualAmounts[s][i] += actual[s][i].Value();
      actual[s][i].Clear();
    }
}

void GraphAmountsRecord::encode(char (&out)[kSize]) const {
  std::memset(out, 0, kSize);
  GuiStrFill(out + kItem, kItemWidth, item);
  PutShort(out + kSeries, series);
  for (int i = 0; i < kSlots; ++i) {
    GuiStrFill(out + kAmounts + i * kAmountWidth, kAmountWidth, amounts[i].Text());
    PutLong(out + kCounts + i * 4, counts[i]);
  }
}

GraphAmountsRecord GraphAmountsRecord::decode(const char (&in)[kSize]) {
  GraphAmountsRecord r;
  r.item = GuiStrTrimRight(GuiStrFromField(in + kItem, kItemWidth));
  r.series = GetShort(in + kSeries);
  for (int i = 0; i < kSlots; ++i) {
    r.amounts[i] = GuiVal(GuiStrFromField(in + kAmounts + i * kAmountWidth, kAmountWidth));
    r.counts[i] = GetLong(in + kCounts + i * 4);
  }
  return r;
}
