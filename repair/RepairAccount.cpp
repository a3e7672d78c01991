// The repair of one account (command 1 of the repair window): optional backup copies of its
// record files, the reorganisation of its record set (the data file compacted and every
// index rebuilt from it), and its balances recalculated from the records.
//
// The repair exists for damaged files, so it refuses whatever could make them worse: an open
// book (it writes the same files), a missing data file (opening it would make an empty set
// and store zero balances), a backup that could not be made, and balances computed after a
// failed reorganisation.
#include "isam/high/isamhigh.h"
#include "platform/gui/core/Files.h"
#include "platform/gui/core/Sound.h"
#include "repair/Repair.h"
#include "store/AccountSet.h"
#include "store/Accounts.h"
#include "store/Balances.h"
#include "store/ErrorLog.h"
#include "store/Folders.h"
#include "store/LanguageText.h"
#include "store/RecordFile.h"
#include "store/RecordSupport.h"

namespace {

void Tell(const String& text) {
  WinMessageBox(HWND_DESKTOP, Repair().main.Handle(), text.c_str(), "Quondar", 0, MB_OK | MB_ERROR | MB_MOVEABLE);
}

// The book's title as the book gives it, from the names stored now: the list was filled
// earlier and a book may have been opened since.
bool BookOpen(short card, short account) {
  _FOLDER folder;
  folder.hFolder = card;
  _ACCOUNT acct;
  acct.hAccount = account;
  bool named = false;
  {
    ProfileHandle folders, cardProfile;
    named = FolderRead(folders.cache(), &folder) == kStoreOk && AccountRead(cardProfile.cache(), card, &acct) == kStoreOk;
  }
  if (!named) return false;
  return BookWindow(folder.szFolder, acct.szAccount) != 0;
}

}  // namespace

void RepairOkClick() {
  RepairState& s = Repair();
  const HWND tree = WinWindowFromID(s.main.Handle(), kRepairTree);
  auto* row = reinterpret_cast<RECORDCORE*>(WinSendMsg(tree, CM_QUERYRECORDEMPHASIS, CMA_FIRST, CRA_SELECTED));
  if (reinterpret_cast<MPARAM>(row) == static_cast<MPARAM>(-1)) row = nullptr;
  const auto card = static_cast<short>(RepairRowCard(tree, row));
  const auto account = static_cast<short>(RepairRowAccount(tree, row));
  if (card < 1 || account < 1) return;

  if (BookOpen(card, account)) {
    Tell(StrFromTable(kTextBookOpen));
    return;
  }
  const String base = RepairBaseName(card, account);
  if (!FileExists(base + String("DTA"))) {
    Tell(StrFromTable(kTextNoDataFile) + String("\n\n") + base + String("DTA"));
    return;
  }
  // The copies are made before this program opens the files, as they were left.
  if (s.main[kRepairBackup].GetCheck() == 1) {
    const String failed = RepairBackupCopies(base);
    if (!failed.IsNull()) {
      Tell(StrFromTable(kTextCopyFailed) + String("\n\n") + failed);
      return;
    }
  }

  AccountSet set(card, account);
  // The record store has logged the cause ("RecordOpenFile : ...").
  if (!set.IsOpen()) return;
  s.main.SetProperty(kPropPointer, SPTR_WAIT);
  const std::int16_t rebuilt = ORGANISEINDEXFILE(set.file());
  short balanced = 0;
  if (rebuilt != 0) {
    errorlog(String("qdrepair : RebuildIndex == ") + GuiStr(rebuilt));
  } else {
    // Balances from a half-rebuilt set would be wrong: only a reorganised set is summed.
    balanced = RecordUpdateBalance(set.file(), set.info(), set.profile(), card, account);
  }
  s.main.SetProperty(kPropPointer, SPTR_ARROW);
  set.Close();

  // The rising two-tone beep says the repair is done; a failure is told instead.
  if (rebuilt != 0) {
    Tell(StrFromTable(kTextReorganiseFailed) + String(" ") + GuiStr(rebuilt));
  } else if (balanced != 0) {
    Tell(StrFromTable(kTextBalancesFailed) + String(" ") + GuiStr(balanced));
  } else {
    GuiSound(1100, 75);
    GuiSound(1200, 50);
  }
}
