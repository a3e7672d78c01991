#pragma once
// Window positions and mnemonics: windows reopen where the user left them (application
// "WinPos" of "qdhub.ini"), dialogs centre on their owners, and labels get "~" mnemonics
// that do not collide within one window.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/gui/core/String.h"
#include "platform/pm/pmtypes.h"

inline constexpr const char* kWinPosApp = "WinPos";
inline constexpr const char* kWinPosProfile = "qdhub.ini";

// "WinPos" value: x (4) | y (4) | width (4) | height (4), signed, low byte first. x and y are
// the lower-left corner in the parent's pixels, y counted upward. Other programs of the
// suite read and write the same keys, so the layout never changes.
struct WinPosValue {
  static constexpr std::size_t kSize = 16;
  std::int32_t x = 0, y = 0, width = 0, height = 0;
  std::array<std::byte, kSize> encode() const;
  // nullopt: another length, or a width of 0 or less (both count as nothing stored).
  static std::optional<WinPosValue> decode(std::span<const std::byte> in);
};

// Reads the stored value of a name; nullopt when nothing usable is stored or the profile
// cannot be opened.
std::optional<WinPosValue> WinPosRead(const String& name);
// Stores the value under the name (exactly 16 bytes); false when it cannot be written.
bool WinPosWrite(const String& name, const WinPosValue& value);

// Where WinRestorePos puts a window: the stored place when there is one that shows at least
// partly on the screen (the size too when asked), else centred on the screen at the size it
// is to have, and with nothing stored no larger than the screen less the frame around it
// (size then set). A place
// wholly off the screen (a screen since removed or made smaller) would open the window where
// nobody can see it.
struct WinPlacement {
  std::int32_t x = 0, y = 0, width = 0, height = 0;
  bool size = false;  // width and height are to be set too
};
// frameWidth and frameHeight: what the window system's frame adds around a window, both
// sides together (its borders, and its title bar in the height).
WinPlacement WinRestorePlacement(const std::optional<WinPosValue>& stored, std::int32_t width,
                                 std::int32_t height, std::int32_t screenWidth,
                                 std::int32_t screenHeight, bool restoreSize, std::int32_t frameWidth = 0,
                                 std::int32_t frameHeight = 0);

// Stores the frame's position and size under the name when it is in its normal state
// (neither minimized nor maximized); returns 0 whatever happened.
short WinSavePos(const String& name, HWND window);
// Moves the frame to the place stored under the name (and sizes it when restoreSize is
// non-zero); a window with nothing usable stored opens centred on the screen. Returns 0.
short WinRestorePos(const String& name, HWND window, short restoreSize);
// Centres the window on the anchor (0 or the desktop: on the screen), moved as far as it
// takes to lie inside the screen (a dialog over an owner near an edge); one larger than the
// screen keeps its lower left corner on it.
void WinCentreOn(HWND anchor, HWND window);

// Text number of the language module with "~" before its first character whose key (the
// lower-case form of an ASCII letter, else the character) is not yet in used; the key is
// appended to used. A text with no such character comes back unmarked, used unchanged.
String TildeIt(std::int32_t number, String* used);
// The same for a text already fetched.
String TildeText(const String& text, String* used);
