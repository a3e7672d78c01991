// The build's module generator: writes the language module (numbered texts) and the
// resource module (icons, bitmaps, popup menus) from the source files in resources/.
//
//   mkmodule --out <module> [--texts <file or dir>]... [--pointers <file or dir>]...
//            [--bitmaps <file or dir>]... [--menus <file or dir>]...
//
// A directory stands for its *.txt files (texts, menus) or *.png files (pointers,
// bitmaps), in name order. Any error names the file and line and writes no module, so a
// broken source never leaves a module that the programs would take for good.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/dos/ModuleFormat.h"

namespace fs = std::filesystem;
using dos::MenuItem;
using dos::module::Resource;

namespace {

// Carries the finished message, place included, up to main, which prints it and returns 1.
struct BuildError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A line of 0 stands for the file as a whole and is left out of the message: "a.txt:12: ..."
// against "a.txt: ...". It always throws, so callers go on without an else branch.
[[noreturn]] void Fail(const fs::path& file, std::size_t line, const std::string& what) {
  std::ostringstream s;
  s << file.string();
  if (line) s << ":" << line;
  s << ": " << what;
  throw BuildError(s.str());
}

// Keeps the order of the arguments and sorts only within a directory, whose subdirectories are not
// entered. A file named directly is taken whatever its extension. A file reached twice stays in
// the list twice, and the readers then report its numbers as duplicates.
std::vector<fs::path> Expand(const std::vector<std::string>& args, const std::string& ext) {
  std::vector<fs::path> out;
  for (const std::string& a : args) {
    std::error_code ec;
    if (fs::is_directory(a, ec)) {
      std::vector<fs::path> found;
      for (const auto& e : fs::directory_iterator(a))
        if (e.is_regular_file() && e.path().extension() == ext) found.push_back(e.path());
      // directory_iterator promises no order; sorting makes the order of the resources, and which
      // of two duplicates gets reported, the same on every machine.
      std::sort(found.begin(), found.end());
      out.insert(out.end(), found.begin(), found.end());
    } else if (fs::is_regular_file(a, ec)) {
      out.emplace_back(a);
    } else {
      Fail(a, 0, "no such file or directory");
    }
  }
  return out;
}

std::string ReadAll(const fs::path& p) {
  // Binary mode keeps PNG bytes unchanged; a CR before a line end in text files is taken off later
  // by Lines.
  std::ifstream in(p, std::ios::binary);
  if (!in) Fail(p, 0, "cannot be read");
  std::ostringstream s;
  // An empty file sets the fail bit of s alone, and s.str() still gives the empty string, so empty
  // sources are accepted here.
  s << in.rdbuf();
  return s.str();
}

// Copies just the characters and adds no terminating zero.
std::vector<std::byte> Bytes(std::string_view s) {
  const auto* b = reinterpret_cast<const std::byte*>(s.data());
  return std::vector<std::byte>(b, b + s.size());
}

// Blank lines are kept, so that index + 1 is the line number used in messages. A newline at the
// very end adds no further line: "a\r\n\nb\n" gives "a", "" and "b".
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// The whole of s must be decimal digits: from_chars takes no leading blank or plus sign, and a
// minus sign fails for an unsigned type. Leading zeros pass, so "007" and "7" are the same number.
// On failure out is left as it was.
bool ParseNumber(std::string_view s, std::uint32_t max, std::uint32_t& out) {
  if (s.empty()) return false;
  // Wider than the result, so that 4294967296 is read as it stands and refused by the max test
  // instead of wrapping to 0. Numbers too big even for 64 bits come back as an error in ec.
  std::uint64_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || v > max) return false;
  out = static_cast<std::uint32_t>(v);
  return true;
}

// \n \t \\ (and \" inside quoted menu texts); any other escape is a mistake in the source.
std::string Unescape(std::string_view s, const fs::path& file, std::size_t line, bool quotes) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '\\') {
      out += s[i];
      continue;
    }
    // Steps onto the character after the backslash, so the loop's own ++i then passes both.
    if (++i == s.size()) Fail(file, line, "text ends in a lone backslash");
    switch (s[i]) {
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case '\\': out += '\\'; break;
      case '"':
        if (quotes) {
          out += '"';
          break;
        }
        [[fallthrough]];
      default: Fail(file, line, std::string("unknown escape \\") + s[i]);
    }
  }
  return out;
}

// Where a number was first given, for the message about a duplicate.
struct Origin {
  fs::path file;
  std::size_t line = 0;
};

// Text files: "<number><TAB><text>" lines; blank lines and lines beginning "#" are skipped.
void ReadTexts(const std::vector<fs::path>& files, std::vector<Resource>& out) {
  // Lives across all files, so a number repeated in another file is caught too.
  std::map<std::uint32_t, Origin> seen;
  for (const fs::path& f : files) {
    std::vector<std::string> lines = Lines(ReadAll(f));
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string& l = lines[i];
      // The "#" counts only in the first column, and a line holding just blanks is not empty: both
      // an indented "#" and such a line go on to the checks below and fail there.
      if (l.empty() || l[0] == '#') continue;
      // Only the first tab separates; later ones belong to the text.
      std::size_t tab = l.find('\t');
      if (tab == std::string::npos) Fail(f, i + 1, "expected <number><TAB><text>");
      std::uint32_t id = 0;
      if (!ParseNumber(std::string_view(l).substr(0, tab), 0xFFFFFFFFu, id))
        Fail(f, i + 1, "bad text number \"" + l.substr(0, tab) + "\"");
      // emplace leaves an existing entry alone, so on a duplicate "it" points to the earlier
      // place.
      auto [it, fresh] = seen.emplace(id, Origin{f, i + 1});
      if (!fresh)
        Fail(f, i + 1, "text " + std::to_string(id) + " is given already at " +
                           it->second.file.string() + ":" + std::to_string(it->second.line));
      out.push_back({dos::RT_STRING, id, Bytes(Unescape(std::string_view(l).substr(tab + 1), f, i + 1, false))});
    }
  }
}

// Images: "<number>.png", checked to be PNG files so that a stray file is caught here.
void ReadImages(const std::vector<fs::path>& files, std::uint16_t type, std::vector<Resource>& out) {
  // The literal also has a terminating zero, hence the explicit length of 8 in the comparison.
  // Only this signature is checked; the picture itself is not decoded.
  static const char kPng[] = "\x89PNG\r\n\x1a\n";
  // Made anew for each call, and main calls once per type: a pointer and a bitmap may share a
  // number, two pointers may not.
  std::map<std::uint32_t, fs::path> seen;
  for (const fs::path& f : files) {
    std::uint32_t id = 0;
    if (!ParseNumber(f.stem().string(), 0xFFFFFFFFu, id)) Fail(f, 0, "image names must be <number>.png");
    std::string data = ReadAll(f);
    if (data.size() < 8 || data.compare(0, 8, kPng, 8) != 0) Fail(f, 0, "not a PNG file");
    auto [it, fresh] = seen.emplace(id, f);
    if (!fresh) Fail(f, 0, "image " + std::to_string(id) + " is given already by " + it->second.string());
    out.push_back({type, id, Bytes(data)});
  }
}

// Menu files. One or more menus, each a block; words are separated by blanks, item texts
// are in double quotes with the text escapes; indentation is free:
//   menu 3500
//     item 3501 "~Today"
//     separator
//     submenu 3510 "~Month"
//       item 3511 "~January" checked
//     end
//     item 3515 "~Close" disabled
//   end
struct MenuParser {
  fs::path file;
  std::vector<std::string> lines;
  std::size_t at = 0;  // index of the next line

  // One line taken apart by Split: item 3501 "~Today" checked gives the words item, 3501, a lone
  // quote mark and checked, with ~Today in text.
  struct Words {
    std::vector<std::string> words;
    std::string text;
    bool hasText = false;
  };

  Words Split(const std::string& l, std::size_t lineNo) {
    Words w;
    std::size_t i = 0;
    while (i < l.size()) {
      if (l[i] == ' ' || l[i] == '\t') {
        ++i;
      } else if (l[i] == '"') {
        if (w.hasText) Fail(file, lineNo, "two texts on one line");
        // j looks for the closing quote and passes an escaped character in one step of two, so \"
        // does not end the text.
        std::size_t j = i + 1;
        while (j < l.size() && l[j] != '"') j += (l[j] == '\\') ? 2 : 1;
        // A backslash as the last character takes j to l.size() + 1, which is why the test is not
        // for equality.
        if (j >= l.size()) Fail(file, lineNo, "text without its closing quote");
        w.text = Unescape(std::string_view(l).substr(i + 1, j - i - 1), file, lineNo, true);
        w.hasText = true;
        w.words.push_back("\"");  // keeps the text's place among the words
        i = j + 1;
      } else {
        // A bare word also stops at a quote, so no bare word can be mistaken for the text's
        // marker.
        std::size_t j = i;
        while (j < l.size() && l[j] != ' ' && l[j] != '\t' && l[j] != '"') ++j;
        w.words.push_back(l.substr(i, j - i));
        i = j;
      }
    }
    return w;
  }

  std::uint16_t Id(const std::string& s, std::size_t lineNo) {
    std::uint32_t v = 0;
    if (!ParseNumber(s, 0xFFFF, v)) Fail(file, lineNo, "bad item id \"" + s + "\" (0 to 65535)");
    return static_cast<std::uint16_t>(v);
  }

  // Reads items up to the "end" closing the current block.
  std::vector<MenuItem> Items(std::size_t depth, std::size_t openedAt) {
    // Checked before any line is read, which also bounds the recursion. openedAt is the line that
    // opened the block.
    if (depth > dos::module::kMaxMenuDepth) Fail(file, openedAt, "menus nested too deeply");
    std::vector<MenuItem> items;
    while (at < lines.size()) {
      // After this, "at" is both the 1-based number of this line and the index of the next one, so
      // a nested Items call starts on the line below.
      std::size_t lineNo = ++at;
      const std::string& l = lines[lineNo - 1];
      std::size_t first = l.find_first_not_of(" \t");
      if (first == std::string::npos || l[first] == '#') continue;
      Words w = Split(l, lineNo);
      // Split returns at least one word here, because blank lines were skipped above.
      const std::string& kw = w.words[0];
      if (kw == "end") {
        if (w.words.size() != 1) Fail(file, lineNo, "\"end\" stands alone");
        return items;
      }
      MenuItem it;
      if (kw == "separator") {
        if (w.words.size() != 1) Fail(file, lineNo, "\"separator\" stands alone");
        it.style = MenuItem::kStyleSeparator;
        it.id = 0;
      } else if (kw == "item" || kw == "submenu") {
        // The text must come straight after the id; flags are accepted only behind it, in any
        // order.
        if (w.words.size() < 3 || w.words[2] != "\"")
          Fail(file, lineNo, "expected " + kw + " <id> \"<text>\" [disabled] [checked]");
        it.id = Id(w.words[1], lineNo);
        it.text = w.text;
        for (std::size_t k = 3; k < w.words.size(); ++k) {
          if (w.words[k] == "disabled")
            it.attribute |= MenuItem::kAttrDisabled;
          else if (w.words[k] == "checked")
            it.attribute |= MenuItem::kAttrChecked;
          else
            Fail(file, lineNo, "unknown item flag \"" + w.words[k] + "\"");
        }
        if (kw == "submenu") {
          it.style = MenuItem::kStyleText | MenuItem::kStyleSubmenu;
          // The nested call shares "at" and reads through the submenu's own "end", so this loop
          // goes on with the line after it.
          it.submenu = Items(depth + 1, lineNo);
        }
      } else {
        Fail(file, lineNo, "expected item, submenu, separator or end, not \"" + kw + "\"");
      }
      items.push_back(std::move(it));
    }
    // The input ran out inside the block; the message names the line that opened it. With several
    // blocks open, that is the innermost one.
    Fail(file, openedAt, "block has no \"end\"");
  }

  // Reads the top level, where only "menu" lines may stand, and leaves each block to Items. The
  // caller owns seen, so menu numbers are unique across all files.
  void Menus(std::vector<Resource>& out, std::map<std::uint32_t, Origin>& seen) {
    while (at < lines.size()) {
      std::size_t lineNo = ++at;
      const std::string& l = lines[lineNo - 1];
      std::size_t first = l.find_first_not_of(" \t");
      if (first == std::string::npos || l[first] == '#') continue;
      Words w = Split(l, lineNo);
      if (w.words.size() != 2 || w.words[0] != "menu") Fail(file, lineNo, "expected menu <number>");
      std::uint32_t id = 0;
      if (!ParseNumber(w.words[1], 0xFFFF, id)) Fail(file, lineNo, "bad menu number \"" + w.words[1] + "\"");
      auto [it, fresh] = seen.emplace(id, Origin{file, lineNo});
      if (!fresh)
        Fail(file, lineNo, "menu " + std::to_string(id) + " is given already at " +
                               it->second.file.string() + ":" + std::to_string(it->second.line));
      out.push_back({dos::RT_MENU, id, dos::module::EncodeMenu(Items(1, lineNo))});
    }
  }
};

void ReadMenus(const std::vector<fs::path>& files, std::vector<Resource>& out) {
  std::map<std::uint32_t, Origin> seen;
  for (const fs::path& f : files) {
    // Each file gets a new parser starting at its first line, so a block cannot run on into the
    // next file.
    MenuParser p{f, Lines(ReadAll(f))};
    p.Menus(out, seen);
  }
}

// Writes beside the target and renames, so a reader never sees half a module.
void WriteModule(const fs::path& out, const std::vector<std::byte>& image) {
  if (out.has_parent_path()) fs::create_directories(out.parent_path());
  fs::path tmp = out;
  // Appends to the full name, "x.dll" becoming "x.dll.tmp", which keeps both in one directory for
  // the rename.
  tmp += ".tmp";
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    // Closing flushes the buffer, so the test below sees late write errors as well as a failed
    // open.
    f.close();
    if (!f) {
      // The error_code form does not throw, so a failed removal cannot take the place of the
      // message below.
      std::error_code ec;
      fs::remove(tmp, ec);
      Fail(out, 0, "cannot be written");
    }
  }
  fs::rename(tmp, out);
}

int Usage() {
  std::cerr << "usage: mkmodule --out <module> [--texts <file|dir>]... [--pointers <file|dir>]...\n"
               "                [--bitmaps <file|dir>]... [--menus <file|dir>]...\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out;
  std::vector<std::string> texts, pointers, bitmaps, menus;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Every option takes a value, so an argument standing last without one is a usage error.
    if (i + 1 >= argc) return Usage();
    std::string v = argv[++i];
    if (a == "--out")
      out = v;
    else if (a == "--texts")
      texts.push_back(v);
    else if (a == "--pointers")
      pointers.push_back(v);
    else if (a == "--bitmaps")
      bitmaps.push_back(v);
    else if (a == "--menus")
      menus.push_back(v);
    else
      return Usage();
  }
  // If --out is repeated the last one counts; with no arguments at all the loop is skipped and
  // this test shows the usage.
  if (out.empty()) return Usage();
  try {
    // The readers all append to this one list, and the target is touched only after every source
    // has been read and encoded; an error before that leaves an existing module as it was.
    std::vector<Resource> resources;
    ReadTexts(Expand(texts, ".txt"), resources);
    ReadImages(Expand(pointers, ".png"), dos::RT_POINTER, resources);
    ReadImages(Expand(bitmaps, ".png"), dos::RT_BITMAP, resources);
    ReadMenus(Expand(menus, ".txt"), resources);
    WriteModule(out, dos::module::EncodeModule(std::move(resources)));
  } catch (const std::exception& e) {
    // File system exceptions arrive here too, besides BuildError. Exit code 1 means a failed
    // build, 2 a wrong command line.
    std::cerr << "mkmodule: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
