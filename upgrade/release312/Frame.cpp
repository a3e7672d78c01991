// The module state, the source directory and the closing of everything the reader opened.
#include <cstdio>
#include <cstring>

#include "platform/gui/core/Scaled.h"
#include "upgrade/common/OldSource.h"
#include "upgrade/release312/Module.h"
#include "upgrade/release312/Reader312.h"

namespace reader312 {

// The state is built on the first call and shared by every reader function, so a set opened by one
// call is still open for the next.
ModuleState& Module() {
  static ModuleState state;
  return state;
}

// Numbers stand in the records as text, so a key has to be written as text too before a lookup can
// match it.
void PutKey(char* field, int width, long long value) { GuiStrFill(field, width, GuiStr(value)); }

std::int32_t FieldLong(const char* field, int width) {
  return GuiVal(GuiStrFromField(field, width)).ToLong();
}

std::int16_t FieldShort(const char* field, int width) {
  return GuiVal(GuiStrFromField(field, width)).ToShort();
}

String FieldText(const char* field, int width) { return oldsource::FieldText(field, width); }

// Leading zeros make text order agree with number order for values from 0 up: 42 gives
// "0000000042". The longest negative value takes 11 characters, which still fits the buffer.
std::string TenDigits(std::int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%010d", static_cast<int>(value));
  return text;
}

}  // namespace reader312

using namespace reader312;

// Changes only the directory used by later opens. Sets already open stay open on the old source
// until they are closed.
void SetSource312(const String& source) {
  Module().source = oldsource::SourceDirectory(source);
}

void FolderCloseAllFiles() {
  const FileSlot* s = Module().slot;
  if (s[kFolderSlot].file > 0) FolderCloseFile312();
  if (s[kAccountSlot].file > 0) AccountCloseFile312();
  if (s[kItemSlot].file > 0) ItemCloseFile312();
  if (s[kFeesSlot].file > 0) FeesCloseFile312();
  if (s[kBudgetSlot].file > 0) BudgetCloseFile312();
  if (s[kCategorySlot].file > 0) CategoryCloseFile312();
  if (s[kDesignSlot].file > 0) DesignCloseFile312();
  if (s[kPostSlot].file > 0) PostCloseFile312();
  if (s[kEventSlot].file > 0) EventCloseFile312();
  if (s[kMemSlot].file > 0) MemCloseFile312();
  // One close serves both the year and the index slot, so either of them being open is enough to
  // call it.
  if (s[kYearSlot].file > 0 || s[kIndexSlot].file > 0) RecordCloseFile312();
}
