#pragma once
// The search's record source over the record store: the account's set walked by date from
// the first range month on, and the names of codes, categories and classes through the
// set's card profile. A name is read once per run: a run sees the names as they were when
// it first met them, and an all-fields search over many records reads the profile once per
// name instead of once per record.
#include <unordered_map>

#include "search/SearchCore.h"
#include "store/AccountSet.h"

class StoreSource : public RecordSource {
 public:
  StoreSource(AccountSet& set, short year, short month);
  short Next(_REC* rec) override;
  bool CodeName(std::int32_t handle, String* name) override;
  bool CategoryName(std::int32_t handle, String* name) override;
  bool ClassName(std::int32_t handle, String* name) override;

 private:
  struct Name {
    bool read = false;
    String text{""};
  };
  using Names = std::unordered_map<std::int32_t, Name>;
  template <class Read>
  bool Lookup(Names& names, std::int32_t handle, String* name, Read read);

  AccountSet& set_;
  _REC start_;
  short started_ = 0;
  bool walking_ = false;
  Names codes_, categories_, classes_;
};
