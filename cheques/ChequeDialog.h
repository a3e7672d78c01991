#pragma once
// The cheque dialog (template 3068, class "DLG_Cheque"): one queued cheque just before it
// prints - its date and year forms, payee, amount in figures and in words, memo, address
// lines and stub (which items, in which order, how each breaks into lines). The print thread
// fills it, runs it and prints from what it holds after OK; Cancel ends the run.
#include "cheques/ChequeFormats.h"
#include "cheques/shared/ChequeDialogs.h"
#include "platform/gui/window/Window.h"

enum ChequeDialogId : USHORT {
  kChequeTemplate = 3068, kChqNumber = 3069, kChqDate = 3070, kChqYear = 3071, kChqPayeeLabel = 3072,
  kChqPayee = 3067, kChqCurrency = 3073, kChqAmount = 3074, kChqWords = 3075, kChqAddressList = 3076,
  kChqAddress = 3077, kChqMemoLabel = 3078, kChqMemo = 3079, kChqHelp = 3035, kChqStubGroup = 3080,
  kChqStubLines = 3081, kChqFirstItem = 3082, kChqSingleLine = 3090, kChqLinesPer = 3091, kChqApply = 3092,
  kChqLineLength = 3093, kChqItemTexts = 3089, kChqItemOrder = 3094, kChqLinesPerList = 3095,
  kChqLineLengthList = 3096,
};

void ChequeDialogRegister();

// What the caller gives the dialog for one cheque.
struct ChequeFill {
  _QUEUELINE line;
  _REC rec;
  bool recordRead = true;  // false: the record could not be read, the stub has no items
  _DESIGN design;
  String words;           // the amount in words
  FormatIndexes indexes;  // the selections the cheque starts with
  StubSettings stub;      // the stub the cheque starts with
  String stubFont;        // the font of the design's stub field
  HINI hub = 0;           // "qdhub.ini", open: the payee's address
};
// Binds and loads the dialog over owner and fills it (the caller's steps 1 to 5).
bool ChequeDialogOpen(_WINDOW* owner, const ChequeFill& fill);
// It runs and closes as both printers' Cheque dialogs do (ChequeDialogRun, ChequeDialogClose).
// After OK: what the dialog holds, and the selections and stub settings the next cheque
// starts from.
ChequeEntries ChequeDialogEntries();
void ChequeDialogSettings(FormatIndexes* indexes, StubSettings* stub);

// The stub: an item's box clicked (after it was ticked or cleared), one item laid into the
// stub lines, a stub line selected, Apply.
void StubItemClick(short item);
void StubLayItem(const String& text, short item);
void StubSelect();
void StubApplyClick();
