// Drawing over QPainter with the origin at the bottom left: presentation spaces of a paint
// event, of an owner-drawn item or for measuring; colours by index or RGB, lines, boxes,
// text, bitmaps and icons.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <cstring>
#include <map>

#include "platform/dos/Module.h"
#include "platform/pm/Internal.h"
#include "platform/pm/pmgpi.h"

namespace pm::detail {

// Keeps the drawing state that Qt's painter lacks, such as the current position and colours by
// number, in a heap record whose address serves as the HPS, and turns bottom-left coordinates into
// Qt's at each call. A real painter exists for a window only between PushPaint and PopPaint:
// WinBeginPaint finds the painted widget on that stack, and otherwise returns a scratch space that
// measures but shows nothing. Loaded bitmaps live in one shared table under numeric handles until
// GpiDeleteBitmap removes them. A presentation space must be freed once, after its last use.
QPixmap PointerPixmap(HPOINTER p, int size);  // Misc.cpp

namespace {

// Calls draw through p, which points either at a painter of the caller's or at the one held in
// own. The height is that of the drawing area and serves to flip y.
struct PS {
  QPainter* p = nullptr;
  std::unique_ptr<QImage> scratch;  // before the painter: it must outlive it
  std::unique_ptr<QPainter> own;
  int height = 0;
  bool rgb = false;
  LONG colour = CLR_DEFAULT, back = CLR_DEFAULT;
  POINTL pos;
  LONG lineType = LINETYPE_SOLID;
  int lineWidth = 1;
  QFont font;
  // Set by WinBeginPaint alone; while it is invalid, the application palette supplies the
  // background colour.
  QColor windowBack;
  int saves = 0;
};

// Created on first use and never destroyed, so no pixmap is torn down during static destruction,
// when the QApplication may already be gone.
std::map<HBITMAP, QPixmap>& Bitmaps() {
  static auto* b = new std::map<HBITMAP, QPixmap>;
  return *b;
}
// Starts at 1 because 0 reports a failed load.
HBITMAP g_nextBitmap = 1;

PS* Of(HPS h) { return reinterpret_cast<PS*>(h); }

QColor Indexed(LONG c, const PS& ps) {
  switch (c) {
    case CLR_WHITE: return Qt::white;
    case CLR_BLACK: return Qt::black;
    case CLR_DEFAULT: return QApplication::palette().color(QPalette::WindowText);
    case CLR_BACKGROUND: return ps.windowBack.isValid() ? ps.windowBack : QApplication::palette().color(QPalette::Window);
    case CLR_BLUE: return QColor(0, 0, 255);
    case CLR_RED: return QColor(255, 0, 0);
    case CLR_PINK: return QColor(255, 0, 255);
    case CLR_GREEN: return QColor(0, 255, 0);
    case CLR_CYAN: return QColor(0, 255, 255);
    case CLR_YELLOW: return QColor(255, 255, 0);
    case CLR_NEUTRAL: return QColor(0, 0, 0);
    case CLR_DARKGRAY: return QColor(128, 128, 128);
    case CLR_DARKBLUE: return QColor(0, 0, 128);
    case CLR_DARKRED: return QColor(128, 0, 0);
    case CLR_DARKPINK: return QColor(128, 0, 128);
    case CLR_DARKGREEN: return QColor(0, 128, 0);
    case CLR_DARKCYAN: return QColor(0, 128, 128);
    case CLR_BROWN: return QColor(128, 128, 0);
    case CLR_PALEGRAY: return QColor(204, 204, 204);
    default: return QColor(0, 0, 0);
  }
}

// Negative values go through the index table even in RGB mode, so the special colours stay usable
// there; other values are RGB only after GpiCreateLogColorTable asked for it.
QColor Colour(const PS& ps, LONG c) {
  if (c < 0 || !ps.rgb) return Indexed(c, ps);
  return ColourFromRgb(static_cast<ULONG>(c));
}

// A rectangle with the origin at the bottom left (top and right exclusive) in Qt terms.
QRect QtRect(const PS& ps, const RECTL& r) {
  // The exclusive top edge becomes Qt's first row. At height 100, a rectangle from yBottom 20 to
  // yTop 50 starts at row 50 and is 30 high, so its last row is 79, the row QtPoint gives for y
  // 20.
  return QRect(r.xLeft, ps.height - r.yTop, r.xRight - r.xLeft, r.yTop - r.yBottom);
}
// A point names a pixel, not an edge, hence the 1: at height 100, y 0 is row 99.
QPoint QtPoint(const PS& ps, const POINTL& p) { return QPoint(p.x, ps.height - 1 - p.y); }

QPen PenOf(const PS& ps) {
  QPen pen(Colour(ps, ps.colour));
  pen.setWidth(ps.lineWidth);
  switch (ps.lineType) {
    case LINETYPE_DOT: pen.setStyle(Qt::DotLine); break;
    case LINETYPE_SHORTDASH: pen.setStyle(Qt::DashLine); break;
    case LINETYPE_DASHDOT: pen.setStyle(Qt::DashDotLine); break;
    case LINETYPE_INVISIBLE: pen.setStyle(Qt::NoPen); break;
    default: pen.setStyle(Qt::SolidLine); break;
  }
  // Qt's default square cap would lengthen a thick line by half its width at both ends.
  pen.setCapStyle(Qt::FlatCap);
  return pen;
}

// A painter needs a device, and the tiny image is one. Drawing on it is never seen, but fonts can
// be measured, and as height is the caller's and not the image's, converted coordinates agree with
// those of a real paint.
HPS NewScratch(const QFont& f, int height) {
  auto* ps = new PS;
  ps->scratch = std::make_unique<QImage>(4, 4, QImage::Format_ARGB32);
  ps->own = std::make_unique<QPainter>(ps->scratch.get());
  ps->p = ps->own.get();
  ps->height = height;
  ps->font = f;
  ps->p->setFont(f);
  return reinterpret_cast<HPS>(ps);
}

// The windows being painted on this thread, innermost last, with the part being painted.
struct Painting {
  HWND hwnd;
  QWidget* widget;
  QRegion region;
};
thread_local std::vector<Painting> t_paint;

}  // namespace

// With owned set, the painter is deleted along with the presentation space; otherwise it stays the
// caller's and must outlive the space. Its font is replaced in both cases.
HPS MakePainterPS(QPainter* painter, int height, const QFont& font, bool owned) {
  auto* ps = new PS;
  if (owned) ps->own.reset(painter);
  ps->p = painter;
  ps->height = height;
  ps->font = font;
  painter->setFont(font);
  return reinterpret_cast<HPS>(ps);
}

void FreePainterPS(HPS hps) { delete Of(hps); }

void PushPaint(HWND hwnd, QWidget* w, const QRegion& region) { t_paint.push_back({hwnd, w, region}); }

bool PaintedInThisPass(const QWidget* q, const QRect& area) {
  if (!q->isVisible()) return false;
  for (const Painting& p : t_paint) {
    if (!p.widget || !p.widget->isAncestorOf(q)) continue;
    // The area is in q's coordinates and the region in those of the painted widget, so it is
    // mapped first. QRegion::contains tests for overlap, so a partly covered area counts as well.
    const QRect there(q->mapTo(p.widget, area.topLeft()), area.size());
    if (p.region.contains(there)) return true;
  }
  return false;
}
void PopPaint() {
  if (!t_paint.empty()) t_paint.pop_back();
}
QWidget* PaintTarget(HWND hwnd) {
  // Searched from the innermost paint outwards, so a nested paint of the same window wins.
  for (auto it = t_paint.rbegin(); it != t_paint.rend(); ++it)
    if (it->hwnd == hwnd) return it->widget;
  return nullptr;
}

}  // namespace pm::detail

using namespace pm::detail;

HPS WinBeginPaint(HWND hwnd, HPS, RECTL* update) {
  if (!OnGuiThread()) return 0;
  Wnd* w = Find(hwnd);
  if (!w || !w->widget) return 0;
  QWidget* target = PaintTarget(hwnd);
  QWidget* inner = w->inner ? w->inner.data() : w->widget.data();
  // The whole area is reported, whatever part the paint event covers.
  if (update) *update = RECTL{0, 0, inner->width(), inner->height()};
  if (!target) {
    // Outside a paint event nothing can be drawn on a widget: ask for a paint instead.
    inner->update();
    // The caller still gets a usable handle, so its drawing calls and WinEndPaint run as usual
    // without visible effect.
    return NewScratch(inner->font(), inner->height());
  }
  // The space owns this painter, so WinEndPaint also ends the painting; that has to happen before
  // the widget's paint event is over.
  HPS h = MakePainterPS(new QPainter(target), target->height(), target->font(), true);
  Of(h)->windowBack = target->palette().color(QPalette::Window);
  return h;
}

BOOL WinEndPaint(HPS hps) {
  delete Of(hps);
  return TRUE;
}

HPS WinGetPS(HWND hwnd) {
  if (!OnGuiThread()) return 0;
  Wnd* w = Find(hwnd);
  if (!w || !w->widget) return 0;
  QWidget* inner = w->inner ? w->inner.data() : w->widget.data();
  // Even during a paint event this space is for measuring only; WinReleasePS frees it.
  return NewScratch(inner->font(), inner->height());
}

BOOL WinReleasePS(HPS hps) {
  delete Of(hps);
  return TRUE;
}

LONG GpiSavePS(HPS hps) {
  PS* ps = Of(hps);
  if (!ps) return 0;
  ps->p->save();
  return ++ps->saves;
}

BOOL GpiRestorePS(HPS hps, LONG id) {
  PS* ps = Of(hps);
  if (!ps || ps->saves <= 0) return FALSE;
  // Turns the id into the number of saves to keep. With 3 saves, -1 keeps 2, while id 2 keeps 1
  // and so undoes the second and third. Id 0 undoes them all, and an id above the count changes
  // nothing.
  LONG target = id < 0 ? ps->saves + id : id - 1;  // -1: the last save
  while (ps->saves > std::max<LONG>(0, target)) {
    ps->p->restore();
    --ps->saves;
  }
  return TRUE;
}

BOOL GpiCreateLogColorTable(HPS hps, ULONG, LONG format, LONG, LONG, const LONG*) {
  PS* ps = Of(hps);
  if (!ps) return FALSE;
  ps->rgb = format == LCOLF_RGB;
  return TRUE;
}

BOOL GpiSetClipRect(HPS hps, const RECTL* rect) {
  PS* ps = Of(hps);
  if (!ps) return FALSE;
  if (rect) ps->p->setClipRect(QtRect(*ps, *rect));
  else ps->p->setClipping(false);
  return TRUE;
}

BOOL GpiSetColor(HPS hps, LONG c) {
  if (PS* ps = Of(hps)) {
    ps->colour = c;
    return TRUE;
  }
  return FALSE;
}

LONG GpiQueryColor(HPS hps) {
  PS* ps = Of(hps);
  return ps ? ps->colour : CLR_DEFAULT;
}

BOOL GpiSetBackColor(HPS hps, LONG c) {
  if (PS* ps = Of(hps)) {
    ps->back = c;
    return TRUE;
  }
  return FALSE;
}

BOOL GpiSetLineType(HPS hps, LONG type) {
  if (PS* ps = Of(hps)) {
    ps->lineType = type == LINETYPE_DEFAULT ? LINETYPE_SOLID : type;
    return TRUE;
  }
  return FALSE;
}

BOOL GpiSetLineWidth(HPS hps, LONG width) {
  if (PS* ps = Of(hps)) {
    ps->lineWidth = width >= LINEWIDTH_THICK ? 2 : 1;
    return TRUE;
  }
  return FALSE;
}

BOOL GpiSetLineWidthGeom(HPS hps, LONG pixels) {
  if (PS* ps = Of(hps)) {
    ps->lineWidth = std::max<LONG>(1, pixels);
    return TRUE;
  }
  return FALSE;
}

LONG GpiQueryRGBColor(HPS hps, ULONG, LONG colour) {
  PS* ps = Of(hps);
  QColor c = ps ? Colour(*ps, colour) : QColor(Qt::black);
  // Packed with red highest: without the RGB table, CLR_PINK gives 0xFF00FF. A null handle gives
  // black.
  return (c.red() << 16) | (c.green() << 8) | c.blue();
}

BOOL GpiSetFontName(HPS hps, const char* name) {
  PS* ps = Of(hps);
  if (!ps || !name) return FALSE;
  ps->font = FontFromName(name);
  // The font goes to both places, as text is drawn with the painter's and measured with the one in
  // the record.
  ps->p->setFont(ps->font);
  return TRUE;
}

BOOL GpiMove(HPS hps, const POINTL* pt) {
  PS* ps = Of(hps);
  if (!ps || !pt) return FALSE;
  ps->pos = *pt;
  return TRUE;
}

LONG GpiLine(HPS hps, const POINTL* pt) {
  PS* ps = Of(hps);
  if (!ps || !pt) return 0;
  ps->p->setPen(PenOf(*ps));
  ps->p->drawLine(QtPoint(*ps, ps->pos), QtPoint(*ps, *pt));
  // The end becomes the new current position, so successive calls draw a connected line.
  ps->pos = *pt;
  return 1;
}

// Fill and outline share the current colour, and the current position stays where it was. The
// rounding values are full axes of the corner ellipse, so they are halved into Qt's radii: 10
// gives a radius of 5.
LONG GpiBox(HPS hps, LONG control, const POINTL* corner, LONG hround, LONG vround) {
  PS* ps = Of(hps);
  if (!ps || !corner) return 0;
  // The box spans the current position and the corner, both inclusive.
  QPoint a = QtPoint(*ps, ps->pos), b = QtPoint(*ps, *corner);
  QRect r = QRect(a, b).normalized();
  QPainter& p = *ps->p;
  p.save();
  if (control & DRO_FILL) p.setBrush(Colour(*ps, ps->colour));
  else p.setBrush(Qt::NoBrush);
  if (control & DRO_OUTLINE) p.setPen(PenOf(*ps));
  else p.setPen(Qt::NoPen);
  if (!(control & DRO_OUTLINE)) r.adjust(0, 0, 1, 1);
  if (hround > 0 || vround > 0) p.drawRoundedRect(r, hround / 2.0, vround / 2.0);
  else p.drawRect(r);
  p.restore();
  return 1;
}

BOOL WinFillRect(HPS hps, const RECTL* rect, LONG colour) {
  PS* ps = Of(hps);
  if (!ps || !rect) return FALSE;
  ps->p->fillRect(QtRect(*ps, *rect), Colour(*ps, colour));
  return TRUE;
}

BOOL GpiFillBackground(HPS hps, const RECTL* rect) {
  PS* ps = Of(hps);
  if (!ps || !rect) return FALSE;
  ps->p->fillRect(QtRect(*ps, *rect), ps->windowBack.isValid() ? ps->windowBack : QApplication::palette().color(QPalette::Window));
  return TRUE;
}

LONG WinDrawText(HPS hps, LONG count, const char* text, RECTL* rect, LONG fore, LONG back, ULONG flags) {
  PS* ps = Of(hps);
  if (!ps || !text || !rect) return 0;
  // A negative count means up to the terminator. Otherwise count is a maximum in bytes, and a
  // terminator before it ends the text.
  std::string s = count < 0 ? std::string(text) : std::string(text, strnlen(text, static_cast<std::size_t>(count)));
  QString q = QString::fromUtf8(s.c_str(), static_cast<int>(s.size()));
  // Qt marks the mnemonic with an ampersand, so "~File" becomes "&File" and the F is underlined.
  if (flags & DT_MNEMONIC) q.replace('~', '&');
  int align = 0;
  align |= (flags & DT_CENTER) ? Qt::AlignHCenter : (flags & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft;
  align |= (flags & DT_VCENTER) ? Qt::AlignVCenter : (flags & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop;
  if (flags & DT_WORDBREAK) align |= Qt::TextWordWrap;
  if (flags & DT_MNEMONIC) align |= Qt::TextShowMnemonic;
  QRect r = QtRect(*ps, *rect);
  QPainter& p = *ps->p;
  QFont f = ps->font;
  f.setUnderline((flags & DT_UNDERSCORE) != 0);
  f.setStrikeOut((flags & DT_STRIKEOUT) != 0);
  p.setFont(f);
  if (flags & DT_QUERYEXTENT) {
    QRect b = p.boundingRect(r, align, q);
    // Only measures: the bounds are written back with top and right exclusive. At height 100, a
    // box on rows 10 to 29 gives yTop 90 and yBottom 70, a difference of 20.
    rect->xLeft = b.left();
    rect->xRight = b.right() + 1;
    rect->yTop = ps->height - b.top();
    rect->yBottom = ps->height - b.bottom() - 1;
    p.setFont(ps->font);
    return static_cast<LONG>(s.size());
  }
  // With DT_TEXTATTRS the colours set on the space replace the two arguments.
  LONG fc = (flags & DT_TEXTATTRS) ? ps->colour : fore;
  LONG bc = (flags & DT_TEXTATTRS) ? ps->back : back;
  if (flags & DT_ERASERECT) p.fillRect(r, Colour(*ps, bc));
  QColor fg = Colour(*ps, fc);
  if (flags & DT_HALFTONE) fg.setAlpha(128);
  p.save();
  // Intersecting keeps the text inside a clip set earlier with GpiSetClipRect as well as inside
  // the rectangle.
  p.setClipRect(r, Qt::IntersectClip);
  p.setPen(fg);
  p.drawText(r, align, q);
  p.restore();
  // The save above came after the styled font was set, so restore brings that font back and the
  // plain one has to be set again.
  p.setFont(ps->font);
  return static_cast<LONG>(s.size());
}

LONG GpiCharStringAt(HPS hps, const POINTL* pt, LONG count, const char* text) {
  PS* ps = Of(hps);
  if (!ps || !pt || !text) return 0;
  // Unlike in WinDrawText, a negative count gives an empty text.
  std::string s(text, strnlen(text, static_cast<std::size_t>(std::max<LONG>(0, count))));
  ps->p->setPen(Colour(*ps, ps->colour));
  ps->p->drawText(QtPoint(*ps, *pt), QString::fromUtf8(s.c_str(), static_cast<int>(s.size())));
  QFontMetrics fm(ps->font);
  // The point is the start of the baseline; the position moves on by the text's width, so a
  // following line or box starts at its end.
  ps->pos = POINTL{pt->x + fm.horizontalAdvance(QString::fromUtf8(s.c_str())), pt->y};
  return 1;
}

BOOL GpiQueryFontMetrics(HPS hps, LONG, FONTMETRICS* m) {
  PS* ps = Of(hps);
  if (!ps || !m) return FALSE;
  QFontMetrics fm(ps->font);
  *m = FONTMETRICS{};
  std::string face = ps->font.family().toStdString();
  // The record was zeroed and the last byte is left alone, so a long name is cut but still
  // terminated.
  std::strncpy(m->szFacename, face.c_str(), sizeof m->szFacename - 1);
  m->lMaxAscender = fm.ascent();
  m->lMaxDescender = fm.descent();
  m->lEmHeight = fm.height() - fm.leading();
  m->lXHeight = fm.xHeight();
  m->lLowerCaseAscent = fm.xHeight();
  m->lLowerCaseDescent = fm.descent();
  m->lInternalLeading = std::max(0, fm.height() - ps->font.pixelSize());
  m->lExternalLeading = fm.leading();
  m->lAveCharWidth = fm.averageCharWidth();
  m->lMaxCharInc = fm.maxWidth();
  m->lEmInc = fm.horizontalAdvance('M');
  m->lMaxBaselineExt = fm.height();
  m->sNominalPointSize = static_cast<SHORT>(ps->font.pointSize() * 10);
  return TRUE;
}

LONG GpiQueryTextWidth(HPS hps, LONG count, const char* text) {
  PS* ps = Of(hps);
  if (!ps || !text) return 0;
  std::string s = count < 0 ? std::string(text) : std::string(text, strnlen(text, static_cast<std::size_t>(count)));
  return QFontMetrics(ps->font).horizontalAdvance(QString::fromUtf8(s.c_str()));
}

HBITMAP GpiLoadBitmap(HPS, HMODULE module, ULONG id, LONG cx, LONG cy) {
  return OnGui([&]() -> HBITMAP {
    QPixmap pm;
    // Icon bytes come first; for a module that is not a library one, a bitmap resource is tried
    // next and a pointer of the same id last. Data that cannot be decoded leaves pm null, and 0 is
    // returned.
    if (const std::string* b = FindIconBytes(module, id)) {
      pm.loadFromData(reinterpret_cast<const uchar*>(b->data()), static_cast<uint>(b->size()));
    } else if (module && !IsLibraryModule(module)) {
      auto bytes = dos::QueryBitmap(module, id);
      if (!bytes) bytes = dos::QueryPointer(module, id);
      if (bytes) pm.loadFromData(reinterpret_cast<const uchar*>(bytes->data()), static_cast<uint>(bytes->size()));
    }
    if (pm.isNull()) return 0;
    // Scaling needs both sizes positive and does not keep the proportions.
    if (cx > 0 && cy > 0) pm = pm.scaled(cx, cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    HBITMAP h = g_nextBitmap++;
    Bitmaps()[h] = pm;
    return h;
  });
}

BOOL GpiDeleteBitmap(HBITMAP bitmap) {
  return OnGui([&]() -> BOOL { return Bitmaps().erase(bitmap) ? TRUE : FALSE; });
}

namespace {
// Size and depth of a loaded bitmap, on the GUI thread; false when the handle is unknown.
bool BitmapSize(HBITMAP bitmap, ULONG* cx, ULONG* cy, USHORT* bits) {
  return OnGui([&]() -> bool {
    auto it = Bitmaps().find(bitmap);
    if (it == Bitmaps().end()) return false;
    *cx = static_cast<ULONG>(it->second.width());
    *cy = static_cast<ULONG>(it->second.height());
    *bits = static_cast<USHORT>(it->second.depth());
    return true;
  });
}
}  // namespace

BOOL GpiQueryBitmapInfoHeader(HBITMAP bitmap, BITMAPINFOHEADER2* info) {
  ULONG cx = 0, cy = 0;
  USHORT bits = 0;
  if (!info || !BitmapSize(bitmap, &cx, &cy, &bits)) return FALSE;
  // Only these four fields are written; the caller's other fields stay as they were.
  info->cx = cx;
  info->cy = cy;
  info->cPlanes = 1;
  info->cBitCount = bits;
  return TRUE;
}

BOOL GpiQueryBitmapParameters(HBITMAP bitmap, BITMAPINFOHEADER* info) {
  ULONG cx = 0, cy = 0;
  USHORT bits = 0;
  if (!info || !BitmapSize(bitmap, &cx, &cy, &bits)) return FALSE;
  // The short record counts in 16 bits; a larger bitmap reads as its largest size.
  info->cx = static_cast<USHORT>(std::min<ULONG>(cx, 0xFFFF));
  info->cy = static_cast<USHORT>(std::min<ULONG>(cy, 0xFFFF));
  info->cPlanes = 1;
  info->cBitCount = bits;
  return TRUE;
}

// A new bitmap is made and stored on each call, so the caller releases it with GpiDeleteBitmap. An
// id other than the two tested gives the title bar menu icon.
HBITMAP WinGetSysBitmap(HWND, LONG id) {
  return OnGui([&]() -> HBITMAP {
    QPixmap pm;
    QStyle* st = QApplication::style();
    if (id == SBMP_CHECKBOXES) {
      // The check box pictures side by side: clear, checked, indeterminate.
      int s = st->pixelMetric(QStyle::PM_IndicatorWidth);
      pm = QPixmap(3 * s, s);
      pm.fill(Qt::transparent);
      // The painter ends with this block, before the pixmap is stored. With an indicator 16 wide
      // the strip is 48 by 16, and the checked box starts at x 16.
      QPainter p(&pm);
      for (int i = 0; i < 3; ++i) {
        QStyleOptionButton o;
        o.rect = QRect(i * s, 0, s, s);
        o.state = QStyle::State_Enabled | (i == 0 ? QStyle::State_Off : i == 1 ? QStyle::State_On : QStyle::State_NoChange);
        st->drawPrimitive(QStyle::PE_IndicatorCheckBox, &o, &p);
      }
    } else if (id == SBMP_MENUCHECK) {
      // A tick in the text colour, as a checked menu item shows it (the styles' own menu
      // check draws nothing outside a menu).
      const int s = st->pixelMetric(QStyle::PM_IndicatorWidth);
      pm = QPixmap(s, s);
      pm.fill(Qt::transparent);
      QPainter p(&pm);
      p.setRenderHint(QPainter::Antialiasing);
      // The stroke grows with the indicator but never gets thinner than 1.5: a size of 14 gives 2,
      // a size of 7 gives 1.5.
      p.setPen(QPen(Qt::black, std::max(1.5, s / 7.0)));
      const QPointF tick[] = {{s * 0.2, s * 0.55}, {s * 0.42, s * 0.78}, {s * 0.82, s * 0.25}};
      p.drawPolyline(tick, 3);
    } else {
      int s = st->pixelMetric(QStyle::PM_TitleBarHeight);
      pm = st->standardIcon(QStyle::SP_TitleBarMenuButton).pixmap(s, s);
    }
    HBITMAP h = g_nextBitmap++;
    Bitmaps()[h] = pm;
    return h;
  });
}

BOOL WinDrawBitmap(HPS hps, HBITMAP bitmap, const RECTL* src, const void* dst, LONG, LONG, ULONG flags) {
  PS* ps = Of(hps);
  if (!ps || !dst) return FALSE;
  auto it = Bitmaps().find(bitmap);
  if (it == Bitmaps().end()) return FALSE;
  const QPixmap& pm = it->second;
  // The source rectangle also counts from the bottom, within the bitmap: for one 40 high, yBottom
  // 0 and yTop 10 select the rows from 30 on. A null source takes the whole bitmap.
  QRect s = src ? QRect(src->xLeft, pm.height() - src->yTop, src->xRight - src->xLeft, src->yTop - src->yBottom) : pm.rect();
  if (flags & DBM_STRETCH) {
    ps->p->drawPixmap(QtRect(*ps, *static_cast<const RECTL*>(dst)), pm, s);
  } else {
    // The flag decides the type behind dst: a RECTL when stretching, otherwise a POINTL for the
    // bottom left corner. At height 100, y 20 and a source 10 high, drawing starts at row 70.
    const auto* pt = static_cast<const POINTL*>(dst);
    QPoint at(pt->x, ps->height - pt->y - s.height());
    ps->p->drawPixmap(at, pm, s);
  }
  return TRUE;
}

BOOL WinDrawPointer(HPS hps, LONG x, LONG y, HPOINTER pointer, ULONG flags) {
  PS* ps = Of(hps);
  if (!ps) return FALSE;
  int size = (flags & DP_MINI) ? 16 : 32;
  QPixmap pm = PointerPixmap(pointer, size);
  if (pm.isNull()) return FALSE;
  ps->p->save();
  if (flags & DP_HALFTONED) ps->p->setOpacity(0.5);
  // The pixmap's own height is used, as it need not equal the requested size. The save and restore
  // confine the half opacity to this picture.
  ps->p->drawPixmap(QPoint(x, ps->height - y - pm.height()), pm);
  ps->p->restore();
  return TRUE;
}
