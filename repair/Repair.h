#pragma once
// The data repair program qdrepair: one window with the cards and the accounts that no book
// has open, and the repair of the account the user picks (backup copies of its record
// files, a compacted data file, rebuilt indexes and recalculated balances).
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/gui/core/String.h"
#include "platform/gui/window/Window.h"
#include "platform/pm/pmrich.h"

// ---- The window (template 3000) ----
inline constexpr USHORT kRepairTemplate = 3000;
inline constexpr const char* kRepairClass = "Frame1";
inline constexpr USHORT kRepairTree = 3001;
inline constexpr USHORT kRepairOk = DID_OK;
inline constexpr USHORT kRepairClose = DID_CANCEL;
inline constexpr USHORT kRepairHelp = 3004;
inline constexpr USHORT kRepairBackup = 3005;
inline constexpr USHORT kRepairStatus = 3006;  // the step the repair is at, then what it did
inline constexpr ULONG kRepairHelpPanel = 1273;

inline constexpr const char* kRepairName = "qdrepair";
inline constexpr const char* kRepairTitle = "QD [qdrepair]";

// Language texts.
inline constexpr std::int32_t kTextRepairTitle = 2, kTextOk = 50, kTextHelp = 51, kTextBackup = 68,
                              kTextClose = 70;
// Our own: the refusals and failures that the window tells the user.
inline constexpr std::int32_t kTextBookOpen = 9101, kTextNoDataFile = 9102, kTextCopyFailed = 9103,
                              kTextReorganiseFailed = 9104, kTextBalancesFailed = 9105;
// Our own: the steps the status line shows, and the message that names what was done.
inline constexpr std::int32_t kTextCopying = 9106, kTextRebuilding = 9107, kTextRecalculating = 9108,
                              kTextRepaired = 9109, kTextRebuilt = 9110, kTextRecalculated = 9111,
                              kTextCopiesKept = 9112, kTextNoCopies = 9113;

// A row of the tree: a card (account 0) or one of its accounts. The two numbers are the
// container's two numeric columns, which the tree view does not show.
struct RepairRow {
  RECORDCORE core;
  ULONG card;
  ULONG account;
};

// Program state, one per process.
struct RepairState {
  _WINDOW main;
  HWND help = 0;  // the window's help instance; 0 when none
  std::vector<String> statusShown;  // every text the status line was given, so its steps can be checked
};
RepairState& Repair();

// The program: start, window, run, end. Returns the exit code.
int RepairProgram(int argc, char** argv);

// The window procedure of the repair window and the registration of its template.
MRESULT RepairProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void RepairRegister();

// The fill thread: started at creation; the window may close once it has ended.
void RepairStartFill();
bool RepairFilling();
void tAccountsFill();
// Tests hold the fill after a card's rows are in (called with the card's number); none by
// default.
void RepairSetFillPause(std::function<void(short card)> pause);

// The two numbers of a row, read through the container's numeric columns; 0 for a missing
// row or column.
ULONG RepairRowCard(HWND tree, const RECORDCORE* row);
ULONG RepairRowAccount(HWND tree, const RECORDCORE* row);

// The repair of the selected account (command 1).
void RepairOkClick();

// Keeps a copy of each file of the account's record set beside it ("~" for the first letter
// of the extension). base: "folio.3\12.". A file that does not exist has no copy (an older
// copy of it stays). Either every copy is made, or none of the last repair's copies is
// replaced: on failure the name of the copy that could not be made is returned, else the
// null String, and made (when given) gets the names of the copies made.
String RepairBackupCopies(const String& base, std::vector<String>* made = nullptr);

// The status line's text, shown at once (the repair runs on the window's thread).
void RepairStatus(const String& text);

// The base name of an account's record set: "folio." + card + "\" + account + ".".
String RepairBaseName(short card, short account);
