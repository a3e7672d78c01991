// The card's records that belong to no single account, read back from a QIF file:
// postdated items, cheque designs and memorized transactions with their split lines.
#include "convert/Convert.h"
#include "convert/Import.h"
#include "platform/gui/core/Scaled.h"
#include "store/Designs.h"
#include "store/LanguageText.h"
#include "store/Memorized.h"
#include "store/Posts.h"
#include "store/RecordSupport.h"

namespace {

enum MastersText : std::int32_t { kTextPostdatedItem = 522, kTextDesign = 738, kTextMade = 765 };

std::int32_t Number(const std::string& line) { return GuiVal(String(line)).ToLong(); }

// The next count lines as they stand, by position; false when the file ends first (the
// values already read then stay).
bool Block(QifFile& file, std::size_t count, std::vector<std::string>* out) {
  out->clear();
  for (; out->size() < count && !file.AtEnd(); ++file.next) {
    std::string line = file.lines[file.next];
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out->push_back(line);
  }
  return out->size() == count;
}

void MadeLine(std::int32_t what, const String& name, std::int32_t handle) {
  ProgressAdd(StrFromTable(what) + String(": ") + StrFromTable(kTextMade) + String(" ") + name + String(" (") +
              GuiStr(handle) + String(")"));
}

}  // namespace

short _QIFImportPosts(QifFile& file, ProfileCache* cache) {
  _POST post;
  char letter = 0;
  std::string value;
  std::vector<std::string> lines;
  while (QifSectionLine(file, &letter, &value)) {
    if (letter != 'N') continue;
    post.szPost = String(value);
    if (Block(file, 11, &lines)) {
      post.hPost = Number(lines[0]);
      short* fields[] = {&post.sOption, &post.sDays, &post.sMonths, &post.sYears, &post.sDateDate,
                         &post.sDateMonth, &post.sWeekday, &post.sWeekmonth, &post.sWeekdayNumber};
      for (std::size_t i = 0; i < std::size(fields); ++i) *fields[i] = static_cast<short>(Number(lines[i + 1]));
    }
    if (PostWrite(cache, Convert().hFolder, &post) == 0) MadeLine(kTextPostdatedItem, post.szPost, post.hPost);
  }
  return 0;
}

namespace {

void DesignFields(_DESIGN& d, const std::vector<std::string>& l) {
  short* shorts[] = {&d.sChequesPerPage, &d.sWidth, &d.sHeight, &d.sScale, &d.sPrnNumber, &d.sPrnYear, &d.sPrnStub, &d.sPrnAddr};
  std::size_t at = 0;
  for (short* s : shorts) *s = static_cast<short>(Number(l[at++]));
  for (short& x : d.xPos) x = static_cast<short>(Number(l[at++]));
  for (short& y : d.yPos) y = static_cast<short>(Number(l[at++]));
  for (auto& font : d.chFonts) GuiStrFill(font, kDesignFontWidth, String(l[at++]));
  for (std::int32_t& h : d.lMaxBaselineExt) h = Number(l[at++]);
}

}  // namespace

short _QIFImportDesigns(QifFile& file, ProfileCache* cache) {
  _DESIGN design;
  char letter = 0;
  std::string value;
  std::vector<std::string> lines;
  while (QifSectionLine(file, &letter, &value)) {
    if (letter != 'N') continue;
    design.szDesign = GuiStrTrim(String(value));
    if (Block(file, 49, &lines)) DesignFields(design, lines);
    // A design the card has of that name stays as it is.
    if (DesignGetFromName(cache, Convert().hFolder, &design) != 0 || design.hDesign < 1) {
      design.hDesign = 0;
      DesignWrite(cache, Convert().hFolder, &design);
    }
    if (design.hDesign >= 1) MadeLine(kTextDesign, GuiStrTrim(design.szDesign), design.hDesign);
  }
  return 0;
}

namespace {

void MemClear(_MEMORIZED& m) {
  m.handle = m.hParent = m.lCheq = m.hCode = m.hCat = m.hClass = 0;
  m.hLinkAcct = 0;
  m.szMem = String("");
  m.szMemo = String("");
  m.iAmount = Scaled(0);
  m.bTax = 0;
}

struct Mems {
  ProfileCache* cache;
  short account;
  bool withHandles;
  _REC scratch;
};

void MemCategory(Mems& g, _MEMORIZED& m, const std::string& value) {
  // An item's category never names an account of its own: without a run account (a file of
  // memorized items alone) the parser still reads categories and transfers only.
  g.scratch.hAccount = g.account > 0 ? g.account : -1;
  g.scratch.hLinkAcct = 0;
  g.scratch.hCat = g.scratch.hClass = 0;
  _ImportGetCategory(String(value), 1, &g.scratch, 0, g.cache);
  m.hLinkAcct = g.scratch.hLinkAcct;
  m.hCat = g.scratch.hCat;
  m.hClass = g.scratch.hClass;
}

void MemAmount(Mems& g, _MEMORIZED& m, const std::string& value) {
  if (_ImportGetAmount(String(value), &g.scratch) == 0) m.iAmount = RecAmount(g.scratch);
}

void MemWritten(Mems& g, _MEMORIZED& m) { MemWrite(g.cache, Convert().hFolder, &m); }

// The split lines of a plain-form item, to its "^".
void MemSplits(QifFile& file, Mems& g, _MEMORIZED& item, const std::string& first) {
  MemWritten(g, item);
  _MEMORIZED split;
  split.hParent = item.handle;
  MemClear(item);
  MemCategory(g, split, first);
  while (!file.AtEnd()) {
    std::string line = QifTrim(file.lines[file.next++]);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const char letter = line[0] >= 'a' && line[0] <= 'z' ? static_cast<char>(line[0] - 'a' + 'A') : line[0];
    const std::string value = line.substr(1);
    if (letter != '^' && letter != 'S' && QifTrim(value).empty()) continue;
    if (letter == 'E') split.szMemo = String(value);
    else if (letter == '$') MemAmount(g, split, value);
    else if (letter == 'S' || letter == '^') {
      MemWritten(g, split);
      split.handle = 0;
      split.szMemo = split.szMem = String("");
      split.iAmount = Scaled(0);
      if (letter == '^') return;
      MemCategory(g, split, value);
    }
  }
}

}  // namespace

short _QIFImportMems(QifFile& file, ProfileCache* cache, short account) {
  // The list passes write the card's lists past the parsers' names: they are read again.
  ImportNamesForget();
  Mems g{cache, account, Frame()[kOptMemorized].GetCheck() == kMemorizedWithHandles, _REC()};
  _MEMORIZED mem;
  char letter = 0;
  std::string value;
  while (QifSectionLine(file, &letter, &value)) {
    // An "S" without a category opens a split line all the same.
    if (letter != '^' && (letter != 'S' || g.withHandles) && QifTrim(value).empty()) continue;
    switch (letter) {
      case 'H': mem.handle = Number(value); break;
      case 'N':
        _ImportGetNumber(String(QifTrim(value)), &g.scratch, cache);
        mem.lCheq = g.scratch.lCheq, mem.hCode = g.scratch.hCode;
        break;
      case 'C': mem.bTax = GuiStrUpper(GuiStrTrim(String(value))).str().find('T') != std::string::npos ? 1 : 0; break;
      case 'P': mem.szMem = String(value); break;
      case 'T': MemAmount(g, mem, value); break;
      case 'L': MemCategory(g, mem, value); break;
      case 'M': mem.szMemo = String(value); break;
      case 'S':
        if (g.withHandles) mem.hParent = Number(value);
        else MemSplits(file, g, mem, value);
        break;
      case '^':
        MemWritten(g, mem);
        MemClear(mem);
        break;
      default: break;
    }
  }
  return 0;
}
