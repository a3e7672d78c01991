#pragma once
// A QIF file as the import reads it: its lines, read whole, and the position of the reader,
// which the passes of the import move on or set back. The section line reading of the
// class, category and account readers lives here once.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/gui/core/String.h"

struct QifFile {
  // The lines without their line ends; a last line without one counts, a UTF-8 byte-order
  // mark at the start is no part of the first.
  std::vector<std::string> lines;
  std::size_t next = 0;  // the line read next
  // Registers checked whole before the import wrote anything: each one's first line, and the
  // earliest date it writes (0 when none), so that its import checks it no second time.
  std::map<std::size_t, std::int32_t> readable;
  bool AtEnd() const { return next >= lines.size(); }
};

// false when the file cannot be read; reason then gets the system's own text of why (no such
// file or directory, permission denied, is a directory, ...).
bool QifFileRead(const String& path, QifFile* file, String* reason = nullptr);

// Whether the file holds a QIF section header anywhere ("!Type:", "Type:", "!Account",
// "!Option:", "!Clear:" in any letter case): a file with none is no QIF file.
bool QifHasHeader(const QifFile& file);

// Whether a line ends a section: it begins with "!" (any header), or, in any case, with
// "TYPE:" or "OPTION:".
bool QifSectionEnds(const std::string& line);

// One field line of a section: its letter in capitals and the rest of the line, the line
// trimmed of blanks at both ends; empty lines are passed over. false at the section's end:
// the end of the file, or a line that ends the section, which stays unread for the next pass.
bool QifSectionLine(QifFile& file, char* letter, std::string* value);

// The value trimmed of blanks at both ends.
std::string QifTrim(const std::string& value);
