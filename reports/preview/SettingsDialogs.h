#pragma once
// The preview's two look dialogs: Report Settings (title, subtitle, pagination, columns and the
// named settings kept in the report profile) and Adjust (the column widths kept in
// "qdhub.ini"). The preview frame's Settings and Adjust commands run them.
#include "platform/pm/pmwin.h"

MRESULT DLG_SettingsWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT DLG_AdjustWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// What both dialogs do by default: a new size re-lays the controls out, the rest is the
// runtime's default frame processing.
MRESULT LookDialogDefault(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void AdjustTemplateRegister();

// Registers both templates under the library's module and puts both procedures into the
// preview's dialog table (the library's start does it; a test that emptied the table again).
void SettingsDialogsRegister();
