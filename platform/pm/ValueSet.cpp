// The value set: a grid of cells (rows from the top, counted from 1) holding texts, colours
// or icons, each with attributes (disabled, owner-drawn); one cell is selected, and the
// owner hears of selection, Enter (or a double click) and help.
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <cstring>

#include "platform/pm/RichInternal.h"

namespace pm::detail {
namespace {

// Keeps a value set as a QTableWidget whose items hold all cell state in data roles. Messages
// reach VsetCtl::Proc, which finds the cell and reads or changes its item; keys, double clicks and
// changes of the current cell go the other way, through NotifyCell to the owner. VsetDelegate
// paints, offering owner-drawn cells to the owner first. Messages count rows and columns from 1
// and Qt from 0, so each crossing adds or subtracts one. MakeValueSet ties table, control and
// delegate together by plain pointers.
constexpr int kAttrRole = Qt::UserRole + 21;
// A colour or an icon handle, both kept as a uint; the cell's attribute bits tell which.
constexpr int kValueRole = Qt::UserRole + 22;
// The text's own bytes, kept beside the shown QString so that a query gives back what was set even
// if it is not valid UTF-8.
constexpr int kTextRole = Qt::UserRole + 23;

struct VsetCtl;

class VsetTable : public Routed<QTableWidget> {
 public:
  using Routed<QTableWidget>::Routed;
  // Not owned. MakeValueSet sets it right after construction, and keyPressEvent uses it unchecked.
  VsetCtl* ctl = nullptr;
 protected:
  void keyPressEvent(QKeyEvent* e) override;
};

class VsetDelegate : public QStyledItemDelegate {
 public:
  explicit VsetDelegate(VsetCtl* c) : ctl(c) {}
  VsetCtl* ctl;
  void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override;
};

struct VsetCtl : Control {
  HWND hwnd = 0;
  VsetTable* table = nullptr;
  // Above zero, changes of the current cell send no VN_SELECT; a counter, so that quiet stretches
  // may nest.
  int quiet = 0;

  // The low half of mp1 is the row, the high half the column: (2, 3) gives item(1, 2). Null means
  // outside the grid; inside it a missing item is made as an empty text cell, so callers need test
  // only for the range.
  QTableWidgetItem* Cell(MPARAM mp1) {
    int row = SHORT1FROMMP(mp1), col = SHORT2FROMMP(mp1);
    if (row < 1 || col < 1 || row > table->rowCount() || col > table->columnCount()) return nullptr;
    QTableWidgetItem* it = table->item(row - 1, col - 1);
    if (!it) {
      it = new QTableWidgetItem;
      it->setData(kAttrRole, static_cast<uint>(VIA_TEXT));
      table->setItem(row - 1, col - 1, it);
    }
    return it;
  }
  // Cells that remain keep their contents. A count of zero becomes one, so the grid has at least
  // one cell.
  void Resize(int rows, int cols) {
    ++quiet;
    table->setRowCount(std::max(1, rows));
    table->setColumnCount(std::max(1, cols));
    // Every cell gets an item, because currentItem() is null on a cell without one and Enter would
    // then go unreported.
    for (int r = 0; r < table->rowCount(); ++r)
      for (int c = 0; c < table->columnCount(); ++c)
        if (!table->item(r, c)) {
          auto* it = new QTableWidgetItem;
          it->setData(kAttrRole, static_cast<uint>(VIA_TEXT));
          table->setItem(r, c, it);
        }
    --quiet;
  }
  static USHORT Attr(const QTableWidgetItem* it) { return static_cast<USHORT>(it->data(kAttrRole).toUInt()); }
  void ApplyAttr(QTableWidgetItem* it) {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Without flags the user can neither select nor activate the cell.
    if (Attr(it) & VIA_DISABLED) f = Qt::NoItemFlags;
    it->setFlags(f);
    if (Attr(it) & VIA_RGB) it->setBackground(ColourFromRgb(it->data(kValueRole).toUInt()));
  }
  void NotifyCell(USHORT code, int row, int col) {
    if (Wnd* w = Find(hwnd)) Notify(*w, code, MPFROM2SHORT(static_cast<USHORT>(row), static_cast<USHORT>(col)));
  }

  MRESULT Proc(Wnd& w, ULONG msg, MPARAM mp1, MPARAM mp2, bool* handled) override {
    *handled = true;
    switch (msg) {
      case WM_CREATE: {
        // Control data: a VSCDATA, or a template's MAKELONG(rows, columns).
        if (const auto* p = reinterpret_cast<const ULONG*>(mp1)) {
          // The first ULONG tells the two forms apart: a VSCDATA begins with its own size.
          // Otherwise 0x00040003 means 3 rows and 4 columns.
          if (*p == sizeof(VSCDATA)) {
            auto* d = reinterpret_cast<const VSCDATA*>(p);
            Resize(d->usRowCount, d->usColumnCount);
          } else {
            Resize(SHORT1FROMMP(*p), SHORT2FROMMP(*p));
          }
        }
        *handled = false;
        // Being unhandled, this 0 is dropped and WinDefWindowProc gives the answer to WM_CREATE.
        return 0;
      }
      case VM_SETITEM: {
        QTableWidgetItem* it = Cell(mp1);
        if (!it) return FALSE;
        // The attributes decide how mp2 is read, so they must be set before the item.
        USHORT a = Attr(it);
        if (a & (VIA_RGB | VIA_COLORINDEX)) {
          it->setData(kValueRole, static_cast<uint>(mp2));
        } else if (a & (VIA_ICON | VIA_BITMAP)) {
          it->setData(kValueRole, static_cast<uint>(mp2));
          it->setIcon(QIcon(PointerPixmap(static_cast<HPOINTER>(mp2), 16)));
        } else {
          std::string t = mp2 ? reinterpret_cast<const char*>(mp2) : "";
          it->setData(kTextRole, QByteArray(t.data(), static_cast<int>(t.size())));
          it->setText(QString::fromUtf8(t.c_str()));
          it->setTextAlignment(Qt::AlignCenter);
        }
        // Comes after the value is stored, since the background of a VIA_RGB cell is read from it.
        ApplyAttr(it);
        return TRUE;
      }
      case VM_QUERYITEM: {
        QTableWidgetItem* it = Cell(mp1);
        if (!it) return 0;
        USHORT a = Attr(it);
        if (a & (VIA_RGB | VIA_COLORINDEX | VIA_ICON | VIA_BITMAP)) return it->data(kValueRole).toUInt();
        std::string t = it->data(kTextRole).toByteArray().toStdString();
        // The full length is returned even when the copy is cut: "Sample" with textLen 4 copies
        // "Sam" and a terminator, and returns 6.
        if (auto* bt = reinterpret_cast<BOOKTEXT*>(mp2); bt && bt->pString && bt->textLen > 0) {
          std::size_t n = std::min<std::size_t>(t.size(), bt->textLen - 1);
          std::memcpy(bt->pString, t.data(), n);
          bt->pString[n] = '\0';
        }
        return static_cast<MRESULT>(t.size());
      }
      case VM_SETITEMATTR: {
        QTableWidgetItem* it = Cell(mp1);
        if (!it) return FALSE;
        USHORT a = Attr(it), what = SHORT1FROMMP(mp2);
        // A nonzero second half of mp2 turns the given bits on, zero turns them off; other bits
        // stay.
        a = SHORT2FROMMP(mp2) ? (a | what) : (a & ~what);
        it->setData(kAttrRole, static_cast<uint>(a));
        ApplyAttr(it);
        table->viewport()->update();
        return TRUE;
      }
      case VM_QUERYITEMATTR: {
        QTableWidgetItem* it = Cell(mp1);
        return it ? Attr(it) : 0;
      }
      case VM_SELECTITEM: {
        QTableWidgetItem* it = Cell(mp1);
        if (!it || (Attr(it) & VIA_DISABLED)) return FALSE;
        // Moving to another cell fires currentCellChanged, so the owner gets VN_SELECT here just
        // as for a click.
        table->setCurrentItem(it);
        return TRUE;
      }
      case VM_QUERYSELECTEDITEM: {
        QTableWidgetItem* it = table->currentItem();
        // Zero can mean "none" because real rows and columns start at 1.
        if (!it || !it->isSelected()) return 0;
        return MPFROM2SHORT(static_cast<USHORT>(it->row() + 1), static_cast<USHORT>(it->column() + 1));
      }
      case VM_SETMETRICS:
      case VM_QUERYMETRICS:
        return 0;
      case WM_SETFOCUS: {
        MRESULT rr = WinDefWindowProc(w.hwnd, msg, mp1, mp2);
        if (Find(w.hwnd)) Notify(w, mp2 ? VN_SETFOCUS : VN_KILLFOCUS);
        return rr;
      }
      default:
        *handled = false;
        return 0;
    }
  }
};

void VsetTable::keyPressEvent(QKeyEvent* e) {
  // With no current cell Enter falls through to the table's own handling, while F1 still reports,
  // as cell 0, 0.
  if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && currentItem()) {
    ctl->NotifyCell(VN_ENTER, currentItem()->row() + 1, currentItem()->column() + 1);
    return;
  }
  if (e->key() == Qt::Key_F1) {
    QTableWidgetItem* it = currentItem();
    ctl->NotifyCell(VN_HELP, it ? it->row() + 1 : 0, it ? it->column() + 1 : 0);
    return;
  }
  QTableWidget::keyPressEvent(e);
}

void VsetDelegate::paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const {
  QTableWidgetItem* it = ctl->table->item(i.row(), i.column());
  if (it && (VsetCtl::Attr(it) & VIA_OWNERDRAW)) {
    Wnd* w = Find(ctl->hwnd);
    int vh = ctl->table->viewport()->height();
    OWNERITEM oi;
    oi.hwnd = ctl->hwnd;
    oi.fsState = (o.state & QStyle::State_Selected) ? TRUE : FALSE;
    oi.fsStateOld = oi.fsState;
    oi.fsAttribute = VsetCtl::Attr(it);
    // Flips to y upward from the viewport's bottom. QRect's right and bottom are inclusive, hence
    // the ones: height 100, top 10, bottom 29 give 70 to 90, the cell's 20 pixels.
    oi.rclItem = RECTL{o.rect.left(), vh - o.rect.bottom() - 1, o.rect.right() + 1, vh - o.rect.top()};
    oi.idItem = static_cast<LONG>(MPFROM2SHORT(static_cast<USHORT>(i.row() + 1), static_cast<USHORT>(i.column() + 1)));
    oi.hItem = it->data(kValueRole).toUInt();
    // Whatever the owner changes on the painter must not reach the cells drawn next.
    p->save();
    oi.hps = MakePainterPS(p, vh, ctl->table->font(), false);
    MRESULT drawn = 0;
    // The send is synchronous, so oi and its presentation space live just for this call. An answer
    // of zero leaves the cell to the standard painting below.
    if (w) drawn = WinSendMsg(w->owner ? w->owner : w->parent, WM_DRAWITEM, w->id, reinterpret_cast<MPARAM>(&oi));
    FreePainterPS(oi.hps);
    p->restore();
    if (drawn) {
      // The owner draws the item; the value set still shows which cell is selected.
      if (o.state & QStyle::State_Selected) {
        p->save();
        QPen pen(o.palette.color(QPalette::Highlight));
        pen.setWidth(2);
        pen.setJoinStyle(Qt::MiterJoin);
        p->setPen(pen);
        p->setBrush(Qt::NoBrush);
        // A pen 2 wide straddles its path, so moving in by 1 keeps the frame inside the cell.
        p->drawRect(QRectF(o.rect).adjusted(1, 1, -1, -1));
        p->restore();
      }
      return;
    }
  }
  QStyledItemDelegate::paint(p, o, i);
}

}  // namespace

Made MakeValueSet(Wnd& w, QWidget* pw) {
  // On the heap, so the raw pointers given to the table, delegate and handlers stay valid when
  // ownership moves to the caller.
  auto ctl = std::make_unique<VsetCtl>();
  auto* t = new VsetTable(pw);
  t->hwnd = w.hwnd;
  t->ctl = ctl.get();
  ctl->hwnd = w.hwnd;
  ctl->table = t;
  t->horizontalHeader()->hide();
  t->verticalHeader()->hide();
  // The cells divide the rectangle exactly, however small: no minimum size, no scrolling.
  for (QHeaderView* h : {t->horizontalHeader(), t->verticalHeader()}) {
    h->setMinimumSectionSize(0);
    h->setSectionResizeMode(QHeaderView::Stretch);
  }
  t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  t->setSelectionMode(QAbstractItemView::SingleSelection);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->setShowGrid((w.style & VS_ITEMBORDER) != 0);
  t->setFrameShape((w.style & VS_BORDER) ? QFrame::StyledPanel : QFrame::NoFrame);
  t->setItemDelegate(new VsetDelegate(ctl.get()));
  // A first cell for windows created without control data; done before the signals are connected.
  ctl->Resize(1, 1);
  VsetCtl* c = ctl.get();
  QObject::connect(t, &QTableWidget::currentCellChanged, t, [c](int row, int col, int, int) {
    // Qt reports -1 when no cell is current.
    if (c->quiet || row < 0 || col < 0) return;
    // VM_QUERYSELECTEDITEM answers only for a cell that is selected as well as current.
    if (QTableWidgetItem* it = c->table->item(row, col)) it->setSelected(true);
    c->NotifyCell(VN_SELECT, row + 1, col + 1);
  });
  QObject::connect(t, &QTableWidget::cellDoubleClicked, t, [c](int row, int col) { c->NotifyCell(VN_ENTER, row + 1, col + 1); });
  return {t, std::move(ctl)};
}

}  // namespace pm::detail
