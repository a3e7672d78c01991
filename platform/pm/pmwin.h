#pragma once
// The window system the suite is written against, on Qt Widgets: windows with handles,
// classes and procedures, messages sent and posted, frames and dialogs from templates in
// dialog units (origin at the bottom left), the standard controls, menus, accelerators,
// message boxes, timers, focus, pointer and screen queries, the clipboard and help.
//
// Every call may be made from any thread: calls from a thread other than the GUI thread are
// carried to the GUI thread and waited for, so the Qt widgets only ever live on one thread.
// The GUI thread never waits for another thread.
//
// Values that the suite's windows rely on (WM_COMMAND 0x0020, BN_CLICKED 1, LN_SELECT 1,
// message box styles such as 0x4040, ...) are the system's; the rest are ours.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/dos/Module.h"  // HMODULE, DosLoadModule: resource module menus and icons
#include "platform/pm/pmtypes.h"

using HAB = ULONG;
using HMQ = ULONG;
using HPS = std::uintptr_t;    // a presentation space (drawing), see pmgpi.h
using HPOINTER = ULONG;
using HACCEL = ULONG;
using HBITMAP = ULONG;
using PSZ = char*;
using PCSZ = const char*;
using ERRORID = ULONG;
using PFNWP = MRESULT (*)(HWND, ULONG, MPARAM, MPARAM);

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

struct POINTL { LONG x = 0, y = 0; };
struct RECTL { LONG xLeft = 0, yBottom = 0, xRight = 0, yTop = 0; };  // right, top exclusive
struct SIZEL { LONG cx = 0, cy = 0; };

// Special window handles. The desktop stands for the screen; HWND_TOP/BOTTOM order windows.
constexpr HWND HWND_DESKTOP = 1;
constexpr HWND HWND_OBJECT = 2;
constexpr HWND HWND_TOP = 3;
constexpr HWND HWND_BOTTOM = 4;

// ---- Messages --------------------------------------------------------------------------
constexpr ULONG WM_NULL = 0x0000;
constexpr ULONG WM_CREATE = 0x0001;            // mp1 control data, mp2 CREATESTRUCT*
constexpr ULONG WM_DESTROY = 0x0002;
constexpr ULONG WM_ENABLE = 0x0004;            // mp1 TRUE enabled
constexpr ULONG WM_SHOW = 0x0005;              // mp1 TRUE shown
constexpr ULONG WM_MOVE = 0x0006;
constexpr ULONG WM_SIZE = 0x0007;              // mp1 old (cx, cy), mp2 new (cx, cy)
constexpr ULONG WM_ACTIVATE = 0x000D;          // mp1 TRUE becoming active, mp2 the window
constexpr ULONG WM_SETFOCUS = 0x000F;          // mp1 other window, mp2 TRUE gaining
constexpr ULONG WM_COMMAND = 0x0020;           // mp1 command id, mp2 MPFROM2SHORT(source, pointer)
constexpr ULONG WM_SYSCOMMAND = 0x0021;
constexpr ULONG WM_HELP = 0x0022;              // mp1 id of the focus control, mp2 as WM_COMMAND
constexpr ULONG WM_PAINT = 0x0023;
constexpr ULONG WM_TIMER = 0x0024;             // mp1 timer id
constexpr ULONG WM_CLOSE = 0x0029;
constexpr ULONG WM_QUIT = 0x002A;
constexpr ULONG WM_PRESPARAMCHANGED = 0x002F;  // mp1 the PP_ number
constexpr ULONG WM_CONTROL = 0x0030;           // mp1 MPFROM2SHORT(id, notify code), mp2 control data
constexpr ULONG WM_VSCROLL = 0x0031;           // mp1 scroll bar id, mp2 MPFROM2SHORT(pos, SB_ code)
constexpr ULONG WM_HSCROLL = 0x0032;
constexpr ULONG WM_INITMENU = 0x0033;          // mp1 submenu id, mp2 the menu window
constexpr ULONG WM_MENUSELECT = 0x0034;
constexpr ULONG WM_MENUEND = 0x0035;
constexpr ULONG WM_DRAWITEM = 0x0036;          // mp1 control id, mp2 OWNERITEM*; TRUE: drawn
constexpr ULONG WM_MEASUREITEM = 0x0037;       // mp1 control id, mp2 item index; result height
constexpr ULONG WM_INITDLG = 0x003B;
constexpr ULONG WM_FOCUSCHANGE = 0x0045;       // mp1 other window, mp2 MPFROM2SHORT(set, flags)
constexpr ULONG WM_TRANSLATEACCEL = 0x0047;    // mp1 QMSG*; TRUE: translated
constexpr ULONG WM_TRACKFRAME = 0x0048;
constexpr ULONG WM_WINDOWPOSCHANGED = 0x0055;  // mp1 SWP* (new), mp2 awp flags
constexpr ULONG WM_MOUSEMOVE = 0x0070;         // mp1 POINTS (x, y) in window coordinates
constexpr ULONG WM_BUTTON1DOWN = 0x0071;
constexpr ULONG WM_BUTTON1UP = 0x0072;
constexpr ULONG WM_BUTTON1DBLCLK = 0x0073;
constexpr ULONG WM_BUTTON2DOWN = 0x0074;
constexpr ULONG WM_BUTTON2UP = 0x0075;
constexpr ULONG WM_BUTTON2DBLCLK = 0x0076;
constexpr ULONG WM_CHAR = 0x007A;              // mp1 MAKELONG(KC_ flags, repeat|scan<<8), mp2 MAKELONG(char, VK_)
constexpr ULONG WM_BUTTON1CLICK = 0x0411;
constexpr ULONG WM_BUTTON2CLICK = 0x0414;
constexpr ULONG WM_BEGINDRAG = 0x0420;
constexpr ULONG WM_CONTEXTMENU = 0x0425;

// Help manager
constexpr ULONG HM_DISPLAY_HELP = 0x0222;   // mp1 panel number, mp2 HM_RESOURCEID (0)
constexpr ULONG HM_HELP_CONTENTS = 0x0223;
constexpr ULONG HM_RESOURCEID = 0;
constexpr SHORT HLPM_FRAME = -1;
constexpr SHORT HLPM_WINDOW = -2;
constexpr SHORT HLPM_MENU = -3;

// WM_COMMAND sources
constexpr USHORT CMDSRC_PUSHBUTTON = 1;
constexpr USHORT CMDSRC_MENU = 2;
constexpr USHORT CMDSRC_ACCELERATOR = 3;
constexpr USHORT CMDSRC_OTHER = 0;

// Dialog result ids
constexpr USHORT DID_OK = 1;
constexpr USHORT DID_CANCEL = 2;
constexpr USHORT DID_ERROR = 0xFFFF;

// Frame control ids
constexpr USHORT FID_SYSMENU = 0x8002;
constexpr USHORT FID_TITLEBAR = 0x8003;
constexpr USHORT FID_MENU = 0x8005;
constexpr USHORT FID_CLIENT = 0x8008;

// ---- Window styles ---------------------------------------------------------------------
constexpr ULONG WS_VISIBLE = 0x80000000;
constexpr ULONG WS_DISABLED = 0x40000000;
constexpr ULONG WS_CLIPCHILDREN = 0x20000000;
constexpr ULONG WS_GROUP = 0x00010000;
constexpr ULONG WS_TABSTOP = 0x00020000;

// Frame creation flags (a template's frame flags)
constexpr ULONG FCF_TITLEBAR = 0x0001;
constexpr ULONG FCF_SYSMENU = 0x0002;
constexpr ULONG FCF_MENU = 0x0004;
constexpr ULONG FCF_SIZEBORDER = 0x0008;
constexpr ULONG FCF_MINBUTTON = 0x0010;
constexpr ULONG FCF_MAXBUTTON = 0x0020;
constexpr ULONG FCF_MINMAX = 0x0030;
constexpr ULONG FCF_DLGBORDER = 0x0100;
constexpr ULONG FCF_BORDER = 0x0200;
constexpr ULONG FCF_TASKLIST = 0x0800;
constexpr ULONG FCF_ICON = 0x4000;
constexpr ULONG FCF_ACCELTABLE = 0x8000;

// Class styles
constexpr ULONG CS_MOVENOTIFY = 0x0001;
constexpr ULONG CS_SIZEREDRAW = 0x0004;
constexpr ULONG CS_SYNCPAINT = 0x02000000;

// Window classes of the system's controls
inline constexpr const char* WC_FRAME = "#1";
inline constexpr const char* WC_COMBOBOX = "#2";
inline constexpr const char* WC_BUTTON = "#3";
inline constexpr const char* WC_MENU = "#4";
inline constexpr const char* WC_STATIC = "#5";
inline constexpr const char* WC_ENTRYFIELD = "#6";
inline constexpr const char* WC_LISTBOX = "#7";
inline constexpr const char* WC_SCROLLBAR = "#8";
inline constexpr const char* WC_MLE = "#10";

// Buttons
constexpr ULONG BS_PUSHBUTTON = 0;
constexpr ULONG BS_CHECKBOX = 1;
constexpr ULONG BS_AUTOCHECKBOX = 2;
constexpr ULONG BS_RADIOBUTTON = 3;
constexpr ULONG BS_AUTORADIOBUTTON = 4;
constexpr ULONG BS_3STATE = 5;
constexpr ULONG BS_AUTO3STATE = 6;
constexpr ULONG BS_USERBUTTON = 7;
constexpr ULONG BS_PRIMARYSTYLES = 0x000F;
constexpr ULONG BS_HELP = 0x0100;
constexpr ULONG BS_DEFAULT = 0x0400;
constexpr ULONG BS_NOPOINTERFOCUS = 0x0800;
constexpr ULONG BM_CLICK = 0x0120;
constexpr ULONG BM_QUERYCHECKINDEX = 0x0121;
constexpr ULONG BM_QUERYCHECK = 0x0124;
constexpr ULONG BM_SETCHECK = 0x0125;   // mp1 0, 1 or 2 (indeterminate); result the old state
constexpr ULONG BM_SETDEFAULT = 0x0126;
constexpr USHORT BN_CLICKED = 1;
constexpr USHORT BN_DBLCLICKED = 2;

// Static texts, group boxes, icons, rectangles
constexpr ULONG SS_TEXT = 0x0001;
constexpr ULONG SS_GROUPBOX = 0x0002;
constexpr ULONG SS_ICON = 0x0003;
constexpr ULONG SS_BITMAP = 0x0004;
constexpr ULONG SS_FGNDRECT = 0x0005;
constexpr ULONG SS_HALFTONERECT = 0x0006;
constexpr ULONG SS_BKGNDRECT = 0x0007;
constexpr ULONG SS_FGNDFRAME = 0x0008;
constexpr ULONG SS_HALFTONEFRAME = 0x0009;
constexpr ULONG SS_BKGNDFRAME = 0x000A;
constexpr ULONG SS_SYSICON = 0x000B;
constexpr ULONG SS_AUTOSIZE = 0x0040;
constexpr ULONG SM_SETHANDLE = 0x0100;   // mp1 the icon (HPOINTER)
constexpr ULONG SM_QUERYHANDLE = 0x0101;

// Text alignment (static styles and WinDrawText)
constexpr ULONG DT_LEFT = 0x0000;
constexpr ULONG DT_QUERYEXTENT = 0x0002;
constexpr ULONG DT_UNDERSCORE = 0x0010;
constexpr ULONG DT_STRIKEOUT = 0x0020;
constexpr ULONG DT_TEXTATTRS = 0x0040;
constexpr ULONG DT_EXTERNALLEADING = 0x0080;
constexpr ULONG DT_CENTER = 0x0100;
constexpr ULONG DT_RIGHT = 0x0200;
constexpr ULONG DT_TOP = 0x0000;
constexpr ULONG DT_VCENTER = 0x0400;
constexpr ULONG DT_BOTTOM = 0x0800;
constexpr ULONG DT_HALFTONE = 0x1000;
constexpr ULONG DT_MNEMONIC = 0x2000;
constexpr ULONG DT_WORDBREAK = 0x4000;
constexpr ULONG DT_ERASERECT = 0x8000;

// Entry fields
constexpr ULONG ES_LEFT = 0x0000;
constexpr ULONG ES_CENTER = 0x0001;
constexpr ULONG ES_RIGHT = 0x0002;
constexpr ULONG ES_AUTOSCROLL = 0x0004;
constexpr ULONG ES_MARGIN = 0x0008;
constexpr ULONG ES_AUTOTAB = 0x0010;
constexpr ULONG ES_READONLY = 0x0020;
constexpr ULONG ES_COMMAND = 0x0040;
constexpr ULONG ES_UNREADABLE = 0x0080;
constexpr ULONG EM_QUERYCHANGED = 0x0140;
constexpr ULONG EM_QUERYSEL = 0x0141;      // result MAKELONG(first, last)
constexpr ULONG EM_SETSEL = 0x0142;        // mp1 MPFROM2SHORT(first, last)
constexpr ULONG EM_SETTEXTLIMIT = 0x0143;
constexpr ULONG EM_CUT = 0x0144;
constexpr ULONG EM_COPY = 0x0145;
constexpr ULONG EM_CLEAR = 0x0146;
constexpr ULONG EM_PASTE = 0x0147;
constexpr ULONG EM_QUERYREADONLY = 0x014A;
constexpr ULONG EM_SETREADONLY = 0x014B;
constexpr ULONG EM_QUERYTEXTLIMIT = 0x014D;
constexpr ULONG EM_SETALIGNMENT = 0x014E;  // ours: mp1 ES_LEFT, ES_CENTER or ES_RIGHT
constexpr USHORT EN_SETFOCUS = 1;
constexpr USHORT EN_KILLFOCUS = 2;
constexpr USHORT EN_CHANGE = 4;
constexpr USHORT EN_OVERFLOW = 0x20;

// Multi-line entry
constexpr ULONG MLS_WORDWRAP = 0x0001;
constexpr ULONG MLS_BORDER = 0x0002;
constexpr ULONG MLS_VSCROLL = 0x0004;
constexpr ULONG MLS_HSCROLL = 0x0008;
constexpr ULONG MLS_READONLY = 0x0010;
constexpr ULONG MLM_SETTEXTLIMIT = 0x01B0;
constexpr ULONG MLM_QUERYTEXTLIMIT = 0x01B1;
constexpr ULONG MLM_SETREADONLY = 0x01BA;
constexpr ULONG MLM_QUERYREADONLY = 0x01BB;
constexpr ULONG MLM_INSERT = 0x01BC;       // mp1 const char* at the cursor
constexpr ULONG MLM_QUERYTEXTLENGTH = 0x01BD;
constexpr ULONG MLM_SETSEL = 0x01BE;       // mp1 anchor, mp2 cursor (byte offsets)
constexpr ULONG MLM_DELETE = 0x01BF;       // mp1 start, mp2 count
constexpr USHORT MLN_CHANGE = 7;
constexpr USHORT MLN_SETFOCUS = 8;
constexpr USHORT MLN_KILLFOCUS = 9;

// List boxes (also taken by combo boxes)
constexpr ULONG LS_MULTIPLESEL = 0x0001;
constexpr ULONG LS_OWNERDRAW = 0x0002;
constexpr ULONG LS_NOADJUSTPOS = 0x0004;
constexpr ULONG LS_HORZSCROLL = 0x0008;
constexpr ULONG LS_EXTENDEDSEL = 0x0010;
constexpr ULONG LM_QUERYITEMCOUNT = 0x0160;
constexpr ULONG LM_INSERTITEM = 0x0161;        // mp1 index or LIT_END/LIT_SORT..., mp2 const char*; result index
constexpr ULONG LM_SETTOPINDEX = 0x0162;
constexpr ULONG LM_DELETEITEM = 0x0163;        // result items left
constexpr ULONG LM_SELECTITEM = 0x0164;        // mp1 index or LIT_NONE, mp2 TRUE select
constexpr ULONG LM_QUERYSELECTION = 0x0165;    // mp1 LIT_FIRST, LIT_CURSOR or an index to search after
constexpr ULONG LM_SETITEMTEXT = 0x0166;
constexpr ULONG LM_QUERYITEMTEXTLENGTH = 0x0167;
constexpr ULONG LM_QUERYITEMTEXT = 0x0168;     // mp1 MPFROM2SHORT(index, buffer size), mp2 char*
constexpr ULONG LM_SETITEMHANDLE = 0x0169;
constexpr ULONG LM_QUERYITEMHANDLE = 0x016A;
constexpr ULONG LM_SEARCHSTRING = 0x016B;      // mp1 MPFROM2SHORT(LSS_ flags, start index), mp2 const char*
constexpr ULONG LM_SETITEMHEIGHT = 0x016C;
constexpr ULONG LM_QUERYTOPINDEX = 0x016D;
constexpr ULONG LM_DELETEALL = 0x016E;
constexpr ULONG LM_SETITEMWIDTH = 0x0660;
constexpr SHORT LIT_CURSOR = -4;
constexpr SHORT LIT_ERROR = -3;
constexpr SHORT LIT_MEMERROR = -2;
constexpr SHORT LIT_NONE = -1;
constexpr SHORT LIT_FIRST = -1;
constexpr SHORT LIT_END = -1;
constexpr SHORT LIT_SORTASCENDING = -2;
constexpr SHORT LIT_SORTDESCENDING = -3;
// Many items in one call (a long list filled in batches is laid out once a batch, not once an
// item): mp1 LBOXINFO*, mp2 the items' texts (const char* const*). They go in one after the
// other from lItemIndex (an index, LIT_END, or LIT_SORTASCENDING/LIT_SORTDESCENDING for each
// at its sorted place), with the handles pulHandle gives (null: 0). Result: the number
// inserted; LIT_MEMERROR, inserting none, when the list cannot take them all.
constexpr ULONG LM_INSERTMULTITEMS = 0x0661;
struct LBOXINFO {
  LONG lItemIndex = LIT_END;
  ULONG ulItemCount = 0;
  const ULONG* pulHandle = nullptr;
  // The texts' lengths in bytes (none: each runs to its NUL), and what holds the texts: with
  // both, a list box inserting at an index keeps the holder until it is emptied and shows each
  // text where it lies, without a copy of its own (a list of tens of thousands of lines
  // filled at once); a text changed later is the list's own again.
  const ULONG* pulLength = nullptr;
  std::shared_ptr<const void> keep;
};
constexpr USHORT LSS_SUBSTRING = 0x0001;
constexpr USHORT LSS_PREFIX = 0x0002;
constexpr USHORT LSS_CASESENSITIVE = 0x0004;
constexpr USHORT LN_SELECT = 1;
constexpr USHORT LN_SETFOCUS = 2;
constexpr USHORT LN_KILLFOCUS = 3;
constexpr USHORT LN_SCROLL = 4;
constexpr USHORT LN_ENTER = 5;

// Combo boxes
constexpr ULONG CBS_SIMPLE = 0x0001;
constexpr ULONG CBS_DROPDOWN = 0x0002;
constexpr ULONG CBS_DROPDOWNLIST = 0x0004;
constexpr ULONG CBM_SHOWLIST = 0x0170;       // mp1 TRUE drop the list down
constexpr ULONG CBM_HILITE = 0x0171;
constexpr ULONG CBM_ISLISTSHOWING = 0x0172;
constexpr USHORT CBN_EFCHANGE = 1;
constexpr USHORT CBN_LBSELECT = 4;
constexpr USHORT CBN_SHOWLIST = 6;
constexpr USHORT CBN_ENTER = 7;

// Scroll bars
constexpr ULONG SBS_HORZ = 0x0000;
constexpr ULONG SBS_VERT = 0x0001;
constexpr ULONG SBM_SETSCROLLBAR = 0x01A0;   // mp1 position, mp2 MPFROM2SHORT(first, last)
constexpr ULONG SBM_SETPOS = 0x01A1;
constexpr ULONG SBM_QUERYPOS = 0x01A2;
constexpr ULONG SBM_QUERYRANGE = 0x01A3;     // result MAKELONG(first, last)
constexpr ULONG SBM_SETTHUMBSIZE = 0x01A6;
constexpr USHORT SB_LINEUP = 1;
constexpr USHORT SB_LINEDOWN = 2;
constexpr USHORT SB_LINELEFT = 1;
constexpr USHORT SB_LINERIGHT = 2;
constexpr USHORT SB_PAGEUP = 3;
constexpr USHORT SB_PAGEDOWN = 4;
constexpr USHORT SB_PAGELEFT = 3;
constexpr USHORT SB_PAGERIGHT = 4;
constexpr USHORT SB_SLIDERTRACK = 5;
constexpr USHORT SB_SLIDERPOSITION = 6;
constexpr USHORT SB_ENDSCROLL = 7;

// Owner drawing: WM_DRAWITEM's mp2. Clearing fsState and fsStateOld before returning FALSE
// keeps the control from drawing a highlight of its own; returning TRUE says "drawn".
struct OWNERITEM {
  HWND hwnd = 0;             // the control
  HPS hps = 0;               // where to draw (pmgpi.h), window coordinates of the control
  ULONG fsState = 0;         // TRUE when the item is selected
  ULONG fsAttribute = 0;
  ULONG fsStateOld = 0;
  ULONG fsAttributeOld = 0;
  RECTL rclItem;             // the item's rectangle in the control
  LONG idItem = 0;           // the item's index
  ULONG hItem = 0;           // the item's handle
};

// ---- Menus ---------------------------------------------------------------------------
constexpr USHORT MIT_END = 0xFFFF;
constexpr USHORT MIT_NONE = 0xFFFF;
constexpr USHORT MIT_ERROR = 0xFFFF;
constexpr USHORT MIS_TEXT = 0x0001;
constexpr USHORT MIS_SEPARATOR = 0x0004;
constexpr USHORT MIS_SUBMENU = 0x0010;
constexpr USHORT MIA_NODISMISS = 0x0020;
constexpr USHORT MIA_FRAMED = 0x1000;
constexpr USHORT MIA_CHECKED = 0x2000;
constexpr USHORT MIA_DISABLED = 0x4000;
constexpr USHORT MIA_HILITED = 0x8000;
constexpr ULONG MM_INSERTITEM = 0x0180;       // mp1 MENUITEM*, mp2 const char* text; result position
constexpr ULONG MM_DELETEITEM = 0x0181;       // mp1 MPFROM2SHORT(id, TRUE: search submenus)
constexpr ULONG MM_QUERYITEM = 0x0182;        // mp1 MPFROM2SHORT(id, search), mp2 MENUITEM*
constexpr ULONG MM_QUERYITEMCOUNT = 0x0184;
constexpr ULONG MM_REMOVEITEM = 0x0188;
constexpr ULONG MM_QUERYITEMTEXT = 0x018B;    // mp1 MPFROM2SHORT(id, buffer size), mp2 char*
constexpr ULONG MM_SETITEMTEXT = 0x018E;      // mp1 id, mp2 const char*
constexpr ULONG MM_ITEMPOSITIONFROMID = 0x018F;
constexpr ULONG MM_ITEMIDFROMPOSITION = 0x0190;
constexpr ULONG MM_QUERYITEMATTR = 0x0191;    // mp1 MPFROM2SHORT(id, search), mp2 attribute mask
constexpr ULONG MM_SETITEMATTR = 0x0192;      // mp1 MPFROM2SHORT(id, search), mp2 MPFROM2SHORT(mask, value)
constexpr ULONG MM_ISITEMVALID = 0x0193;
constexpr ULONG MM_QUERYDEFAULTITEMID = 0x0431;
constexpr ULONG MM_SETDEFAULTITEMID = 0x0432;

struct MENUITEM {
  SHORT iPosition = MIT_END;
  USHORT afStyle = MIS_TEXT;
  USHORT afAttribute = 0;
  USHORT id = 0;
  HWND hwndSubMenu = 0;
  ULONG hItem = 0;
};

constexpr ULONG PU_POSITIONONITEM = 0x0001;
constexpr ULONG PU_HCONSTRAIN = 0x0002;
constexpr ULONG PU_VCONSTRAIN = 0x0004;
constexpr ULONG PU_NONE = 0x0000;
constexpr ULONG PU_MOUSEBUTTON1DOWN = 0x0008;
constexpr ULONG PU_SELECTITEM = 0x0040;
constexpr ULONG PU_MOUSEBUTTON1 = 0x0080;
constexpr ULONG PU_MOUSEBUTTON2 = 0x0100;
constexpr ULONG PU_KEYBOARD = 0x0200;

// ---- Keys ---------------------------------------------------------------------------
constexpr USHORT KC_CHAR = 0x0001;
constexpr USHORT KC_VIRTUALKEY = 0x0002;
constexpr USHORT KC_SCANCODE = 0x0004;
constexpr USHORT KC_SHIFT = 0x0008;
constexpr USHORT KC_CTRL = 0x0010;
constexpr USHORT KC_ALT = 0x0020;
constexpr USHORT KC_KEYUP = 0x0040;
constexpr USHORT KC_PREVDOWN = 0x0080;

constexpr USHORT VK_BUTTON1 = 0x01;
constexpr USHORT VK_BUTTON2 = 0x02;
constexpr USHORT VK_BACKSPACE = 0x05;
constexpr USHORT VK_TAB = 0x06;
constexpr USHORT VK_BACKTAB = 0x07;
constexpr USHORT VK_NEWLINE = 0x08;
constexpr USHORT VK_SHIFT = 0x09;
constexpr USHORT VK_CTRL = 0x0A;
constexpr USHORT VK_ALT = 0x0B;
constexpr USHORT VK_ESC = 0x0F;
constexpr USHORT VK_SPACE = 0x10;
constexpr USHORT VK_PAGEUP = 0x11;
constexpr USHORT VK_PAGEDOWN = 0x12;
constexpr USHORT VK_END = 0x13;
constexpr USHORT VK_HOME = 0x14;
constexpr USHORT VK_LEFT = 0x15;
constexpr USHORT VK_UP = 0x16;
constexpr USHORT VK_RIGHT = 0x17;
constexpr USHORT VK_DOWN = 0x18;
constexpr USHORT VK_INSERT = 0x1A;
constexpr USHORT VK_DELETE = 0x1B;
constexpr USHORT VK_ENTER = 0x1E;
constexpr USHORT VK_F1 = 0x20;
constexpr USHORT VK_F2 = 0x21;
constexpr USHORT VK_F3 = 0x22;
constexpr USHORT VK_F4 = 0x23;
constexpr USHORT VK_F5 = 0x24;
constexpr USHORT VK_F6 = 0x25;
constexpr USHORT VK_F7 = 0x26;
constexpr USHORT VK_F8 = 0x27;
constexpr USHORT VK_F9 = 0x28;
constexpr USHORT VK_F10 = 0x29;
constexpr USHORT VK_F11 = 0x2A;
constexpr USHORT VK_F12 = 0x2B;
constexpr USHORT VK_ENDDRAG = 0x40;

// Accelerator tables
constexpr USHORT AF_CHAR = 0x0001;
constexpr USHORT AF_VIRTUALKEY = 0x0002;
constexpr USHORT AF_SHIFT = 0x0008;
constexpr USHORT AF_CONTROL = 0x0010;
constexpr USHORT AF_ALT = 0x0020;

// ---- Message boxes -------------------------------------------------------------------
constexpr ULONG MB_OK = 0x0000;
constexpr ULONG MB_OKCANCEL = 0x0001;
constexpr ULONG MB_RETRYCANCEL = 0x0002;
constexpr ULONG MB_ABORTRETRYIGNORE = 0x0003;
constexpr ULONG MB_YESNO = 0x0004;
constexpr ULONG MB_YESNOCANCEL = 0x0005;
constexpr ULONG MB_CANCEL = 0x0006;
constexpr ULONG MB_ENTER = 0x0007;
constexpr ULONG MB_ENTERCANCEL = 0x0008;
constexpr ULONG MB_NOICON = 0x0000;
constexpr ULONG MB_ICONQUESTION = 0x0010;
constexpr ULONG MB_QUERY = 0x0010;
constexpr ULONG MB_WARNING = 0x0020;
constexpr ULONG MB_ICONEXCLAMATION = 0x0020;
constexpr ULONG MB_INFORMATION = 0x0030;
constexpr ULONG MB_ICONASTERISK = 0x0030;
constexpr ULONG MB_ERROR = 0x0040;
constexpr ULONG MB_ICONHAND = 0x0040;
constexpr ULONG MB_DEFBUTTON1 = 0x0000;
constexpr ULONG MB_DEFBUTTON2 = 0x0100;
constexpr ULONG MB_DEFBUTTON3 = 0x0200;
constexpr ULONG MB_APPLMODAL = 0x0000;
constexpr ULONG MB_SYSTEMMODAL = 0x1000;
constexpr ULONG MB_HELP = 0x2000;
constexpr ULONG MB_MOVEABLE = 0x4000;
constexpr USHORT MBID_OK = 1;
constexpr USHORT MBID_CANCEL = 2;
constexpr USHORT MBID_ABORT = 3;
constexpr USHORT MBID_RETRY = 4;
constexpr USHORT MBID_IGNORE = 5;
constexpr USHORT MBID_YES = 6;
constexpr USHORT MBID_NO = 7;
constexpr USHORT MBID_HELP = 8;
constexpr USHORT MBID_ENTER = 9;
constexpr USHORT MBID_ERROR = 0xFFFF;

// ---- Window positions ----------------------------------------------------------------
constexpr ULONG SWP_SIZE = 0x0001;
constexpr ULONG SWP_MOVE = 0x0002;
constexpr ULONG SWP_ZORDER = 0x0004;
constexpr ULONG SWP_SHOW = 0x0008;
constexpr ULONG SWP_HIDE = 0x0010;
constexpr ULONG SWP_ACTIVATE = 0x0080;
constexpr ULONG SWP_DEACTIVATE = 0x0100;
constexpr ULONG SWP_MAXIMIZE = 0x0800;
constexpr ULONG SWP_MINIMIZE = 0x0400;
constexpr ULONG SWP_RESTORE = 0x1000;

struct SWP {
  ULONG fl = 0;     // SWP_ flags; WinQueryWindowPos gives SWP_MINIMIZE/MAXIMIZE when so
  LONG cy = 0, cx = 0, y = 0, x = 0;  // x, y: lower left corner in the parent's coordinates
  HWND hwndInsertBehind = 0;
  HWND hwnd = 0;
};

// WinQueryWindow
constexpr LONG QW_NEXT = 0;
constexpr LONG QW_PREV = 1;
constexpr LONG QW_TOP = 2;
constexpr LONG QW_BOTTOM = 3;
constexpr LONG QW_OWNER = 4;
constexpr LONG QW_PARENT = 5;

// Window words: QWL_USER and the class's own words at byte offsets 0, 4, 8, ...
constexpr LONG QWL_USER = -4;
constexpr LONG QWS_ID = -1;
constexpr LONG QWL_STYLE = -2;

// System values
constexpr LONG SV_CXSCREEN = 20;
constexpr LONG SV_CYSCREEN = 21;
constexpr LONG SV_CXICON = 38;
constexpr LONG SV_CYICON = 39;
constexpr LONG SV_CXPOINTER = 40;
constexpr LONG SV_CYPOINTER = 41;
constexpr LONG SV_CYTITLEBAR = 30;
constexpr LONG SV_CYMENU = 34;
constexpr LONG SV_CXVSCROLL = 6;
constexpr LONG SV_CYHSCROLL = 9;

// System pointers
constexpr LONG SPTR_ARROW = 1;
constexpr LONG SPTR_TEXT = 2;
constexpr LONG SPTR_WAIT = 3;
constexpr LONG SPTR_SIZE = 4;
constexpr LONG SPTR_MOVE = 5;
constexpr LONG SPTR_SIZEWE = 8;   // west-east sizing arrow
constexpr LONG SPTR_ICONINFORMATION = 10;
constexpr LONG SPTR_ICONERROR = 11;
constexpr LONG SPTR_ICONQUESTION = 12;  // templates name the question mark as system icon 12
constexpr LONG SPTR_ICONWARNING = 13;
constexpr LONG SPTR_FILE = 19;
constexpr LONG SPTR_MULTFILE = 21;

// Presentation parameters (colours are RGB longs 0xRRGGBB; the font is "size.face")
constexpr ULONG PP_FOREGROUNDCOLOR = 1;
constexpr ULONG PP_BACKGROUNDCOLOR = 3;
constexpr ULONG PP_HILITEFOREGROUNDCOLOR = 5;
constexpr ULONG PP_HILITEBACKGROUNDCOLOR = 7;
constexpr ULONG PP_DISABLEDFOREGROUNDCOLOR = 9;
constexpr ULONG PP_BORDERCOLOR = 13;
constexpr ULONG PP_FONTNAMESIZE = 15;
constexpr ULONG QPF_NOINHERIT = 0x0001;

// Hooks
constexpr LONG HK_HELP = 5;
using PFNHELPHOOK = BOOL (*)(HAB hab, SHORT mode, SHORT topic, SHORT subtopic, RECTL* position);

// ---- Templates in dialog units (origin at the bottom left of the parent) ---------------
// A window file keeps its templates as tables; the library's start-up registers them under
// its module handle. Dialog units: x = average character width / 4, y = character height / 8
// of the template's font.
struct DLGITEM {
  const char* cls;       // WC_BUTTON, WC_ENTRYFIELD, ..., or a registered class name
  USHORT id;
  const char* text;
  SHORT x, y, cx, cy;
  ULONG style = 0;       // WS_ and class styles; an item is visible unless it has WS_HIDE
  const char* font = nullptr;  // presentation parameter font "size.face", or none
  ULONG ctlData = 0;           // e.g. the interval of a timer control in milliseconds
};
// Ours: a template item that starts hidden (state holders, windows shown later).
constexpr ULONG WS_HIDE = 0x08000000;

struct DLGTEMPLATE {
  USHORT id;
  const char* cls;       // the client's class ("qdcommon_DLG_ProdInfo"), or nullptr
  const char* title;
  SHORT x, y, cx, cy;    // the window (client and menu bar), in dialog units
  ULONG style;           // WS_VISIBLE, WS_DISABLED
  ULONG frameFlags;      // FCF_ flags: title bar, system menu, sizing border, menu, ...
  const char* font;      // "size.face", nullptr for "8.Helv"
  std::vector<DLGITEM> items;
};

// A menu template: the same item type as the resource module's (dos::MenuItem).
struct MENUTEMPLATE {
  USHORT id;
  std::vector<dos::MenuItem> items;
};

struct ACCEL {
  USHORT fs;   // AF_CHAR or AF_VIRTUALKEY, with AF_SHIFT, AF_CONTROL, AF_ALT
  USHORT key;  // the character or the VK_ code
  USHORT cmd;
};
struct ACCELTEMPLATE {
  USHORT id;
  std::vector<ACCEL> accels;
};

// Module handles of the libraries (and the program, 0) under which templates are kept.
// The same name gives the same handle. Distinct from the handles of DosLoadModule.
HMODULE WinModuleHandle(const char* libraryName);
void WinRegisterDlgTemplate(HMODULE module, const DLGTEMPLATE& tmpl);
void WinRegisterMenuTemplate(HMODULE module, const MENUTEMPLATE& tmpl);
void WinRegisterAccelTemplate(HMODULE module, const ACCELTEMPLATE& tmpl);
// Icon id of a module: a PNG (or any image Qt reads) file's bytes.
void WinRegisterIcon(HMODULE module, ULONG id, const std::string& imageBytes);

// ---- Anchor block and queue ------------------------------------------------------------
// WinInitialize makes the Qt application when there is none and marks the calling thread
// as the GUI thread. Other threads get an anchor block too (they have no Qt widgets).
HAB WinInitialize(ULONG options);
BOOL WinTerminate(HAB hab);
HMQ WinCreateMsgQueue(HAB hab, LONG size);
BOOL WinDestroyMsgQueue(HMQ hmq);
HMQ WinQueryQueueHmq();  // the calling thread's queue (ours)
// Ours: takes the mutex for the calling thread. On the GUI thread the wait goes on serving
// the calls other threads carry to it (the holder may be waiting for one), never user input,
// so a worker holding the mutex and sending to a window cannot deadlock the GUI thread.
void WinLockServing(std::recursive_mutex& mutex);
// Ours: on the GUI thread, goes on handling events (user input too) while waiting() holds, at
// most timeoutMs; each round waits for events up to 50 ms.
void WinDispatchWhile(const std::function<bool()>& waiting, ULONG timeoutMs);

// ---- Classes, windows, messages --------------------------------------------------------
BOOL WinRegisterClass(HAB hab, PCSZ className, PFNWP proc, ULONG classStyle, ULONG cbWindowData);
// A plain window of a registered class (or a control class) inside parent (HWND_DESKTOP:
// top level). x, y in the parent's coordinates with the origin at its bottom left.
HWND WinCreateWindow(HWND parent, PCSZ cls, PCSZ text, ULONG style, LONG x, LONG y, LONG cx,
                     LONG cy, HWND owner, HWND insertBehind, ULONG id, void* ctlData,
                     void* presParams);
BOOL WinDestroyWindow(HWND hwnd);
BOOL WinIsWindow(HAB hab, HWND hwnd);
// This program's window hwnd as one window: a number never given to another window of the
// process, 0 for no window of this program. A handle kept for later tells by it whether it
// still names the window it was found for, where the number may have come back for another.
std::uint64_t WinWindowSerial(HWND hwnd);
PFNWP WinSubclassWindow(HWND hwnd, PFNWP proc);  // returns the previous procedure

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG id, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT WinDefDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Runs the program's message loop until WM_QUIT (for programs that do not use _WINDOW).
void WinRunMessageLoop();

HWND WinWindowFromID(HWND parent, ULONG id);
HWND WinQueryWindow(HWND hwnd, LONG cmd);
USHORT WinQueryWindowUShort(HWND hwnd, LONG index);  // QWS_ID
ULONG WinQueryWindowULong(HWND hwnd, LONG index);
BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG value);
void* WinQueryWindowPtr(HWND hwnd, LONG index);
BOOL WinSetWindowPtr(HWND hwnd, LONG index, void* p);
BOOL WinSetOwner(HWND hwnd, HWND owner);
BOOL WinSetParent(HWND hwnd, HWND parent, BOOL redraw);
PFNWP WinQueryWindowProc(HWND hwnd);
std::string WinQueryClassName(HWND hwnd);

BOOL WinSetWindowText(HWND hwnd, PCSZ text);
LONG WinQueryWindowText(HWND hwnd, LONG bufferLength, char* buffer);
LONG WinQueryWindowTextLength(HWND hwnd);
std::string WinQueryWindowString(HWND hwnd);  // the whole text
BOOL WinSetDlgItemText(HWND dlg, ULONG id, PCSZ text);
LONG WinQueryDlgItemText(HWND dlg, ULONG id, LONG bufferLength, char* buffer);
BOOL WinSetDlgItemShort(HWND dlg, ULONG id, USHORT value, BOOL isSigned);
BOOL WinQueryDlgItemShort(HWND dlg, ULONG id, SHORT* result, BOOL isSigned);

BOOL WinSetWindowPos(HWND hwnd, HWND insertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl);
BOOL WinQueryWindowPos(HWND hwnd, SWP* swp);
BOOL WinQueryWindowRect(HWND hwnd, RECTL* rect);  // (0, 0, cx, cy)
BOOL WinMapWindowPoints(HWND from, HWND to, POINTL* points, LONG count);
BOOL WinShowWindow(HWND hwnd, BOOL show);
BOOL WinIsWindowVisible(HWND hwnd);
BOOL WinEnableWindow(HWND hwnd, BOOL enable);
BOOL WinIsWindowEnabled(HWND hwnd);
BOOL WinEnableWindowUpdate(HWND hwnd, BOOL enable);
BOOL WinInvalidateRect(HWND hwnd, const RECTL* rect, BOOL children);
BOOL WinUpdateWindow(HWND hwnd);
BOOL WinSetActiveWindow(HWND desktop, HWND hwnd);
HWND WinQueryActiveWindow(HWND desktop);
BOOL WinSetFocus(HWND desktop, HWND hwnd);
HWND WinQueryFocus(HWND desktop);
BOOL WinEnableControl(HWND dlg, ULONG id, BOOL enable);

// Presentation parameters: PP_FONTNAMESIZE takes "size.face"; colours an RGB ULONG.
BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG size, const void* value);
ULONG WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, ULONG* found, ULONG size, void* value,
                        ULONG options);
BOOL WinRemovePresParam(HWND hwnd, ULONG id);

// ---- Frames and dialogs --------------------------------------------------------------
// Loads template id of module as a top-level window (parent HWND_DESKTOP) or a child,
// with the menu, accelerator table and icon of the same id when the module has them.
// Sends WM_INITDLG (mp2 createParams) before it returns; 0 when there is no such template.
HWND WinLoadDlg(HWND parent, HWND owner, PFNWP proc, HMODULE module, ULONG id, void* createParams);
// Runs a modal loop for the dialog until WinDismissDlg; returns its result. Loops nest.
// The same for a frame window: no dialog keys (Esc is not Cancel, Enter presses nothing),
// and a close request that reaches the default processing ends the program's loop.
HWND WinLoadFrame(HWND parent, HWND owner, PFNWP proc, HMODULE module, ULONG id, void* createParams);
ULONG WinProcessDlg(HWND hwndDlg);
BOOL WinDismissDlg(HWND hwndDlg, ULONG result);
ULONG WinDlgBox(HWND parent, HWND owner, PFNWP proc, HMODULE module, ULONG id, void* createParams);
// Pixel size of dialog units for a font ("size.face"; nullptr: the default font).
SIZEL WinDialogUnitsToPixels(const char* font, LONG cxUnits, LONG cyUnits);

// ---- Controls (beyond their messages) --------------------------------------------------
LONG WinQueryLboxCount(HWND hwnd);
LONG WinInsertLboxItem(HWND hwnd, LONG index, PCSZ text);
LONG WinQueryLboxSelectedItem(HWND hwnd);
LONG WinQueryLboxItemText(HWND hwnd, LONG index, char* buffer, LONG bufferLength);
std::string WinQueryLboxItemString(HWND hwnd, LONG index);
BOOL WinCheckButton(HWND dlg, ULONG id, USHORT state);
USHORT WinQueryButtonCheckstate(HWND dlg, ULONG id);

// ---- Menus and accelerators ------------------------------------------------------------
// A menu window from a template: a registered one of module, else menu id of a resource
// module loaded with DosLoadModule. 0 when there is none.
HWND WinLoadMenu(HWND owner, HMODULE module, ULONG id);
// Shows a popup menu at (x, y) of parent; the command goes to owner as WM_COMMAND.
BOOL WinPopupMenu(HWND parent, HWND owner, HWND menu, LONG x, LONG y, LONG idItem, ULONG flags);
HACCEL WinLoadAccelTable(HAB hab, HMODULE module, ULONG id);
BOOL WinSetAccelTable(HAB hab, HACCEL accel, HWND frame);
BOOL WinDestroyAccelTable(HACCEL accel);

// ---- Message boxes -------------------------------------------------------------------
// Modal box owned by owner (0: the desktop); title nullptr gives "Error". The window id
// names the help panel that its Help button shows. Returns an MBID_ value.
ULONG WinMessageBox(HWND parent, HWND owner, PCSZ text, PCSZ title, ULONG id, ULONG style);

// ---- Timers, pointer, screen, clipboard, keys -------------------------------------------
ULONG WinStartTimer(HAB hab, HWND hwnd, ULONG id, ULONG milliseconds);  // WM_TIMER to hwnd
BOOL WinStopTimer(HAB hab, HWND hwnd, ULONG id);
BOOL WinQueryPointerPos(HWND desktop, POINTL* pt);  // screen coordinates, origin bottom left
HPOINTER WinQuerySysPointer(HWND desktop, LONG id, BOOL copy);
BOOL WinSetPointer(HWND desktop, HPOINTER pointer);  // SPTR_WAIT shows the wait pointer
HPOINTER WinQueryPointer(HWND desktop);
// Ours: the pointer shown while the mouse is over hwnd and its children (0: the usual one),
// and the one set (0 when none).
BOOL WinSetWindowPointer(HWND hwnd, HPOINTER pointer);
HPOINTER WinQueryWindowPointer(HWND hwnd);
// Ours: a short text (UTF-8) shown beside the window while the pointer rests on it, so that
// a button showing only a picture says what it does; null or "" takes it away. The text
// set, "" when none.
BOOL WinSetWindowHint(HWND hwnd, PCSZ text);
std::string WinQueryWindowHint(HWND hwnd);
LONG WinQuerySysValue(HWND desktop, LONG index);
// The screen's free area (not taken by panels) in desktop coordinates, origin at the bottom
// left. Ours for a top-level window (a frame): the part of it that the window's own
// rectangle may take so that the frame the window manager draws round it (title bar,
// borders) stays inside too; a window that grows sizes itself by it.
BOOL WinQueryDesktopWorkArea(HWND hwnd, RECTL* area);
LONG WinGetKeyState(HWND desktop, LONG vk);  // 0x8000 bit set while the key is down
BOOL WinAlarm(HWND desktop, ULONG style);
// Clipboard text (UTF-8).
BOOL WinSetClipboardText(const std::string& text);
std::string WinQueryClipboardText();
// Icons: of a module (resource module or registered), or from an image file.
HPOINTER WinLoadPointer(HWND desktop, HMODULE module, ULONG id);
HPOINTER WinLoadFileIcon(PCSZ fileName, BOOL priv);
BOOL WinFreeFileIcon(HPOINTER ptr);
BOOL WinDestroyPointer(HPOINTER ptr);

// ---- Hooks and help ------------------------------------------------------------------
// The help hook chain: the newest hook is asked first; a hook that returns TRUE ends it.
BOOL WinSetHook(HAB hab, HMQ hmq, LONG hookType, PFNHELPHOOK hook, HMODULE module);
BOOL WinReleaseHook(HAB hab, HMQ hmq, LONG hookType, PFNHELPHOOK hook, HMODULE module);

struct HELPINIT {
  const char* helpWindowTitle = nullptr;
  const char* helpLibraryName = nullptr;  // kept for messages; panels come from help/<n>.html
  ULONG helpTableId = 0;
  HMODULE helpTableModule = 0;
};
// One help instance per program: a window that takes HM_DISPLAY_HELP (mp1 the panel) and
// shows that panel in the help window, from "help/<panel>.html" of the installation
// directory (the current directory); a missing panel says so.
HWND WinCreateHelpInstance(HAB hab, const HELPINIT* init);
BOOL WinDestroyHelpInstance(HWND hwndHelp);
BOOL WinAssociateHelpInstance(HWND hwndHelp, HWND frame);
HWND WinQueryHelpInstance(HWND hwnd);

// ---- The message bus between programs ------------------------------------------------
// Joins the bus (handles unique across the user's programs, messages to their windows);
// without it every window is local to the program. Call before the first window.
BOOL WinStartBus(PCSZ programName);
void WinStopBus();
// The procedure a class was registered with (nullptr when none).
PFNWP WinQueryClassProc(PCSZ className);
// The task list of the user's programs (through the bus; without it, this program's own).
// Titles are cut to 63 bytes; the list is in the order the entries were added.
struct SWITCHENTRY {
  ULONG entry = 0;
  HWND hwnd = 0;
  int pid = 0;
  std::string title;
};
ULONG WinAddSwitchEntry(HWND hwnd, PCSZ title);  // 0 on failure
BOOL WinChangeSwitchEntry(ULONG entry, PCSZ title);
BOOL WinRemoveSwitchEntry(ULONG entry);
std::vector<SWITCHENTRY> WinQuerySwitchList();
// Ours: a title as the task list keeps it (63 bytes, never cut inside a UTF-8 character), so
// that a lookup by a longer title compares what the entry can hold.
std::string WinSwitchTitle(PCSZ title);

// ---- Errors ---------------------------------------------------------------------------
ERRORID WinGetLastError(HAB hab);
