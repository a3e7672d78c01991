#pragma once
// What tests use to drive windows as a user would, headless: answers for message boxes and
// modal dialogs queued in advance, keys and clicks sent to a control by id, menu choices,
// pictures of windows, and what the help window and message boxes showed.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/pm/pmwin.h"

class QImage;
class QWidget;

namespace pmtest {

// In test mode a message box with no queued answer returns its default button at once
// (and is recorded), so that no test hangs on a box nobody answers.
void EnableTestMode(bool on = true);

// The next message box returns this answer (MBID_YES, MBID_NO, ...). MBID_HELP presses
// Help first (the box's panel is shown) and takes the next answer after it.
void QueueMessageBoxAnswer(USHORT mbid);
struct MessageBoxRecord {
  std::string text, title;
  ULONG id = 0, style = 0;
  HWND owner = 0;
  USHORT answer = 0;
};
std::vector<MessageBoxRecord> MessageBoxes();  // every box shown, oldest first
void ClearMessageBoxes();

// The next modal loop that starts (WinProcessDlg, _WINDOW::Process) runs action inside it,
// with the dialog's handle, once it is running: click its buttons, type into it, ...
void QueueDialogAction(std::function<void(HWND dialog)> action);

// Answers queued and not yet taken. Every test ends with none: the test support drops what
// is left after each test and fails the test that left it, so no answer reaches the next.
struct QueuedAnswers {
  std::size_t messageBoxes = 0;   // QueueMessageBoxAnswer
  std::size_t dialogActions = 0;  // QueueDialogAction
};
QueuedAnswers PendingAnswers();
QueuedAnswers DropQueuedAnswers();  // what was dropped

// Input by control id, through Qt's own event handling (so procedures see it as typed). A key
// for the control holding the keyboard while a popup is open (its dropped list) goes to the
// popup, as a user's would; for another control the popup closes first, as a click there
// closes it.
bool Click(HWND dialog, USHORT id);                        // a button, as a mouse click
bool SendKey(HWND dialog, USHORT id, USHORT vk, USHORT modifiers = 0);  // KC_SHIFT/CTRL/ALT
bool SendChar(HWND dialog, USHORT id, char ch, USHORT modifiers = 0);
bool TypeText(HWND dialog, USHORT id, const std::string& text);
// The mouse moves over a window, no button held (x, y from its top left, as Qt places them).
bool MoveMouse(HWND window, int x, int y);
// The system pointer (SPTR_...) shown while the mouse is over the window.
LONG PointerOver(HWND window);
bool ClickItem(HWND dialog, USHORT id, int index, bool doubleClick = false);  // a list item
// The button pressed and let go at the middle of a control as the window system delivers
// it on the screen: to the open popup (a dropped list) first, which may close and pass it
// on, else to the widget under the point, which takes the focus as a click gives it.
bool ClickOnScreen(HWND dialog, USHORT id);
// Whether the user's clicks and keys reach the window (its frame): false while a modal window
// that is neither it nor one of its owners holds them, as the window system blocks them.
bool TakesInput(HWND window);
// Whether the window (its frame) stands above the window owning it in the window system's
// order: the system keeps it so (its transient parent is the owner's frame).
bool KeptAboveOwner(HWND window);
bool ChooseMenuItem(HWND frameOrMenu, USHORT command);     // a menu bar or popup item
// A click on the item at position index of the frame's menu bar, as the mouse gives it: its
// menu drops (an item without one gives its command).
bool ClickMenuBar(HWND frame, int index);

// Modifier keys held down (KC_SHIFT, KC_CTRL, KC_ALT; 0 lets them go), as WinGetKeyState
// reports them: a click "with Ctrl down" headless, where there is no keyboard to ask.
void HoldKeys(USHORT modifiers);

// Keys typed as a user types them: to whatever window has the focus now.
bool TypeKey(USHORT vk, USHORT modifiers = 0);
bool TypeChar(char ch, USHORT modifiers = 0);

// Every dialog template registered in this process (by the libraries' start-up, by the
// program), in order of module handle and id.
struct TemplateEntry {
  HMODULE module = 0;
  std::string moduleName;  // the library name given to WinModuleHandle, "" for the program
  ULONG id = 0;
  std::string title;
};
std::vector<TemplateEntry> DialogTemplates();

// What a control shows of its text (static texts, group box titles, push buttons, check
// boxes, radio buttons, the values of spin buttons and the texts of entry fields): the text
// as drawn, the pixels it needs across and down in its font, and the room its rectangle
// gives it there.
struct ShownText {
  HWND hwnd = 0;
  USHORT id = 0;
  std::string kind;  // "text", "group box", "button", "check box", "radio button", "spin button", "entry field"
  std::string text;
  int width = 0, room = 0;
  int height = 0, roomHeight = 0;
};
// The window's own text and every descendant's, in creation order (hidden ones left out).
std::vector<ShownText> ShownTexts(HWND window);

// Puts every proportional face of the windows made from now on under family at points
// (0: the size each font names); an empty family goes back to the desktop's face.
void SetFaceOverride(const std::string& family, int points = 0);

// Lets queued work run (posted messages, timers) for at least ms milliseconds, or until
// done() says so (then returns true); WaitFor sleeps between its looks at done() (woken by
// the window thread's next event, or a millisecond on), never holding a processor.
void ProcessEvents(int ms = 0);
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000);
// Until the window last asked to be active is so (a window manager grants it later; at once
// headless), or timeoutMs passes: true when it is. What gaining and losing the focus
// does within a window happens only once it is active.
bool AwaitActivation(int timeoutMs = 5000);

// What another process's test may ask of this program over the remote drive (off unless
// QD_REMOTE_DRIVE names a private directory, see RemoteDrive.cpp): a named query answered
// with lines of text, for what a window draws itself and no control holds as text.
using RemoteQuery = std::function<std::string(const std::vector<std::string>& args)>;
void RegisterRemoteQuery(const std::string& name, RemoteQuery query);

// A picture of the window as it is drawn now; SaveGrab writes it as a PNG.
QImage Grab(HWND hwnd);
bool SaveGrab(HWND hwnd, const std::string& path);

// The Qt widget that stands for a window (for a look at what Qt shows).
QWidget* WidgetOf(HWND hwnd);

// A screen of width by height pixels, all of it free, that the window system reports and
// places windows on from now on, in place of the real one (0 by 0: the real one again), with
// a window manager's frame round each top-level window as a desktop draws it (a title bar
// 24 pixels high, borders of 4), known before the window shows.
void SimulateScreen(int width, int height);
// How the window's frame (its top-level window with the title bar and borders the window
// manager draws) lies outside the screen's free area, as "\"Link Errors\": 12 pixels below
// the bottom (...)"; empty when it lies inside or is not shown. Window 0: every shown
// top-level window of the program, one line each.
std::string OutsideFreeArea(HWND window);

// The help window: the last panel asked for, and its text as shown (0 / "" when none).
ULONG LastHelpPanel();
std::string HelpText();

}  // namespace pmtest
