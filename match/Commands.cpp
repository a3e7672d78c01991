// The reconcile window's commands that reach other windows: Edit and the hand-over of the
// selected records once the entry window is ready, Print, the calendar beside the
// statement date and its Up and Down keys, the calculators beside the balances; and the
// window's left frame.
#include "common/Amounts.h"
#include "common/Dates.h"
#include "common/Draw.h"
#include "match/Reconcile.h"
#include "match/Services.h"
#include "posting/Posting.h"

namespace {

_WINDOW* Ctl(USHORT id) { return FRec().Control(id); }

// A calculator's result into its field; an empty one (a calculator open elsewhere, or
// nothing calculated) leaves the field as the user had it.
void CalculatorInto(USHORT field) {
  const String result = Services().calculate(&FRec());
  if (GuiStrTrim(result).IsEmpty()) return;
  Ctl(field)->SetText(result);
}

}  // namespace

void RecEntryOpen(short mode) {
  RecState& s = Rec();
  Services().transInvoke(s.hFolder, s.hAccount, mode, GuiGetFont(&FRec()), &FRec(), s.hwndHelp,
                         static_cast<std::int32_t>(FRec().Handle()));
}

void FRecM_EditClick() {
  RecState& s = Rec();
  if (s.ThreadUncleared) return;
  UnclearedMarksSave();
  s.bEditPending = 1;
  RecEntryOpen(kTransEdit);
}

void UnclearedEditSelected() {
  RecState& s = Rec();
  _WINDOW* list = Ctl(kUncleared);
  for (LONG at = list->Selection(); at >= 0; at = list->Selection(at)) {
    const LONG handle = list->GetItemHandle(at);
    if (handle > 0 && Services().receiveEdit(s.hFolder, s.hAccount, handle) != 0) break;
  }
  s.bEditPending = 0;
}

void FRecM_PrintClick() {
  const RecState& s = Rec();
  Services().report(s.hFolder, s.hAccount, 3, GuiGetFont(&FRec()), s.hwndHelp);
}

void FRecPB_StatementDateClick() {
  short y = 0, m = 0, d = 0;
  if (DateParse(Ctl(kStatementDate)->GetText(), &y, &m, &d) != 0) y = m = d = 0;
  Services().pickDate(&FRec(), &y, &m, &d, Rec().hwndHelp);
  Ctl(kStatementDate)->SetText(DateFormat(y, m, d));
  FRecM_RecalcClick();
}

void FRecPB_PreviousCalcClick() { CalculatorInto(kPrevBalance); }
void FRecPB_NewBalanceCalcClick() { CalculatorInto(kNewBalance); }

void StatementDateStep(short direction) {
  _WINDOW* field = Ctl(kStatementDate);
  field->SetText(direction == 1 ? DateUp(field->GetText()) : DateDown(field->GetText()));
}

// The frame around the left column, from the tool bar down to below Recalculate.
void FRecPaint(HPS hps) {
  const HWND frame = FRec().Handle();
  RECTL client{};
  WinQueryWindowRect(frame, &client);
  SWP label{}, recalc{}, bar{}, status{};
  WinQueryWindowPos(WinWindowFromID(frame, kPrevLabel), &label);
  WinQueryWindowPos(WinWindowFromID(frame, kRecalc), &recalc);
  WinQueryWindowPos(WinWindowFromID(frame, kToolBar), &bar);
  WinQueryWindowPos(WinWindowFromID(frame, kStatus), &status);
  const LONG left = client.xLeft, bottom = recalc.y - 7;
  const LONG right = left + label.cx + 14;
  const LONG top = client.yTop - bar.cy - status.cy + label.cy + 4;
  DrawAFrame(hps, left, bottom, right, top, 0);
}
