#pragma once
// The account-type pictures of the installation ("Icons\bank.ico" and its five siblings) and
// the line of an owner-drawn list of accounts that shows one beside the account's name.
#include "platform/gui/core/String.h"
#include "platform/pm/pmwin.h"

// The icon file of account type 0 to 5 (bank, credit card, cash, asset, liability,
// investment); nullptr for any other type.
const char* AccountTypeIconFile(LONG type);

// The line height of an owner-drawn account list: its font's line and 5 pixels (0 when
// the list cannot be measured).
MRESULT AccountListLineMeasure(HWND list);

// One line of an owner-drawn account (or card) list: white ground, the icon file's small
// picture at the left (none when the file is null or missing), the text from an eighth of
// the width, white on dark grey when selected. Clears the item's state so that the list
// draws no highlight of its own, and answers TRUE.
MRESULT AccountListLineDraw(OWNERITEM* item, const String& text, const char* iconFile);
