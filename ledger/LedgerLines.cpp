// Ledger lines and year pages: building a line from a transaction record, creating the page
// of a year in the notebook, finding the line of a record, the visible part of a page and
// the jump to a month.
#include <algorithm>
#include <array>
#include <atomic>
#include <cassert>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>

#include "common/Amounts.h"
#include "common/Dates.h"
#include "common/National.h"
#include "ledger/Ledger.h"
#include "ledger/Book.h"
#include "ledger/FrameIds.h"
#include "platform/gui/core/Date.h"
#include "platform/gui/core/Scaled.h"
#include "platform/pm/pmgpi.h"
#include "platform/pm/pmrich.h"
#include "shared/profile/Profile.h"
#include "store/Categories.h"
#include "store/CodesClasses.h"
#include "store/ErrorLog.h"
#include "store/Exchange.h"
#include "store/LanguageText.h"

// ---- Line handles ----
// List item handles are 32 bits wide; the lines live in this table and their handle is
// their place in it (plus one, so that 0 stays "no line").
namespace {
struct LineTable {
  std::mutex m;
  std::vector<_LEDGERLINE*> slots;
  std::vector<ULONG> free;
};
LineTable& Lines() {
  static auto* t = new LineTable;
  return *t;
}

ULONG HandleLocked(LineTable& t, _LEDGERLINE* line) {
  if (!line) return 0;
  if (line->handle != 0) return line->handle;
  if (!t.free.empty()) {
    line->handle = t.free.back();
    t.free.pop_back();
    t.slots[line->handle - 1] = line;
  } else {
    t.slots.push_back(line);
    line->handle = static_cast<ULONG>(t.slots.size());
  }
  return line->handle;
}
}  // namespace

// ---- Line blocks ----
// Each thread cuts lines from a block of its own; any thread may free them. A block is freed
// with its last line once its thread has cut them all (or ended).
namespace {
// Our own numbers for the page window's creation failures.
constexpr std::int32_t kTextNoPageWindow = 9201, kTextNoPageList = 9202;
constexpr std::size_t kLinesPerBlock = 128;  // 30 KB: below the allocator's threshold for maps
struct LineBlock {
  std::atomic<std::size_t> live{0};  // lines cut and not freed
  std::size_t cut = 0;               // its thread's count of lines cut
  bool open = true;                  // its thread cuts lines from it still (under the blocks' lock)
  alignas(_LEDGERLINE) unsigned char slots[kLinesPerBlock * sizeof(_LEDGERLINE)];
};
struct LineBlocks {
  std::mutex m;
  std::map<std::uintptr_t, LineBlock*> byStart;
};
LineBlocks& Blocks() {
  static auto* b = new LineBlocks;
  return *b;
}
void BlockFreeLocked(LineBlocks& all, LineBlock* block) {
  all.byStart.erase(reinterpret_cast<std::uintptr_t>(block->slots));
  delete block;
}
void BlockClose(LineBlock* block) {
  if (!block) return;
  LineBlocks& all = Blocks();
  std::lock_guard lock(all.m);
  block->open = false;
  if (block->live.load() == 0) BlockFreeLocked(all, block);
}
struct ThreadBlock {
  LineBlock* block = nullptr;
  ~ThreadBlock() { BlockClose(block); }
};
thread_local ThreadBlock t_block;

void* LineCut() noexcept {
  LineBlock*& block = t_block.block;
  if (!block || block->cut == kLinesPerBlock) {
    BlockClose(block);
    block = new (std::nothrow) LineBlock;
    if (!block) return nullptr;
    LineBlocks& all = Blocks();
    std::lock_guard lock(all.m);
    all.byStart.emplace(reinterpret_cast<std::uintptr_t>(block->slots), block);
  }
  block->live.fetch_add(1);
  return block->slots + sizeof(_LEDGERLINE) * block->cut++;
}
}  // namespace

void* _LEDGERLINE::operator new(std::size_t size) {
  void* p = size == sizeof(_LEDGERLINE) ? LineCut() : ::operator new(size, std::nothrow);
  if (!p) throw std::bad_alloc();
  return p;
}
void* _LEDGERLINE::operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return size == sizeof(_LEDGERLINE) ? LineCut() : ::operator new(size, std::nothrow);
}
void _LEDGERLINE::operator delete(void* p) noexcept {
  if (!p) return;
  LineBlocks& all = Blocks();
  std::lock_guard lock(all.m);
  const auto at = reinterpret_cast<std::uintptr_t>(p);
  auto it = all.byStart.upper_bound(at);
  if (it != all.byStart.begin()) {
    --it;
    LineBlock* block = it->second;
    if (at < it->first + sizeof block->slots) {
      if (block->live.fetch_sub(1) == 1 && !block->open) BlockFreeLocked(all, block);
      return;
    }
  }
  ::operator delete(p);
}

ULONG LineHandle(_LEDGERLINE* line) {
  if (!line) return 0;
  LineTable& t = Lines();
  std::lock_guard lock(t.m);
  return HandleLocked(t, line);
}

void LineHandles(_LEDGERLINE* const* lines, std::size_t count, ULONG* out) {
  LineTable& t = Lines();
  std::lock_guard lock(t.m);
  for (std::size_t i = 0; i < count; ++i) out[i] = HandleLocked(t, lines[i]);
}

_LEDGERLINE* LineFromHandle(ULONG handle) {
  LineTable& t = Lines();
  std::lock_guard lock(t.m);
  return handle >= 1 && handle <= t.slots.size() ? t.slots[handle - 1] : nullptr;
}

void LineFree(_LEDGERLINE* line) {
  if (!line) return;
  if (line->handle != 0) {
    LineTable& t = Lines();
    std::lock_guard lock(t.m);
    t.slots[line->handle - 1] = nullptr;
    t.free.push_back(line->handle);
  }
  delete line;
}

_LEDGERLINE* LineOf(HWND list, LONG index) {
  return LineFromHandle(static_cast<ULONG>(WinSendMsg(list, LM_QUERYITEMHANDLE, static_cast<MPARAM>(index), 0)));
}

void LedgerListEmpty(HWND list) {
  const LONG n = static_cast<LONG>(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0));
  for (LONG i = 0; i < n; ++i) LineFree(LineOf(list, i));
  WinSendMsg(list, LM_DELETEALL, 0, 0);
}

// ---- Names of codes, categories and classes ----
namespace {
// A loader run reads the same few names again and again; it remembers them for its run.
struct NameCache {
  bool on = false;
  std::map<std::pair<int, std::int32_t>, std::pair<String, short>> names;  // (kind, handle) -> name, deleted
};
thread_local NameCache t_names;

enum NameKind { kCode = 0, kCategory = 1, kClass = 2 };

// The name of a code, category or class for a line: the remembered one itself during a
// loader run (no copy a line), else read into scratch; null when there is none to show.
const String* NameShown(int kind, std::int32_t handle, ProfileCache* profile, String* scratch);

// 0 with the name and its deleted mark; non-zero when it cannot be read.
short NameRead(int kind, std::int32_t handle, ProfileCache* profile, String* name, short* deleted) {
  if (t_names.on)
    if (auto it = t_names.names.find({kind, handle}); it != t_names.names.end()) {
      *name = it->second.first;
      *deleted = it->second.second;
      return 0;
    }
  short r;
  *deleted = 0;
  if (kind == kCategory) {
    _CATEGORY cat;
    cat.hCat = handle;
    r = CategoryRead(profile, hFolder, &cat, 1, deleted);
    *name = GuiStrTrim(cat.szCat);
  } else {
    String n = "";
    r = kind == kCode ? CodeRead(profile, hFolder, handle, &n, deleted)
                      : ClassRead(profile, hFolder, handle, &n, deleted);
    *name = GuiStrTrim(n);
  }
  if (r == 0 && t_names.on) t_names.names[{kind, handle}] = {*name, *deleted};
  return r;
}

const String* NameShown(int kind, std::int32_t handle, ProfileCache* profile, String* scratch) {
  if (t_names.on)
    if (auto it = t_names.names.find({kind, handle}); it != t_names.names.end())
      return it->second.second ? nullptr : &it->second.first;
  short deleted = 0;
  if (NameRead(kind, handle, profile, scratch, &deleted) != 0 || deleted) return nullptr;
  return scratch;
}

// Copies text into a zero-terminated field of cap bytes, cut to at most max bytes and never
// inside a UTF-8 character.
void Put(char* field, std::size_t cap, std::size_t max, std::string_view text) {
  std::size_t n = std::min<std::size_t>({text.size(), max, cap - 1});
  while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  // Up to a zero byte, as a C string of the text would be.
  const void* zero = std::memchr(text.data(), '\0', n);
  if (zero) n = static_cast<std::size_t>(static_cast<const char*>(zero) - text.data());
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}
template <std::size_t N>
void Put(char (&field)[N], std::size_t max, std::string_view text) { Put(field, N, max, text); }
template <std::size_t N>
void Put(char (&field)[N], std::size_t max, const String& text) { Put(field, N, max, std::string_view(text.str())); }

void Raise(short& width, std::size_t length) {
  const short l = static_cast<short>(std::min<std::size_t>(length, 0x7FFF));
  if (l > width) width = l;
}

// The length of ScaledToDollar's text of a stored amount, for the column widths. A stored
// amount is a whole number of smallest units; its length follows from its digits and the
// national separators without making the text (a loader builds thousands of lines). Any
// other text goes the long way.
std::size_t DollarLength(std::string_view t, std::int16_t signMode, const NationalSettings& nat) {
  auto longWay = [&] { return ScaledToDollar(GuiVal(String(std::string(t))), signMode).str().size(); };
  const bool negative = !t.empty() && t[0] == '-';
  std::size_t first = negative ? 1 : 0;
  if (first == t.size()) return longWay();
  for (std::size_t i = first; i < t.size(); ++i)
    if (t[i] < '0' || t[i] > '9') return longWay();
  while (first + 1 < t.size() && t[first] == '0') ++first;
  const std::size_t digits = t.size() - first;
  const bool zero = digits == 1 && t[first] == '0';
  const std::size_t n = nat.digits > 0 ? static_cast<std::size_t>(nat.digits) : 0;
  const std::size_t sign = negative && !zero && signMode == kAmountSigned ? 1 : 0;
  if (n > 0 && digits <= n) return sign + 1 + nat.decimal.str().size() + n;
  const std::size_t integer = digits - n;
  const std::size_t groups = integer >= 4 ? (integer - 1) / 3 : 0;
  return sign + integer + groups * nat.thousands.str().size() + (n > 0 ? nat.decimal.str().size() + n : 0);
}

// A loader run makes the lines of one day one after the other: the day's date text and value
// are made once (this thread only, while it remembers names: the national settings hold
// for the run).
struct DayText {
  short year = 0, month = 0, day = 0;
  char text[11] = {};
  double value = 0;
};
thread_local DayText t_day;

std::atomic<short> g_domestic{0};
// The account's currency the lines convert from, taken on the window thread when the switch
// is turned: lines are made on the loader's threads too, which never read the book's account.
std::atomic<short> g_domesticFrom{0};

// Where this thread's lines raise their column widths (LedgerWidthsCollect); null: the layout.
thread_local _LEDGERLAYOUT* t_widths = nullptr;
}  // namespace

void LedgerWidthsCollect(_LEDGERLAYOUT* into) { t_widths = into; }

void LedgerWidthsRaise(_LEDGERLAYOUT& to, const _LEDGERLAYOUT& by) {
  for (auto field : {&_LEDGERLAYOUT::cchNumber, &_LEDGERLAYOUT::cchPayee, &_LEDGERLAYOUT::cchAmount,
                     &_LEDGERLAYOUT::cchBalance, &_LEDGERLAYOUT::cchCategory, &_LEDGERLAYOUT::cchClass,
                     &_LEDGERLAYOUT::cchMemo})
    if (by.*field > to.*field) to.*field = by.*field;
}

void LedgerNamesRemember(bool on) {
  t_names.on = on;
  t_names.names.clear();
  t_day = DayText{};
}

void DomesticCurrencyCheck(bool on) {
  g_domesticFrom = CurAccount.sCurrency;
  g_domestic = on ? 1 : 0;
  WinSendMsg(WinWindowFromID(Frame.Handle(), FID_MENU), MM_SETITEMATTR, MPFROM2SHORT(kCmdDomestic, TRUE),
             MPFROM2SHORT(MIA_CHECKED, on ? MIA_CHECKED : 0));
}
bool DomesticCurrencyChecked() { return g_domestic != 0; }

_LEDGERLINE* LedgerLineBuild(const _REC* rec, _LEDGERLINE* line, ProfileCache* profile) {
  if (!line) {
    line = new (std::nothrow) _LEDGERLINE{};
    if (!line) return nullptr;
  }
  line->bCleared = rec->bCleared;
  line->bVoid = rec->bVoid;
  line->bTax = rec->bTax;
  line->bDeleted = rec->bDeleted;
  line->sFlag = rec->sFlag;
  line->lhRec = rec->lhRec;
  line->bPostdated = 0;
  line->lSplit = 0;

  if (t_names.on && t_day.year == rec->sYear && t_day.month == rec->sMonth && t_day.day == rec->sDay && t_day.year != 0) {
    std::memcpy(line->szDate, t_day.text, sizeof line->szDate);
    line->rDate = t_day.value;
  } else {
    line->rDate = GuiDateTime(rec->sYear, rec->sMonth, rec->sDay);
    Put(line->szDate, 10, DateFormat(rec->sYear, rec->sMonth, rec->sDay));
    if (t_names.on) {
      t_day.year = rec->sYear;
      t_day.month = rec->sMonth;
      t_day.day = rec->sDay;
      std::memcpy(t_day.text, line->szDate, sizeof t_day.text);
      t_day.value = line->rDate;
    }
  }

  String scratch;
  line->szNumber[0] = '\0';
  if (rec->lCheq >= 1) {
    char digits[12];
    const char* end = std::to_chars(digits, digits + sizeof digits, rec->lCheq).ptr;
    Put(line->szNumber, 10, std::string_view(digits, static_cast<std::size_t>(end - digits)));
  } else if (rec->hCode > 0) {
    if (const String* name = NameShown(kCode, rec->hCode, profile, &scratch)) Put(line->szNumber, 10, *name);
  }
  Put(line->szPayee, 30, RecTrimmed(rec->szPayee));

  const std::string_view amountText = RecTrimmed(rec->szAmount);
  const std::string_view balanceText = RecTrimmed(rec->szBalance);
  if (DomesticCurrencyChecked()) {
    const DomesticRate domestic = DomesticRate::Of(g_domesticFrom.load());
    Put(line->szAmount, 20, GuiStr(domestic(GuiVal(String(std::string(amountText))))));
    Put(line->szBalance, 21, GuiStr(domestic(GuiVal(String(std::string(balanceText))))));
  } else {
    Put(line->szAmount, 20, amountText);
    Put(line->szBalance, 21, balanceText);
  }

  line->szCategory[0] = '\0';
  if (rec->hCat > 0)
    if (const String* name = NameShown(kCategory, rec->hCat, profile, &scratch)) Put(line->szCategory, 32, *name);
  line->szClass[0] = '\0';
  if (rec->hClass > 0)
    if (const String* name = NameShown(kClass, rec->hClass, profile, &scratch)) Put(line->szClass, 32, *name);
  Put(line->szMemo, 25, RecTrimmed(rec->szMemo));

  line->bPostdated = rec->hPost > 0 ? 1 : 0;
  line->lSplit = rec->bSplit != 0 ? 1 : 0;

  // The widths follow the unconverted amounts, so the columns keep their size when the
  // domestic currency is shown.
  _LEDGERLAYOUT& widths = t_widths ? *t_widths : LedgerLayout;
  Raise(widths.cchNumber, std::strlen(line->szNumber));
  Raise(widths.cchPayee, std::strlen(line->szPayee));
  const NationalSettings& nat = CommonNational();
  Raise(widths.cchAmount, DollarLength(amountText, 0, nat));
  Raise(widths.cchBalance, DollarLength(balanceText, 1, nat));
  Raise(widths.cchCategory, std::strlen(line->szCategory));
  Raise(widths.cchClass, std::strlen(line->szClass));
  Raise(widths.cchMemo, std::strlen(line->szMemo));
  return line;
}

std::size_t LedgerDateKeyInto(char* key, short year, short month, short day, std::int32_t handle) {
  // "%d%02d%02d_%d", made without a format parse: the loader makes one key a line.
  char* p = std::to_chars(key, key + 8, year).ptr;
  for (const short two : {month, day}) {
    if (two >= 0 && two < 10) *p++ = '0';
    p = std::to_chars(p, key + 20, two).ptr;
  }
  *p++ = '_';
  p = std::to_chars(p, key + kDateKeySize, handle).ptr;
  return static_cast<std::size_t>(p - key);
}

std::string LedgerDateKey(short year, short month, short day, std::int32_t handle) {
  char key[kDateKeySize];
  return std::string(key, LedgerDateKeyInto(key, year, month, day, handle));
}

std::string LedgerSortKey(const _REC* rec, short sort, ProfileCache* profile) {
  String key = " ";
  String name;
  short deleted = 0;
  switch (sort) {
    case 1:
      if (rec->hCode > 0) {
        key = NameRead(kCode, rec->hCode, profile, &name, &deleted) == 0 ? name : String(" ");
      } else if (rec->lCheq > 0) {
        char digits[32];
        std::snprintf(digits, sizeof digits, "%021d", rec->lCheq);
        key = digits;
      }
      break;
    case 2: key = GuiStrTrim(RecText(rec->szPayee)); break;
    case 3:
      if (rec->hCat > 0 && NameRead(kCategory, rec->hCat, profile, &name, &deleted) == 0) key = GuiStrTrim(name);
      break;
    case 4:
      if (rec->hClass > 0 && NameRead(kClass, rec->hClass, profile, &name, &deleted) == 0) key = GuiStrTrim(name);
      break;
    case 5: {
      const String memo = GuiStrTrim(RecText(rec->szMemo));
      if (!memo.IsEmpty()) key = memo;
      break;
    }
    default: break;
  }
  if (key.IsEmpty()) key = " ";
  return key.str();
}

// ---- Pages ----

_LEDGERPAGE* LedgerPageOfWindow(HWND pageWindow) {
  return pageWindow ? static_cast<_LEDGERPAGE*>(WinQueryWindowPtr(pageWindow, 0)) : nullptr;
}

std::vector<PageOnShow> LedgerPages() {
  std::vector<PageOnShow> out;
  if (hwndNotebook == 0) return out;
  ULONG id = static_cast<ULONG>(WinSendMsg(hwndNotebook, BKM_QUERYPAGEID, 0, MPFROM2SHORT(BKA_FIRST, BKA_MAJOR)));
  while (id != 0) {
    PageOnShow p;
    p.id = id;
    p.window = static_cast<HWND>(WinSendMsg(hwndNotebook, BKM_QUERYPAGEWINDOWHWND, id, 0));
    p.page = LedgerPageOfWindow(p.window);
    if (p.window && p.page) out.push_back(p);
    id = static_cast<ULONG>(WinSendMsg(hwndNotebook, BKM_QUERYPAGEID, id, MPFROM2SHORT(BKA_NEXT, BKA_MAJOR)));
  }
  return out;
}

bool LedgerPageOnShow(PageOnShow* out) {
  if (hwndNotebook == 0) return false;
  PageOnShow p;
  p.id = static_cast<ULONG>(WinSendMsg(hwndNotebook, BKM_QUERYPAGEID, 0, MPFROM2SHORT(BKA_TOP, BKA_MAJOR)));
  if (p.id == 0) return false;
  p.window = static_cast<HWND>(WinSendMsg(hwndNotebook, BKM_QUERYPAGEWINDOWHWND, p.id, 0));
  p.page = LedgerPageOfWindow(p.window);
  if (!p.page || p.page->hwndList == 0 || p.page->sYear < 1) return false;
  *out = p;
  return true;
}

void LedgerPageCreate(short year) {
  const short current = static_cast<short>(GuiYear(GuiNow()));
  // The current year's tab goes first; the others follow in descending year order, so a
  // year after the current one comes right after it, before the earlier years.
  ULONG ref = 0;
  USHORT order = BKA_FIRST;
  if (year != current) {
    order = BKA_LAST;
    const std::vector<PageOnShow> pages = LedgerPages();
    for (const PageOnShow& p : pages)
      if (p.page->sYear == year) return;
    for (const PageOnShow& p : pages) {
      if (p.page->sYear == current) continue;
      if (p.page->sYear < year) {
        ref = p.id;
        order = BKA_PREV;
        break;
      }
    }
    if (order == BKA_LAST && !pages.empty()) {
      ref = pages.back().id;
      order = BKA_NEXT;
    } else if (order == BKA_LAST) {
      order = BKA_FIRST;
    }
  }

  // Owned here until the page window takes it (its end frees it).
  auto owned = std::make_unique<_LEDGERPAGE>();
  _LEDGERPAGE* const page = owned.get();
  page->sYear = year;
  const HWND frame = Frame.Handle();
  const HWND window = WinCreateWindow(frame, kLedgerClass, "", WS_VISIBLE, 0, 0, 0, 0, frame, HWND_TOP,
                                      static_cast<ULONG>(year), nullptr, nullptr);
  if (window == 0) {
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, StrFromTable(kTextNoPageWindow).c_str(), "Quondar", 0,
                  MB_OK | MB_ERROR | MB_MOVEABLE);
    return;
  }
  const ULONG grey = 0xCCCCCC;
  WinSetPresParam(window, PP_BACKGROUNDCOLOR, sizeof grey, &grey);
  WinSetPresParam(window, PP_BORDERCOLOR, sizeof grey, &grey);
  WinSetPresParam(window, PP_FONTNAMESIZE, static_cast<ULONG>(LedgerFont.Length() + 1), LedgerFont.c_str());

  const ULONG pageId = static_cast<ULONG>(WinSendMsg(hwndNotebook, BKM_INSERTPAGE, ref,
      MPFROM2SHORT(BKA_MAJOR | BKA_STATUSTEXTON | BKA_AUTOPAGESIZE, order)));
  char tab[8];
  std::snprintf(tab, sizeof tab, "%d", year);
  WinSendMsg(hwndNotebook, BKM_SETTABTEXT, pageId, reinterpret_cast<MPARAM>(tab));

  RECTL r;
  WinQueryWindowRect(hwndNotebook, &r);
  const HWND list = WinCreateWindow(window, WC_LISTBOX, "",
      WS_VISIBLE | WS_TABSTOP | LS_MULTIPLESEL | LS_EXTENDEDSEL | LS_OWNERDRAW | LS_NOADJUSTPOS | LS_HORZSCROLL,
      r.xLeft, r.yBottom, r.xRight, std::max<LONG>(r.yTop - 25, 0), window, HWND_TOP, static_cast<ULONG>(year),
      nullptr, nullptr);
  if (list == 0) {
    errorlog(String("Error creating listbox for ledger year : ") + GuiStr(year));
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, StrFromTable(kTextNoPageList).c_str(), "Quondar", 0,
                  MB_OK | MB_ERROR | MB_MOVEABLE);
    // The window holds no page yet, so its end frees nothing that the owner frees too.
    assert(WinQueryWindowPtr(window, 0) == nullptr);
    WinDestroyWindow(window);
    return;
  }
  WinSetPresParam(list, PP_FONTNAMESIZE, static_cast<ULONG>(LedgerFont.Length() + 1), LedgerFont.c_str());
  PFNWP old = WinSubclassWindow(list, LedgerListSubclass);
  LedgerListSubclassRemember(old);

  if (LedgerLayout.cyLine == 0) {
    LedgerLayout = _LEDGERLAYOUT{};
    LedgerLayout.cchCategory = LedgerLayout.cchClass = LedgerLayout.cchMemo = 25;
    HPS hps = WinGetPS(list);
    FONTMETRICS fm;
    GpiQueryFontMetrics(hps, sizeof fm, &fm);
    WinReleasePS(hps);
    LedgerLayout.cxChar = fm.lAveCharWidth;
    LedgerLayout.cyLine = LedgerLineHeight(fm);
  }

  page->hwndList = static_cast<std::int32_t>(list);
  // The record is in place before the page takes the window, so the size it is given there
  // reaches the list.
  WinSetWindowPtr(window, 0, owned.release());
  WinSendMsg(hwndNotebook, BKM_SETPAGEWINDOWHWND, pageId, window);
  SWP size;
  WinQueryWindowPos(window, &size);
  WinSendMsg(window, WM_SIZE, 0, MPFROM2SHORT(static_cast<USHORT>(size.cx), static_cast<USHORT>(size.cy)));
  page->sSort = 0;
  page->bSortedBalance = 0;
  ProfileHandle ini{kSettingsProfile};
  std::array<std::byte, 4> ops{};
  if (PrfGetStruct(ini.get(), AccountApplication(hFolder, hAccount, ".LedgerOps"), GuiStr(year), ops.data(), 2, 2) == 0) {
    auto at = [&](int i) {
      return static_cast<short>(static_cast<std::uint16_t>(static_cast<std::uint8_t>(ops[static_cast<std::size_t>(i)])) |
                                (static_cast<std::uint16_t>(static_cast<std::uint8_t>(ops[static_cast<std::size_t>(i + 1)])) << 8));
    };
    page->sSort = at(0);
    page->bSortedBalance = at(2);
  }
  ini.Close();
  WinSetWindowPtr(window, 0, page);
}

short LedgerItemFromRecord(HWND* list, std::int32_t hRec, short year, short* sort) {
  const std::vector<PageOnShow> pages = LedgerPages();
  if (*list == 0) {
    for (const PageOnShow& p : pages)
      if (p.page->sYear == year) {
        *list = ListOf(p.page);
        *sort = p.page->sSort;
        break;
      }
    if (*list == 0) return -1;
  }
  if (hRec == 0) return 0;
  auto find = [&](HWND l) -> short {
    const LONG n = static_cast<LONG>(WinSendMsg(l, LM_QUERYITEMCOUNT, 0, 0));
    for (LONG i = 0; i < n; ++i)
      if (_LEDGERLINE* line = LineOf(l, i); line && line->lhRec == hRec) return static_cast<short>(i);
    return -1;
  };
  if (short i = find(*list); i >= 0) return i;
  if (year == 0) {
    if (_LEDGERLINE* first = LineOf(*list, 0)) {
      short m = 0, d = 0;
      DateParse(first->szDate, &year, &m, &d);
    }
  }
  for (const PageOnShow& p : pages) {
    if (p.page->sYear == year || ListOf(p.page) == 0 || ListOf(p.page) == *list) continue;
    if (short i = find(ListOf(p.page)); i >= 0) {
      *list = ListOf(p.page);
      *sort = p.page->sSort;
      return i;
    }
  }
  *sort = 0;
  return -1;
}

void LedgerVisibleLines(HWND list, short* top, short* bottom, short* count) {
  if (list == 0) {
    PageOnShow p;
    if (!LedgerPageOnShow(&p)) return;
    list = ListOf(p.page);
  }
  SWP swp;
  WinQueryWindowPos(list, &swp);
  const LONG t = static_cast<SHORT>(SHORT1FROMMP(WinSendMsg(list, LM_QUERYTOPINDEX, 0, 0)));
  LONG row = LedgerLayout.bTwoRows ? 2 * LedgerLayout.cyLine : LedgerLayout.cyLine;
  if (row <= 0) row = 1;
  const LONG n = swp.cy / row;
  *count = static_cast<short>(n);
  *top = static_cast<short>(t);
  *bottom = static_cast<short>(t + n - 1);
}

void LedgerGoToMonth(short month) {
  PageOnShow p;
  if (!LedgerPageOnShow(&p)) return;
  const HWND list = ListOf(p.page);
  const LONG n = static_cast<LONG>(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0));
  LONG target = -1;
  if (n > 0) {
    if (month == 0) {
      target = 0;
    } else if (month == 13) {
      target = n - 1;
    } else {
      char prefix[16];
      std::snprintf(prefix, sizeof prefix, "%d%02d", p.page->sYear, month);
      const LONG i = static_cast<SHORT>(SHORT1FROMMP(WinSendMsg(list, LM_SEARCHSTRING,
          MPFROM2SHORT(LSS_PREFIX, static_cast<USHORT>(LIT_FIRST)), reinterpret_cast<MPARAM>(prefix))));
      if (i >= 0) target = i;
    }
  }
  if (target >= 0) {
    WinSendMsg(list, LM_SELECTITEM, static_cast<MPARAM>(static_cast<USHORT>(LIT_NONE)), FALSE);
    WinSendMsg(list, LM_SETTOPINDEX, static_cast<MPARAM>(target), 0);
    WinSendMsg(list, LM_SELECTITEM, static_cast<MPARAM>(target), TRUE);
  }
  WinSetWindowPos(list, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
  WinSetActiveWindow(HWND_DESKTOP, list);
  WinSetFocus(HWND_DESKTOP, list);
}
