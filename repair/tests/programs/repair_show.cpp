// Shows the repair window over a sample installation, for a look on a real display:
//   repair_show <directory>
// makes the directory an installation with two cards, accounts of every type (one closed)
// and the icons, and starts the program there.
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/gui/core/Files.h"
#include "repair/Repair.h"
#include "repair/tests/SampleIcons.h"
#include "store/Accounts.h"
#include "store/Folders.h"

namespace {

void Card(short number, const char* name) {
  _FOLDER f;
  f.hFolder = number;
  f.szFolder = name;
  ProfileCache h = 0;
  FolderWrite(&h, &f);
  if (h) PrfClose(static_cast<HINI>(h));
}

void Account(short card, short number, const char* name, short type, bool closed = false) {
  _ACCOUNT a;
  a.hAccount = number;
  a.szAccount = name;
  a.sType = type;
  a.bClosed = closed ? 1 : 0;
  ProfileCache h = 0;
  AccountWrite(&h, card, &a);
  if (h) PrfClose(static_cast<HINI>(h));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir / "folio.0");
  for (const char* module : {"qd_str.dll", "du_vodu.dll"})
    std::filesystem::copy_file(std::filesystem::path(QD_MODULE_DIR) / module, dir / module,
                               std::filesystem::copy_options::overwrite_existing);
  if (chdir(dir.c_str()) != 0) return 3;
  WinInitialize(0);
  repair_test::MakeSampleIcons(dir);
  Card(1, "Household");
  Account(1, 1, "Checking", kAccountBank);
  Account(1, 2, "Savings", kAccountBank, true);
  Account(1, 3, "Visa", kAccountCreditCard);
  Account(1, 4, "Wallet", kAccountCash);
  Card(3, "Business");
  Account(3, 12, "Office", kAccountBank);
  Account(3, 13, "Van", kAccountAsset);
  Account(3, 14, "Loan", kAccountLiability);
  Account(3, 15, "Shares", kAccountInvestment);
  char name[] = "qdrepair";
  char* args[] = {name, nullptr};
  return RepairProgram(1, args);
}
