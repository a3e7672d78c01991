#pragma once
// The Guidelines runtime's window binding: `_WINDOW` binds one window (bound by parent, id,
// class and procedure, loaded from its template, run modally, dismissed with a result,
// unloaded) or one of its controls (reached by id); state is read and set as numbered
// properties through the runtime's property messages, so a worker thread's call is
// answered by the window's own thread. Also the program's start and end, the command line,
// fonts, the event-nesting guard, worker threads with their thread-ended event, and the
// runtime's error boxes.
//
// A window file of the suite reads like this:
//
//   static const DLGTEMPLATE kTemplate{3027, "qdcommon_DLG_Cat", "Category", 0, 0, 182, 75,
//       0, FCF_TITLEBAR | FCF_SYSMENU, "8.Helv", {
//       {WC_STATIC, 3028, "Category:", 6, 56, 40, 8, SS_TEXT},
//       {WC_ENTRYFIELD, 3029, "", 50, 56, 120, 8, ES_READONLY},
//       {WC_BUTTON, DID_OK, "OK", 6, 4, 40, 14, BS_PUSHBUTTON | BS_DEFAULT}}};
//   static _WINDOW Dlg;
//   MRESULT DLG_CatProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
//     switch (msg) {
//       case GUI_CREATE: DLG_CatCreate(); return 0;
//       case WM_COMMAND: if (SHORT1FROMMP(mp1) == DID_OK) DLG_CatOKClick(); return 0;
//       default: return GuiDefFrameProc(h, msg, mp1, mp2);
//     }
//   }
//   ... Dlg.Set(nullptr, 3027, "Dialog", DLG_CatProc, module); Dlg.Load(owner);
//       Dlg.Control(3029)->SetText(name); short r = Dlg.Process(); Dlg.Unload();
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/gui/core/String.h"
#include "platform/pm/pmgpi.h"
#include "platform/pm/pmwin.h"

// ---- The runtime's own messages (WM_USER + 3 .. + 12) ----------------------------------
constexpr ULONG GUI_PROPERTY_GET = 0x1003;  // mp1 property number, mp2 GuiPropertyRequest*
constexpr ULONG GUI_PROPERTY_SET = 0x1004;
constexpr ULONG GUI_CREATE = 0x1005;        // the create event, sent inside _WINDOW::Load
constexpr ULONG GUI_SIZE = 0x1006;          // layout after a size change (GuiBroadcastMsg)
constexpr ULONG GUI_THREAD_ENDED = 0x1007;  // mp1 the Thread (Thread::FromMP), mp2 exit code
constexpr ULONG GUI_QUERY_WINDOW = 0x100A;  // answer: the window's _WINDOW*
constexpr ULONG GUI_QUERY_PARENT = 0x100B;  // answer: its parent's _WINDOW*
constexpr ULONG GUI_TIMER = 0x100C;         // mp1 MPFROM2SHORT(timer id, 0), mp2 the timer

// ---- Numbered properties ---------------------------------------------------------------
enum GuiProperty : int {
  kPropId = 1,
  kPropParent = 2,      // window handle
  kPropOwner = 3,       // window handle
  kPropX = 4,           // position and size in the parent, origin at the bottom left
  kPropY = 5,
  kPropWidth = 6,
  kPropHeight = 7,
  kPropEnabled = 8,
  kPropPointer = 9,     // the mouse pointer over the window: an SPTR_ number (SPTR_WAIT)
  kPropText = 10,
  kPropVisible = 11,
  kPropCheck = 12,      // check box and radio button: 0, 1, 2 (indeterminate)
  kPropSelection = 13,  // list and combo box: first selected index, -1 none; set selects
  kPropItemCount = 14,
  kPropTextLimit = 15,
  kPropReadOnly = 16,
  kPropValue = 21,      // scroll bar position
  kPropFont = 24,       // "size.face"
  kPropForeground = 25, // RGB
  kPropBackground = 26, // RGB
  kPropInterval = 29,   // timer interval in milliseconds
  kPropPressed = 30,    // two-state buttons: 1 pressed
  kPropSelStart = 31,   // entry field selection, byte offsets
  kPropSelEnd = 32,
};

struct GuiPropertyRequest {
  HWND target = 0;      // the window or control whose property it is
  bool isText = false;
  LONG value = 0;
  String text;
  bool handled = false; // set by the runtime's default frame processing
};

class _WINDOW {
 public:
  _WINDOW() = default;
  _WINDOW(_WINDOW* parent, USHORT id) { Set(parent, id, nullptr, nullptr); }
  ~_WINDOW();
  _WINDOW(const _WINDOW&) = delete;
  _WINDOW& operator=(const _WINDOW&) = delete;

  // Binding: parent (nullptr for the desktop), template id, class ("Frame", "Dialog" or a
  // registered class whose procedure is used when proc is nullptr), procedure, module of
  // the template (0: the program's own). A binding under a loaded parent names a control.
  void Set(_WINDOW* parent, USHORT id, const char* cls, PFNWP proc, HMODULE module = 0);
  // Makes the window from its template (menu, accelerators and icon of the same id), then
  // sends it the create event; shows it when the template says WS_VISIBLE. False when the
  // template is missing or the create event refused it (written to GUIDE.DBG).
  bool Load(_WINDOW* owner = nullptr);
  LONG Process();          // runs modally until Dismiss; loops nest
  void Dismiss(LONG code);
  void Unload();
  LONG Invoke(_WINDOW* owner = nullptr);  // Load, Process, Unload; -1 when it cannot load
  void Activate();

  HWND Handle() const;     // 0 while the window does not exist
  // The window was destroyed without Unload: its handle is forgotten, since the window
  // system gives the same handle to a later window.
  void Destroyed(HWND h);
  USHORT Id() const { return id_; }
  _WINDOW* Parent() const { return parent_; }
  _WINDOW* Control(USHORT id);       // binding of a child by id (kept by this binding)
  _WINDOW& operator[](USHORT id) { return *Control(id); }

  void GetClientRect(RECTL* r) const;
  RECTL GetClientRect() const;
  void GiveFocus();
  void SetColour(ULONG presParam, LONG rgb);
  MRESULT Send(ULONG msg, MPARAM mp1 = 0, MPARAM mp2 = 0) const;
  bool Post(ULONG msg, MPARAM mp1 = 0, MPARAM mp2 = 0) const;

  // Numbered properties (see GuiProperty), answered by the window's default processing.
  LONG GetProperty(int property) const;
  String GetPropertyText(int property) const;
  void SetProperty(int property, LONG value);
  void SetProperty(int property, const String& text);

  // The common properties by name.
  String GetText() const { return GetPropertyText(kPropText); }
  void SetText(const String& t) { SetProperty(kPropText, t); }
  bool IsVisible() const { return GetProperty(kPropVisible) != 0; }
  void Show(bool on = true) { SetProperty(kPropVisible, on ? 1 : 0); }
  void Hide() { Show(false); }
  bool IsEnabled() const { return GetProperty(kPropEnabled) != 0; }
  void Enable(bool on = true) { SetProperty(kPropEnabled, on ? 1 : 0); }
  void Disable() { Enable(false); }
  SHORT GetCheck() const { return static_cast<SHORT>(GetProperty(kPropCheck)); }
  void SetCheck(SHORT state) { SetProperty(kPropCheck, state); }

  // List and combo box items: a text and a long handle each. Indexes and counts are 32-bit:
  // a list passes 32,767 lines (a find of many hits), and LIT_NONE stays -1.
  LONG InsertItem(const String& text, LONG index = LIT_END);  // LIT_SORTASCENDING sorts
  LONG ItemCount() const;
  String GetItemText(LONG index) const;
  void SetItemText(LONG index, const String& text);
  LONG GetItemHandle(LONG index) const;
  void SetItemHandle(LONG index, LONG handle);
  LONG Selection(LONG after = LIT_FIRST) const;  // next selected index, LIT_NONE at the end
  void Select(LONG index, bool on = true);
  void DeselectAll();
  LONG DeleteItem(LONG index);   // items left
  void DeleteAll();
  LONG SearchItem(const String& text, USHORT flags = LSS_PREFIX, LONG start = LIT_FIRST) const;
  LONG TopIndex() const;
  void SetTopIndex(LONG index);

  // Entry fields.
  void SetLimit(SHORT bytes);
  void SetSelection(SHORT first, SHORT last);

 private:
  _WINDOW* parent_ = nullptr;
  USHORT id_ = 0;
  std::string cls_;
  PFNWP proc_ = nullptr;
  HMODULE module_ = 0;
  HWND hwnd_ = 0;          // a loaded top-level window
  bool control_ = false;   // bound to a child of parent_ by id
  std::map<USHORT, std::unique_ptr<_WINDOW>> controls_;
  HWND PropertyWindow() const;  // where the property messages go
};

// The runtime's null window (no handle) and the desktop.
_WINDOW* GuiNullWindow();
_WINDOW* GuiDesktopWindow();

// ---- Start and end of a program --------------------------------------------------------
void GuiInitApp(const char* name, const char* title);
HAB GuiAppInfo();
void GuiSaveCmdLine(int argc, char** argv);
HAB GuiInitWindows(HAB hab = 0);  // the window system, the bus, the runtime's classes
void GuiExitWindows();
// A library records its start step (and optionally an end step) when it is loaded; the
// program runs the start steps in GuiInitDLLs, before any window exists.
bool GuiRecordDLL(void (*init)(), void (*fini)() = nullptr);
void GuiInitDLLs();
void GuiExitDLLs();
// Ends the program's message loop; the program ends with the last code given (0 if none).
void GuiExitApp(int code);
int GuiExitCode();
// The command line: the program name counts; index == count gives the null String.
int GuiCmdLineCnt();
String GuiCmdLineArg(int index);

// ---- Window helpers --------------------------------------------------------------------
String GuiGetFont(_WINDOW* w);
void GuiSetFont(_WINDOW* w, const String& sizeDotFace);
// The runtime's tab and arrow navigation for WM_CHAR; TRUE when it took the key.
BOOL GuiTabbing(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Sends msg to every child of hwnd (the layout message after a size change).
void GuiBroadcastMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Fills the window's background (its background colour) in a paint's presentation space.
void GuiFillBackground(HWND hwnd, HPS hps);
void GuiFillBackground(HWND hwnd);  // inside WM_PAINT: begins and ends the paint itself
// The runtime's default frame processing: property messages, binding queries, then the
// dialog default.
MRESULT GuiDefFrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// The event-nesting guard: GuiEventLoop(msg) enters a level (FALSE when five are running:
// the caller gives the event default processing instead), GuiEventLoop(0) leaves one.
BOOL GuiEventLoop(ULONG msg);
int GuiEventDepth();
// The runtime's timer control: registered as "GUITIMER"; control data = interval in ms;
// it posts GUI_TIMER to its owner while it is enabled.
MRESULT GuiTimerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// The system's control classes always exist; these are kept for the programs' start-up.
inline BOOL GuiRegisterButton(HAB = 0) { return TRUE; }
inline BOOL GuiRegisterEntry(HAB = 0) { return TRUE; }
inline BOOL GuiRegisterListbox(HAB = 0) { return TRUE; }
inline BOOL GuiRegisterStatic(HAB = 0) { return TRUE; }
inline BOOL GuiRegisterCombobox(HAB = 0) { return TRUE; }
inline BOOL GuiRegisterScrollbar(HAB = 0) { return TRUE; }

// The runtime's error boxes: "Runtime Error" with text, and the main window's failure box
// ("The application main window could not be loaded.  See GUIDE.DBG for details." titled
// "Guidelines runtime error"). GuiDebugLog appends one line to GUIDE.DBG.
void GuiRuntimeError(const String& text);
void GuiMainWindowError();
void GuiDebugLog(const std::string& line);

// ---- Threads ---------------------------------------------------------------------------
class Thread {
 public:
  Thread() = default;  // the null thread
  bool IsNull() const { return id_ == 0; }
  explicit operator bool() const { return id_ != 0; }
  ULONG Id() const { return id_; }
  friend bool operator==(const Thread&, const Thread&) = default;
  MPARAM ToMP() const { return id_; }
  static Thread FromMP(MPARAM mp) { return Thread(static_cast<ULONG>(mp)); }
  static Thread Current();  // null on a thread the runtime did not start
  bool IsRunning() const;

  // The calling runtime thread waits until it is woken; a wake that came before the sleep
  // is kept, so it returns at once. Wake of a thread that is not sleeping is kept likewise.
  static void Sleep();
  void Wake() const;
  // Ends the calling runtime thread with an exit code (its thread-ended event carries it).
  [[noreturn]] static void Exit(int code);

 private:
  explicit Thread(ULONG id) : id_(id) {}
  ULONG id_ = 0;
  friend Thread GuiCreateThread(std::function<void()> fn, long arg, _WINDOW* owner);
};

// Starts fn on a runtime thread. At its end the runtime posts GUI_THREAD_ENDED with the
// thread and its exit code (0 when fn returned) to owner; a null owner gets no event.
Thread GuiCreateThread(std::function<void()> fn, long arg, _WINDOW* owner);
