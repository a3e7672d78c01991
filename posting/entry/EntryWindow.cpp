// The transaction editor window (dialog 3000): its template, menu and accelerators, its
// window procedure with the dispatch table, the frame's own small handlers, the module data
// and the helpers over the list that every handler of the window uses.
#include <algorithm>
#include <cstring>

#include "common/Amounts.h"
#include "common/CommonWindows.h"
#include "common/Dates.h"
#include "platform/gui/core/Date.h"
#include "common/WinPos.h"
#include "posting/entry/Entry.h"
#include "shared/help/HelpHook.h"
#include "store/LanguageText.h"

namespace {

// The code defines the editor window of dialog 3000 and carries its messages to the handlers that
// do the work. EntryRegister hands over the dialog, menu and accelerator templates and has to run
// before the window is loaded from them. EntryWindowProc then offers each message to
// EntryPreDispatch, passes commands to Command and notifications to Control, and leaves the rest
// to the frame's default procedure. Window state lives in the single object behind Entry(), while
// the transaction lines live in the container and are reached by messages. Line pointers therefore
// last only until the container frees the record.
constexpr ULONG kEdit = ES_LEFT | ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP;
constexpr ULONG kCombo = CBS_DROPDOWN | WS_TABSTOP;
constexpr ULONG kLabel = SS_TEXT | DT_LEFT | DT_MNEMONIC;
// A kBox does not change its own tick, so its handler reads the state before the click and sets
// the new one itself. A kAutoBox has already toggled when BN_CLICKED arrives, so its handler reads
// the new state. Swapping the two styles would invert what the handlers see.
constexpr ULONG kBox = BS_CHECKBOX | WS_DISABLED | WS_TABSTOP;
constexpr ULONG kAutoBox = BS_AUTOCHECKBOX | WS_DISABLED | WS_TABSTOP;

// The English texts are the template's defaults; the creation puts the numbered texts in.
// Fields and their buttons come in tab order; each row of the form starts a group.
const DLGTEMPLATE kTemplate = {
    kEntryTemplate, nullptr, "Account Transactions", 0, 0, 344, 262, 0,
    FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER | FCF_MENU | FCF_ACCELTABLE | FCF_MINMAX, "8.Helv",
    {
        {WC_STATIC, kDateLabel, "~1. Date", 4, 240, 60, 8, kLabel},
        {WC_ENTRYFIELD, kDate, "", 4, 226, 58, 10, kEdit | WS_GROUP},
        {WC_BUTTON, kDateButton, "...", 63, 225, 14, 12, BS_PUSHBUTTON | BS_NOPOINTERFOCUS},
        {WC_STATIC, kNumberLabel, "~2. Number", 80, 240, 56, 8, kLabel},
        {WC_COMBOBOX, kNumber, "", 80, 226, 56, 11, kCombo},
        {WC_STATIC, kPayeeLabel, "~3. Payee", 140, 240, 120, 8, kLabel},
        {WC_COMBOBOX, kPayee, "", 140, 226, 200, 11, kCombo},
        {WC_STATIC, kCreditLabel, "~4. Credit", 4, 214, 76, 8, kLabel},
        {WC_ENTRYFIELD, kCredit, "", 4, 200, 62, 10, kEdit | ES_RIGHT | WS_GROUP},
        {WC_BUTTON, kCreditCalc, "=", 67, 199, 12, 12, BS_PUSHBUTTON | BS_NOPOINTERFOCUS},
        {WC_STATIC, kDebitLabel, "~5. Debit", 84, 214, 76, 8, kLabel},
        {WC_ENTRYFIELD, kDebit, "", 84, 200, 62, 10, kEdit | ES_RIGHT},
        {WC_BUTTON, kDebitCalc, "=", 147, 199, 12, 12, BS_PUSHBUTTON | BS_NOPOINTERFOCUS},
        {WC_STATIC, kCategoryLabel, "~6. Category", 164, 214, 96, 8, kLabel},
        {WC_COMBOBOX, kCategory, "", 164, 200, 92, 11, kCombo},
        {WC_BUTTON, kBudget, "B", 257, 199, 12, 12, BS_PUSHBUTTON | BS_NOPOINTERFOCUS | WS_DISABLED},
        {WC_STATIC, kClassLabel, "~7. Class", 272, 214, 68, 8, kLabel},
        {WC_COMBOBOX, kClass, "", 272, 200, 68, 11, kCombo},
        {WC_STATIC, kMemoLabel, "~8. Memo", 4, 188, 96, 8, kLabel},
        {WC_ENTRYFIELD, kMemo, "", 4, 174, 160, 10, kEdit | WS_GROUP},
        {GUI_PICBUTTON, kMemorize, "Memorize", 168, 172, 60, 14, PBS_TWOSTATE | PBS_NOPOINTERFOCUS},
        {WC_STATIC, kPanelFrame, "", 234, 140, 106, 50, SS_GROUPBOX},
        {WC_BUTTON, kPostdate, "Postdate...", 238, 176, 90, 10, kBox | WS_GROUP},
        {WC_BUTTON, kUpdateLink, "Update link", 238, 166, 90, 10, kBox},
        {WC_BUTTON, kUseSplitSum, "Use split sum", 238, 156, 90, 10, kBox},
        {WC_BUTTON, kTax, "Tax", 238, 146, 90, 10, kAutoBox},
        {WC_BUTTON, kHide, "Hide...", 238, 146, 90, 10, kBox},
        {WC_BUTTON, kDeleted, "Deleted", 238, 146, 90, 10, kAutoBox},
        {WC_BUTTON, kCleared, "Cleared", 238, 146, 90, 10, kAutoBox},
        {WC_BUTTON, kVoided, "Voided", 238, 146, 90, 10, kAutoBox},
        {WC_BUTTON, kTransferCard, "ATM transfer...", 238, 146, 90, 10, kBox},
        {WC_SCROLLBAR, kPanelScroll, "", 330, 142, 8, 46, SBS_VERT},
        {WC_BUTTON, kForeign, "Foreign currency...", 4, 156, 100, 13, BS_PUSHBUTTON | WS_DISABLED | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, kEditPost, "Change postdate selection...", 108, 156, 120, 13, BS_PUSHBUTTON | WS_DISABLED | WS_TABSTOP},
        {WC_STATIC, kListLabel, "~9. Transactions", 4, 144, 120, 8, kLabel},
        {GUI_CONTAINER, kList, "", 4, 38, 336, 104,
         CCS_SINGLESEL | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, kSave, "Save", 4, 18, 52, 14, BS_PUSHBUTTON | WS_DISABLED | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, kAppend, "Append", 60, 18, 52, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kAsSplit, "As Split", 116, 18, 52, 14, BS_PUSHBUTTON | WS_DISABLED | WS_TABSTOP},
        {WC_BUTTON, kChange, "Change", 172, 18, 52, 14, BS_PUSHBUTTON | WS_DISABLED | WS_TABSTOP},
        {WC_BUTTON, kRemove, "Remove", 228, 18, 52, 14, BS_PUSHBUTTON | WS_DISABLED | WS_TABSTOP},
        {GUI_STATUSBAR, kStatusBar, "", 0, 0, 344, 12, 0},
        {GUI_STATUSFIELD, kStatusField, "", 2, 1, 340, 10, DT_LEFT},
    }};

using dos::MenuItem;
MenuItem Item(USHORT id, const char* text, bool disabled = false) {
  MenuItem m;
  m.id = id;
  m.text = text;
  if (disabled) m.attribute = MenuItem::kAttrDisabled;
  return m;
}
MenuItem Separator() {
  MenuItem m;
  m.style = MenuItem::kStyleSeparator;
  return m;
}
MenuItem Submenu(USHORT id, const char* text, std::vector<MenuItem> items) {
  MenuItem m = Item(id, text);
  m.style = MenuItem::kStyleText | MenuItem::kStyleSubmenu;
  m.submenu = std::move(items);
  return m;
}

// Save, As Split, Change and Remove start disabled here just as their buttons do in the dialog
// template; code that enables one has to enable the other too. Help has no submenu, so choosing it
// on the bar sends its command directly.
MENUTEMPLATE Menu() {
  return {kEntryTemplate,
          {Submenu(kMenuOptions, "~Options",
                   {Item(kMenuSave, "~Save\tCtrl+S", true), Item(kMenuSettings, "Se~ttings..."), Separator(),
                    Item(kMenuImportOfx, "~Import OFX...\tCtrl+O"), Item(kMenuImportQif, "Import ~QIF...\tCtrl+Q"),
                    Separator(), Item(kMenuCancel, "~Cancel\tEsc")}),
           Submenu(kMenuRecords, "~Records",
                   {Item(kMenuAppend, "~Append\tCtrl+A"), Item(kMenuAsSplit, "As ~Split\tCtrl+T", true), Separator(),
                    Item(kMenuChange, "~Change\tCtrl+C", true), Separator(),
                    Item(kMenuRemove, "~Remove\tCtrl+R", true)}),
           Item(kMenuHelp, "~Help")}};
}

ACCELTEMPLATE Accels() {
  ACCELTEMPLATE t{kEntryTemplate, {}};
  const std::pair<char, USHORT> keys[] = {{'s', kMenuSave},   {'o', kMenuImportOfx}, {'q', kMenuImportQif},
                                          {'a', kMenuAppend}, {'t', kMenuAsSplit},   {'c', kMenuChange},
                                          {'r', kMenuRemove}};
  // Each letter is entered in both cases, because an AF_CHAR accelerator compares the character
  // itself and Shift or Caps Lock changes it. For 's' the second entry is 115 - 97 + 65 = 83,
  // which is 'S'.
  for (auto [k, cmd] : keys) {
    t.accels.push_back({static_cast<USHORT>(AF_CHAR | AF_CONTROL), static_cast<USHORT>(k), cmd});
    t.accels.push_back({static_cast<USHORT>(AF_CHAR | AF_CONTROL), static_cast<USHORT>(k - 'a' + 'A'), cmd});
  }
  t.accels.push_back({AF_VIRTUALKEY, VK_ESC, kMenuCancel});
  return t;
}

// ---- Frame handlers ----

void FrameDestroy() {
  // The module data outlives the window, so what belonged to this account is cleared here.
  // Emptying removedRecords drops deletions that no save has carried out, so they cannot reach the
  // next account opened.
  EntryModuleData& m = Entry();
  m.hFolder = 0;
  m.hAccount = 0;
  m.bEditMode = 0;
  m.removedRecords.clear();
  // The flag is cleared together with the release, so a second pass does not release the hook
  // again.
  if (m.hwndHelp != 0 && m.hookInstalled) {
    WinReleaseHook(GuiAppInfo(), WinQueryQueueHmq(), HK_HELP, HelpHook, 0);
    m.hookInstalled = false;
  }
}

void FrameMove(HWND hwnd) { WinSavePos("wTransMain", hwnd); }

// A count of 0 with no record array means every record, so the whole list is repainted, background
// included.
void FrameActivate() { WinSendMsg(EntryList(), CM_INVALIDATERECORD, 0, MPFROM2SHORT(0, CMA_ERASE)); }

void HelpPanel(ULONG panel) {
  if (Entry().hwndHelp != 0) WinSendMsg(Entry().hwndHelp, HM_DISPLAY_HELP, panel, HM_RESOURCEID);
}

// The calendar opens on the date typed (today when it does not read) and puts the chosen
// day into the field.
void PickDate() {
  short y = 0, mo = 0, d = 0;
  if (DateParse(FieldText(kDate), &y, &mo, &d) != kDateRead || mo < 1 || mo > 12) {
    const double now = GuiNow();
    y = static_cast<short>(GuiYear(now));
    mo = static_cast<short>(GuiMonth(now));
    d = static_cast<short>(GuiDay(now));
  }
  // The three values go in as the day to open on and come back as the day to show. The field is
  // rewritten whatever was done in the calendar, so a date typed in another form comes out as
  // DateFormat writes it.
  CalendarPickDate(&Entry().wTransMain, &y, &mo, &d, static_cast<std::int32_t>(Entry().hwndHelp));
  SetFieldText(kDate, DateFormat(y, mo, d));
}

// A menu item, its accelerator and its button end in the same case, so they cannot drift apart. An
// id without a case does nothing.
void Command(USHORT id) {
  switch (id) {
    case kMenuSave: case kSave: Frame1M_SaveClick(); break;
    case kMenuCancel: Frame1M_CancelClick(); break;
    case kMenuAppend: case kAppend: Frame1M_AppendClick(); break;
    case kMenuAsSplit: case kAsSplit: Frame1M_AsSplitClick(); break;
    case kMenuChange: case kChange: Frame1M_ChangeClick(); break;
    case kMenuRemove: case kRemove: Frame1M_RemoveClick(); break;
    case kMenuHelp: HelpPanel(1038); break;
    case kMenuSettings: SettingsClick(); break;
    case kMenuImportOfx: Frame1M_ImportOFXClick(); break;
    case kMenuImportQif: Frame1M_ImportQIFClick(); break;
    case kDateButton: PickDate(); break;
    case kCreditCalc: CalculatorClick(kCredit); break;
    case kDebitCalc: CalculatorClick(kDebit); break;
    case kEditPost: Frame1PB_EditPostClick(); break;
    case kForeign: Frame1PB_ForeignClick(); break;
    case kBudget: CategoryBudgetClick(); break;
    default: break;
  }
}

// The id is tested before the code because the control classes reuse the same small numbers for
// different notifications. The answer is 0 except for a drag over the list, where the container
// needs the drop reply.
MRESULT Control(USHORT id, USHORT code, MPARAM mp2) {
  switch (id) {
    case kDate: case kCredit: case kDebit: case kMemo:
      if (code == EN_SETFOCUS || code == EN_KILLFOCUS) EntryFieldFocus(id, code);
      break;
    case kNumber: case kPayee: case kCategory: case kClass:
      if (id == kPayee && code == CBN_ENTER) {
        Frame1CB_PayeeEnter();
      } else if (code == CBN_SHOWLIST) {
        // EFGainedFocus is given no id, so the field is recorded in idLastFocus before the call.
        Entry().idLastFocus = static_cast<short>(id);
        EFGainedFocus();
      } else if (id == kCategory && code == CBN_LBSELECT) {
        // The Budget button works only for a category: no selection gives a negative index, and an
        // entry starting with '[' is not counted as one. "Food" enables the button, "[Savings]"
        // disables it.
        const SHORT s = static_cast<SHORT>(WinSendDlgItemMsg(EntryDlg(), kCategory, LM_QUERYSELECTION, LIT_FIRST, 0));
        const bool category = s >= 0 && WinQueryLboxItemString(WinWindowFromID(EntryDlg(), kCategory), s)[0] != '[';
        EnableItem(kBudget, category);
      }
      break;
    case kUpdateLink: if (code == BN_CLICKED) Frame1CB_UpdateLinkClick(); break;
    case kTax: case kCleared: case kVoided:
      if (code == BN_CLICKED || code == BN_DBLCLICKED) LineAttribute(id);
      break;
    case kDeleted: if (code == BN_CLICKED) LineAttribute(id); break;
    case kHide: if (code == BN_CLICKED || code == BN_DBLCLICKED) Frame1CB_HideClick(); break;
    case kPostdate: if (code == BN_CLICKED) Frame1CB_PostdateClick(); break;
    case kTransferCard:
      if (code == BN_CLICKED) {
        // The box's state before the click decides: a ticked box clears the transfer.
        const short before = Check(kTransferCard);
        // The box does not tick itself, so the state that GridCBFolderClick returns has to be set
        // here, also when it equals the old one.
        SetCheck(kTransferCard, GridCBFolderClick(&Entry().wTransMain, before));
      }
      break;
    case kUseSplitSum: if (code == BN_CLICKED) Frame1CB_SplitSumClick(); break;
    case kList:
      if (code == CN_EMPHASIS) {
        auto* ne = reinterpret_cast<NOTIFYRECORDEMPHASIS*>(mp2);
        // The mask tells which emphasis changed, not its new value, so LineSelected is also called
        // for a line that loses the selection. Changes of the cursor alone are passed over. The
        // cast holds because core is the first member of _ENTRYLINE.
        if (ne && ne->pRecord && (ne->fEmphasisMask & CRA_SELECTED))
          LineSelected(reinterpret_cast<_ENTRYLINE*>(ne->pRecord));
      } else if (code == CN_ENTER) {
        auto* ne = reinterpret_cast<NOTIFYRECORDENTER*>(mp2);
        // Enter or a double click away from any record gives a null pRecord, which LineOpen
        // receives as a null line.
        LineOpen(ne ? reinterpret_cast<_ENTRYLINE*>(ne->pRecord) : nullptr);
      } else if (code == CN_HELP) {
        HelpPanel(1039);
      } else if (code == CN_SETFOCUS) {
        // The status field hints at the entry field that has the focus; none has it now.
        SetFieldText(kStatusField, String(""));
      } else if (code == CN_DRAGOVER || code == CN_DRAGAFTER) {
        auto* di = reinterpret_cast<CNRDRAGINFO*>(mp2);
        // This reply must go back through EntryWindowProc to the container, which takes from it
        // whether a drop is allowed; falling through to the 0 at the end would lose it.
        return FrameDragOver(di ? di->pDragInfo : 0);
      } else if (code == CN_DROP) {
        auto* di = reinterpret_cast<CNRDRAGINFO*>(mp2);
        if (di) FrameCNDrop(di->pDragInfo);
      } else if (code == CN_DROPHELP) {
        auto* di = reinterpret_cast<CNRDRAGINFO*>(mp2);
        if (di) FrameDropHelp(di->pDragInfo);
      }
      break;
    case kMemorize:
      if (code == PBN_CLICKED) {
        // The toggle's state is the account's "Memorize" setting.
        const short state = static_cast<short>(WinQueryButtonCheckstate(EntryDlg(), kMemorize));
        ProfileHandle h{kSettingsProfile};
        PrfPutStruct(h.get(), AccountApplication(Entry().hFolder, Entry().hAccount, ".settings"), "Memorize", &state, 2, 1);
        h.Close();
      } else if (code == PBN_POINTEROVER) {
        const bool on = WinQueryButtonCheckstate(EntryDlg(), kMemorize) != 0;
        SetFieldText(kStatusField, EntryText(on ? 155 : 133));
      }
      break;
    default: break;
  }
  return 0;
}

}  // namespace

// ---- Module data and helpers ----

EntryModuleData& Entry() {
  // The object is built at the first call and stays for the life of the process, so a window
  // opened later finds the values of the one before unless they are reset.
  static EntryModuleData m;
  return m;
}

// Resets what one run of the window leaves behind. A panelTop of -1 makes the next PanelLayout
// measure the panel again. nextLineId is left alone here, so this reset does not restart the
// numbering of lines.
void EntryModuleReset() {
  EntryModuleData& m = Entry();
  m.hFolder = m.hAccount = m.bEditMode = 0;
  m.hwndCaller = m.hwndHelp = 0;
  m.TransFont = "8.Helv";
  m.bAsSplitMode = m.bMemRecalled = m.bRecallShown = m.bChangeMode = 0;
  m.idLastFocus = 0;
  m.bImportStop = 0;
  m.ThreadImport = Thread();
  m.removedRecords.clear();
  m.panelTop = -1;
}

// All three templates share the id 3000: FCF_MENU and FCF_ACCELTABLE make the frame look for a
// menu and an accelerator table under its own id.
void EntryRegister(HMODULE module) {
  WinRegisterDlgTemplate(module, kTemplate);
  WinRegisterMenuTemplate(module, Menu());
  WinRegisterAccelTemplate(module, Accels());
}

HWND EntryDlg() { return Entry().wTransMain.Handle(); }
HWND TransEditorWindow() { return EntryDlg(); }
// Asked at every step of a walk over the lines: the binding keeps the list's handle while
// it lives, where a look-up by id passes over every window.
HWND EntryList() { return EntryDlg() ? Entry().wTransMain[kList].Handle() : 0; }
String EntryText(std::int32_t n) { return StrFromTable(n); }
String FieldText(USHORT id) { return String(WinQueryWindowString(WinWindowFromID(EntryDlg(), id))); }
void SetFieldText(USHORT id, const String& text) { WinSetDlgItemText(EntryDlg(), id, text.c_str()); }
void EnableItem(USHORT id, bool on) { WinEnableControl(EntryDlg(), id, on ? TRUE : FALSE); }
void EnableMenuItem(USHORT id, bool on) {
  const HWND menu = WinWindowFromID(EntryDlg(), FID_MENU);
  // The TRUE beside the id makes the menu search its submenus, without which an item below Options
  // or Records would not be found. In the second parameter the first value is the mask and the
  // other the new bits, so 0 clears MIA_DISABLED and touches no other attribute.
  WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(id, TRUE), MPFROM2SHORT(MIA_DISABLED, on ? 0 : MIA_DISABLED));
}
void SetCheck(USHORT id, short state) { WinCheckButton(EntryDlg(), id, static_cast<USHORT>(state)); }
short Check(USHORT id) { return static_cast<short>(WinQueryButtonCheckstate(EntryDlg(), id)); }
void FieldColour(USHORT id, LONG rgb) {
  const ULONG colour = static_cast<ULONG>(rgb);
  WinSetPresParam(WinWindowFromID(EntryDlg(), id), PP_BACKGROUNDCOLOR, sizeof colour, &colour);
}

// The help panel number doubles as the message box's window id, which is what a help hook receives
// when Help is pressed. With 0 the box has no Help button.
ULONG EntryMessage(const String& text, ULONG style, ULONG helpPanel) {
  return WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), text.c_str(), "Quondar", helpPanel,
                       style | MB_MOVEABLE | (helpPanel != 0 ? MB_HELP : 0));
}

// A line is known to callers by the number kept in its record (a long cannot hold a pointer).
_ENTRYLINE* LineOf(std::int32_t line) {
  // Zero stands for no line, matching what LineId gives for a null pointer. A number whose line
  // has been removed gives nullptr, so callers must test the result. Each call walks the whole
  // list, so a loop should keep the pointer instead of looking it up again.
  if (line == 0) return nullptr;
  for (_ENTRYLINE* l : AllLines())
    if (static_cast<std::int32_t>(l->core.hRecord) == line) return l;
  return nullptr;
}
std::int32_t LineId(const _ENTRYLINE* line) { return line ? static_cast<std::int32_t>(line->core.hRecord) : 0; }

namespace {
_ENTRYLINE* Query(const void* base, USHORT cmd, USHORT order = 0) {
  // Without a window the answer is null, which ends the walks built on this before their first
  // step.
  const HWND list = EntryList();
  if (!list) return nullptr;
  MRESULT r = WinSendMsg(list, CM_QUERYRECORD, reinterpret_cast<MPARAM>(base), MPFROM2SHORT(cmd, order));
  return reinterpret_cast<_ENTRYLINE*>(r);
}
}  // namespace

_ENTRYLINE* FirstSelected() {
  const HWND list = EntryList();
  if (!list) return nullptr;
  // The search starts at the first record; as the list is single-selection, the first selected
  // record is the only one.
  return reinterpret_cast<_ENTRYLINE*>(
      WinSendMsg(list, CM_QUERYRECORDEMPHASIS, static_cast<MPARAM>(CMA_FIRST), CRA_SELECTED));
}
_ENTRYLINE* ParentOf(const _ENTRYLINE* line) { return line ? Query(line, CMA_PARENT, CMA_ITEMORDER) : nullptr; }
_ENTRYLINE* FirstChild(const _ENTRYLINE* line) { return line ? Query(line, CMA_FIRSTCHILD) : nullptr; }
_ENTRYLINE* NextSibling(const _ENTRYLINE* line) { return line ? Query(line, CMA_NEXT) : nullptr; }
_ENTRYLINE* FirstTop() { return Query(nullptr, CMA_FIRST); }

// Collects each top line followed by its split lines, going two levels deep: A with splits a1 and
// a2, then B, gives A, a1, a2, B. The vector is a snapshot, so lines may be removed while it is
// walked, but the pointers of removed lines and of their splits must not be used again.
std::vector<_ENTRYLINE*> AllLines() {
  std::vector<_ENTRYLINE*> out;
  for (_ENTRYLINE* t = FirstTop(); t; t = NextSibling(t)) {
    out.push_back(t);
    for (_ENTRYLINE* s = FirstChild(t); s; s = NextSibling(s)) out.push_back(s);
  }
  return out;
}
// Split lines count too, and every call walks the list: a line with two splits and one plain line
// make 4.
int LineCount() { return static_cast<int>(AllLines().size()); }

void RemoveLine(_ENTRYLINE* line) {
  if (!line) return;
  // The container frees a record's children with it.
  RECORDCORE* r = &line->core;
  // The message expects an array of record pointers, so the address of r serves as an array of
  // one. Afterwards line and its split lines are freed memory.
  WinSendMsg(EntryList(), CM_REMOVERECORD, reinterpret_cast<MPARAM>(&r), MPFROM2SHORT(1, CMA_FREE | CMA_INVALIDATE));
}

void RemoveLines(const std::vector<_ENTRYLINE*>& lines) {
  // A removal's count is a USHORT: a longer run goes over in parts.
  constexpr std::size_t kMost = 0xFFFF;
  std::vector<RECORDCORE*> cores;
  // With 70000 lines the first message takes 65535 and the second 4465. An empty vector sends
  // nothing, which matters because a count of 0 would remove every record.
  for (std::size_t at = 0; at < lines.size(); at += kMost) {
    cores.clear();
    for (std::size_t i = at; i < std::min(lines.size(), at + kMost); ++i) cores.push_back(&lines[i]->core);
    WinSendMsg(EntryList(), CM_REMOVERECORD, reinterpret_cast<MPARAM>(cores.data()),
               MPFROM2SHORT(static_cast<USHORT>(cores.size()), CMA_FREE | CMA_INVALIDATE));
  }
}

void RemoveAllLines() {
  // Here the count of 0 is meant: it removes and frees all records, so no line pointer kept from
  // before may be used.
  if (EntryList() && FirstTop()) WinSendMsg(EntryList(), CM_REMOVERECORD, 0, MPFROM2SHORT(0, CMA_FREE | CMA_INVALIDATE));
}

void RedrawList() {
  if (EntryList()) WinSendMsg(EntryList(), CM_INVALIDATERECORD, 0, MPFROM2SHORT(0, CMA_TEXTCHANGED));
}

void SelectLine(_ENTRYLINE* line, bool on) {
  // A real change of selection makes the container send CN_EMPHASIS, so LineSelected can run
  // before this call returns.
  if (line) WinSendMsg(EntryList(), CM_SETRECORDEMPHASIS, reinterpret_cast<MPARAM>(line), MPFROM2SHORT(on ? TRUE : FALSE, CRA_SELECTED));
}

// Both tests are needed: a line may stand at the top level of the list and still carry the number
// of a parent record in lhParent, and then it does not count as a top line.
bool IsTopLine(const _ENTRYLINE* line) { return line && ParentOf(line) == nullptr && line->lhParent == 0; }

void SetFixed(char* field, std::size_t size, const String& text) {
  // Clearing the whole field supplies the terminating zero, as the copy below writes at most size
  // - 1 bytes and no terminator. The size must be at least 1, and a field of 33 holds 32 bytes of
  // text.
  std::memset(field, 0, size);
  std::string t = text.str();
  if (t.size() > size - 1) {
    // t[n] is the first byte to be dropped; if it continues a UTF-8 character, the cut moves back
    // to where that character starts. With size 4 and "abéd", n starts at 3 on the second byte of
    // é, goes to 2, and "ab" is kept.
    std::size_t n = size - 1;
    while (n > 0 && (static_cast<unsigned char>(t[n]) & 0xC0) == 0x80) --n;  // no cut inside a character
    t.resize(n);
  }
  std::memcpy(field, t.data(), t.size());
}

String LineAmountText(const _ENTRYLINE* line) { return GuiStrTrim(String(line->amount)); }

// Takes the shown text apart at its tabs and puts it together again with the new amount. Only the
// text changes: the stored amount is left as it was, and the caller has to redraw the list.
void SetLineAmountPart(_ENTRYLINE* line, const Scaled& amount) {
  String date, number, payee, old;
  ParseEntryText(String(line->text), &date, &number, &payee, &old);
  const String shown = ScaledToDollar(amount, kAmountSigned);
  SetFixed(line->text, sizeof line->text, date + "\t" + number + "\t" + payee + "\t" + shown);
  // Both pointers lead into the record's own buffer, so they stay good exactly as long as the
  // record does.
  line->core.pszTree = line->core.pszIcon = line->text;
  // The width is counted in characters and only grows here, so a shorter amount does not narrow
  // the column other lines need.
  Entry().cxAmountColumn = std::max<short>(Entry().cxAmountColumn, static_cast<short>(shown.Length()));
}

// ---- Window procedure ----

MRESULT EntryWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  MRESULT result = 0;
  // EntryPreDispatch sees every message first, even those of creation; when it returns true, its
  // result is the answer and nothing below runs.
  if (EntryPreDispatch(hwnd, msg, mp1, mp2, &result)) return result;
  EntryModuleData& m = Entry();
  if (msg == GUI_QUERY_WINDOW) return reinterpret_cast<MRESULT>(&m.wTransMain);
  if (msg == GUI_CREATE) {
    FrameCreate(hwnd);
    return 0;
  }
  // The handlers below find their controls through wTransMain, so until it has a handle messages
  // take the default way. The window query and GUI_CREATE are answered above this test because
  // they come before that point.
  if (m.wTransMain.Handle() == 0) return GuiDefFrameProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_COMMAND:
      Command(SHORT1FROMMP(mp1));
      return 0;
    case WM_CONTROL: {
      if (!GuiEventLoop(msg)) return GuiDefFrameProc(hwnd, msg, mp1, mp2);
      // The result is held in r so that the closing GuiEventLoop(0) runs before the return;
      // returning Control's result directly would leave the opening call unpaired.
      const MRESULT r = Control(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), mp2);
      GuiEventLoop(0);
      return r;
    }
    case WM_WINDOWPOSCHANGED: {
      const auto* swp = reinterpret_cast<const SWP*>(mp1);
      // Only a change of size is broadcast to the children, not a plain move; default processing
      // follows in both cases.
      if (swp && (swp->fl & SWP_SIZE)) GuiBroadcastMsg(hwnd, GUI_SIZE, 0, 0);
      break;
    }
    case UM_IMPORT_LINES: {
      auto* recs = reinterpret_cast<std::vector<_REC>*>(mp2);
      // The names live on this stack frame for one batch. The vector belongs to the sending
      // thread, so the message must be sent, not posted, to keep it alive until the count is
      // returned.
      EntryModuleData::LineNames names;
      m.lineNames = &names;
      const ULONG added = recs ? CNShowNewLines(*recs) : 0;
      // Cleared before the block ends, since names is destroyed there and a later line would
      // otherwise read through a dead pointer.
      m.lineNames = nullptr;
      return static_cast<MRESULT>(added);
    }
    case WM_CLOSE:
      // The title bar's close is the close command: it asks about unsaved lines and waits
      // for a running import like Cancel.
      Frame1M_CancelClick();
      return 0;
    case WM_DESTROY: FrameDestroy(); break;
    case WM_ACTIVATE: if (SHORT1FROMMP(mp1)) FrameActivate(); break;
    case WM_MOVE: FrameMove(hwnd); break;
    case WM_VSCROLL:
      if (SHORT1FROMMP(mp1) == kPanelScroll) PanelScroll(SHORT2FROMMP(mp2));
      break;
    case WM_DRAWITEM:
      // A nonzero answer tells the container that the item has been drawn; zero leaves the drawing
      // to it.
      if (SHORT1FROMMP(mp1) == kList) return LineDraw(reinterpret_cast<OWNERITEM*>(mp2));
      if (SHORT1FROMMP(mp1) == kMemorize) {
        // Only the focus outline is claimed, so that none is drawn.
        const auto* item = reinterpret_cast<const OWNERITEM*>(mp2);
        return item && item->idItem == PBD_FOCUSFRAME ? 1 : 0;
      }
      break;
    case WM_BUTTON1UP:
      // The casts restore the sign: a pointer slightly outside the window gives negative
      // coordinates, and -5 would otherwise arrive as 65531.
      EntryPointerHit(static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1)));
      break;
    case GUI_THREAD_ENDED:
      EntryThreadEnded(Thread::FromMP(mp1));
      return 0;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

// The check-box panel shows four of its nine boxes at a time, from the scroll position on,
// one under the other, the first in the place of the first box.
void PanelLayout(short position) {
  // The order of this table is the scroll order. Position 0 shows entries 0 to 3, and position 5
  // is the last that still fills all four places, with entries 5 to 8.
  static constexpr USHORT kBoxes[] = {kPostdate, kUpdateLink, kUseSplitSum, kTax, kHide,
                                      kDeleted,  kCleared,    kVoided,      kTransferCard};
  const HWND dlg = EntryDlg();
  SWP first{};
  WinQueryWindowPos(WinWindowFromID(dlg, kPostdate), &first);
  // Measured once and then kept, so repeated scrolling starts from the same height each time.
  if (Entry().panelTop < 0) Entry().panelTop = first.y;
  LONG y = Entry().panelTop;
  for (int i = 0; i < 9; ++i) {
    const HWND box = WinWindowFromID(dlg, kBoxes[i]);
    const bool shown = i >= position && i < position + 4;
    if (shown) {
      SWP swp{};
      WinQueryWindowPos(box, &swp);
      // Window coordinates grow upwards, so going down the panel means subtracting the box's own
      // height. With the top at 100, boxes 10 high and position 2, entries 2 to 5 stand at 100,
      // 90, 80 and 70.
      if (i > position) y -= swp.cy;
      WinSetWindowPos(box, 0, first.x, y, first.cx, swp.cy, SWP_MOVE | SWP_SIZE);
    }
    WinShowWindow(box, shown ? TRUE : FALSE);
  }
}

void PanelScroll(USHORT command) {
  const HWND dlg = EntryDlg();
  const SHORT p = static_cast<SHORT>(WinSendDlgItemMsg(dlg, kPanelScroll, SBM_QUERYPOS, 0, 0));
  const MRESULT range = WinSendDlgItemMsg(dlg, kPanelScroll, SBM_QUERYRANGE, 0, 0);
  const SHORT upper = static_cast<SHORT>(SHORT2FROMMP(range));
  SHORT next = p;
  switch (command) {
    case SB_LINEDOWN:
      if (p + 1 > upper) return;
      next = static_cast<SHORT>(p + 1);
      break;
    case SB_LINEUP:
      if (p <= 0) return;
      next = static_cast<SHORT>(p - 1);
      break;
    // Paging has three stops: the start, 3 and the upper limit. With a limit of 5, paging down
    // goes 0, 3, 5 and paging up 5, 3, 0, so neighbouring pages overlap and no box is skipped.
    case SB_PAGEDOWN: next = p != 0 ? upper : 3; break;
    case SB_PAGEUP: next = p == upper ? 3 : 0; break;
    // Keeps the position just read from the bar and only lays the panel out again. Other commands,
    // such as tracking during a drag, return without moving anything.
    case SB_SLIDERPOSITION: break;
    default: return;
  }
  // The scroll bar reports line and page commands but leaves its slider where it is, so the owner
  // has to set the position.
  WinSendDlgItemMsg(dlg, kPanelScroll, SBM_SETPOS, static_cast<MPARAM>(next), 0);
  PanelLayout(next);
}

// Tax, Deleted, Cleared and Voided set the selected line's attribute; saving stores it.
void LineAttribute(USHORT id) {
  _ENTRYLINE* line = FirstSelected();
  if (!line) return;
  // These four are automatic boxes, so the state read is the one after the click. Anything other
  // than a plain tick is stored as 0.
  const LONG state = Check(id) == 1 ? 1 : 0;
  switch (id) {
    case kTax: line->bTax = state; break;
    case kDeleted: line->bDeleted = state; break;
    case kCleared: line->bCleared = state; break;
    case kVoided: line->bVoid = state; break;
    default: return;
  }
  RedrawList();
}

// Hiding asks for a key and keeps minus it in the line; showing again needs the same key.
void Frame1CB_HideClick() {
  _ENTRYLINE* line = FirstSelected();
  if (!line) return;
  EntryModuleData& m = Entry();
  // The Hide box does not toggle itself, so this is its state before the click, and it keeps that
  // state unless one of the branches sets a new one.
  if (Check(kHide) != 1) {
    const short key = RecordLock(&m.wTransMain, static_cast<std::int32_t>(m.hwndHelp));
    // A result of -1 or above leaves the line visible and the box unticked. A result of -1234 is
    // stored in bHidden as it is.
    if (key < -1) {
      SetCheck(kHide, 1);
      line->bHidden = key;
    }
  } else {
    const short key = RecordUnlock(&m.wTransMain, static_cast<std::int32_t>(m.hwndHelp));
    // The unlock result is compared in the same negative form as stored: -1234 matches -1234 and 0
    // then marks the line as shown. Any other result gives the message, and the line stays hidden
    // under its old key.
    if (key == line->bHidden) {
      SetCheck(kHide, 0);
      line->bHidden = 0;
    } else {
      EntryMessage(EntryText(919), MB_OK | MB_ERROR, 0);
    }
  }
  RedrawList();
}
