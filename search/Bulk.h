#pragma once
// What Replace, Shred and Attributes share: their message boxes, the wait pointer and the
// quiet result list while they run, and the one balance pass from the earliest date they
// changed.
#include <chrono>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/pm/pmwin.h"
#include "store/AccountSet.h"
#include "store/ChangePlan.h"
#include "store/TransactionRecord.h"

// Boxes owned by the focus window, titled "Quondar", movable; help: the box's help panel
// (0: no Help button).
bool ReplAsk(std::int32_t text, ULONG icon, ULONG help = 0);  // Yes/No; true for Yes
void ReplError(std::int32_t text, ULONG help = 0);           // OK with the error icon

// The wait pointer over the form while a command runs, the normal one whichever way it ends.
class WaitPointer {
 public:
  WaitPointer();
  ~WaitPointer();
  WaitPointer(const WaitPointer&) = delete;
  WaitPointer& operator=(const WaitPointer&) = delete;
};

// The result list is not redrawn while its lines or their selection change in bulk.
class ListQuiet {
 public:
  ListQuiet();
  ~ListQuiet();
  ListQuiet(const ListQuiet&) = delete;
  ListQuiet& operator=(const ListQuiet&) = delete;

 private:
  HWND list_;
};

// The earliest date of the records written so far (0: none yet).
void EarliestLower(double* earliest, const _REC& written);
// One balance pass of the account from that date; a failure is logged under the handler's
// name.
void SumFromEarliest(AccountSet& set, double earliest, const char* handler);
// The record of a result line's handle; false for handle 0 or a record that cannot be read.
// Its neighbour in date order (lhPrev) is not looked for: no bulk command uses it, and the
// walk over every record of its day would cost more than the write.
bool ListedRecord(AccountSet& set, LONG handle, _REC* rec);

// The status bar's text drawn at once: a bulk command runs on the window's thread and gives
// the window no turn to draw it before the command ends.
void HintNow(const String& text);

// The status bar's counter of Replace and Attributes: "Records written..<count>".
inline constexpr std::int32_t kTextRecordsWritten = 539;

// A bulk command's writes of listed records, noted for a stop (WriteNoted).
struct NotedWrites {
  const char* what;            // the change's name in the note, the log and the take back's message
  const char* handler;         // the command's name in the log
  const char* call;            // the store's call it makes, in the log
  std::int32_t failText;       // the box for a write refused
  bool withLines = false;      // a split record's lines are noted too: the call takes them
  std::function<bool(_REC*)> change;  // false: the record is left as it stands
  // Empty: written as RecordWrite writes it, in the store's runs (WriteRuns). Else given what
  // was noted of the record before its run: its own image, then a transfer's other side's
  // and its split lines' (withLines) when they were read.
  std::function<short(AccountSet&, _REC*, std::span<const ChangeAddedImage> noted)> write = nullptr;
  std::function<void(const _REC&)> written = nullptr;  // told of every record written
  // The status bar's counter while the command runs: this text, ".." and the records written
  // so far (0: none). Shown a few dozen times a second at most, and once more at the end.
  std::int32_t countText = 0;
};
// The records of `handles` (result lines' handles), each changed by c.change and written,
// first to last. Each run of the store's length is noted as it stands, a transfer's other
// side too, before its first write (the command's ChangeAdded): a program stopped at any
// write leaves the note, and the account's next open puts every record the command wrote
// back as it was, so that the list holds the change everywhere or nowhere and the retry
// makes it once. A write refused ends the command with what stands kept, logged under the
// handler's name and told to the user. The index of that record, else handles.size().
std::size_t WriteNoted(AccountSet& set, const std::vector<LONG>& handles, const NotedWrites& c);

// A running count shown to the user a few dozen times a second at most, never once a record:
// due() is true for the first step and then once the interval has passed.
class ProgressPace {
 public:
  bool due() {
    const auto now = std::chrono::steady_clock::now();
    if (shown_ && now - last_ < kInterval) return false;
    shown_ = true;
    last_ = now;
    return true;
  }

 private:
  static constexpr std::chrono::milliseconds kInterval{40};
  std::chrono::steady_clock::time_point last_{};
  bool shown_ = false;
};
