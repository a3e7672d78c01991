#pragma once
// The Cheque dialog (template 3056, class "DLG_Cheque"): one queued cheque on a cheque face
// just before it prints - number, date, payee, the forms of the amount in figures and in
// words, the payee's address and the memo. The print thread fills it, runs it and prints
// from what it holds after OK; Cancel ends the run.
#include <vector>

#include "cheques/shared/ChequeDialogs.h"
#include "platform/gui/window/Window.h"

enum ChequeDialogId : USHORT {
  kChequeTemplate = 3056, kChqNumber = 3057, kChqDate = 3058, kChqPayeeLabel = 3059, kChqPayee = 3055,
  kChqCurrency = 3060, kChqAmount = 3061, kChqWords = 3062, kChqAddressList = 3063, kChqAddress = 3064,
  kChqMemoLabel = 3065, kChqMemo = 3066, kChqHelp = 3024,
};

void ChequeDialogRegister();

// What one cheque shows; an index of -1 selects no form and leaves the field empty.
struct ChequeFill {
  String number, date, payee, amount, words, memo;
  short amountIdx = 0, wordsIdx = 0;
  bool address = false;  // the design prints the address
  std::vector<String> addressLines;
};
// Binds and loads the dialog over owner and fills it.
bool ChequeDialogOpen(_WINDOW* owner, const ChequeFill& fill);
// It runs and closes as both printers' Cheque dialogs do (ChequeDialogRun, ChequeDialogClose).
