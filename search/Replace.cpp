// Replace: one new value written into one field of every record of the result list, the
// code, category or class it names created first when it does not exist yet. The list keeps
// its lines: the book reports the change and the window searches again.
#include "common/Amounts.h"
#include "common/CommonWindows.h"
#include "search/Bulk.h"
#include "search/Outside.h"
#include "search/Search.h"
#include "store/Categories.h"
#include "store/ChangePlan.h"
#include "store/CodesClasses.h"
#include "store/ErrorLog.h"
#include "store/LanguageText.h"
#include "store/RecordReadAlone.h"

namespace {

constexpr std::int32_t kTextWriteFailed = 16, kTextTransferTyped = 189, kTextReplaceAsk = 533,
                       kTextChequeAsk = 534, kTextCreateAsk = 535, kTextNoItem = 537, kTextReplacing = 538,
                       kTextWritten = 539;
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

// A run's records as they stand, read before any of them is written, with their images (and a
// transfer's mirror's) for the note.
struct Run {
  std::vector<_REC> recs;
  std::vector<ChangeAddedImage> images;
};

void NoteMirror(const _REC& rec, std::vector<ChangeAddedImage>* images) {
  if (rec.hLinkAcct < 1 || rec.lhLink < 1) return;
  // Opened only to read, and closed before any write: the transfer's own write opens it again.
  AccountSet other(Search().hFolder, rec.hLinkAcct);
  _REC mirror;
  mirror.lhRec = rec.lhLink;
  std::string image;
  if (other.IsOpen() && RecordReadAlone(other.file(), Search().hFolder, &mirror, &image) == 0)
    images->push_back({rec.hLinkAcct, rec.lhLink, std::move(image)});
}

// The next run from line *next on; false: the list has no lines left.
bool ReadRun(AccountSet& set, short field, const Replacement& r, LONG* next, Run* run) {
  _WINDOW& list = DLG_Repl()[kResults];
  const LONG n = list.ItemCount();
  if (*next >= n) return false;
  run->recs.clear();
  run->images.clear();
  for (; *next < n && run->recs.size() < static_cast<std::size_t>(RecordBatch::kRunLength); ++*next) {
    const LONG handle = list.GetItemHandle(*next);
    _REC rec;
    rec.lhRec = static_cast<std::int32_t>(handle);
    rec.hAccount = Search().hAccount;
    std::string image;
    if (handle == 0 || RecordReadAlone(set.file(), Search().hFolder, &rec, &image) != 0 || !SetField(field, r, &rec))
      continue;
    run->images.push_back({rec.hAccount, rec.lhRec, std::move(image)});
    NoteMirror(rec, &run->images);
    run->recs.push_back(rec);
  }
  return true;
}

// Every listed record, first to last, in the store's runs; the earliest date of a changed
// amount. Each run's records are noted as they stand before its first write: a program
// stopped at any write leaves the note, and the account's next open puts every record the
// command wrote back as it was, so that the list holds the new value everywhere or nowhere
// (the retry writes it once). A write refused ends the command with what stands kept, and
// the user told.
double WriteListed(AccountSet& set, short field, const Replacement& r) {
  SearchState& s = Search();
  double earliest = 0;
  std::int32_t count = 0;
  ProgressPace pace;
  const auto shown = [&] { DLG_Repl()[kHint].SetText(StrFromTable(kTextWritten) + String("..") + GuiStr(count)); };
  ChangeAdded noted(s.hFolder, String("Replace"));
  {
    WriteRuns runs(set, s.hFolder);
    Run run;
    bool failed = false;
    for (LONG next = 0; !failed && ReadRun(set, field, r, &next, &run);) {
      ChangeAddedNoteReplaced(s.hFolder, run.images);
      for (_REC& rec : run.recs) {
        const short rc = Outside().recordWrite(set.file(), set.info(), set.profile(), s.hFolder, &rec, 1);
        if (rc != 0) {
          errorlog(String("DLG_ReplM_ReplaceClick : RecordWrite = ") + GuiStr(rc));
          ReplError(kTextWriteFailed, kHelpFailed);
          failed = true;
          break;
        }
        if (field == kFieldAmount) EarliestLower(&earliest, rec);
        ++count;
        if (pace.due()) shown();
      }
    }
  }
  noted.Done();
  shown();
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
    DLG_Repl()[kHint].SetText(StrFromTable(kTextReplacing) + String(".."));
    SumFromEarliest(set, WriteListed(set, field, r), "DLG_ReplM_ReplaceClick");
    AccountRead(set.cache(), s.hFolder, &s.CurAccount);
    DLG_Repl()[kHint].SetText(String(""));
  }
}
