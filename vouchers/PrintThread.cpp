// tPrintCheques: every queued cheque with the design selected in the main window, one Cheque
// dialog each, several cheques to a page one cheque height apart; the lines of a job that
// ended well marked "1" and gone from the stored queue, and the forms of the amount chosen
// last remembered at the run's end.
#include <array>

#include "cheques/shared/AddressBook.h"
#include "cheques/shared/AmountInWords.h"
#include "cheques/shared/ChequeJob.h"
#include "cheques/shared/QueueLine.h"
#include "cheques/shared/QueueLoad.h"
#include "platform/pm/pmgpi.h"
#include "shared/help/QueueHelpHook.h"
#include "shared/profile/Profile.h"
#include "store/LanguageText.h"
#include "vouchers/ChequeDialog.h"
#include "vouchers/Designs.h"
#include "vouchers/PrintCheques.h"

namespace {

constexpr std::int32_t kTextPrinting = 825;
constexpr int kAddressLinesPrinted = 5;
// The sixth cheques-per-page choice prints as the test cheque shows it: three to a page.
constexpr short kContinuousEntry = 5, kContinuousPerPage = 3;

struct Run {
  _DESIGN design;
  std::array<short, kItemSlots> saved{};
  short place = 0;
  short amountIdx = 0, wordsIdx = 0;
  HINI hub = 0;
  std::vector<SHORT> sent;  // the lines on the job's pages, marked once it has ended well
};

bool Stopped() { return ChequeState().bClosePending || ChequeState().printStop; }

short FormRead(HINI hub, const char* key) {
  short v = 0;
  return hub && PrfGetStruct(hub, kFormatApp, key, &v, sizeof v, 1) == 0 ? v : short(0);
}

void FormWrite(HINI hub, const char* key, short v) {
  if (hub && v >= 0) PrfPutStruct(hub, kFormatApp, key, &v, sizeof v, 1);
}

short Capacity(const _DESIGN& d) {
  if (d.sChequesPerPage == kContinuousEntry) return kContinuousPerPage;
  return static_cast<short>(d.sChequesPerPage >= 0 && d.sChequesPerPage < kContinuousEntry ? d.sChequesPerPage + 1 : 1);
}

bool DesignOfRun(Run* run) {
  _WINDOW& designs = VouchersWindow()[kDesigns];
  const SHORT at = designs.Selection();
  run->design.hDesign = at >= 0 ? designs.GetItemHandle(at) : 0;
  short deleted = 0;
  ProfileHandle card;
  if (run->design.hDesign <= 0 || DesignRead(card.cache(), ChequeState().hFolder, &run->design, &deleted) != 0) {
    DesignErrorBox();
    return false;
  }
  if (DesignRefused(run->design, kDesignBounds)) return false;
  for (int i = 0; i < kDesignItems; ++i)
    if (SlotFont(run->design, i).IsEmpty()) SlotFontSet(&run->design, i, kDefaultFont);
  for (int i = 0; i < kItemSlots; ++i) run->saved[static_cast<std::size_t>(i)] = run->design.yPos[i];
  return true;
}

void PrintSlot(const _DESIGN& d, int slot, const String& text) {
  PrintTextAt(d.xPos[slot], d.yPos[slot], text, SlotFont(d, slot));
}

// The form chosen in a combination box: its entry, or -1 when the text was typed.
short FormChosen(USHORT id) {
  _WINDOW& box = ChequeDialog()[id];
  const SHORT at = box.Selection();
  return at >= 0 && box.GetItemText(at) == box.GetText() ? at : SHORT(-1);
}

void AddressPrint(const _DESIGN& d) {
  _WINDOW& list = ChequeDialog()[kChqAddressList];
  const SHORT n = std::min<SHORT>(list.ItemCount(), kAddressLinesPrinted);
  if (n <= 0) return;
  Print_SetFont(SlotFont(d, kSlotAddress));
  std::int32_t height = 0, width = 0;
  Print_QueryFontMetrics(&height, &width);
  for (SHORT i = 0; i < n; ++i) {
    const String line = list.GetItemText(i);
    if (i > 0 && GuiStrTrim(line).IsEmpty()) continue;
    const short y = static_cast<short>(d.yPos[kSlotAddress] + i * height);
    Print_PelColRow(d.xPos[kSlotAddress], y, line, 0);
    if (TextPrinted()) TextPrinted()(PrintedText{d.xPos[kSlotAddress], y, line, SlotFont(d, kSlotAddress)});
  }
  Print_ResetFont();
}

// What the dialog holds after OK goes onto the page.
void ChequePrint(Run* run, const _QUEUELINE& q, const String& date1, const String& date2) {
  const _DESIGN& d = run->design;
  _WINDOW& dlg = ChequeDialog();
  if (d.sPrnNumber == 1) PrintSlot(d, kSlotNumber, q.szCheque);
  PrintSlot(d, kSlotDate1, date1);
  if (d.sPrnYear == 1) PrintSlot(d, kSlotDate2, date2);
  const String payee = GuiStrTrim(dlg[kChqPayee].GetText());
  if (!payee.IsEmpty()) PrintSlot(d, kSlotPayee, payee);
  const String amount = dlg[kChqAmount].GetText(), words = dlg[kChqWords].GetText(), memo = dlg[kChqMemo].GetText();
  if (!GuiStrTrim(amount).IsEmpty()) {
    PrintSlot(d, kSlotAmount1, amount);
    run->amountIdx = FormChosen(kChqAmount);
  }
  if (!GuiStrTrim(words).IsEmpty()) {
    PrintSlot(d, kSlotAmount2, words);
    run->wordsIdx = FormChosen(kChqWords);
  }
  if (!GuiStrTrim(memo).IsEmpty()) PrintSlot(d, kSlotMemo, memo);
  if (d.sPrnStub == 1)
    PrintSlot(d, kSlotStub, q.szDay + " " + q.szMonth + " " + q.szYear + "   " + q.szPayee + "   " + q.szAmount);
  if (d.sPrnAddr == 1) AddressPrint(d);
}

ChequeFill FillOf(const Run& run, const _QUEUELINE& q, const String& date1, const String& date2) {
  ChequeFill f;
  f.number = q.szCheque;
  f.date = GuiStrTrim(date1) + " " + GuiStrTrim(date2);
  f.payee = q.szPayee;
  f.amount = q.szAmount;
  f.words = AmountInWords(q.szAmount);
  f.memo = q.szMemo;
  f.amountIdx = run.amountIdx;
  f.wordsIdx = run.wordsIdx;
  f.address = run.design.sPrnAddr == 1;
  if (f.address && run.hub) f.addressLines = AddressLookup(run.hub, q.szPayee);
  return f;
}

// One cheque: its dialog, its items, its place; false when the run ends here.
bool ChequeRun(Run* run, LONG line, bool last) {
  _WINDOW& list = VouchersWindow()[kQueued];
  _QUEUELINE q;
  QueueLineSplit(list.GetItemText(line), &q);
  PrintChequesDialog()[kPrintStatus].SetText(StrFromTable(kTextPrinting) + ".." + q.szCheque);
  const bool separateYear = run->design.sPrnYear == 1;
  const String date1 = separateYear ? q.szDay + " " + q.szMonth : q.szDay + " " + q.szMonth + " " + q.szYear;
  const String date2 = separateYear ? GuiStrRight(q.szYear, 2) : String("");
  if (!ChequeDialogOpen(&PrintChequesDialog(), FillOf(*run, q, date1, date2))) return false;
  if (ChequeDialogRun() != 1) {
    ChequeDialogClose();
    return false;
  }
  ChequePrint(run, q, date1, date2);
  ChequeDialogClose();
  Print_ResetFont();
  _DESIGN& d = run->design;
  if (++run->place >= Capacity(d)) {
    if (!last) Print_NewPage();
    for (int i = 0; i < kItemSlots; ++i) d.yPos[i] = run->saved[static_cast<std::size_t>(i)];
    run->place = 0;
  } else {
    for (int i = 0; i < kItemSlots; ++i) d.yPos[i] = static_cast<short>(d.yPos[i] + d.sHeight);
  }
  run->sent.push_back(line);
  return true;
}

}  // namespace

std::function<void(const PrintedText&)>& TextPrinted() {
  static std::function<void(const PrintedText&)> hook;
  return hook;
}

void PrintTextAt(short x, short y, const String& text, const String& font) {
  if (!font.IsEmpty()) Print_SetFont(font);
  Print_PelColRow(x, y, text, 0);
  if (!font.IsEmpty()) Print_ResetFont();
  if (TextPrinted()) TextPrinted()(PrintedText{x, y, text, font});
}

void tPrintCheques() {
  ChequeJob job("QD - Cheque Printer", static_cast<std::int32_t>(PU_PELS));
  if (!job.begun()) return;
  ProfileHandle hub(kSharedProfile);
  Run run;
  run.hub = hub.get();
  run.amountIdx = FormRead(run.hub, kLastAmountKey);
  run.wordsIdx = FormRead(run.hub, kLastAmount2Key);
  QueueHelpHook hook;
  if (!DesignOfRun(&run)) return;
  _WINDOW& list = VouchersWindow()[kQueued];
  std::vector<LONG> lines;
  for (LONG i = 0; i < list.ItemCount(); ++i)
    if (!QueueLineUnreadableAt(list, i)) lines.push_back(i);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (Stopped()) return;
    if (!ChequeRun(&run, lines[i], i + 1 >= lines.size())) return;
  }
  // A stop after the last cheque still aborts: the user asked for nothing to go out. A run
  // of unreadable entries alone has nothing to hand over either.
  if (Stopped() || run.sent.empty() || !job.Finish()) return;
  QueueLinesPrinted(run.sent);
  FormWrite(run.hub, kLastAmountKey, run.amountIdx);
  FormWrite(run.hub, kLastAmount2Key, run.wordsIdx);
}
