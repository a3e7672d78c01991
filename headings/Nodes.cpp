// The category nodes of the two trees, through the container's messages; the names of the
// scratch profile's applications; the Status list.
#include <algorithm>
#include <cstring>

#include "headings/Headings.h"

namespace {

// The identifiers are matched to the members of SideIds by position alone, so a button added to
// that type needs its place here and in kExpense at once.
const SideIds kIncome{kIncomeTree, kIncomeChange, kIncomeAppend, kIncomeInsert, kIncomeDelete, kIncomeRefresh,
                      kIncomeTax, kIncomePromote, kIncomeSwap, kIncomeDemote, kIncomePickUp, kIncomeDrop, kIncomeMerge};
const SideIds kExpense{kExpenseTree, kExpenseChange, kExpenseAppend, kExpenseInsert, kExpenseDelete, kExpenseRefresh,
                       kExpenseTax, kExpensePromote, kExpenseSwap, kExpenseDemote, kExpensePickUp, kExpenseDrop,
                       kExpenseMerge};

// A text into a node's buffer, cut on a whole character.
void Copy(char (&out)[kNodeText], const String& text) {
  // At most kNodeText - 1 bytes are taken, which leaves room for the end mark. A text that fits is
  // copied whole. A longer one may be cut inside a UTF-8 character: if a three-byte character
  // starts at kNodeText - 2, n first points at its second byte, steps back one, and the whole
  // character is left out.
  std::size_t n = std::min<std::size_t>(text.str().size(), kNodeText - 1);
  while (n > 0 && n < text.str().size() && (static_cast<unsigned char>(text.str()[n]) & 0xC0) == 0x80) --n;
  std::memcpy(out, text.c_str(), n);
  out[n] = '\0';
}

_CATNODE* AsNode(MRESULT r) {
  // The container answers 0 when there is no such record and -1 on an error. Both become null, so
  // callers have one case to test.
  if (r == 0 || r == static_cast<MRESULT>(-1)) return nullptr;
  // The container deals in RECORDCORE pointers, so this cast holds only while core is the first
  // member of _CATNODE.
  return reinterpret_cast<_CATNODE*>(r);
}

}  // namespace

// Anything but kSideExpense yields the income set, kSideBoth included, so work on both trees has
// to loop over the two sides.
const SideIds& IdsOf(short side) { return side == kSideExpense ? kExpense : kIncome; }
short OtherSide(short side) { return side == kSideExpense ? kSideIncome : kSideExpense; }

_WINDOW& TreeOf(short side) { return Frame1()[IdsOf(side).tree]; }

_CATNODE* NodeQuery(short side, const _CATNODE* base, USHORT how) {
  return AsNode(TreeOf(side).Send(CM_QUERYRECORD, reinterpret_cast<MPARAM>(base), MPFROM2SHORT(how, 0)));
}
_CATNODE* FirstChild(short side, const _CATNODE* n) { return NodeQuery(side, n, CMA_FIRSTCHILD); }
_CATNODE* NextSibling(short side, const _CATNODE* n) { return NodeQuery(side, n, CMA_NEXT); }
_CATNODE* PrevSibling(short side, const _CATNODE* n) { return NodeQuery(side, n, CMA_PREV); }
_CATNODE* ParentOf(short side, const _CATNODE* n) { return NodeQuery(side, n, CMA_PARENT); }
// CMA_FIRST needs no base record. Together with NextSibling it walks the top level, as tCatsFill
// does.
_CATNODE* FirstTop(short side) { return NodeQuery(side, nullptr, CMA_FIRST); }
// The trees are single-selection, so the first selected record is the only one; null when nothing
// is selected.
_CATNODE* Selected(short side) {
  return AsNode(TreeOf(side).Send(CM_QUERYRECORDEMPHASIS, static_cast<MPARAM>(CMA_FIRST), CRA_SELECTED));
}

// All the views' text pointers share the node's own buffer, so the text lives exactly as long as
// the record. A node already shown needs TreeRedraw afterwards.
void NodeSetText(_CATNODE* n, const String& text) {
  Copy(n->text, text);
  n->core.pszTree = n->core.pszIcon = n->core.pszText = n->core.pszName = n->text;
}
void NodeSetLong(_CATNODE* n, const String& text) {
  Copy(n->longText, text);
  n->longname = n->longText;
}
void NodeSetShort(_CATNODE* n, const String& text) {
  Copy(n->shortText, text);
  n->shortname = n->shortText;
}

_CATNODE* NodeMake(short side, const NodeValues& v) {
  // The message takes the bytes wanted beyond a RECORDCORE, not the full size. The container owns
  // the memory, and the node is in no tree until NodeInsert.
  auto* n = AsNode(TreeOf(side).Send(CM_ALLOCRECORD, sizeof(_CATNODE) - sizeof(RECORDCORE), 1));
  if (!n) return nullptr;
  NodeSetText(n, v.text);
  NodeSetLong(n, v.longname);
  NodeSetShort(n, v.longname);
  n->handle = static_cast<ULONG>(v.handle);
  n->type = static_cast<ULONG>(v.type);
  n->hParent = static_cast<ULONG>(v.hParent);
  n->icon = v.icon;
  // The icon number must be one that IconsRegister has registered under module 0.
  n->core.hptrMiniIcon = n->core.hptrIcon = WinLoadPointer(HWND_DESKTOP, 0, v.icon);
  n->core.hRecord = n->handle;
  return n;
}

void NodeInsert(short side, _CATNODE* node, _CATNODE* parent, bool draw) {
  RECORDINSERT ri;
  // The node goes last among its siblings; the order the user sees comes from TreeSort.
  ri.pRecordOrder = reinterpret_cast<RECORDCORE*>(CMA_END);
  ri.pRecordParent = parent ? &parent->core : nullptr;
  // A bulk fill passes false and paints once at the end with TreeRedraw.
  ri.fInvalidateRecord = draw ? TRUE : FALSE;
  TreeOf(side).Send(CM_INSERTRECORD, reinterpret_cast<MPARAM>(&node->core), reinterpret_cast<MPARAM>(&ri));
}

void NodeRemove(short side, _CATNODE* node) {
  // This comes before the record is freed, or CatsPicked would be left pointing at released
  // memory.
  if (Cats().CatsPicked == node) PickUpEnd();
  RECORDCORE* one[1] = {&node->core};
  // CMA_FREE releases the node itself, so the caller's pointer is dead after this.
  TreeOf(side).Send(CM_REMOVERECORD, reinterpret_cast<MPARAM>(one), MPFROM2SHORT(1, CMA_FREE | CMA_INVALIDATE));
}

void TreeRedraw(short side, _CATNODE* one) {
  if (one) {
    RECORDCORE* r[1] = {&one->core};
    TreeOf(side).Send(CM_INVALIDATERECORD, reinterpret_cast<MPARAM>(r), MPFROM2SHORT(1, CMA_TEXTCHANGED));
  } else {
    // A null array with a count of 0 means every record in the tree.
    TreeOf(side).Send(CM_INVALIDATERECORD, 0, MPFROM2SHORT(0, CMA_TEXTCHANGED));
  }
}

void TreeSort(short side) {
  static short ascending = 1;
  TreeOf(side).Send(CM_SORTRECORD, reinterpret_cast<MPARAM>(&ContainerSortCompare), reinterpret_cast<MPARAM>(&ascending));
}

// The reload clears a tree only after its start has ended any pick-up (CatsReload).
void TreeClear(short side) {
  // As in TreeRedraw, a count of 0 stands for all records; their memory goes too, so no node
  // pointer of this side may be kept across the call.
  TreeOf(side).Send(CM_REMOVERECORD, 0, MPFROM2SHORT(0, CMA_FREE | CMA_INVALIDATE));
}

// Top-level categories have parent 0 and so stand under "Cats.Tree.0".
String TreeApp(std::int32_t parent) { return String("Cats.Tree.") + GuiStr(parent); }
const char* NameApp(short type) { return type == kSideIncome ? "Cats.I" : "Cats.E"; }
// The handle is written in decimal; NodeValuesRead turns the key back into a number.
String Key(std::int32_t handle) { return GuiStr(handle); }

String SideMark(short side) { return String(side == kSideIncome ? " + : " : " - : "); }

void StatusLine(const String& line) {
  _WINDOW& list = Frame1()[kStatusList];
  const SHORT at = list.InsertItem(line);
  // A negative position means the line was not inserted, and the selection then stays where it
  // was.
  if (at >= 0) list.Select(at);
}
