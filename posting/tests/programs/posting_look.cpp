// Opens the transaction editor on a scratch card in the current directory, with a few
// lines in its list, under the national settings named by the first argument ("en" or
// "de"), and runs until it is closed: for a look at the editor on a real display.
#include <filesystem>
#include <string>

#include "common/National.h"
#include "platform/prf/Prf.h"
#include "posting/Posting.h"
#include "posting/entry/Entry.h"
#include "store/Accounts.h"
#include "store/Categories.h"
#include "store/Folders.h"

namespace {

void National(bool german) {
  PrfWriteProfileData(HINI_USERPROFILE, kNationalApp, nullptr, nullptr, 0);
  PrfWriteProfileString(HINI_USERPROFILE, kNationalApp, "sThousand", german ? "." : ",");
  PrfWriteProfileString(HINI_USERPROFILE, kNationalApp, "sDecimal", german ? "," : ".");
  PrfWriteProfileString(HINI_USERPROFILE, kNationalApp, "iDigits", "2");
  PrfWriteProfileString(HINI_USERPROFILE, kNationalApp, "sDate", german ? "." : "/");
  PrfWriteProfileString(HINI_USERPROFILE, kNationalApp, "iDate", german ? "1" : "0");
  NationalSettingsRead();
  StoreModule().decimalSeparator = german ? "," : ".";
  StoreModule().decimalDigits = 2;
}

}  // namespace

int main(int argc, char** argv) {
  const bool german = argc > 1 && std::string(argv[1]) == "de";
  std::filesystem::create_directory("folio.0");
  std::filesystem::create_directory("folio.1");
  WinInitialize(0);
  National(german);
  PostingStart();
  ProfileCache folders = 0, cards = 0;
  _FOLDER folder;
  folder.hFolder = 1;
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
    }
  }
  if (folders) PrfClose(static_cast<HINI>(folders));
  if (cards) PrfClose(static_cast<HINI>(cards));
  if (TransInvoke(1, 1, kTransNew, "", nullptr, 0, 0) != 0) return 1;
  const HWND dlg = TransEditorWindow();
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
  WinRunMessageLoop();
  return 0;
}
