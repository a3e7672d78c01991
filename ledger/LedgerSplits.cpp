// Split lines shown under their transaction, the split toggle of the cursor line, the status
// after the selection changes, the ledger font, and the pictures that mark lines.
#include <array>
#include <cstdio>

#include "platform/pm/pmpicture.h"
#include "common/Amounts.h"
#include "ledger/Ledger.h"
#include "ledger/Book.h"
#include "ledger/FrameIds.h"
#include "platform/gui/core/Scaled.h"
#include "shared/profile/Profile.h"
#include "store/AccountSet.h"
#include "store/LanguageText.h"
#include "store/RecordLists.h"

namespace {

// A small picture drawn by fn on a 16 by 16 transparent square.
template <typename F>
std::string Mark(F fn) {
  WinPicture p(16, 16, true);
  fn(p);
  return p.Bytes();
}

}  // namespace

// The done flag is set first, so a later call returns at once and the marks are registered once
// per process.
void LedgerMarksRegister() {
  static bool done = false;
  if (done) return;
  done = true;
  // Postdated: a small clock.
  WinRegisterIcon(0, kPtrPostdated, Mark([](WinPicture& p) {
    p.Pen(PicColour{0, 0, 128}, 1.5);
    p.Brush(kPicWhite);
    p.Ellipse(PicRect{2, 2, 12, 12});
    p.Line(PicPoint{8, 8}, PicPoint{8, 4});
    p.Line(PicPoint{8, 8}, PicPoint{11, 9});
  }));
  // Flag -1: a red pennant.
  WinRegisterIcon(0, kPtrFlagged, Mark([](WinPicture& p) {
    p.Pen(kPicBlack, 1.5);
    p.Line(PicPoint{4, 2}, PicPoint{4, 14});
    p.Brush(PicColour{200, 0, 0});
    p.NoPen();
    p.Polygon({PicPoint{4.5, 2}, PicPoint{13, 5}, PicPoint{4.5, 8}});
  }));
  // Splits shown: a box with a minus; hidden: with a plus.
  auto box = [](bool plus) {
    // plus is captured by value and adds the upright bar. The frame runs from 3.5 to 12.5, so bars
    // from 5.5 to 10.5 cross at its centre, 8.
    return Mark([plus](WinPicture& p) {
      p.Pen(PicColour{64, 64, 64}, 1);
      p.Brush(kPicWhite);
      p.Rect(PicRect{3.5, 3.5, 9, 9});
      p.Line(PicPoint{5.5, 8}, PicPoint{10.5, 8});
      if (plus) p.Line(PicPoint{8, 5.5}, PicPoint{8, 10.5});
    });
  };
  WinRegisterIcon(0, kPtrSplitsShown, box(false));
  WinRegisterIcon(0, kPtrSplitsHidden, box(true));
  // Hidden record: a closed eye.
  WinRegisterIcon(0, kPtrHidden, Mark([](WinPicture& p) {
    p.Pen(PicColour{96, 96, 96}, 1.5);
    p.Arc(PicRect{2, 3, 12, 9}, 180 * 16, 180 * 16);
    for (int x : {4, 8, 12}) p.Line(PicPoint{static_cast<double>(x), 11}, PicPoint{static_cast<double>(x), 14});
  }));
}

// The note of shown split lines carries the card and account, so that the journal passes of
// two books running at once leave each other's notes alone.
String ShowSplitsApplication() { return AccountApplication(hFolder, hAccount, ".ShowSplits"); }

// Lists the splits of hRec under item index when show is 1, otherwise takes them out. Returns 0
// when done, 1 when the account set does not open and -1 when no line was listed. The caller
// updates the parent's lSplit, and remember matters only when hiding.
short LedgerSplitsShow(short show, short index, std::int32_t hRec, HWND list, short remember) {
  if (show == 1) {
    AccountSet set(hFolder, hAccount);
    if (!set.IsOpen()) return 1;
    short listed = 0;
    short started = 0;
    _REC split;
    while (RecordListSplits(set.file(), set.info(), hFolder, hRec, &split, &started) == 0) {
      _LEDGERLINE* line = LedgerLineBuild(&split, nullptr, set.cache());
      if (!line) break;
      line->lSplit = -1;
      const std::string key = LedgerDateKey(split.sYear, split.sMonth, split.sDay, split.lhRec);
      // Inserting at index + 1 pushes earlier lines down, so they end in reverse of the order
      // read: under item 4, splits A, B, C leave C at 5, B at 6 and A at 7. The SHORT cast keeps
      // error codes negative.
      const LONG at = static_cast<SHORT>(SHORT1FROMMP(WinSendMsg(list, LM_INSERTITEM, static_cast<MPARAM>(index + 1),
                                                                  reinterpret_cast<MPARAM>(key.c_str()))));
      if (at < 0) {
        // No item holds this line yet, so it has to be freed here.
        LineFree(line);
        break;
      }
      WinSendMsg(list, LM_SETITEMHANDLE, static_cast<MPARAM>(at), static_cast<MPARAM>(LineHandle(line)));
      ++listed;
    }
    return listed == 0 ? -1 : 0;
  }
  // Deleting an item moves the next one up, so the same place is examined until the list ends or a
  // line without the split mark -1 stands there.
  for (;;) {
    const LONG n = static_cast<LONG>(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0));
    if (index + 1 >= n) break;
    _LEDGERLINE* line = LineOf(list, index + 1);
    if (!line || line->lSplit != -1) break;
    WinSendMsg(list, LM_DELETEITEM, static_cast<MPARAM>(index + 1), 0);
    // The line is freed after its item is gone, so no item keeps a handle to freed memory.
    LineFree(line);
  }
  if (remember) {
    ProfileHandle ini{kSettingsProfile};
    const std::uint32_t h = static_cast<std::uint32_t>(list);
    std::array<std::byte, 4> raw{};
    // The window handle is stored low byte first whatever the machine's own order: 0x12345678
    // becomes 78 56 34 12.
    for (int b = 0; b < 4; ++b) raw[static_cast<std::size_t>(b)] = static_cast<std::byte>((h >> (8 * b)) & 0xFF);
    PrfPutStruct(ini.get(), ShowSplitsApplication(), GuiStr(hRec), raw.data(), 4, 1);
    ini.Close();
  }
  return 0;
}

// Mode 1 asks for shown splits, mode 0 for hidden ones, and another value flips the state. On the
// parent line lSplit is 1 for hidden and 2 for shown. A request already met returns 0; a line with
// neither value returns 1 unchanged.
short LedgerSplitsToggle(short mode) {
  PageOnShow p;
  if (!LedgerPageOnShow(&p) || p.page->sSort != 0) return 0;
  const HWND list = ListOf(p.page);
  const LONG i = static_cast<SHORT>(SHORT1FROMMP(WinSendMsg(list, LM_QUERYSELECTION, static_cast<MPARAM>(static_cast<USHORT>(LIT_CURSOR)), 0)));
  if (i < 0) return 0;
  _LEDGERLINE* line = LineOf(list, i);
  if (!line) return 0;
  if ((line->lSplit == 2 && mode == 1) || (line->lSplit == 1 && mode == 0)) return 0;
  if (line->lSplit != 1 && line->lSplit != 2) return 1;
  WinEnableWindowUpdate(list, FALSE);
  if (line->lSplit == 1) {
    // A result of 1 leaves lSplit at 1, so the splits still count as hidden; -1 sets it to 0, and
    // later toggles leave the line alone.
    const short r = LedgerSplitsShow(1, static_cast<short>(i), line->lhRec, list, 0);
    if (r == 0) line->lSplit = 2;
    else if (r == -1) line->lSplit = 0;
  } else {
    LedgerSplitsShow(0, static_cast<short>(i), line->lhRec, list, 0);
    line->lSplit = 1;
  }
  char text[64] = {};
  WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(static_cast<USHORT>(i), sizeof text), reinterpret_cast<MPARAM>(text));
  WinSendMsg(list, LM_SETITEMTEXT, static_cast<MPARAM>(i), reinterpret_cast<MPARAM>(text));
  // Updating was switched off while lines came or went; showing the window turns drawing on again.
  WinShowWindow(list, TRUE);
  return 1;
}

void LedgerSelectionStatus(short index) {
  PageOnShow p;
  if (!LedgerPageOnShow(&p)) return;
  const HWND list = ListOf(p.page);
  int count = 0;
  Scaled sum(0);
  for (LONG i = LIT_FIRST;;) {
    // Passing the index just found back in gives the next selected item, until a negative answer
    // ends the loop.
    i = static_cast<SHORT>(SHORT1FROMMP(WinSendMsg(list, LM_QUERYSELECTION, static_cast<MPARAM>(static_cast<USHORT>(i)), 0)));
    if (i < 0) break;
    ++count;
    // The amount comes from the line's own text, so no record is read. An item without a line is
    // counted but adds nothing.
    if (_LEDGERLINE* line = LineOf(list, i)) sum = sum + GuiVal(line->szAmount);
  }
  const HWND field = WinWindowFromID(WinWindowFromID(Frame.Handle(), kStatusBar), kStatusMessage);
  if (count >= 2) WinSetWindowText(field, (StrFromTable(341) + ": " + ScaledToDollar(sum, 1)).c_str());
  else WinSetWindowText(field, "Quondar");
  const HWND toolBar = WinWindowFromID(Frame.Handle(), kToolBar);
  static constexpr USHORT kToggles[] = {kToggleTax, kToggleDeleted, kToggleCleared, kToggleVoided};
  if (index < 0) {
    WinEnableWindow(WinWindowFromID(toolBar, 3009), FALSE);
    WinEnableWindow(WinWindowFromID(toolBar, 3010), FALSE);
    for (USHORT id : kToggles) {
      Frame.Control(id)->Disable();
      // Releasing the button as well keeps the flags of an earlier line from showing on a disabled
      // toggle.
      ButtonSetPressed(id, false);
    }
    return;
  }
  for (USHORT id : kToggles) Frame.Control(id)->Enable();
  WinEnableWindow(WinWindowFromID(toolBar, 3009), TRUE);
  WinEnableWindow(WinWindowFromID(toolBar, 3010), TRUE);
  if (_LEDGERLINE* line = LineOf(list, index)) {
    // The order must match kToggles, because k pairs each flag with its button.
    const bool states[] = {line->bTax != 0, line->bDeleted != 0, line->bCleared != 0, line->bVoid != 0};
    for (int k = 0; k < 4; ++k) {
      const HWND b = WinWindowFromID(Frame.Handle(), kToggles[k]);
      const bool now = WinSendMsg(b, BM_QUERYCHECK, 0, 0) != 0;
      if (now != states[k]) ButtonSetPressed(kToggles[k], states[k]);
    }
  }
}

void LedgerFontSet(const String& font) {
  // A null or blank name changes nothing: the font in use and the stored setting both stay.
  if (font.IsNull() || GuiStrTrim(font).IsEmpty()) return;
  LedgerFont = font;
  ProfileHandle ini{kSettingsProfile};
  PrfPutString(ini.get(), AccountApplication(hFolder, hAccount, ".settings"), "Font", &font, 1);
  ini.Close();
  GuiSetFont(&Frame, font);
}
