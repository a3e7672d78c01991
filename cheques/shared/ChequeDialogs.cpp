/*
 * Runs the parts of the cheque dialog that do not depend on one printer, working on a single
 * static window and on control ids handed in by the caller. The class and template are registered
 * first, then ChequeDialogLoad binds and loads the window, ChequeDialogRun waits for the OK or
 * Cancel that ChequeDialogCommand turns into 1 or 0, and ChequeDialogClose unloads it. The address
 * button opens a second dialog over this one and brings its lines back.
 */
#include "cheques/shared/ChequeDialogs.h"

#include "cheques/shared/AddressBook.h"
#include "cheques/shared/ChequePrinter.h"
#include "cheques/shared/QueueLoad.h"
#include "common/WinPos.h"
#include "platform/gui/window/guikit.h"
#include "platform/prf/Prf.h"
#include "shared/profile/Profile.h"
#include "store/LanguageText.h"

namespace {

constexpr std::int32_t kTextOK = 50, kTextCancel = 52, kTextHelp = 51, kTextPayee = 290, kTextMemo = 293;
constexpr SHORT kPayeeLimit = 75, kMemoLimit = 50, kAmountLimit = 255;

}  // namespace

ULONG ChequeHelpPanel(const ChequeDialogIds& ids, USHORT focus) {
  if (focus == ids.amount) return 1305;
  if (focus == ids.words) return 1306;
  if (focus == ids.addressList || focus == ids.address) return 1307;
  return 1304;
}

void ChequeAddressClick(_WINDOW& dialog, const ChequeDialogIds& ids) {
  const String name = GuiStrTrim(dialog[ids.payee].GetText());
  ProfileHandle hub(kSharedProfile);
  AddressLines lines = AddressRead(hub.get(), name);
  bool save = false;
  // Cancel, or an address dialog that did not load, leaves both the address list and the profile
  // as they are.
  if (AddressDialogRun(&dialog, dialog[ids.number].GetText(), name, &lines, true, &save) != 1) return;
  _WINDOW& list = dialog[ids.addressList];
  list.DeleteAll();
  // Blank lines are left out of the list, though lines itself keeps all five for AddressStore.
  for (const String& line : lines)
    if (!GuiStrTrim(line).IsEmpty()) list.InsertItem(GuiStrTrim(line));
  if (save) AddressStore(hub.get(), name, lines);
}

void ChequeDialogCommand(const ChequeDialogIds& ids, USHORT id) {
  if (id == DID_OK) ChequeDialog().Dismiss(1);
  else if (id == DID_CANCEL) ChequeDialog().Dismiss(0);
  else if (id == ids.address) ChequeAddressClick(ChequeDialog(), ids);
}

_WINDOW& ChequeDialog() {
  static _WINDOW window;
  return window;
}

void ChequeDialogClassRegister(PFNWP proc, const DLGTEMPLATE& dialogTemplate) {
  WinRegisterClass(GuiAppInfo(), "DLG_Cheque", proc, CS_SIZEREDRAW | CS_MOVENOTIFY, 0);
  WinRegisterDlgTemplate(0, dialogTemplate);
}

bool ChequeDialogLoad(_WINDOW* owner, USHORT templateId, PFNWP proc) {
  _WINDOW& d = ChequeDialog();
  d.Set(nullptr, templateId, "Frame", proc);
  return d.Load(owner);
}

LONG ChequeDialogRun() { return ChequeDialog().Process(); }

void ChequeDialogClose() {
  // Without a handle nothing is loaded, so a close after a failed load does nothing.
  if (ChequeDialog().Handle()) ChequeDialog().Unload();
}

void ChequeDialogLabel(const ChequeDialogIds& ids) {
  _WINDOW& d = ChequeDialog();
  String used("");
  d[DID_OK].SetText(TildeIt(kTextOK, &used));
  d[DID_CANCEL].SetText(TildeIt(kTextCancel, &used));
  d[ids.help].SetText(TildeIt(kTextHelp, &used));
  d[ids.payeeLabel].SetText(StrFromTable(kTextPayee));
  d[ids.memoLabel].SetText(StrFromTable(kTextMemo));
  char currency[16] = {};
  // A missing entry gives the empty default; the size passed keeps the symbol and its ending zero
  // within 16 bytes.
  PrfQueryProfileString(HINI_USERPROFILE, "PM_National", "sCurrency", "", currency, sizeof currency);
  d[ids.currency].SetText(currency);
  WinCentreOn(0, d.Handle());
  d[ids.payee].SetLimit(kPayeeLimit);
  d[ids.memo].SetLimit(kMemoLimit);
  // The amount lists' edit texts hold the longest words (an entry field keeps 32 by default).
  d[ids.amount].SetLimit(kAmountLimit);
  d[ids.words].SetLimit(kAmountLimit);
}

void ChoicesFill(_WINDOW& list, const std::vector<String>& texts, short selected, bool editable) {
  // selected counts within texts, so the list has to be empty beforehand for the index to hit the
  // same entry.
  for (const String& t : texts) list.InsertItem(t);
  if (selected >= 0 && selected < static_cast<short>(texts.size())) {
    list.Select(selected);
    if (editable) list.SetText(texts[static_cast<std::size_t>(selected)]);
  } else if (editable) {
    list.SetText("");
  }
}
