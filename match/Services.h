#pragma once
// What the reconcile window calls in the other libraries of the suite, each behind one
// function the tests can replace with a recorder (the real ones open further windows or
// change records in ways a test wants to watch, or to make fail).
#include <cstdint>
#include <functional>

#include "platform/gui/core/String.h"
#include "store/Frame.h"
#include "store/TransactionRecord.h"

class _WINDOW;
struct AInfo;

struct RecServices {
  std::function<short(short card, short account, short mode, const String& font, _WINDOW* owner,
                      std::int32_t help, std::int32_t caller)>
      transInvoke;
  std::function<short(short card, short account, std::int32_t record)> receiveEdit;
  std::function<String(_WINDOW* owner)> calculate;
  std::function<void(short card, short account, short type, const String& font, std::int32_t help)> report;
  std::function<void(_WINDOW* owner, short* y, short* m, short* d, std::int32_t help)> pickDate;
  std::function<short(short file, AInfo* info, ProfileCache profile, short card, _REC* rec, short mode)> recordDelete;
  std::function<short(short file, AInfo* info, ProfileCache profile, short card, _REC* rec, short link)> recordWrite;
  std::function<short(short file, AInfo* info, ProfileCache profile, short card, _REC* rec)> accountSum;
};
// The real services; a test assigns its own and puts RecServicesReal() back after.
RecServices RecServicesReal();
RecServices& Services();
