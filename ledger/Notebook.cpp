// The notebook of year pages, the load of a page when the user turns to it, and the small
// handlers of the messages other programs send to the book: timer pause, status text,
// commands enabled again, the ledger colours reread.
#include <array>

#include "ledger/Ledger.h"
#include "ledger/Book.h"
#include "ledger/FrameIds.h"
#include "common/Counts.h"
#include "platform/gui/window/guikit.h"
#include "platform/pm/pmrich.h"
#include "shared/profile/Profile.h"
#include "store/LanguageText.h"

// Buttons, menu and notebook are looked up by id and changed through window messages, so the
// controls themselves hold the state and no copy is kept here. NotebookCreate must run before
// status text can be set, since it fills the hwndNotebook that PageStatusSet sends to.
// LedgerPageLoad starts a load only for an empty list, then matches the sort buttons to the page's
// own sort.
void ButtonSetPressed(USHORT id, bool pressed) {
  WinSendMsg(WinWindowFromID(Frame.Handle(), id), BM_SETCHECK, pressed ? 1 : 0, 0);
}

void MenuItemSetEnabled(USHORT id, bool enabled) {
  WinSendMsg(WinWindowFromID(Frame.Handle(), FID_MENU), MM_SETITEMATTR, MPFROM2SHORT(id, TRUE),
             MPFROM2SHORT(MIA_DISABLED, enabled ? 0 : MIA_DISABLED));
}

bool MenuItemChecked(USHORT id) {
  return WinSendMsg(WinWindowFromID(Frame.Handle(), FID_MENU), MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), MIA_CHECKED) != 0;
}

void PageStatusSet(ULONG pageId, const String& text) {
  // Sent, not posted: the text pointer has to stay valid until the notebook has handled the
  // message.
  WinSendMsg(hwndNotebook, BKM_SETSTATUSLINETEXT, pageId, reinterpret_cast<MPARAM>(text.c_str()));
}

void PageCountShow(ULONG pageId, HWND list) {
  const LONG lines = static_cast<LONG>(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0));
  LONG transactions = 0;
  // Lines with lSplit -1 are left out, so five lines of which two are such splits count as three;
  // a line that cannot be fetched still counts.
  for (LONG i = 0; i < lines; ++i)
    if (const _LEDGERLINE* line = LineOf(list, i); !line || line->lSplit != -1) ++transactions;
  PageStatusSet(pageId, CountText(transactions, kTextTransaction, kTextTransactions));
}

void NotebookCreate(short newStyle) {
  const RECTL c = Frame.GetClientRect();
  LONG x = c.xLeft, y = c.yBottom, cx = c.xRight - c.xLeft, cy = c.yTop - c.yBottom;
  auto h = [](USHORT id) { return Frame.Control(id)->GetProperty(kPropHeight); };
  y = y + h(kToggleTax) + h(kStatusBar) + h(kBalancePanel) + 10;
  // y is already raised here, so it takes the panels below off the height as well. With a client
  // area from 0 to 600, 90 of panels below, a tool bar of 40 and a heading of 16, y is 100 and cy
  // is 440.
  cy = cy - (h(kToolBar) + y + h(kHeadDate) + 4);
  const ULONG style = WS_VISIBLE | (newStyle ? 0x8881u : 0x8081u);
  hwndNotebook = WinCreateWindow(Frame.Handle(), WC_NOTEBOOK, "", style, x, y, cx, std::max<LONG>(cy, 0),
                                 Frame.Handle(), HWND_TOP, kNotebookId, nullptr, nullptr);
  if (newStyle) {
    const char* font = "9.WarpSans";
    // 11 is the ten characters of the font text plus its terminating zero; change both together.
    WinSetPresParam(hwndNotebook, PP_FONTNAMESIZE, 11, font);
  } else {
    WinSendMsg(hwndNotebook, BKM_SETDIMENSIONS, MPFROM2SHORT(65, 25), BKA_MAJORTAB);
  }
  WinShowWindow(hwndNotebook, TRUE);
}

void LedgerPageLoad(ULONG, ULONG) {
  PageOnShow p;
  if (!LedgerPageOnShow(&p)) return;
  const HWND list = ListOf(p.page);
  if (WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0) == 0) LedgerLoadStart(p, "..");
  // Indexed by sSort, so the order matters: 0 is the date, 5 the memo.
  static constexpr USHORT kSortButtons[] = {kHeadDate, kHeadNumber, kHeadPayee, kHeadCategory, kHeadClass, kHeadMemo};
  for (USHORT b : kSortButtons) ButtonSetPressed(b, false);
  if (p.page->sSort >= 0 && p.page->sSort <= 5) ButtonSetPressed(kSortButtons[p.page->sSort], true);
  if (p.page->sSort >= 3 && p.page->sSort <= 5) {
    ButtonSetPressed(kTwoRows, true);
    if (!LedgerLayout.bTwoRows) FrameM_ExpandClick();
  }
}

void TimerEnable(short enable) { Frame.Control(kTimer)->Enable(enable != 0); }

void StatusMessageShow(short choice) {
  // Two lookups, because WinWindowFromID finds immediate children only.
  const HWND field = WinWindowFromID(WinWindowFromID(Frame.Handle(), kStatusBar), kStatusMessage);
  WinSetWindowText(field, StrFromTable(choice == 0 ? 669 : 896).c_str());
}

void MenuItemsEnable(short kind, short enable) {
  struct Entry {
    short kind;
    std::array<USHORT, 2> items;
    USHORT button;
  };
  // A 0 marks an absent second item or button; a kind not listed changes nothing.
  static constexpr Entry kTable[] = {
      {1, {kCmdCreate, kCmdEdit}, 3008},   {2, {kCmdPrintCheques, 0}, 3014}, {3, {kCmdGraphs, 0}, 3016},
      {4, {kCmdReconcile, 0}, 3011},       {5, {kCmdSearch, 0}, 3012},       {6, {kCmdArchives, 0}, 0},
  };
  for (const Entry& e : kTable) {
    if (e.kind != kind) continue;
    for (USHORT id : e.items)
      if (id) MenuItemSetEnabled(id, enable != 0);
    if (e.button)
      WinEnableWindow(WinWindowFromID(WinWindowFromID(Frame.Handle(), kToolBar), e.button), enable != 0);
  }
}

void LedgerColoursLoad() {
  ProfileHandle ini{kSettingsProfile};
  std::array<std::byte, LedgerColoursValue::kSize> raw{};
  const short r = PrfGetStruct(ini.get(), AccountApplication(hFolder, hAccount, ".colours"), kColoursKey, raw.data(), 4, 10);
  ini.Close();
  // A failed read or decode leaves the colours in use as they were.
  if (r != 0) return;
  const auto v = LedgerColoursValue::decode(raw);
  if (!v) return;
  LedgerColoursInUse = v->colours;
  PageOnShow p;
  if (!LedgerPageOnShow(&p)) return;
  // Showing the list after its updates were switched off makes it redraw whole, in the new
  // colours.
  WinEnableWindowUpdate(ListOf(p.page), FALSE);
  WinShowWindow(ListOf(p.page), TRUE);
}
