#include "vouchers/ChequeDialog.h"

#include "cheques/shared/ChequeDialogs.h"
#include "cheques/shared/AmountChoices.h"
#include "cheques/shared/ChequePrinter.h"
#include "cheques/shared/QueueLoad.h"
#include "common/WinPos.h"
#include "platform/gui/window/guikit.h"
#include "platform/pm/pmgpi.h"
#include "platform/prf/Prf.h"
#include "store/LanguageText.h"

namespace {

constexpr std::int32_t kTextOK = 50, kTextCancel = 52, kTextHelp = 51, kTextPayee = 290, kTextMemo = 293;
constexpr SHORT kPayeeLimit = 75, kMemoLimit = 50, kAmountLimit = 255;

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
        {WC_BUTTON, kChqAddress, "...", 204, 58, 24, 16, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_STATIC, kChqMemoLabel, "MEMO", 6, 26, 40, 8, SS_TEXT},
        {WC_ENTRYFIELD, kChqMemo, "", 50, 26, 150, 8, ES_MARGIN | WS_TABSTOP},
        {WC_BUTTON, DID_OK, "OK", 6, 4, 46, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP},
        {WC_BUTTON, DID_CANCEL, "Cancel", 56, 4, 46, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kChqHelp, "Help", 248, 4, 46, 14, BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS},
    }};

_WINDOW& Item(USHORT id) { return ChequeDialog()[id]; }

void ChequeCreate() {
  String used("");
  Item(DID_OK).SetText(TildeIt(kTextOK, &used));
  Item(DID_CANCEL).SetText(TildeIt(kTextCancel, &used));
  Item(kChqHelp).SetText(TildeIt(kTextHelp, &used));
  Item(kChqPayeeLabel).SetText(StrFromTable(kTextPayee));
  Item(kChqMemoLabel).SetText(StrFromTable(kTextMemo));
  char currency[16] = {};
  PrfQueryProfileString(HINI_USERPROFILE, "PM_National", "sCurrency", "", currency, sizeof currency);
  Item(kChqCurrency).SetText(currency);
  WinCentreOn(0, ChequeDialog().Handle());
  Item(kChqPayee).SetLimit(kPayeeLimit);
  Item(kChqMemo).SetLimit(kMemoLimit);
  Item(kChqAmount).SetLimit(kAmountLimit);
  Item(kChqWords).SetLimit(kAmountLimit);
}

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
    const POINTL from{swp.x, swp.y - 2}, to{swp.x + swp.cx, swp.y - 2};
    GpiMove(hps, &from);
    GpiLine(hps, &to);
  }
  WinEndPaint(hps);
}

constexpr ChequeDialogIds kIds{kChqNumber, kChqPayee, kChqAmount, kChqWords, kChqAddressList, kChqAddress};

MRESULT DLG_ChequeProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case GUI_CREATE: ChequeCreate(); return 0;
    case WM_HELP:
      WinSendMsg(ChequeState().hwndHelp, HM_DISPLAY_HELP,
                 static_cast<MPARAM>(ChequeHelpPanel(kIds, WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID))),
                 HM_RESOURCEID);
      return 0;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case DID_OK: ChequeDialog().Dismiss(1); break;
        case DID_CANCEL: ChequeDialog().Dismiss(0); break;
        case kChqAddress: ChequeAddressClick(ChequeDialog(), kIds); break;
        default: break;
      }
      return 0;
    case WM_PAINT: ChequePaint(hwnd); return 0;
    case WM_CLOSE: ChequeDialog().Dismiss(0); return 0;
    case WM_PRESPARAMCHANGED: WinInvalidateRect(hwnd, nullptr, TRUE); break;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

void FillList(USHORT id, const std::vector<String>& texts, short selected) {
  _WINDOW& list = Item(id);
  for (const String& t : texts) list.InsertItem(t);
  if (selected >= 0 && selected < static_cast<short>(texts.size())) {
    list.Select(selected);
    list.SetText(texts[static_cast<std::size_t>(selected)]);
  } else {
    list.SetText("");
  }
}

}  // namespace

_WINDOW& ChequeDialog() {
  static _WINDOW window;
  return window;
}

void ChequeDialogRegister() {
  WinRegisterClass(GuiAppInfo(), "DLG_Cheque", DLG_ChequeProc, CS_SIZEREDRAW | CS_MOVENOTIFY, 0);
  WinRegisterDlgTemplate(0, kTemplate);
}

bool ChequeDialogOpen(_WINDOW* owner, const ChequeFill& f) {
  _WINDOW& d = ChequeDialog();
  d.Set(nullptr, kChequeTemplate, "Frame", DLG_ChequeProc);
  if (!d.Load(owner)) return false;
  Item(kChqNumber).SetText(f.number);
  Item(kChqDate).SetText(f.date);
  Item(kChqPayee).SetText(f.payee);
  FillList(kChqAmount, AmountFigureChoices(f.amount), f.amountIdx);
  FillList(kChqWords, AmountWordChoices(f.words), f.wordsIdx);
  Item(kChqMemo).SetText(f.memo);
  for (const String& line : f.addressLines) Item(kChqAddressList).InsertItem(line);
  Item(kChqAddress).Enable(f.address);
  return true;
}

LONG ChequeDialogRun() { return ChequeDialog().Process(); }

void ChequeDialogClose() {
  if (ChequeDialog().Handle()) ChequeDialog().Unload();
}
