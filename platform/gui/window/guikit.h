#pragma once
// The Guidelines kit's controls beyond the system's: the picture button, tool bar, status
// bar with its fields, gauge, colour wheel, and the kit's spin button, value set and
// container (the window system's rich controls, answering the kit's numbered properties);
// the standard file dialog and the font enumeration.
//
// Each class is registered under the name the kit gives it ("GUIPICBUTTON", ...) when the
// runtime's windows start (GuiInitWindows), and again by the Register calls the libraries
// make at their start; templates name the classes as their items' class.
//
// Numbered properties (GUI_PROPERTY_GET/SET sent to the control, GuiPropertyRequest):
//   colour wheel: 17 the colour (RGB), 18 red, 19 green, 20 blue (0..255); setting is silent;
//   gauge: 18 the position (0..100);
//   picture button: 30 pressed (two-state buttons), as BM_SETCHECK / BM_QUERYCHECK;
//   container: 28 the record count;
//   spin button: 21 the value.
#include <vector>

#include "platform/gui/core/String.h"
#include "platform/gui/window/Window.h"
#include "platform/pm/pmrich.h"

inline constexpr const char* GUI_PICBUTTON = "GUIPICBUTTON";
inline constexpr const char* GUI_TOOLBAR = "GUITOOLBAR";
inline constexpr const char* GUI_STATUSBAR = "GUISTATUSBAR";
inline constexpr const char* GUI_STATUSFIELD = "GUISTATUSFIELD";
inline constexpr const char* GUI_GAUGE = "GUIGAUGE";
inline constexpr const char* GUI_COLORWHEEL = "GUICOLORWHEEL";
inline constexpr const char* GUI_SPINBUTTON = "GUISPINBUTTON";
inline constexpr const char* GUI_VALUESET = "GUIVALUESET";
inline constexpr const char* GUI_CONTAINER = "GUICONTAINER";

constexpr int kPropColour = 17;      // colour wheel: RGB
constexpr int kPropRed = 18;
constexpr int kPropGreen = 19;
constexpr int kPropBlue = 20;
constexpr int kPropGaugePos = 18;    // gauge: 0..100
constexpr int kPropRecordCount = 28; // container

// Picture button. Styles: two-state (stays pressed until clicked again); the caption is the
// window text, the image an icon given by PBM_SETIMAGE (an HPOINTER) or the template's
// control data (an icon id of the program's module).
constexpr ULONG PBS_TWOSTATE = 0x0001;
constexpr ULONG PBS_NOPOINTERFOCUS = 0x0002;
constexpr USHORT PBN_CLICKED = 0;       // WM_CONTROL codes
constexpr USHORT PBN_POINTEROVER = 4;   // the pointer came over the button (for its hint)
constexpr ULONG PBM_SETIMAGE = 0x1040;  // mp1 HPOINTER
constexpr int kPropPicRaised = 17;      // picture button: 1 draws its picture one pixel up, raised
// Owner drawing: before each phase of its painting the button sends its owner WM_DRAWITEM
// (mp2 OWNERITEM*, idItem the phase); an answer of TRUE means the owner drew that phase, and
// the button leaves it out.
constexpr LONG PBD_BACKGROUND = 1;
constexpr LONG PBD_IMAGE = 2;
constexpr LONG PBD_TEXT = 3;
constexpr LONG PBD_FOCUSFRAME = 7;

// Tool bar: stays along the top of its parent at the parent's width (a column: down the left
// edge at its height) and lays its buttons out in the order they were made, each keeping its
// size, the first as far from the start as it was placed; hidden buttons take no room.
constexpr ULONG TBS_VERTICAL = 0x0001;      // a column in place of a row
constexpr ULONG TBM_ADDSEPARATOR = 0x1045;  // a gap after the buttons made so far
constexpr ULONG TBM_ARRANGE = 0x1046;       // lay out now (the bar also does so by itself, soon after each change)

// Gauge
constexpr ULONG GAM_SETPOS = 0x1041;    // mp1 0..100
constexpr ULONG GAM_QUERYPOS = 0x1042;

// Colour wheel
constexpr ULONG CWM_SETRGB = 0x1043;    // mp1 RGB; no notification
constexpr ULONG CWM_QUERYRGB = 0x1044;
constexpr USHORT CWN_RELEASED = 1;      // mp2 the colour (RGB)
constexpr USHORT CWN_TRACKING = 2;      // while pressed or dragged; mp2 the colour

// Registration (TRUE when registered). GuiInitWindows registers them all.
BOOL GuiRegisterKitClasses(HAB hab = 0);
BOOL GuiRegisterSpinButton(HAB hab = 0);
BOOL GuiRegisterValueSet(HAB hab = 0);
BOOL GuiRegisterPicButton(HAB hab = 0);
BOOL GuiRegisterContainer(HAB hab = 0);
BOOL GuiRegisterColorWheel(HAB hab = 0);
BOOL GuiRegisterStatusBar(HAB hab = 0);  // with its fields
BOOL GuiRegisterToolBar(HAB hab = 0);
BOOL GuiRegisterGauge(HAB hab = 0);

// Spin buttons through their binding.
void GuiSpinSetLimits(_WINDOW* spin, LONG lower, LONG upper);
void GuiSpinSetValue(_WINDOW* spin, LONG value);
LONG GuiSpinValue(_WINDOW* spin);
void GuiSpinSetItems(_WINDOW* spin, const std::vector<String>& texts);  // a spin over texts

// The standard file dialog: the chosen file's full path, or the null String on cancel.
// initial: a file name or pattern ("*.CSV") to start with; a relative one is taken in the
// current directory.
// Folder: an existing directory is chosen (initial: the directory to start in).
enum class GuiFileMode { Open, SaveAs, Folder };
String GuiFileDialog(_WINDOW* owner, const String& title, const String& initial, GuiFileMode mode);
// Headless answers (tests): the next dialog returns this (the null String: cancel). Without a
// queued answer a headless dialog is cancelled at once.
void GuiTestQueueFileDialog(const String& answer);
// The initial name the latest file dialog was given (tests).
String GuiTestLastFileDialogStart();
void GuiTestDropFileDialogAnswers();  // those no dialog took (between tests)

// The fonts the system offers, each as a font text "size.face" (faces in ascending order,
// each with its sizes ascending).
int GuiFontCount();
String GuiEnumFonts(int index);  // null String when out of range
