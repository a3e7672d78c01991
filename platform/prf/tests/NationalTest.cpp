// The user profile and its national settings, made from the locale on first use.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include "platform/prf/National.h"
#include "platform/prf/Prf.h"
#include "platform/prf/tests/Child.h"
#include "platform/testing/TempHome.h"

namespace fs = std::filesystem;
using testing_support::TempHome;
using testing_support::TestProgram;

namespace {

std::map<std::string, std::string> AsMap(const std::vector<std::pair<std::string, std::string>>& v) {
  return {v.begin(), v.end()};
}

// Runs the helper's "national" command with the given environment; key=value lines.
std::map<std::string, std::string> NationalOfChild(const std::vector<std::string>& env,
                                                   int* rc = nullptr) {
  prf_test::Child c = prf_test::Spawn({TestProgram("prf_peer"), "national"}, true, env);
  std::istringstream out(prf_test::ReadAll(c));
  const int code = prf_test::Wait(c);
  if (rc) *rc = code;
  std::map<std::string, std::string> m;
  for (std::string line; std::getline(out, line);)
    if (const auto eq = line.find('='); eq != std::string::npos)
      m[line.substr(0, eq)] = line.substr(eq + 1);
  return m;
}

const std::map<std::string, std::string> kCLocale = {
    {"iDigits", "2"}, {"sDecimal", "."}, {"sThousand", ","}, {"sCurrency", "$"},
    {"sDate", "/"},   {"iDate", "0"},    {"iCountry", "1"},
};

}  // namespace

TEST(National, SettingsFromLocaleFacts) {
  using M = std::map<std::string, std::string>;
  const struct {
    const char* name;
    prf::LocaleFacts facts;
    M expect;  // only the keys that differ from the C locale's
  } cases[] = {
      {"C: nothing given", {".", "", "", -1, "%m/%d/%y", ""}, {}},
      {"all empty", {"", "", "", -1, "", ""}, {}},
      {"German", {",", ".", "\xe2\x82\xac", 2, "%d.%m.%Y", "49"},
       {{"sDecimal", ","}, {"sThousand", "."}, {"sCurrency", "\xe2\x82\xac"}, {"sDate", "."},
        {"iDate", "1"}, {"iCountry", "49"}}},
      {"comma decimal, no thousands", {",", "", "", 2, "%d/%m/%Y", "33"},
       {{"sDecimal", ","}, {"sThousand", "."}, {"iDate", "1"}, {"iCountry", "33"}}},
      {"comma decimal, comma thousands", {",", ",", "", 2, "%d/%m/%Y", ""},
       {{"sDecimal", ","}, {"sThousand", "."}, {"iDate", "1"}}},
      {"point decimal, point thousands", {".", ".", "", 2, "%m/%d/%Y", ""}, {}},
      {"narrow space thousands", {",", "\xe2\x80\xaf", "", 2, "%d/%m/%Y", "33"},
       {{"sDecimal", ","}, {"sThousand", "\xe2\x80\xaf"}, {"iDate", "1"}, {"iCountry", "33"}}},
      {"no decimals", {".", ",", "\xef\xbf\xa5", 0, "%Y\xe5\xb9\xb4%m\xe6\x9c\x88%d\xe6\x97\xa5", "81"},
       {{"iDigits", "0"}, {"sCurrency", "\xef\xbf\xa5"}, {"iDate", "2"}, {"iCountry", "81"}}},
      {"three decimals", {".", ",", "KD", 3, "%d/%m/%Y", "965"},
       {{"iDigits", "3"}, {"sCurrency", "KD"}, {"iDate", "1"}, {"iCountry", "965"}}},
      {"ISO dates", {",", "\xc2\xa0", "kr", 2, "%Y-%m-%d", "46"},
       {{"sDecimal", ","}, {"sThousand", "\xc2\xa0"}, {"sCurrency", "kr"}, {"sDate", "-"},
        {"iDate", "2"}, {"iCountry", "46"}}},
      {"dotted with blanks", {",", " ", "Ft", 2, "%Y. %m. %d.", "36"},
       {{"sDecimal", ","}, {"sThousand", " "}, {"sCurrency", "Ft"}, {"sDate", "."},
        {"iDate", "2"}, {"iCountry", "36"}}},
      {"shorthand %D, padded day", {".", ",", "$", 2, "%D", "1"}, {}},
      {"flags and modifiers", {".", ",", "$", 2, "%-e/%Om/%Ey", "44"},
       {{"iDate", "1"}, {"iCountry", "44"}}},
      {"odd digits count", {".", ",", "$", 42, "%m/%d/%y", ""}, {}},
      // A decimal separator of several bytes is never read back from a typed amount: the
      // point stands in for it; a thousands separator of several bytes is only dropped.
      {"Arabic separators", {"\xd9\xab", "\xd9\xac", "KD", 3, "%d/%m/%Y", "965"},
       {{"iDigits", "3"}, {"sThousand", "\xd9\xac"}, {"sCurrency", "KD"}, {"iDate", "1"},
        {"iCountry", "965"}}},
      {"several bytes, point thousands", {"\xd9\xab", ".", "", 2, "%d/%m/%Y", ""},
       {{"iDate", "1"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    M expect = kCLocale;
    for (const auto& [k, v] : c.expect) expect[k] = v;
    const auto got = prf::NationalSettings(c.facts);
    EXPECT_EQ(AsMap(got), expect);
    ASSERT_EQ(got.size(), 7u);
    EXPECT_EQ(got.front().first, "iDigits");
    const M m = AsMap(got);
    EXPECT_NE(m.at("sThousand"), m.at("sDecimal"));
  }
}

TEST(National, UserProfileIsFilledFromTheLocaleOnce) {
  TempHome home;
  // Under the C locale, and under every name that means it.
  for (const std::vector<std::string>& env :
       {std::vector<std::string>{"LC_ALL=C", "LANG=C"},
        std::vector<std::string>{"LC_ALL=", "LANG=C.UTF-8"},
        std::vector<std::string>{"LC_ALL=xx_YY.UTF-8"},  // not installed: the C locale
        std::vector<std::string>{"LC_ALL=", "LANG=", "LC_NUMERIC=C.utf8"}}) {
    SCOPED_TRACE(env.front());
    fs::remove_all(home.root() / "config" / "quondar");
    int rc = -1;
    EXPECT_EQ(NationalOfChild(env, &rc), kCLocale);
    EXPECT_EQ(rc, 0) << "each value one text with its zero byte";
    EXPECT_TRUE(fs::is_regular_file(home.root() / "config" / "quondar" / "user.ini"));
  }
  // Settings already there are the user's: a later program under another locale keeps them.
  const HINI u = PrfOpenProfile((home.root() / "config" / "quondar" / "user.ini").c_str());
  ASSERT_NE(u, 0u);
  ASSERT_TRUE(PrfWriteProfileString(u, "PM_National", "sDecimal", ","));
  PrfCloseProfile(u);
  auto kept = NationalOfChild({"LC_ALL=C"});
  EXPECT_EQ(kept["sDecimal"], ",");
  EXPECT_EQ(kept.size(), 7u);
}

TEST(National, AnExistingApplicationIsNotFilledIn) {
  TempHome home;
  fs::create_directories(home.root() / "config" / "quondar");
  const HINI u = PrfOpenProfile((home.root() / "config" / "quondar" / "user.ini").c_str());
  ASSERT_NE(u, 0u);
  ASSERT_TRUE(PrfWriteProfileString(u, "PM_National", "iDigits", "3"));
  ASSERT_TRUE(PrfWriteProfileString(u, "PM_SPOOLER", "QUEUE", "PDF;"));
  PrfCloseProfile(u);
  const auto m = NationalOfChild({"LC_ALL=C"});
  EXPECT_EQ(m, (std::map<std::string, std::string>{{"iDigits", "3"}}));
}

TEST(National, TwoProgramsStartingTogetherFillItOnce) {
  TempHome home;
  std::vector<prf_test::Child> children;
  for (int i = 0; i < 4; ++i)
    children.push_back(prf_test::Spawn({TestProgram("prf_peer"), "national"}, true, {"LC_ALL=C"}));
  for (auto& c : children) {
    std::istringstream out(prf_test::ReadAll(c));
    EXPECT_EQ(prf_test::Wait(c), 0);
    int lines = 0;
    for (std::string line; std::getline(out, line);) ++lines;
    EXPECT_EQ(lines, 7) << "each sees the seven settings, written once";
  }
}

TEST(National, UserProfileWithoutXdgConfigHomeIsUnderHome) {
  TempHome home;
  EXPECT_EQ(NationalOfChild({"XDG_CONFIG_HOME=", "LC_ALL=C"}), kCLocale);
  EXPECT_TRUE(fs::is_regular_file(home.root() / "home" / ".config" / "quondar" / "user.ini"));
  EXPECT_FALSE(fs::exists(home.root() / "config" / "quondar"));
}

TEST(National, InThisProcessTheLocaleIsLeftAlone) {
  TempHome home;
  const std::string before = std::setlocale(LC_ALL, nullptr);
  char buf[16];
  EXPECT_EQ(PrfQueryProfileString(HINI_USERPROFILE, "PM_National", "iDigits", nullptr, buf,
                                  sizeof buf),
            2u);
  EXPECT_TRUE(buf[0] >= '0' && buf[0] <= '9') << buf;
  EXPECT_EQ(std::setlocale(LC_ALL, nullptr), before);
  // The system profile is the same file; the user profile cannot be closed.
  EXPECT_TRUE(PrfWriteProfileString(HINI_SYSTEMPROFILE, "PM_SPOOLER", "QUEUE", "PDF;"));
  EXPECT_EQ(PrfQueryProfileString(HINI_USERPROFILE, "PM_SPOOLER", "QUEUE", nullptr, buf,
                                  sizeof buf),
            5u);
  EXPECT_FALSE(PrfCloseProfile(HINI_USERPROFILE));
  EXPECT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "PM_SPOOLER", "QUEUE", "Other;"));
}

// What the settings become at a start under a locale: the locale's where they came from one
// (equal to the copy kept of what was written), the user's where they differ, the count of
// decimals as first written; an older release's full fill follows, a partial one is the user's.
TEST(National, SettingsFollowTheLocaleWhereTheUserNeverSetThem) {
  using W = prf::NationalWrite;
  using V = prf::NationalValues;
  auto z = [](const std::string& t) { return t + std::string(1, '\0'); };
  auto values = [&](const std::map<std::string, std::string>& m) {
    V v;
    for (const auto& [k, t] : m) v[k] = z(t);
    return v;
  };
  const auto german = prf::NationalSettings({",", ".", "\xe2\x82\xac", 2, "%d.%m.%Y", "49"});
  const auto yen = prf::NationalSettings({".", ",", "\xef\xbf\xa5", 0, "%Y-%m-%d", "81"});
  const V us = values(kCLocale);
  V usedByUser = us;
  usedByUser["sDecimal"] = z(",");  // the user's own, no longer the copy's
  const std::vector<std::string> followed = {"sDecimal", "sThousand", "sCurrency", "sDate", "iDate", "iCountry"};
  const struct {
    const char* what;
    std::optional<V> settings, copy;
    std::vector<std::pair<std::string, std::string>> locale;
    std::vector<std::string> written;  // the keys written to both, in order
    std::vector<std::string> copyOnly;
  } cases[] = {
      {"a first start fills every key", std::nullopt, std::nullopt, german,
       {"iDigits", "sDecimal", "sThousand", "sCurrency", "sDate", "iDate", "iCountry"}, {}},
      {"filled under en_US, started under de_DE", us, us, german, {"sDecimal", "sThousand", "sCurrency", "sDate", "iDate", "iCountry"}, {}},
      {"started again under the same locale", us, us, prf::NationalSettings({".", "", "", -1, "%m/%d/%y", ""}), {}, {}},
      {"the user's decimal stays, the rest follows", usedByUser, us, german,
       {"sThousand", "sCurrency", "sDate", "iDate", "iCountry"}, {}},
      {"no decimals under the new locale: the count stays", us, us, yen,
       {"sCurrency", "sDate", "iDate", "iCountry"}, {}},
      {"an older release's fill follows and gets its copy", us, std::nullopt, german, followed, {"iDigits"}},
      {"an older release's fill, same locale: the copy alone", us, std::nullopt,
       prf::NationalSettings({".", "", "", -1, "%m/%d/%y", ""}), {"sDecimal", "sThousand", "sCurrency", "sDate", "iDate", "iCountry"}, {"iDigits"}},
      {"settings of the user's own, without a copy", values({{"iDigits", "3"}}), std::nullopt, german, {}, {}},
      {"a key the user removed is not put back", [&] { V v = us; v.erase("sDate"); return v; }(), us, german,
       {"sDecimal", "sThousand", "sCurrency", "iDate", "iCountry"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto writes = prf::NationalFollow(c.settings, c.copy, c.locale);
    std::vector<std::string> both, copyOnly;
    const std::map<std::string, std::string> locale(c.locale.begin(), c.locale.end());
    for (const W& w : writes) {
      (w.setting ? both : copyOnly).push_back(w.key);
      if (w.setting) EXPECT_EQ(w.text, z(locale.at(w.key))) << w.key;
      else EXPECT_EQ(w.text, c.settings->at(w.key)) << w.key << ": the copy takes the count as it stands";
    }
    EXPECT_EQ(both, c.written);
    EXPECT_EQ(copyOnly, c.copyOnly);
  }
}

// The same user started under a German locale after a first start under the C locale: the
// amounts and dates follow it, the count of decimals stays; a setting the user changed stays.
// The German locale is made from the system's locale sources into a scratch folder; without
// them there is none to start under.
TEST(National, AProgramStartedUnderAnotherLocaleFollowsIt) {
  TempHome home;
  const fs::path locales = home.root() / "locales";
  fs::create_directories(locales);
  const std::string make = "localedef -i de_DE -f UTF-8 " + (locales / "de_DE.UTF-8").string() + " >/dev/null 2>&1";
  if (std::system(make.c_str()) != 0) GTEST_SKIP() << "no German locale can be made here (localedef, locale sources)";
  const std::vector<std::string> german = {"LOCPATH=" + locales.string(), "LC_ALL=de_DE.UTF-8"};
  EXPECT_EQ(NationalOfChild({"LC_ALL=C"}), kCLocale);
  auto followed = NationalOfChild(german);
  EXPECT_EQ(followed["sDecimal"], ",");
  EXPECT_EQ(followed["sThousand"], ".");
  EXPECT_EQ(followed["sDate"], ".");
  EXPECT_EQ(followed["iDate"], "1");
  EXPECT_EQ(followed["iDigits"], "2");
  EXPECT_EQ(NationalOfChild({"LC_ALL=C"}), kCLocale) << "and back";
  // The user's own decimal separator stays under either locale.
  const HINI u = PrfOpenProfile((home.root() / "config" / "quondar" / "user.ini").c_str());
  ASSERT_NE(u, 0u);
  ASSERT_TRUE(PrfWriteProfileString(u, "PM_National", "sDate", "-"));
  PrfCloseProfile(u);
  followed = NationalOfChild(german);
  EXPECT_EQ(followed["sDate"], "-");
  EXPECT_EQ(followed["sDecimal"], ",");
}
