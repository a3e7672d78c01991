#pragma once
// What follows a category when it moves to another handle (a merge, a change of type, a
// delete, a move under another parent that gives it a new handle): its records in every
// account of the card, its memorized items and split lines, and, when asked, the category
// left behind, which goes last.
//
// The move is noted before its first write ("Cats.Move" of the card profile: the handle the
// records leave, the one they go to (0: no category), and whether the category they leave
// goes at the end), in the same update of the card profile as the category change that asks
// for it, so the two stand or fall together. CategoryMoveFinish then carries it out under the
// writer locks of every account of the card: the records as one change plan (all of them or
// none, across a stop), then the memorized items, the category left behind and the note in
// one last update, made before the locks go, so that no save can put a record on the
// category between the plan's read of the records and the category's removal; a save after
// it, made from what its program read before, follows the records (CategoryCarriedTo). A
// stop anywhere leaves the note, and the next start or open of any program that sees the
// card's categories finishes it: the category editor's start, every book's open of an account
// (AccountStoppedSaveFinish), the reconcile, find, graphs, cheque and year archives programs'
// starts, a report's run, the desk's CSV export, the next import. A move made again finds nothing left to move.
#include <cstdint>
#include <functional>

#include "isam/high/isamhigh.h"
#include "platform/gui/core/String.h"
#include "platform/prf/Prf.h"
#include "store/Frame.h"

// The category a record of hCat is written with: hCat itself while a category of that handle
// stands (and for none, an account, or a handle no move removed); for one a move removed, the
// category its records went to (0: none). RecordWrite asks it under the account's writer lock.
std::int32_t CategoryCarriedTo(HINI card, std::int32_t hCat);

// Written inside the caller's update of the card profile.
void CategoryMoveNote(HINI card, std::int32_t from, std::int32_t to, bool dropFrom);
bool CategoryMovePending(short hFolder);
// How many records of the category every account of the card holds: what a move would give
// another category.
long CategoryRecordsCount(short hFolder, std::int32_t hCat);

// What a window shows while the move goes: an account about to be read, then, once the
// records stand, each account they were looked for in.
struct CategoryMoveProgress {
  std::function<void(const String& account)> reading;
  std::function<void(const String& account)> moved;
};

// The noted move of card hFolder carried out. kStoreOk when nothing is left noted (none was,
// another program finished it, or it stands now); otherwise the failing code, and the note
// stays for the next start or open (a plan of the records that failed was taken back whole).
// hAccount/sFile/pAInfo: the caller's open set of one account (0: none), used for that account.
short CategoryMoveFinish(short hFolder, short hAccount = 0, short sFile = 0, AInfo* pAInfo = nullptr,
                         const CategoryMoveProgress* progress = nullptr);
