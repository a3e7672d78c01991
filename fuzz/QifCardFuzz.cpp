// The fuzz driver of the whole-card QIF import: the converter in import mode as the user runs
// it (every option on, the Import into Account dialog and the Link Errors window answered as
// they come), over files made from the seed cards; what the import stored read back.
#include "convert/tests/ImportFixture.h"
#include "fuzz/Mutator.h"
#include "platform/gui/core/Date.h"

namespace {

class QifCard : public convert_test::ConvertImportFixture {
 protected:
  // Whatever modal window the import opens, as it comes: an account chosen in the Import
  // into Account dialog, OK in the others (the currency, the date order), the Link Errors
  // window closed; each answer leaves one queued for the window after it.
  static void Answer(HWND w) {
    pmtest::QueueDialogAction(Answer);
    if (WinWindowFromID(w, 3036) != 0) ChooseFirstAccount(w);
    else if (WinWindowFromID(w, DID_OK) != 0) pmtest::Click(w, DID_OK);
    else CloseLinkErrors(w);
  }
};

TEST_F(QifCard, WholeCardImport) {
  Account("Household");
  fuzz::Findings findings;
  int run = 0;
  fuzz::Run("qif-card", fuzz::Runs(40), [&](const std::string& input) {
    const std::string name = "fuzz-" + std::to_string(run++ % 2) + ".qif";
    testing_support::WriteFileBytes(home.file(name), input);
    ImportFile(home.file(name).string(),
               {{kOptAccounts, 1}, {kOptRegular, 1}, {kOptCategories, 1}, {kOptClasses, 1}, {kOptMemorized, 1},
                {kOptPostdated, 1}, {kOptDesigns, 1}},
               0, Answer);
    pmtest::DropQueuedAnswers();  // the answer left for a window that did not come
    for (short account = 1; account <= 12; ++account) {
      _ACCOUNT a;
      a.hAccount = account;
      if (AccountRead(card.cache(), convert_test::kCard, &a) != kStoreOk) continue;
      long long sum = 0;
      for (const _REC& r : Top(account, &sum)) {
        if (!GuiDateValid(r.sYear, r.sMonth, r.sDay)) findings.Note("a transaction stored with a date that is no date");
        if (r.lCheq < 0) findings.Note("a cheque number below 0 stored");
      }
    }
  });
}

}  // namespace
