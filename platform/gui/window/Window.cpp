// The window binding: loading from templates, modal runs, numbered properties answered by
// the default frame processing, list items, and the runtime's window helpers (fonts,
// tabbing, broadcasts, background, the nesting guard, the timer control).
#include "platform/gui/window/Window.h"

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>

namespace {

// Guards the map from window handles to bindings. It is held for one map operation at a time, so a
// pointer returned by BindingOf is no longer covered by the lock when the caller uses it.
std::mutex g_bindMutex;
std::map<HWND, _WINDOW*>& Bindings() {
  // Kept to the end of the process: static bindings of the suite unbind while statics end.
  static auto* b = new std::map<HWND, _WINDOW*>;
  return *b;
}
// The map does not own the binding. The entry has to be taken out when either side ends, which the
// destructor, Destroyed and Unload do; a second Unbind of the same handle does nothing.
void Bind(HWND h, _WINDOW* w) {
  std::lock_guard lock(g_bindMutex);
  Bindings()[h] = w;
}
void Unbind(HWND h) {
  std::lock_guard lock(g_bindMutex);
  Bindings().erase(h);
}
_WINDOW* BindingOf(HWND h) {
  std::lock_guard lock(g_bindMutex);
  auto it = Bindings().find(h);
  return it == Bindings().end() ? nullptr : it->second;
}

// Climbs from parent to parent and answers the last window below the desktop: for a button in a
// dialog that stands on the desktop, the dialog. A null handle comes back as null, and after 64
// steps the window reached so far is the answer, so a ring of parents cannot hold the caller.
HWND TopLevelOf(HWND h) {
  for (int guard = 0; h && guard < 64; ++guard) {
    HWND p = WinQueryWindow(h, QW_PARENT);
    if (p == HWND_DESKTOP || p == 0) return h;
    h = p;
  }
  return h;
}

std::string ClassOf(HWND h) { return WinQueryClassName(h); }

// The runtime's default processing of one property of target.
void ApplyProperty(bool set, int prop, GuiPropertyRequest& r) {
  HWND h = r.target;
  // Set before the switch, so setting a property that can only be read here (id, parent, item
  // count) is taken as answered and changes nothing. Only the default case clears it again.
  r.handled = true;
  SWP swp;
  switch (prop) {
    case kPropId:
      if (!set) r.value = WinQueryWindowUShort(h, QWS_ID);
      return;
    case kPropParent:
      if (!set) r.value = static_cast<LONG>(WinQueryWindow(h, QW_PARENT));
      return;
    case kPropOwner:
      if (set) WinSetOwner(h, static_cast<HWND>(r.value));
      else r.value = static_cast<LONG>(WinQueryWindow(h, QW_OWNER));
      return;
    case kPropX:
    case kPropY:
    case kPropWidth:
    case kPropHeight:
      if (h == HWND_DESKTOP) {
        // The desktop is the screen; it cannot be moved.
        if (!set)
          r.value = prop == kPropWidth ? WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN)
                    : prop == kPropHeight ? WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) : 0;
        return;
      }
      // Each of the four properties is one half of a pair, while the set call takes both halves.
      // The other half is therefore read first and passed back unchanged: setting x to 10 on a
      // window at 4, 7 moves it to 10, 7.
      WinQueryWindowPos(h, &swp);
      if (!set) {
        r.value = prop == kPropX ? swp.x : prop == kPropY ? swp.y : prop == kPropWidth ? swp.cx : swp.cy;
      } else {
        if (prop == kPropX) WinSetWindowPos(h, 0, r.value, swp.y, 0, 0, SWP_MOVE);
        if (prop == kPropY) WinSetWindowPos(h, 0, swp.x, r.value, 0, 0, SWP_MOVE);
        if (prop == kPropWidth) WinSetWindowPos(h, 0, 0, 0, r.value, swp.cy, SWP_SIZE);
        if (prop == kPropHeight) WinSetWindowPos(h, 0, 0, 0, swp.cx, r.value, SWP_SIZE);
      }
      return;
    case kPropEnabled:
      if (set) WinEnableWindow(h, r.value ? TRUE : FALSE);
      else r.value = WinIsWindowEnabled(h) ? 1 : 0;
      return;
    case kPropPointer:
      // A value of 0 chooses the arrow. Which pointer was set is not kept, so a query answers the
      // arrow in every case.
      if (set) WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, r.value ? r.value : SPTR_ARROW, FALSE));
      else r.value = SPTR_ARROW;
      return;
    case kPropText:
      if (set) WinSetWindowText(h, r.text.c_str());
      else r.text = String(WinQueryWindowString(h));
      r.isText = true;
      return;
    case kPropVisible:
      // A window on the desktop is asked whether it is visible. A child answers by its own style
      // bit, so a control set to be shown counts as visible even while its dialog is still hidden.
      if (set) WinShowWindow(h, r.value ? TRUE : FALSE);
      else if (WinQueryWindow(h, QW_PARENT) == HWND_DESKTOP) r.value = WinIsWindowVisible(h) ? 1 : 0;
      else r.value = (WinQueryWindowULong(h, QWL_STYLE) & WS_VISIBLE) ? 1 : 0;
      return;
    case kPropCheck:
    case kPropPressed:
      if (set) WinSendMsg(h, BM_SETCHECK, static_cast<USHORT>(r.value), 0);
      else r.value = static_cast<LONG>(WinSendMsg(h, BM_QUERYCHECK, 0, 0));
      return;
    case kPropSelection:
      if (set) {
        // A negative index clears the selection, any other one selects that item.
        if (r.value < 0) WinSendMsg(h, LM_SELECTITEM, static_cast<USHORT>(LIT_NONE), FALSE);
        else WinSendMsg(h, LM_SELECTITEM, static_cast<USHORT>(r.value), TRUE);
      } else {
        // The answer is read as 32 bits, not 16: item 40000 stays 40000, where a signed 16-bit
        // read would make it -25536.
        r.value = static_cast<LONG>(static_cast<ULONG>(WinSendMsg(h, LM_QUERYSELECTION, static_cast<USHORT>(LIT_FIRST), 0)));
      }
      return;
    case kPropItemCount:
      if (!set) r.value = static_cast<LONG>(WinSendMsg(h, LM_QUERYITEMCOUNT, 0, 0));
      return;
    case kPropTextLimit:
      // The multi-line edit control has message numbers of its own for limit and read-only state;
      // other classes are sent the entry field's.
      if (set) WinSendMsg(h, ClassOf(h) == WC_MLE ? MLM_SETTEXTLIMIT : EM_SETTEXTLIMIT, static_cast<MPARAM>(r.value), 0);
      else r.value = static_cast<LONG>(WinSendMsg(h, ClassOf(h) == WC_MLE ? MLM_QUERYTEXTLIMIT : EM_QUERYTEXTLIMIT, 0, 0));
      return;
    case kPropReadOnly:
      if (set) WinSendMsg(h, ClassOf(h) == WC_MLE ? MLM_SETREADONLY : EM_SETREADONLY, r.value ? 1 : 0, 0);
      else r.value = static_cast<LONG>(WinSendMsg(h, ClassOf(h) == WC_MLE ? MLM_QUERYREADONLY : EM_QUERYREADONLY, 0, 0));
      return;
    case kPropValue:
      if (set) WinSendMsg(h, SBM_SETPOS, static_cast<USHORT>(r.value), 0);
      else r.value = static_cast<SHORT>(WinSendMsg(h, SBM_QUERYPOS, 0, 0));
      return;
    case kPropFont: {
      r.isText = true;
      if (set) {
        // The length counts the closing zero, which is part of the stored parameter.
        WinSetPresParam(h, PP_FONTNAMESIZE, static_cast<ULONG>(r.text.Length() + 1), r.text.c_str());
      } else {
        char buf[128] = {};
        r.text = WinQueryPresParam(h, PP_FONTNAMESIZE, 0, nullptr, sizeof buf, buf, 0) ? String(buf) : String("8.Helv");
      }
      return;
    }
    case kPropForeground:
    case kPropBackground: {
      ULONG pp = prop == kPropForeground ? PP_FOREGROUNDCOLOR : PP_BACKGROUNDCOLOR;
      ULONG v = static_cast<ULONG>(r.value);
      // A query answers -1 when no colour is set, which cannot be mistaken for a 24-bit RGB value.
      if (set) WinSetPresParam(h, pp, 4, &v);
      else if (WinQueryPresParam(h, pp, 0, nullptr, 4, &v, 0)) r.value = static_cast<LONG>(v);
      else r.value = -1;
      return;
    }
    case kPropInterval:
      if (set) {
        // The interval lives in the window's user word, the same place GuiTimerProc keeps it. A
        // disabled timer thus only stores the new value and starts with it when enabled; an
        // enabled one is restarted at once under the same timer number, 1.
        WinSetWindowULong(h, QWL_USER, static_cast<ULONG>(r.value));
        if (WinIsWindowEnabled(h)) WinStartTimer(0, h, 1, static_cast<ULONG>(r.value));
      } else {
        r.value = static_cast<LONG>(WinQueryWindowULong(h, QWL_USER));
      }
      return;
    case kPropSelStart:
    case kPropSelEnd: {
      // Both ends come packed in one result, the start in the low half and the end in the high
      // half, and have to be sent back together. With 3 to 7 selected, setting the start to 5
      // sends 5 to 7.
      ULONG sel = static_cast<ULONG>(WinSendMsg(h, EM_QUERYSEL, 0, 0));
      USHORT a = SHORT1FROMMP(sel), b = SHORT2FROMMP(sel);
      if (set) {
        if (prop == kPropSelStart) a = static_cast<USHORT>(r.value);
        else b = static_cast<USHORT>(r.value);
        WinSendMsg(h, EM_SETSEL, MPFROM2SHORT(a, b), 0);
      } else {
        r.value = prop == kPropSelStart ? a : b;
      }
      return;
    }
    default: {
      // Properties of the runtime's kit controls (colour wheel, gauge, container, ...) are
      // known to the control alone. The guard stops a window whose default procedure comes
      // back here from asking itself again.
      static thread_local bool forwarding = false;
      // Whoever answers the forwarded message has to set this to true. The request travels by
      // address, which works because a sent message returns only after it has been processed.
      r.handled = false;
      if (forwarding || h == HWND_DESKTOP) return;
      forwarding = true;
      WinSendMsg(h, set ? GUI_PROPERTY_SET : GUI_PROPERTY_GET, static_cast<MPARAM>(prop),
                 reinterpret_cast<MPARAM>(&r));
      forwarding = false;
      return;
    }
  }
}

// Number of event loops entered and not yet left, shared by all threads. GuiEventLoop changes it
// by compare and exchange only, which keeps it between 0 and kMaxEventDepth.
std::atomic<int> g_depth{0};
constexpr int kMaxEventDepth = 5;

_WINDOW g_null;
// Known by its address: Handle compares against this object and answers HWND_DESKTOP without
// looking at its fields.
_WINDOW g_desktop;

}  // namespace

// ---- _WINDOW ---------------------------------------------------------------------------

_WINDOW::~_WINDOW() {
  // Only the map entry goes here. The window itself is left as it is; destroying it is the work of
  // Unload.
  if (hwnd_) Unbind(hwnd_);
}

// Describes the window without making it. A null class marks a control, which Handle looks up by
// id under the parent; any class name, even an empty one, marks a window that Load makes from the
// template of that id in the module.
void _WINDOW::Set(_WINDOW* parent, USHORT id, const char* cls, PFNWP proc, HMODULE module) {
  parent_ = parent;
  id_ = id;
  cls_ = cls ? cls : "";
  proc_ = proc;
  module_ = module;
  control_ = cls == nullptr;
}

namespace {
// Controls' windows as last found: by the binding, its parent's window and its id.
struct FoundKey {
  // Used for identity only and not followed, so an entry may outlast the binding it names.
  const _WINDOW* binding;
  HWND parent;
  USHORT id;
  bool operator<(const FoundKey& o) const {
    return std::tie(binding, parent, id) < std::tie(o.binding, o.parent, o.id);
  }
};
std::mutex g_foundMutex;
// A window found is kept with its serial: the binding, its parent's number and the control's
// may all come back (a binding freed and made again, handle numbers given out again) for a
// window that is not the one found, which a mere look at whether h lives would take for it.
struct FoundWindow {
  HWND h;
  std::uint64_t serial;
};
std::map<FoundKey, FoundWindow>& Found() {
  static auto* m = new std::map<FoundKey, FoundWindow>;
  return *m;
}
// The entry is copied out under the lock and the window is checked after the lock is released. An
// entry that fails the check stays in the map until FoundControlKeep replaces or erases it after
// the next look-up.
HWND FoundControl(const FoundKey& k) {
  FoundWindow w{};
  {
    std::lock_guard lock(g_foundMutex);
    auto it = Found().find(k);
    if (it == Found().end()) return 0;
    w = it->second;
  }
  // Another program's window has no serial here: whether it lives is all that can be asked.
  const bool same = w.serial != 0 ? WinWindowSerial(w.h) == w.serial : WinIsWindow(0, w.h) != FALSE;
  return same ? w.h : 0;
}
// A null handle erases the entry, so a control that was not found is looked up afresh the next
// time.
void FoundControlKeep(const FoundKey& k, HWND h) {
  std::lock_guard lock(g_foundMutex);
  if (h) Found()[k] = FoundWindow{h, WinWindowSerial(h)};
  else Found().erase(k);
}
}  // namespace

// Tries the desktop, then the window made by Load, then the parent's child with this id. The
// parent is resolved by the same steps, so a control inside a control climbs the chain, and one
// missing window on the way makes the whole answer 0.
HWND _WINDOW::Handle() const {
  if (this == &g_desktop) return HWND_DESKTOP;
  if (hwnd_ && WinIsWindow(0, hwnd_)) return hwnd_;
  // A loaded window whose handle is still noted but no longer lives is not searched for under the
  // parent; a binding that holds no handle is.
  if (parent_ && (control_ || !hwnd_)) {
    HWND p = parent_->Handle();
    if (!p) return 0;
    // A control's window as last found under this parent while it lives: a run's thread asks
    // for it at every line it adds, and each look-up is a trip to the window thread.
    const FoundKey key{this, p, id_};
    if (const HWND h = FoundControl(key)) return h;
    const HWND now = WinWindowFromID(p, id_);
    FoundControlKeep(key, now);
    return now;
  }
  return 0;
}

bool _WINDOW::Load(_WINDOW* owner) {
  if (control_) return Handle() != 0;
  // A second Load makes no new window, and its owner argument then has no effect.
  if (Handle()) return true;
  HWND ownerH = owner ? owner->Handle() : 0;
  PFNWP proc = proc_ ? proc_ : WinQueryClassProc(cls_.c_str());
  // "Dialog" binds a dialog (Esc cancels, Enter presses the default button); every other
  // class, "Frame" among them, a frame window.
  HWND parentH = HWND_DESKTOP;
  // The desktop as owner counts as no owner.
  ownerH = ownerH == HWND_DESKTOP ? 0 : ownerH;
  HWND h = cls_ == "Dialog" ? WinLoadDlg(parentH, ownerH, proc, module_, id_, nullptr)
                            : WinLoadFrame(parentH, ownerH, proc, module_, id_, nullptr);
  if (!h) {
    GuiDebugLog("_WINDOW::Load: no template " + std::to_string(id_) + " (class \"" + cls_ + "\") in module " + std::to_string(module_));
    return false;
  }
  hwnd_ = h;
  // The binding has to be in place before GUI_CREATE is sent, so that Handle and GUI_QUERY_WINDOW
  // already find this object while the create event runs.
  Bind(h, this);
  // All of the window's start-up work runs inside the load.
  WinSendMsg(h, GUI_CREATE, 0, 0);
  // The create event may have destroyed the window. The local h is used because Destroyed may
  // already have cleared hwnd_; unbinding once more is harmless.
  if (!WinIsWindow(0, h)) {
    GuiDebugLog("_WINDOW::Load: window " + std::to_string(id_) + " ended in its create event");
    Unbind(h);
    hwnd_ = 0;
    return false;
  }
  if (WinQueryWindowULong(h, QWL_STYLE) & WS_VISIBLE) WinShowWindow(h, TRUE);
  return true;
}

// Runs the window until it is dismissed and answers the code given to Dismiss. The answer is -1
// without a window, so a dismiss code of -1 looks the same.
LONG _WINDOW::Process() {
  HWND h = Handle();
  if (!h) return -1;
  return static_cast<LONG>(WinProcessDlg(h));
}

void _WINDOW::Dismiss(LONG code) {
  if (HWND h = Handle()) WinDismissDlg(h, static_cast<ULONG>(code));
}

// Reached from GuiDefFrameProc at WM_DESTROY. A handle other than the present one is ignored.
// Clearing controls_ frees the control bindings, so pointers got from Control must not be used
// afterwards.
void _WINDOW::Destroyed(HWND h) {
  if (h != hwnd_) return;
  Unbind(h);
  hwnd_ = 0;
  controls_.clear();
}

void _WINDOW::Unload() {
  HWND h = hwnd_;
  if (h) {
    // Unbound before it is destroyed, so GuiDefFrameProc finds no binding at WM_DESTROY and does
    // not call Destroyed in the middle of this method.
    Unbind(h);
    if (WinIsWindow(0, h)) WinDestroyWindow(h);
  }
  hwnd_ = 0;
  controls_.clear();
}

// The window is unloaded after the run even if it had been loaded before the call.
LONG _WINDOW::Invoke(_WINDOW* owner) {
  if (!Load(owner)) return -1;
  LONG r = Process();
  Unload();
  return r;
}

void _WINDOW::Activate() {
  // Neither SWP_MOVE nor SWP_SIZE is given, so the four zeros are ignored and the window keeps its
  // place and size.
  if (HWND h = Handle()) WinSetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_RESTORE | SWP_ACTIVATE | SWP_SHOW | SWP_ZORDER);
}

_WINDOW* _WINDOW::Control(USHORT id) {
  // Workers reach a dialog's controls by id too: the bindings are made under a lock.
  static std::mutex m;
  std::lock_guard lock(m);
  // The map holds pointers to the bindings, so a binding keeps its address while others are added,
  // and the same id gives the same pointer until controls_ is cleared.
  auto& slot = controls_[id];
  if (!slot) slot = std::make_unique<_WINDOW>(this, id);
  return slot.get();
}

void _WINDOW::GetClientRect(RECTL* r) const {
  if (!r) return;
  *r = RECTL{};
  if (HWND h = Handle()) WinQueryWindowRect(h, r);
}

RECTL _WINDOW::GetClientRect() const {
  RECTL r;
  GetClientRect(&r);
  return r;
}

void _WINDOW::GiveFocus() {
  if (HWND h = Handle()) WinSetFocus(HWND_DESKTOP, h);
}

void _WINDOW::SetColour(ULONG pp, LONG rgb) {
  ULONG v = static_cast<ULONG>(rgb);
  if (HWND h = Handle()) WinSetPresParam(h, pp, 4, &v);
}

// Answers 0 without a window, which a caller cannot tell from a real result of 0.
MRESULT _WINDOW::Send(ULONG msg, MPARAM mp1, MPARAM mp2) const {
  HWND h = Handle();
  return h ? WinSendMsg(h, msg, mp1, mp2) : 0;
}

// The message is processed after this returns, so anything its parameters point to has to live
// until then.
bool _WINDOW::Post(ULONG msg, MPARAM mp1, MPARAM mp2) const {
  HWND h = Handle();
  return h && WinPostMsg(h, msg, mp1, mp2);
}

// Requests for a control go to its top-level window, whose procedure can thus answer for the
// controls it holds.
HWND _WINDOW::PropertyWindow() const {
  HWND h = Handle();
  return h ? TopLevelOf(h) : 0;
}

// The top-level window is asked first, with the control as target. If its procedure leaves the
// request unhandled, the default processing runs here on the caller's side. The desktop has no
// procedure to ask and goes straight to the default.
LONG _WINDOW::GetProperty(int property) const {
  GuiPropertyRequest r;
  r.target = Handle();
  if (!r.target) return 0;
  if (r.target != HWND_DESKTOP) WinSendMsg(PropertyWindow(), GUI_PROPERTY_GET, static_cast<MPARAM>(property), reinterpret_cast<MPARAM>(&r));
  if (!r.handled) ApplyProperty(false, property, r);
  return r.value;
}

String _WINDOW::GetPropertyText(int property) const {
  GuiPropertyRequest r;
  r.target = Handle();
  r.isText = true;
  if (!r.target) return String();
  if (r.target != HWND_DESKTOP) WinSendMsg(PropertyWindow(), GUI_PROPERTY_GET, static_cast<MPARAM>(property), reinterpret_cast<MPARAM>(&r));
  if (!r.handled) ApplyProperty(false, property, r);
  // With a window the answer is never the null String, so an empty text and a property without
  // text both come back as "".
  return r.text.IsNull() ? String("") : r.text;
}

void _WINDOW::SetProperty(int property, LONG value) {
  GuiPropertyRequest r;
  r.target = Handle();
  r.value = value;
  if (!r.target) return;
  if (r.target != HWND_DESKTOP) WinSendMsg(PropertyWindow(), GUI_PROPERTY_SET, static_cast<MPARAM>(property), reinterpret_cast<MPARAM>(&r));
  if (!r.handled) ApplyProperty(true, property, r);
}

void _WINDOW::SetProperty(int property, const String& text) {
  GuiPropertyRequest r;
  r.target = Handle();
  r.isText = true;
  r.text = text;
  if (!r.target) return;
  if (r.target != HWND_DESKTOP) WinSendMsg(PropertyWindow(), GUI_PROPERTY_SET, static_cast<MPARAM>(property), reinterpret_cast<MPARAM>(&r));
  if (!r.handled) ApplyProperty(true, property, r);
}

// An item's index travels in 16 bits, unsigned (the list reads it so), and comes back whole:
// an index above 32,767 stays positive, the special results are negative.
namespace {
// An index of -1 leaves as 65535 and 65536 would leave as 0, so real indexes have to stay below
// 65535.
MPARAM IndexParam(LONG index) { return static_cast<USHORT>(index); }
LONG IndexResult(MRESULT r) { return static_cast<LONG>(static_cast<ULONG>(r)); }
}  // namespace

LONG _WINDOW::InsertItem(const String& text, LONG index) {
  return IndexResult(Send(LM_INSERTITEM, IndexParam(index), reinterpret_cast<MPARAM>(text.c_str())));
}
LONG _WINDOW::ItemCount() const { return IndexResult(Send(LM_QUERYITEMCOUNT)); }
String _WINDOW::GetItemText(LONG index) const {
  HWND h = Handle();
  if (!h || index < 0 || index >= ItemCount()) return String();
  return String(WinQueryLboxItemString(h, index));
}
void _WINDOW::SetItemText(LONG index, const String& text) {
  Send(LM_SETITEMTEXT, IndexParam(index), reinterpret_cast<MPARAM>(text.c_str()));
}
LONG _WINDOW::GetItemHandle(LONG index) const {
  return static_cast<LONG>(static_cast<ULONG>(Send(LM_QUERYITEMHANDLE, IndexParam(index))));
}
void _WINDOW::SetItemHandle(LONG index, LONG handle) {
  Send(LM_SETITEMHANDLE, IndexParam(index), static_cast<ULONG>(handle));
}
// Pass a negative value to start a walk and the last answer to go on. With items 2 and 5 chosen,
// the walk gives 2, then 5, then LIT_NONE. If the window goes after the 2, the query gives 0,
// which is not past 2, and the walk ends there.
LONG _WINDOW::Selection(LONG after) const {
  const LONG r = IndexResult(Send(LM_QUERYSELECTION, IndexParam(after)));
  // The next chosen item lies past after: a window that does not answer the query (0 from a
  // window gone, or not a list) must not keep a walk over the selection going for ever.
  return after >= 0 && r >= 0 && r <= after ? LONG{LIT_NONE} : r;
}
void _WINDOW::Select(LONG index, bool on) { Send(LM_SELECTITEM, IndexParam(index), on ? TRUE : FALSE); }
void _WINDOW::DeselectAll() { Send(LM_SELECTITEM, static_cast<USHORT>(LIT_NONE), FALSE); }
LONG _WINDOW::DeleteItem(LONG index) { return IndexResult(Send(LM_DELETEITEM, IndexParam(index))); }
void _WINDOW::DeleteAll() { Send(LM_DELETEALL); }
LONG _WINDOW::SearchItem(const String& text, USHORT flags, LONG start) const {
  // The flags travel in the low half of the first parameter and the start index in the high half.
  return IndexResult(Send(LM_SEARCHSTRING, MPFROM2SHORT(flags, static_cast<USHORT>(start)), reinterpret_cast<MPARAM>(text.c_str())));
}
LONG _WINDOW::TopIndex() const { return IndexResult(Send(LM_QUERYTOPINDEX)); }
void _WINDOW::SetTopIndex(LONG index) { Send(LM_SETTOPINDEX, IndexParam(index)); }
void _WINDOW::SetLimit(SHORT bytes) { SetProperty(kPropTextLimit, bytes); }
void _WINDOW::SetSelection(SHORT first, SHORT last) {
  Send(EM_SETSEL, MPFROM2SHORT(static_cast<USHORT>(first), static_cast<USHORT>(last)));
}

_WINDOW* GuiNullWindow() { return &g_null; }
_WINDOW* GuiDesktopWindow() { return &g_desktop; }

// ---- Helpers ---------------------------------------------------------------------------

String GuiGetFont(_WINDOW* w) {
  if (!w) return String("8.Helv");
  return w->GetPropertyText(kPropFont);
}

void GuiSetFont(_WINDOW* w, const String& font) {
  if (w && !font.IsEmpty()) w->SetProperty(kPropFont, font);
}

BOOL GuiTabbing(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_CHAR) return FALSE;
  USHORT fs = SHORT1FROMMP(mp1), vk = SHORT2FROMMP(mp2);
  // Key releases are dropped, or one stroke of Tab would move the focus twice. Without
  // KC_VIRTUALKEY the virtual key field has no meaning and must not be compared.
  if ((fs & KC_KEYUP) || !(fs & KC_VIRTUALKEY)) return FALSE;
  if (vk != VK_TAB && vk != VK_BACKTAB) return FALSE;
  // Moves the focus to the next (previous) control of the dialog's tab order.
  return WinDefWindowProc(hwnd, msg, mp1, mp2) ? TRUE : FALSE;
}

void GuiBroadcastMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  for (HWND c = WinQueryWindow(hwnd, QW_TOP); c; c = WinQueryWindow(c, QW_NEXT)) {
    // The next window is looked up only after the message has been processed, and the receiver may
    // have given its successor another parent. The check ends the walk rather than send to a
    // window that is not a child of hwnd. Only direct children are reached.
    if (WinQueryWindow(c, QW_PARENT) != hwnd) break;
    WinSendMsg(c, msg, mp1, mp2);
  }
}

void GuiFillBackground(HWND hwnd, HPS hps) {
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  GpiFillBackground(hps, &r);
  // What the window draws after the fill gives its colours as RGB values.
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
}

void GuiFillBackground(HWND hwnd) {
  RECTL upd;
  HPS hps = WinBeginPaint(hwnd, 0, &upd);
  if (!hps) return;
  GuiFillBackground(hwnd, hps);
  WinEndPaint(hps);
}

MRESULT GuiDefFrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case GUI_PROPERTY_GET:
    case GUI_PROPERTY_SET: {
      auto* r = reinterpret_cast<GuiPropertyRequest*>(mp2);
      if (!r) return 0;
      // A request without a target is meant for the window that received it.
      if (!r->target) r->target = hwnd;
      ApplyProperty(msg == GUI_PROPERTY_SET, static_cast<int>(mp1), *r);
      return r->handled ? TRUE : FALSE;
    }
    case GUI_QUERY_WINDOW:
      // The pointer itself is the result, null for a window that has no binding.
      return reinterpret_cast<MRESULT>(BindingOf(hwnd));
    case GUI_QUERY_PARENT: {
      _WINDOW* w = BindingOf(hwnd);
      return reinterpret_cast<MRESULT>(w ? w->Parent() : nullptr);
    }
    case WM_DESTROY:
      // The binding lets go of the handle before the default processing. After Unload no binding
      // is found here.
      if (_WINDOW* w = BindingOf(hwnd)) w->Destroyed(hwnd);
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
    // The runtime's own events end here when a window does not process them; they are not passed
    // to the dialog procedure.
    case GUI_CREATE:
    case GUI_SIZE:
    case GUI_THREAD_ENDED:
    case GUI_TIMER:
      return 0;
    default:
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
  }
}

// A message other than 0 enters a loop, 0 leaves one. Five loops may be open, and a sixth entry
// gets FALSE without being counted. A caller refused in this way must not leave, or it would take
// away the level of another.
BOOL GuiEventLoop(ULONG msg) {
  if (msg == 0) {
    int d = g_depth.load();
    // A failed exchange loads the current depth into d, so the test is made again on the new
    // value. Leaving at depth 0 changes nothing.
    while (d > 0 && !g_depth.compare_exchange_weak(d, d - 1)) {
    }
    return TRUE;
  }
  int d = g_depth.load();
  do {
    if (d >= kMaxEventDepth) return FALSE;
  } while (!g_depth.compare_exchange_weak(d, d + 1));
  return TRUE;
}

int GuiEventDepth() { return g_depth.load(); }

MRESULT GuiTimerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE: {
      // The creation data, if given, points to the interval in milliseconds; without it the timer
      // ticks once a second.
      ULONG interval = mp1 ? *reinterpret_cast<const ULONG*>(mp1) : 1000;
      WinSetWindowULong(hwnd, QWL_USER, interval);
      WinShowWindow(hwnd, FALSE);
      // A timer made disabled only keeps its interval, and WM_ENABLE starts it later from the user
      // word.
      if (!(WinQueryWindowULong(hwnd, QWL_STYLE) & WS_DISABLED)) WinStartTimer(0, hwnd, 1, interval);
      return 0;
    }
    case WM_ENABLE:
      if (mp1) WinStartTimer(0, hwnd, 1, WinQueryWindowULong(hwnd, QWL_USER));
      else WinStopTimer(0, hwnd, 1);
      return 0;
    case WM_TIMER: {
      // A tick goes to the owner, or to the parent if there is none. It carries the control's id
      // in the low half of the first parameter and the timer's window in the second, and it is
      // posted so that the timer does not wait for the receiver.
      HWND to = WinQueryWindow(hwnd, QW_OWNER);
      if (!to) to = WinQueryWindow(hwnd, QW_PARENT);
      WinPostMsg(to, GUI_TIMER, MPFROM2SHORT(WinQueryWindowUShort(hwnd, QWS_ID), 0), hwnd);
      return 0;
    }
    case WM_PAINT:
      return 0;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}
