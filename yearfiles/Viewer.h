#pragma once
// The archive viewer (template 3000, client "DZoom") over the year archives window: the
// records of the year's archive as an owner-drawn two-row list with a running balance, its
// search dialog (template 3020) and its print dialog (template 3034).
#include <atomic>
#include <cstdint>
#include <functional>

#include "platform/gui/window/Window.h"
#include "platform/pm/pmwin.h"

inline constexpr USHORT kViewerTemplate = 3000, kViewerList = 3001, kViewerSearch = 3002, kViewerPrint = 3004,
                        kViewerHelp = 3005;
inline constexpr const char* kViewerClass = "DZoom";
inline constexpr USHORT kSearchTemplate = 3020, kSearchGroup = 3021, kSearchCheque = 3022, kSearchCode = 3023,
                        kSearchPayee = 3024, kSearchCategory = 3025, kSearchClass = 3026, kSearchMemo = 3027,
                        kSearchLabel = 3028, kSearchText = 3029, kSearchPick = 3030, kSearchCase = 3031,
                        kSearchExact = 3032, kSearchUndo = 3033, kSearchHelp = 3005;
inline constexpr USHORT kPrintTemplate = 3034, kPrintGroup = 3018, kPrintStatus = 3009, kPrintSetup = 3036;

_WINDOW& ViewerWindow();
_WINDOW& DLG_ArcSearch();
_WINDOW& DLG_ArcPrint();

// The Show command: the viewer, modally over the year archives window.
void ArchiveViewerShow();
// Fills the list again from the archive: 0 every record, non-zero the records that match the
// search dialog's current settings.
void ArchiveListFill(short filtered);

// The search settings a filtered fill uses, as the search dialog shows them.
enum class SearchField : short { kCheque = 0, kCode, kDescription, kCategory, kClass, kMemo };
struct ArchiveSearchSettings {
  String text;  // trimmed; upper-cased when the case does not count
  SearchField field = SearchField::kCheque;
  bool caseSensitive = false, exact = false;
};
ArchiveSearchSettings ArchiveSearchCurrent();
struct ArchiveLine;
bool ArchiveLineMatches(const ArchiveLine& line, const ArchiveSearchSettings& s);

// The print thread's slot and its stop flag.
extern Thread ThreadPrint;
extern std::atomic<short> bPrintAbort;
void tPrintArchive();

// The printer functions the print uses; tests put a recording printer here.
struct ArchivePrinterCalls {
  std::function<std::int32_t(String, String, String, std::int32_t, short)> beginJob;
  std::function<std::int32_t(String)> setFont;
  std::function<std::int32_t()> resetFont;
  std::function<std::int32_t(short*, short*)> getColsRows;
  std::function<short(short, short, String, short)> printColRow;
  std::function<short()> newPage;
  std::function<std::int32_t()> abortJob;
  std::function<std::int32_t()> endJob;
};
ArchivePrinterCalls& ArchivePrinter();
ArchivePrinterCalls ArchivePrinterFunctions();  // the printer functions themselves

// Registers the viewer's class and the three templates (the program's start).
void ViewerRegister();
void ArchiveDialogsRegister();  // the search and print templates
void ArchiveSearchRegister();
void ArchivePrintRegister();
// The search and print dialogs, each modally over the viewer.
void ArchiveSearchRun();
void ArchivePrintRun();
MRESULT ArchiveViewerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT DLG_ArcSearchProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT DLG_ArcPrintProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// The list's owner drawing: the height of a text row, and item drawn (TRUE when drawn).
MRESULT ArchiveItemMeasure();
MRESULT ArchiveItemDraw(OWNERITEM* item);
// The resource module "du_vodu.dll" while the viewer is open, 0 otherwise.
HMODULE ArchiveResources();
