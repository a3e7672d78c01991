/*
 * Turns transactions into register lines and moves those lines between fields in memory and
 * TAB-separated text. RecordFormatReconcileStr fills a line from a record, DetailLineText joins
 * its fields and ParseSubItemText splits them again, so these last two must agree on the field
 * order. A caller can therefore keep a line as text alone. The width functions measure the same
 * fields in characters for the column layout.
 */
#include "balances/ListLines.h"

#include <cstdio>

#include "common/Amounts.h"
#include "common/Dates.h"
#include "platform/gui/core/Scaled.h"
#include "store/CodesClasses.h"

// Zero padding makes text order equal date order: 7 March 2024 gives "20240307", which sorts
// before "20241101".
String DateKey(short year, short month, short day) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%04d%02d%02d", year, month, day);
  return String(buffer);
}

void RecordFormatReconcileStr(short card, _REC* rec, _LBBOOKITEMS* item, short sortByColumn,
                              short byDate, short byNumber, short byPayee, ProfileCache profile) {
  if (!rec || !item) return;
  BalancesModule().card = card;
  item->szDate = DateFormat(rec->sYear, rec->sMonth, rec->sDay);
  const String dateKey = DateKey(rec->sYear, rec->sMonth, rec->sDay);

  item->szNumber = String("");
  if (rec->lCheq > 0) {
    item->szNumber = GuiStr(rec->lCheq);
  } else if (rec->hCode > 0) {
    // A caller without an open profile gets a handle of its own that is closed again, so
    // no profile is left open behind the call.
    ProfileCache handle = profile;
    String name;
    short deleted = 0;
    // A code that can't be read or is marked deleted leaves the number empty.
    if (CodeRead(&handle, card, rec->hCode, &name, &deleted) == kStoreOk && deleted == 0)
      item->szNumber = name;
    if (profile == 0 && handle != 0) PrfClose(static_cast<HINI>(handle));
  }

  const String payee = GuiStrTrim(RecText(rec->szPayee));
  if (sortByColumn == 0 || byDate != 0) {
    item->szKey = dateKey;
  } else if (byNumber != 0) {
    if (rec->lCheq > 0) {
      char buffer[32];
      // Padded to ten digits, the most a positive 32-bit number needs, so that cheque 99 sorts
      // before 100 as text.
      std::snprintf(buffer, sizeof buffer, "%010d", static_cast<int>(rec->lCheq));
      item->szKey = String(buffer);
    } else {
      item->szKey = item->szNumber;
    }
  } else if (byPayee != 0) {
    item->szKey = payee;
  } else {
    item->szKey = dateKey;
  }

  item->szPayee = payee;
  item->szAmount = ScaledToDollar(GuiVal(RecText(rec->szAmount)), kAmountSigned);
  item->szBalance = ScaledToDollar(GuiVal(RecText(rec->szBalance)), kAmountSigned);
  item->hPost = rec->hPost;
}

short ParseSubItemText(const String& text, _LBBOOKITEMS* item) {
  if (!item || GuiStrSearch(text, "\t") < 0) return -1;
  item->sMark = 0;
  item->szAmount = "0";
  item->szBalance = "0";
  item->szDate = " ";
  item->szPayee = " ";
  item->szNumber = " ";
  item->szKey = " ";
  item->hPost = 0;
  const std::string& s = text.str();
  std::size_t start = 0;
  // At most nine fields are read. An empty field still replaces its default, while fields past the
  // end of the text keep theirs: K, TAB, TAB, 5 gives an empty date, number 5 and a payee of one
  // blank.
  for (int field = 0; field < 9; ++field) {
    const std::size_t tab = s.find('\t', start);
    const std::string part = s.substr(start, tab == std::string::npos ? std::string::npos : tab - start);
    const String value(part);
    switch (field) {
      case 0: item->szKey = value; break;
      case 1: item->szDate = value; break;
      case 2: item->szNumber = value; break;
      case 3: item->szPayee = value; break;
      case 4: item->szAmount = value; break;
      case 5: item->szBalance = value; break;
      case 6: item->lHandle = GuiVal(value).ToLong(); break;
      case 7: item->sMark = GuiVal(value).ToShort(); break;
      case 8: item->hPost = GuiVal(value).ToLong(); break;
    }
    if (tab == std::string::npos) break;
    start = tab + 1;
  }
  return 0;
}

String DetailLineText(const _LBBOOKITEMS& item, short mark) {
  std::string s;
  for (const String* f : {&item.szKey, &item.szDate, &item.szNumber, &item.szPayee, &item.szAmount,
                          &item.szBalance}) {
    s += f->str();
    s += '\t';
  }
  s += "0\t" + std::to_string(mark) + "\t" + std::to_string(item.hPost);
  if (s.size() > static_cast<std::size_t>(kDetailLineMax)) {
    // s[cut] is the first byte dropped; while it is a continuation byte, the cut moves back
    // towards its lead byte. A two-byte character at 298 and 299 thus leaves a length of 298.
    std::size_t cut = kDetailLineMax;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
    s.resize(cut);
  }
  return String(s);
}

// Counts the bytes that don't continue a UTF-8 sequence, so a two-byte letter counts once; the
// total is capped at 32767 to fit a short.
short TextCharacters(const String& text) {
  int n = 0;
  for (char c : text.str())
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return static_cast<short>(n > 32767 ? 32767 : n);
}

void DetailWidthsRaise(DetailWidths* widths, const _LBBOOKITEMS& item, bool withNumber) {
  if (!widths) return;
  auto raise = [](short& w, const String& t) {
    const short n = TextCharacters(t);
    if (n > w) w = n;
  };
  if (withNumber) raise(widths->number, item.szNumber);
  raise(widths->payee, item.szPayee);
  raise(widths->amount, item.szAmount);
  raise(widths->balance, item.szBalance);
  if (widths->amount > widths->balance) widths->balance = widths->amount;
}
