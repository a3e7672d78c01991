// The item container's own handlers: the drawing of its records (label left, amount near
// the right edge, coloured by series in the categories grouping), its enter and context-menu
// notifications with the item popup menu, and the icons of an item's three states.
#include <string>

#include "charts/graphs/Container.h"
#include "charts/graphs/Graphs.h"
#include "platform/pm/pmgpi.h"
#include "platform/pm/pmpicture.h"

namespace {

constexpr LONG kGrey = 0x808080, kWhite = 0xFFFFFF, kBlack = 0x000000, kGreen = 0x008000, kDarkRed = 0x800000;

HWND Bar() { return WinWindowFromID(Frame1().Handle(), FID_MENU); }
bool Has(HWND menu, USHORT id, USHORT attr) {
  return (SHORT1FROMMP(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), static_cast<MPARAM>(attr))) & attr) != 0;
}
void Attr(HWND menu, USHORT id, USHORT attr, bool on) {
  WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(id, TRUE), MPFROM2SHORT(attr, on ? attr : 0));
}

// Characters, not bytes: the amount is placed by characters of the list's font.
LONG Characters(const char* text) {
  LONG n = 0;
  for (const char* c = text; c && *c; ++c)
    if ((static_cast<unsigned char>(*c) & 0xC0) != 0x80) ++n;
  return n;
}

void TextAt(HPS ps, LONG x, LONG y, const char* text) {
  const POINTL at{x, y};
  GpiCharStringAt(ps, &at, static_cast<LONG>(std::char_traits<char>::length(text)), text);
}

LONG TextColour(const GRAPHRECORD* r, bool selected) {
  if (selected) return kWhite;
  if (Graphs().LastOption != kGroupCategories) return kBlack;
  return r->Kind == 1 ? kGreen : r->Kind == 2 ? kDarkRed : kBlack;
}

// Three bars on a white card; hidden: greyed and struck through; zoomed: under a lens.
std::string IconPicture(ULONG id) {
  WinPicture p(16, 16, true);
  const bool hidden = id == kIconHidden;
  p.Pen(PicColour{96, 96, 96});
  p.Brush(kPicWhite);
  p.Rect(PicCells{0, 1, 15, 14});
  const PicColour bars[3] = {{0, 150, 0}, {190, 0, 0}, {0, 70, 190}};
  const int heights[3] = {8, 11, 5};
  for (int b = 0; b < 3; ++b)
    p.Fill(PicCells{2 + b * 4, 14 - heights[b], 3, heights[b]}, hidden ? PicColour{170, 170, 170} : bars[b]);
  if (hidden) {
    p.Pen(PicColour{200, 0, 0}, 2.0);
    p.Line(PicPoint{2, 13}, PicPoint{13, 3});
  }
  if (id == kIconZoomed) {
    p.Pen(kPicBlack, 1.6);
    p.Brush(PicColour{255, 255, 210});
    p.Ellipse(PicPoint{9.5, 6.5}, 4, 4);
    p.Pen(kPicBlack, 2.4, PicStroke::kSolid, PicCap::kRound);
    p.Line(PicPoint{6.5, 9.5}, PicPoint{2.5, 13.5});
  }
  return p.Bytes();
}

HWND& Popup() {
  static HWND popup = 0;
  return popup;
}

void PopupDrop() {
  if (Popup()) WinDestroyWindow(Popup());
  Popup() = 0;
}

// The menu bar's template as a popup with the Item entry under the pointer, its Item and
// Summarize entries as the menu bar has them for the selected record.
void ItemPopupShow() {
  ItemMenuInit();
  const HWND bar = Bar();
  const HWND menu = WinLoadMenu(Frame1().Handle(), 0, kFrame1);
  if (!menu) return;
  Popup() = menu;
  SummarizeMenuCopy(menu);
  Attr(menu, kMenuItem, MIA_DISABLED, false);
  for (USHORT id : {kCmdCategoryEditor, kCmdItems}) Attr(menu, id, MIA_DISABLED, Has(bar, id, MIA_DISABLED));
  for (USHORT id : {kCmdHide, kCmdZoom, kCmdGraph}) Attr(menu, id, MIA_CHECKED, Has(bar, id, MIA_CHECKED));
  char text[256] = {};
  WinSendMsg(bar, MM_QUERYITEMTEXT, MPFROM2SHORT(kCmdItems, sizeof text), reinterpret_cast<MPARAM>(text));
  WinSendMsg(menu, MM_SETITEMTEXT, static_cast<MPARAM>(kCmdItems), reinterpret_cast<MPARAM>(text));
  POINTL at{};
  WinQueryPointerPos(HWND_DESKTOP, &at);
  WinPopupMenu(HWND_DESKTOP, Frame1().Handle(), menu, at.x, at.y, kMenuItem,
               PU_POSITIONONITEM | PU_HCONSTRAIN | PU_VCONSTRAIN | PU_SELECTITEM | PU_MOUSEBUTTON1 | PU_KEYBOARD);
}

}  // namespace

// A name as long as the room before the amount allows, cut with "..." (at whole characters):
// drawn whole, a long name ran into the amount beside it.
std::string ItemLabelFitted(HPS ps, const std::string& label, LONG room) {
  const auto width = [ps](const std::string& t) { return GpiQueryTextWidth(ps, static_cast<LONG>(t.size()), t.c_str()); };
  if (width(label) <= room) return label;
  std::string cut = label;
  while (!cut.empty()) {
    while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80) cut.pop_back();  // trailing bytes
    if (!cut.empty()) cut.pop_back();  // and the character's first
    if (width(cut + "...") <= room) return cut + "...";
  }
  return std::string();
}


HPOINTER ItemIcon(ULONG id) {
  // Loaded once, after the program registered them (the build thread may ask first): every
  // record shares its state's picture.
  static const HPOINTER icons[3] = {WinLoadPointer(HWND_DESKTOP, 0, kIconShown),
                                    WinLoadPointer(HWND_DESKTOP, 0, kIconHidden),
                                    WinLoadPointer(HWND_DESKTOP, 0, kIconZoomed)};
  return id >= kIconShown && id <= kIconZoomed ? icons[id - kIconShown] : 0;
}

void ItemIconsRegister() {
  for (ULONG id : {kIconShown, kIconHidden, kIconZoomed}) WinRegisterIcon(0, id, IconPicture(id));
}

HWND ItemPopupMenu() { return Popup(); }
void ItemPopupDestroy() { PopupDrop(); }

void ContainerNotify(USHORT code, MPARAM mp2) {
  if (code == CN_ENTER) {
    const auto* enter = reinterpret_cast<const NOTIFYRECORDENTER*>(mp2);
    ContainerEnter(enter && enter->pRecord ? reinterpret_cast<GRAPHRECORD*>(enter->pRecord) : ContainerSelected());
  }
  if (code == CN_CONTEXTMENU) ContainerContextMenu(reinterpret_cast<GRAPHRECORD*>(mp2));
}

void ContainerContextMenu(GRAPHRECORD* record) {
  PopupDrop();
  if (!record || !ItemMenuEnabled()) return;
  WinSendMsg(Graphs().hwndContainer, CM_SETRECORDEMPHASIS, reinterpret_cast<MPARAM>(&record->core),
             MPFROM2SHORT(TRUE, CRA_SELECTED));
  ItemPopupShow();
}

MRESULT ContainerOwnerDraw(MPARAM mp2) {
  auto* item = static_cast<CNROWNERITEM*>(reinterpret_cast<OWNERITEM*>(mp2));
  if (!item) return 0;
  const LONG saved = GpiSavePS(item->hps);
  GpiCreateLogColorTable(item->hps, 0, LCOLF_RGB, 0, 0, nullptr);
  const RECTL& r = item->rclItem;
  const MRESULT drawn = ContainerDrawItem(item->hps, item->idItem, reinterpret_cast<GRAPHRECORD*>(item->cnr.pRecord),
                                          item->cnr.pFieldInfo, r.xLeft, r.yBottom, r.xRight - r.xLeft,
                                          r.yTop - r.yBottom);
  GpiRestorePS(item->hps, saved);
  return drawn;
}

MRESULT ContainerDrawItem(HPS ps, LONG part, GRAPHRECORD* record, FIELDINFO*, LONG x, LONG y, LONG, LONG height) {
  const HWND cnr = Graphs().hwndContainer;
  CNRINFO info;
  WinSendMsg(cnr, CM_QUERYCNRINFO, reinterpret_cast<MPARAM>(&info), sizeof info);
  if (part != static_cast<LONG>(CMA_TEXT) || !record || (info.flWindowAttr & CV_DETAIL)) return 0;
  RECTL whole{};
  WinQueryWindowRect(cnr, &whole);
  const LONG width = whole.xRight - whole.xLeft;
  const bool selected = (record->core.flRecordAttr & CRA_SELECTED) != 0;
  const RECTL band{x, y, x + width, y + height};
  WinFillRect(ps, &band, selected ? kGrey : kWhite);
  GpiSetColor(ps, TextColour(record, selected));
  GpiSetBackColor(ps, selected ? kGrey : kWhite);
  const char* label = record->core.pszIcon ? record->core.pszIcon : "";
  const char* amount = record->Amount ? record->Amount : "";
  LONG charWidth = Graphs().ListCharWidth;
  if (charWidth <= 0) {
    FONTMETRICS m;
    GpiQueryFontMetrics(ps, sizeof m, &m);
    charWidth = m.lAveCharWidth;
  }
  const LONG amountAt = width - (Characters(amount) + 3) * charWidth;
  TextAt(ps, x, y + 3, ItemLabelFitted(ps, label, amountAt - charWidth - x).c_str());
  TextAt(ps, amountAt, y + 3, amount);
  if (record->core.flRecordAttr & CRA_CURSORED) {
    GpiSetLineType(ps, LINETYPE_DOT);
    GpiSetColor(ps, kBlack);
    const POINTL from{x, y}, to{x + width - 1, y + height - 1};
    GpiMove(ps, &from);
    GpiBox(ps, DRO_OUTLINE, &to, 0, 0);
  }
  return 1;
}
