// The printer state and its steps: loading the queue list and choosing the queue, the
// measuring space, the queue list window, the job's document, and the setup window's
// selection and job properties.
#include "print/PrinterState.h"

#include <algorithm>
#include <cstring>

#include "platform/pm/pmgpi.h"
#include "platform/pm/pmwin.h"

namespace {

std::int32_t GetLong(const unsigned char* p) {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(p[i]) << (8 * i);
  return static_cast<std::int32_t>(u);
}

// Holds the state's mutex for one step. The window thread never blocks on it: a worker
// that holds it may be waiting for the window thread (its sends to the queue list), so the
// window thread goes on serving those while it waits.
class StepLock {
 public:
  explicit StepLock(bool take = true) : take_(take) {
    if (!take_) return;
    WinLockServing(Printer().PrinterMutex);
  }
  ~StepLock() {
    if (take_) Printer().PrinterMutex.unlock();
  }
  StepLock(const StepLock&) = delete;
  StepLock& operator=(const StepLock&) = delete;
  // A step runs only while the mutex exists (from the open to the release of the queues).
  bool Exists() const { return Printer().mutexCreated; }

 private:
  bool take_;
};

// The state's four flags, as a step requires them.
struct StateFlags {
  bool opened = false, selecting = false, job = false, measuring = false;
};
constexpr StateFlags kClosed{};
constexpr StateFlags kIdle{.opened = true};
constexpr StateFlags kSelecting{.opened = true, .selecting = true};
constexpr StateFlags kJobActive{.opened = true, .job = true};
constexpr StateFlags kMeasuring{.opened = true, .measuring = true};

// The four flags exactly as given.
bool Flags(StateFlags want) {
  const PrinterState& s = Printer();
  return s.bOpened == want.opened && s.bSelecting == want.selecting && s.bJobActive == want.job &&
         s.bMeasuring == want.measuring;
}

std::string DriverModule(const char* driverName) {
  std::string d = driverName ? driverName : "";
  return d.substr(0, d.find('.'));
}

void FillDeviceOpen(DeviceOpenParams& p, const PRQINFO3& q) {
  p.logAddress = q.pszName ? q.pszName : "";
  p.driverName = DriverModule(q.pszDriverName);
  p.driverData = q.pDriverData;
}

// The current form of a queue's printer, through an information device context on it.
// Without a form marked current, the first form serves.
bool QueryCurrentForm(const PRQINFO3& q, HCINFO* out) {
  DeviceOpenParams p;
  FillDeviceOpen(p, q);
  const DEVOPENSTRUC dop = p.Struc();
  const HDC dc = DevOpenDC(0, OD_INFO, "*", 3, &dop, 0);
  if (!dc) return false;
  bool ok = false;
  const LONG count = DevQueryHardcopyCaps(dc, 0, 0, nullptr);
  if (count > 0) {
    std::vector<HCINFO> forms(static_cast<std::size_t>(count));
    const LONG got = DevQueryHardcopyCaps(dc, 0, count, forms.data());
    if (got > 0) {
      auto end = forms.begin() + std::min<LONG>(got, count);
      auto it = std::find_if(forms.begin(), end, [](const HCINFO& f) { return (f.flAttributes & HCAPS_CURRENT) != 0; });
      *out = it != end ? *it : forms.front();
      ok = true;
    }
  }
  DevCloseDC(dc);
  return ok;
}

void FreeQueues(PrinterState& s) {
  s.queueBuffer.clear();
  s.queueBuffer.shrink_to_fit();
  s.pQueues = nullptr;
  s.cQueues = 0;
}

// The index the setup window's steps work on: the first selected item of the queue list
// when the list is in use, else the selected queue. -1: none.
LONG SelectionIndex() {
  PrinterState& s = Printer();
  LONG index = s.lSelected;
  if (s.bListInUse) index = static_cast<SHORT>(WinSendMsg(s.listWindow, LM_QUERYSELECTION, MPFROM2SHORT(static_cast<USHORT>(LIT_FIRST), 0), 0));
  return index >= 0 && static_cast<ULONG>(index) < s.cQueues ? index : -1;
}

}  // namespace

std::optional<DriverDataHeader> DriverDataHeader::decode(std::span<const unsigned char> in) {
  if (in.size() < kSize) return std::nullopt;
  DriverDataHeader h;
  h.size = GetLong(in.data());
  h.version = GetLong(in.data() + 4);
  const char* dev = reinterpret_cast<const char*>(in.data() + 8);
  h.device.assign(dev, strnlen(dev, kDeviceLen));
  return h;
}

std::span<const unsigned char> DriverDataBytes(const DRIVDATA* d) {
  if (!d) return {};
  const auto* p = reinterpret_cast<const unsigned char*>(d);
  const std::int32_t size = GetLong(p);
  return {p, size >= static_cast<std::int32_t>(DriverDataHeader::kSize) ? static_cast<std::size_t>(size) : DriverDataHeader::kSize};
}

DEVOPENSTRUC DeviceOpenParams::Struc() const {
  DEVOPENSTRUC d;
  d.pszLogAddress = logAddress.c_str();
  d.pszDriverName = driverName.c_str();
  d.pdriv = driverData;
  d.pszDataType = dataType.c_str();
  d.pszComment = comment.c_str();
  d.pszQueueProcName = nullptr;
  d.pszQueueProcParams = queueProcParams.c_str();
  d.pszSpoolerParams = nullptr;
  d.pszNetworkParams = nullptr;
  return d;
}

PrinterState& Printer() {
  static PrinterState s;
  return s;
}

bool MeasureFont(HPS hps) {
  FONTMETRICS m;
  if (!hps || !GpiQueryFontMetrics(hps, sizeof m, &m)) return false;
  Printer().lRowHeight = m.lMaxBaselineExt;
  Printer().lCharWidth = m.lAveCharWidth;
  return true;
}

CellArea CellAreaOf(const HCINFO& f) {
  CellArea a{0, 0, f.xPels, f.yPels};
  const LONG wideMm = f.xRightClip - f.xLeftClip, highMm = f.yTopClip - f.yBottomClip;
  if (wideMm <= 0 || highMm <= 0 || f.xPels <= 0 || f.yPels <= 0) return a;  // no form read: the whole area
  // What each side lacks of the margin, in pels of its direction.
  const auto Lack = [](LONG clipMm, LONG pels, LONG mm) {
    const LONG lack = std::max<LONG>(0, kCellMarginMm - clipMm);
    return static_cast<LONG>((static_cast<long long>(lack) * pels + mm - 1) / mm);
  };
  const LONG left = Lack(f.xLeftClip, f.xPels, wideMm), right = Lack(f.cx - f.xRightClip, f.xPels, wideMm);
  const LONG bottom = Lack(f.yBottomClip, f.yPels, highMm), top = Lack(f.cy - f.yTopClip, f.yPels, highMm);
  if (left + right >= f.xPels || bottom + top >= f.yPels) return a;  // a form too small for margins
  return CellArea{left, bottom, f.xPels - left - right, f.yPels - bottom - top};
}

void CountColsRows() {
  PrinterState& s = Printer();
  const CellArea a = CellAreaOf(s.SelectedForm);
  // A font without height or width gives no rows or columns rather than a division by 0.
  // The last row's descenders stay inside the area too: a third of a row below its baseline.
  s.sRows = s.lRowHeight > 0 ? static_cast<SHORT>((a.height - s.lRowHeight / 3) / s.lRowHeight) : 0;
  s.sCols = s.lCharWidth > 0 ? static_cast<SHORT>(a.width / s.lCharWidth) : 0;
}

void PrintMessage(const char* text, const char* title) {
  WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text, title, 0, MB_OK | MB_ERROR | MB_MOVEABLE);
}

namespace steps {

void CreateMutex() {
  StepLock lock;
  Printer().mutexCreated = true;
}

bool LoadQueues(const std::vector<unsigned char>* stored) {
  StepLock lock;
  PrinterState& s = Printer();
  if (!lock.Exists() || !Flags(kClosed)) return false;
  // The default queue's name, cut at its first ";".
  ULONG size = 0;
  if (!PrfQueryProfileSize(HINI_SYSTEMPROFILE, "PM_SPOOLER", "QUEUE", &size)) return false;
  char name[256] = {};
  PrfQueryProfileString(HINI_SYSTEMPROFILE, "PM_SPOOLER", "QUEUE", nullptr, name, sizeof name);
  std::string defaultName = name;
  defaultName = defaultName.substr(0, defaultName.find(';'));
  // All queues of this machine: the size first, then the list.
  ULONG returned = 0, total = 0, needed = 0;
  if (SplEnumQueue(nullptr, 3, nullptr, 0, &returned, &total, &needed, nullptr) != ERROR_MORE_DATA || needed == 0)
    return false;
  s.queueBuffer.assign((needed + 7) / 8, 0);
  if (SplEnumQueue(nullptr, 3, s.queueBuffer.data(), needed, &returned, &total, &needed, nullptr) != NO_ERROR) {
    FreeQueues(s);
    return false;
  }
  s.pQueues = reinterpret_cast<PRQINFO3*>(s.queueBuffer.data());
  s.cQueues = returned;
  std::optional<DriverDataHeader> want;
  if (stored) want = DriverDataHeader::decode(*stored);
  LONG defaultIndex = -1, storedIndex = -1;
  for (ULONG i = 0; i < s.cQueues; ++i) {
    const PRQINFO3& q = s.pQueues[i];
    if (q.pszName && defaultName == q.pszName) defaultIndex = static_cast<LONG>(i);
    if (want) {
      auto have = DriverDataHeader::decode(DriverDataBytes(q.pDriverData));
      if (have && have->SameKind(*want) && stored->size() == static_cast<std::size_t>(have->size)) storedIndex = static_cast<LONG>(i);  // the last match wins
    }
  }
  LONG chosen = storedIndex >= 0 ? storedIndex : defaultIndex;
  if (chosen < 0) {
    FreeQueues(s);
    return false;
  }
  // The stored properties become the chosen queue's job properties (same size: it fits).
  if (storedIndex >= 0) std::memcpy(s.pQueues[chosen].pDriverData, stored->data(), stored->size());
  HCINFO form{};
  if (!QueryCurrentForm(s.pQueues[chosen], &form)) {
    FreeQueues(s);
    return false;
  }
  s.lSelected = chosen;
  s.SelectedQueue = s.pQueues[chosen];
  s.SelectedForm = form;
  FillDeviceOpen(s.DeviceOpen, s.SelectedQueue);
  s.bOpened = true;
  return true;
}

bool BeginMeasuring() {
  StepLock lock;
  PrinterState& s = Printer();
  if (!lock.Exists() || !Flags(kIdle)) return false;
  s.bRawJob = false;
  const DEVOPENSTRUC dop = s.DeviceOpen.Struc();
  const HDC dc = DevOpenDC(0, OD_INFO, "*", 3, &dop, 0);
  if (!dc) return false;
  SIZEL page{0, 0};
  const HPS ps = GpiCreatePS(0, dc, &page, (s.lUnits ? static_cast<ULONG>(s.lUnits) : PU_PELS) | GPIA_ASSOC);
  if (!ps) {
    DevCloseDC(dc);
    return false;
  }
  s.hdc = dc;
  s.hpsJob = ps;
  s.bMeasuring = true;
  return true;
}

bool EndMeasuring() {
  StepLock lock;
  PrinterState& s = Printer();
  if (!lock.Exists() || !Flags(kMeasuring)) return false;
  GpiDestroyPS(s.hpsJob);
  DevCloseDC(s.hdc);
  s.hdc = 0;
  s.hpsJob = 0;
  s.bMeasuring = false;
  return true;
}

bool RefillList(HWND list) {
  StepLock lock;
  PrinterState& s = Printer();
  if (!lock.Exists() || !Flags(kIdle)) return false;
  s.listWindow = list;
  s.bListInUse = list != 0;
  if (!list) {
    s.bSelecting = true;
    return true;
  }
  auto fail = [&] {
    s.bListInUse = false;
    return false;
  };
  WinSendMsg(list, LM_DELETEALL, 0, 0);
  for (ULONG i = 0; i < s.cQueues; ++i) {
    const PRQINFO3& q = s.pQueues[i];
    const char* text = q.pszComment && *q.pszComment ? q.pszComment : q.pszName;
    const auto at = static_cast<SHORT>(WinSendMsg(list, LM_INSERTITEM, MPFROM2SHORT(static_cast<USHORT>(LIT_END), 0),
                                                  reinterpret_cast<MPARAM>(text)));
    if (at != static_cast<SHORT>(i)) return fail();
  }
  if (!WinSendMsg(list, LM_SELECTITEM, MPFROM2SHORT(static_cast<USHORT>(s.lSelected), 0), TRUE)) return fail();
  s.bSelecting = true;
  return true;
}

bool LeaveSelecting() {
  StepLock lock;
  PrinterState& s = Printer();
  if (!lock.Exists() || !Flags(kSelecting)) return false;
  s.bSelecting = false;
  s.bListInUse = false;
  return true;
}

bool StartDocument(const String& comment, const String& document, const String& parameters, short raw) {
  StepLock lock;
  PrinterState& s = Printer();
  if (!lock.Exists() || !Flags(kIdle)) return false;
  s.bRawJob = raw != 0;
  // A raw job would take over a presentation space that only exists inside a job: none
  // can start.
  if (s.bRawJob) return false;
  FillDeviceOpen(s.DeviceOpen, s.pQueues[s.lSelected]);
  s.DeviceOpen.dataType = s.bRawJob ? "PM_Q_RAW" : "PM_Q_STD";
  s.DeviceOpen.comment = comment.str();
  s.DeviceOpen.queueProcParams = parameters.str();
  const DEVOPENSTRUC dop = s.DeviceOpen.Struc();
  const HDC dc = DevOpenDC(0, OD_QUEUED, "*", 9, &dop, 0);
  if (!dc) return false;
  SIZEL page{0, 0};
  const HPS ps = GpiCreatePS(0, dc, &page, (s.lUnits ? static_cast<ULONG>(s.lUnits) : PU_PELS) | GPIA_ASSOC);
  if (!ps) {
    DevCloseDC(dc);
    return false;
  }
  const std::string& name = document.str();
  if (DevEscape(dc, DEVESC_STARTDOC, static_cast<LONG>(name.size()), name.c_str(), nullptr, nullptr) != DEV_OK) {
    GpiDestroyPS(ps);
    DevCloseDC(dc);
    return false;
  }
  s.hdc = dc;
  s.hpsJob = ps;
  s.hpsDocument = ps;
  s.bJobActive = true;
  return true;
}

bool NewFrame() {
  StepLock lock;
  PrinterState& s = Printer();
  if (!lock.Exists() || !Flags(kJobActive)) return false;
  return DevEscape(s.hdc, DEVESC_NEWFRAME, 0, nullptr, nullptr, nullptr) == DEV_OK;
}

namespace {
void CloseDocument(PrinterState& s) {
  GpiDestroyPS(s.hpsDocument);
  DevCloseDC(s.hdc);
  s.hpsDocument = 0;
  s.hdc = 0;
  s.bJobActive = false;
}
}  // namespace

bool EndDocument() {
  StepLock lock;
  PrinterState& s = Printer();
  if (!lock.Exists() || !Flags(kJobActive)) return false;
  unsigned char job[2] = {};
  LONG count = sizeof job;
  const bool ended = DevEscape(s.hdc, DEVESC_ENDDOC, 0, nullptr, &count, job) == DEV_OK;
  CloseDocument(s);
  return ended;
}

bool AbortDocument() {
  StepLock lock;
  PrinterState& s = Printer();
  if (!lock.Exists() || !Flags(kJobActive)) return false;
  DevEscape(s.hdc, DEVESC_ABORTDOC, 0, nullptr, nullptr, nullptr);
  CloseDocument(s);
  return true;
}

bool ReleaseQueues() {
  StepLock lock;
  PrinterState& s = Printer();
  if (!lock.Exists() || !Flags(kIdle)) return false;
  FreeQueues(s);
  s.bOpened = false;
  s.mutexCreated = false;
  return true;
}

bool ApplySelection(bool takeMutex) {
  StepLock lock(takeMutex);
  PrinterState& s = Printer();
  if (!lock.Exists() || !Flags(kSelecting)) return false;
  const LONG index = SelectionIndex();
  if (index < 0) return false;
  HCINFO form{};
  if (!QueryCurrentForm(s.pQueues[index], &form)) return false;
  s.SelectedForm = form;
  s.SelectedQueue = s.pQueues[index];
  s.lSelected = index;
  FillDeviceOpen(s.DeviceOpen, s.SelectedQueue);
  return true;
}

bool JobProperties() {
  StepLock lock;
  PrinterState& s = Printer();
  if (!lock.Exists() || !Flags(kSelecting)) return false;
  const LONG index = SelectionIndex();
  if (index < 0) return false;
  PRQINFO3& q = s.pQueues[index];
  // The first printer of the queue serves; the driver name is "module.device".
  std::string printer = q.pszPrinters ? q.pszPrinters : "";
  printer = printer.substr(0, printer.find(','));
  const std::string driver = q.pszDriverName ? q.pszDriverName : "";
  const auto dot = driver.find('.');
  const std::string module = driver.substr(0, dot);
  const std::string device = dot == std::string::npos ? std::string() : driver.substr(dot + 1);
  const char* deviceName = dot == std::string::npos ? nullptr : device.c_str();
  const LONG size = DevPostDeviceModes(0, nullptr, module.c_str(), deviceName, printer.c_str(), DPDM_POSTJOBPROP);
  // The dialog edits the queue's own driver data in place: it must not need more room.
  if (size <= 0 || static_cast<std::size_t>(size) > DriverDataBytes(q.pDriverData).size()) return false;
  if (DevPostDeviceModes(0, q.pDriverData, module.c_str(), deviceName, printer.c_str(), DPDM_POSTJOBPROP) == DPDM_ERROR)
    return false;
  if (index == s.lSelected && !ApplySelection(false)) return false;
  return true;
}

}  // namespace steps
