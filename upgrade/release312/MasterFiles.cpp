// The master-data sets of release 3.12: one open and one close per kind, told once as a
// table of what differs between the kinds.
#include "upgrade/release312/Module.h"
#include "upgrade/release312/Reader312.h"

namespace reader312 {

namespace {

// Length comes first, then the offset counted from 0: {33, 4} means the 33 bytes starting at
// offset 4 of the record.
struct Segment {
  std::int16_t length, offset;
};
// Only the first "segments" entries of seg are used, and they are joined in the order given, which
// also decides the sort order.
struct AltKey {
  int segments;
  Segment seg[2];
  bool duplicates;
};

// How a folder handle below 1 is met: not tested, refused quietly, or refused with a line.
enum class HandleCheck { kNone, kQuiet, kLogged };

// One row per kind, read by OpenKind. Of keys, only the first keyCount entries count. The log
// texts are never null, since OpenKind tests their first character to see whether a line is
// wanted.
struct Kind {
  SlotKind slot;
  const char* setName;
  std::int16_t recordLength, keyLength;
  int keyCount;
  AltKey keys[2];
  bool perFolder;          // in "folio." + folder, else in "folio.0"
  HandleCheck check;
  const char* handleLine;  // "<name> : hFolder = " or "== "
  const char* dirLine;     // prefix of the line of a failed directory, "" for none
  const char* dirEquals;   // " = " or " == "
  const char* openLine;    // line of a failed open, "" for none
};

const Kind kFolders{kFolderSlot, "folios", 90, 4, 1, {{1, {{33, 4}}, false}}, false, HandleCheck::kNone, "", "", "", ""};
const Kind kAccounts{kAccountSlot, "accounts", 266, 4, 1, {{1, {{33, 4}}, false}}, true, HandleCheck::kQuiet, "", "", "", ""};
// Readers pick these keys by position: the first, handle and kind, serves lookups, and the second,
// kind and then offset 15, serves the list.
const Kind kItems{kItemSlot, "lists", 50, 11,
                  2, {{2, {{11, 0}, {4, 11}}, true}, {2, {{4, 11}, {33, 15}}, true}},
                  true, HandleCheck::kLogged, "ItemOpenFile : hFolder == ",
                  "ItemOpenFile : FileCreateDir (folio.", " == ", ""};
const Kind kFees{kFeesSlot, "fees", 81, 11, 0, {}, true, HandleCheck::kNone, "",
                 "FeesOpenFile : FileCreateDir (folio.", " = ", ""};
// The two segments, 11 bytes at offset 11 and 5 at 22, form the key by which FindBudget looks up a
// category and its year.
const Kind kBudgets{kBudgetSlot, "budgets", 291, 11, 1, {{2, {{11, 11}, {5, 22}}, true}}, true,
                    HandleCheck::kQuiet, "", "", "", ""};
const Kind kCategories{kCategorySlot, "catgries", 92, 11,
                       2, {{1, {{2, 11}}, true}, {2, {{33, 13}, {2, 11}}, true}},
                       true, HandleCheck::kLogged, "CategoryOpenFile : hFolder = ",
                       "CategoryOpenFile : FileCreateDir (folio.", " = ",
                       "CategoryOpenFile : OpenIndexFile == "};
const Kind kDesigns{kDesignSlot, "designs", 731, 11, 0, {}, true, HandleCheck::kLogged,
                    "DesignOpenFile : hFolder = ", "DesignOpenFile : FileCreateDir (folio.", " = ", ""};
const Kind kPosts{kPostSlot, "posts", 75, 11, 0, {}, true, HandleCheck::kLogged,
                  "PostOpenFile : hFolder = ", "PostOpenFile : FileCreateDir (folio.", " = ", ""};
const Kind kEvents{kEventSlot, "events", 66, 11, 0, {}, false, HandleCheck::kNone, "",
                   "EventOpenFile : FileCreateDir (folio.", " = ", ""};
const Kind kMemorized{kMemSlot, "memlist", 152, 11,
                      2, {{2, {{11, 11}, {11, 0}}, true}, {1, {{33, 44}}, false}},
                      true, HandleCheck::kLogged, "MemOpenFile : hFolder == ", "", " == ",
                      "MemOpenFile : OpenIndexFile == "};

// The steps every open shares: refuse a bad folder, find the directory (created nowhere),
// fill the alternate-key table, open, and set the locking mode the reads rely on.
std::int16_t OpenKind(const Kind& k, std::int16_t hFolder) {
  FileSlot& slot = Module().slot[k.slot];
  // The refusal leaves the slot as it was. Kinds marked kNone skip this test, so a fees handle
  // below 1 goes on to the directory search.
  if (k.perFolder && hFolder < 1 && k.check != HandleCheck::kNone) {
    if (k.check == HandleCheck::kLogged) Log(String(k.handleLine) + GuiStr(hFolder));
    return 1;
  }
  // Postdated items of a handle above 999 are the shared ones of "folio.0".
  const std::int16_t dirNumber = !k.perFolder || (k.slot == kPostSlot && hFolder > 999) ? 0 : hFolder;
  // Items of folder 7 come from "folio.7", postdated items of handle 1000 from "folio.0", and
  // folders and events from "folio.0" whatever the handle.
  const String dirName = String("folio.") + GuiStr(dirNumber);
  const OldDirectory dir = FindDirectory(dirName);
  if (dir.code != 0) {
    const String shown = k.perFolder ? GuiStr(hFolder) : GuiStr(0);
    // Memorized items log the directory's full text, the other kinds only the folder number after
    // their prefix.
    if (k.slot == kMemSlot)
      Log(String("MemOpenFile : FileCreateDir (") + SourceText(dirName) + String(")") +
          String(k.dirEquals) + GuiStr(dir.code));
    else if (*k.dirLine)
      Log(String(k.dirLine) + shown + String(")") + String(k.dirEquals) + GuiStr(dir.code));
    return static_cast<std::int16_t>(dir.code);
  }
  // Stays null for kinds without alternate keys, such as fees and designs. Otherwise it points
  // into the slot, not at a local, because readers later take the key file numbers from slot.info.
  AInfo* info = nullptr;
  // Clears the keys of an earlier open, so that none of them survives into this one.
  slot.info = AInfo{};
  if (k.keyCount > 0) {
    slot.info.sKeys = static_cast<std::int16_t>(k.keyCount);
    for (int i = 0; i < k.keyCount; ++i) {
      const AltKey& key = k.keys[i];
      AInfo::Key& to = slot.info.key[i];
      to.sSegments = static_cast<std::int16_t>(key.segments);
      // Set for keys that several records may share, such as the kind and name of items.
      to.sFlags = key.duplicates ? isamhigh::kDuplicatesFlag : 0;
      for (int j = 0; j < key.segments; ++j) to.seg[j] = {key.seg[j].length, key.seg[j].offset};
    }
    info = &slot.info;
  }
  slot.file = OpenOldSet(dir, k.setName, k.recordLength, k.keyLength, info);
  if (slot.file > 0) {
    SSETMOD(slot.file, 0, 0);
    // Recorded only after a successful open, as OpenFor compares it with the folder asked for. It
    // holds the handle asked for, not the directory number: postdated items of 1000 and 1001 share
    // "folio.0", yet going from one to the other through OpenFor reopens the set.
    slot.folder = hFolder;
    return 0;
  }
  if (*k.openLine) Log(String(k.openLine) + GuiStr(slot.file));
  return slot.file;
}

// The slot is cleared even when nothing was open, so calling this twice does no harm.
void CloseKind(const Kind& k) {
  FileSlot& slot = Module().slot[k.slot];
  if (slot.file > 0) CLOSEINDEXFILE(slot.file);
  slot.clear();
}

// The year and index slots have no row here and give null.
const Kind* KindOf(SlotKind slot) {
  for (const Kind* k : {&kFolders, &kAccounts, &kItems, &kFees, &kBudgets, &kCategories, &kDesigns,
                        &kPosts, &kEvents, &kMemorized})
    if (k->slot == slot) return k;
  return nullptr;
}

}  // namespace

// Makes the set of the given kind ready for hFolder and returns 0, at no cost when it is already
// open. The kind must have a row in the table above, since the result of KindOf is used at once.
// Each slot holds one folder at a time, so file numbers read before this call may no longer be
// valid after it.
std::int16_t OpenFor(SlotKind kind, std::int16_t hFolder) {
  const Kind* k = KindOf(kind);
  FileSlot& slot = Module().slot[kind];
  // With folder 3 open and folder 5 asked for, the old set is closed first; otherwise the test
  // below would find it open and serve folder 3's records. Kinds shared by all folders stay open.
  if (k->perFolder && slot.folder != hFolder) CloseKind(*k);
  if (slot.file >= 1) return 0;
  return OpenKind(*k, k->perFolder ? hFolder : 0);
}

}  // namespace reader312

using namespace reader312;

// Tests for an open set itself, because OpenKind would open a second time and overwrite the file
// number in the slot.
short FolderOpenFile312() {
  if (Module().slot[kFolderSlot].file > 0) return 0;
  return OpenKind(kFolders, 0);
}
void FolderCloseFile312() { CloseKind(kFolders); }
// Unlike OpenFor, this opens without looking at the slot. A set already open there must be closed
// first, or its file number is lost; the same holds for the opens below.
short AccountOpenFile312(short hFolder) { return OpenKind(kAccounts, hFolder); }
void AccountCloseFile312() { CloseKind(kAccounts); }
short ItemOpenFile312(short hFolder) { return OpenKind(kItems, hFolder); }
void ItemCloseFile312() { CloseKind(kItems); }
short FeesOpenFile312(short hFolder) { return OpenKind(kFees, hFolder); }
void FeesCloseFile312() { CloseKind(kFees); }
short BudgetOpenFile312(short hFolder) { return OpenKind(kBudgets, hFolder); }
void BudgetCloseFile312() { CloseKind(kBudgets); }
short CategoryOpenFile312(short hFolder) { return OpenKind(kCategories, hFolder); }
void CategoryCloseFile312() { CloseKind(kCategories); }
short DesignOpenFile312(short hFolder) { return OpenKind(kDesigns, hFolder); }
void DesignCloseFile312() { CloseKind(kDesigns); }
short PostOpenFile312(short hFolder) { return OpenKind(kPosts, hFolder); }
void PostCloseFile312() { CloseKind(kPosts); }
short EventOpenFile312() { return OpenKind(kEvents, 0); }
void EventCloseFile312() { CloseKind(kEvents); }
short MemOpenFile312(short hFolder) { return OpenKind(kMemorized, hFolder); }
void MemCloseFile312() { CloseKind(kMemorized); }
