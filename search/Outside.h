#pragma once
// The services of other rooms that the find window's commands call, reached through one
// table: a test stands in for the entry window, the calculator or the balance pass and sees
// what the window asked of them. SearchStateReset puts the real services back.
#include <cstdint>
#include <functional>

#include "platform/gui/core/String.h"
#include "store/AccountSet.h"
#include "store/Frame.h"
#include "store/RecordBatch.h"
#include "store/TransactionRecord.h"
#include "isam/high/isamhigh.h"

class _WINDOW;
class WriteRuns;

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
  // The real one writes through `runs` while a bulk command holds one open for the set.
  std::function<short(short file, AInfo* info, ProfileCache profile, short card, _REC* rec, short link)> recordWrite;
  WriteRuns* runs = nullptr;
  std::function<short(short file, AInfo* info, ProfileCache profile, short card, _REC* rec, short mode)> recordDelete;
  ResultPrinter printer;
};
ReplOutside& Outside();
void OutsideReset();

// While one lives, the real recordWrite writes the rewrites of the set's account in the
// store's runs (RecordBatch: the notes, counts and lock taken once a run, not once a record;
// a transfer still by RecordWrite, with its mirror). The open run ends with it, before the
// command's balance pass.
class WriteRuns {
 public:
  WriteRuns(AccountSet& set, short hFolder);
  ~WriteRuns();
  WriteRuns(const WriteRuns&) = delete;
  WriteRuns& operator=(const WriteRuns&) = delete;
  short file() const { return file_; }
  RecordBatch& batch() { return batch_; }

 private:
  short file_;
  RecordBatch batch_;
};
