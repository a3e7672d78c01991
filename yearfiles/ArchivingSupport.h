#pragma once
// What the archive commands share: the account's record set opened for one command
// (AccountSet), dates, amounts, block writes and the progress dots.
#include <cstdint>

#include "isam/high/isamhigh.h"
#include "platform/gui/core/Files.h"
#include "platform/gui/core/Scaled.h"
#include "store/AccountSet.h"
#include "store/Frame.h"
#include "store/TransactionRecord.h"
#include "yearfiles/ArchiveFile.h"
#include "yearfiles/Archiving.h"


// The earliest date met.
struct RecDate {
  bool set = false;
  short year = 0, month = 0, day = 0;
  void Take(short y, short m, short d);
  void Take(const _REC& r) { Take(r.sYear, r.sMonth, r.sDay); }
  void Put(_REC& r) const { r.sYear = year; r.sMonth = month; r.sDay = day; }
};

// The record's amount (0 for a text that is no number).
Scaled RecAmount(const _REC& r);

bool ArchiveWriteBlock(GuiFile* file, const ArchiveBlock& block);
// False when the file could not be cut to size.
bool ArchiveTruncate(const String& path, std::int64_t size);

// Removes a top record of the account with its split lines (RecordDelete's result).
short ArchiveRemoveRecord(AccountSet& acct, short card, short account, std::int32_t handle);

// The wait pointer while a command runs.
struct WaitPointer {
  WaitPointer();
  ~WaitPointer();
};

// Text 272 followed by dots: every tenth step adds one, after 9 they start again at 1.
class DotProgress {
 public:
  explicit DotProgress(const ArchiveStatusFn& status) : status_(status) {}
  void Step();
 private:
  const ArchiveStatusFn& status_;
  int dots_ = 2, steps_ = 0;
};
