// Focus among the editor's eight entry controls: the highlighting of the focused one, the
// date it gets when empty, its hint, the keys the window handles itself (date stepping,
// Enter, F3, type-ahead in the combination boxes) and the context help.
#include <map>

#include "common/AmountFields.h"
#include "common/Amounts.h"
#include "common/Dates.h"
#include "platform/gui/core/Date.h"
#include "posting/entry/Entry.h"

namespace {

// EFGainedFocus and EntryPreDispatch test idLastFocus with this, so while it holds an id outside
// kEntryFields no text is selected and no key is taken over.
bool IsEntryField(short id) {
  for (USHORT f : kEntryFields)
    if (f == id) return true;
  return false;
}
// These are the same four ids that EntryWatchCombos subclasses; a box added to one list belongs in
// the other too.
bool IsCombo(short id) { return id == kNumber || id == kPayee || id == kCategory || id == kClass; }

// The control id a window stands for: a combination box's own entry part counts as the box.
USHORT OwnId(HWND hwnd) {
  // The walk goes up through the parents until an id falls within kDateLabel to kMemorize. It
  // relies on the dialog's ids forming one run, and on the inner windows of a combination box
  // having ids outside it.
  for (HWND w = hwnd; w != 0 && w != EntryDlg(); w = WinQueryWindow(w, QW_PARENT)) {
    const USHORT id = WinQueryWindowUShort(w, QWS_ID);
    if (id >= kDateLabel && id <= kMemorize) return id;
  }
  // Zero means that no control of the dialog owns the window; HelpPanelOf then falls back on the
  // last focused field.
  return 0;
}

void Hint(const String& text) { SetFieldText(kStatusField, text); }

SHORT FindItem(USHORT box, const String& text, USHORT flags) {
  return static_cast<SHORT>(WinSendDlgItemMsg(EntryDlg(), box, LM_SEARCHSTRING, MPFROM2SHORT(flags, LIT_FIRST),
                                              reinterpret_cast<MPARAM>(text.c_str())));
}

// Prefix mode accepts the first item that begins with the field's text, so "Aut" can select
// "Auto"; the other mode selects only an item equal to the trimmed text. An empty field leaves the
// list's selection as it was.
void SelectMatching(USHORT box, bool prefix) {
  const String text = GuiStrTrim(FieldText(box));
  if (text.IsEmpty()) return;
  const SHORT i = FindItem(box, text, prefix ? LSS_PREFIX : LSS_CASESENSITIVE);
  // The list box reports both "not found" and an error as negative values.
  if (i < 0) return;
  // An exact search must match the whole item, not only its beginning.
  if (!prefix && WinQueryLboxItemString(WinWindowFromID(EntryDlg(), box), i) != text.str()) return;
  WinSendDlgItemMsg(EntryDlg(), box, LM_SELECTITEM, static_cast<MPARAM>(i), TRUE);
}

ULONG HelpPanelOf(USHORT id) {
  switch (id) {
    case kList: return 1039;
    case kDate: return 1040;
    case kNumber: return 1041;
    case kPayee: return 1042;
    case kCredit: return 1043;
    case kDebit: return 1044;
    case kCategory: return 1045;
    case kClass: return 1046;
    case kMemo: return 1047;
    case kSave: return 1325;
    case kAppend: return 1345;
    case kAsSplit: return 1346;
    case kChange: return 1347;
    case kRemove: return 1348;
    case kUpdateLink: return 1053;
    case kTransferCard: return 1054;
    case kPostdate: return 1059;
    case kUseSplitSum: return 1060;
    case kForeign: return 1061;
    case kEditPost: return 1065;
    case kHide: return 1118;
    case kTax: case kDeleted: case kCleared: case kVoided: case kPanelScroll: return 1119;
    default: break;
  }
  // A control without a panel of its own, such as kMemorize, or a focus outside the dialog gets
  // the panel of the combination box last entered, and otherwise the general panel 1038.
  switch (Entry().idLastFocus) {
    case kNumber: return 1041;
    case kPayee: return 1042;
    case kCategory: return 1045;
    case kClass: return 1046;
    default: return 1038;
  }
}

// Type-ahead: the first item after the selected one that begins with the typed text.
bool TypeAhead(USHORT box) {
  const HWND focus = WinQueryFocus(HWND_DESKTOP);
  std::string typed = WinQueryWindowString(focus);
  if (typed.size() > 32) typed.resize(32);
  if (typed.empty()) return false;
  const MRESULT sel = WinSendDlgItemMsg(EntryDlg(), box, EM_QUERYSEL, 0, 0);
  // The caret is read before the text is replaced, because the new selection has to start where
  // the user stopped typing.
  const USHORT caret = SHORT1FROMMP(sel);
  const SHORT current = static_cast<SHORT>(WinSendDlgItemMsg(EntryDlg(), box, LM_QUERYSELECTION, LIT_FIRST, 0));
  // With nothing selected, or the first item, the search starts at the top; with item 3 selected
  // it starts after item 3.
  const SHORT start = current <= 0 ? LIT_FIRST : current;
  const SHORT i = static_cast<SHORT>(WinSendDlgItemMsg(EntryDlg(), box, LM_SEARCHSTRING, MPFROM2SHORT(LSS_PREFIX, start),
                                                       reinterpret_cast<MPARAM>(typed.c_str())));
  if (i < 0) return false;
  std::string item = WinQueryLboxItemString(WinWindowFromID(EntryDlg(), box), i);
  if (item.size() > 32) item.resize(32);
  SetFieldText(box, String(item));
  // Only the completed part is selected, so the next key typed replaces it: with "Re" typed, the
  // caret at 2 and the item "Rent", positions 2 to 4 are selected.
  WinSendDlgItemMsg(EntryDlg(), box, EM_SETSEL, MPFROM2SHORT(caret, static_cast<USHORT>(item.size())), 0);
  return true;
}

// Holds the window procedure each subclassed box had before, keyed by window handle, for
// ComboFocusProc to pass messages on to.
std::map<HWND, PFNWP>& ComboProcs() {
  static std::map<HWND, PFNWP> procs;
  return procs;
}

// The window system tells a combination box itself, not its dialog, when it gains the
// focus: entering one records it, highlights it and drops its list down. The dropped list
// leaves the keyboard with the box's field, so what the user goes on typing lands there.
MRESULT ComboFocusProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const auto it = ComboProcs().find(hwnd);
  const PFNWP previous = it != ComboProcs().end() ? it->second : nullptr;
  // The box's former procedure runs first, so the box has dealt with the focus change itself
  // before its list is dropped down. A box with no recorded procedure gets the default one.
  const MRESULT r = previous ? previous(hwnd, msg, mp1, mp2) : WinDefWindowProc(hwnd, msg, mp1, mp2);
  // On gaining the focus, mp1 is the window that loses it. If that window belongs to the same box,
  // the focus only moved between the box and its entry part, which doesn't count as entering.
  if (msg == WM_FOCUSCHANGE && SHORT1FROMMP(mp2) && EntryDlg() && OwnId(static_cast<HWND>(mp1)) != OwnId(hwnd)) {
    const USHORT id = WinQueryWindowUShort(hwnd, QWS_ID);
    Entry().idLastFocus = static_cast<short>(id);
    EFGainedFocus();
    WinSendMsg(hwnd, CBM_SHOWLIST, static_cast<MPARAM>(TRUE), 0);
  }
  return r;
}

}  // namespace

// Call this once for each newly created dialog. A second call on the same windows would record
// ComboFocusProc as its own predecessor, and every message would then recurse without end.
void EntryWatchCombos() {
  ComboProcs().clear();
  for (USHORT id : {kNumber, kPayee, kCategory, kClass}) {
    const HWND box = WinWindowFromID(EntryDlg(), id);
    ComboProcs()[box] = WinSubclassWindow(box, ComboFocusProc);
  }
}

// Works from idLastFocus, so callers set that first, as ComboFocusProc and EntryFieldFocus do.
// While the dialog is hidden nothing is coloured or filled in.
void EFGainedFocus() {
  EntryModuleData& m = Entry();
  const HWND dlg = EntryDlg();
  if (!dlg || !WinIsWindowVisible(dlg)) return;
  const bool dateHasFocus = OwnId(WinQueryFocus(HWND_DESKTOP)) == kDate;
  for (USHORT id : kEntryFields) FieldColour(id, id == m.idLastFocus ? kWhite : kGrey);
  if (FieldText(kDate).IsEmpty()) {
    // An empty date is taken from the first selected line if there is one, and from today's date
    // otherwise.
    if (_ENTRYLINE* sel = FirstSelected()) {
      _REC rec;
      CNGetLine(sel, &rec);
      SetFieldText(kDate, DateFormat(rec.sYear, rec.sMonth, rec.sDay));
      return;
    }
    const double now = GuiNow();
    SetFieldText(kDate, DateFormat(static_cast<short>(GuiYear(now)), static_cast<short>(GuiMonth(now)),
                                   static_cast<short>(GuiDay(now))));
  }
  // The whole text is selected, so typing replaces it; "Rent" gives the range 0 to 4. The date
  // field is left out while it has the focus.
  if (!dateHasFocus && IsEntryField(m.idLastFocus))
    WinSendDlgItemMsg(dlg, m.idLastFocus, EM_SETSEL, MPFROM2SHORT(0, static_cast<USHORT>(FieldText(m.idLastFocus).Length())), 0);
  switch (m.idLastFocus) {
    case kDate: Hint(EntryText(104)); break;
    case kNumber:
      Hint(EntryText(105));
      // Item 0 of the number list is overwritten with the result of ChequeFindNext, which needs an
      // item to be there already. This comes before SelectMatching so that the match sees the new
      // text.
      if (m.sAccountType == kAccountBank && WinQueryLboxCount(WinWindowFromID(dlg, kNumber)) > 0)
        WinSendDlgItemMsg(dlg, kNumber, LM_SETITEMTEXT, 0, reinterpret_cast<MPARAM>(GuiStr(ChequeFindNext()).c_str()));
      SelectMatching(kNumber, false);
      break;
    case kPayee:
      Hint(m.bRecallShown ? EntryText(106) + " " + EntryText(112) : EntryText(106));
      SelectMatching(kPayee, false);
      break;
    case kCredit: Hint(EntryText(108) + " / " + EntryText(123)); break;
    case kDebit: Hint(EntryText(109) + " / " + EntryText(124)); break;
    case kCategory:
      Hint(EntryText(110));
      SelectMatching(kCategory, true);
      break;
    case kClass:
      Hint(EntryText(114));
      SelectMatching(kClass, false);
      break;
    case kMemo: Hint(EntryText(115)); break;
    default: break;
  }
}

void DateScrUp() {
  _ENTRYLINE* sel = FirstSelected();
  if (sel && !IsTopLine(sel)) return;  // split lines keep their parent's date
  SetFieldText(kDate, DateUp(FieldText(kDate)));
}

// Follows the same rule as DateScrUp: with no line selected the date still steps, but a selected
// split line blocks it.
void DateScrDown() {
  _ENTRYLINE* sel = FirstSelected();
  if (sel && !IsTopLine(sel)) return;
  SetFieldText(kDate, DateDown(FieldText(kDate)));
}

// Any code other than EN_SETFOCUS is treated as leaving the field, so the caller should pass on
// focus changes only.
void EntryFieldFocus(USHORT id, USHORT code) {
  if (code == EN_SETFOCUS) {
    Entry().idLastFocus = static_cast<short>(id);
    EFGainedFocus();
    return;
  }
  FieldColour(id, kGrey);
  // On leaving, an amount is converted to its scaled form and back, which rewrites it in the
  // standard format; a blank field stays blank.
  if (id == kCredit || id == kDebit) {
    const String text = FieldText(id);
    // A text the national settings do not read stays as typed, for Append to refuse.
    if (!GuiStrTrim(text).IsEmpty() && AmountTypedReads(text))
      SetFieldText(id, ScaledToDollar(DollarToScaled(text), kAmountMagnitude));
  }
}

bool EntryPreDispatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT* result) {
  EntryModuleData& m = Entry();
  if (!m.wTransMain.Handle()) return false;
  switch (msg) {
    case WM_HELP: {
      const ULONG panel = HelpPanelOf(OwnId(WinQueryFocus(HWND_DESKTOP)));
      // Without a help window the request is still reported as handled.
      if (m.hwndHelp != 0) WinSendMsg(m.hwndHelp, HM_DISPLAY_HELP, panel, HM_RESOURCEID);
      return true;
    }
    case WM_CHAR: {
      const USHORT flags = SHORT1FROMMP(mp1);
      if (!IsEntryField(m.idLastFocus) || (flags & KC_ALT)) return false;
      if (flags & KC_VIRTUALKEY) {
        // Each key press also brings a key-up message; ignoring that one keeps a single press of
        // Up from stepping the date twice.
        if (flags & KC_KEYUP) return false;
        switch (SHORT2FROMMP(mp2)) {
          case VK_UP:
          case VK_DOWN:
            // In the other fields the arrow keys are left to the control itself.
            if (m.idLastFocus != kDate) return false;
            if (SHORT2FROMMP(mp2) == VK_UP) DateScrUp();
            else DateScrDown();
            return true;
          case VK_ENTER:
          case VK_NEWLINE: {
            if (m.idLastFocus == kMemo) {
              // Enter in the memo field completes the entry: it posts the change command while the
              // kChange button is enabled, and the append command otherwise.
              const bool change = WinIsWindowEnabled(WinWindowFromID(hwnd, kChange)) != 0;
              WinPostMsg(hwnd, WM_COMMAND, change ? kMenuChange : kMenuAppend, MPFROM2SHORT(CMDSRC_OTHER, FALSE));
            } else {
              // In the other fields Enter becomes a posted Tab press. VK_TAB has no case in this
              // switch, so it isn't converted again if it comes back through here.
              WinPostMsg(hwnd, WM_CHAR, MPFROM2SHORT(KC_VIRTUALKEY, 1), MPFROM2SHORT(0, VK_TAB));
            }
            return true;
          }
          case VK_F3:
            MemorizedUndo();
            return true;
          default: return false;
        }
      }
      if (IsCombo(m.idLastFocus) && !(flags & KC_KEYUP)) return TypeAhead(static_cast<USHORT>(m.idLastFocus));
      return false;
    }
    default: return false;
  }
}
