// The balance panel under the notebook (static 3006): the account's ending balance at the
// right, for a credit card the credit still available at the left, and the name of a foreign
// currency in the middle. BalanceDraw works out what the panel shows and the panel's own
// painting draws it, so it stays drawn when the window is covered and shown again.
#include <algorithm>

#include "common/Amounts.h"
#include "ledger/HeldProfile.h"
#include "ledger/Ledger.h"
#include "ledger/BalancePanel.h"
#include "ledger/Book.h"
#include "ledger/FrameIds.h"
#include "platform/pm/pmgpi.h"
#include "shared/profile/Profile.h"
#include "store/Exchange.h"
#include "store/Frame.h"
#include "store/LanguageText.h"

namespace {

BalancePanelContent g_panel;
PFNWP g_staticProc = nullptr;

void DrawPiece(HPS hps, const BalancePanelContent::Piece& piece, LONG height) {
  if (piece.text.IsEmpty()) return;
  RECTL r{piece.x, 0, piece.x + 2000, height};
  WinDrawText(hps, static_cast<LONG>(piece.text.str().size()), piece.text.c_str(), &r, piece.fore, piece.back,
              DT_LEFT | DT_VCENTER | DT_ERASERECT);
}

MRESULT PanelProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_PAINT) return g_staticProc ? g_staticProc(hwnd, msg, mp1, mp2) : WinDefWindowProc(hwnd, msg, mp1, mp2);
  RECTL update;
  HPS hps = WinBeginPaint(hwnd, 0, &update);
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  WinFillRect(hps, &r, 0xFFFFFF);
  for (const auto* p : {&g_panel.currency, &g_panel.label, &g_panel.balance, &g_panel.creditLabel, &g_panel.available})
    DrawPiece(hps, *p, r.yTop);
  WinEndPaint(hps);
  return 0;
}

}  // namespace

const BalancePanelContent& BalancePanelShown() { return g_panel; }

void BookAccountReread() {
  if (hFolder < 1 || hAccount < 1) return;
  CurAccount.hAccount = hAccount;
  // The card profile stays open for the next reading (at the end of every load and tick).
  static HeldProfile card;
  ProfileCache cache = static_cast<ProfileCache>(HeldOpen(card, CardProfileName(hFolder)));
  const bool held = cache != 0;
  AccountRead(&cache, hFolder, &CurAccount);
  if (!held && cache != 0) PrfClose(static_cast<HINI>(cache));
}

void BalanceDraw() {
  const HWND panel = WinWindowFromID(Frame.Handle(), kBalancePanel);
  // Before the book has its account (or after access to the card was refused) there is
  // nothing to show.
  if (panel == 0 || hFolder < 1 || hAccount < 1) return;
  if (!g_staticProc) g_staticProc = WinSubclassWindow(panel, PanelProc);
  BookAccountReread();

  Scaled balance = CurAccount.iEnd;
  Scaled available = CurAccount.iCreditLimit - CurAccount.iEnd;
  HINI ini = 0;
  if (MenuItemChecked(kCmdDomestic)) {
    ini = PrfOpen(kSettingsProfile);
    const DomesticRate domestic(ini, CurAccount.sCurrency);
    balance = domestic(balance);
    available = domestic(available);
  }
  BalancePanelContent c;
  const String balanceText = ScaledToDollar(balance, 1);
  const String label = StrFromTable(358) + ": ";
  const LONG n = static_cast<LONG>(label.Length() + balanceText.Length());
  HPS hps = WinGetPS(panel);
  FONTMETRICS fm{};
  GpiQueryFontMetrics(hps, sizeof fm, &fm);
  WinReleasePS(hps);
  const LONG w = std::max<LONG>(fm.lAveCharWidth, 1);
  c.charWidth = w;
  SWP swp;
  WinQueryWindowPos(panel, &swp);
  const LONG cx = swp.cx;
  if (CurAccount.sCurrency > 0) {
    if (ini == 0) ini = PrfOpen(kSettingsProfile);
    String name[1];
    if (PrfGetString(ini, "Currencies", GuiStr(CurAccount.sCurrency), name, 1) == 0) {
      c.currency = {String(" ") + name[0] + " ", cx / 2 - static_cast<LONG>(name[0].Length()) * w / 2, 0xFFFFFF, 0x008000};
    }
  }
  const LONG x = cx - (n * w + 20);
  c.label = {label, x, 0x000000, 0xFFFFFF};
  c.balance = {balanceText, x + static_cast<LONG>(label.Length()) * w, balance < Scaled(0) ? 0x800000 : 0x000000, 0xFFFFFF};
  if (CurAccount.sType == 1) {
    const String credit = StrFromTable(861) + ":  ";
    c.creditLabel = {credit, 1, 0x000000, 0xFFFFFF};
    const LONG ax = 1 + static_cast<LONG>(credit.Length()) * w;
    if (CurAccount.iCreditLimit == Scaled(0)) {
      c.available = {"n/a", ax, 0x000000, 0xFFFFFF};
    } else {
      const LONG colour = available == Scaled(0) ? 0x000000 : available > Scaled(0) ? 0x000080 : 0x800000;
      c.available = {ScaledToDollar(available, 1), ax, colour, 0xFFFFFF};
    }
  }
  if (ini != 0) PrfClose(ini);
  g_panel = c;
  WinInvalidateRect(panel, nullptr, FALSE);
}
