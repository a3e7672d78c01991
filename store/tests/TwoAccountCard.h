#pragma once
// A card "Household" (number 1) with a bank account "Current" (1) and a credit card account
// "Visa" (2), made in the installation directory the program runs in: the shape of the
// transfer tests and of the transfer bench.
#include <filesystem>
#include <utility>

#include "store/Accounts.h"
#include "store/Folders.h"
#include "store/Frame.h"
#include "store/RecordFile.h"

namespace store_test {

constexpr short kCard = 1, kBank = 1, kVisa = 2;

// The installation emptied and the store set as a fresh program has it (amounts with "." and
// two digits, date walks forwards), for a test that makes the card again and again.
inline void EmptyInstallation(const std::filesystem::path& install) {
  for (const std::filesystem::path& p : std::filesystem::directory_iterator(install)) std::filesystem::remove_all(p);
  StoreModuleData& m = StoreModule();
  m.decimalSeparator = ".";
  m.decimalDigits = 2;
  m.importing = 0;
  m.listDirection = 0;
}

inline void MakeTwoAccountCard(const std::filesystem::path& install) {
  std::filesystem::create_directory(install / "folio.0");
  std::filesystem::create_directory(install / "folio.1");
  ProfileCache folders = 0, card = 0;
  _FOLDER folder;
  folder.szFolder = "Household";
  FolderWrite(&folders, &folder);
  for (auto [name, type] : {std::pair{"Current", kAccountBank}, std::pair{"Visa", kAccountCreditCard}}) {
    _ACCOUNT a;
    a.szAccount = name;
    a.sType = type;
    AccountWrite(&card, 1, &a);
  }
  if (folders != 0) PrfClose(static_cast<HINI>(folders));
  if (card != 0) PrfClose(static_cast<HINI>(card));
}

// An account's record set of that card with its card profile, open for as long as this lives.
struct CardSet {
  short file = 0;
  AInfo info{};
  ProfileCache cache = 0;
  explicit CardSet(short account) { RecordOpenFile(&file, &info, &cache, 1, account); }
  ~CardSet() {
    if (file > 0) CLOSEINDEXFILE(file);
    if (cache != 0) PrfClose(static_cast<HINI>(cache));
  }
  CardSet(const CardSet&) = delete;
  CardSet& operator=(const CardSet&) = delete;
};

}  // namespace store_test
