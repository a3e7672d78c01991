// The archive viewer (template 3000): every block of the year's archive as a list line with a
// running balance, filled again unfiltered or by the search dialog's settings; its Search and
// Print buttons open their dialogs over it.
#include "yearfiles/Viewer.h"

#include <mutex>

#include "balances/Balances.h"
#include "common/Amounts.h"
#include "common/Counts.h"
#include "common/WinPos.h"
#include "platform/gui/core/Files.h"
#include "platform/pm/pmgpi.h"
#include "store/LanguageText.h"
#include "store/RecordFile.h"
#include "store/RecordLists.h"
#include "yearfiles/ArchiveFile.h"
#include "yearfiles/ArchiveLine.h"
#include "yearfiles/YearFiles.h"

namespace {

// Shows one year's archive in a modal window and totals it line by line. ArchiveViewerShow loads
// the window, fills the list and runs it until dismissed; ArchiveListFill is also the way back in
// for the search dialog's OK and Undo. A fill reads the blocks, takes an opening balance and lets
// ListLines format, filter, add up and insert them. YearFiles() supplies the card, account and
// year, and ArchiveMetrics() carries the measurements shared with the formatting and drawing.
// ViewerRegister has to run before the first show.
constexpr const char* kPositionName = "Zoom";
constexpr LONG kButtonBand = 50;  // pixels along the bottom that hold the buttons
constexpr ULONG kPanelViewer = 1331;
constexpr std::int32_t kTextSearch = 452, kTextClose = 70, kTextPrint = 377, kTextArchives = 237,
                       kTextTransactions = 483, kTextTransaction = 9203;

// The list is owner-drawn, so its height and rows come from the WM_MEASUREITEM and WM_DRAWITEM
// cases. Its size here is provisional, as Layout replaces it. Help has BS_HELP and so sends
// WM_HELP, not a command.
const DLGTEMPLATE kTemplate = {
    kViewerTemplate, kViewerClass, "Zoom", 0, 0, 380, 220, 0,
    FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MAXBUTTON, nullptr,
    {
        {WC_LISTBOX, kViewerList, "", 0, 30, 380, 190, LS_OWNERDRAW | LS_NOADJUSTPOS | WS_TABSTOP},
        {WC_BUTTON, kViewerSearch, "~Search...", 6, 6, 60, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, DID_CANCEL, "~Close", 70, 6, 60, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP},
        {WC_BUTTON, kViewerPrint, "~Print...", 134, 6, 60, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kViewerHelp, "Help", 198, 6, 60, 14, BS_PUSHBUTTON | BS_HELP | BS_NOPOINTERFOCUS},
    }};

// 0 means that no module is loaded, either because the viewer is closed or because loading failed.
HMODULE g_resources = 0;

HWND Viewer() { return ViewerWindow().Handle(); }
HWND List() { return WinWindowFromID(Viewer(), kViewerList); }

void Layout(HWND hwnd) {
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  // The origin is at the bottom left, so the list starts above the button band. A window 400 high
  // gives a list of 350; one 30 high would give -20, which is passed as 0.
  const LONG height = r.yTop - r.yBottom - kButtonBand;
  WinSetWindowPos(WinWindowFromID(hwnd, kViewerList), 0, r.xLeft, kButtonBand, r.xRight - r.xLeft,
                  height > 0 ? height : 0, SWP_MOVE | SWP_SIZE);
  DZoomMove(hwnd);
}

void ViewerCreate(HWND hwnd) {
  // A failed load does not stop the viewer; the handle is set to 0 so that ViewerDestroy frees
  // nothing.
  if (DosLoadModule(FileSystemPath("du_vodu.dll").string(), &g_resources) != 0) g_resources = 0;
  // Measurements start afresh with each window, not with each fill.
  ArchiveMetrics() = ArchiveMetricsData{};
  Layout(hwnd);
}

void ViewerDestroy() {
  if (g_resources != 0) DosFreeModule(g_resources);
  // Cleared so that a repeated call cannot free the module twice.
  g_resources = 0;
}

// The account's record set, open for the opening balance only.
struct RecordSet {
  // 0 stands for closed, which lets Close run more than once: ArchiveListFill calls it early, and
  // the destructor covers the early returns.
  short file = 0;
  AInfo info{};
  ~RecordSet() { Close(); }
  void Close() {
    if (file > 0) CLOSEINDEXFILE(file);
    file = 0;
  }
};

// The running balance of the last record before the year (0 when there is none).
Scaled OpeningBalance(RecordSet& set) {
  const YearFilesData& m = YearFiles();
  _REC r;
  r.hAccount = m.account;
  r.sYear = static_cast<short>(m.year - 1);
  r.sMonth = r.sDay = 0;
  short started = 0;
  if (RecordsListBck(set.file, &set.info, m.card, &r, &started) != 0) return Scaled();
  // The balance is the text stored in the record found, not a sum over earlier records.
  return GuiVal(GuiStrTrim(RecText(r.szBalance)));
}

// A record's split lines (lhParent not 0) are listed but do not count, because their parent
// already moves the balance: a record of 100 with lines of 60 and 40 adds 100, not 200.
bool Counts(const _REC& r) { return !r.bDeleted && !r.bVoid && r.lhParent == 0 && r.hPost == 0; }

// Appends the lines of the blocks; the number of list items.
LONG ListLines(const std::vector<ArchiveBlock>& blocks, ProfileCache* ini, Scaled balance, const ArchiveSearchSettings* search) {
  const YearFilesData& m = YearFiles();
  const HWND list = List();
  for (const ArchiveBlock& b : blocks) {
    const _REC rec = RecordFromBlock(b, m.account);
    ArchiveLine line;
    ArchiveLineFormat(rec, &line, ini);
    // Filtering comes before the addition, so a line left out has no effect on the balance either.
    if (search && !ArchiveLineMatches(line, *search)) continue;
    // Records that do not count still get a line, showing the balance unchanged. From an opening
    // 100, the amounts 50, a void 20 and -30 show 150, 150 and 120.
    if (Counts(rec) && !line.sUnreadable) balance += GuiVal(GuiStrTrim(RecText(rec.szAmount)));
    line.szBalance = ScaledToDollar(balance, kAmountSigned);
    ArchiveMetrics().Widen(line);
    const String text = ArchiveLineText(line);
    // A list holds at most its 16-bit count of lines: the listing ends where it is full.
    if (static_cast<SHORT>(SHORT1FROMMP(WinSendMsg(list, LM_INSERTITEM, static_cast<MPARAM>(static_cast<USHORT>(LIT_END)),
                                                   reinterpret_cast<MPARAM>(text.c_str())))) < 0)
      break;
  }
  // The list is asked for its count, so the figure stays right when the loop stopped early at a
  // full list.
  return static_cast<LONG>(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0));
}

void TitleSet(LONG count) {
  const String title = StrFromTable(kTextArchives) + String(" - ") + GuiStr(YearFiles().year) + String(" - ") +
                       CountText(count, kTextTransaction, kTextTransactions);
  WinSetWindowText(Viewer(), title.c_str());
}

// The search settings in force for a filtered fill; the upper-cased text goes back into the
// dialog's entry, as the user then sees what was looked for.
ArchiveSearchSettings FilterRead() {
  ArchiveSearchSettings s = ArchiveSearchCurrent();
  // With case counting the entry is left untouched; without an open dialog there is no entry to
  // write to.
  if (!s.caseSensitive && DLG_ArcSearch().Handle()) WinSetDlgItemText(DLG_ArcSearch().Handle(), kSearchText, s.text.c_str());
  return s;
}

}  // namespace

_WINDOW& ViewerWindow() {
  static _WINDOW window;
  return window;
}

void ArchiveListFill(short filtered) {
  const YearFilesData& m = YearFiles();
  RecordSet set;
  ProfileHandle ini;
  // Both this return and the one for a missing archive come before the list is touched, so an
  // earlier listing stays as it was.
  if (RecordOpenFile(&set.file, &set.info, ini.cache(), m.card, m.account) != 0) return;
  const String path = ArchivePath(m.card, m.account, m.year);
  if (!FileExists(path)) return;
  const std::vector<ArchiveBlock> blocks = ArchiveReadBlocks(path);
  WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
  ArchiveSearchSettings search;
  // Read once, before the loop, so that all lines are tested against the same settings.
  if (filtered) search = FilterRead();
  const HWND list = List();
  // Updates stay off until the title is set, so the list is not redrawn for each inserted line.
  WinEnableWindowUpdate(list, FALSE);
  WinSendMsg(list, LM_DELETEALL, 0, 0);
  // Two rows an item from the first one drawn, not only from the first draw on.
  ArchiveItemMeasure();
  WinSendMsg(list, LM_SETITEMHEIGHT, static_cast<MPARAM>(2 * ArchiveMetrics().lLineHeight), 0);
  ViewerWindow().SetProperty(kPropPointer, SPTR_WAIT);
  // A filtered listing adds up the listed records alone.
  const Scaled opening = filtered ? Scaled() : OpeningBalance(set);
  // The records are needed for the opening balance only and are closed before the listing; the
  // profile stays open, as ListLines formats through its cache.
  set.Close();
  const LONG count = ListLines(blocks, ini.cache(), opening, filtered ? &search : nullptr);
  ini.Close();
  ViewerWindow().SetProperty(kPropPointer, SPTR_ARROW);
  TitleSet(count);
  WinEnableWindowUpdate(list, TRUE);
  WinShowWindow(list, TRUE);
  // An empty listing has no item 0 to set or select.
  if (count > 0) {
    const std::string first = WinQueryLboxItemString(list, 0);
    WinSendMsg(list, LM_SETITEMTEXT, 0, reinterpret_cast<MPARAM>(first.c_str()));
    WinSendMsg(list, LM_SELECTITEM, 0, static_cast<MPARAM>(TRUE));
  }
  WinSetFocus(HWND_DESKTOP, list);
  WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
}

void ArchiveViewerShow() {
  _WINDOW& v = ViewerWindow();
  // The window object is set up and loaded anew on each show and unloaded at the end, which allows
  // repeated shows.
  v.Set(nullptr, kViewerTemplate, "Frame", ArchiveViewerProc);
  // When the window cannot be loaded there are no controls to label, so nothing further is done.
  if (!v.Load(&ArcsWindow())) return;
  String used("");
  v.Control(kViewerSearch)->SetText(TildeIt(kTextSearch, &used) + String("..."));
  v.Control(DID_CANCEL)->SetText(TildeIt(kTextClose, &used));
  v.Control(kViewerPrint)->SetText(TildeIt(kTextPrint, &used) + String("..."));
  for (USHORT id : {kViewerSearch, USHORT(DID_CANCEL), kViewerPrint}) {
    v.Control(id)->Show();
    v.Control(id)->Enable();
  }
  Layout(v.Handle());
  WinRestorePos(kPositionName, v.Handle(), 1);
  // Filled before it is shown, so the window first appears with its lines and title.
  ArchiveListFill(0);
  WinShowWindow(v.Handle(), TRUE);
  // Blocks until one of the Dismiss calls in ArchiveViewerProc; the window must stay loaded until
  // then.
  v.Process();
  v.Unload();
}

HMODULE ArchiveResources() { return g_resources; }

MRESULT ArchiveViewerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Until the window object knows its handle, List() and Viewer() have nothing to work on, so such
  // messages take the default path.
  if (!ViewerWindow().Handle()) return GuiDefFrameProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case GUI_CREATE: ViewerCreate(hwnd); return 0;
    case WM_DESTROY: ViewerDestroy(); break;
    case WM_MOVE: DZoomMove(hwnd); break;
    case WM_SIZE:
      GuiBroadcastMsg(hwnd, GUI_SIZE, mp1, mp2);
      // Keeps the list fitted above the buttons whenever the window's size changes.
      Layout(hwnd);
      break;
    case WM_PAINT:
      if (WinIsWindowVisible(hwnd)) GuiFillBackground(hwnd);
      return 0;
    case WM_PRESPARAMCHANGED: WinInvalidateRect(hwnd, nullptr, TRUE); break;
    case WM_CHAR:
      // A key used for tabbing is reported as handled; others go on to the default procedure.
      if (GuiTabbing(hwnd, msg, mp1, mp2)) return 1;
      break;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case kViewerSearch: ArchiveSearchRun(); return 0;
        case kViewerPrint: ArchivePrintRun(); return 0;
        case DID_CANCEL: ViewerWindow().Dismiss(-1); return 0;
        default: return 0;
      }
    case WM_CLOSE: ViewerWindow().Dismiss(0); return 0;
    case WM_HELP:
      if (YearFiles().hwndHelp) WinSendMsg(YearFiles().hwndHelp, HM_DISPLAY_HELP, kPanelViewer, HM_RESOURCEID);
      return 0;
    case WM_MEASUREITEM:
      // Only the list's own id is answered here; a request from another control takes the default
      // path.
      if (SHORT1FROMMP(mp1) == kViewerList) return ArchiveItemMeasure();
      break;
    case WM_DRAWITEM:
      if (SHORT1FROMMP(mp1) == kViewerList) return ArchiveItemDraw(reinterpret_cast<OWNERITEM*>(mp2));
      break;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

void ViewerRegister() {
  // Makes repeated calls harmless: the class and the templates are registered once per process.
  static std::once_flag registered;
  std::call_once(registered, [] {
    // The name has to be the one the template gives, as it ties the window to ArchiveViewerProc.
    WinRegisterClass(GuiAppInfo(), kViewerClass, ArchiveViewerProc, CS_SIZEREDRAW | CS_MOVENOTIFY, 0);
    WinRegisterDlgTemplate(0, kTemplate);
    ArchiveDialogsRegister();
  });
}
