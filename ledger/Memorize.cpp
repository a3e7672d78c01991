// Memorize: the selected transactions become memorized transactions of the card, named by
// their particulars, with their split lines as memorized split lines.
#include <vector>

#include "ledger/Ledger.h"
#include "ledger/Book.h"
#include "ledger/BookSet.h"
#include "ledger/FrameIds.h"
#include "posting/Posting.h"
#include "shared/profile/Profile.h"
#include "store/ErrorLog.h"
#include "store/LanguageText.h"
#include "store/Memorized.h"
#include "store/RecordLists.h"
#include "store/RecordRead.h"
#include "store/RecordSupport.h"

namespace {

std::string Trimmed(const String& s) {
  std::string t = s.str();
  const auto b = t.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  return t.substr(b, t.find_last_not_of(' ') - b + 1);
}

// The split lines memorized under parent so far: a line memorized again replaces its
// namesake there instead of adding one more.
std::vector<_MEMORIZED> StoredSplits(ProfileCache* profile, std::int32_t parent) {
  std::vector<_MEMORIZED> out;
  _MEMORIZED m;
  short started = 0;
  String keys;
  while (MemsListSplits(profile, hFolder, parent, &m, &started, &keys) == 0) out.push_back(m);
  return out;
}

// Takes the first stored split line of that name out of stored into m, so that two lines of
// one split sharing a name each find their own.
void TakeStoredSplit(std::vector<_MEMORIZED>* stored, const String& name, _MEMORIZED* m) {
  const String trimmed = GuiStrTrim(name);
  for (auto it = stored->begin(); it != stored->end(); ++it) {
    if (GuiStrTrim(it->szMem) != trimmed) continue;
    *m = *it;
    stored->erase(it);
    return;
  }
}

// The memorized form of a record; the name lookup gives the handle and the class of an
// existing entry, which the record does not change.
void Build(const _REC& r, const String& name, std::int32_t parent, ProfileCache* profile,
           std::vector<_MEMORIZED>* splits, _MEMORIZED* m) {
  *m = _MEMORIZED();
  m->szMem = name;
  m->bTax = r.bTax;
  // A split line is looked up among its parent's split lines only: taking a top-level
  // entry's handle would turn that entry into a split line of another.
  if (parent == 0) MemGetFromName(profile, hFolder, m);
  else TakeStoredSplit(splits, name, m);
  m->szMem = name;
  m->hParent = parent;
  m->lCheq = (r.lCheq > 0 && CurAccount.sType == 0) ? -1 : r.lCheq;
  m->hCode = r.hCode;
  m->iAmount = RecAmount(r);
  m->hCat = r.hCat;
  m->hLinkAcct = r.hLinkAcct;
  m->szMemo = RecText(r.szMemo);
  m->bTax = r.bTax;
}

}  // namespace

void FrameM_MemorizeClick() {
  PageOnShow p;
  if (!LedgerPageOnShow(&p)) return;
  BookSet set;
  if (!set.IsOpen()) return;
  Frame.SetProperty(kPropPointer, SPTR_WAIT);
  const HWND list = ListOf(p.page);
  _MEMORIZED top, split;
  for (LONG i = static_cast<SHORT>(SHORT1FROMMP(WinSendMsg(list, LM_QUERYSELECTION, static_cast<MPARAM>(static_cast<USHORT>(LIT_FIRST)), 0)));
       i >= 0; i = static_cast<SHORT>(SHORT1FROMMP(WinSendMsg(list, LM_QUERYSELECTION, static_cast<MPARAM>(static_cast<USHORT>(i)), 0)))) {
    _LEDGERLINE* line = LineOf(list, i);
    if (!line || line->lhRec <= 0) continue;
    _REC rec;
    rec.lhRec = line->lhRec;
    rec.hAccount = hAccount;
    if (RecordRead(set.file(), set.info(), hFolder, &rec) != 0) continue;
    Build(rec, RecText(rec.szPayee), 0, set.cache(), nullptr, &top);
    const short rc = MemWrite(set.cache(), hFolder, &top);
    if (rc != 0) {
      errorlog(String("FrameM_MemorizeClick : MemWrite = ") + GuiStr(rc));
      WinMessageBox(HWND_DESKTOP, WinQueryFocus(HWND_DESKTOP), StrFromTable(94).c_str(), "Quondar", kHelpErrors,
                    MB_OK | MB_HELP | MB_ERROR | MB_MOVEABLE);
      break;
    }
    if (rec.bSplit == 0) continue;
    _REC s;
    short started = 0;
    int unnamed = 0;
    std::vector<_MEMORIZED> stored = StoredSplits(set.cache(), top.handle);
    while (RecordListSplits(set.file(), set.info(), hFolder, rec.lhRec, &s, &started) == 0) {
      String name = RecText(s.szPayee);
      if (Trimmed(name).empty()) name = StrFromTable(884) + " " + GuiStr(++unnamed);
      Build(s, name, top.handle, set.cache(), &stored, &split);
      if (MemWrite(set.cache(), hFolder, &split) != 0) {
        errorlog("FrameM_MemorizeClick : MemWrite (split) != 0");
        break;
      }
    }
  }
  Frame.SetProperty(kPropPointer, SPTR_ARROW);
  set.Close();
  MemorizedRereadList(hFolder);
}
