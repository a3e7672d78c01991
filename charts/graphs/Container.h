#pragma once
// The item container 3002 of the graphs window: one record per graph item (in the categories
// grouping one per level of each category's ancestry), in seven columns whose descriptors
// the program keeps in `GraphFields` and the budget windows reuse.
//
// Record: the container's fixed part, then
// handle (4) | Title (text) | Amount (text) | Shown (4) | Kind (4) | Zoomed (4) | FullName (text)
// The texts live in the record's `ItemTexts`, owned by the program until the container is
// emptied.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gui/core/Scaled.h"
#include "platform/gui/core/String.h"
#include "platform/pm/pmrich.h"

struct ItemTexts {
  std::string title, amount, fullName;
  Scaled sum;  // what the build added to the item, shown as `amount`
};

struct GRAPHRECORD {
  RECORDCORE core;
  ULONG handle;
  char* Title;
  char* Amount;
  ULONG Shown;
  ULONG Kind;
  ULONG Zoomed;
  char* FullName;
  ItemTexts* texts;  // not a column
};

inline constexpr ULONG kIconShown = 1002, kIconHidden = 1003, kIconZoomed = 1004;
// The picture of a state (kIconShown, kIconHidden, kIconZoomed), loaded once.
HPOINTER ItemIcon(ULONG id);

// A detail view's column: its data type and alignment, title and field offset in the record.
struct ContainerColumn {
  ULONG data;
  const char* title;
  ULONG offset;
};
// Inserts the columns in order, titles centred and read-only; false when none could be made.
bool ContainerColumnsInsert(HWND container, const ContainerColumn* columns, ULONG count);

// The seven columns, made once when the window is created; GraphFields then holds them.
void ContainerColumnsMake(HWND container);
// Removes and frees every record and the texts they held.
void ContainerEmpty(HWND container);
// A new record under parent (nullptr: the top level), inserted as its last child.
GRAPHRECORD* ContainerRecordAdd(HWND container, GRAPHRECORD* parent, std::int32_t handle, short kind,
                                const String& title, const String& fullName, const Scaled& amount);
// Adds to a record's amount; its text follows when ContainerTextsRefresh runs.
void ContainerAmountAdd(GRAPHRECORD* record, const Scaled& amount);
// Writes every record's amount text and redraws them (the window's thread).
void ContainerTextsRefresh(HWND container);
// By the item names (`Title`), ascending when *ascending is non-zero.
SHORT ItemSortCompare(RECORDCORE* a, RECORDCORE* b, void* ascending);
// The record on the pointer's line of a container's mouse message (mp1 the pointer), from the
// left edge to the pointer, five pixels above and below; nullptr when none.
RECORDCORE* ContainerRecordOnLine(HWND container, MPARAM mp1);

// An item's name cut with "..." to the pixels before its amount (whole when it fits).
std::string ItemLabelFitted(HPS ps, const std::string& label, LONG room);
