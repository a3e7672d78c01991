// The reconcile window's smaller handlers: the credit/debit list and its buttons, the menus
// about to open, Help, the entry fields gaining and losing the focus with the status texts
// they set, the from-date button of the tool bar and its drawing.
#include "common/AmountFields.h"
#include "common/Amounts.h"
#include "common/Dates.h"
#include "match/ItemDialog.h"
#include "match/Reconcile.h"
#include "match/Services.h"
#include "platform/gui/window/guikit.h"
#include "shared/profile/Profile.h"

namespace {

_WINDOW* Ctl(USHORT id) { return FRec().Control(id); }

void MenuEnable(USHORT id, bool on) {
  const HWND menu = WinWindowFromID(FRec().Handle(), FID_MENU);
  WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(id, TRUE), MPFROM2SHORT(MIA_DISABLED, on ? 0 : MIA_DISABLED));
}

void Status(std::int32_t text) { Ctl(kStatus)->SetText(RecString(text)); }

// An amount field shown again with the national separators and its sign.
void AmountReformat(USHORT id) {
  _WINDOW* field = Ctl(id);
  // A text the national settings do not read stays as typed, for the reconcile to refuse.
  if (!AmountTypedReads(field->GetText())) return;
  const String shown = ScaledToDollar(DollarToScaled(field->GetText()), 1);
  if (shown != field->GetText()) field->SetText(shown);
}

}  // namespace

void FRecM_ItemAddClick() {
  RecItemRun(0);
  ClearedBalanceRefresh();
}

void FRecItemSelect() { Ctl(kItemDelete)->Enable(Ctl(kItems)->Selection() >= 0); }

void FRecItemEdit() {
  const SHORT sel = Ctl(kItems)->Selection();
  if (sel < 0) return;
  if (!RecItemRun(Ctl(kItems)->GetItemHandle(sel))) return;
  ClearedBalanceRefresh();
}

void FRecM_ItemDelClick() {
  _WINDOW* items = Ctl(kItems);
  const SHORT sel = items->Selection();
  if (sel < 0) return;
  PrfDeleteKey(Rec().hRecIni, RecApplication(kItemsSuffix), GuiStr(items->GetItemHandle(sel)));
  items->DeleteItem(sel);
  Ctl(kItemDelete)->Disable();
  ClearedBalanceRefresh();
}

void FRecOptionsMenuInit() {
  _WINDOW* list = Ctl(kUncleared);
  const bool selected = list->Selection() >= 0, lines = list->ItemCount() > 0;
  for (USHORT id : {kCmdEdit, kCmdDelete, kCmdVoid}) MenuEnable(id, selected);
  for (USHORT id : {kCmdMarkAll, kCmdMarkNone}) MenuEnable(id, lines);
}

void FRecUtilitiesMenuInit() {
  const bool lines = Ctl(kUncleared)->ItemCount() > 0;
  for (USHORT id : {kCmdGraphs, kCmdPrint}) MenuEnable(id, lines);
}

void FRecM_HelpClick() { RecHelpShow(1202); }

void FRecFieldFocus(USHORT id, USHORT code) {
  RecState& s = Rec();
  if (code == EN_KILLFOCUS && (id == kPrevBalance || id == kNewBalance)) return AmountReformat(id);
  if (code != EN_SETFOCUS) return;
  switch (id) {
    case kPrevBalance: case kNewBalance:
      s.idFocusField = 0;
      Ctl(id)->SetSelection(0, 32);
      Status(id == kPrevBalance ? kTextReady : kTextNewBalanceHint);
      break;
    case kStatementDate:
      s.idFocusField = kStatementDate;
      Status(kTextStatementDateHint);
      break;
    default: break;
  }
}

void FRecUnclearedFocus() { Status(kTextUnclearedHint); }

void FRecM_FromDateClick() {
  RecState& s = Rec();
  if (s.ThreadUncleared) return;
  _WINDOW* button = RecTool(kToolFromDate);
  short y = 0, m = 0, d = 0;
  if (DateParse(button->GetText(), &y, &m, &d) != 0) y = m = d = 0;
  Services().pickDate(&FRec(), &y, &m, &d, s.hwndHelp);
  button->SetText(DateFormat(y, m, d));
  // The marks made since the last save go; the load marks again those saved then.
  FRecM_MarkNoneClick();
  button->Disable();
  UnclearedLoadStart();
}

// The button draws itself; the window claims only its focus frame, so that none is drawn.
MRESULT FRecFromDateDraw(MPARAM mp2) {
  const auto* item = reinterpret_cast<const OWNERITEM*>(mp2);
  return item && item->idItem == PBD_FOCUSFRAME ? 1 : 0;
}
