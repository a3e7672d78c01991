#pragma once
#include "cheques/shared/DesignCheck.h"
// Editing one cheque design: the Design Setup dialog (template 3014) with the settings that
// are not positions, beside the cheque designer (template 3000), a window at the cheque's size
// on which nine field windows stand for the printed items. The design record moves between
// them and the record store through DesignSave and DesignLoad; the print threads place each
// field on paper through FieldPrint.
#include <cstdint>

#include "cheques/shared/DesignSetupWindow.h"
#include "platform/gui/core/String.h"
#include "platform/gui/window/Window.h"
#include "platform/pm/pmgpi.h"
#include "store/Designs.h"

// ---- Designer and its fields ---------------------------------------------------------------
enum DesignerId : USHORT {
  kDesignerTemplate = 3000, kDesStatusBar = 3001, kDesItemField = 3002, kDesFontField = 3003,
  kDesXField = 3004, kDesYField = 3005,
};
// Slots: the index into the design record's xPos, yPos, lMaxBaselineExt and chFonts.
enum FieldSlot : int {
  kSlotNumber = 0, kSlotDate1, kSlotDate2, kSlotPayee, kSlotAmount1, kSlotAmount2, kSlotMemo, kSlotStub,
  kSlotAddress, kFieldSlots,
};

// ---- Design Setup dialog -------------------------------------------------------------------
enum SetupId : USHORT {
  kSetupTemplate = 3014, kSetupNameLabel = 3015, kSetupName = 3016, kSetupGroup = 3017,
  kSetupPerPageLabel = 3018, kSetupPerPage = 3019, kSetupSizeLabel = 3020, kSetupWidth = 3021,
  kSetupBy = 3022, kSetupHeight = 3023, kSetupScaleLabel = 3024, kSetupScale = 3025, kSetupNumber = 3026,
  kSetupCombine = 3027, kSetupStub = 3028, kSetupAddress = 3029, kSetupDefault = 3030, kSetupTest = 3031,
  kSetupUndo = 3032, kSetupOK = 3033, kSetupHelp = 3035,
};

inline constexpr short kDesignNameLimit = 32;  // characters a design's name field takes
// What the setup dialog saves: entries 0 to 5 of cheques per page, millimetres 0 to 301.
inline constexpr DesignBounds kDesignBounds{0, 5, true, 0, 301, 0, 301};
inline constexpr short kDefaultScale = 4, kDefaultWidth = 153, kDefaultHeight = 70;

// The windows of an edit, program-wide: the other routines of the edit reach them directly
// (the setup dialog as cheques/shared/DesignSetupWindow.h has it).
_WINDOW& Designer();
_WINDOW& Field(int slot);

// A stored scale the designer can use: one of 1 to 10, any other (an imported design may
// carry any number) the default 4.
short DesignScaleUsable(short scale);

// Where a field stands: the lower-left corner of its window in pixels, counted from the
// designer's lower-left corner, y upward. Every position of the edit goes through these.
POINTL FieldAt(int slot);
void FieldPlace(int slot, LONG x, LONG y);

// ---- The design record and the windows (moving between them) -------------------------------
short DesignSave(_DESIGN* pDes);
short DesignLoad(_DESIGN* pDes);
void DesignRescale();
void FieldShowStatus(_WINDOW* field);
// The size a field window takes for its sample text in a font of these metrics.
SIZEL FieldSize(const String& sample, const FONTMETRICS& fm);
void FieldPaint(HPS hps, const String& sample, _WINDOW* field);

// One field of one cheque as the print threads hold it; the text " " or "" prints nothing.
struct _PRINTFIELD {
  String szFont;         // point size, ".", face name
  std::int32_t lX = 0;   // tenths of a millimetre from the cheque's left edge
  std::int32_t lY = 0;   // tenths of a millimetre from the cheque's bottom edge
  String szText;
};
void FieldPrint(const _PRINTFIELD* field, std::int32_t pageOffset);
// The gap between the lines of the address or stub block, in tenths of a millimetre.
short FontLineSpacing(const String& font);

// ---- The edit's windows --------------------------------------------------------------------
void DesignsRegister();           // the templates and classes of the setup dialog and designer
bool DesignWindowsOpen();         // the setup dialog, then the designer (false: not loaded)
void DesignWindowsClose();        // the designer, then the setup dialog
void SetupCheckRules();           // the optional fields follow the four check boxes
void SetupCombineClick();         // Date2 follows 3027, Date1 repaints
// The sample text a field paints (Date1's follows the combine box at each paint).
String FieldSample(int slot);
void DesignerRegister();          // the designer's and the fields' templates and classes
void SetupRegister();             // the setup dialog's template
void FontChoiceRegister();        // the font choice's template
// The font choice for a field (the font palette's drop): the chosen "size.face" becomes the
// field's font, and the field repaints and resizes in it.
void FieldFontChoose(int slot);
// Default fonts and positions (in millimetres at scale 4), Address keeping its font.
void FieldsDefault(bool withAddressFont);
