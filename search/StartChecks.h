#pragma once
// What the find program takes from its command line and from the windows around it before
// its window serves an account: the card and account numbers, the book that started it, and
// the card's password when no book of the account stands open.
#include "platform/gui/core/String.h"
#include "platform/pm/pmwin.h"

class _WINDOW;

// Argument index as a card or account number: 0 when it is missing, below 1 or beyond what
// the record store's short numbers hold (a larger number would wrap to another account).
short NumberArgument(int index);
// Argument index as a window handle: 0 when it is missing or no handle.
HWND HandleArgument(int index);

// The account's book: the given window when the task list shows it under the book's title
// of this card and account, else the window found by that title, else 0. A handle of some
// other window never counts: the registration and the later messages would go astray.
HWND BookOfAccount(HWND given, const String& cardName, const String& accountName);

// True when the window may serve the card: its book is open (the book asked the password),
// or FolderAllowAccess accepts the card's password now.
bool CardAccessAllowed(short card, HWND book, _WINDOW* owner);
