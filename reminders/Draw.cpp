// The owner drawing of the event list: the date column, the title and, at the line's left,
// a face that tells the line's age; and the pictures of the program's module.
#include "balances/Balances.h"
#include "platform/pm/pmpicture.h"
#include "reminders/Reminders.h"

namespace {

// A face in a circle on white, 16 x 16: eyes and a mouth in the circle's colour.
std::string Face(PicColour colour) {
  WinPicture p(16, 16, true);
  p.Fill(PicCells{0, 0, 16, 16}, kPicWhite);
  p.Pen(colour, 1.4);
  p.Ellipse(PicPoint{8, 8}, 6.5, 6.5);
  p.Brush(colour);
  p.Ellipse(PicPoint{5.8, 6.2}, 1, 1);
  p.Ellipse(PicPoint{10.2, 6.2}, 1, 1);
  p.NoPen();
  p.Pen(colour, 1.2, PicStroke::kSolid, PicCap::kRound);
  // Angles are in sixteenths of a degree: from 200 the arc runs 140 further to 340, which is even
  // about 270, so the mouth is level.
  p.Arc(PicRect{4.5, 5.5, 7, 6}, 200 * 16, 140 * 16);
  return p.Bytes();
}

std::string CalendarPicture() {
  constexpr PicColour ink{40, 40, 60}, paper{255, 255, 250}, red{200, 30, 30};
  WinPicture p(20, 20, true);
  p.Pen(ink, 1.2);
  p.Brush(paper);
  p.Rect(PicRect{3.5, 4.5, 13, 12});
  p.Brush(red);
  p.Rect(PicRect{3.5, 4.5, 13, 3});
  p.Pen(ink, 1);
  for (double y : {10.5, 13.5})
    for (double x : {6.0, 9.0, 12.0}) p.Point(PicPoint{x, y});
  return p.Bytes();
}

void TextIn(HPS hps, const String& text, LONG left, LONG right, const RECTL& line, LONG fore, LONG back) {
  RECTL r{left, line.yBottom, right, line.yTop};
  // In a narrow list the date column can reach past the line's right edge; the title then has no
  // width left and is not drawn.
  if (r.xRight <= r.xLeft) return;
  WinDrawText(hps, text.Length(), text.c_str(), &r, fore, back, DT_LEFT | DT_VCENTER | DT_ERASERECT);
}

}  // namespace

void RemindPicturesRegister() {
  static bool done = false;
  if (done) return;
  done = true;
  WinRegisterIcon(0, kFaceBlue, Face(PicColour{30, 60, 200}));
  WinRegisterIcon(0, kFaceBlack, Face(kPicBlack));
  WinRegisterIcon(0, kFaceRed, Face(PicColour{210, 30, 30}));
  WinRegisterIcon(0, kFaceGreen, Face(PicColour{20, 150, 50}));
  WinRegisterIcon(0, kCalendarIcon, CalendarPicture());
}

// The ranges meet without gaps: 7 is black, 8 and 21 are blue, 22 is red, and -8 or less falls
// through to green.
ULONG AgeBitmap(short days) {
  if (days >= -7 && days <= 7) return kFaceBlack;
  if (days >= 8 && days <= 21) return kFaceBlue;
  if (days >= 22) return kFaceRed;
  return kFaceGreen;
}

// Gives the line height, the larger of the font's and the face's with 8 as the least, and keeps
// the average character width that EventLineDraw sets its columns by. Without a list or
// presentation space it returns 0 and leaves that width as it was.
MRESULT EventListMeasure(HWND list) {
  const HPS hps = list ? WinGetPS(list) : 0;
  if (!hps) return 0;
  FONTMETRICS fm;
  GpiQueryFontMetrics(hps, sizeof fm, &fm);
  Remind().lAveCharWidth = fm.lAveCharWidth;
  LONG height = std::max<LONG>(fm.lMaxBaselineExt, 8);
  if (const HBITMAP face = GpiLoadBitmap(hps, 0, kFaceBlack, 8, 8)) {
    BITMAPINFOHEADER2 info;
    info.cbFix = sizeof info;
    if (GpiQueryBitmapInfoHeader(face, &info)) height = std::max<LONG>(height, static_cast<LONG>(info.cy));
    GpiDeleteBitmap(face);
  }
  WinReleasePS(hps);
  return static_cast<MRESULT>(height);
}

void EventLineDraw(OWNERITEM* oi) {
  const RECTL& line = oi->rclItem;
  const _EVENTLINE* block = Remind().lines.Find(static_cast<LONG>(oi->hItem));
  // A line whose block is not found is drawn from an empty one: no date, no title and no face.
  const _EVENTLINE e = block ? *block : _EVENTLINE{};
  // White first over the whole line: the texts colour just their own columns, so the strip under
  // the face stays white on a selected line too.
  WinFillRect(oi->hps, &line, CLR_WHITE);
  const bool selected = oi->fsState != 0;
  const LONG fore = selected ? CLR_WHITE : CLR_BLACK, back = selected ? CLR_DARKGRAY : CLR_WHITE;
  const LONG w = line.xRight - line.xLeft, sixteenth = w / 16;
  const LONG ch = Remind().lAveCharWidth;
  const LONG dateEnd = line.xLeft + sixteenth + 14 * ch;
  TextIn(oi->hps, block ? DateFormat(e.sYear, e.sMonth, e.sDay) : String(""), line.xLeft + sixteenth, dateEnd, line,
         fore, back);
  TextIn(oi->hps, e.szTitle, dateEnd, line.xRight, line, fore, back);
  if (block) {
    const ULONG id = AgeBitmap(LineAgeDays(static_cast<SHORT>(oi->idItem), oi->hwnd));
    if (const HBITMAP face = GpiLoadBitmap(oi->hps, 0, id, 8, 8)) {
      const RECTL box{line.xLeft, line.yBottom, line.xLeft + sixteenth, line.yTop};
      DrawBitmapCentred(oi->hps, face, &box);
      GpiDeleteBitmap(face);
    }
  }
  oi->fsState = oi->fsStateOld = 0;  // drawn: the list adds no highlighting of its own
}
