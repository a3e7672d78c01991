#pragma once
// The QIF converter qdconvert: one window ("QIF Converter", template 3000) that imports one
// QIF file into a card or exports a card's data to one. The run itself is a worker thread
// that reads the window's option boxes and writes its progress list; the state below is
// program-wide, as the window, the threads and the section writers share it.
#include <cstdint>
#include <vector>

#include "platform/gui/core/String.h"
#include "platform/gui/window/Window.h"
#include "shared/profile/Profile.h"
#include "store/InstallProfiles.h"

// ---- Window and control ids (template 3000) ----------------------------------------------
enum ConvertId : USHORT {
  kConvertTemplate = 3000,
  kFileFrame = 3001, kFileLabel = 3002, kFileField = 3003, kBrowse = 3004, kOptionsGroup = 3005,
  kCounterFrame = 3006, kOptAccounts = 3007, kOptRegular = 3008, kOptCategories = 3009,
  kOptClasses = 3010, kOptMemorized = 3011, kOptPostdated = 3012, kOptDesigns = 3013,
  kOptDeleted = 3014, kOptReverse = 3015, kListFrame = 3016, kImport = 3017, kExport = 3018,
  kSave = 3020, kDateFormat = 3021, kHelp = 3022, kProgress = 3023, kCounterLabel = 3024,
  kCounter = 3025, kSplitting = 3026, kLinking = 3027, kLinkingLabel = 3028,
  kSplittingLabel = 3029, kCurrency = 3030, kCurrencyName = 3031,
  kCancel = DID_CANCEL,
};

// The two modes of a process.
enum ConvertModeValue : short { kModeImport = 1, kModeExport = 2 };
// The Memorized box's third state: the items' handles travel in the file.
inline constexpr SHORT kMemorizedWithHandles = 2;

// Texts of the language module shown by number.
enum ConvertText : std::int32_t {
  kTextDesk = 19, kTextHelp = 51, kTextSave = 64, kTextCancel = 70, kTextImport = 73,
  kTextDateFormat = 99, kTextClasses = 148, kTextCategories = 149, kTextMemorized = 183,
  kTextCurrency = 241, kTextAccounts = 302, kTextOptions = 319,
  kTextDeleted = 521, kTextPostdated = 522, kTextWrong = 619, kTextDomestic = 629,
  kTextImportQif = 674, kTextExportQif = 676, kTextDesigns = 724, kTextImported = 750,
  kTextExported = 751, kTextNotOpened = 754, kTextExportTo = 789, kTextExportClasses = 790,
  kTextExportCategories = 791, kTextExportAccounts = 792, kTextExportTransactions = 793,
  kTextExportDone = 794, kTextSaved = 799, kTextNoFile = 800, kTextTitle = 803,
  kTextReplace = 811, kTextRegular = 812, kTextLinking = 814, kTextSplitting = 815,
  kTextExport = 817, kTextReverse = 904,
  // Our own: what the converter says when a write of its files fails.
  kTextNotWritten = 9301, kTextLogNotWritten = 9302, kTextExportWorking = 9309, kTextNotQif = 9310,
  kTextAccountsWritten = 9311,
};

inline constexpr const char* kConvertName = "qdconvert";
inline constexpr const char* kConvertProfile = installprofile::kConvert;
inline constexpr const char* kQifLastPathApp = "QIFLastPath";

// ---- Program-wide state ------------------------------------------------------------------
struct ConvertState {
  short hFolder = 0;
  short ConvertMode = 0;
  short hAccount = 0;
  // The accounts an export writes, in the order given: the third argument names one, or
  // several joined by "," (the desk passes every account the user marked); hAccount is the
  // first. Empty in import mode.
  std::vector<short> exportAccounts;
  ProfileHandle hIniConvert;  // "qdconvert.ini", open from create to destroy
  short QIFDateOrder = 0;
  short QIFCurrency = 0;
  short QIFAccountType = 0;
  short IgnoreLinkSearch = 0;
  String QIFFilePath;
  String LastQIFPath{"*.QIF"};
  Thread ThreadQIFImport;
  Thread ThreadQIFExport;
  Thread ThreadLinkPrint;
  HWND hwndHelp = 0;
  bool started = false;  // the start checks passed: "qdconvert.ini" is the process's own
  // The lines of the Link Errors list, written by the import thread's record writer.
  std::vector<String> LinkErrorList;
  // The account a transfer of the record being read named and the card lacks; its record
  // is listed as a link error when it is written.
  String unknownTransfer;
};
ConvertState& Convert();
_WINDOW& Frame();

// Back to the values of a program's start (the tests run the program more than once).
void ConvertReset();

// ---- Program and window ------------------------------------------------------------------
int ConvertMain(int argc, char** argv);
MRESULT FrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void FrameRegister();

// What the runs use of the window: a line appended at the end of the progress list and
// selected, so the newest shows.
void ProgressAdd(const String& line);
// The last line ProgressAdd appended, its text replaced (a search's ".." by what it found).
void ProgressReplaceLast(const String& text);
// The counter of the run (transactions exported or imported): shown at a pace, the last at
// the run's end. ProgressCountShow shows the latest now (a register's end); ProgressCountFrom
// starts it again at count, shown at once.
void ProgressCount(long count);
void ProgressCountShow();
void ProgressCountFrom(long count);
// For a test program: called with every line the progress list gets (a pass begins), in the
// thread that adds it.
void ProgressSetHook(void (*hook)(const String& line));
bool OptionChecked(USHORT id);
// The run's file folder with "*.QIF" behind it becomes the last path, kept in "qdhub.ini"
// under "QIFLastPath" and key ("Import" or "Export") for the next file choice.
void LastPathKeep(const char* key);

// The converter's help, from the main window's creation to its destruction: the help
// instance in hwndHelp and the suite's help hook on the main queue.
void HelpInstanceCreate();
void HelpInstanceDestroy();

// ---- The export thread -------------------------------------------------------------------
void tQIFExport();
