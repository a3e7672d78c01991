// The book window's own events: the close check, the saving of its place on every move,
// turning to the first year page when it shows, and the frame around the balance panel.
#include <array>

#include "common/Draw.h"
#include "ledger/Ledger.h"
#include "ledger/Book.h"
#include "ledger/FrameIds.h"
#include "platform/pm/pmrich.h"
#include "shared/help/HelpHook.h"
#include "shared/profile/Profile.h"

namespace {
bool ChildForward(HWND w) {
  if (w == 0 || !WinIsWindow(GuiAppInfo(), w)) return false;
  WinSetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_ACTIVATE | SWP_SHOW | SWP_ZORDER);
  return true;
}
}  // namespace

short FrameCloseCheck() {
  // A registered reconcile, find or year-archives window is brought forward instead: it
  // works on this book's account.
  if (ChildForward(hwndReconcile) || ChildForward(hwndFind) || ChildForward(hwndYearArchives)) return 0;
  // With a thread running, the close waits for it: the end of the last thread closes the book.
  bCloseWhenIdle = 1;
  if (ThreadRecsLoad || ThreadUpdates || ThreadIt || ThreadWaiting) return 0;
  ProfileHandle ini{kSettingsProfile};
  if (hwndHelp != 0) {
    WinDestroyHelpInstance(hwndHelp);
    hwndHelp = 0;
    hwndHelpInstance = 0;
  }
  // Each page's order and balance switch for the next start: 2 shorts, low byte first.
  const String ops = AccountApplication(hFolder, hAccount, ".LedgerOps");
  for (const PageOnShow& p : LedgerPages()) {
    const short v[2] = {p.page->sSort, static_cast<short>(p.page->bSortedBalance)};
    std::array<std::byte, 4> raw{};
    for (int i = 0; i < 2; ++i) {
      raw[static_cast<std::size_t>(i * 2)] = static_cast<std::byte>(v[i] & 0xFF);
      raw[static_cast<std::size_t>(i * 2 + 1)] = static_cast<std::byte>((v[i] >> 8) & 0xFF);
    }
    PrfPutStruct(ini.get(), ops, GuiStr(p.page->sYear), raw.data(), 2, 2);
  }
  for (const char* suffix : {".TmpCleared", ".TmpShreds", ".updates"})
    PrfDeleteApp(ini.get(), AccountApplication(hFolder, hAccount, suffix));
  PrfDeleteApp(ini.get(), String("Selection.") + GuiStr(hAccount));
  return 1;
}

void FramePositionSave() { FramePosWrite(); }

void FrameShowFirstPage() {
  const ULONG first = static_cast<ULONG>(WinSendMsg(hwndNotebook, BKM_QUERYPAGEID, 0, MPFROM2SHORT(BKA_FIRST, BKA_MAJOR)));
  if (first == 0) return;
  const ULONG top = static_cast<ULONG>(WinSendMsg(hwndNotebook, BKM_QUERYPAGEID, 0, MPFROM2SHORT(BKA_TOP, BKA_MAJOR)));
  // The notebook tells no selection for a turn to the page already on top (the first page
  // made is on top from its insertion), so that page is loaded here.
  if (top == first) LedgerPageLoad(first, first);
  else WinSendMsg(hwndNotebook, BKM_TURNTOPAGE, first, 0);
}

void FramePaint(HPS hps) {
  const RECTL c = Frame.GetClientRect();
  _WINDOW* panel = Frame.Control(kBalancePanel);
  const LONG y = panel->GetProperty(kPropY), h = panel->GetProperty(kPropHeight);
  DrawAFrame(hps, c.xLeft, y - 4, c.xRight - 1, y + h + 4, 0);
  BalanceDraw();
}
