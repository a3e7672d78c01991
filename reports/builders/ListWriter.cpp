// The report list profile's values of one pass, kept in memory and written per account.
#include "reports/builders/ListWriter.h"

#include <charconv>


std::size_t ReportListWriter::AppAt(std::string_view app) {
  // The fixed applications come as the same literals every time: their place is kept by
  // address (and checked by name, as a passing text may take the same address), so that
  // most records' filings hash their key alone.
  for (const auto& [text, at] : literals_)
    if (text == app.data() && apps_[at].name == app) return at;
  auto ait = appIndex_.find(app);
  if (ait == appIndex_.end()) {
    ait = appIndex_.emplace(std::string(app), apps_.size()).first;
    apps_.push_back(App{std::string(app), {}, {}, {}});
  }
  if (literals_.size() < kLiterals) literals_.emplace_back(app.data(), ait->second);
  return ait->second;
}

bool ReportListWriter::NumberKey(std::string_view key, std::uint64_t* number) {
  // At most 18 digits: every such number fits, and its text is the one to_chars makes.
  if (key.empty() || key.size() > 18 || (key[0] == '0' && key.size() > 1)) return false;
  std::uint64_t n = 0;
  for (const char c : key) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + static_cast<std::uint64_t>(c - '0');
  }
  *number = n;
  return true;
}

ReportListWriter::Slot ReportListWriter::SlotOf(std::string_view app, std::uint64_t number) {
  const std::size_t at = AppAt(app);
  App& a = apps_[at];
  bool made = false;
  const std::size_t place = a.numbers.FindOrAdd(number, a.values.size(), &made);
  if (made) a.values.push_back(Value{nullptr, number, kNone, kNone, kNone, 0, Kind::kText, false});
  return Slot{at, place};
}

ReportListWriter::Slot ReportListWriter::SlotOf(std::string_view app, std::string_view key) {
  if (std::uint64_t number = 0; NumberKey(key, &number)) return SlotOf(app, number);
  const std::size_t at = AppAt(app);
  App& a = apps_[at];
  auto vit = a.index.find(key);
  if (vit == a.index.end()) {
    vit = a.index.emplace(std::string(key), a.values.size()).first;
    a.values.push_back(Value{&vit->first, 0, kNone, kNone, kNone, 0, Kind::kText, false});
  }
  return Slot{at, vit->second};
}

ReportListWriter::Value& ReportListWriter::At(Slot at, Kind kind) {
  Value& v = apps_[at.app].values[at.value];
  v.kind = kind;
  v.dirty = true;
  return v;
}

ReportListWriter::Value& ReportListWriter::At(std::string_view app, std::string_view key, Kind kind) {
  return At(SlotOf(app, key), kind);
}

const ReportListWriter::Value* ReportListWriter::Find(std::string_view app, std::string_view key) const {
  const auto ait = appIndex_.find(app);
  if (ait == appIndex_.end()) return nullptr;
  const App& a = apps_[ait->second];
  if (std::uint64_t number = 0; NumberKey(key, &number)) {
    const auto place = a.numbers.Find(number);
    return place ? &a.values[*place] : nullptr;
  }
  const auto vit = a.index.find(key);
  return vit == a.index.end() ? nullptr : &a.values[vit->second];
}

void ReportListWriter::BuildFileAddRecToList(Slot at, short account, std::int32_t lhRec) {
  if (handedOver_) return;  // the profile makes the lists' texts from them now
  Value& v = At(at, Kind::kList);
  // A record is filed in some ten lists one after the other: each filing is two numbers,
  // and the texts are made once, whole, when they are written or read.
  if (v.list == kNone) {
    std::string before;
    if (v.text != kNone) before.swap(texts_[v.text]);
    v.list = lists_->NewList(std::move(before));
  }
  lists_->File(v.list, account, lhRec);
}

void ReportListWriter::BuildFileAddRecToList(std::string_view app, std::string_view key, short account, std::int32_t lhRec) {
  BuildFileAddRecToList(SlotOf(app, key), account, lhRec);
}

void ReportListWriter::PutHandle(Slot at, std::int32_t handle) { At(at, Kind::kHandle).handle = handle; }

void ReportListWriter::PutHandle(std::string_view app, std::string_view key, std::int32_t handle) {
  PutHandle(SlotOf(app, key), handle);
}

void ReportListWriter::PutFlag(Slot at) { At(at, Kind::kFlag); }

void ReportListWriter::PutFlag(std::string_view app, std::string_view key) { PutFlag(SlotOf(app, key)); }

void ReportListWriter::PutText(Slot at, std::string_view text) {
  Value& v = At(at, Kind::kText);
  // A list filed after it starts with the text, as if appended to it.
  TextOf(v) = text;
  v.list = kNone;
}

void ReportListWriter::PutText(std::string_view app, std::string_view key, std::string_view text) {
  PutText(SlotOf(app, key), text);
}

const Scaled* ReportListWriter::Amount(Slot at) const {
  const Value& v = apps_[at.app].values[at.value];
  return v.kind == Kind::kAmount ? &amounts_[v.amount] : nullptr;
}

const Scaled* ReportListWriter::Amount(std::string_view app, std::string_view key) const {
  const Value* v = Find(app, key);
  return v && v->kind == Kind::kAmount ? &amounts_[v->amount] : nullptr;
}

Scaled& ReportListWriter::AmountOf(Value& v) {
  if (v.amount == kNone) {
    amounts_.emplace_back();
    v.amount = static_cast<std::uint32_t>(amounts_.size() - 1);
  }
  return amounts_[v.amount];
}

std::string& ReportListWriter::TextOf(Value& v) {
  if (v.text == kNone) {
    texts_.emplace_back();
    v.text = static_cast<std::uint32_t>(texts_.size() - 1);
  }
  return texts_[v.text];
}

void ReportListWriter::PutAmount(Slot at, const Scaled& amount) {
  Value& v = apps_[at.app].values[at.value];
  AmountOf(v) = amount;
  v.kind = Kind::kAmount;
  v.dirty = true;
}

void ReportListWriter::AddAmount(Slot at, const Scaled& amount) {
  Value& v = apps_[at.app].values[at.value];
  if (v.kind == Kind::kAmount) AmountOf(v) += amount;
  else AmountOf(v) = amount;
  v.kind = Kind::kAmount;
  v.dirty = true;
}

void ReportListWriter::PutAmount(std::string_view app, std::string_view key, const Scaled& amount) {
  PutAmount(SlotOf(app, key), amount);
}

std::string ReportListWriter::KeyOf(const Value& v) {
  if (v.key) return *v.key;
  char number[24];
  return std::string(number, std::to_chars(number, number + sizeof number, v.number).ptr);
}

std::vector<prf::KeyMade> ReportListWriter::MadeOf(const App& a, const std::shared_ptr<RecordListTexts>& lists) {
  std::vector<prf::KeyMade> made;
  made.reserve(a.values.size());
  for (const Value& v : a.values)
    if (v.dirty) made.emplace_back(KeyOf(v), prf::MadeValue{lists, v.list});
  return made;
}

bool ReportListWriter::Flush(HINI hIni, bool handOver) {
  if (handedOver_) return false;  // the lists are the profile's now
  if (!PrfBeginUpdate(hIni)) return false;
  bool ok = true;
  // Written as the profile's text and struct calls store them (a text with its zero byte).
  // A list of a long account is megabytes: the last flush hands the lists over as they
  // are, to be made when read, where an application holds nothing else.
  std::vector<std::pair<std::string, std::string>> items;
  for (App& a : apps_) {
    items.clear();
    bool listsOnly = handOver;
    std::size_t dirty = 0;
    for (const Value& v : a.values) {
      if (!v.dirty) continue;
      ++dirty;
      // A key the profile refuses fails the flush as a write of it does.
      if (v.kind != Kind::kList || (v.key && v.key->empty())) listsOnly = false;
    }
    if (listsOnly && dirty > 0) {
      // The application goes to the profile as it lies here, its keys named when it is
      // first used: most lists of a report are never read.
      const auto kept = std::make_shared<const App>(std::move(a));
      const auto keys = [kept, lists = lists_] { return MadeOf(*kept, lists); };
      if (PrfWriteProfileMadeLater(hIni, kept->name.c_str(), dirty, keys) == 0) ok = false;
      continue;
    }
    items.reserve(a.values.size());
    for (Value& v : a.values) {
      if (!v.dirty) continue;
      std::string key = KeyOf(v);
      v.dirty = false;
      std::string value;
      switch (v.kind) {
        case Kind::kHandle: value.assign(reinterpret_cast<const char*>(&v.handle), 4); break;
        case Kind::kFlag: {
          const std::int16_t flag = 1;
          value.assign(reinterpret_cast<const char*>(&flag), 2);
          break;
        }
        case Kind::kAmount:
          value = amounts_[v.amount].ToString();
          value += '\0';
          break;
        case Kind::kList: value = lists_->Make(v.list); break;
        case Kind::kText: {
          std::string& text = TextOf(v);
          if (handOver) {
            value = std::move(text);
            text.clear();
          } else {
            value.reserve(text.size() + 1);
            value = text;
          }
          value += '\0';
          break;
        }
      }
      items.emplace_back(std::move(key), std::move(value));
    }
    if (!items.empty() && PrfWriteProfileDataMany(hIni, a.name.c_str(), std::move(items)) == 0) ok = false;
  }
  if (handOver) handedOver_ = true;
  return PrfEndUpdate(hIni, ok) && ok;
}
