// The readers loaded into one driver process as the upgrade driver loads them, by name and
// after one another, binding no library of the suite itself: each keeps its own source, its
// own profile state and its own log.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/gui/core/String.h"
#include "platform/prf/Prf.h"
#include "platform/testing/BinaryIniWriter.h"
#include "platform/testing/TempHome.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFileBytes;
using testing_support::TempHome;
using testing_support::WriteBinaryIni;
using testing_support::WriteFileBytes;

using SetSourceFn = void (*)(const String&);
using MainQueryListFn = short (*)(short, short*, String*, short*);
using ErrorLogFn = void (*)(const String&);
using MemQuerySplitListFn = short (*)(short, short, short*, String*, short*);
using AccountEnumFn = short (*)(short, void*, short*);

void* Load(const char* name) {
  const std::string path = std::string(QD_BIN_DIR) + "/../lib/" + name;
  void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL);
  EXPECT_NE(lib, nullptr) << dlerror();
  return lib;
}

template <class Fn>
Fn Symbol(void* lib, const char* name) {
  auto* fn = reinterpret_cast<Fn>(dlsym(lib, name));
  EXPECT_NE(fn, nullptr) << name;
  return fn;
}

void Folios(const fs::path& source, const std::string& card) {
  fs::create_directories(source / "folio.0");
  WriteFileBytes(source / "folio.0" / "folios.ini",
                 WriteBinaryIni({{"FolioNames", {{"Card", card + std::string(1, '\0')}}}}));
}

TEST(Readers, TwoReadersInOneProcessKeepTheirOwnStateAndTheRecordStoresLogSwitch) {
  TempHome home;
  const HINI hub = PrfOpenProfile("qdhub.ini");
  const char off[2] = {0, 0};
  PrfWriteProfileData(hub, "Debug", "Debug", off, 2);
  PrfCloseProfile(hub);

  // The release 3.12 reader first, with its errorlog that writes every line.
  void* c = Load("libqdupgradec.so");
  void* b = Load("libqdupgradeb.so");
  void* a = Load("libqdupgradea.so");
  ASSERT_TRUE(c && b && a);
  Symbol<ErrorLogFn>(c, "_Z8errorlogRK6String")(String("from 3.12"));
  ASSERT_NE(ReadFileBytes(home.file("qderror.log")).find("from 3.12"), std::string::npos);
  const std::string logged = ReadFileBytes(home.file("qderror.log"));

  const fs::path old310 = home.file("old310"), old311 = home.file("old311");
  Folios(old310, "10");
  Folios(old311, "11");
  Symbol<SetSourceFn>(a, "_Z9SetSourceRK6String")(String(old310.string()));
  Symbol<SetSourceFn>(b, "_Z12SetSource311RK6String")(String(old311.string()));
  auto list310 = Symbol<MainQueryListFn>(a, "_Z16MainQueryList310sPsP6StringS_");
  auto list311 = Symbol<MainQueryListFn>(b, "_Z16MainQueryList311sPsP6StringS_");
  short h = 0, started = 0;
  String rest;
  ASSERT_EQ(list310(0, &h, &rest, &started), 0);
  EXPECT_EQ(h, 10);
  started = 0;
  ASSERT_EQ(list311(0, &h, &rest, &started), 0);
  EXPECT_EQ(h, 11);

  // Failures of both readers go to the record store's log, which the switch keeps closed.
  auto enum310 = Symbol<AccountEnumFn>(a, "_Z14AccountEnum310sP11_ACCOUNT310Ps");
  EXPECT_EQ(enum310(0, nullptr, &started), -1);
  auto split311 = Symbol<MemQuerySplitListFn>(b, "_Z20MemQuerySplitList311ssPsP6StringS_");
  EXPECT_EQ(split311(0, 0, &h, &rest, &started), -1);
  EXPECT_EQ(ReadFileBytes(home.file("qderror.log")), logged);
}

}  // namespace
