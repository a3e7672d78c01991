// Replace: one new value written into one field of every record of the result list, the
// code, category or class it names created first when it does not exist yet. The list keeps
// its lines: the book reports the change and the window searches again.
#include "common/AmountFields.h"
#include "common/Amounts.h"
#include "common/CommonWindows.h"
#include "search/Bulk.h"
#include "search/Outside.h"
#include "search/Search.h"
#include "store/Categories.h"
#include "store/CodesClasses.h"
#include "store/ErrorLog.h"
#include "store/LanguageText.h"

namespace {

constexpr std::int32_t kTextWriteFailed = 16, kTextTransferTyped = 189, kTextReplaceAsk = 533,
                       kTextChequeAsk = 534, kTextCreateAsk = 535, kTextNoItem = 537, kTextReplacing = 538;
constexpr ULONG kHelpCreate = 5033, kHelpFailed = 5009;

// The replacement as the box gives it.
struct Replacement {
  String text{""};
  std::int32_t handle = 0;  // the picked item's, or the new item's; 0 none
  short presetType = 0;     // 1 income, 2 expense: the text ended in "+" or "-"
  bool cheque = false;      // field 0: the text is a positive number
};

// The picked item counts only while the box still shows its text: a picked name typed over
// must not hand its handle to what was typed.
Replacement ReadReplacement() {
  _WINDOW& box = DLG_Repl()[kReplace];
  Replacement r;
  r.text = GuiStrTrim(box.GetText());
  const LONG picked = box.Selection();
  if (picked != LIT_NONE && GuiStrTrim(box.GetItemText(picked)) == r.text) r.handle = box.GetItemHandle(picked);
  const String last = GuiStrRight(r.text, 1);
  if (last == String("+") || last == String("-")) {
    r.presetType = last == String("+") ? kCategoryIncome : kCategoryExpense;
    r.text = GuiStrTrim(GuiStrLeft(r.text, r.text.Length() - 1));
  }
  return r;
}

// A new name joins both value boxes, sorted, with its handle; a typed name that the store
// found among its own is listed once.
void NamesAdd(const String& text, std::int32_t handle) {
  for (USHORT id : {kValue, kReplace}) {
    _WINDOW& box = DLG_Repl()[id];
    if (box.SearchItem(text, LSS_CASESENSITIVE) != LIT_NONE) continue;
    const LONG at = box.InsertItem(text, LIT_SORTASCENDING);
    if (at >= 0) box.SetItemHandle(at, handle);
  }
}

using NameWrite = short (*)(ProfileCache*, short, std::int32_t*, const String&);

// A code or class named by the text; false: the user said No. A name that cannot be
// written (an empty one is never written) leaves the handle at 0.
bool NameCreate(AccountSet& set, NameWrite write, Replacement* r) {
  if (r->handle >= 1) return true;
  if (!ReplAsk(kTextCreateAsk, MB_QUERY, kHelpCreate)) return false;
  std::int32_t handle = 0;
  if (r->text.IsEmpty() || write(set.cache(), Search().hFolder, &handle, r->text) != 0 || handle < 1) return true;
  r->handle = handle;
  NamesAdd(r->text, handle);
  return true;
}

bool CategoryCreate(AccountSet& set, Replacement* r) {
  if (r->handle >= 1) return true;
  const String& t = r->text;
  if (GuiStrLeft(t, 1) == String("[") && GuiStrRight(t, 1) == String("]")) {
    ReplError(kTextTransferTyped);
    return false;
  }
  if (!ReplAsk(kTextCreateAsk, MB_QUERY, kHelpCreate)) return false;
  std::int16_t type = r->presetType == kCategoryIncome ? kCategoryIncome : kCategoryExpense, tax = 0;
  if (CategoryNewType(&DLG_Repl(), t, &type, &tax) != 0) return true;  // no name: nothing to write
  _CATEGORY cat;
  cat.hCat = 0;
  cat.szCat = t;
  cat.sCatType = type;
  cat.bTax = tax;
  cat.hParent = 0;
  if (CategoryWrite(set.cache(), Search().hFolder, &cat) != 0 || cat.hCat < 1) return true;
  r->handle = cat.hCat;
  NamesAdd(t + String(type == kCategoryIncome ? " +" : " -"), cat.hCat);
  return true;
}

// The field's value made ready; false: the command ends with nothing written.
bool Prepare(AccountSet& set, short field, Replacement* r) {
  switch (field) {
    case kFieldNumber:
      if (GuiVal(r->text) > Scaled(0)) {
        r->cheque = true;
        return ReplAsk(kTextChequeAsk, MB_WARNING);
      }
      return NameCreate(set, CodeWrite, r);
    case kFieldCategory: return CategoryCreate(set, r);
    case kFieldClass: return NameCreate(set, ClassWrite, r);
    default: return true;
  }
}

bool HoldsHandle(short field, const Replacement& r) {
  return (field == kFieldNumber && !r.cheque) || field == kFieldCategory || field == kFieldClass;
}

// False: the record stays as it is and is not counted.
bool SetField(short field, const Replacement& r, _REC* rec) {
  switch (field) {
    case kFieldNumber:
      rec->lCheq = r.cheque ? static_cast<std::int32_t>(GuiVal(r.text).ToLong()) : 0;
      rec->hCode = r.cheque ? 0 : r.handle;
      return true;
    case kFieldPayee: RecSetText(rec->szPayee, r.text); return true;
    case kFieldAmount: RecSetText(rec->szAmount, GuiStr(DollarToScaled(r.text))); return true;
    case kFieldCategory:
      if (r.handle > kTransferCategoryBase) return false;
      rec->hCat = r.handle;
      return true;
    case kFieldClass: rec->hClass = r.handle; return true;
    case kFieldMemo: RecSetText(rec->szMemo, r.text); return true;
    default: return false;
  }
}

// Every listed record, first to last, noted for a stop (WriteNoted); the earliest date of a
// changed amount.
double WriteListed(AccountSet& set, short field, const Replacement& r) {
  _WINDOW& list = DLG_Repl()[kResults];
  std::vector<LONG> handles;
  for (LONG i = 0, n = list.ItemCount(); i < n; ++i) handles.push_back(list.GetItemHandle(i));
  double earliest = 0;
  WriteNoted(set, handles,
             {.what = "Replace", .handler = "DLG_ReplM_ReplaceClick", .call = "RecordWrite", .failText = kTextWriteFailed,
              .change = [&](_REC* rec) { return SetField(field, r, rec); },
              .written = [&](const _REC& rec) {
                if (field == kFieldAmount) EarliestLower(&earliest, rec);
              },
              .countText = kTextRecordsWritten});
  return earliest;
}

bool ReplaceAllowed() {
  DLG_ReplM_RecordsInit();
  const HWND menu = WinWindowFromID(ReplHandle(), FID_MENU);
  return WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(kCmdReplace, TRUE), MIA_DISABLED) == 0;
}

// An amount typed without a single digit is no amount: it would set every record to 0.
bool AmountReadable(const String& text) {
  for (int i = 0; i < text.Length(); ++i)
    if (text[i] >= '0' && text[i] <= '9') return true;
  return false;
}

}  // namespace

void DLG_ReplM_ReplaceClick() {
  SearchState& s = Search();
  if (!ReplaceAllowed()) return;
  Replacement r = ReadReplacement();
  // A replacement amount the national settings do not read would write another amount into
  // every record of the list.
  if (DLG_Repl()[kField].Selection() == kFieldAmount && !AmountFieldAccepted(&DLG_Repl(), &DLG_Repl()[kReplace])) return;
  if (!ReplAsk(kTextReplaceAsk, MB_WARNING)) return;
  AccountSet set(s.hFolder, s.hAccount);
  if (!set.IsOpen()) return;  // the record store has logged why
  s.CurAccount.hAccount = s.hAccount;
  const short field = DLG_Repl()[kField].Selection();
  if (!Prepare(set, field, &r)) return;
  if ((HoldsHandle(field, r) && r.handle == 0) || (field == kFieldAmount && !AmountReadable(r.text))) {
    errorlog(String("DLG_ReplM_ReplaceClick : hItem = 0"));
    ReplError(kTextNoItem, kHelpFailed);
    return;
  }
  {
    WaitPointer wait;
    HintNow(StrFromTable(kTextReplacing) + String(".."));
    SumFromEarliest(set, WriteListed(set, field, r), "DLG_ReplM_ReplaceClick");
    AccountRead(set.cache(), s.hFolder, &s.CurAccount);
    DLG_Repl()[kHint].SetText(String(""));
  }
}
