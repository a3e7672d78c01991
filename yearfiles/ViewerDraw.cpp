// The viewer's owner-drawn items: two text rows per record (date, number, payee and the money
// columns above; category, class and memorandum below), in the colours of the record's state,
// with the split, postdated, hidden and flag icons at the left end.
#include <string>

#include "balances/Balances.h"
#include "platform/pm/pmgpi.h"
#include "yearfiles/ArchiveLine.h"
#include "yearfiles/Viewer.h"

namespace {

constexpr ULONG kBitmapSplit = 1007, kPointerPostdated = 1008, kPointerHidden = 1009, kPointerSplitParent = 1010;
// Text starts 50 pixels in, right of the two vertical rules that Rules draws at 47 and 48, which
// leaves the strip before them to the icons.
constexpr LONG kTextLeft = 50;

// The cells of one item, in the colours of its look and selection.
struct Cells {
  HPS hps;
  // Held by reference: a Cells may be used only while the caller's ArchiveLine lives.
  const ArchiveLine& line;
  ArchiveLook look;
  bool selected;
  LONG stripe;
  // Selection overrides both the stripe and whatever colour a cell asks for, so callers pass their
  // own colour without testing for it.
  LONG Back() const { return selected ? look.selectedBack : stripe; }
  LONG Fore(LONG own) const { return selected ? look.selectedText : own; }
  void Text(const String& text, LONG left, LONG right, LONG bottom, LONG top, ULONG align, bool strikable,
            LONG fore) const {
    RECTL r{left, bottom, right, top};
    // In a narrow window a column can end at or before its start, such as the payee between
    // numberRight and moneyLeft; such a cell is left out.
    if (r.xRight <= r.xLeft) return;
    // The whole cell is filled first, so even an empty text lays down the row's background.
    WinFillRect(hps, &r, Back());
    ULONG flags = align | DT_VCENTER;
    if (strikable && look.struck) flags |= DT_STRIKEOUT;
    WinDrawText(hps, text.Length(), text.c_str(), &r, Fore(fore), Back(), flags);
  }
};

// The y axis grows upwards, so this row hangs one line height below yTop. Date and number are
// measured from the left edge and the money columns from the right, and the payee gets what
// remains. With a character width of 8, L = 0 and sNumberWidth 6, the date ends at 50 + 104 = 154
// and the number at 154 + 120 = 274.
void UpperRow(const Cells& c, const RECTL& item) {
  const ArchiveMetricsData& m = ArchiveMetrics();
  const LONG cw = m.lCharWidth, lh = m.lLineHeight, L = item.xLeft, R = item.xRight;
  const LONG bottom = item.yTop - lh, top = item.yTop;
  const LONG dateRight = L + kTextLeft + 13 * cw, numberRight = dateRight + (m.sNumberWidth + 9) * cw;
  const LONG moneyLeft = R - (2 * m.sAmountWidth + m.sMoneyWidth) * cw;
  c.Text(c.line.szDate, L + kTextLeft, dateRight, bottom, top, DT_LEFT, true, c.look.text);
  c.Text(c.line.szNumber, dateRight, numberRight, bottom, top, DT_LEFT, true, c.look.text);
  // A transfer's mirror record stands out while it is not selected.
  const bool mirror = GuiStrLeft(c.line.szPayee, 2) == String(">>");
  c.Text(c.line.szPayee, numberRight, moneyLeft, bottom, top, DT_LEFT, true, mirror ? CLR_DARKCYAN : c.look.text);
  // The money band covers the payee's last 15 character widths.
  RECTL band{R - (2 * m.sAmountWidth + m.sMoneyWidth + 15) * cw, bottom, R, top};
  // The band must be filled after the payee and before the amounts. The three money columns with
  // their gaps take 8 character widths more than moneyLeft reserves, so the payee's cell runs
  // under the leftmost one; the band's 15 extra widths clear that overlap.
  WinFillRect(c.hps, &band, CLR_WHITE);
  WinFillRect(c.hps, &band, c.Back());
  // The columns are laid out from right to left, two widths apart. With cw = 8, R = 1000,
  // sMoneyWidth 12 and sAmountWidth 10, the balance spans 888 to 992, the debit 784 to 872 and the
  // credit 680 to 768.
  const LONG balanceRight = R - cw, balanceLeft = balanceRight - (m.sMoneyWidth + 1) * cw;
  if (c.look.balanceShown) {
    const bool negative = GuiStrLeft(c.line.szBalance, 1) == String("-");
    c.Text(c.line.szBalance, balanceLeft, balanceRight, bottom, top, DT_RIGHT, false,
           negative ? CLR_DARKRED : c.look.text);
  }
  const LONG debitRight = balanceLeft - 2 * cw, debitLeft = debitRight - (m.sAmountWidth + 1) * cw;
  const LONG creditRight = debitLeft - 2 * cw, creditLeft = creditRight - (m.sAmountWidth + 1) * cw;
  // The sign of amountColumn picks the column: below zero debit, above zero credit, and zero
  // leaves both blank.
  c.Text(c.look.amountColumn < 0 ? c.line.szAmount : String(""), debitLeft, debitRight, bottom, top, DT_RIGHT, true,
         c.look.text);
  c.Text(c.look.amountColumn > 0 ? c.line.szAmount : String(""), creditLeft, creditRight, bottom, top, DT_RIGHT, true,
         c.look.text);
}

// Fills the item from its bottom up to where UpperRow ends. The category starts at the same x as
// the number above it, and the memorandum takes what is left up to the right edge.
void LowerRow(const Cells& c, const RECTL& item) {
  const ArchiveMetricsData& m = ArchiveMetrics();
  const LONG cw = m.lCharWidth, lh = m.lLineHeight, L = item.xLeft, R = item.xRight;
  const LONG bottom = item.yBottom, top = item.yTop - lh;
  const LONG left = L + kTextLeft + 13 * cw, catRight = left + (m.sCategoryWidth + 3) * cw;
  const LONG classRight = catRight + (m.sClassWidth + 3) * cw;
  // No text belongs under the date; the blanks are there for the fill, which carries the row's
  // background across.
  c.Text(String("          "), L + kTextLeft, left, bottom, top, DT_LEFT, false, c.look.text);
  c.Text(c.line.szCategory, left, catRight, bottom, top, DT_LEFT, true, c.look.text);
  c.Text(c.line.szClass, catRight, classRight, bottom, top, DT_LEFT, true, c.look.text);
  c.Text(c.line.szMemo, classRight, R, bottom, top, DT_LEFT, true, c.look.text);
}

// The pointer is loaded and destroyed within each call, so nothing stays allocated between items.
// Without a resource module, or when the load fails, nothing is drawn.
void PointerDraw(HPS hps, ULONG id, LONG x, LONG y) {
  if (ArchiveResources() == 0) return;
  if (const HPOINTER p = WinLoadPointer(HWND_DESKTOP, ArchiveResources(), id)) {
    WinDrawPointer(hps, x, y, p, DP_MINI);
    WinDestroyPointer(p);
  }
}

void Icons(HPS hps, const ArchiveLine& l, const RECTL& item) {
  const LONG L = item.xLeft, B = item.yBottom;
  // These three states exclude the icons further down. A split line comes first, then a postdated
  // record, then a hidden one: with hPost 9 and sFlag -1 the postdated pointer is shown.
  if (l.hPost > 0 || l.sFlag == -1 || l.lhParent > 0) {
    if (l.lhParent > 0) {
      if (ArchiveResources() == 0) return;
      if (const HBITMAP bitmap = GpiLoadBitmap(hps, ArchiveResources(), kBitmapSplit, 8, 8)) {
        RECTL margin{L, item.yBottom, (item.xRight - L) / 16, item.yTop};
        DrawBitmapCentred(hps, bitmap, &margin);
        GpiDeleteBitmap(bitmap);
      }
    } else {
      PointerDraw(hps, l.hPost > 0 ? kPointerPostdated : kPointerHidden, L + 23, B);
    }
    return;
  }
  // The split parent's pointer stands at 23 and the flag's icon at 3, so one record can show both.
  if (l.bSplit != 0) PointerDraw(hps, kPointerSplitParent, L + 23, B);
  if (l.sFlag > 0) {
    const std::string file = "Icons\\" + std::to_string(l.sFlag) + ".ico";
    if (const HPOINTER icon = WinLoadFileIcon(file.c_str(), FALSE)) {
      WinDrawPointer(hps, L + 3, B, icon, DP_MINI);
      WinFreeFileIcon(icon);
    }
  }
}

// Runs after the rows, whose cell fills would otherwise paint over the horizontal lines.
void Rules(HPS hps, const RECTL& item) {
  const ArchiveMetricsData& m = ArchiveMetrics();
  const auto Line = [hps](LONG colour, LONG type, POINTL a, POINTL b) {
    GpiSetColor(hps, colour);
    GpiSetLineType(hps, type);
    GpiMove(hps, &a);
    GpiLine(hps, &b);
  };
  const LONG L = item.xLeft, R = item.xRight, B = item.yBottom, T = item.yTop;
  Line(CLR_PALEGRAY, LINETYPE_SOLID, {L, B + 1}, {R, B + 1});
  Line(CLR_DARKGRAY, LINETYPE_SOLID, {L, B}, {R, B});
  Line(CLR_PALEGRAY, LINETYPE_SOLID, {L + 47, B}, {L + 47, T});
  Line(CLR_DARKGRAY, LINETYPE_SOLID, {L + 48, B}, {L + 48, T});
  const LONG categoryLeft = L + kTextLeft + 13 * m.lCharWidth;
  Line(CLR_DARKGRAY, LINETYPE_DOT, {categoryLeft, T - m.lLineHeight}, {R, T - m.lLineHeight});
  // Leaves the presentation space with solid lines, not the dotted type set just before.
  GpiSetLineType(hps, LINETYPE_SOLID);
}

}  // namespace

// Takes the character size from the list's own font and stores it in the shared metrics that both
// rows and the rules read. The result is the height of one text line; ArchiveItemDraw sets the
// items to two.
MRESULT ArchiveItemMeasure() {
  const HWND list = WinWindowFromID(ViewerWindow().Handle(), kViewerList);
  const HPS hps = WinGetPS(list);
  FONTMETRICS fm;
  GpiQueryFontMetrics(hps, sizeof fm, &fm);
  WinReleasePS(hps);
  ArchiveMetrics().lCharWidth = fm.lAveCharWidth;
  ArchiveMetrics().lLineHeight = fm.lMaxBaselineExt;
  return static_cast<MRESULT>(fm.lMaxBaselineExt);
}

// Draws in layers: white ground, both rows, icons, then rules. An item string that does not parse
// gives FALSE before anything is drawn.
MRESULT ArchiveItemDraw(OWNERITEM* item) {
  ArchiveLine line;
  if (ArchiveLineParse(String(WinQueryLboxItemString(item->hwnd, item->idItem)), &line) != 0) return FALSE;
  // A line height of zero means the font has not been measured yet.
  if (ArchiveMetrics().lLineHeight == 0) ArchiveItemMeasure();
  WinSendMsg(item->hwnd, LM_SETITEMHEIGHT, static_cast<MPARAM>(2 * ArchiveMetrics().lLineHeight), 0);
  const Cells c{item->hps, line, ArchiveLookOf(line), item->fsState != 0,
                ArchiveLineStripe(static_cast<short>(item->idItem))};
  WinFillRect(item->hps, &item->rclItem, CLR_WHITE);
  UpperRow(c, item->rclItem);
  LowerRow(c, item->rclItem);
  Icons(item->hps, line, item->rclItem);
  Rules(item->hps, item->rclItem);
  // Equal, cleared states tell the list box that the highlight is already drawn; otherwise it
  // would invert the selected item itself. This has to come after Cells has read fsState.
  item->fsState = item->fsStateOld = 0;
  return TRUE;
}
