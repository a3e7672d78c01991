// The journal pass: the records that the record store journaled for this account are brought
// onto the loaded year pages one by one, pages made stale by an earlier change are emptied,
// and the page on show reloads when it was emptied.
#include <array>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <vector>

#include "common/Dates.h"
#include "ledger/Ledger.h"
#include "ledger/Book.h"
#include "ledger/FrameIds.h"
#include "shared/help/HelpHook.h"
#include "shared/profile/Profile.h"
#include "store/AccountSet.h"
#include "store/LanguageText.h"
#include "store/RecordRead.h"
#include "store/RecordSupport.h"

namespace {

void Put4(HINI ini, const String& app, const String& key, std::uint32_t v) {
  std::array<std::byte, 4> raw{};
  for (int b = 0; b < 4; ++b) raw[static_cast<std::size_t>(b)] = static_cast<std::byte>((v >> (8 * b)) & 0xFF);
  PrfPutStruct(ini, app, key, raw.data(), 4, 1);
}

LONG Count(HWND list) { return static_cast<LONG>(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0)); }

LONG FirstSelected(HWND list) {
  return static_cast<SHORT>(SHORT1FROMMP(WinSendMsg(list, LM_QUERYSELECTION, static_cast<MPARAM>(static_cast<USHORT>(LIT_FIRST)), 0)));
}

void Pointer(LONG p) { Frame.SetProperty(kPropPointer, p); }

void DeleteLine(HWND list, short index) {
  _LEDGERLINE* line = LineOf(list, index);
  WinSendMsg(list, LM_DELETEITEM, static_cast<MPARAM>(index), 0);
  LineFree(line);
}

// Collapses a line's shown split lines, noting it, before the line is rewritten or removed.
void Collapse(HWND list, short index) {
  if (_LEDGERLINE* line = LineOf(list, index); line && line->lSplit == 2)
    LedgerSplitsShow(0, index, line->lhRec, list, 1);
}

// The column widths the pass's lines need, raised here instead of in the layout the window
// thread draws from: the window thread raises the layout to them as it takes them, before the
// list is shown again (as with a loader's batch).
class PassWidths {
 public:
  PassWidths() { LedgerWidthsCollect(&widths_); }
  ~PassWidths() { LedgerWidthsCollect(nullptr); }
  PassWidths(const PassWidths&) = delete;
  PassWidths& operator=(const PassWidths&) = delete;
  void Hand() { WinSendMsg(Frame.Handle(), UM_PASS_WIDTHS, 0, reinterpret_cast<MPARAM>(&widths_)); }

 private:
  _LEDGERLAYOUT widths_{};
};

}  // namespace

void tUpdates() {
  PageOnShow show;
  if (!LedgerPageOnShow(&show)) {
    Frame.Control(kTimer)->Enable();
    return;
  }
  const ULONG P = show.id;
  const HWND L = ListOf(show.page);
  const short Y = show.page->sYear;
  const String journal = JournalApplication(hFolder, hAccount);
  ProfileHandle ini{kSettingsProfile};
  if (PrfKeyNames(ini.get(), journal).empty() || bRecsLoading) {
    ini.Close();
    Frame.Control(kTimer)->Enable();
    return;
  }
  AccountSet set(hFolder, hAccount);
  if (!set.IsOpen()) {
    ini.Close();
    Frame.Control(kTimer)->Enable();
    return;
  }
  const bool hook = WinSetHook(GuiAppInfo(), WinQueryQueueHmq(), HK_HELP, HelpHook, 0) != 0;
  WinEnableWindowUpdate(L, FALSE);

  // Survey
  bool frozen = false;  // the page on show was emptied for a reload and still shows its lines
  short M = -1;
  int C = 0;
  for (const String& key : PrfKeyNames(ini.get(), journal)) {
    const std::optional<JournalEntry> e = JournalRead(ini.get(), journal, key);
    if (!e) {
      PrfDeleteKey(ini.get(), journal, key);
      continue;
    }
    if (e->year == Y) ++C;
    if (M == -1 || e->year < M) M = e->year;
  }
  for (const PageOnShow& p : LedgerPages()) {
    const HWND l = ListOf(p.page);
    if (l != 0 && p.page->sYear > 0 && p.page->sYear > M && Count(l) > 0) LedgerListEmpty(l);
  }
  if (C >= 50) {
    for (const PageOnShow& p : LedgerPages()) {
      if (p.page->sYear != Y || ListOf(p.page) == 0) continue;
      const HWND l = ListOf(p.page);
      const LONG sel = FirstSelected(l);
      if (sel >= 0)
        if (_LEDGERLINE* line = LineOf(l, sel))
          Put4(ini.get(), AccountApplication(hFolder, hAccount, ".Reselect"), GuiStr(Y), static_cast<std::uint32_t>(line->lhRec));
      // The page goes on showing its lines until the reload has the new ones in (the loader
      // shows the list again): an emptied page for a second or more looked like lost records.
      WinEnableWindowUpdate(l, FALSE);
      LedgerListEmpty(l);
      frozen = true;
    }
    C = 0;
    set.Close();
    PrfDeleteApp(ini.get(), journal);
  }

  // Entries
  PassWidths widths;
  bool B = false;
  short S = show.page->sSort;
  int n = 1;
  Pointer(SPTR_WAIT);
  _REC rec;
  for (const String& key : set.IsOpen() ? PrfKeyNames(ini.get(), journal) : std::vector<String>{}) {
    const std::optional<JournalEntry> e = JournalRead(ini.get(), journal, key);
    if (!e || e->year > M) {
      PrfDeleteKey(ini.get(), journal, key);
      ++n;
      continue;
    }
    PrfDeleteKey(ini.get(), journal, key);
    const std::int32_t handle = e->handle;
    HWND list = 0;
    short sort = 0;
    const short index = LedgerItemFromRecord(&list, handle, e->year, &sort);
    if (list != 0 && Count(list) == 0) {
      ++n;
      continue;
    }
    const std::string count = std::to_string(n);
    if (count.back() == '0' || count.back() == '5')
      PageStatusSet(P, StrFromTable(669) + " " + GuiStr(n) + "/" + GuiStr(C) + " ...");
    if (e->kind == kJournalRemoved) {
      if (index >= 0) {
        Collapse(list, index);
        DeleteLine(list, index);
      }
      ++n;
      continue;
    }
    rec = _REC{};
    rec.hAccount = hAccount;
    rec.lhRec = handle;
    if (RecordRead(set.file(), set.info(), hFolder, &rec) != 0) {
      ++n;
      continue;
    }
    if (rec.lhParent > 0) {
      // A split line: its transaction's line stands for it; only a shown copy goes.
      if (index >= 0) {
        Collapse(list, index);
        DeleteLine(list, index);
      }
      ++n;
      continue;
    }
    if (list == 0) {
      ++n;
      continue;
    }
    // The page that holds the line governs its order.
    S = sort;
    if (index >= 0 && S != 0) {
      // On a page in another order the line is taken out and put in again at its sorted place.
      Collapse(list, index);
      DeleteLine(list, index);
      if (LedgerLineInsert(0, &rec, 1, set.cache(), list, S) >= 0) B = true;
      ++n;
      continue;
    }
    if (index < 0) {
      if (LedgerLineInsert(0, &rec, 1, set.cache(), 0, S) >= 0) B = true;
      ++n;
      continue;
    }
    Collapse(list, index);
    _LEDGERLINE* line = LineOf(list, index);
    short y = 0, m = 0, d = 0;
    if (line) DateParse(line->szDate, &y, &m, &d);
    if (!line || m != rec.sMonth || d != rec.sDay) {
      DeleteLine(list, index);
      LedgerLineInsert(0, &rec, 1, set.cache(), y == rec.sYear ? list : 0, S);
    } else {
      LedgerLineInsert(index, &rec, 0, set.cache(), list, S);
    }
    ++n;
  }

  if (Count(L) == 0) {
    set.Close();
    bLoadRequested = 1;
    PageStatusSet(P, StrFromTable(472) + "..");
    Pointer(SPTR_WAIT);
    if (hook) WinReleaseHook(GuiAppInfo(), WinQueryQueueHmq(), HK_HELP, HelpHook, 0);
    widths.Hand();
    if (!frozen) WinShowWindow(L, TRUE);
    Pointer(SPTR_ARROW);
    ini.Close();
    // The loader's slot is filled on the window thread, which owns the slots.
    WinSendMsg(Frame.Handle(), UM_LOADER_START, 0, 0);
    return;
  }
  if (show.page->sSort != 0 && B) LedgerBalancesRecalcPage(show);
  else LedgerBalancesRefreshPage(show);
  PrfDeleteKey(ini.get(), AccountApplication(hFolder, hAccount, ".Reselect"), GuiStr(Y));
  if (const LONG sel = FirstSelected(L); sel >= 0) {
    WinSendMsg(L, LM_SETTOPINDEX, static_cast<MPARAM>(sel), 0);
    WinSendMsg(L, LM_SELECTITEM, static_cast<MPARAM>(sel), static_cast<MPARAM>(TRUE));
  }
  const String splits = ShowSplitsApplication();
  if (!set.IsOpen()) set.Open(hFolder, hAccount);
  for (const String& key : PrfKeyNames(ini.get(), splits)) {
    _REC parent;
    parent.hAccount = hAccount;
    parent.lhRec = static_cast<std::int32_t>(std::strtol(key.c_str(), nullptr, 10));
    std::array<std::byte, 4> raw{};
    if (set.IsOpen() && RecordRead(set.file(), set.info(), hFolder, &parent) == 0 && PrfGetStruct(ini.get(), splits, key, raw.data(), 4, 1) == 0) {
      std::uint32_t h = 0;
      for (int b = 0; b < 4; ++b) h |= static_cast<std::uint32_t>(std::to_integer<std::uint8_t>(raw[static_cast<std::size_t>(b)])) << (8 * b);
      HWND list = static_cast<HWND>(h);
      short sort = 0;
      if (WinIsWindow(GuiAppInfo(), list)) {
        const short i = LedgerItemFromRecord(&list, parent.lhRec, parent.sYear, &sort);
        if (i >= 0)
          if (_LEDGERLINE* line = LineOf(list, i)) {
            if (parent.bSplit == 1) {
              if (LedgerSplitsShow(1, i, parent.lhRec, list, 0) == 0) line->lSplit = 2;
            } else {
              line->lSplit = 0;
            }
          }
      }
    }
    PrfDeleteKey(ini.get(), splits, key);
  }
  set.Close();
  ini.Close();
  if (hook) WinReleaseHook(GuiAppInfo(), WinQueryQueueHmq(), HK_HELP, HelpHook, 0);
  widths.Hand();
  WinShowWindow(L, TRUE);
  // The count as the lines now stand, not the one of the load before the writes.
  PageCountShow(P, L);
  Frame.Control(kTimer)->Enable();
  Pointer(SPTR_ARROW);
}
