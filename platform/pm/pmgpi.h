#pragma once
// Drawing with the system's calls over QPainter: colours by index or as RGB, fills, lines,
// boxes, text with alignment and clipping, bitmaps, icons and font metrics. Coordinates
// have the origin at the bottom left of the window drawn in.
#include "platform/pm/pmwin.h"

// Colour indices; in RGB mode (GpiCreateLogColorTable with LCOLF_RGB) a colour is 0xRRGGBB,
// the negative indices keep their meaning.
constexpr LONG CLR_DEFAULT = -3;
constexpr LONG CLR_WHITE = -2;
constexpr LONG CLR_BLACK = -1;
constexpr LONG CLR_BACKGROUND = 0;
constexpr LONG CLR_BLUE = 1;
constexpr LONG CLR_RED = 2;
constexpr LONG CLR_PINK = 3;
constexpr LONG CLR_GREEN = 4;
constexpr LONG CLR_CYAN = 5;
constexpr LONG CLR_YELLOW = 6;
constexpr LONG CLR_NEUTRAL = 7;
constexpr LONG CLR_DARKGRAY = 8;
constexpr LONG CLR_DARKBLUE = 9;
constexpr LONG CLR_DARKRED = 10;
constexpr LONG CLR_DARKPINK = 11;
constexpr LONG CLR_DARKGREEN = 12;
constexpr LONG CLR_DARKCYAN = 13;
constexpr LONG CLR_BROWN = 14;
constexpr LONG CLR_PALEGRAY = 15;
constexpr ULONG LCOL_RESET = 0x0001;
constexpr LONG LCOLF_RGB = 2;
constexpr LONG LCOLF_INDRGB = 1;

constexpr LONG LINETYPE_DEFAULT = 0;
constexpr LONG LINETYPE_DOT = 1;
constexpr LONG LINETYPE_SHORTDASH = 2;
constexpr LONG LINETYPE_DASHDOT = 3;
constexpr LONG LINETYPE_SOLID = 7;
constexpr LONG LINETYPE_INVISIBLE = 8;
constexpr LONG LINEWIDTH_NORMAL = 1;
constexpr LONG LINEWIDTH_THICK = 2;

constexpr LONG DRO_FILL = 1;
constexpr LONG DRO_OUTLINE = 2;
constexpr LONG DRO_OUTLINEFILL = 3;

constexpr ULONG DP_NORMAL = 0x0000;
constexpr ULONG DP_HALFTONED = 0x0001;
constexpr ULONG DP_INVERTED = 0x0002;
constexpr ULONG DP_MINI = 0x0004;

constexpr ULONG DBM_NORMAL = 0x0000;
constexpr ULONG DBM_STRETCH = 0x0004;
constexpr ULONG DBM_IMAGEATTRS = 0x0008;  // the presentation space's image colours (a colour bitmap keeps its own)

constexpr LONG SBMP_SYSMENU = 1;
constexpr LONG SBMP_MENUCHECK = 16;   // the check mark of a checked menu item
constexpr LONG SBMP_CHECKBOXES = 48;

constexpr ULONG PU_PELS = 0x0008;
constexpr ULONG GPIA_ASSOC = 0x4000;

struct FONTMETRICS {
  char szFacename[32] = {};
  LONG lEmHeight = 0, lXHeight = 0, lMaxAscender = 0, lMaxDescender = 0;
  LONG lLowerCaseAscent = 0, lLowerCaseDescent = 0, lInternalLeading = 0, lExternalLeading = 0;
  LONG lAveCharWidth = 0, lMaxCharInc = 0, lEmInc = 0, lMaxBaselineExt = 0;
  SHORT sNominalPointSize = 0;
};

// Presentation spaces
HPS WinBeginPaint(HWND hwnd, HPS hps, RECTL* update);  // inside WM_PAINT: the window
BOOL WinEndPaint(HPS hps);
HPS WinGetPS(HWND hwnd);          // for measuring (drawing outside WM_PAINT goes nowhere)
BOOL WinReleasePS(HPS hps);
LONG GpiSavePS(HPS hps);
BOOL GpiRestorePS(HPS hps, LONG id);
BOOL GpiCreateLogColorTable(HPS hps, ULONG options, LONG format, LONG start, LONG count, const LONG* table);
BOOL GpiSetClipRect(HPS hps, const RECTL* rect);  // ours: nullptr clears

// Colours and attributes
BOOL GpiSetColor(HPS hps, LONG colour);
LONG GpiQueryColor(HPS hps);
BOOL GpiSetBackColor(HPS hps, LONG colour);
BOOL GpiSetLineType(HPS hps, LONG type);
BOOL GpiSetLineWidth(HPS hps, LONG width);  // LINEWIDTH_NORMAL or LINEWIDTH_THICK
BOOL GpiSetLineWidthGeom(HPS hps, LONG pixels);
LONG GpiQueryRGBColor(HPS hps, ULONG options, LONG colour);
// The font of later text: "size.face" as elsewhere.
BOOL GpiSetFontName(HPS hps, const char* sizeDotFace);

// Drawing
BOOL GpiMove(HPS hps, const POINTL* pt);
LONG GpiLine(HPS hps, const POINTL* pt);
LONG GpiBox(HPS hps, LONG control, const POINTL* corner, LONG hround, LONG vround);
BOOL WinFillRect(HPS hps, const RECTL* rect, LONG colour);
// Ours: fills with the window's own background colour, in either colour mode.
BOOL GpiFillBackground(HPS hps, const RECTL* rect);
// Text in a rectangle by DT_ flags; returns the bytes drawn. DT_QUERYEXTENT measures only
// and sets rect to the text's box.
LONG WinDrawText(HPS hps, LONG count, const char* text, RECTL* rect, LONG fore, LONG back, ULONG flags);
LONG GpiCharStringAt(HPS hps, const POINTL* pt, LONG count, const char* text);
BOOL GpiQueryFontMetrics(HPS hps, LONG size, FONTMETRICS* metrics);
LONG GpiQueryTextWidth(HPS hps, LONG count, const char* text);  // ours: pixels

// A bitmap's size and format, as the queries below fill them (cbFix, the record's size, is
// the caller's and left as it is).
struct BITMAPINFOHEADER {
  ULONG cbFix = 0;
  USHORT cx = 0, cy = 0;  // pixels
  USHORT cPlanes = 0, cBitCount = 0;
};
struct BITMAPINFOHEADER2 {
  ULONG cbFix = 0;
  ULONG cx = 0, cy = 0;  // pixels
  USHORT cPlanes = 0, cBitCount = 0;
};

// Bitmaps and icons
HBITMAP GpiLoadBitmap(HPS hps, HMODULE module, ULONG id, LONG cx, LONG cy);
BOOL GpiDeleteBitmap(HBITMAP bitmap);
// The bitmap's width, height, planes (1) and bits per pixel; FALSE for an unknown handle.
BOOL GpiQueryBitmapInfoHeader(HBITMAP bitmap, BITMAPINFOHEADER2* info);
BOOL GpiQueryBitmapParameters(HBITMAP bitmap, BITMAPINFOHEADER* info);
HBITMAP WinGetSysBitmap(HWND desktop, LONG id);
// Draws bitmap part src (nullptr: all) at dst: a POINTL*, or a RECTL* with DBM_STRETCH.
BOOL WinDrawBitmap(HPS hps, HBITMAP bitmap, const RECTL* src, const void* dst, LONG fore, LONG back, ULONG flags);
BOOL WinDrawPointer(HPS hps, LONG x, LONG y, HPOINTER pointer, ULONG flags);
