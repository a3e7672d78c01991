// Small helpers of the desk's windows: texts, status fields, tool bar buttons and menu items
// by id, message boxes, container walks, and the desk's own icons.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/pm/pmpicture.h"
#include "hub/Desk.h"
#include "platform/gui/core/Files.h"
#include "store/ErrorLog.h"
#include "store/LanguageText.h"

String Text(std::int32_t n) { return StrFromTable(n); }

namespace {
constexpr std::int32_t kTextProfileDamaged = 2790, kTextProfileLeft = 2791;

// The numeric order of the field ids decides the bar: up to kFieldNetWorth the top one, above it
// the bottom one. A new id must be numbered to fit.
HWND Field(USHORT id) {
  const USHORT bar = id <= kFieldNetWorth ? kStatusTop : kStatusBottom;
  return WinWindowFromID(WinWindowFromID(FrameHandle(), bar), id);
}
HWND Tool(USHORT id) { return WinWindowFromID(WinWindowFromID(FrameHandle(), kToolBar), id); }
HWND Menu() { return WinWindowFromID(FrameHandle(), FID_MENU); }
}  // namespace

void SetField(USHORT id, const String& text) { WinSetWindowText(Field(id), text.c_str()); }
String FieldText(USHORT id) { return String(WinQueryWindowString(Field(id))); }
void EnableTool(USHORT id, bool on) { WinEnableWindow(Tool(id), on ? TRUE : FALSE); }
bool ToolEnabled(USHORT id) { return WinIsWindowEnabled(Tool(id)) != 0; }
// TRUE makes the menu search its submenus for the id. The first half of the last argument is a
// mask, so only the disabled bit changes and a check mark stays.
void EnableMenuItem(USHORT id, bool on) {
  WinSendMsg(Menu(), MM_SETITEMATTR, MPFROM2SHORT(id, TRUE), MPFROM2SHORT(MIA_DISABLED, on ? 0 : MIA_DISABLED));
}
bool MenuItemEnabled(USHORT id) {
  return WinSendMsg(Menu(), MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), MIA_DISABLED) == 0;
}
void CheckMenuItem(USHORT id, bool on) {
  WinSendMsg(Menu(), MM_SETITEMATTR, MPFROM2SHORT(id, TRUE), MPFROM2SHORT(MIA_CHECKED, on ? MIA_CHECKED : 0));
}
bool MenuItemChecked(USHORT id) {
  return WinSendMsg(Menu(), MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), MIA_CHECKED) != 0;
}

// The window with the focus becomes the owner. The Help button appears only with a nonzero help
// panel.
void ErrorBox(const String& text, ULONG helpPanel, ULONG icon) {
  WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), text.c_str(), "Quondar", helpPanel,
                MB_OK | icon | MB_MOVEABLE | (helpPanel ? MB_HELP : 0));
}

// Returns true only when the profile was unreadable and the user has been told, so a caller can
// stop there. A null name stands for the user profile; an empty one does not.
bool ProfileDamagedTold(const String& name) {
  if (!PrfProfileUnreadable(name.IsNull() ? nullptr : name.c_str())) return false;
  // Named as the user finds it: the user profile by its whole path, others from the
  // installation directory.
  std::string shown = name.IsNull() ? PrfUserProfileFile() : name.str();
  // Only the displayed copy is changed; the check above used the name as given.
  std::replace(shown.begin(), shown.end(), '\\', '/');
  errorlog(String("Profile damaged : ") + shown.c_str());
  ErrorBox(Text(kTextProfileDamaged) + String("\n") + shown.c_str() + String("\n\n") + Text(kTextProfileLeft));
  return true;
}

String DeskFont() { return GuiGetFont(&Frame()); }

// Cuts the text to fit and always ends it with a zero byte; size must be at least 1, since size -
// 1 would wrap around at 0.
void CopyText(char* into, std::size_t size, const String& text) {
  std::size_t n = std::min<std::size_t>(text.str().size(), size - 1);
  // Never in the middle of a UTF-8 sequence.
  while (n > 0 && n < text.str().size() && (static_cast<unsigned char>(text.str()[n]) & 0xC0) == 0x80) --n;
  std::memcpy(into, text.c_str(), n);
  into[n] = '\0';
}

// Walks in item order, the same order NextRecord uses, so the two together visit the container
// from start to end.
PRECORDCORE FirstRecord(HWND cnr) {
  return reinterpret_cast<PRECORDCORE>(WinSendMsg(cnr, CM_QUERYRECORD, 0, MPFROM2SHORT(CMA_FIRST, CMA_ITEMORDER)));
}
PRECORDCORE NextRecord(HWND cnr, PRECORDCORE r) {
  return reinterpret_cast<PRECORDCORE>(
      WinSendMsg(cnr, CM_QUERYRECORD, reinterpret_cast<MPARAM>(r), MPFROM2SHORT(CMA_NEXT, CMA_ITEMORDER)));
}
// Without a record to start after, the search begins at the first one. Passing each result back in
// as after walks through all marked records.
PRECORDCORE FirstWithEmphasis(HWND cnr, ULONG emphasis, PRECORDCORE after) {
  const MPARAM base = after ? reinterpret_cast<MPARAM>(after) : static_cast<MPARAM>(CMA_FIRST);
  return reinterpret_cast<PRECORDCORE>(WinSendMsg(cnr, CM_QUERYRECORDEMPHASIS, base, emphasis));
}
// Every bit of the mask must be set, and a null record counts as not marked.
bool HasEmphasis(PRECORDCORE r, ULONG emphasis) { return r && (r->flRecordAttr & emphasis) == emphasis; }
void SetEmphasis(HWND cnr, PRECORDCORE r, ULONG emphasis, bool on) {
  WinSendMsg(cnr, CM_SETRECORDEMPHASIS, reinterpret_cast<MPARAM>(r), MPFROM2SHORT(on ? TRUE : FALSE, emphasis));
}
void InvalidateRecord(HWND cnr, PRECORDCORE r) {
  // The message expects an array of record pointers, so the address of the pointer is passed with
  // a count of 1.
  WinSendMsg(cnr, CM_INVALIDATERECORD, reinterpret_cast<MPARAM>(&r), MPFROM2SHORT(1, CMA_TEXTCHANGED));
}
// A count of 0 means all records, which are also placed anew. The second message makes the details
// view refresh its columns as well.
void InvalidateAll(HWND cnr) {
  WinSendMsg(cnr, CM_INVALIDATERECORD, 0, MPFROM2SHORT(0, CMA_REPOSITION));
  WinSendMsg(cnr, CM_INVALIDATEDETAILFIELDINFO, 0, 0);
}

// ---- Icons -------------------------------------------------------------------------------
// The desk has no resource file: its icons are drawn once and registered under its module.
namespace {

// Draws a 32 by 32 picture: a tab and body for a folder, otherwise a rounded tile, with an outline
// darker than the fill.
std::string Png(PicColour fill, const char* glyph, bool folder) {
  constexpr int kSide = 32;
  WinPicture p(kSide, kSide, true);
  p.Pen(PicDarker(fill, 160));
  p.Brush(fill);
  if (folder) {
    p.Rect(PicCells{3, 6, 12, 5});
    p.Rect(PicCells{3, 9, 26, 19});
  } else {
    p.RoundedRect(PicCells{3, 3, 26, 26}, 5, 5);
  }
  p.Font(true, std::strlen(glyph) > 1 ? 11 : 16);
  p.Pen(kPicWhite);
  // On a folder the glyph is centred on the body below the tab, so its box matches the second
  // rectangle above.
  p.Text(PicCells{3, folder ? 9 : 3, 26, folder ? 19 : 26}, glyph);
  return p.Bytes();
}

}  // namespace

namespace {
// The installation's icon file of an account type or the card folder, so that the desk shows
// the pictures the dialogs show; empty when it is not there.
std::string IconFileBytes(ULONG id) {
  static constexpr struct { ULONG id; const char* file; } kFiles[] = {
      {kIconCardClosed, "Icons\\qdfold0.ico"}, {kIconCardOpen, "Icons\\qdfold1.ico"},
      {1002, "Icons\\bank.ico"},  {1003, "Icons\\credit.ico"}, {1004, "Icons\\cash.ico"},
      {1005, "Icons\\liabil.ico"}, {1006, "Icons\\asset.ico"},  {1007, "Icons\\invest.ico"}};
  // An id without an entry, such as a tool bar button, gives empty bytes, as does a file that
  // cannot be opened.
  for (const auto& f : kFiles) {
    if (f.id != id) continue;
    std::ifstream in(FileSystemPath(String(f.file)), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return in ? bytes.str() : std::string();
  }
  return {};
}
}  // namespace

void DeskIconsRegister() {
  struct Icon { ULONG id; PicColour fill; const char* glyph; bool folder; };
  const Icon icons[] = {
      {kIconCardClosed, PicColour{176, 132, 40}, "", true}, {kIconCardOpen, PicColour{214, 170, 60}, "\u2713", true},
      {1002, PicColour{40, 96, 168}, "B", false},  {1003, PicColour{150, 40, 120}, "C", false},
      {1004, PicColour{40, 140, 70}, "$", false},  {1005, PicColour{180, 60, 40}, "L", false},
      {1006, PicColour{110, 90, 40}, "A", false},  {1007, PicColour{30, 120, 130}, "I", false},
      {kTbCalculator, PicColour{90, 90, 90}, "+-", false}, {kTbCalendar, PicColour{180, 40, 40}, "31", false},
      {kTbNetWorth, PicColour{40, 120, 60}, "\u03A3", false}, {kTbReports, PicColour{60, 80, 150}, "R", false},
      {kTbGraphs, PicColour{150, 100, 30}, "G", false}, {kTbBackup, PicColour{100, 60, 140}, "\u21BB", false},
      {kTbCreateRecord, PicColour{40, 110, 150}, "+", false}, {kTbBudgets, PicColour{130, 130, 40}, "%", false},
      {kTbDetails, PicColour{80, 80, 120}, "\u2261", false},
  };
  for (const Icon& i : icons) {
    std::string bytes = IconFileBytes(i.id);
    // The installation's picture comes first. The drawn one is used when the file is absent or its
    // content cannot be read as an image, so each id in the table gets an icon.
    if (!WinImageReadable(bytes)) bytes = Png(i.fill, i.glyph, i.folder);
    WinRegisterIcon(0, i.id, bytes);
  }
}

// Uses module 0, the same as the registration, so DeskIconsRegister has to run before the desk's
// own icons can be loaded.
HPOINTER DeskIcon(ULONG id) { return WinLoadPointer(HWND_DESKTOP, 0, id); }
