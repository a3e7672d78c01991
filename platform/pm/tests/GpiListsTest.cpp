// Bitmap sizes as the drawing queries them, and list boxes longer than 32,767 items: the
// item messages take their indexes as unsigned 16-bit values apart from the special ones.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStyle>
#include <memory>
#include <string>
#include <vector>

#include "platform/pm/pmgpi.h"
#include "platform/pm/pmtest.h"
#include "platform/pm/pmwin.h"
#include "platform/testing/TempHome.h"

namespace {

constexpr USHORT kList = 10;
constexpr int kLong = 50000;

struct Drawn {
  LONG index;
  ULONG handle;
  std::string text;
  LONG width;
};
std::vector<Drawn> g_drawn;
// A size the owner sets again while it draws each item (0 list: none).
struct {
  HWND list;
  ULONG msg;
  LONG value;
} g_resize{};

MRESULT OwnerProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_MEASUREITEM: return 14;
    case WM_DRAWITEM: {
      auto* oi = reinterpret_cast<OWNERITEM*>(mp2);
      g_drawn.push_back({oi->idItem, oi->hItem, WinQueryLboxItemString(oi->hwnd, oi->idItem),
                         oi->rclItem.xRight - oi->rclItem.xLeft});
      WinFillRect(oi->hps, &oi->rclItem, CLR_WHITE);
      if (g_resize.list) WinSendMsg(g_resize.list, g_resize.msg, static_cast<MPARAM>(g_resize.value), 0);
      return TRUE;
    }
    default: return WinDefWindowProc(h, msg, mp1, mp2);
  }
}

class GpiLists : public ::testing::Test {
 protected:
  void SetUp() override {
    g_drawn.clear();
    WinInitialize(0);
    pmtest::EnableTestMode();
    ASSERT_TRUE(WinRegisterClass(0, "GpiListsOwner", OwnerProc, 0, 0));
    owner_ = WinCreateWindow(HWND_DESKTOP, "GpiListsOwner", "Owner", WS_VISIBLE, 20, 20, 320, 240, 0, HWND_TOP, 1,
                             nullptr, nullptr);
    ASSERT_NE(owner_, 0u);
    list_ = WinCreateWindow(owner_, WC_LISTBOX, "", WS_VISIBLE | LS_OWNERDRAW | LS_NOADJUSTPOS, 0, 0, 320, 240,
                            owner_, HWND_TOP, kList, nullptr, nullptr);
    ASSERT_NE(list_, 0u);
  }
  void TearDown() override {
    g_resize = {};
    WinDestroyWindow(owner_);
  }

  static std::string ItemText(int i) { return "line " + std::to_string(i); }
  // The items in one batch, redrawing off, each with a handle of its own (index + 7).
  void Fill(int count) {
    WinEnableWindowUpdate(list_, FALSE);
    for (int i = 0; i < count; ++i) {
      const std::string t = ItemText(i);
      const auto at = static_cast<LONG>(WinSendMsg(list_, LM_INSERTITEM, static_cast<MPARAM>(static_cast<USHORT>(LIT_END)),
                                                   reinterpret_cast<MPARAM>(t.c_str())));
      ASSERT_EQ(at, i);
      WinSendMsg(list_, LM_SETITEMHANDLE, static_cast<MPARAM>(at), static_cast<MPARAM>(i + 7));
    }
    WinEnableWindowUpdate(list_, TRUE);
  }
  MRESULT Send(ULONG msg, MPARAM mp1, MPARAM mp2 = 0) { return WinSendMsg(list_, msg, mp1, mp2); }

  testing_support::TempHome home_;
  HWND owner_ = 0, list_ = 0;
};

}  // namespace

TEST_F(GpiLists, BitmapSizesAreTheBitmapsOwn) {
  const int box = QApplication::style()->pixelMetric(QStyle::PM_IndicatorWidth);
  const HBITMAP checks = WinGetSysBitmap(HWND_DESKTOP, SBMP_CHECKBOXES);
  ASSERT_NE(checks, 0u);
  struct Case {
    const char* what;
    HBITMAP bitmap;
    BOOL ok;
    ULONG cx, cy;
  } cases[] = {
      {"the check boxes side by side", checks, TRUE, static_cast<ULONG>(3 * box), static_cast<ULONG>(box)},
      {"no such bitmap", 0, FALSE, 0, 0},
      {"an unknown handle", checks + 1000, FALSE, 0, 0},
  };
  for (const Case& c : cases) {
    BITMAPINFOHEADER2 info;
    info.cbFix = sizeof info;
    EXPECT_EQ(GpiQueryBitmapInfoHeader(c.bitmap, &info), c.ok) << c.what;
    BITMAPINFOHEADER small;
    small.cbFix = sizeof small;
    EXPECT_EQ(GpiQueryBitmapParameters(c.bitmap, &small), c.ok) << c.what;
    if (!c.ok) continue;
    EXPECT_EQ(info.cx, c.cx) << c.what;
    EXPECT_EQ(info.cy, c.cy) << c.what;
    EXPECT_EQ(info.cPlanes, 1) << c.what;
    EXPECT_GE(info.cBitCount, 1) << c.what;
    EXPECT_EQ(info.cbFix, sizeof info) << c.what;
    EXPECT_EQ(small.cx, c.cx) << c.what;
    EXPECT_EQ(small.cy, c.cy) << c.what;
  }
  EXPECT_EQ(GpiQueryBitmapInfoHeader(checks, nullptr), FALSE);
  ASSERT_TRUE(GpiDeleteBitmap(checks));
  BITMAPINFOHEADER2 gone;
  EXPECT_EQ(GpiQueryBitmapInfoHeader(checks, &gone), FALSE) << "a deleted bitmap has no size";
}

TEST_F(GpiLists, FiftyThousandItemsAreReadSelectedAndDrawnToTheLast) {
  Fill(kLong);
  ASSERT_EQ(WinQueryLboxCount(list_), kLong);
  const LONG last = kLong - 1;
  const auto lastIndex = static_cast<MPARAM>(static_cast<USHORT>(last));
  EXPECT_EQ(WinQueryLboxItemString(list_, last), ItemText(last));
  EXPECT_EQ(static_cast<LONG>(Send(LM_QUERYITEMTEXTLENGTH, lastIndex)), static_cast<LONG>(ItemText(last).size()));
  char buf[32] = {};
  EXPECT_EQ(WinQueryLboxItemText(list_, last, buf, sizeof buf), static_cast<LONG>(ItemText(last).size()));
  EXPECT_EQ(std::string(buf), ItemText(last));
  EXPECT_EQ(Send(LM_QUERYITEMHANDLE, lastIndex), static_cast<MRESULT>(last + 7));
  // Past the end: nothing, as for any index out of range.
  EXPECT_EQ(static_cast<SHORT>(Send(LM_QUERYITEMTEXTLENGTH, static_cast<MPARAM>(static_cast<USHORT>(kLong)))), LIT_ERROR);

  // A text set on an item above 32,767 lands there, not on a negative index.
  const std::string changed = "changed 40000";
  EXPECT_TRUE(Send(LM_SETITEMTEXT, 40000, reinterpret_cast<MPARAM>(changed.c_str())));
  EXPECT_EQ(WinQueryLboxItemString(list_, 40000), changed);

  // Selection and search beyond 32,767.
  EXPECT_TRUE(Send(LM_SELECTITEM, lastIndex, TRUE));
  EXPECT_EQ(WinQueryLboxSelectedItem(list_), last);
  EXPECT_EQ(static_cast<LONG>(Send(LM_QUERYSELECTION, static_cast<USHORT>(LIT_FIRST))), last);
  EXPECT_EQ(static_cast<LONG>(Send(LM_SEARCHSTRING, MPFROM2SHORT(LSS_CASESENSITIVE, 40001),
                                   reinterpret_cast<MPARAM>(ItemText(45000).c_str()))),
            45000);
  EXPECT_TRUE(Send(LM_SELECTITEM, static_cast<USHORT>(LIT_NONE), FALSE));
  EXPECT_EQ(WinQueryLboxSelectedItem(list_), LIT_NONE);

  // Scrolled to the last item, the list draws it with its own number, text and handle.
  EXPECT_TRUE(Send(LM_SETTOPINDEX, lastIndex));
  ASSERT_FALSE(pmtest::Grab(owner_).isNull());
  bool lastDrawn = false;
  for (const Drawn& d : g_drawn) {
    EXPECT_GE(d.index, 0);
    EXPECT_EQ(d.text, ItemText(d.index)) << d.index;
    EXPECT_EQ(d.handle, static_cast<ULONG>(d.index + 7)) << d.index;
    if (d.index == last) lastDrawn = true;
  }
  EXPECT_TRUE(lastDrawn);

  // Deleting an item above 32,767 removes that one.
  EXPECT_EQ(static_cast<LONG>(Send(LM_DELETEITEM, 33000)), kLong - 1);
  EXPECT_EQ(WinQueryLboxItemString(list_, 33000), ItemText(33001));
}

TEST_F(GpiLists, TheSpecialIndexesKeepTheirMeaning) {
  Fill(3);
  struct Case {
    const char* what;
    SHORT index;
    const char* text;
    LONG at;
  } cases[] = {
      {"LIT_END appends", LIT_END, "zz", 3},
      {"LIT_SORTASCENDING sorts in", LIT_SORTASCENDING, "line 1a", 2},
      {"an index inserts there", 1, "first", 1},
  };
  for (const Case& c : cases) {
    const auto at = static_cast<LONG>(Send(LM_INSERTITEM, static_cast<MPARAM>(static_cast<USHORT>(c.index)),
                                           reinterpret_cast<MPARAM>(c.text)));
    EXPECT_EQ(at, c.at) << c.what;
    EXPECT_EQ(WinQueryLboxItemString(list_, at), c.text) << c.what;
  }
  EXPECT_EQ(WinInsertLboxItem(list_, LIT_SORTDESCENDING, "zzz"), 0) << "descending: before every smaller item";
}

TEST_F(GpiLists, AListStopsBelowTheSpecialIndexes) {
  // 65,532 items take the indexes 0 to 65,531; the next would be LIT_CURSOR's value.
  constexpr int kMost = 65532;
  Fill(kMost);
  ASSERT_EQ(WinQueryLboxCount(list_), kMost);
  EXPECT_EQ(WinInsertLboxItem(list_, LIT_END, "one more"), LIT_MEMERROR);
  EXPECT_EQ(WinQueryLboxCount(list_), kMost) << "the refused item is not added";
  EXPECT_EQ(WinQueryLboxItemString(list_, kMost - 1), ItemText(kMost - 1));
}

TEST_F(GpiLists, ManyItemsGoInAtOnceWithTheirHandles) {
  Fill(3);
  auto insert = [&](LONG where, std::vector<const char*> texts, const std::vector<ULONG>& handles) {
    LBOXINFO info;
    info.lItemIndex = where;
    info.ulItemCount = static_cast<ULONG>(texts.size());
    info.pulHandle = handles.empty() ? nullptr : handles.data();
    return static_cast<LONG>(Send(LM_INSERTMULTITEMS, reinterpret_cast<MPARAM>(&info), reinterpret_cast<MPARAM>(texts.data())));
  };
  EXPECT_EQ(insert(1, {"a", "b"}, {101, 102}), 2);
  EXPECT_EQ(insert(LIT_END, {"y", "z"}, {}), 2);
  EXPECT_EQ(insert(LIT_SORTASCENDING, {"line 1x", "AA"}, {201, 202}), 2);
  std::vector<std::string> texts;
  std::vector<ULONG> handles;
  for (LONG i = 0; i < WinQueryLboxCount(list_); ++i) {
    texts.push_back(WinQueryLboxItemString(list_, i));
    handles.push_back(static_cast<ULONG>(Send(LM_QUERYITEMHANDLE, static_cast<MPARAM>(i))));
  }
  // "AA" sorts before everything, "line 1x" after "line 1" (sorting folds case only).
  EXPECT_EQ(texts, (std::vector<std::string>{"AA", "line 0", "a", "b", "line 1", "line 1x", "line 2", "y", "z"}));
  EXPECT_EQ(handles, (std::vector<ULONG>{202, 7, 101, 102, 8, 201, 9, 0, 0}));

  // A block the list cannot take whole is refused whole.
  constexpr int kMost = 65532;
  const std::string t = "more";
  std::vector<const char*> many(static_cast<std::size_t>(kMost - 9), t.c_str());
  EXPECT_EQ(insert(0, many, {}), kMost - 9);
  EXPECT_EQ(WinQueryLboxCount(list_), kMost);
  EXPECT_EQ(insert(LIT_END, {"one more"}, {}), LIT_MEMERROR);
  EXPECT_EQ(WinQueryLboxCount(list_), kMost) << "nothing of the refused block is added";
}

// Texts given with their lengths and their holder are shown where they lie, the holder kept
// until the list is emptied; lengths alone are copied to that length; a sorted insert copies.
TEST_F(GpiLists, ItemsGivenWithTheirHolderShowTheirTextsWhereTheyLieUntilTheListIsEmptied) {
  Fill(1);
  auto holder = std::make_shared<std::string>("abcdeXYZ");  // the texts lie in it, no NUL between
  const std::weak_ptr<const void> watch = holder;
  const char* at = holder->data();
  const std::vector<const char*> texts = {at, at + 2, at + 5, nullptr};
  const std::vector<ULONG> lengths = {2, 3, 0, 5}, handles = {1, 2, 3, 4};
  auto insert = [&](LONG where, std::size_t n, const ULONG* sizes, std::shared_ptr<const void> keep) {
    LBOXINFO info;
    info.lItemIndex = where;
    info.ulItemCount = static_cast<ULONG>(n);
    info.pulHandle = handles.data();
    info.pulLength = sizes;
    info.keep = std::move(keep);
    return static_cast<LONG>(Send(LM_INSERTMULTITEMS, reinterpret_cast<MPARAM>(&info), reinterpret_cast<MPARAM>(texts.data())));
  };
  auto shown = [&] {
    std::vector<std::string> out;
    for (LONG i = 0; i < WinQueryLboxCount(list_); ++i) {
      out.push_back(WinQueryLboxItemString(list_, i));
      EXPECT_EQ(static_cast<LONG>(Send(LM_QUERYITEMTEXTLENGTH, static_cast<MPARAM>(i))), static_cast<LONG>(out.back().size()));
    }
    return out;
  };
  ASSERT_EQ(insert(LIT_END, 4, lengths.data(), holder), 4);
  holder.reset();
  EXPECT_FALSE(watch.expired()) << "the list keeps the holder";
  EXPECT_EQ(shown(), (std::vector<std::string>{"line 0", "ab", "cde", "", ""}));
  EXPECT_EQ(static_cast<ULONG>(Send(LM_QUERYITEMHANDLE, static_cast<MPARAM>(2))), 2u);
  ASSERT_TRUE(Send(LM_SETITEMTEXT, static_cast<MPARAM>(1), reinterpret_cast<MPARAM>("own text")));
  EXPECT_EQ(shown(), (std::vector<std::string>{"line 0", "own text", "cde", "", ""}));
  // Lengths without a holder: copies of that length; a sorted insert places copies too.
  std::string source = "mnopq";
  const std::vector<const char*> copied = {source.data(), source.data() + 1};
  const std::vector<ULONG> two = {1, 3};
  LBOXINFO info;
  info.ulItemCount = 2;
  info.pulLength = two.data();
  ASSERT_EQ(static_cast<LONG>(Send(LM_INSERTMULTITEMS, reinterpret_cast<MPARAM>(&info), reinterpret_cast<MPARAM>(copied.data()))), 2);
  info.lItemIndex = LIT_SORTASCENDING;
  info.keep = watch.lock();
  ASSERT_EQ(static_cast<LONG>(Send(LM_INSERTMULTITEMS, reinterpret_cast<MPARAM>(&info), reinterpret_cast<MPARAM>(copied.data()))), 2);
  info.keep.reset();
  // A holder without lengths: copies to each NUL, the holder not kept.
  auto whole = std::make_shared<std::string>("whole");
  const std::vector<const char*> one = {whole->c_str()};
  LBOXINFO plain;
  plain.ulItemCount = 1;
  plain.keep = whole;
  ASSERT_EQ(static_cast<LONG>(Send(LM_INSERTMULTITEMS, reinterpret_cast<MPARAM>(&plain), reinterpret_cast<MPARAM>(one.data()))), 1);
  plain.keep.reset();
  EXPECT_EQ(whole.use_count(), 1);
  source = "-----";
  EXPECT_EQ(shown(), (std::vector<std::string>{"line 0", "m", "nop", "own text", "cde", "", "", "m", "nop", "whole"}));
  // Items taken out one by one leave the holder kept; emptying the list lets it go.
  for (int k = 0; k < 3; ++k) Send(LM_DELETEITEM, static_cast<MPARAM>(0));
  EXPECT_FALSE(watch.expired());
  Send(LM_DELETEALL, 0);
  EXPECT_TRUE(watch.expired()) << "let go with the last item";
  EXPECT_EQ(WinQueryLboxCount(list_), 0);
}

// An owner-drawn list places its items by index (they all have the size its owner measured
// once): the end stays shown as batches come in above, the top index, clicks, keys and a new
// item height all agree on where an item lies, however many items the list holds.
TEST_F(GpiLists, AnOwnerDrawnListPlacesItsItemsByIndex) {
  auto top = [&] { return static_cast<LONG>(static_cast<USHORT>(SHORT1FROMMP(Send(LM_QUERYTOPINDEX, 0)))); };
  auto selected = [&] { return WinQueryLboxSelectedItem(list_); };
  auto showEnd = [&] {
    const LONG n = WinQueryLboxCount(list_);
    Send(LM_SETTOPINDEX, static_cast<MPARAM>(static_cast<USHORT>(n - 1)));
    return n - top();  // the rows from the top one to the end
  };
  Fill(20);
  const LONG rows = showEnd();
  ASSERT_GT(rows, 2) << "a screenful of 14-pixel items";
  ASSERT_LT(rows, 20);
  // Batches in above the shown end, as a loader puts a page in: the view keeps the end.
  std::vector<std::string> texts(500);
  std::vector<const char*> ptrs(texts.size());
  for (int b = 0; b < 40; ++b) {
    for (std::size_t k = 0; k < texts.size(); ++k) {
      texts[k] = "batch " + std::to_string(b) + " " + std::to_string(k);
      ptrs[k] = texts[k].c_str();
    }
    LBOXINFO info;
    info.lItemIndex = 0;
    info.ulItemCount = static_cast<ULONG>(ptrs.size());
    info.pulHandle = nullptr;
    ASSERT_EQ(static_cast<LONG>(Send(LM_INSERTMULTITEMS, reinterpret_cast<MPARAM>(&info), reinterpret_cast<MPARAM>(ptrs.data()))), 500);
    ASSERT_EQ(showEnd(), rows) << "after batch " << b;
  }
  const LONG n = WinQueryLboxCount(list_);
  ASSERT_EQ(n, 20020);
  EXPECT_EQ(WinQueryLboxItemString(list_, n - 1), ItemText(19));

  // A click on an item far above the view scrolls to it and selects that one.
  for (const LONG i : {LONG{0}, LONG{137}, n / 2, n - 1}) {
    ASSERT_TRUE(pmtest::ClickItem(owner_, kList, static_cast<int>(i)));
    EXPECT_EQ(selected(), i);
    EXPECT_LE(top(), i);
    EXPECT_GT(top() + rows, i) << "item " << i << " is in view";
  }
  // Keys: Home, End and a page up, the selected item always in view.
  ASSERT_TRUE(pmtest::SendKey(owner_, kList, VK_HOME));
  EXPECT_EQ(selected(), 0);
  EXPECT_EQ(top(), 0);
  ASSERT_TRUE(pmtest::SendKey(owner_, kList, VK_END));
  EXPECT_EQ(selected(), n - 1);
  EXPECT_EQ(top(), n - rows);
  ASSERT_TRUE(pmtest::SendKey(owner_, kList, VK_PAGEUP));
  EXPECT_EQ(selected(), n - rows);
  EXPECT_LE(top(), selected());
  // Items twice as high: half as many rows to the end.
  Send(LM_SETITEMHEIGHT, 28);
  const LONG high = showEnd();
  EXPECT_GE(high, rows / 2 - 1);
  EXPECT_LE(high, rows / 2 + 1);
  EXPECT_EQ(WinQueryLboxItemString(list_, n - 1), ItemText(19));
}

// Items set narrower than the list are still drawn across the whole list (the book lays its
// columns out on the item's width); wider ones keep their own width.
TEST_F(GpiLists, AnOwnerDrawnItemIsAtLeastAsWideAsTheList) {
  Send(LM_SETITEMWIDTH, 100);
  Fill(5);
  RECTL client{};
  WinQueryWindowRect(list_, &client);
  g_drawn.clear();
  ASSERT_FALSE(pmtest::Grab(owner_).isNull());
  ASSERT_FALSE(g_drawn.empty());
  for (const Drawn& d : g_drawn) EXPECT_GT(d.width, 200) << "item " << d.index << " of a list " << client.xRight << " wide";
  Send(LM_SETITEMWIDTH, 900);
  g_drawn.clear();
  ASSERT_FALSE(pmtest::Grab(owner_).isNull());
  ASSERT_FALSE(g_drawn.empty());
  for (const Drawn& d : g_drawn) EXPECT_EQ(d.width, 900) << "item " << d.index;
}

// An owner that sets its items' size while it draws them (the book sets the width of its lines
// at every line it draws) has the list drawn once, not again and again while it is idle.
TEST_F(GpiLists, AnOwnerSettingTheSizeItHasWhileDrawingIsNotDrawnAgain) {
  struct Case {
    ULONG msg;
    LONG value;
    const char* why;
  } cases[] = {{LM_SETITEMWIDTH, 700, "width"}, {LM_SETITEMHEIGHT, 14, "height"}};
  Fill(5);
  for (const Case& c : cases) {
    Send(c.msg, static_cast<MPARAM>(c.value));
    g_resize = {list_, c.msg, c.value};
    ASSERT_FALSE(pmtest::Grab(owner_).isNull()) << c.why;
    pmtest::ProcessEvents(50);
    g_drawn.clear();
    // Whatever a drawing asked for has been drawn: nothing is left to draw.
    pmtest::ProcessEvents(50);
    pmtest::ProcessEvents(50);
    EXPECT_TRUE(g_drawn.empty()) << c.why << ": " << g_drawn.size() << " items drawn again";
    g_resize = {};
  }
}

// A window that invalidates a window inside it while it paints (the book's frame its balance
// panel) is painted once: the inner window is painted after it in the same pass, and the
// outer one is not painted again under it in the next, over and over while the program idles.
int g_outerPaints = 0, g_innerPaints = 0;
HWND g_inner = 0;
MRESULT OuterProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_PAINT) return WinDefWindowProc(h, msg, mp1, mp2);
  ++g_outerPaints;
  RECTL r;
  HPS hps = WinBeginPaint(h, 0, &r);
  WinFillRect(hps, &r, CLR_WHITE);
  WinEndPaint(hps);
  if (g_inner) WinInvalidateRect(g_inner, nullptr, FALSE);
  return 0;
}
PFNWP g_innerBase = nullptr;
MRESULT InnerProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_PAINT) ++g_innerPaints;
  return g_innerBase(h, msg, mp1, mp2);
}

TEST(GpiPaint, AWindowThatInvalidatesAnInnerOneAsItPaintsIsPaintedOnce) {
  testing_support::TempHome home;
  WinInitialize(0);
  pmtest::EnableTestMode();
  ASSERT_TRUE(WinRegisterClass(0, "GpiPaintOuter", OuterProc, 0, 0));
  const HWND outer = WinCreateWindow(HWND_DESKTOP, "GpiPaintOuter", "Outer", WS_VISIBLE, 20, 20, 300, 200, 0, HWND_TOP,
                                     1, nullptr, nullptr);
  ASSERT_NE(outer, 0u);
  g_inner = WinCreateWindow(outer, WC_STATIC, "Balance", WS_VISIBLE | SS_TEXT, 10, 10, 200, 20, outer, HWND_TOP, 2,
                            nullptr, nullptr);
  ASSERT_NE(g_inner, 0u);
  g_innerBase = WinSubclassWindow(g_inner, InnerProc);
  ASSERT_FALSE(pmtest::Grab(outer).isNull());
  pmtest::ProcessEvents(50);
  g_outerPaints = g_innerPaints = 0;
  WinInvalidateRect(outer, nullptr, FALSE);
  for (int i = 0; i < 5; ++i) pmtest::ProcessEvents(20);
  EXPECT_EQ(g_outerPaints, 1) << "painted again for the window inside it";
  EXPECT_GE(g_innerPaints, 1) << "the inner window is painted with it";
  // Invalidated outside any painting, the inner window is painted.
  g_innerPaints = 0;
  WinInvalidateRect(g_inner, nullptr, FALSE);
  pmtest::ProcessEvents(50);
  EXPECT_GE(g_innerPaints, 1);
  g_inner = 0;
  WinDestroyWindow(outer);
}
