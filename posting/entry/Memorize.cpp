// Memorizing an entered line under its payee, and the question (dialog 3129) whether the
// payee's memorized split lines are added to it.
#include "common/WinPos.h"
#include "posting/Settings.h"
#include "posting/entry/Entry.h"
#include "store/Accounts.h"
#include "store/Memorized.h"
#include "store/RecordSupport.h"

namespace {

// Stores an entered line as its payee's memorized transaction and settles what happens to split
// lines memorized there before. MemorizeTransaction looks the payee up and, if it has splits, runs
// the dialog through AskAboutSplits; the answer 0 adds them to the line, 2 deletes them from the
// profile and 3 does neither. Writing the transaction comes last, and a new payee is then put into
// the payee box. The caller's profile cache is used for each lookup and change.
constexpr USHORT kMemSplitsTemplate = 3129;
constexpr USHORT kQuestionIcon = 3020, kQuestion = 3130, kEditSettings = 3131, kMemHandle = kMemSplitsHandleField,
                 kDeleteSplits = 3048;

// The texts here are defaults: AskAboutSplits replaces the question and the button labels before
// the dialog runs.
const DLGTEMPLATE kMemSplitsDialog = {
    kMemSplitsTemplate, "8.Helv", "Quondar", 0, 0, 197, 55, 0, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, nullptr,
    {
        {WC_STATIC, kQuestionIcon, "#12", 6, 28, 20, 20, SS_SYSICON},
        {WC_STATIC, kQuestion, "This memorized transaction contains splits. Add also?", 32, 22, 159, 28,
         SS_TEXT | DT_LEFT | DT_WORDBREAK},
        {WC_ENTRYFIELD, kMemHandle, "0", 0, 0, 4, 4, ES_LEFT | WS_HIDE},
        {WC_BUTTON, DID_OK, "Add", 6, 4, 44, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, kEditSettings, "Edit...", 54, 4, 44, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kDeleteSplits, "Delete", 102, 4, 44, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, DID_CANCEL, "Cancel", 150, 4, 44, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

_WINDOW g_memSplits;

MRESULT DLG_MemSplitsProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_WINDOWPOSCHANGED: {
      auto* swp = reinterpret_cast<SWP*>(mp1);
      // A change of size is passed on to the controls; a mere move is not.
      if (swp && (swp->fl & SWP_SIZE)) GuiBroadcastMsg(hwnd, GUI_SIZE, 0, 0);
      break;
    }
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case DID_OK: g_memSplits.Dismiss(0); break;
        case kDeleteSplits: g_memSplits.Dismiss(2); break;
        case DID_CANCEL: g_memSplits.Dismiss(3); break;
        case kEditSettings:
          // The question stays open; the notebook finds the memorized transaction by field 3132.
          if (StartSettings()) WinEnableControl(hwnd, kEditSettings, FALSE);
          break;
        default: break;
      }
      return 0;
    case WM_CLOSE: g_memSplits.Dismiss(3); return 0;
    case WM_CHAR:
      if (GuiTabbing(hwnd, msg, mp1, mp2)) return 1;
      break;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

LONG AskAboutSplits(std::int32_t handle) {
  g_memSplits.Set(nullptr, kMemSplitsTemplate, "Dialog", DLG_MemSplitsProc, WinModuleHandle(kPostingLibraryName));
  // A dialog that cannot be loaded counts as Cancel, so no splits are added or deleted without an
  // answer.
  if (!g_memSplits.Load(&Entry().wTransMain)) return 3;
  WinCentreOn(EntryDlg(), g_memSplits.Handle());
  const HWND dlg = g_memSplits.Handle();
  // Nothing of this field is visible; it only carries the handle, and has to be filled before the
  // dialog runs and Edit can be pressed.
  WinSetDlgItemText(dlg, kMemHandle, GuiStr(handle).c_str());
  WinSetDlgItemText(dlg, kQuestion, EntryText(206).c_str());
  String used("");
  WinSetDlgItemText(dlg, DID_CANCEL, TildeIt(52, &used).c_str());
  WinSetDlgItemText(dlg, kDeleteSplits, TildeIt(63, &used).c_str());
  WinSetDlgItemText(dlg, DID_OK, TildeIt(62, &used).c_str());
  WinSetDlgItemText(dlg, kEditSettings, (TildeIt(442, &used) + "...").c_str());
  // Edit starts disabled if the settings are already open; otherwise it is disabled once a click
  // has started them.
  if (SettingsNotebookRunning() || SettingsFrameWindow() != 0) WinEnableControl(dlg, kEditSettings, FALSE);
  WinAlarm(HWND_DESKTOP, 1);  // the note tone
  const LONG r = g_memSplits.Process();
  g_memSplits.Unload();
  return r;
}

bool HasSplits(ProfileCache* profile, std::int32_t handle) {
  _MEMORIZED split;
  short started = 0;
  String keys;
  // The first step of the walk is enough to know whether there is a split at all.
  return MemsListSplits(profile, Entry().hFolder, handle, &split, &started, &keys) == 0;
}

// Each memorized split not marked deleted becomes a line under the given one and takes over its
// date. If a line cannot be made the walk ends, and those already added stay.
void AddSplits(_ENTRYLINE* line, ProfileCache* profile, std::int32_t handle) {
  EntryModuleData& m = Entry();
  _MEMORIZED split;
  short started = 0;
  String keys;
  const std::int32_t lineId = LineId(line);
  while (MemsListSplits(profile, m.hFolder, handle, &split, &started, &keys) == 0) {
    if (split.bDeleted) continue;
    _REC rec;
    rec.hAccount = m.hAccount;
    rec.sYear = static_cast<short>(line->date.year);
    rec.sMonth = static_cast<short>(line->date.month);
    rec.sDay = static_cast<short>(line->date.day);
    // A split line carries no cheque number: the cheque's is its transaction's (a split
    // memorized with one, or as "the next cheque", would give the line a cheque of its own).
    rec.lCheq = 0;
    rec.hCode = split.hCode;
    RecSetText(rec.szPayee, GuiStrTrim(split.szMem));
    RecSetAmount(rec.szAmount, split.iAmount);
    rec.hCat = split.hCat;
    rec.hLinkAcct = split.hLinkAcct;
    rec.hClass = split.hClass;
    RecSetText(rec.szMemo, GuiStrTrim(split.szMemo));
    _ENTRYLINE* added = LineOf(CNShowData(lineId, 0, &rec));
    if (!added) break;
    // Zero marks the line as having no stored record yet.
    added->lhRec = 0;
    added->hLinkAcct = split.hLinkAcct;
    // A split that transfers to another account is marked for a link update from the start.
    added->bUpdateLink = split.hLinkAcct > 0 ? 1 : 0;
  }
}

}  // namespace

void MemSplitsRegister(HMODULE module) { WinRegisterDlgTemplate(module, kMemSplitsDialog); }

HWND MemSplitsQuestion() { return g_memSplits.Handle(); }

// A payee without a memorized transaction is always memorized; the Memorize toggle decides
// whether an existing one takes over the line's values.
void MemorizeTransaction(std::int32_t lineId, ProfileCache* profile, short memorize) {
  EntryModuleData& m = Entry();
  _ENTRYLINE* line = LineOf(lineId);
  if (!line) return;
  const String payee = GuiStrTrim(String(line->payee));
  if (payee.IsEmpty()) return;  // a nameless entry could never be recalled
  _REC rec;
  CNGetData(lineId, &rec);
  _MEMORIZED mem;
  mem.szMem = payee;
  // The lookup fills mem with the stored entry, so it must come before the assignments below. They
  // replace the values with the line's own while the handle found stays and names the entry to be
  // rewritten.
  const bool known = MemGetFromName(profile, m.hFolder, &mem) == 0;
  mem.szMem = payee;
  mem.lCheq = rec.lCheq;
  mem.hCode = rec.hCode;
  mem.iAmount = RecAmount(rec);
  mem.hCat = rec.hCat;
  mem.hClass = rec.hClass;
  mem.szMemo = GuiStrTrim(RecText(rec.szMemo));
  mem.hLinkAcct = rec.hLinkAcct;
  mem.bTax = rec.bTax;
  mem.bDeleted = 0;
  if (!m.bAsSplitMode && known) {
    if (HasSplits(profile, mem.handle)) {
      const LONG answer = AskAboutSplits(mem.handle);
      if (answer == 2) {
        // The walk starts afresh for every deletion and takes the first split left, because a
        // running walk could lose its place when its record goes. A failed deletion ends the loop,
        // which would otherwise meet the same split forever.
        for (;;) {
          _MEMORIZED first;
          short started = 0;
          String keys;
          if (MemsListSplits(profile, m.hFolder, mem.handle, &first, &started, &keys) != 0) break;
          if (MemDelete(profile, m.hFolder, first.handle, 1) != 0) break;
        }
      } else if (answer != 3) {
        AddSplits(line, profile, mem.handle);
      }
    }
    // The save sets the stored split mark from the split lines the line really has.
    line->bSplit = 1;
    WinSendMsg(EntryList(), CM_EXPANDTREE, reinterpret_cast<MPARAM>(line), 0);
    // The answer about the splits has been carried out by now; only the rewriting of the stored
    // transaction is skipped.
    if (!memorize) return;
  }
  // A split line is memorized under its parent's entry, found by the parent's payee. If that payee
  // is not memorized yet hParent becomes 0, so the top line has to be memorized before its splits.
  if (_ENTRYLINE* parent = ParentOf(line)) {
    _MEMORIZED top;
    top.szMem = GuiStrTrim(String(parent->payee));
    mem.hParent = MemGetFromName(profile, m.hFolder, &top) == 0 ? top.handle : 0;
  }
  // Split lines are left out here, so their payees are not added to the payee box.
  const bool isNew = !known && !m.bAsSplitMode;
  if (!known) mem.handle = 0;
  if (MemWrite(profile, m.hFolder, &mem) == 0 && isNew) {
    _WINDOW* list = m.wTransMain.Control(kPayee);
    const SHORT i = list->InsertItem(payee, LIT_SORTASCENDING);
    // A negative index means the insertion failed, and there is no item to take the handle.
    if (i >= 0) list->SetItemHandle(i, mem.handle);
  }
}
