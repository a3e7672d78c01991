// The account commands: opening an account's book (one book process per account), closing
// books, starting the account editor, the Accounts menu's state and the accounts popup menu,
// the transaction editor for a new record or a statement import, and recalculating an
// account's balances.
#include "common/WinPos.h"
#include "hub/Desk.h"
#include "platform/gui/core/Files.h"
#include "platform/gui/core/RunProgram.h"
#include "platform/wps/Wps.h"
#include "posting/Posting.h"
#include "posting/Settings.h"
#include "shared/profile/Profile.h"
#include "store/AccountSet.h"
#include "store/Balances.h"

namespace {
// Carries out the desk's account commands on lines of the accounts container, whose record cores
// are cast to account items here. Books and the account editor run as separate programs: they get
// card and account numbers on the command line, and a running book is found again by its window
// title. CommandAccount decides which lines a command means, the selected ones or those marked by
// the popup menu, and several commands loop over it. The popup therefore marks its lines and sets
// Desk().bContextSource before it appears.
_ACCOUNTITEM* Line(PRECORDCORE r) { return reinterpret_cast<_ACCOUNTITEM*>(r); }

// A book is asked for: its window when it is up, else the account's object, else the book
// program with the line's identifier, the card and the account. A book that has announced
// itself (in use) but is not yet in the task list (the book announces itself before it
// enters its title there) is on its way up: a second one would open the account twice.
void BookOpen(_ACCOUNTITEM* line, const String& cardName) {
  if (const HWND found = GetHWND(BookTitle(cardName, String(line->name)))) {
    Activate(found);
    return;
  }
  // lStartMark covers the time between the request and the book's announcement, the in-use
  // emphasis the time after it. Without them a second double-click during the start would run a
  // second book.
  if (line->lStartMark != 0 || HasEmphasis(&line->core, CRA_INUSE)) return;
  const HOBJECT object = WinQueryObject(AccountObjectId(static_cast<short>(line->hFolder), static_cast<short>(line->hAccount)));
  // The mark is set before either way of starting, so it holds for the desktop object as well as
  // for the program.
  line->lStartMark = 1;
  // An object that refuses to open is no dead end; the program is then started directly.
  if (object && WinSetObjectData(object, String("OPEN=DEFAULT"))) return;
  const char* program = line->sType == kAccountInvestment ? "qdledgeri.exe" : "qdledger.exe";
  GuiRunProgram(String(program), GuiStr(line->lLineId) + String(" ") + GuiStr(line->hFolder) + String(" ") +
                                     GuiStr(line->hAccount), 2);
}
}  // namespace

// Works as an iterator: null gives the first line, a line gives the next one after it, and null
// comes back at the end. The emphasis is chosen anew at each step, so bContextSource must not
// change during a loop.
_ACCOUNTITEM* CommandAccount(_ACCOUNTITEM* after) {
  const ULONG emphasis = Desk().bContextSource == 1 ? CRA_SOURCE : CRA_SELECTED;
  return Line(FirstWithEmphasis(AccountsCnr(), emphasis, after ? &after->core : nullptr));
}

// Key 1 opens the books of all lines CommandAccount yields, and line then serves just as proof
// that there is one. Any other key opens line alone: with three accounts selected, key 1 asks for
// three books and key 0 for one.
void AccountBooksOpen(_ACCOUNTITEM* line, short key) {
  if (!line) return;
  _CARDITEM* card = SelectedCard();
  const String cardName = card ? String(card->text) : String("");
  if (key != 1) {
    BookOpen(line, cardName);
    return;
  }
  for (_ACCOUNTITEM* l = CommandAccount(); l; l = CommandAccount(l)) BookOpen(l, cardName);
}

void FrameM_AccountAccessClick() {
  if (auto* line = Line(FirstWithEmphasis(AccountsCnr(), CRA_SELECTED))) AccountBooksOpen(line, 1);
}

void FrameM_AccountCloseClick() {
  _CARDITEM* card = SelectedCard();
  const String cardName = card ? String(card->text) : String("");
  for (_ACCOUNTITEM* l = CommandAccount(); l; l = CommandAccount(l)) {
    if (!HasEmphasis(&l->core, CRA_INUSE)) continue;
    // The quit message is posted, so the desk does not wait for a book that still has something to
    // ask or save.
    if (const HWND book = GetHWND(BookTitle(cardName, String(l->name)))) WinPostMsg(book, WM_QUIT, 0, 0);
  }
}

void FrameM_AccountNewClick() {
  _CARDITEM* card = SelectedCard();
  // Account number 0 asks the editor for a new account; without a selected card the card number is
  // 0 as well.
  GuiRunProgram(String("qdaccounts.exe"), GuiStr(card ? card->hFolder : 0) + String(" 0 ") +
                                              GuiStr(Desk().hwndHelp) + String(" 0"), 2);
}

void FrameM_AccountEditClick() {
  // The line is fetched before the source marks are cleared, because CommandAccount may depend on
  // them.
  _ACCOUNTITEM* line = CommandAccount();
  AccountsSourceClear();
  // A number of 0 must not reach the editor, which would take it as a request for a new account.
  if (!line || line->hAccount <= 0) return;
  _CARDITEM* card = SelectedCard();
  GuiRunProgram(String("qdaccounts.exe"), GuiStr(card ? card->hFolder : 0) + String(" ") + GuiStr(line->hAccount) +
                                              String(" ") + GuiStr(Desk().hwndHelp) + String(" 0"), 2);
}

void AccountsMenuInit() {
  static constexpr USHORT kItems[] = {kMenuAccountAccess, kMenuAccountClose, kMenuAccountDelete, kMenuAccountEdit,
                                      kMenuCreateRecord,  kMenuRecalculate,  kMenuImportOfx,     kMenuImportQifStatement,
                                      kMenuExportQif,     kMenuExportCsv};
  auto* first = Line(FirstWithEmphasis(AccountsCnr(), CRA_SELECTED));
  // Everything is switched on again first, as an earlier call may have disabled items for another
  // account. The first selected line then decides for the whole selection: an open book rules out
  // Access and Edit, a closed one Close.
  for (USHORT id : kItems) EnableMenuItem(id, first != nullptr);
  if (!first) return;
  if (HasEmphasis(&first->core, CRA_INUSE)) {
    EnableMenuItem(kMenuAccountAccess, false);
    EnableMenuItem(kMenuAccountEdit, false);
  } else {
    EnableMenuItem(kMenuAccountClose, false);
  }
}

// A null line means the menu was asked for on empty space; the items that need an account are then
// disabled and 3203 becomes the default.
void AccountsContextMenu(_ACCOUNTITEM* line) {
  bool open = false, selected = false;
  if (line) {
    SetEmphasis(AccountsCnr(), &line->core, CRA_SOURCE, true);
    open = HasEmphasis(&line->core, CRA_INUSE);
    selected = HasEmphasis(&line->core, CRA_SELECTED);
  }
  HMODULE module = 0;
  if (DosLoadModule(FileSystemPath("du_vodu.dll").string(), &module) != 0) return;
  const HWND menu = WinLoadMenu(FrameHandle(), module, 3200);
  // The menu window already exists at this point, so the module that held its template can go.
  DosFreeModule(module);
  if (!menu) return;
  auto enable = [&](USHORT id, bool on) {
    // The second parameter is a mask followed by the new value: 0 under MIA_DISABLED enables the
    // item, MIA_DISABLED disables it.
    WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(id, TRUE), MPFROM2SHORT(MIA_DISABLED, on ? 0 : MIA_DISABLED));
  };
  USHORT def = 3203;
  if (line && open) {
    def = 3202;
    enable(3201, false);
    enable(3205, false);
  } else if (line) {
    def = 3201;
    enable(3202, false);
  } else {
    for (USHORT id : {3201, 3202, 3204, 3205, 3206}) enable(id, false);
  }
  // A click on a selected line means the whole selection. With A and B selected, a click on B
  // marks both, a click on C marks C alone.
  if (selected)
    for (PRECORDCORE r = FirstWithEmphasis(AccountsCnr(), CRA_SELECTED); r;
         r = FirstWithEmphasis(AccountsCnr(), CRA_SELECTED, r))
      SetEmphasis(AccountsCnr(), r, CRA_SOURCE, true);
  if (!CardIsOpen(SelectedCard())) enable(3203, false);
  Desk().bContextSource = 1;
  WinSendMsg(menu, MM_SETDEFAULTITEMID, def, 0);
  static constexpr struct { USHORT id; std::int32_t text; const char* suffix; } kItems[] = {
      {3201, 671, "...\tCtrl+A"}, {3202, 908, "\tCtrl+C"}, {3203, 672, "...\tInsert"}, {3204, 63, "...\tDelete"},
      {3205, 906, "..."}, {3206, 676, "..."}, {3100, 456, "...\tAlt+Shift+U"}, {3101, 897, "...\tAlt+Shift+A"},
      {3102, 675, "\tF3"}};
  String used("");
  for (const auto& it : kItems) {
    const String t = TildeIt(it.text, &used) + String(it.suffix);
    // The message is sent, not posted, so t is still alive while the menu reads it.
    WinSendMsg(menu, MM_SETITEMTEXT, it.id, reinterpret_cast<MPARAM>(t.c_str()));
  }
  POINTL at;
  WinQueryPointerPos(HWND_DESKTOP, &at);
  // PU_POSITIONONITEM places the item def under the pointer, so the default has to be settled
  // before this call.
  WinPopupMenu(HWND_DESKTOP, FrameHandle(), menu, at.x, at.y, def,
               PU_POSITIONONITEM | PU_HCONSTRAIN | PU_VCONSTRAIN | PU_SELECTITEM | PU_MOUSEBUTTON1 | PU_KEYBOARD);
}

void DeskTransInvoke(short mode) {
  static constexpr USHORT kItems[] = {kMenuCreateRecord, kMenuImportOfx, kMenuImportQifStatement};
  auto enable = [](bool on) {
    EnableTool(kTbCreateRecord, on);
    for (USHORT id : kItems) EnableMenuItem(id, on);
  };
  // The commands stay off while the transaction editor is being called, so it cannot be started
  // twice. Each way out of the function has to switch them on again.
  enable(false);
  _CARDITEM* card = SelectedCard();
  if (!card) {
    ErrorBox(Text(643), 0, MB_INFORMATION);
    enable(true);
    return;
  }
  _ACCOUNTITEM* line = CommandAccount();
  if (!line) {
    enable(true);
    return;
  }
  TransInvoke(static_cast<short>(card->hFolder), static_cast<short>(line->hAccount), mode, DeskFont(), &Frame(),
              static_cast<std::int32_t>(Desk().hwndHelp), static_cast<std::int32_t>(FrameHandle()));
  enable(true);
  AccountsSourceClear();
}

void DeskSettingsShow() {
  _CARDITEM* card = SelectedCard();
  auto* line = Line(FirstWithEmphasis(AccountsCnr(), CRA_SELECTED));
  // Card and account numbers count from 1; a lower one has no settings to show.
  if (!card || !line || card->hFolder < 1 || line->hAccount < 1) return;
  ExternalTransSettings(static_cast<short>(card->hFolder), static_cast<short>(line->hAccount), DeskFont(),
                        static_cast<std::int32_t>(Desk().hwndHelp));
}

void FrameM_RecalculateClick() {
  _CARDITEM* card = SelectedCard();
  if (!card) {
    ErrorBox(Text(643), 0, MB_INFORMATION);
    return;
  }
  auto* line = Line(FirstWithEmphasis(AccountsCnr(), CRA_SELECTED));
  if (!line) return;
  const HWND book = GetHWND(BookTitle(String(card->text), String(line->name)));
  const auto number = static_cast<short>(card->hFolder);
  const auto account = static_cast<short>(line->hAccount);
  AccountSet set(number, account);
  // The order of the tests matters: the balances are recalculated only in an opened account, and
  // the book is told to reload only after that succeeded. If no book is up, book is 0 and nothing
  // is sent.
  if (set.IsOpen() && RecordUpdateBalance(set.file(), set.info(), set.profile(), number, account) == 0 && book)
    WinSendMsg(book, UM_LEDGER_RELOAD, 0, 0);
  // Closed whatever the result, and before the desk refreshes its own line for the account.
  set.Close();
  // The desk's own line shows the new balance at once.
  FrameAccountsRefresh(number, account);
}
