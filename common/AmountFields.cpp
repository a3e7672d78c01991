/*
 * Checks a typed amount and shows the reason for a refusal before moving the focus; the
 * window-object form only fetches handles and text for the other.
 */
#include "common/AmountFields.h"

#include "common/Amounts.h"
#include "platform/gui/window/Window.h"
#include "platform/pm/pmwin.h"

bool AmountTypedAccepted(HWND owner, HWND field, const String& text) {
  const AmountTyped read = AmountTypedCheck(text);
  if (read == AmountTyped::kRead) return true;
  WinMessageBox(HWND_DESKTOP, owner, AmountTypedRefusal(text, read).c_str(), "Quondar", 0,
                MB_OK | MB_ERROR | MB_MOVEABLE);
  if (field != 0) WinSetFocus(HWND_DESKTOP, field);
  return false;
}

bool AmountFieldAccepted(_WINDOW* owner, _WINDOW* field) {
  // No field means nothing to refuse, so the caller may go on.
  if (field == nullptr) return true;
  return AmountTypedAccepted(owner ? owner->Handle() : 0, field->Handle(), field->GetText());
}
