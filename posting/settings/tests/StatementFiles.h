#pragma once
// A long OFX statement for the import's stop and speed: n transactions on successive days,
// amounts -0.01, -0.02, ... with a payee and a type per transaction.
#include <cstdio>
#include <fstream>
#include <string>

inline void WriteLongStatement(const std::string& path, int n) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\n\n<OFX>\n<BANKMSGSRSV1><STMTTRNRS><STMTRS>\n<BANKTRANLIST>\n";
  char line[256];
  for (int i = 0; i < n; ++i) {
    const int day = i % 28 + 1, month = i / 28 % 12 + 1;
    std::snprintf(line, sizeof line,
                  "<STMTTRN>\n<TRNTYPE>%s\n<DTPOSTED>2023%02d%02d\n<TRNAMT>-%d.%02d\n<FITID>%d\n<NAME>Payee %d\n</STMTTRN>\n",
                  i % 3 == 0 ? "DEBIT" : "POS", month, day, (i + 1) / 100, (i + 1) % 100, i, i);
    out << line;
  }
  out << "</BANKTRANLIST>\n</STMTRS></STMTTRNRS></BANKMSGSRSV1>\n</OFX>\n";
}
