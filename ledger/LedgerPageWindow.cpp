// The year page window (class "Ledger") and the subclass of its list box: the page turns keys,
// clicks and menu choices into the book's commands, and draws every ledger line itself
// (columns, colours, marks, flag icons and rules, in one or two rows).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "common/Amounts.h"
#include "common/WinPos.h"
#include "ledger/Ledger.h"
#include "ledger/Book.h"
#include "ledger/FrameIds.h"
#include "platform/dos/Module.h"
#include "platform/gui/core/Scaled.h"
#include "platform/pm/pmgpi.h"
#include "platform/pm/pmrich.h"
#include "store/ErrorLog.h"
#include "store/LanguageText.h"



namespace {

// Colours are plain 0xRRGGBB values. They can go straight to the Gpi calls because DrawLedgerLine
// switches the presentation space to an RGB colour table before it draws.
constexpr LONG kWhite = 0xFFFFFF, kGrey = 0x808080, kLightGrey = 0xCCCCCC;

PFNWP g_listProc = nullptr;  // the list box class's own procedure, under the subclass

// The list's lines are emptied while the page still exists, since ListOf needs it to find the
// list. On a repeated call the window pointer is already null, so the function returns without a
// second delete. The list window may be gone before the page, hence the WinIsWindow test.
void PageFree(HWND hwnd) {
  _LEDGERPAGE* page = LedgerPageOfWindow(hwnd);
  if (!page) return;
  // Cleared first: the window's real end sends WM_DESTROY again after the book's own.
  WinSetWindowPtr(hwnd, 0, nullptr);
  if (const HWND list = ListOf(page); list != 0 && WinIsWindow(0, list)) LedgerListEmpty(list);
  delete page;
}

// Leaves the colour and the current position of hps changed, so a caller that draws something else
// afterwards sets its own colour.
void Line(HPS hps, LONG x0, LONG y0, LONG x1, LONG y1, LONG colour) {
  GpiSetColor(hps, colour);
  POINTL a{x0, y0}, b{x1, y1};
  GpiMove(hps, &a);
  GpiLine(hps, &b);
}


// Holds what the fields of one ledger line have in common, so that each call of Text names just
// its own rectangle, alignment and colour. It is filled once per line in DrawLedgerLine and owns
// nothing; hps belongs to the list box.
struct LineDraw {
  HPS hps;
  bool selected;
  bool struck;
  LONG fore;        // text colour of the line (unselected)
  LONG selBack;     // background when selected
  LONG band;        // background when not selected
  // Fills the cell before writing, so a text also wipes whatever an earlier, longer field left in
  // its rectangle. Selection overrides the colour passed in. Blank fillers pass strike as false,
  // because a struck run of spaces would show as a line on a deleted entry. A cell squeezed to no
  // width is skipped.
  void Text(const std::string& t, LONG left, LONG right, LONG bottom, LONG top, ULONG align, LONG colour,
            bool strike = true) const {
    if (right <= left) return;
    RECTL r{left, bottom, right, top};
    const LONG back = selected ? selBack : band;
    const LONG col = selected ? kWhite : colour;
    WinFillRect(hps, &r, back);
    ULONG flags = align | DT_VCENTER;
    if (struck && strike) flags |= DT_STRIKEOUT;
    WinDrawText(hps, static_cast<LONG>(t.size()), t.c_str(), &r, col, back, flags);
  }
};

// The pointer is loaded and destroyed for each drawing, so no handle outlives the call. If it
// cannot be loaded, the mark is left out and the line is drawn without it.
void DrawPointer(HPS hps, ULONG id, LONG x, LONG y) {
  if (HPOINTER p = WinLoadPointer(HWND_DESKTOP, 0, id)) {
    WinDrawPointer(hps, x, y, p, DP_MINI);
    WinDestroyPointer(p);
  }
}

// The right edge of what the list shows of its lines: its width less the vertical scroll bar
// when its lines fill more than it shows. A line is wider than that (its width is the
// sideways scroll's extent), and the columns drawn against the right edge go against this one,
// so that the balance is never under the scroll bar or past it.
LONG VisibleRight(HWND list, const _LEDGERLAYOUT& lay) {
  RECTL r;
  WinQueryWindowRect(list, &r);
  LONG right = r.xRight - r.xLeft, height = r.yTop - r.yBottom;
  // A line wider than the window brings in the sideways scroll bar, which takes height from the
  // lines and so can be what makes the vertical bar necessary.
  if (lay.cxLine > right) height -= WinQuerySysValue(HWND_DESKTOP, SV_CYHSCROLL);
  const LONG lines = static_cast<LONG>(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0));
  const LONG cy = (lay.bTwoRows ? 2 : 1) * (lay.cyLine > 0 ? lay.cyLine : 16);
  // With two rows of 16 an item takes 32, so ten lines need 320. In a list showing 300 the
  // vertical bar's width is taken off the right edge; in one showing 320 it is not.
  if (lines * cy > height) right -= WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL);
  return right;
}

// The characters an amount column takes: its widest amount, or its heading where that is
// longer (two-digit amounts would clip "Payment" over them).
short AmountColumnChars(const _LEDGERLAYOUT& lay) {
  // Starts from the widest amount, and a heading can only raise it. Both amount columns get the
  // same width, so the longer of the two headings counts for both. A heading control that is not
  // found is passed over.
  short chars = lay.cchAmount;
  for (USHORT id : {kHeadDeposits, kHeadPayments})
    if (const _WINDOW* heading = Frame.Control(id)) chars = std::max<short>(chars, static_cast<short>(heading->GetText().Length()));
  return chars;
}

// The characters the Description column keeps however wide the amounts are: its heading's.
short DescriptionRoom() {
  const _WINDOW* heading = Frame.Control(kHeadPayee);
  // At least 12 characters, or the heading plus one for a gap: a heading of 11 gives 12, one of 15
  // gives 16.
  return static_cast<short>(std::max(12, heading ? heading->GetText().Length() + 1 : 0));
}

// Draws from left to right and then from the right edge inwards, and on the way updates
// LedgerLayout, which the headings and the mouse handling read. The page may hang on the client
// window or on its parent, so both are tried. Returns 0 when the list or the line cannot be found,
// which tells the list box that the item was not drawn here.
MRESULT DrawLedgerLine(HWND client, OWNERITEM* item) {
  _LEDGERPAGE* page = LedgerPageOfWindow(WinQueryWindow(client, QW_PARENT));
  if (!page) page = LedgerPageOfWindow(client);
  const HWND list = page ? ListOf(page) : 0;
  _LEDGERLINE* line = LineFromHandle(item->hItem);
  if (list == 0 || !line) return 0;
  LedgerMarksRegister();
  HPS hps = item->hps;
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  _LEDGERLAYOUT& lay = LedgerLayout;
  const LedgerColours& c = LedgerColoursInUse;

  bool moreSplits = false;
  // A split part (lSplit of -1) looks at the next item to learn whether another part follows. That
  // decides below whether its connecting line runs on to the bottom edge or ends halfway.
  if (line->lSplit == -1) {
    const LONG n = static_cast<LONG>(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0));
    if (item->idItem + 1 < n)
      if (_LEDGERLINE* next = LineOf(list, item->idItem + 1)) moreSplits = next->lSplit == -1;
  }

  const LONG cx = lay.cxChar > 0 ? lay.cxChar : 7;
  const LONG cy = lay.cyLine > 0 ? lay.cyLine : 16;
  const short amountChars = AmountColumnChars(lay);
  // The columns below use 2 * amountChars + cchBalance + 9 characters up to the leftmost rule, so
  // 15 leaves six more as a gap after the description. With amounts of 10, a balance of 12 and cx
  // of 7 this is 47 * 7 = 329.
  const LONG amountArea = (2 * amountChars + lay.cchBalance + 15) * cx;
  // The line as far as the amounts' left edge with the Description column at its narrowest.
  const LONG leftOfAmounts = 50 + (22 + lay.cchNumber + DescriptionRoom()) * cx;
  // The width only grows here, so the sideways scroll range does not jump about as shorter and
  // longer lines are drawn in turn.
  lay.cxLine = std::max<LONG>(lay.cxLine, (lay.cchNumber + lay.cchPayee + lay.cchCategory + lay.cchClass + lay.cchMemo + 22) * cx);
  lay.cxLine = std::max<LONG>(lay.cxLine, leftOfAmounts + amountArea);
  WinSendMsg(list, LM_SETITEMWIDTH, static_cast<MPARAM>(lay.cxLine), 0);
  // The height is set only when it changes: setting it lays every item out again.
  const LONG height = lay.bTwoRows ? 2 * cy : cy;
  const LONG L = item->rclItem.xLeft, B = item->rclItem.yBottom, T = item->rclItem.yTop;
  // The amounts stand against the window's right edge while the Description column keeps its
  // room; amounts as long as a balance can hold (25 characters with their separators) would
  // otherwise take it all, and the line then reaches past the edge and scrolls sideways.
  const LONG R = std::max<LONG>(std::min<LONG>(item->rclItem.xRight, VisibleRight(list, lay)), L + leftOfAmounts + amountArea);
  if (T - B != height) WinSendMsg(list, LM_SETITEMHEIGHT, static_cast<MPARAM>(height), 0);

  LineDraw d{};
  d.hps = hps;
  d.selected = item->fsState != 0;
  d.struck = line->bDeleted != 0;
  d.fore = LedgerLineTextColour(line);
  // Void is tested before cleared, in the same order as LedgerLineTextColour, so a line that is
  // both looks void whether selected or not.
  d.selBack = line->bVoid ? c[kColourVoided] : line->bCleared ? c[kColourCleared] : kGrey;
  d.band = LedgerLineBandColour(item->idItem);
  // sFlag carries several meanings: above 0 it is the number of an icon file, -1 is the flagged
  // mark, and -2 or less hides the line's texts behind stars.
  const bool hidden = line->sFlag <= -2;
  auto shown = [&](const char* t) { return LedgerColumnText(line, t); };

  RECTL all{L, B, R, T};
  WinFillRect(hps, &all, kWhite);
  // With B at 100, T at 132 and cy at 16, row 1 takes 116 to 132 and row 2 lies below 116. In one
  // row the text reaches down to the bottom edge, less kLineEdge for the two border lines.
  const LONG rb = lay.bTwoRows ? T - cy : B + kLineEdge;  // bottom of row 1's texts
  const LONG rb2 = B + kLineEdge;                          // bottom of row 2's texts

  // Date
  LONG x = L + 50;
  // A split part gets blanks instead of a date, so the cell still receives the line's background
  // or selection colour.
  d.Text(line->lSplit == -1 ? std::string(10, ' ') : std::string(line->szDate), x, x + 13 * cx, rb, T, DT_LEFT, d.fore);
  x += 13 * cx;
  // Number
  const LONG numberRule = x - cx;
  const LONG numberRight = x + (lay.cchNumber + 9) * cx;
  d.Text(shown(line->szNumber), x, numberRight, rb, T, DT_LEFT, d.fore);
  x = numberRight;
  // Particulars
  const LONG payeeRule = x - cx;
  // Deliberately further right than the amount area's left edge; the area is painted over the
  // excess next, so this text must be drawn before it.
  const LONG payeeRight = R - (2 * amountChars + lay.cchBalance) * cx;
  // A payee that begins with ">>" is shown in the transfer colour. Selection still turns it white.
  const bool transfer = std::strncmp(line->szPayee, ">>", 2) == 0;
  d.Text(shown(line->szPayee), x, payeeRight, rb, T, DT_LEFT, transfer ? c[kColourTransferred] : d.fore);
  // Amount area: covers the end of long particulars in the line's background.
  {
    // White first, then the line's own background. This has to come before the balance and
    // amounts, which it would otherwise wipe out.
    RECTL area{R - (2 * amountChars + lay.cchBalance + 15) * cx, rb, R, T};
    WinFillRect(hps, &area, kWhite);
    d.Text(" ", area.xLeft, area.xRight, rb, T, DT_RIGHT, d.fore, false);
  }
  // Balance
  const Scaled balance = GuiVal(line->szBalance);
  const LONG balanceColour = LedgerBalanceColour(line, CurAccount.sType);
  const LONG balanceRight = R - cx;
  const LONG balanceLeft = balanceRight - (lay.cchBalance + 1) * cx;
  const LONG balanceRule = balanceLeft - cx;
  // Deleted lines and split parts show no balance, but the column positions are worked out for
  // them too, as the rules need them.
  if (!line->bDeleted && line->lSplit != -1)
    d.Text(ScaledToDollar(balance, 1).str(), balanceLeft, balanceRight, rb, T, DT_RIGHT, balanceColour);
  // Negative and positive amounts
  const Scaled amount = GuiVal(line->szAmount);
  // The columns are laid from the right edge inwards, each starting from the one before. With R =
  // 800, cx = 7, a balance of 12 and amounts of 10, the balance spans 702 to 793, negative amounts
  // 611 to 688 and positive ones 520 to 597, with rules at 695, 604 and 513.
  const LONG negRight = balanceLeft - 2 * cx;
  const LONG negLeft = negRight - (amountChars + 1) * cx;
  const LONG negRule = negLeft - cx;
  // The column shows the direction, so the amount is negated and printed without its sign. A zero
  // amount appears in neither column.
  if (amount < Scaled(0)) d.Text(ScaledToDollar(-amount, 0).str(), negLeft, negRight, rb, T, DT_RIGHT, d.fore);
  const LONG posRight = negLeft - 2 * cx;
  const LONG posLeft = posRight - (amountChars + 1) * cx;
  const LONG posRule = posLeft - cx;
  if (amount > Scaled(0)) d.Text(ScaledToDollar(amount, 0).str(), posLeft, posRight, rb, T, DT_RIGHT, d.fore);

  // Row 2: category, class, memo
  LONG categoryLeft = 0;
  if (lay.bTwoRows) {
    LONG x2 = L + 50;
    // The blank under the date indents row 2 to the start of the number column and carries the
    // background across. The memo takes whatever is left up to R.
    d.Text(std::string(10, ' '), x2, x2 + 13 * cx, rb2, T - cy, DT_LEFT, d.fore, false);
    x2 += 13 * cx;
    categoryLeft = x2;
    const LONG catRight = x2 + (lay.cchCategory + 3) * cx;
    d.Text(shown(line->szCategory), x2, catRight, rb2, T - cy, DT_LEFT, d.fore);
    const LONG classRight = catRight + (lay.cchClass + 3) * cx;
    d.Text(shown(line->szClass), catRight, classRight, rb2, T - cy, DT_LEFT, d.fore);
    d.Text(shown(line->szMemo), classRight, R, rb2, T - cy, DT_LEFT, d.fore);
  }

  // Marks
  if (line->bPostdated) {
    DrawPointer(hps, kPtrPostdated, L + 23, B);
  } else if (line->sFlag == -1) {
    DrawPointer(hps, kPtrFlagged, L + 23, B);
  } else if (line->lSplit != 0 && page->sSort == 0) {
    if (line->lSplit == 1) DrawPointer(hps, kPtrSplitsHidden, L + 23, B);
    else if (line->lSplit == 2) DrawPointer(hps, kPtrSplitsShown, L + 23, B);
    else {
      // The connector is a short stub at mid-height joined to a vertical line from the top. With B
      // = 100 and T = 116, the last part's vertical runs from 108 to 116, and one with more parts
      // below it runs from 100 to 116, meeting the next line's.
      const LONG M = B + (T - B) / 2;
      Line(hps, L + 33, M, L + 50, M, c[kColourText]);
      Line(hps, L + 33, moreSplits ? B : M, L + 33, T, c[kColourText]);
    }
  }
  // Flag icon
  if (line->sFlag > 0) {
    char path[32];
    // The path is relative, so the icon is looked for under the current directory. A missing file
    // leaves the place empty. It stands at L + 3, beside the marks at L + 23, so a line can show
    // both.
    std::snprintf(path, sizeof path, "Icons\\%d.ico", line->sFlag);
    if (HPOINTER p = WinLoadFileIcon(path, FALSE)) {
      WinDrawPointer(hps, L + 3, B, p, DP_MINI);
      WinFreeFileIcon(p);
    }
  } else if (hidden) {
    DrawPointer(hps, kPtrHidden, L + 3, B);
  }
  // Bottom edge and icon-area rule
  Line(hps, L, B + 1, R, B + 1, kLightGrey);
  Line(hps, L, B, R, B, kGrey);
  Line(hps, L + 47, B, L + 47, T, kLightGrey);
  Line(hps, L + 48, B, L + 48, T, kGrey);
  // Rule positions for the headings; when they moved (the window was sized, a column
  // widened) the headings are moved with them at once, not at the page's next paint.
  const std::int32_t rules[6] = {L + 47, numberRule + kRuleShift, payeeRule + kRuleShift, posRule + kRuleShift,
                                 negRule + kRuleShift, balanceRule + kRuleShift};
  const bool moved = !std::equal(std::begin(rules), std::end(rules), std::begin(lay.xRule));
  // Must come before LedgerHeadingsLayout, which reads the positions from the layout and would
  // otherwise place the headings by the old ones.
  std::copy(std::begin(rules), std::end(rules), std::begin(lay.xRule));
  if (moved) LedgerHeadingsLayout();
  if (!lay.bTwoRows) {
    // A light and a grey line side by side make each rule look engraved, and the balance gets two
    // such pairs, three units apart. With two rows the columns of the rows do not match, so a
    // dotted line between the rows is drawn instead.
    for (LONG rx : {numberRule, payeeRule, posRule, negRule, balanceRule - 3, balanceRule}) {
      Line(hps, rx, B, rx, T, kLightGrey);
      Line(hps, rx + 1, B, rx + 1, T, kGrey);
    }
  } else {
    GpiSetLineType(hps, LINETYPE_DOT);
    Line(hps, categoryLeft, T - cy, R, T - cy, kGrey);
    // The line type stays in the presentation space, so it is put back before anything else is
    // drawn there.
    GpiSetLineType(hps, LINETYPE_DEFAULT);
  }
  // Clearing both states tells the list box that the selection is already drawn; otherwise it
  // would invert the item on top of it.
  item->fsState = item->fsStateOld = 0;
  return TRUE;
}

// Measures with the list's own presentation space, so the figures fit the font that list uses, and
// stores them in the shared LedgerLayout for all pages. Returns 0 if the list or its space is not
// available, leaving the layout as it was.
MRESULT Measure(HWND client) {
  _LEDGERPAGE* page = LedgerPageOfWindow(WinQueryWindow(client, QW_PARENT));
  if (!page) page = LedgerPageOfWindow(client);
  const HWND list = page ? ListOf(page) : 0;
  if (list == 0) return 0;
  HPS hps = WinGetPS(list);
  if (!hps) return 0;
  FONTMETRICS fm;
  GpiQueryFontMetrics(hps, sizeof fm, &fm);
  WinReleasePS(hps);
  LedgerLayout.cxChar = fm.lAveCharWidth;
  LedgerLayout.cyLine = LedgerLineHeight(fm);
  return static_cast<MRESULT>(LedgerLayout.bTwoRows ? 2 * LedgerLayout.cyLine : LedgerLayout.cyLine);
}

// Commands of the page and its context menu reach the book's command table under the id of
// the menu item they stand for.
USHORT MenuCommandOf(USHORT id) {
  switch (id) {
    case kCtxCreate: return kCmdCreate;
    case kCtxEdit: return kCmdEdit;
    case kCtxShred: return 2041;
    case kCtxSearch: return kCmdSearch;
    case kCtxReconcile: return kCmdReconcile;
    case kCtxClose: return kCmdClose;
    case kCtxAttribs: return 2040;
    case kCtxMemorize: return 2047;
    case kCtxPostdate: return 2043;
    case kCtxSetFlag: return 2042;
    case kCtxCalculator: return 2063;
    case kCtxCalendar: return 2064;
    // Zero stands for no command; the page's WM_COMMAND handler then sends nothing on to the
    // frame.
    default: return 0;
  }
}

void HelpShow(ULONG panel) {
  if (hwndHelp != 0) WinSendMsg(hwndHelp, HM_DISPLAY_HELP, panel, HM_RESOURCEID);
}

// Runs when a list reports a new font. A font equal to the one in use needs no work, and changes
// that arrive while the frame is not visible are ignored.
void FontDropped(HWND list) {
  char name[257] = {};
  // One byte less than the buffer is offered, so the zeroed array stays terminated even if the
  // name fills it.
  WinQueryPresParam(list, PP_FONTNAMESIZE, 0, nullptr, sizeof name - 1, name, 0);
  if (String(name) == LedgerFont) return;
  if (!WinIsWindowVisible(Frame.Handle())) return;
  // Setting the font on the other pages' lists below tells each of them again.
  static bool busy = false;
  if (busy) return;
  busy = true;
  // Resets the flag however the function is left, an exception included; a flag left set would
  // make every later font change be ignored.
  struct Clear {
    ~Clear() { busy = false; }
  } clear;
  LedgerFontOnPages(name);
}

}  // namespace

// The font measured on the page on show becomes the layout's, every page that has another
// font takes it (its list measures its lines anew), and the book keeps it.
void LedgerFontOnPages(const char* name) {
  PageOnShow p;
  if (!LedgerPageOnShow(&p)) return;
  // Updating is off while fonts and line heights change, to avoid a repaint for each page. Each
  // way out from here has to switch it on again, as the branch for a missing presentation space
  // does.
  WinEnableWindowUpdate(Frame.Handle(), FALSE);
  HPS hps = WinGetPS(ListOf(p.page));
  if (!hps) {
    WinEnableWindowUpdate(Frame.Handle(), TRUE);
    return;
  }
  FONTMETRICS fm;
  GpiSetFontName(hps, name);
  GpiQueryFontMetrics(hps, sizeof fm, &fm);
  WinReleasePS(hps);
  LedgerLayout.cxChar = fm.lAveCharWidth;
  LedgerLayout.cyLine = LedgerLineHeight(fm);
  const ULONG len = static_cast<ULONG>(std::strlen(name) + 1);
  for (const PageOnShow& page : LedgerPages()) {
    char current[257] = {};
    WinQueryPresParam(page.window, PP_FONTNAMESIZE, 0, nullptr, sizeof current - 1, current, 0);
    // Pages that already have this font are passed over.
    if (std::strcmp(current, name) == 0) continue;
    WinSetPresParam(page.window, PP_FONTNAMESIZE, len, name);
    const HWND l = ListOf(page.page);
    if (l == 0) continue;
    WinSetPresParam(l, PP_FONTNAMESIZE, len, name);
    // Writing the first line's text back is what gets the list to measure again under the new
    // font. An empty list has no item to write to.
    if (WinSendMsg(l, LM_QUERYITEMCOUNT, 0, 0) != 0) {
      char first[128] = {};
      WinSendMsg(l, LM_QUERYITEMTEXT, MPFROM2SHORT(0, sizeof first), reinterpret_cast<MPARAM>(first));
      WinSendMsg(l, LM_SETITEMTEXT, 0, reinterpret_cast<MPARAM>(first));
    }
  }
  // Stored after the loop, so while the lists change, FontDropped still finds their font different
  // from LedgerFont; its busy flag is what stops it from starting over.
  LedgerFontSet(String(name));
  WinEnableWindowUpdate(Frame.Handle(), TRUE);
  WinShowWindow(Frame.Handle(), TRUE);
}

std::string LedgerColumnText(const _LEDGERLINE* line, const char* text) {
  if (line->sFlag > -2) return text;
  // Stars in place of a hidden line's text, as many as it has characters (at most 32).
  return std::string(std::min<std::size_t>(String(text).Length(), 32), '*');
}

// Void takes precedence over cleared. DrawLedgerLine uses this as the line's basic colour, and
// LedgerBalanceColour falls back on it.
LONG LedgerLineTextColour(const _LEDGERLINE* line) {
  const LedgerColours& c = LedgerColoursInUse;
  return line->bVoid ? c[kColourVoided] : line->bCleared ? c[kColourCleared] : c[kColourText];
}

// A balance counts as negative when its trimmed text begins with a minus sign. In account types 0,
// 2 and 3 that is a deficit; in the others the postdated colours swap round and an ordinary line
// keeps its text colour. So "-12.50" on an ordinary line is drawn in the deficit colour for type
// 0, but in the text colour for type 1.
LONG LedgerBalanceColour(const _LEDGERLINE* line, short accountType) {
  const LedgerColours& c = LedgerColoursInUse;
  const LONG fore = LedgerLineTextColour(line);
  const bool deficit = GuiStrTrim(String(line->szBalance)).str().rfind('-', 0) == 0;
  if (accountType == 0 || accountType == 2 || accountType == 3) {
    if (deficit) return line->bPostdated ? c[kColourPostdatedDeficit] : c[kColourDeficit];
    return line->bPostdated ? c[kColourPostdatedSurplus] : fore;
  }
  if (deficit) return line->bPostdated ? c[kColourPostdatedSurplus] : fore;
  return line->bPostdated ? c[kColourPostdatedDeficit] : fore;
}

LONG LedgerLineBandColour(LONG index) {
  if (index % 2 == 0)
    return LedgerColoursInUse[DomesticCurrencyChecked() ? kColourSecondaryDomestic : kColourSecondary];
  return LedgerColoursInUse[kColourBackground];
}

// Moves the frame's heading controls over the columns last drawn. It runs from the page's
// painting, from sideways scrolling and from DrawLedgerLine when a rule has moved, so it must bear
// being called often and early.
void LedgerHeadingsLayout() {
  const _LEDGERLAYOUT& lay = LedgerLayout;
  // The first rule is still zero until a line has been drawn, and there are no column positions to
  // go by yet.
  if (lay.xRule[0] == 0) return;
  PageOnShow p;
  if (hwndNotebook == 0) return;
  p.id = static_cast<ULONG>(WinSendMsg(hwndNotebook, BKM_QUERYPAGEID, 0, MPFROM2SHORT(BKA_TOP, BKA_MAJOR)));
  if (p.id == 0 || WinSendMsg(hwndNotebook, BKM_QUERYPAGEWINDOWHWND, p.id, 0) == 0) return;
  const RECTL client = Frame.GetClientRect();
  SWP nb;
  WinQueryWindowPos(hwndNotebook, &nb);
  // The rules are kept in list coordinates shifted by kRuleShift; the headings go where the
  // page's list really lies in the window, inside the notebook's page border.
  LONG offset = nb.x;
  if (const HWND page = static_cast<HWND>(WinSendMsg(hwndNotebook, BKM_QUERYPAGEWINDOWHWND, p.id, 0))) {
    if (_LEDGERPAGE* lp = LedgerPageOfWindow(page)) {
      POINTL origin{0, 0};
      WinMapWindowPoints(ListOf(lp), WinQueryWindow(hwndNotebook, QW_PARENT), &origin, 1);
      // The stored rules already include kRuleShift, so it is taken off here and cancels out: a
      // heading starts at the list's left edge plus the unshifted rule.
      offset = origin.x - kRuleShift;
    }
  }
  auto place = [&](USHORT id, LONG left, LONG right) {
    _WINDOW* h = Frame.Control(id);
    h->SetProperty(kPropX, left);
    // Columns can be squeezed until the right edge passes the left one, so the width is held to at
    // least 1.
    h->SetProperty(kPropWidth, std::max<LONG>(right - left, 1));
  };
  // The date heading starts after the two controls at the left of the heading row, not at a rule.
  const LONG dateLeft = Frame.Control(kTwoRows)->GetProperty(kPropWidth) + client.xLeft +
                        Frame.Control(kDateChange)->GetProperty(kPropWidth);
  place(kHeadDate, dateLeft, offset + lay.xRule[1]);
  place(kHeadNumber, offset + lay.xRule[1], offset + lay.xRule[2]);
  place(kHeadPayee, offset + lay.xRule[2], offset + lay.xRule[3]);
  place(kHeadDeposits, offset + lay.xRule[3], offset + lay.xRule[4]);
  place(kHeadPayments, offset + lay.xRule[4], offset + lay.xRule[5]);
  place(kHeadBalance, offset + lay.xRule[5], nb.x + nb.cx);
  // The headings are shown once they have been placed, so they do not appear first in a wrong
  // position. The date heading's state stands for all six.
  if (!Frame.Control(kHeadDate)->IsVisible())
    for (USHORT id : {kHeadDate, kHeadNumber, kHeadPayee, kHeadDeposits, kHeadPayments, kHeadBalance})
      Frame.Control(id)->Show(true);
}

// Window procedure of the page. Keys and menu choices are handed to the frame or its handlers,
// measuring and drawing to the functions above, and the rest to the default procedure.
MRESULT Ledger(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_DESTROY: PageFree(hwnd); return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_PAINT: {
      RECTL r;
      HPS hps = WinBeginPaint(hwnd, 0, &r);
      LedgerHeadingsLayout();
      WinEndPaint(hps);
      return 0;
    }
    case WM_ACTIVATE: {
      RECTL r;
      WinQueryWindowRect(hwnd, &r);
      // Presentation Manager counts y upwards, so this limits the repainting to the top 25 units
      // of the page; a lower page is repainted whole.
      r.yBottom = std::max(r.yBottom, r.yTop - 25);
      WinInvalidateRect(hwnd, &r, FALSE);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    case WM_TRANSLATEACCEL: return static_cast<MRESULT>(TRUE);
    case WM_SHOW:
    case WM_SIZE: {
      _LEDGERPAGE* page = LedgerPageOfWindow(hwnd);
      if (!page) page = LedgerPageOfWindow(WinQueryWindow(hwnd, QW_PARENT));
      // A size or show message can arrive before the page has its list, and then there is nothing
      // to place. Otherwise the list is made to fill the window.
      if (page && page->hwndList != 0) {
        RECTL r;
        WinQueryWindowRect(hwnd, &r);
        WinSetWindowPos(ListOf(page), 0, 0, 0, r.xRight, r.yTop, SWP_MOVE | SWP_SIZE | SWP_SHOW);
      }
      return 0;
    }
    case WM_CHAR: {
      const USHORT flags = SHORT1FROMMP(mp1);
      if (flags & KC_KEYUP) return WinDefWindowProc(hwnd, msg, mp1, mp2);
      if (flags & (KC_ALT | KC_CTRL)) {
        // Key combinations with Alt or Ctrl send the focus to the frame, where the menu and its
        // shortcuts belong.
        WinSetFocus(HWND_DESKTOP, Frame.Handle());
        return static_cast<MRESULT>(1);
      }
      if ((flags & KC_VIRTUALKEY) && SHORT2FROMMP(mp2) == VK_F3) {
        FrameM_CloseClick();
        return static_cast<MRESULT>(1);
      }
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    case WM_COMMAND:
      if (const USHORT id = MenuCommandOf(SHORT1FROMMP(mp1)))
        WinSendMsg(Frame.Handle(), WM_COMMAND, MPFROM2SHORT(id, 0), mp2);
      return 0;
    case WM_MEASUREITEM: return Measure(hwnd);
    case WM_DRAWITEM: return DrawLedgerLine(hwnd, reinterpret_cast<OWNERITEM*>(mp2));
    case WM_CONTROL:
      switch (SHORT2FROMMP(mp1)) {
        case LN_ENTER:
          // While an edit is pending, a further double click or Enter is swallowed, so a second
          // one is not started.
          if (!bEditPending) FrameM_EditClick();
          return 0;
        case LN_SELECT: {
          _LEDGERPAGE* page = LedgerPageOfWindow(hwnd);
          if (!page) page = LedgerPageOfWindow(WinQueryWindow(hwnd, QW_PARENT));
          if (!page || page->hwndList == 0) return 0;
          // The index comes back in the low 16 bits, so it is read as a signed short: 0xFFFF,
          // meaning no selection, becomes -1 and is passed on to the status as such.
          const LONG i = static_cast<SHORT>(SHORT1FROMMP(WinSendMsg(ListOf(page), LM_QUERYSELECTION,
                                                                    static_cast<MPARAM>(static_cast<USHORT>(LIT_FIRST)), 0)));
          LedgerSelectionStatus(static_cast<short>(i < 0 ? -1 : i));
          return 0;
        }
        default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
      }
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

void LedgerListSubclassRemember(PFNWP classProc) {
  // The first procedure given is kept and later calls change nothing, since all the lists share
  // one class procedure. Replacing it with the subclass itself would make base call itself without
  // end.
  if (!g_listProc) g_listProc = classProc;
}

// Sits in front of the list box's own procedure. Messages that return without base do not reach
// the list box, so a new case must call base wherever the usual behaviour is still wanted.
MRESULT LedgerListSubclass(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  auto base = [&] { return g_listProc ? g_listProc(hwnd, msg, mp1, mp2) : WinDefWindowProc(hwnd, msg, mp1, mp2); };
  switch (msg) {
    case WM_CHAR: {
      const USHORT flags = SHORT1FROMMP(mp1);
      if (flags & KC_KEYUP) return base();
      if ((flags & KC_VIRTUALKEY) && SHORT2FROMMP(mp2) == VK_F1) {
        HelpShow(kHelpBook);
        return static_cast<MRESULT>(1);
      }
      if (flags & KC_CHAR) {
        const char ch = static_cast<char>(SHORT1FROMMP(mp2));
        // LedgerSplitsToggle gets 1 for plus and 0 for minus, while a click on the mark passes -1.
        // The characters are consumed here, so the list box does not use them for its search by
        // letter.
        if (ch == '+' || ch == '-') return static_cast<MRESULT>(static_cast<LONG>(LedgerSplitsToggle(ch == '+' ? 1 : 0)));
      }
      return base();
    }
    case WM_BUTTON1CLICK: {
      const LONG x = static_cast<SHORT>(SHORT1FROMMP(mp1));
      const LONG rule = LedgerLayout.xRule[0];
      // The strip covers the split marks, which are drawn from L + 23. With L at 0 the rule is at
      // 47, so clicks from 27 to 42 count. Before the first line is drawn the rule is 0 and no
      // click does.
      if (rule != 0 && x >= rule - 20 && x <= rule - 5)
        return static_cast<MRESULT>(static_cast<LONG>(LedgerSplitsToggle(-1)));
      return 0;
    }
    case WM_PRESPARAMCHANGED:
      if (static_cast<ULONG>(mp1) == PP_FONTNAMESIZE) FontDropped(hwnd);
      return 0;
    case WM_HSCROLL: {
      const USHORT cmd = SHORT2FROMMP(mp2);
      if ((cmd >= 1 && cmd <= 5) || cmd == 7) LedgerHeadingsLayout();
      return base();
    }
    case WM_BEGINDRAG: {
      PageOnShow p;
      // A drag starts only from the list of the page on show, and it needs a selected line;
      // without one the user gets a message instead.
      if (!LedgerPageOnShow(&p) || ListOf(p.page) != hwnd) return 0;
      if (static_cast<SHORT>(SHORT1FROMMP(WinSendMsg(hwnd, LM_QUERYSELECTION, static_cast<MPARAM>(static_cast<USHORT>(LIT_FIRST)), 0))) < 0) {
        WinMessageBox(HWND_DESKTOP, hwnd, StrFromTable(500).c_str(), "Quondar", 0, MB_OK | MB_WARNING);
        return 0;
      }
      return static_cast<MRESULT>(static_cast<LONG>(InitDragHandler()));
    }
    case DM_DRAGOVER: return DragOverHandler(mp1);
    case DM_DROP: DropHandler(mp1); return 0;
    case DM_DROPHELP: {
      if (PDRAGINFO info = DrgAccessDraginfo(mp1)) {
        // The string handles are reached through the drag structure, so they have to be deleted
        // before it is freed.
        DrgDeleteDraginfoStrHandles(info);
        DrgFreeDraginfo(info);
      }
      HelpShow(1227);
      return 0;
    }
    case DM_ENDCONVERSATION: return 0;
    case WM_BUTTON2CLICK:
      bookContextMenu(static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1)));
      return static_cast<MRESULT>(1);
    default: return base();
  }
}

// The items of the ledger's context menu in the order their mnemonics are given.
HWND bookContextMenu(LONG, LONG) {
  PageOnShow p;
  if (!LedgerPageOnShow(&p)) return 0;
  const ULONG top = static_cast<ULONG>(WinSendMsg(hwndNotebook, BKM_QUERYPAGEID, 0, MPFROM2SHORT(BKA_TOP, BKA_MAJOR)));
  const HWND pageWindow = static_cast<HWND>(WinSendMsg(hwndNotebook, BKM_QUERYPAGEWINDOWHWND, top, 0));
  if (pageWindow == 0) {
    errorlog("bookContextMenu : error retrieving notebook window hwnd");
    return 0;
  }
  const HWND list = ListOf(p.page);
  int count = 0, seen = 0;
  bool split = false, hidden = false;
  LONG i = LIT_FIRST;
  // The menu needs to know just none, one or several, so count stops at 2, while split and hidden
  // come from the first three selected lines. With five lines selected the loop ends after three,
  // with count 2 and seen 3.
  while (count < 2 || seen < 3) {
    // Each query continues from the index found before it, the first from LIT_FIRST, and a
    // negative answer ends the selection.
    i = static_cast<SHORT>(SHORT1FROMMP(WinSendMsg(list, LM_QUERYSELECTION, static_cast<MPARAM>(static_cast<USHORT>(i)), 0)));
    if (i < 0) break;
    if (count < 2) ++count;
    if (seen < 3) {
      ++seen;
      if (_LEDGERLINE* line = LineOf(list, i)) {
        split = split || line->lSplit == -1;
        hidden = hidden || line->sFlag <= -2;
      }
    }
  }
  HMODULE module = 0;
  const std::string path = (std::filesystem::current_path() / "du_vodu.dll").string();
  if (DosLoadModule(path, &module) != 0) {
    WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), (StrFromTable(98) + "\n\ndu_vodu.dll").c_str(), "Quondar", 0,
                  MB_OK | MB_ERROR | MB_MOVEABLE);
    return 0;
  }
  const HWND menu = WinLoadMenu(pageWindow, module, kLedgerMenu);
  // The menu window has been built by now and no longer needs the module, so it is released on the
  // failing path as well.
  DosFreeModule(module);
  if (menu == 0) return 0;
  auto disable = [&](USHORT id) {
    // The TRUE beside the id makes the menu search its submenus for the item too.
    WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(id, TRUE), MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED));
  };
  // The item that will lie preselected under the pointer. With no selection Edit is disabled, so
  // Create takes its place.
  USHORT def = kCtxEdit;
  if (count == 0) {
    def = kCtxCreate;
    for (USHORT id : {kCtxEdit, kCtxShred, kCtxMemorize, kCtxAttribs, kCtxPostdate, kCtxSetFlag}) disable(id);
  } else if (count == 1) {
    // A split part or a hidden line cannot be postdated, and a hidden one cannot be flagged. With
    // several lines selected postdating is off altogether.
    if (split || hidden) disable(kCtxPostdate);
    if (hidden) disable(kCtxSetFlag);
  } else {
    disable(kCtxPostdate);
    if (hidden) disable(kCtxSetFlag);
  }
  // Passed through the TildeIt calls to keep track of the mnemonics given so far, so changing the
  // order of the calls below can change the letters. What follows a tab is the shortcut shown at
  // the right.
  String used = "";
  auto set = [&](USHORT id, const String& text) {
    WinSendMsg(menu, MM_SETITEMTEXT, id, reinterpret_cast<MPARAM>(text.c_str()));
  };
  set(kCtxClose, TildeIt(70, &used) + "\tF3");
  set(kCtxCreate, TildeIt(448, &used) + "...\tCtrl+C");
  set(kCtxEdit, TildeIt(442, &used) + "...\tCtrl+E");
  set(kCtxMemorize, TildeIt(133, &used));
  set(kCtxPostdate, TildeIt(136, &used) + " / " + StrFromTable(891) + "...");
  set(kCtxSetFlag, TildeIt(885, &used) + "...");
  set(kCtxShred, TildeIt(557, &used) + "...");
  set(kCtxAttribs, TildeIt(928, &used) + "...\tCtrl+A");
  set(kCtxReconcile, TildeIt(440, &used) + "...\tCtrl+R");
  set(kCtxSearch, TildeIt(452, &used) + "...\tCtrl+S");
  set(kCtxCalculator, TildeIt(456, &used) + "...\tAlt+Shift+U");
  set(kCtxCalendar, TildeIt(897, &used) + "...\tAlt+Shift+A");
  POINTL ptr{};
  WinQueryPointerPos(HWND_DESKTOP, &ptr);
  // WinPopupMenu takes its position relative to the parent window, so the desktop coordinates are
  // converted to those of the page.
  WinMapWindowPoints(HWND_DESKTOP, pageWindow, &ptr, 1);
  WinPopupMenu(pageWindow, pageWindow, menu, ptr.x, ptr.y, def,
               PU_POSITIONONITEM | PU_HCONSTRAIN | PU_VCONSTRAIN | PU_SELECTITEM | PU_MOUSEBUTTON1 | PU_KEYBOARD);
  return menu;
}
