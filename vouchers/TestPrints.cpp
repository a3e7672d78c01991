// The test prints of the Design Setup dialog: sample cheques of the design as it stands
// (CurrentDesign and the dialog's check boxes, nothing saved) and rulers in printer pels along
// the top and the left edge of the page.
#include <array>
#include <string>
#include <vector>

#include "cheques/shared/AmountInWords.h"
#include "cheques/shared/ChequeJob.h"
#include "platform/gui/core/Date.h"
#include "platform/gui/window/guikit.h"
#include "platform/pm/pmgpi.h"
#include "shared/help/QueueHelpHook.h"
#include "store/LanguageText.h"
#include "vouchers/Designs.h"
#include "vouchers/PrintCheques.h"

namespace {

constexpr std::int32_t kTextPrinting = 825, kTextJanuary = 22, kTextMemo = 115, kTextAddressLine = 727;
// The last two belong to the per-page spin button's entry 5, counted from 0: it prints three
// samples, not six.
constexpr short kRulerStepX = 20, kRulerStepY = 25, kContinuousEntry = 5, kContinuousSamples = 3;
constexpr int kAddressLines = 5;

// Asked before each sample, so a stop lets the one being printed finish.
bool Stopped() { return ChequeState().bClosePending || ChequeState().printStop; }
bool Checked(USHORT id) { return DesignSetup()[id].GetCheck() != 0; }

// The sample amount c as the amount formatter writes it, in the national convention.
String SampleAmount(int c) {
  // With two digits and a point, 3 becomes 3.00; with no digits the decimal sign is left out too.
  const ChequeNational& n = ChequeState().national;
  String text = GuiStr(c);
  if (n.digits > 0) text = text + n.decimal + String(std::string(static_cast<std::size_t>(n.digits), '0').c_str());
  return text;
}

// Sample cheque c at the current positions of CurrentDesign.
void SamplePrint(int c, bool combined, bool stub, bool address) {
  const _DESIGN& d = Vouchers().CurrentDesign;
  const auto at = [&d](int slot, const String& text) { PrintTextAt(d.xPos[slot], d.yPos[slot], text, SlotFont(d, slot)); };
  const String month = GuiStrLeft(StrFromTable(kTextJanuary), 3);
  const String year = GuiStr(GuiYear(GuiNow()));
  const String figures = String("****") + SampleAmount(c) + "****";
  if (Checked(kSetupNumber)) at(kSlotNumber, GuiStr(c));
  // Combined, a whole date such as 1 Jan 2024 goes to the first slot; otherwise that slot gets 1
  // Jan and the second one 24.
  at(kSlotDate1, combined ? String("1 ") + month + " " + year : String("1 ") + month);
  if (!combined) at(kSlotDate2, GuiStrRight(year, 2));
  at(kSlotPayee, "John Doe");
  at(kSlotAmount1, figures);
  at(kSlotAmount2, AmountInWords(SampleAmount(c)));
  at(kSlotMemo, StrFromTable(kTextMemo) + " " + GuiStr(c));
  if (stub) at(kSlotStub, String("1 ") + month + " " + year + "  John Doe  " + figures);
  if (!address) return;
  // The font is set here only to measure its line height; PrintTextAt is given it again for each
  // line.
  Print_SetFont(SlotFont(d, kSlotAddress));
  std::int32_t height = 0, width = 0;
  Print_QueryFontMetrics(&height, &width);
  Print_ResetFont();
  for (int n = 0; n < kAddressLines; ++n)
    PrintTextAt(d.xPos[kSlotAddress], static_cast<short>(d.yPos[kSlotAddress] + n * height),
                StrFromTable(kTextAddressLine), SlotFont(d, kSlotAddress));
}

// CurrentDesign's vertical positions come back however the test cheque ends.
class PositionsKept {
 public:
  // tPrintTestDesign moves the positions in the shared design itself, where SamplePrint reads
  // them; without this copy the dialog would go on with shifted ones.
  PositionsKept() {
    for (int i = 0; i < kItemSlots; ++i) saved_[static_cast<std::size_t>(i)] = Vouchers().CurrentDesign.yPos[i];
  }
  ~PositionsKept() {
    for (int i = 0; i < kItemSlots; ++i) Vouchers().CurrentDesign.yPos[i] = saved_[static_cast<std::size_t>(i)];
  }
  PositionsKept(const PositionsKept&) = delete;
  PositionsKept& operator=(const PositionsKept&) = delete;

 private:
  std::array<short, kItemSlots> saved_{};
};

}  // namespace

// A stop returns without End(), which aborts the job, so no page comes out.
void tPrintTestDesign() {
  ChequeJob job("QD - Test Cheque Design", static_cast<std::int32_t>(PU_PELS));
  if (!job.begun()) return;
  QueueHelpHook hook;
  const bool combined = Checked(kSetupCombine), stub = Checked(kSetupStub), address = Checked(kSetupAddress);
  PrintChequesDialog()[kPrintStatus].SetText(StrFromTable(kTextPrinting) + "..");
  PositionsKept kept;
  // The spin value counts from 0, so entry 3 prints c = 1 to 4. With a height of 200 and the payee
  // at 500, the samples stand at 500, 700, 900 and 1100.
  for (int c = 1; c - 1 <= GuiSpinValue(&DesignSetup()[kSetupPerPage]); ++c) {
    if (Stopped()) return;
    SamplePrint(c, combined, stub, address);
    if (GuiSpinValue(&DesignSetup()[kSetupPerPage]) == kContinuousEntry && c == kContinuousSamples) break;
    _DESIGN& d = Vouchers().CurrentDesign;
    for (int i = 0; i < kItemSlots; ++i) d.yPos[i] = static_cast<short>(d.yPos[i] + d.sHeight);
  }
  job.End();
}

// The mark at 1 takes nothing from the cycle, so 2 stands at 21, 8 at 81 and the asterisk at 101.
// A width of 250 ends at 241; one below 1 gives no marks.
std::vector<PrintedText> TopRuler(std::int32_t width, std::int32_t r) {
  static const char* const kMarks[] = {"2", "4", "6", "8", "*"};
  std::vector<PrintedText> marks;
  int mark = 0;
  for (std::int32_t x = 1; x <= width; x += kRulerStepX)
    marks.push_back({static_cast<short>(x), static_cast<short>(r), x == 1 ? String("1") : String(kMarks[mark++ % 5]), ""});
  return marks;
}

// The number goes up only with a mark that is put down: height 110 and r 26 give 25 at 1, 50 at
// 51, 75 at 76 and 100 at 101.
std::vector<PrintedText> LeftRuler(std::int32_t height, std::int32_t r) {
  std::vector<PrintedText> marks;
  int number = kRulerStepY;
  for (std::int32_t y = 1; y <= height; y += kRulerStepY) {
    if (y == r) continue;  // the top ruler's marks stand there
    marks.push_back({1, static_cast<short>(y), GuiStr(number), ""});
    number += kRulerStepY;
  }
  return marks;
}

void tPrintTestPattern() {
  ChequeJob job("QD - Test Pattern", static_cast<std::int32_t>(PU_PELS));
  if (!job.begun()) return;
  std::int32_t width = 0, height = 0, r = 0, column = 0;
  Print_QueryPels(&width, &height);
  // The font height becomes the top ruler's row, and LeftRuler needs the same r to leave that row
  // free.
  Print_QueryFontMetrics(&r, &column);
  for (const PrintedText& m : TopRuler(width, r)) PrintTextAt(m.x, m.y, m.text, m.font);
  for (const PrintedText& m : LeftRuler(height, r)) PrintTextAt(m.x, m.y, m.text, m.font);
  job.End();
}
