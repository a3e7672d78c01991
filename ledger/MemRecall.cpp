// Recall memorized: chosen fields of a memorized transaction go into the selected
// transaction, picked in a small dialog (3038) after the memorized transaction itself.
#include <cstring>

#include "common/PickList.h"
#include "common/WinPos.h"
#include "ledger/Ledger.h"
#include "ledger/Book.h"
#include "ledger/BookSet.h"
#include "ledger/FrameIds.h"
#include "shared/help/HelpHook.h"
#include "shared/profile/Profile.h"
#include "store/Balances.h"
#include "store/Categories.h"
#include "store/CodesClasses.h"
#include "store/ErrorLog.h"
#include "store/LanguageText.h"
#include "store/Memorized.h"
#include "store/RecordRead.h"
#include "store/RecordSupport.h"
#include "store/RecordWrite.h"

namespace {

constexpr USHORT kMemRecall = 3038, kGroup = 3039, kNumber = 3040, kParticulars = 3041, kAmount = 3042;
constexpr USHORT kCategory = 3043, kClass = 3044, kMemo = 3045, kHelp = 3048;
constexpr ULONG kCheck = BS_AUTOCHECKBOX | WS_TABSTOP | WS_VISIBLE;

// Dialog coordinates count from the bottom left, so the check box at 90 is the top row and the
// push buttons at 6 are the bottom one. The English texts are replaced when the dialog is created.
// BS_NOPOINTERFOCUS leaves the focus on a check box when Help is clicked, which HelpPanel depends
// on.
const DLGTEMPLATE kDialog{
    kMemRecall, nullptr, "Recall", 0, 0, 170, 118, 0, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, "8.Helv",
    {
        {WC_STATIC, kGroup, "Recall...", 6, 26, 158, 88, SS_GROUPBOX | WS_VISIBLE},
        {WC_BUTTON, kNumber, "Number", 14, 90, 140, 10, kCheck | WS_GROUP},
        {WC_BUTTON, kParticulars, "Payee", 14, 78, 140, 10, kCheck},
        {WC_BUTTON, kAmount, "Amount", 14, 66, 140, 10, kCheck},
        {WC_BUTTON, kCategory, "Category", 14, 54, 140, 10, kCheck},
        {WC_BUTTON, kClass, "Class", 14, 42, 140, 10, kCheck},
        {WC_BUTTON, kMemo, "Memo", 14, 30, 140, 10, kCheck},
        {WC_BUTTON, DID_OK, "OK", 6, 6, 50, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP | WS_GROUP | WS_VISIBLE},
        {WC_BUTTON, DID_CANCEL, "Cancel", 60, 6, 50, 14, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE},
        {WC_BUTTON, kHelp, "Help", 114, 6, 50, 14, BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS | WS_TABSTOP | WS_VISIBLE},
    }};

// One dialog object is shared by the click handler, the window procedure and HelpPanel, so there
// can be one such dialog at a time.
_WINDOW DLG_MemRecall;

// Picks the help panel from the control with the focus: a check box has its own, and elsewhere the
// general panel 1195 is shown. With the focus on Amount, for example, panel 1198 opens. Without a
// help window nothing happens.
void HelpPanel() {
  if (hwndHelp == 0) return;
  const HWND focus = WinQueryFocus(HWND_DESKTOP);
  ULONG panel = 1195;
  const struct {
    USHORT id;
    ULONG panel;
  } panels[] = {{kNumber, 1196}, {kParticulars, 1197}, {kAmount, 1198}, {kCategory, 1199}, {kClass, 1200}, {kMemo, 1201}};
  for (const auto& p : panels)
    if (focus == WinWindowFromID(DLG_MemRecall.Handle(), p.id)) panel = p.panel;
  WinSendMsg(hwndHelp, HM_DISPLAY_HELP, panel, HM_RESOURCEID);
}

MRESULT DLG_MemRecallProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case GUI_CREATE: {
      // The hook set here is released in WM_DESTROY with the same arguments; the two calls must
      // stay paired.
      WinSetHook(GuiAppInfo(), WinQueryQueueHmq(), HK_HELP, HelpHook, 0);
      WinCentreOn(Frame.Handle(), hwnd);
      // Number is left out of this list, so it starts unchecked while the other five fields start
      // checked.
      for (USHORT id : {kParticulars, kAmount, kCategory, kClass, kMemo}) WinCheckButton(hwnd, id, 1);
      WinSetWindowText(hwnd, StrFromTable(474).c_str());
      WinSetDlgItemText(hwnd, kGroup, (StrFromTable(77) + "...").c_str());
      // One used string is handed to every TildeIt call, so it has to outlive the loop over the
      // labels.
      String used("");
      const struct {
        USHORT id;
        std::int32_t text;
      } labels[] = {{kNumber, 139}, {kParticulars, 290}, {kAmount, 372}, {kCategory, 110}, {kClass, 114},
                    {kMemo, 115}, {DID_OK, 50}, {DID_CANCEL, 52}, {kHelp, 51}};
      for (const auto& l : labels) WinSetDlgItemText(hwnd, l.id, TildeIt(l.text, &used).c_str());
      return 0;
    }
    case WM_HELP: HelpPanel(); return 0;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        // The value given to Dismiss is what Process returns to the click handler, where 0 means
        // cancelled.
        case DID_OK: DLG_MemRecall.Dismiss(1); return 0;
        case DID_CANCEL: DLG_MemRecall.Dismiss(0); return 0;
        case kHelp: HelpPanel(); return 0;
        default: return 0;
      }
    case WM_CHAR:
      if (GuiTabbing(hwnd, msg, mp1, mp2)) return 1;
      break;
    // After the hook is released the message still goes on to the default procedure below.
    case WM_DESTROY: WinReleaseHook(GuiAppInfo(), WinQueryQueueHmq(), HK_HELP, HelpHook, 0); break;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

void ErrorBox(std::int32_t text) {
  WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), StrFromTable(text).c_str(), "Quondar", kHelpErrors,
                MB_OK | MB_HELP | MB_ERROR | MB_MOVEABLE);
}

// Strips spaces at both ends, but no other white space. A text of spaces alone returns early,
// since there is no first character to cut from. For "  ab " the start is 2 and the last character
// 3, giving length 2.
std::string Trimmed(const String& s) {
  std::string t = s.str();
  const auto b = t.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  return t.substr(b, t.find_last_not_of(' ') - b + 1);
}

// A line text of at most its column less one character, ended.
template <std::size_t N>
void LineText(char (&field)[N], const std::string& text) {
  std::memset(field, 0, N);
  // The copy stops at N - 1 characters and the field was zeroed first, so the last byte stays zero
  // even when the text is cut.
  std::strncpy(field, text.c_str(), N - 1);
}

}  // namespace

// The dialog is loaded by its number kMemRecall, so this must have run before the first recall.
void MemRecallRegister() { WinRegisterDlgTemplate(0, kDialog); }

// Works on the first selected line only. Changes are collected in rec and in a copy of the line,
// so a cancel or failure before the write leaves both the stored record and the list as they were.
void FrameM_ReMemClick() {
  PageOnShow p;
  if (!LedgerPageOnShow(&p)) return;
  const HWND list = ListOf(p.page);
  const LONG sel = static_cast<SHORT>(SHORT1FROMMP(WinSendMsg(list, LM_QUERYSELECTION, static_cast<MPARAM>(static_cast<USHORT>(LIT_FIRST)), 0)));
  _LEDGERLINE* line = sel >= 0 ? LineOf(list, sel) : nullptr;
  if (!line) return;
  if (line->lhRec <= 0) {
    errorlog(String("FrameM_ReMemClick : pOrig.lhRec = ") + GuiStr(line->lhRec));
    ErrorBox(16);
    return;
  }
  BookSet set;
  if (!set.IsOpen()) return;
  CurAccount.hAccount = hAccount;
  AccountRead(set.cache(), hFolder, &CurAccount);
  // The whole record is read first, so fields left unchecked are written back with the values they
  // had.
  _REC rec;
  rec.lhRec = line->lhRec;
  rec.hAccount = hAccount;
  if (RecordRead(set.file(), set.info(), hFolder, &rec) != 0) {
    return;
  }
  std::int32_t handle = 0;
  String name;
  ListList(hFolder, kPickMemorized, &handle, &name, LedgerFont);
  // handle starts at 0, and a value not above 0 is taken as no choice made.
  if (handle <= 0) {
    return;
  }
  _MEMORIZED mem;
  mem.handle = handle;
  short rc = MemRead(set.cache(), hFolder, &mem);
  if (rc != 0) {
    errorlog(String("FrameM_ReMemClick : MemRead = ") + GuiStr(rc));
    // An entry that cannot be read is offered for deletion. Recall ends here whichever answer is
    // given.
    if (WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), StrFromTable(520).c_str(), "Quondar", 5028,
                      MB_YESNO | MB_HELP | MB_ERROR | MB_MOVEABLE) == MBID_YES)
      MemDelete(set.cache(), hFolder, handle, 1);
    return;
  }
  DLG_MemRecall.Set(nullptr, kMemRecall, "Dialog", DLG_MemRecallProc, 0);
  if (!DLG_MemRecall.Load(&Frame)) {
    return;
  }
  GuiSetFont(&DLG_MemRecall, GuiGetFont(&Frame));
  if (DLG_MemRecall.Process() == 0) {
    DLG_MemRecall.Unload();
    return;
  }
  const HWND dlg = DLG_MemRecall.Handle();
  auto checked = [&](USHORT id) { return WinQueryButtonCheckstate(dlg, id) != 0; };
  // The check boxes are read while the dialog window still exists, so this has to come before
  // Unload.
  const bool number = checked(kNumber), particulars = checked(kParticulars), amount = checked(kAmount);
  const bool category = checked(kCategory), cls = checked(kClass), memo = checked(kMemo);
  DLG_MemRecall.Unload();

  // The memorized transaction as a record.
  _REC from;
  from.lCheq = mem.lCheq;
  from.hCode = mem.hCode;
  // Text and amount are converted to the record's field format here, which lets the chosen fields
  // be copied below as whole arrays.
  RecSetText(from.szPayee, String(Trimmed(mem.szMem)));
  RecSetAmount(from.szAmount, mem.iAmount);
  from.hCat = mem.hCat;
  from.hLinkAcct = mem.hLinkAcct;
  from.hClass = mem.hClass;
  RecSetText(from.szMemo, String(Trimmed(mem.szMemo)));

  // The line's new texts, put in only once the record is written.
  _LEDGERLINE shown = *line;
  if (number) {
    String code;
    short deleted = 0;
    if (from.hCode > 0 && CodeRead(set.cache(), hFolder, from.hCode, &code, &deleted) == 0 && deleted == 0) {
      rec.hCode = from.hCode;
      LineText(shown.szNumber, Trimmed(code));
    } else {
      LineText(shown.szNumber, "");
    }
  }
  if (particulars) {
    std::memcpy(rec.szPayee, from.szPayee, sizeof rec.szPayee);
    LineText(shown.szPayee, Trimmed(RecText(from.szPayee)));
  }
  if (amount) {
    std::memcpy(rec.szAmount, from.szAmount, sizeof rec.szAmount);
    LineText(shown.szAmount, RecText(from.szAmount).str());
  }
  if (category) {
    rec.hCat = from.hCat;
    _CATEGORY c;
    c.hCat = from.hCat;
    short deleted = 0;
    // The handle test comes first, so no lookup is made for a zero handle. A category that is
    // deleted or unreadable shows as an empty text.
    if (from.hCat > 0 && CategoryRead(set.cache(), hFolder, &c, 1, &deleted) == 0 && deleted == 0)
      LineText(shown.szCategory, c.szCat.str());
    else
      LineText(shown.szCategory, "");
  }
  if (cls) {
    rec.hClass = from.hClass;
    String c;
    short deleted = 0;
    if (from.hClass > 0 && ClassRead(set.cache(), hFolder, from.hClass, &c, &deleted) == 0 && deleted == 0)
      LineText(shown.szClass, Trimmed(c));
    else
      LineText(shown.szClass, "");
  }
  if (memo) {
    std::memcpy(rec.szMemo, from.szMemo, sizeof rec.szMemo);
    LineText(shown.szMemo, Trimmed(RecText(from.szMemo)));
  }
  rec.hAccount = hAccount;
  rc = RecordWrite(set.file(), set.info(), set.profile(), hFolder, &rec, 1);
  if (rc != 0) {
    errorlog(String("FrameM_ReMemClick : RecordWrite = ") + GuiStr(rc));
    ErrorBox(16);
  } else {
    // The list's own line is changed only after a successful write, so a failed one leaves the old
    // texts on show. Unchecked fields get back the text they had, because shown began as a copy of
    // the line.
    std::memcpy(line->szNumber, shown.szNumber, sizeof line->szNumber);
    std::memcpy(line->szPayee, shown.szPayee, sizeof line->szPayee);
    std::memcpy(line->szAmount, shown.szAmount, sizeof line->szAmount);
    std::memcpy(line->szCategory, shown.szCategory, sizeof line->szCategory);
    std::memcpy(line->szClass, shown.szClass, sizeof line->szClass);
    std::memcpy(line->szMemo, shown.szMemo, sizeof line->szMemo);
    // The texts were changed in memory behind the list's back, so it has to be told to repaint.
    WinInvalidateRect(list, nullptr, FALSE);
    // The account is summed again only when the amount was recalled. A failure is just logged,
    // since the record is already written.
    if (amount && AccountSum(set.file(), set.info(), set.profile(), hFolder, &rec) != 0) errorlog("FrameM_ReMemClick : AccountSum != 0");
  }
  // CurAccount is shared with other code, so it is read again after the write and the summing,
  // also when the write failed.
  AccountRead(set.cache(), hFolder, &CurAccount);
}
