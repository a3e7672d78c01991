// Opening and closing the printer, and the print jobs: begin, new page, end and abort.
#include <cstdio>

#include "print/Print.h"
#include "print/PrinterState.h"
#include "print/SetupWindow.h"

namespace {

// Stored job properties larger than this are taken for damaged data, not allocated.
constexpr ULONG kMaxDriverData = 1 << 20;

bool Named(const String& s) { return !s.IsNull() && !s.IsEmpty(); }

// The job properties the caller stored: the size under the size key, then exactly that many
// bytes under the data key, whose own size field agrees. Anything else is ignored.
std::optional<std::vector<unsigned char>> ReadStored(const PrinterState& s) {
  // A missing name would read a key list, or the application's, in place of a value.
  if (!s.hiniCaller || !Named(s.AppName) || !Named(s.SizeKey) || !Named(s.DataKey)) return std::nullopt;
  ULONG size = 0;
  if (!PrfQueryProfileSize(s.hiniCaller, s.AppName.c_str(), s.SizeKey.c_str(), &size) || size != 4) return std::nullopt;
  unsigned char field[4] = {};
  ULONG got = sizeof field;
  if (!PrfQueryProfileData(s.hiniCaller, s.AppName.c_str(), s.SizeKey.c_str(), field, &got) || got != 4) return std::nullopt;
  const auto n = static_cast<std::int32_t>(field[0] | (field[1] << 8) | (field[2] << 16) | (static_cast<std::uint32_t>(field[3]) << 24));
  if (n < static_cast<std::int32_t>(DriverDataHeader::kSize) || static_cast<ULONG>(n) > kMaxDriverData) return std::nullopt;
  ULONG stored = 0;
  if (!PrfQueryProfileSize(s.hiniCaller, s.AppName.c_str(), s.DataKey.c_str(), &stored) || stored != static_cast<ULONG>(n))
    return std::nullopt;
  std::vector<unsigned char> data(static_cast<std::size_t>(n));
  got = stored;
  if (!PrfQueryProfileData(s.hiniCaller, s.AppName.c_str(), s.DataKey.c_str(), data.data(), &got) || got != stored)
    return std::nullopt;
  auto header = DriverDataHeader::decode(data);
  if (!header || header->size != n) return std::nullopt;
  return data;
}

}  // namespace

std::int32_t Print_OpenPrinter(String file, String application, String sizeKey, String dataKey) {
  PrinterState& s = Printer();
  // 1. The caller's profile; a profile opened earlier is replaced, not left open.
  const HINI hini = file.IsNull() ? 0 : PrfOpenProfile(file.c_str());
  if (s.hiniCaller && s.hiniCaller != hini) PrfCloseProfile(s.hiniCaller);
  s.hiniCaller = hini;
  s.AppName = application;
  s.SizeKey = sizeKey;
  s.DataKey = dataKey;
  // 2. Its stored job properties, 3. the queue.
  std::optional<std::vector<unsigned char>> stored = ReadStored(s);
  steps::CreateMutex();
  if (!steps::LoadQueues(stored ? &*stored : nullptr)) {
    PrintMessage("Error initializing printer.", "Print");
    return 0;
  }
  // 5. The setup window and its queue list.
  if (!SetupWindowLoaded()) Print_LoadSetupWindow();
  s.hwndList = SetupQueueList();
  if (!s.hwndList) {
    PrintMessage("Error retrieving listbox handle.", "Error");
    return 1;
  }
  // 6. The printer's default font.
  if (steps::BeginMeasuring()) {
    MeasureFont(s.hpsJob);
    steps::EndMeasuring();
  }
  // 7. The list offered for selection.
  if (!steps::RefillList(s.hwndList)) PrintMessage("Error initializing printer setup.", "Error");
  CountColsRows();
  return 1;
}

std::int32_t Print_ClosePrinter() {
  PrinterState& s = Printer();
  steps::LeaveSelecting();
  steps::ReleaseQueues();
  s.hpsJob = 0;
  Print_UnloadSetupWindow();
  if (s.hiniCaller) {
    PrfCloseProfile(s.hiniCaller);
    s.hiniCaller = 0;
  }
  return 1;
}

std::int32_t Print_BeginJob(String comment, String document, String parameters, std::int32_t units, short raw) {
  PrinterState& s = Printer();
  s.lUnits = units;
  steps::LeaveSelecting();
  if (!steps::StartDocument(comment, document, parameters, raw)) {
    PrintMessage("Error beginning print job.", "Print");
    return 0;
  }
  s.sPage = 1;
  s.bFontSet = false;
  MeasureFont(s.hpsJob);
  s.sPrintCol = -1;
  s.sPrintRow = -1;
  return 1;
}

short Print_NewPage() {
  PrinterState& s = Printer();
  steps::NewFrame();
  return ++s.sPage;
}

namespace {
// 1 when the queue list was refilled, and for an end only when the spooler took the whole
// document: a caller counts nothing printed on 0.
std::int32_t FinishJob(bool abort) {
  PrinterState& s = Printer();
  bool ended = false;
  if (s.bFontSet) Print_ResetFont();
  if (abort) steps::AbortDocument();
  else ended = steps::EndDocument();
  s.hpsJob = 0;
  const bool refilled = steps::RefillList(s.hwndList);
  return refilled && (abort || ended) ? 1 : 0;
}
}  // namespace

std::int32_t Print_EndJob() { return FinishJob(false); }
std::int32_t Print_AbortJob() { return FinishJob(true); }

std::int32_t Print_MeasureColsRows(String font, short* columns, short* rows) {
  PrinterState& s = Printer();
  // As a job does: out of the queue list's selection for the time, back into it after.
  steps::LeaveSelecting();
  if (!steps::BeginMeasuring()) {
    steps::RefillList(s.hwndList);
    Print_GetColsRows(columns, rows);
    return 1;
  }
  Print_SetFont(font);
  Print_GetColsRows(columns, rows);
  Print_ResetFont();
  steps::EndMeasuring();
  steps::RefillList(s.hwndList);
  return 0;
}

std::uintptr_t Print_GetHPS() { return Printer().hpsJob; }

void debug(String text) {
  if (std::FILE* f = std::fopen("prnfunc.dbg", "ab")) {
    std::fputs(text.c_str(), f);
    std::fputs("\r\n", f);
    std::fclose(f);
  }
}
