// The cheque numbering page (template 3102): whether the account's cheque numbers run per
// ATM card or per account, and the next number of the card or of the account.
#include "platform/gui/window/guikit.h"
#include "platform/pm/pmrich.h"
#include "posting/Posting.h"
#include "common/WinPos.h"
#include "posting/settings/SettingsData.h"
#include "store/Accounts.h"
#include "store/ErrorLog.h"
#include "store/Folders.h"

namespace {

enum ChequeId : USHORT {
  kNumbering = 3103, kNext = 3104, kSave = 3037, kShowCard = 3105, kShowAccount = 3106,
  kMisc = 3107, kByCard = 3108, kByAccount = 3109,
};

// Dialog coordinates run upwards from the bottom, so the numbering group at y 110 stands above the
// one at y 30. The second radio button has no WS_GROUP and so belongs to the first one's group,
// which makes the two exclude each other. Create replaces the texts given here.
const DLGTEMPLATE kTemplate = {
    kChequePageTemplate, nullptr, "Cheque numbering", 0, 0, 304, 196, 0, 0, nullptr,
    {
        {WC_STATIC, kNumbering, "Cheque numbering", 8, 110, 288, 76, SS_GROUPBOX},
        {WC_SPINBUTTON, kNext, "", 16, 160, 90, 12, SPBS_NUMERICONLY | SPBS_MASTER | WS_GROUP | WS_TABSTOP},
        {WC_BUTTON, kSave, "Save", 16, 120, 60, 14, BS_PUSHBUTTON | WS_GROUP | WS_TABSTOP},
        {GUI_PICBUTTON, kShowCard, "ATM Card", 150, 158, 80, 14, PBS_TWOSTATE | WS_GROUP | WS_TABSTOP},
        {GUI_PICBUTTON, kShowAccount, "Account", 150, 140, 80, 14, PBS_TWOSTATE | WS_TABSTOP},
        {WC_STATIC, kMisc, "Miscellaneous", 8, 30, 288, 70, SS_GROUPBOX},
        {WC_BUTTON, kByCard, "ATM Card", 16, 74, 200, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
        {WC_BUTTON, kByAccount, "Account", 16, 58, 200, 10, BS_AUTORADIOBUTTON},
    }};

SettingsModuleData& M() { return Settings(); }

void Create(HWND hwnd) {
  GuiSetFont(&M().DLG_Set2, GuiGetFont(&M().FSet));
  // One string goes through all the TildeIt calls of the page, so a button added here should pass
  // the same one. The group headings have no key and take plain text.
  String used("");
  WinSetDlgItemText(hwnd, kNumbering, SText(130).c_str());
  WinSetDlgItemText(hwnd, kSave, TildeIt(64, &used).c_str());
  WinSetDlgItemText(hwnd, kShowCard, TildeIt(151, &used).c_str());
  WinSetDlgItemText(hwnd, kShowAccount, TildeIt(191, &used).c_str());
  WinSetDlgItemText(hwnd, kMisc, SText(150).c_str());
  WinSetDlgItemText(hwnd, kByCard, TildeIt(151, &used).c_str());
  WinSetDlgItemText(hwnd, kByAccount, TildeIt(191, &used).c_str());
  // The lower limit of 1 keeps the stored last number, which is one less, from going below 0. The
  // upper limit is the largest value an int32 holds.
  GuiSpinSetLimits(M().DLG_Set2.Control(kNext), 1, 2147483647);
}

// The account's lasting choice; on a failed read or write the radio buttons go back.
void SwitchNumbering(HWND hwnd, bool byCard) {
    ProfileHandle cache;
  _ACCOUNT acct;
  acct.hAccount = SetAccount();
  bool done = AccountRead(cache.cache(), SetFolder(), &acct) == 0;
  if (done) {
    // The stored flag has the opposite sense of byCard: 0 means numbers per card, 1 per account.
    acct.bCheqNum = byCard ? 0 : 1;
    done = AccountWrite(cache.cache(), SetFolder(), &acct) == 0;
  }
  cache.Close();
  if (!done) {
    // The clicked radio button has already taken the mark by the time the click arrives, so a
    // failure must mark the other one again.
    WinCheckButton(hwnd, byCard ? kByAccount : kByCard, 1);
    return;
  }
  // Set only after the write succeeded, so the mode in use does not run ahead of the stored one.
  ChequesByCard() = byCard ? 1 : 0;
}

// Stores the number shown in the spin field for the card or the account. Unlike ChequeMarkUsed it
// may also lower the counter, which lets the user start a new cheque book with smaller numbers.
void DLG_Set2PBSaveClick(HWND hwnd) {
    if (SetFolder() < 1) {
    errorlog("DLG_Set2PBSaveClick : hFolder = " + GuiStr(SetFolder()));
    return;
  }
  if (SetAccount() < 1) {
    errorlog("DLG_Set2PBSaveClick : hAccount = " + GuiStr(SetAccount()));
    return;
  }
  // The spin offers the next number; the store keeps the last one used.
  const std::int32_t last = static_cast<std::int32_t>(GuiSpinValue(M().DLG_Set2.Control(kNext))) - 1;
  ProfileHandle folders, cards;
  // The target is the record whose number is on show, not the numbering mode chosen by the radio
  // buttons. With 105 in the spin field 104 is stored, and ChequeFindNext adds the one again.
  if (WinQueryButtonCheckstate(hwnd, kShowAccount)) {
    _ACCOUNT acct;
    acct.hAccount = SetAccount();
    if (AccountRead(cards.cache(), SetFolder(), &acct) == 0) {
      acct.lNextCheque = last;
      AccountWrite(cards.cache(), SetFolder(), &acct);
    }
  } else {
    _FOLDER folder;
    folder.hFolder = SetFolder();
    if (FolderRead(folders.cache(), &folder) == 0) {
      folder.lNextCheque = last;
      FolderWrite(folders.cache(), &folder);
    }
  }
  folders.Close();
}

// Maps a control to its help panel. The group boxes, an unknown id and 0 get the page's general
// panel, 1106.
ULONG HelpPanelOf(USHORT id) {
  switch (id) {
    case kNext: return 1107;
    case kSave: return 1108;
    case kShowCard: return 1109;
    case kShowAccount: return 1110;
    case kByCard: return 1111;
    case kByAccount: return 1112;
    default: return 1106;
  }
}

}  // namespace

// Shows the next number of the card or of the account without changing the numbering mode. The two
// picture buttons each keep their own state, so one is pressed and the other released here; the
// save later reads that state.
void DLG_Set2ShowNext(HWND hwnd, short byCard) {
    WinCheckButton(hwnd, byCard ? kShowCard : kShowAccount, 1);
  WinCheckButton(hwnd, byCard ? kShowAccount : kShowCard, 0);
  const short kept = ChequesByCard();
  // ChequeFindNext takes no argument for the mode, so the flag is switched for this one call and
  // then put back. A return between the two would leave the account in the wrong mode.
  ChequesByCard() = byCard;
  GuiSpinSetValue(M().DLG_Set2.Control(kNext), ChequeFindNext());
  ChequesByCard() = kept;
}

MRESULT DLG_Set2Proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case GUI_CREATE: Create(hwnd); return 0;
    case WM_CONTROL: {
      const USHORT id = SHORT1FROMMP(mp1), code = SHORT2FROMMP(mp1);
      // The picture buttons only choose which counter is shown, while the radio buttons below them
      // change the account's stored choice at once, without waiting for Save.
      if (id == kShowCard && code == PBN_CLICKED) DLG_Set2ShowNext(hwnd, 1);
      else if (id == kShowAccount && code == PBN_CLICKED) DLG_Set2ShowNext(hwnd, 0);
      else if (id == kByCard && code == BN_CLICKED) SwitchNumbering(hwnd, true);
      else if (id == kByAccount && code == BN_CLICKED) SwitchNumbering(hwnd, false);
      return 0;
    }
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == kSave) DLG_Set2PBSaveClick(hwnd);
      return 0;
    case WM_HELP: {
      const HWND f = WinQueryFocus(HWND_DESKTOP);
      // Used when the message names no control: the focused control counts only if it is a direct
      // child of this page. Otherwise the id is 0 and the general panel opens.
      const USHORT focus = f && WinQueryWindow(f, QW_PARENT) == hwnd ? WinQueryWindowUShort(f, QWS_ID) : 0;
      SettingsHelp(HelpPanelOf(SHORT1FROMMP(mp1) != 0 ? SHORT1FROMMP(mp1) : focus));
      return 0;
    }
    // Answered here so that the default procedure does not get the message and close the page by
    // itself.
    case WM_CLOSE: return 0;  // a page ends with its notebook
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

void SettingsRegisterChequePage(HMODULE module) { WinRegisterDlgTemplate(module, kTemplate); }
