#pragma once
// The export of a card to one QIF file: the file being written, what the passes share, and
// the section writers in the order the export thread calls them.
#include <cstdint>
#include <map>
#include <vector>

#include "platform/gui/core/Files.h"
#include "platform/gui/core/Scaled.h"
#include "platform/gui/core/String.h"
#include "shared/profile/Profile.h"

// The QIF file being written, its one owner. The first line that cannot be written (a full
// disk) ends the writing: every later line is dropped, so the file never holds a record
// with a hole in it, and the export reports the failure instead of its success.
class QifOut {
 public:
  QifOut() = default;
  ~QifOut();
  QifOut(const QifOut&) = delete;
  QifOut& operator=(const QifOut&) = delete;

  int Open(const String& path);  // emptied or created; the file library's result
  void Put(const String& line);  // one line, ended by CR LF
  bool ok() const { return result_ == kFileOk; }
  // Closes the file: the first failure of a line or of the close itself, else kFileOk.
  int Close();

 private:
  GuiFile* file_ = nullptr;
  int result_ = kFileOk;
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
  // The "[" account "]" texts of transfers, read once a register.
  std::map<short, String> transfers;
  // The transactions written so far, over every register of the run (the counter's value).
  std::int32_t exported = 0;
  // The names of the accounts whose registers were written, in order.
  std::vector<String> written;
};

// The amount as the file shows it: the signed amount text, with the sign turned for a
// credit-card or liability account unless Reverse amounts is checked (read at each call).
String QifAmount(const Scaled& stored, short accountType);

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
String ExportCodeName(ExportRun& run, std::int32_t hCode);
String ExportClassText(ExportRun& run, std::int32_t hClass);
// The trimmed full name of a category; empty when it cannot be read or is marked deleted.
String ExportCategoryName(ExportRun& run, std::int32_t hCat);
