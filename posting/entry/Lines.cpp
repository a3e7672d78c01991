// Lines of the editor's transaction list: writing a record into a line and reading it back,
// splitting a line's text, the list's mouse selection, setting the controls for a selected
// line, loading a line into the entry fields, and drawing a line.
#include <algorithm>
#include <cstring>

#include "common/Amounts.h"
#include "common/Dates.h"
#include "platform/pm/pmgpi.h"
#include "posting/entry/Entry.h"
#include "store/Accounts.h"
#include "store/Categories.h"
#include "store/CodesClasses.h"
#include "store/RecordSupport.h"

namespace {

// Carries records into the lines of the editor's list and back out. CNShowData adds or rewrites
// one line and CNShowNewLines inserts a batch; both use FillLine, which also builds the
// tab-separated text that LineDraw later takes apart with ParseEntryText. A new line gets its
// number and text pointers from NameLine before it is inserted. LineSelected sets the buttons and
// checks from a line's flags, and LineOpen loads its values into the entry fields. The width of
// the number column is shared through Entry(): filling a line can widen it and drawing reads it.
void PointTexts(_ENTRYLINE* l) {
  l->szPayee = l->payee;
  l->szMemo = l->memo;
  l->szAmount = l->amount;
  l->szOwnAmount = l->ownAmount;
  l->szTransFolder = l->transFolder;
  l->szTransAccount = l->transAccount;
  l->core.pszTree = l->core.pszIcon = l->text;
}

// A cheque number wins over a code: with lCheq 105 and hCode 4 the text is 105. A code that is
// deleted or cannot be read shows as blank. While lineNames is set, its open cache is used and
// each code is read once.
String NumberText(const _REC& rec) {
  if (rec.lCheq >= 1) return GuiStr(rec.lCheq);
  if (rec.hCode > 0) {
    EntryModuleData::LineNames* names = Entry().lineNames;
    if (names) {
      const auto known = names->codes.find(rec.hCode);
      if (known != names->codes.end()) return known->second;
    }
    ProfileHandle own;
    String name;
    short deleted = 0;
    const short r = CodeRead(names ? names->card.cache() : own.cache(), Entry().hFolder, rec.hCode, &name, &deleted);
    own.Close();
    const String shown = r == 0 && deleted == 0 ? name : String("");
    // Blank results are kept as well, so an unreadable code is not looked up again for every line
    // that carries it.
    if (names) names->codes.emplace(rec.hCode, shown);
    return shown;
  }
  return String("");
}

}  // namespace

namespace {

// A line just allocated: its number and its texts' places.
void NameLine(_ENTRYLINE* l) {
  // This number identifies the line in the list and is independent of lhRec, which is 0 for a line
  // that has no stored record yet.
  l->core.hRecord = static_cast<ULONG>(Entry().nextLineId++);
  PointTexts(l);
}

// The line takes the record's fields and its shown text.
void FillLine(_ENTRYLINE* l, _REC* rec) {
  EntryModuleData& m = Entry();
  const String date = DateFormat(rec->sYear, rec->sMonth, rec->sDay);
  const String number = NumberText(*rec);
  const String payee = GuiStrTrim(RecText(rec->szPayee));
  const String amount = ScaledToDollar(RecAmount(*rec), kAmountSigned);
  // A transfer is shown to the rest of the editor as a category above kMaxRecordHandle: linked
  // account 3 gives kMaxRecordHandle + 3. This changes the caller's record too, and must come
  // before hCat is copied to the line.
  if (rec->hLinkAcct > 0) rec->hCat = kMaxRecordHandle + rec->hLinkAcct;
  l->hCode = rec->hCode;
  l->hCat = rec->hCat;
  l->hClass = rec->hClass;
  l->hLinkAcct = rec->hLinkAcct;
  l->lhRec = rec->lhRec;
  l->lhParent = rec->lhParent;
  l->lhLink = rec->lhLink;
  SetFixed(l->payee, sizeof l->payee, payee);
  SetFixed(l->memo, sizeof l->memo, GuiStrTrim(RecText(rec->szMemo)));
  l->bSplit = rec->bSplit;
  l->bCleared = rec->bCleared;
  l->bDeleted = rec->bDeleted;
  l->bVoid = rec->bVoid;
  l->hPost = rec->hPost;
  l->date.year = static_cast<USHORT>(rec->sYear);
  l->date.month = static_cast<UCHAR>(rec->sMonth);
  l->date.day = static_cast<UCHAR>(rec->sDay);
  l->lCheq = rec->lCheq;
  // The line keeps the amount in its stored form; the formatted one goes only into the text.
  // Clearing first matters on a rewrite, since the copy covers just the size of the record's
  // field.
  std::memset(l->amount, 0, sizeof l->amount);
  std::memcpy(l->amount, rec->szAmount, sizeof rec->szAmount);
  l->bTax = rec->bTax;
  l->bHidden = rec->sFlag;
  // ParseEntryText relies on this order of the four parts. An empty number still gets its tab,
  // otherwise the payee would move into the number column.
  SetFixed(l->text, sizeof l->text, date + "\t" + number + "\t" + payee + "\t" + amount);
  // Widths are counted in characters and only grow here, so rewriting the longest number with a
  // shorter one does not narrow the column.
  m.cxNumberColumn = std::max<short>(m.cxNumberColumn, static_cast<short>(number.Length()));
  m.cxAmountColumn = std::max<short>(m.cxAmountColumn, static_cast<short>(amount.Length()));
}

// A flagged line cannot also be hidden: the Hide box goes while it is shown.
void HideBoxFor(const _REC& rec) {
  const HWND hide = WinWindowFromID(EntryDlg(), kHide);
  // Zero and values from -2 down leave the box available; the latter are lock keys, kept negated.
  // It comes back only while the panel's scroll position is 1.
  if (rec.sFlag > 0 || rec.sFlag == -1) WinShowWindow(hide, FALSE);
  else if (WinSendDlgItemMsg(EntryDlg(), kPanelScroll, SBM_QUERYPOS, 0, 0) == 1) WinShowWindow(hide, TRUE);
}

}  // namespace

// A line number of 0, or one that LineOf does not find, makes a new line; parentLine counts only
// then, and 0 puts the line at the top level. Returns the line's number, or 0 when nothing was
// shown.
std::int32_t CNShowData(std::int32_t parentLine, std::int32_t line, _REC* rec) {
  const HWND list = EntryList();
  if (!list || !rec) return 0;
  _ENTRYLINE* parent = LineOf(parentLine);
  _ENTRYLINE* l = LineOf(line);
  const bool fresh = l == nullptr;
  if (fresh) {
    // The container allocates the RECORDCORE itself and is asked only for the bytes beyond it.
    l = reinterpret_cast<_ENTRYLINE*>(WinSendMsg(list, CM_ALLOCRECORD, sizeof(_ENTRYLINE) - sizeof(RECORDCORE), 1));
    if (!l) return 0;
    NameLine(l);
  }
  FillLine(l, rec);
  HideBoxFor(*rec);
  if (fresh) {
    // A new split line that transfers to another account marks its parent for a link update as
    // well.
    if (rec->hLinkAcct > 0 && parent) parent->bUpdateLink = 1;
    RECORDINSERT ri;
    ri.pRecordOrder = reinterpret_cast<RECORDCORE*>(CMA_END);
    ri.pRecordParent = parent ? &parent->core : nullptr;
    ri.zOrder = CMA_TOP;
    ri.cRecordsInsert = 1;
    ri.fInvalidateRecord = TRUE;
    WinSendMsg(list, CM_INSERTRECORD, reinterpret_cast<MPARAM>(&l->core), reinterpret_cast<MPARAM>(&ri));
  } else {
    RECORDCORE* r = &l->core;
    // This message takes an array of record pointers, hence the address of r; the insertion above
    // takes the record itself.
    WinSendMsg(list, CM_INVALIDATERECORD, reinterpret_cast<MPARAM>(&r), MPFROM2SHORT(1, CMA_TEXTCHANGED));
  }
  return LineId(l);
}

// One allocation and one insertion serve the whole batch, so the list is not rearranged for each
// record. The lines all go in at the top level. The result can be smaller than the batch, because
// bImportStop is tested before each record.
ULONG CNShowNewLines(std::vector<_REC>& recs) {
  const HWND list = EntryList();
  EntryModuleData& m = Entry();
  if (!list || recs.empty() || m.bImportStop) return 0;
  auto* first = reinterpret_cast<_ENTRYLINE*>(
      WinSendMsg(list, CM_ALLOCRECORD, sizeof(_ENTRYLINE) - sizeof(RECORDCORE), static_cast<MPARAM>(recs.size())));
  ULONG filled = 0;
  // An allocation of several records returns the first of a chain linked by preccNextRecord. The
  // loop moves along the chain and the vector together, so where it stops, the chain's rest is
  // exactly what was not filled.
  RECORDCORE* at = first ? &first->core : nullptr;
  for (; at && filled < recs.size() && !m.bImportStop; at = at->preccNextRecord, ++filled) {
    auto* l = reinterpret_cast<_ENTRYLINE*>(at);
    NameLine(l);
    FillLine(l, &recs[filled]);
  }
  // Lines allocated and not filled (a stop) go back.
  std::vector<RECORDCORE*> unused;
  for (; at; at = at->preccNextRecord) unused.push_back(at);
  if (!unused.empty())
    WinSendMsg(list, CM_FREERECORD, reinterpret_cast<MPARAM>(unused.data()), static_cast<MPARAM>(unused.size()));
  if (filled == 0) return 0;
  // The Hide box as the last line leaves it.
  HideBoxFor(recs[filled - 1]);
  RECORDINSERT ri;
  ri.pRecordOrder = reinterpret_cast<RECORDCORE*>(CMA_END);
  ri.pRecordParent = nullptr;
  ri.zOrder = CMA_TOP;
  // The container follows the chain for this many records and so never reaches the freed ones
  // behind them. With 500 records and a stop after 200, 300 are freed and 200 inserted.
  ri.cRecordsInsert = filled;
  ri.fInvalidateRecord = TRUE;
  WinSendMsg(list, CM_INSERTRECORD, reinterpret_cast<MPARAM>(&first->core), reinterpret_cast<MPARAM>(&ri));
  return filled;
}

void CNGetData(std::int32_t line, _REC* rec) { CNGetLine(line != 0 ? LineOf(line) : nullptr, rec); }

// The record is blanked first, so a null line gives back one without handles, texts or amount. The
// date, sFlag and bTax are set only from a line and otherwise keep the caller's values; hAccount
// is left to the caller throughout.
void CNGetLine(const _ENTRYLINE* l, _REC* rec) {
  if (!rec) return;
  rec->hCode = rec->hCat = rec->hClass = 0;
  rec->hLinkAcct = 0;
  rec->lhRec = rec->lhParent = rec->lhLink = 0;
  rec->bSplit = rec->bCleared = rec->bDeleted = rec->bVoid = 0;
  rec->hPost = 0;
  rec->lCheq = 0;
  RecSetText(rec->szPayee, "");
  RecSetText(rec->szMemo, "");
  RecSetText(rec->szAmount, "");
  if (!l) return;
  rec->hCode = l->hCode;
  rec->hCat = l->hCat;
  rec->hClass = l->hClass;
  rec->hLinkAcct = static_cast<short>(l->hLinkAcct);
  rec->lhRec = l->lhRec;
  rec->lhParent = l->lhParent;
  rec->lhLink = l->lhLink;
  RecSetText(rec->szPayee, String(l->payee));
  RecSetText(rec->szMemo, String(l->memo));
  rec->bSplit = static_cast<short>(l->bSplit);
  rec->bCleared = static_cast<short>(l->bCleared);
  rec->bDeleted = static_cast<short>(l->bDeleted);
  rec->bVoid = static_cast<short>(l->bVoid);
  rec->hPost = l->hPost;
  rec->sYear = static_cast<short>(l->date.year);
  rec->sMonth = static_cast<short>(l->date.month);
  rec->sDay = static_cast<short>(l->date.day);
  rec->lCheq = l->lCheq;
  // The stored amount may fill its field without a closing null, so the length is bounded by the
  // field's size.
  RecSetText(rec->szAmount, String(std::string(l->amount, strnlen(l->amount, sizeof rec->szAmount))));
  rec->sFlag = static_cast<short>(l->bHidden);
  rec->bTax = static_cast<short>(l->bTax);
}

// The last part is what follows the final tab, not the fourth part: "a", "b", "c", "d", "e" joined
// by tabs give a, b, c and e. Text without a tab goes wholly into last and leaves the others
// untouched. Null pointers are skipped.
void ParseEntryText(const String& text, String* first, String* second, String* third, String* last) {
  const std::string& t = text.str();
  std::size_t start = 0;
  int part = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (t[i] != '\t') continue;
    const String piece(t.substr(start, i - start));
    if (part == 0 && first) *first = piece;
    else if (part == 1 && second) *second = piece;
    else if (part == 2 && third) *third = piece;
    ++part;
    start = i + 1;
  }
  if (last) *last = String(t.substr(start));
}

// Takes the text up to the first tab and from there to the second, dropping what follows. Without
// a tab, second is left as it was.
void ParseSubItemText1d0(const String& text, _LBITEMS* items) {
  if (!items) return;
  const std::string& t = text.str();
  const std::size_t a = t.find('\t');
  items->first = String(t.substr(0, a));
  if (a == std::string::npos) return;
  const std::size_t b = t.find('\t', a + 1);
  items->second = String(t.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1));
}

// The list selects by a band from its left edge to the pointer, so a click right of a
// line's last character still selects it.
MRESULT CNSubclassProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_BUTTON1DOWN || msg == WM_BUTTON1DBLCLK) {
    const SHORT x = SHORT1FROMMP(mp1), y = SHORT2FROMMP(mp1);
    QUERYRECFROMRECT q;
    // A click at height 40 searches from 35 to 45. CMA_PARTIAL accepts a line the band merely
    // touches, and the first in item order is taken if it touches two.
    q.rect = RECTL{0, y - 5, x, y + 5};
    q.fsSearch = CMA_PARTIAL | CMA_ITEMORDER;
    auto* r = reinterpret_cast<_ENTRYLINE*>(
        WinSendMsg(hwnd, CM_QUERYRECORDFROMRECT, static_cast<MPARAM>(CMA_FIRST), reinterpret_cast<MPARAM>(&q)));
    if (r) {
      SelectLine(r, true);
      // LineOpen with null takes the first selected line, so the selection has to be made before
      // it.
      if (msg == WM_BUTTON1DBLCLK) LineOpen(nullptr);
      return TRUE;
    }
  }
  return Entry().listProc ? Entry().listProc(hwnd, msg, mp1, mp2) : WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// The general states are set first and the branches below override some of them: As split is
// enabled for every line and turned off again for a split line. Keep that order when adding a
// control.
void LineSelected(_ENTRYLINE* line) {
  if (!line) return;
  const bool top = IsTopLine(line);
  EnableItem(kForeign, true);
  EnableItem(kTransferCard, true);
  SetCheck(kTransferCard, line->hTransFolder != 0 ? 1 : 0);
  for (USHORT id : {kHide, kDeleted, kCleared, kVoided, kTax}) EnableItem(id, true);
  // Only -2 and below mean hidden with a key; -1 is a flag of its own.
  SetCheck(kHide, line->bHidden <= -2 ? 1 : 0);
  SetCheck(kTax, line->bTax ? 1 : 0);
  SetCheck(kDeleted, line->bDeleted ? 1 : 0);
  SetCheck(kCleared, line->bCleared ? 1 : 0);
  SetCheck(kVoided, line->bVoid ? 1 : 0);
  EnableMenuItem(kMenuAsSplit, true);
  EnableItem(kAsSplit, true);
  // The entry fields may still hold another line's values, so Change stays off until LineOpen has
  // loaded this one.
  EnableMenuItem(kMenuChange, false);
  EnableItem(kChange, false);
  EnableMenuItem(kMenuRemove, true);
  EnableItem(kRemove, true);
  if (line->lhRec > 0) {
    EnableItem(kPostdate, false);
    // A link can be updated only if both the other account and the record in it are known.
    const bool mirrored = line->hLinkAcct > 0 && line->lhLink > 0;
    EnableItem(kUpdateLink, mirrored);
    SetCheck(kUpdateLink, mirrored && line->bUpdateLink ? 1 : 0);
  } else {
    EnableItem(kPostdate, line->hPost < 1);
    EnableItem(kUpdateLink, false);
    SetCheck(kUpdateLink, 0);
  }
  if (top) {
    // This undoes the disabling above for a new top line that already has a postdated item, so its
    // check box can still be reached.
    if (line->lhRec == 0) EnableItem(kPostdate, true);
    const bool posted = line->hPost > 0;
    SetCheck(kPostdate, posted ? 1 : 0);
    EnableItem(kEditPost, posted);
    // Either sign is enough: the stored mark, or split lines already in the list.
    const bool splits = line->bSplit == 1 || FirstChild(line) != nullptr;
    EnableItem(kUseSplitSum, splits);
    SetCheck(kUseSplitSum, splits && line->bUseSplitSum ? 1 : 0);
  } else {
    // The split sum belongs to the top line, so a split line shows its parent's setting.
    const _ENTRYLINE* parent = ParentOf(line);
    EnableItem(kPostdate, false);
    SetCheck(kPostdate, 0);
    EnableItem(kEditPost, false);
    EnableItem(kUseSplitSum, true);
    SetCheck(kUseSplitSum, parent && parent->bUseSplitSum ? 1 : 0);
    EnableMenuItem(kMenuAsSplit, false);
    EnableItem(kAsSplit, false);
  }
}

void LineOpen(_ENTRYLINE* line) {
  if (!line) line = FirstSelected();
  if (!line) return;
  EntryModuleData& m = Entry();
  _REC rec;
  CNGetLine(line, &rec);
  // Only fields with a value are written below, so without this the previous line's category or
  // memo would remain.
  for (USHORT id : kEntryFields) SetFieldText(id, "");
  SetFieldText(kDate, DateFormat(rec.sYear, rec.sMonth, rec.sDay));
  ProfileHandle cache;
  if (rec.lCheq >= 1) {
    SetFieldText(kNumber, GuiStr(rec.lCheq));
  } else if (rec.hCode > 0) {
    String name;
    short deleted = 0;
    if (CodeRead(cache.cache(), m.hFolder, rec.hCode, &name, &deleted) == 0 && deleted == 0) SetFieldText(kNumber, name);
  }
  SetFieldText(kPayee, GuiStrTrim(RecText(rec.szPayee)));
  // The sign chooses the field and the figure goes in without it: -12.50 appears as 12.50 under
  // debit. A zero amount leaves both fields empty.
  const Scaled amount = RecAmount(rec);
  if (amount.Sign() > 0) SetFieldText(kCredit, ScaledToDollar(amount, kAmountMagnitude));
  else if (amount.Sign() < 0) SetFieldText(kDebit, ScaledToDollar(amount, kAmountMagnitude));
  if (rec.hCat > 0) {
    _CATEGORY cat;
    cat.hCat = rec.hCat;
    short deleted = 0;
    if (CategoryRead(cache.cache(), m.hFolder, &cat, 1, &deleted) == 0 && deleted == 0)
      SetFieldText(kCategory, cat.szCat + String(cat.sCatType == 1 ? " +" : " -"));
  }
  // Must follow the category: a transfer's hCat is above zero too, and the bracketed account name
  // has to be what finally stands in the field.
  if (rec.hLinkAcct > 0) {
    _ACCOUNT acct;
    acct.hAccount = rec.hLinkAcct;
    if (AccountRead(cache.cache(), m.hFolder, &acct) == 0) SetFieldText(kCategory, "[" + GuiStrTrim(acct.szAccount) + "]");
  }
  if (rec.hClass > 0) {
    String name;
    short deleted = 0;
    if (ClassRead(cache.cache(), m.hFolder, rec.hClass, &name, &deleted) == 0 && deleted == 0) SetFieldText(kClass, name);
  }
  SetFieldText(kMemo, GuiStrTrim(RecText(rec.szMemo)));
  m.sEntryYear = rec.sYear;
  m.sEntryMonth = rec.sMonth;
  EnableMenuItem(kMenuChange, true);
  EnableItem(kChange, true);
}

// Only the text part of a line is drawn here; FALSE leaves the other parts to the container, TRUE
// says the item is done.
BOOL LineDraw(OWNERITEM* item) {
  if (!item) return FALSE;
  EntryModuleData& m = Entry();
  FONTMETRICS fm{};
  // If the query fails, the character width of an earlier call stays in use for the columns.
  if (GpiQueryFontMetrics(item->hps, sizeof fm, &fm) && fm.lAveCharWidth > 0) m.cxChar = fm.lAveCharWidth;
  // The baseline sits 3 pixels above the item's bottom edge: the text's box starts its
  // descent below that.
  const LONG textBottom = item->rclItem.yBottom + 3 - fm.lMaxDescender;
  if (item->idItem != static_cast<LONG>(CMA_TEXT)) return FALSE;
  const auto* cnr = static_cast<CNROWNERITEM*>(item);
  const auto* line = reinterpret_cast<const _ENTRYLINE*>(cnr->cnr.pRecord);
  if (!line) return FALSE;
  String date, number, payee, amount;
  ParseEntryText(String(line->text), &date, &number, &payee, &amount);
  RECTL list{};
  WinQueryWindowRect(item->hwnd, &list);
  const LONG width = list.xRight - list.xLeft;
  const bool selected = (line->core.flRecordAttr & CRA_SELECTED) != 0;
  // The band runs to the list's right edge, so the selection colour covers the whole row and not
  // just its text.
  RECTL band{item->rclItem.xLeft, item->rclItem.yBottom, width, item->rclItem.yTop};
  LONG fore = 0x000000, back = 0xFFFFFF;
  if (selected) {
    fore = 0xFFFFFF;
    back = 0x808080;
  } else if (amount[0] == '-') {
    fore = 0x800000;
  }
  // The colour table, colour and line type set below would otherwise stay in the container's own
  // presentation space.
  const LONG saved = GpiSavePS(item->hps);
  // Switches colours to plain RGB values; without it 0x800000 would be taken as a colour index.
  GpiCreateLogColorTable(item->hps, 0, LCOLF_RGB, 0, 0, nullptr);
  WinFillRect(item->hps, &band, back);
  const LONG cx = m.cxChar;
  auto draw = [&](LONG x, const String& t) {
    RECTL r{x, textBottom, width, item->rclItem.yTop + 3};
    WinDrawText(item->hps, -1, t.c_str(), &r, fore, back, DT_LEFT | DT_BOTTOM);
  };
  // The amount is placed from the list's left edge, so split lines keep it aligned.
  const LONG xDate = item->rclItem.xLeft;
  // With a character width of 7 and a 10-character date the number starts 13 * 7 = 91 to the right
  // of the date; a number column of 4 puts the payee another 49 on, at 140.
  const LONG xNumber = xDate + (date.Length() + 3) * cx;
  const LONG xPayee = xNumber + (m.cxNumberColumn + 3) * cx;
  draw(xDate, date);
  draw(xNumber, number);
  draw(xPayee, payee);
  draw(width - (amount.Length() + 5) * cx, amount);
  if (line->core.flRecordAttr & CRA_CURSORED) {
    GpiSetColor(item->hps, 0xCCCCCC);
    GpiSetLineType(item->hps, LINETYPE_DOT);
    POINTL a{band.xLeft, band.yBottom};
    // GpiMove sets one corner and GpiBox draws to the opposite one; the 1 taken off keeps the
    // dotted frame inside the band.
    GpiMove(item->hps, &a);
    POINTL b{band.xRight - 1, band.yTop - 1};
    GpiBox(item->hps, DRO_OUTLINE, &b, 0, 0);
  }
  GpiRestorePS(item->hps, saved);
  return TRUE;
}
