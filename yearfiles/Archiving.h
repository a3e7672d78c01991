#pragma once
// The three archive commands of the year archives window, apart from the window: each
// reports its progress through a status function and tells the window what became of it.
#include <cstdint>
#include <functional>

#include "platform/gui/core/String.h"
#include "store/Balances.h"

struct ArchiveTarget {
  short card = 0, account = 0, year = 0;
};

enum class ArchiveOutcome {
  kDone,        // the command ran to its end
  kNothing,     // nothing qualified / nothing to do
  kNotOpened,   // the account's files (or the archive) could not be opened: nothing changed
  kFailed,      // failed part-way; everything it wrote was taken back (text 619)
  kDamaged,     // the archive holds a block it never writes: nothing changed (text 9643)
};

using ArchiveStatusFn = std::function<void(const String&)>;

// Texts of the commands.
inline constexpr std::int32_t kTextArchives = 237, kTextTo = 321, kTextWholeYear = 43,
                              kTextRecords = 903, kTextWorking = 272, kTextFailed = 619,
                              kTextRestore = 69, kTextDamaged = 9643, kTextDeleteArchive = 243, kTextFirstMonth = 23;

// Period item: 0 to 10 the end of February to December, 11 the whole year.
inline constexpr short kWholeYearItem = 11;

// Moves the qualifying records of the year up to the period's end into the archive and
// leaves the balance-forward record (flag -1) carrying their amount.
ArchiveOutcome ArchiveCreate(const ArchiveTarget& t, short periodItem, const ArchiveStatusFn& status);
// Writes every block of the archive back into the account and removes the archive; a
// transfer's mirror that still names the archived record is given the restored one.
ArchiveOutcome ArchiveRestore(const ArchiveTarget& t, const ArchiveStatusFn& status);
// Removes the archive (and the name profile with the account's last archive). True when
// the archive is gone.
bool ArchiveDelete(const ArchiveTarget& t);

// The flag of the balance-forward record is the store's kBalanceForwardFlag: its amount
// counts in the running balances where its date (the end of the period) puts it.

// Points where tests make a write fail, as a full disk or a held lock would.
struct ArchiveFaults {
  std::function<bool(std::int32_t block)> blockWrite;   // block number of the run, from 0
  std::function<bool()> balanceForwardWrite;
  std::function<bool(std::int32_t record)> restoreWrite;  // record number, from 0
  std::function<bool(std::int32_t handle)> recordRemove;  // a record taken out of the account
  std::function<bool()> archiveRemove;
};
ArchiveFaults& ArchiveFaultPoints();
