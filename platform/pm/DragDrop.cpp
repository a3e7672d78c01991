// Direct manipulation: drags of items within a program and between the programs of the
// suite, as a conversation of window messages.
//
// The source's drag information lives in the source program, behind a hidden agent window
// whose handle names the conversation (HDRAGINFO). A target in another program reads it
// through the agent with window messages that the message bus carries, a number or eight
// bytes of a string at a time: nothing of the source's memory ever reaches the target.
// Headless, DrgDrag takes the drop that DrgTestQueueDrop queued; on a display a Qt drag
// carries the handle, and every program's windows accept it and turn it into DM_ messages.
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

#include "platform/pm/RichInternal.h"

namespace pm::detail {
namespace {

// The agent's message: mp1 MAKELONG(kind, item index), mp2 the kind's argument.
constexpr ULONG WM_DRGAGENT = 0x0FD0;
// The packing of these answers is a contract between programs: AgentProc packs and Fetch unpacks
// with the same shifts, so a changed layout must change in both. A zero answer doubles as "no such
// thing" for the header and string lengths.
enum AgentQuery : USHORT {
  kHeader = 1,      // result: usOperation | cditem << 16 | hwndSource << 32
  kPoint = 2,       // result: xDrop | yDrop << 16
  kItemIds = 3,     // result: hwndItem | ulItemID << 32
  kItemFlags = 4,   // result: cxOffset | cyOffset << 16 | fsControl << 32 | fsSupportedOps << 48
  kStringLen = 5,   // mp2 which string; result its length + 1 (0: none)
  kStringPart = 6,  // mp2 which | offset << 8; result eight bytes from offset
  kDroppedOn = 7,   // mp2 the window dropped on (a drag on a display)
  kUpdate = 8,      // mp2 MAKELONG(operation, 0), then kPoint's value in the high half
};
constexpr std::size_t kMaxString = 1024;  // longer names are cut: they are short by design
// Count of the string fields of a DRAGITEM, numbered 0 to 4 in the order ItemString lists them.
constexpr int kStrings = 5;

// The data under this type is the conversation's handle as decimal text, written by DrgDrag and
// read back by DropFilter::DragOf.
const char* kMime = "application/x-quondar-draginfo";

// Callers hold a pointer to info, and ConvOf finds the conversation by that address, so a
// Conversation must stay put once handed out; the maps therefore keep it behind a unique_ptr.
// info.items points into items and must be set again whenever that vector is refilled.
struct Conversation {
  DRAGINFO info;
  std::vector<DRAGITEM> items;
  HWND agent = 0;
  // Starts at 1 for the caller of DrgAllocDraginfo. DrgAccessDraginfo adds one for each success
  // and DrgFreeDraginfo takes one away; at zero the conversation goes.
  int refs = 1;
  HWND droppedOn = 0;
  bool remote = false;                 // a target's copy of another program's conversation
  // Fetch fills this and drops the old handles on each new read. Strings that a source puts in its
  // own items are not listed here, so freeing the conversation leaves them;
  // DrgDeleteDraginfoStrHandles removes those.
  std::vector<HSTR> ownStrings;        // strings made for a copy
};

// g_mu guards only the string table and its counter. The conversation maps and the test queue are
// used without it, from PM_GUI blocks and the agent's window procedure.
struct State {
  std::map<HSTR, std::string> strings;
  // Counting from 1 leaves 0, the value in a freshly cleared DRAGITEM, to mean no string.
  HSTR nextString = 1;
  std::map<HDRAGINFO, std::unique_ptr<Conversation>> local;   // by agent handle
  std::map<HDRAGINFO, std::unique_ptr<Conversation>> copies;  // of other programs' drags
  struct TestDrop {
    HWND target;
    LONG x, y;
    USHORT modifiers;
    bool help;
  };
  std::deque<TestDrop> testDrops;
};
std::mutex g_mu;
State& St() {
  static State s;
  return s;
}

// Equal texts get separate handles, so deleting one never affects another holder's string.
HSTR AddString(const std::string& s) {
  std::lock_guard lock(g_mu);
  HSTR h = St().nextString++;
  St().strings[h] = s;
  return h;
}
// Returns a copy, so the text stays usable after the lock is released. An unknown handle reads as
// empty text; found tells that apart from a string that really is empty.
std::string StringOf(HSTR h, bool* found = nullptr) {
  std::lock_guard lock(g_mu);
  auto it = St().strings.find(h);
  if (found) *found = it != St().strings.end();
  return it == St().strings.end() ? std::string() : it->second;
}

// These numbers travel in kStringLen and kStringPart, so the order must match ItemStringRef.
// Anything above 3 lands on the target name, which is why callers keep which below kStrings.
HSTR ItemString(const DRAGITEM& it, int which) {
  switch (which) {
    case 0: return it.hstrType;
    case 1: return it.hstrRMF;
    case 2: return it.hstrContainerName;
    case 3: return it.hstrSourceName;
    default: return it.hstrTargetName;
  }
}
HSTR& ItemStringRef(DRAGITEM& it, int which) {
  switch (which) {
    case 0: return it.hstrType;
    case 1: return it.hstrRMF;
    case 2: return it.hstrContainerName;
    case 3: return it.hstrSourceName;
    default: return it.hstrTargetName;
  }
}

Conversation* LocalConv(HDRAGINFO h) {
  auto& l = St().local;
  auto it = l.find(h);
  return it == l.end() ? nullptr : it->second.get();
}

// Compares addresses without reading through p, so a pointer that belongs to no conversation just
// gives null.
Conversation* ConvOf(PDRAGINFO p) {
  if (!p) return nullptr;
  for (auto* m : {&St().local, &St().copies})
    for (auto& [h, c] : *m)
      if (&c->info == p) return c.get();
  return nullptr;
}

// Going through USHORT keeps a negative x out of the upper half: x = -1, y = 5 gives 0x0005FFFF.
ULONG PackPoint(SHORT x, SHORT y) { return MAKELONG(static_cast<USHORT>(x), static_cast<USHORT>(y)); }

// The agent answers for its conversation. Every answer is a number.
MRESULT AgentProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_DRGAGENT) return WinDefWindowProc(h, msg, mp1, mp2);
  // The window's own handle is the key. Once FreeConversation has taken the entry out, every query
  // answers 0.
  Conversation* c = LocalConv(h);
  if (!c) return 0;
  USHORT kind = SHORT1FROMMP(mp1), index = SHORT2FROMMP(mp1);
  const DRAGINFO& d = c->info;
  auto item = [&]() -> const DRAGITEM* { return index < c->items.size() ? &c->items[index] : nullptr; };
  switch (kind) {
    case kHeader:
      // Each field is widened before the shift, or the upper ones would be lost. An allocated
      // conversation has at least one item, so its header is not zero, and Fetch relies on that to
      // recognise a live one.
      return static_cast<MRESULT>(d.usOperation) | (static_cast<MRESULT>(d.cditem) << 16) | (static_cast<MRESULT>(d.hwndSource) << 32);
    case kPoint: return PackPoint(d.xDrop, d.yDrop);
    case kItemIds: {
      const DRAGITEM* it = item();
      return it ? static_cast<MRESULT>(it->hwndItem) | (static_cast<MRESULT>(it->ulItemID) << 32) : 0;
    }
    case kItemFlags: {
      const DRAGITEM* it = item();
      if (!it) return 0;
      return static_cast<MRESULT>(static_cast<USHORT>(it->cxOffset)) | (static_cast<MRESULT>(static_cast<USHORT>(it->cyOffset)) << 16) |
             (static_cast<MRESULT>(it->fsControl) << 32) | (static_cast<MRESULT>(it->fsSupportedOps) << 48);
    }
    case kStringLen:
    case kStringPart: {
      const DRAGITEM* it = item();
      // The low byte picks the string and the rest is the offset: string 1 from offset 8 arrives
      // as 0x801.
      int which = static_cast<int>(mp2 & 0xFF);
      if (!it || which >= kStrings) return 0;
      bool found = false;
      std::string s = StringOf(ItemString(*it, which), &found);
      if (!found) return 0;
      // Cut before either query is answered, so the length and the parts describe the same text.
      if (s.size() > kMaxString) s.resize(kMaxString);
      // One more than the size, so an empty string answers 1 while a missing one answers 0.
      if (kind == kStringLen) return static_cast<MRESULT>(s.size() + 1);
      std::size_t off = static_cast<std::size_t>(mp2 >> 8);
      MRESULT out = 0;
      // The first character goes in the lowest byte and places past the end stay zero: "AB"
      // answers 0x4241.
      for (std::size_t k = 0; k < 8 && off + k < s.size(); ++k)
        out |= static_cast<MRESULT>(static_cast<unsigned char>(s[off + k])) << (8 * k);
      return out;
    }
    case kDroppedOn: c->droppedOn = static_cast<HWND>(mp2); return TRUE;
    case kUpdate:
      // Writes straight into the source's own DRAGINFO, so the source and every later kHeader or
      // kPoint query see the new operation and position.
      c->info.usOperation = SHORT1FROMMP(mp2);
      c->info.xDrop = static_cast<SHORT>((mp2 >> 32) & 0xFFFF);
      c->info.yDrop = static_cast<SHORT>((mp2 >> 48) & 0xFFFF);
      return TRUE;
    default: return 0;
  }
}

MRESULT Ask(HDRAGINFO h, USHORT kind, USHORT index, MPARAM arg = 0) {
  return WinSendMsg(h, WM_DRGAGENT, MAKELONG(kind, index), arg);
}

// Reads another program's conversation into this program's copy. False when it is gone.
bool Fetch(HDRAGINFO h, Conversation& c) {
  MRESULT head = Ask(h, kHeader, 0);
  if (!head) return false;
  c.info.usOperation = static_cast<USHORT>(head & 0xFFFF);
  c.info.cditem = static_cast<USHORT>((head >> 16) & 0xFFFF);
  c.info.hwndSource = static_cast<HWND>(head >> 32);
  MRESULT pt = Ask(h, kPoint, 0);
  c.info.xDrop = static_cast<SHORT>(pt & 0xFFFF);
  c.info.yDrop = static_cast<SHORT>((pt >> 16) & 0xFFFF);
  {
    // The lock covers only the erasing: AddString below takes the same mutex, which is not
    // recursive. String handles from an earlier read of this copy stop working here.
    std::lock_guard lock(g_mu);
    for (HSTR s : c.ownStrings) St().strings.erase(s);
  }
  c.ownStrings.clear();
  // Refilling may move the storage, so item pointers taken from this copy before a new read must
  // not be kept.
  c.items.assign(c.info.cditem, DRAGITEM{});
  for (USHORT i = 0; i < c.info.cditem; ++i) {
    DRAGITEM& it = c.items[i];
    MRESULT ids = Ask(h, kItemIds, i);
    it.hwndItem = static_cast<HWND>(ids & 0xFFFFFFFF);
    it.ulItemID = static_cast<ULONG>(ids >> 32);
    MRESULT fl = Ask(h, kItemFlags, i);
    it.cxOffset = static_cast<SHORT>(fl & 0xFFFF);
    it.cyOffset = static_cast<SHORT>((fl >> 16) & 0xFFFF);
    it.fsControl = static_cast<USHORT>((fl >> 32) & 0xFFFF);
    it.fsSupportedOps = static_cast<USHORT>((fl >> 48) & 0xFFFF);
    for (int which = 0; which < kStrings; ++which) {
      std::size_t len = static_cast<std::size_t>(Ask(h, kStringLen, i, static_cast<MPARAM>(which)));
      if (len == 0) continue;
      // Takes off the extra one from kStringLen and caps the length again on this side, so the
      // loop below is bounded whatever number was answered.
      len = std::min(len - 1, kMaxString);
      std::string s;
      // A ten-byte string takes two questions, at offsets 0 and 8; the second yields only two
      // characters because the inner loop also stops at len.
      for (std::size_t off = 0; off < len; off += 8) {
        MRESULT part = Ask(h, kStringPart, i, static_cast<MPARAM>(which) | (static_cast<MPARAM>(off) << 8));
        for (std::size_t k = 0; k < 8 && off + k < len; ++k) s += static_cast<char>((part >> (8 * k)) & 0xFF);
      }
      HSTR hs = AddString(s);
      c.ownStrings.push_back(hs);
      ItemStringRef(it, which) = hs;
    }
  }
  c.info.items = c.items.data();
  c.info.hDragInfo = h;
  // Counts the items as if they followed the header, although they live in a separate vector.
  c.info.cbDraginfo = static_cast<ULONG>(sizeof(DRAGINFO) + c.items.size() * sizeof(DRAGITEM));
  return true;
}

void FreeConversation(std::map<HDRAGINFO, std::unique_ptr<Conversation>>& m, HDRAGINFO h) {
  auto it = m.find(h);
  if (it == m.end()) return;
  // Taken out of the map before its window is destroyed, so a lookup made during the destruction
  // finds nothing rather than a half-freed conversation. A copy has no agent of its own to
  // destroy.
  std::unique_ptr<Conversation> c = std::move(it->second);
  m.erase(it);
  {
    std::lock_guard lock(g_mu);
    for (HSTR s : c->ownStrings) St().strings.erase(s);
  }
  if (!c->remote && c->agent) WinDestroyWindow(c->agent);
}

// ---- A drag on a display: every program's windows take Qt drags of conversations. ------------
class DropFilter : public QObject {
 public:
  // Remembered between events because Qt's leave event carries no mime data, yet DM_DRAGLEAVE must
  // name both the window and the drag.
  HWND lastTarget = 0;
  HDRAGINFO lastDrag = 0;
  bool eventFilter(QObject* o, QEvent* e) override {
    auto* w = qobject_cast<QWidget*>(o);
    if (!w) return false;
    switch (e->type()) {
      case QEvent::Polish:
      case QEvent::Show:
        // Qt sends drag events only to widgets that accept drops, so each widget with a window
        // handle is switched on as it is polished or shown.
        if (!w->acceptDrops() && HandleOf(w)) w->setAcceptDrops(true);
        return false;
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* d = static_cast<QDragMoveEvent*>(e);
        HDRAGINFO h = DragOf(d->mimeData());
        HWND target = HandleOf(w);
        if (!h || !target) return false;
        // The window left behind hears of it before the new one is asked, so two windows never
        // both believe they are under the pointer.
        if (lastTarget && lastTarget != target) WinSendMsg(lastTarget, DM_DRAGLEAVE, lastDrag, 0);
        lastTarget = target;
        lastDrag = h;
        POINTL pt = Desktop(w, d->position().toPoint());
        // The source's record is brought up to date first, because the target reads operation and
        // position from it while handling DM_DRAGOVER.
        Update(h, d->modifiers(), pt);
        MRESULT r = WinSendMsg(target, DM_DRAGOVER, h, MPFROM2SHORT(static_cast<USHORT>(pt.x), static_cast<USHORT>(pt.y)));
        bool drop = SHORT1FROMMP(r) == DOR_DROP;
        if (e->type() == QEvent::DragEnter) {
          // Entering is always taken, so the moves that follow are asked about too.
          d->accept();
          if (!drop) d->setDropAction(Qt::IgnoreAction);
        } else if (drop) {
          d->acceptProposedAction();
        } else {
          d->ignore();
        }
        return true;
      }
      case QEvent::DragLeave:
        if (lastTarget) WinSendMsg(lastTarget, DM_DRAGLEAVE, lastDrag, 0);
        lastTarget = 0;
        return false;
      case QEvent::Drop: {
        auto* d = static_cast<QDropEvent*>(e);
        HDRAGINFO h = DragOf(d->mimeData());
        HWND target = HandleOf(w);
        if (!h || !target) return false;
        POINTL pt = Desktop(w, d->position().toPoint());
        Update(h, d->modifiers(), pt);
        // Recorded before DM_DROP goes out, since handling the drop may end the conversation.
        // DrgDrag returns this value once the Qt drag is over.
        Ask(h, kDroppedOn, 0, target);
        WinSendMsg(target, DM_DROP, h, 0);
        // Cleared without a DM_DRAGLEAVE: the window got the drop, and the next drag must not send
        // it a late leave.
        lastTarget = 0;
        d->acceptProposedAction();
        return true;
      }
      default: return false;
    }
  }
  static HDRAGINFO DragOf(const QMimeData* m) {
    if (!m || !m->hasFormat(kMime)) return 0;
    // Text that is not a number converts to 0, which the callers treat as no drag of ours.
    return static_cast<HDRAGINFO>(m->data(kMime).toULong());
  }
  static POINTL Desktop(QWidget* w, QPoint local) {
    QPoint g = w->mapToGlobal(local);
    const int sh = ScreenRect().height();
    // Qt counts y down from the top, these messages up from the bottom: on a screen 1080 high,
    // Qt's 0 becomes 1079 and 1079 becomes 0.
    return POINTL{g.x(), sh - 1 - g.y()};
  }
  static void Update(HDRAGINFO h, Qt::KeyboardModifiers mods, POINTL pt) {
    USHORT kc = ((mods & Qt::ControlModifier) ? KC_CTRL : 0) | ((mods & Qt::ShiftModifier) ? KC_SHIFT : 0);
    // Operation in the low word, x from bit 32 and y from bit 48, as kUpdate unpacks them.
    MPARAM arg = static_cast<MPARAM>(DrgOperationForKeys(kc)) |
                 (static_cast<MPARAM>(static_cast<USHORT>(pt.x)) << 32) | (static_cast<MPARAM>(static_cast<USHORT>(pt.y)) << 48);
    Ask(h, kUpdate, 0, arg);
  }
};

bool Headless() {
  QString p = QGuiApplication::platformName();
  return p == "offscreen" || p == "minimal";
}

}  // namespace

// The class must be registered before DrgAllocDraginfo can create an agent. The filter goes in
// once; a call made before the application object exists leaves it to a later call.
void InstallDropSide() {
  RegisterClassInfo({"#DragAgent", AgentProc, 0, 0, nullptr});
  static DropFilter* filter = nullptr;
  if (!filter && qApp && !Headless()) {
    filter = new DropFilter;
    qApp->installEventFilter(filter);
  }
}

}  // namespace pm::detail

using namespace pm::detail;

USHORT DrgOperationForKeys(USHORT modifiers) {
  bool ctrl = modifiers & KC_CTRL, shift = modifiers & KC_SHIFT;
  // Both keys together must be tested first, or Ctrl+Shift would come out as a copy.
  if (ctrl && shift) return DO_LINK;
  if (ctrl) return DO_COPY;
  if (shift) return DO_MOVE;
  return DO_DEFAULT;
}

HSTR DrgAddStrHandle(PCSZ text) { return AddString(text ? text : ""); }

BOOL DrgDeleteStrHandle(HSTR hstr) {
  std::lock_guard lock(g_mu);
  return St().strings.erase(hstr) ? TRUE : FALSE;
}

ULONG DrgQueryStrNameLen(HSTR hstr) { return static_cast<ULONG>(StringOf(hstr).size()); }

ULONG DrgQueryStrName(HSTR hstr, ULONG cbBuffer, char* buffer) {
  if (!buffer || cbBuffer == 0) return 0;
  std::string s = StringOf(hstr);
  // Keeps a byte for the terminator, then steps back if the cut falls inside a UTF-8 character.
  // With a two-byte character and cbBuffer 2, n starts at 1, the byte there is a continuation, and
  // the result is empty.
  std::size_t n = std::min<std::size_t>(s.size(), cbBuffer - 1);
  while (n > 0 && n < s.size() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;  // whole characters only
  std::memcpy(buffer, s.data(), n);
  buffer[n] = '\0';
  return static_cast<ULONG>(n);
}

PDRAGINFO DrgAllocDraginfo(ULONG cditem) {
  // The count must fit the USHORT cditem and the 16-bit item index in the agent's messages.
  if (cditem == 0 || cditem > 0xFFFF) return nullptr;
  PM_GUI({
    HWND agent = WinCreateWindow(HWND_OBJECT, "#DragAgent", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0, nullptr, nullptr);
    if (!agent) return static_cast<PDRAGINFO>(nullptr);
    auto c = std::make_unique<Conversation>();
    c->agent = agent;
    c->items.assign(cditem, DRAGITEM{});
    c->info.cditem = static_cast<USHORT>(cditem);
    c->info.items = c->items.data();
    c->info.hDragInfo = agent;
    c->info.cbDraginfo = static_cast<ULONG>(sizeof(DRAGINFO) + cditem * sizeof(DRAGITEM));
    PDRAGINFO p = &c->info;
    St().local[agent] = std::move(c);
    return p;
  });
}

BOOL DrgFreeDraginfo(PDRAGINFO pdinfo) {
  // Only the last release destroys anything; earlier ones just lower the count and still return
  // TRUE.
  PM_GUI({
    Conversation* c = ConvOf(pdinfo);
    if (!c) return FALSE;
    if (--c->refs > 0) return TRUE;
    FreeConversation(c->remote ? St().copies : St().local, c->info.hDragInfo);
    return TRUE;
  });
}

BOOL DrgSetDragitem(PDRAGINFO pdinfo, const DRAGITEM* item, ULONG cbBuffer, ULONG index) {
  // The item is copied whole, string handles included, but the strings behind them are not
  // duplicated and must outlive the drag.
  if (!item || cbBuffer < sizeof(DRAGITEM)) return FALSE;
  PM_GUI({
    Conversation* c = ConvOf(pdinfo);
    if (!c || index >= c->items.size()) return FALSE;
    c->items[index] = *item;
    return TRUE;
  });
}

PDRAGITEM DrgQueryDragitemPtr(PDRAGINFO pdinfo, ULONG index) {
  // Works on the caller's structure directly, with no lookup through ConvOf, so pdinfo must still
  // be allocated.
  if (!pdinfo || index >= pdinfo->cditem || !pdinfo->items) return nullptr;
  return &pdinfo->items[index];
}

ULONG DrgQueryDragitemCount(PDRAGINFO pdinfo) { return pdinfo ? pdinfo->cditem : 0; }

BOOL DrgQueryDragitem(PDRAGINFO pdinfo, ULONG cbBuffer, DRAGITEM* item, ULONG index) {
  PDRAGITEM p = DrgQueryDragitemPtr(pdinfo, index);
  if (!p || !item || cbBuffer < sizeof(DRAGITEM)) return FALSE;
  *item = *p;
  return TRUE;
}

BOOL DrgDeleteDraginfoStrHandles(PDRAGINFO pdinfo) {
  if (!pdinfo) return FALSE;
  // Has to run before DrgFreeDraginfo, as it walks the items. Empty fields and handles shared by
  // several items do no harm: erasing an absent handle does nothing.
  for (USHORT i = 0; i < pdinfo->cditem; ++i)
    for (int which = 0; which < kStrings; ++which) DrgDeleteStrHandle(ItemString(pdinfo->items[i], which));
  return TRUE;
}

PDRAGINFO DrgAccessDraginfo(MPARAM hDragInfo) {
  auto h = static_cast<HDRAGINFO>(hDragInfo);
  if (!h) return nullptr;
  PM_GUI({
    if (Conversation* c = LocalConv(h)) {
      // Within the source's own program the caller gets the original, not a copy, so changes are
      // seen by both sides.
      ++c->refs;
      return &c->info;
    }
    auto& copies = St().copies;
    auto it = copies.find(h);
    Conversation* c;
    if (it == copies.end()) {
      auto fresh = std::make_unique<Conversation>();
      fresh->remote = true;
      // Stays 0 until the read succeeds, so a failed first access can discard the copy. One
      // already held by an earlier access survives a failed reread.
      fresh->refs = 0;
      c = fresh.get();
      copies[h] = std::move(fresh);
    } else {
      c = it->second.get();
    }
    // Read afresh each time: the operation follows the keys while the drag goes on.
    if (!Fetch(h, *c)) {
      if (c->refs == 0) FreeConversation(copies, h);
      return static_cast<PDRAGINFO>(nullptr);
    }
    ++c->refs;
    return &c->info;
  });
}

BOOL DrgSendTransferMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (!hwnd) return FALSE;
  // The receiver's answer is dropped; TRUE means only that there was a window to send to.
  WinSendMsg(hwnd, msg, mp1, mp2);
  return TRUE;
}

BOOL DrgVerifyType(PDRAGITEM item, PCSZ type) {
  if (!item || !type) return FALSE;
  // The whole type text must match, case included.
  return StringOf(item->hstrType) == type ? TRUE : FALSE;
}

BOOL DrgVerifyRMF(PDRAGITEM item, PCSZ mechanism, PCSZ format) {
  if (!item) return FALSE;
  std::string rmf = StringOf(item->hstrRMF);
  // Mechanism and format are each looked for anywhere in the text, not as a pair; a null argument
  // leaves that half unchecked.
  if (mechanism && rmf.find(std::string("(") + mechanism + ")") == std::string::npos && rmf.find(mechanism) == std::string::npos) return FALSE;
  if (format && rmf.find(format) == std::string::npos) return FALSE;
  return TRUE;
}

void DrgTestQueueDrop(HWND target, LONG x, LONG y, USHORT modifiers, bool help) {
  PM_GUI({ St().testDrops.push_back({target, x, y, modifiers, help}); });
}

// Returns the window dropped on, or 0 when there was no drop. Only the program that allocated the
// conversation can drag it; a copy is turned away. A queued test drop is used first, even on a
// display.
HWND DrgDrag(HWND hwndSource, PDRAGINFO pdinfo, const DRAGIMAGE*, ULONG, LONG, void*) {
  PM_GUI({
    Conversation* c = ConvOf(pdinfo);
    if (!c || c->remote) return HWND(0);
    HDRAGINFO h = c->info.hDragInfo;
    c->info.hwndSource = hwndSource;
    c->droppedOn = 0;
    auto& q = St().testDrops;
    if (!q.empty()) {
      // Copied and removed before any message goes out, so a drag started from a handler takes the
      // next entry, not this one.
      State::TestDrop d = q.front();
      q.pop_front();
      c->info.usOperation = DrgOperationForKeys(d.modifiers);
      c->info.xDrop = static_cast<SHORT>(d.x);
      c->info.yDrop = static_cast<SHORT>(d.y);
      MPARAM pt = MPFROM2SHORT(static_cast<USHORT>(d.x), static_cast<USHORT>(d.y));
      MRESULT r = WinSendMsg(d.target, DM_DRAGOVER, h, pt);
      // The target's handler may have freed the conversation, so it is looked up again before the
      // source is told the answer.
      if (LocalConv(h)) WinSendMsg(hwndSource, DM_DRAGOVERNOTIFY, h, r);
      if (d.help) {
        WinSendMsg(d.target, DM_DROPHELP, h, 0);
        return HWND(0);
      }
      // The target gets either DM_DROP or DM_DRAGLEAVE, depending on the low word of its own
      // answer to DM_DRAGOVER.
      if (SHORT1FROMMP(r) == DOR_DROP) {
        WinSendMsg(d.target, DM_DROP, h, 0);
        return d.target;
      }
      WinSendMsg(d.target, DM_DRAGLEAVE, h, 0);
      return HWND(0);
    }
    if (Headless() || !qApp) return HWND(0);
    // On a display: Qt follows the pointer; the windows under it answer through DropFilter.
    QWidget* src = nullptr;
    if (Wnd* w = Find(hwndSource)) src = w->widget.data();
    auto* drag = new QDrag(src ? static_cast<QObject*>(src) : qApp);
    auto* mime = new QMimeData;
    mime->setData(kMime, QByteArray::number(static_cast<qulonglong>(h)));
    drag->setMimeData(mime);
    drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
    Conversation* again = LocalConv(h);
    return again ? again->droppedOn : HWND(0);
  });
}
