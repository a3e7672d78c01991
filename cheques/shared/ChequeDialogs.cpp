#include "cheques/shared/ChequeDialogs.h"

#include "cheques/shared/AddressBook.h"
#include "cheques/shared/ChequePrinter.h"
#include "cheques/shared/QueueLoad.h"
#include "common/WinPos.h"
#include "platform/gui/window/guikit.h"
#include "shared/profile/Profile.h"
#include "store/LanguageText.h"

namespace {

constexpr std::int32_t kTextTitle = 459, kTextPrint = 377, kTextSetup = 342, kTextCancel = 52;

}  // namespace

void PrintChequesCreate(_WINDOW& d, USHORT status, USHORT print, USHORT setup) {
  _WINDOW* main = ChequeState().windows.main;
  WinCentreOn(main ? main->Handle() : 0, d.Handle());
  d[status].SetText("");
  d.SetText(StrFromTable(kTextTitle) + "...");
  String used("");
  d[print].SetText(TildeIt(kTextPrint, &used));
  d[setup].SetText(TildeIt(kTextSetup, &used));
  d[DID_CANCEL].SetText(TildeIt(kTextCancel, &used));
  if (main) GuiSetFont(&d, GuiGetFont(main));
}

void PrintChequesCancelClick(_WINDOW& dialog) {
  ChequePrinterState& s = ChequeState();
  if (s.ThreadTest || s.ThreadPrint) {
    s.printStop = 1;  // the thread stops at its next check; its end closes the dialog
    return;
  }
  dialog.Dismiss(0);
}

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
  if (AddressDialogRun(&dialog, dialog[ids.number].GetText(), name, &lines, true, &save) != 1) return;
  _WINDOW& list = dialog[ids.addressList];
  list.DeleteAll();
  for (const String& line : lines)
    if (!GuiStrTrim(line).IsEmpty()) list.InsertItem(GuiStrTrim(line));
  if (save) AddressStore(hub.get(), name, lines);
}
