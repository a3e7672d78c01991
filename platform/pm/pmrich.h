#pragma once
// The rich controls of the window system and direct manipulation: the container (details,
// tree, icon, name and text views), the notebook, the spin button, the slider, the value set,
// and dragging items within a program and between the programs of the suite.
//
// The values that the suite's windows rely on (CN_DRAGOVER 103, CN_EMPHASIS 108, notebook
// notifications 130/132/134, SPBN_ENDSPIN 0x20C, the notebook styles 0x8881 and 0x8081, ...)
// are the system's; the rest are ours.
#include <cstddef>
#include <cstdint>

#include "platform/pm/pmwin.h"

// Window classes
inline constexpr const char* WC_SPINBUTTON = "#32";
inline constexpr const char* WC_CONTAINER = "#37";
inline constexpr const char* WC_SLIDER = "#38";
inline constexpr const char* WC_VALUESET = "#39";
inline constexpr const char* WC_NOTEBOOK = "#40";

// ============================================================================================
// Container
// ============================================================================================

// Styles
constexpr ULONG CCS_EXTENDSEL = 0x0001;
constexpr ULONG CCS_MULTIPLESEL = 0x0002;
constexpr ULONG CCS_SINGLESEL = 0x0004;
constexpr ULONG CCS_AUTOPOSITION = 0x0008;  // the icon view arranges itself after every change and resize
constexpr ULONG CCS_VERIFYPOINTERS = 0x0010;
constexpr ULONG CCS_READONLY = 0x0020;
constexpr ULONG CCS_MINIRECORDCORE = 0x0040;
constexpr ULONG CCS_MINIICONS = 0x0800;

// Views and attributes (CNRINFO::flWindowAttr)
constexpr ULONG CV_TEXT = 0x00000001;
constexpr ULONG CV_NAME = 0x00000002;
constexpr ULONG CV_ICON = 0x00000004;
constexpr ULONG CV_DETAIL = 0x00000008;
constexpr ULONG CV_FLOW = 0x00000010;
constexpr ULONG CV_MINI = 0x00000020;
constexpr ULONG CV_TREE = 0x00000040;
constexpr ULONG CA_CONTAINERTITLE = 0x00000200;
constexpr ULONG CA_TITLESEPARATOR = 0x00000400;
constexpr ULONG CA_OWNERDRAW = 0x00004000;
constexpr ULONG CA_DETAILSVIEWTITLES = 0x00008000;
constexpr ULONG CA_ORDEREDTARGETEMPH = 0x00010000;
constexpr ULONG CA_DRAWICON = 0x00040000;
constexpr ULONG CA_TREELINE = 0x00400000;

// Record emphasis and attributes (RECORDCORE::flRecordAttr)
constexpr ULONG CRA_SELECTED = 0x00000001;
constexpr ULONG CRA_TARGET = 0x00000002;
constexpr ULONG CRA_CURSORED = 0x00000004;
constexpr ULONG CRA_INUSE = 0x00000008;
constexpr ULONG CRA_FILTERED = 0x00000010;
constexpr ULONG CRA_DROPONABLE = 0x00000020;
constexpr ULONG CRA_RECORDREADONLY = 0x00000040;
constexpr ULONG CRA_EXPANDED = 0x00000080;
constexpr ULONG CRA_COLLAPSED = 0x00000100;
constexpr ULONG CRA_SOURCE = 0x00004000;

// Field (column) data types and attributes (FIELDINFO::flData, flTitle)
constexpr ULONG CFA_LEFT = 0x00000001;
constexpr ULONG CFA_RIGHT = 0x00000002;
constexpr ULONG CFA_CENTER = 0x00000004;
constexpr ULONG CFA_TOP = 0x00000008;
constexpr ULONG CFA_VCENTER = 0x00000010;
constexpr ULONG CFA_BOTTOM = 0x00000020;
constexpr ULONG CFA_INVISIBLE = 0x00000040;
constexpr ULONG CFA_BITMAPORICON = 0x00000100;  // an HPOINTER at offStruct
constexpr ULONG CFA_SEPARATOR = 0x00000200;
constexpr ULONG CFA_HORZSEPARATOR = 0x00000400;
constexpr ULONG CFA_STRING = 0x00000800;        // a char* (UTF-8, zero-ended) at offStruct
constexpr ULONG CFA_OWNER = 0x00001000;
constexpr ULONG CFA_DATE = 0x00002000;          // a CDATE at offStruct
constexpr ULONG CFA_TIME = 0x00004000;          // a CTIME at offStruct
constexpr ULONG CFA_FIREADONLY = 0x00008000;
constexpr ULONG CFA_FITITLEREADONLY = 0x00010000;
constexpr ULONG CFA_ULONG = 0x00020000;         // a 32-bit number at offStruct (LONG, shown signed)
constexpr ULONG CFA_TYPEMASK = CFA_BITMAPORICON | CFA_STRING | CFA_DATE | CFA_TIME | CFA_ULONG;

// Positions, queries and options (CMA_)
constexpr ULONG CMA_TOP = 0x0001;        // insertion order (RECORDINSERT::zOrder)
constexpr ULONG CMA_BOTTOM = 0x0002;
constexpr ULONG CMA_FIRST = 0x0010;      // RECORDINSERT::pRecordOrder, CM_QUERYRECORD, CM_QUERYRECORDEMPHASIS
constexpr ULONG CMA_LAST = 0x0020;
constexpr ULONG CMA_END = 0x0040;
constexpr ULONG CMA_PREV = 0x0080;
constexpr ULONG CMA_NEXT = 0x0100;
constexpr ULONG CMA_PARENT = 0x0400;
constexpr ULONG CMA_FIRSTCHILD = 0x4000;
constexpr ULONG CMA_LASTCHILD = 0x8000;
constexpr ULONG CMA_ICON = 0x0800;       // owner drawing: the part drawn (OWNERITEM::idItem)
constexpr ULONG CMA_TEXT = 0x1000;
constexpr ULONG CMA_ITEMORDER = 0x0001;  // CM_QUERYRECORD's second short: walk every level in item order
constexpr ULONG CMA_ZORDER = 0x0008;
constexpr ULONG CMA_FREE = 0x0001;       // CM_REMOVERECORD, CM_INVALIDATERECORD options
constexpr ULONG CMA_REPOSITION = 0x0002;
constexpr ULONG CMA_INVALIDATE = 0x0004;
constexpr ULONG CMA_NOREPOSITION = 0x0008;
constexpr ULONG CMA_TEXTCHANGED = 0x0010;
constexpr ULONG CMA_ERASE = 0x0020;
// CM_SETCNRINFO fields
constexpr ULONG CMA_PSORTRECORD = 0x0001;
constexpr ULONG CMA_PFIELDINFOLAST = 0x0002;
constexpr ULONG CMA_FLWINDOWATTR = 0x0008;
constexpr ULONG CMA_CNRTITLE = 0x0010;
constexpr ULONG CMA_LINESPACING = 0x0020;
constexpr ULONG CMA_XVERTSPLITBAR = 0x0080;
constexpr ULONG CMA_SLBITMAPORICON = 0x0100;

// The fixed part of every record. A record of the caller is this part followed by its own
// data (CM_ALLOCRECORD's extra bytes), e.g.
//   struct LINE { RECORDCORE core; LONG number; char* payee; CDATE date; HPOINTER icon; };
// and its columns name their field by offsetof(LINE, payee). The container owns the memory.
struct RECORDCORE {
  ULONG cb = 0;                 // size of this fixed part
  ULONG flRecordAttr = 0;       // CRA_ flags, kept up to date by the container
  POINTL ptlIcon;               // place in the icon view: pixels from the top left of its workspace
  RECORDCORE* preccNextRecord = nullptr;  // the chain CM_ALLOCRECORD returns
  char* pszIcon = nullptr;      // text in the icon view (and the tree view without pszTree)
  HPOINTER hptrIcon = 0;
  HPOINTER hptrMiniIcon = 0;
  char* pszText = nullptr;      // text view
  char* pszName = nullptr;      // name view
  char* pszTree = nullptr;      // tree view
  ULONG hRecord = 0;            // a number the caller keeps with the record (e.g. a record handle)
};
using PRECORDCORE = RECORDCORE*;
using MINIRECORDCORE = RECORDCORE;

struct CDATE { UCHAR day = 0; UCHAR month = 0; USHORT year = 0; };  // day(8), month(8), year(16)
struct CTIME { UCHAR hours = 0; UCHAR minutes = 0; UCHAR seconds = 0; UCHAR ucReserved = 0; };

struct FIELDINFO {
  ULONG cb = 0;
  ULONG flData = 0;             // CFA_ type and alignment
  ULONG flTitle = 0;            // CFA_ alignment of the title
  const char* pTitleData = nullptr;
  ULONG offStruct = 0;          // byte offset of the field in the record (from its start)
  void* pUserData = nullptr;
  FIELDINFO* pNextFieldInfo = nullptr;
  ULONG cxWidth = 0;            // pixels; 0: as wide as the widest value
};
using PFIELDINFO = FIELDINFO*;

struct FIELDINFOINSERT {
  ULONG cb = sizeof(FIELDINFOINSERT);
  FIELDINFO* pFieldInfoOrder = nullptr;  // after this column, or (PFIELDINFO)CMA_FIRST / CMA_END
  ULONG fInvalidateFieldInfo = TRUE;
  ULONG cFieldInfoInsert = 1;
};

struct RECORDINSERT {
  ULONG cb = sizeof(RECORDINSERT);
  RECORDCORE* pRecordOrder = nullptr;   // after this record, or (PRECORDCORE)CMA_FIRST / CMA_END
  RECORDCORE* pRecordParent = nullptr;  // nullptr: a top-level record
  ULONG fInvalidateRecord = TRUE;
  ULONG zOrder = CMA_TOP;
  ULONG cRecordsInsert = 1;
};

// The compare and filter callbacks (CM_SORTRECORD, CM_FILTER, CNRINFO::pSortRecord).
// Sorting is stable: records that compare equal keep their order.
using PFNCNRSORT = SHORT (*)(RECORDCORE* p1, RECORDCORE* p2, void* storage);
using PFNCNRFILTER = BOOL (*)(RECORDCORE* p, void* storage);

struct CNRINFO {
  ULONG cb = sizeof(CNRINFO);
  FIELDINFO* pFieldInfoLast = nullptr;  // last column of the split bar's left pane (nullptr: none)
  FIELDINFO* pFieldInfoObject = nullptr;
  const char* pszCnrTitle = nullptr;
  ULONG flWindowAttr = CV_ICON;
  LONG xVertSplitbar = -1;              // split bar position in pixels: the left pane's width (-1: none)
  ULONG cFields = 0;
  ULONG cRecords = 0;                   // records in the container, every level
  PFNCNRSORT pSortRecord = nullptr;     // keeps inserts in order when set
  LONG cyLineSpacing = 0;
  SIZEL slBitmapOrIcon;                 // icon size (0: the system's)
};

// Notification data (WM_CONTROL's mp2)
constexpr USHORT CN_DRAGAFTER = 101;     // CNRDRAGINFO*: with CA_ORDEREDTARGETEMPH, pRecord the record before
constexpr USHORT CN_DRAGLEAVE = 102;     // CNRDRAGINFO*
constexpr USHORT CN_DRAGOVER = 103;      // CNRDRAGINFO*; the owner's answer is the drag-over answer
constexpr USHORT CN_DROP = 104;          // CNRDRAGINFO*
constexpr USHORT CN_DROPHELP = 105;      // CNRDRAGINFO*
constexpr USHORT CN_ENTER = 106;         // NOTIFYRECORDENTER*
constexpr USHORT CN_INITDRAG = 107;      // CNRDRAGINIT*
constexpr USHORT CN_EMPHASIS = 108;      // NOTIFYRECORDEMPHASIS*
constexpr USHORT CN_KILLFOCUS = 109;
constexpr USHORT CN_SETFOCUS = 110;
constexpr USHORT CN_SCROLL = 112;
constexpr USHORT CN_REALLOCPSZ = 113;    // CNREDITDATA*: TRUE when *ppszText now holds cbText bytes
constexpr USHORT CN_BEGINEDIT = 114;     // CNREDITDATA*
constexpr USHORT CN_ENDEDIT = 115;       // CNREDITDATA*
constexpr USHORT CN_COLLAPSETREE = 116;  // the record
constexpr USHORT CN_EXPANDTREE = 117;    // the record
constexpr USHORT CN_HELP = 118;          // the cursored record or nullptr
constexpr USHORT CN_CONTEXTMENU = 119;   // the record under the pointer or nullptr

struct NOTIFYRECORDEMPHASIS {
  HWND hwndCnr = 0;
  RECORDCORE* pRecord = nullptr;
  ULONG fEmphasisMask = 0;  // the CRA_ flags that changed
};
struct NOTIFYRECORDENTER {
  HWND hwndCnr = 0;
  ULONG fKey = FALSE;       // TRUE: the Enter key (acts on the selection); FALSE: a double click
  RECORDCORE* pRecord = nullptr;
};
struct CNREDITDATA {
  ULONG cb = sizeof(CNREDITDATA);
  HWND hwndCnr = 0;
  RECORDCORE* pRecord = nullptr;
  FIELDINFO* pFieldInfo = nullptr;  // the column edited (nullptr: the record's text)
  char** ppszText = nullptr;        // the text being changed
  ULONG cbText = 0;                 // bytes the new text needs (with its zero)
  ULONG id = 0;
};
using HDRAGINFO = ULONG;  // a drag conversation, valid in every program (see below)
struct CNRDRAGINIT {
  HWND hwndCnr = 0;
  RECORDCORE* pRecord = nullptr;  // the record dragged (nullptr: none under the pointer)
  LONG x = 0, y = 0;              // pointer in the container, origin bottom left
  LONG cx = 0, cy = 0;            // offset of the pointer in the record
};
struct CNRDRAGINFO {
  HDRAGINFO pDragInfo = 0;        // for DrgAccessDraginfo
  RECORDCORE* pRecord = nullptr;  // the record under the pointer (nullptr: none)
};
constexpr ULONG CMA_PARTIAL = 0x2000;   // CM_QUERYRECORDFROMRECT: a record partly inside counts
constexpr ULONG CMA_COMPLETE = 0x4000;
struct QUERYRECFROMRECT {
  ULONG cb = sizeof(QUERYRECFROMRECT);
  RECTL rect;                     // in the container's window, origin bottom left
  ULONG fsSearch = CMA_PARTIAL | CMA_ITEMORDER;
};
struct QUERYRECORDRECT {
  ULONG cb = sizeof(QUERYRECORDRECT);
  RECORDCORE* pRecord = nullptr;
  ULONG fRightSplitWindow = FALSE;
  ULONG fsExtent = CMA_TEXT;
};
// Owner drawing (CA_OWNERDRAW, or a details column with CFA_OWNER): WM_DRAWITEM's mp2 points
// to a CNROWNERITEM. idItem is CMA_TEXT (the text part is drawn), hItem the record's hRecord;
// answering TRUE says "drawn"; FALSE with fsState cleared draws the text without highlight.
struct CNRDRAWITEMINFO {
  RECORDCORE* pRecord = nullptr;
  FIELDINFO* pFieldInfo = nullptr;  // the column (details view), else nullptr
};
struct CNROWNERITEM : OWNERITEM {
  CNRDRAWITEMINFO cnr;
};

// Messages
constexpr ULONG CM_ALLOCDETAILFIELDINFO = 0x0330;  // mp1 count; result the first FIELDINFO* of a chain
constexpr ULONG CM_ALLOCRECORD = 0x0331;           // mp1 extra bytes, mp2 count; result a RECORDCORE* chain
constexpr ULONG CM_ARRANGE = 0x0332;               // icon view: records into rows in item order (their ptlIcon follows)
constexpr ULONG CM_ERASERECORD = 0x0333;
constexpr ULONG CM_FILTER = 0x0334;                // mp1 PFNCNRFILTER (nullptr: show all), mp2 storage
constexpr ULONG CM_FREEDETAILFIELDINFO = 0x0335;   // mp1 FIELDINFO** array, mp2 count
constexpr ULONG CM_FREERECORD = 0x0336;            // mp1 RECORDCORE** array, mp2 count (records not inserted)
constexpr ULONG CM_HORZSCROLLSPLITWINDOW = 0x0337;  // mp1 CMA_LEFT/CMA_RIGHT (the pane), mp2 pixels
constexpr ULONG CM_INSERTDETAILFIELDINFO = 0x0338; // mp1 FIELDINFO* chain, mp2 FIELDINFOINSERT*; result columns
constexpr ULONG CM_INSERTRECORD = 0x0339;          // mp1 RECORDCORE* chain, mp2 RECORDINSERT*; result records
constexpr ULONG CM_INVALIDATEDETAILFIELDINFO = 0x033A;
constexpr ULONG CM_INVALIDATERECORD = 0x033B;      // mp1 RECORDCORE** array (nullptr: all), mp2 MPFROM2SHORT(count, CMA_)
constexpr ULONG CM_PAINTBACKGROUND = 0x033C;
constexpr ULONG CM_QUERYCNRINFO = 0x033D;          // mp1 CNRINFO*, mp2 size; result bytes copied
constexpr ULONG CM_QUERYDETAILFIELDINFO = 0x033E;  // mp1 base FIELDINFO*, mp2 CMA_FIRST/LAST/NEXT/PREV
constexpr ULONG CM_QUERYDRAGIMAGE = 0x033F;        // mp1 RECORDCORE*; result its icon (HPOINTER)
constexpr ULONG CM_QUERYRECORD = 0x0340;           // mp1 base, mp2 MPFROM2SHORT(CMA_ query, CMA_ITEMORDER or 0)
constexpr ULONG CM_QUERYRECORDEMPHASIS = 0x0341;   // mp1 base or CMA_FIRST, mp2 CRA_ flags; next record that has them all
constexpr ULONG CM_QUERYRECORDFROMRECT = 0x0342;   // mp1 base or CMA_FIRST, mp2 QUERYRECFROMRECT*
constexpr ULONG CM_QUERYRECORDRECT = 0x0343;       // mp1 RECTL* out, mp2 QUERYRECORDRECT*
constexpr ULONG CM_QUERYVIEWPORTRECT = 0x0344;     // mp1 RECTL* out
constexpr ULONG CM_REMOVEDETAILFIELDINFO = 0x0345; // mp1 FIELDINFO** (nullptr: all), mp2 MPFROM2SHORT(count, CMA_FREE)
constexpr ULONG CM_REMOVERECORD = 0x0346;          // mp1 RECORDCORE** (nullptr: all), mp2 MPFROM2SHORT(count, CMA_); result records left
constexpr ULONG CM_SCROLLWINDOW = 0x0347;          // mp1 CMA_VERTICAL/HORIZONTAL, mp2 pixels
constexpr ULONG CM_SETCNRINFO = 0x0348;            // mp1 CNRINFO*, mp2 CMA_ fields to take
constexpr ULONG CM_SETRECORDEMPHASIS = 0x0349;     // mp1 RECORDCORE*, mp2 MPFROM2SHORT(on, CRA_ flags)
constexpr ULONG CM_SORTRECORD = 0x034A;            // mp1 PFNCNRSORT, mp2 storage
constexpr ULONG CM_OPENEDIT = 0x034B;              // mp1 CNREDITDATA* (pRecord, pFieldInfo)
constexpr ULONG CM_CLOSEEDIT = 0x034C;             // takes the edited text (CN_REALLOCPSZ, CN_ENDEDIT)
constexpr ULONG CM_COLLAPSETREE = 0x034D;          // mp1 RECORDCORE*
constexpr ULONG CM_EXPANDTREE = 0x034E;            // mp1 RECORDCORE*
constexpr ULONG CM_QUERYRECORDINFO = 0x034F;       // mp1 RECORDCORE** array, mp2 count: refresh from the records
constexpr ULONG CM_SETEDITTEXT = 0x0350;           // ours: mp1 const char*, the open editor's text (as typed)
constexpr ULONG CMA_LEFT = 0x0001;                 // CM_HORZSCROLLSPLITWINDOW: the split bar's panes
constexpr ULONG CMA_RIGHT = 0x0002;
constexpr ULONG CMA_VERTICAL = 0x0400;
constexpr ULONG CMA_HORIZONTAL = 0x0200;

// ============================================================================================
// Notebook
// ============================================================================================
constexpr ULONG BKS_BACKPAGESBR = 0x00000001;
constexpr ULONG BKS_BACKPAGESBL = 0x00000002;
constexpr ULONG BKS_BACKPAGESTR = 0x00000004;
constexpr ULONG BKS_BACKPAGESTL = 0x00000008;
constexpr ULONG BKS_MAJORTABRIGHT = 0x00000010;
constexpr ULONG BKS_MAJORTABLEFT = 0x00000020;
constexpr ULONG BKS_MAJORTABTOP = 0x00000040;
constexpr ULONG BKS_MAJORTABBOTTOM = 0x00000080;
constexpr ULONG BKS_SQUARETABS = 0x00000000;
constexpr ULONG BKS_ROUNDEDTABS = 0x00000100;
constexpr ULONG BKS_POLYGONTABS = 0x00000200;
constexpr ULONG BKS_SOLIDBIND = 0x00000000;
constexpr ULONG BKS_SPIRALBIND = 0x00000400;
constexpr ULONG BKS_TABBEDDIALOG = 0x00000800;  // without it the book has page-turn buttons beside the status line
constexpr ULONG BKS_STATUSTEXTLEFT = 0x00000000;
constexpr ULONG BKS_STATUSTEXTRIGHT = 0x00001000;
constexpr ULONG BKS_STATUSTEXTCENTER = 0x00002000;
constexpr ULONG BKS_TABTEXTLEFT = 0x00000000;
constexpr ULONG BKS_TABTEXTRIGHT = 0x00004000;
constexpr ULONG BKS_TABTEXTCENTER = 0x00008000;

// Page attributes and positions (BKA_)
constexpr USHORT BKA_STATUSTEXTON = 0x0001;
constexpr USHORT BKA_MAJOR = 0x0040;
constexpr USHORT BKA_MINOR = 0x0080;   // a minor tab, shown while its section (the major page before it) is on top
constexpr USHORT BKA_AUTOPAGESIZE = 0x0100;
constexpr USHORT BKA_FIRST = 0x0004;
constexpr USHORT BKA_LAST = 0x0002;
constexpr USHORT BKA_NEXT = 0x0008;
constexpr USHORT BKA_PREV = 0x0010;
constexpr USHORT BKA_TOP = 0x0020;
constexpr USHORT BKA_END = 0x0200;     // BKM_QUERYPAGECOUNT: every page
constexpr USHORT BKA_SINGLE = 0x0001;  // BKM_DELETEPAGE
constexpr USHORT BKA_ALL = 0x0004;
constexpr USHORT BKA_MAJORTAB = 0x0001;  // BKM_SETDIMENSIONS
constexpr USHORT BKA_MINORTAB = 0x0002;
constexpr USHORT BKA_PAGEBUTTON = 0x0100;

constexpr ULONG BKM_INSERTPAGE = 0x0353;          // mp1 reference page id, mp2 MPFROM2SHORT(BKA_ attributes, BKA_FIRST/LAST/NEXT/PREV); result the new page id, 0 on failure
constexpr ULONG BKM_DELETEPAGE = 0x0354;          // mp1 page id, mp2 BKA_SINGLE or BKA_ALL
constexpr ULONG BKM_TURNTOPAGE = 0x0355;          // mp1 page id; FALSE when refused (BKN_PAGESELECTEDPENDING)
constexpr ULONG BKM_QUERYPAGECOUNT = 0x0356;      // mp1 0, mp2 BKA_END
constexpr ULONG BKM_QUERYPAGEID = 0x0357;         // mp1 reference page id, mp2 MPFROM2SHORT(BKA_FIRST/LAST/NEXT/PREV/TOP, 0)
constexpr ULONG BKM_QUERYPAGEDATA = 0x0358;
constexpr ULONG BKM_SETPAGEDATA = 0x0359;         // mp1 page id, mp2 a number
constexpr ULONG BKM_QUERYPAGEWINDOWHWND = 0x035A; // mp1 page id
constexpr ULONG BKM_SETPAGEWINDOWHWND = 0x035B;   // mp1 page id, mp2 the window shown on the page
constexpr ULONG BKM_QUERYTABTEXT = 0x035C;        // mp1 page id, mp2 BOOKTEXT*
constexpr ULONG BKM_SETTABTEXT = 0x035D;          // mp1 page id, mp2 const char*
constexpr ULONG BKM_QUERYSTATUSLINETEXT = 0x035E; // mp1 page id, mp2 BOOKTEXT*
constexpr ULONG BKM_SETSTATUSLINETEXT = 0x035F;   // mp1 page id, mp2 const char*
constexpr ULONG BKM_SETDIMENSIONS = 0x0360;       // mp1 MPFROM2SHORT(cx, cy), mp2 BKA_MAJORTAB/MINORTAB/PAGEBUTTON
constexpr ULONG BKM_QUERYDIMENSIONS = 0x0361;     // ours: mp1 BKA_MAJORTAB...; result MAKELONG(cx, cy)
constexpr ULONG BKM_SETNOTEBOOKCOLORS = 0x0362;
constexpr ULONG BKM_CALCPAGERECT = 0x0363;        // mp1 RECTL* in/out, mp2 TRUE: notebook to page

constexpr USHORT BKN_PAGESELECTED = 130;          // PAGESELECTNOTIFY*
constexpr USHORT BKN_NEWPAGESIZE = 131;
constexpr USHORT BKN_HELP = 132;                  // mp2 the top page id: help (F1) asked for in a page
constexpr USHORT BKN_PAGEDELETED = 133;
constexpr USHORT BKN_PAGESELECTEDPENDING = 134;   // PAGESELECTNOTIFY*: set ulPageIdNew to 0 to refuse

struct PAGESELECTNOTIFY {
  HWND hwndBook = 0;
  ULONG ulPageIdCur = 0;
  ULONG ulPageIdNew = 0;
};
struct BOOKTEXT {
  char* pString = nullptr;
  ULONG textLen = 0;  // buffer size in; the result is the text's length
};

// ============================================================================================
// Spin button
// ============================================================================================
constexpr ULONG SPBS_ALLCHARACTERS = 0x0000;
constexpr ULONG SPBS_NUMERICONLY = 0x0001;
constexpr ULONG SPBS_READONLY = 0x0002;
constexpr ULONG SPBS_JUSTLEFT = 0x0008;
constexpr ULONG SPBS_JUSTRIGHT = 0x0004;
constexpr ULONG SPBS_JUSTCENTER = 0x000C;
constexpr ULONG SPBS_MASTER = 0x0010;
constexpr ULONG SPBS_NOBORDER = 0x0020;
constexpr ULONG SPBS_PADWITHZEROS = 0x0080;
constexpr ULONG SPBS_FASTSPIN = 0x0100;

constexpr ULONG SPBM_OVERRIDESETLIMITS = 0x0200;  // as SETLIMITS, keeping the value as it is
constexpr ULONG SPBM_QUERYLIMITS = 0x0201;        // mp1 LONG* upper, mp2 LONG* lower
constexpr ULONG SPBM_SETTEXTLIMIT = 0x0202;
constexpr ULONG SPBM_SPINUP = 0x0203;             // mp1 steps
constexpr ULONG SPBM_SPINDOWN = 0x0204;
constexpr ULONG SPBM_QUERYVALUE = 0x0205;         // mp1 LONG* (or char* with a size), mp2 MPFROM2SHORT(size, SPBQ_)
constexpr ULONG SPBM_SETARRAY = 0x0206;           // mp1 const char* const* texts, mp2 count
constexpr ULONG SPBM_SETLIMITS = 0x0207;          // mp1 upper, mp2 lower
constexpr ULONG SPBM_SETCURRENTVALUE = 0x0208;    // mp1 the value (an index for a text array)
constexpr ULONG SPBM_SETMASTER = 0x0209;
constexpr USHORT SPBQ_UPDATEIFVALID = 0;
constexpr USHORT SPBQ_ALWAYSUPDATE = 1;
constexpr USHORT SPBQ_DONOTUPDATE = 3;
constexpr USHORT SPBN_UPARROW = 0x020A;
constexpr USHORT SPBN_DOWNARROW = 0x020B;
constexpr USHORT SPBN_ENDSPIN = 0x020C;
constexpr USHORT SPBN_CHANGE = 0x020D;
constexpr USHORT SPBN_SETFOCUS = 0x020E;
constexpr USHORT SPBN_KILLFOCUS = 0x020F;

// ============================================================================================
// Slider
// ============================================================================================
// The shaft runs from the home end (left, or bottom) to the far end; the tick marks and
// their scale texts lie below a horizontal shaft (right of a vertical one), the detents above
// it (left of it). With SLS_RIBBONSTRIP the shaft between home and the arm is filled; with
// SLS_OWNERDRAW as well, the owner is asked to draw that strip first (WM_DRAWITEM, idItem
// SDA_RIBBONSTRIP, rclItem the strip): an answer of TRUE says it did.
constexpr ULONG SLS_HORIZONTAL = 0x0000;
constexpr ULONG SLS_VERTICAL = 0x0001;
constexpr ULONG SLS_SNAPTOINCREMENT = 0x0008;
constexpr ULONG SLS_OWNERDRAW = 0x0040;
constexpr ULONG SLS_READONLY = 0x0080;
constexpr ULONG SLS_RIBBONSTRIP = 0x0100;
constexpr LONG SDA_RIBBONSTRIP = 1;  // OWNERITEM::idItem of a slider
constexpr ULONG SLS_HOMELEFT = 0x0000;
constexpr ULONG SLS_HOMEBOTTOM = 0x0000;

// Creation data: WinCreateWindow's ctlData, or a template item's ctlData =
// MAKELONG(increments, SLDC_TEMPLATE).
constexpr USHORT SLDC_TEMPLATE = 0xFFFF;
struct SLDCDATA {
  ULONG cbSize = sizeof(SLDCDATA);
  USHORT usScale1Increments = 11;  // positions 0 .. increments - 1
  USHORT usScale1Spacing = 0;
  USHORT usScale2Increments = 0;
  USHORT usScale2Spacing = 0;
};
constexpr USHORT SMA_SLIDERARMPOSITION = 0x0001;
constexpr USHORT SMA_SHAFTDIMENSIONS = 0x0000;
constexpr USHORT SMA_INCREMENTVALUE = 0x0001;
constexpr USHORT SMA_RANGEVALUE = 0x0000;
// Ticks and detents are numbered by increment (0 .. increments - 1).
constexpr ULONG SLM_ADDDETENT = 0x0369;         // mp1 the increment; result the detent's id (0: none made)
constexpr ULONG SLM_QUERYDETENTPOS = 0x036A;    // mp1 the detent's id; result MAKELONG(increment, TRUE), 0 when no such detent
constexpr ULONG SLM_QUERYSCALETEXT = 0x036B;    // mp1 MPFROM2SHORT(tick, buffer size), mp2 char*; result the text's length
constexpr ULONG SLM_QUERYSLIDERINFO = 0x036C;   // mp1 MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE); result the position
constexpr ULONG SLM_QUERYTICKPOS = 0x036D;      // mp1 tick; result MAKELONG(x, y) of the tick in the window (origin bottom left)
constexpr ULONG SLM_QUERYTICKSIZE = 0x036E;     // mp1 tick; result its length in pixels
constexpr ULONG SLM_REMOVEDETENT = 0x036F;      // mp1 the detent's id
constexpr ULONG SLM_SETSCALETEXT = 0x0370;      // mp1 tick, mp2 const char* (shown at the tick)
constexpr ULONG SLM_SETSLIDERINFO = 0x0371;     // mp1 MPFROM2SHORT(SMA_SLIDERARMPOSITION, SMA_INCREMENTVALUE), mp2 position
constexpr ULONG SLM_SETTICKSIZE = 0x0372;       // mp1 MPFROM2SHORT(tick or SMA_SETALLTICKS, length in pixels; 0: no mark)
constexpr USHORT SMA_SETALLTICKS = 0xFFFF;
constexpr USHORT SLN_CHANGE = 1;                // mp2 the new position
constexpr USHORT SLN_SLIDERTRACK = 2;
constexpr USHORT SLN_SETFOCUS = 3;
constexpr USHORT SLN_KILLFOCUS = 4;

// ============================================================================================
// Value set
// ============================================================================================
constexpr ULONG VS_BITMAP = 0x0001;
constexpr ULONG VS_ICON = 0x0002;
constexpr ULONG VS_TEXT = 0x0004;
constexpr ULONG VS_RGB = 0x0008;
constexpr ULONG VS_COLORINDEX = 0x0010;
constexpr ULONG VS_BORDER = 0x0020;
constexpr ULONG VS_ITEMBORDER = 0x0040;
constexpr ULONG VS_OWNERDRAW = 0x0200;

constexpr USHORT VIA_BITMAP = 0x0001;
constexpr USHORT VIA_ICON = 0x0002;
constexpr USHORT VIA_TEXT = 0x0004;
constexpr USHORT VIA_RGB = 0x0008;
constexpr USHORT VIA_COLORINDEX = 0x0010;
constexpr USHORT VIA_OWNERDRAW = 0x0020;
constexpr USHORT VIA_DISABLED = 0x0040;

// Creation data (WinCreateWindow's ctlData; a template item's ctlData = MAKELONG(rows, columns))
struct VSCDATA {
  ULONG cbSize = sizeof(VSCDATA);
  USHORT usRowCount = 1;
  USHORT usColumnCount = 1;
};
// Rows and columns count from 1 (row 1 is the top row).
constexpr ULONG VM_QUERYITEM = 0x0375;          // mp1 MPFROM2SHORT(row, col), mp2 BOOKTEXT* for a text item; else result the item
constexpr ULONG VM_QUERYITEMATTR = 0x0376;      // mp1 MPFROM2SHORT(row, col); result the VIA_ flags
constexpr ULONG VM_QUERYMETRICS = 0x0377;
constexpr ULONG VM_QUERYSELECTEDITEM = 0x0378;  // result MPFROM2SHORT(row, col), 0 when none
constexpr ULONG VM_SELECTITEM = 0x0379;         // mp1 MPFROM2SHORT(row, col)
constexpr ULONG VM_SETITEM = 0x037A;            // mp1 MPFROM2SHORT(row, col), mp2 text (const char*), RGB or icon
constexpr ULONG VM_SETITEMATTR = 0x037B;        // mp1 MPFROM2SHORT(row, col), mp2 MPFROM2SHORT(VIA_ flags, TRUE on)
constexpr ULONG VM_SETMETRICS = 0x037C;
constexpr USHORT VN_SELECT = 120;               // mp2 MPFROM2SHORT(row, col)
constexpr USHORT VN_ENTER = 121;
constexpr USHORT VN_HELP = 129;
constexpr USHORT VN_SETFOCUS = 127;
constexpr USHORT VN_KILLFOCUS = 128;

// ============================================================================================
// Direct manipulation (drag and drop)
// ============================================================================================
// A drag is a conversation of window messages between the source's windows and the target
// window, which may belong to another program of the suite: messages to another program's
// window travel over the message bus, so everything in them is a number. The drag
// information is named by an HDRAGINFO (a window handle of the source program that answers
// for it); the target reads it with DrgAccessDraginfo, which fetches it by value when it
// lives in another program. Strings travel as the texts of string handles.
using HSTR = ULONG;

constexpr ULONG DM_DISCARDOBJECT = 0x031F;   // mp1 HDRAGINFO; DRR_ answer
constexpr ULONG DM_PRINTOBJECT = 0x0320;
constexpr ULONG DM_DRAGOVERNOTIFY = 0x0321;  // to the source: mp1 HDRAGINFO, mp2 the target's answer
constexpr ULONG DM_RENDERCOMPLETE = 0x0328;
constexpr ULONG DM_RENDER = 0x0329;
constexpr ULONG DM_ENDCONVERSATION = 0x032B; // to the source item's window: mp1 ulItemID, mp2 DMFL_
constexpr ULONG DM_DROPHELP = 0x032C;        // mp1 HDRAGINFO, mp2 0
constexpr ULONG DM_DRAGLEAVE = 0x032D;       // mp1 HDRAGINFO, mp2 0
constexpr ULONG DM_DRAGOVER = 0x032E;        // mp1 HDRAGINFO, mp2 MPFROM2SHORT(x, y) desktop; answer MRFROM2SHORT(DOR_, DO_)
constexpr ULONG DM_DROP = 0x032F;            // mp1 HDRAGINFO, mp2 0

constexpr USHORT DOR_NODROP = 0;
constexpr USHORT DOR_DROP = 1;
constexpr USHORT DOR_NODROPOP = 2;
constexpr USHORT DOR_NEVERDROP = 3;
constexpr USHORT DO_COPYABLE = 0x0001;
constexpr USHORT DO_MOVEABLE = 0x0002;
constexpr USHORT DO_LINKABLE = 0x0004;
constexpr USHORT DO_DEFAULT = 0xBFFE;   // no modifier key
constexpr USHORT DO_UNKNOWN = 0xBFFF;
constexpr USHORT DO_COPY = 0x0010;      // Ctrl
constexpr USHORT DO_MOVE = 0x0020;      // Shift
constexpr USHORT DO_LINK = 0x0018;      // Ctrl+Shift
constexpr ULONG DMFL_TARGETSUCCESSFUL = 0x0001;
constexpr ULONG DMFL_TARGETFAIL = 0x0002;
constexpr ULONG DRR_SOURCE = 1;
constexpr ULONG DRR_TARGET = 2;
constexpr ULONG DRR_ABORT = 3;
constexpr USHORT DC_OPEN = 0x0001;
constexpr USHORT DC_REF = 0x0002;
constexpr USHORT DC_GROUP = 0x0004;
constexpr USHORT DC_CONTAINER = 0x0008;
constexpr USHORT DC_PREPARE = 0x0010;
constexpr USHORT DC_REMOVEABLEMEDIA = 0x0020;
constexpr ULONG DRG_ICON = 0x0001;
constexpr ULONG DRG_BITMAP = 0x0002;
constexpr ULONG DRG_POLYGON = 0x0004;
constexpr ULONG DRG_STRETCH = 0x0008;
constexpr ULONG DRG_TRANSPARENT = 0x0010;

constexpr MRESULT MRFROM2SHORT(USHORT low, USHORT high) { return MAKELONG(low, high); }

struct DRAGITEM {
  HWND hwndItem = 0;            // the source window that hears of this item (DM_ENDCONVERSATION)
  ULONG ulItemID = 0;           // the source's number for the item (e.g. a record handle)
  HSTR hstrType = 0;            // "Unknown", ...
  HSTR hstrRMF = 0;             // rendering and format, "(DRM_DISCARD)x(DRF_UNKNOWN)"
  HSTR hstrContainerName = 0;   // e.g. the card
  HSTR hstrSourceName = 0;      // e.g. the account
  HSTR hstrTargetName = 0;
  SHORT cxOffset = 0, cyOffset = 0;
  USHORT fsControl = 0;         // DC_
  USHORT fsSupportedOps = 0;    // DO_COPYABLE | DO_MOVEABLE | DO_LINKABLE
};
using PDRAGITEM = DRAGITEM*;

struct DRAGINFO {
  ULONG cbDraginfo = 0;
  USHORT cbDragitem = sizeof(DRAGITEM);
  USHORT usOperation = DO_DEFAULT;  // DO_DEFAULT, DO_COPY, DO_MOVE, DO_LINK: by the modifier keys
  HWND hwndSource = 0;
  SHORT xDrop = 0, yDrop = 0;       // the pointer, desktop coordinates, origin bottom left
  USHORT cditem = 0;
  USHORT usReserved = 0;
  HDRAGINFO hDragInfo = 0;          // the conversation's handle (ours)
  DRAGITEM* items = nullptr;        // cditem items
};
using PDRAGINFO = DRAGINFO*;

struct DRAGIMAGE {
  USHORT cb = sizeof(DRAGIMAGE);
  USHORT cptl = 0;
  ULONG hImage = 0;      // HPOINTER with DRG_ICON
  SIZEL sizlStretch;
  ULONG fl = DRG_ICON;
  SHORT cxOffset = 0, cyOffset = 0;
};

// Source side. DrgAllocDraginfo makes a conversation with room for n items (its handle is
// pdinfo->hDragInfo); DrgDrag runs it: it follows the pointer (on a display) or takes the
// drop queued by DrgTestQueueDrop (headless), sends the targets DM_DRAGOVER and the one
// dropped on DM_DROP, and returns that target (0: nothing was dropped). The source's item
// windows hear DM_ENDCONVERSATION from the target, within DrgDrag or later.
PDRAGINFO DrgAllocDraginfo(ULONG cditem);
BOOL DrgFreeDraginfo(PDRAGINFO pdinfo);  // either side: the source frees its conversation, a target its copy
BOOL DrgSetDragitem(PDRAGINFO pdinfo, const DRAGITEM* item, ULONG cbBuffer, ULONG index);
HWND DrgDrag(HWND hwndSource, PDRAGINFO pdinfo, const DRAGIMAGE* images, ULONG cimages, LONG vkTerminate, void* reserved);
BOOL DrgDeleteDraginfoStrHandles(PDRAGINFO pdinfo);

// Strings: handles of this program (each side turns the texts it is given into its own).
HSTR DrgAddStrHandle(PCSZ text);
BOOL DrgDeleteStrHandle(HSTR hstr);
ULONG DrgQueryStrName(HSTR hstr, ULONG cbBuffer, char* buffer);  // bytes copied, without the zero
ULONG DrgQueryStrNameLen(HSTR hstr);

// Target side: the drag information of a DM_ message's mp1 (also CNRDRAGINFO::pDragInfo),
// current as of this call (the operation follows the keys). nullptr when it is gone.
PDRAGINFO DrgAccessDraginfo(MPARAM hDragInfo);
PDRAGITEM DrgQueryDragitemPtr(PDRAGINFO pdinfo, ULONG index);
ULONG DrgQueryDragitemCount(PDRAGINFO pdinfo);
BOOL DrgQueryDragitem(PDRAGINFO pdinfo, ULONG cbBuffer, DRAGITEM* item, ULONG index);
// The target ends the conversation for one item: DM_ENDCONVERSATION to the item's window.
BOOL DrgSendTransferMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL DrgVerifyType(PDRAGITEM item, PCSZ type);
BOOL DrgVerifyRMF(PDRAGITEM item, PCSZ mechanism, PCSZ format);

// Headless drags (tests, and programs driven without a pointer): the next DrgDrag of this
// program drops on target at (x, y) of the desktop with the modifier keys KC_CTRL/KC_SHIFT.
// help: the user asked for drop help (F1) there instead of dropping.
void DrgTestQueueDrop(HWND target, LONG x, LONG y, USHORT modifiers, bool help = false);
// The operation the modifier keys choose: DO_DEFAULT, DO_COPY (Ctrl), DO_MOVE (Shift),
// DO_LINK (Ctrl+Shift).
USHORT DrgOperationForKeys(USHORT modifiers);
