// The Font and Colours commands of the Window menu: the ledger font chosen in the font dialog
// is kept per account and set on the book window and every year page at once; the colours
// dialog of the balances library saves the colours itself and tells the book to reload them.
#include "balances/Balances.h"
#include "dialogs/Dialogs.h"
#include "ledger/Ledger.h"
#include "ledger/Book.h"
#include "ledger/Companions.h"
#include "platform/prf/Prf.h"
#include "shared/profile/Profile.h"
#include "store/Frame.h"

namespace {
short FontDialog(_WINDOW* owner, String* font, const String& current, std::int32_t help) {
  return FontSelect(owner, font, current, help);
}
}  // namespace

short (*BookFontSelect)(_WINDOW* owner, String* font, const String& current, std::int32_t help) = FontDialog;

void FrameM_FontClick() {
  if (!BookFontSelect) return;
  String font = LedgerFont;
  if (BookFontSelect(&Frame, &font, LedgerFont, static_cast<std::int32_t>(hwndHelp)) != 0) return;
  if (font == LedgerFont) return;
  if (!font.IsNull() && !GuiStrTrim(font).IsEmpty()) {
    ProfileHandle ini{kSettingsProfile};
    PrfPutString(ini.get(), AccountApplication(hFolder, hAccount, ".settings"), "Font", &font, 1);
    ini.Close();
  }
  GuiSetFont(&Frame, font);
  std::string text = font.str();
  if (text.size() > 255) text.resize(255);
  LedgerFont = String(text);
  PageOnShow p;
  if (!LedgerPageOnShow(&p) || ListOf(p.page) == 0) return;
  LedgerFontOnPages(text.c_str());
}

void FrameM_ColoursClick() {
  ColoursSetInLedger(hFolder, hAccount, &Frame, static_cast<std::int32_t>(hwndHelp),
                     static_cast<std::int32_t>(Frame.Handle()));
}
