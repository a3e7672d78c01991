// The tool bar's twelve picture buttons repeat menu commands; every picture button of the
// book window shows a hint in the status bar's message field when the pointer comes over
// it, and none of them draws a focus frame.
#include "ledger/Book.h"
#include "ledger/Companions.h"
#include "ledger/FrameIds.h"
#include "platform/gui/window/guikit.h"
#include "platform/pm/pmgpi.h"
#include "store/LanguageText.h"

namespace {

// Turns a button's id into a command, a hint or a draw answer, with no state kept between calls.
// ToolBarClick and ButtonHint return true for an id they handled and false for one they don't
// know, so the caller can tell whether to look further. Hint texts are read from the language
// table at each call and go through Hint to the message field, a child of the status bar.
void Hint(const String& text) {
  WinSetWindowText(WinWindowFromID(WinWindowFromID(Frame.Handle(), kStatusBar), kStatusMessage), text.c_str());
}

String T(std::int32_t n) { return StrFromTable(n); }

}  // namespace

bool ToolBarClick(USHORT id) {
  switch (id) {
    case 3008:
      // The high bit of the key state is set while Ctrl is held: a click then edits, a plain one
      // creates.
      if (WinGetKeyState(HWND_DESKTOP, VK_CTRL) & 0x8000) FrameM_EditClick();
      else FrameM_CreateClick();
      return true;
    case 3009: FrameM_ShredClick(); return true;
    case 3010: FrameM_SetFlagClick(); return true;
    case 3011: FrameM_ReconcileClick(); return true;
    case 3012: FrameM_SearchClick(); return true;
    case 3013: FrameM_ForecastClick(); return true;
    case 3014: FrameM_PrintChequesClick(); return true;
    case 3015: FrameM_ReportsClick(); return true;
    case 3016: FrameM_GraphsClick(); return true;
    case 3017: FrameM_ColoursClick(); return true;
    case 3018: FrameM_CalculatorClick(); return true;
    case 3019: FrameM_CalendarClick(); return true;
    default: return false;
  }
}

bool ButtonHint(USHORT id) {
  // Put before the column's own text in the six heading hints; kDateChange goes without it.
  const String sort = T(564) + ": ";
  switch (id) {
    case 3008: Hint(T(485) + ".."); return true;
    case 3009: Hint(T(557) + ".."); return true;
    case 3010: Hint(T(885) + "..."); return true;
    case 3011: Hint(T(440) + "..."); return true;
    case 3012: Hint(T(865) + "..."); return true;
    case 3013: Hint(T(450) + "..."); return true;
    case 3014: Hint(T(513) + "..."); return true;
    case 3015: Hint(T(268) + "..."); return true;
    case 3016: Hint(T(458) + "..."); return true;
    case 3017: Hint(T(914) + "..."); return true;
    case 3018: Hint(T(456) + "..."); return true;
    case 3019: Hint(T(897) + "..."); return true;
    case kTwoRows: Hint(T(453)); return true;
    case kHeadDate: Hint(sort + T(138)); return true;
    case kHeadNumber: Hint(sort + T(139) + "/" + T(291)); return true;
    case kHeadPayee: Hint(sort + T(106)); return true;
    case kHeadCategory: Hint(sort + T(110)); return true;
    case kHeadClass: Hint(sort + T(114)); return true;
    case kHeadMemo: Hint(sort + T(115)); return true;
    case kDateChange: Hint(T(138) + "..."); return true;
    default: return false;
  }
}

// Answers 1 for the focus frame step alone, drawing nothing; ids outside kTwoRows to kToggleVoided
// and a null item get 0 before the presentation space is touched.
MRESULT PicButtonDraw(USHORT id, MPARAM mp2) {
  if (id < kTwoRows || id > kToggleVoided) return 0;
  auto* item = reinterpret_cast<OWNERITEM*>(mp2);
  if (!item) return 0;
  // The change to RGB colours ends at the restore, so later drawing finds the space as it was.
  const LONG saved = GpiSavePS(item->hps);
  GpiCreateLogColorTable(item->hps, 0, LCOLF_RGB, 0, 0, nullptr);
  const MRESULT answer = item->idItem == PBD_FOCUSFRAME ? 1 : 0;
  GpiRestorePS(item->hps, saved);
  return answer;
}
