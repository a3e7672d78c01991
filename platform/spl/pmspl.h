#pragma once
// Print queues and device contexts on Qt PrintSupport: the list of queues with their
// descriptions and driver data, the default queue in the user profile ("PM_SPOOLER",
// "QUEUE"), information and queued device contexts, the printer's forms with their
// printable size, the job-properties dialog, and the document escapes. A presentation space
// made on a device context draws with the window system's Gpi calls (pmgpi.h), with the
// origin at the bottom left of the printable area.
//
// A queue named "PDF" always exists: it writes the job to a PDF file, the one named in its
// driver data (SplSetOutputFile), else a file of its own in the user's documents folder (the
// current, installation, directory when there is none): "<job title> <yyyy-mm-dd hhmmss>.pdf",
// with " (2)", " (3)" ... when that name is taken, so that no job writes over another's file.
//
// Device pels: a job in pels (PU_PELS) has the screen's logical resolution, so that font
// metrics measured for the page and the text drawn on it agree; a job in tenths of a
// millimetre (PU_LOMETRIC) has 254 pels to the inch, one pel to the unit.
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

#include "platform/pm/pmgpi.h"
#include "platform/pm/pmwin.h"

using HDC = ULONG;
using SPLERR = ULONG;

constexpr SPLERR NO_ERROR = 0;
constexpr SPLERR ERROR_MORE_DATA = 234;
constexpr SPLERR ERROR_INVALID_LEVEL = 124;
constexpr SPLERR NERR_BufTooSmall = 2123;

// Driver data: the job properties of a queue, a byte record kept by the caller (stored in
// its profile and handed back to DevOpenDC). Little-endian, no padding:
// cb (4) | lVersion (4) | szDeviceName (32) | form name (32) | orientation (4: 0 portrait,
// 1 landscape) | copies (4) | output file (260, zero-ended; PDF queue only)
struct DRIVDATA {
  LONG cb;
  LONG lVersion;
  char szDeviceName[32];
  char abGeneralData[300];
};
constexpr LONG kDrivDataSize = 340;
constexpr LONG kDrivDataVersion = 1;

// Job properties as the platform reads them from driver data (and writes them back).
struct SPLJOBPROPS {
  std::string device;
  std::string form = "A4";
  bool landscape = false;
  LONG copies = 1;
  std::string outputFile;  // PDF queue: "" for the default file
  // Reads a driver data record; false when it is too short or of another version.
  static bool decode(const DRIVDATA* d, SPLJOBPROPS* out);
  void encode(DRIVDATA* d) const;  // a whole kDrivDataSize record
};

// Spooler level-3 queue information. The strings and the driver data live in the caller's
// buffer after the array.
struct PRQINFO3 {
  char* pszName;
  USHORT uPriority;
  USHORT uStartTime;
  USHORT uUntilTime;
  USHORT fsType;
  char* pszSepFile;
  char* pszPrProc;
  char* pszParms;
  char* pszComment;     // the queue's description
  USHORT fsStatus;
  USHORT cJobs;
  char* pszPrinters;    // printers serving the queue, separated by ","
  char* pszDriverName;  // "module.device"
  DRIVDATA* pDriverData;
};
// Fills buf with one PRQINFO3 per queue of this machine (computer nullptr), level 3 only.
// A buffer too small (or none) gives ERROR_MORE_DATA with the size needed in *needed.
SPLERR SplEnumQueue(const char* computer, ULONG level, void* buf, ULONG cbBuf, ULONG* returned,
                    ULONG* total, ULONG* needed, void* reserved);
// Writes "<default queue>;" under "PM_SPOOLER", "QUEUE" of the user profile when it has no
// entry: the system's default printer, else "PDF". TRUE when an entry is there afterwards.
BOOL SplEnsureDefaultQueue();
// Names the file the PDF queue writes (driver data of that queue).
BOOL SplSetOutputFile(DRIVDATA* d, const char* path);
// The folder a PDF job that names no file is written to: the documents folder, else the
// current directory.
std::string SplPdfFolder();

// Logical fonts (the font-attributes record), as a device context's presentation space
// defines them. 56 bytes: record length (2) | selection (2) | match (4) | face (32) |
// registry (2) | code page (2) | max baseline extent (4) | average width (4) | type (2) | use (2)
constexpr USHORT kFattrsSize = 56;
constexpr USHORT FATTR_SEL_ITALIC = 0x0001;
constexpr USHORT FATTR_SEL_UNDERSCORE = 0x0002;
constexpr USHORT FATTR_SEL_OUTLINE = 0x0008;
constexpr USHORT FATTR_SEL_STRIKEOUT = 0x0010;
constexpr USHORT FATTR_SEL_BOLD = 0x0020;
constexpr USHORT FATTR_TYPE_KERNING = 0x0004;
constexpr USHORT FATTR_TYPE_MBCS = 0x0008;
struct FATTRS {
  USHORT usRecordLength = kFattrsSize;
  USHORT fsSelection = 0;
  LONG lMatch = 0;
  char szFacename[32] = {};
  USHORT idRegistry = 0;
  USHORT usCodePage = 0;
  LONG lMaxBaselineExt = 0;
  LONG lAveCharWidth = 0;
  USHORT fsType = 0;
  USHORT fsFontUse = 0;
};
using FIXED = LONG;  // 16.16 fixed point
struct SIZEF {
  FIXED cx = 0, cy = 0;
};
constexpr LONG LCID_DEFAULT = 0;
constexpr LONG GPI_ERROR = 0;
constexpr LONG FONT_DEFAULT = 1;  // no face matched: the default face in the asked size
constexpr LONG FONT_MATCH = 2;
constexpr LONG CVTC_PAGE = 1;
constexpr LONG CVTC_DEVICE = 2;

// Device contexts
constexpr LONG OD_QUEUED = 2;
constexpr LONG OD_DIRECT = 5;
constexpr LONG OD_INFO = 6;
constexpr LONG OD_METAFILE = 7;
constexpr LONG OD_MEMORY = 8;
struct DEVOPENSTRUC {
  const char* pszLogAddress = nullptr;      // the queue's name
  const char* pszDriverName = nullptr;      // the driver module ("QPDF")
  const DRIVDATA* pdriv = nullptr;          // job properties (nullptr: the queue's own)
  const char* pszDataType = nullptr;        // "PM_Q_STD" or "PM_Q_RAW"
  const char* pszComment = nullptr;
  const char* pszQueueProcName = nullptr;
  const char* pszQueueProcParams = nullptr; // "COP=n": n copies
  const char* pszSpoolerParams = nullptr;
  const char* pszNetworkParams = nullptr;
};
// lCount: how many of DEVOPENSTRUC's fields are given, in order. 0 on failure.
HDC DevOpenDC(HAB hab, LONG type, const char* token, LONG count, const DEVOPENSTRUC* data, HDC compatible);
ULONG DevCloseDC(HDC hdc);  // a job still running is aborted

// Forms of the printer (hard-copy capabilities)
constexpr LONG HCAPS_CURRENT = 0x0001;
constexpr LONG HCAPS_SELECTABLE = 0x0002;
struct HCINFO {
  char szFormname[32];
  LONG cx, cy;                                    // millimetres
  LONG xLeftClip, yBottomClip, xRightClip, yTopClip;  // millimetres
  LONG xPels, yPels;                              // printable size in device pels
  LONG flAttributes;                              // HCAPS_
};
constexpr LONG DQHC_ERROR = -1;
// forms 0: the number of forms; else fills up to forms entries from start and returns how many.
LONG DevQueryHardcopyCaps(HDC hdc, LONG start, LONG forms, HCINFO* info);

// The driver's job-properties dialog on a queue's driver data, which it edits in place.
// data nullptr: the size of the driver data. Otherwise DEV_OK after OK, DPDM_NONE after
// Cancel (the data unchanged), DPDM_ERROR on error.
constexpr LONG DEV_OK = 1;
constexpr LONG DPDM_NONE = 0;
constexpr LONG DPDM_ERROR = -1;
constexpr ULONG DPDM_POSTJOBPROP = 0;
constexpr ULONG DPDM_CHANGEPROP = 1;
constexpr ULONG DPDM_QUERYJOBPROP = 2;
LONG DevPostDeviceModes(HAB hab, DRIVDATA* data, const char* driverName, const char* deviceName,
                        const char* printerName, ULONG options);
// Headless answers for the dialog (tests): the next dialog calls answer with the properties
// shown; it edits them and returns true for OK, false for Cancel. Without a queued answer, a
// headless dialog is cancelled at once.
void DevTestQueueJobProperties(std::function<bool(SPLJOBPROPS&)> answer);

// Document escapes
constexpr LONG DEVESC_STARTDOC = 8150;   // in: the document name
constexpr LONG DEVESC_ENDDOC = 8151;     // out: the job id (2 bytes)
constexpr LONG DEVESC_ABORTDOC = 8153;
constexpr LONG DEVESC_NEWFRAME = 16300;
constexpr LONG DEVESC_ERROR = -1;
constexpr LONG DEVESC_NOTIMPLEMENTED = 0;
LONG DevEscape(HDC hdc, LONG code, LONG inCount, const void* inData, LONG* outCount, void* outData);

// Presentation spaces on a device context: page size 0 x 0 (the device's own), units
// PU_PELS or PU_LOMETRIC, associated with the context (GPIA_ASSOC). The origin is the bottom
// left of the printable area.
constexpr ULONG PU_LOMETRIC = 0x000C;
constexpr ULONG GPIT_NORMAL = 0x0000;
constexpr ULONG GPIT_MICRO = 0x1000;
HPS GpiCreatePS(HAB hab, HDC hdc, SIZEL* page, ULONG options);
BOOL GpiDestroyPS(HPS hps);
BOOL GpiAssociate(HPS hps, HDC hdc);  // hdc 0: detaches (the job itself goes on)

// The device's resolution for fonts, in pels per inch (caps from start, count of them).
constexpr LONG CAPS_HORIZONTAL_FONT_RES = 1;
constexpr LONG CAPS_VERTICAL_FONT_RES = 2;
LONG DevQueryCaps(HDC hdc, LONG start, LONG count, LONG* caps);

// Logical fonts on a presentation space of a device context: font lcid (1 to 254) is
// defined by its attributes (a second definition replaces the first), made current with
// GpiSetCharSet (LCID_DEFAULT: the space's own font) and drawn at the height of the
// character box (page units, 16.16). Bold and italic choose the face's variants,
// underscore and strikeout are drawn; every face maps as font texts do (FONT_MATCH), an
// empty one gives FONT_DEFAULT. The current font cannot be deleted.
LONG GpiCreateLogFont(HPS hps, const char* name, LONG lcid, const FATTRS* attrs);
BOOL GpiSetCharSet(HPS hps, LONG lcid);
BOOL GpiDeleteSetId(HPS hps, LONG lcid);
BOOL GpiSetCharBox(HPS hps, const SIZEF* box);
BOOL GpiQueryCharBox(HPS hps, SIZEF* box);
// Device pels to page units and back (one to one on a device context).
BOOL GpiConvert(HPS hps, LONG from, LONG to, LONG count, POINTL* points);

// Tests: a further queue after the PDF queue that writes PDF files as it does, with its
// own name, description and device name (driver "QPDF.<device>").
void SplTestAddQueue(const char* name, const char* comment, const char* device);
void SplTestClearQueues();
// Tests: the time the PDF queue's jobs name their files by (0: the clock's).
void SplTestFixJobTime(std::time_t t);
