// The graphs program's stored records in "qdcharts.ini": the chosen accounts and the first
// month. Every other file reads and writes them through these.
#include <cstring>

#include "charts/graphs/Graphs.h"
#include "store/ProfileRecords.h"

void GraphAccountRecord::encode(char (&out)[kSize]) const {
  std::memset(out, 0, kSize);
  GuiStrFill(out + kName, kNameWidth, name);
  PutShort(out + kAccount, account);
  PutShort(out + kType, type);
}
GraphAccountRecord GraphAccountRecord::decode(const char (&in)[kSize]) {
  return GraphAccountRecord{GuiStrFromField(in + kName, kNameWidth), GetShort(in + kAccount), GetShort(in + kType)};
}
void InitDateRecord::encode(char (&out)[kSize]) const {
  PutShort(out, month);
  PutShort(out + 2, year);
}
InitDateRecord InitDateRecord::decode(const char (&in)[kSize]) { return InitDateRecord{GetShort(in), GetShort(in + 2)}; }
