#pragma once
// Split loading: the records named by the keys of "Selection.<account>" in "qdhub.ini"
// (the record handles the book chose), each followed by its split lines, as detail lines
// for the detail list window.
#include <cstdint>
#include <vector>

#include "balances/Module.h"
#include "isam/high/isamhigh.h"
#include "platform/gui/core/String.h"
#include "store/Frame.h"

struct SplitListLine {
  String text;              // detail line
  std::int32_t handle = 0;  // the item handle: the record's handle
};

// The application of "qdhub.ini" that names the chosen records of an account.
String SelectionApplication(short account);

// The lines of the library's current card and account's selection. file, info, profile:
// as RecordsLoadSplits takes them (the set is opened into *file and closed again; the
// profile handle is closed at the end when not 0). widths: raised for every line.
// false when there is no selection or the record set cannot be opened (no lines).
bool SplitLinesLoad(short* file, AInfo* info, ProfileCache* profile, std::vector<SplitListLine>* lines,
                    DetailWidths* widths);
