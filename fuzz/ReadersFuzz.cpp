// Fuzz drivers of the readers in the libraries: bank statements (QIF and OFX, as the editor's
// import reads a file), exchange rate files (the Foreign Currencies dialog's Import), saved
// report settings (record lists, item handles and fonts), cheque designs and the payee address
// book as the profiles hold them. Each calls the reader's own entry point with inputs made
// from its seed files; a crash, a sanitizer's report or a hang fails the run.
#include <cstring>

#include "cheques/shared/AddressBook.h"
#include "dialogs/Dialogs.h"
#include "fuzz/Mutator.h"
#include "platform/gui/core/Date.h"
#include "platform/gui/core/Scaled.h"
#include "platform/pm/pmtest.h"
#include "platform/prf/Prf.h"
#include "platform/testing/TempHome.h"
#include "posting/settings/Imports.h"
#include "print/Fonts.h"
#include "reports/builders/ReportList.h"
#include "shared/profile/Profile.h"
#include "store/Designs.h"
#include "store/Folders.h"
#include "store/ProfileRecords.h"

namespace {

std::vector<std::string> Lines(const std::filesystem::path& file, const std::string& bytes) {
  testing_support::WriteFileBytes(file, bytes);
  std::vector<std::string> lines;
  ImportReadLines(String(file.string()), &lines);
  return lines;
}

class Readers : public ::testing::Test {
 protected:
  void SetUp() override {
    WinInitialize(0);
    pmtest::EnableTestMode();
  }
  testing_support::TempHome home_{true};
};

TEST_F(Readers, Statements) {
  const short go = 0;
  NationalSettings national;
  fuzz::Findings findings;
  fuzz::Run("statements", fuzz::Runs(400), [&](const std::string& input) {
    const std::vector<std::string> lines = Lines(home_.file("statement.txt"), input);
    for (bool ofx : {false, true}) {
      const ImportResult r = ofx ? OfxRead(lines, national, &go) : QifRead(lines, national, &go);
      const char* kind = ofx ? "OFX" : "QIF";
      if (!r.error.IsNull()) continue;
      for (const ImportTransaction& t : r.items) {
        if (!GuiDateValid(t.rec.sYear, t.rec.sMonth, t.rec.sDay))
          findings.Note(std::string(kind) + ": a transaction read with a date that is no date");
        if (t.rec.lCheq < 0) findings.Note(std::string(kind) + ": a cheque number below 0 read");
      }
    }
  });
}

// The rate file the dialog's Import reads, "exchange.txt" in the installation directory.
TEST_F(Readers, ExchangeRates) {
  GuiInitApp("fuzz_readers", "Fuzz");
  GuiInitWindows();
  GuiInitDLLs();
  fuzz::Findings findings;
  fuzz::Run("exchange-rates", fuzz::Runs(60), [&](const std::string& input) {
    testing_support::WriteFileBytes(home_.file("exchange.txt"), input);
    {
      ProfileHandle ini{String("qdhub.ini")};
      PrfDeleteApp(ini.get(), "Currencies");
      PrfDeleteApp(ini.get(), "CurrencyRates");
    }
    pmtest::ClearMessageBoxes();
    pmtest::QueueDialogAction([](HWND dlg) {
      pmtest::Click(dlg, 3021);  // Import
      pmtest::ProcessEvents(5);
      pmtest::Click(dlg, DID_CANCEL);
    });
    CurrenciesSet(nullptr, 0, String(""));
    ProfileHandle ini{String("qdhub.ini")};
    for (const String& key : PrfKeyNames(ini.get(), "Currencies")) {
      String v[1] = {String("")};
      PrfGetString(ini.get(), "Currencies", key, v, 1);
      for (unsigned char c : v[0].str())
        if (c < 0x20) findings.Note("a currency name with a control character stored");
    }
    for (const String& key : PrfKeyNames(ini.get(), "CurrencyRates")) {
      String v[1] = {String("")};
      PrfGetString(ini.get(), "CurrencyRates", key, v, 1);
      if (!Scaled::Parse(GuiStrTrim(v[0]).str())) findings.Note("a rate that is no number stored");
    }
  });
  GuiExitWindows();
}

// Saved report settings: the record lists and item handles of the report list profile, and
// the font texts of the settings, read back as stored.
TEST_F(Readers, ReportSettings) {
  fuzz::Findings findings;
  fuzz::Run("report-settings", fuzz::Runs(400), [&](const std::string& input) {
    const std::vector<std::string> parts = fuzz::Parts(input);
    HINI ini = PrfOpen("qdreport.ini");
    ASSERT_NE(ini, 0u);
    PrfDeleteApp(ini, "Fuzz");
    // Keys 0 and 1 hold texts as the lists store them, 2 and 3 the bytes as they stand.
    for (std::size_t i = 0; i < parts.size(); ++i) {
      const std::string key = "k" + std::to_string(i % 4);
      if (i % 4 < 2) PrfPutString(ini, "Fuzz", key, std::vector<String>{String(parts[i])}.data(), 1);
      else PrfPutStruct(ini, "Fuzz", key, parts[i].data(), static_cast<ULONG>(parts[i].size()), 1);
    }
    for (int k = 0; k < 4; ++k) {
      const String key("k" + std::to_string(k));
      for (const auto& [account, handle] : ReportListRead(ini, String("Fuzz"), key))
        if (account < 1 || handle < 1) findings.Note("a record list entry of no account or record read");
      std::int32_t handle = 0;
      ReportItemHandleRead(ini, String("Fuzz"), key, &handle);
    }
    PrfClose(ini);
    for (const std::string& p : parts) {
      const FontChoice f = ParseFontText(p);
      if (f.usable && (f.decipoints < 0 || f.decipoints > kMaxDecipoints)) findings.Note("a font size out of range taken");
    }
  });
}

// Cheque designs as the card profile holds them (504 bytes each), read by the store and
// listed as the design list lists them; their fonts as the print takes them.
TEST_F(Readers, Designs) {
  _FOLDER folder;
  folder.hFolder = 1;
  folder.szFolder = "Fuzz";
  {
    ProfileCache h = 0;
    ASSERT_EQ(FolderWrite(&h, &folder), kStoreOk);
    if (h) PrfClose(static_cast<HINI>(h));
  }
  fuzz::Findings findings;
  fuzz::Run("designs", fuzz::Runs(400), [&](const std::string& input) {
    ProfileCache cache = 0;
    ASSERT_EQ(CardProfileOpen(&cache, 1), kStoreOk);
    const HINI ini = static_cast<HINI>(cache);
    PrfDeleteApp(ini, kDesignApp);
    const std::vector<std::string> parts = fuzz::Parts(input);
    for (std::size_t i = 0; i < parts.size(); ++i)
      PrfPutStruct(ini, kDesignApp, HandleKey(static_cast<std::int32_t>(i + 1)), parts[i].data(),
                   static_cast<ULONG>(parts[i].size()), 1);
    for (std::size_t i = 0; i < parts.size(); ++i) {
      _DESIGN d;
      d.hDesign = static_cast<std::int32_t>(i + 1);
      short deleted = 0;
      if (DesignRead(&cache, 1, &d, &deleted) != kStoreOk) continue;
      if (d.sWidth <= 0 || d.sHeight <= 0 || d.sChequesPerPage <= 0)
        findings.Note("a design of no width, height or cheques per page read");
      for (const auto& font : d.chFonts) ParseFontText(std::string(font, kDesignFontWidth));
    }
    _DESIGN d;
    short started = 0, deleted = 0;
    String keys;
    for (int guard = 0; guard < 100 && DesignsList(&cache, 1, &d, &deleted, &started, &keys) == kStoreOk; ++guard) {
    }
    PrfClose(ini);
  });
}

// The payee address book in "qdhub.ini": the names list and each name's lines.
TEST_F(Readers, AddressBook) {
  fuzz::Findings findings;
  fuzz::Run("address-book", fuzz::Runs(400), [&](const std::string& input) {
    const std::vector<std::string> parts = fuzz::Parts(input);
    HINI hub = PrfOpen("qdhub.ini");
    ASSERT_NE(hub, 0u);
    PrfDeleteApp(hub, kAddressNamesApp);
    const std::string name = parts.front();
    PrfPutString(hub, kAddressNamesApp, name, std::vector<String>{String(name)}.data(), 1);
    const String app = AddressApp(String(name));
    PrfDeleteApp(hub, app);
    for (std::size_t i = 1; i < parts.size(); ++i) {
      const std::string key = "Line" + std::to_string((i - 1) % 7);
      if (i % 2) PrfPutString(hub, app, key, std::vector<String>{String(parts[i])}.data(), 1);
      else PrfPutStruct(hub, app, key, parts[i].data(), static_cast<ULONG>(parts[i].size()), 1);
    }
    AddressRead(hub, String(name));
    for (const String& line : AddressLookup(hub, String(name)))
      if (line.str().find('\0') != std::string::npos) findings.Note("an address line holding a NUL");
    PrfClose(hub);
  });
}

}  // namespace
