/*
 * Supplies the search with records from an open account set and with the names their handles stand
 * for. Next walks the set with the same caller's buffer from call to call, while the three name
 * methods share Lookup, each with its own map and store reader.
 */
#include "search/StoreSource.h"

#include "store/Categories.h"
#include "store/CodesClasses.h"
#include "store/RecordLists.h"

StoreSource::StoreSource(AccountSet& set, short year, short month) : set_(set) {
  // The start key: a cleared buffer of the month, day 0, so the walk starts at its first record.
  start_.sYear = year;
  start_.sMonth = month;
  start_.sDay = 0;
  start_.hAccount = set.account();
}

short StoreSource::Next(_REC* rec) {
  // Only the first call overwrites the buffer with the start key; later ones pass it on as the
  // caller left it.
  if (!walking_) {
    *rec = start_;
    walking_ = true;
  }
  return RecordsListFwd(set_.file(), set_.info(), set_.folder(), rec, &started_);
}

template <class Read>
bool StoreSource::Lookup(Names& names, std::int32_t handle, String* name, Read read) {
  auto [it, added] = names.try_emplace(handle);
  if (added) {
    short deleted = 0;
    String text("");
    // A failed read is kept too: later calls return false without touching the store or *name.
    it->second.read = read(&text, &deleted) == 0;
    // A deleted name counts as read but is empty.
    it->second.text = deleted ? String("") : text;
  }
  if (it->second.read) *name = it->second.text;
  return it->second.read;
}

bool StoreSource::CodeName(std::int32_t handle, String* name) {
  return Lookup(codes_, handle, name, [&](String* text, short* deleted) {
    return CodeRead(set_.cache(), set_.folder(), handle, text, deleted);
  });
}

bool StoreSource::ClassName(std::int32_t handle, String* name) {
  return Lookup(classes_, handle, name, [&](String* text, short* deleted) {
    return ClassRead(set_.cache(), set_.folder(), handle, text, deleted);
  });
}

bool StoreSource::CategoryName(std::int32_t handle, String* name) {
  return Lookup(categories_, handle, name, [&](String* text, short* deleted) {
    _CATEGORY cat;
    cat.hCat = handle;
    const short r = CategoryRead(set_.cache(), set_.folder(), &cat, 1, deleted);
    *text = cat.szCat;
    return r;
  });
}
