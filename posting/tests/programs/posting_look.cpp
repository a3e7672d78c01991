// Opens the transaction editor on a scratch card in the current directory, with a few
// lines in its list, under the national settings named by the first argument ("en" or
// "de"), and runs until it is closed: for a look at the editor on a real display. A second
// argument opens one of its dialogs over it: "currency", "budget" or "xfolder".
#include <filesystem>
#include <string>

#include "common/National.h"
#include "platform/prf/Prf.h"
#include "posting/Posting.h"
#include "posting/entry/Entry.h"
#include "shared/profile/Profile.h"
#include "store/Accounts.h"
#include "store/Budgets.h"
#include "store/Categories.h"
#include "store/Folders.h"

namespace {

// Writes the separators and the date order to the user profile and then loads them. An iDate of
// "1" puts the day first, as in 10.03.2024, and "0" the month, as in 03/10/2024; the dates and
// amounts typed in main must follow the same choice.
void National(bool german) {
  // A null key deletes all settings of this application, so none from an earlier run mixes with
  // those written next.
  PrfWriteProfileData(HINI_USERPROFILE, kNationalApp, nullptr, nullptr, 0);
  PrfWriteProfileString(HINI_USERPROFILE, kNationalApp, "sThousand", german ? "." : ",");
  PrfWriteProfileString(HINI_USERPROFILE, kNationalApp, "sDecimal", german ? "," : ".");
  PrfWriteProfileString(HINI_USERPROFILE, kNationalApp, "iDigits", "2");
  PrfWriteProfileString(HINI_USERPROFILE, kNationalApp, "sDate", german ? "." : "/");
  PrfWriteProfileString(HINI_USERPROFILE, kNationalApp, "iDate", german ? "1" : "0");
  NationalSettingsRead();
  // The store module keeps its own separator and digit count, which have to agree with the
  // profile.
  StoreModule().decimalSeparator = german ? "," : ".";
  StoreModule().decimalDigits = 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Anything but "de", or no argument at all, gives the English settings.
  const bool german = argc > 1 && std::string(argv[1]) == "de";
  // An existing directory is no error here, so the program can be run again in the same place.
  std::filesystem::create_directory("folio.0");
  std::filesystem::create_directory("folio.1");
  WinInitialize(0);
  National(german);
  PostingStart();
  ProfileCache folders = 0, cards = 0;
  std::int32_t foodCat = 0;
  _FOLDER folder;
  folder.hFolder = 1;
  // A nonzero result means that the folder is not there yet. The sample data is written on that
  // first run alone; later runs keep what was saved in the editor.
  if (FolderRead(&folders, &folder) != 0) {
    folder = _FOLDER{};
    folder.szFolder = "Household";
    FolderWrite(&folders, &folder);
    for (const char* name : {"Bank", "Savings"}) {
      _ACCOUNT a;
      a.szAccount = name;
      AccountWrite(&cards, 1, &a);
    }
    for (auto [name, type] : {std::pair{"Salary", 1}, {"Food", 2}, {"Rent", 2}}) {
      _CATEGORY c;
      c.szCat = name;
      c.sCatType = static_cast<short>(type);
      CategoryWrite(&cards, 1, &c);
      // CategoryWrite has filled in hCat by now; the budget below is written for this category.
      if (std::string(name) == "Food") foodCat = c.hCat;
    }
  }
  _FOLDER office;
  office.hFolder = 2;
  if (FolderRead(&folders, &office) != 0) {
    std::filesystem::create_directory("folio.2");
    office = _FOLDER{};
    office.szFolder = "Office";
    office.sAccess = 3;
    FolderWrite(&folders, &office);
    for (auto [name, type] : {std::pair{"Petty cash", 2}, {"Company card", 1}, {"Shares", 5}}) {
      _ACCOUNT a;
      a.szAccount = name;
      a.sType = static_cast<short>(type);
      // The cache named cards serves folder 1, so the accounts of this folder go through one of
      // their own, closed after each write.
      ProfileCache other = 0;
      AccountWrite(&other, office.hFolder, &a);
      if (other) PrfClose(static_cast<HINI>(other));
    }
    HINI ini = PrfOpen("qdhub.ini");
    const String names[] = {"US Dollar", "Euro", "Pound sterling"};
    for (int i = 0; i < 3; ++i) PrfPutString(ini, "Currencies", GuiStr(i), &names[i], 1);
    // Key "1" is the index of Euro in the list just written.
    const String rate("1.0825");
    PrfPutString(ini, "CurrencyRates", "1", &rate, 1);
    PrfClose(ini);
    _BUDGET b;
    b.hCat = foodCat;
    b.sFrequency = 1;
    b.sDayOfWeek = 5;
    for (auto& m : b.iBudget) m = Scaled(40000);
    BudgetWrite(&cards, 1, &b);
  }
  if (folders) PrfClose(static_cast<HINI>(folders));
  // Still 0 when both folders already existed, as nothing was then written through it.
  if (cards) PrfClose(static_cast<HINI>(cards));
  if (TransInvoke(1, 1, kTransNew, "", nullptr, 0, 0) != 0) return 1;
  const HWND dlg = TransEditorWindow();
  // Fills the entry fields and sends the command. An empty date leaves the date field alone, while
  // the other fields are overwritten even with empty text, so no amount is left from the line
  // before. The command is sent, not posted: it is finished before the next call fills the same
  // fields.
  auto enter = [&](const char* date, const char* payee, const char* credit, const char* debit, USHORT cmd) {
    if (*date) WinSetDlgItemText(dlg, kDate, date);
    WinSetDlgItemText(dlg, kPayee, payee);
    WinSetDlgItemText(dlg, kCredit, credit);
    WinSetDlgItemText(dlg, kDebit, debit);
    WinSetDlgItemText(dlg, kCategory, "Food");
    WinSendMsg(dlg, WM_COMMAND, cmd, MPFROM2SHORT(CMDSRC_MENU, FALSE));
  };
  enter(german ? "10.03.2024" : "03/10/2024", "Market", "", german ? "1.234,50" : "1,234.50", kMenuAppend);
  enter("", "Fruit", "", german ? "34,50" : "34.50", kMenuAsSplit);
  enter(german ? "12.03.2024" : "03/12/2024", "Salary", german ? "2.500,00" : "2,500.00", "", kMenuAppend);
  const std::string open = argc > 2 ? argv[2] : "";
  WinSendMsg(WinWindowFromID(dlg, kList), CM_SETRECORDEMPHASIS, reinterpret_cast<MPARAM>(FirstTop()),
             MPFROM2SHORT(TRUE, CRA_SELECTED));
  SelectLine(FirstTop(), true);
  // Posted, so that the dialog opens from the message loop below, after the set-up here is done.
  if (open == "currency") WinPostMsg(dlg, WM_COMMAND, kForeign, MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
  if (open == "budget") {
    _WINDOW* cats = Entry().wTransMain.Control(kCategory);
    // Compares the start of the item text alone, as an item may hold more than the category's
    // name.
    for (LONG i = 0; i < cats->ItemCount(); ++i)
      if (GuiStrTrim(cats->GetItemText(i)).str().rfind("Food", 0) == 0) cats->Select(i);
    WinSetDlgItemText(dlg, kDate, german ? "13.03.2024" : "03/13/2024");
    WinSetDlgItemText(dlg, kDebit, german ? "425,00" : "425.00");
    WinPostMsg(dlg, WM_COMMAND, kBudget, MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
  }
  if (open == "xfolder") {
    // The control is enabled by hand, and its click is then merely reported: the editor gets the
    // BN_CLICKED notification without the button being pressed.
    WinEnableControl(dlg, kTransferCard, TRUE);
    WinPostMsg(dlg, WM_CONTROL, MPFROM2SHORT(kTransferCard, BN_CLICKED), 0);
  }
  WinRunMessageLoop();
  return 0;
}
