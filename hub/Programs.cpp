// Starting the suite's other programs: a window already up is activated, else the program's
// desktop object is opened, else its file is started. Also the Window menu of open suite
// windows and the tool bar hints.
#include "hub/Desk.h"
#include "platform/dos/Sleep.h"
#include "platform/gui/core/Files.h"
#include "platform/gui/core/RunProgram.h"
#include "platform/wps/Wps.h"
#include "shared/profile/Profile.h"

namespace {

constexpr std::int32_t kTextBackup = 237, kTextCalculator = 456, kTextGraphs = 458, kTextCalendar = 897,
                       kTextConverter = 803, kTextDesk = 19, kTextReports = 268, kTextNoCard = 637,
                       kTextCardNotOpen = 638, kTextNoAccount = 650, kTextNetWorthHint = 618,
                       kTextCreateRecord = 617, kTextBudgets = 620;

// Builds the window title by which the programs find each other, such as "QD [Calendar]".
// WindowMenuFill looks for the same "QD [" prefix, so the two must change together.
String Title(std::int32_t text) { return String("QD [") + Text(text) + String("]"); }

// A space is added only once there is text before it. An empty last item therefore leaves a
// trailing space: "7", "1", "0" and "" give "7 1 0 ".
String Join(std::initializer_list<String> items) {
  String out("");
  for (const String& s : items) out += (out.IsEmpty() ? String("") : String(" ")) + s;
  return out;
}

// Graphs and budgets are switched together because both run the same charts program.
void GraphControls(bool on) {
  EnableTool(kTbGraphs, on);
  EnableTool(kTbBudgets, on);
  EnableMenuItem(kMenuGraphs, on);
  EnableMenuItem(kMenuBudgets, on);
}

}  // namespace

// The zero position and size are ignored, as neither SWP_MOVE nor SWP_SIZE is given. SWP_RESTORE
// brings back a minimized window.
void Activate(HWND window) {
  WinSetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_RESTORE | SWP_ACTIVATE | SWP_SHOW | SWP_ZORDER);
}

// Tries three ways in turn and stops at the first that works. A null objectId skips the desktop
// object. The setup string must carry OPEN=DEFAULT, for it is the setting of that string that
// opens the object.
void StartPattern(const String& title, bool focusOnly, const char* objectId, const String& setup,
                  const char* program, const String& arguments) {
  if (const HWND found = GetHWND(title)) {
    if (focusOnly) WinSetFocus(HWND_DESKTOP, found);
    else Activate(found);
    return;
  }
  if (objectId) {
    const HOBJECT object = WinQueryObject(String(objectId));
    if (object && WinSetObjectData(object, setup)) return;
  }
  GuiRunProgram(String(program), arguments, 2);
}

// The button and menu item are disabled first, so a second click cannot start another backup. They
// are enabled again here only if the window was already up or the start failed; after a successful
// start this function leaves them disabled.
void DeskBackupStart() {
  EnableTool(kTbBackup, false);
  EnableMenuItem(kMenuArchives, false);
  if (const HWND found = GetHWND(Title(kTextBackup))) {
    Activate(found);
    EnableTool(kTbBackup, true);
    EnableMenuItem(kMenuArchives, true);
    return;
  }
  const HOBJECT object = WinQueryObject(String("<QDYEARFILES322>"));
  if (object && WinSetObjectData(object, String("OPEN=DEFAULT;PARAMETERS=") + DeskFont())) return;
  if (GuiRunProgram(String("archives.exe"), DeskFont(), 2) == -1) {
    EnableTool(kTbBackup, true);
    EnableMenuItem(kMenuArchives, true);
  }
}

void DeskCalculatorShow() {
  StartPattern(Title(kTextCalculator), false, "<QDABACUS322>", String("OPEN=DEFAULT"), "qdabacus.exe", String(""));
}

void DeskCalendarShow() {
  StartPattern(Title(kTextCalendar), false, "<QDREMINDERS322>", String("OPEN=DEFAULT;PARAMETERS=") + DeskFont(),
               "qdreminders.exe", DeskFont());
}

// Hands the converter a list of the selected card's accounts in qdconvert.ini. A converter window
// already up gets the focus before anything is written, so its file is not replaced while it runs.
void DeskQifImportStart() {
  if (const HWND found = GetHWND(Title(kTextConverter))) {
    WinSetFocus(HWND_DESKTOP, found);
    return;
  }
  _CARDITEM* card = SelectedCard();
  if (!card) {
    ErrorBox(Text(kTextNoCard));
    return;
  }
  if (!CardIsOpen(card)) {
    ErrorBox(Text(kTextCardNotOpen));
    return;
  }
  // The old file is removed so that accounts of an earlier card or since deleted do not remain in
  // the list.
  if (FileExists(String("qdconvert.ini"))) FileRemove(String("qdconvert.ini"));
  ProfileHandle hIni{String("qdconvert.ini")};
  for (PRECORDCORE r = FirstRecord(AccountsCnr()); r; r = NextRecord(AccountsCnr(), r)) {
    auto* line = reinterpret_cast<_ACCOUNTITEM*>(r);
    // The container can hold lines of other cards, and those are left out.
    if (line->hFolder != static_cast<LONG>(card->hFolder)) continue;
    const String app = GuiStrUpper(String(line->name));
    const short folder = static_cast<short>(line->hFolder), account = static_cast<short>(line->hAccount);
    // Each account is entered both ways, by name and by number. "Cash", number 3 on card 2, gives
    // section CASH with hFolder 2 and hAccount 3, and section 3 with xref "Cash". The numbers are
    // stored as shorts, so a reader must use the same size.
    PrfPutStruct(hIni.get(), app, "hFolder", &folder, sizeof folder, 1);
    PrfPutStruct(hIni.get(), app, "hAccount", &account, sizeof account, 1);
    const String name[1] = {String(line->name)};
    PrfPutString(hIni.get(), GuiStr(account), "xref", name, 1);
  }
  // Closed before the start, so that this program no longer holds the file when the converter
  // opens it.
  hIni.Close();
  // The second argument chooses the direction, 1 for import and 2 for export. Import passes 0 in
  // the place of the account list.
  GuiRunProgram(String("qdconvert.exe"), Join({GuiStr(card->hFolder), String("1"), String("0"), DeskFont()}), 2);
}

void DeskQifExportStart() {
  if (const HWND found = GetHWND(Title(kTextConverter))) {
    WinSetFocus(HWND_DESKTOP, found);
    return;
  }
  _ACCOUNTITEM* first = CommandAccount();
  if (!first) {
    ErrorBox(Text(kTextNoAccount));
    return;
  }
  // Every marked account goes into the one file, joined by "," in the converter's account
  // argument: a card is exported whole in one step.
  String accounts = GuiStr(first->hAccount);
  // Each call continues from the account before it until null is returned. Accounts 3, 5 and 8
  // become "3,5,8", without spaces, so that they remain one argument.
  for (_ACCOUNTITEM* l = CommandAccount(first); l; l = CommandAccount(l))
    accounts = accounts + String(",") + GuiStr(l->hAccount);
  _CARDITEM* card = SelectedCard();
  GuiRunProgram(String("qdconvert.exe"), Join({GuiStr(card ? card->hFolder : 0), String("2"), accounts, DeskFont()}), 2);
}

namespace {
// Starts the charts program for the selected card, provided access to it is allowed. The account
// argument is 0 when no account is selected. Mode 1 is budgets; DeskGraphsShow passes 0 in the
// same place.
void ChartsStart(short mode) {
  _CARDITEM* card = SelectedCard();
  _FOLDER folder;
  if (!card || CardAllowAccess(card, &folder) != 0) return;
  auto* line = reinterpret_cast<_ACCOUNTITEM*>(FirstWithEmphasis(AccountsCnr(), CRA_SELECTED));
  GuiRunProgram(String("qdcharts.exe"),
                Join({GuiStr(card->hFolder), GuiStr(line ? line->hAccount : 0), GuiStr(mode)}), 2);
  // The wait blocks the caller for three seconds, which keeps the graph controls disabled while
  // the new window comes up.
  DosSleep(3000);
}
}  // namespace

// Every path runs through to the last line, so the controls come back even when no card is
// selected or access is refused.
void DeskGraphsShow() {
  GraphControls(false);
  _CARDITEM* card = SelectedCard();
  _FOLDER folder;
  if (card && CardAllowAccess(card, &folder) == 0) {
    if (const HWND found = GetHWND(Title(kTextGraphs))) Activate(found);
    else {
      auto* line = reinterpret_cast<_ACCOUNTITEM*>(FirstWithEmphasis(AccountsCnr(), CRA_SELECTED));
      GuiRunProgram(String("qdcharts.exe"),
                    Join({GuiStr(card->hFolder), GuiStr(line ? line->hAccount : 0), String("0")}), 2);
      DosSleep(3000);
    }
  }
  GraphControls(true);
}

// Looks for the same title as the graphs, since both share one charts window. If that window is up
// it only gets the focus, and no mode is passed to it.
void DeskBudgetsShow() {
  GraphControls(false);
  if (const HWND found = GetHWND(Title(kTextGraphs))) WinSetFocus(HWND_DESKTOP, found);
  else ChartsStart(1);
  GraphControls(true);
}

// Rebuilds the list of open suite windows from the system's switch list. A null menu means the
// frame's own menu.
void WindowMenuFill(HWND menu) {
  if (!menu) menu = WinWindowFromID(FrameHandle(), FID_MENU);
  // The entire id range is deleted first, so entries of windows closed since the last call do not
  // stay behind.
  for (USHORT id = kWindowListFirst; id <= kWindowListLast; ++id)
    WinSendMsg(menu, MM_DELETEITEM, MPFROM2SHORT(id, TRUE), 0);
  MENUITEM sub;
  HWND target = menu;
  // If the Window item has no submenu, the entries go straight into the menu that was passed.
  if (WinSendMsg(menu, MM_QUERYITEM, MPFROM2SHORT(kMenuWindow, TRUE), reinterpret_cast<MPARAM>(&sub)) && sub.hwndSubMenu)
    target = sub.hwndSubMenu;
  const String own = Title(kTextDesk);
  USHORT next = kWindowListFirst;
  for (const SWITCHENTRY& e : WinQuerySwitchList()) {
    // The id range limits the list, and windows beyond it are not shown. Skipped titles use up no
    // id, because next advances only on insertion.
    if (next > kWindowListLast) break;
    if (e.title.compare(0, 4, "QD [") != 0 || GuiStrTrim(String(e.title)) == own) continue;
    MENUITEM item;
    item.iPosition = static_cast<SHORT>(MIT_END);
    item.afStyle = MIS_TEXT;
    item.id = next++;
    WinSendMsg(target, MM_INSERTITEM, reinterpret_cast<MPARAM>(&item), reinterpret_cast<MPARAM>(e.title.c_str()));
  }
}

// The item's text is the only link back to the window, so the title is looked up again at the
// click. If the window has closed meanwhile, nothing happens.
void WindowMenuSelect(USHORT id) {
  char text[128] = {0};
  WinSendMsg(WinWindowFromID(FrameHandle(), FID_MENU), MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof text),
             reinterpret_cast<MPARAM>(text));
  if (text[0] == 0) return;
  if (const HWND found = GetHWND(String(text))) Activate(found);
}

void ToolbarHintShow(USHORT button) {
  String hint;
  switch (button) {
    case kTbCalculator: hint = Text(kTextCalculator) + String("..."); break;
    case kTbCalendar: hint = Text(kTextCalendar) + String("..."); break;
    case kTbNetWorth: hint = Text(kTextNetWorthHint); break;
    case kTbReports: hint = Text(kTextReports) + String("..."); break;
    case kTbGraphs: hint = Text(kTextGraphs) + String("..."); break;
    case kTbBackup: hint = Text(kTextBackup) + String("..."); break;
    case kTbCreateRecord: hint = Text(kTextCreateRecord) + String("..."); break;
    case kTbBudgets: hint = Text(kTextBudgets) + String("..."); break;
    // The details button shows its own hint, so it returns before SetField would overwrite the
    // field with an empty text.
    case kTbDetails: DetailsViewHintShow(); return;
    default: return;
  }
  SetField(kFieldProduct, hint);
}
