// A reconciliation left unfinished: the close of the window asks whether its marks and its
// credit/debit items are kept for the next reconciliation of the account, and the next
// start brings back what was kept. Without the keep the start drops what an earlier run
// left, as it always did.
#include <algorithm>
#include <vector>

#include "common/Amounts.h"
#include "match/Reconcile.h"
#include "platform/gui/window/guikit.h"
#include "shared/profile/Profile.h"

namespace {

constexpr const char* kKeptSuffix = ".kept";  // "<card>.<account>.kept", key "Kept", a short 1
constexpr const char* kKeptKey = "Kept";
constexpr std::int32_t kTextKeep = 572;

bool AnyLineMarked() {
  _WINDOW* list = FRec().Control(kUncleared);
  for (LONG i = 0, n = list->ItemCount(); i < n; ++i) {
    _LBBOOKITEMS item;
    ParseSubItemText(list->GetItemText(i), &item);
    if (item.sMark == 1) return true;
  }
  return false;
}

// While a load runs the lines are not all back: the marks saved before it stand for them.
bool WorkLeft() {
  if (FRec().Control(kItems)->ItemCount() > 0) return true;
  if (!Rec().listComplete) return !PrfKeyNames(Rec().hRecIni, RecApplication(kMarksSuffix)).empty();
  return AnyLineMarked();
}

}  // namespace

bool FRecCloseAsked() {
  RecState& s = Rec();
  if (s.hRecIni == 0 || !WorkLeft()) return true;
  const ULONG answer = WinMessageBox(HWND_DESKTOP, FRec().Handle(), RecString(kTextKeep).c_str(), "Quondar", 0,
                                     MB_YESNOCANCEL | MB_QUERY | MB_MOVEABLE);
  if (answer != MBID_YES && answer != MBID_NO) return false;
  s.keepAtClose = answer == MBID_YES;
  return true;
}

void KeptWrite() {
  RecState& s = Rec();
  if (!s.keepAtClose || s.hRecIni == 0) return;
  UnclearedMarksSave();
  const short kept = 1;
  PrfPutStruct(s.hRecIni, RecApplication(kKeptSuffix), kKeptKey, &kept, 2, 1);
}

bool KeptTaken() {
  const HINI ini = Rec().hRecIni;
  const String app = RecApplication(kKeptSuffix);
  short kept = 0;
  const bool was = PrfGetStruct(ini, app, kKeptKey, &kept, 2, 1) == 0 && kept == 1;
  PrfDeleteApp(ini, app);
  return was;
}

void KeptRestore() {
  std::vector<LONG> numbers;
  for (const String& key : PrfKeyNames(Rec().hRecIni, RecApplication(kItemsSuffix)))
    if (const LONG n = GuiVal(key).ToLong(); n > 0) numbers.push_back(n);
  std::sort(numbers.begin(), numbers.end());
  _WINDOW* items = FRec().Control(kItems);
  for (const LONG n : numbers) {
    String texts[5];
    if (!RecItemRead(n, texts)) continue;
    const SHORT at = items->InsertItem(GuiStrTrim(texts[1]) + ", " + ScaledToDollar(GuiVal(texts[3]), 0), LIT_END);
    if (at >= 0) items->SetItemHandle(at, n);
  }
  UnclearedMarksRestore();
}
