/*
 * Shows one queued cheque on a cheque face and lets the user adjust it before printing.
 * Registration hands the window procedure and the template to the shared cheque dialog code;
 * opening loads that dialog and then fills its controls from a ChequeFill. The procedure deals
 * with painting and the address button itself and passes other messages to the shared procedure,
 * together with the table of this dialog's own functions. These all work on the one window that
 * ChequeDialog() gives, so its controls are filled only after loading has succeeded.
 */
#include "vouchers/ChequeDialog.h"

#include "cheques/shared/ChequeDialogs.h"
#include "cheques/shared/AmountChoices.h"
#include "cheques/shared/ChequePrinter.h"
#include "cheques/shared/DialogParts.h"
#include "cheques/shared/QueueLoad.h"
#include "common/WinPos.h"
#include "platform/gui/window/guikit.h"
#include "platform/pm/pmgpi.h"
#include "platform/prf/Prf.h"
#include "store/LanguageText.h"
#include "vouchers/Icons.h"

namespace {

const DLGTEMPLATE kTemplate = {
    kChequeTemplate, "DLG_Cheque", "Cheque", 0, 0, 300, 150, 0, FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, "8.Helv",
    {
        {WC_STATIC, kChqNumber, "0000", 230, 132, 64, 8, SS_TEXT | DT_RIGHT},
        {WC_STATIC, kChqDate, "_________ 19 __", 180, 116, 114, 8, SS_TEXT},
        {WC_STATIC, kChqPayeeLabel, "Payee", 6, 98, 40, 8, SS_TEXT},
        {WC_ENTRYFIELD, kChqPayee, "", 50, 98, 150, 8, ES_MARGIN | WS_TABSTOP},
        {WC_STATIC, kChqCurrency, "$", 204, 98, 16, 8, SS_TEXT | DT_RIGHT},
        {WC_COMBOBOX, kChqAmount, "", 222, 97, 72, 11, CBS_DROPDOWN | WS_TABSTOP},
        {WC_COMBOBOX, kChqWords, "", 6, 80, 288, 11, CBS_DROPDOWN | WS_TABSTOP},
        {WC_LISTBOX, kChqAddressList, "", 50, 40, 150, 34, WS_TABSTOP},
        {GUI_PICBUTTON, kChqAddress, "", 204, 52, 28, 22, WS_TABSTOP, nullptr, kIconAddress},
        {WC_STATIC, kChqMemoLabel, "MEMO", 6, 26, 40, 8, SS_TEXT},
        {WC_ENTRYFIELD, kChqMemo, "", 50, 26, 150, 8, ES_MARGIN | WS_TABSTOP},
        {WC_BUTTON, DID_OK, "OK", 6, 4, 46, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP},
        {WC_BUTTON, DID_CANCEL, "Cancel", 56, 4, 46, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kChqHelp, "Help", 248, 4, 46, 14, BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS},
    }};

_WINDOW& Item(USHORT id) { return ChequeDialog()[id]; }

// The ids are matched to the shared structure by position, so their order must follow its fields.
// The date is not among them.
constexpr ChequeDialogIds kIds{kChqNumber, kChqPayee,      kChqAmount,    kChqWords, kChqAddressList, kChqAddress,
                               kChqHelp,   kChqPayeeLabel, kChqMemoLabel, kChqMemo,  kChqCurrency};

void ChequeCreate(HWND) { ChequeDialogLabel(kIds); }

// A line under the date, the payee and the memo, 2 units below each.
void ChequePaint(HWND hwnd) {
  RECTL update{};
  const HPS hps = WinBeginPaint(hwnd, 0, &update);
  RECTL r{};
  WinQueryWindowRect(hwnd, &r);
  WinFillRect(hps, &r, CLR_PALEGRAY);
  GpiSetColor(hps, CLR_BLACK);
  for (USHORT id : {kChqDate, kChqPayee, kChqMemo}) {
    SWP swp{};
    WinQueryWindowPos(WinWindowFromID(hwnd, id), &swp);
    // Window coordinates count up from the bottom left, so subtracting 2 moves the line below the
    // control. A control at x 100, y 200 and 150 wide gets a line from (100, 198) to (250, 198).
    const POINTL from{swp.x, swp.y - 2}, to{swp.x + swp.cx, swp.y - 2};
    GpiMove(hps, &from);
    GpiLine(hps, &to);
  }
  WinEndPaint(hps);
}

ULONG ChequeHelp(USHORT focus) { return ChequeHelpPanel(kIds, focus); }

void ChequeCommand(USHORT id) { ChequeDialogCommand(kIds, id); }

const ChequeDialogParts kParts = {ChequeDialog, ChequeCreate, ChequeHelp, ChequeCommand, nullptr};

MRESULT DLG_ChequeProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // The address button is a picture button, which tells its click as a notification.
  if (msg == WM_CONTROL && SHORT1FROMMP(mp1) == kChqAddress && SHORT2FROMMP(mp1) == PBN_CLICKED) {
    ChequeCommand(kChqAddress);
    return 0;
  }
  if (msg == WM_PAINT) {
    ChequePaint(hwnd);
    return 0;
  }
  // A changed font or colour repaints the whole window with its controls, and the message still
  // goes on to the shared procedure.
  if (msg == WM_PRESPARAMCHANGED) WinInvalidateRect(hwnd, nullptr, TRUE);
  return ChequeDialogProc(hwnd, msg, mp1, mp2, kParts);
}

}  // namespace

void ChequeDialogRegister() { ChequeDialogClassRegister(DLG_ChequeProc, kTemplate); }

bool ChequeDialogOpen(_WINDOW* owner, const ChequeFill& f) {
  if (!ChequeDialogLoad(owner, kChequeTemplate, DLG_ChequeProc)) return false;
  Item(kChqNumber).SetText(f.number);
  Item(kChqDate).SetText(f.date);
  Item(kChqPayee).SetText(f.payee);
  ChoicesFill(Item(kChqAmount), AmountFigureChoices(f.amount), f.amountIdx, true);
  ChoicesFill(Item(kChqWords), AmountWordChoices(f.words), f.wordsIdx, true);
  Item(kChqMemo).SetText(f.memo);
  // The list is not emptied here, so it counts on a freshly loaded dialog. The lines go in even
  // when the address button is disabled.
  for (const String& line : f.addressLines) Item(kChqAddressList).InsertItem(line);
  Item(kChqAddress).Enable(f.address);
  return true;
}
