// The cheque designer (template 3000, class "F_Des"): a window at the cheque's size with a
// grid every 2 mm and a status bar, and the nine field windows standing for the printed
// items. A field moves with the mouse while button 2 is held (the system's frame tracking)
// and takes another font through the font choice on a double click; the designer saves
// nothing itself.
#include <algorithm>

#include "cheques/Cheques.h"
#include "cheques/Designs.h"
#include "platform/gui/core/Date.h"
#include "platform/gui/window/guikit.h"
#include "platform/pm/pmtrack.h"
#include "store/LanguageText.h"

namespace {

constexpr std::int32_t kTextItem = 716, kTextFont = 254, kTextBackground = 570, kTextDesigner = 748,
                       kTextJanuary = 22;
constexpr ULONG kHelpDesigner = 1303;
constexpr LONG kBackground = 0xD9EDE0, kGrid = 0xCCCCCC, kStatusGrey = 0xCDCDCD;

// One row for each printed item. kFields is indexed by FieldSlot, so a row's place in the table
// ties it to Field(slot) and to the same index in the design record.
struct FieldInfo {
  const char* cls;
  USHORT tmpl;
  std::int32_t itemText;
  const char* itemSuffix;
  const char* font;
  short x, y;  // millimetres at creation and on Default
};
// The rows must stay in FieldSlot order. The two dates share item text 138 and are told apart in
// the status bar only by the suffixes " (1)" and " (2)".
constexpr FieldInfo kFields[kFieldSlots] = {
    {"Number", 3006, 139, "", "12.Helv", 133, 60},  {"Date1", 3007, 138, " (1)", "10.Helv", 92, 60},
    {"Date2", 3008, 138, " (2)", "10.Helv", 115, 60}, {"Payee", 3009, 290, "", "11.TmsRmn", 30, 45},
    {"Amount1", 3010, 717, "", "10.Helv", 120, 45}, {"Amount2", 3011, 718, "", "10.Helv", 8, 37},
    {"Memo", 3012, 115, "", "10.Helv", 15, 17},     {"Stub", 3013, 719, "", "10.Helv", 15, 7},
    {"Address", 3052, 722, "", "10.Helv", 15, 27},
};

const DLGTEMPLATE kDesignerFrame = {
    kDesignerTemplate, "F_Des", "Cheque Designer", 0, 0, 360, 150, 0, FCF_TITLEBAR | FCF_DLGBORDER, "8.Helv",
    {{GUI_STATUSBAR, kDesStatusBar, "", 0, 0, 360, 10, 0}}};

// The 0, 0 origin is only a placeholder: FieldsDefault gives the field its real place and font
// once the window is loaded.
DLGTEMPLATE FieldTemplate(const FieldInfo& f) {
  return DLGTEMPLATE{f.tmpl, f.cls, "", 0, 0, 40, 10, 0, 0, f.font, {}};
}

// Finds the slot by comparing handles, so one window procedure can serve all nine fields. A window
// that no slot holds gives -1, and FieldProc then leaves the message to the default procedure.
int SlotOf(HWND hwnd) {
  for (int slot = 0; slot < kFieldSlots; ++slot)
    if (Field(slot).Handle() == hwnd) return slot;
  return -1;
}

// Two lookups are needed because the status fields are children of the bar, not of the designer.
void StatusText(USHORT id, const String& text) {
  WinSetWindowText(WinWindowFromID(WinWindowFromID(Designer().Handle(), kDesStatusBar), id), text.c_str());
}

// The status fields, made inside the bar: item, font, x and y.
void StatusFieldsMake() {
  const HWND bar = WinWindowFromID(Designer().Handle(), kDesStatusBar);
  WinSetPresParam(bar, PP_BACKGROUNDCOLOR, sizeof kStatusGrey, &kStatusGrey);
  struct Part {
    USHORT id;
    const char* text;
    LONG units;
  } parts[] = {{kDesItemField, "Item:", 224}, {kDesFontField, "Font:", 86}, {kDesXField, "X: 0 mm", 42},
               {kDesYField, "Y: 0 mm", 44}};
  LONG x = 2;
  for (const Part& p : parts) {
    // The width is given in dialog units of 8.Helv, the font set on the field below, so it grows
    // with that font's real size on the screen.
    const SIZEL px = WinDialogUnitsToPixels("8.Helv", p.units, 8);
    const HWND field = WinCreateWindow(bar, GUI_STATUSFIELD, p.text, WS_VISIBLE, x, 1, px.cx, px.cy, bar,
                                       HWND_TOP, p.id, nullptr, nullptr);
    const LONG white = 0xFFFFFF;
    WinSetPresParam(field, PP_BACKGROUNDCOLOR, sizeof white, &white);
    // The length 7 counts the six characters of "8.Helv" and the closing null.
    WinSetPresParam(field, PP_FONTNAMESIZE, 7, "8.Helv");
    x += px.cx + 2;
  }
}

// The bar along the bottom, full width; the item field gives up what the bar lacks, so
// that the font and the two positions always show whole (down to a quarter of its own width).
void StatusBarFit() {
  const HWND designer = Designer().Handle();
  RECTL client{};
  WinQueryWindowRect(designer, &client);
  const HWND bar = WinWindowFromID(designer, kDesStatusBar);
  SWP swp;
  if (WinQueryWindowPos(bar, &swp)) WinSetWindowPos(bar, 0, 0, 0, client.xRight, swp.cy, SWP_MOVE | SWP_SIZE);
  LONG others = 0;
  for (USHORT id : {kDesFontField, kDesXField, kDesYField}) {
    SWP f{};
    WinQueryWindowPos(WinWindowFromID(bar, id), &f);
    // The 2 is the gap after each field. It must match the step of the moving loop below, or the
    // item field's width comes out wrong.
    others += f.cx + 2;
  }
  const LONG full = WinDialogUnitsToPixels("8.Helv", 224, 8).cx;
  const HWND item = WinWindowFromID(bar, kDesItemField);
  SWP at{};
  WinQueryWindowPos(item, &at);
  // What remains after the left margin of 2, the other fields with their gaps, and the gap after
  // the item. With a client width of 500, others at 260 and full at 336, this is 500 - 2 - 260 - 2
  // = 236. At a width of 300 it would be 36, so the lower limit of 84 applies.
  const LONG width = std::clamp<LONG>(client.xRight - 2 - others - 2, full / 4, full);
  WinSetWindowPos(item, 0, 0, 0, width, at.cy, SWP_SIZE);
  LONG x = 2 + width + 2;
  for (USHORT id : {kDesFontField, kDesXField, kDesYField}) {
    const HWND field = WinWindowFromID(bar, id);
    SWP f{};
    WinQueryWindowPos(field, &f);
    WinSetWindowPos(field, 0, x, f.y, 0, 0, SWP_MOVE);
    x += f.cx + 2;
  }
}

void FieldsLoad() {
  const HWND designer = Designer().Handle();
  for (int slot = 0; slot < kFieldSlots; ++slot) {
    _WINDOW& f = Field(slot);
    // No procedure is passed here: the field's messages reach FieldProc through the window class
    // registered in DesignerRegister.
    f.Set(nullptr, kFields[slot].tmpl, "Frame", nullptr);
    if (!f.Load()) continue;
    // As a child of the designer the field has its position counted from the designer's lower-left
    // corner, which FieldAt and FieldPlace rely on.
    WinSetParent(f.Handle(), designer, FALSE);
    WinSetOwner(f.Handle(), designer);
    // Each field goes on top as it is loaded, so where two overlap the later slot starts above the
    // earlier one.
    WinSetWindowPos(f.Handle(), HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
  }
}

// Builds the designer in a fixed order: status fields, window size, bar, then the field windows
// with their fonts and places, and only then are they shown. The helpers reach the window through
// Designer(), so its handle must already be set when GUI_CREATE arrives.
void F_DesCreate(HWND hwnd) {
  ChequesData& c = Cheques();
  SWP outer;
  RECTL client{};
  WinQueryWindowPos(hwnd, &outer);
  WinQueryWindowRect(hwnd, &client);
  // The height taken by the title bar and borders. It is added to the cheque's height below so
  // that the client area keeps the full height.
  const LONG nonClient = outer.cy - client.yTop;
  WinSetWindowText(hwnd, StrFromTable(kTextDesigner).c_str());
  StatusFieldsMake();
  StatusText(kDesItemField, StrFromTable(kTextItem) + ": ---");
  StatusText(kDesFontField, StrFromTable(kTextFont) + ": ---");
  // A cheque of 153 by 70 mm at scale 4 gives a width of 612 pixels and a height of 280 plus the
  // non-client part.
  WinSetWindowPos(hwnd, 0, 4, 4, c.sDesignWidth * c.sDesignScale, c.sDesignHeight * c.sDesignScale + nonClient,
                  SWP_MOVE | SWP_SIZE);
  StatusBarFit();
  FieldsLoad();
  FieldsDefault(true);
  // Number, Date2, Stub and Address are left out here because they depend on the check boxes,
  // which SetupCheckRules applies next.
  for (int slot : {kSlotDate1, kSlotPayee, kSlotAmount1, kSlotAmount2, kSlotMemo}) Field(slot).Show();
  SetupCheckRules();
}

void F_DesPaint(HWND hwnd) {
  RECTL update{};
  const HPS hps = WinBeginPaint(hwnd, 0, &update);
  // Switches the presentation space to RGB colours; without it kBackground and kGrid would be
  // taken as colour table indexes.
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  RECTL r{};
  WinQueryWindowRect(hwnd, &r);
  WinFillRect(hps, &r, kBackground);
  GpiSetColor(hps, kGrid);
  const ChequesData& c = Cheques();
  const short scale = DesignScaleUsable(c.sDesignScale);
  SWP bar{};
  WinQueryWindowPos(WinWindowFromID(hwnd, kDesStatusBar), &bar);
  // The step is in millimetres: at scale 4 the lines stand 8 pixels apart, and a width of 153 puts
  // the last one at 152 mm, pixel 608. They start at the top of the status bar.
  for (LONG i = 2; i <= c.sDesignWidth; i += 2) {
    const POINTL from{i * scale, bar.cy}, to{i * scale, r.yTop};
    GpiMove(hps, &from);
    GpiLine(hps, &to);
  }
  for (LONG i = 2; i <= c.sDesignHeight; i += 2) {
    const POINTL from{0, i * scale}, to{r.xRight, i * scale};
    GpiMove(hps, &from);
    GpiLine(hps, &to);
  }
  WinEndPaint(hps);
}

// Shown while the pointer is over the bare designer. The two position fields then carry the
// cheque's width and height, read from the setup dialog's spin buttons rather than from the stored
// design.
void BackgroundStatus() {
  StatusText(kDesItemField, StrFromTable(kTextItem) + ": " + StrFromTable(kTextBackground));
  StatusText(kDesFontField, StrFromTable(kTextFont) + ": ---");
  StatusText(kDesXField, String("w: ") + GuiStr(GuiSpinValue(&DesignSetup()[kSetupWidth])) + " mm");
  StatusText(kDesYField, String("h: ") + GuiStr(GuiSpinValue(&DesignSetup()[kSetupHeight])) + " mm");
}

MRESULT F_DesProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case GUI_CREATE: F_DesCreate(hwnd); return 0;
    case WM_PAINT: F_DesPaint(hwnd); return 0;
    case WM_MOUSEMOVE: BackgroundStatus(); break;
    case WM_ACTIVATE:
      // Activating the designer also raises the setup dialog, so the two windows of the edit come
      // forward together.
      if (SHORT1FROMMP(mp1) && DesignSetup().Handle())
        WinSetWindowPos(DesignSetup().Handle(), HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER);
      break;
    case WM_HELP:
      WinSendMsg(ChequeState().hwndHelp, HM_DISPLAY_HELP, static_cast<MPARAM>(kHelpDesigner), HM_RESOURCEID);
      return 0;
    case WM_CHAR:
      // Only the key-down of Esc counts; the key-up of the same press is left to the default
      // procedure.
      if ((SHORT1FROMMP(mp1) & KC_VIRTUALKEY) && !(SHORT1FROMMP(mp1) & KC_KEYUP) && SHORT2FROMMP(mp2) == VK_ESC) {
        if (DesignSetup().Handle()) DesignSetup().Dismiss(0);  // Esc cancels the whole edit
        return TRUE;
      }
      break;
    case WM_PRESPARAMCHANGED: WinInvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_SIZE:
    case WM_WINDOWPOSCHANGED:
      // StatusBarFit measures the window through Designer(), so size messages are passed over
      // while that holds no handle.
      if (Designer().Handle()) StatusBarFit();  // the bar stays along the bottom, full width
      break;
    case WM_CLOSE:
      // The fields are unloaded while their parent window still exists; the designer itself is
      // dismissed last.
      for (int slot = 0; slot < kFieldSlots; ++slot)
        if (Field(slot).Handle()) Field(slot).Unload();
      Designer().Dismiss(0);
      return 0;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

void FieldStatus(int slot) {
  StatusText(kDesItemField,
             StrFromTable(kTextItem) + ": " + StrFromTable(kFields[slot].itemText) + kFields[slot].itemSuffix);
  FieldShowStatus(&Field(slot));
}

void FieldPaintNow(HWND hwnd, int slot) {
  const HPS hps = WinBeginPaint(hwnd, 0, nullptr);
  FieldPaint(hps, FieldSample(slot), &Field(slot));
  WinEndPaint(hps);
}

MRESULT FieldProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const int slot = SlotOf(hwnd);
  if (slot < 0) return GuiDefFrameProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    // The system's tracking loop moves the window itself, so no drag state is kept here.
    case WM_BUTTON2DOWN: WinSendMsg(hwnd, WM_TRACKFRAME, static_cast<MPARAM>(TF_MOVE), 0); return TRUE;
    case WM_BUTTON1DBLCLK: FieldFontChoose(slot); return TRUE;
    case WM_MOUSEMOVE: FieldStatus(slot); break;
    case WM_PAINT: FieldPaintNow(hwnd, slot); return 0;
    // A font set by FieldFontChoose or FieldsDefault arrives as this message, and the repaint
    // shows the sample in it.
    case WM_PRESPARAMCHANGED: WinInvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_CLOSE: Field(slot).Dismiss(0); return 0;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

}  // namespace

_WINDOW& Designer() {
  static _WINDOW window;
  return window;
}

// The one set of field windows for the whole program. A slot out of range yields slot 0 instead of
// reading past the array.
_WINDOW& Field(int slot) {
  static _WINDOW fields[kFieldSlots];
  return fields[slot >= 0 && slot < kFieldSlots ? slot : 0];
}

POINTL FieldAt(int slot) {
  SWP swp{};
  WinQueryWindowPos(Field(slot).Handle(), &swp);
  return POINTL{swp.x, swp.y};
}

// With SWP_MOVE alone, the zero sizes and the window order argument are ignored.
void FieldPlace(int slot, LONG x, LONG y) { WinSetWindowPos(Field(slot).Handle(), 0, x, y, 0, 0, SWP_MOVE); }

String FieldSample(int slot) {
  switch (slot) {
    case kSlotNumber: return "123";
    case kSlotDate1: {
      String sample = String("1 ") + GuiStrLeft(StrFromTable(kTextJanuary), 3);
      // The sample may be asked for without a setup dialog loaded, hence the handle test before
      // the check box is read. Combined, the date reads "1 Jan 2024" instead of "1 Jan", in the
      // language's month name.
      if (DesignSetup().Handle() && DesignSetup()[kSetupCombine].GetCheck())
        sample = sample + " " + GuiStr(GuiYear(GuiNow()));
      return sample;
    }
    case kSlotDate2: return GuiStrRight(GuiStr(GuiYear(GuiNow())), 2);
    case kSlotPayee: return "John Doe";
    case kSlotAmount1: return "****1.00";
    case kSlotAmount2: return "****One and 00/100****";
    case kSlotMemo: return "Memo line";
    case kSlotStub: return StrFromTable(719);
    default: return StrFromTable(833);
  }
}

// Turns the table's millimetres into pixels: Number at 133, 60 lands at 532, 240 at scale 4.
// Without withAddressFont the Address field still moves back to its place but keeps its font.
void FieldsDefault(bool withAddressFont) {
  const short scale = DesignScaleUsable(Cheques().sDesignScale);
  for (int slot = 0; slot < kFieldSlots; ++slot) {
    if (slot != kSlotAddress || withAddressFont) GuiSetFont(&Field(slot), kFields[slot].font);
    FieldPlace(slot, kFields[slot].x * scale, kFields[slot].y * scale);
  }
}

// Must run before the designer or a field is loaded, as loading needs these classes and templates.
// All nine field classes share FieldProc, which finds its slot from the window handle.
void DesignerRegister() {
  WinRegisterClass(GuiAppInfo(), "F_Des", F_DesProc, CS_SIZEREDRAW | CS_MOVENOTIFY, 0);
  WinRegisterDlgTemplate(0, kDesignerFrame);
  for (const FieldInfo& f : kFields) {
    WinRegisterClass(GuiAppInfo(), f.cls, FieldProc, CS_SIZEREDRAW | CS_MOVENOTIFY, 0);
    WinRegisterDlgTemplate(0, FieldTemplate(f));
  }
}
