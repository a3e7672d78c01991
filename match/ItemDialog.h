#pragma once
// The credit and debit entry dialog (template 3032): one statement item added or changed,
// stored at once in "qdrec.ini" and listed in the reconcile window's list 3005.
#include "platform/gui/window/Window.h"

enum RecItemId : USHORT {
  kRecItem = 3032,
  kItemAddButton = DID_OK, kItemCloseButton = DID_CANCEL,
  kDescLabel = 3033, kDescription = 3034, kCodeLabel = 3035, kCode = 3036, kCatLabel = 3037,
  kCategory = 3038, kAmountLabel = 3039, kAmount = 3040, kItemHelp = 3042, kItemNumber = 3043,
  kTypeGroup = 3044, kCredit = 3045, kDebit = 3046,
};
// Texts the dialog shows and asks by number.
enum RecItemText : std::int32_t {
  kTextType = 3, kTextAdd = 62, kTextChange = 60, kTextClose = 70, kTextHelp = 51,
  kTextCredit = 108, kTextDebit = 109, kTextDescription = 292, kTextCode = 291,
  kTextCategory = 110, kTextAmount = 372, kTextBracketed = 189, kTextIncomeQuestion = 536,
};

_WINDOW& DLG_RecItem();
void RecItemTemplateRegister();
MRESULT DLG_RecItemProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void DLG_RecItemCreate();
void DLG_RecItemM_AddClick();
void DLG_RecItemMemRecall();
void DLG_RecItemAddEnable();
// Runs the dialog for new items (number 0) or for the item of list 3005 with that number;
// false when the item to change cannot be read (the dialog is then not opened).
bool RecItemRun(LONG number);
