// The ledger colours dialog (template 3051): ten colours of an account chosen one at a time
// on the kit's colour wheel with red, green and blue spin buttons; every save tells the
// calling book (UM_COLOURS_CHANGED), which rereads "Colours2".
#include <utility>

#include "balances/Colours.h"
#include "balances/Windows.h"
#include "common/CommonWindows.h"
#include "common/WinPos.h"
#include "platform/gui/window/guikit.h"
#include "platform/pm/pmrich.h"
#include "store/Accounts.h"

namespace {

constexpr USHORT kClose = DID_CANCEL, kRefresh = 3053, kDefault = 3054, kChoices = 3052, kTextGroup = 3059,
                 kBalanceGroup = 3064, kBackGroup = 3065, kWheel = 3055, kRed = 3056, kGreen = 3057, kBlue = 3058,
                 kCurrent = 3072;
// The kit's colour wheel: the colour and its components as properties, notifications 2
// (pressed or dragged) and 1 (released); setting a property is silent.
constexpr int kWheelColour = kPropColour, kWheelRed = kPropRed, kWheelGreen = kPropGreen, kWheelBlue = kPropBlue;
constexpr USHORT kWheelDrag = CWN_TRACKING, kWheelRelease = CWN_RELEASED;
constexpr ULONG kHelpPanel = 1114;

// Radio buttons and their colour numbers, in the order their mnemonics are placed.
constexpr std::pair<USHORT, short> kRadios[] = {
    {3060, 0}, {3061, 4}, {3062, 5}, {3063, 6}, {3069, 7}, {3070, 9}, {3071, 8}, {3066, 1}, {3067, 2}, {3068, 3},
};

// The hidden kCurrent field keeps the number of the colour being edited, as text. ColourWheelSet
// writes it and CurrentColour reads it back when the wheel reports a release.
const DLGTEMPLATE kTemplate = {
    kColoursTemplate, nullptr, "Colours", 0, 0, 280, 170, 0, FCF_TITLEBAR | FCF_DLGBORDER, "8.Helv",
    {
        {WC_STATIC, kChoices, "", 4, 24, 156, 142, SS_GROUPBOX},
        {WC_STATIC, kTextGroup, "", 8, 109, 148, 49, SS_GROUPBOX},
        {WC_BUTTON, 3060, "", 12, 138, 140, 9, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, 3061, "", 12, 129, 140, 9, BS_AUTORADIOBUTTON},
        {WC_BUTTON, 3062, "", 12, 120, 140, 9, BS_AUTORADIOBUTTON},
        {WC_BUTTON, 3063, "", 12, 111, 140, 9, BS_AUTORADIOBUTTON},
        {WC_STATIC, kBalanceGroup, "", 8, 70, 148, 38, SS_GROUPBOX},
        {WC_BUTTON, 3069, "", 12, 92, 140, 9, BS_AUTORADIOBUTTON},
        {WC_BUTTON, 3070, "", 12, 83, 140, 9, BS_AUTORADIOBUTTON},
        {WC_BUTTON, 3071, "", 12, 74, 140, 9, BS_AUTORADIOBUTTON},
        {WC_STATIC, kBackGroup, "", 8, 28, 148, 38, SS_GROUPBOX},
        {WC_BUTTON, 3066, "", 12, 50, 140, 9, BS_AUTORADIOBUTTON},
        {WC_BUTTON, 3067, "", 12, 41, 140, 9, BS_AUTORADIOBUTTON},
        {WC_BUTTON, 3068, "", 12, 32, 140, 9, BS_AUTORADIOBUTTON},
        {GUI_COLORWHEEL, kWheel, "", 166, 60, 108, 104, WS_TABSTOP},
        {GUI_SPINBUTTON, kRed, "", 166, 44, 36, 12, SPBS_NUMERICONLY | SPBS_MASTER | WS_TABSTOP},
        {GUI_SPINBUTTON, kGreen, "", 204, 44, 36, 12, SPBS_NUMERICONLY | SPBS_MASTER | WS_TABSTOP},
        {GUI_SPINBUTTON, kBlue, "", 242, 44, 36, 12, SPBS_NUMERICONLY | SPBS_MASTER | WS_TABSTOP},
        {WC_ENTRYFIELD, kCurrent, "0", 0, 0, 10, 8, WS_HIDE},
        {WC_BUTTON, kClose, "Close", 6, 4, 50, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP},
        {WC_BUTTON, kHelpButton, "Help", 60, 4, 50, 14, BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS},
        {WC_BUTTON, kRefresh, "Refresh", 114, 4, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kDefault, "Default", 168, 4, 50, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

_WINDOW g_dialog;

HWND Dlg() { return g_dialog.Handle(); }

// A number outside 0 to 9 counts as colour 0, so the result can index the ten colours directly.
short CurrentColour() {
  const auto n = GuiVal(ItemText(Dlg(), kCurrent)).ToShort();
  return n >= 0 && n < 10 ? n : 0;
}

_WINDOW* Wheel() { return g_dialog.Control(kWheel); }

// The spin buttons show the wheel's components as the wheel itself gives them.
void SpinsFromWheel() {
  _WINDOW* wheel = Wheel();
  GuiSpinSetValue(g_dialog.Control(kRed), wheel->GetProperty(kWheelRed));
  GuiSpinSetValue(g_dialog.Control(kGreen), wheel->GetProperty(kWheelGreen));
  GuiSpinSetValue(g_dialog.Control(kBlue), wheel->GetProperty(kWheelBlue));
}

LONG SpinValue(USHORT id) { return GuiSpinValue(g_dialog.Control(id)); }

// The colours are written before the message goes out, because the book rereads the profile when
// it gets it. WinSendMsg returns only after the receiver has handled the message. A caller of 0
// means that nobody is told.
void Save() {
  const BalancesModuleData& m = BalancesModule();
  // A failed write is not reported: the book rereads what is stored all the same.
  LedgerColoursWrite(m.card, m.account, m.colours);
  if (m.caller != 0) WinSendMsg(static_cast<HWND>(m.caller), UM_COLOURS_CHANGED, 0, 0);
}

// The defaults go into the module data first, since ColourWheelSet takes the colour to show from
// there. They are stored at once, without waiting for Close.
void DLG_ColoursDefault() {
  BalancesModule().colours = kDefaultLedgerColours;
  ColourWheelSet(0);
  // The automatic radio buttons change by themselves only on a click, so the one for colour 0 is
  // checked and the other nine are cleared here.
  for (const auto& [id, colour] : kRadios) WinCheckButton(Dlg(), id, id == 3060 ? 1 : 0);
  SetItemText(Dlg(), kCurrent, String("0"));
  Save();
}

// Radio buttons choose which colour is edited, the wheel changes it and the spin buttons move the
// wheel. The edited colours stay in the module data until Save writes them.
void DLG_ColoursControl(USHORT id, USHORT code, MPARAM mp2) {
  // The ids do not run in step with the colour numbers, so the table gives the number: 3071 is
  // colour 8 and 3066 is colour 1.
  for (const auto& [radio, colour] : kRadios) {
    if (radio == id && (code == BN_CLICKED || code == BN_DBLCLICKED)) {
      ColourWheelSet(colour);
      return;
    }
  }
  if (id == kWheel) {
    if (code == kWheelDrag) {
      // Dragging only refreshes the three numbers; the module's colour stays as it was until the
      // release.
      SpinsFromWheel();
    } else if (code == kWheelRelease) {
      // The release carries the wheel's colour (its property 17 at that moment).
      BalancesModule().colours[static_cast<std::size_t>(CurrentColour())] = static_cast<std::int32_t>(mp2 & 0xFFFFFF);
    }
    return;
  }
  // The components are packed as 0xRRGGBB: red 255, green 128 and blue 0 give 16711680 + 32768 + 0
  // = 16744448, which is 0xFF8000. The remainder by 256 keeps one component from spilling into its
  // neighbour.
  if ((id == kRed || id == kGreen || id == kBlue) && code == SPBN_ENDSPIN) {
    // The colour itself changes only when the wheel reports its release.
    const LONG rgb = (SpinValue(kRed) % 256) * 65536 + (SpinValue(kGreen) % 256) * 256 + SpinValue(kBlue) % 256;
    Wheel()->SetProperty(kWheelColour, rgb);
  }
}

// The Close button and WM_CLOSE both save before they dismiss the dialog, so neither discards
// changes. Refresh saves too but leaves the dialog open for further choices.
MRESULT DLG_ColoursProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CONTROL: DLG_ColoursControl(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), mp2); return 0;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case kRefresh: Save(); return 0;
        case kDefault: DLG_ColoursDefault(); return 0;
        case kClose: Save(); g_dialog.Dismiss(0); return 0;
        default: return 0;
      }
    case WM_CLOSE: Save(); g_dialog.Dismiss(0); return 0;
    case WM_HELP: BalancesShowHelp(kHelpPanel); return 0;
    case WM_SIZE: GuiBroadcastMsg(hwnd, GUI_SIZE, mp1, mp2); break;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

}  // namespace

void ColoursRegister(HMODULE module) { WinRegisterDlgTemplate(module, kTemplate); }

// The wheel is set first because SpinsFromWheel reads the components back from it. The number
// recorded at the end makes the next release of the wheel store into this colour. A number outside
// 0 to 9 changes nothing.
void ColourWheelSet(short colour) {
  if (colour < 0 || colour > 9) return;
  const std::int32_t rgb = BalancesModule().colours[static_cast<std::size_t>(colour)];
  Wheel()->SetProperty(kWheelColour, rgb);
  SpinsFromWheel();
  SetItemText(Dlg(), kCurrent, GuiStr(colour));
}

void ColoursSetInLedger(short card, short account, _WINDOW* owner, std::int32_t helpInstance,
                        std::int32_t notifyWindow) {
  BalancesEnsureStarted();
  // While the dialog is open, a second call must leave the module data alone: Save writes to
  // m.card and m.account, so changing them would send the open dialog's colours to another
  // account.
  if (Dlg() != 0) return;
  BalancesModuleData& m = BalancesModule();
  m.card = card;
  m.account = account;
  m.help = helpInstance;
  m.caller = notifyWindow;
  BalancesWin().fontWindow = owner ? owner : GuiDesktopWindow();
  m.colours = LedgerColoursRead(card, account);
  g_dialog.Set(nullptr, kColoursTemplate, "Dialog", DLG_ColoursProc, BalancesModuleHandle());
  if (!g_dialog.Load(owner)) return;
  const HWND dlg = Dlg();
  _ACCOUNT acct;
  acct.hAccount = account;
  ProfileHandle cache;
  // An account that cannot be read still gets the dialog; the title then starts with an empty
  // name.
  const bool named = AccountRead(cache.cache(), card, &acct) == kStoreOk;
  cache.Close();
  WinSetWindowText(dlg, ((named ? GuiStrTrim(acct.szAccount) : String("")) + String(" - ") + Text(914)).c_str());
  // The same string passes through the TildeIt calls in turn, so reordering these lines can change
  // which mnemonic a caption gets.
  String used("");
  SetItemText(dlg, kClose, TildeIt(70, &used));
  SetItemText(dlg, kHelpButton, TildeIt(51, &used));
  SetItemText(dlg, kRefresh, TildeIt(76, &used));
  SetItemText(dlg, kDefault, TildeIt(746, &used));
  SetItemText(dlg, kChoices, Text(319));
  SetItemText(dlg, kTextGroup, Text(921));
  SetItemText(dlg, 3060, TildeIt(812, &used));
  SetItemText(dlg, 3061, TildeIt(355, &used));
  SetItemText(dlg, 3062, TildeIt(523, &used));
  SetItemText(dlg, 3063, TildeIt(552, &used));
  SetItemText(dlg, kBalanceGroup, Text(297));
  SetItemText(dlg, 3069, TildeIt(296, &used));
  // In a caption joined from two texts, TildeIt goes over one half only, so the whole caption gets
  // a single mnemonic.
  SetItemText(dlg, 3070, Text(522) + String(": ") + TildeIt(295, &used));
  SetItemText(dlg, 3071, TildeIt(522, &used) + String(": ") + Text(296));
  SetItemText(dlg, kBackGroup, Text(922));
  SetItemText(dlg, 3066, TildeIt(923, &used));
  SetItemText(dlg, 3067, TildeIt(924, &used));
  SetItemText(dlg, 3068, TildeIt(924, &used) + String(": ") + Text(629));
  SetItemText(dlg, kCurrent, String("0"));
  WinCentreOn(owner ? owner : GuiDesktopWindow(), &g_dialog);
  // A colour component is one byte, hence 0 to 255. The limits are in place before ColourWheelSet
  // puts values into the spin buttons.
  for (USHORT id : {kRed, kGreen, kBlue}) GuiSpinSetLimits(g_dialog.Control(id), 0, 255);
  ColourWheelSet(0);
  WinCheckButton(dlg, 3060, 1);
  g_dialog.Process();
  g_dialog.Unload();
}
