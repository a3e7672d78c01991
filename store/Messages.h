#pragma once
// The window messages the suite's programs send one another (WM_USER = 0x1000). They carry
// numbers only: card, account, record handle, year, window handle, flags. 0x1015, 0x101E and
// 0x101F are not used; 0x1001 to 0x100C are the runtime's own.
#include "platform/pm/pmwin.h"

constexpr ULONG UM_BOOK_STATE = 0x1014;        // to the desk: the book's desk line, MPFROM2SHORT(state, card)
constexpr ULONG UM_CARD_CLOSE = 0x1016;
constexpr ULONG UM_LEDGER_CHANGED = 0x1017;
constexpr ULONG UM_ACCOUNT_REREAD = 0x1018;
constexpr ULONG UM_ACCOUNTS_REFRESH = 0x1019;  // to the desk: reread a card's balances
constexpr ULONG UM_CHILD_REGISTER = 0x101A;
constexpr ULONG UM_CALC_RESULT = 0x101B;
constexpr ULONG UM_RECORD_MOVED = 0x101C;      // to the book: a rewritten record moved to another year
constexpr ULONG UM_ENTRY_READY = 0x101D;       // to the editor's caller: hand records over now (0, 0)
constexpr ULONG UM_TIMER_ENABLE = 0x1020;      // to the book around a save: mp1 0 off, 1 on
constexpr ULONG UM_BOOK_STATE_ID = 0x1021;     // to the desk: the account, MPFROM2SHORT(state, card)
constexpr ULONG UM_STATUS_TEXT = 0x1022;
constexpr ULONG UM_LEDGER_RELOAD = 0x1023;
constexpr ULONG UM_CHILD_READY = 0x1024;       // to the caller and the desk: MPFROM2SHORT(kind, 1)
constexpr ULONG UM_FLAG_CHOSEN = 0x1025;       // mp1 the flag number (USHORT, 0 none), mp2 0
constexpr ULONG UM_POSTDATE_SET = 0x1026;
constexpr ULONG UM_COLOURS_CHANGED = 0x1027;   // both 0: reread "Colours2"
constexpr ULONG UM_ACCOUNT_SAVED = 0x1028;
constexpr ULONG UM_RESTORE_DONE = 0x1029;     // to the desk: a restore replaced the cards (0, 0)
