// The report list profile's values of one pass, kept in memory and written per account.
#include "reports/builders/ListWriter.h"

#include "shared/profile/Profile.h"

ReportListWriter::Value& ReportListWriter::At(const String& app, const String& key, Kind kind) {
  auto [ait, newApp] = appIndex_.try_emplace(app.str(), apps_.size());
  if (newApp) apps_.push_back(App{app.str(), {}, {}});
  App& a = apps_[ait->second];
  auto [vit, newValue] = a.index.try_emplace(key.str(), a.values.size());
  if (newValue) a.values.push_back(Value{key.str(), kind, {}, 0, Scaled(), false});
  Value& v = a.values[vit->second];
  v.kind = kind;
  v.dirty = true;
  return v;
}

const ReportListWriter::Value* ReportListWriter::Find(const String& app, const String& key) const {
  const auto ait = appIndex_.find(app.str());
  if (ait == appIndex_.end()) return nullptr;
  const App& a = apps_[ait->second];
  const auto vit = a.index.find(key.str());
  return vit == a.index.end() ? nullptr : &a.values[vit->second];
}

void ReportListWriter::BuildFileAddRecToList(const String& app, const String& key, short account, std::int32_t lhRec) {
  Value& v = At(app, key, Kind::kList);
  if (!v.text.empty()) v.text += '\t';
  v.text += std::to_string(account);
  v.text += ',';
  v.text += std::to_string(lhRec);
}

void ReportListWriter::PutHandle(const String& app, const String& key, std::int32_t handle) {
  At(app, key, Kind::kHandle).handle = handle;
}

void ReportListWriter::PutFlag(const String& app, const String& key) { At(app, key, Kind::kFlag); }

void ReportListWriter::PutText(const String& app, const String& key, const String& text) {
  At(app, key, Kind::kText).text = text.str();
}

std::optional<Scaled> ReportListWriter::Amount(const String& app, const String& key) const {
  const Value* v = Find(app, key);
  if (!v || v->kind != Kind::kAmount) return std::nullopt;
  return v->amount;
}

void ReportListWriter::PutAmount(const String& app, const String& key, const Scaled& amount) {
  At(app, key, Kind::kAmount).amount = amount;
}

bool ReportListWriter::Flush(HINI hIni) {
  if (!PrfBeginUpdate(hIni)) return false;
  bool ok = true;
  for (App& a : apps_) {
    const String app(a.name);
    for (Value& v : a.values) {
      if (!v.dirty) continue;
      const String key(v.key);
      short rc = 0;
      switch (v.kind) {
        case Kind::kHandle: rc = PrfPutStruct(hIni, app, key, &v.handle, 4, 1); break;
        case Kind::kFlag: {
          const std::int16_t flag = 1;
          rc = PrfPutStruct(hIni, app, key, &flag, 2, 1);
          break;
        }
        case Kind::kAmount: {
          const String text = v.amount.Text();
          rc = PrfPutString(hIni, app, key, &text, 1);
          break;
        }
        case Kind::kList:
        case Kind::kText: {
          const String text(v.text);
          rc = PrfPutString(hIni, app, key, &text, 1);
          break;
        }
      }
      if (rc != 0) ok = false;
      v.dirty = false;
    }
  }
  return PrfEndUpdate(hIni, ok) && ok;
}
