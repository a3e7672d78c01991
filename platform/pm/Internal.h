#pragma once
// What the window layer's files share: the table of windows, the GUI-thread executor and
// the routing of Qt events into window messages. Not for the suite's code.
#include <QEvent>
#include <QFont>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/pm/pmwin.h"

class QEventLoop;
class QMenuBar;

namespace pm::detail {

// ---- GUI thread ------------------------------------------------------------------------
bool OnGuiThread();
void EnsureApplication();
// Runs fn on the GUI thread and waits for it (directly when called on the GUI thread).
void RunOnGui(const std::function<void()>& fn);
template <class F>
auto OnGui(F&& f) -> decltype(f()) {
  if (OnGuiThread()) return f();
  using R = decltype(f());
  if constexpr (std::is_void_v<R>) {
    RunOnGui([&] { f(); });
  } else {
    R r{};
    RunOnGui([&] { r = f(); });
    return r;
  }
}
// The body of a public call: carried to the GUI thread when made elsewhere.
#define PM_GUI(...) return ::pm::detail::OnGui([&]() __VA_ARGS__)

// ---- Windows ---------------------------------------------------------------------------
enum class Kind { Plain, Frame, Control, Menu, HelpInstance };

struct Made;
struct Wnd;
struct ClassInfo {
  std::string name;
  PFNWP proc = nullptr;
  ULONG style = 0;
  ULONG cbWindowData = 0;
  Made (*make)(Wnd&, QWidget*) = nullptr;  // the system's controls
};

struct Control;  // behaviour of a standard control (Controls.h)

struct Wnd {
  HWND hwnd = 0;
  Kind kind = Kind::Plain;
  std::string cls;
  PFNWP proc = nullptr;       // current (possibly subclassed) procedure
  HWND parent = HWND_DESKTOP;
  HWND owner = 0;
  USHORT id = 0;
  ULONG style = 0;
  std::string text;
  std::vector<std::uintptr_t> words;  // QWL_USER at [0], the class words after it
  QPointer<QWidget> widget;  // the window on screen
  QPointer<QWidget> inner;   // where its children live (the client area of a frame)
  std::unique_ptr<Control> control;
  std::map<ULONG, ULONG> colours;  // PP_ colours
  std::string font;                // "size.face" set on this window, or empty
  bool destroying = false;
  bool fromBus = false;            // the handle came from the message bus
  // Frames and dialogs
  bool dialog = false;      // dialog keys (Esc, Enter) and dismiss on OK/Cancel by default
  bool dismissed = false;
  ULONG result = 0;
  int loops = 0;            // modal loops running for this window
  std::vector<QEventLoop*> loopStack;
  HWND menu = 0;            // FID_MENU
  HACCEL accel = 0;
  HWND helpInstance = 0;
  bool updatesEnabled = true;
};

Wnd* Find(HWND hwnd);                  // GUI thread only
HWND HandleOf(const QWidget* w);       // the window a widget stands for (walks up), 0 none
HWND NewHandle(bool* fromBus);         // bus handle when the bus runs, else a local one
void ReleaseHandle(Wnd& w);
Wnd& AddWindow(std::unique_ptr<Wnd> w);
void RemoveWindow(HWND hwnd);
std::vector<HWND> ChildrenOf(HWND parent);  // in creation order
const ClassInfo* FindClass(const std::string& name);
MRESULT Dispatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);  // GUI thread, local window
QWidget* ParentWidget(HWND parent);    // the inner widget of parent, nullptr for the desktop
int ParentHeight(HWND parent);         // height of the parent's inner area (screen height for the desktop)
// Children keep their distance from the bottom left of a window that changes size, as
// windows with the origin at the bottom left do (from its resize event, or nullptr when it
// was sized while hidden).
void KeepChildrenAtBottom(QWidget* self, const class QResizeEvent* e);
// Converts a rectangle with the origin at the bottom left of the parent to Qt geometry.
QRect ToQt(HWND parent, LONG x, LONG y, LONG cx, LONG cy);
// Sets a window's geometry (from ToQt) and remembers its distance from the parent's bottom.
void PlaceFromBottom(QWidget* q, HWND parent, const QRect& g);

// ---- Fonts and colours -----------------------------------------------------------------
QFont FontFromName(const std::string& sizeDotFace);
// Tests only: every proportional face under family (and points, 0 keeps the size).
void SetFaceOverride(const std::string& family, int points);
// The pixels of one dialog unit of a font, unrounded.
struct DialogUnit {
  double x = 0, y = 0;
};
DialogUnit DialogUnitOf(const std::string& sizeDotFace);

std::string InheritedFont(HWND hwnd);  // this window's font or the nearest parent's
QColor ColourFromRgb(ULONG rgb);
void ApplyPresentation(Wnd& w);        // font and colours onto the widget

// ---- Event routing ---------------------------------------------------------------------
// Turns a Qt event of a window's widget into its message. The message goes through the
// window's procedure; when it reaches the default procedure, the widget's own (Qt)
// handling runs. Returns the result for QWidget::event.
// roles: kRouteInput (keys, mouse, paint, focus) and kRouteFrame (close, geometry, activation).
constexpr int kRouteInput = 1, kRouteFrame = 2, kRouteAll = 3;
bool Route(HWND hwnd, QWidget* self, QEvent* e, const std::function<bool(QEvent*)>& base,
           int roles = kRouteAll);
// Inside the default procedure: runs the widget's own handling of the message in flight
// for hwnd (when msg is that message); false when there is none.
bool RunDefaultOfPending(HWND hwnd, ULONG msg, bool* handled);
// Key translation used by routing and by tests (synthetic keys).
void KeyToMessage(const QKeyEvent* k, MPARAM* mp1, MPARAM* mp2);
QKeyEvent* MessageToKey(MPARAM mp1, MPARAM mp2);  // new event, caller owns

template <class Base>
class Routed : public Base {
 public:
  using Base::Base;
  HWND hwnd = 0;
  int roles = kRouteAll;
 protected:
  bool event(QEvent* e) override {
    return Route(hwnd, this, e, [this](QEvent* ev) { return Base::event(ev); }, roles);
  }
};

// ---- Focus among controls (Focus.cpp) -------------------------------------------------
// The siblings of a control's group: from the control with WS_GROUP before it (or the first
// child) up to the next control with WS_GROUP, in creation order.
std::vector<HWND> GroupOf(HWND child);
// Tab (forward) or Shift+Tab from the focused control to the next tab stop of its window;
// false when the focus is in no window of ours.
bool MoveTab(bool forward);
// The first tab stop among a window's children, 0 when it has none.
HWND FirstTabStop(HWND parent);
// An arrow key on a radio button or check box: the next (previous) one of its group.
bool MoveInGroup(HWND from, bool forward);
// A press of the mouse button at a point of the screen, delivered as the window system
// delivers it: the widget there takes the focus as a click gives it (the first one up from it
// that takes a click's focus), then hears of the press. For a press that a closing popup
// took, so that it goes on where the user made it; false when no widget of ours is there.
bool PressAt(QPoint global, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

// ---- Dialog machinery used by the runtime too ------------------------------------------
struct DlgTemplateData;  // Templates.cpp
HWND CreateFromTemplate(HWND parent, HWND owner, PFNWP proc, HMODULE module, ULONG id,
                        void* createParams, bool sendInitDlg);
bool TemplateExists(HMODULE module, ULONG id);
// Shows a top-level window; a dialog (one with an owner, or shown while a dialog runs) above
// the window it belongs to and inside the screen.
void ShowTopLevel(Wnd& w);
// A frame's menu bar and client area laid out at its size now: a hidden frame hears of a new
// size only once shown, and its client rectangle would be the old one until then.
void FrameLayoutNow(QWidget* top);
// What ShowTopLevel does before a hidden top-level window is shown, for other ways of showing.
void PlaceTopLevel(Wnd& w);
// Moves a top-level window so that its frame lies inside the screen's free area.
void KeepInsideScreen(QWidget* q);
// The screen in Qt's coordinates (top down), and the part of it windows may take (not taken
// by panels) for a window on it (null: the primary screen). Every conversion between the
// suite's bottom-up coordinates and Qt's goes by ScreenRect's height, so that a test's
// screen of another size (pmtest::SimulateScreen) is one screen throughout.
QRect ScreenRect();
QRect ScreenFreeArea(const QWidget* on = nullptr);
// True while a test's screen stands in for the real one; the window manager's frame is then
// one of its own (SimulatedFrame): a title bar 24 pixels high and borders of 4.
bool ScreenSimulated();
QMargins SimulatedFrame();
// What the window manager's frame adds around a top-level window (title bar, borders): its
// own once shown, else another shown window's, else none.
QMargins FrameOf(const QWidget* q);
// Makes a top-level window the transient of the window it belongs above (its owner's, or the
// running dialog): the window manager keeps it above that one and lets it take input.
void KeepAboveOwner(const Wnd& w);
void ActivateWidget(QWidget* top);  // raise and activate (at once on the headless platform)
// The window asked to be active that the window manager has not made so yet (else nullptr).
QWidget* ActivationPending();
// Where the focus is, as the program set it: in the window asked to be active while the
// window manager has not made it so yet, so a focus set is seen at once, as on the desktop
// the suite comes from.
QWidget* FocusWidgetNow();
void ClickDefaultButton(HWND dlg);
// Presses the enabled, visible default button among window's children (a push button or a
// kit's picture button with BS_DEFAULT); false when it has none.
bool PressDefaultButton(HWND window);

// ---- Menus, accelerators, help, test hooks ---------------------------------------------
HWND CreateMenuBar(HWND frame, HMODULE module, ULONG id);
bool TranslateAccel(HWND frame, const QKeyEvent* k);  // posts the command when a key matches
void HelpRequest(HWND active, USHORT focusId);        // F1 / WM_HELP reaching a top level
bool CallHelpHooks(SHORT mode, SHORT topic, SHORT subtopic);
void NotifyModalLoopStarted(HWND dlg);                 // test answers
bool TakeMessageBoxAnswer(ULONG* answer);              // test answers
bool TestMode();
// Around a mouse move's message: the pointer that the window set meanwhile becomes the
// pointer shown over its widget.
void PointerMoveBegin();
void PointerMoveEnd(QWidget* self);
LONG PointerShownOver(const QWidget* self);  // SPTR_ number, SPTR_ARROW for the default

// ---- Shared between the files of the layer ---------------------------------------------
HWND CreateWindowOf(HWND parent, const std::string& cls, const std::string& text, ULONG style,
                    LONG x, LONG y, LONG cx, LONG cy, HWND owner, ULONG id, void* ctlData,
                    const char* font);
void RegisterControlClasses();
void RegisterClassInfo(const ClassInfo& ci);
std::vector<HWND> AllWindows();
void StartRemoteDrive();  // RemoteDrive.cpp: a test's channel from another process, when asked for
void PostToGui(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void WakeForBus();
bool QuitRequested();
void ClearQuit();
void QuitAll();
inline std::vector<QEventLoop*> g_mainLoops;
// While a key goes up from a child to its owner (WinDefWindowProc); a modal loop starts
// afresh.
inline thread_local int g_keyPassingUp = 0;
void WinStopAllTimers(HWND hwnd);
void DeferDelete(std::unique_ptr<Control> c, QWidget* widget);  // freed with the widget
bool DeliverSyntheticKey(Wnd& w, MPARAM mp1, MPARAM mp2);
bool TranslateAccelMsg(HWND frame, QMSG* qmsg);
HWND TopLevel(HWND hwnd);
std::string QtText(const std::string& tildeText);
const MENUTEMPLATE* FindMenuTemplate(HMODULE module, ULONG id);
const ACCELTEMPLATE* FindAccelTemplate(HMODULE module, ULONG id);
const std::string* FindIconBytes(HMODULE module, ULONG id);
bool IsLibraryModule(HMODULE module);  // a handle of WinModuleHandle, not of DosLoadModule
void SetAccelFor(HWND frame, HACCEL accel);
// Drawing (pmgpi.h) onto a painter that Qt hands us (a paint event, an item delegate):
// coordinates with the origin at the bottom left of an area of the given height.
HPS MakePainterPS(class QPainter* painter, int height, const QFont& font, bool owned);
void FreePainterPS(HPS hps);
// The paint event in flight for hwnd, if any: WinBeginPaint draws there.
QWidget* PaintTarget(HWND hwnd);
// True when area (q's coordinates) lies wholly in what a window around q is painting now:
// q is painted after it in this pass.
bool PaintedInThisPass(const QWidget* q, const QRect& area);
// A line a worker appends at the end of a list box (LM_INSERTITEM, LIT_END), taken without a
// trip to the window thread: false when hwnd is no list box of this program or the list is
// full (the message then goes as any other); *index the line's index.
bool AppendFromWorker(HWND hwnd, const char* text, LONG* index);
// A worker's LM_SETITEMTEXT of a line it appended that the list has not taken yet: the kept
// text is replaced, without a trip; false when the line is in the list already.
bool SetTextFromWorker(HWND hwnd, LONG index, const char* text);
// Byte offsets of UTF-8 text and character positions of its QString.
int ByteToChar(const QString& s, int byteOffset);
int CharToByte(const QString& s, int charIndex);  // "~" mnemonic to Qt's "&"

}  // namespace pm::detail
