// The list maintenance page (template 3088): one tree of the card's codes, memorized
// transactions (with their split lines), classes, postdated items and cheque designs, each
// list read when its root is first opened, and a form to add, rename, rewrite, mark deleted,
// remove and restore them. A change reaches the store at once.
#include <cstring>

#include "common/AmountFields.h"
#include "common/Amounts.h"
#include "platform/gui/core/RunProgram.h"
#include "platform/gui/window/guikit.h"
#include "platform/pm/pmgpi.h"
#include "platform/pm/pmrich.h"
#include "posting/Posting.h"
#include "common/WinPos.h"
#include "posting/settings/SettingsData.h"
#include "store/Categories.h"
#include "store/CodesClasses.h"
#include "store/Designs.h"
#include "store/Memorized.h"
#include "store/Posts.h"

namespace {

// Shows a card's five lists as one container tree and edits the selected item in a form beside it.
// Each root starts with one placeholder child; expanding the root reads its list, and from then on
// sType and hItem on a record lead back to the stored item. Selecting a record decides which
// fields and buttons are enabled, while loading its values into the form takes an Enter on it.
// Save, Change, Delete and Undelete act on the selected record, write to the store first and then
// bring the tree into line. Refresh discards the tree and starts over.
enum ListId : USHORT {
  kGroup = 3089, kTree = 3034, kSave = 3037, kChange = 3040, kDelete = 3048, kUndelete = 3090,
  kNumberLabel = 3091, kNumber = 3092, kDescLabel = 3006, kDesc = 3093, kAmountLabel = 3094,
  kAmount = 3095, kCatLabel = 3014, kCat = 3096, kClassLabel = 3016, kClass = 3097,
  kMemoLabel = 3018, kMemo = 3098, kTax = 3024, kCategories = 3099, kRefresh = 3100,
};
// The order carries meaning: the values index kRootText, and the types below kPosts are those that
// Save can create.
enum ListType : LONG { kCodes = 0, kMems = 1, kClasses = 2, kPosts = 3, kDesigns = 4 };
constexpr const char* kRootText[5] = {"Code", "Memorized", "Classes", "Postdated", "Designs"};
constexpr ULONG kField = ES_MARGIN | ES_AUTOSCROLL | WS_TABSTOP | WS_GROUP;

const DLGTEMPLATE kTemplate = {
    kListPageTemplate, nullptr, "List Maintenance", 0, 0, 320, 196, 0, 0, nullptr,
    {
        {WC_STATIC, kGroup, "List type", 4, 4, 140, 188, SS_GROUPBOX},
        {WC_CONTAINER, kTree, "Text", 10, 10, 128, 172, CCS_SINGLESEL | WS_TABSTOP | WS_GROUP},
        {WC_STATIC, kNumberLabel, "Number:", 150, 178, 54, 8, SS_TEXT},
        {WC_ENTRYFIELD, kNumber, "", 208, 178, 104, 8, kField},
        {WC_STATIC, kDescLabel, "Description", 150, 162, 54, 8, SS_TEXT},
        {WC_ENTRYFIELD, kDesc, "", 208, 162, 104, 8, kField},
        {WC_STATIC, kAmountLabel, "Amount", 150, 146, 54, 8, SS_TEXT},
        {WC_ENTRYFIELD, kAmount, "", 208, 146, 104, 8, kField | ES_RIGHT},
        {WC_STATIC, kCatLabel, "Category", 150, 130, 54, 8, SS_TEXT},
        {WC_COMBOBOX, kCat, "", 206, 128, 108, 11, CBS_DROPDOWNLIST | WS_TABSTOP | WS_GROUP},
        {WC_STATIC, kClassLabel, "Class", 150, 114, 54, 8, SS_TEXT},
        {WC_ENTRYFIELD, kClass, "", 208, 114, 104, 8, kField},
        {WC_STATIC, kMemoLabel, "Memo", 150, 98, 54, 8, SS_TEXT},
        {WC_ENTRYFIELD, kMemo, "", 208, 98, 104, 8, kField},
        {WC_BUTTON, kTax, "Tax", 206, 82, 100, 10, BS_AUTOCHECKBOX | WS_DISABLED | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, kSave, "~Save", 150, 40, 52, 14, BS_PUSHBUTTON | WS_DISABLED | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, kChange, "C~hange", 206, 40, 52, 14, BS_PUSHBUTTON | WS_DISABLED | WS_TABSTOP},
        {WC_BUTTON, kDelete, "~Delete", 262, 40, 52, 14, BS_PUSHBUTTON | WS_DISABLED | WS_TABSTOP},
        {WC_BUTTON, kUndelete, "Undelete", 150, 22, 52, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kRefresh, "Refresh", 206, 22, 52, 14, BS_PUSHBUTTON | WS_TABSTOP},
        {WC_BUTTON, kCategories, "~Categories...", 150, 4, 108, 14, BS_PUSHBUTTON | WS_TABSTOP},
    }};

// One line of the tree: roots, placeholders, items and split lines.
struct _MAINTITEM {
  // Must stay the first member: the container hands out RECORDCORE pointers that are cast straight
  // to _MAINTITEM.
  RECORDCORE core;
  // hItem is the item's handle in the store, 0 for roots and placeholders; bDeteled is 1 once the
  // item is marked deleted.
  LONG sType, hItem, bDeteled;
  // The core's text pointers point into this buffer, so a record cannot be copied byte for byte,
  // and a longer name is shown cut to 63 bytes.
  char text[64];
};

SettingsModuleData& M() { return Settings(); }
HWND Page() { return M().DLG_Set1.Handle(); }
HWND Tree() { return WinWindowFromID(Page(), kTree); }
_WINDOW* Ctl(USHORT id) { return M().DLG_Set1.Control(id); }
void Enable(USHORT id, bool on) { WinEnableControl(Page(), id, on ? TRUE : FALSE); }
bool Enabled(USHORT id) { return WinIsWindowEnabled(WinWindowFromID(Page(), id)) != 0; }
String Field(USHORT id) { return ItemString(Page(), id); }
void SetField(USHORT id, const String& t) { WinSetDlgItemText(Page(), id, t.c_str()); }
short Card() { return SetFolder(); }

// The container answers null for no such record and -1 for an error; both come back as nullptr.
_MAINTITEM* Query(const _MAINTITEM* base, ULONG how) {
  auto* r = reinterpret_cast<_MAINTITEM*>(WinSendMsg(Tree(), CM_QUERYRECORD, reinterpret_cast<MPARAM>(base),
                                                     MPFROM2SHORT(how, 0)));
  return reinterpret_cast<MPARAM>(r) == static_cast<MPARAM>(-1) ? nullptr : r;
}
_MAINTITEM* FirstChild(const _MAINTITEM* r) { return Query(r, CMA_FIRSTCHILD); }
_MAINTITEM* NextSibling(const _MAINTITEM* r) { return Query(r, CMA_NEXT); }
_MAINTITEM* ParentOf(const _MAINTITEM* r) { return Query(r, CMA_PARENT); }
_MAINTITEM* FirstTop() { return Query(nullptr, CMA_FIRST); }
_MAINTITEM* Selected() {
  auto* r = reinterpret_cast<_MAINTITEM*>(
      WinSendMsg(Tree(), CM_QUERYRECORDEMPHASIS, static_cast<MPARAM>(CMA_FIRST), CRA_SELECTED));
  return reinterpret_cast<MPARAM>(r) == static_cast<MPARAM>(-1) ? nullptr : r;
}

// Changes the buffer only; the caller has to invalidate the record before the new text is seen.
// strncpy leaves no terminator when the text fills the space, hence the last line.
void SetText(_MAINTITEM* r, const String& t) {
  std::strncpy(r->text, t.c_str(), sizeof r->text - 1);
  r->text[sizeof r->text - 1] = '\0';
}

// Appends a record as the last child of parent, or as a root when parent is null. Nothing is
// painted here, so a long list can be added before one Redraw or Sort. Gives nullptr when the
// container cannot allocate the record.
_MAINTITEM* Add(_MAINTITEM* parent, LONG type, LONG item, LONG deleted, const String& text) {
  auto* r = reinterpret_cast<_MAINTITEM*>(WinSendMsg(Tree(), CM_ALLOCRECORD, sizeof(_MAINTITEM) - sizeof(RECORDCORE), 1));
  if (!r) return nullptr;
  r->sType = type;
  r->hItem = item;
  r->bDeteled = deleted;
  SetText(r, text);
  r->core.pszTree = r->core.pszIcon = r->core.pszText = r->text;
  RECORDINSERT ri;
  ri.pRecordOrder = reinterpret_cast<RECORDCORE*>(CMA_END);
  ri.pRecordParent = parent ? &parent->core : nullptr;
  ri.fInvalidateRecord = FALSE;
  WinSendMsg(Tree(), CM_INSERTRECORD, reinterpret_cast<MPARAM>(&r->core), reinterpret_cast<MPARAM>(&ri));
  return r;
}
// CMA_FREE releases the record's memory as well: r is dangling afterwards, so anything needed from
// it, such as its next sibling, is fetched first.
void Remove(_MAINTITEM* r) {
  RECORDCORE* one[1] = {&r->core};
  WinSendMsg(Tree(), CM_REMOVERECORD, reinterpret_cast<MPARAM>(one), MPFROM2SHORT(1, CMA_FREE | CMA_INVALIDATE));
}
void Redraw(_MAINTITEM* r = nullptr) {
  if (r) {
    RECORDCORE* one[1] = {&r->core};
    WinSendMsg(Tree(), CM_INVALIDATERECORD, reinterpret_cast<MPARAM>(one), MPFROM2SHORT(1, CMA_TEXTCHANGED));
  } else {
    WinSendMsg(Tree(), CM_INVALIDATERECORD, 0, MPFROM2SHORT(0, CMA_TEXTCHANGED));
  }
}
void Sort() { WinSendMsg(Tree(), CM_SORTRECORD, reinterpret_cast<MPARAM>(&DLG_Set1CNSort), 0); }
void Expand(_MAINTITEM* r) { WinSendMsg(Tree(), CM_EXPANDTREE, reinterpret_cast<MPARAM>(&r->core), 0); }
// The item just below a root that r is or belongs to.
_MAINTITEM* TopItem(_MAINTITEM* r) {
  while (r) {
    _MAINTITEM* p = ParentOf(r);
    // The wanted item is the record whose parent is a root. From a split, p is its transaction and
    // has a parent, so the climb goes on; from the transaction, p is the root and r is returned.
    // Starting on a root gives nullptr.
    if (!p || !ParentOf(p)) return p ? r : nullptr;
    r = p;
  }
  return nullptr;
}

void Failure(std::int32_t text, ULONG help) { SettingsMessage(SText(text), MB_OK | MB_ERROR, help); }

// ---- Reading the lists ----

void ReadList(_MAINTITEM* root) {
  // The first item read takes over the placeholder and the others are added behind it. An empty
  // list therefore keeps its placeholder with hItem 0, and is read again at the next expansion.
  _MAINTITEM* placeholder = FirstChild(root);
  bool first = true;
  auto put = [&](LONG item, LONG deleted, const String& text) -> _MAINTITEM* {
    if (first && placeholder) {
      first = false;
      placeholder->sType = root->sType;
      placeholder->hItem = item;
      placeholder->bDeteled = deleted;
      SetText(placeholder, text);
      return placeholder;
    }
    first = false;
    return Add(root, root->sType, item, deleted, text);
  };
  ProfileHandle cache;
  // started and keys carry the position of the walk from call to call; started at 0 begins it.
  short started = 0, deleted = 0;
  String keys;
  switch (root->sType) {
    case kCodes:
    case kClasses: {
      std::int32_t h = 0;
      String name;
      auto walk = root->sType == kCodes ? CodesList : ClassesList;
      while (walk(cache.cache(), Card(), &h, &name, &deleted, &started, &keys) == 0) put(h, deleted, name);
      break;
    }
    case kMems: {
      _MEMORIZED mem;
      while (MemsList(cache.cache(), Card(), &mem, &started, &keys) == 0) {
        // The list also yields split lines; they are skipped here and added under their
        // transaction by the inner walk.
        if (mem.hParent > 0) continue;
        _MAINTITEM* top = put(mem.handle, mem.bDeleted, GuiStrTrim(mem.szMem));
        _MEMORIZED split;
        // The inner walk needs its own position, or it would disturb the outer one.
        short s = 0;
        String sk;
        while (MemsListSplits(cache.cache(), Card(), mem.handle, &split, &s, &sk) == 0)
          if (split.handle != mem.handle && top) Add(top, kMems, split.handle, split.bDeleted, GuiStrTrim(split.szMem));
      }
      break;
    }
    case kPosts: {
      _POST post;
      while (PostsList(cache.cache(), Card(), &post, &deleted, &started, &keys) == 0)
        put(post.hPost, deleted, GuiStrTrim(post.szPost));
      break;
    }
    case kDesigns: {
      _DESIGN design;
      while (DesignsList(cache.cache(), Card(), &design, &deleted, &started, &keys) == 0)
        put(design.hDesign, deleted, GuiStrTrim(design.szDesign));
      break;
    }
    default: break;
  }
  Redraw();
  cache.Close();
  Sort();
}

// Fills a root the first time it is opened. Later calls find a first child with a handle and
// return, so both the tree's notification and direct calls may come here without doubling the
// list.
void DLG_Set1CNExpand(_MAINTITEM* r) {
  if (!r || ParentOf(r)) return;  // only a root's list is read
  _MAINTITEM* c = FirstChild(r);
  if (!c || c->hItem >= 1) return;
  ReadList(r);
}

// ---- The buttons and fields by the record ----

struct Switch {
  USHORT label, field;
};
// The index is shared with want in DLG_Set1CNEmphasis: 0 number, 1 description, 2 amount, 3
// category, 4 class, 5 memo.
constexpr Switch kFields[6] = {{kNumberLabel, kNumber}, {kDescLabel, kDesc}, {kAmountLabel, kAmount},
                               {kCatLabel, kCat},       {kClassLabel, kClass}, {kMemoLabel, kMemo}};

// Switches all four buttons off and then on again as the record allows. A stored, unmarked code
// with text in the number field gets Delete, Change and Save; a root gets Save at most; a null
// record leaves all four off and the fields as they were.
void DLG_Set1CNEmphasis(_MAINTITEM* r) {
  for (USHORT id : {kDelete, kUndelete, kChange, kSave}) Enable(id, false);
  if (!r) return;
  if (r->hItem > 0) Enable(kDelete, true);
  if (r->bDeteled == 1) Enable(kUndelete, true);
  // This is the field that holds the item's name for its type; while it is blank, neither Change
  // nor Save is enabled here.
  const USHORT key = r->sType == kCodes ? kNumber : r->sType == kClasses ? kClass : kDesc;
  const bool hasText = !GuiStrTrim(Field(key)).IsEmpty();
  bool want[6] = {};
  switch (r->sType) {
    case kCodes: want[0] = true; break;
    case kMems: for (bool& w : want) w = true; break;
    case kClasses: want[4] = true; break;
    default: want[1] = true; break;
  }
  for (int i = 0; i < 6; ++i) {
    // The label's state stands for its field too, as both are switched together; pairs already in
    // the wanted state are left alone.
    if (Enabled(kFields[i].label) == want[i]) continue;
    Enable(kFields[i].label, want[i]);
    Enable(kFields[i].field, want[i]);
    if (kFields[i].label == kMemoLabel) Enable(kTax, want[i]);
  }
  if (r->hItem > 0) Enable(kChange, hasText);
  if (r->sType < kPosts) Enable(kSave, hasText);
}

void DLG_Set1EF_DescChange() {
  if (!Enabled(kChange)) DLG_Set1CNEmphasis(Selected());
  _MAINTITEM* r = Selected();
  if (!Enabled(kSave) && (!r || r->sType < kPosts)) Enable(kSave, true);
}

// Selects the category box's item of a handle (from the top or from the bottom).
void SelectCategory(LONG handle, bool fromBottom) {
  // Category and account handles are numbered apart but share this box, so one number can occur
  // twice. The search direction decides which is met first. With no match the selection stays.
  _WINDOW* box = Ctl(kCat);
  const LONG n = box->ItemCount();
  for (LONG k = 0; k < n; ++k) {
    const LONG i = fromBottom ? n - 1 - k : k;
    if (box->GetItemHandle(i) == handle) {
      box->Select(i);
      return;
    }
  }
}

// Whether the memorized transaction's amount reads as typed (else said, and nothing written).
bool AmountAccepted() { return AmountTypedAccepted(Page(), WinWindowFromID(Page(), kAmount), Field(kAmount)); }

void DLG_Set1CNEnter(_MAINTITEM* r) {
  if (!r) return;
  // Cleared before the handle is looked at, so Enter on a root or placeholder gives empty entry
  // fields for a new item.
  for (USHORT id : {kNumber, kDesc, kAmount, kClass, kMemo}) SetField(id, "");
  Ctl(kCat)->Select(0);
  if (r->hItem <= 0) return;
  ProfileHandle cache;
  String name;
  short deleted = 0;
  switch (r->sType) {
    case kCodes:
      if (CodeRead(cache.cache(), Card(), r->hItem, &name, &deleted) == 0) SetField(kNumber, name);
      break;
    case kClasses:
      if (ClassRead(cache.cache(), Card(), r->hItem, &name, &deleted) == 0) SetField(kClass, name);
      break;
    case kPosts: {
      _POST post;
      post.hPost = r->hItem;
      if (PostRead(cache.cache(), Card(), &post, &deleted) == 0) SetField(kDesc, post.szPost);
      break;
    }
    case kDesigns: {
      _DESIGN design;
      design.hDesign = r->hItem;
      if (DesignRead(cache.cache(), Card(), &design, &deleted) == 0) SetField(kDesc, GuiStrTrim(design.szDesign));
      break;
    }
    case kMems: {
      _MEMORIZED mem;
      mem.handle = r->hItem;
      if (MemRead(cache.cache(), Card(), &mem) != 0) break;
      if (mem.hCode >= 1 && CodeRead(cache.cache(), Card(), mem.hCode, &name, &deleted) == 0) SetField(kNumber, name);
      else if (mem.hCode < 1 && mem.lCheq > 0) SetField(kNumber, GuiStr(mem.lCheq));
      SetField(kDesc, GuiStrTrim(mem.szMem));
      SetField(kAmount, ScaledToDollar(mem.iAmount, kAmountSigned));
      // With hCat 7 and hLinkAcct 3 the box first goes to category 7, and the next line then moves
      // it to account 3.
      if (mem.hCat > 0) SelectCategory(mem.hCat, false);
      if (mem.hLinkAcct > 0) SelectCategory(mem.hLinkAcct, true);  // the account wins
      if (mem.hClass > 0 && ClassRead(cache.cache(), Card(), mem.hClass, &name, &deleted) == 0) SetField(kClass, name);
      SetField(kMemo, GuiStrTrim(mem.szMemo));
      WinCheckButton(Page(), kTax, mem.bTax ? 1 : 0);
      break;
    }
    default: break;
  }
}

// ---- Writing ----

// A code or class of the name, written first when there is none (0 when that fails).
std::int32_t HandleOfName(ProfileCache* cache, bool code, const String& text) {
  // Blank text means no code or class and writes nothing. A name written here is not added to the
  // tree, so a new code or class appears there after its list is read again.
  const String name = GuiStrTrim(text);
  if (name.IsEmpty()) return 0;
  std::int32_t h = 0;
  short deleted = 0;
  if ((code ? CodeGetFromName : ClassGetFromName)(cache, Card(), &h, name, &deleted) == 0) return h;
  // Reset because the lookup was given its address; handle 0 makes the write create an entry and
  // return its handle in h.
  h = 0;
  if ((code ? CodeWrite : ClassWrite)(cache, Card(), &h, name) != 0) return 0;
  return h;
}

// The memorized transaction's fields from the form; keepCategory: Change leaves what the box
// does not name as it was read.
void MemFromForm(ProfileCache* cache, _MEMORIZED* mem, bool keepCategory) {
  mem->hCode = HandleOfName(cache, true, Field(kNumber));
  mem->szMem = GuiStrTrim(Field(kDesc));
  mem->iAmount = DollarToScaled(Field(kAmount));
  _WINDOW* box = Ctl(kCat);
  const SHORT i = box->Selection();
  if (i == LIT_NONE) {
    mem->hCat = 0;
    mem->hLinkAcct = 0;
  } else if (box->GetItemText(i).str().rfind('[', 0) == 0) {
    mem->hLinkAcct = static_cast<short>(box->GetItemHandle(i));
    // A new record names one of the two; a changed one keeps its category beside the account.
    if (!keepCategory) mem->hCat = 0;
  } else {
    mem->hCat = box->GetItemHandle(i);
    if (!keepCategory) mem->hLinkAcct = 0;
  }
  mem->hClass = HandleOfName(cache, false, Field(kClass));
  mem->szMemo = GuiStrTrim(Field(kMemo));
  mem->bTax = static_cast<short>(WinQueryButtonCheckstate(Page(), kTax));
}

// Adds a new item of the selected record's type. The selection decides where: a root or its
// placeholder gives a top item, a code or class a sibling, a memorized transaction or one of its
// splits a further split.
void DLG_Set1PB_SaveClick() {
  _MAINTITEM* r = Selected();
  if (!r) return;
  const LONG type = r->sType;
  _MAINTITEM* parent = nullptr;
  std::int32_t hParent = 0;
  if (r->hItem == 0) {
    parent = ParentOf(r) ? ParentOf(r) : r;  // a placeholder stands for its root
    Expand(parent);
    // The list must be read before anything is added: a new item under an unread root would make
    // DLG_Set1CNExpand take the list as read and leave out the rest. Reading may turn r itself
    // into a stored item, so r is not used from here on.
    DLG_Set1CNExpand(parent);
  } else if (type == kCodes || type == kClasses) {
    parent = ParentOf(r);
  } else if (type == kMems) {
    parent = TopItem(r);
    // Selecting split 15 of transaction 12 gives hParent 12, so the new split does not hang under
    // another split.
    hParent = parent ? parent->hItem : 0;
  }
  if (!parent || type >= kPosts) return;
  ProfileHandle cache;
  const String name = GuiStrTrim(Field(type == kCodes ? kNumber : type == kClasses ? kClass : kDesc));
  std::int32_t h = 0;
  short deleted = 0;
  bool exists = false;
  if (type == kCodes) exists = CodeGetFromName(cache.cache(), Card(), &h, name, &deleted) == 0 && h >= 1;
  else if (type == kClasses) exists = ClassGetFromName(cache.cache(), Card(), &h, name, &deleted) == 0 && h >= 1;
  else {
    _MEMORIZED probe;
    probe.szMem = name;
    exists = MemGetFromName(cache.cache(), Card(), &probe) == 0 && probe.handle >= 1;
  }
  if (exists) {
    cache.Close();
    SettingsMessage(SText(188), MB_OK | MB_ERROR, 0);
    return;
  }
  std::int32_t created = 0;
  if (type == kCodes || type == kClasses) {
    if ((type == kCodes ? CodeWrite : ClassWrite)(cache.cache(), Card(), &created, name) != 0) created = 0;
  } else {
    if (!AmountAccepted()) return;
    _MEMORIZED mem;
    MemFromForm(cache.cache(), &mem, false);
    // Set after the form is read, as the form knows neither the parent nor the handle; handle 0
    // asks for a new record, whose handle the write puts back in mem.
    mem.hParent = hParent;
    mem.handle = 0;
    mem.lCheq = 0;
    if (MemWrite(cache.cache(), Card(), &mem) == 0) created = mem.handle;
  }
  cache.Close();
  if (created <= 0) {
    Failure(190, 5009);
    return;
  }
  Add(parent, type, created, 0, name);
  _MAINTITEM* first = FirstChild(parent);
  // Add put the new item last, so a leftover placeholder is still first here; Sort could move it
  // away, so it is removed before that.
  if (first && first->hItem == 0) Remove(first);
  Sort();
}

void DLG_Set1PB_ChangeClick() {
  _MAINTITEM* r = Selected();
  if (!r) return;
  const LONG type = r->sType;
  const String name = GuiStrTrim(Field(type == kCodes ? kNumber : type == kClasses ? kClass : kDesc));
  ProfileHandle cache;
  bool done = false;
  // A handle that is already set makes the write rename that item instead of creating one.
  std::int32_t h = r->hItem;
  short deleted = 0;
  switch (type) {
    case kCodes:
    case kClasses:
      done = (type == kCodes ? CodeWrite : ClassWrite)(cache.cache(), Card(), &h, name) == 0;
      if (done) M().bLedgerReload = 1;
      break;
    case kMems: {
      if (!AmountAccepted()) return;
      _MEMORIZED mem;
      mem.handle = r->hItem;
      // Read first so that what MemFromForm does not set, such as hParent and lCheq, is written
      // back unchanged.
      if (MemRead(cache.cache(), Card(), &mem) == 0) {
        MemFromForm(cache.cache(), &mem, true);
        done = MemWrite(cache.cache(), Card(), &mem) == 0;
      }
      break;
    }
    case kPosts: {
      _POST post;
      post.hPost = r->hItem;
      if (PostRead(cache.cache(), Card(), &post, &deleted) == 0) {
        post.szPost = name;
        done = PostWrite(cache.cache(), Card(), &post) == 0;
      }
      break;
    }
    case kDesigns: {
      _DESIGN design;
      design.hDesign = r->hItem;
      if (DesignRead(cache.cache(), Card(), &design, &deleted) == 0) {
        design.szDesign = name;
        done = DesignWrite(cache.cache(), Card(), &design) == 0;
      }
      break;
    }
    default: break;
  }
  cache.Close();
  if (!done) {
    Failure(190, 5009);
    return;
  }
  SetText(r, name);
  Redraw();
  Sort();
}

// Deletes in two steps: the first click marks the item, and a click on a marked item removes it
// from the store and the tree.
void DLG_Set1PB_DeleteClick() {
  _MAINTITEM* r = Selected();
  if (!r) return;
  const short remove = r->bDeteled == 1 ? 1 : 0;
  ProfileHandle cache;
  bool done = false;
  switch (r->sType) {
    case kCodes:
    case kClasses:
    case kPosts:
      // The transactions first: an item is removed only once nothing refers to it.
      if (ItemUpdateRecords(r->hItem, static_cast<short>(r->sType), remove) == 0) {
        const auto del = r->sType == kCodes ? CodeDelete : r->sType == kClasses ? ClassDelete : PostDelete;
        done = del(cache.cache(), Card(), r->hItem, remove) == 0;
        if (done) M().bLedgerReload = 1;
      }
      break;
    case kMems: {
      done = true;
      for (_MAINTITEM* c = FirstChild(r); c && done;) {
        _MAINTITEM* next = NextSibling(c);
        done = MemDelete(cache.cache(), Card(), c->hItem, remove) == 0;
        if (done && remove) Remove(c);
        else if (done) c->bDeteled = 1;
        c = next;
      }
      // The transaction goes last and only when all its splits went, so no split is left without
      // its parent.
      if (done) done = MemDelete(cache.cache(), Card(), r->hItem, remove) == 0;
      break;
    }
    case kDesigns:
      done = DesignDelete(cache.cache(), Card(), r->hItem, remove ? kDesignRemove : kDesignMark) == 0;
      break;
    default: break;
  }
  cache.Close();
  if (!done) {
    Failure(186, 5009);
    return;
  }
  if (remove) {
    Remove(r);
    // The buttons were set for the removed record; they are set again for whatever is selected
    // now, possibly nothing.
    DLG_Set1CNEmphasis(Selected());
  } else {
    r->bDeteled = 1;
    Redraw(r);
    Enable(kUndelete, true);
  }
}

void DLG_Set1PB_UndeleteClick() {
  _MAINTITEM* r = Selected();
  if (!r) return;
  ProfileHandle cache;
  bool done = false;
  String name;
  short deleted = 0;
  std::int32_t h = r->hItem;
  switch (r->sType) {
    case kCodes:
      // Writing an item back under its own handle clears its deletion mark; the other types are
      // restored the same way.
      done = CodeRead(cache.cache(), Card(), h, &name, &deleted) == 0 && CodeWrite(cache.cache(), Card(), &h, name) == 0;
      break;
    case kClasses:
      done = ClassRead(cache.cache(), Card(), h, &name, &deleted) == 0 && ClassWrite(cache.cache(), Card(), &h, name) == 0;
      break;
    case kPosts: {
      _POST post;
      post.hPost = h;
      done = PostRead(cache.cache(), Card(), &post, &deleted) == 0 && PostWrite(cache.cache(), Card(), &post) == 0;
      break;
    }
    case kDesigns: {
      _DESIGN design;
      design.hDesign = h;
      done = DesignRead(cache.cache(), Card(), &design, &deleted) == 0 && DesignWrite(cache.cache(), Card(), &design) == 0;
      break;
    }
    case kMems: {
      _MEMORIZED mem;
      mem.handle = h;
      done = MemRead(cache.cache(), Card(), &mem) == 0 && MemWrite(cache.cache(), Card(), &mem) == 0;
      _MEMORIZED split;
      short s = 0;
      String sk;
      // The splits are collected before any is written, so the walk is over when the writes change
      // what it goes through.
      std::vector<_MEMORIZED> splits;
      while (done && MemsListSplits(cache.cache(), Card(), h, &split, &s, &sk) == 0) splits.push_back(split);
      for (_MEMORIZED& one : splits)
        if (done && one.handle != h) done = MemWrite(cache.cache(), Card(), &one) == 0;
      break;
    }
    default: break;
  }
  if (done && r->sType != kMems && r->sType != kDesigns) M().bLedgerReload = 1;
  cache.Close();
  if (!done) {
    Failure(186, 5009);
    return;
  }
  r->bDeteled = 0;
  // The stored splits were restored with their transaction, so their records lose the mark too.
  for (_MAINTITEM* c = FirstChild(r); c; c = NextSibling(c)) c->bDeteled = 0;
  Redraw(r);
  Enable(kUndelete, false);
}

constexpr ULONG kCategoriesTimer = 1;

// The button rests for the 3 seconds the category editor takes to come up. The pause runs on
// a timer: slept away on the window thread it would stop every window of the process.
void DLG_Set1PB_CategoriesClick() {
  // The title identifies a category editor that is already open, in which case no second one is
  // started.
  const String title = "QD [" + SText(57) + " - " + SText(149) + "]";
  if (GetHWND(title)) return;
  Enable(kCategories, false);
  GuiRunProgram("qdheadings.exe", GuiStr(Card()), 2);
  WinStartTimer(GuiAppInfo(), Page(), kCategoriesTimer, 3000);
}

// Draws the text of one record: black for roots and placeholders, blue for items, light grey for
// marked ones, and white or light grey on a grey bar when selected. Other parts are refused with
// FALSE and left to the container.
BOOL DLG_Set1CNDraw(MPARAM mp2) {
  auto* oi = reinterpret_cast<CNROWNERITEM*>(mp2);
  if (!oi || oi->idItem != static_cast<LONG>(CMA_TEXT) || !oi->cnr.pRecord) return FALSE;
  const auto* r = reinterpret_cast<const _MAINTITEM*>(oi->cnr.pRecord);
  // Puts the presentation space in RGB mode, so the hexadecimal values below are colours and not
  // palette indexes; the reset at the end gives the container its default table back.
  GpiCreateLogColorTable(oi->hps, 0, LCOLF_RGB, 0, 0, nullptr);
  LONG colour = r->hItem == 0 ? 0x000000 : r->bDeteled != 0 ? 0xCCCCCC : 0x0000FF;
  const bool selected = (r->core.flRecordAttr & CRA_SELECTED) != 0;
  if (selected) {
    WinFillRect(oi->hps, &oi->rclItem, 0x808080);
    colour = r->bDeteled != 0 ? 0xCCCCCC : 0xFFFFFF;
  } else {
    WinFillRect(oi->hps, &oi->rclItem, 0xFFFFFF);
  }
  GpiSetColor(oi->hps, colour);
  const POINTL at{oi->rclItem.xLeft, oi->rclItem.yBottom + 3};
  GpiCharStringAt(oi->hps, &at, static_cast<LONG>(std::strlen(r->text)), r->text);
  GpiCreateLogColorTable(oi->hps, LCOL_RESET, 0, 0, 0, nullptr);
  return TRUE;
}

void DLG_Set1Create(HWND hwnd) {
  GuiSetFont(&M().DLG_Set1, GuiGetFont(&M().FSet));
  String used("");
  auto label = [&](USHORT id, std::int32_t n, const char* tail = "") {
    WinSetDlgItemText(hwnd, id, (TildeIt(n, &used) + String(tail)).c_str());
  };
  label(kSave, 64);
  label(kDelete, 63);
  label(kChange, 60);
  label(kCategories, 149, "...");
  label(kUndelete, 445);
  label(kRefresh, 76);
  label(kTax, 925);
  WinSetDlgItemText(hwnd, kGroup, SText(145).c_str());
  WinSetDlgItemText(hwnd, kNumberLabel, (SText(141) + ":").c_str());
  WinSetDlgItemText(hwnd, kDescLabel, SText(292).c_str());
  WinSetDlgItemText(hwnd, kAmountLabel, SText(372).c_str());
  WinSetDlgItemText(hwnd, kCatLabel, SText(110).c_str());
  WinSetDlgItemText(hwnd, kClassLabel, SText(114).c_str());
  WinSetDlgItemText(hwnd, kMemoLabel, SText(115).c_str());
  // The focus handling in DLG_Set1Proc selects 0 to 32, which covers these fields in full.
  for (USHORT id : {kNumber, kDesc, kAmount, kClass}) WinSendDlgItemMsg(hwnd, id, EM_SETTEXTLIMIT, 32, 0);
  WinSendDlgItemMsg(hwnd, kMemo, EM_SETTEXTLIMIT, 25, 0);
  CNRINFO info;
  // CA_OWNERDRAW is what makes the container send WM_DRAWITEM, which DLG_Set1CNDraw answers.
  info.flWindowAttr = CV_TREE | CV_TEXT | CA_OWNERDRAW | CA_TREELINE;
  WinSendMsg(WinWindowFromID(hwnd, kTree), CM_SETCNRINFO, reinterpret_cast<MPARAM>(&info), CMA_FLWINDOWATTR);
}

}  // namespace

// Compares bytes, so capitals come before small letters. The result is brought to -1, 0 or 1
// because strcmp may return any int, which a cast to SHORT could turn into 0 or the other sign.
SHORT DLG_Set1CNSort(RECORDCORE* first, RECORDCORE* second, void*) {
  const int c = std::strcmp(reinterpret_cast<const _MAINTITEM*>(first)->text,
                            reinterpret_cast<const _MAINTITEM*>(second)->text);
  return static_cast<SHORT>(c < 0 ? -1 : c > 0 ? 1 : 0);
}

// Goes through the container, so CN_EMPHASIS follows and sets the buttons and fields as a click
// would.
void Select(_MAINTITEM* r) {
  WinSendMsg(Tree(), CM_SETRECORDEMPHASIS, reinterpret_cast<MPARAM>(&r->core), MPFROM2SHORT(TRUE, CRA_SELECTED));
}

// Opened from the memorized-splits question (its Edit... button): the memorized transaction
// it asks about is shown selected, with its split lines open.
void ShowAskedAbout() {
  const HWND question = MemSplitsQuestion();
  if (!question) return;
  char text[16] = {};
  WinQueryDlgItemText(question, kMemSplitsHandleField, sizeof text, text);
  const LONG wanted = GuiVal(String(text)).ToLong();
  // Sorting has put the roots in the order of their text, so the root is found by its type and not
  // by its position.
  _MAINTITEM* root = FirstTop();
  while (root && root->sType != kMems) root = NextSibling(root);
  if (!root) return;
  Select(root);
  Expand(root);
  DLG_Set1CNExpand(root);
  for (_MAINTITEM* c = FirstChild(root); c; c = NextSibling(c))
    if (c->hItem == wanted) {
      Select(c);
      Expand(c);
      return;
    }
}

void DLG_Set1Fill(HWND) {
  // Frees every record, so pointers kept from before a Refresh are invalid from here on.
  WinSendMsg(Tree(), CM_REMOVERECORD, 0, MPFROM2SHORT(0, CMA_FREE | CMA_INVALIDATE));
  Ctl(kCat)->DeleteAll();
  for (LONG type = kCodes; type <= kDesigns; ++type) {
    _MAINTITEM* root = Add(nullptr, type, 0, 0, kRootText[type]);
    // The placeholder gives the root a child, without which it could not be expanded and its list
    // would not be read.
    if (root) Add(root, type, 0, 0, SText(343));
  }
  Redraw();
  Sort();
  _WINDOW* box = Ctl(kCat);
  ProfileHandle cache;
  _CATEGORY cat;
  short deleted = 0, started = 0;
  String keys;
  while (CategoriesList(cache.cache(), Card(), &cat, 1, &deleted, &started, &keys) == 0) {
    if (deleted) continue;
    const SHORT i = box->InsertItem(cat.szCat + String(cat.sCatType == 1 ? " +" : " -"), LIT_SORTASCENDING);
    if (i >= 0) box->SetItemHandle(i, cat.hCat);
  }
  // Inserted at position 0 after the sorted categories, because DLG_Set1CNEnter selects item 0 to
  // mean no category. Its handle 0 is stored as none.
  const SHORT none = box->InsertItem("(" + SText(343) + ")", 0);
  if (none >= 0) box->SetItemHandle(none, 0);
  AccountsReadList(box, Card(), 1);
  cache.Close();
  ShowAskedAbout();
}

MRESULT DLG_Set1Proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_HELP) {
    SettingsHelp(1083);
    return 0;
  }
  switch (msg) {
    case GUI_CREATE:
      DLG_Set1Create(hwnd);
      DLG_Set1Fill(hwnd);
      return 0;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case kSave: DLG_Set1PB_SaveClick(); break;
        case kChange: DLG_Set1PB_ChangeClick(); break;
        case kDelete: DLG_Set1PB_DeleteClick(); break;
        case kUndelete: DLG_Set1PB_UndeleteClick(); break;
        case kCategories: DLG_Set1PB_CategoriesClick(); break;
        case kRefresh: DLG_Set1Fill(hwnd); break;
        default: break;
      }
      return 0;
    case WM_CONTROL: {
      const USHORT id = SHORT1FROMMP(mp1), code = SHORT2FROMMP(mp1);
      if (id == kTree) {
        if (code == CN_EMPHASIS) {
          const auto* n = reinterpret_cast<const NOTIFYRECORDEMPHASIS*>(mp2);
          // Emphasis also changes for the cursor and other states; notifications without
          // CRA_SELECTED are ignored.
          if (n && (n->fEmphasisMask & CRA_SELECTED)) DLG_Set1CNEmphasis(reinterpret_cast<_MAINTITEM*>(n->pRecord));
        } else if (code == CN_ENTER) {
          const auto* n = reinterpret_cast<const NOTIFYRECORDENTER*>(mp2);
          if (n && n->pRecord) DLG_Set1CNEnter(reinterpret_cast<_MAINTITEM*>(n->pRecord));
        } else if (code == CN_EXPANDTREE) {
          // For this code mp2 is the record itself, not a structure holding it.
          DLG_Set1CNExpand(reinterpret_cast<_MAINTITEM*>(mp2));
        } else if (code == CN_HELP) {
          SettingsHelp(1083);
        }
        return 0;
      }
      if ((id == kNumber || id == kClass) && code == EN_CHANGE) DLG_Set1CNEmphasis(Selected());
      else if (id == kDesc && code == EN_CHANGE) DLG_Set1EF_DescChange();
      else if ((id == kNumber || id == kDesc || id == kAmount || id == kClass || id == kMemo) && code == EN_SETFOCUS)
        Ctl(id)->SetSelection(0, 32);
      else if (id == kAmount && code == EN_KILLFOCUS && AmountTypedReads(Field(kAmount)))
        SetField(kAmount, ScaledToDollar(DollarToScaled(Field(kAmount)), kAmountSigned));
      return 0;
    }
    case WM_DRAWITEM:
      if (SHORT1FROMMP(mp1) == kTree) return static_cast<MRESULT>(DLG_Set1CNDraw(mp2));
      break;
    case WM_TIMER:
      if (static_cast<ULONG>(mp1) == kCategoriesTimer) {
        // Timers repeat until stopped, so this one is ended at its first tick.
        WinStopTimer(GuiAppInfo(), hwnd, kCategoriesTimer);
        Enable(kCategories, true);
        return 0;
      }
      break;
    case WM_CLOSE: return 0;
    default: break;
  }
  return GuiDefFrameProc(hwnd, msg, mp1, mp2);
}

void SettingsRegisterListPage(HMODULE module) { WinRegisterDlgTemplate(module, kTemplate); }

void SettingsRegisterPages(HMODULE module) {
  void SettingsRegisterChequePage(HMODULE);
  void SettingsRegisterFeesPage(HMODULE);
  SettingsRegisterListPage(module);
  SettingsRegisterChequePage(module);
  SettingsRegisterFeesPage(module);
}
