#pragma once
// The export of a card to one QIF file: the file being written, what the passes share, and
// the section writers in the order the export thread calls them.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/core/Files.h"
#include "platform/gui/core/Scaled.h"
#include "platform/gui/core/String.h"
#include "shared/amounts/National.h"
#include "shared/profile/Profile.h"
#include "store/TransactionRecord.h"

// The QIF file being written, its one owner. Lines are gathered and written a block at a
// time. The first block that cannot be written (a full disk) ends the writing: every later
// line is dropped, and the export reports the failure instead of its success.
class QifOut {
 public:
  QifOut() = default;
  ~QifOut();
  QifOut(const QifOut&) = delete;
  QifOut& operator=(const QifOut&) = delete;

  int Open(const String& path);  // emptied or created; the file library's result
  // One line, its parts in turn, ended by CR LF.
  void Put(std::string_view head, std::string_view rest = {}, std::string_view tail = {});
  void Put(const String& line) { Put(line.view()); }
  void Put(const char* line) { Put(std::string_view(line)); }
  bool ok() const { return result_ == kFileOk; }
  // Writes what is gathered and closes the file: the first failure of a block or of the
  // close itself, else kFileOk.
  int Close();

 private:
  void Flush();
  GuiFile* file_ = nullptr;
  int result_ = kFileOk;
  std::string pending_;
};

// What the passes of one export share: the file, the card profile cache (opened by the
// first record-store call, closed at the end) and the card and account of the process.
struct ExportRun {
  QifOut out;
  ProfileHandle card;
  short hFolder = 0;
  short hAccount = 0;
  // Names read once per run: every record asks for its category, class and code again.
  std::map<std::int32_t, String> categories, classes, codes;
  // The "[" account "]" texts of transfers, read once a register from the table of account
  // names, written at the run's first register.
  std::map<short, String> transfers;
  bool namesWritten = false;
  // The transactions written so far, over every register of the run (the counter's value).
  std::int32_t exported = 0;
  // The names of the accounts whose registers were written, in order.
  std::vector<String> written;
};

// The amount as the file shows it: the signed amount text in the file's one form, with the
// sign turned for a credit-card or liability account unless Reverse amounts is checked (read
// at each call).
String QifAmountOf(const Scaled& stored, short accountType);
// An amount in the file's one form (budgets, a credit limit); signMode as ScaledToDollar's.
String QifAmountText(const Scaled& amount, std::int16_t signMode);
// Whether the account's amounts are turned: a trip to the window, so read once a register.
bool QifAmountTurned(short accountType);
// The texts of QifAmountOf (turned or not), of a record's stored amount and of QifDateText,
// appended to the line being put together; nat is QifAmountForm(), asked once a register.
void QifAmountAppend(std::string& out, const Scaled& amount, bool turned, const NationalSettings& nat);
void QifRecordAmountAppend(std::string& out, const _REC& r, bool turned, const NationalSettings& nat);
void QifDateAppend(std::string& out, short year, short month, short day);

void _ExportPosts(ExportRun& run);
void _ExportDesigns(ExportRun& run);
void _ExportClasses(ExportRun& run);
void _ExportCats(ExportRun& run);
void _ExportAccountList(ExportRun& run);
// The register of run.hAccount.
void _ExportRecs(ExportRun& run);
// The register of every account of the export (Convert().exportAccounts) in turn, each named
// in the list as it is written, then one line naming every account written; run.hAccount is
// left on the last (the memorized pass takes its signs from it, as the import does).
void _ExportRegisters(ExportRun& run);
void _ExportMems(ExportRun& run);

// The trimmed name of a code (empty when it cannot be read or is marked deleted), and the
// "/" + class name a class adds to an "L" text (empty likewise).
const String& ExportCodeName(ExportRun& run, std::int32_t hCode);
const String& ExportClassText(ExportRun& run, std::int32_t hClass);
// The trimmed full name of a category; empty when it cannot be read or is marked deleted.
const String& ExportCategoryName(ExportRun& run, std::int32_t hCat);
