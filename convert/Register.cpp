// The register section of a QIF file: its transactions, with their split lines, written into
// the section's account through the importer's record writer.
#include <cstring>
#include <utility>
#include <vector>

#include "convert/Convert.h"
#include "platform/gui/window/guikit.h"
#include "convert/Import.h"
#include "convert/QifForm.h"
#include "convert/RecordWriting.h"
#include "posting/settings/Imports.h"
#include "posting/settings/QifFormat.h"
#include "platform/gui/core/Scaled.h"
#include "store/ErrorLog.h"
#include "store/LanguageText.h"
#include "store/RecordSupport.h"

namespace {

enum RegisterText : std::int32_t {
  kTextWriteStop = 80, kTextParentStop = 82, kTextNotRead = 90, kTextTransactions = 103, kTextImportEnded = 756,
  kTextCancelled = 760, kTextNotWritten = 773, kTextParentFailed = 787, kTextSplitFailed = 788, kTextSplitBox = 810,
  kTextLine = 2781, kTextUndated = 9307, kTextBadNumber = 9308,
};
constexpr ULONG kHelpWrite = 5006, kHelpSplit = 5008;

// The register ends at the next section header, and at an account block of its own: an
// "!Account" line never becomes a transaction of this one.
bool RegisterEnds(const std::string& line) {
  return QifSectionEnds(line) || (line.size() == 8 && QifStartsWith(line, "!ACCOUNT"));
}

// The next field line of the register from line *next on, as the section reading gives it.
bool RegisterLineAt(const std::vector<std::string>& lines, std::size_t* next, char* letter, std::string* value) {
  while (*next < lines.size()) {
    std::string line = QifTrim(lines[*next]);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ++*next;
    if (line.empty()) continue;
    if (RegisterEnds(line)) return false;
    *letter = line[0] >= 'a' && line[0] <= 'z' ? static_cast<char>(line[0] - 'a' + 'A') : line[0];
    *value = line.substr(1);
    return true;
  }
  return false;
}

bool RegisterLine(QifFile& file, char* letter, std::string* value) {
  return RegisterLineAt(file.lines, &file.next, letter, value);
}

}  // namespace

void _ImportClearRecord(_REC* r) {
  r->lhRec = r->lhParent = 0;
  r->sYear = r->sMonth = r->sDay = 0;
  r->lCheq = r->hCode = 0;
  RecSetText(r->szPayee, "");
  RecSetText(r->szMemo, "");
  RecSetText(r->szAmount, "0");
  r->hCat = r->hClass = 0;
  r->hLinkAcct = 0;
  r->lhLink = 0;
  r->bSplit = r->bCleared = r->bTax = r->bDeleted = r->bVoid = 0;
  r->hPost = 0;
}

namespace {

struct Register {
  QifFile& file;
  _ACCOUNT* account;
  short sectionType;
  short* recordFile;
  ProfileCache* profile;
  short* runAccount;
  std::int32_t written = 0;
  std::int32_t lastHandle = 0;
  bool postdated = false, deleted = false;
  bool fields = false;  // the transaction being read has a field line
  _REC rec;
  bool splitting = false;  // the Splitting light: on from the first split transaction to the end
};

// Every transaction written is counted; the window is given the count at the counter's pace
// (a trip to the window thread, waited for, a transaction held the import to its painting).
void CounterShow(const Register& g) {
  ProgressCount(g.written);
  if (RegisterCountSeen()) RegisterCountSeen()(g.written);
}

bool AskGoOn(std::int32_t text) {
  return WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), StrFromTable(text).c_str(), "Quondar", kHelpWrite,
                       MB_YESNO | MB_WARNING | MB_HELP | MB_MOVEABLE) == MBID_YES;
}

// The payee's void and deleted prefixes set the record's marks; the payee without them.
std::string PayeeMarksRead(_REC& rec, bool deleted, const std::string& value) {
  const char* prefixes[] = {"VOIDDELETED:", "VOID:", "DELETED:"};
  if (QifStartsWith(value, prefixes[0])) {
    if (deleted) rec.bDeleted = rec.bVoid = 1;
    return value.substr(12);
  }
  if (QifStartsWith(value, prefixes[1])) {
    rec.bVoid = 1;
    return value.substr(5);
  }
  if (QifStartsWith(value, prefixes[2])) {
    if (deleted) rec.bDeleted = 1;
    return value.substr(8);
  }
  return value;
}

// What the register holds, checked in the chosen date order before anything is written:
// every transaction dated, and possible dates, cheque numbers and amounts only. A file that
// would be read as other values is refused whole, never imported half-way. The refusal names
// the file's line. *earliest gets the earliest date the register writes (0 when none).
bool RegisterReadable(const std::vector<std::string>& lines, std::size_t next, std::int32_t* earliest = nullptr) {
  char letter = 0;
  std::string value;
  bool fields = false, dated = false;
  std::size_t first = 0;
  int splits = 0;  // split lines of the transaction being read
  const auto refuse = [](std::int32_t text, std::size_t line) {
    WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP),
                  (StrFromTable(text) + String(". ") + StrFromTable(kTextLine) + String(" ") +
                   GuiStr(static_cast<std::int32_t>(line)) + String("."))
                      .c_str(),
                  "Quondar", kHelpWrite, MB_OK | MB_ERROR | MB_HELP | MB_MOVEABLE);
    ProgressAdd(StrFromTable(kTextWrong) + String(": ") + StrFromTable(text) + String(" (") +
                StrFromTable(kTextLine) + String(" ") + GuiStr(static_cast<std::int32_t>(line)) + String(")"));
    return false;
  };
  if (earliest) *earliest = 0;
  while (RegisterLineAt(lines, &next, &letter, &value)) {
    const std::size_t line = next;  // the 1-based number of the line just read
    if (letter == '^') {
      if (fields && !dated) return refuse(kTextUndated, first);
      fields = dated = false;
      splits = 0;
      continue;
    }
    if (QifTrim(value).empty() && letter != 'S') continue;
    if (!fields) first = line;
    fields = true;
    if (letter == 'S') ++splits;
    if (letter == 'D') {
      _REC probe;
      if (_ImportGetDate(String(value), &probe) != 0) return false;
      dated = true;
      // The split reader takes the lines after a transaction's first split line as its own.
      const std::int32_t date = probe.sYear * 10000 + probe.sMonth * 100 + probe.sDay;
      if (earliest && splits == 0 && (*earliest == 0 || date < *earliest)) *earliest = date;
    } else if (letter == 'N') {
      std::int32_t cheque = 0;
      const QifNumber read = QifNumberRead(value, &cheque);
      if (read == QifNumber::kNotANumber || read == QifNumber::kTooLarge) return refuse(kTextBadNumber, line);
    } else if (letter == 'T' || letter == '$') {
      Scaled amount;
      if (const QifAmount read = ImportAmountRead(String(value), &amount); read != QifAmount::kRead)
        return refuse(ImportAmountRefusalText(read), line);
    }
  }
  // A transaction the file ends in is written when it has split lines: dated too.
  if (fields && !dated) return refuse(kTextUndated, first);
  return true;
}

void PayeeRead(Register& g, const std::string& value) {
  RecSetText(g.rec.szPayee, String(PayeeMarksRead(g.rec, g.deleted, value)));
}

void ClearedRead(Register& g, const std::string& value) {
  std::string v = QifTrim(value);
  for (char& c : v) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
  if (v == "XT") g.rec.bCleared = g.rec.bTax = 1;
  else if (v == "T") g.rec.bTax = 1;
  else g.rec.bCleared = 1;
}

// A split line's own lines: its payee and its tax mark, which QIF's split groups lack.
void SplitOwnLine(_REC& split, const std::string& value) {
  switch (QifOwnTag(value)) {
    case kQifOwnPayee: RecSetText(split.szPayee, String(QifOwnValue(value))); break;
    case kQifOwnTax: split.bTax = 1; break;
    default: break;
  }
}

// Takes back what a transaction with split lines wrote when one of its lines failed: no
// parent may promise split lines it lacks.
void SplitTransactionRemove(short file, const std::vector<std::int32_t>& handles) { QIFRecordsRemove(file, handles); }

short SplitLineWrite(Register& g, _REC& split, const String& pending, std::vector<std::int32_t>& written) {
  split.lhRec = 0;
  if (const short r = _ImportGetCategory(pending, g.written, &split, 0, g.profile); r != 0) {
    SplitTransactionRemove(*g.recordFile, written);
    return r;
  }
  if (const short r = QIFRecordWrite(*g.recordFile, *g.profile, &split, g.account, &g.lastHandle); r != 0) {
    errorlog(String("_QIFImportDoSplits : QIFRecordWrite = ") + GuiStr(r));
    ProgressAdd(StrFromTable(kTextWrong) + String(": ") + StrFromTable(kTextSplitFailed));
    WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), StrFromTable(kTextSplitBox).c_str(), "Quondar", kHelpSplit,
                  MB_OK | MB_ERROR | MB_HELP | MB_MOVEABLE);
    SplitTransactionRemove(*g.recordFile, written);
    return 1;
  }
  written.push_back(split.lhRec);
  split.lhRec = split.hCat = split.hClass = 0;
  split.hLinkAcct = 0;
  split.lhLink = 0;
  split.bTax = 0;
  RecSetText(split.szMemo, "");
  RecSetText(split.szPayee, "");
  RecSetText(split.szAmount, "0");
  return 0;
}

void SkipTransaction(QifFile& file) {
  char letter = 0;
  std::string value;
  while (RegisterLine(file, &letter, &value))
    if (letter == '^') return;
}

short ParentFailed(Register& g, short r) {
  errorlog(String("_ImportDoSplits : QIFRecordWrite = ") + GuiStr(r));
  ProgressAdd(StrFromTable(kTextWrong) + String(": ") + StrFromTable(kTextParentFailed));
  if (!AskGoOn(kTextParentStop)) {
    ProgressAdd(StrFromTable(kTextImportEnded) + String(": ") + StrFromTable(kTextCancelled));
    return 1;
  }
  SkipTransaction(g.file);
  return 0;
}

// The user names the account at the first "^" when the file named none.
short AccountChoice(Register& g) {
  ConvertState& s = Convert();
  const short chosen = IntoAccountChoose(g.profile);
  if (chosen <= 0) return -1;
  g.account->hAccount = chosen;
  if (const short r = AccountRead(g.profile, s.hFolder, g.account); r != 0) {
    errorlog(String("_QIFImportRegister : AccountRead = ") + GuiStr(r));
    ProgressAdd(StrFromTable(kTextNotRead));
    return r;
  }
  // The amount read before the account was known takes the sign rule now; it is already in
  // smallest units, so it is turned, never read again.
  const short type = g.account->sType;
  if (s.QIFAccountType == 0 && QifAmountsTurned(type, OptionChecked(kOptReverse)))
    RecSetAmount(g.rec.szAmount, -RecAmount(g.rec));
  s.QIFAccountType = type;
  g.rec.hAccount = g.account->hAccount;
  *g.runAccount = g.account->hAccount;
  QIFRecordCloseFile(g.recordFile);
  if (QIFRecordOpenFile(g.recordFile, g.profile, s.hFolder, g.account->hAccount) != 0) {
    errorlog(String("_QIFImportRegister : QIFRecordOpenFile (selected account) == ") + GuiStr(*g.recordFile));
    return -1;
  }
  return 0;
}

// Before a transaction's first write: its account known (the user's choice when the file
// named none) and that account's set open.
short AccountReady(Register& g) {
  if (g.account->hAccount < 1 && g.rec.hAccount < 1)
    if (const short r = AccountChoice(g); r != 0) return r;
  if (*g.recordFile == 0 && QIFRecordOpenFile(g.recordFile, g.profile, Convert().hFolder, *g.runAccount) != 0) {
    errorlog(String("_QIFImportRegister : QIFRecordOpenFile (new account) == ") + GuiStr(*g.recordFile));
    return -1;
  }
  if (g.account->hAccount == 0) g.account->hAccount = g.rec.hAccount;
  if (g.rec.hAccount == 0) g.rec.hAccount = g.account->hAccount;
  return 0;
}

// The parent with the fields read so far, then each split group up to the transaction's
// "^" as a record of its own under the parent's handle.
short _QIFImportDoSplits(const String& value, Register& g) {
  if (const short r = AccountReady(g); r != 0) return r;
  g.rec.bSplit = 1;
  g.rec.lhRec = 0;
  if (const short r = QIFRecordWrite(*g.recordFile, *g.profile, &g.rec, g.account, &g.lastHandle); r != 0)
    return ParentFailed(g, r);
  std::vector<std::int32_t> written{g.rec.lhRec};
  g.written += 1;
  CounterShow(g);
  _REC split;
  split.hAccount = g.rec.hAccount;
  split.sYear = g.rec.sYear, split.sMonth = g.rec.sMonth, split.sDay = g.rec.sDay;
  std::memcpy(split.szAmount, g.rec.szAmount, sizeof split.szAmount);
  split.lhParent = g.rec.lhRec;
  String pending = value;
  char letter = 0;
  std::string line;
  while (RegisterLine(g.file, &letter, &line)) {
    if (letter == '^') break;
    if (letter == '$') {
      if (_ImportGetAmount(String(line), &split) != 0) {
        SplitTransactionRemove(*g.recordFile, written);
        return -1;
      }
    } else if (letter == 'E') {
      RecSetText(split.szMemo, String(line));
    } else if (letter == kQifOwnLine) {
      SplitOwnLine(split, line);
    } else if (letter == 'S') {
      if (const short r = SplitLineWrite(g, split, pending, written); r != 0) return r;
      pending = String(line);
    }
  }
  return SplitLineWrite(g, split, pending, written);
}

// "^": the transaction is written.
short TransactionEnd(Register& g) {
  // A "^" with nothing before it (an empty register's end) is no transaction.
  if (!g.fields) return 0;
  g.fields = false;
  if (const short r = AccountReady(g); r != 0) return r;
  g.rec.lhRec = 0;
  g.rec.bSplit = 0;
  if (const short r = QIFRecordWrite(*g.recordFile, *g.profile, &g.rec, g.account, &g.lastHandle); r != 0) {
    errorlog(String("_QIFImportRegister : QIFRecordWrite = ") + GuiStr(r));
    ProgressAdd(StrFromTable(kTextTransactions) + String(": ") + StrFromTable(kTextNotWritten));
    if (!AskGoOn(kTextWriteStop)) return 1;
  }
  g.written += 1;
  CounterShow(g);
  _ImportClearRecord(&g.rec);
  return 0;
}

short FieldRead(Register& g, char letter, const std::string& value) {
  const String v(value);
  switch (letter) {
    case 'D': return _ImportGetDate(v, &g.rec);
    case 'T': return _ImportGetAmount(v, &g.rec);
    case 'C': ClearedRead(g, value); return 0;
    case 'N': _ImportGetNumber(QifTrim(value), &g.rec, g.profile); return 0;
    case 'P': PayeeRead(g, value); return 0;
    case 'O':
      if (g.postdated) g.rec.hPost = GuiVal(v).ToLong();
      return 0;
    case 'L': {
      if (const short r = _ImportGetCategory(v, g.written, &g.rec, g.sectionType, g.profile); r != 0) return r;
      if (*g.runAccount == 0 && g.rec.hAccount > 0) *g.runAccount = g.account->hAccount = g.rec.hAccount;
      return 0;
    }
    case 'M': RecSetText(g.rec.szMemo, v); return 0;
    case kQifOwnLine:
      // The code of a record whose "N" holds its cheque number.
      if (QifOwnTag(value) == kQifOwnCode) _ImportGetCode(String(QifOwnValue(value)), &g.rec, g.profile);
      return 0;
    case 'S': {
      // Each change of the light is a trip to the window thread: once a register.
      if (!g.splitting) Frame()[kSplitting].SetProperty(kPropPressed, 1);
      g.splitting = true;
      const short r = _QIFImportDoSplits(v, g);
      if (r == 0) _ImportClearRecord(&g.rec);
      return r;
    }
    case '^': return TransactionEnd(g);
    default: return 0;
  }
}

}  // namespace

bool QifRegistersReadable(QifFile& file) {
  const ImportReverseHeld reverse;
  std::string word;
  file.readable.clear();
  for (std::size_t at = 0; at < file.lines.size(); ++at) {
    if (!QifRegisterWord(file.lines[at], &word) || QifTypeOfWord(word) < 0) continue;
    std::int32_t earliest = 0;
    if (!RegisterReadable(file.lines, at + 1, &earliest)) {
      file.readable.clear();
      return false;
    }
    file.readable[at + 1] = earliest;
  }
  return true;
}

void ImportRunForget() {
  ImportNamesForget();
  LinkCandidatesForget();
  LinkClaimsForget();
}

std::function<void(std::int32_t)>& RegisterCountSeen() {
  static std::function<void(std::int32_t)> seen;
  return seen;
}

short _QIFImportRegister(QifFile& file, _ACCOUNT* account, short sectionType, short* recordFile, ProfileCache* profile,
                         short* runAccount) {
  Register g{file, account, sectionType, recordFile, profile, runAccount, 0, 0, false, false, false, _REC(), false};
  const ImportReverseHeld reverse;
  g.postdated = OptionChecked(kOptPostdated);
  g.deleted = OptionChecked(kOptDeleted);
  g.rec.hAccount = account->hAccount;
  _ImportClearRecord(&g.rec);
  std::int32_t earliest = 0;
  if (const auto checked = file.readable.find(file.next); checked != file.readable.end())
    earliest = checked->second;
  else if (!RegisterReadable(file.lines, file.next, &earliest))
    return -1;
  QIFRecordExpect(static_cast<short>(earliest / 10000), static_cast<short>(earliest / 100 % 100),
                  static_cast<short>(earliest % 100));
  // What the run looked up belongs to the register before: the lists and accounts may have
  // changed between.
  ImportRunForget();
  short result = 0;
  char letter = 0;
  std::string value;
  while (result == 0 && RegisterLine(file, &letter, &value)) {
    // An "S" without a category still opens a split line: its amount and memo are its own.
    if (letter != '^' && letter != 'S' && QifTrim(value).empty()) continue;
    // The split reader takes the transaction to its "^".
    if (letter == 'S') g.fields = false;
    else if (letter != '^') g.fields = true;
    result = FieldRead(g, letter, value);
  }
  ProgressCountShow();
  QIFRecordRunEnd();
  QIFRecordExpect(0, 0, 0);
  QIFRecordsOwedCommit();
  if (g.splitting) Frame()[kSplitting].SetProperty(kPropPressed, 0);
  if (g.lastHandle >= 1) AccountWrite(profile, Convert().hFolder, account);
  return result;
}
