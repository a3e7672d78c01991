#pragma once
// The transaction library (qdposting): the transaction editor window and the services the
// programs that show records call to open it, hand records to it and read its lines.
//
// Public API: this header. The editor's own window code lives in posting/entry/.
#include <cstdint>

#include "platform/gui/core/String.h"
#include "platform/pm/pmwin.h"
#include "store/TransactionRecord.h"
#include "store/Messages.h"

class _WINDOW;

inline constexpr const char* kPostingLibraryName = "qdposting";

constexpr USHORT kChildKindEntry = 1;  // the kind of UM_CHILD_READY the editor posts

// Modes of TransInvoke.
enum TransMode : short {
  kTransNew = 0,
  kTransEdit = 1,
  kTransImportOfx = 2,
  kTransImportQif = 3,
};

// The library's start: registers its templates and sets its module data to their start
// values. Recorded with GuiRecordDLL when the library loads; the entry points make sure of
// it themselves.
void PostingStart();

// Opens the editor for a card's account in the calling process (0), or raises the open one
// (1; then UM_ENTRY_READY goes to the caller only when card and account both match and the
// mode asks for records). 1 as well when the card or the account is refused.
short TransInvoke(short card, short account, short mode, const String& font, _WINDOW* owner,
                  std::int32_t helpInstance, std::int32_t callerWindow);
// The card and account the open editor serves (0 and 0 when none).
void TransInvokedBy(short* card, short* account);
// Reads a record with its split lines into the open editor. 0 done; 1 another card or
// account than the editor's, or record files that cannot be opened; else RecordRead's code.
short RecordReceiveEdit(short card, short account, std::int32_t record);

// Editor lines (a line is a container record of the editor's list, as a long).
std::int32_t CNShowData(std::int32_t parentLine, std::int32_t line, _REC* rec);
void CNGetData(std::int32_t line, _REC* rec);
void ParseEntryText(const String& text, String* first, String* second, String* third, String* last);
struct _LBITEMS {
  String first, second;
};
void ParseSubItemText1d0(const String& text, _LBITEMS* items);

// Entry field focus.
void EFGainedFocus();
void DateScrUp();
void DateScrDown();

// Cheque numbers: the next one to propose, and marking one as used after a save.
std::int32_t ChequeFindNext();
short ChequeMarkUsed(short card, short account, std::int32_t cheque);

// Pick lists of the card (item handle = the record's handle).
void CodesReadList(_WINDOW* list, short deleted);
void ClassesReadList(_WINDOW* list, short deleted);
void AccountsReadList(_WINDOW* list, short card, short brackets);
void MemorizedReadList(_WINDOW* list, short deletedOnly, short withSplits);
void CategoriesReadList(_WINDOW* list, short type, short clear, short deleted, short withType, short options);
// Refills the open editor's payee list after memorized transactions changed elsewhere.
void MemorizedRereadList(short card);

// Memorizing a line just entered under its payee (memorize: the Memorize toggle's state;
// the profile handle cache stays open for the caller), and undoing a recall (F3).
void MemorizeTransaction(std::int32_t line, std::int32_t* profile, short memorize);
void MemorizedUndo();

// Transfers to another card's account: the choice of card and account for the selected
// line (1 chosen, 0 not; clear non-zero takes the choice back), and the mirror written
// there after the line was saved (0 done or nothing to do, else RecordWrite's result).
struct _ACCOUNT;
short GridCBFolderClick(_WINDOW* owner, short clear);
short TransferRecord(std::int32_t line, _ACCOUNT* account, _REC* record);

// Rewrites every record of the editor's card that refers to an item: kind 0 a code, 2 a
// class, 3 a postdated item; clear non-zero removes the reference. 0 done, 1 a write failed.
short ItemUpdateRecords(std::int32_t item, short kind, short clear);

// The record lock key: minus the three-digit key given, 0 when cancelled.
short RecordLock(_WINDOW* owner, std::int32_t helpWindow);
short RecordUnlock(_WINDOW* owner, std::int32_t helpWindow);

// The editor's window (0 while none is open).
HWND TransEditorWindow();
