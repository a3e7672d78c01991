#pragma once
// The names a transactions pass shows and files under: codes, classes and categories (own
// name or full path) of the card, and the sign kind of accounts used as transfer categories.
// Each is read from the card profile once per pass; a report covers the card as it stood
// when the pass began.
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "platform/gui/core/String.h"
#include "store/Frame.h"

class NameLookups {
 public:
  struct Item {
    bool found = false;  // read and not marked deleted
    String name;
  };
  struct Category {
    bool found = false;  // read and not marked deleted
    String name;
    short type = 0;      // 1 income; for a transfer the kind of prnTypeFromAccount
  };
  NameLookups(ProfileCache* card, short folder) : card_(card), folder_(folder) {}
  const Item& Code(std::int32_t handle);
  const Item& Class(std::int32_t handle);
  // tree 0 the category's own name, 1 its full path.
  const Category& CategoryOf(std::int32_t handle, short tree);
  // The category column of a record re-read from a list: the full path, "/" and the class;
  // "---" stands for no category (empty when neither is there, so no "L" line is written).
  std::string CategoryColumn(std::int32_t hCat, std::int32_t hClass);

 private:
  ProfileCache* card_;
  short folder_;
  std::map<std::int32_t, Item> codes_, classes_;
  std::map<std::pair<std::int32_t, short>, Category> categories_;
};
