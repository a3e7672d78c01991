#pragma once
// The services of other rooms that the find window's commands call, reached through one
// table: a test stands in for the entry window, the calculator or the balance pass and sees
// what the window asked of them. SearchStateReset puts the real services back.
#include <cstdint>
#include <functional>

#include "platform/gui/core/String.h"
#include "store/Frame.h"
#include "store/TransactionRecord.h"
#include "isam/high/isamhigh.h"

class _WINDOW;

// The printer functions as the print worker uses them.
struct ResultPrinter {
  std::function<std::int32_t()> beginJob;  // the search results' job on the chosen printer; 0 not begun
  std::function<void(const String& font)> setFont;
  std::function<void(short* columns, short* rows)> colsRows;
  std::function<void(short column, short row, const String& text, short alignment)> printColRow;
  std::function<void()> newPage, abortJob, resetFont, endJob;
};

struct ReplOutside {
  std::function<short(short card, short account, short mode, const String& font, _WINDOW* owner,
                      std::int32_t help, std::int32_t caller)>
      transInvoke;
  std::function<short(short card, short account, std::int32_t record)> receiveEdit;
  std::function<String(_WINDOW* owner)> calculate;
  std::function<short(short file, AInfo* info, ProfileCache profile, short card, _REC* from)> accountSum;
  std::function<short(short file, AInfo* info, ProfileCache profile, short card, _REC* rec, short link)> recordWrite;
  ResultPrinter printer;
};
ReplOutside& Outside();
void OutsideReset();
