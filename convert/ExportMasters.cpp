// The card's records that belong to no single account: postdated items, cheque designs and
// memorized transactions.
#include "convert/Convert.h"
#include "convert/Export.h"
#include "store/Accounts.h"
#include "store/Categories.h"
#include "store/Designs.h"
#include "store/Memorized.h"
#include "store/Posts.h"

void _ExportPosts(ExportRun& run) {
  run.out.Put("!Type:Postdated");
  _POST post;
  short deleted = 0, started = 0;
  String keys;
  // Items marked deleted go too: transactions may still name them.
  while (run.out.ok() && PostsList(run.card.cache(), run.hFolder, &post, &deleted, &started, &keys) == 0) {
    const String name = GuiStrTrim(post.szPost);
    ProgressAdd(String("  ") + name);
    run.out.Put(String("N") + name);
    for (long long v : {static_cast<long long>(post.hPost), static_cast<long long>(post.sOption),
                        static_cast<long long>(post.sDays), static_cast<long long>(post.sMonths),
                        static_cast<long long>(post.sYears), static_cast<long long>(post.sDateDate),
                        static_cast<long long>(post.sDateMonth), static_cast<long long>(post.sWeekday),
                        static_cast<long long>(post.sWeekmonth), static_cast<long long>(post.sWeekdayNumber)})
      run.out.Put(GuiStr(v));
    run.out.Put("^");
  }
}

namespace {

// Every design record has the same 50 lines: an empty font name is one blank, never an
// empty line, so a reader taking lines by position stays in step.
void DesignLines(QifOut& out, const _DESIGN& d) {
  for (short v : {d.sChequesPerPage, d.sWidth, d.sHeight, d.sScale, d.sPrnNumber, d.sPrnYear, d.sPrnStub, d.sPrnAddr})
    out.Put(GuiStr(v));
  for (short v : d.xPos) out.Put(GuiStr(v));
  for (short v : d.yPos) out.Put(GuiStr(v));
  for (const auto& font : d.chFonts) {
    const String name = GuiStrTrim(GuiStrFromField(font, kDesignFontWidth));
    out.Put(name.IsEmpty() ? String(" ") : name);
  }
  for (std::int32_t v : d.lMaxBaselineExt) out.Put(GuiStr(v));
}

}  // namespace

void _ExportDesigns(ExportRun& run) {
  run.out.Put("!Type:Designs");
  _DESIGN design;
  short deleted = 0, started = 0;
  String keys;
  while (run.out.ok() && DesignsList(run.card.cache(), run.hFolder, &design, &deleted, &started, &keys) == 0) {
    if (deleted) continue;
    const String name = GuiStrTrim(design.szDesign);
    ProgressAdd(String("  ") + name);
    run.out.Put(String("N") + name);
    DesignLines(run.out, design);
    run.out.Put("^");
    design = _DESIGN();
  }
}

namespace {

struct Mems {
  ExportRun& run;
  short accountType = 0;
  bool withHandles = false;
};

// The "L" text of an item or split: the category, replaced by "[" account "]" for a
// transfer, then "/" and the class.
String MemCategoryText(Mems& m, const _MEMORIZED& mem) {
  String text = mem.hCat < kTransferCategoryBase ? ExportCategoryName(m.run, mem.hCat) : String("");
  if (mem.hLinkAcct > 0) {
    _ACCOUNT account;
    account.hAccount = mem.hLinkAcct;
    if (AccountRead(m.run.card.cache(), m.run.hFolder, &account) == 0)
      text = String("[") + GuiStrTrim(account.szAccount) + String("]");
  }
  return text + ExportClassText(m.run, mem.hClass);
}

String MemNumber(Mems& m, const _MEMORIZED& mem) {
  if (mem.lCheq > 0) return GuiStr(mem.lCheq);
  return ExportCodeName(m.run, mem.hCode);
}

// The lines an item and, in the handle form, each split record carry: "N", "T", "C" (tax
// mark), "P", "L", "M".
void MemLines(Mems& m, const _MEMORIZED& mem) {
  QifOut& out = m.run.out;
  if (const String number = MemNumber(m, mem); !number.IsEmpty()) out.Put(String("N") + number);
  out.Put(String("T") + QifAmountOf(mem.iAmount, m.accountType));
  if (mem.bTax) out.Put("CT");  // the tax mark, as a transaction's
  if (const String payee = GuiStrTrim(mem.szMem); !payee.IsEmpty()) out.Put(String("P") + payee);
  if (const String text = MemCategoryText(m, mem); !text.IsEmpty()) out.Put(String("L") + text);
  if (const String memo = GuiStrTrim(mem.szMemo); !memo.IsEmpty()) out.Put(String("M") + memo);
}

void MemSplits(Mems& m, const _MEMORIZED& item) {
  QifOut& out = m.run.out;
  _MEMORIZED split;
  short started = 0;
  String keys;
  while (out.ok() && MemsListSplits(m.run.card.cache(), m.run.hFolder, item.handle, &split, &started, &keys) == 0) {
    if (split.bDeleted) continue;
    if (m.withHandles) {
      out.Put("KP");
      out.Put(String("H") + GuiStr(split.handle));
      MemLines(m, split);
      out.Put(String("S") + GuiStr(split.hParent));
      out.Put("^");
      continue;
    }
    // Every split line opens with its "S", also one without a category.
    out.Put(String("S") + MemCategoryText(m, split));
    if (const String memo = GuiStrTrim(split.szMemo); !memo.IsEmpty()) out.Put(String("E") + memo);
    out.Put(String("$") + QifAmountOf(split.iAmount, m.accountType));
  }
}

}  // namespace

void _ExportMems(ExportRun& run) {
  _ACCOUNT account;
  account.hAccount = run.hAccount;
  if (AccountRead(run.card.cache(), run.hFolder, &account) != 0) return;
  Mems m{run, account.sType, Frame()[kOptMemorized].GetCheck() == kMemorizedWithHandles};
  run.out.Put("!Type:Memorized");
  _MEMORIZED mem;
  short started = 0;
  String keys;
  while (run.out.ok() && MemsList(run.card.cache(), run.hFolder, &mem, &started, &keys) == 0) {
    if (mem.hParent > 0 || mem.bDeleted) continue;
    const _MEMORIZED item = mem;
    run.out.Put("KP");
    if (m.withHandles) run.out.Put(String("H") + GuiStr(item.handle));
    MemLines(m, item);
    if (m.withHandles) run.out.Put("^");
    MemSplits(m, item);
    if (!m.withHandles) run.out.Put("^");
  }
}
