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

void Tell(const String& text, ULONG style = MB_ERROR) {
  WinMessageBox(HWND_DESKTOP, Repair().main.Handle(), text.c_str(), "Quondar", 0, MB_OK | style | MB_MOVEABLE);
}

// The card's and the account's names as stored now: the list was filled earlier and a book
// may have been opened since, under the names it gives its title. False when either is gone.
bool Names(short card, short account, String* cardName, String* accountName) {
  _FOLDER folder;
  folder.hFolder = card;
  _ACCOUNT acct;
  acct.hAccount = account;
  ProfileHandle folders, cardProfile;
  if (FolderRead(folders.cache(), &folder) != kStoreOk || AccountRead(cardProfile.cache(), card, &acct) != kStoreOk)
    return false;
  *cardName = folder.szFolder;
  *accountName = acct.szAccount;
  return true;
}

// What the repair did, said when it ends: the account by its names, its steps, and the
// copies kept of its files (or that none were).
void ToldDone(const String& cardName, const String& accountName, bool backup, const std::vector<String>& copies) {
  const String who = GuiStrTrim(cardName) + String(" - ") + GuiStrTrim(accountName);
  String text = StrFromTable(kTextRepaired) + String(" ") + who + String("\n\n") + StrFromTable(kTextRebuilt) +
                String("\n") + StrFromTable(kTextRecalculated) + String("\n\n");
  if (backup && !copies.empty()) {
    text += StrFromTable(kTextCopiesKept);
    for (const String& c : copies) text += String("\n") + c;
  } else {
    text += StrFromTable(kTextNoCopies);
  }
  RepairStatus(StrFromTable(kTextRepaired) + String(" ") + who);
  // The rising two-tone beep, then the message: a user away from the screen hears it ended.
  GuiSound(1100, 75);
  GuiSound(1200, 50);
  Tell(text, MB_INFORMATION);
}

// The record set reorganised and its balances summed, the status line saying each step;
// false once a step failed (and was told).
bool RepairSet(short card, short account) {
  RepairState& s = Repair();
  AccountSet set(card, account);
  // The record store has logged the cause ("RecordOpenFile : ...").
  if (!set.IsOpen()) {
    RepairStatus(String(""));
    return false;
  }
  s.main.SetProperty(kPropPointer, SPTR_WAIT);
  RepairStatus(StrFromTable(kTextRebuilding));
  const std::int16_t rebuilt = ORGANISEINDEXFILE(set.file());
  short balanced = 0;
  if (rebuilt != 0) {
    errorlog(String("qdrepair : RebuildIndex == ") + GuiStr(rebuilt));
  } else {
    // Balances from a half-rebuilt set would be wrong: only a reorganised set is summed.
    RepairStatus(StrFromTable(kTextRecalculating));
    balanced = RecordUpdateBalance(set.file(), set.info(), set.profile(), card, account);
  }
  s.main.SetProperty(kPropPointer, SPTR_ARROW);
  set.Close();
  if (rebuilt != 0 || balanced != 0) RepairStatus(String(""));
  if (rebuilt != 0) Tell(StrFromTable(kTextReorganiseFailed) + String(" ") + GuiStr(rebuilt));
  else if (balanced != 0) Tell(StrFromTable(kTextBalancesFailed) + String(" ") + GuiStr(balanced));
  return rebuilt == 0 && balanced == 0;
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

  String cardName, accountName;
  if (Names(card, account, &cardName, &accountName)) {
    if (BookWindow(cardName, accountName) != 0) {
      Tell(StrFromTable(kTextBookOpen));
      return;
    }
  } else {
    cardName = GuiStr(card);
    accountName = GuiStr(account);
  }
  const String base = RepairBaseName(card, account);
  if (!FileExists(base + String("DTA"))) {
    Tell(StrFromTable(kTextNoDataFile) + String("\n\n") + base + String("DTA"));
    return;
  }
  // The copies are made before this program opens the files, as they were left.
  const bool backup = s.main[kRepairBackup].GetCheck() == 1;
  std::vector<String> copies;
  if (backup) {
    RepairStatus(StrFromTable(kTextCopying));
    const String failed = RepairBackupCopies(base, &copies);
    if (!failed.IsNull()) {
      RepairStatus(String(""));
      Tell(StrFromTable(kTextCopyFailed) + String("\n\n") + failed);
      return;
    }
  }
  if (RepairSet(card, account)) ToldDone(cardName, accountName, backup, copies);
}
