// The book state: every process-wide variable of the accounts book, at its initial value.
#include "ledger/Ledger.h"
#include "ledger/Book.h"

_WINDOW Frame;
short hFolder = 0;
short hAccount = 0;
std::int32_t lDeskRecord = 0;
_ACCOUNT CurAccount;
String LedgerFont = "8.Helv";
LedgerColours LedgerColoursInUse{};
HWND hwndNotebook = 0;
HWND hwndHelp = 0;
HWND hwndReconcile = 0;
HWND hwndFind = 0;
HWND hwndYearArchives = 0;
Thread ThreadRecsLoad;
Thread ThreadUpdates;
Thread ThreadIt;
Thread ThreadWaiting;
String ThreadItCommand = "";
std::atomic<short> bRecsLoading{0};
std::atomic<short> bLoadRequested{1};
std::atomic<short> bFolderAccess{0};
std::atomic<short> bCloseWhenIdle{0};
std::atomic<short> bEditPending{0};
_LEDGERLAYOUT LedgerLayout{};

void BookStateReset() {
  hFolder = 0;
  hAccount = 0;
  lDeskRecord = 0;
  CurAccount = _ACCOUNT{};
  LedgerFont = "8.Helv";
  LedgerColoursInUse = {};
  hwndNotebook = hwndHelp = hwndReconcile = hwndFind = hwndYearArchives = 0;
  ThreadRecsLoad = ThreadUpdates = ThreadIt = ThreadWaiting = Thread();
  ThreadItCommand = "";
  bRecsLoading = 0;
  bLoadRequested = 1;  // no page change is taken while the pages are being made
  bFolderAccess = 0;
  bCloseWhenIdle = 0;
  bEditPending = 0;
  LedgerLayout = _LEDGERLAYOUT{};
}
