#pragma once
// What the build does with each counted transaction or split line: the graph item it counts
// toward under the grouping, its detail line, the series totals, the item's month amounts
// and the item's container record (in the categories grouping with every ancestor).
//
// The build's look-up tables (description to handle, handle to container record, the items'
// month amounts) live in this process: only this program reads them, so a second graphs
// program never clears them under a running build, and a record is found by its pointer,
// never through a number of 4 bytes.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "charts/graphs/CategoryLevels.h"
#include "charts/graphs/Container.h"
#include "charts/graphs/DetailLines.h"
#include "charts/graphs/Graphs.h"
#include "charts/graphs/LineBuffer.h"
#include "charts/graphs/MonthFigures.h"
#include "common/RunningSum.h"
#include "shared/profile/Profile.h"
#include "store/Accounts.h"
#include "store/Categories.h"
#include "store/Frame.h"
#include "store/TransactionRecord.h"

// An item's amounts, 584 bytes:
// item name, blank-padded (64) | series (2) | 14 amount texts, blank-padded (33 each) |
// 14 counts (4 each); [0] the whole window, [1] to [13] the month positions
struct GraphAmountsRecord {
  static constexpr std::int16_t kSize = 584;
  static constexpr int kItem = 0, kItemWidth = 64, kSeries = 64, kAmounts = 66, kAmountWidth = 33,
                       kCounts = 528, kSlots = 14;
  String item;
  short series = 0;
  std::array<Scaled, kSlots> amounts{};
  std::array<std::int32_t, kSlots> counts{};
  void encode(char (&out)[kSize]) const;
  static GraphAmountsRecord decode(const char (&in)[kSize]);
};

// A container record the build has made but not yet put into the container: the records go
// in at the build's end, all in one call on the window's thread, rather than with two calls
// across threads each.
struct PendingRecord {
  std::int32_t handle = 0;
  std::size_t parent = 0;  // 1 + the parent's position among the pending records; 0 the top level
  short kind = 0;
  String title, fullName;
  RunningSum sum;
};

// An item's amounts as the build adds to them: the record's amounts are the sums' values,
// written when the record is asked for.
struct GraphAmountsEntry {
  GraphAmountsRecord record;
  std::array<RunningSum, GraphAmountsRecord::kSlots> sums;
};

struct BuildTables {
  std::map<std::string, std::int32_t> infoHandles;                 // description -> item handle
  std::unordered_map<std::int32_t, GRAPHRECORD*> cnRecords;        // item or level -> its record (after the build)
  std::vector<PendingRecord> pendingRecords;                       // the records made, in order
  std::unordered_map<std::int32_t, std::size_t> pendingOf;         // item or level -> 1 + its position there
  std::array<std::unordered_map<std::int32_t, GraphAmountsEntry>, 3> amounts;  // by series 1 to 3
  std::array<std::array<RunningSum, 14>, 2> actual;                // into the state's ActualAmounts at the end
  std::set<short> chosenAccounts;                                  // those with a "GraphAccounts" record
  std::int32_t records = 0;                                        // container records made
  LineBuffer pendingLines;                                         // detail lines not yet in 3011
  std::string lineText;                                            // each line composed here first
  MonthFigures monthFigures;                                       // the month graph's sums of the lines
};
BuildTables& Tables();
// Empties the tables and the build's caches of names (a new build).
void BuildTablesReset();
// The pending detail lines in the list's sorted order: their texts and lengths beside their
// handles, and the holder of the texts (the pending buffer's blocks, taken from it: the
// buffer is empty after), which the list keeps while it shows them.
struct SortedLines {
  std::vector<const char*> texts;
  std::vector<ULONG> lengths, handles;
  std::shared_ptr<const void> keep;
};
SortedLines DetailLinesSorted();
// Puts the pending records into the emptied container and the sorted lines into the emptied
// list 3011 (the window's thread).
void ContainerRecordsPut();
void DetailLinesPut(const SortedLines& lines);

// The card's category levels for this build (loaded by the budgets' pass, emptied with the
// tables): the build's reads of categories go through them.
CategoryLevels& BuildCategoryLevels();
// A fixed-width field's bytes up to its first NUL; the same with blanks trimmed at both ends
// (as GuiStrTrim of GuiStrFromField); its amount as GuiVal reads it.
std::string_view FieldText(const char* field, std::size_t width);
std::string_view FieldTrimmed(const char* field, std::size_t width);
Scaled FieldAmount(const char* field, std::size_t width);
void GraphRecordAdd(const _REC& rec, const GraphAccountRecord& account, ProfileCache* cache);
// The build's income and expense sums added into the state's ActualAmounts (the build's end).
void ActualAmountsSettle();
void GraphAmountsAdd(short position, const String& item, std::int32_t handle, const Scaled& amount, short series);
// The stored amounts of an item (nullptr when it has none).
const GraphAmountsRecord* GraphAmountsOf(short series, std::int32_t handle);
