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
    apps_.push_back(App{std::string(app), {}, {}});
  }
  if (literals_.size() < kLiterals) literals_.emplace_back(app.data(), ait->second);
  return ait->second;
}

ReportListWriter::Slot ReportListWriter::SlotOf(std::string_view app, std::string_view key) {
  const std::size_t at = AppAt(app);
  App& a = apps_[at];
  auto vit = a.index.find(key);
  if (vit == a.index.end()) {
    vit = a.index.emplace(std::string(key), a.values.size()).first;
    a.values.push_back(Value{&vit->first, Kind::kText, {}, 0, Scaled(), false});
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
  const auto vit = a.index.find(key);
  return vit == a.index.end() ? nullptr : &a.values[vit->second];
}

void ReportListWriter::BuildFileAddRecToList(Slot at, short account, std::int32_t lhRec) {
  Value& v = At(at, Kind::kList);
  char number[16];
  if (!v.text.empty()) v.text += '\t';
  v.text.append(number, static_cast<std::size_t>(std::to_chars(number, number + sizeof number, account).ptr - number));
  v.text += ',';
  v.text.append(number, static_cast<std::size_t>(std::to_chars(number, number + sizeof number, lhRec).ptr - number));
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

void ReportListWriter::PutText(Slot at, std::string_view text) { At(at, Kind::kText).text = text; }

void ReportListWriter::PutText(std::string_view app, std::string_view key, std::string_view text) {
  PutText(SlotOf(app, key), text);
}

const Scaled* ReportListWriter::Amount(Slot at) const {
  const Value& v = apps_[at.app].values[at.value];
  return v.kind == Kind::kAmount ? &v.amount : nullptr;
}

const Scaled* ReportListWriter::Amount(std::string_view app, std::string_view key) const {
  const Value* v = Find(app, key);
  return v && v->kind == Kind::kAmount ? &v->amount : nullptr;
}

void ReportListWriter::PutAmount(Slot at, const Scaled& amount) { At(at, Kind::kAmount).amount = amount; }

void ReportListWriter::PutAmount(std::string_view app, std::string_view key, const Scaled& amount) {
  PutAmount(SlotOf(app, key), amount);
}

bool ReportListWriter::Flush(HINI hIni) {
  if (!PrfBeginUpdate(hIni)) return false;
  bool ok = true;
  // Written as the profile's text and struct calls store them (a text with its zero byte),
  // straight from the kept bytes: a list of a long account is megabytes, copied twice more
  // on the way otherwise.
  const auto put = [&](const std::string& app, const std::string* key, const void* data, std::size_t size) {
    if (PrfWriteProfileData(hIni, app.c_str(), key->c_str(), data, static_cast<ULONG>(size)) == 0) ok = false;
  };
  std::string amount;
  for (App& a : apps_) {
    for (Value& v : a.values) {
      if (!v.dirty) continue;
      switch (v.kind) {
        case Kind::kHandle: put(a.name, v.key, &v.handle, 4); break;
        case Kind::kFlag: {
          const std::int16_t flag = 1;
          put(a.name, v.key, &flag, 2);
          break;
        }
        case Kind::kAmount:
          amount = v.amount.Text().str();
          put(a.name, v.key, amount.c_str(), amount.size() + 1);
          break;
        case Kind::kList:
        case Kind::kText: put(a.name, v.key, v.text.c_str(), v.text.size() + 1); break;
      }
      v.dirty = false;
    }
  }
  return PrfEndUpdate(hIni, ok) && ok;
}
