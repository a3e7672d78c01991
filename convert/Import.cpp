// The import thread: one pass over the file per import option, in a fixed order, each
// handing its section to the reader that owns it; after the register the account's balances
// are made again and the transfer links are resolved.
#include <algorithm>
#include <functional>
#include <vector>

#include "convert/Convert.h"
#include "convert/Import.h"
#include "convert/RecordWriting.h"
#include "platform/gui/window/guikit.h"
#include "posting/settings/QifFormat.h"
#include "shared/help/QueueHelpHook.h"
#include "store/AccountSet.h"
#include "store/Balances.h"
#include "store/CategoryMoves.h"
#include "store/ChangePlan.h"
#include "store/ErrorLog.h"
#include "store/LanguageText.h"
#include "store/RecordWrite.h"

namespace {

enum DriverText : std::int32_t {
  kTextAccountFailed = 52, kTextCategory = 110, kTextClass = 114, kTextAccount = 191, kTextImportFrom = 753,
  kTextClassesPass = 755, kTextEnded = 756, kTextStopped = 757, kTextCategoriesPass = 758, kTextAccountPass = 759,
  kTextCancelled = 760, kTextRegisterPass = 761, kTextMemorizedPass = 762, kTextImportDone = 763, kTextFound = 795, kTextRegister = 796,
  kTextBalances = 896, kTextBalancesFailed = 9305, kTextLeftOut = 9306,
};
constexpr ULONG kHelpNotOpened = 5002;

struct ImportRun {
  QifFile file;
  ProfileHandle card;
  std::size_t saved = 0;  // the line after the last header found
  _ACCOUNT account;
  String accountName;
  short registerType = 0;
  short recordFile = 0;
  short runAccount = 0;
  bool failed = false;
  bool takenBack = false;  // the import's records went (or are left to the account's next open)
  std::vector<std::size_t> imported;  // the header lines of the registers read
};

String Line(std::int32_t a, std::int32_t b) { return StrFromTable(a) + String(": ") + StrFromTable(b); }

// The scan of a pass: from `from` to the end of the file, then once from its start. On the
// header the file stands behind it and the saved position is that line.
bool Scan(ImportRun& r, std::size_t from, const std::function<bool(const std::string&)>& header) {
  const std::size_t n = r.file.lines.size();
  for (std::size_t step = 0; step < n; ++step) {
    const std::size_t at = (from + step) % n;
    if (!header(r.file.lines[at])) continue;
    r.file.next = r.saved = at + 1;
    return true;
  }
  return false;
}

bool Whole(const std::string& line, const char* a, const char* b) {
  std::string upper = line;
  for (char& c : upper) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  return upper == a || upper == b;
}

void Fail(ImportRun& r, const String& line) {
  r.failed = true;
  ProgressAdd(line);
}

// A list pass: a reader that returns non-zero ends the import. anyState: the option counts
// in every state but 0 (the Memorized box's third state among them).
void ListPass(ImportRun& r, USHORT option, bool anyState, std::int32_t pass, const char* dots, std::int32_t found,
              const char* h1, const char* h2, const std::function<short(QifFile&, ProfileCache*)>& reader,
              bool fromSaved) {
  const SHORT state = Frame()[option].GetCheck();
  if (r.failed || (anyState ? state == 0 : state != 1)) return;
  ProgressAdd(StrFromTable(pass) + String(dots));
  if (!Scan(r, fromSaved ? r.saved : r.file.next, [&](const std::string& l) { return Whole(l, h1, h2); })) return;
  ProgressReplaceLast(Line(found, kTextFound));
  if (reader(r.file, r.card.cache()) != 0) Fail(r, Line(kTextEnded, kTextStopped));
}

void AccountPass(ImportRun& r) {
  ProgressAdd(StrFromTable(kTextAccountPass) + String(".."));
  bool bracket = false;
  const bool found = Scan(r, r.saved, [&](const std::string& l) {
    if (Whole(l, "!OPTION:AUTOSWITCH", "!OPTION:AUTOSWITCH")) bracket = true;
    else if (Whole(l, "!CLEAR:AUTOSWITCH", "!CLEAR:AUTOSWITCH")) bracket = false;
    return !bracket && Whole(l, "!ACCOUNT", "!ACCOUNT");
  });
  if (!found) return;
  ProgressReplaceLast(Line(kTextAccount, kTextFound));
  const short number = _QIFImportAccount(r.file, &r.accountName, &r.account, r.card.cache());
  if (number == -1) Fail(r, Line(kTextAccountFailed, kTextCancelled));
  else if (number == 0) Fail(r, Line(kTextEnded, kTextStopped));
  else r.account.hAccount = r.runAccount = number;
}

// The account's balances made again, whatever the register's end: the store's batch wrote
// every record with its keys, and the pass gives each its running balance in date order. A
// failure is told, and the import is taken back whole (its message names the account). False
// then.
bool SetSettle(ImportRun& r, ChangeAdded& added) {
  QIFRecordCloseFile(&r.recordFile);
  if (r.runAccount < 1) return true;
  ProgressAdd(StrFromTable(kTextBalances));
  short rc = 0;
  {
    AccountSet set(r.card.cache(), Convert().hFolder, r.runAccount);
    const bool noteLeft = QIFRecordCountsNoteLeft(r.runAccount);
    rc = set.IsOpen() ? RecordUpdateBalance(set.file(), set.info(), set.profile(), Convert().hFolder, r.runAccount,
                                            noteLeft)
                      : set.rc();
  }
  if (rc == 0) return true;
  errorlog(String("tQIFImport : balance of account ") + GuiStr(r.runAccount) + String(" = ") + GuiStr(rc));
  ProgressAdd(StrFromTable(kTextWrong) + String(": ") + StrFromTable(kTextBalancesFailed));
  // Half indexed or half summed the account would stand wrong: what the import added goes
  // (a take back that fails leaves the note for the account's next open).
  if (added.TakeBack() != 0) errorlog("tQIFImport : the take back is left to the account's next open");
  r.failed = r.takenBack = true;
  return false;
}

// The name of the account record that begins at line `at`: its "N" line, trimmed; empty when
// the record names none.
String AccountRecordName(const QifFile& file, std::size_t at) {
  for (; at < file.lines.size() && file.lines[at] != "^" && !QifSectionEnds(file.lines[at]); ++at)
    if (!file.lines[at].empty() && (file.lines[at][0] == 'N' || file.lines[at][0] == 'n'))
      return String(QifTrim(file.lines[at].substr(1)));
  return String("");
}

// Every register of the file that was not imported is named in the list as left out, by the
// account record before it or else by its header, so none goes unseen.
void FurtherRegistersList(const ImportRun& r) {
  String name("");
  bool bracket = false;
  for (std::size_t at = 0; at < r.file.lines.size(); ++at) {
    const std::string& l = r.file.lines[at];
    if (Whole(l, "!OPTION:AUTOSWITCH", "!OPTION:AUTOSWITCH")) bracket = true;
    else if (Whole(l, "!CLEAR:AUTOSWITCH", "!CLEAR:AUTOSWITCH")) bracket = false;
    else if (!bracket && Whole(l, "!ACCOUNT", "!ACCOUNT")) name = AccountRecordName(r.file, at + 1);
    std::string word;
    if (!QifRegisterWord(l, &word) || QifTypeOfWord(word) < 0) continue;
    if (std::find(r.imported.begin(), r.imported.end(), at) == r.imported.end())
      ProgressAdd(StrFromTable(kTextLeftOut) + String(": ") + (name.IsEmpty() ? String(QifTrim(l)) : name));
    name = String("");
  }
}

bool IsRegisterHeader(const std::string& line) {
  std::string word;
  return QifRegisterWord(line, &word) && QifTypeOfWord(word) >= 0;
}

// One register into its account: the set settled and the links of the queue resolved after
// it. false when the import ends.
bool RegisterPass(ImportRun& r, ChangeAdded& added) {
  ConvertState& s = Convert();
  if (r.account.hAccount >= 1 && QIFRecordOpenFile(&r.recordFile, r.card.cache(), s.hFolder, r.account.hAccount) != 0) {
    errorlog(String("tQIFImport : QIFRecordOpenFile == ") + GuiStr(r.recordFile));
    Fail(r, Line(kTextEnded, kTextStopped));
    return false;
  }
  ProgressAdd(StrFromTable(kTextRegisterPass) + String(".."));
  std::string word;
  // Only a register's header: "!Type:Memorized" and the other lists are no register.
  if (Scan(r, r.saved, [&](const std::string& l) { return QifRegisterWord(l, &word) && QifTypeOfWord(word) >= 0; })) {
    ProgressReplaceLast(Line(kTextRegister, kTextFound));
    r.imported.push_back(r.saved - 1);
    r.registerType = QifTypeOfWord(word);
    const short result =
        _QIFImportRegister(r.file, &r.account, r.registerType, &r.recordFile, r.card.cache(), &r.runAccount);
    if (result != 0) {
      SetSettle(r, added);
      Fail(r, Line(kTextEnded, kTextStopped));
      return false;
    }
  }
  if (!SetSettle(r, added)) return false;
  _QIFDoLinks();
  LinkQueueClear();
  return true;
}

// The next account record (outside the account list) behind the register just read, when a
// register of its own follows it before any other account record; the file then stands
// behind that record's "!Account" line.
bool NextAccountWithRegister(ImportRun& r) {
  // The line that ended the register was read with it: it may open the next account.
  const std::size_t from = r.file.next > 0 ? r.file.next - 1 : 0;
  bool bracket = false;
  for (std::size_t at = from; at < r.file.lines.size(); ++at) {
    const std::string& l = r.file.lines[at];
    if (Whole(l, "!OPTION:AUTOSWITCH", "!OPTION:AUTOSWITCH")) bracket = true;
    else if (Whole(l, "!CLEAR:AUTOSWITCH", "!CLEAR:AUTOSWITCH")) bracket = false;
    if (bracket || !Whole(l, "!ACCOUNT", "!ACCOUNT")) continue;
    for (std::size_t next = at + 1; next < r.file.lines.size(); ++next) {
      if (Whole(r.file.lines[next], "!ACCOUNT", "!ACCOUNT")) break;
      if (!IsRegisterHeader(r.file.lines[next])) continue;
      r.file.next = r.saved = at + 1;
      return true;
    }
  }
  return false;
}

// The account record the file stands on, and its register. false when the import ends.
bool NextRegister(ImportRun& r, ChangeAdded& added) {
  r.account = _ACCOUNT();
  r.accountName = String();
  r.runAccount = 0;
  r.registerType = 0;
  ProgressAdd(StrFromTable(kTextAccountPass) + String(".."));
  ProgressReplaceLast(Line(kTextAccount, kTextFound));
  const short number = _QIFImportAccount(r.file, &r.accountName, &r.account, r.card.cache());
  if (number == -1) Fail(r, Line(kTextAccountFailed, kTextCancelled));
  else if (number == 0) Fail(r, Line(kTextEnded, kTextStopped));
  if (r.failed) return false;
  r.account.hAccount = r.runAccount = number;
  return RegisterPass(r, added);
}

}  // namespace

void tQIFImport() {
  // Help in the boxes and windows this thread shows (the Link Errors window, the Import into
  // Account dialog, the readers' questions) reaches their panels.
  QueueHelpHook hook;
  ConvertState& s = Convert();
  AccountSetImporting(1);
  LinkQueueClear();
  LinkWalksForget();
  // Nothing of an earlier run may decide this one's signs or link search.
  s.IgnoreLinkSearch = 0;
  s.QIFAccountType = 0;
  s.LinkErrorList.clear();
  LinkErrorsForget();
  ProgressAdd(StrFromTable(kTextImportFrom) + String("..") + s.QIFFilePath);
  LastPathKeep("Import");
  ImportRun r;
  String reason;
  if (!QifFileRead(s.QIFFilePath, &r.file, &reason)) {
    errorlog(String("tQIFImport : FileOpen = ") + s.QIFFilePath + String(": ") + reason);
    // The system's own words say why: no such file, no permission, a folder, ...
    const String why = StrFromTable(kTextNotOpened) + String(": ") + reason;
    WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), (why + String(".\n") + s.QIFFilePath).c_str(), "Quondar",
                  kHelpNotOpened, MB_OK | MB_ERROR | MB_HELP | MB_MOVEABLE);
    ProgressAdd(StrFromTable(kTextWrong) + String(": ") + why);
    return;
  }
  // A file without any QIF header is no QIF file: refused before anything is written, never
  // a finished import of nothing.
  if (!QifHasHeader(r.file)) {
    WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), (StrFromTable(kTextNotQif) + String(".")).c_str(), "Quondar",
                  kHelpNotOpened, MB_OK | MB_ERROR | MB_HELP | MB_MOVEABLE);
    ProgressAdd(StrFromTable(kTextWrong) + String(": ") + StrFromTable(kTextNotQif));
    ProgressAdd(Line(kTextEnded, kTextStopped));
    return;
  }
  // A damaged register refuses the file before any of its lists or accounts is written.
  if (Frame()[kOptRegular].GetCheck() == 1 && !QifRegistersReadable(r.file)) {
    ProgressAdd(Line(kTextEnded, kTextStopped));
    return;
  }
  // Noted before the first write: a program stopped anywhere in the import has what it added
  // taken back whole at the account's next open or the card's next import (this one's own
  // constructor finishes a dead one), so the user's retry imports each record once.
  // The import reads and writes categories: a move a stopped program left is finished first.
  CategoryMoveFinish(s.hFolder);
  ChangeAdded added(s.hFolder, String("QIF import"));
  ImportRunForget();
  ImportAccountsLeftRead(r.card.cache(), s.hFolder);
  Frame()[kLinking].SetProperty(kPropPressed, 0);
  Frame()[kSplitting].SetProperty(kPropPressed, 0);
  Frame()[kCounterLabel].SetText(StrFromTable(kTextImported) + String(":"));
  ProgressCountFrom(0);
  ListPass(r, kOptPostdated, true, kTextPostdated, "...", kTextPostdated, "!TYPE:POSTDATED", "TYPE:POSTDATED",
           _QIFImportPosts, false);
  ListPass(r, kOptDesigns, true, kTextDesigns, "...", kTextDesigns, "!TYPE:DESIGNS", "TYPE:DESIGNS", _QIFImportDesigns,
           false);
  ListPass(r, kOptClasses, false, kTextClassesPass, "..", kTextClass, "!TYPE:CLASS", "TYPE:CLASS", _QIFImportClass, false);
  ListPass(r, kOptCategories, false, kTextCategoriesPass, "..", kTextCategory, "!TYPE:CAT", "TYPE:CAT", _QIFImportCat,
           true);
  if (!r.failed && Frame()[kOptRegular].GetCheck() == 1) {
    AccountPass(r);
    // With Accounts checked every register that has its own account record comes in (a
    // whole card's export); otherwise the first register alone.
    if (!r.failed && RegisterPass(r, added) && Frame()[kOptAccounts].GetCheck() == 1)
      while (NextAccountWithRegister(r) && NextRegister(r, added)) {
      }
    if (!r.failed) {
      FurtherRegistersList(r);
      // Once, at the end: a transfer a later register paired is no error.
      LinkErrorsSettle(r.card.value());
      LinkErrorsShow();
    }
  }
  const short account = r.runAccount;
  ListPass(r, kOptMemorized, true, kTextMemorizedPass, "..", kTextMemorized, "!TYPE:MEMORIZED", "TYPE:MEMORIZED",
           [account](QifFile& f, ProfileCache* c) { return _QIFImportMems(f, c, account); }, true);
  QIFRecordCloseFile(&r.recordFile);
  // The import stands at one commit: its note and its accounts' marks go together, so a stop
  // leaves the import to be taken back whole, or standing whole with nothing to fill again.
  if (!r.takenBack) {
    ImportAccountsLeftRemove(r.card.cache(), s.hFolder);
    if (!added.Done(ImportAccountsMarkDrop)) {
      // A note that stayed would take the import back at the next open: it goes now, told.
      if (added.TakeBack() != 0) errorlog("tQIFImport : the take back is left to the account's next open");
      Fail(r, Line(kTextEnded, kTextStopped));
    }
  }
  if (!r.failed) ProgressAdd(StrFromTable(kTextImportDone));
}
