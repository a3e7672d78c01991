/*
 * Picks an icon path for an account type, and measures and paints the rows of an owner-drawn list.
 * The row painter takes the path from its caller, so it knows nothing of account types and a null
 * path simply gives a row without a picture.
 */
#include "common/AccountIcons.h"

#include "platform/pm/pmgpi.h"

const char* AccountTypeIconFile(LONG type) {
  static constexpr const char* kIcons[] = {"Icons\\bank.ico", "Icons\\credit.ico", "Icons\\cash.ico",
                                           "Icons\\asset.ico", "Icons\\liabil.ico", "Icons\\invest.ico"};
  return type >= 0 && type <= 5 ? kIcons[type] : nullptr;
}

MRESULT AccountListLineMeasure(HWND list) {
  HPS hps = WinGetPS(list);
  if (!hps) return 0;
  FONTMETRICS fm;
  GpiQueryFontMetrics(hps, sizeof fm, &fm);
  WinReleasePS(hps);
  return static_cast<MRESULT>(fm.lMaxBaselineExt + 5);
}

MRESULT AccountListLineDraw(OWNERITEM* item, const String& text, const char* iconFile) {
  WinFillRect(item->hps, &item->rclItem, CLR_WHITE);
  const LONG L = item->rclItem.xLeft, R = item->rclItem.xRight;
  RECTL r = item->rclItem;
  // A row from 0 to 160 starts its text at 20, which leaves the left eighth for the icon.
  r.xLeft = L + (R - L) / 8;
  const bool selected = item->fsState != 0;
  WinDrawText(item->hps, -1, text.c_str(), &r, selected ? CLR_WHITE : CLR_BLACK, selected ? CLR_DARKGRAY : CLR_WHITE,
              DT_LEFT | DT_VCENTER | DT_ERASERECT);
  if (iconFile) {
    // The icon is loaded and freed on each draw, so no handle outlives the row.
    if (HPOINTER icon = WinLoadFileIcon(iconFile, FALSE)) {
      WinDrawPointer(item->hps, L, item->rclItem.yBottom, icon, DP_MINI);
      WinFreeFileIcon(icon);
    }
  }
  item->fsState = item->fsStateOld = 0;
  return static_cast<MRESULT>(1);
}
