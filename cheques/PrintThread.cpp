// The print threads. tPrintCheques: one job for the whole run; for every queued cheque the
// cheque dialog, then its fields at the design's positions, several cheques to a page when
// the design says so; the cheques marked printed once the job has ended well.
// tPrintTestDesign: one page of sample cheques from the layout on screen. Positions are tenths of a millimetre from the page's
// bottom left; a cheque k places its bottom edge k cheque heights below the form's top clip.
#include <array>
#include <memory>

#include "cheques/ChequeDialog.h"
#include "cheques/Cheques.h"
#include "cheques/PrintCheques.h"
#include "cheques/shared/ChequeJob.h"
#include "cheques/shared/AmountInWords.h"
#include "cheques/shared/QueueLoad.h"
#include "common/Amounts.h"
#include "common/National.h"
#include "platform/gui/core/Date.h"
#include "platform/gui/core/Scaled.h"
#include "platform/gui/window/guikit.h"
#include "print/Print.h"
#include "shared/help/QueueHelpHook.h"
#include "shared/profile/Profile.h"
#include "store/AccountSet.h"
#include "store/ErrorLog.h"
#include "store/LanguageText.h"
#include "store/RecordRead.h"

namespace {

constexpr std::int32_t kTextPrinting = 825, kTextDesignNotDone = 831, kTextJanuary = 22, kTextMemo = 115,
                       kTextStub = 719, kTextAddressLine = 727;
constexpr ULONG kHelpDesignNotDone = 5009;
constexpr std::int32_t kUnits = 12;  // tenths of a millimetre
constexpr int kEntries = 13, kEntryAddress = 8;
const String kBlank(" ");
using FieldTable = std::array<_PRINTFIELD, kEntries>;



std::int32_t TopClipRead() {
  std::int32_t w, h, left, bottom, right, top, xp, yp;
  Print_GetPageDims(&w, &h, &left, &bottom, &right, &top, &xp, &yp);
  Cheques().lFormLeftClip = left;
  return top;
}

bool Stopped() { return ChequeState().bClosePending || ChequeState().printStop; }

void PrintEntry(const _PRINTFIELD& e, std::int32_t offset) {
  if (e.szText.IsEmpty() || e.szText == kBlank) return;
  FieldPrint(&e, offset);
  if (FieldPrinted()) FieldPrinted()(e, offset);
}

void FontsDefault(FieldTable* t) {
  for (_PRINTFIELD& e : *t)
    if (e.szFont.IsEmpty()) e.szFont = "10.Helv";
}

// The address lines below the first, one pitch apart.
void AddressLinesPlace(FieldTable* t, std::int32_t lineHeight) {
  const std::int32_t pitch = FontLineSpacing((*t)[kEntryAddress].szFont) + lineHeight;
  for (int i = kEntryAddress + 1; i < kEntries; ++i) {
    (*t)[i].lX = (*t)[kEntryAddress].lX;
    (*t)[i].lY = (*t)[i - 1].lY - pitch;
    (*t)[i].szFont = (*t)[kEntryAddress].szFont;
  }
}

// ---- tPrintCheques ---------------------------------------------------------------------------

struct Run {
  _DESIGN design;
  FieldTable fields;
  FormatIndexes indexes;
  StubSettings stub;
  std::int32_t topClip = 0;
  short spacing = 0;  // the address font's line gap, the pitch of the address and stub lines
  std::unique_ptr<AccountSet> set;  // opened at the first cheque with a stub
  std::vector<SHORT> sent;          // the lines on the job's pages, marked once it has ended well
};

bool DesignOfRun(Run* run) {
  _WINDOW& designs = ChequesWindow()[kDesigns];
  const SHORT at = designs.Selection();
  run->design.hDesign = at >= 0 ? designs.GetItemHandle(at) : 0;
  ProfileHandle card;
  short deleted = 0;
  if (DesignRead(card.cache(), ChequeState().hFolder, &run->design, &deleted) == 0)
    return !DesignRefused(run->design, kDesignBounds);
  card.Close();
  WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), StrFromTable(kTextDesignNotDone).c_str(), "Quondar",
                kHelpDesignNotDone, MB_OK | MB_HELP | MB_ERROR | MB_MOVEABLE);
  return false;
}

void FieldsOfDesign(Run* run) {
  const _DESIGN& d = run->design;
  for (int i = 0; i <= kEntryAddress; ++i) {
    run->fields[i].lX = d.xPos[i] * 10;
    run->fields[i].lY = d.yPos[i] * 10;
    run->fields[i].szFont = GuiStrTrim(GuiStrFromField(d.chFonts[i], kDesignFontWidth));
  }
  run->spacing = FontLineSpacing(run->fields[kEntryAddress].szFont);
  AddressLinesPlace(&run->fields, d.lMaxBaselineExt[0]);
  FontsDefault(&run->fields);
}

bool RecordOf(Run* run, std::int32_t handle, _REC* rec) {
  const ChequePrinterState& s = ChequeState();
  if (!run->set || !run->set->IsOpen()) run->set = std::make_unique<AccountSet>(s.hFolder, s.hAccount);
  if (!run->set->IsOpen()) return false;
  rec->lhRec = handle;
  rec->hAccount = s.hAccount;
  return RecordRead(run->set->file(), run->set->info(), s.hFolder, rec) == 0;
}

void ChequeFieldsPrint(Run* run, const ChequeTexts& t, std::int32_t offset) {
  FieldTable& f = run->fields;
  const String* texts[] = {&t.number, &t.date1, &t.date2, &t.payee, &t.amount1, &t.amount2, &t.memo};
  for (int i = 0; i < 7; ++i) f[i].szText = *texts[i];
  for (int i = 0; i < 5; ++i) f[kEntryAddress + i].szText = run->design.sPrnAddr ? t.address[i] : kBlank;
  for (int i = 0; i < 7; ++i) PrintEntry(f[i], offset);
  // The stub's lines one below the other, at the address pitch with the stub's line height.
  const std::int32_t pitch = run->spacing + run->design.lMaxBaselineExt[7];
  for (std::size_t m = 0; m < t.stub.size(); ++m) {
    _PRINTFIELD line = f[7];
    line.lY = f[7].lY - static_cast<std::int32_t>(m) * pitch;
    line.szText = t.stub[m];
    PrintEntry(line, offset);
  }
  for (int i = kEntryAddress; i < kEntries; ++i) PrintEntry(f[i], offset);
}

// One cheque: its dialog, then its fields. false when the user cancelled the run.
bool ChequeRun(Run* run, LONG index, std::int32_t k, HINI hub) {
  _WINDOW& list = ChequesWindow()[kQueued];
  ChequeFill fill;
  QueueLineSplit(list.GetItemText(index), &fill.line);
  PrintChequesDialog()[kPrintProgress].SetText(StrFromTable(kTextPrinting) + ".." + fill.line.szCheque);
  fill.design = run->design;
  fill.words = AmountInWords(fill.line.szAmount);
  fill.indexes = run->indexes;
  fill.stub = run->stub;
  fill.stubFont = run->fields[7].szFont;
  fill.hub = hub;
  // A record that cannot be read leaves the stub without items; the run goes on.
  if (run->design.sPrnStub) fill.recordRead = RecordOf(run, list.GetItemHandle(index), &fill.rec);
  if (!ChequeDialogOpen(&PrintChequesDialog(), fill)) return false;
  if (ChequeDialogRun() != 1) {
    ChequeDialogClose();
    return false;
  }
  const ChequeTexts texts = ChequeTextsOf(ChequeDialogEntries(), fill.line, fill.words, run->design);
  StubSettings stub = run->stub;
  ChequeDialogSettings(&run->indexes, &stub);
  if (run->design.sPrnStub) run->stub = stub;
  ChequeFieldsPrint(run, texts, (run->topClip - k * run->design.sHeight) * 10);
  ChequeDialogClose();
  run->sent.push_back(index);
  return true;
}

// ---- tPrintTestDesign ------------------------------------------------------------------------

struct TestLayout {
  FieldTable fields;
  bool number = false, combined = false, stub = false, address = false;
};

TestLayout LayoutOnScreen() {
  TestLayout l;
  _WINDOW& setup = DesignSetup();
  l.combined = setup[kSetupCombine].GetCheck() != 0;
  l.stub = setup[kSetupStub].GetCheck() != 0;
  l.address = setup[kSetupAddress].GetCheck() != 0;
  l.number = setup[kSetupNumber].GetCheck() != 0;
  const bool taken[kFieldSlots] = {l.number, true, !l.combined, true, true, true, true, l.stub, l.address};
  const short scale = DesignScaleUsable(Cheques().sDesignScale);
  for (int i = 0; i < kFieldSlots; ++i) {
    if (taken[i]) {
      const POINTL at = FieldAt(i);
      l.fields[i].lX = at.x / scale * 10;
      l.fields[i].lY = at.y / scale * 10;
    }
    l.fields[i].szFont = GuiGetFont(&Field(i));
  }
  const HPS hps = WinGetPS(Field(kSlotAddress).Handle());
  FONTMETRICS fm;
  if (hps) GpiQueryFontMetrics(hps, sizeof fm, &fm);
  if (hps) WinReleasePS(hps);
  for (int i = kEntryAddress + 1; i < kEntries; ++i) l.fields[i].szFont = l.fields[kEntryAddress].szFont;
  FontsDefault(&l.fields);
  AddressLinesPlace(&l.fields, hps ? fm.lMaxBaselineExt : 0);
  return l;
}

void TestChequeFill(TestLayout* l, int k) {
  FieldTable& f = l->fields;
  const String day = String("1 ") + GuiStrLeft(StrFromTable(kTextJanuary), 3);
  const String year = GuiStr(GuiYear(GuiNow()));
  f[0].szText = DesignSetup()[kSetupNumber].GetCheck() ? GuiStr(k) : kBlank;
  f[1].szText = l->combined ? day + " " + year : day;
  f[2].szText = l->combined ? kBlank : GuiStrRight(year, 2);
  f[3].szText = "John Doe";
  long long units = k;  // k main units in smallest units, as amounts are held
  for (int i = 0; i < CommonNational().digits; ++i) units *= 10;
  // In the national convention, as the queued cheques' amounts are: "****1,00****" in Germany.
  const String amount = ScaledToDollar(Scaled(units), kAmountMagnitude);
  f[4].szText = String("****") + amount + "****";
  f[5].szText = AmountInWords(amount);
  f[6].szText = StrFromTable(kTextMemo) + " " + GuiStr(k);
  f[7].szText = l->stub ? StrFromTable(kTextStub) : kBlank;
  for (int i = 0; i < 5; ++i)
    f[kEntryAddress + i].szText = l->address ? StrFromTable(kTextAddressLine) + " " + GuiStr(i + 1) : kBlank;
}

}  // namespace

std::function<void(const _PRINTFIELD&, std::int32_t)>& FieldPrinted() {
  static std::function<void(const _PRINTFIELD&, std::int32_t)> hook;
  return hook;
}

void tPrintCheques() {
  ChequeJob job("QD - Cheque Printer", kUnits);
  if (!job.begun()) return;
  ProfileHandle hub(kSharedProfile);
  Run run;
  run.indexes = FormatIndexesRead(hub.get());
  run.stub = StubSettingsRead(hub.get());
  QueueHelpHook hook;
  if (!DesignOfRun(&run)) return;
  run.topClip = TopClipRead();
  FieldsOfDesign(&run);
  _WINDOW& list = ChequesWindow()[kQueued];
  std::int32_t k = 1;
  for (LONG i = 0; i < list.ItemCount(); ++i) {
    if (Stopped()) return;
    if (QueueLineUnreadableAt(list, i)) continue;
    if (run.design.sChequesPerPage < 5 && k > run.design.sChequesPerPage + 1) {
      k = 1;
      Print_NewPage();
    }
    if (!ChequeRun(&run, i, k, hub.get())) return;
    ++k;
  }
  run.set.reset();
  // A stop after the last cheque still aborts: the user asked for nothing to go out. A run
  // of unreadable entries alone has nothing to hand over either.
  if (Stopped() || run.sent.empty() || !job.Finish()) return;
  QueueLinesPrinted(run.sent);
  if (run.design.sPrnStub) StubSettingsWrite(hub.get(), run.stub);
  FormatIndexesWrite(hub.get(), run.indexes);
}

void tPrintTestDesign() {
  ChequeJob job("QD - Test Cheque Design", kUnits);
  if (!job.begun()) return;
  QueueHelpHook hook;
  const std::int32_t top = TopClipRead();
  TestLayout layout = LayoutOnScreen();
  PrintChequesDialog()[kPrintProgress].SetText(StrFromTable(kTextPrinting) + "..");
  for (int k = 1;; ++k) {
    const LONG perPage = GuiSpinValue(&DesignSetup()[kSetupPerPage]);
    if (k - 1 > perPage || (perPage == 5 && k > 3)) break;
    if (Stopped()) return;
    TestChequeFill(&layout, k);
    const std::int32_t offset = (top - k * static_cast<std::int32_t>(GuiSpinValue(&DesignSetup()[kSetupHeight]))) * 10;
    for (const _PRINTFIELD& e : layout.fields) PrintEntry(e, offset);
  }
  Print_ResetFont();
  job.End();
}
