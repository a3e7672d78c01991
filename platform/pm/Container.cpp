// The container: records the caller lays out (a RECORDCORE followed by its own fields),
// shown in the details view (typed columns, titles, a split bar between two panes that
// scroll sideways apart), the tree view, the icon view (records at free places, arranged
// into rows on request or by themselves), or the name and text views; emphasis, item-order
// walks, sorting and filtering by callbacks, owner drawing, in-place editing, and the
// drag-over, drop and drag-start notifications.
//
// The container keeps the records' order itself (top records and each record's children);
// the Qt tree mirrors it item for item, so an index in one is the index in the other. The
// details view's left pane and the icon view are further views of that tree's model and
// share its selection, so every view shows the same records with the same emphasis.
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QFrame>
#include <QLabel>
#include <QListView>
#include <QDate>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <unordered_map>
#include <unordered_set>

#include "platform/pm/RichInternal.h"
#include "platform/pm/pmgpi.h"
#include "platform/prf/Prf.h"

namespace pm::detail {
namespace {

// A date as the national settings ("PM_National") write it: "iDate" orders the fields
// (0 month, day, year; 1 day, month, year; 2 year, month, day; 3 year, day, month),
// "sDate" separates them, as every other date of the suite is shown.
std::string NationalDate(int year, int month, int day) {
  char sep[16] = {}, order[4] = {};
  PrfQueryProfileString(HINI_USERPROFILE, "PM_National", "sDate", "/", sep, sizeof sep);
  PrfQueryProfileString(HINI_USERPROFILE, "PM_National", "iDate", "0", order, sizeof order);
  char y[8], m[4], d[4];
  std::snprintf(y, sizeof y, "%04d", year);
  std::snprintf(m, sizeof m, "%02d", month);
  std::snprintf(d, sizeof d, "%02d", day);
  const std::string s = sep;
  switch (order[0]) {
    case '1': return d + s + m + s + y;
    case '2': return y + s + m + s + d;
    case '3': return y + s + d + s + m;
    default: return m + s + d + s + y;
  }
}

constexpr int kRecordRole = Qt::UserRole + 11;

RECORDCORE* Special(ULONG v) { return reinterpret_cast<RECORDCORE*>(static_cast<std::uintptr_t>(v)); }
FIELDINFO* SpecialField(ULONG v) { return reinterpret_cast<FIELDINFO*>(static_cast<std::uintptr_t>(v)); }

struct Node {
  RECORDCORE* rec = nullptr;
  Node* parent = nullptr;
  std::vector<Node*> kids;
  QTreeWidgetItem* item = nullptr;
  std::size_t pos = 0;  // where the node last stood among its siblings: a hint, checked on use
};

struct CnrCtl;

// Every view of the records (the tree, the details view's left pane, the icon view) hands
// the pointer and the keys to the container, which tells the owner.
template <class Base>
class CnrView : public Routed<Base> {
 public:
  using Routed<Base>::Routed;
  CnrCtl* ctl = nullptr;
 protected:
  bool viewportEvent(QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
};

class CnrTree : public CnrView<QTreeWidget> {
 public:
  using CnrView<QTreeWidget>::CnrView;
  QTreeWidgetItem* ItemOf(const QModelIndex& i) const { return itemFromIndex(i); }
  QModelIndex IndexOf(const QTreeWidgetItem* it, int column = 0) const { return indexFromItem(it, column); }
};
using CnrPane = CnrView<QTreeView>;
class CnrIcons : public CnrView<QListView> {
 public:
  using CnrView<QListView>::CnrView;
  void Place(QPoint at, const QModelIndex& i) { setPositionForIndex(at, i); }
};

// The container's window: the split panes, or the icon view, fill it.
class CnrBox : public Routed<QWidget> {
 public:
  using Routed<QWidget>::Routed;
  CnrCtl* ctl = nullptr;
 protected:
  void resizeEvent(QResizeEvent* e) override;
};

class CnrDelegate : public QStyledItemDelegate {
 public:
  explicit CnrDelegate(CnrCtl* c) : ctl(c) {}
  CnrCtl* ctl;
  void paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const override;
  QSize sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const override;
};

struct CnrCtl : Control {
  HWND hwnd = 0;
  CnrBox* box = nullptr;
  QSplitter* split = nullptr;   // the left pane, the split bar and the tree (the right pane)
  CnrPane* left = nullptr;      // the details view's columns up to pFieldInfoLast
  CnrTree* tree = nullptr;
  CnrIcons* icons = nullptr;    // the icon view
  QLabel* title = nullptr;      // the container's title, above the views when it has one
  QFrame* titleLine = nullptr;  // its separator
  CNRINFO info;
  std::vector<FIELDINFO*> fields;                       // inserted columns, in order
  std::unordered_map<FIELDINFO*, bool> fieldBlocks;     // allocated columns (true: inserted)
  // Inserted records, each node held in the map itself (its place never moves).
  std::unordered_map<RECORDCORE*, Node> nodes;
  // Records are cut from one allocation a request, which goes back when the last of them is
  // freed: a long list is allocated and freed in a few calls instead of one a record.
  struct Slab {
    std::size_t live;  // its records not yet freed; they follow it
  };
  static constexpr std::size_t kAlign = alignof(std::max_align_t);
  static constexpr std::size_t kSlabHead = (sizeof(Slab) + kAlign - 1) / kAlign * kAlign;
  struct Allocated {
    std::size_t size;
    Slab* slab;
  };
  std::unordered_map<RECORDCORE*, Allocated> blocks;  // allocated records
  std::vector<Node*> top;
  int quiet = 0;
  // In-place editing
  QLineEdit* editor = nullptr;
  CNREDITDATA edit;
  // Drag start
  QPoint pressAt;
  bool pressed = false, dragStarted = false;
  RECORDCORE* targetEmph = nullptr;
  bool fitPending = false;
  bool iconsPending = false;

  // Columns without a width of their own follow their widest value; fitted once after a
  // run of inserts rather than for each.
  void FitColumnsSoon() {
    if (fitPending || !Details()) return;
    fitPending = true;
    QMetaObject::invokeMethod(tree, [this] {
      fitPending = false;
      FitColumns();
    }, Qt::QueuedConnection);
  }
  void FitColumns() {
    if (!Details()) return;
    auto vis = Visible();
    ++quiet;
    for (int c = 0; c < static_cast<int>(vis.size()); ++c)
      if (vis[static_cast<std::size_t>(c)]->cxWidth == 0) PaneOf(c)->resizeColumnToContents(c);
    --quiet;
    ApplySplitBar();
  }

  ~CnrCtl() override {
    std::unordered_set<Slab*> slabs;
    for (auto& [r, a] : blocks) {
      r->~RECORDCORE();
      slabs.insert(a.slab);
    }
    for (Slab* s : slabs) std::free(s);
    for (auto& [f, ins] : fieldBlocks) delete f;
  }

  bool Details() const { return (info.flWindowAttr & CV_DETAIL) != 0; }
  bool TreeView() const { return (info.flWindowAttr & CV_TREE) != 0 && !Details(); }
  bool IconView() const {
    ULONG v = info.flWindowAttr;
    return (v & CV_ICON) && !(v & (CV_DETAIL | CV_TREE | CV_NAME | CV_TEXT));
  }
  bool AutoPosition() const { return Find(hwnd) && (Find(hwnd)->style & CCS_AUTOPOSITION); }
  // The visible column that ends the left pane, -1 when the details view is not split.
  int SplitColumn() const {
    if (!Details() || !info.pFieldInfoLast || info.xVertSplitbar < 0) return -1;
    auto vis = Visible();
    auto it = std::find(vis.begin(), vis.end(), info.pFieldInfoLast);
    return it == vis.end() ? -1 : static_cast<int>(it - vis.begin());
  }
  // The view that shows a column of the details view.
  QTreeView* PaneOf(int column) const {
    int last = SplitColumn();
    return last >= 0 && column <= last ? static_cast<QTreeView*>(left) : tree;
  }
  // The views that show the records now.
  std::vector<QAbstractItemView*> Views() const {
    if (IconView()) return {icons};
    if (SplitColumn() >= 0) return {left, tree};
    return {tree};
  }
  Node* NodeOfIndex(const QModelIndex& i) const { return i.isValid() ? NodeOf(tree->ItemOf(i.siblingAtColumn(0))) : nullptr; }
  Node* NodeAt(QAbstractItemView* v, QPoint p) const { return NodeOfIndex(v->indexAt(p)); }
  // A record's rectangle in one view (its viewport's coordinates): the row of the pane, or
  // the icon with its text.
  QRect RowRect(QAbstractItemView* v, Node* n) const {
    if (!n || !n->item || n->item->isHidden()) return QRect();
    if (v == tree) return tree->visualItemRect(n->item);
    QModelIndex i = tree->IndexOf(n->item);
    if (v == icons) return icons->isRowHidden(i.row()) ? QRect() : icons->visualRect(i);
    QRect r;
    for (int c = 0; c <= SplitColumn(); ++c) r |= left->visualRect(i.siblingAtColumn(c));
    return r;
  }
  // A rectangle of a view's viewport in the container's window (origin bottom left).
  RECTL ToWindow(QAbstractItemView* v, QRect r) const {
    r.translate(v->viewport()->mapTo(box, QPoint(0, 0)));
    int h = box->height();
    return RECTL{r.left(), h - r.bottom() - 1, r.right() + 1, h - r.top()};
  }
  bool Mini() const { return (info.flWindowAttr & CV_MINI) || (Find(hwnd) && (Find(hwnd)->style & CCS_MINIICONS)); }

  std::vector<FIELDINFO*> Visible() const {
    std::vector<FIELDINFO*> v;
    for (FIELDINFO* f : fields)
      if (!(f->flData & CFA_INVISIBLE)) v.push_back(f);
    return v;
  }

  static const std::byte* Bytes(const RECORDCORE* r) { return reinterpret_cast<const std::byte*>(r); }
  template <class T>
  T FieldValue(const RECORDCORE* r, const FIELDINFO* f) const {
    T v{};
    std::memcpy(&v, Bytes(r) + f->offStruct, sizeof v);
    return v;
  }
  bool FieldFits(const RECORDCORE* r, const FIELDINFO* f, std::size_t n) const {
    auto it = blocks.find(const_cast<RECORDCORE*>(r));
    return it != blocks.end() && f->offStruct + n <= it->second.size;
  }

  QString RecordText(const RECORDCORE* r) const {
    const char* t = nullptr;
    ULONG v = info.flWindowAttr;
    if (v & CV_TREE) t = r->pszTree ? r->pszTree : r->pszIcon;
    else if (v & CV_NAME) t = r->pszName ? r->pszName : r->pszIcon;
    else if (v & CV_TEXT) t = r->pszText ? r->pszText : r->pszIcon;
    else t = r->pszIcon;
    return t ? QString::fromUtf8(t) : QString();
  }
  QIcon RecordIcon(const RECORDCORE* r) const {
    HPOINTER h = Mini() && r->hptrMiniIcon ? r->hptrMiniIcon : r->hptrIcon;
    if (!h) return QIcon();
    int size = Mini() ? 16 : 32;
    if (info.slBitmapOrIcon.cx > 0) size = info.slBitmapOrIcon.cx;
    return QIcon(PointerPixmap(h, size));
  }
  static QString DateText(const CDATE& d) {
    QDate q(d.year, d.month, d.day);
    if (!q.isValid()) return QString();
    return QString::fromStdString(NationalDate(d.year, d.month, d.day));
  }

  // The text (and icon) of one column of a record.
  QString FieldText(const RECORDCORE* r, const FIELDINFO* f, QIcon* icon) const {
    ULONG t = f->flData & CFA_TYPEMASK;
    if (t == CFA_STRING) {
      if (!FieldFits(r, f, sizeof(char*))) return QString();
      const char* s = FieldValue<const char*>(r, f);
      return s ? QString::fromUtf8(s) : QString();
    }
    if (t == CFA_ULONG) {
      if (!FieldFits(r, f, 4)) return QString();
      return QString::number(FieldValue<LONG>(r, f));
    }
    if (t == CFA_DATE) {
      if (!FieldFits(r, f, sizeof(CDATE))) return QString();
      return DateText(FieldValue<CDATE>(r, f));
    }
    if (t == CFA_TIME) {
      if (!FieldFits(r, f, sizeof(CTIME))) return QString();
      CTIME c = FieldValue<CTIME>(r, f);
      return QString::asprintf("%02d:%02d:%02d", c.hours, c.minutes, c.seconds);
    }
    if (t == CFA_BITMAPORICON) {
      if (!FieldFits(r, f, sizeof(HPOINTER))) return QString();
      HPOINTER h = FieldValue<HPOINTER>(r, f);
      if (h && icon) *icon = QIcon(PointerPixmap(h, Mini() ? 16 : 32));
    }
    return QString();
  }

  static Qt::Alignment AlignOf(ULONG fl) {
    Qt::Alignment a = (fl & CFA_RIGHT) ? Qt::AlignRight : (fl & CFA_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft;
    return a | Qt::AlignVCenter;
  }

  // An item is given an icon or a font of its own only where it needs one (or had one), so
  // that a list of many plain records is filled without a change of each for nothing.
  static void SetIcon(QTreeWidgetItem* it, int column, const QIcon& icon) {
    if (!icon.isNull() || !it->icon(column).isNull()) it->setIcon(column, icon);
  }
  void Fill(Node* n) {
    QTreeWidgetItem* it = n->item;
    ++quiet;
    if (Details()) {
      auto vis = Visible();
      for (int c = 0; c < static_cast<int>(vis.size()); ++c) {
        QIcon ic;
        it->setText(c, FieldText(n->rec, vis[static_cast<std::size_t>(c)], &ic));
        SetIcon(it, c, ic);
        it->setTextAlignment(c, AlignOf(vis[static_cast<std::size_t>(c)]->flData));
      }
    } else {
      it->setText(0, RecordText(n->rec));
      SetIcon(it, 0, RecordIcon(n->rec));
    }
    // In use: the record's text in italics.
    const bool inUse = (n->rec->flRecordAttr & CRA_INUSE) != 0;
    if (inUse || it->data(0, Qt::FontRole).isValid()) {
      QFont f = tree->font();
      f.setItalic(inUse);
      for (int c = 0; c < std::max(1, tree->columnCount()); ++c) it->setFont(c, f);
    }
    --quiet;
  }

  QTreeWidgetItem* MakeItem(Node* n) {
    auto* it = new QTreeWidgetItem;
    it->setData(0, kRecordRole, QVariant::fromValue(reinterpret_cast<quintptr>(n->rec)));
    it->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    n->item = it;
    return it;
  }

  // A record's node, which the container may change whoever asks.
  Node* NodeOf(const QTreeWidgetItem* it) const {
    if (!it) return nullptr;
    auto* r = reinterpret_cast<RECORDCORE*>(it->data(0, kRecordRole).value<quintptr>());
    auto f = nodes.find(r);
    return f == nodes.end() ? nullptr : const_cast<Node*>(&f->second);
  }
  Node* NodeOf(MPARAM mp) const {
    auto f = nodes.find(reinterpret_cast<RECORDCORE*>(mp));
    return f == nodes.end() ? nullptr : const_cast<Node*>(&f->second);
  }

  std::vector<Node*>& Siblings(Node* parent) { return parent ? parent->kids : top; }

  // Columns and header as the view and the fields say.
  void Layout() {
    ++quiet;
    int last = SplitColumn();
    if (Details()) {
      auto vis = Visible();
      tree->setColumnCount(std::max<int>(1, static_cast<int>(vis.size())));
      QStringList titles;
      for (FIELDINFO* f : vis) titles << QString::fromUtf8(f->pTitleData ? f->pTitleData : "");
      tree->setHeaderLabels(titles);
      tree->setHeaderHidden(!(info.flWindowAttr & CA_DETAILSVIEWTITLES));
      left->setHeaderHidden(tree->isHeaderHidden());
      // Each pane shows its own columns; the other pane's are hidden in it.
      for (int c = 0; c < tree->columnCount(); ++c) {
        tree->setColumnHidden(c, last >= 0 && c <= last);
        left->setColumnHidden(c, last < 0 || c > last);
      }
      for (int c = 0; c < static_cast<int>(vis.size()); ++c) {
        FIELDINFO* f = vis[static_cast<std::size_t>(c)];
        tree->headerItem()->setTextAlignment(c, AlignOf(f->flTitle));
        if (f->cxWidth > 0) PaneOf(c)->setColumnWidth(c, static_cast<int>(f->cxWidth));
        else PaneOf(c)->resizeColumnToContents(c);
      }
      tree->setRootIsDecorated(false);
      tree->setItemsExpandable(false);
    } else {
      tree->setColumnCount(1);
      tree->setColumnHidden(0, false);
      tree->setHeaderHidden(true);
      tree->setRootIsDecorated(TreeView());
      tree->setItemsExpandable(TreeView());
    }
    SyncSideways();
    left->setVisible(last >= 0);
    split->setVisible(!IconView());
    icons->setVisible(IconView());
    int icon = Mini() ? 16 : 32;
    if (info.slBitmapOrIcon.cx > 0) icon = info.slBitmapOrIcon.cx;
    tree->setIconSize(QSize(icon, icon));
    left->setIconSize(QSize(icon, icon));
    icons->setIconSize(QSize(icon, icon));
    ApplySplitBar();
    --quiet;
  }

  // The split bar: the left pane (the columns up to pFieldInfoLast) is xVertSplitbar wide.
  void ApplySplitBar() {
    if (SplitColumn() < 0 || split->width() <= 0) return;
    ++quiet;
    int x = std::clamp(static_cast<int>(info.xVertSplitbar), 0, split->width());
    split->setSizes({x, std::max(0, split->width() - x - split->handleWidth())});
    --quiet;
    SyncSideways();
  }
  // A sideways scroll bar only where the columns do not fit; with the view split, both
  // panes have one as soon as either needs it, so that their rows stay level.
  void SyncSideways() {
    if (SplitColumn() < 0 || !Details()) {
      tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
      left->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
      return;
    }
    auto wider = [](QTreeView* v) { return v->header()->length() > v->viewport()->width(); };
    const Qt::ScrollBarPolicy p = (wider(tree) || wider(left)) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    tree->setHorizontalScrollBarPolicy(p);
    left->setHorizontalScrollBarPolicy(p);
  }

  // ---- Icon view --------------------------------------------------------------------------
  // The places of the records are theirs (ptlIcon: pixels from the top left of the view's
  // workspace); the view is laid out again from them whenever its rows change.
  void PlaceIconsSoon() {
    if (iconsPending || !IconView()) return;
    iconsPending = true;
    QMetaObject::invokeMethod(icons, [this] { PlaceIcons(); }, Qt::QueuedConnection);
  }
  void PlaceIcons() {
    iconsPending = false;
    if (!IconView()) return;
    icons->doItemsLayout();
    for (std::size_t k = 0; k < top.size(); ++k) icons->setRowHidden(static_cast<int>(k), top[k]->item->isHidden());
    if (AutoPosition()) {
      Arrange();
      return;
    }
    for (Node* n : top)
      icons->Place(QPoint(n->rec->ptlIcon.x, n->rec->ptlIcon.y), tree->IndexOf(n->item));
  }
  // Rows of equal cells across the view, in item order; hidden records take no cell.
  void Arrange() {
    icons->doItemsLayout();
    int gap = icons->spacing();
    QSize cell(1, 1);
    for (Node* n : top)
      if (!n->item->isHidden()) cell = cell.expandedTo(icons->visualRect(tree->IndexOf(n->item)).size());
    int perRow = std::max(1, (icons->viewport()->width() - gap) / (cell.width() + gap));
    int k = 0;
    for (Node* n : top) {
      if (n->item->isHidden()) continue;
      QPoint at(gap + (k % perRow) * (cell.width() + gap), gap + (k / perRow) * (cell.height() + gap));
      n->rec->ptlIcon = POINTL{at.x(), at.y()};
      icons->Place(at, tree->IndexOf(n->item));
      ++k;
    }
    icons->viewport()->update();
  }

  // Hidden (filtered) records are hidden in every view.
  void SyncHidden() {
    std::vector<Node*> all = ItemOrder();
    for (Node* n : all) {
      if (!n->item) continue;
      QModelIndex i = tree->IndexOf(n->item);
      left->setRowHidden(i.row(), i.parent(), n->item->isHidden());
    }
    PlaceIconsSoon();
  }

  void AddItems(Node* n, QTreeWidgetItem* parentItem, int index) {
    QTreeWidgetItem* it = MakeItem(n);
    if (parentItem) parentItem->insertChild(index, it);
    else tree->insertTopLevelItem(index, it);
    Fill(n);
    for (std::size_t k = 0; k < n->kids.size(); ++k) AddItems(n->kids[k], it, static_cast<int>(k));
  }

  // Makes the Qt tree again from the records (after a sort or a change of view), keeping
  // each record's emphasis, expansion and filtering.
  void Rebuild() {
    ++quiet;
    tree->clear();
    for (auto& [r, n] : nodes) n.item = nullptr;
    Layout();
    for (std::size_t k = 0; k < top.size(); ++k) AddItems(top[k], nullptr, static_cast<int>(k));
    for (auto& [r, n] : nodes) ApplyState(&n);
    SyncHidden();
    --quiet;
  }

  void ApplyState(Node* n) {
    ++quiet;
    ULONG a = n->rec->flRecordAttr;
    n->item->setHidden((a & CRA_FILTERED) != 0);
    n->item->setSelected((a & CRA_SELECTED) != 0);
    if (a & CRA_CURSORED) tree->setCurrentItem(n->item, 0, QItemSelectionModel::NoUpdate);
    if (TreeView()) n->item->setExpanded((a & CRA_EXPANDED) != 0);
    --quiet;
  }

  // Depth-first order over every level: the order the user sees the records in.
  void Walk(const std::vector<Node*>& v, std::vector<Node*>& out) const {
    for (Node* n : v) {
      out.push_back(n);
      Walk(n->kids, out);
    }
  }
  std::vector<Node*> ItemOrder() const {
    std::vector<Node*> out;
    Walk(top, out);
    return out;
  }

  // A walk record by record asks for the next one each time: found from the node's place
  // among its siblings (kept as a hint and checked), so the walk stays linear.
  std::size_t PlaceAmongSiblings(Node* n) {
    auto& sib = Siblings(n->parent);
    if (n->pos < sib.size() && sib[n->pos] == n) return n->pos;
    // A record taken out or put in before it moves it by one.
    if (n->pos > 0 && n->pos - 1 < sib.size() && sib[n->pos - 1] == n) return --n->pos;
    if (n->pos + 1 < sib.size() && sib[n->pos + 1] == n) return ++n->pos;
    auto it = std::find(sib.begin(), sib.end(), n);
    n->pos = static_cast<std::size_t>(it - sib.begin());
    return n->pos;
  }
  // The record at a place among its siblings, its hint set on the way: the walk's next
  // question about it is answered at once, however many records left the level before it.
  static Node* At(std::vector<Node*>& sib, std::size_t i) {
    if (i >= sib.size()) return nullptr;
    sib[i]->pos = i;
    return sib[i];
  }
  Node* NextInItemOrder(Node* n) {
    if (PlaceAmongSiblings(n) >= Siblings(n->parent).size()) return nullptr;
    if (!n->kids.empty()) return At(n->kids, 0);
    for (; n; n = n->parent) {
      auto& sib = Siblings(n->parent);
      const std::size_t i = PlaceAmongSiblings(n);
      if (i + 1 < sib.size()) return At(sib, i + 1);
    }
    return nullptr;
  }
  Node* PrevInItemOrder(Node* n) {
    auto& sib = Siblings(n->parent);
    const std::size_t i = PlaceAmongSiblings(n);
    if (i >= sib.size()) return nullptr;
    if (i == 0) return n->parent;
    Node* p = At(sib, i - 1);
    while (!p->kids.empty()) p = p->kids.back();
    return p;
  }
  Node* LastInItemOrder() const {
    if (top.empty()) return nullptr;
    Node* p = top.back();
    while (!p->kids.empty()) p = p->kids.back();
    return p;
  }

  ULONG CountAll() const { return static_cast<ULONG>(nodes.size()); }

  // ---- Records -----------------------------------------------------------------------
  MRESULT AllocRecords(ULONG extra, ULONG count) {
    if (count == 0) return 0;
    const std::size_t size = sizeof(RECORDCORE) + extra;
    const std::size_t stride = (size + kAlign - 1) / kAlign * kAlign;
    RECORDCORE* first = nullptr;
    RECORDCORE* prev = nullptr;
    auto chain = [&](Slab* slab, std::byte* at) {
      auto* r = new (at) RECORDCORE;
      r->cb = sizeof(RECORDCORE);
      blocks[r] = Allocated{size, slab};
      ++slab->live;
      if (prev) prev->preccNextRecord = r;
      else first = r;
      prev = r;
    };
    if (void* mem = std::calloc(1, kSlabHead + stride * count)) {
      auto* slab = new (mem) Slab{0};
      for (ULONG i = 0; i < count; ++i) chain(slab, static_cast<std::byte*>(mem) + kSlabHead + stride * i);
      return reinterpret_cast<MRESULT>(first);
    }
    // Too many for one allocation: each record alone, as many as there is room for.
    for (ULONG i = 0; i < count; ++i) {
      void* mem = std::calloc(1, kSlabHead + stride);
      if (!mem) break;
      chain(new (mem) Slab{0}, static_cast<std::byte*>(mem) + kSlabHead);
    }
    return reinterpret_cast<MRESULT>(first);
  }

  // An allocated record freed; false when it is not one.
  bool FreeRecord(RECORDCORE* r) {
    auto b = blocks.find(r);
    if (b == blocks.end()) return false;
    Slab* slab = b->second.slab;
    blocks.erase(b);
    r->~RECORDCORE();
    if (--slab->live == 0) std::free(slab);
    return true;
  }

  MRESULT Insert(RECORDCORE* first, const RECORDINSERT* ri) {
    if (!first || !ri) return 0;
    Node* parent = nullptr;
    if (ri->pRecordParent) {
      parent = NodeOf(reinterpret_cast<MPARAM>(ri->pRecordParent));
      if (!parent) return 0;
    }
    auto& sib = Siblings(parent);
    std::size_t at;
    if (ri->pRecordOrder == Special(CMA_FIRST)) at = 0;
    else if (ri->pRecordOrder == Special(CMA_END) || !ri->pRecordOrder) at = sib.size();
    else {
      auto it = std::find_if(sib.begin(), sib.end(), [&](Node* n) { return n->rec == ri->pRecordOrder; });
      if (it == sib.end()) return 0;
      at = static_cast<std::size_t>(it - sib.begin()) + 1;
    }
    ULONG want = ri->cRecordsInsert ? ri->cRecordsInsert : 1;
    ++quiet;
    if (info.pSortRecord) InsertSorted(first, want, parent);
    else InsertBlock(first, want, parent, at);
    if (TreeView() && parent && (parent->rec->flRecordAttr & CRA_EXPANDED)) parent->item->setExpanded(true);
    --quiet;
    FitColumnsSoon();
    PlaceIconsSoon();
    return static_cast<MRESULT>(CountAll());
  }

  // A record of the chain that may be put in: ours, and not in already.
  bool Insertable(RECORDCORE* r) const { return blocks.count(r) != 0 && nodes.count(r) == 0; }
  Node* Adopt(RECORDCORE* r, Node* parent) {
    Node* np = &nodes[r];
    np->rec = r;
    np->parent = parent;
    r->flRecordAttr &= ~(CRA_SELECTED | CRA_CURSORED | CRA_FILTERED);
    return np;
  }

  // The records go in together at one place: their items are made and filled before the
  // views hear of them, and the views are told once, so that a long list is laid out once
  // however many records come (one insert each would move the rest of the level and tell
  // the views every time).
  void InsertBlock(RECORDCORE* first, ULONG want, Node* parent, std::size_t at) {
    auto& sib = Siblings(parent);
    std::vector<Node*> made;
    QList<QTreeWidgetItem*> items;
    for (RECORDCORE* r = first; r && made.size() < want && Insertable(r); r = r->preccNextRecord) {
      Node* np = Adopt(r, parent);
      MakeItem(np);
      Fill(np);
      made.push_back(np);
      items.push_back(np->item);
    }
    if (made.empty()) return;
    sib.insert(sib.begin() + static_cast<std::ptrdiff_t>(at), made.begin(), made.end());
    for (std::size_t k = 0; k < made.size(); ++k) made[k]->pos = at + k;
    if (parent) parent->item->insertChildren(static_cast<int>(at), items);
    else tree->insertTopLevelItems(static_cast<int>(at), items);
  }

  // Each record in its place by the container's sort function, after every equal record,
  // so equal records keep the order they came in.
  void InsertSorted(RECORDCORE* first, ULONG want, Node* parent) {
    auto& sib = Siblings(parent);
    ULONG done = 0;
    for (RECORDCORE* r = first; r && done < want && Insertable(r); r = r->preccNextRecord, ++done) {
      Node* np = Adopt(r, parent);
      std::size_t pos = 0;
      while (pos < sib.size() && info.pSortRecord(sib[pos]->rec, r, nullptr) <= 0) ++pos;
      sib.insert(sib.begin() + static_cast<std::ptrdiff_t>(pos), np);
      np->pos = pos;
      QTreeWidgetItem* it = MakeItem(np);
      if (parent) parent->item->insertChild(static_cast<int>(pos), it);
      else tree->insertTopLevelItem(static_cast<int>(pos), it);
      Fill(np);
    }
  }

  void Forget(Node* n, bool free) {
    for (Node* k : n->kids) Forget(k, free);
    RECORDCORE* const r = n->rec;  // the key outlives the node it names
    LetGo(r, free);
    nodes.erase(r);
  }
  // A record out of the container: no longer edited, marked or emphasized; freed if asked.
  void LetGo(RECORDCORE* r, bool free) {
    if (edit.pRecord == r) CancelEdit();
    if (targetEmph == r) targetEmph = nullptr;
    r->flRecordAttr &= ~(CRA_SELECTED | CRA_CURSORED);
    if (free) FreeRecord(r);
  }

  // Every record goes: one reset of the views, and the records let go of in one pass, not
  // each found and taken out of its level.
  void RemoveAll(bool free) {
    if (nodes.empty()) return;
    if (edit.pRecord && nodes.count(edit.pRecord)) CancelEdit();
    tree->clear();
    top.clear();
    for (auto& [r, n] : nodes) LetGo(r, free);
    nodes.clear();
  }

  MRESULT Remove(RECORDCORE** arr, USHORT count, USHORT flags) {
    recent = nullptr;
    ++quiet;
    if (!arr) {
      RemoveAll((flags & CMA_FREE) != 0);
      --quiet;
      PlaceIconsSoon();
      return 0;
    }
    std::vector<Node*> which;
    for (USHORT i = 0; i < count; ++i)
      if (Node* n = NodeOf(reinterpret_cast<MPARAM>(arr[i]))) which.push_back(n);
    const std::vector<Node*> going = TakeOutOfLevels(which);
    for (Node* n : going) {
      delete n->item;  // its children's items go with it
      std::vector<Node*> sub;
      Walk(n->kids, sub);
      for (Node* s : sub) s->item = nullptr;
      Forget(n, (flags & CMA_FREE) != 0);
    }
    --quiet;
    PlaceIconsSoon();
    return static_cast<MRESULT>(CountAll());
  }

  // Takes the records out of their levels, each level walked once however many records
  // leave it (a save takes out the whole list); the records that go with a parent also
  // removed stay in that parent. Returns the records taken out, once each, in their order.
  std::vector<Node*> TakeOutOfLevels(const std::vector<Node*>& which) {
    const std::unordered_set<Node*> named(which.begin(), which.end());
    std::unordered_set<Node*> taken;
    std::vector<Node*> going;
    std::unordered_map<std::vector<Node*>*, std::unordered_set<Node*>> levels;
    for (Node* n : which) {
      bool withParent = false;
      for (Node* p = n->parent; p && !withParent; p = p->parent) withParent = named.count(p) != 0;
      if (withParent || !taken.insert(n).second) continue;
      going.push_back(n);
      levels[&Siblings(n->parent)].insert(n);
    }
    for (auto& [level, out] : levels) {
      const std::size_t at = out.size() == 1 ? PlaceAmongSiblings(*out.begin()) : level->size();
      if (at < level->size()) {
        level->erase(level->begin() + static_cast<std::ptrdiff_t>(at));
      } else {
        std::erase_if(*level, [&](Node* n) { return out.count(n) != 0; });
      }
    }
    return going;
  }

  // A walk asks next about the record it asked about or was handed last: that one is known
  // without a look-up among every record. Forgotten at any removal.
  Node* recent = nullptr;
  Node* NodeAsked(MPARAM mp) {
    if (recent && reinterpret_cast<MPARAM>(recent->rec) == mp) return recent;
    Node* n = NodeOf(mp);
    if (n) recent = n;
    return n;
  }

  MRESULT QueryRecord(MPARAM base, USHORT cmd, USHORT order) {
    Node* b = NodeAsked(base);
    auto r = [this](Node* n) {
      if (n) recent = n;
      return reinterpret_cast<MRESULT>(n ? n->rec : nullptr);
    };
    switch (cmd) {
      case CMA_FIRST: return r(At(top, 0));
      case CMA_LAST: {
        if (top.empty()) return 0;
        if (order & CMA_ITEMORDER) return r(LastInItemOrder());
        return r(At(top, top.size() - 1));
      }
      case CMA_FIRSTCHILD: return b ? r(At(b->kids, 0)) : 0;
      case CMA_LASTCHILD: return b && !b->kids.empty() ? r(At(b->kids, b->kids.size() - 1)) : 0;
      case CMA_PARENT: return b ? r(b->parent) : 0;
      case CMA_NEXT:
      case CMA_PREV: {
        if (!b) return 0;
        if (order & CMA_ITEMORDER) return r(cmd == CMA_NEXT ? NextInItemOrder(b) : PrevInItemOrder(b));
        auto& sib = Siblings(b->parent);
        const std::size_t i = PlaceAmongSiblings(b);
        if (i >= sib.size()) return 0;
        if (cmd == CMA_NEXT) return r(At(sib, i + 1));
        return i > 0 ? r(At(sib, i - 1)) : 0;
      }
      default: return 0;
    }
  }

  MRESULT QueryEmphasis(MPARAM base, ULONG flags) {
    auto all = ItemOrder();
    std::size_t from = 0;
    if (base != CMA_FIRST) {
      Node* b = NodeOf(base);
      if (!b) return 0;
      from = static_cast<std::size_t>(std::find(all.begin(), all.end(), b) - all.begin()) + 1;
    }
    for (std::size_t i = from; i < all.size(); ++i) {
      ULONG a = all[i]->rec->flRecordAttr;
      if ((a & flags) == flags && !(a & CRA_FILTERED)) return reinterpret_cast<MRESULT>(all[i]->rec);
    }
    return 0;
  }

  void NotifyEmphasis(RECORDCORE* r, ULONG mask) {
    Wnd* w = Find(hwnd);
    if (!w) return;
    NOTIFYRECORDEMPHASIS ne{hwnd, r, mask};
    Notify(*w, CN_EMPHASIS, reinterpret_cast<MPARAM>(&ne));
  }

  MRESULT SetEmphasis(MPARAM rec, bool on, ULONG flags) {
    Node* n = NodeOf(rec);
    if (!n) return FALSE;
    ULONG before = n->rec->flRecordAttr;
    ULONG qtOwned = CRA_SELECTED | CRA_CURSORED;
    if (flags & CRA_SELECTED) {
      ++quiet;
      if (on && tree->selectionMode() == QAbstractItemView::SingleSelection) tree->clearSelection();
      n->item->setSelected(on);
      --quiet;
      SyncSelection();
    }
    if ((flags & CRA_CURSORED) && on) {
      tree->setCurrentItem(n->item, 0, QItemSelectionModel::NoUpdate);
    }
    ULONG other = flags & ~qtOwned;
    if (other) {
      if (on) n->rec->flRecordAttr |= other;
      else n->rec->flRecordAttr &= ~other;
      if (other & CRA_EXPANDED) n->item->setExpanded(on);
      if (other & CRA_FILTERED) {
        n->item->setHidden(on);
        SyncHidden();
      }
      Fill(n);
      tree->viewport()->update();
      ULONG changed = (before ^ n->rec->flRecordAttr) & other;
      if (changed) NotifyEmphasis(n->rec, changed);
    }
    return TRUE;
  }

  // Keeps CRA_SELECTED as Qt's selection says, and tells the owner of every change.
  void SyncSelection() {
    std::vector<RECORDCORE*> changed;
    for (auto& [r, n] : nodes) {
      if (!n.item) continue;
      bool sel = n.item->isSelected();
      bool had = (r->flRecordAttr & CRA_SELECTED) != 0;
      if (sel != had) {
        if (sel) r->flRecordAttr |= CRA_SELECTED;
        else r->flRecordAttr &= ~CRA_SELECTED;
        changed.push_back(r);
      }
    }
    // In item order, so the owner hears of them as it sees them.
    for (Node* n : ItemOrder())
      if (std::find(changed.begin(), changed.end(), n->rec) != changed.end()) NotifyEmphasis(n->rec, CRA_SELECTED);
  }

  void CursorChanged(QTreeWidgetItem* cur, QTreeWidgetItem* prev) {
    Node* p = NodeOf(prev);
    Node* c = NodeOf(cur);
    if (p && (p->rec->flRecordAttr & CRA_CURSORED)) {
      p->rec->flRecordAttr &= ~CRA_CURSORED;
      if (!quiet) NotifyEmphasis(p->rec, CRA_CURSORED);
    }
    if (c && !(c->rec->flRecordAttr & CRA_CURSORED)) {
      for (auto& [r, n] : nodes) r->flRecordAttr &= ~CRA_CURSORED;
      c->rec->flRecordAttr |= CRA_CURSORED;
      if (!quiet) NotifyEmphasis(c->rec, CRA_CURSORED);
    }
  }

  // ---- Sorting and filtering ------------------------------------------------------------
  void SortLevel(std::vector<Node*>& v, PFNCNRSORT fn, void* storage) {
    std::stable_sort(v.begin(), v.end(), [&](Node* a, Node* b) { return fn(a->rec, b->rec, storage) < 0; });
    for (Node* n : v) SortLevel(n->kids, fn, storage);
  }
  MRESULT Sort(PFNCNRSORT fn, void* storage) {
    if (!fn) return FALSE;
    SortLevel(top, fn, storage);
    Rebuild();
    return TRUE;
  }
  MRESULT Filter(PFNCNRFILTER fn, void* storage) {
    ++quiet;
    for (Node* n : ItemOrder()) {
      bool show = !fn || fn(n->rec, storage);
      if (show) n->rec->flRecordAttr &= ~CRA_FILTERED;
      else n->rec->flRecordAttr |= CRA_FILTERED;
      n->item->setHidden(!show);
      if (!show) n->item->setSelected(false);
    }
    SyncHidden();
    --quiet;
    SyncSelection();
    return TRUE;
  }

  // ---- Columns --------------------------------------------------------------------------
  MRESULT AllocFields(ULONG count) {
    FIELDINFO* first = nullptr;
    FIELDINFO* prev = nullptr;
    for (ULONG i = 0; i < count; ++i) {
      auto* f = new FIELDINFO;
      f->cb = sizeof(FIELDINFO);
      fieldBlocks[f] = false;
      if (prev) prev->pNextFieldInfo = f;
      else first = f;
      prev = f;
    }
    return reinterpret_cast<MRESULT>(first);
  }
  MRESULT InsertFields(FIELDINFO* first, const FIELDINFOINSERT* fi) {
    if (!first || !fi) return 0;
    std::size_t at;
    if (fi->pFieldInfoOrder == SpecialField(CMA_FIRST)) at = 0;
    else if (fi->pFieldInfoOrder == SpecialField(CMA_END) || !fi->pFieldInfoOrder) at = fields.size();
    else {
      auto it = std::find(fields.begin(), fields.end(), fi->pFieldInfoOrder);
      if (it == fields.end()) return 0;
      at = static_cast<std::size_t>(it - fields.begin()) + 1;
    }
    ULONG n = fi->cFieldInfoInsert ? fi->cFieldInfoInsert : 1;
    ULONG done = 0;
    for (FIELDINFO* f = first; f && done < n; f = f->pNextFieldInfo, ++done) {
      auto b = fieldBlocks.find(f);
      if (b == fieldBlocks.end() || b->second) break;
      b->second = true;
      fields.insert(fields.begin() + static_cast<std::ptrdiff_t>(at++), f);
    }
    Rebuild();
    return static_cast<MRESULT>(fields.size());
  }
  MRESULT RemoveFields(FIELDINFO** arr, USHORT count, USHORT flags) {
    std::vector<FIELDINFO*> which = arr ? std::vector<FIELDINFO*>(arr, arr + count) : fields;
    for (FIELDINFO* f : which) {
      auto it = std::find(fields.begin(), fields.end(), f);
      if (it == fields.end()) continue;
      fields.erase(it);
      if (info.pFieldInfoLast == f) info.pFieldInfoLast = nullptr;
      if (flags & CMA_FREE) {
        fieldBlocks.erase(f);
        delete f;
      } else {
        fieldBlocks[f] = false;
      }
    }
    Rebuild();
    return static_cast<MRESULT>(fields.size());
  }

  // ---- In-place editing -----------------------------------------------------------------
  char** EditTarget(RECORDCORE* r, FIELDINFO* f) {
    if (f) {
      if ((f->flData & CFA_TYPEMASK) != CFA_STRING || !FieldFits(r, f, sizeof(char*))) return nullptr;
      return reinterpret_cast<char**>(reinterpret_cast<std::byte*>(r) + f->offStruct);
    }
    ULONG v = info.flWindowAttr;
    if ((v & CV_TREE) && r->pszTree) return &r->pszTree;
    if (v & CV_NAME) return &r->pszName;
    if (v & CV_TEXT) return &r->pszText;
    return &r->pszIcon;
  }

  MRESULT OpenEdit(const CNREDITDATA* ed) {
    if (!ed) return FALSE;
    Wnd* w = Find(hwnd);
    if (!w || (w->style & CCS_READONLY)) return FALSE;
    Node* n = NodeOf(reinterpret_cast<MPARAM>(ed->pRecord));
    if (!n || (n->rec->flRecordAttr & CRA_RECORDREADONLY)) return FALSE;
    if (ed->pFieldInfo && (ed->pFieldInfo->flData & CFA_FIREADONLY)) return FALSE;
    char** target = EditTarget(n->rec, ed->pFieldInfo);
    if (!target) return FALSE;
    CancelEdit();
    edit = CNREDITDATA{};
    edit.hwndCnr = hwnd;
    edit.pRecord = n->rec;
    edit.pFieldInfo = ed->pFieldInfo;
    edit.ppszText = target;
    edit.id = ed->id;
    int col = 0;
    if (ed->pFieldInfo) {
      auto vis = Visible();
      col = static_cast<int>(std::find(vis.begin(), vis.end(), ed->pFieldInfo) - vis.begin());
      if (col >= static_cast<int>(vis.size())) col = 0;
    }
    QAbstractItemView* view = IconView() ? static_cast<QAbstractItemView*>(icons) : Details() ? PaneOf(col) : tree;
    QRect r = RowRect(view, n);
    if (Details()) {
      auto* pane = static_cast<QTreeView*>(view);
      r = QRect(pane->header()->sectionViewportPosition(col), r.top(), pane->columnWidth(col), r.height());
    }
    editor = new QLineEdit(view->viewport());
    editor->setText(*target ? QString::fromUtf8(*target) : QString());
    editor->setGeometry(r);
    editor->show();
    editor->setFocus();
    QObject::connect(editor, &QLineEdit::returnPressed, editor, [this] { CloseEdit(true); });
    Notify(*w, CN_BEGINEDIT, reinterpret_cast<MPARAM>(&edit));
    return TRUE;
  }

  void CloseEdit(bool commit) {
    if (!editor) return;
    QLineEdit* e = editor;
    editor = nullptr;
    std::string text = e->text().toStdString();
    e->hide();
    e->deleteLater();
    Wnd* w = Find(hwnd);
    if (!w) return;
    CNREDITDATA ed = edit;
    Node* n = NodeOf(reinterpret_cast<MPARAM>(ed.pRecord));
    std::string old = (n && *ed.ppszText) ? std::string(*ed.ppszText) : std::string();
    if (commit && n && text != old) {
      ed.cbText = static_cast<ULONG>(text.size() + 1);
      // The owner makes room for the new text (or refuses it); only then is it copied in.
      if (Notify(*w, CN_REALLOCPSZ, reinterpret_cast<MPARAM>(&ed)) && (n = NodeOf(reinterpret_cast<MPARAM>(ed.pRecord))) &&
          *ed.ppszText) {
        std::memcpy(*ed.ppszText, text.c_str(), text.size() + 1);
        Fill(n);
      }
    }
    if (Find(hwnd)) Notify(*w, CN_ENDEDIT, reinterpret_cast<MPARAM>(&ed));
    edit = CNREDITDATA{};
  }
  void CancelEdit() { CloseEdit(false); }

  // ---- Drag and drop onto the container --------------------------------------------------
  Node* NodeAtDesktop(MPARAM mp2, bool* upperHalf) {
    for (QAbstractItemView* v : Views()) {
      QPoint q = DesktopToQt(hwnd, v->viewport(), static_cast<SHORT>(SHORT1FROMMP(mp2)), static_cast<SHORT>(SHORT2FROMMP(mp2)));
      if (!v->viewport()->rect().contains(q)) continue;
      Node* n = NodeAt(v, q);
      if (upperHalf && n) *upperHalf = q.y() < RowRect(v, n).center().y();
      return n;
    }
    return nullptr;
  }
  void SetTargetEmphasis(RECORDCORE* r) {
    if (targetEmph == r) return;
    if (targetEmph && nodes.count(targetEmph)) targetEmph->flRecordAttr &= ~CRA_TARGET;
    targetEmph = r;
    if (r) r->flRecordAttr |= CRA_TARGET;
    Repaint();
  }
  void Repaint() {
    for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(left), static_cast<QAbstractItemView*>(tree), static_cast<QAbstractItemView*>(icons)})
      v->viewport()->update();
  }
  MRESULT Drag(Wnd& w, ULONG msg, MPARAM mp1, MPARAM mp2) {
    CNRDRAGINFO di;
    di.pDragInfo = static_cast<HDRAGINFO>(mp1);
    bool upper = false;
    Node* n = msg == DM_DRAGOVER || msg == DM_DROP || msg == DM_DROPHELP ? NodeAtDesktop(mp2, &upper) : nullptr;
    if (msg == DM_DROP || msg == DM_DROPHELP) {
      if (PDRAGINFO p = DrgAccessDraginfo(mp1)) n = NodeAtDesktop(MPFROM2SHORT(static_cast<USHORT>(p->xDrop), static_cast<USHORT>(p->yDrop)), &upper);
    }
    di.pRecord = n ? n->rec : nullptr;
    switch (msg) {
      case DM_DRAGOVER: {
        SetTargetEmphasis(di.pRecord);
        if (info.flWindowAttr & CA_ORDEREDTARGETEMPH) {
          // The record after which a drop would go: above the upper half of a record, the one before it.
          if (n && upper) {
            MRESULT prev = QueryRecord(reinterpret_cast<MPARAM>(n->rec), CMA_PREV, CMA_ITEMORDER);
            di.pRecord = prev ? reinterpret_cast<RECORDCORE*>(prev) : Special(CMA_FIRST);
          } else if (!n) {
            di.pRecord = top.empty() ? Special(CMA_FIRST) : reinterpret_cast<RECORDCORE*>(QueryRecord(0, CMA_LAST, CMA_ITEMORDER));
          }
          return Notify(w, CN_DRAGAFTER, reinterpret_cast<MPARAM>(&di));
        }
        return Notify(w, CN_DRAGOVER, reinterpret_cast<MPARAM>(&di));
      }
      case DM_DRAGLEAVE:
        SetTargetEmphasis(nullptr);
        return Notify(w, CN_DRAGLEAVE, reinterpret_cast<MPARAM>(&di));
      case DM_DROP:
        SetTargetEmphasis(nullptr);
        return Notify(w, CN_DROP, reinterpret_cast<MPARAM>(&di));
      case DM_DROPHELP:
        SetTargetEmphasis(nullptr);
        return Notify(w, CN_DROPHELP, reinterpret_cast<MPARAM>(&di));
      default: return 0;
    }
  }

  // ---- Messages -------------------------------------------------------------------------
  MRESULT Proc(Wnd& w, ULONG msg, MPARAM mp1, MPARAM mp2, bool* handled) override {
    *handled = true;
    switch (msg) {
      case CM_ALLOCRECORD: return AllocRecords(static_cast<ULONG>(mp1), static_cast<ULONG>(mp2));
      case CM_FREERECORD: {
        auto** arr = reinterpret_cast<RECORDCORE**>(mp1);
        if (!arr) return FALSE;
        for (ULONG i = 0; i < static_cast<ULONG>(mp2); ++i) {
          RECORDCORE* r = arr[i];
          if (nodes.count(r) || !FreeRecord(r)) return FALSE;  // inserted records are removed first
        }
        return TRUE;
      }
      case CM_INSERTRECORD: return Insert(reinterpret_cast<RECORDCORE*>(mp1), reinterpret_cast<const RECORDINSERT*>(mp2));
      case CM_REMOVERECORD: return Remove(reinterpret_cast<RECORDCORE**>(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2));
      case CM_INVALIDATERECORD:
      case CM_QUERYRECORDINFO: {
        auto** arr = reinterpret_cast<RECORDCORE**>(mp1);
        USHORT count = msg == CM_QUERYRECORDINFO ? static_cast<USHORT>(mp2) : SHORT1FROMMP(mp2);
        if (!arr || count == 0) {
          for (auto& [r, n] : nodes)
            if (n.item) Fill(&n);
        } else {
          for (USHORT i = 0; i < count; ++i)
            if (Node* n = NodeOf(reinterpret_cast<MPARAM>(arr[i]))) Fill(n);
        }
        FitColumns();
        tree->viewport()->update();
        return TRUE;
      }
      case CM_ERASERECORD: tree->viewport()->update(); return TRUE;
      case CM_QUERYRECORD: return QueryRecord(mp1, SHORT1FROMMP(mp2), SHORT2FROMMP(mp2));
      case CM_QUERYRECORDEMPHASIS: return QueryEmphasis(mp1, static_cast<ULONG>(mp2));
      case CM_SETRECORDEMPHASIS: return SetEmphasis(mp1, SHORT1FROMMP(mp2) != 0, SHORT2FROMMP(mp2));
      case CM_SORTRECORD: return Sort(reinterpret_cast<PFNCNRSORT>(mp1), reinterpret_cast<void*>(mp2));
      case CM_FILTER: return Filter(reinterpret_cast<PFNCNRFILTER>(mp1), reinterpret_cast<void*>(mp2));
      case CM_EXPANDTREE:
      case CM_COLLAPSETREE: {
        Node* n = NodeOf(mp1);
        if (!n) return FALSE;
        n->item->setExpanded(msg == CM_EXPANDTREE);
        // The item's own signal tells the owner; a record without children changes state too.
        SetExpanded(n, msg == CM_EXPANDTREE);
        return TRUE;
      }
      case CM_QUERYCNRINFO: {
        auto* out = reinterpret_cast<CNRINFO*>(mp1);
        if (!out) return 0;
        CNRINFO c = info;
        c.cRecords = CountAll();
        c.cFields = static_cast<ULONG>(fields.size());
        std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(SHORT1FROMMP(mp2)), sizeof(CNRINFO));
        std::memcpy(static_cast<void*>(out), &c, n);
        return static_cast<MRESULT>(n);
      }
      case CM_SETCNRINFO: {
        auto* in = reinterpret_cast<const CNRINFO*>(mp1);
        if (!in) return FALSE;
        ULONG f = static_cast<ULONG>(mp2);
        bool rebuild = false;
        if (f & CMA_FLWINDOWATTR) {
          rebuild = info.flWindowAttr != in->flWindowAttr;
          info.flWindowAttr = in->flWindowAttr;
        }
        int splitBefore = SplitColumn();
        if (f & CMA_PFIELDINFOLAST) info.pFieldInfoLast = in->pFieldInfoLast;
        if (f & CMA_XVERTSPLITBAR) info.xVertSplitbar = in->xVertSplitbar;
        bool relayout = SplitColumn() != splitBefore;  // the panes' columns change
        if (f & CMA_CNRTITLE) info.pszCnrTitle = in->pszCnrTitle;
        if (f & CMA_LINESPACING) info.cyLineSpacing = in->cyLineSpacing;
        if (f & CMA_SLBITMAPORICON) {
          info.slBitmapOrIcon = in->slBitmapOrIcon;
          rebuild = true;
        }
        if (f & CMA_PSORTRECORD) {
          info.pSortRecord = in->pSortRecord;
          if (info.pSortRecord) {
            SortLevel(top, info.pSortRecord, nullptr);
            rebuild = true;
          }
        }
        if (rebuild) Rebuild();
        else if (relayout) Layout();
        else ApplySplitBar();
        if (f & (CMA_CNRTITLE | CMA_FLWINDOWATTR)) TitleShow();
        return TRUE;
      }
      case CM_ALLOCDETAILFIELDINFO: return AllocFields(static_cast<ULONG>(mp1));
      case CM_INSERTDETAILFIELDINFO: return InsertFields(reinterpret_cast<FIELDINFO*>(mp1), reinterpret_cast<const FIELDINFOINSERT*>(mp2));
      case CM_REMOVEDETAILFIELDINFO: return RemoveFields(reinterpret_cast<FIELDINFO**>(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2));
      case CM_FREEDETAILFIELDINFO: {
        auto** arr = reinterpret_cast<FIELDINFO**>(mp1);
        if (!arr) return FALSE;
        for (ULONG i = 0; i < static_cast<ULONG>(mp2); ++i) {
          auto b = fieldBlocks.find(arr[i]);
          if (b == fieldBlocks.end() || b->second) return FALSE;
          fieldBlocks.erase(b);
          delete arr[i];
        }
        return TRUE;
      }
      case CM_INVALIDATEDETAILFIELDINFO: Rebuild(); return TRUE;
      case CM_QUERYDETAILFIELDINFO: {
        auto* base = reinterpret_cast<FIELDINFO*>(mp1);
        USHORT cmd = SHORT1FROMMP(mp2);
        if (fields.empty()) return 0;
        if (cmd == CMA_FIRST) return reinterpret_cast<MRESULT>(fields.front());
        if (cmd == CMA_LAST) return reinterpret_cast<MRESULT>(fields.back());
        auto it = std::find(fields.begin(), fields.end(), base);
        if (it == fields.end()) return 0;
        if (cmd == CMA_NEXT) return it + 1 < fields.end() ? reinterpret_cast<MRESULT>(*(it + 1)) : 0;
        if (cmd == CMA_PREV) return it > fields.begin() ? reinterpret_cast<MRESULT>(*(it - 1)) : 0;
        return 0;
      }
      case CM_QUERYRECORDRECT: {
        auto* out = reinterpret_cast<RECTL*>(mp1);
        auto* q = reinterpret_cast<const QUERYRECORDRECT*>(mp2);
        Node* n = q ? NodeOf(reinterpret_cast<MPARAM>(q->pRecord)) : nullptr;
        if (!out || !n || n->item->isHidden()) return FALSE;
        if (iconsPending) PlaceIcons();
        // In a split details view, the pane the caller names.
        auto views = Views();
        QAbstractItemView* v = views.size() > 1 && !q->fRightSplitWindow ? views.front() : views.back();
        QRect r = RowRect(v, n);
        if (r.isEmpty()) return FALSE;
        *out = ToWindow(v, r);
        return TRUE;
      }
      case CM_QUERYRECORDFROMRECT: {
        auto* q = reinterpret_cast<const QUERYRECFROMRECT*>(mp2);
        if (!q) return 0;
        if (iconsPending) PlaceIcons();
        int h = box->height();
        QRect want(q->rect.xLeft, h - q->rect.yTop, q->rect.xRight - q->rect.xLeft, q->rect.yTop - q->rect.yBottom);
        auto all = ItemOrder();
        std::size_t from = 0;
        if (mp1 != CMA_FIRST) {
          Node* b = NodeOf(mp1);
          if (!b) return 0;
          from = static_cast<std::size_t>(std::find(all.begin(), all.end(), b) - all.begin()) + 1;
        }
        for (std::size_t i = from; i < all.size(); ++i) {
          QTreeWidgetItem* it = all[i]->item;
          if (!it || it->isHidden()) continue;
          for (QAbstractItemView* v : Views()) {
            QRect r = RowRect(v, all[i]);
            if (r.isEmpty()) continue;
            RECTL w = ToWindow(v, r);
            QRect rq(w.xLeft, h - w.yTop, w.xRight - w.xLeft, w.yTop - w.yBottom);
            bool hit = (q->fsSearch & CMA_COMPLETE) ? want.contains(rq) : want.intersects(rq);
            if (hit) return reinterpret_cast<MRESULT>(all[i]->rec);
          }
        }
        return 0;
      }
      case CM_QUERYVIEWPORTRECT: {
        auto* out = reinterpret_cast<RECTL*>(mp1);
        if (!out) return FALSE;
        auto views = Views();
        QWidget* v = (views.size() > 1 && !mp2 ? views.front() : views.back())->viewport();
        *out = RECTL{0, 0, v->width(), v->height()};
        return TRUE;
      }
      case CM_SCROLLWINDOW: {
        QAbstractItemView* v = Views().back();
        QScrollBar* bar = static_cast<ULONG>(mp1) == CMA_VERTICAL ? v->verticalScrollBar() : v->horizontalScrollBar();
        bar->setValue(bar->value() + static_cast<int>(static_cast<LONG>(mp2)));
        return TRUE;
      }
      case CM_HORZSCROLLSPLITWINDOW: {
        // Each pane scrolls sideways alone.
        auto views = Views();
        QAbstractItemView* v = views.size() > 1 && static_cast<ULONG>(mp1) != CMA_RIGHT ? views.front() : views.back();
        v->horizontalScrollBar()->setValue(v->horizontalScrollBar()->value() + static_cast<int>(static_cast<LONG>(mp2)));
        return TRUE;
      }
      case CM_ARRANGE:
        if (IconView()) {
          iconsPending = false;
          Arrange();
        }
        return TRUE;
      case CM_PAINTBACKGROUND:
        return TRUE;
      case CM_QUERYDRAGIMAGE: {
        Node* n = NodeOf(mp1);
        return n ? static_cast<MRESULT>(n->rec->hptrIcon) : 0;
      }
      case CM_OPENEDIT: return OpenEdit(reinterpret_cast<const CNREDITDATA*>(mp1));
      case CM_CLOSEEDIT: CloseEdit(true); return TRUE;
      case CM_SETEDITTEXT:
        if (!editor) return FALSE;
        editor->setText(QString::fromUtf8(mp1 ? reinterpret_cast<const char*>(mp1) : ""));
        return TRUE;
      case DM_DRAGOVER:
      case DM_DRAGLEAVE:
      case DM_DROP:
      case DM_DROPHELP:
        return Drag(w, msg, mp1, mp2);
      case WM_SETFOCUS: {
        MRESULT rr = WinDefWindowProc(w.hwnd, msg, mp1, mp2);
        if (Find(w.hwnd)) Notify(w, mp2 ? CN_SETFOCUS : CN_KILLFOCUS);
        return rr;
      }
      default:
        *handled = false;
        return 0;
    }
  }

  void SetExpanded(Node* n, bool on) {
    ULONG before = n->rec->flRecordAttr;
    if (on) n->rec->flRecordAttr = (before | CRA_EXPANDED) & ~CRA_COLLAPSED;
    else n->rec->flRecordAttr = (before & ~CRA_EXPANDED) | CRA_COLLAPSED;
    if (before == n->rec->flRecordAttr || quiet) return;
    if (Wnd* w = Find(hwnd)) Notify(*w, on ? CN_EXPANDTREE : CN_COLLAPSETREE, reinterpret_cast<MPARAM>(n->rec));
  }

  void Invalidate(Wnd&) override { Repaint(); }
  QWidget* FocusWidget(Wnd&) override { return IconView() ? static_cast<QWidget*>(icons) : tree; }

  // ---- Pointer and keys in any view --------------------------------------------------------
  bool ViewportEvent(QAbstractItemView* v, QEvent* e, const std::function<bool(QEvent*)>& base) {
    QWidget* vp = v->viewport();
    switch (e->type()) {
      case QEvent::MouseButtonPress: {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::LeftButton || m->button() == Qt::RightButton) {
          pressed = true;
          dragStarted = false;
          pressAt = m->position().toPoint();
        }
        return Route(hwnd, vp, e, base, kRouteInput);
      }
      case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(e);
        if (pressed && !dragStarted && (m->buttons() & (Qt::LeftButton | Qt::RightButton)) &&
            (m->position().toPoint() - pressAt).manhattanLength() >= QApplication::startDragDistance()) {
          dragStarted = true;
          Node* n = NodeAt(v, pressAt);
          CNRDRAGINIT di;
          di.hwndCnr = hwnd;
          di.pRecord = n ? n->rec : nullptr;
          int h = vp->height();
          di.x = pressAt.x();
          di.y = h - 1 - pressAt.y();
          if (n) {
            QRect r = RowRect(v, n);
            di.cx = pressAt.x() - r.left();
            di.cy = r.bottom() - pressAt.y();
          }
          if (Wnd* w = Find(hwnd)) Notify(*w, CN_INITDRAG, reinterpret_cast<MPARAM>(&di));
          return true;
        }
        if (dragStarted) return true;
        return Route(hwnd, vp, e, base, kRouteInput);
      }
      case QEvent::MouseButtonRelease:
        pressed = false;
        [[fallthrough]];
      case QEvent::MouseButtonDblClick:
        return Route(hwnd, vp, e, base, kRouteInput);
      case QEvent::ContextMenu: {
        auto* c = static_cast<QContextMenuEvent*>(e);
        Node* n = NodeAt(v, c->pos());
        if (Wnd* w = Find(hwnd)) Notify(*w, CN_CONTEXTMENU, reinterpret_cast<MPARAM>(n ? n->rec : nullptr));
        return true;
      }
      default:
        return base(e);
    }
  }

  // true: the key was the container's.
  bool Key(QKeyEvent* e) {
    if (editor && e->key() == Qt::Key_Escape) {
      CancelEdit();
      return true;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
      Node* n = NodeOf(tree->currentItem());
      NOTIFYRECORDENTER ne{hwnd, TRUE, n ? n->rec : nullptr};
      if (Wnd* w = Find(hwnd)) Notify(*w, CN_ENTER, reinterpret_cast<MPARAM>(&ne));
      return true;
    }
    if (e->key() == Qt::Key_F1) {
      Node* n = NodeOf(tree->currentItem());
      if (Wnd* w = Find(hwnd)) Notify(*w, CN_HELP, reinterpret_cast<MPARAM>(n ? n->rec : nullptr));
      return true;
    }
    return false;
  }

  // The title's band at the top of the container: its text and, with the separator, a line.
  int TitleHeight() const {
    if (!(info.flWindowAttr & CA_CONTAINERTITLE) || !info.pszCnrTitle || !*info.pszCnrTitle) return 0;
    return title->fontMetrics().height() + 4 + ((info.flWindowAttr & CA_TITLESEPARATOR) ? 2 : 0);
  }
  void TitleShow() {
    const int h = TitleHeight();
    title->setText(h ? QString::fromUtf8(info.pszCnrTitle) : QString());
    title->setVisible(h > 0);
    titleLine->setVisible(h > 0 && (info.flWindowAttr & CA_TITLESEPARATOR));
    BoxResized();
  }

  void BoxResized() {
    const int th = TitleHeight();
    const QRect all = box->rect();
    if (th > 0) {
      const bool line = (info.flWindowAttr & CA_TITLESEPARATOR) != 0;
      title->setGeometry(3, 0, std::max(0, all.width() - 6), th - (line ? 2 : 0));
      titleLine->setGeometry(0, th - 2, all.width(), 2);
    }
    const QRect views = all.adjusted(0, th, 0, 0);
    split->setGeometry(views);
    icons->setGeometry(views);
    ApplySplitBar();
    if (IconView() && AutoPosition()) PlaceIconsSoon();
  }
};

template <class Base>
bool CnrView<Base>::viewportEvent(QEvent* e) {
  return ctl->ViewportEvent(this, e, [this](QEvent* ev) { return Base::viewportEvent(ev); });
}

template <class Base>
void CnrView<Base>::keyPressEvent(QKeyEvent* e) {
  if (!ctl->Key(e)) Base::keyPressEvent(e);
}

void CnrBox::resizeEvent(QResizeEvent* e) {
  Routed<QWidget>::resizeEvent(e);
  if (ctl) ctl->BoxResized();
}

// In the details view every row is as tall as its tallest column, in both panes, so that
// the panes' rows stay level with each other.
QSize CnrDelegate::sizeHint(const QStyleOptionViewItem& o, const QModelIndex& i) const {
  QSize s = QStyledItemDelegate::sizeHint(o, i);
  if (!ctl->Details()) return s;
  for (int c = 0; c < i.model()->columnCount(i.parent()); ++c)
    if (c != i.column()) s.setHeight(std::max(s.height(), QStyledItemDelegate::sizeHint(o, i.siblingAtColumn(c)).height()));
  return s;
}

void CnrDelegate::paint(QPainter* p, const QStyleOptionViewItem& o, const QModelIndex& i) const {
  QStyleOptionViewItem opt(o);
  Node* n = nullptr;
  if (QTreeWidgetItem* it = ctl->tree->itemFromIndex(i.siblingAtColumn(0))) n = ctl->NodeOf(it);
  // The whole container (CA_OWNERDRAW) or one column of the details view (CFA_OWNER).
  FIELDINFO* column = nullptr;
  if (ctl->Details()) {
    auto vis = ctl->Visible();
    if (i.column() < static_cast<int>(vis.size())) column = vis[static_cast<std::size_t>(i.column())];
  }
  if (n && ((ctl->info.flWindowAttr & CA_OWNERDRAW) || (column && (column->flData & CFA_OWNER)))) {
    Wnd* w = Find(ctl->hwnd);
    auto* view = qobject_cast<const QAbstractItemView*>(o.widget);
    int vh = (view ? view->viewport() : ctl->tree->viewport())->height();
    CNROWNERITEM oi;
    oi.hwnd = ctl->hwnd;
    oi.fsState = (o.state & QStyle::State_Selected) ? TRUE : FALSE;
    oi.fsStateOld = oi.fsState;
    oi.fsAttribute = n->rec->flRecordAttr;
    oi.fsAttributeOld = oi.fsAttribute;
    // A record with an icon keeps it: the container draws the icon, the owner the text part
    // beside it, as the system's containers hand the owner only their text.
    QRect textPart = o.rect;
    QStyleOptionViewItem full(o);
    initStyleOption(&full, i);
    if (full.features & QStyleOptionViewItem::HasDecoration) {
      const QWidget* widget = o.widget ? o.widget : ctl->tree;
      const QRect iconPart = widget->style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &full, widget);
      full.icon.paint(p, iconPart, full.decorationAlignment, QIcon::Normal);
      const QRect text = widget->style()->subElementRect(QStyle::SE_ItemViewItemText, &full, widget);
      textPart.setLeft(std::max(iconPart.right() + 1, text.left()));
    }
    oi.rclItem = RECTL{textPart.left(), vh - textPart.bottom() - 1, textPart.right() + 1, vh - textPart.top()};
    oi.idItem = static_cast<LONG>(CMA_TEXT);
    oi.hItem = n->rec->hRecord;
    oi.cnr.pRecord = n->rec;
    oi.cnr.pFieldInfo = column;
    p->save();
    oi.hps = MakePainterPS(p, vh, ctl->tree->font(), false);
    MRESULT drawn = 0;
    if (w) drawn = WinSendMsg(w->owner ? w->owner : w->parent, WM_DRAWITEM, w->id, reinterpret_cast<MPARAM>(static_cast<OWNERITEM*>(&oi)));
    FreePainterPS(oi.hps);
    p->restore();
    if (drawn) return;
    if (!oi.fsState) opt.state &= ~QStyle::State_Selected;
  }
  QStyledItemDelegate::paint(p, opt, i);
  if (n && (n->rec->flRecordAttr & (CRA_SOURCE | CRA_TARGET))) {
    // Source and target emphasis: a dotted frame round the record.
    p->save();
    QPen pen(o.palette.color(QPalette::Text));
    pen.setStyle(Qt::DotLine);
    p->setPen(pen);
    p->drawRect(o.rect.adjusted(0, 0, -1, -1));
    p->restore();
  }
}

}  // namespace

Made MakeContainer(Wnd& w, QWidget* pw) {
  auto ctl = std::make_unique<CnrCtl>();
  CnrCtl* c = ctl.get();
  auto* box = new CnrBox(pw);
  box->hwnd = w.hwnd;
  box->roles = kRouteFrame;
  auto* split = new QSplitter(Qt::Horizontal, box);
  split->setChildrenCollapsible(false);
  auto* left = new CnrPane(split);
  auto* t = new CnrTree(split);
  split->addWidget(left);
  split->addWidget(t);
  split->setStretchFactor(0, 0);  // the left pane keeps its width as the container grows
  split->setStretchFactor(1, 1);
  auto* icons = new CnrIcons(box);
  auto* title = new QLabel(box);
  title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  title->hide();
  auto* titleLine = new QFrame(box);
  titleLine->setFrameShape(QFrame::HLine);
  titleLine->setFrameShadow(QFrame::Sunken);
  titleLine->hide();
  // The views take the pointer and keys; the box the container's own geometry.
  left->hwnd = t->hwnd = icons->hwnd = w.hwnd;
  left->roles = t->roles = icons->roles = kRouteInput;
  left->ctl = t->ctl = icons->ctl = c;
  // Tests and tools find the container's scroll area by its handle.
  t->setProperty("pm_hwnd", static_cast<uint>(w.hwnd));
  ctl->hwnd = w.hwnd;
  ctl->box = box;
  ctl->split = split;
  ctl->left = left;
  ctl->tree = t;
  ctl->icons = icons;
  ctl->title = title;
  ctl->titleLine = titleLine;
  box->ctl = c;
  auto* delegate = new CnrDelegate(c);
  t->setItemDelegate(delegate);
  t->setUniformRowHeights(false);
  QAbstractItemView::SelectionMode mode = (w.style & CCS_EXTENDSEL) ? QAbstractItemView::ExtendedSelection
                                          : (w.style & CCS_MULTIPLESEL) ? QAbstractItemView::MultiSelection
                                                                        : QAbstractItemView::SingleSelection;
  t->setSelectionMode(mode);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->setExpandsOnDoubleClick(true);
  t->header()->setStretchLastSection(true);
  // The left pane and the icon view show the tree's records with its selection.
  for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(left), static_cast<QAbstractItemView*>(icons)}) {
    v->setModel(t->model());
    v->setSelectionModel(t->selectionModel());
    v->setItemDelegate(delegate);
    v->setSelectionMode(mode);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
  }
  left->setRootIsDecorated(false);
  left->setItemsExpandable(false);
  left->setUniformRowHeights(false);
  left->header()->setStretchLastSection(true);
  left->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  left->hide();
  // The panes scroll up and down together, sideways each alone.
  QObject::connect(t->verticalScrollBar(), &QScrollBar::valueChanged, left->verticalScrollBar(), &QScrollBar::setValue);
  QObject::connect(left->verticalScrollBar(), &QScrollBar::valueChanged, t->verticalScrollBar(), &QScrollBar::setValue);
  icons->setViewMode(QListView::IconMode);
  icons->setMovement(QListView::Free);  // places of their own, kept in the records
  icons->setDragEnabled(false);         // a drag is the owner's (CN_INITDRAG), not a move
  icons->setResizeMode(QListView::Fixed);
  icons->setLayoutMode(QListView::SinglePass);
  icons->setWrapping(true);
  icons->setWordWrap(true);
  icons->setSpacing(6);
  ctl->Layout();
  QObject::connect(t, &QTreeWidget::itemSelectionChanged, t, [c] {
    if (!c->quiet) c->SyncSelection();
  });
  QObject::connect(t, &QTreeWidget::currentItemChanged, t, [c](QTreeWidgetItem* cur, QTreeWidgetItem* prev) { c->CursorChanged(cur, prev); });
  QObject::connect(t, &QTreeWidget::itemExpanded, t, [c](QTreeWidgetItem* it) {
    if (Node* n = c->NodeOf(it)) c->SetExpanded(n, true);
  });
  QObject::connect(t, &QTreeWidget::itemCollapsed, t, [c](QTreeWidgetItem* it) {
    if (Node* n = c->NodeOf(it)) c->SetExpanded(n, false);
  });
  // The user moving the split bar moves its position.
  QObject::connect(split, &QSplitter::splitterMoved, split, [c](int pos, int) {
    if (!c->quiet && c->SplitColumn() >= 0) c->info.xVertSplitbar = pos;
    c->SyncSideways();
  });
  for (QTreeView* v : {static_cast<QTreeView*>(t), static_cast<QTreeView*>(left)})
    QObject::connect(v->header(), &QHeaderView::sectionResized, v, [c] { c->SyncSideways(); });
  auto enter = [c](Node* n) {
    NOTIFYRECORDENTER ne{c->hwnd, FALSE, n ? n->rec : nullptr};
    if (Wnd* w = Find(c->hwnd)) Notify(*w, CN_ENTER, reinterpret_cast<MPARAM>(&ne));
  };
  QObject::connect(t, &QTreeWidget::itemDoubleClicked, t, [c, enter](QTreeWidgetItem* it, int) { enter(c->NodeOf(it)); });
  for (QAbstractItemView* v : {static_cast<QAbstractItemView*>(left), static_cast<QAbstractItemView*>(icons)})
    QObject::connect(v, &QAbstractItemView::doubleClicked, v, [c, enter](const QModelIndex& i) { enter(c->NodeOfIndex(i)); });
  return {box, std::move(ctl)};
}

}  // namespace pm::detail
