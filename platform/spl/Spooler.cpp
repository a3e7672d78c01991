// Print queues on Qt PrintSupport, device contexts, forms, job properties and the document
// escapes. Queues are the system's printers (QPrinterInfo) followed by the PDF queue, which
// always exists.
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <cmath>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>

#include "platform/pm/Internal.h"
#include "platform/prf/Prf.h"
#include "platform/spl/JobFile.h"
#include "platform/spl/pmspl.h"

namespace {

// Turns a queue name into a device context, gives that context a presentation space to draw in,
// and runs its document through DevEscape. A table behind one mutex holds the contexts, the link
// from space to context and the test settings; the helpers that look things up in it expect the
// caller to hold the lock. A context keeps one painter that starts on a small scratch image, moves
// to the printer at DEVESC_STARTDOC and goes back at the end, so the space's handle stays good
// throughout. Job settings travel as a fixed byte layout that SPLJOBPROPS encodes and decodes,
// both for queue defaults and for the properties dialog.
constexpr const char* kPdfQueue = "PDF";
constexpr const char* kPdfDriver = "QPDF.PDF";
constexpr const char* kDefaultFont = "10.Helv";  // a new presentation space's font

// Driver data offsets (see DRIVDATA)
constexpr std::size_t kOffCb = 0, kOffVersion = 4, kOffDevice = 8, kOffForm = 40, kOffOrientation = 72,
                      kOffCopies = 76, kOffOutput = 80, kDeviceLen = 32, kFormLen = 32, kOutputLen = 260;
// The last field must end exactly at the record's size: 80 + 260 = 340 bytes. Moving or widening a
// field without changing the size stops the build here.
static_assert(kOffOutput + kOutputLen == kDrivDataSize);

// Stores the value low byte first whatever the machine's byte order, and at any address. 258
// becomes 02 01 00 00; the unsigned copy keeps the shifts well defined for negative values.
void PutLong(unsigned char* p, LONG v) {
  auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>((u >> (8 * i)) & 0xFF);
}
LONG GetLong(const unsigned char* p) {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<std::uint32_t>(p[i]) << (8 * i);
  return static_cast<LONG>(u);
}
// Fills the whole field with zeros first, then copies at most width - 1 bytes, so a zero ends the
// text; width must be at least 1. With width 32, 30 plain letters and a two-byte character, n
// starts at 31, sees a continuation byte there and steps back to 30.
void PutText(unsigned char* p, std::size_t width, const std::string& s) {
  std::memset(p, 0, width);
  std::size_t n = std::min(s.size(), width - 1);
  while (n > 0 && n < s.size() && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;  // whole characters
  std::memcpy(p, s.data(), n);
}
// The text ends at the first zero or at the field's width, so a field filled to its last byte is
// still read within bounds.
std::string GetText(const unsigned char* p, std::size_t width) {
  return std::string(reinterpret_cast<const char*>(p), strnlen(reinterpret_cast<const char*>(p), width));
}

struct Queue {
  std::string name, comment, printers, driver;
  SPLJOBPROPS defaults;
  // Decides how a job leaves: true writes a PDF file, false goes to the system printer of the
  // queue's name.
  bool pdf = false;
};

// Queues that tests add after the PDF queue (SplTestAddQueue); they write PDF files too.
std::vector<Queue>& TestQueues() {
  static std::vector<Queue> q;
  return q;
}

// Builds the list afresh at each call, so printers added or removed since the last one show up.
// The order is system printers, the PDF queue, then the test queues, and FindQueue takes the first
// match in it.
std::vector<Queue> Queues() {
  std::vector<Queue> out;
  for (const QPrinterInfo& p : QPrinterInfo::availablePrinters()) {
    Queue q;
    q.name = p.printerName().toStdString();
    // A system printer that is itself called "PDF" is left out; standing earlier in the list, it
    // would hide the built-in queue from FindQueue.
    if (q.name.empty() || q.name == kPdfQueue) continue;
    q.comment = p.description().toStdString();
    q.printers = q.name;
    std::string model = p.makeAndModel().toStdString();
    q.driver = "QPRINT." + (model.empty() ? q.name : model);
    q.defaults.device = q.name.substr(0, kDeviceLen - 1);
    QPageSize ps = p.defaultPageSize();
    if (ps.isValid()) q.defaults.form = ps.key().toStdString();
    out.push_back(q);
  }
  Queue pdf;
  pdf.name = kPdfQueue;
  pdf.comment = "PDF file";
  pdf.printers = kPdfQueue;
  pdf.driver = kPdfDriver;
  pdf.pdf = true;
  pdf.defaults.device = kPdfQueue;
  out.push_back(pdf);
  for (const Queue& q : TestQueues()) out.push_back(q);
  return out;
}

// The result points into qs, so the caller's vector must outlive it, and a context has to copy the
// queue.
const Queue* FindQueue(const std::vector<Queue>& qs, const std::string& name) {
  for (const Queue& q : qs)
    if (q.name == name) return &q;
  return nullptr;
}

// Tries each page size Qt knows and compares both its readable name and its key, case included. A
// form that matches neither way gives A4 instead of an error.
QPageSize PageSizeOf(const std::string& form) {
  for (int id = 0; id <= QPageSize::LastPageSize; ++id) {
    QPageSize s(static_cast<QPageSize::PageSizeId>(id));
    if (s.name().toStdString() == form || s.key().toStdString() == form) return s;
  }
  return QPageSize(QPageSize::A4);
}

// The forms offered: the printer's own sizes, or for the PDF queue the common ones.
std::vector<QPageSize> FormsOf(const Queue& q) {
  std::vector<QPageSize> out;
  if (!q.pdf) {
    for (const QPageSize& s : QPrinterInfo::printerInfo(QString::fromStdString(q.name)).supportedPageSizes()) out.push_back(s);
  }
  // This also catches a system printer that reports no sizes, so the list is not empty for either
  // kind of queue.
  if (out.empty())
    for (auto id : {QPageSize::A4, QPageSize::Letter, QPageSize::Legal, QPageSize::A5, QPageSize::Executive}) out.emplace_back(id);
  return out;
}

// Without a GUI application or a screen the answer is 96. Adding 0.5 before the cast rounds, so
// 95.6 gives 96 and not 95.
int ScreenDpi() {
  if (QGuiApplication::instance())
    if (QScreen* s = QGuiApplication::primaryScreen()) return static_cast<int>(s->logicalDotsPerInchY() + 0.5);
  return 96;
}

// ---- Device contexts ------------------------------------------------------------------
struct DC {
  LONG type = 0;
  Queue queue;
  SPLJOBPROPS props;
  std::string dataType, comment;
  // Taken from the queue processor parameters in DevOpenDC; SetUpPrinter hands this count to the
  // printer, not the one in props.
  int copies = 1;
  std::unique_ptr<QPrinter> printer;
  std::unique_ptr<QImage> scratch;   // where a presentation space draws before the document starts
  // Declared after printer and scratch on purpose: members are destroyed in reverse order, so the
  // painter goes while the device it paints on still exists.
  std::unique_ptr<QPainter> painter;
  HPS hps = 0;
  // PU_LOMETRIC makes the device run at 254 dots per inch, which is ten to the millimetre; PU_PELS
  // uses the screen's resolution.
  ULONG units = PU_PELS;
  // Logical fonts of the presentation space: the current one drawn in the character box.
  std::map<LONG, FATTRS> fonts;
  LONG charSet = LCID_DEFAULT;
  SIZEF box;
  // True from a successful DEVESC_STARTDOC until the document ends or is aborted; meanwhile the
  // painter belongs to the printer, not to scratch.
  bool started = false;
  // The path this job really writes, either the one in props or the one reserved at the start.
  // Clean-up after a failed or aborted job deletes this file.
  std::string outputFile;
};

struct Table {
  std::mutex mu;
  std::map<HDC, std::unique_ptr<DC>> dcs;
  // The other half of DC::hps. Both are set in GpiCreatePS and must be cleared together, or a
  // space would lead to a context that no longer knows it.
  std::map<HPS, HDC> psOwner;
  // Starts at 1 because 0 is what DevOpenDC returns for failure.
  HDC next = 1;
  USHORT nextJob = 1;
  std::deque<std::function<bool(SPLJOBPROPS&)>> answers;
  int refusedEnds = 0;  // SplTestRefuseJobEnds
};
Table& T() {
  static Table t;
  return t;
}

// Call with the table's lock held. The pointer is good while the lock is, since DevCloseDC may
// take the context out afterwards.
DC* DcOf(HDC h) {
  auto it = T().dcs.find(h);
  return it == T().dcs.end() ? nullptr : it->second.get();
}

// Makes a new printer from the context's queue and settings, replacing an earlier one. GpiCreatePS
// calls it so that the page can be measured; DEVESC_STARTDOC calls it just for a context that has
// no printer yet.
void SetUpPrinter(DC& dc, int dpi) {
  if (dc.queue.pdf) {
    dc.printer = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
    dc.printer->setOutputFormat(QPrinter::PdfFormat);
    // Without a file of its own the job's file is named at its start, by its title.
    dc.outputFile = dc.props.outputFile;
    if (!dc.outputFile.empty()) dc.printer->setOutputFileName(QFile::decodeName(dc.outputFile.c_str()));
  } else {
    dc.printer = std::make_unique<QPrinter>(QPrinterInfo::printerInfo(QString::fromStdString(dc.queue.name)), QPrinter::ScreenResolution);
  }
  dc.printer->setResolution(dpi);
  dc.printer->setPageSize(PageSizeOf(dc.props.form));
  dc.printer->setPageOrientation(dc.props.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  dc.printer->setCopyCount(std::max(1, dc.copies));
  dc.printer->setCreator("Quondar");
}

// Lets a throwaway PDF printer work out the page at the given resolution, then reports the paper
// and its clip edges in whole millimetres and the printable area in pels.
HCINFO FormInfo(const QPageSize& size, bool landscape, int dpi, bool current) {
  HCINFO h{};
  std::string name = size.key().toStdString();
  std::strncpy(h.szFormname, name.c_str(), sizeof h.szFormname - 1);
  QPageLayout layout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
  QPrinter probe(QPrinter::ScreenResolution);
  probe.setOutputFormat(QPrinter::PdfFormat);
  probe.setResolution(dpi);
  probe.setPageSize(size);
  probe.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  QRectF full = probe.pageRect(QPrinter::Millimeter);
  QRectF paper = probe.paperRect(QPrinter::Millimeter);
  QRect pels = probe.pageRect(QPrinter::DevicePixel).toRect();
  h.cx = static_cast<LONG>(paper.width() + 0.5);
  h.cy = static_cast<LONG>(paper.height() + 0.5);
  h.xLeftClip = static_cast<LONG>(full.left() + 0.5);
  // Qt measures down from the top and these clip values count up from the bottom, so both are
  // subtracted from the paper's height. On paper 297 high with a page area from 10 to 285, the
  // bottom clip is 12 and the top clip 287.
  h.yBottomClip = static_cast<LONG>(paper.height() - full.bottom() + 0.5);
  h.xRightClip = static_cast<LONG>(full.right() + 0.5);
  h.yTopClip = static_cast<LONG>(paper.height() - full.top() + 0.5);
  h.xPels = pels.width();
  h.yPels = pels.height();
  h.flAttributes = HCAPS_SELECTABLE | (current ? HCAPS_CURRENT : 0);
  (void)layout;
  return h;
}

// Finds "COP=" anywhere in the parameters and reads the digits after it: "COP=3" gives 3. Missing
// parameters, no number, or one outside 1 to 999, such as "COP=1000", give one copy.
int CopiesFrom(const char* params) {
  if (!params) return 1;
  std::string p = params;
  auto at = p.find("COP=");
  if (at == std::string::npos) return 1;
  int n = std::atoi(p.c_str() + at + 4);
  return n >= 1 && n <= 999 ? n : 1;
}

}  // namespace

// ---- Driver data ------------------------------------------------------------------------

bool SPLJOBPROPS::decode(const DRIVDATA* d, SPLJOBPROPS* out) {
  if (!d || !out) return false;
  const auto* p = reinterpret_cast<const unsigned char*>(d);
  // Size and version are checked before another field is read, and a refusal leaves *out
  // untouched. A record that claims to be larger than ours passes; a different version does not.
  if (GetLong(p + kOffCb) < kDrivDataSize || GetLong(p + kOffVersion) != kDrivDataVersion) return false;
  out->device = GetText(p + kOffDevice, kDeviceLen);
  out->form = GetText(p + kOffForm, kFormLen);
  out->landscape = GetLong(p + kOffOrientation) == 1;
  // A count of zero or less in the record is raised to 1, so callers need not check it.
  out->copies = std::max<LONG>(1, GetLong(p + kOffCopies));
  out->outputFile = GetText(p + kOffOutput, kOutputLen);
  return true;
}

// The reverse of decode. The caller provides kDrivDataSize bytes at d; they are cleared first so
// that no old content stays in the gaps, and text too long for its field is cut by PutText.
void SPLJOBPROPS::encode(DRIVDATA* d) const {
  auto* p = reinterpret_cast<unsigned char*>(d);
  std::memset(p, 0, kDrivDataSize);
  PutLong(p + kOffCb, kDrivDataSize);
  PutLong(p + kOffVersion, kDrivDataVersion);
  PutText(p + kOffDevice, kDeviceLen, device);
  PutText(p + kOffForm, kFormLen, form);
  PutLong(p + kOffOrientation, landscape ? 1 : 0);
  PutLong(p + kOffCopies, copies);
  PutText(p + kOffOutput, kOutputLen, outputFile);
}

BOOL SplSetOutputFile(DRIVDATA* d, const char* path) {
  SPLJOBPROPS p;
  if (!SPLJOBPROPS::decode(d, &p)) return FALSE;
  // A null or empty path takes the file out of the settings again, and the PDF job then gets a
  // name of its own when it starts.
  std::string f = path ? path : "";
  if (f.size() >= kOutputLen) return FALSE;  // a cut path would name another file
  p.outputFile = f;
  p.encode(d);
  return TRUE;
}

// ---- Queues -----------------------------------------------------------------------------

BOOL SplEnsureDefaultQueue() {
  char buf[256] = {};
  ULONG n = PrfQueryProfileString(HINI_USERPROFILE, "PM_SPOOLER", "QUEUE", nullptr, buf, sizeof buf);
  // An existing entry is left alone, while an empty one counts as missing and is filled in below.
  if (n > 1 && buf[0]) return TRUE;
  std::string name = QPrinterInfo::defaultPrinterName().toStdString();
  if (name.empty()) name = kPdfQueue;
  // The queue name is stored with a semicolon after it, as in "PDF;". PDF stands in when the
  // system has no default printer.
  return PrfWriteProfileString(HINI_USERPROFILE, "PM_SPOOLER", "QUEUE", (name + ";").c_str());
}

SPLERR SplEnumQueue(const char* computer, ULONG level, void* buf, ULONG cbBuf, ULONG* returned, ULONG* total,
                    ULONG* needed, void*) {
  if (computer && *computer) return NERR_BufTooSmall;  // no other machines' queues
  if (level != 3) return ERROR_INVALID_LEVEL;
  SplEnsureDefaultQueue();
  std::vector<Queue> qs = Queues();
  // The array, then each queue's strings and driver data, pointer-aligned.
  auto align = [](std::size_t n) { return (n + 7) & ~std::size_t(7); };
  // Rounding up to 8 keeps pointers aligned: 340 becomes 344, and 344 stays. The same rounding is
  // used here and when filling, so the computed size covers what is written.
  std::size_t need = align(qs.size() * sizeof(PRQINFO3));
  // Per queue: the four texts, 4 bytes for their ending zeros, 8 for the gap of up to 7 before the
  // driver data, and the driver data itself.
  for (const Queue& q : qs)
    need += q.name.size() + q.comment.size() + q.printers.size() + q.driver.size() + 4 + 8 + align(kDrivDataSize);
  need = align(need);
  if (total) *total = static_cast<ULONG>(qs.size());
  if (needed) *needed = static_cast<ULONG>(need);
  // A caller can ask with no buffer first, read the needed size and call again. Total and needed
  // are already set by now, and nothing is written to a buffer that is too small.
  if (!buf || cbBuf < need) {
    if (returned) *returned = 0;
    return ERROR_MORE_DATA;
  }
  auto* base = static_cast<unsigned char*>(buf);
  auto* infos = static_cast<PRQINFO3*>(buf);
  std::size_t at = align(qs.size() * sizeof(PRQINFO3));
  // Copies the text with its ending zero to the next free place and returns that address. The
  // entries thus point into the caller's buffer, which must stay where it is while they are used.
  auto put = [&](const std::string& s) {
    char* p = reinterpret_cast<char*>(base + at);
    std::memcpy(p, s.c_str(), s.size() + 1);
    at += s.size() + 1;
    return p;
  };
  for (std::size_t i = 0; i < qs.size(); ++i) {
    const Queue& q = qs[i];
    PRQINFO3& r = infos[i];
    std::memset(&r, 0, sizeof r);
    r.pszName = put(q.name);
    r.pszComment = put(q.comment);
    r.pszPrinters = put(q.printers);
    r.pszDriverName = put(q.driver);
    static char empty[] = "";
    r.pszSepFile = r.pszPrProc = r.pszParms = empty;
    r.uPriority = 5;
    // The texts may end at an odd offset, and the driver data needs an aligned one: 1003 moves up
    // to 1008.
    at = align(at);
    r.pDriverData = reinterpret_cast<DRIVDATA*>(base + at);
    q.defaults.encode(r.pDriverData);
    at += align(kDrivDataSize);
  }
  if (returned) *returned = static_cast<ULONG>(qs.size());
  return NO_ERROR;
}

// ---- Device contexts ----------------------------------------------------------------------

HDC DevOpenDC(HAB, LONG type, const char*, LONG count, const DEVOPENSTRUC* data, HDC) {
  // count says how many leading fields of the structure the caller filled in. Later fields are
  // looked at just when count reaches them, so a short structure is not read past its end.
  if (!data || count < 1 || !data->pszLogAddress) return 0;
  if (type != OD_QUEUED && type != OD_INFO && type != OD_DIRECT) return 0;
  std::vector<Queue> qs = Queues();
  const Queue* q = FindQueue(qs, data->pszLogAddress);
  if (!q) return 0;
  auto dc = std::make_unique<DC>();
  dc->type = type;
  // A copy, because q points into the local list, which is gone when this function returns.
  dc->queue = *q;
  dc->props = q->defaults;
  if (count >= 3 && data->pdriv) {
    SPLJOBPROPS p;
    if (!SPLJOBPROPS::decode(data->pdriv, &p)) return 0;  // driver data of another kind: refused, not guessed
    // The caller's settings replace the queue's defaults as a whole; nothing is merged field by
    // field.
    dc->props = p;
  }
  if (count >= 4 && data->pszDataType) dc->dataType = data->pszDataType;
  if (count >= 5 && data->pszComment) dc->comment = data->pszComment;
  if (count >= 7) dc->copies = CopiesFrom(data->pszQueueProcParams);
  std::lock_guard lock(T().mu);
  HDC h = T().next++;
  T().dcs[h] = std::move(dc);
  return h;
}

// Takes the context out of the table under the lock and tears it down after releasing it. A
// document still open is treated as aborted and its PDF file is deleted. An unknown or already
// closed handle gives 0.
ULONG DevCloseDC(HDC hdc) {
  std::unique_ptr<DC> dc;
  {
    std::lock_guard lock(T().mu);
    auto it = T().dcs.find(hdc);
    if (it == T().dcs.end()) return 0;
    dc = std::move(it->second);
    T().dcs.erase(it);
    if (dc->hps) T().psOwner.erase(dc->hps);
  }
  if (dc->started && dc->printer) {
    // The abort comes before the painter's end, since ending the painter first would complete the
    // job normally.
    dc->printer->abort();
    if (dc->painter) dc->painter->end();
    if (dc->queue.pdf) QFile::remove(QFile::decodeName(dc->outputFile.c_str()));
  }
  // The space was made on this context's painter, so it is freed before dc goes out of scope and
  // destroys that painter.
  if (dc->hps) pm::detail::FreePainterPS(dc->hps);
  return 1;
}

LONG DevQueryHardcopyCaps(HDC hdc, LONG start, LONG forms, HCINFO* info) {
  std::lock_guard lock(T().mu);
  DC* dc = DcOf(hdc);
  if (!dc || start < 0 || forms < 0) return DQHC_ERROR;
  std::vector<QPageSize> all = FormsOf(dc->queue);
  // Asking for zero forms returns how many there are, which tells the caller how large an array to
  // bring.
  if (forms == 0) return static_cast<LONG>(all.size());
  if (!info) return DQHC_ERROR;
  int dpi = dc->units == PU_LOMETRIC ? 254 : ScreenDpi();
  QPageSize current = PageSizeOf(dc->props.form);
  LONG n = 0;
  // Stops at the end of the list or of the caller's array, whichever comes first. With the PDF
  // queue's five forms, start 3 and room for 10, two entries are filled and 2 is returned.
  for (LONG i = start; i < static_cast<LONG>(all.size()) && n < forms; ++i, ++n)
    info[n] = FormInfo(all[static_cast<std::size_t>(i)], dc->props.landscape, dpi, all[static_cast<std::size_t>(i)].id() == current.id());
  return n;
}

// Answers are used up in the order they were queued, one for each time the properties would be
// shown.
void DevTestQueueJobProperties(std::function<bool(SPLJOBPROPS&)> answer) {
  std::lock_guard lock(T().mu);
  T().answers.push_back(std::move(answer));
}

LONG DevPostDeviceModes(HAB, DRIVDATA* data, const char*, const char* deviceName, const char* printerName, ULONG options) {
  // Without data the call just reports the size of the record the caller has to allocate.
  if (!data) return kDrivDataSize;
  SPLJOBPROPS p;
  if (!SPLJOBPROPS::decode(data, &p)) {
    // Empty data for the device: start from the queue's defaults.
    std::vector<Queue> qs = Queues();
    const Queue* q = FindQueue(qs, printerName ? printerName : (deviceName ? deviceName : ""));
    if (!q) return DPDM_ERROR;
    p = q->defaults;
  }
  if (options == DPDM_QUERYJOBPROP) {
    p.encode(data);
    return DEV_OK;
  }
  std::function<bool(SPLJOBPROPS&)> answer;
  {
    std::lock_guard lock(T().mu);
    if (!T().answers.empty()) {
      // Moved out under the lock and called after its release, so an answer can itself call
      // functions that take the lock.
      answer = std::move(T().answers.front());
      T().answers.pop_front();
    }
  }
  bool ok = false;
  // Changes go to a copy; a cancelled dialog leaves the caller's record as it was.
  SPLJOBPROPS edited = p;
  if (answer) {
    ok = answer(edited);
  } else {
    QString platform = QGuiApplication::platformName();
    // With no real window system, or in test mode, a dialog could not be answered, so the call
    // ends as if it had been cancelled.
    if (platform == "offscreen" || platform == "minimal" || pm::detail::TestMode()) return DPDM_NONE;
    // The page set-up of Qt stands for the driver's dialog; it runs on the window thread.
    pm::detail::OnGui([&] {
      QPrinter printer(QPrinter::ScreenResolution);
      printer.setPageSize(PageSizeOf(edited.form));
      printer.setPageOrientation(edited.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
      QPageSetupDialog dlg(&printer);
      ok = dlg.exec() == QDialog::Accepted;
      if (ok) {
        // The key is stored because PageSizeOf can find the same size again from it.
        edited.form = printer.pageLayout().pageSize().key().toStdString();
        edited.landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
      }
    });
  }
  if (!ok) return DPDM_NONE;
  edited.device = p.device;  // the device is the queue's, whatever the dialog did
  edited.encode(data);
  return DEV_OK;
}

// Runs the document's life: start, then new frames, then end or abort, with started telling which
// step is allowed. The lock is held for the whole call. Information contexts cannot print and get
// DEVESC_NOTIMPLEMENTED.
LONG DevEscape(HDC hdc, LONG code, LONG inCount, const void* inData, LONG* outCount, void* outData) {
  std::lock_guard lock(T().mu);
  DC* dc = DcOf(hdc);
  if (!dc) return DEVESC_ERROR;
  if (dc->type != OD_QUEUED && dc->type != OD_DIRECT) return DEVESC_NOTIMPLEMENTED;
  switch (code) {
    case DEVESC_STARTDOC: {
      if (dc->started) return DEVESC_ERROR;
      // A printer made by GpiCreatePS is used again, so the page has the size and resolution the
      // caller measured with.
      if (!dc->printer) SetUpPrinter(*dc, dc->units == PU_LOMETRIC ? 254 : ScreenDpi());
      // The title need not end in a zero: inCount limits it, and an earlier zero cuts it shorter.
      std::string name = inData && inCount > 0 ? std::string(static_cast<const char*>(inData), strnlen(static_cast<const char*>(inData), static_cast<std::size_t>(inCount))) : std::string();
      dc->printer->setDocName(QString::fromStdString(name));
      // Tests the settings and not dc->outputFile, which may still hold the previous document's
      // name; a second document on this context therefore gets a new file.
      const bool ownFile = dc->queue.pdf && dc->props.outputFile.empty();
      if (ownFile) {
        dc->outputFile = spl_detail::ReserveJobFile(name);
        if (dc->outputFile.empty()) return DEVESC_ERROR;
        dc->printer->setOutputFileName(QFile::decodeName(dc->outputFile.c_str()));
      }
      // The presentation space drew on a scratch image until now: the same painter goes
      // over to the printer, keeping the font the caller chose.
      QFont keep;
      bool hadPainter = dc->painter != nullptr;
      if (!hadPainter) dc->painter = std::make_unique<QPainter>();
      // A painter serves one device at a time, so it must leave the scratch image before it can
      // begin on the printer. The font is saved because begin resets the painter's settings.
      if (dc->painter->isActive()) {
        keep = dc->painter->font();
        dc->painter->end();
      }
      if (!dc->painter->begin(dc->printer.get())) {
        // ReserveJobFile has already created this file empty, so a failed start must delete it. A
        // file the caller named is left alone here.
        if (ownFile) QFile::remove(QFile::decodeName(dc->outputFile.c_str()));
        return DEVESC_ERROR;
      }
      if (hadPainter) dc->painter->setFont(keep);
      dc->started = true;
      return DEV_OK;
    }
    case DEVESC_NEWFRAME:
      if (!dc->started) return DEVESC_ERROR;
      return dc->printer->newPage() ? DEV_OK : DEVESC_ERROR;
    case DEVESC_ENDDOC: {
      if (!dc->started) return DEVESC_ERROR;
      // Read before the painter ends, so that it can be put back once begin has reset it.
      QFont keep = dc->painter->font();
      bool ok = dc->painter->end();
      dc->started = false;
      // The presentation space stays usable (for measuring) until it is destroyed.
      if (dc->scratch) {
        dc->painter->begin(dc->scratch.get());
        dc->painter->setFont(keep);
      }
      // A test's refused end stands for a spooler or a PDF writer that fails at the end (a
      // full disk): nothing of the document is left.
      if (T().refusedEnds > 0) {
        --T().refusedEnds;
        ok = false;
      }
      if (!ok) {
        if (dc->queue.pdf) QFile::remove(QFile::decodeName(dc->outputFile.c_str()));
        return DEVESC_ERROR;
      }
      USHORT job = T().nextJob++;
      // The job number goes out low byte first: 258 is written as 2, 1. A caller without room for
      // two bytes still gets DEV_OK, just no number.
      if (outData && outCount && *outCount >= 2) {
        auto* o = static_cast<unsigned char*>(outData);
        o[0] = static_cast<unsigned char>(job & 0xFF);
        o[1] = static_cast<unsigned char>(job >> 8);
        *outCount = 2;
      }
      return DEV_OK;
    }
    case DEVESC_ABORTDOC: {
      // With no document open there is nothing to undo, so callers may abort without checking
      // first.
      if (!dc->started) return DEV_OK;
      dc->printer->abort();
      dc->painter->end();
      dc->started = false;
      // An aborted job leaves nothing behind, not even a part of its file.
      if (dc->queue.pdf) QFile::remove(QFile::decodeName(dc->outputFile.c_str()));
      if (dc->scratch) dc->painter->begin(dc->scratch.get());
      return DEV_OK;
    }
    default:
      return DEVESC_NOTIMPLEMENTED;
  }
}

HPS GpiCreatePS(HAB, HDC hdc, SIZEL*, ULONG options) {
  std::lock_guard lock(T().mu);
  DC* dc = DcOf(hdc);
  if (!dc || dc->hps) return 0;
  // The unit sits in the low byte of options; a value other than PU_LOMETRIC is taken as pels.
  dc->units = (options & 0x00FF) == PU_LOMETRIC ? PU_LOMETRIC : PU_PELS;
  int dpi = dc->units == PU_LOMETRIC ? 254 : ScreenDpi();
  SetUpPrinter(*dc, dpi);
  int height = dc->printer->pageRect(QPrinter::DevicePixel).toRect().height();
  int width = dc->printer->pageRect(QPrinter::DevicePixel).toRect().width();
  // Until the document starts (and for an information context, always) the space draws on
  // an image of the page's size, so measuring works and nothing is printed.
  dc->scratch = std::make_unique<QImage>(std::max(1, std::min(width, 64)), std::max(1, std::min(height, 64)), QImage::Format_ARGB32);
  // The image is at most 64 by 64 pels however large the page is; what measuring needs is its
  // resolution. Qt wants dots per metre, so 96 per inch becomes 96 / 0.0254, cut to 3779.
  dc->scratch->setDotsPerMeterX(static_cast<int>(dpi / 0.0254));
  dc->scratch->setDotsPerMeterY(static_cast<int>(dpi / 0.0254));
  dc->painter = std::make_unique<QPainter>(dc->scratch.get());
  // The space is given the page's full height, not the small image's. It also gets the painter's
  // address, which is why DEVESC_STARTDOC moves this painter to the printer and does not make a
  // new one.
  dc->hps = pm::detail::MakePainterPS(dc->painter.get(), height, pm::detail::FontFromName(kDefaultFont), false);
  T().psOwner[dc->hps] = hdc;
  return dc->hps;
}

BOOL GpiAssociate(HPS hps, HDC hdc) {
  std::lock_guard lock(T().mu);
  auto it = T().psOwner.find(hps);
  if (it == T().psOwner.end()) return FALSE;
  // The link made by GpiCreatePS is fixed. Naming the space's own context, or 0 to release it,
  // succeeds without changing anything; another context is refused.
  return hdc == 0 || hdc == it->second ? TRUE : FALSE;
}

BOOL GpiDestroyPS(HPS hps) {
  std::lock_guard lock(T().mu);
  auto it = T().psOwner.find(hps);
  if (it == T().psOwner.end()) return FALSE;
  DC* dc = DcOf(it->second);
  T().psOwner.erase(it);
  if (dc) {
    pm::detail::FreePainterPS(hps);
    dc->hps = 0;
    dc->fonts.clear();
    dc->charSet = LCID_DEFAULT;
    dc->box = SIZEF{};
    // While a document is open the painter is still printing it, and DEVESC_ENDDOC or
    // DEVESC_ABORTDOC will need it, so it is left in place.
    if (!dc->started) {
      if (dc->painter && dc->painter->isActive()) dc->painter->end();
      dc->painter.reset();
      dc->scratch.reset();
    }
  }
  return TRUE;
}

// ---- Device capabilities, logical fonts and the character box -----------------------------

namespace {

int DpiOf(const DC& dc) { return dc.units == PU_LOMETRIC ? 254 : ScreenDpi(); }

// Goes from space to context in two look-ups and gives null if either fails. Like DcOf, it needs
// the lock held.
DC* DcOfSpace(HPS hps) {
  auto it = T().psOwner.find(hps);
  return it == T().psOwner.end() ? nullptr : DcOf(it->second);
}

// Makes the current logical font, at the size of the character box, the space's drawing
// font. The box height is the em height in pels (one page unit is one pel in both unit
// kinds), given to the drawing layer as the point size it stands for at the device's
// resolution; the faces map as every font text does.
void ApplyFont(DC& dc) {
  if (dc.charSet == LCID_DEFAULT) {
    GpiSetFontName(dc.hps, kDefaultFont);
    return;
  }
  // The entry must exist, because indexing a map would quietly add a blank one. GpiSetCharSet
  // checks this, and GpiDeleteSetId refuses to remove the font in use.
  const FATTRS& a = dc.fonts[dc.charSet];
  long points = 10;
  // The box is in 65536ths of a pel. A height of 32 pels at 96 dots per inch gives 32 * 72 / 96 =
  // 24 points; small boxes stop at 1 point, and a box without height keeps 10.
  if (dc.box.cy > 0) points = std::max(1L, std::lround(dc.box.cy / 65536.0 * 72.0 / DpiOf(dc)));
  // Builds a name such as "24.Helv Bold". The face name may fill its array without an ending zero,
  // so its length is bounded.
  std::string name = std::to_string(points) + "." + std::string(a.szFacename, strnlen(a.szFacename, sizeof a.szFacename));
  if (a.fsSelection & FATTR_SEL_BOLD) name += " Bold";
  if (a.fsSelection & FATTR_SEL_ITALIC) name += " Italic";
  GpiSetFontName(dc.hps, name.c_str());
  // Underscore and strikeout change no metric: they go on the font the text is drawn in.
  QFont f = dc.painter->font();
  f.setUnderline((a.fsSelection & FATTR_SEL_UNDERSCORE) != 0);
  f.setStrikeOut((a.fsSelection & FATTR_SEL_STRIKEOUT) != 0);
  dc.painter->setFont(f);
}

}  // namespace

LONG DevQueryCaps(HDC hdc, LONG start, LONG count, LONG* out) {
  std::lock_guard lock(T().mu);
  DC* dc = DcOf(hdc);
  if (!dc || !out || start < 0 || count < 0) return FALSE;
  for (LONG i = 0; i < count; ++i) {
    LONG cap = start + i;
    // Just the two font resolutions have a value here; other capabilities read as 0 and are not an
    // error.
    out[i] = cap == CAPS_HORIZONTAL_FONT_RES || cap == CAPS_VERTICAL_FONT_RES ? DpiOf(*dc) : 0;
  }
  return TRUE;
}

LONG GpiCreateLogFont(HPS hps, const char*, LONG lcid, const FATTRS* attrs) {
  std::lock_guard lock(T().mu);
  DC* dc = DcOfSpace(hps);
  if (!dc || !attrs || attrs->usRecordLength != kFattrsSize || lcid < 1 || lcid > 254) return GPI_ERROR;
  // A second definition under the same number replaces the first.
  dc->fonts[lcid] = *attrs;
  // An empty face name is still stored, and the result tells the caller that it matched no
  // particular face.
  return attrs->szFacename[0] ? FONT_MATCH : FONT_DEFAULT;
}

BOOL GpiSetCharSet(HPS hps, LONG lcid) {
  std::lock_guard lock(T().mu);
  DC* dc = DcOfSpace(hps);
  if (!dc || (lcid != LCID_DEFAULT && !dc->fonts.count(lcid))) return FALSE;
  dc->charSet = lcid;
  ApplyFont(*dc);
  return TRUE;
}

BOOL GpiDeleteSetId(HPS hps, LONG lcid) {
  std::lock_guard lock(T().mu);
  DC* dc = DcOfSpace(hps);
  // Removing the font in use would leave charSet naming nothing. The tests run left to right, so
  // erase happens after the others have passed.
  if (!dc || lcid == dc->charSet || !dc->fonts.erase(lcid)) return FALSE;  // not the current one
  return TRUE;
}

BOOL GpiSetCharBox(HPS hps, const SIZEF* box) {
  std::lock_guard lock(T().mu);
  DC* dc = DcOfSpace(hps);
  if (!dc || !box) return FALSE;
  dc->box = *box;
  // With the default font the box is merely remembered, and it takes effect when GpiSetCharSet
  // selects a logical font.
  if (dc->charSet != LCID_DEFAULT) ApplyFont(*dc);
  return TRUE;
}

BOOL GpiQueryCharBox(HPS hps, SIZEF* box) {
  std::lock_guard lock(T().mu);
  DC* dc = DcOfSpace(hps);
  if (!dc || !box) return FALSE;
  *box = dc->box;
  return TRUE;
}

BOOL GpiConvert(HPS hps, LONG from, LONG to, LONG count, POINTL*) {
  std::lock_guard lock(T().mu);
  // Page units and device pels are one to one on a device context (see PU_LOMETRIC).
  return DcOfSpace(hps) && count >= 0 && (from == CVTC_PAGE || from == CVTC_DEVICE) &&
                 (to == CVTC_PAGE || to == CVTC_DEVICE)
             ? TRUE
             : FALSE;
}

// name and device must not be null, while comment may be. A name that an earlier queue already has
// will not be found, since the first match wins.
void SplTestAddQueue(const char* name, const char* comment, const char* device) {
  Queue q;
  q.name = name;
  q.comment = comment ? comment : "";
  q.printers = q.name;
  q.driver = std::string("QPDF.") + device;
  q.pdf = true;
  q.defaults.device = device;
  std::lock_guard lock(T().mu);
  TestQueues().push_back(q);
}

// Contexts already open on a test queue keep working, as they hold their own copy of it.
void SplTestClearQueues() {
  std::lock_guard lock(T().mu);
  TestQueues().clear();
}

// Sets the number of coming DEVESC_ENDDOC calls to fail, across all contexts; it replaces a number
// left from before, and 0 turns it off.
void SplTestRefuseJobEnds(int count) {
  std::lock_guard lock(T().mu);
  T().refusedEnds = count;
}
