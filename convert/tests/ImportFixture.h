#pragma once
// The converter in import mode as the user runs it: a QIF file named in the window, the
// option boxes set, Import pressed and the run waited for; what the import wrote read back
// the way every other program reads an account.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "convert/Import.h"
#include "convert/tests/Fixture.h"
#include "store/LanguageText.h"
#include "store/RecordLists.h"
#include "store/RecordSupport.h"

namespace convert_test {

class ConvertImportFixture : public ConvertFixture {
 protected:
  // Imports the file with the options set as given; dialog answers the first modal window
  // the import runs (the Import into Account dialog or the Link Errors window), second the
  // one after it.
  // after: called with the window once the run has ended (a picture of it, say).
  void ImportFile(const std::string& path, const std::vector<std::pair<USHORT, SHORT>>& options, short order = 0,
                  std::function<void(HWND)> dialog = {}, std::function<void(HWND)> second = {},
                  std::function<void(HWND)> after = {}) {
    Run({"1", "1", "0"}, [&](HWND w) {
      for (const auto& [id, state] : options) WinCheckButton(w, id, state);
      Convert().QIFDateOrder = order;
      if (dialog) pmtest::QueueDialogAction(dialog);
      if (second) pmtest::QueueDialogAction(second);
      SetFile(w, path);
      Press(w, kImport);
      WaitIdle();
      lines = ListLines(w);
      if (after) after(w);
    });
  }
  // Closes the Link Errors window as the user does.
  static void CloseLinkErrors(HWND window) { WinSendMsg(window, WM_COMMAND, 2004, MPFROM2SHORT(CMDSRC_MENU, FALSE)); }
  // Picks the first account of the Import into Account dialog.
  static void ChooseFirstAccount(HWND dialog) {
    pmtest::ClickItem(dialog, 3036, 0);
    pmtest::ProcessEvents(20);
    pmtest::Click(dialog, DID_OK);
  }
  short AccountNamed(const char* name) {
    _ACCOUNT a;
    a.szAccount = name;
    return AccountGetFromName(card.cache(), kCard, &a) == 0 ? a.hAccount : 0;
  }
  // The account's top records in date order (its set as every program reads it) and their sum.
  std::vector<_REC> Top(short account, long long* sum) {
    std::vector<_REC> out;
    *sum = 0;
    if (account < 1) return out;
    AccountSet set(card.cache(), kCard, account);
    _REC r;
    short started = 0;
    while (RecordsListFwd(set.file(), set.info(), kCard, &r, &started) == 0)
      if (r.lhParent == 0) {
        out.push_back(r);
        *sum += RecAmount(r).ToInt64();
      }
    return out;
  }
  _ACCOUNT Read(short account) {
    _ACCOUNT a;
    a.hAccount = account;
    EXPECT_EQ(AccountRead(card.cache(), kCard, &a), 0);
    return a;
  }
  static std::string Stopped() { return (StrFromTable(756) + String(": ") + StrFromTable(757)).str(); }
  static std::string Finished() { return StrFromTable(763).str(); }
};

}  // namespace convert_test
