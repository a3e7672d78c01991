#include "platform/prf/National.h"

#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <cstring>

namespace prf {

namespace {

std::string info(locale_t loc, nl_item item) {
  const char* s = nl_langinfo_l(item, loc);
  return s ? std::string(s) : std::string();
}

// Order of day, month and year in a strftime date form, and the text between the first two.
struct DateOrder {
  std::string fields;  // "MDY", "DMY", "YMD", ... ; empty when unreadable
  std::string separator;
};

DateOrder readDateFormat(const std::string& form) {
  // %D and %F are shorthands that some locales use whole.
  std::string f;
  for (std::size_t i = 0; i < form.size(); ++i) {
    if (form[i] == '%' && i + 1 < form.size() && (form[i + 1] == 'D' || form[i + 1] == 'F')) {
      f += form[i + 1] == 'D' ? "%m/%d/%y" : "%Y-%m-%d";
      ++i;
    } else {
      f += form[i];
    }
  }
  DateOrder out;
  std::string between;
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (f[i] != '%') {
      if (out.fields.size() == 1) between += f[i];
      continue;
    }
    // Flags, width and the E/O modifiers before the conversion letter.
    std::size_t j = i + 1;
    while (j < f.size() && (std::strchr("-_0^#", f[j]) || std::isdigit(static_cast<unsigned char>(f[j])) ||
                            f[j] == 'E' || f[j] == 'O'))
      ++j;
    if (j >= f.size()) break;
    char field = 0;
    switch (f[j]) {
      case 'd': case 'e': field = 'D'; break;
      case 'm': case 'b': case 'B': case 'h': field = 'M'; break;
      case 'y': case 'Y': case 'C': case 'G': case 'g': field = 'Y'; break;
      default: break;
    }
    if (field && out.fields.find(field) == std::string::npos) {
      if (out.fields.size() == 1) out.separator = between;
      out.fields += field;
    }
    i = j;
  }
  // "%Y. %m. %d." separates by "."; a separator that is no single printable ASCII
  // character after dropping blanks ("年") falls back to "/".
  std::string sep;
  for (char c : out.separator)
    if (c != ' ') sep += c;
  if (sep.size() != 1 || static_cast<unsigned char>(sep[0]) >= 0x80 ||
      std::isalnum(static_cast<unsigned char>(sep[0])))
    sep = "/";
  out.separator = sep;
  if (out.fields.size() != 3) out.fields.clear();
  return out;
}

}  // namespace

LocaleFacts EnvironmentLocaleFacts() {
  // newlocale reads the same environment as setlocale(LC_ALL, "") but gives a locale
  // object of our own: other threads' formatting is never touched.
  locale_t loc = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(nullptr));
  if (!loc) loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  LocaleFacts f;
  if (!loc) return f;
  f.decimalPoint = info(loc, RADIXCHAR);
  f.thousandsSep = info(loc, THOUSEP);
  f.currencySymbol = info(loc, __CURRENCY_SYMBOL);
  const char* digits = nl_langinfo_l(__FRAC_DIGITS, loc);
  // The value is a char: CHAR_MAX (or -1 where char is signed) means "not given".
  if (digits && *digits >= 0 && *digits <= 9) f.fracDigits = *digits;
  f.dateFormat = info(loc, D_FMT);
  f.telephonePrefix = info(loc, _NL_TELEPHONE_INT_PREFIX);
  freelocale(loc);
  return f;
}

std::vector<std::pair<std::string, std::string>> NationalSettings(const LocaleFacts& facts) {
  const int digits = facts.fracDigits >= 0 && facts.fracDigits <= 9 ? facts.fracDigits : 2;
  // The amount texts read a typed decimal separator as one byte: one of several bytes (the
  // Arabic "\u066B") would be dropped and every amount read back many times too large, so
  // the point stands in for it. The settings are filled once: every program then shows and
  // reads amounts with the same separator.
  const std::string decimal = facts.decimalPoint.size() == 1 ? facts.decimalPoint : ".";
  std::string thousands = facts.thousandsSep.empty() ? "," : facts.thousandsSep;
  // Amount parsing tells the two apart by their text; equal ones would read 1.234 as 1234.
  if (thousands == decimal) thousands = decimal == "," ? "." : ",";
  // The C locale names no currency or country; it is the US form (m/d/y), so is the rest.
  const std::string currency = facts.currencySymbol.empty() ? "$" : facts.currencySymbol;

  const DateOrder order = readDateFormat(facts.dateFormat);
  std::string iDate = "0";  // month, day, year
  if (order.fields == "DMY") iDate = "1";
  else if (order.fields == "YMD") iDate = "2";
  else if (order.fields == "YDM") iDate = "3";

  std::string country;
  for (char c : facts.telephonePrefix)
    if (std::isdigit(static_cast<unsigned char>(c))) country += c;
  if (country.empty()) country = "1";

  return {
      {"iDigits", std::to_string(digits)},
      {"sDecimal", decimal},
      {"sThousand", thousands},
      {"sCurrency", currency},
      {"sDate", order.separator},
      {"iDate", iDate},
      {"iCountry", country},
  };
}

std::vector<NationalWrite> NationalFollow(const std::optional<NationalValues>& settings,
                                          const std::optional<NationalValues>& copy,
                                          const std::vector<std::pair<std::string, std::string>>& locale) {
  auto stored = [](const std::string& text) { return text + std::string(1, '\0'); };
  auto value = [](const std::optional<NationalValues>& app, const std::string& key) -> std::optional<std::string> {
    if (!app) return std::nullopt;
    const auto it = app->find(key);
    return it == app->end() ? std::nullopt : std::optional<std::string>(it->second);
  };
  bool olderFill = settings && !copy;
  for (const auto& entry : locale) olderFill = olderFill && value(settings, entry.first).has_value();
  if (settings && !copy && !olderFill) return {};
  std::vector<NationalWrite> out;
  for (const auto& [key, text] : locale) {
    const auto now = value(settings, key), was = value(copy, key);
    if (settings && key == "iDigits") {
      if (now && !was) out.push_back({key, *now, false});
      continue;
    }
    const bool fromLocale = !settings || olderFill || (now && was && *now == *was);
    if (fromLocale && !(now == stored(text) && was == stored(text))) out.push_back({key, stored(text), true});
  }
  return out;
}

}  // namespace prf
