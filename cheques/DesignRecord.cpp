// The design record and the edit's windows: DesignSave reads the setup dialog and the field
// windows into a _DESIGN and writes it, DesignLoad sets them from a stored one, DesignRescale
// follows the scale, width and height spin buttons. Also the field status and painting of
// the designer, and the printing of one field and the line gap of a font for the print
// threads.
#include "cheques/Cheques.h"
#include "cheques/Designs.h"
#include "common/Draw.h"
#include "platform/gui/core/Scaled.h"
#include "platform/gui/window/guikit.h"
#include "print/Print.h"
#include "shared/profile/Profile.h"
#include "store/ErrorLog.h"
#include "store/LanguageText.h"

namespace {

constexpr std::int32_t kTextDesignNotDone = 831, kTextFont = 254;
constexpr ULONG kHelpDesignNotDone = 5009;

_WINDOW& SetupItem(USHORT id) { return DesignSetup()[id]; }

// The log line is written before the message box, which waits for the user.
void DesignFailed(const String& logLine) {
  errorlog(logLine);
  WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), StrFromTable(kTextDesignNotDone).c_str(), "Quondar",
                kHelpDesignNotDone, MB_OK | MB_HELP | MB_ERROR | MB_MOVEABLE);
}

// Measures the font in the field window's own presentation space, so the field must be loaded; 0
// means no space was available.
std::int32_t LineHeightOf(int slot) {
  const HPS hps = WinGetPS(Field(slot).Handle());
  if (!hps) return 0;
  FONTMETRICS fm;
  GpiQueryFontMetrics(hps, sizeof fm, &fm);
  WinReleasePS(hps);
  return fm.lMaxBaselineExt;
}

// A position in millimetres times the scale, as the 16 bits it is kept in.
LONG Scaled16(LONG mm, short scale) { return static_cast<short>(mm * scale); }

// The combine box is the reverse of sPrnYear: a design that prints the year separately has it
// cleared. DesignSave turns it back the same way.
void SetupChecks(const _DESIGN& d) {
  SetupItem(kSetupNumber).SetCheck(d.sPrnNumber ? 1 : 0);
  SetupItem(kSetupCombine).SetCheck(d.sPrnYear == 0 ? 1 : 0);
  SetupItem(kSetupStub).SetCheck(d.sPrnStub ? 1 : 0);
  SetupItem(kSetupAddress).SetCheck(d.sPrnAddr ? 1 : 0);
}

}  // namespace

// Keeps the scale within 1 to 10. Positions are divided by it in DesignSave, DesignRescale and
// FieldShowStatus, so a zero must not get through.
short DesignScaleUsable(short scale) { return scale >= 1 && scale <= 10 ? scale : kDefaultScale; }

// Fills everything but the handle, which the caller sets beforehand: 0 for a new design, the
// listed handle for an edited one. The setup dialog and field windows must still be loaded, as all
// values come from them. Returns the result of DesignWrite, 0 for success.
short DesignSave(_DESIGN* pDes) {
  // The fields stand on screen at this shared scale, so their pixels are divided by it; the spin
  // button's value only goes into the record.
  const short scale = DesignScaleUsable(Cheques().sDesignScale);
  pDes->szDesign = SetupItem(kSetupName).GetText();
  pDes->sChequesPerPage = static_cast<short>(GuiSpinValue(&SetupItem(kSetupPerPage)));
  pDes->sWidth = static_cast<short>(GuiSpinValue(&SetupItem(kSetupWidth)));
  pDes->sHeight = static_cast<short>(GuiSpinValue(&SetupItem(kSetupHeight)));
  pDes->sScale = DesignScaleUsable(static_cast<short>(GuiSpinValue(&SetupItem(kSetupScale))));
  pDes->sPrnNumber = SetupItem(kSetupNumber).GetCheck() ? 1 : 0;
  pDes->sPrnYear = SetupItem(kSetupCombine).GetCheck() ? 0 : 1;
  pDes->sPrnStub = SetupItem(kSetupStub).GetCheck() ? 1 : 0;
  pDes->sPrnAddr = SetupItem(kSetupAddress).GetCheck() ? 1 : 0;
  for (int slot = 0; slot < kFieldSlots; ++slot) {
    const POINTL at = FieldAt(slot);
    // Whole millimetres are stored and the rest is dropped: 50 pixels at scale 4 become 12 mm,
    // which DesignLoad places at 48.
    pDes->xPos[slot] = static_cast<short>(at.x / scale);
    pDes->yPos[slot] = static_cast<short>(at.y / scale);
    // Fonts are kept in fields of fixed width; DesignLoad reads them back with the same width and
    // trims them.
    GuiStrFill(pDes->chFonts[slot], kDesignFontWidth, GuiGetFont(&Field(slot)));
  }
  // Index 0 is the address block's line height, as the print thread reads it.
  pDes->lMaxBaselineExt[0] = LineHeightOf(kSlotAddress);
  // Only entries 0 and 7 are measured here; the others keep what the caller's record held.
  pDes->lMaxBaselineExt[7] = LineHeightOf(kSlotStub);
  ProfileHandle card;
  const short result = DesignWrite(card.cache(), ChequeState().hFolder, pDes);
  // Closed before a failure is reported, so the profile is not held while the message box waits.
  card.Close();
  if (result != 0) DesignFailed(String("DesignSave : DesignWrite = ") + GuiStr(result));
  return result;
}

// Returns 0, or -1 when the handle is below 1, the read fails or the record is refused. All these
// checks come before the first control is set, so a failed load leaves the dialog and the fields
// as they were.
short DesignLoad(_DESIGN* pDes) {
  if (pDes->hDesign < 1) {
    DesignFailed(String("DesignLoad : pDes->hDesign = ") + GuiStr(pDes->hDesign));
    return -1;
  }
  {
    ProfileHandle card;
    short deleted = 0;
    const short result = DesignRead(card.cache(), ChequeState().hFolder, pDes, &deleted);
    if (result != 0) {
      DesignFailed(String("DesignLoad : DesignRead = ") + GuiStr(result));
      return -1;
    }
  }
  if (DesignRefused(*pDes, kDesignBounds)) return -1;
  // Corrected before use, so the spin button, the shared scale and the field positions all work
  // from the same value.
  pDes->sScale = DesignScaleUsable(pDes->sScale);
  SetupItem(kSetupName).SetText(GuiStrTrim(pDes->szDesign));
  GuiSpinSetValue(&SetupItem(kSetupPerPage), pDes->sChequesPerPage);
  GuiSpinSetValue(&SetupItem(kSetupWidth), pDes->sWidth);
  GuiSpinSetValue(&SetupItem(kSetupHeight), pDes->sHeight);
  GuiSpinSetValue(&SetupItem(kSetupScale), pDes->sScale);
  SetupChecks(*pDes);
  // The shared values must match the spin buttons before DesignRescale runs. It divides by the
  // shared scale and multiplies by the spin button's: 31 mm placed at 124 with scale 4 comes back
  // as 31 only if both are 4.
  ChequesData& c = Cheques();
  c.sDesignWidth = pDes->sWidth;
  c.sDesignHeight = pDes->sHeight;
  c.sDesignScale = pDes->sScale;
  for (int slot = 0; slot < kFieldSlots; ++slot) {
    FieldPlace(slot, Scaled16(pDes->xPos[slot], c.sDesignScale), Scaled16(pDes->yPos[slot], c.sDesignScale));
    GuiSetFont(&Field(slot), GuiStrTrim(GuiStrFromField(pDes->chFonts[slot], kDesignFontWidth)));
  }
  SetupCheckRules();
  // The scale is unchanged here; the call gives the designer the loaded width and height and
  // places the fields again from its new lower edge.
  DesignRescale();
  return 0;
}

// Brings the designer and its fields into line with the spin buttons while each field keeps its
// place in millimetres. It serves both a change by the user and a freshly loaded design.
void DesignRescale() {
  ChequesData& c = Cheques();
  const short old = DesignScaleUsable(c.sDesignScale);
  // Through whole millimetres: 127 pixels at 4 are 31 mm, 93 pixels at 3.
  POINTL mm[kFieldSlots];
  // All positions are taken before the shared scale changes and the designer is resized, since
  // both alter what the pixels mean.
  for (int slot = 0; slot < kFieldSlots; ++slot) {
    const POINTL at = FieldAt(slot);
    mm[slot] = POINTL{at.x / old, at.y / old};
  }
  c.sDesignScale = DesignScaleUsable(static_cast<short>(GuiSpinValue(&SetupItem(kSetupScale))));
  c.sDesignHeight = static_cast<short>(GuiSpinValue(&SetupItem(kSetupHeight)));
  c.sDesignWidth = static_cast<short>(GuiSpinValue(&SetupItem(kSetupWidth)));
  const HWND designer = Designer().Handle();
  SWP outer;
  RECTL client{};
  if (designer && WinQueryWindowPos(designer, &outer)) {
    WinQueryWindowRect(designer, &client);
    // The design's height applies to the client area, so the frame's share is added: an outer
    // height of 320 with a client height of 290 leaves 30, and 70 mm at scale 4 needs 310.
    const LONG nonClient = outer.cy - (client.yTop - client.yBottom);
    WinSetWindowPos(designer, 0, outer.x, outer.y, c.sDesignScale * c.sDesignWidth,
                    nonClient + c.sDesignScale * c.sDesignHeight, SWP_SIZE);
  }
  // Placed once the designer has its new size, so they count from its new lower edge.
  for (int slot = 0; slot < kFieldSlots; ++slot)
    FieldPlace(slot, Scaled16(mm[slot].x, c.sDesignScale), Scaled16(mm[slot].y, c.sDesignScale));
}

void FieldShowStatus(_WINDOW* field) {
  const ChequesData& c = Cheques();
  const short scale = DesignScaleUsable(c.sDesignScale);
  SWP swp;
  if (!WinQueryWindowPos(field->Handle(), &swp)) return;
  _WINDOW& bar = Designer()[kDesStatusBar];
  bar[kDesFontField].SetText(StrFromTable(kTextFont) + ": " + GuiGetFont(field));
  // The printer's left clip counts in X, so the status shows where the field prints.
  bar[kDesXField].SetText(String("X: ") + GuiStr(swp.x / scale + c.lFormLeftClip.load()) + " mm");
  // No clip is added vertically: 130 pixels at scale 4 show as "Y: 32 mm".
  bar[kDesYField].SetText(String("Y: ") + GuiStr(swp.y / scale) + " mm");
}

// Leaves room around the sample: 10 characters of average width 7 and line height 16 give 116 by
// 22 pixels.
SIZEL FieldSize(const String& sample, const FONTMETRICS& fm) {
  return SIZEL{(sample.Length() + 6) * fm.lAveCharWidth + 4, fm.lMaxBaselineExt + 6};
}

// The window follows its sample and font: the size is worked out while painting, so a new font or
// text needs only a repaint to take effect.
void FieldPaint(HPS hps, const String& sample, _WINDOW* field) {
  FONTMETRICS fm;
  GpiQueryFontMetrics(hps, sizeof fm, &fm);
  const SIZEL size = FieldSize(sample, fm);
  SWP swp;
  const HWND hwnd = field->Handle();
  // Sized only on a difference, so a field that already fits is not resized from its own painting.
  if (WinQueryWindowPos(hwnd, &swp) && (swp.cx != size.cx || swp.cy != size.cy))
    WinSetWindowPos(hwnd, 0, 0, 0, size.cx, size.cy, SWP_SIZE);
  // Queried after the resize, so the fill and the frame cover the new size.
  RECTL r{};
  WinQueryWindowRect(hwnd, &r);
  WinFillRect(hps, &r, CLR_WHITE);
  GpiSetColor(hps, CLR_BLACK);
  POINTL at{4, 6};
  GpiCharStringAt(hps, &at, sample.Length(), sample.c_str());
  DrawAFrame(hps, r.xLeft, r.yBottom + 2, r.xRight - 2, r.yTop, 0);
}

// An empty text or the single blank that ChequeTextsOf sets prints nothing and leaves the font
// alone. The page offset moves only the vertical position, and the font is reset afterwards so it
// does not carry over to the next text.
void FieldPrint(const _PRINTFIELD* field, std::int32_t pageOffset) {
  if (field->szText.IsEmpty() || field->szText == String(" ")) return;
  Print_SetFont(field->szFont);
  std::int32_t x = field->lX, y = pageOffset + field->lY;
  Print_PrintAt(&x, &y, field->szText, 0);
  Print_ResetFont();
}

// The point size is the number before the dot: "8.Helv" gives 5, a 12 point font 15, and 18 points
// or more 45. A name without a dot counts as size 0 and gives 3.
short FontLineSpacing(const String& font) {
  const int dot = GuiStrSearch(font, ".");
  const long long points = dot < 0 ? 0 : GuiVal(GuiStrLeft(font, dot)).ToInt64();
  if (points < 8) return 3;
  if (points < 10) return 5;
  if (points < 14) return 15;
  if (points < 18) return 25;
  return 45;
}
