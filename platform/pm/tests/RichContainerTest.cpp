// The container: typed columns of the details view sorted through the caller's compare
// function, the record count, tree walks and expansion, filtering, emphasis, in-place
// editing, removal, and the drag-over notification with the record under the pointer.
#include <gtest/gtest.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSplitter>
#include <QTreeView>
#include <QTreeWidget>
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/pm/pmgpi.h"
#include "platform/pm/pmpicture.h"
#include "platform/pm/pmrich.h"
#include "platform/pm/pmtest.h"
#include "platform/pm/pmwin.h"
#include "platform/prf/Prf.h"
#include "platform/testing/TempHome.h"

namespace {

// A record of the caller: the fixed part, then its own fields.
struct LINE {
  // The fixed part must stay the first member: the tests cast between RECORDCORE* and LINE* in
  // both directions, and that holds only while both start at the same address.
  RECORDCORE core;
  LONG number;
  char* payee;
  CDATE date;
  HPOINTER icon;
};

// What the owner was told, one entry for each WM_CONTROL message. The mask changes meaning with
// the code: the changed attributes for CN_EMPHASIS, the bytes wanted for CN_REALLOCPSZ, the key
// flag for CN_ENTER, and 0 for the rest. The record stays null for codes that OwnerProc does not
// unpack.
struct Notice {
  USHORT id, code;
  RECORDCORE* rec;
  ULONG mask;
};
// Filled by OwnerProc and emptied in SetUp. Tests empty it again before a step whose notices they
// want to count alone.
std::vector<Notice> g_notices;
// Returned for both CN_DRAGOVER and CN_DROP. SetUp puts it back to 0, so a test that needs an
// answer sets it before sending the drag message.
MRESULT g_dragAnswer = 0;
std::string g_realloc;  // storage the owner gives the edited text

// SetUp does not empty this, so a test clears it just before it grabs the window and then reads
// only the drawing of that grab.
std::vector<CNRDRAWITEMINFO> g_drawn;  // owner-drawn parts
ULONG g_drawnHandle = 0;
RECTL g_drawnRect{};  // the last part's rectangle

std::vector<std::pair<USHORT, USHORT>> g_keys;  // flags and character of each WM_CHAR the owner got

// The window procedure of the owner window. It turns the container's messages into the globals
// above, which the tests read after each WinSendMsg returns. Messages other than WM_DRAWITEM and
// WM_CONTROL end in WinDefWindowProc.
MRESULT OwnerProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // There is no return here: the key is noted and then goes on to the default handling below, like
  // any other message that is not WM_CONTROL.
  if (msg == WM_CHAR) g_keys.emplace_back(SHORT1FROMMP(mp1), SHORT1FROMMP(mp2));
  if (msg == WM_DRAWITEM) {
    auto* oi = static_cast<CNROWNERITEM*>(reinterpret_cast<OWNERITEM*>(mp2));
    g_drawn.push_back(oi->cnr);
    g_drawnHandle = oi->hItem;
    g_drawnRect = oi->rclItem;
    EXPECT_EQ(oi->idItem, static_cast<LONG>(CMA_TEXT));
    // Window coordinates grow upwards from the bottom left, so a proper rectangle has its top
    // above its bottom in value as well.
    EXPECT_GT(oi->rclItem.yTop, oi->rclItem.yBottom);
    // The white fill matters to the icon test: it wipes whatever lay inside the owner's rectangle,
    // so red pixels left in the picture must come from outside it.
    WinFillRect(oi->hps, &oi->rclItem, CLR_WHITE);
    // TRUE tells the container that the owner has drawn this part itself.
    return TRUE;
  }
  if (msg != WM_CONTROL) return WinDefWindowProc(h, msg, mp1, mp2);
  // For WM_CONTROL the low half of mp1 is the control's id and the high half the notification
  // code. What mp2 points to depends on that code, hence a cast of its own in each case below.
  Notice n{SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), nullptr, 0};
  switch (n.code) {
    case CN_EMPHASIS: {
      auto* e = reinterpret_cast<NOTIFYRECORDEMPHASIS*>(mp2);
      n.rec = e->pRecord;
      n.mask = e->fEmphasisMask;
      break;
    }
    case CN_EXPANDTREE:
    case CN_COLLAPSETREE:
      n.rec = reinterpret_cast<RECORDCORE*>(mp2);
      break;
    case CN_DRAGOVER:
    case CN_DROP:
      n.rec = reinterpret_cast<CNRDRAGINFO*>(mp2)->pRecord;
      // Recorded here and not at the end, because this case returns the prepared answer where the
      // common path returns 0.
      g_notices.push_back(n);
      return g_dragAnswer;
    case CN_REALLOCPSZ: {
      auto* ed = reinterpret_cast<CNREDITDATA*>(mp2);
      // The buffer is sized to the count the container asks for, then the text pointer is turned
      // to it. It has to be a global: the record goes on pointing into it after this call returns.
      // A second request reuses the same string, so it serves one edited record at a time.
      g_realloc.assign(ed->cbText, '\0');
      *ed->ppszText = g_realloc.data();
      n.rec = ed->pRecord;
      n.mask = ed->cbText;
      g_notices.push_back(n);
      // TRUE grants the request, so the container may copy the new text into the storage just
      // supplied.
      return TRUE;
    }
    case CN_ENDEDIT:
      n.rec = reinterpret_cast<CNREDITDATA*>(mp2)->pRecord;
      break;
    case CN_INITDRAG:
      n.rec = reinterpret_cast<CNRDRAGINIT*>(mp2)->pRecord;
      break;
    case CN_ENTER:
      n.rec = reinterpret_cast<NOTIFYRECORDENTER*>(mp2)->pRecord;
      n.mask = reinterpret_cast<NOTIFYRECORDENTER*>(mp2)->fKey;
      break;
    // Other codes, such as CN_BEGINEDIT, are still recorded below with a null record, so Count
    // finds them.
    default: break;
  }
  g_notices.push_back(n);
  return 0;
}

// Adds the result of each comparison as 0 or 1, giving the number of notices with this code since
// the list was last emptied.
int Count(USHORT code) {
  int k = 0;
  for (const Notice& n : g_notices) k += n.code == code;
  return k;
}

// Gives each test a fresh owner window and the means to fill a container under it. Records hold
// bare pointers to their texts, so the fixture owns those strings until the windows are gone.
class ContainerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_notices.clear();
    g_keys.clear();
    g_dragAnswer = 0;
    hab = WinInitialize(0);
    pmtest::EnableTestMode();
    ASSERT_TRUE(WinRegisterClass(hab, "CnrOwner", OwnerProc, 0, 0));
    owner = WinCreateWindow(HWND_DESKTOP, "CnrOwner", "Owner", WS_VISIBLE, 50, 50, 500, 400, 0, HWND_TOP, 1, nullptr, nullptr);
    ASSERT_NE(owner, 0u);
  }
  void TearDown() override {
    // The window goes first: its containers are its children and go with it, and their records
    // point at the strings freed on the next line.
    WinDestroyWindow(owner);
    for (char* s : texts) std::free(s);
  }

  // The container is both child and owned window of the test's owner, so its notifications arrive
  // in OwnerProc. The id 3011 is the one the tests pass to SendKey, which is why tests that make
  // several containers destroy one before making the next.
  HWND MakeContainer(ULONG style) {
    return WinCreateWindow(owner, WC_CONTAINER, "", WS_VISIBLE | style, 10, 10, 480, 380, owner, HWND_TOP, 3011, nullptr, nullptr);
  }
  // A single-selection container in the view and attributes given.
  HWND MakeViewed(ULONG windowAttr) {
    HWND cnr = MakeContainer(CCS_SINGLESEL);
    CNRINFO ci;
    ci.flWindowAttr = windowAttr;
    // The mask in the last parameter names the fields that count. Only the window attributes are
    // taken, so the other members of the structure need no values.
    WinSendMsg(cnr, CM_SETCNRINFO, reinterpret_cast<MPARAM>(&ci), CMA_FLWINDOWATTR);
    return cnr;
  }
  // Makes a heap copy that lives until TearDown. The vector may move its pointers as it grows, but
  // the strings themselves stay where they are, so pointers already stored in records remain good.
  char* Keep(const char* s) {
    texts.push_back(strdup(s));
    return texts.back();
  }
  // Allocates one record, fills it and inserts it at the end of its parent's children, or at the
  // end of the top level when no parent is given. The record belongs to the container; only its
  // text belongs to the fixture.
  LINE* Add(HWND cnr, LONG number, const char* payee, CDATE date, RECORDCORE* parent = nullptr) {
    // The size passed is only what LINE adds beyond the fixed part, since the container accounts
    // for RECORDCORE itself. Passing the whole of LINE would ask for the fixed part twice.
    auto* r = reinterpret_cast<LINE*>(WinSendMsg(cnr, CM_ALLOCRECORD, sizeof(LINE) - sizeof(RECORDCORE), 1));
    EXPECT_NE(r, nullptr);
    r->number = number;
    r->payee = Keep(payee);
    r->date = date;
    // Icon and tree text share one string with the payee field, so the same caption shows in each
    // of those views.
    r->core.pszIcon = r->payee;
    r->core.pszTree = r->payee;
    // Gives each record a handle that can be told from its number: number 7 gets 1007, which the
    // owner-draw test looks for.
    r->core.hRecord = static_cast<ULONG>(number) + 1000;
    RECORDINSERT ri;
    // The order field holds either a record to insert after or a small constant in place of a
    // pointer, hence the cast through an integer.
    ri.pRecordOrder = reinterpret_cast<RECORDCORE*>(static_cast<std::uintptr_t>(CMA_END));
    ri.pRecordParent = parent;
    ri.cRecordsInsert = 1;
    EXPECT_GT(WinSendMsg(cnr, CM_INSERTRECORD, reinterpret_cast<MPARAM>(r), reinterpret_cast<MPARAM>(&ri)), 0u);
    return r;
  }
  // The payees in the order the container walks them.
  static std::vector<std::string> Order(HWND cnr, bool itemOrder) {
    std::vector<std::string> out;
    auto* r = reinterpret_cast<LINE*>(WinSendMsg(cnr, CM_QUERYRECORD, 0, MPFROM2SHORT(CMA_FIRST, 0)));
    while (r) {
      out.push_back(r->payee);
      // Each step starts from the record just found and ends on null. With CMA_ITEMORDER the walk
      // goes down into children before the next sibling; without it the walk stays on the top
      // level.
      r = reinterpret_cast<LINE*>(WinSendMsg(cnr, CM_QUERYRECORD, reinterpret_cast<MPARAM>(r),
                                             MPFROM2SHORT(CMA_NEXT, itemOrder ? CMA_ITEMORDER : 0)));
    }
    return out;
  }
  // Builds four columns over the fields of LINE, inserts them and switches the container to a
  // split details view. It returns void because the ASSERT macros need that, so a failure inside
  // ends this helper but not the test that called it.
  void DetailsColumns(HWND cnr) {
    auto* f = reinterpret_cast<FIELDINFO*>(WinSendMsg(cnr, CM_ALLOCDETAILFIELDINFO, 4, 0));
    ASSERT_NE(f, nullptr);
    FIELDINFO* first = f;
    // Each offset counts from the start of the record, so the container reads the typed value
    // straight out of the caller's structure. The payee column reads a char pointer there, not the
    // characters themselves.
    struct Col { ULONG type; const char* title; ULONG off; } cols[] = {
        {CFA_BITMAPORICON, "", offsetof(LINE, icon)},
        {CFA_ULONG | CFA_RIGHT, "Number", offsetof(LINE, number)},
        {CFA_STRING, "Payee", offsetof(LINE, payee)},
        {CFA_DATE, "Date", offsetof(LINE, date)}};
    for (const Col& c : cols) {
      f->flData = c.type | CFA_HORZSEPARATOR;
      f->flTitle = CFA_LEFT;
      f->pTitleData = c.title;
      f->offStruct = c.off;
      fields.push_back(f);
      // The allocation returns the four structures already linked, so the loop follows the chain
      // and does not index an array. The head is kept in first, because the insert below takes the
      // whole chain.
      f = f->pNextFieldInfo;
    }
    FIELDINFOINSERT fi;
    fi.pFieldInfoOrder = reinterpret_cast<FIELDINFO*>(static_cast<std::uintptr_t>(CMA_FIRST));
    fi.cFieldInfoInsert = 4;
    ASSERT_EQ(WinSendMsg(cnr, CM_INSERTDETAILFIELDINFO, reinterpret_cast<MPARAM>(first), reinterpret_cast<MPARAM>(&fi)), 4u);
    CNRINFO ci;
    ci.flWindowAttr = CV_DETAIL | CV_MINI | CA_DETAILSVIEWTITLES;
    // The last column of the left pane: icon and number stand left of the bar, payee and date
    // right of it. Both this and the bar position need their own flag in the mask below.
    ci.pFieldInfoLast = fields[1];
    ci.xVertSplitbar = 120;
    ASSERT_TRUE(WinSendMsg(cnr, CM_SETCNRINFO, reinterpret_cast<MPARAM>(&ci), CMA_FLWINDOWATTR | CMA_PFIELDINFOLAST | CMA_XVERTSPLITBAR));
  }

  HAB hab = 0;
  HWND owner = 0;
  std::vector<char*> texts;
  // After one call of DetailsColumns the indexes 0 to 3 are icon, number, payee and date. Tests
  // use them to widen a column that is already inserted.
  std::vector<FIELDINFO*> fields;
  // As a member it is built before SetUp runs and removed after TearDown, so it is in place for
  // the whole life of the windows.
  testing_support::TempHome home;
};

// Compare functions of the caller: the column to sort by comes as the storage.
enum SortBy { kByNumber, kByPayee, kByDate };
// Orders two records by the column that storage points to, giving -1, 0 or 1. Equal values must
// give 0, since the tests of stable order depend on ties being left alone.
SHORT CompareLines(RECORDCORE* a, RECORDCORE* b, void* storage) {
  auto* x = reinterpret_cast<LINE*>(a);
  auto* y = reinterpret_cast<LINE*>(b);
  switch (*static_cast<SortBy*>(storage)) {
    // When x is not smaller, the comparison itself supplies the result: true becomes 1 and false
    // becomes 0. For 10 and 30 this gives -1, for 30 and 10 it gives 1, for 10 and 10 it gives 0.
    case kByNumber: return static_cast<SHORT>(x->number < y->number ? -1 : x->number > y->number);
    case kByPayee: return static_cast<SHORT>(std::strcmp(x->payee, y->payee) < 0 ? -1 : std::strcmp(x->payee, y->payee) > 0);
    case kByDate: {
      // Packs a date into one number with the year weighing most, so a plain comparison follows
      // the calendar: 5 March 2024 becomes 20240305 and 9 December 2023 becomes 20231209, which is
      // smaller.
      auto key = [](const CDATE& d) { return d.year * 10000 + d.month * 100 + d.day; };
      return static_cast<SHORT>(key(x->date) < key(y->date) ? -1 : key(x->date) > key(y->date));
    }
  }
  return 0;
}

TEST_F(ContainerTest, DetailsViewSortsByTheChosenTypedColumnAndCountsRecords) {
  HWND cnr = MakeContainer(CCS_EXTENDSEL | CCS_READONLY | CCS_MINIRECORDCORE);
  ASSERT_NE(cnr, 0u);
  DetailsColumns(cnr);
  Add(cnr, 30, "Grocer", CDATE{5, 3, 2024});
  Add(cnr, 10, "Bakery", CDATE{1, 1, 2025});
  Add(cnr, 20, "Anvil Co", CDATE{5, 3, 2024});  // same date as Grocer: stays after it
  Add(cnr, 10, "Dentist", CDATE{9, 12, 2023});  // same number as Bakery: stays after it

  // With QD_SHOT set, the test also saves a picture of the container to that path; without it
  // nothing here runs.
  if (const char* shot = std::getenv("QD_SHOT")) {
    pmtest::ProcessEvents(10);
    pmtest::SaveGrab(cnr, shot);
  }
  CNRINFO ci;
  // The query answers with the number of bytes it filled in, so a full structure gives back its
  // own size.
  ASSERT_EQ(WinSendMsg(cnr, CM_QUERYCNRINFO, reinterpret_cast<MPARAM>(&ci), sizeof ci), sizeof ci);
  EXPECT_EQ(ci.cRecords, 4u);
  EXPECT_EQ(ci.cFields, 4u);
  EXPECT_EQ(ci.xVertSplitbar, 120);
  EXPECT_EQ(ci.pFieldInfoLast, fields[1]);
  // Moving the split bar is kept as its new position.
  ci.xVertSplitbar = 200;
  // The structure still holds everything the query returned, but the mask lets only the bar
  // position through.
  ASSERT_TRUE(WinSendMsg(cnr, CM_SETCNRINFO, reinterpret_cast<MPARAM>(&ci), CMA_XVERTSPLITBAR));
  WinSendMsg(cnr, CM_QUERYCNRINFO, reinterpret_cast<MPARAM>(&ci), sizeof ci);
  EXPECT_EQ(ci.xVertSplitbar, 200);

  struct Case { SortBy by; std::vector<std::string> order; } cases[] = {
      {kByNumber, {"Bakery", "Dentist", "Anvil Co", "Grocer"}},
      {kByPayee, {"Anvil Co", "Bakery", "Dentist", "Grocer"}},
      {kByDate, {"Dentist", "Anvil Co", "Grocer", "Bakery"}},  // stable: Anvil Co came before Grocer in the last order
  };
  // The cases build on one another: each sort starts from the order the previous one left, and
  // ties keep that order. Moving the payee case after the date case would change which of the two
  // records of 5 March 2024 comes first.
  for (Case& c : cases) {
    // The address of the case's own column goes along as storage and reaches CompareLines
    // unchanged, so one function serves all three sorts.
    ASSERT_TRUE(WinSendMsg(cnr, CM_SORTRECORD, reinterpret_cast<MPARAM>(&CompareLines), reinterpret_cast<MPARAM>(&c.by)));
    EXPECT_EQ(Order(cnr, false), c.order) << "sort by column " << c.by;
  }
  // A sort function kept in the container places later inserts in order.
  ci = CNRINFO{};
  // A lambda without captures turns into a plain function pointer, which the field needs. It
  // ignores the storage argument and supplies the column itself.
  ci.pSortRecord = [](RECORDCORE* a, RECORDCORE* b, void*) -> SHORT {
    SortBy by = kByNumber;
    return CompareLines(a, b, &by);
  };
  ASSERT_TRUE(WinSendMsg(cnr, CM_SETCNRINFO, reinterpret_cast<MPARAM>(&ci), CMA_PSORTRECORD));
  // Add asks for the end of the list, but the kept sort function decides: 15 lands between the two
  // records with 10 and the one with 20.
  Add(cnr, 15, "Florist", CDATE{2, 2, 2022});
  // Setting it sorts at once, stably: Dentist stays before Bakery as the date order left them.
  EXPECT_EQ(Order(cnr, false), (std::vector<std::string>{"Dentist", "Bakery", "Florist", "Anvil Co", "Grocer"}));
  WinSendMsg(cnr, CM_QUERYCNRINFO, reinterpret_cast<MPARAM>(&ci), sizeof ci);
  EXPECT_EQ(ci.cRecords, 5u);

  // Removing with CMA_FREE leaves the others; the count follows.
  auto* first = reinterpret_cast<RECORDCORE*>(WinSendMsg(cnr, CM_QUERYRECORD, 0, MPFROM2SHORT(CMA_FIRST, 0)));
  // The message takes an array of record pointers, here an array of one, and answers with the
  // number of records left: five less one. CMA_FREE also releases the record, so first must not be
  // followed afterwards.
  EXPECT_EQ(WinSendMsg(cnr, CM_REMOVERECORD, reinterpret_cast<MPARAM>(&first), MPFROM2SHORT(1, CMA_FREE | CMA_INVALIDATE)), 4u);
  EXPECT_EQ(Order(cnr, false), (std::vector<std::string>{"Bakery", "Florist", "Anvil Co", "Grocer"}));
  // A count of 0 with no array means every record, so none remain.
  EXPECT_EQ(WinSendMsg(cnr, CM_REMOVERECORD, 0, MPFROM2SHORT(0, CMA_FREE)), 0u);
  WinSendMsg(cnr, CM_QUERYCNRINFO, reinterpret_cast<MPARAM>(&ci), sizeof ci);
  EXPECT_EQ(ci.cRecords, 0u);
}

// Builds a tree of seven records, three at the top and four below them, then checks expansion, the
// walks in both orders and the removal of a whole branch.
TEST_F(ContainerTest, TreeViewExpandsARecordAndWalksItsChildrenInOrder) {
  HWND cnr = MakeContainer(CCS_SINGLESEL);
  ASSERT_NE(cnr, 0u);
  CNRINFO ci;
  ci.flWindowAttr = CV_TREE | CV_TEXT | CA_TREELINE;
  WinSendMsg(cnr, CM_SETCNRINFO, reinterpret_cast<MPARAM>(&ci), CMA_FLWINDOWATTR);
  LINE* food = Add(cnr, 1, "Food", {});
  LINE* car = Add(cnr, 2, "Car", {});
  Add(cnr, 11, "Groceries", {}, &food->core);
  Add(cnr, 12, "Restaurants", {}, &food->core);
  Add(cnr, 21, "Fuel", {}, &car->core);
  Add(cnr, 13, "Take-away", {}, &food->core);  // inserted last under its parent: its last child
  Add(cnr, 3, "Gifts", {});

  ASSERT_TRUE(WinSendMsg(cnr, CM_EXPANDTREE, reinterpret_cast<MPARAM>(food), 0));
  ASSERT_EQ(Count(CN_EXPANDTREE), 1);
  EXPECT_EQ(g_notices.back().rec, &food->core);
  EXPECT_TRUE(food->core.flRecordAttr & CRA_EXPANDED);

  std::vector<std::string> kids;
  // CMA_FIRSTCHILD goes down one level, and CMA_NEXT without item order then stays among the
  // siblings, so the loop ends after Food's last child and does not run on to Car.
  for (auto* r = reinterpret_cast<LINE*>(WinSendMsg(cnr, CM_QUERYRECORD, reinterpret_cast<MPARAM>(food), MPFROM2SHORT(CMA_FIRSTCHILD, 0))); r;
       r = reinterpret_cast<LINE*>(WinSendMsg(cnr, CM_QUERYRECORD, reinterpret_cast<MPARAM>(r), MPFROM2SHORT(CMA_NEXT, 0))))
    kids.push_back(r->payee);
  EXPECT_EQ(kids, (std::vector<std::string>{"Groceries", "Restaurants", "Take-away"}));
  auto* last = reinterpret_cast<LINE*>(WinSendMsg(cnr, CM_QUERYRECORD, reinterpret_cast<MPARAM>(food), MPFROM2SHORT(CMA_LASTCHILD, 0)));
  ASSERT_NE(last, nullptr);
  EXPECT_STREQ(last->payee, "Take-away");
  EXPECT_EQ(reinterpret_cast<LINE*>(WinSendMsg(cnr, CM_QUERYRECORD, reinterpret_cast<MPARAM>(last), MPFROM2SHORT(CMA_PARENT, 0))), food);

  EXPECT_EQ(Order(cnr, false), (std::vector<std::string>{"Food", "Car", "Gifts"}));
  // Fuel was inserted before Take-away, yet comes after it here: item order finishes each parent's
  // children before it moves to the next parent.
  EXPECT_EQ(Order(cnr, true), (std::vector<std::string>{"Food", "Groceries", "Restaurants", "Take-away", "Car", "Fuel", "Gifts"}));

  ASSERT_TRUE(WinSendMsg(cnr, CM_COLLAPSETREE, reinterpret_cast<MPARAM>(food), 0));
  EXPECT_EQ(Count(CN_COLLAPSETREE), 1);
  EXPECT_FALSE(food->core.flRecordAttr & CRA_EXPANDED);

  // Removing a parent takes its children with it.
  RECORDCORE* gone = &food->core;
  // Seven records less Food and its three children leaves three. The pointers to those four
  // records are dead from here on.
  EXPECT_EQ(WinSendMsg(cnr, CM_REMOVERECORD, reinterpret_cast<MPARAM>(&gone), MPFROM2SHORT(1, CMA_FREE)), 3u);
  EXPECT_EQ(Order(cnr, true), (std::vector<std::string>{"Car", "Fuel", "Gifts"}));
}

// Answers TRUE for a record that stays visible. Numbers 2 and 4 stay and 1 is hidden; 0 counts as
// even, so the icon view test keeps six of its twelve records.
BOOL ShowOnlyEven(RECORDCORE* r, void*) { return reinterpret_cast<LINE*>(r)->number % 2 == 0; }

TEST_F(ContainerTest, FilterEmphasisAndTheirNotifications) {
  HWND cnr = MakeContainer(CCS_EXTENDSEL);
  ASSERT_NE(cnr, 0u);
  DetailsColumns(cnr);
  LINE* a = Add(cnr, 1, "One", {});
  LINE* b = Add(cnr, 2, "Two", {});
  LINE* c = Add(cnr, 4, "Four", {});

  // Drops whatever building the container has sent, so the search below sees only the emphasis
  // changes.
  g_notices.clear();
  ASSERT_TRUE(WinSendMsg(cnr, CM_SETRECORDEMPHASIS, reinterpret_cast<MPARAM>(b), MPFROM2SHORT(TRUE, CRA_SELECTED)));
  ASSERT_TRUE(WinSendMsg(cnr, CM_SETRECORDEMPHASIS, reinterpret_cast<MPARAM>(c), MPFROM2SHORT(TRUE, CRA_SELECTED | CRA_CURSORED)));
  ASSERT_TRUE(WinSendMsg(cnr, CM_SETRECORDEMPHASIS, reinterpret_cast<MPARAM>(a), MPFROM2SHORT(TRUE, CRA_INUSE)));
  EXPECT_TRUE(b->core.flRecordAttr & CRA_SELECTED);
  EXPECT_TRUE(a->core.flRecordAttr & CRA_INUSE);
  // The selection walk gives the selected records in order.
  auto* s1 = reinterpret_cast<RECORDCORE*>(WinSendMsg(cnr, CM_QUERYRECORDEMPHASIS, CMA_FIRST, CRA_SELECTED));
  // The walk goes on from the record found before. A is in use but not selected, so it is passed
  // over, and the third call finds nothing and gives null.
  auto* s2 = reinterpret_cast<RECORDCORE*>(WinSendMsg(cnr, CM_QUERYRECORDEMPHASIS, reinterpret_cast<MPARAM>(s1), CRA_SELECTED));
  auto* s3 = reinterpret_cast<RECORDCORE*>(WinSendMsg(cnr, CM_QUERYRECORDEMPHASIS, reinterpret_cast<MPARAM>(s2), CRA_SELECTED));
  EXPECT_EQ(s1, &b->core);
  EXPECT_EQ(s2, &c->core);
  EXPECT_EQ(s3, nullptr);
  EXPECT_EQ(reinterpret_cast<RECORDCORE*>(WinSendMsg(cnr, CM_QUERYRECORDEMPHASIS, CMA_FIRST, CRA_CURSORED)), &c->core);
  // Each change is told with the attributes that changed; the owner tells selection from the rest.
  bool sawSelected = false, sawInUse = false;
  for (const Notice& n : g_notices)
    if (n.code == CN_EMPHASIS) {
      // Selection is tested as one bit among others, since cursor changes may be told in the same
      // notice. The in-use check asks for the exact mask, because nothing else changed for that
      // record.
      if (n.rec == &b->core && (n.mask & CRA_SELECTED)) sawSelected = true;
      if (n.rec == &a->core && n.mask == CRA_INUSE) sawInUse = true;
    }
  EXPECT_TRUE(sawSelected);
  EXPECT_TRUE(sawInUse);

  // A filter hides records (a hidden one loses its selection) but the walk still sees them all.
  ASSERT_TRUE(WinSendMsg(cnr, CM_FILTER, reinterpret_cast<MPARAM>(&ShowOnlyEven), 0));
  EXPECT_TRUE(a->core.flRecordAttr & CRA_FILTERED);
  EXPECT_FALSE(b->core.flRecordAttr & CRA_FILTERED);
  EXPECT_EQ(Order(cnr, true).size(), 3u);
  // Filtering with no function lifts the filter, so every record becomes visible again.
  ASSERT_TRUE(WinSendMsg(cnr, CM_FILTER, 0, 0));
  EXPECT_FALSE(a->core.flRecordAttr & CRA_FILTERED);
}

// Follows the order of an edit: open, put text into the editor, close. Only closing brings the
// text to the record, after the owner has supplied storage through CN_REALLOCPSZ.
TEST_F(ContainerTest, InPlaceEditAsksTheOwnerForRoomThenTakesTheText) {
  HWND cnr = MakeContainer(CCS_SINGLESEL);
  ASSERT_NE(cnr, 0u);
  CNRINFO ci;
  ci.flWindowAttr = CV_TREE | CV_TEXT;
  WinSendMsg(cnr, CM_SETCNRINFO, reinterpret_cast<MPARAM>(&ci), CMA_FLWINDOWATTR);
  LINE* r = Add(cnr, 1, "Old name", {});
  CNREDITDATA ed;
  // Only the record is named. The view is a text tree, so the string edited is the record's
  // pszTree.
  ed.pRecord = &r->core;
  ASSERT_TRUE(WinSendMsg(cnr, CM_OPENEDIT, reinterpret_cast<MPARAM>(&ed), 0));
  EXPECT_EQ(Count(CN_BEGINEDIT), 1);
  ASSERT_TRUE(WinSendMsg(cnr, CM_SETEDITTEXT, reinterpret_cast<MPARAM>("A much longer new name"), 0));
  ASSERT_TRUE(WinSendMsg(cnr, CM_CLOSEEDIT, 0, 0));
  ASSERT_EQ(Count(CN_REALLOCPSZ), 1);
  EXPECT_EQ(Count(CN_ENDEDIT), 1);
  for (const Notice& n : g_notices) {
    if (n.code == CN_REALLOCPSZ) {
      // The request counts the closing zero: 22 characters and one more make 23 bytes.
      EXPECT_EQ(n.mask, std::strlen("A much longer new name") + 1);
    }
  }
  // The storage made for "Old name" has room for 9 bytes only, so the new text can be here only
  // because the pointer moved to the owner's buffer.
  EXPECT_STREQ(r->core.pszTree, "A much longer new name");

  // Unchanged text needs no room and changes nothing.
  g_notices.clear();
  ASSERT_TRUE(WinSendMsg(cnr, CM_OPENEDIT, reinterpret_cast<MPARAM>(&ed), 0));
  WinSendMsg(cnr, CM_CLOSEEDIT, 0, 0);
  EXPECT_EQ(Count(CN_REALLOCPSZ), 0);
  EXPECT_EQ(Count(CN_ENDEDIT), 1);
}

TEST_F(ContainerTest, DragOverNamesTheRecordUnderThePointerAndReturnsTheOwnersAnswer) {
  HWND cnr = MakeContainer(CCS_SINGLESEL);
  ASSERT_NE(cnr, 0u);
  CNRINFO ci;
  ci.flWindowAttr = CV_TREE | CV_TEXT;
  WinSendMsg(cnr, CM_SETCNRINFO, reinterpret_cast<MPARAM>(&ci), CMA_FLWINDOWATTR);
  LINE* r = Add(cnr, 1, "Target", {});
  RECTL rc;
  QUERYRECORDRECT q;
  q.pRecord = &r->core;
  ASSERT_TRUE(WinSendMsg(cnr, CM_QUERYRECORDRECT, reinterpret_cast<MPARAM>(&rc), reinterpret_cast<MPARAM>(&q)));
  // The middle of the record's rectangle, well away from its edges, in the container's own
  // coordinates.
  POINTL pt{(rc.xLeft + rc.xRight) / 2, (rc.yBottom + rc.yTop) / 2};
  // The drag message carries its point in screen coordinates, so the middle is mapped from the
  // container to the desktop first. The rectangle query below works in container coordinates and
  // therefore uses rc again.
  ASSERT_TRUE(WinMapWindowPoints(cnr, HWND_DESKTOP, &pt, 1));
  // The record found by a rectangle round the same point.
  QUERYRECFROMRECT qr;
  // A rectangle one unit wide and high, so it can touch no record but the one under the point.
  qr.rect = RECTL{(rc.xLeft + rc.xRight) / 2, (rc.yBottom + rc.yTop) / 2, (rc.xLeft + rc.xRight) / 2 + 1, (rc.yBottom + rc.yTop) / 2 + 1};
  EXPECT_EQ(reinterpret_cast<RECORDCORE*>(WinSendMsg(cnr, CM_QUERYRECORDFROMRECT, CMA_FIRST, reinterpret_cast<MPARAM>(&qr))), &r->core);

  PDRAGINFO di = DrgAllocDraginfo(1);
  ASSERT_NE(di, nullptr);
  // The answer is set before the message goes out: OwnerProc returns it, and the container must
  // hand the same value back to the sender.
  g_dragAnswer = MRFROM2SHORT(DOR_DROP, DO_COPY);
  MRESULT answer = WinSendMsg(cnr, DM_DRAGOVER, di->hDragInfo, MPFROM2SHORT(static_cast<USHORT>(pt.x), static_cast<USHORT>(pt.y)));
  EXPECT_EQ(answer, g_dragAnswer);
  ASSERT_EQ(Count(CN_DRAGOVER), 1);
  EXPECT_EQ(g_notices.back().rec, &r->core);
  // The record under the pointer also gets target emphasis, so the user can see where a drop would
  // land.
  EXPECT_TRUE(r->core.flRecordAttr & CRA_TARGET);
  DrgFreeDraginfo(di);
}

TEST_F(ContainerTest, EnterAndTheStartOfADragAreToldWithTheirRecord) {
  HWND cnr = MakeContainer(CCS_SINGLESEL);
  ASSERT_NE(cnr, 0u);
  CNRINFO ci;
  ci.flWindowAttr = CV_TREE | CV_TEXT;
  WinSendMsg(cnr, CM_SETCNRINFO, reinterpret_cast<MPARAM>(&ci), CMA_FLWINDOWATTR);
  LINE* a = Add(cnr, 1, "First", {});
  Add(cnr, 2, "Second", {});
  // Enter acts on the record with the cursor, so one is given it first. The notices this causes
  // are dropped before the key is sent.
  WinSendMsg(cnr, CM_SETRECORDEMPHASIS, reinterpret_cast<MPARAM>(a), MPFROM2SHORT(TRUE, CRA_SELECTED | CRA_CURSORED));
  g_notices.clear();
  ASSERT_TRUE(pmtest::SendKey(owner, 3011, VK_ENTER));
  ASSERT_EQ(Count(CN_ENTER), 1);
  EXPECT_EQ(g_notices.back().rec, &a->core);
  EXPECT_EQ(g_notices.back().mask, TRUE);  // by the key: the caller acts on the selection

  // Pressing on a record and moving the pointer starts a drag of that record.
  QWidget* viewport = nullptr;
  // Mouse events must go to the Qt viewport that shows the records. The scroll area is recognised
  // by the window handle kept in its pm_hwnd property.
  for (QWidget* w : QApplication::allWidgets())
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w); area && area->property("pm_hwnd").toUInt() == cnr) viewport = area->viewport();
  ASSERT_NE(viewport, nullptr);
  RECTL rc;
  QUERYRECORDRECT q;
  q.pRecord = &a->core;
  ASSERT_TRUE(WinSendMsg(cnr, CM_QUERYRECORDRECT, reinterpret_cast<MPARAM>(&rc), reinterpret_cast<MPARAM>(&q)));
  // Turns the middle of the record into a Qt point. The container counts upwards from the bottom
  // and Qt downwards from the top, so y is taken from the height: 370 in a parent 380 high becomes
  // 10. The mapping then moves from the parent into the viewport.
  QPoint at = viewport->mapFrom(viewport->parentWidget(), QPoint((rc.xLeft + rc.xRight) / 2, viewport->parentWidget()->height() - (rc.yBottom + rc.yTop) / 2));
  QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &press);
  // Thirty pixels is beyond the distance Qt by default asks for before a press and move counts as
  // a drag, which is 10.
  QPoint to = at + QPoint(30, 0);
  // A move names no button as its cause but lists the left one as held down. Without that held
  // button it would be plain hovering and start no drag.
  QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &move);
  ASSERT_EQ(Count(CN_INITDRAG), 1);
  EXPECT_EQ(g_notices.back().rec, &a->core);
  QMouseEvent release(QEvent::MouseButtonRelease, to, viewport->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &release);
}

TEST_F(ContainerTest, OwnerDrawingHandsTheOwnerEachRecordsTextPart) {
  HWND cnr = MakeContainer(CCS_SINGLESEL);
  ASSERT_NE(cnr, 0u);
  CNRINFO ci;
  ci.flWindowAttr = CV_TREE | CV_TEXT | CA_OWNERDRAW;
  WinSendMsg(cnr, CM_SETCNRINFO, reinterpret_cast<MPARAM>(&ci), CMA_FLWINDOWATTR);
  LINE* a = Add(cnr, 7, "Drawn by the owner", {});
  g_drawn.clear();
  // Grabbing makes the container paint, and it is this painting that sends WM_DRAWITEM to
  // OwnerProc.
  ASSERT_FALSE(pmtest::Grab(cnr).isNull());
  ASSERT_FALSE(g_drawn.empty());
  EXPECT_EQ(g_drawn.front().pRecord, &a->core);
  // The tree view has no columns, so the part drawn belongs to no field.
  EXPECT_EQ(g_drawn.front().pFieldInfo, nullptr);
  EXPECT_EQ(g_drawnHandle, 1007u);  // the record's handle
}

TEST_F(ContainerTest, OwnerDrawingOfARecordWithAnIconLeavesTheIconToTheContainer) {
  HWND cnr = MakeViewed(CV_TREE | CV_ICON | CA_OWNERDRAW);
  ASSERT_NE(cnr, 0u);
  WinPicture red(32, 32, false);
  red.Fill(PicCells{0, 0, 32, 32}, PicColour{255, 0, 0});
  WinRegisterIcon(0, 4711, red.Bytes());
  LINE* a = Add(cnr, 7, "Beside its icon", {});
  // The icon is set after the record was inserted, so the container has to be told to look again.
  // The invalidation below names no records, which means all of them.
  a->core.hptrIcon = WinLoadPointer(HWND_DESKTOP, 0, 4711);
  WinSendMsg(cnr, CM_INVALIDATERECORD, 0, MPFROM2SHORT(0, CMA_TEXTCHANGED));
  g_drawn.clear();
  g_drawnRect = RECTL{};
  const QImage picture = pmtest::Grab(cnr);
  ASSERT_FALSE(picture.isNull());
  ASSERT_FALSE(g_drawn.empty()) << "the text part is the owner's";
  // Red pixels in the picture, none inside the owner's part (which it fills white): the
  // icon was drawn, beside the text.
  int reds = 0, rightmost = -1;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QColor c = picture.pixelColor(x, y);
      // The limits leave room for shades that scaling or smoothing may give, while white, black
      // and grey never pass.
      if (c.red() > 200 && c.green() < 60 && c.blue() < 60) ++reds, rightmost = std::max(rightmost, x);
    }
  // The full icon has 32 by 32, or 1024, pixels. The limit of 200 also accepts a reduced drawing,
  // as 16 by 16 still gives 256.
  EXPECT_GT(reds, 200) << "the icon is drawn";
  EXPECT_LE(rightmost, g_drawnRect.xLeft + 4) << "the icon lies left of the owner's part";
  EXPECT_GE(g_drawnRect.xLeft, 32) << "the owner's part starts right of the icon";
}

// The container's split panes (left first), found by the window that holds them.
QSplitter* SplitOf(HWND cnr) {
  for (QWidget* w : QApplication::allWidgets())
    if (auto* s = qobject_cast<QSplitter*>(w); s && s->parentWidget() && s->parentWidget()->property("pm_hwnd").toUInt() == cnr) return s;
  return nullptr;
}

// Asks for the rectangle of one record, in the right pane of a split view when rightPane is TRUE.
// A failed query marks the test as failed but still returns, so the caller then compares a
// rectangle that may be all zeros.
RECTL RecordRect(HWND cnr, RECORDCORE* r, BOOL rightPane = FALSE) {
  RECTL rc{};
  QUERYRECORDRECT q;
  q.pRecord = r;
  q.fRightSplitWindow = rightPane;
  EXPECT_TRUE(WinSendMsg(cnr, CM_QUERYRECORDRECT, reinterpret_cast<MPARAM>(&rc), reinterpret_cast<MPARAM>(&q)));
  return rc;
}

TEST_F(ContainerTest, IconViewKeepsEachRecordsPlaceAndArrangesThemIntoRowsInItemOrder) {
  struct Case {
    const char* name;
    ULONG style;
    bool arrange;   // CM_ARRANGE sent (else the container arranges itself)
    bool filter;    // the odd records filtered out first
  } cases[] = {
      {"arranged on request", CCS_EXTENDSEL, true, false},
      {"arranged by itself", CCS_EXTENDSEL | CCS_AUTOPOSITION, false, false},
      {"filtered records take no cell", CCS_EXTENDSEL | CCS_AUTOPOSITION, false, true},
  };
  for (const Case& c : cases) {
    // Narrower than the containers of the other tests, so twelve records cannot stand in one row
    // and the layout has to break.
    HWND cnr = WinCreateWindow(owner, WC_CONTAINER, "", WS_VISIBLE | c.style, 10, 10, 300, 380, owner, HWND_TOP, 3011, nullptr, nullptr);
    ASSERT_NE(cnr, 0u) << c.name;
    CNRINFO ci;
    WinSendMsg(cnr, CM_QUERYCNRINFO, reinterpret_cast<MPARAM>(&ci), sizeof ci);
    ASSERT_EQ(ci.flWindowAttr, CV_ICON) << c.name;  // the icon view is the container's first view
    std::vector<LINE*> recs;
    // The places given run backwards: record 0 gets (175, 225) and record 11 gets (10, 5). An
    // arrangement in item order must therefore really move them to pass.
    for (int k = 0; k < 12; ++k) {
      auto* r = reinterpret_cast<LINE*>(WinSendMsg(cnr, CM_ALLOCRECORD, sizeof(LINE) - sizeof(RECORDCORE), 1));
      ASSERT_NE(r, nullptr);
      r->number = k;
      r->payee = Keep(("Account " + std::to_string(k)).c_str());
      r->core.pszIcon = r->payee;
      r->core.hptrIcon = WinQuerySysPointer(HWND_DESKTOP, SPTR_ICONINFORMATION, FALSE);
      // Free places, last record first from the top left.
      r->core.ptlIcon = POINTL{10 + 15 * (11 - k), 5 + 20 * (11 - k)};
      RECORDINSERT ri;
      ri.pRecordOrder = reinterpret_cast<RECORDCORE*>(static_cast<std::uintptr_t>(CMA_END));
      ASSERT_GT(WinSendMsg(cnr, CM_INSERTRECORD, reinterpret_cast<MPARAM>(r), reinterpret_cast<MPARAM>(&ri)), 0u);
      recs.push_back(r);
    }
    pmtest::ProcessEvents(10);
    // Only the container without CCS_AUTOPOSITION still has the given places; the others have
    // already rearranged their records.
    if (!(c.style & CCS_AUTOPOSITION)) {
      // Each record sits at its own place: the rectangles are as far apart as the places.
      RECTL r0 = RecordRect(cnr, &recs[0]->core);
      for (int k = 1; k < 12; ++k) {
        RECTL rk = RecordRect(cnr, &recs[static_cast<std::size_t>(k)]->core);
        EXPECT_EQ(rk.xLeft - r0.xLeft, recs[static_cast<std::size_t>(k)]->core.ptlIcon.x - recs[0]->core.ptlIcon.x) << c.name << " record " << k;
        // The operands are swapped compared with the line above, because ptlIcon.y grows downwards
        // and window coordinates grow upwards. Record 1 lies at y 205 and record 0 at 225, so both
        // sides are -20: record 1 stands 20 higher.
        EXPECT_EQ(r0.yTop - rk.yTop, recs[static_cast<std::size_t>(k)]->core.ptlIcon.y - recs[0]->core.ptlIcon.y) << c.name << " record " << k;
      }
    }
    if (c.filter) {
      ASSERT_TRUE(WinSendMsg(cnr, CM_FILTER, reinterpret_cast<MPARAM>(&ShowOnlyEven), 0));
      pmtest::ProcessEvents(10);
    }
    if (c.arrange) {
      ASSERT_TRUE(WinSendMsg(cnr, CM_ARRANGE, 0, 0));
    }
    if (const char* shot = std::getenv("QD_SHOT")) pmtest::SaveGrab(cnr, std::string(shot) + "." + std::to_string(&c - cases) + ".png");
    // Rows in item order: the first of each row at the left, the rows going down.
    std::vector<LINE*> shown;
    for (LINE* r : recs)
      if (!(r->core.flRecordAttr & CRA_FILTERED)) shown.push_back(r);
    // Counts the records that share the first one's height, which is the length of the first row.
    // The two checks after it make sure there are several columns and several rows, as otherwise
    // the grid rules below would prove nothing.
    std::size_t perRow = 0;
    while (perRow < shown.size() && shown[perRow]->core.ptlIcon.y == shown[0]->core.ptlIcon.y) ++perRow;
    ASSERT_GT(perRow, 1u) << c.name;
    ASSERT_LT(perRow, shown.size()) << c.name << ": more than one row";
    for (std::size_t k = 0; k < shown.size(); ++k) {
      const POINTL& p = shown[k]->core.ptlIcon;
      // Each record must line up with the first row's record of its column and with the first
      // record of its row. With four to a row, record 6 is compared with record 2 for x and with
      // record 4 for y.
      EXPECT_EQ(p.x, shown[k % perRow]->core.ptlIcon.x) << c.name << " " << shown[k]->payee;
      EXPECT_EQ(p.y, shown[k / perRow * perRow]->core.ptlIcon.y) << c.name << " " << shown[k]->payee;
      if (k % perRow) {
        EXPECT_GT(p.x, shown[k - 1]->core.ptlIcon.x) << c.name << " " << shown[k]->payee;
      } else if (k) {
        EXPECT_GT(p.y, shown[k - 1]->core.ptlIcon.y) << c.name << " " << shown[k]->payee;
      }
      // The window shows them there: left to right, then down (the origin is at the bottom).
      if (k) {
        // The stored places alone do not show what is on screen, so neighbours are also compared
        // by their real rectangles. In a new row the top must be lower in value, since window
        // coordinates count upwards.
        RECTL a = RecordRect(cnr, &shown[k - 1]->core), b = RecordRect(cnr, &shown[k]->core);
        if (k % perRow) {
          EXPECT_GT(b.xLeft, a.xLeft) << c.name << " " << shown[k]->payee;
        } else {
          EXPECT_LT(b.yTop, a.yTop) << c.name << " " << shown[k]->payee;
        }
      }
    }
    WinDestroyWindow(cnr);
  }
}

// Checks the split details view from both sides: through the container's messages and through the
// Qt widgets that show the two panes.
TEST_F(ContainerTest, SplitBarSeparatesTwoPanesThatScrollSidewaysApart) {
  HWND cnr = MakeContainer(CCS_EXTENDSEL | CCS_READONLY);
  ASSERT_NE(cnr, 0u);
  DetailsColumns(cnr);  // the left pane ends with the number column, the bar at 120
  fields[2]->cxWidth = 700;  // the payee column: wider than the right pane
  // Changing a field structure in place has no effect by itself; this message makes the container
  // read its columns again.
  WinSendMsg(cnr, CM_INVALIDATEDETAILFIELDINFO, 0, 0);
  LINE* a = Add(cnr, 1, "First", CDATE{1, 2, 2024});
  Add(cnr, 2, "Second", CDATE{2, 2, 2024});
  pmtest::ProcessEvents(10);
  QSplitter* split = SplitOf(cnr);
  ASSERT_NE(split, nullptr);
  auto* leftPane = qobject_cast<QTreeView*>(split->widget(0));
  auto* rightPane = qobject_cast<QTreeView*>(split->widget(1));
  ASSERT_NE(leftPane, nullptr);
  ASSERT_NE(rightPane, nullptr);
  ASSERT_TRUE(leftPane->isVisible());
  // Each pane shows its own columns: icon and number left, payee and date right.
  for (int col = 0; col < 4; ++col) {
    EXPECT_EQ(leftPane->isColumnHidden(col), col > 1) << "column " << col;
    EXPECT_EQ(rightPane->isColumnHidden(col), col <= 1) << "column " << col;
  }

  // The bar's position set by the program and by the user, and read back.
  struct Case { const char* how; int to; } cases[] = {{"program", 120}, {"program", 200}, {"user", 160}, {"program", 90}};
  for (const Case& c : cases) {
    if (std::string(c.how) == "user") {
      // A splitter numbers a handle for each pane, and the one before the first pane is hidden.
      // The bar between the two panes is therefore handle 1.
      QWidget* handle = split->handle(1);
      QPoint at(handle->width() / 2, handle->height() / 2);
      // The pointer moves by the difference between the wanted and the present width of the left
      // pane: from 200 to 160 it goes 40 to the left.
      QPoint to = at + QPoint(c.to - split->sizes()[0], 0);
      QMouseEvent press(QEvent::MouseButtonPress, at, handle->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(handle, &press);
      QMouseEvent move(QEvent::MouseMove, to, handle->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(handle, &move);
      QMouseEvent release(QEvent::MouseButtonRelease, to, handle->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(handle, &release);
    } else {
      CNRINFO set;
      set.xVertSplitbar = c.to;
      ASSERT_TRUE(WinSendMsg(cnr, CM_SETCNRINFO, reinterpret_cast<MPARAM>(&set), CMA_XVERTSPLITBAR));
    }
    CNRINFO ci;
    WinSendMsg(cnr, CM_QUERYCNRINFO, reinterpret_cast<MPARAM>(&ci), sizeof ci);
    EXPECT_EQ(ci.xVertSplitbar, c.to) << c.how << " " << c.to;
    // The position read back through the message must agree with the real width of the left pane,
    // so a bar moved by hand cannot leave a stale number behind.
    EXPECT_EQ(split->sizes()[0], c.to) << c.how << " " << c.to;
    // The record shows in both panes, level with itself, on either side of the bar.
    RECTL l = RecordRect(cnr, &a->core, FALSE), r = RecordRect(cnr, &a->core, TRUE);
    EXPECT_LE(l.xRight, c.to) << c.how << " " << c.to;
    EXPECT_GE(r.xLeft, c.to) << c.how << " " << c.to;
    EXPECT_EQ(l.yTop, r.yTop) << c.how << " " << c.to;
    EXPECT_EQ(l.yBottom, r.yBottom) << c.how << " " << c.to;
  }

  if (const char* shot = std::getenv("QD_SHOT")) pmtest::SaveGrab(cnr, std::string(shot) + ".split.png");
  // The right pane scrolls sideways without the left one.
  ASSERT_GT(rightPane->horizontalScrollBar()->maximum(), 0);
  // Names the pane to scroll and the distance. The payee column of 700 makes the right pane's
  // contents wider than the pane, so there is room to move by 50.
  ASSERT_TRUE(WinSendMsg(cnr, CM_HORZSCROLLSPLITWINDOW, CMA_RIGHT, 50));
  EXPECT_EQ(rightPane->horizontalScrollBar()->value(), 50);
  EXPECT_EQ(leftPane->horizontalScrollBar()->value(), 0);

  // Without a last column of the left pane the view is one pane again.
  CNRINFO none;
  none.pFieldInfoLast = nullptr;
  // The null pointer counts because its flag is in the mask: no column ends a left pane, so all
  // four belong to the one that stays, which is the right-hand widget.
  ASSERT_TRUE(WinSendMsg(cnr, CM_SETCNRINFO, reinterpret_cast<MPARAM>(&none), CMA_PFIELDINFOLAST));
  pmtest::ProcessEvents(10);
  EXPECT_FALSE(leftPane->isVisible());
  for (int col = 0; col < 4; ++col) EXPECT_FALSE(rightPane->isColumnHidden(col)) << "column " << col;
}

}  // namespace

namespace {

TEST_F(ContainerTest, EachKeyReachesTheOwnerOnce) {
  // Each view is tried, since the key must reach the owner once whichever widget shows the
  // records.
  for (ULONG view : {ULONG(CV_DETAIL), ULONG(CV_TREE), ULONG(CV_ICON)}) {
    HWND cnr = MakeContainer(CCS_SINGLESEL);
    ASSERT_NE(cnr, 0u);
    if (view == CV_DETAIL) {
      DetailsColumns(cnr);
    } else {
      CNRINFO ci;
      ci.flWindowAttr = view;
      WinSendMsg(cnr, CM_SETCNRINFO, reinterpret_cast<MPARAM>(&ci), CMA_FLWINDOWATTR);
    }
    Add(cnr, 1, "Grocer", CDATE{5, 3, 2024});
    pmtest::ProcessEvents(10);
    g_keys.clear();
    // Keys the container leaves to its owner.
    ASSERT_TRUE(pmtest::SendKey(owner, 3011, VK_F5));
    ASSERT_TRUE(pmtest::SendKey(owner, 3011, VK_F6, KC_SHIFT));
    int downs = 0, ups = 0;
    // SendKey gives a press and a release, and KC_KEYUP in the flags tells them apart. Two keys
    // make two of each; a key passed on twice would show up as a higher count.
    for (const auto& [fs, ch] : g_keys) (fs & KC_KEYUP) ? ++ups : ++downs;
    EXPECT_EQ(downs, 2) << "view " << view << ": one press of each key";
    EXPECT_EQ(ups, 2) << "view " << view << ": one release of each key";
    WinDestroyWindow(cnr);
  }
}

TEST_F(ContainerTest, DetailsViewDatesFollowTheNationalSettings) {
  struct Case {
    const char* order;
    const char* separator;
    const char* shown;
  } cases[] = {{"0", "/", "03/05/2024"}, {"1", ".", "05.03.2024"}, {"2", "-", "2024-03-05"}, {"3", "/", "2024/05/03"}};
  for (const Case& c : cases) {
    // Both settings are written before the container is made, so each case gets a container that
    // starts with its own date order and separator.
    ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "PM_National", "iDate", c.order));
    ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "PM_National", "sDate", c.separator));
    HWND cnr = MakeContainer(CCS_SINGLESEL);
    DetailsColumns(cnr);
    Add(cnr, 1, "Grocer", CDATE{5, 3, 2024});
    auto* tree = pmtest::WidgetOf(cnr)->findChild<QTreeWidget*>();
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    // Column 3 is the date, the last one DetailsColumns adds. The text is read from the widget, so
    // this checks what the user sees and not the stored CDATE.
    EXPECT_EQ(tree->topLevelItem(0)->text(3).toStdString(), c.shown) << "iDate " << c.order;
    WinDestroyWindow(cnr);
  }
}

TEST_F(ContainerTest, DetailsViewScrollsSidewaysOnlyWhenTheColumnsDoNotFit) {
  HWND cnr = MakeContainer(CCS_SINGLESEL);
  DetailsColumns(cnr);
  Add(cnr, 1, "Grocer", CDATE{5, 3, 2024});
  Add(cnr, 2, "Bakery", CDATE{6, 3, 2024});
  pmtest::ProcessEvents(20);
  QWidget* box = pmtest::WidgetOf(cnr);
  const auto panes = box->findChildren<QTreeView*>();
  ASSERT_EQ(panes.size(), 2);
  for (QTreeView* v : panes) EXPECT_FALSE(v->horizontalScrollBar()->isVisible()) << "everything fits";
  // A column wider than its pane: both panes scroll sideways, so their rows stay level.
  fields[3]->cxWidth = 900;
  // Makes the new width take effect. The events are then processed so that the scroll bars have
  // been laid out before their visibility is read.
  WinSendMsg(cnr, CM_INVALIDATEDETAILFIELDINFO, 0, 0);
  pmtest::ProcessEvents(20);
  for (QTreeView* v : panes) EXPECT_TRUE(v->horizontalScrollBar()->isVisible());
  if (const char* shot = std::getenv("QD_SHOT")) pmtest::SaveGrab(cnr, std::string(shot) + ".sideways.png");
}

}  // namespace

namespace {

// A container with a title shows it in a band above its records (with a line under it when
// asked); the records move down by the band and come back up when the title goes.
TEST_F(ContainerTest, ATitleStandsInABandAboveTheRecords) {
  HWND cnr = MakeViewed(CV_TREE | CV_TEXT | CA_TREELINE);
  LINE* food = Add(cnr, 1, "Food", {});
  // Measures afresh at each call where the record's top edge stands. The value counts from the
  // bottom of the window, so a record pushed down gives a smaller number.
  auto top = [&] {
    RECTL rc{};
    QUERYRECORDRECT q;
    q.pRecord = &food->core;
    EXPECT_TRUE(WinSendMsg(cnr, CM_QUERYRECORDRECT, reinterpret_cast<MPARAM>(&rc), reinterpret_cast<MPARAM>(&q)));
    return rc.yTop;
  };
  const LONG bare = top();
  CNRINFO ci;
  ci.flWindowAttr = CV_TREE | CV_TEXT | CA_TREELINE | CA_CONTAINERTITLE | CA_TITLESEPARATOR;
  ci.pszCnrTitle = "Expense";
  // The text and the attribute that shows it are separate fields, so both flags are needed for the
  // title to appear.
  ASSERT_TRUE(WinSendMsg(cnr, CM_SETCNRINFO, reinterpret_cast<MPARAM>(&ci), CMA_FLWINDOWATTR | CMA_CNRTITLE));
  const LONG titled = top();
  EXPECT_LT(titled, bare) << "the records stand below the title";
  EXPECT_GE(bare - titled, 10) << "a band a line of text high";
  QWidget* label = nullptr;
  // Looks for the title as a visible Qt label with that text, since the shift of the records alone
  // would not prove that anything is written in the band.
  for (QWidget* w : QApplication::allWidgets())
    if (auto* l = qobject_cast<QLabel*>(w); l && l->text() == "Expense" && l->isVisible()) label = l;
  ASSERT_NE(label, nullptr) << "the title is shown";
  ci.flWindowAttr = CV_TREE | CV_TEXT | CA_TREELINE;
  // Only the attributes are sent this time, so it is the missing CA_CONTAINERTITLE and not an
  // empty title that takes the band away.
  ASSERT_TRUE(WinSendMsg(cnr, CM_SETCNRINFO, reinterpret_cast<MPARAM>(&ci), CMA_FLWINDOWATTR));
  EXPECT_EQ(top(), bare) << "without the title attribute the band goes";
  // The label is read again after the title has gone, so the container has to hide it and keep it,
  // not delete it.
  EXPECT_FALSE(label->isVisible());
}

// A window's own pointer: set, asked, and taken away again.
TEST_F(ContainerTest, AWindowsOwnPointerIsKeptUntilTakenAway) {
  HWND cnr = MakeViewed(CV_TREE | CV_TEXT);
  // A new container has no pointer of its own, which is reported as 0. Setting 0 below leads back
  // to this state.
  EXPECT_EQ(WinQueryWindowPointer(cnr), 0u);
  const HPOINTER wait = WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE);
  ASSERT_TRUE(WinSetWindowPointer(cnr, wait));
  EXPECT_EQ(WinQueryWindowPointer(cnr), wait);
  ASSERT_TRUE(WinSetWindowPointer(cnr, 0));
  EXPECT_EQ(WinQueryWindowPointer(cnr), 0u);
  EXPECT_FALSE(WinSetWindowPointer(0, wait)) << "no window, no pointer";
}

}  // namespace
