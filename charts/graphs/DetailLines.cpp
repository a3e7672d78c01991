// The detail lines' codec and their four operations on the window's lists.
#include "charts/graphs/DetailLines.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "charts/graphs/Graphs.h"
#include "common/Amounts.h"
#include "common/National.h"
#include "common/Dates.h"
#include "platform/pm/pmlistorder.h"

namespace {

constexpr USHORT kListIds[] = {kDetailList, kHiddenLines, kSummarizedLines, kZoomedLines};

_WINDOW* ListOf(short list) {
  if (list < kListShown || list > kListZoomed) return nullptr;
  return Frame1().Control(kListIds[list]);
}

// Characters, not bytes: the list draws its columns by characters.
short Characters(std::string_view s) {
  short n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// A line written into room made for it beforehand: the most bytes of each part are known
// (numbers of at most 11 characters, a key of at most 20, the texts as long as they are), so
// the line is one resize and plain stores, not an append a part.
struct LineWriter {
  char* at;
  void Put(char c) { *at++ = c; }
  void Put(std::string_view t) {
    if (!t.empty()) std::memcpy(at, t.data(), t.size());
    at += t.size();
  }
  // A text, a TAB in it as a blank: it would split the line into the wrong fields when it is
  // read back.
  void Text(std::string_view t) {
    char* from = at;
    Put(t);
    if (t.find('\t') != std::string_view::npos) std::replace(from, at, '\t', ' ');
  }
  void Number(std::int32_t n) { at = std::to_chars(at, at + kNumberMost, n).ptr; }
  // "%04d%02d%02d".
  void Key(short year, short month, short day) {
    if (year < 0 || year > 9999 || month < 0 || month > 99 || day < 0 || day > 99) {
      char key[32];
      const int n = std::snprintf(key, sizeof key, "%04d%02d%02d", year, month, day);
      Put(std::string_view(key, static_cast<std::size_t>(std::clamp(n, 0, kKeyMost))));
      return;
    }
    const char key[8] = {char('0' + year / 1000),      char('0' + year / 100 % 10), char('0' + year / 10 % 10),
                         char('0' + year % 10),        char('0' + month / 10),      char('0' + month % 10),
                         char('0' + day / 10),         char('0' + day % 10)};
    Put(std::string_view(key, sizeof key));
  }
  static constexpr int kNumberMost = 11, kKeyMost = 20;  // "-2147483648"; three shorts of six
};

// The Scaled text form (Scaled::ToString), without GMP's text for a mantissa that fits a long
// and a scale of at most kScaleMost: into digits, its length returned; 0 when it takes GMP.
constexpr std::size_t kScaleMost = 40, kScaledMost = kScaleMost + 24;
std::size_t ScaledText(const Scaled& v, char (&out)[kScaledMost]) {
  const mpz_srcptr m = v.Mantissa().get_mpz_t();
  const auto scale = static_cast<std::size_t>(v.Scale());
  if (!mpz_fits_slong_p(m) || scale > kScaleMost) return 0;
  const long n = mpz_get_si(m);
  const unsigned long magnitude = n < 0 ? 0UL - static_cast<unsigned long>(n) : static_cast<unsigned long>(n);
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
  const std::size_t length = static_cast<std::size_t>(end - digits);
  LineWriter w{out};
  if (n < 0) w.Put('-');
  if (scale == 0) {
    w.Put(std::string_view(digits, length));
  } else if (length <= scale) {
    w.Put('0');
    w.Put('.');
    for (std::size_t k = length; k < scale; ++k) w.Put('0');
    w.Put(std::string_view(digits, length));
  } else {
    w.Put(std::string_view(digits, length - scale));
    w.Put('.');
    w.Put(std::string_view(digits + (length - scale), scale));
  }
  return static_cast<std::size_t>(w.at - out);
}

// A TAB inside a name would split the line into the wrong fields when it is read back.
void Clean(String* field) {
  if (field->IsNull()) {
    *field = String("");
    return;
  }
  if (field->view().find('\t') == std::string_view::npos) return;
  std::string s = field->str();
  for (char& c : s)
    if (c == '\t') c = ' ';
  *field = String(s);
}

short Short(const String& s) { return GuiVal(s).ToShort(); }

// An item's text by message: the binding's calls take indexes as shorts, and a list runs to
// 65,532 items.
String ItemText(_WINDOW* list, int index) {
  const HWND h = list->Handle();
  const auto length = static_cast<LONG>(WinSendMsg(h, LM_QUERYITEMTEXTLENGTH, static_cast<MPARAM>(index), 0));
  if (length < 0 || length > 65534) return String("");
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  WinSendMsg(h, LM_QUERYITEMTEXT, MPFROM2SHORT(index, length + 1), reinterpret_cast<MPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return String(text);
}

// Eight bytes as one number, the first the highest, ASCII letters folded to capitals: a byte
// is a small letter when its low seven bits lie from 'a' to 'z' and its top bit is clear, each
// test an addition that never carries into the next byte.
std::uint64_t FoldedWord(const unsigned char (&bytes)[8]) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL, kLow = 0x7f * kOnes, kTop = 0x80 * kOnes;
  std::uint64_t x = 0;
  for (int k = 0; k < 8; ++k) x = x << 8 | bytes[k];
  const std::uint64_t low = x & kLow;
  const std::uint64_t fromA = low + (0x80 - 'a') * kOnes, pastZ = low + (0x80 - 'z' - 1) * kOnes;
  const std::uint64_t small = fromA & ~pastZ & ~x & kTop;
  return x ^ (small >> 2);
}

}  // namespace

String DetailLineText(_GRAPHLINE* line) {
  String* const texts[] = {&line->szNumber, &line->szPayee, &line->szAmount, &line->szAccount, &line->szItem};
  for (String* t : texts) Clean(t);
  DetailLineParts parts;
  parts.year = line->sYear, parts.month = line->sMonth, parts.day = line->sDay;
  parts.number = line->szNumber.view();
  parts.payee = line->szPayee.view();
  parts.amount = line->szAmount.view();
  parts.account = line->szAccount.view();
  parts.item = line->szItem.view();
  parts.graphAmount = &line->iAmount;
  parts.acctType = line->sAcctType;
  parts.itemHandle = line->hItem;
  parts.series = line->sSeries;
  parts.zoomMark = line->ZoomMark;
  return String(DetailLineCompose(parts));
}

String DetailLineAmount(const Scaled& amount) {
  const mpz_srcptr m = amount.Mantissa().get_mpz_t();
  if (amount.Scale() != 0 || !mpz_fits_slong_p(m)) return ScaledToDollar(amount, kAmountSigned);
  std::string out;
  UnitsToDollarAppend(out, mpz_get_si(m), kAmountSigned, CommonNational());
  return String(std::move(out));
}

std::string DetailLineCompose(const DetailLineParts& p) {
  std::string out;
  out.reserve(64 + 2 * p.item.size() + p.number.size() + p.payee.size() + p.amount.size() + p.account.size());
  DetailLineComposeAppend(&out, p);
  return out;
}

void DetailLineComposeAppend(std::string* out, const DetailLineParts& p) {
  auto& widths = Graphs().DetailColWidth;
  const std::string_view measured[] = {p.number, p.payee, p.item, p.account, p.amount};
  // A text has no more characters than bytes: one no longer than its column is not counted.
  for (int i = 0; i < 5; ++i)
    if (measured[i].size() > static_cast<std::size_t>(widths[i])) widths[i] = std::max(widths[i], Characters(measured[i]));
  char scaled[kScaledMost];
  std::string gmpText;
  std::string_view amount = "0";
  if (p.graphAmount) {
    const std::size_t n = ScaledText(*p.graphAmount, scaled);
    if (n > 0) amount = std::string_view(scaled, n);
    else amount = gmpText = p.graphAmount->ToString();
  }
  // The key, 13 TABs, seven numbers, the texts (the item twice) and the amount.
  const std::size_t most = LineWriter::kKeyMost + 13 + 7 * LineWriter::kNumberMost + 2 * p.item.size() +
                           p.number.size() + p.payee.size() + p.amount.size() + p.account.size() + amount.size();
  const std::size_t start = out->size();
  out->resize(start + most);
  LineWriter w{out->data() + start};
  w.Key(p.year, p.month, p.day);
  w.Text(p.item);
  for (short n : {p.year, p.month, p.day}) {
    w.Put('\t');
    w.Number(n);
  }
  for (std::string_view t : {p.number, p.payee, p.amount, p.account, p.item}) {
    w.Put('\t');
    w.Text(t);
  }
  w.Put('\t');
  w.Put(amount);
  for (std::int32_t n : {std::int32_t{p.acctType}, p.itemHandle, std::int32_t{p.series}, std::int32_t{p.zoomMark}}) {
    w.Put('\t');
    w.Number(n);
  }
  out->resize(static_cast<std::size_t>(w.at - out->data()));
}

bool DetailLineParse(const String& text, _GRAPHLINE* line) {
  if (text.str().find('\t') == std::string::npos) return false;
  *line = _GRAPHLINE{};
  line->szNumber = line->szPayee = line->szAccount = line->szItem = String("");
  line->szAmount = String("0");
  const std::vector<String> f = GuiStrFields(text, '\t');
  auto field = [&](std::size_t n) -> const String* { return n <= f.size() ? &f[n - 1] : nullptr; };
  if (auto* v = field(2)) line->sYear = Short(*v);
  if (auto* v = field(3)) line->sMonth = Short(*v);
  if (auto* v = field(4)) line->sDay = Short(*v);
  if (auto* v = field(5)) line->szNumber = *v;
  if (auto* v = field(6)) line->szPayee = *v;
  if (auto* v = field(7)) line->szAmount = *v;
  if (auto* v = field(8)) line->szAccount = *v;
  if (auto* v = field(9)) line->szItem = *v;
  if (auto* v = field(10)) line->iAmount = GuiVal(*v);
  if (auto* v = field(11)) line->sAcctType = Short(*v);
  if (auto* v = field(12)) line->hItem = GuiVal(*v).ToLong();
  if (auto* v = field(13)) line->sSeries = Short(*v);
  if (auto* v = field(14)) line->ZoomMark = Short(*v);
  line->szDate = line->sYear == 0 && line->sMonth == 0 && line->sDay == 0
                     ? GraphsText(kTextDate)
                     : DateFormat(line->sYear, line->sMonth, line->sDay);
  return true;
}

int DetailListFigures(int index, DetailLineFigures* figures, short list) {
  _WINDOW* l = ListOf(list);
  if (!l || index < 0) return kDetailNoLine;
  const String text = ItemText(l, index);
  const std::string_view t = text.view();
  if (t.find('\t') == std::string_view::npos) return kDetailNoLine;
  *figures = DetailLineFigures{};
  std::size_t start = 0;
  for (int n = 1; start <= t.size() && n <= 13; ++n) {
    const std::size_t end = std::min(t.find('\t', start), t.size());
    const std::string_view f = t.substr(start, end - start);
    switch (n) {
      case 2: figures->year = Scaled::FromPrefix(f).ToShort(); break;
      case 3: figures->month = Scaled::FromPrefix(f).ToShort(); break;
      case 10: figures->amount = Scaled::FromPrefix(f); break;
      case 12: figures->item = Scaled::FromPrefix(f).ToLong(); break;
      case 13: figures->series = Scaled::FromPrefix(f).ToShort(); break;
      default: break;
    }
    start = end + 1;
  }
  return 0;
}

int DetailLineCount(short list) {
  _WINDOW* l = ListOf(list);
  return l ? static_cast<USHORT>(l->ItemCount()) : 0;
}

std::vector<DetailListLine> DetailListLines(short list) {
  std::vector<DetailListLine> lines;
  _WINDOW* l = ListOf(list);
  if (!l) return lines;
  const int n = DetailLineCount(list);
  lines.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    lines.emplace_back(ItemText(l, i).str(),
                       static_cast<ULONG>(WinSendMsg(l->Handle(), LM_QUERYITEMHANDLE, static_cast<MPARAM>(i), 0)));
  return lines;
}

void DetailListAppend(short list, const std::vector<DetailListLine>& lines) {
  std::vector<const char*> texts;
  std::vector<ULONG> handles;
  texts.reserve(lines.size());
  handles.reserve(lines.size());
  for (const auto& [text, handle] : lines) {
    texts.push_back(text.c_str());
    handles.push_back(handle);
  }
  DetailListAppend(list, texts, handles);
}

void DetailListAppend(short list, const std::vector<const char*>& texts, const std::vector<ULONG>& handles,
                      const std::vector<ULONG>& lengths, const std::shared_ptr<const void>& keep) {
  _WINDOW* l = ListOf(list);
  if (!l || texts.empty() || handles.size() != texts.size()) return;
  const bool kept = keep && lengths.size() == texts.size();
  std::size_t piece = 1024;
  for (std::size_t at = 0; at < texts.size();) {
    const std::size_t n = std::min(piece, texts.size() - at);
    LBOXINFO info;
    info.lItemIndex = LIT_END;
    info.ulItemCount = static_cast<ULONG>(n);
    info.pulHandle = handles.data() + at;
    if (kept) {
      info.pulLength = lengths.data() + at;
      info.keep = keep;
    }
    const auto r = static_cast<SHORT>(WinSendMsg(l->Handle(), LM_INSERTMULTITEMS, reinterpret_cast<MPARAM>(&info),
                                                 reinterpret_cast<MPARAM>(texts.data() + at)));
    if (r == LIT_MEMERROR) {
      if (n == 1) break;  // full
      piece = n / 2;       // nearly full: smaller pieces
      continue;
    }
    at += n;
  }
}

bool DetailListOrder(const DetailListLine& a, const DetailListLine& b) { return WinListCompare(a.first, b.first) < 0; }

// The lists' comparison with the first 32 bytes of each text folded once, as four
// numbers, most lines differing there (the date, the item); the rest compared only
// between texts whose starts are alike. A build's lines come by date: each day's lines are
// then sorted among themselves alone.
std::vector<std::size_t> DetailListSortedOrder(const std::vector<DetailListLine>& lines) {
  std::vector<std::string_view> texts;
  texts.reserve(lines.size());
  for (const auto& line : lines) texts.emplace_back(line.first);
  return DetailListSortedOrder(texts);
}

std::vector<std::size_t> DetailListSortedOrder(const std::vector<std::string_view>& lines) {
  const std::size_t n = lines.size();
  constexpr std::size_t kWords = 4, kHead = 8 * kWords, kLinesInParts = 16384, kMostParts = 4;
  struct Head {
    std::uint64_t word[kWords] = {};  // bytes 0 to 7, 8 to 15 and so on, a shorter text padded with zeros
    std::size_t at = 0;               // the line's position
  };
  const auto fold = [](unsigned char c) { return static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 32 : c); };
  // Many lines are cut into a few parts of about the same length, each folded and sorted on
  // a thread of its own (the first on this one).
  const std::size_t parts =
      n < kLinesInParts ? 1 : std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMostParts);
  std::vector<std::size_t> cuts;
  for (std::size_t p = 0; p <= parts; ++p) cuts.push_back(n * p / parts);
  const auto eachPart = [&](const auto& work) {
    std::vector<std::jthread> others;
    for (std::size_t p = 1; p < parts; ++p) others.emplace_back([&work, &cuts, p] { work(cuts[p], cuts[p + 1]); });
    work(cuts[0], cuts[1]);
  };
  std::vector<Head> heads(n);
  eachPart([&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      const std::string_view t = lines[i];
      heads[i].at = i;
      for (std::size_t w = 0; w < kWords; ++w) {
        unsigned char bytes[8] = {};
        if (8 * w < t.size()) std::memcpy(bytes, t.data() + 8 * w, std::min<std::size_t>(8, t.size() - 8 * w));
        heads[i].word[w] = FoldedWord(bytes);
      }
    }
  });
  // Starts alike: the texts agree in their first 32 bytes or end inside them, so the
  // rest decides, a text that ends first going first.
  // Equal bytes fold alike: runs of them are passed eight at a time, only a byte that differs
  // is folded.
  const auto rest = [&](std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t k = kHead; k < n; ++k) {
      for (std::uint64_t x = 0, y = 0; k + 8 <= n; k += 8) {
        std::memcpy(&x, a.data() + k, 8);
        std::memcpy(&y, b.data() + k, 8);
        if (x != y) break;
      }
      if (k >= n) break;
      if (a[k] == b[k]) continue;
      const unsigned char x = fold(static_cast<unsigned char>(a[k])), y = fold(static_cast<unsigned char>(b[k]));
      if (x != y) return x < y;
    }
    return a.size() < b.size();
  };
  // The heads themselves are sorted, not their positions: each comparison then reads the two
  // it compares where they stand.
  const auto before = [&](const Head& a, const Head& b) {
    for (std::size_t w = 0; w < kWords; ++w)
      if (a.word[w] != b.word[w]) return a.word[w] < b.word[w];
    return rest(lines[a.at], lines[b.at]);
  };
  const auto at = [&](std::size_t i) { return heads.begin() + static_cast<std::ptrdiff_t>(i); };
  bool byDay = true;
  for (std::size_t i = 1; i < n && byDay; ++i) byDay = heads[i - 1].word[0] <= heads[i].word[0];
  if (!byDay) {
    // Each part sorted, then the sorted parts merged in turn: the ties stay in the order they
    // came, as in one stable sort of them all.
    eachPart([&](std::size_t from, std::size_t to) { std::stable_sort(at(from), at(to), before); });
    for (std::size_t p = 2; p <= parts; ++p) std::inplace_merge(at(0), at(cuts[p - 1]), at(cuts[p]), before);
  } else {
    // The parts cut between two days: each then sorts whole days, and they stand in order.
    for (std::size_t p = 1; p < parts; ++p) {
      cuts[p] = std::max(cuts[p], cuts[p - 1]);
      while (cuts[p] > 0 && cuts[p] < n && heads[cuts[p]].word[0] == heads[cuts[p] - 1].word[0]) ++cuts[p];
    }
    eachPart([&](std::size_t first, std::size_t end) {
      for (std::size_t from = first; from < end;) {
        std::size_t to = from + 1;
        while (to < end && heads[to].word[0] == heads[from].word[0]) ++to;
        std::stable_sort(at(from), at(to), before);
        from = to;
      }
    });
  }
  std::vector<std::size_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = heads[i].at;
  return order;
}

void DetailListSort(std::vector<DetailListLine>* lines) {
  const std::vector<std::size_t> order = DetailListSortedOrder(*lines);
  std::vector<DetailListLine> sorted;
  sorted.reserve(lines->size());
  for (std::size_t i : order) sorted.push_back(std::move((*lines)[i]));
  *lines = std::move(sorted);
}

int DetailListItem(int index, _GRAPHLINE* line, short mode, short list) {
  if (index == 0 && mode == kDetailHeader && list == kListShown) {
    const String tab("\t");
    const String header = String("00000000\t0\t0\t0\t") + GraphsText(kTextCode) + tab + GraphsText(kTextDescription) +
                          tab + GraphsText(kTextAmount) + tab + GraphsText(kTextAccount) + tab +
                          GraphsText(kTextItemColumn);
    _WINDOW* l = ListOf(kListShown);
    l->InsertItem(header, 0);
    l->SetItemHandle(0, 0);
    return 0;
  }
  _WINDOW* l = ListOf(list);
  if (mode != kDetailRead) {
    if (l) {
      const String text = DetailLineText(line);
      WinSendMsg(l->Handle(), LM_SETITEMTEXT, static_cast<MPARAM>(index), reinterpret_cast<MPARAM>(text.c_str()));
    }
    return index;
  }
  if (index < 0) {
    if (!l) return 0;
    const SHORT at = l->InsertItem(DetailLineText(line), LIT_SORTASCENDING);
    l->SetItemHandle(at, line->hItem);
    return static_cast<USHORT>(at);
  }
  if (!l) return kDetailNoLine;
  return DetailLineParse(ItemText(l, index), line) ? 0 : kDetailNoLine;
}

std::int32_t DetailLineHandle(short list, int index) {
  _WINDOW* l = ListOf(list);
  if (!l || index < 0 || index >= DetailLineCount(list)) return 0;
  return static_cast<std::int32_t>(static_cast<ULONG>(WinSendMsg(l->Handle(), LM_QUERYITEMHANDLE, static_cast<MPARAM>(index), 0)));
}

bool DetailLineMove(short from, int index, short to, bool sorted) {
  _WINDOW* a = ListOf(from);
  _WINDOW* b = ListOf(to);
  if (!a || !b || index < 0 || index >= DetailLineCount(from)) return false;
  const std::int32_t handle = DetailLineHandle(from, index);
  const String text = ItemText(a, index);
  const MRESULT at = WinSendMsg(b->Handle(), LM_INSERTITEM, static_cast<USHORT>(sorted ? LIT_SORTASCENDING : LIT_END),
                                reinterpret_cast<MPARAM>(text.c_str()));
  WinSendMsg(b->Handle(), LM_SETITEMHANDLE, static_cast<USHORT>(at), static_cast<ULONG>(handle));
  WinSendMsg(a->Handle(), LM_DELETEITEM, static_cast<MPARAM>(index), 0);
  return true;
}

void DetailLinesReturnAll(short from, short to) {
  _WINDOW* a = ListOf(from);
  if (!a || !ListOf(to)) return;
  std::vector<DetailListLine> lines = DetailListLines(from);
  DetailListSort(&lines);
  WinSendMsg(a->Handle(), LM_DELETEALL, 0, 0);
  DetailListAppend(to, lines);
}
