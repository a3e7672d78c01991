// List boxes and combo boxes: items with a text and a handle each, sorted inserts, single,
// multiple and extended selection, search, top index, and owner drawing through the
// owner's WM_MEASUREITEM and WM_DRAWITEM.
//
// Item indexes travel in 16 bits. They are read as unsigned, so a list holds more than
// 32,767 items (a detail list of a long forecast does); only the four values at the top,
// which the messages give their special meanings (LIT_END, LIT_NONE and LIT_FIRST 0xFFFF,
// LIT_SORTASCENDING 0xFFFE, LIT_SORTDESCENDING 0xFFFD, LIT_CURSOR 0xFFFC), can never be an
// index. A list therefore takes at most kMaxItems (65,532) items; an insert beyond that is
// refused with LIT_MEMERROR.
#include <QAbstractListModel>
#include <QApplication>
#include <QMouseEvent>
#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QItemSelection>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>

#include "platform/pm/Controls.h"
#include "platform/pm/pmlistorder.h"

namespace pm::detail {
namespace {

constexpr int kBytesRole = Qt::UserRole + 1;   // the item's text as the caller's bytes
constexpr int kHandleRole = Qt::UserRole + 2;  // the item's handle

// The highest index that is not one of the special values, plus one.
constexpr int kMaxItems = 0xFFFC;
constexpr USHORT kAll = 0xFFFF;       // LIT_END, LIT_NONE, LIT_FIRST
constexpr USHORT kSortUp = 0xFFFE;    // LIT_SORTASCENDING
constexpr USHORT kSortDown = 0xFFFD;  // LIT_SORTDESCENDING
constexpr USHORT kCursor = 0xFFFC;    // LIT_CURSOR

// An index as the messages carry it: unsigned 16 bits.
int IndexOf(MPARAM mp) { return static_cast<int>(SHORT1FROMMP(mp)); }
MRESULT Special(SHORT value) { return static_cast<MRESULT>(static_cast<ULONG>(static_cast<LONG>(value))); }

// Sorting folds ASCII case only, so the order never depends on the locale.
int FoldCompare(std::string_view a, std::string_view b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'a' && x <= 'z') x -= 32;
    if (y >= 'a' && y <= 'z') y -= 32;
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool Matches(const std::string& item, const std::string& what, USHORT flags) {
  auto fold = [](std::string s) {
    for (char& c : s)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return s;
  };
  std::string a = (flags & LSS_CASESENSITIVE) ? item : fold(item);
  std::string b = (flags & LSS_CASESENSITIVE) ? what : fold(what);
  if (flags & LSS_SUBSTRING) return a.find(b) != std::string::npos;
  if (flags & LSS_PREFIX) return a.compare(0, b.size(), b) == 0;
  return a == b;
}

LONG CopyOut(const std::string& t, MPARAM size, MPARAM buf) {
  char* out = reinterpret_cast<char*>(buf);
  int n = static_cast<int>(static_cast<USHORT>(size));
  if (!out || n <= 0) return static_cast<LONG>(t.size());
  std::size_t k = std::min<std::size_t>(t.size(), static_cast<std::size_t>(n - 1));
  while (k > 0 && k < t.size() && (static_cast<unsigned char>(t[k]) & 0xC0) == 0x80) --k;
  std::memcpy(out, t.data(), k);
  out[k] = '\0';
  return static_cast<LONG>(k);
}

// Texts an insert of many items brings: each to its NUL or of its length, and what holds them
// when the list may keep them where they lie.
struct BlockTexts {
  const char* const* texts = nullptr;
  const ULONG* handles = nullptr;
  const ULONG* lengths = nullptr;
  std::shared_ptr<const void> keep;
  std::string_view At(int k) const {
    const char* t = texts[k];
    if (!t) return {};
    return lengths ? std::string_view(t, lengths[k]) : std::string_view(t);
  }
};

// The item operations shared by both families, over a model of texts and handles.
struct Items {
  virtual ~Items() = default;
  virtual int Count() const = 0;
  virtual std::string TextAt(int i) const = 0;
  virtual ULONG HandleAt(int i) const = 0;
  virtual void Insert(int i, const std::string& t) = 0;
  // Items placed one after the other from at, with their handles (null: 0).
  virtual void InsertBlock(int at, const BlockTexts& block, int n) {
    for (int k = 0; k < n; ++k) {
      Insert(at + k, std::string(block.At(k)));
      if (block.handles) SetHandleAt(at + k, block.handles[k]);
    }
  }
  virtual void SetTextAt(int i, const std::string& t) = 0;
  virtual void SetHandleAt(int i, ULONG h) = 0;
  virtual void Remove(int i) = 0;
  virtual void Clear() = 0;
  // The order of t against item i, as FoldCompare gives it.
  virtual int CompareAt(int i, const std::string& t) const { return FoldCompare(t, TextAt(i)); }

  std::vector<std::string> Texts() const {
    std::vector<std::string> v;
    for (int i = 0; i < Count(); ++i) v.push_back(TextAt(i));
    return v;
  }
  // Whether the items stand in ascending (descending) order: every item came in by a sorted
  // insert of that order, or the list holds at most one. A sorted insert into such a list
  // finds its place by halving (a list of thousands filled by sorted inserts, one look at
  // every item for each, took seconds).
  bool inOrderUp = true, inOrderDown = true;
  void Placed(bool sortedUp, bool sortedDown) {
    const bool few = Count() <= 1;
    inOrderUp = few || (inOrderUp && sortedUp);
    inOrderDown = few || (inOrderDown && sortedDown);
  }
  void Emptied() {
    if (Count() <= 1) inOrderUp = inOrderDown = true;
  }
  // Where a sorted insert goes: after every equal item, as SortedPosition says, without
  // copying the texts of a long list for each insert.
  int SortedAt(const std::string& t, bool descending) const {
    if (descending ? inOrderDown : inOrderUp) {
      // The first item that the text comes before: every item before it, none after.
      int lo = 0, hi = Count();
      while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        const int c = CompareAt(mid, t);
        if (descending ? c > 0 : c < 0) hi = mid;
        else lo = mid + 1;
      }
      return lo;
    }
    int i = 0;
    for (const int n = Count(); i < n; ++i) {
      int c = CompareAt(i, t);
      if (descending ? c > 0 : c < 0) break;
    }
    return i;
  }
  // The item messages both take; *handled false for the others.
  MRESULT ItemProc(ULONG msg, MPARAM mp1, MPARAM mp2, bool* handled) {
    *handled = true;
    const int i = IndexOf(mp1);
    switch (msg) {
      case LM_QUERYITEMCOUNT: return static_cast<MRESULT>(Count());
      case LM_INSERTITEM: {
        if (Count() >= kMaxItems) return Special(LIT_MEMERROR);
        std::string t = mp2 ? reinterpret_cast<const char*>(mp2) : "";
        int at;
        if (i == kSortUp || i == kSortDown) at = SortedAt(t, i == kSortDown);
        else if (i == kAll || i > Count()) at = Count();
        else at = i;
        Insert(at, t);
        Placed(i == kSortUp, i == kSortDown);
        return static_cast<MRESULT>(at);
      }
      case LM_INSERTMULTITEMS: {
        const auto* info = reinterpret_cast<const LBOXINFO*>(mp1);
        const auto* texts = reinterpret_cast<const char* const*>(mp2);
        if (!info || (!texts && info->ulItemCount > 0)) return Special(LIT_ERROR);
        if (info->ulItemCount > static_cast<ULONG>(kMaxItems - Count())) return Special(LIT_MEMERROR);
        const int n = static_cast<int>(info->ulItemCount);
        const LONG where = info->lItemIndex;
        BlockTexts block{texts, info->pulHandle, info->pulLength, info->pulLength ? info->keep : nullptr};
        if (where == LIT_SORTASCENDING || where == LIT_SORTDESCENDING) {
          for (int k = 0; k < n; ++k) {
            const std::string t(block.At(k));
            const int at = SortedAt(t, where == LIT_SORTDESCENDING);
            Insert(at, t);
            Placed(where == LIT_SORTASCENDING, where == LIT_SORTDESCENDING);
            if (info->pulHandle) SetHandleAt(at, info->pulHandle[k]);
          }
        } else {
          const int at = where < 0 || where > Count() ? Count() : static_cast<int>(where);
          InsertBlock(at, block, n);
          if (n > 0) Placed(false, false);
        }
        return static_cast<MRESULT>(n);
      }
      case LM_DELETEITEM:
        if (i < 0 || i >= Count()) return static_cast<MRESULT>(Count());
        Remove(i);
        Emptied();
        return static_cast<MRESULT>(Count());
      case LM_DELETEALL:
        Clear();
        Emptied();
        return TRUE;
      case LM_SETITEMTEXT:
        if (i < 0 || i >= Count()) return FALSE;
        SetTextAt(i, mp2 ? reinterpret_cast<const char*>(mp2) : "");
        Placed(false, false);
        return TRUE;
      case LM_QUERYITEMTEXTLENGTH:
        if (i < 0 || i >= Count()) return Special(LIT_ERROR);
        return static_cast<MRESULT>(TextAt(i).size());
      case LM_QUERYITEMTEXT:
        if (i < 0 || i >= Count()) {
          if (mp2 && SHORT2FROMMP(mp1) > 0) *reinterpret_cast<char*>(mp2) = '\0';
          return 0;
        }
        return static_cast<MRESULT>(CopyOut(TextAt(i), SHORT2FROMMP(mp1), mp2));
      case LM_SETITEMHANDLE:
        if (i < 0 || i >= Count()) return FALSE;
        SetHandleAt(i, static_cast<ULONG>(mp2));
        return TRUE;
      case LM_QUERYITEMHANDLE:
        if (i < 0 || i >= Count()) return 0;
        return HandleAt(i);
      case LM_SEARCHSTRING: {
        USHORT flags = SHORT1FROMMP(mp1);
        const USHORT from = SHORT2FROMMP(mp1);
        LONG start = from == kAll ? LONG{LIT_FIRST} : static_cast<LONG>(from);
        std::string what = mp2 ? reinterpret_cast<const char*>(mp2) : "";
        return static_cast<MRESULT>(static_cast<ULONG>(SearchItems(Texts(), flags, start, what)));
      }
      default:
        *handled = false;
        return 0;
    }
  }
};

// ---- List box --------------------------------------------------------------------------

// A drag with button 2 held (the system's drag button) sends the owner procedure WM_BEGINDRAG
// once the pointer has moved the drag distance, mp1 the pointer where the button went down;
// the release that ends it is no click. Button 1 sweeps the selection as before.
template <class View>
class ListWidgetOf : public Routed<View> {
 public:
  using Routed<View>::Routed;
 protected:
  bool viewportEvent(QEvent* e) override {
    auto base = [this](QEvent* ev) { return View::viewportEvent(ev); };
    const HWND self = this->hwnd;
    QWidget* vp = this->viewport();
    switch (e->type()) {
      case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::RightButton) {
          dragArmed = true;
          dragging = false;
          pressAt = m->position();
        }
        return Route(self, vp, e, base, kRouteInput);
      }
      case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(e);
        if (dragArmed && !dragging && (m->buttons() & Qt::RightButton) &&
            (m->position() - pressAt).manhattanLength() >= QApplication::startDragDistance()) {
          dragging = true;
          const int h = vp->height();
          const MPARAM pt = MPFROM2SHORT(static_cast<USHORT>(static_cast<SHORT>(pressAt.x())),
                                         static_cast<USHORT>(static_cast<SHORT>(h - 1 - static_cast<int>(pressAt.y()))));
          if (Find(self)) Dispatch(self, WM_BEGINDRAG, pt, 0);
          return true;
        }
        if (dragging) return true;
        return Route(self, vp, e, base, kRouteInput);
      }
      case QEvent::MouseButtonRelease: {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::RightButton) {
          dragArmed = false;
          if (dragging) {
            dragging = false;
            e->accept();
            return true;
          }
        }
        return Route(self, vp, e, base, kRouteInput);
      }
      case QEvent::MouseButtonDblClick:
      case QEvent::ContextMenu:
        if (dragging) return true;
        return Route(self, vp, e, base, kRouteInput);
      default:
        return View::viewportEvent(e);
    }
  }
 private:
  bool dragArmed = false, dragging = false;
  QPointF pressAt;
};

// The view of every list box: every item has one size (the one its owner measured, or the
// height of a line of text and the width of the widest), so where an item lies follows from
// its index, and a page of ten thousand lines is placed, scrolled and drawn without visiting
// the items off the screen (a list view measures and lays out each item again after every
// insertion: a progress list that shows its newest line grew quadratic). It scrolls by whole
// items, as a list box does.
class UniformList : public ListWidgetOf<QAbstractItemView> {
 public:
  using ListWidgetOf<QAbstractItemView>::ListWidgetOf;
  std::function<QSize()> itemSize;  // the items' one size; width at least the viewport's
  std::function<void()> fontChanged;
  void SizeChanged() { scheduleDelayedItemsLayout(); }

  // The size the item delegate gives item i, as a list view would ask it.
  QSize DelegateSize(const QModelIndex& i) {
    QStyleOptionViewItem o;
    initViewItemOption(&o);
    auto* d = qobject_cast<QStyledItemDelegate*>(itemDelegateForIndex(i));
    return d ? d->QStyledItemDelegate::sizeHint(o, i) : QSize();
  }

  void setModel(QAbstractItemModel* m) override {
    QAbstractItemView::setModel(m);
    if (!m) return;
    connect(m, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int) {
      // Lines added below those on show (a progress list's newest) change the scroll bars
      // alone: the list is not drawn again for each.
      if (first > Top() + FullRows()) ScheduleGeometries();
      else scheduleDelayedItemsLayout();
    });
    connect(m, &QAbstractItemModel::rowsRemoved, this, [this] { scheduleDelayedItemsLayout(); });
    connect(m, &QAbstractItemModel::modelReset, this, [this] { scheduleDelayedItemsLayout(); });
    connect(m, &QAbstractItemModel::layoutChanged, this, [this] { scheduleDelayedItemsLayout(); });
  }
  QRect visualRect(const QModelIndex& i) const override {
    if (!i.isValid() || i.row() >= Rows()) return {};
    const int h = Height();
    return QRect(-horizontalOffset(), (i.row() - Top()) * h, Width(), h);
  }
  void scrollTo(const QModelIndex& i, ScrollHint hint) override {
    if (!i.isValid()) return;
    Settle();
    const int row = i.row(), full = FullRows(), top = Top();
    int to = top;
    switch (hint) {
      case PositionAtTop: to = row; break;
      case PositionAtBottom: to = row - full + 1; break;
      case PositionAtCenter: to = row - full / 2; break;
      case EnsureVisible:
        if (row < top) to = row;
        else if (row >= top + full) to = row - full + 1;
        break;
    }
    verticalScrollBar()->setValue(to);
  }
  QModelIndex indexAt(const QPoint& p) const override {
    const_cast<UniformList*>(this)->Settle();
    if (!model() || p.y() < 0 || p.x() < 0 || p.x() + horizontalOffset() >= Width()) return {};
    const long long row = static_cast<long long>(Top()) + p.y() / Height();
    return row < Rows() ? model()->index(static_cast<int>(row), 0, rootIndex()) : QModelIndex();
  }

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers) override {
    Settle();
    const int n = Rows();
    if (n == 0) return {};
    const QModelIndex current = currentIndex();
    if (!current.isValid()) return model()->index(0, 0, rootIndex());
    const int page = std::max(1, FullRows() - 1);
    int row = current.row();
    switch (action) {
      case MoveUp: case MovePrevious: --row; break;
      case MoveDown: case MoveNext: ++row; break;
      case MovePageUp: row -= page; break;
      case MovePageDown: row += page; break;
      case MoveHome: row = 0; break;
      case MoveEnd: row = n - 1; break;
      default: break;
    }
    return model()->index(std::clamp(row, 0, n - 1), 0, rootIndex());
  }
  int horizontalOffset() const override { return horizontalScrollBar()->value(); }
  int verticalOffset() const override { return Top() * Height(); }
  bool isIndexHidden(const QModelIndex&) const override { return false; }
  void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override {
    if (!selectionModel()) return;
    const int n = Rows();
    const QRect r = rect.normalized();
    const int h = Height(), top = Top();
    // Rows of the rectangle, which may reach beyond the viewport (a sweep from an item
    // scrolled away).
    auto rowAt = [&](int y) { return top + (y >= 0 ? y / h : -((-y + h - 1) / h)); };
    const int first = std::max(0, rowAt(r.top())), last = std::min(n - 1, rowAt(r.bottom()));
    QItemSelection sel;
    if (first <= last && r.right() >= -horizontalOffset() && r.left() < Width() - horizontalOffset())
      sel.select(model()->index(first, 0, rootIndex()), model()->index(last, 0, rootIndex()));
    selectionModel()->select(sel, command);
  }
  QRegion visualRegionForSelection(const QItemSelection& selection) const override {
    QRegion region;
    const int top = Top(), end = top + FullRows() + 1;
    for (const QItemSelectionRange& r : selection) {
      if (!r.isValid() || r.parent() != rootIndex()) continue;
      const int a = std::max(r.top(), top), b = std::min(r.bottom(), end);
      if (a > b) continue;
      const int h = Height();
      region += QRect(-horizontalOffset(), (a - top) * h, Width(), (b - a + 1) * h);
    }
    return region;
  }
  void updateGeometries() override {
    const int h = Height(), n = Rows();
    const int full = std::max(1, viewport()->height() / h);
    QScrollBar* v = verticalScrollBar();
    v->setSingleStep(1);
    v->setPageStep(full);
    v->setRange(0, std::max(0, n - full));
    QScrollBar* x = horizontalScrollBar();
    const int vw = viewport()->width();
    x->setSingleStep(std::max(1, h));
    x->setPageStep(std::max(1, vw));
    x->setRange(0, std::max(0, Width() - vw));
    QAbstractItemView::updateGeometries();
  }
  void scrollContentsBy(int, int) override { viewport()->update(); }
  void showEvent(QShowEvent* e) override {
    QAbstractItemView::showEvent(e);
    scheduleDelayedItemsLayout();  // what came in while hidden is measured now
  }
  void changeEvent(QEvent* e) override {
    if (e->type() == QEvent::FontChange && fontChanged) fontChanged();
    QAbstractItemView::changeEvent(e);
  }
  void resizeEvent(QResizeEvent* e) override {
    QAbstractItemView::resizeEvent(e);
    updateGeometries();
  }
  void paintEvent(QPaintEvent* e) override {
    if (!model()) return;
    QPainter painter(viewport());
    const int n = Rows(), h = Height(), top = Top();
    const QRect area = e->rect();
    const int first = top + std::max(0, area.top()) / h;
    const int last = std::min(n - 1, top + std::max(0, area.bottom()) / h);
    QStyleOptionViewItem base;
    initViewItemOption(&base);
    const bool focus = hasFocus() || viewport()->hasFocus();
    const QModelIndex current = currentIndex();
    for (int row = first; row <= last; ++row) {
      const QModelIndex i = model()->index(row, 0, rootIndex());
      QStyleOptionViewItem o(base);
      o.rect = visualRect(i);
      o.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
      if (selectionModel() && selectionModel()->isSelected(i)) o.state |= QStyle::State_Selected;
      if (focus && i == current) o.state |= QStyle::State_HasFocus;
      if (!(model()->flags(i) & Qt::ItemIsEnabled)) o.state &= ~QStyle::State_Enabled;
      itemDelegateForIndex(i)->paint(&painter, o, i);
    }
  }

 private:
  // The layout that insertions asked for, done now (it costs the same for any count).
  void Settle() {
    executeDelayedItemsLayout();
    if (geometriesDue) {
      geometriesDue = false;
      updateGeometries();
    }
  }
  void ScheduleGeometries() {
    if (geometriesDue) return;
    geometriesDue = true;
    QMetaObject::invokeMethod(this, [this] {
      if (!geometriesDue) return;
      geometriesDue = false;
      updateGeometries();
    }, Qt::QueuedConnection);
  }
  bool geometriesDue = false;
  int Rows() const { return model() ? model()->rowCount(rootIndex()) : 0; }
  int Height() const { return std::max(1, itemSize ? itemSize().height() : 1); }
  // Items take the viewport's whole width, or their own when they are wider (the list then
  // scrolls sideways), as a list box's items do.
  int Width() const {
    const int w = itemSize ? itemSize().width() : 0;
    return std::max(w, viewport()->width());
  }
  int Top() const { return verticalScrollBar()->value(); }
  int FullRows() const { return std::max(1, viewport()->height() / Height()); }
};

// The items of a list box: the caller's bytes and a handle each, nothing more. A long
// owner-drawn list (a ledger page holds thousands of lines) costs a few dozen bytes an item,
// and the display text of a list that draws itself is made only when it is drawn. A deque,
// as items come in at either end far more often than in the middle.
class ItemModel : public QAbstractListModel {
 public:
  struct Item {
    std::string own;           // the text, unless it lies in a holder the model keeps
    const char* at = nullptr;  // the text in a kept holder, of size bytes
    ULONG size = 0;
    ULONG handle = 0;
    int width = -1;  // a list that does not draw itself: the text's width, -1 not measured
    std::string_view text() const { return at ? std::string_view(at, size) : std::string_view(own); }
    void SetText(const std::string& t) {
      own = t;
      at = nullptr;
      size = 0;
    }
  };
  std::deque<Item> items;
  std::vector<std::shared_ptr<const void>> kept;  // what holds the texts items show where they lie
  bool ownerDraw = false;  // the owner draws: no display text

  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : static_cast<int>(items.size());
  }
  QVariant data(const QModelIndex& i, int role) const override {
    if (!i.isValid() || i.row() >= static_cast<int>(items.size())) return {};
    const Item& it = items[static_cast<std::size_t>(i.row())];
    switch (role) {
      case Qt::DisplayRole:
        if (ownerDraw) return {};
        return QString::fromUtf8(it.text().data(), static_cast<qsizetype>(it.text().size()));
      case kBytesRole: return QByteArray(it.text().data(), static_cast<qsizetype>(it.text().size()));
      case kHandleRole: return QVariant::fromValue(static_cast<uint>(it.handle));
      default: return {};
    }
  }
  Qt::ItemFlags flags(const QModelIndex& i) const override {
    return i.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
  }
  void Insert(int at, const std::string& t) {
    beginInsertRows(QModelIndex(), at, at);
    Item item;
    item.own = t;
    items.insert(items.begin() + at, std::move(item));
    endInsertRows();
  }
  void InsertBlock(int at, const BlockTexts& block, int n) {
    if (n <= 0) return;
    beginInsertRows(QModelIndex(), at, at + n - 1);
    items.insert(items.begin() + at, static_cast<std::size_t>(n), Item{});
    const bool keep = block.keep != nullptr;
    if (keep && (kept.empty() || kept.back() != block.keep)) kept.push_back(block.keep);
    for (int k = 0; k < n; ++k) {
      Item& it = items[static_cast<std::size_t>(at + k)];
      if (keep && block.texts[k]) {
        it.at = block.texts[k];
        it.size = block.lengths[k];
      } else {
        it.own = block.At(k);
      }
      it.handle = block.handles ? block.handles[k] : 0;
    }
    endInsertRows();
  }
  void Changed(int row) {
    const QModelIndex i = index(row);
    emit dataChanged(i, i);
  }
  void Remove(int row) {
    beginRemoveRows(QModelIndex(), row, row);
    items.erase(items.begin() + row);
    endRemoveRows();
  }
  void Clear() {
    beginResetModel();
    items.clear();
    items.shrink_to_fit();
    kept.clear();
    endResetModel();
  }
};

// Lines a worker appends at the end of a list box (a run's progress lines): kept here and put
// into the list together on the window thread at most every kAppendEvery, so that a worker
// adding a line a record neither waits for the window thread each time nor has the list
// drawn for each. The list looks at what is kept before anything else it is asked, from any
// thread, so that every message sees the lines in their order; the index a worker is given
// counts them.
constexpr int kAppendEvery = 40;  // ms
struct AppendQueue {
  std::recursive_mutex m;
  int committed = 0;  // the items in the list, as the window thread last left it
  std::vector<std::string> pending;
  bool flushAsked = false;
};
std::mutex g_queuesMutex;
std::unordered_map<HWND, std::shared_ptr<AppendQueue>>& Queues() {
  static auto* q = new std::unordered_map<HWND, std::shared_ptr<AppendQueue>>;
  return *q;
}
std::shared_ptr<AppendQueue> QueueOf(HWND hwnd) {
  std::lock_guard lock(g_queuesMutex);
  auto it = Queues().find(hwnd);
  return it == Queues().end() ? nullptr : it->second;
}
void FlushAppends(HWND hwnd);

struct ListCtl;

class OwnerDraw : public QStyledItemDelegate {
 public:
  explicit OwnerDraw(ListCtl* c) : ctl(c) {}
  ListCtl* ctl;
  QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override;
  void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override;
  void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const override;
};

struct ListCtl : Control, Items {
  ~ListCtl() override {
    std::lock_guard lock(g_queuesMutex);
    Queues().erase(hwnd);
  }
  std::shared_ptr<AppendQueue> queue = std::make_shared<AppendQueue>();
  // The lines workers appended, into the list (window thread, the queue held).
  void Appended() {
    if (queue->pending.empty()) return;
    std::vector<const char*> texts;
    texts.reserve(queue->pending.size());
    for (const std::string& t : queue->pending) texts.push_back(t.c_str());
    BlockTexts block;
    block.texts = texts.data();
    InsertBlock(Count(), block, static_cast<int>(texts.size()));
    Placed(false, false);
    queue->pending.clear();
  }
  UniformList* list = nullptr;
  ItemModel* model = nullptr;
  HWND hwnd = 0;
  bool ownerDraw = false;
  int itemHeight = 0;  // 0: not measured yet
  int itemWidth = 0;
  int quiet = 0;
  // A list of texts: each text measured once, when it comes in, and the widest kept with the
  // number of items that wide (found again only when the last of them goes), so that no
  // change measures the items it leaves alone.
  int textHeight = 0;  // 0: not measured yet
  int widest = 0, widestCount = 0;
  bool widestStale = false;
  bool unmeasured = false;  // items came in while the list was hidden: measured when it shows

  int Count() const override { return static_cast<int>(model->items.size()); }
  std::string TextAt(int i) const override { return std::string(model->items[static_cast<std::size_t>(i)].text()); }
  ULONG HandleAt(int i) const override { return model->items[static_cast<std::size_t>(i)].handle; }
  int CompareAt(int i, const std::string& t) const override {
    return FoldCompare(t, model->items[static_cast<std::size_t>(i)].text());
  }
  QModelIndex At(int i) const { return model->index(i); }
  QItemSelectionModel* Selection() const { return list->selectionModel(); }
  void Insert(int i, const std::string& t) override {
    ++quiet;
    model->Insert(i, t);
    Measured(i, 1);
    --quiet;
  }
  void InsertBlock(int at, const BlockTexts& block, int n) override {
    ++quiet;
    model->InsertBlock(at, block, n);
    Measured(at, n);
    --quiet;
  }
  void SetTextAt(int i, const std::string& t) override {
    ItemModel::Item& it = model->items[static_cast<std::size_t>(i)];
    it.SetText(t);
    const int wasWidest = widest;
    Uncounted(it.width);
    it.width = -1;
    Measured(i, 1);
    if (!ownerDraw && (widestStale || widest != wasWidest)) list->SizeChanged();
    model->Changed(i);
    if (list->isVisible()) list->viewport()->update(list->visualRect(At(i)));  // the same text redraws too
  }
  void SetHandleAt(int i, ULONG h) override {
    model->items[static_cast<std::size_t>(i)].handle = h;
    // An item not drawn yet needs no redraw for its handle (the owner reads it when drawing).
    if (list->updatesEnabled() && list->isVisible()) model->Changed(i);
  }
  void Remove(int i) override {
    ++quiet;
    // Uncounted once it is gone: the view measures the list while it takes the item out.
    const int width = model->items[static_cast<std::size_t>(i)].width;
    model->Remove(i);
    Uncounted(width);
    --quiet;
  }
  void Clear() override {
    ++quiet;
    model->Clear();
    widest = widestCount = 0;
    widestStale = unmeasured = false;
    --quiet;
  }

  // The widths of items at..at+n-1, into the widest.
  void Measured(int at, int n) {
    if (ownerDraw) return;
    // A hidden list (a list that parks lines, one filled before its window shows) measures
    // nothing until it is shown.
    if (unmeasured || !list->isVisible()) {
      unmeasured = true;
      return;
    }
    for (int k = at; k < at + n; ++k) {
      ItemModel::Item& it = model->items[static_cast<std::size_t>(k)];
      if (it.width < 0) it.width = list->DelegateSize(At(k)).width();
      if (it.width > widest) {
        widest = it.width;
        widestCount = 1;
      } else if (it.width == widest) {
        ++widestCount;
      }
    }
  }
  // An item of that width gone (or changed): the widest is found again once none is left.
  void Uncounted(int width) {
    if (!ownerDraw && width >= 0 && width == widest && --widestCount <= 0) widestStale = true;
  }
  // A new font: every text measured again when next asked.
  void FontChanged() {
    itemHeight = textHeight = 0;
    if (ownerDraw) return;
    for (ItemModel::Item& it : model->items) it.width = -1;
    widestStale = true;
  }
  // The one size of a list of texts: a line of text high, and as wide as its widest text
  // (as a list view places them; the view gives the viewport's width where that is more).
  QSize TextItemSize() {
    if ((widestStale || unmeasured) && list->isVisible()) {
      widest = widestCount = 0;
      unmeasured = false;
      Measured(0, Count());
      widestStale = false;
    }
    if (textHeight <= 0) {
      // Every item is one line of the list's font; a blank one has a line's height too.
      ItemModel sample;
      sample.items.emplace_back().own = "X";
      textHeight = std::max(1, list->DelegateSize(sample.index(0)).height());
    }
    return QSize(itemWidth > 0 ? itemWidth : widest, textHeight);
  }

  int ItemHeight() {
    if (itemHeight > 0) return itemHeight;
    int h = 0;
    if (ownerDraw) {
      if (Wnd* w = Find(hwnd)) {
        HWND to = w->owner ? w->owner : w->parent;
        h = static_cast<SHORT>(SHORT1FROMMP(WinSendMsg(to, WM_MEASUREITEM, w->id, 0)));
      }
    }
    if (h <= 0) h = QFontMetrics(list->font()).height() + 2;
    itemHeight = h;
    return h;
  }

  MRESULT Proc(Wnd& w, ULONG msg, MPARAM mp1, MPARAM mp2, bool* handled) override {
    std::lock_guard lock(queue->m);
    Appended();
    struct Committed {
      ListCtl* c;
      ~Committed() { c->queue->committed = c->Count(); }
    } committed{this};
    return Handle(w, msg, mp1, mp2, handled);
  }
  MRESULT Handle(Wnd& w, ULONG msg, MPARAM mp1, MPARAM mp2, bool* handled) {
    MRESULT r = ItemProc(msg, mp1, mp2, handled);
    if (*handled) return r;
    *handled = true;
    const int i = IndexOf(mp1);
    switch (msg) {
      case LM_SELECTITEM: {
        bool on = mp2 != 0;
        if (i == kAll) {
          if (!on) list->clearSelection();
          return TRUE;
        }
        if (i < 0 || i >= Count()) return FALSE;
        if (list->selectionMode() == QAbstractItemView::SingleSelection) {
          if (on) Selection()->setCurrentIndex(At(i), QItemSelectionModel::ClearAndSelect);
          else Selection()->select(At(i), QItemSelectionModel::Deselect);
        } else {
          Selection()->select(At(i), on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
          if (on) Selection()->setCurrentIndex(At(i), QItemSelectionModel::NoUpdate);
        }
        return TRUE;
      }
      case LM_QUERYSELECTION: {
        if (i == kCursor) {
          const int row = Selection()->currentIndex().isValid() ? Selection()->currentIndex().row() : -1;
          return row < 0 ? Special(LIT_NONE) : static_cast<MRESULT>(row);
        }
        int from = i == kAll ? 0 : i + 1;
        if (list->selectionMode() == QAbstractItemView::SingleSelection) {
          // One selected item at most: ask the selection, not every item of a long list.
          const QModelIndexList sel = Selection()->selectedIndexes();
          const int row = sel.isEmpty() ? -1 : sel.front().row();
          return row >= from ? static_cast<MRESULT>(row) : Special(LIT_NONE);
        }
        // The first selected row from there on, from the selection's ranges: not a look at
        // every item of a long list (a loader selects the last of ten thousand).
        int next = -1;
        const QItemSelection ranges = Selection()->selection();
        for (const QItemSelectionRange& r : ranges) {
          if (!r.isValid() || r.bottom() < from) continue;
          const int row = std::max(r.top(), from);
          if (next < 0 || row < next) next = row;
        }
        return next >= 0 && next < Count() ? static_cast<MRESULT>(next) : Special(LIT_NONE);
      }
      case LM_SETTOPINDEX:
        if (i >= 0 && i < Count()) list->scrollTo(At(i), QAbstractItemView::PositionAtTop);
        return TRUE;
      case LM_QUERYTOPINDEX: {
        if (Count() == 0) return Special(LIT_NONE);
        const QModelIndex it = list->indexAt(QPoint(2, 1));
        return static_cast<MRESULT>(it.isValid() ? it.row() : 0);
      }
      // A size set again unchanged lays nothing out: an owner that sets its items' size as
      // it draws them (every time) would otherwise have the list drawn again without end.
      case LM_SETITEMHEIGHT: {
        const int h = std::max(1, static_cast<int>(static_cast<LONG>(mp1)));
        if (h == itemHeight) return TRUE;
        itemHeight = h;
        list->doItemsLayout();
        return TRUE;
      }
      case LM_SETITEMWIDTH: {
        const int width = static_cast<int>(static_cast<LONG>(mp1));
        if (width == itemWidth) return TRUE;
        itemWidth = width;
        list->doItemsLayout();
        return TRUE;
      }
      case WM_SETFOCUS: {
        MRESULT rr = WinDefWindowProc(w.hwnd, msg, mp1, mp2);
        if (Find(w.hwnd)) Notify(w, mp2 ? LN_SETFOCUS : LN_KILLFOCUS);
        return rr;
      }
      default:
        *handled = false;
        return 0;
    }
  }
  void Invalidate(Wnd&) override { list->viewport()->update(); }
};

QSize OwnerDraw::sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const {
  QSize s = ctl->ownerDraw ? QSize(o.rect.width(), ctl->ItemHeight()) : QStyledItemDelegate::sizeHint(o, i);
  if (ctl->itemWidth > 0) s.setWidth(ctl->itemWidth);
  else if (ctl->ownerDraw) s.setWidth(ctl->list->viewport()->width());
  return s;
}

void OwnerDraw::initStyleOption(QStyleOptionViewItem* o, const QModelIndex& i) const {
  QStyledItemDelegate::initStyleOption(o, i);
  if (!ctl->ownerDraw) return;
  o->text = QString::fromUtf8(i.data(kBytesRole).toByteArray());
  o->features |= QStyleOptionViewItem::HasDisplay;
}

void OwnerDraw::paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const {
  if (!ctl->ownerDraw) {
    QStyledItemDelegate::paint(p, o, i);
    return;
  }
  Wnd* w = Find(ctl->hwnd);
  int vh = ctl->list->viewport()->height();
  OWNERITEM oi;
  oi.hwnd = ctl->hwnd;
  bool selected = (o.state & QStyle::State_Selected) != 0;
  oi.fsState = selected ? TRUE : FALSE;
  oi.fsStateOld = oi.fsState;
  oi.rclItem = RECTL{o.rect.left(), vh - o.rect.bottom() - 1, o.rect.right() + 1, vh - o.rect.top()};
  oi.idItem = i.row();
  oi.hItem = i.data(kHandleRole).toUInt();
  p->save();
  oi.hps = MakePainterPS(p, vh, ctl->list->font(), false);
  MRESULT drawn = 0;
  if (w) {
    HWND to = w->owner ? w->owner : w->parent;
    drawn = WinSendMsg(to, WM_DRAWITEM, w->id, reinterpret_cast<MPARAM>(&oi));
  }
  FreePainterPS(oi.hps);
  p->restore();
  if (!drawn) {
    // The list draws the item itself; a state the owner cleared draws no highlight.
    QStyleOptionViewItem opt(o);
    if (!oi.fsState) opt.state &= ~QStyle::State_Selected;
    QStyledItemDelegate::paint(p, opt, i);
  } else if (oi.fsState && oi.fsState != oi.fsStateOld) {
    p->fillRect(o.rect, QColor(0, 0, 0, 60));
  }
}

// ---- Combo box -------------------------------------------------------------------------

// Not a key of a list dropped beside its field: one with Ctrl or Alt, or a function key.
bool WindowsKey(const QKeyEvent* k) {
  if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return true;
  return k->key() >= Qt::Key_F1 && k->key() <= Qt::Key_F35;
}

class ComboWidget : public Routed<QComboBox> {
 public:
  using Routed<QComboBox>::Routed;
  std::function<void()> beforeShow;
  void showPopup() override {
    if (beforeShow) beforeShow();
    QComboBox::showPopup();
  }
  void hidePopup() override {
    QComboBox::hidePopup();
    if (lister && lister->popup()) lister->popup()->hide();
    showing = false;
  }
  // The list dropped down by a program (CBM_SHOWLIST) under a box with an entry field: the
  // field keeps the keyboard, as on the desktop the suite comes from, so what the user goes
  // on typing lands in it; the arrow keys and Enter work in the list.
  void ShowListKeepingTheField() {
    if (!lineEdit()) {
      showPopup();
      return;
    }
    if (!lister) {
      lister = new QCompleter(model(), this);
      lister->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
      lister->setCaseSensitivity(Qt::CaseInsensitive);
      lister->setWidget(lineEdit());
      // The item chosen in the list becomes the box's selection, as one chosen in its own.
      QObject::connect(lister, qOverload<const QString&>(&QCompleter::activated), this, [this](const QString& text) {
        const int row = findText(text, Qt::MatchExactly);
        if (row >= 0) setCurrentIndex(row);
      });
      lister->popup()->installEventFilter(this);
    }
    if (beforeShow) beforeShow();
    showing = false;  // the box's own list stays closed
    listMoved = false;
    lister->setCompletionPrefix(QString());
    lister->complete();
  }
  bool ListShowing() const { return showing || (lister && lister->popup() && lister->popup()->isVisible()); }
  // Enter on an item of the list dropped beside the field chooses it and is the box's Enter
  // as well, in one press, as in the box's own list (ShownListKeys).
  bool eventFilter(QObject* o, QEvent* e) override {
    if (lister && o == lister->popup() && e->type() == QEvent::MouseButtonPress) {
      // A press outside the dropped list closes it and goes on where it was made (into the
      // next box, say): the list would otherwise swallow it, and the click gave no focus.
      auto* m = static_cast<QMouseEvent*>(e);
      QWidget* list = lister->popup();
      const QPoint at = m->globalPosition().toPoint();
      if (!list->rect().contains(list->mapFromGlobal(at))) {
        list->hide();
        PressAt(at, m->button(), m->modifiers());
        return true;
      }
    }
    if (lister && o == lister->popup() && e->type() == QEvent::KeyPress) {
      const auto* key = static_cast<QKeyEvent*>(e);
      const int k = key->key();
      // The list is down already: the keys that drop it change nothing.
      if (k == Qt::Key_F4 || ((k == Qt::Key_Down || k == Qt::Key_Up) && (key->modifiers() & Qt::AltModifier)))
        return true;
      if (k == Qt::Key_Down || k == Qt::Key_Up || k == Qt::Key_PageDown || k == Qt::Key_PageUp) listMoved = true;
      // A key with Ctrl or Alt, or a function key, is the window's (its accelerators, help,
      // its own keys): the list would hand it to the field alone, which drops it.
      if (WindowsKey(key)) {
        QCoreApplication::sendEvent(this, e);
        return true;
      }
      const QModelIndex at = lister->popup()->currentIndex();
      if ((k == Qt::Key_Enter || k == Qt::Key_Return) && !(listMoved && at.isValid())) {
        // Nothing was chosen in the list: the Enter is the box's, with what was typed, as
        // if the list had never dropped.
        lister->popup()->hide();
        QCoreApplication::sendEvent(this, e);
        return true;
      }
      if (k == Qt::Key_Enter || k == Qt::Key_Return) {
        const int row = findText(at.data().toString(), Qt::MatchExactly);
        lister->popup()->hide();
        if (row >= 0) setCurrentIndex(row);
        if (onListEnter) onListEnter();
        return true;
      }
    }
    return QComboBox::eventFilter(o, e);
  }
  std::function<void()> onListEnter;
  bool listMoved = false;  // an item of the dropped list was reached by the arrow keys
  bool showing = false;
  QCompleter* lister = nullptr;
  int enterRow = -1;  // the item Enter chose in the shown list, -1 when none
};

// The keys of the box's own shown list. Enter on an item chooses it and is the box's Enter
// as well, as one press: the list would otherwise eat the key, and the owner would hear of
// the Enter only at a second press in the entry field. A key of the window (WindowsKey, but
// for those that close the list, Alt+Up, Alt+Down and F4) closes the list and goes on to the
// box, where the window's accelerators see it; the list would drop it. Installed after the
// list's own filter, so it sees the key first.
class ShownListKeys : public QObject {
 public:
  explicit ShownListKeys(ComboWidget* box) : QObject(box), box_(box) {}
  bool eventFilter(QObject*, QEvent* e) override {
    const bool key = e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride;
    if (!key || !box_->showing) return false;
    const auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Enter || k->key() == Qt::Key_Return) box_->enterRow = box_->view()->currentIndex().row();
    const bool closes = k->key() == Qt::Key_F4 || ((k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) &&
                                                   (k->modifiers() & Qt::AltModifier));
    if (e->type() != QEvent::KeyPress || closes || !WindowsKey(k)) return false;
    box_->hidePopup();
    QCoreApplication::sendEvent(box_, e);
    return true;
  }

 private:
  ComboWidget* box_;
};

struct ComboCtl : Control, Items {
  ComboWidget* box = nullptr;
  int limit = 32;
  int quiet = 0;

  int Count() const override { return box->count(); }
  std::string TextAt(int i) const override { return box->itemData(i, kBytesRole).toByteArray().toStdString(); }
  ULONG HandleAt(int i) const override { return box->itemData(i, kHandleRole).toUInt(); }
  void Insert(int i, const std::string& t) override {
    ++quiet;
    QString keep = box->isEditable() ? box->currentText() : QString();
    box->insertItem(i, QString::fromUtf8(t.c_str(), static_cast<int>(t.size())));
    box->setItemData(i, QByteArray(t.data(), static_cast<int>(t.size())), kBytesRole);
    box->setItemData(i, 0u, kHandleRole);
    // Filling the list leaves the entry as it was, and selects nothing by itself.
    if (box->count() == 1) box->setCurrentIndex(-1);
    if (box->isEditable()) box->setEditText(keep);
    --quiet;
  }
  void SetTextAt(int i, const std::string& t) override {
    box->setItemText(i, QString::fromUtf8(t.c_str(), static_cast<int>(t.size())));
    box->setItemData(i, QByteArray(t.data(), static_cast<int>(t.size())), kBytesRole);
  }
  void SetHandleAt(int i, ULONG h) override { box->setItemData(i, h, kHandleRole); }
  void Remove(int i) override {
    ++quiet;
    box->removeItem(i);
    --quiet;
  }
  void Clear() override {
    ++quiet;
    QString keep = box->isEditable() ? box->currentText() : QString();
    box->clear();
    if (box->isEditable()) box->setEditText(keep);
    --quiet;
  }

  MRESULT Proc(Wnd& w, ULONG msg, MPARAM mp1, MPARAM mp2, bool* handled) override {
    MRESULT r = ItemProc(msg, mp1, mp2, handled);
    if (*handled) return r;
    *handled = true;
    const int i = IndexOf(mp1);
    QLineEdit* e = box->lineEdit();
    switch (msg) {
      case LM_SELECTITEM:
        if (mp2 && i != kAll && i < Count()) box->setCurrentIndex(i);
        else if (!mp2 && (i == kAll || i == box->currentIndex())) box->setCurrentIndex(-1);
        return TRUE;
      case LM_QUERYSELECTION: {
        int cur = box->currentIndex();
        if (i == kCursor || i == kAll) return cur < 0 ? Special(LIT_NONE) : static_cast<MRESULT>(cur);
        return cur > i ? static_cast<MRESULT>(cur) : Special(LIT_NONE);
      }
      case LM_SETTOPINDEX:
      case LM_SETITEMHEIGHT:
      case LM_SETITEMWIDTH:
        return TRUE;
      case LM_QUERYTOPINDEX:
        return 0;
      case CBM_SHOWLIST:
        if (mp1) box->ShowListKeepingTheField();
        else box->hidePopup();
        return TRUE;
      case CBM_ISLISTSHOWING:
        return box->ListShowing() ? TRUE : FALSE;
      case EM_SETTEXTLIMIT:
        limit = static_cast<SHORT>(SHORT1FROMMP(mp1));
        if (e) e->setMaxLength(limit > 0 ? limit : 32767);
        return TRUE;
      case EM_QUERYTEXTLIMIT:
        return static_cast<MRESULT>(limit);
      case EM_SETSEL:
        if (e) {
          QString t = e->text();
          int a = ByteToChar(t, SHORT1FROMMP(mp1)), b = ByteToChar(t, SHORT2FROMMP(mp1));
          if (a > b) std::swap(a, b);
          e->setSelection(a, b - a);
        }
        return TRUE;
      case EM_QUERYSEL:
        if (e) {
          QString t = e->text();
          int s = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
          int len = e->hasSelectedText() ? e->selectedText().size() : 0;
          return MAKELONG(static_cast<USHORT>(CharToByte(t, s)), static_cast<USHORT>(CharToByte(t, s + len)));
        }
        return 0;
      case EM_SETREADONLY:
        if (e) e->setReadOnly(mp1 != 0);
        return TRUE;
      case WM_SETFOCUS:
        return WinDefWindowProc(w.hwnd, msg, mp1, mp2);
      case WM_BUTTON1DOWN:
        // The button going down in the box takes the focus there, as in an entry field;
        // the click then goes on as the box's own (its arrow drops the list).
        if (WinQueryFocus(HWND_DESKTOP) != w.hwnd) WinSetFocus(HWND_DESKTOP, w.hwnd);
        *handled = false;
        return 0;
      default:
        *handled = false;
        return 0;
    }
  }
  void SetText(Wnd& w, const std::string& t) override {
    w.text = t;
    QString q = QString::fromUtf8(t.c_str(), static_cast<int>(t.size()));
    if (box->isEditable()) {
      box->setEditText(q);
    } else {
      int k = box->findText(q);
      box->setCurrentIndex(k);
    }
  }
  std::string Text(Wnd&) override {
    if (box->isEditable()) return box->currentText().toStdString();
    int k = box->currentIndex();
    return k < 0 ? std::string() : TextAt(k);
  }
};

}  // namespace

int SortedPosition(const std::vector<std::string>& texts, const std::string& t, bool descending) {
  // After every equal item, so equal texts keep the order they came in.
  int i = 0;
  for (; i < static_cast<int>(texts.size()); ++i) {
    int c = FoldCompare(t, texts[static_cast<std::size_t>(i)]);
    if (descending ? c > 0 : c < 0) break;
  }
  return i;
}

LONG SearchItems(const std::vector<std::string>& texts, USHORT flags, LONG start, const std::string& what) {
  LONG n = static_cast<LONG>(texts.size());
  if (n == 0) return LIT_NONE;
  // The search begins after the start item (at the first item for LIT_FIRST) and wraps.
  LONG first = (start < 0 || start >= n) ? 0 : (start + 1) % n;
  for (LONG k = 0; k < n; ++k) {
    LONG i = (first + k) % n;
    if (Matches(texts[static_cast<std::size_t>(i)], what, flags)) return i;
  }
  return LIT_NONE;
}

namespace {
void FlushAppends(HWND hwnd) {
  Wnd* w = Find(hwnd);
  auto* c = w ? dynamic_cast<ListCtl*>(w->control.get()) : nullptr;
  if (!c) return;
  std::lock_guard lock(c->queue->m);
  c->queue->flushAsked = false;
  c->Appended();
  c->queue->committed = c->Count();
}

}  // namespace

bool AppendFromWorker(HWND hwnd, const char* text, LONG* index) {
  const std::shared_ptr<AppendQueue> q = QueueOf(hwnd);
  if (!q) return false;
  std::lock_guard lock(q->m);
  const int at = q->committed + static_cast<int>(q->pending.size());
  if (at >= kMaxItems) return false;  // refused as the list refuses it
  q->pending.emplace_back(text ? text : "");
  *index = at;
  if (!q->flushAsked) {
    q->flushAsked = true;
    QMetaObject::invokeMethod(qApp, [hwnd] { QTimer::singleShot(kAppendEvery, qApp, [hwnd] { FlushAppends(hwnd); }); },
                              Qt::QueuedConnection);
  }
  return true;
}

// A line a worker appended that is still kept here takes its new text here too: the worker
// names the line it was given (a found transfer's line replacing "Same day..").
bool SetTextFromWorker(HWND hwnd, LONG index, const char* text) {
  const std::shared_ptr<AppendQueue> q = QueueOf(hwnd);
  if (!q) return false;
  std::lock_guard lock(q->m);
  const LONG at = index - q->committed;
  if (at < 0 || at >= static_cast<LONG>(q->pending.size())) return false;
  q->pending[static_cast<std::size_t>(at)] = text ? text : "";
  return true;
}

Made MakeListBox(Wnd& w, QWidget* pw) {
  auto ctl = std::make_unique<ListCtl>();
  ctl->hwnd = w.hwnd;
  {
    std::lock_guard lock(g_queuesMutex);
    Queues()[w.hwnd] = ctl->queue;
  }
  ctl->ownerDraw = (w.style & LS_OWNERDRAW) != 0;
  auto* l = new UniformList(pw);
  l->hwnd = w.hwnd;
  ListCtl* c = ctl.get();
  if (ctl->ownerDraw) {
    // Measured once for the control, as the system does: every item has that size.
    l->itemSize = [c] { return QSize(c->itemWidth, c->ItemHeight()); };
  } else {
    l->itemSize = [c] { return c->TextItemSize(); };
  }
  l->fontChanged = [c] { c->FontChanged(); };
  ctl->list = l;
  ctl->model = new ItemModel;
  ctl->model->setParent(l);
  l->setModel(ctl->model);
  ctl->model->ownerDraw = ctl->ownerDraw;
  auto* delegate = new OwnerDraw(ctl.get());
  delegate->setParent(l);
  l->setItemDelegate(delegate);
  l->setSelectionMode((w.style & LS_EXTENDEDSEL) ? QAbstractItemView::ExtendedSelection
                      : (w.style & LS_MULTIPLESEL) ? QAbstractItemView::MultiSelection
                                                   : QAbstractItemView::SingleSelection);
  l->setHorizontalScrollBarPolicy((w.style & LS_HORZSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  HWND hwnd = w.hwnd;
  QObject::connect(l->selectionModel(), &QItemSelectionModel::selectionChanged, l, [c, hwnd] {
    if (c->quiet) return;
    if (Wnd* w = Find(hwnd)) Notify(*w, LN_SELECT);
  });
  QObject::connect(l, &QAbstractItemView::activated, l, [hwnd](const QModelIndex&) {
    if (Wnd* w = Find(hwnd)) Notify(*w, LN_ENTER);
  });
  return {l, std::move(ctl)};
}

Made MakeComboBox(Wnd& w, QWidget* pw) {
  auto ctl = std::make_unique<ComboCtl>();
  auto* b = new ComboWidget(pw);
  b->hwnd = w.hwnd;
  ctl->box = b;
  b->setEditable(!(w.style & CBS_DROPDOWNLIST));
  b->setInsertPolicy(QComboBox::NoInsert);
  if (b->lineEdit()) b->lineEdit()->setMaxLength(ctl->limit);
  ComboCtl* c = ctl.get();
  HWND hwnd = w.hwnd;
  b->onListEnter = [hwnd] {
    if (Wnd* w = Find(hwnd)) Notify(*w, CBN_ENTER);
  };
  b->beforeShow = [b, hwnd] {
    b->showing = true;
    b->enterRow = -1;
    if (Wnd* w = Find(hwnd)) Notify(*w, CBN_SHOWLIST);
  };
  QObject::connect(b, &QComboBox::currentIndexChanged, b, [c, hwnd](int) {
    if (c->quiet) return;
    if (Wnd* w = Find(hwnd)) Notify(*w, CBN_LBSELECT);
  });
  if (b->lineEdit()) {
    QObject::connect(b->lineEdit(), &QLineEdit::textEdited, b, [hwnd](const QString&) {
      if (Wnd* w = Find(hwnd)) Notify(*w, CBN_EFCHANGE);
    });
    QObject::connect(b->lineEdit(), &QLineEdit::returnPressed, b, [hwnd] {
      if (Wnd* w = Find(hwnd)) Notify(*w, CBN_ENTER);
    });
  }
  b->view()->installEventFilter(new ShownListKeys(b));
  QObject::connect(b, &QComboBox::activated, b, [b, hwnd](int index) {
    const bool byEnter = index >= 0 && index == b->enterRow;
    b->enterRow = -1;
    if (Wnd* w = Find(hwnd); w && ((w->style & CBS_SIMPLE) || byEnter)) Notify(*w, CBN_ENTER);
  });
  return {b, std::move(ctl)};
}

}  // namespace pm::detail

using namespace pm::detail;

LONG WinQueryLboxCount(HWND hwnd) { return static_cast<LONG>(WinSendMsg(hwnd, LM_QUERYITEMCOUNT, 0, 0)); }

// The index results come back whole (an index above 32,767 stays positive); the special
// results are negative LONGs.
LONG WinInsertLboxItem(HWND hwnd, LONG index, PCSZ text) {
  return static_cast<LONG>(static_cast<ULONG>(WinSendMsg(hwnd, LM_INSERTITEM, static_cast<MPARAM>(static_cast<USHORT>(index)), reinterpret_cast<MPARAM>(text))));
}

LONG WinQueryLboxSelectedItem(HWND hwnd) {
  return static_cast<LONG>(static_cast<ULONG>(WinSendMsg(hwnd, LM_QUERYSELECTION, static_cast<USHORT>(LIT_FIRST), 0)));
}

LONG WinQueryLboxItemText(HWND hwnd, LONG index, char* buffer, LONG bufferLength) {
  return static_cast<LONG>(WinSendMsg(hwnd, LM_QUERYITEMTEXT, MPFROM2SHORT(static_cast<USHORT>(index), static_cast<USHORT>(bufferLength)), reinterpret_cast<MPARAM>(buffer)));
}

std::string WinQueryLboxItemString(HWND hwnd, LONG index) {
  LONG n = static_cast<LONG>(WinSendMsg(hwnd, LM_QUERYITEMTEXTLENGTH, static_cast<USHORT>(index), 0));
  if (n < 0 || n > 65000) return std::string();
  std::string buf(static_cast<std::size_t>(n) + 1, '\0');
  LONG got = WinQueryLboxItemText(hwnd, index, buf.data(), n + 1);
  buf.resize(static_cast<std::size_t>(std::max<LONG>(0, got)));
  return buf;
}

int WinListCompare(const std::string& a, const std::string& b) { return pm::detail::FoldCompare(a, b); }
