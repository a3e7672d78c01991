#pragma once
// The printer state of the process and the steps that change it. Every step takes the
// state's mutex, tests its precondition on the four flags (opened, selecting, job active,
// measuring), does its work or undoes it, and releases the mutex; steps show no messages.
// The page output and font calls read the state without the mutex: a program prints from
// one thread at a time.
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/gui/core/String.h"
#include "platform/prf/Prf.h"
#include "platform/spl/pmspl.h"

// Driver data, as the spooler gives it and as it is stored in the caller's profile:
// size (4) | driver version (4) | device name (32, zero-ended) | the driver's own settings
struct DriverDataHeader {
  static constexpr std::size_t kSize = 40;
  static constexpr std::size_t kDeviceLen = 32;
  std::int32_t size = 0;
  std::int32_t version = 0;
  std::string device;
  static std::optional<DriverDataHeader> decode(std::span<const unsigned char> in);  // nullopt: too short
  // The stored properties belong to a queue whose driver data has the same size, version
  // and device name.
  bool SameKind(const DriverDataHeader& o) const { return size == o.size && version == o.version && device == o.device; }
};
// The driver data of a queue of the spooler's list, read through its size field.
std::span<const unsigned char> DriverDataBytes(const DRIVDATA* d);

// The parameters of the next device context, in the order the device context takes them.
struct DeviceOpenParams {
  std::string logAddress;      // the queue's name
  std::string driverName;      // the queue's driver name up to the first "."
  DRIVDATA* driverData = nullptr;
  std::string dataType = "PM_Q_STD";
  std::string comment;
  std::string queueProcParams;
  DEVOPENSTRUC Struc() const;
};

struct PrinterState {
  bool bOpened = false, bSelecting = false, bJobActive = false, bMeasuring = false;
  bool bListInUse = false, bRawJob = false;
  std::vector<std::uint64_t> queueBuffer;  // the spooler's list: descriptions, then their texts and driver data
  PRQINFO3* pQueues = nullptr;
  ULONG cQueues = 0;
  LONG lSelected = 0;
  PRQINFO3 SelectedQueue{};
  HCINFO SelectedForm{};
  DeviceOpenParams DeviceOpen;
  HDC hdc = 0;
  HPS hpsJob = 0;       // what callers see; 0 outside a job
  HPS hpsDocument = 0;  // the job's space itself, which ending the job destroys even after a close
  LONG lUnits = 0;
  HWND hwndList = 0;    // the setup window's queue list, found at open
  HWND listWindow = 0;  // the list the last refill filled (0: none)
  HINI hiniCaller = 0;
  String AppName, SizeKey, DataKey;
  // A job font's level saved by Print_SetFont and not yet reset: the next font replaces it,
  // and the job's end resets it (a painter ended with a saved level complains).
  bool bFontSet = false;
  LONG lRowHeight = 0, lCharWidth = 0;
  SHORT sCols = 0, sRows = 0, sPage = 0, sPrintCol = 0, sPrintRow = 0;
  // The thread that holds it may take it again (a step run from the event loop of the
  // job-properties dialog), as the system's mutex semaphores allow.
  std::recursive_mutex PrinterMutex;
  bool mutexCreated = false;  // from the open until the queues are released
};
PrinterState& Printer();

// The steps. Each returns true on success.
namespace steps {
void CreateMutex();
bool LoadQueues(const std::vector<unsigned char>* stored);
bool BeginMeasuring();
bool EndMeasuring();
bool RefillList(HWND list);  // 0: without a list window
bool LeaveSelecting();
bool StartDocument(const String& comment, const String& document, const String& parameters, short raw);
bool NewFrame();
bool EndDocument();
bool AbortDocument();
bool ReleaseQueues();
// The setup window's steps; job properties runs apply selection with the mutex it holds.
bool ApplySelection(bool takeMutex = true);
bool JobProperties();
}  // namespace steps

// Reads the current font's metrics of a space into the state: row height and column width.
bool MeasureFont(HPS hps);
// The part of the printable area the character cells take, in device pels from its bottom
// left: every side at least kCellMarginMm from the paper's edge, for printers cut what lies
// nearer (the device's own margin of a PDF page is 4 to 5 mm). The form's clips are whole
// millimetres, rounded: a millimetre more keeps the 12 however they were rounded.
inline constexpr int kCellMarginMm = 13;
struct CellArea {
  LONG left = 0, bottom = 0, width = 0, height = 0;
};
CellArea CellAreaOf(const HCINFO& form);
// Columns and rows of the cell area for the measured font (0 where a metric is 0).
void CountColsRows();
// The message boxes of the printer functions: modal, owned by the desktop, OK with the
// error icon, movable.
void PrintMessage(const char* text, const char* title);
