#pragma once
// A design of this printer: the Design Setup dialog (template 3000) with the general settings
// in its controls and, for each printed item, a position in printer pels and a font in the
// program's CurrentDesign; DesignLoad and DesignSave carry a design between the record store
// and the dialog.
#include "cheques/shared/DesignCheck.h"
#include "cheques/shared/DesignSetupWindow.h"
#include "platform/gui/window/Window.h"
#include "store/Designs.h"

enum SetupId : USHORT {
  kSetupTemplate = 3000, kSetupNameLabel = 3002, kSetupName = 3003, kSetupPerPageLabel = 3004,
  kSetupPerPage = 3005, kSetupSizeLabel = 3006, kSetupSize = 3007, kSetupNumber = 3008, kSetupCombine = 3009,
  kSetupStub = 3010, kSetupAddress = 3011, kSetupItems = 3013, kSetupXLabel = 3014, kSetupX = 3015,
  kSetupYLabel = 3016, kSetupY = 3017, kSetupFont = 3018, kSetupFontShown = 3019, kSetupPattern = 3020,
  kSetupTestCheque = 3021, kSetupOK = 3022, kSetupHelp = 3024, kSetupUndo = 3025,
};

// Slots: the index into the design record's xPos, yPos, lMaxBaselineExt and chFonts.
enum ItemSlot : int {
  kSlotNumber = 0, kSlotDate1, kSlotDate2, kSlotPayee, kSlotAmount1, kSlotAmount2, kSlotMemo, kSlotStub,
  kSlotAddress, kItemSlots,
};

inline constexpr const char* kDefaultFont = "10.Helv";
// What the setup dialog saves: entries 0 to 5 of cheques per page, a height of 1 to 4000 pels.
inline constexpr DesignBounds kDesignBounds{0, 5, false, 0, 0, 1, 4000};

// The dialog as cheques/shared/DesignSetupWindow.h has it (DesignSetup, DesignSetupRun,
// DesignSetupClose).
void SetupRegister();
// Binds and loads the dialog over the main window, in its font, and shows it (false: not
// loaded).
bool DesignSetupOpen();

// The defaults of a new design in CurrentDesign: one per page, 300 pels high, each slot where
// a cheque has its item, in "10.Helv".
void CurrentDesignDefaults();
// A slot's font as a text (trimmed), and set (blank padded to 32 characters).
String SlotFont(const _DESIGN& d, int slot);
void SlotFontSet(_DESIGN* d, int slot, const String& font);

// 0 when read and shown; -1 (logged, text 831 shown).
short DesignLoad(_DESIGN* pDes);
// The result of DesignWrite (0 on success; otherwise logged and text 831 shown).
short DesignSave(_DESIGN* pDes);
// The item list from the four check boxes, nothing selected.
void DesignItemsFill();
// The error box of a design that could not be read or written.
void DesignErrorBox();
