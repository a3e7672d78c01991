/*
 * Helpers the archive commands share: they compare dates, read amounts, write and cut archive
 * files, remove records and show that a command is working.
 */
#include "yearfiles/ArchivingSupport.h"

#include <array>
#include <filesystem>
#include <system_error>

#include "platform/pm/pmwin.h"
#include "shared/profile/Profile.h"
#include "store/LanguageText.h"
#include "store/RecordDelete.h"

void RecDate::Take(short y, short m, short d) {
  // Year, month and day become one comparable number: 5 April 2023 gives 20230405. An equal date
  // changes nothing.
  const long key = y * 10000L + m * 100L + d, mine = year * 10000L + month * 100L + day;
  if (!set || key < mine) {
    set = true;
    year = y;
    month = m;
    day = d;
  }
}

Scaled RecAmount(const _REC& r) {
  return Scaled::Parse(GuiStrTrim(RecText(r.szAmount)).view()).value_or(Scaled());
}

bool ArchiveWriteBlock(GuiFile* file, const ArchiveBlock& block) {
  std::array<std::byte, ArchiveBlock::kSize> buf{};
  block.encode(std::span<std::byte, ArchiveBlock::kSize>(buf));
  return FilePutStruct(file, std::span<const std::byte>(buf)) == kFileOk;
}

bool ArchiveTruncate(const String& path, std::int64_t size) {
  std::error_code ec;
  // A size beyond the file's end would lengthen it with zeros, so callers pass a size it already
  // reaches.
  std::filesystem::resize_file(FileSystemPath(path), static_cast<std::uintmax_t>(size), ec);
  return !ec;
}

short ArchiveRemoveRecord(AccountSet& acct, short card, short account, std::int32_t handle) {
  const auto& fault = ArchiveFaultPoints().recordRemove;
  // Asked before the store is touched, so a simulated failure leaves the record whole.
  if (fault && fault(handle)) return -1;
  _REC r;
  r.lhRec = handle;
  r.hAccount = account;
  return RecordDelete(acct.file(), acct.info(), acct.profile(), card, &r, kDeleteRemove);
}

WaitPointer::WaitPointer() { WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE)); }
WaitPointer::~WaitPointer() { WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE)); }

void DotProgress::Step() {
  if (++steps_ % 10 != 0) return;
  // Starting from 2, step 10 shows 3 dots, step 70 shows 9 and step 80 shows 1.
  dots_ = dots_ >= 9 ? 1 : dots_ + 1;
  status_(StrFromTable(kTextWorking) + String(std::string(static_cast<std::size_t>(dots_), '.')));
}
