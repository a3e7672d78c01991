// The ending balance adjustment dialog (template 3042): the account's uncleared cheques in
// a read-only container, and the ending balance without the cheques the user selects.
#include <cstddef>

#include "balances/Adjust.h"
#include "balances/Windows.h"
#include "common/CommonWindows.h"
#include "common/WinPos.h"
#include "platform/pm/pmrich.h"

namespace {

// Close shares its id with DID_CANCEL, so the Escape key arrives as the same WM_COMMAND as the
// button.
constexpr USHORT kListFrame = 3043, kList = 3044, kAmountsFrame = 3045, kEndingLabel = 3046, kEnding = 3047,
                 kWithoutLabel = 3048, kWithout = 3049, kClose = DID_CANCEL;
constexpr std::int32_t kTextEnding = 358, kTextAdjust = 72, kTextEndBalance = 288, kTextSelected = 130,
                       kTextClose = 70, kTextHelp = 51;
constexpr ULONG kHelpPanel = 1324;

const DLGTEMPLATE kTemplate = {
    kAdjustTemplate, nullptr, "Ending Balance", 0, 0, 300, 170, 0, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, nullptr,
    {
        {WC_STATIC, kListFrame, "", 4, 60, 292, 106, SS_GROUPBOX},
        {WC_CONTAINER, kList, "", 8, 64, 284, 96, CCS_MULTIPLESEL | CCS_READONLY | WS_TABSTOP},
        {WC_STATIC, kAmountsFrame, "", 4, 22, 292, 36, SS_GROUPBOX},
        {WC_STATIC, kEndingLabel, "", 10, 40, 180, 8, SS_TEXT},
        {WC_STATIC, kEnding, "0.00", 196, 40, 90, 8, SS_TEXT | DT_RIGHT},
        {WC_STATIC, kWithoutLabel, "", 10, 28, 180, 8, SS_TEXT},
        {WC_STATIC, kWithout, "0.00", 196, 28, 90, 8, SS_TEXT | DT_RIGHT},
        {WC_BUTTON, kClose, "Close", 6, 4, 50, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP},
        {WC_BUTTON, kHelpButton, "Help", 60, 4, 50, 14, BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS},
    }};

// One container row. The core has to stay the first member, because the container hands back
// RECORDCORE pointers that are cast to this type. The char pointers own nothing: they point into
// the strings of g_list.
struct AdjustRecord {
  RECORDCORE core;
  CDATE date;
  ULONG cheque;
  char* payee;
  char* amount;
  char* total;
  char* reversed;
};

_WINDOW g_dialog;
AdjustList g_list;  // the container's texts live here while the dialog runs

HWND Cnr() { return WinWindowFromID(g_dialog.Handle(), kList); }

// Describes the details view: the container allocates a linked chain of six column descriptions,
// the loop fills it through pNextFieldInfo, and one insert hands the whole chain back. The
// reversed column is invisible, since its text only feeds the balance calculation.
void Columns() {
  struct Col {
    ULONG type, offset;
    const char* title;
  } cols[] = {
      {CFA_DATE | CFA_CENTER, offsetof(AdjustRecord, date), ""},
      {CFA_ULONG | CFA_CENTER, offsetof(AdjustRecord, cheque), ""},
      {CFA_STRING | CFA_LEFT, offsetof(AdjustRecord, payee), ""},
      {CFA_STRING | CFA_RIGHT | CFA_SEPARATOR, offsetof(AdjustRecord, amount), ""},
      {CFA_STRING | CFA_RIGHT, offsetof(AdjustRecord, total), ""},
      {CFA_STRING | CFA_INVISIBLE, offsetof(AdjustRecord, reversed), ""},
  };
  const HWND cnr = Cnr();
  // The 6 here, the rows of cols and cFieldInfoInsert below must agree; a new column changes all
  // three.
  auto* first = reinterpret_cast<FIELDINFO*>(WinSendMsg(cnr, CM_ALLOCDETAILFIELDINFO, 6, 0));
  if (!first) return;
  FIELDINFO* f = first;
  for (const Col& c : cols) {
    if (!f) break;
    f->flData = c.type | CFA_FIREADONLY;
    f->flTitle = CFA_FITITLEREADONLY;
    f->pTitleData = c.title;
    f->offStruct = c.offset;
    f = f->pNextFieldInfo;
  }
  FIELDINFOINSERT fii;
  fii.pFieldInfoOrder = reinterpret_cast<FIELDINFO*>(CMA_FIRST);
  fii.cFieldInfoInsert = 6;
  WinSendMsg(cnr, CM_INSERTDETAILFIELDINFO, reinterpret_cast<MPARAM>(first), reinterpret_cast<MPARAM>(&fii));
  CNRINFO info;
  info.flWindowAttr = CV_DETAIL;
  WinSendMsg(cnr, CM_SETCNRINFO, reinterpret_cast<MPARAM>(&info), CMA_FLWINDOWATTR);
}

// Adds one row per line of g_list, in list order, because the running totals only make sense in
// that order. The list must already be loaded, and must stay unchanged while the rows exist.
void Fill() {
  const HWND cnr = Cnr();
  for (AdjustLine& line : g_list.lines) {
    // CM_ALLOCRECORD takes the number of bytes wanted beyond the RECORDCORE, hence the
    // subtraction.
    auto* r = reinterpret_cast<AdjustRecord*>(
        WinSendMsg(cnr, CM_ALLOCRECORD, sizeof(AdjustRecord) - sizeof(RECORDCORE), 1));
    if (!r) break;
    r->date.day = static_cast<UCHAR>(line.day);
    r->date.month = static_cast<UCHAR>(line.month);
    r->date.year = static_cast<USHORT>(line.year);
    r->cheque = line.cheque;
    // The row borrows these texts instead of copying them; the cast only satisfies the field type,
    // and the columns are read-only.
    r->payee = const_cast<char*>(line.payee.c_str());
    r->amount = const_cast<char*>(line.amount.c_str());
    r->total = const_cast<char*>(line.total.c_str());
    r->reversed = const_cast<char*>(line.reversed.c_str());
    r->core.hRecord = static_cast<ULONG>(line.handle);
    RECORDINSERT ri;
    ri.pRecordOrder = reinterpret_cast<RECORDCORE*>(CMA_END);
    // No repaint for each row; the single invalidate after the loop draws them together.
    ri.fInvalidateRecord = FALSE;
    WinSendMsg(cnr, CM_INSERTRECORD, reinterpret_cast<MPARAM>(&r->core), reinterpret_cast<MPARAM>(&ri));
  }
  // A count of 0 means all records.
  WinSendMsg(cnr, CM_INVALIDATERECORD, 0, MPFROM2SHORT(0, CMA_REPOSITION));
}

// Recomputes the balance from the full selection each time, starting at the unchanged kEnding text
// and not at the last result. Deselecting a cheque therefore needs no subtraction: with nothing
// selected, the field returns to the ending balance.
void DLG_AdjustSelection(HWND hwnd) {
  std::vector<String> reversed;
  const HWND cnr = Cnr();
  auto* r = reinterpret_cast<AdjustRecord*>(
      WinSendMsg(cnr, CM_QUERYRECORDEMPHASIS, static_cast<MPARAM>(CMA_FIRST), CRA_SELECTED));
  // Null ends the search and -1 reports an error. Each query continues after the record passed to
  // it, so passing CMA_FIRST again would find the same row forever.
  while (r && reinterpret_cast<MPARAM>(r) != static_cast<MPARAM>(-1)) {
    reversed.push_back(String(r->reversed));
    r = reinterpret_cast<AdjustRecord*>(
        WinSendMsg(cnr, CM_QUERYRECORDEMPHASIS, reinterpret_cast<MPARAM>(&r->core), CRA_SELECTED));
  }
  SetItemText(hwnd, kWithout, AdjustSelectedBalance(ItemText(hwnd, kEnding), reversed));
}

MRESULT DLG_AdjustProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CONTROL:
      if (SHORT1FROMMP(mp1) == kList) {
        if (SHORT2FROMMP(mp1) == CN_EMPHASIS) {
          const auto* n = reinterpret_cast<const NOTIFYRECORDEMPHASIS*>(mp2);
          // Emphasis also changes when just the cursor moves; only a change of selection affects
          // the balance. Without details in mp2 it is recomputed anyway.
          if (!n || (n->fEmphasisMask & CRA_SELECTED)) DLG_AdjustSelection(hwnd);
        } else if (SHORT2FROMMP(mp1) == CN_HELP) {
          BalancesShowHelp(kHelpPanel);
        }
        return 0;
      }
      break;
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == kClose) g_dialog.Dismiss(0);
      // Commands other than Close are swallowed here and do not reach the default procedure.
      return 0;
    case WM_HELP: BalancesShowHelp(kHelpPanel); return 0;
    case WM_SIZE: GuiBroadcastMsg(hwnd, GUI_SIZE, mp1, mp2); break;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

}  // namespace

void AdjustRegister(HMODULE module) { WinRegisterDlgTemplate(module, kTemplate); }

// Runs the dialog from load to unload. The order matters: the list is loaded before Fill, which
// points the rows into it, and both balance fields start with the same text because nothing is
// selected yet.
void BalanceAdjust(short card, short account, _WINDOW* owner, std::int32_t hwndHelp) {
  BalancesEnsureStarted();
  BalancesModule().help = hwndHelp;
  g_dialog.Set(nullptr, kAdjustTemplate, "Dialog", DLG_AdjustProc, BalancesModuleHandle());
  // Nothing has been read at this point, so a failed load needs no cleanup.
  if (!g_dialog.Load(owner)) return;
  const HWND dlg = g_dialog.Handle();
  WinCentreOn(owner ? owner : GuiDesktopWindow(), &g_dialog);
  WinSetWindowText(dlg, (Text(kTextEnding) + String(" - ") + Text(kTextAdjust)).c_str());
  SetItemText(dlg, kAmountsFrame, Text(kTextEnding));
  SetItemText(dlg, kEndingLabel, Text(kTextEndBalance) + String(":"));
  SetItemText(dlg, kWithoutLabel, Text(kTextEndBalance) + String(" - ") + Text(kTextSelected) + String(": "));
  String used("");
  SetItemText(dlg, kClose, TildeIt(kTextClose, &used));
  SetItemText(dlg, kHelpButton, TildeIt(kTextHelp, &used));
  g_list = AdjustListLoad(card, account);
  Columns();
  Fill();
  SetItemText(dlg, kEnding, g_list.endingText);
  SetItemText(dlg, kWithout, g_list.endingText);
  g_dialog.Process();
  g_dialog.Unload();
  // Cleared only after Unload, as the container's rows point into these strings until the window
  // is gone.
  g_list = AdjustList{};
}
