// The calculator window Frame1 (template 3000): keypad, memory indicator, the paper tape
// (owner-drawn list 3024), menu bar 3000 and the keyboard. The arithmetic behind the keys is
// the engine's (Engine.cpp).
#include "calculator/Window.h"

#include "calculator/Tape.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>

#include "common/Amounts.h"
#include "common/Common.h"
#include "common/WinPos.h"
#include "platform/gui/window/guikit.h"
#include "platform/pm/pmgpi.h"
#include "platform/pm/pmwin.h"
#include "shared/amounts/National.h"
#include "shared/profile/Profile.h"
#include "store/ErrorLog.h"
#include "store/Frame.h"
#include "store/LanguageText.h"

namespace {

// The labels the tape button and the backspace and division keys show (the system font's
// arrows and division sign of the code page the keys were drawn in).
constexpr const char* kUpArrow = "\xE2\x96\xB2";    // ▲ the tape is at its normal height
constexpr const char* kDownArrow = "\xE2\x96\xBC";  // ▼ the tape is enlarged
constexpr const char* kLeftArrow = "\xE2\x86\x90";  // ←
constexpr const char* kDivideLabel = "\xC3\xB7";    // ÷

// The keys' face is the system's fixed-pitch face of a 14-pixel cell, which is about 10
// points: at 14 points the digits would stand taller than their keys.
constexpr const char* kKeyFont = "10.System VIO";
constexpr const char* kMemFont = "10.Helv";
constexpr const char* kDefaultTapeFont = "10.Helv";
// BS_NOPOINTERFOCUS keeps a mouse click from moving the focus onto the key, so the control that
// had the keyboard keeps it while keys are clicked.
constexpr ULONG kKeyStyle = BS_PUSHBUTTON | BS_NOPOINTERFOCUS;
constexpr ULONG kOperatorColour = 0x0000FF, kOperatorBack = 0xCCCCCC;

// Positions in dialog units from the bottom left (x, y, width, height).
const DLGTEMPLATE kFrame1Template = {
    kCalcFrame, kCalcClientClass, "Calculator", 304, 72, 119, 154, 0,
    FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_MINBUTTON | FCF_DLGBORDER | FCF_ICON | FCF_ACCELTABLE, nullptr,
    {
        {WC_BUTTON, kKeyEquals, "=", 68, 3, 18, 19, kKeyStyle | WS_TABSTOP, kKeyFont},
        {WC_STATIC, kMemIndicator, "", 89, 55, 18, 12, SS_TEXT | DT_CENTER | DT_VCENTER, kMemFont},
        {WC_BUTTON, kKey7, "7", 6, 42, 18, 12, kKeyStyle, kKeyFont},
        {WC_BUTTON, kKey8, "8", 27, 42, 18, 12, kKeyStyle, kKeyFont},
        {WC_BUTTON, kKey9, "9", 47, 42, 18, 12, kKeyStyle, kKeyFont},
        {WC_BUTTON, kKeyTimes, "x", 47, 55, 18, 12, kKeyStyle, kKeyFont},
        {WC_BUTTON, kKeyDivide, kDivideLabel, 27, 55, 18, 12, kKeyStyle, kKeyFont},
        {WC_BUTTON, kKey4, "4", 6, 29, 18, 12, kKeyStyle, kKeyFont},
        {WC_BUTTON, kKey5, "5", 27, 29, 18, 12, kKeyStyle, kKeyFont},
        {WC_BUTTON, kKey6, "6", 47, 29, 18, 12, kKeyStyle, kKeyFont},
        {WC_BUTTON, kKeyMinus, "-", 68, 42, 18, 12, kKeyStyle, kKeyFont},
        {WC_BUTTON, kKeyMemory, "M", 89, 29, 18, 12, kKeyStyle, kMemFont},
        {WC_BUTTON, kKey1, "1", 6, 16, 18, 12, kKeyStyle, kKeyFont},
        {WC_BUTTON, kKeyPercent, "%", 89, 42, 18, 12, kKeyStyle, kKeyFont},
        {WC_BUTTON, kKey2, "2", 27, 16, 18, 12, kKeyStyle, kKeyFont},
        {WC_BUTTON, kKey3, "3", 47, 16, 18, 12, kKeyStyle, kKeyFont},
        {WC_BUTTON, kKeyPlus, "+", 68, 22, 18, 19, kKeyStyle, kKeyFont},
        {WC_BUTTON, kKeyMemMinus, "M-", 89, 16, 18, 12, kKeyStyle, kMemFont},
        {WC_BUTTON, kKey0, "0", 6, 3, 39, 12, kKeyStyle, kKeyFont},
        {WC_BUTTON, kKeyPoint, ".", 47, 3, 18, 12, kKeyStyle, kKeyFont},
        {WC_BUTTON, kKeyMemPlus, "M+", 89, 3, 18, 12, kKeyStyle, kMemFont},
        {WC_BUTTON, kKeyBack, kLeftArrow, 68, 55, 18, 12, kKeyStyle, kKeyFont},
        {GUI_PICBUTTON, kKeyOff, "", 6, 55, 18, 12, PBS_NOPOINTERFOCUS, kMemFont},
        {WC_LISTBOX, kTape, "", 5, 81, 108, 60, LS_OWNERDRAW | WS_TABSTOP, kDefaultTapeFont},
        {WC_BUTTON, kKeyTape, kUpArrow, 5, 69, 108, 11, BS_PUSHBUTTON | BS_NOPOINTERFOCUS | WS_TABSTOP,
         "9.System Monospaced"},
    }};

using MI = dos::MenuItem;
// These English texts stand until SetMenuLabels replaces them by id with those of the language
// module. The shortcut after each tab is text for the eye; the key itself works through
// Frame1Accels, so a changed shortcut must be changed in all three places.
const MENUTEMPLATE kFrame1Menu = {
    kCalcFrame,
    {
        {kMenuOptions, "Opt~ions", MIS_SUBMENU, 0, {
            {kMenuFinancial, "~Financial mode\tAlt+F", MIS_TEXT, 0, {}},
            {0, "", MIS_SEPARATOR, 0, {}},
            {kMenuCopy, "C~opy\tCtrl+Ins", MIS_TEXT, 0, {}},
            {kMenuPaste, "~Paste\tShift+Ins", MIS_TEXT, 0, {}},
            {0, "", MIS_SEPARATOR, 0, {}},
            {kMenuMemPlus, "Memory ~plus\tCtrl+=", MIS_TEXT, 0, {}},
            {kMenuMemMinus, "Memory ~minus\tCtrl+-", MIS_TEXT, 0, {}}}},
        {kMenuTape, "T~ape", MIS_SUBMENU, 0, {
            {kMenuClear, "~Clear\tCtrl+C", MIS_TEXT, 0, {}},
            {kMenuRecall, "~Recall\tCtrl+R", MIS_TEXT, 0, {}},
            {kMenuSaveNow, "S~ave now\tCtrl+S", MIS_TEXT, 0, {}},
            {0, "", MIS_SEPARATOR, 0, {}},
            {kMenuSaveOnExit, "Save on e~xit", MIS_TEXT, 0, {}},
            {0, "", MIS_SEPARATOR, 0, {}},
            {kMenuPrint, "~Print...\tCtrl+P", MIS_TEXT, 0, {}}}},
        {kMenuHelp, "~Help", MIS_TEXT, 0, {}},
    }};

ACCELTEMPLATE Frame1Accels() {
  ACCELTEMPLATE t{kCalcFrame, {}};
  // AF_CHAR entries compare the character itself, so each letter is entered in both cases and
  // works with Shift or Caps Lock too. The letter passed must be lower case: 'f' (102) - 'a' (97)
  // + 'A' (65) gives 70, which is 'F'.
  auto letter = [&t](USHORT fs, char c, USHORT cmd) {
    t.accels.push_back({fs, static_cast<USHORT>(c), cmd});
    t.accels.push_back({fs, static_cast<USHORT>(c - 'a' + 'A'), cmd});
  };
  letter(AF_CHAR | AF_ALT, 'f', kMenuFinancial);
  t.accels.push_back({AF_VIRTUALKEY | AF_CONTROL, VK_INSERT, kMenuCopy});
  t.accels.push_back({AF_VIRTUALKEY | AF_SHIFT, VK_INSERT, kMenuPaste});
  t.accels.push_back({AF_CHAR | AF_CONTROL, '=', kMenuMemPlus});
  t.accels.push_back({AF_CHAR | AF_CONTROL, '-', kMenuMemMinus});
  letter(AF_CHAR | AF_CONTROL, 'c', kMenuClear);
  letter(AF_CHAR | AF_CONTROL, 'r', kMenuRecall);
  letter(AF_CHAR | AF_CONTROL, 's', kMenuSaveNow);
  letter(AF_CHAR | AF_CONTROL, 'p', kMenuPrint);
  return t;
}

// Indexed by the digit, since the ids follow the template's order and not the digits' (0 is 3019,
// 1 is 3013). DigitOfKey searches it the other way round.
const USHORT kDigitKeys[10] = {kKey0, kKey1, kKey2, kKey3, kKey4, kKey5, kKey6, kKey7, kKey8, kKey9};

// Gives -1 for an id that is no digit key, which Command takes as the sign to go on to its switch.
int DigitOfKey(USHORT id) {
  for (int d = 0; d < 10; ++d)
    if (kDigitKeys[d] == id) return d;
  return -1;
}

HWND Menu() { return WinWindowFromID(CalcFrame(), FID_MENU); }

// The TRUE beside the id makes the menu search its submenus as well; the checkable items all stand
// in one. The first MIA_CHECKED is the mask of attributes to change, the second value their new
// state.
void SetMenuCheck(USHORT id, bool on) {
  if (const HWND m = Menu()) WinSendMsg(m, MM_SETITEMATTR, MPFROM2SHORT(id, TRUE), MPFROM2SHORT(MIA_CHECKED, on ? MIA_CHECKED : 0));
}
// The check mark is the one place where "save on exit" is kept while the window is open, so this
// reads a setting and not just a display. Without a menu it gives false.
bool MenuChecked(USHORT id) {
  const HWND m = Menu();
  return m && (static_cast<ULONG>(WinSendMsg(m, MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), MIA_CHECKED)) & MIA_CHECKED) != 0;
}

void ErrorBox(const String& text) {
  WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), text.c_str(), "Quondar", 0, MB_OK | MB_ERROR | MB_MOVEABLE);
}

// A module that the window's texts and pictures need; false after the message when missing.
bool ModulePresent(const char* name) {
  // With the error_code overload a failed query throws nothing and counts as a missing file. The
  // name has no path, so it is looked for in the current directory.
  std::error_code ec;
  if (std::filesystem::exists(name, ec)) return true;
  errorlog(String("File not found : ") + String(name));
  ErrorBox(String("File not found: ") + String(name) + String("\n\nPlease verify installation.\n"));
  GuiExitApp(1);
  return false;
}

// Needs the menu to exist already and does nothing without it. Each label is the language text
// with its mnemonic from TildeIt, then the fixed suffix.
void SetMenuLabels() {
  const HWND m = Menu();
  if (!m) return;
  struct Label {
    USHORT id;
    std::int32_t text;
    const char* suffix;
    int menu;  // one set of mnemonic letters per menu: 0 the bar, 1 Options, 2 Tape
  };
  static const Label kLabels[] = {
      {kMenuOptions, kTextOptions, "", 0},      {kMenuTape, kTextTape, "", 0},
      {kMenuHelp, kTextHelp, "", 0},            {kMenuFinancial, kTextFinancial, "\tAlt+F", 1},
      {kMenuCopy, kTextCopy, "\tCtrl+Ins", 1},  {kMenuPaste, kTextPaste, "\tShift+Ins", 1},
      {kMenuMemPlus, kTextMemPlus, "\tCtrl+=", 1}, {kMenuMemMinus, kTextMemMinus, "\tCtrl+-", 1},
      {kMenuClear, kTextClear, "\tCtrl+C", 2},  {kMenuRecall, kTextRecall, "\tCtrl+R", 2},
      {kMenuSaveNow, kTextSaveNow, "\tCtrl+S", 2}, {kMenuSaveOnExit, kTextSaveOnExit, "", 2},
      {kMenuPrint, kTextPrint, "...\tCtrl+P", 2},
  };
  // Indexed by Label::menu, so a further menu in the table needs a further string here. A mnemonic
  // has to be unique within its own menu, while two menus may share a letter.
  String used[3] = {String(""), String(""), String("")};
  for (const Label& l : kLabels) {
    // The suffix is added after TildeIt has run, so the mnemonic is chosen from the label's words
    // and cannot fall on a letter of "Ctrl" or "Alt".
    const String text = TildeIt(l.text, &used[l.menu]) + String(l.suffix);
    WinSendMsg(m, MM_SETITEMTEXT, l.id, reinterpret_cast<MPARAM>(text.c_str()));
  }
}

void SetColours(HWND frame) {
  // The colour parameters are 4-byte RGB values, red in the highest of the three bytes used:
  // 0x0000FF is blue, 0xFF0000 red.
  auto set = [](HWND h, ULONG pp, ULONG rgb) { WinSetPresParam(h, pp, 4, &rgb); };
  set(frame, PP_BACKGROUNDCOLOR, 0xCDCDCD);
  // The digit keys, the point key, Off and the tape key are left out on purpose of this list's
  // colours: they are given none of their own here.
  for (USHORT id : {kKeyEquals, kKeyTimes, kKeyDivide, kKeyMinus, kKeyMemory, kKeyPercent, kKeyPlus, kKeyMemMinus,
                    kKeyMemPlus, kKeyBack}) {
    set(WinWindowFromID(frame, id), PP_FOREGROUNDCOLOR, kOperatorColour);
    set(WinWindowFromID(frame, id), PP_BACKGROUNDCOLOR, kOperatorBack);
  }
  set(WinWindowFromID(frame, kMemIndicator), PP_FOREGROUNDCOLOR, 0xFF0000);
  set(WinWindowFromID(frame, kMemIndicator), PP_BACKGROUNDCOLOR, 0x030303);
  set(WinWindowFromID(frame, kTape), PP_BACKGROUNDCOLOR, 0xFFFFFF);
}

// The keyboard wherever the focus stands: the controls that can hold it hand their keys to
// the window's keyboard first, since a list or a button would otherwise take the cursor
// keys for itself.
std::map<HWND, PFNWP>& SubclassedProcs() {
  static std::map<HWND, PFNWP> procs;
  return procs;
}
// The old procedure is looked up and copied first, because the entry is erased on WM_DESTROY and
// that message must still reach it. The entry has to go then, as the system may give the same
// handle to a later window. Keys that Frame1Keys does not take, such as Tab, go on to the control.
MRESULT KeyForwardProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  auto& procs = SubclassedProcs();
  const auto it = procs.find(hwnd);
  const PFNWP old = it == procs.end() ? nullptr : it->second;
  if (msg == WM_CHAR && Frame1Keys(msg, mp1, mp2)) return TRUE;
  if (msg == WM_DESTROY) procs.erase(hwnd);
  return old ? old(hwnd, msg, mp1, mp2) : WinDefWindowProc(hwnd, msg, mp1, mp2);
}
// Walks the ids from 3001 to 3025 and so relies on CalcId staying without gaps and with these two
// at its ends. It must run once per window, after the controls exist: a second run would store
// KeyForwardProc as its own old procedure, and a message would call it without end.
void ForwardKeysOf(HWND frame) {
  for (USHORT id = kKeyEquals; id <= kKeyTape; ++id)
    if (const HWND c = WinWindowFromID(frame, id)) SubclassedProcs()[c] = WinSubclassWindow(c, KeyForwardProc);
}

// The number is stored as four bytes, lowest first, and put together by hand so that the machine's
// byte order does not matter: 2C 01 00 00 gives 0x12C, which is 300. A value that cannot be read
// gives 0.
std::int32_t ReadLong(HINI ini, const char* key) {
  std::byte b[4] = {};
  if (PrfGetStruct(ini, kCalcWindowApp, key, b, 4, 1) != 0) return 0;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
                                   static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24);
}
void WriteLong(HINI ini, const char* key, std::int32_t v) {
  // Shifting is done on the unsigned value, so a negative position keeps its bits: -1 is written
  // as FF FF FF FF and ReadLong turns it back into -1.
  const auto u = static_cast<std::uint32_t>(v);
  const std::byte b[4] = {std::byte(u & 0xFF), std::byte((u >> 8) & 0xFF), std::byte((u >> 16) & 0xFF),
                          std::byte((u >> 24) & 0xFF)};
  PrfPutStruct(ini, kCalcWindowApp, key, b, 4, 1);
}
// The two-byte counterpart of ReadLong, with the same byte order and the same 0 on failure; for
// SaveOnExit that means "off" until it has been stored once.
std::int16_t ReadShort(HINI ini, const char* key) {
  std::byte b[2] = {};
  if (PrfGetStruct(ini, kCalcWindowApp, key, b, 2, 1) != 0) return 0;
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(b[0]) | static_cast<std::uint16_t>(b[1]) << 8);
}
void WriteShort(HINI ini, const char* key, std::int16_t v) {
  const auto u = static_cast<std::uint16_t>(v);
  const std::byte b[2] = {std::byte(u & 0xFF), std::byte(u >> 8)};
  PrfPutStruct(ini, kCalcWindowApp, key, b, 2, 1);
}
String ReadText(HINI ini, const char* app, const char* key, const String& fallback) {
  // The result code of PrfGetString is not looked at: the string starts as the fallback, which
  // stands as long as the call puts nothing else into it.
  String value = fallback;
  PrfGetString(ini, app, key, &value, 1);
  return value;
}
void WriteText(HINI ini, const char* app, const char* key, const String& value) {
  PrfPutString(ini, app, key, &value, 1);
}

// The tape line as drawn: the value's display text, with its operator before it unless it
// is a result.
String ShownLine(const _LBITEM& line) {
  // FormatCalcItem rewrites the value in place, so it works on a copy and the caller's line keeps
  // its unformatted value.
  _LBITEM shown = line;
  FormatCalcItem(&shown);
  if (line.szOperator == String("=")) return shown.szValue;
  // A line without an operator gets a blank in its place, so each line but a result has the form
  // operator, blank, value.
  String op = line.szOperator.IsEmpty() ? String(" ") : line.szOperator;
  // Tape lines hold the division sign as the single character kDivideSign, while the text drawn
  // needs the two-byte form that also labels the key.
  if (op == String(std::string(1, kDivideSign))) op = String(kDivideLabel);
  return op + String(" ") + shown.szValue;
}

MRESULT DrawTapeLine(OWNERITEM* item) {
  std::int16_t index = static_cast<std::int16_t>(item->idItem);
  _LBITEM line;
  // A line that cannot be read is reported as drawn and nothing is painted, so the list does not
  // try to draw it by itself.
  if (ParseCalcboxItem(&index, &line) != 0) return TRUE;
  const String text = ShownLine(line);
  const bool selected = item->fsState != 0;
  const bool result = line.szOperator == String("=");
  WinFillRect(item->hps, &item->rclItem, selected ? CLR_DARKGRAY : CLR_WHITE);
  // Selection comes before the kind of line: white on dark grey. Otherwise a result is dark red or
  // blue by its sign and other lines are black. The sign test asks whether the text begins with
  // "-", which works because ShownLine gives a result without its operator; a "-" before any other
  // line would be its operator.
  LONG fore = CLR_BLACK;
  if (selected) fore = CLR_WHITE;
  else if (result) fore = text.str().rfind('-', 0) == 0 ? CLR_DARKRED : CLR_BLUE;
  RECTL r = item->rclItem;
  // Leaves one pixel between the right-aligned text and the edge of the list.
  r.xRight -= 1;
  WinDrawText(item->hps, text.Length(), text.c_str(), &r, fore, selected ? CLR_DARKGRAY : CLR_WHITE,
              DT_RIGHT | DT_VCENTER | (line.sUnderline == 1 ? DT_UNDERSCORE : 0));
  // The line drew its selection itself.
  item->fsState = item->fsStateOld = 0;
  return TRUE;
}

// The height comes from the font set on the tape, taken through the list's own presentation space.
// It is one height for all lines, so DrawTapeLine must not need more than a single line of text.
MRESULT MeasureTapeLine() {
  const HWND tape = CalcControl(kTape);
  const HPS ps = WinGetPS(tape);
  FONTMETRICS fm;
  GpiQueryFontMetrics(ps, sizeof fm, &fm);
  WinReleasePS(ps);
  return MRFROM2SHORT(static_cast<SHORT>(fm.lMaxBaselineExt), 0);
}

void ShowHelp() {
  if (const HWND help = CalcModule().help) WinSendMsg(help, HM_DISPLAY_HELP, kCalcHelpPanel, HM_RESOURCEID);
}

// A typed number pasted as key presses: its digits and the national decimal separator; in
// financial mode as hundredths, whatever decimals it was written with.
void TypeNumber(const std::string& whole, const std::string& decimals, bool hasPoint) {
  // Both strings may hold nothing but the characters 0 to 9, since each one is turned into an
  // index of kDigitKeys. Either may be empty: ",5" presses the point and then 5.
  const CalcModuleData& m = CalcModule();
  auto digits = [](const std::string& s) {
    for (char c : s) CalcClickKey(kDigitKeys[c - '0']);
  };
  if (m.bFinancial) {
    // The decimals are cut, not rounded, and then filled up with zeros. With two digits kept, 12
    // and "345" give 1234, and 12 and "5" give 1250. The max keeps a negative count from becoming
    // a huge length in the cast.
    std::string cents = decimals.substr(0, static_cast<std::size_t>(std::max<int>(0, m.sFinDigits)));
    cents.resize(static_cast<std::size_t>(std::max<int>(0, m.sFinDigits)), '0');
    std::string all = whole + cents;
    // Leading zeros of a whole part of 0 say nothing of hundredths ("0.50" types 50).
    const std::size_t first = all.find_first_not_of('0');
    // A number of zeros alone still has to be typed, as a single 0.
    all = first == std::string::npos ? std::string("0") : all.substr(first);
    digits(all);
    return;
  }
  digits(whole);
  if (hasPoint) {
    CalcClickKey(kKeyPoint);
    digits(decimals);
  }
}

}  // namespace

// ---- Registration ---------------------------------------------------------------------

void Frame1Register(HMODULE module) {
  // The dialog template names this class for its client, so the class must be registered before a
  // window is made from it. Menu and accelerators carry the frame's id 3000, by which the frame
  // finds them for FCF_MENU and FCF_ACCELTABLE.
  WinRegisterClass(GuiAppInfo(), kCalcClientClass, Frame1Proc, CS_SIZEREDRAW | CS_MOVENOTIFY, 0);
  WinRegisterDlgTemplate(module, kFrame1Template);
  WinRegisterMenuTemplate(module, kFrame1Menu);
  WinRegisterAccelTemplate(module, Frame1Accels());
  CalcIconsRegister(module);
  TapeTemplatesRegister(module);
}

// ---- Creation and closing ---------------------------------------------------------------

void Frame1Create(HWND hwnd) {
  CalcModuleData& m = CalcModule();
  // ModulePresent has already shown the message and asked the program to end, so the rest of the
  // setup is left undone.
  if (!ModulePresent(kLanguageModuleName)) return;
  if (!ModulePresent("du_vodu.dll")) return;
  const String title = StrFromTable(kTextTitle);
  m.switchEntry = WinAddSwitchEntry(hwnd, (String("QD [") + title + String("]")).c_str());

  ProfileHandle ini{kSettingsProfile};
  WinSetWindowText(hwnd, title.c_str());
  SetMenuLabels();
  SetColours(hwnd);
  ForwardKeysOf(hwnd);
  WinSendDlgItemMsg(hwnd, kKeyOff, PBM_SETIMAGE,
                    static_cast<MPARAM>(WinLoadPointer(HWND_DESKTOP, CalcModuleHandle(), kOffIcon)), 0);

  const NationalSettings national = NationalSettingsFromProfile();
  m.sDecimalSep = national.decimal;
  // The plain separator goes on the key first; the stored calculation type further down may
  // replace it with "00".
  WinSetDlgItemText(hwnd, kKeyPoint, m.sDecimalSep.c_str());

  const std::int32_t x = ReadLong(ini.get(), "xPos"), y = ReadLong(ini.get(), "yPos");
  m.CalcMemory = GuiVal(ReadText(ini.get(), kCalcMemoryApp, "szMem", String("")));
  const String tapeFont = ReadText(ini.get(), kCalcWindowApp, "szTapeFont", String(kDefaultTapeFont));
  const std::int16_t saveOnExit = ReadShort(ini.get(), "SaveOnExit");
  // A memory that is not zero is shown twice, by the indicator and by the key's label "Mr", so the
  // window opens in agreement with the restored value.
  if (!m.CalcMemory.IsZero()) {
    WinSetDlgItemText(hwnd, kMemIndicator, "M");
    WinSetDlgItemText(hwnd, kKeyMemory, "Mr");
  }
  String calcType;
  // The mode is stored as the point key's label, which Frame1Close reads off the key: "00" means
  // financial. Any other text leaves bFinancial as it stands.
  if (PrfGetString(ini.get(), kCalcWindowApp, "szCalcType", &calcType, 1) == 0 && calcType == String("00")) {
    WinSetDlgItemText(hwnd, kKeyPoint, "00");
    m.bFinancial = 1;
  }
  SetMenuCheck(kMenuFinancial, m.bFinancial != 0);
  // A line number kept from an earlier window means nothing on this window's new tape. The reset
  // stands before TapeLoad, so that it cannot undo anything loading sets.
  m.CalcStart = 0;
  SetMenuCheck(kMenuSaveOnExit, saveOnExit != 0);
  if (saveOnExit != 0) TapeLoad();

  // The default covers a font that was stored as an empty text; ReadText has already covered one
  // that was not stored.
  GuiSetFont(&m.frame[kTape], tapeFont.IsEmpty() ? String(kDefaultTapeFont) : tapeFont);
  // A place stored on a larger screen than this one would open the window out of sight, and
  // the default, the bottom left corner, would put its lower border below the screen: the
  // frame goes into the screen's free area, its title bar and borders too.
  SWP swp;
  WinQueryWindowPos(hwnd, &swp);
  RECTL room{};
  WinQueryDesktopWorkArea(hwnd, &room);
  // With a free area from 0 to 1024 and a frame 300 wide, a stored 900 becomes 724. The inner max
  // keeps the upper bound from falling below the lower one, which std::clamp does not allow; a
  // frame wider than the area then starts at its left edge.
  const LONG px = std::clamp<LONG>(x, room.xLeft, std::max<LONG>(room.xLeft, room.xRight - swp.cx));
  const LONG py = std::clamp<LONG>(y, room.yBottom, std::max<LONG>(room.yBottom, room.yTop - swp.cy));
  WinSetWindowPos(hwnd, 0, px, py, 0, 0, SWP_MOVE);
  // Frame1PB_TapeClick compares the frame's height with this one to tell whether the tape is
  // enlarged, and goes back to it, so it must be taken before the first enlargement.
  m.normalHeight = swp.cy;
  SWP tape;
  WinQueryWindowPos(WinWindowFromID(hwnd, kTape), &tape);
  m.tapeHeight = tape.cy;

  HELPINIT hi;
  // Kept in a variable because hi holds just a pointer to its characters, which must live until
  // the help instance has been created.
  const String helpTitle = StrFromTable(kTextHelpTitle);
  hi.helpWindowTitle = helpTitle.c_str();
  hi.helpLibraryName = "DURO.HLP";
  hi.helpTableId = kCalcFrame;
  hi.helpTableModule = CalcModuleHandle();
  m.help = WinCreateHelpInstance(GuiAppInfo(), &hi);
  if (m.help) WinAssociateHelpInstance(m.help, hwnd);

  m.sFinDigits = national.digits;
}

void Frame1Close() {
  // Must run while the window still exists: the font, the check mark, the point key's label and
  // the position are all read from its live controls.
  CalcModuleData& m = CalcModule();
  const HWND frame = CalcFrame();
  ProfileHandle ini{kSettingsProfile};
  SWP swp;
  // Only the lower left corner is stored. Enlarging the tape keeps that corner where it is, so
  // closing with an enlarged tape does not change where the next window opens.
  WinQueryWindowPos(frame, &swp);
  const String memory = m.CalcMemory.Text();
  const String tapeFont = GuiGetFont(&m.frame[kTape]);
  const std::int16_t saveOnExit = MenuChecked(kMenuSaveOnExit) ? 1 : 0;
  const String calcType = String(WinQueryWindowString(CalcControl(kKeyPoint)));
  WriteText(ini.get(), kCalcMemoryApp, "szMem", memory);
  WriteText(ini.get(), kCalcWindowApp, "szCalcType", calcType);
  WriteText(ini.get(), kCalcWindowApp, "szTapeFont", tapeFont);
  WriteLong(ini.get(), "xPos", swp.x);
  WriteLong(ini.get(), "yPos", swp.y);
  WriteShort(ini.get(), "SaveOnExit", saveOnExit);
  if (saveOnExit != 0) TapeSave();
}

void Frame1PB_OffClick() {
  // The question comes before anything is written: after a refusal the window stays open and the
  // profile is as it was. Otherwise the settings are saved first and the window dismissed after,
  // with 1 here where WM_CLOSE gives 0.
  if (!TapeCloseAllowed()) return;
  Frame1Close();
  CalcModule().frame.Dismiss(1);
}

void Frame1PB_TapeClick() {
  CalcModuleData& m = CalcModule();
  const HWND frame = CalcFrame(), tape = CalcControl(kTape);
  SWP f, t;
  WinQueryWindowPos(frame, &f);
  WinQueryWindowPos(tape, &t);
  // The height itself tells the state; there is no separate flag.
  if (f.cy == m.normalHeight) {
    // Up to the top of the screen's free area with the title bar below it: grown to the
    // screen's own top, the title bar would leave the screen.
    RECTL room{};
    WinQueryDesktopWorkArea(frame, &room);
    // Positions count from the bottom, so the lower edge stays and the top moves. With the free
    // area's top at 768, the frame at 100 and 300 high, the new height is 668 and grow is 368.
    // When nothing is gained the click does nothing and the arrow stays as it is.
    const LONG height = room.yTop - f.y;
    const LONG grow = height - f.cy;
    if (grow <= 0) return;
    WinSetWindowPos(frame, 0, f.x, f.y, f.cx, height, SWP_SIZE | SWP_MOVE);
    // The tape gets all of the growth and keeps its lower edge; the keys lie below it and need not
    // move.
    WinSetWindowPos(tape, 0, t.x, t.y, t.cx, t.cy + grow, SWP_SIZE | SWP_MOVE);
    WinSetDlgItemText(frame, kKeyTape, kDownArrow);
  } else {
    WinSetWindowPos(frame, 0, f.x, f.y, f.cx, m.normalHeight, SWP_SIZE | SWP_MOVE);
    // The frame's resize sends GUI_SIZE to its controls, so the tape's place is read afresh; its
    // height comes from the value kept at creation.
    WinQueryWindowPos(tape, &t);
    WinSetWindowPos(tape, 0, t.x, t.y, t.cx, m.tapeHeight, SWP_SIZE | SWP_MOVE);
    WinSetDlgItemText(frame, kKeyTape, kUpArrow);
  }
}

// ---- Menus --------------------------------------------------------------------------

void Frame1M_CopyClick() {
  _LBITEM line;
  // No line is named here as DrawTapeLine does; the choice is left to ParseCalcboxItem. If it
  // finds none, there is a beep and the clipboard keeps its content.
  std::int16_t index = -1;
  if (ParseCalcboxItem(&index, &line) != 0) {
    CalcBeep();
    return;
  }
  FormatCalcItem(&line);
  if (!WinSetClipboardText(line.szValue.str())) ErrorBox(StrFromTable(kTextClipboardFailed));
}

void Frame1M_PasteClick() {
  // Reads the text one character at a time and types each number as soon as it ends. With "," as
  // separator, "1.234,56-7" presses 1 2 3 4, the point, 5 6, minus and 7 when not in financial
  // mode.
  const std::string text = WinQueryClipboardText();
  if (text.empty()) return;
  // The separator must not be empty: an empty one would match at every position and the loop would
  // not move on. The comparison with it stands before the skipping of group separators, because
  // "." and "," can be either, depending on the country.
  const std::string sep = CalcModule().sDecimalSep.IsEmpty() ? std::string(".") : CalcModule().sDecimalSep.str();
  std::string whole, decimals;
  bool inNumber = false, hasPoint = false;
  auto flush = [&] {
    if (inNumber) TypeNumber(whole, decimals, hasPoint);
    whole.clear();
    decimals.clear();
    inNumber = hasPoint = false;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      (hasPoint ? decimals : whole).push_back(c);
      inNumber = true;
    } else if (text.compare(i, sep.size(), sep) == 0) {
      // The national decimal separator is the point; a second one ends the number.
      if (hasPoint) flush();
      // A separator without digits before it starts a number as well, so ",5" is typed.
      hasPoint = inNumber = true;
      // Steps over the rest of a separator of several bytes; the loop's own ++i takes the last
      // one.
      i += sep.size() - 1;
    } else if (c == '-') {
      // The number before the sign has to be typed first, or the minus key would be pressed ahead
      // of its digits.
      flush();
      CalcClickKey(kKeyMinus);
    } else if (c == '.' || c == ',' || c == ' ' || c == '\'') {
      // Group separators inside a number are skipped; elsewhere they are nothing.
    } else {
      flush();
    }
  }
  // A number that runs to the end of the text has no character after it to end it.
  flush();
}

void Frame1M_ClearClick() { CalcTapeClear(); }

// Changes the check mark alone; Frame1Close reads it and writes it to the profile.
void Frame1M_SaveOnExitClick() { SetMenuCheck(kMenuSaveOnExit, !MenuChecked(kMenuSaveOnExit)); }

// ---- Keyboard ----------------------------------------------------------------------------

bool Frame1Keys(ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Gives true when the key was used, and the caller then stops; on false the message goes its
  // normal way. It is asked by KeyForwardProc for the controls and by Frame1Proc for the frame
  // itself.
  if (msg != WM_CHAR) return false;
  const USHORT flags = SHORT1FROMMP(mp1), ch = SHORT1FROMMP(mp2), vk = SHORT2FROMMP(mp2);
  // A press and its release both arrive as WM_CHAR; without this test each key would count twice.
  if (flags & KC_KEYUP) return false;
  USHORT key = 0;
  if ((flags & KC_ALT) && (flags & KC_CHAR) && ch == '5') {
    key = kKeyPercent;
  } else if (flags & KC_VIRTUALKEY) {
    // The cursor keys stand for the digits that share their place on the numeric keypad, so the
    // keypad works with Num Lock off: Home is 7, Page Down is 3, Insert is 0. Ctrl+Insert and
    // Shift+Insert are accelerators and arrive as menu commands instead.
    switch (vk) {
      case VK_BACKSPACE: key = kKeyBack; break;
      case VK_NEWLINE:
      case VK_ENTER: key = kKeyEquals; break;
      // Escape has no key in the window, so it acts directly instead of through CalcClickKey.
      case VK_ESC: ClearCalc(); return true;
      case VK_PAGEUP: key = kKey9; break;
      case VK_PAGEDOWN: key = kKey3; break;
      case VK_END: key = kKey1; break;
      case VK_HOME: key = kKey7; break;
      case VK_LEFT: key = kKey4; break;
      case VK_UP: key = kKey8; break;
      case VK_RIGHT: key = kKey6; break;
      case VK_DOWN: key = kKey2; break;
      case VK_INSERT: key = kKey0; break;
      case VK_DELETE: key = kKeyPoint; break;
      case VK_F3: key = kKeyOff; break;
      default: break;
    }
  }
  // Characters are looked at when no virtual key has matched. Ctrl and Alt are kept out, so that
  // Ctrl with "=" or "-", the memory shortcuts, cannot count as the plain keys.
  if (key == 0 && (flags & KC_CHAR) && !(flags & (KC_CTRL | KC_ALT))) {
    switch (ch) {
      case '%': key = kKeyPercent; break;
      case '*': key = kKeyTimes; break;
      case '+': key = kKeyPlus; break;
      case '-': key = kKeyMinus; break;
      // The period works as the point under any national separator; the separator itself is tested
      // in the default branch.
      case '.': key = kKeyPoint; break;
      case '/': key = kKeyDivide; break;
      case '=': key = kKeyEquals; break;
      case 'O':
      case 'o': key = kKeyOff; break;
      default:
        if (ch >= '0' && ch <= '9') key = kDigitKeys[ch - '0'];
        // The point key is labelled with the national separator, and a keypad gives it too.
        else if (const String& sep = CalcModule().sDecimalSep; sep.Length() == 1 && ch == static_cast<unsigned char>(sep[0]))
          key = kKeyPoint;
        break;
    }
  }
  if (key == 0) return false;
  // Nothing is calculated here: the click leads back to Frame1Proc, as one with the mouse does,
  // and from there to Command or, for Off, to Frame1PB_OffClick.
  CalcClickKey(key);
  return true;
}

// ---- The window procedure ------------------------------------------------------------

namespace {

// Keys and menu items meet here, so a memory key and its menu item take the same path. Off is
// missing because a picture button reports through WM_CONTROL, which Frame1Proc handles itself.
void Command(USHORT id) {
  const int digit = DigitOfKey(id);
  if (digit >= 0) {
    NumKeyPress(static_cast<std::int16_t>(digit));
    return;
  }
  switch (id) {
    case kKeyPlus: SignKeyPress('+'); break;
    case kKeyMinus: SignKeyPress('-'); break;
    case kKeyTimes: SignKeyPress('x'); break;
    // Passes the tape's own division character, not the key's label, which is two bytes long.
    case kKeyDivide: SignKeyPress(kDivideSign); break;
    case kKeyEquals: Frame1PB_EqualsClick(); break;
    case kKeyPercent: Frame1PB_PercentClick(); break;
    case kKeyPoint: Frame1PB_PointClick(); break;
    case kKeyMemory: Frame1PB_MemoryClick(); break;
    case kKeyMemPlus:
    case kMenuMemPlus: Frame1PB_MemPlusClick(); break;
    case kKeyMemMinus:
    case kMenuMemMinus: Frame1PB_MemMinusClick(); break;
    case kKeyBack: Frame1PB_BackClick(); break;
    case kKeyTape: Frame1PB_TapeClick(); break;
    case kMenuFinancial: Frame1M_FinancialClick(); break;
    case kMenuCopy: Frame1M_CopyClick(); break;
    case kMenuPaste: Frame1M_PasteClick(); break;
    case kMenuClear: Frame1M_ClearClick(); break;
    case kMenuRecall: TapeLoad(); break;
    case kMenuSaveNow: TapeSave(); break;
    case kMenuPrint: Frame1M_PrintClick(); break;
    case kMenuSaveOnExit: Frame1M_SaveOnExitClick(); break;
    case kMenuHelp: ShowHelp(); break;
    default: break;
  }
}

}  // namespace

MRESULT Frame1Proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_HELP:
      ShowHelp();
      return 0;
    case WM_MEASUREITEM:
      if (SHORT1FROMMP(mp1) == kTape) return MeasureTapeLine();
      break;
    case WM_DRAWITEM:
      if (SHORT1FROMMP(mp1) == kTape) return DrawTapeLine(reinterpret_cast<OWNERITEM*>(mp2));
      break;
    // Comes here when the frame has the keyboard or a control passes a key on. The calculator's
    // keys are tried before the moving of the focus by GuiTabbing.
    case WM_CHAR:
      if (Frame1Keys(msg, mp1, mp2)) return TRUE;
      if (GuiTabbing(hwnd, msg, mp1, mp2)) return TRUE;
      break;
    case GUI_CREATE:
      CommonGuarded(msg, [hwnd] { Frame1Create(hwnd); });
      return 0;
    case WM_CLOSE:
      // Returning without the default handling keeps the window open when closing is refused.
      // Frame1Close has to come before Dismiss, as it reads the controls.
      if (!TapeCloseAllowed()) return 0;
      CommonGuarded(msg, [] { Frame1Close(); });
      CalcModule().frame.Dismiss(0);
      return 0;
    case WM_DESTROY:
      if (CalcModule().help) {
        // The window is released from the help instance before that is destroyed, and the handle
        // is cleared so that ShowHelp does nothing afterwards.
        WinAssociateHelpInstance(0, hwnd);
        WinDestroyHelpInstance(CalcModule().help);
        CalcModule().help = 0;
      }
      break;
    case WM_PAINT:
      GuiFillBackground(hwnd);
      return 0;
    case WM_PRESPARAMCHANGED:
      WinInvalidateRect(hwnd, nullptr, TRUE);
      break;
    case WM_SIZE:
      GuiBroadcastMsg(hwnd, GUI_SIZE, mp1, mp2);
      break;
    case WM_COMMAND: {
      const USHORT id = SHORT1FROMMP(mp1);
      // When CommonGuarded gives false the message still goes to the default frame procedure; the
      // same holds for Off below.
      if (CommonGuarded(msg, [id] { Command(id); })) return 0;
      break;
    }
    case WM_CONTROL:
      if (SHORT1FROMMP(mp1) == kKeyOff && SHORT2FROMMP(mp1) == PBN_CLICKED) {
        if (CommonGuarded(msg, [] { Frame1PB_OffClick(); })) return 0;
      }
      break;
    default:
      break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}
