// Templates look and behave as their dialog units and styles say: dialog units from the
// font's average letter width, group boxes enclosing their titles, radio groups and tab
// stops as WS_GROUP and WS_TABSTOP mark them (driven by keys as typed), children keeping
// their place at the bottom left, notebook pages at their real size and turned by keys, and
// value set cells dividing their rectangle.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QTableView>
#include <cmath>
#include <string>
#include <vector>

#include "platform/pm/pmgpi.h"
#include "platform/pm/pmrich.h"
#include "platform/pm/pmtest.h"
#include "platform/pm/pmwin.h"
#include "platform/testing/TempHome.h"
#include "platform/testing/TemplateFit.h"

namespace {

// One notification as both window procedures below store it: the low half of mp1 is the control's
// id and the high half its notification code. Clicks reads these records back, so a test can tell
// how often the owner heard of a click.
struct Control {
  USHORT id, code;
};
// Kept at file scope because a window procedure gets only its four message arguments and no
// fixture. SetUp empties it for each test, and a test empties it again before keys whose
// notifications it counts.
std::vector<Control> g_controls;  // WM_CONTROL notifications the owner got

// Records first and then hands the message on unchanged, so the dialog's default handling of keys,
// focus and buttons is what the tests see.
MRESULT DialogProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CONTROL) g_controls.push_back({SHORT1FROMMP(mp1), SHORT2FROMMP(mp1)});
  return WinDefDlgProc(h, msg, mp1, mp2);
}

// The same recording for windows that are not dialogs; SetUp registers it as the class
// LayoutPlain.
MRESULT PlainProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CONTROL) g_controls.push_back({SHORT1FROMMP(mp1), SHORT2FROMMP(mp1)});
  return WinDefWindowProc(h, msg, mp1, mp2);
}

// Adds up comparisons that are 0 or 1 over what has been recorded since the last clear. An
// expected 1 therefore fails both when the owner was not told and when it was told twice.
int Clicks(USHORT id) {
  int n = 0;
  for (const Control& c : g_controls) n += c.id == id && c.code == BN_CLICKED;
  return n;
}

// One dialog unit of a font, as the window layer is meant to take it.
struct Unit {
  double x, y;
};
// A quarter of the average advance of the 52 letters across and an eighth of the font's height up.
// If the letters take 364 pixels and the height is 16, a unit is 364 / 52 / 4 = 1.75 by 2. The
// result stays fractional: rounding a unit here would multiply the error by every coordinate.
Unit UnitOf(const QFont& f) {
  const QFontMetricsF fm(f);
  return {fm.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52.0 / 4.0, fm.height() / 8.0};
}
// Rounds to the nearest pixel, halves away from zero: 10 units of 1.75 are 17.5 and give 18.
// Expected positions go through this once, after the multiplication.
LONG Px(double v) { return static_cast<LONG>(std::lround(v)); }

class TemplateLayout : public ::testing::Test {
 protected:
  // The list of notifications is emptied here because it outlives the fixture object, and
  // LayoutPlain must be registered before a test creates windows of that class.
  void SetUp() override {
    hab = WinInitialize(0);
    pmtest::EnableTestMode();
    g_controls.clear();
    WinRegisterClass(hab, "LayoutPlain", PlainProc, 0, 0);
  }
  // Destroys what the tests put in made, so a test that stops at a failed ASSERT still gives up
  // its windows. The events left over run before the fixture's members, the temporary home among
  // them, are destroyed.
  void TearDown() override {
    pmtest::SetFaceOverride("");
    for (HWND h : made) WinDestroyWindow(h);
    pmtest::ProcessEvents();
  }
  // Registers the template, loads it with DialogProc and notes the handle for TearDown. With show
  // false the dialog exists and can be measured without having been on show. A failed load is
  // reported by EXPECT, since ASSERT cannot be used in a function that returns a value.
  HWND Open(const DLGTEMPLATE& t, bool show = true) {
    WinRegisterDlgTemplate(mod, t);
    HWND dlg = WinLoadDlg(HWND_DESKTOP, 0, DialogProc, mod, t.id, nullptr);
    EXPECT_NE(dlg, 0u);
    made.push_back(dlg);
    if (show) WinShowWindow(dlg, TRUE);
    pmtest::ProcessEvents(10);
    return dlg;
  }
  static HWND Focus() { return WinQueryFocus(HWND_DESKTOP); }
  // The id of the window with the focus, so key tests can compare it with the ids written in their
  // templates.
  static USHORT FocusId() { return WinQueryWindowUShort(Focus(), QWS_ID); }
  // Position and size with y counted upwards from the parent's bottom edge, as templates count it.
  // The structure starts zeroed, so a query that fills nothing in reads as zeros and not as stray
  // values.
  static SWP Pos(HWND h) {
    SWP s{};
    WinQueryWindowPos(h, &s);
    return s;
  }

  HAB hab = 0;
  HMODULE mod = WinModuleHandle("layouttest");
  std::vector<HWND> made;
  testing_support::TempHome home;
};

TEST_F(TemplateLayout, DialogUnitsComeFromTheAverageLetterWidthAndTheHeight) {
  // A text as long as the forecast's longest label, in a box just wide enough for it when a
  // unit is a quarter of the average letter: it fits in every face and size.
  const char* text = "Minimum balance required:";
  struct Face {
    const char* family;
    int points;
  } faces[] = {{"", 0}, {"DejaVu Sans", 8}, {"DejaVu Sans", 10}, {"Liberation Sans", 8}, {"Liberation Sans", 12}};
  // Each of the five faces takes two ids, one for the probe and one for the measured dialog: 3600
  // to 3609, which ends just below the 3610 of the next test.
  USHORT id = 3600;
  for (const Face& f : faces) {
    // Set before the probe is opened, because the font read from the probe is what all the
    // expected numbers of this round are worked out from.
    pmtest::SetFaceOverride(f.family, f.points);
    // The dialog's font as the layer makes it: measured on a window of the template.
    HWND probe = Open(DLGTEMPLATE{id++, nullptr, "Probe", 0, 0, 100, 40, 0, FCF_TITLEBAR, "8.Helv", {}}, false);
    const QFont font = pmtest::WidgetOf(probe)->font();
    const Unit u = UnitOf(font);
    const QFontMetricsF fm(font);
    // The text's width in units, rounded up, and one unit to spare for what rounding the two edges
    // can take away. With a unit of 1.75, a text of 148 pixels is 84.57 units, so 85 and then 86.
    const SHORT cx = static_cast<SHORT>(std::ceil(fm.horizontalAdvance(text) / u.x)) + 1;
    // Ten units are left free on either side of the label, so its right edge is at 10 + cx and the
    // dialog's at cx + 20.
    HWND dlg = Open(DLGTEMPLATE{id++, nullptr, "Units", 0, 0, static_cast<SHORT>(cx + 20), 60, 0, FCF_TITLEBAR, "8.Helv", {
        {WC_STATIC, 10, text, 10, 30, cx, 8, SS_TEXT},
        {WC_BUTTON, DID_OK, "OK", 10, 4, 40, 14, BS_PUSHBUTTON | WS_TABSTOP}}}, false);
    const std::string face = f.family[0] ? std::string(f.family) + " " + std::to_string(f.points) : "desktop face";
    const SWP label = Pos(WinWindowFromID(dlg, 10));
    EXPECT_EQ(label.x, Px(10 * u.x)) << face;
    // The two ways of rounding can differ by a pixel. With a unit of 1.75 and cx 86 the edges are
    // 168 and 18 (from 17.5), which makes 150, while 86 units rounded alone would make 151.
    EXPECT_EQ(label.cx, Px((10 + cx) * u.x) - Px(10 * u.x)) << face << ": edges rounded, not sizes";
    EXPECT_EQ(label.y, Px(30 * u.y)) << face;
    // 38 is the label's top edge, its y of 30 plus its height of 8.
    EXPECT_EQ(label.cy, Px(38 * u.y) - Px(30 * u.y)) << face;
    const SWP ok = Pos(WinWindowFromID(dlg, DID_OK));
    EXPECT_EQ(ok.x + ok.cx, Px(50 * u.x)) << face << ": the button ends where 50 units end";
    RECTL r;
    WinQueryWindowRect(dlg, &r);
    // The dialog's rectangle has the template's size alone: the title bar adds nothing to it and
    // takes nothing from it.
    EXPECT_EQ(r.xRight, Px((cx + 20) * u.x)) << face;
    EXPECT_EQ(r.yTop, Px(60 * u.y)) << face;
    const auto misfits = testing_support::WhatDoesNotFit(dlg, face);
    EXPECT_TRUE(misfits.empty()) << testing_support::Describe(misfits);
    // The conversion a program can ask for without a dialog must agree with the one the template
    // went through, so it is called while the same face is still set.
    const SIZEL s = WinDialogUnitsToPixels("8.Helv", 100, 80);
    EXPECT_EQ(s.cx, Px(100 * u.x)) << face;
    EXPECT_EQ(s.cy, Px(80 * u.y)) << face;
  }
}

TEST_F(TemplateLayout, AGroupBoxEnclosesItsTitleAndItsTopLineRunsThroughIt) {
  // The box runs from 24 to 76 units and the upper check box ends at 68. That leaves eight units,
  // one font height, for the title and the line through it.
  HWND dlg = Open(DLGTEMPLATE{3610, nullptr, "Groups", 0, 0, 140, 80, 0, FCF_TITLEBAR, "8.Helv", {
      {WC_STATIC, 20, "Deficit", 4, 24, 130, 52, SS_GROUPBOX},
      {WC_BUTTON, 21, "Primary", 10, 58, 100, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
      {WC_BUTTON, 22, "Secondary", 10, 28, 100, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
      {WC_BUTTON, DID_OK, "OK", 4, 4, 40, 14, BS_PUSHBUTTON | WS_TABSTOP}}});
  QWidget* w = pmtest::WidgetOf(dlg);
  const Unit u = UnitOf(w->font());
  const SWP g = Pos(WinWindowFromID(dlg, 20));
  // Nothing is pushed down: the rectangle is the template's.
  EXPECT_EQ(g.y, Px(24 * u.y));
  EXPECT_EQ(g.y + g.cy, Px(76 * u.y));
  const QImage img = pmtest::Grab(WinWindowFromID(dlg, 20));
  // Stops the test if the picture is not as high as the window, since the pixel checks below name
  // rows of the picture. Its rows count downwards from the top, unlike the y of an SWP.
  ASSERT_EQ(img.height(), g.cy);
  // Half the font height, the row where the top line is looked for: row 8 for a font 16 high. The
  // rows above it at the left edge must be background.
  const int mid = QFontMetrics(w->font()).height() / 2;
  const QColor back = w->palette().color(QPalette::Window);
  auto drawn = [&](int x, int y) { return img.pixelColor(x, y) != back; };
  EXPECT_TRUE(drawn(1, mid)) << "the top line runs through the title's middle";
  EXPECT_FALSE(drawn(1, 0)) << "nothing above the line at the left edge";
  EXPECT_TRUE(drawn(0, img.height() / 2)) << "the left line at the left edge";
  EXPECT_TRUE(drawn(img.width() / 2, img.height() - 2)) << "the bottom line at the bottom edge";
  bool title = false;
  // Searches the columns where the title begins, over one font height. A pixel counts only when it
  // is more than 60 darker than the background, so a faint frame line is not taken for letters.
  for (int x = 8; x < 40; ++x)
    for (int y = 0; y < 2 * mid; ++y) title = title || img.pixelColor(x, y).lightness() < back.lightness() - 60;
  EXPECT_TRUE(title) << "the title is drawn inside the rectangle";
  // The controls inside stay clear of the lines: no frame pixel runs through them.
  for (USHORT id : {USHORT(21), USHORT(22)}) {
    const SWP c = Pos(WinWindowFromID(dlg, id));
    EXPECT_GT(c.x, g.x + 2);
    EXPECT_GT(c.y, g.y + 2);
    // Upwards is positive here, so the control's top must lie under the line, which is mid pixels
    // below the box's top. With units 2 high and mid 8, the box ends at 152 and the limit is 143;
    // control 21 ends at 136.
    EXPECT_LT(c.y + c.cy, g.y + g.cy - mid - 1) << id << " below the top line";
  }
  const auto misfits = testing_support::WhatDoesNotFit(dlg);
  EXPECT_TRUE(misfits.empty()) << testing_support::Describe(misfits);
  testing_support::SavePicture(dlg, "layout-groupbox");
}

// Two radio groups and a check box, with a group box and an entry field between radio
// buttons, as the ledger colours dialog has them.
DLGTEMPLATE GroupsTemplate() {
  // A group runs in template order from one WS_GROUP to the next: 101 to 104 with the box 110
  // among them, then 120 alone, then 105 and 106, 130, and the OK button. Among the radio buttons
  // only 101 and 105 carry WS_TABSTOP. The key tests depend on this order and these marks.
  return DLGTEMPLATE{3620, nullptr, "Radio groups", 0, 0, 200, 150, 0, FCF_TITLEBAR, "8.Helv", {
      {WC_STATIC, 100, "Colours", 4, 40, 92, 106, SS_GROUPBOX},
      {WC_BUTTON, 101, "Red", 8, 126, 80, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
      {WC_BUTTON, 102, "Green", 8, 116, 80, 10, BS_AUTORADIOBUTTON},
      {WC_STATIC, 110, "More", 6, 70, 88, 40, SS_GROUPBOX},
      {WC_BUTTON, 103, "Blue", 8, 90, 80, 10, BS_AUTORADIOBUTTON},
      {WC_BUTTON, 104, "Grey", 8, 80, 80, 10, BS_AUTORADIOBUTTON},
      {WC_ENTRYFIELD, 120, "", 100, 126, 60, 8, ES_MARGIN | WS_GROUP | WS_TABSTOP},
      {WC_BUTTON, 105, "Left", 100, 100, 60, 10, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
      {WC_BUTTON, 106, "Right", 100, 90, 60, 10, BS_AUTORADIOBUTTON},
      {WC_BUTTON, 130, "Bold", 100, 70, 60, 10, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP},
      {WC_BUTTON, DID_OK, "OK", 4, 4, 40, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_GROUP | WS_TABSTOP}}};
}

TEST_F(TemplateLayout, RadioButtonsFromOneGroupStyleToTheNextAreOneGroup) {
  HWND dlg = Open(GroupsTemplate());
  // Checked by a call first, so that the click on 103 has a button to clear on the far side of the
  // group box 110.
  WinCheckButton(dlg, 101, 1);
  ASSERT_TRUE(pmtest::Click(dlg, 103));
  EXPECT_EQ(WinQueryButtonCheckstate(dlg, 103), 1);
  EXPECT_EQ(WinQueryButtonCheckstate(dlg, 101), 0) << "a group box between does not end the group";
  EXPECT_EQ(Clicks(103), 1);
  ASSERT_TRUE(pmtest::Click(dlg, 105));
  EXPECT_EQ(WinQueryButtonCheckstate(dlg, 103), 1) << "the next WS_GROUP starts another group";
  int checked = 0;
  // Adds the states of the four buttons of the first group; the click on 105 in the other group
  // must have left exactly one of them checked.
  for (USHORT id = 101; id <= 104; ++id) checked += WinQueryButtonCheckstate(dlg, id);
  EXPECT_EQ(checked, 1);
}

TEST_F(TemplateLayout, ArrowsMoveWithinTheGroupAndTabBetweenGroups) {
  HWND dlg = Open(GroupsTemplate());
  WinCheckButton(dlg, 103, 1);
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg, 103));
  pmtest::ProcessEvents();
  ASSERT_EQ(FocusId(), 103);
  // Forgets what checking 103 and moving the focus may have sent, so the counts below come from
  // the keys alone.
  g_controls.clear();
  // Down moves to the next button of the group and chooses it; the owner hears of it.
  pmtest::TypeKey(VK_DOWN);
  EXPECT_EQ(FocusId(), 104);
  EXPECT_EQ(WinQueryButtonCheckstate(dlg, 104), 1);
  EXPECT_EQ(WinQueryButtonCheckstate(dlg, 103), 0);
  EXPECT_EQ(Clicks(104), 1);
  pmtest::TypeKey(VK_DOWN);
  EXPECT_EQ(FocusId(), 101) << "round to the group's first button, past the group boxes";
  pmtest::TypeKey(VK_UP);
  EXPECT_EQ(FocusId(), 104);
  pmtest::TypeKey(VK_RIGHT);
  EXPECT_EQ(FocusId(), 101);
  EXPECT_EQ(WinQueryButtonCheckstate(dlg, 101), 1);
  // Tab goes on to the next group; in a group with no choice yet, to its marked button.
  const std::vector<USHORT> forward = {120, 105, 130, DID_OK, 101};
  for (USHORT want : forward) {
    pmtest::TypeKey(VK_TAB);
    EXPECT_EQ(FocusId(), want) << "Tab";
  }
  // Space chooses a radio button and ticks a check box, each told to the owner.
  pmtest::TypeKey(VK_TAB);
  pmtest::TypeKey(VK_TAB);
  ASSERT_EQ(FocusId(), 105);
  g_controls.clear();
  pmtest::TypeKey(VK_SPACE);
  EXPECT_EQ(WinQueryButtonCheckstate(dlg, 105), 1);
  EXPECT_EQ(Clicks(105), 1);
  // Leaves 106 checked, which the walk backwards needs: it must then stop at 106 although only 105
  // is marked as a tab stop.
  pmtest::TypeKey(VK_DOWN);
  EXPECT_EQ(FocusId(), 106);
  EXPECT_EQ(WinQueryButtonCheckstate(dlg, 105), 0);
  pmtest::TypeKey(VK_TAB);
  ASSERT_EQ(FocusId(), 130);
  pmtest::TypeKey(VK_SPACE);
  EXPECT_EQ(WinQueryButtonCheckstate(dlg, 130), 1);
  EXPECT_EQ(Clicks(130), 1);
  // Shift+Tab goes back through the same stops: a group's stop is its checked button.
  const std::vector<USHORT> backward = {106, 120, 101, DID_OK};
  for (USHORT want : backward) {
    pmtest::TypeKey(VK_TAB, KC_SHIFT);
    EXPECT_EQ(FocusId(), want) << "Shift+Tab";
  }
}

TEST_F(TemplateLayout, TabStopsOnlyAtControlsMarkedForIt) {
  // Only 2, 6 and the OK button can be stops at first: 3, the label and Cancel lack the style, 4
  // is disabled and 5 is hidden.
  HWND dlg = Open(DLGTEMPLATE{3630, nullptr, "Tab stops", 0, 0, 200, 100, 0, FCF_TITLEBAR, "8.Helv", {
      {WC_BUTTON, 3, "...", 104, 78, 14, 12, BS_PUSHBUTTON},  // a picture button: passed over
      {WC_STATIC, 1, "~Date:", 4, 80, 30, 8, SS_TEXT | DT_MNEMONIC},
      {WC_ENTRYFIELD, 2, "", 40, 80, 60, 8, ES_MARGIN | WS_TABSTOP},
      {WC_ENTRYFIELD, 4, "", 40, 60, 60, 8, ES_MARGIN | WS_TABSTOP | WS_DISABLED},
      {WC_ENTRYFIELD, 5, "", 40, 40, 60, 8, ES_MARGIN | WS_TABSTOP | WS_HIDE},
      {WC_ENTRYFIELD, 6, "", 40, 20, 60, 8, ES_MARGIN | WS_TABSTOP},
      {WC_BUTTON, DID_OK, "OK", 4, 4, 40, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_TABSTOP},
      {WC_BUTTON, DID_CANCEL, "Cancel", 48, 4, 40, 14, BS_PUSHBUTTON}}});
  // Control 3 stands before 2 in the template, so this tells the first tab stop from the first
  // control.
  EXPECT_EQ(FocusId(), 2) << "the dialog starts at its first tab stop";
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg, 2));
  pmtest::ProcessEvents();
  // Three Tabs make a full round and end where they began, so the backward round below starts from
  // 2 as well.
  for (USHORT want : {USHORT(6), USHORT(DID_OK), USHORT(2)}) {
    pmtest::TypeKey(VK_TAB);
    EXPECT_EQ(FocusId(), want) << "Tab";
  }
  for (USHORT want : {USHORT(DID_OK), USHORT(6), USHORT(2)}) {
    pmtest::TypeKey(VK_TAB, KC_SHIFT);
    EXPECT_EQ(FocusId(), want) << "Shift+Tab";
  }
  // A Tab a program posts goes by the same stops.
  WinPostMsg(dlg, WM_CHAR, MAKELONG(KC_VIRTUALKEY, 1), MAKELONG(0, VK_TAB));
  pmtest::ProcessEvents(10);
  EXPECT_EQ(FocusId(), 6);
  // Enabled, the field is a stop again.
  WinEnableWindow(WinWindowFromID(dlg, 4), TRUE);
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg, 2));
  pmtest::TypeKey(VK_TAB);
  EXPECT_EQ(FocusId(), 4);
}

TEST_F(TemplateLayout, ChildrenKeepTheirPlaceFromTheBottomLeftWhenTheParentGrows) {
  // Only this window is noted for TearDown; inner, a and b are its descendants and are destroyed
  // with it.
  HWND top = WinCreateWindow(HWND_DESKTOP, "LayoutPlain", "Plain", WS_VISIBLE, 20, 20, 300, 200, 0, HWND_TOP, 1, nullptr, nullptr);
  made.push_back(top);
  HWND inner = WinCreateWindow(top, "LayoutPlain", "", WS_VISIBLE, 0, 0, 200, 120, top, HWND_TOP, 2, nullptr, nullptr);
  HWND a = WinCreateWindow(top, WC_ENTRYFIELD, "", WS_VISIBLE, 10, 150, 80, 20, top, HWND_TOP, 3, nullptr, nullptr);
  HWND b = WinCreateWindow(inner, WC_ENTRYFIELD, "", WS_VISIBLE, 5, 8, 80, 20, inner, HWND_TOP, 4, nullptr, nullptr);
  pmtest::ProcessEvents();
  // SWP_SIZE alone makes the call ignore the zeros given for position and order. For a to stay 150
  // from the bottom, its distance from the top has to grow from 30 to 150 pixels.
  ASSERT_TRUE(WinSetWindowPos(top, 0, 0, 0, 400, 320, SWP_SIZE));
  ASSERT_TRUE(WinSetWindowPos(inner, 0, 0, 0, 260, 200, SWP_SIZE));
  pmtest::ProcessEvents();
  EXPECT_EQ(Pos(a).x, 10);
  EXPECT_EQ(Pos(a).y, 150) << "a child of a window keeps its distance from the bottom";
  EXPECT_EQ(Pos(b).x, 5);
  EXPECT_EQ(Pos(b).y, 8) << "and so does a child of a child window";
  // Inner is still higher than the 28 pixels that b needs, so b can keep its place. Its distance
  // from the top falls from 172 to 32.
  ASSERT_TRUE(WinSetWindowPos(inner, 0, 0, 0, 120, 60, SWP_SIZE));
  pmtest::ProcessEvents();
  EXPECT_EQ(Pos(b).y, 8) << "when the parent shrinks too";
}

TEST_F(TemplateLayout, NotebookPagesHaveTheirRealSizeBeforeShownAndTurnByKeys) {
  HWND dlg = Open(DLGTEMPLATE{3640, nullptr, "Book", 0, 0, 260, 180, 0, FCF_TITLEBAR, "8.Helv", {
      {WC_NOTEBOOK, 50, "", 4, 4, 252, 172, BKS_TABBEDDIALOG | BKS_MAJORTABTOP | WS_TABSTOP}}}, false);
  HWND book = WinWindowFromID(dlg, 50);
  ASSERT_NE(book, 0u);
  ULONG ids[3] = {};
  HWND pages[3] = {}, corner[3] = {};
  for (int i = 0; i < 3; ++i) {
    // The first page needs no neighbour; each later one is put after the page before it. The tabs
    // therefore follow the array's order, which the table of turns below relies on.
    // BKA_AUTOPAGESIZE leaves the size of the page windows to the notebook.
    ids[i] = static_cast<ULONG>(WinSendMsg(book, BKM_INSERTPAGE, i ? ids[i - 1] : 0,
                                           MPFROM2SHORT(BKA_MAJOR | BKA_AUTOPAGESIZE, i ? BKA_NEXT : BKA_FIRST)));
    const std::string tab = "Page " + std::to_string(i + 1);
    WinSendMsg(book, BKM_SETTABTEXT, ids[i], reinterpret_cast<MPARAM>(tab.c_str()));
    // Made 10 by 10 on purpose small, so that a larger size read later can only have come from the
    // notebook.
    pages[i] = WinCreateWindow(book, "LayoutPlain", "", WS_VISIBLE, 0, 0, 10, 10, dlg, HWND_TOP, 60 + i, nullptr, nullptr);
    corner[i] = WinCreateWindow(pages[i], WC_ENTRYFIELD, "", WS_VISIBLE | WS_TABSTOP, 5, 5, 60, 20, pages[i], HWND_TOP, 70 + i, nullptr, nullptr);
    WinSendMsg(book, BKM_SETPAGEWINDOWHWND, ids[i], pages[i]);
  }
  // Not yet shown, every page answers the size it will have.
  const SWP first = Pos(pages[0]);
  // Loose bounds, as the exact size depends on the font and the tabs; they need only be far from
  // the 10 by 10 the pages were made with.
  EXPECT_GT(first.cx, 300);
  EXPECT_GT(first.cy, 200);
  for (HWND p : pages) {
    EXPECT_EQ(Pos(p).cx, first.cx);
    EXPECT_EQ(Pos(p).cy, first.cy);
  }
  WinShowWindow(dlg, TRUE);
  pmtest::ProcessEvents(10);
  EXPECT_EQ(Pos(pages[0]).cx, first.cx) << "the size answered before is the real one";
  EXPECT_EQ(Pos(pages[0]).cy, first.cy);
  // The keys are typed with the focus in a field on the page, so they have to reach the notebook
  // from inside it.
  WinSetFocus(HWND_DESKTOP, corner[0]);
  // Each row gives the page on top after its key, starting from page 0, so the rows depend on
  // their order. The third and the last row press on at the end and at the start, where the page
  // must stay.
  const struct {
    USHORT mods, vk;
    int page;
  } turns[] = {{KC_CTRL, VK_PAGEDOWN, 1}, {KC_ALT, VK_PAGEDOWN, 2}, {KC_CTRL, VK_PAGEDOWN, 2},
               {KC_CTRL, VK_PAGEUP, 1},   {KC_ALT, VK_PAGEUP, 0},   {KC_ALT, VK_PAGEUP, 0}};
  for (const auto& t : turns) {
    pmtest::TypeKey(t.vk, t.mods);
    pmtest::ProcessEvents();
    EXPECT_EQ(WinSendMsg(book, BKM_QUERYPAGEID, 0, MPFROM2SHORT(BKA_TOP, 0)), ids[t.page])
        << (t.mods == KC_CTRL ? "Ctrl+" : "Alt+") << (t.vk == VK_PAGEDOWN ? "PgDn" : "PgUp");
  }
  // The page shown last keeps its field at the bottom left.
  WinSendMsg(book, BKM_TURNTOPAGE, ids[2], 0);
  pmtest::ProcessEvents();
  // The field was placed when its page was 10 high, and must still be 5 from the left and the
  // bottom now that the page has grown.
  EXPECT_EQ(Pos(corner[2]).x, 5);
  EXPECT_EQ(Pos(corner[2]).y, 5);
  EXPECT_EQ(Pos(pages[2]).cx, first.cx);
}

// Fills the whole cell with white and returns TRUE to say that it is drawn. Any colour left at a
// cell's edge is then the value set's own mark.
MRESULT DrawingOwner(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_DRAWITEM) {
    auto* oi = reinterpret_cast<OWNERITEM*>(mp2);
    WinFillRect(oi->hps, &oi->rclItem, CLR_WHITE);
    return TRUE;
  }
  return WinDefWindowProc(h, msg, mp1, mp2);
}

TEST_F(TemplateLayout, ValueSetCellsDivideTheRectangleAndShowTheSelection) {
  WinRegisterClass(hab, "LayoutDrawing", DrawingOwner, 0, 0);
  HWND top = WinCreateWindow(HWND_DESKTOP, "LayoutDrawing", "Month", WS_VISIBLE, 20, 20, 300, 200, 0, HWND_TOP, 1, nullptr, nullptr);
  made.push_back(top);
  // As small as the calendar's grid: seven columns and six rows in less than Qt's minimum.
  VSCDATA vd;
  vd.usRowCount = 6;
  vd.usColumnCount = 7;
  // The row and column counts go in as creation data, so the grid has its cells from the start.
  HWND vs = WinCreateWindow(top, WC_VALUESET, "", WS_VISIBLE | VS_TEXT | VS_OWNERDRAW, 10, 10, 150, 110, top, HWND_TOP, 80, &vd, nullptr);
  ASSERT_NE(vs, 0u);
  // Value set messages count rows and columns from 1, and owner drawing is asked for cell by cell.
  for (USHORT r = 1; r <= 6; ++r)
    for (USHORT c = 1; c <= 7; ++c) WinSendMsg(vs, VM_SETITEMATTR, MPFROM2SHORT(r, c), MPFROM2SHORT(VIA_OWNERDRAW, TRUE));
  ASSERT_TRUE(WinSendMsg(vs, VM_SELECTITEM, MPFROM2SHORT(3, 5), 0));
  pmtest::ProcessEvents(10);
  auto* table = qobject_cast<QTableView*>(pmtest::WidgetOf(vs));
  ASSERT_NE(table, nullptr);
  EXPECT_FALSE(table->horizontalScrollBar()->isVisible());
  EXPECT_FALSE(table->verticalScrollBar()->isVisible());
  int across = 0, down = 0;
  // 150 pixels do not divide evenly by 7, nor 110 by 6, so equal cells would leave a strip over or
  // cut the last one. If the viewport has all 150 pixels, seven columns of 21 leave 3 to share
  // out.
  for (int c = 0; c < 7; ++c) across += table->columnWidth(c);
  for (int r = 0; r < 6; ++r) down += table->rowHeight(r);
  EXPECT_EQ(across, table->viewport()->width()) << "the columns divide the width exactly";
  EXPECT_EQ(down, table->viewport()->height()) << "the rows divide the height exactly";
  const QRect last = table->visualRect(table->model()->index(5, 6));
  EXPECT_TRUE(table->viewport()->rect().contains(last)) << "the last cell is whole";
  // The owner draws every cell white; the selected one still shows it is selected.
  const QImage img = pmtest::Grab(vs);
  // The model counts from 0, so the selected cell 3, 5 is index 2, 4. visualRect answers in the
  // viewport's coordinates, while the picture is of the whole control, hence the shift.
  const QRect sel = table->visualRect(table->model()->index(2, 4)).translated(table->viewport()->pos());
  const QRect other = table->visualRect(table->model()->index(0, 0)).translated(table->viewport()->pos());
  // Looks one pixel in from the left edge, halfway down. The same spot in an unselected cell is
  // checked below, so a grid line cannot pass for the mark.
  EXPECT_NE(img.pixelColor(sel.left() + 1, sel.center().y()), QColor(Qt::white)) << "the selected cell is marked";
  EXPECT_EQ(img.pixelColor(sel.center()), QColor(Qt::white)) << "inside, the owner's drawing";
  EXPECT_EQ(img.pixelColor(other.left() + 1, other.center().y()), QColor(Qt::white)) << "other cells unmarked";
  testing_support::SavePicture(vs, "layout-valueset");
}

// The checker itself: over every registered template of a module, under every face, it
// names exactly the texts that their controls cut and the controls a group box line
// runs through.
TEST_F(TemplateLayout, TheCheckerNamesEveryTextItsControlCuts) {
  // Without these fonts the face checks would measure something else, so the test stops here and
  // names the packages.
  ASSERT_TRUE(testing_support::MissingFitFaces().empty())
      << "fonts-dejavu-core and fonts-liberation are needed for the face checks";
  // A module of its own keeps the other tests' templates out of the check, which covers all that a
  // module has registered.
  const HMODULE m = WinModuleHandle("layoutfit");
  WinRegisterDlgTemplate(m, DLGTEMPLATE{3650, nullptr, "Fits", 0, 0, 160, 80, 0, FCF_TITLEBAR, "8.Helv", {
      {WC_STATIC, 1, "Interest carried:", 4, 60, 80, 8, SS_TEXT},
      {WC_STATIC, 2, "Balance Forecast", 4, 20, 150, 36, SS_GROUPBOX},
      {WC_BUTTON, 3, "Minimum monthly balance", 8, 30, 140, 10, BS_AUTOCHECKBOX | WS_TABSTOP},
      {WC_BUTTON, DID_OK, "OK", 4, 4, 40, 14, BS_PUSHBUTTON | WS_TABSTOP}}});
  // 1, 2 and 3 are too narrow for their texts, and 4 has height for about two lines. 6 spans 19 to
  // 28 units, so the bottom line of the box at 20 runs through it.
  WinRegisterDlgTemplate(m, DLGTEMPLATE{3651, nullptr, "Cut", 0, 0, 160, 80, 0, FCF_TITLEBAR, "8.Helv", {
      {WC_STATIC, 1, "Minimum balance required:", 4, 60, 40, 8, SS_TEXT},
      {WC_BUTTON, 2, "Compound interest", 4, 40, 40, 10, BS_AUTOCHECKBOX},
      {WC_BUTTON, 3, "Recalculate", 4, 4, 20, 14, BS_PUSHBUTTON},
      {WC_STATIC, 4, "A long line of words that wraps onto more lines than there are", 50, 4, 60, 16,
       SS_TEXT | DT_WORDBREAK},
      {WC_STATIC, 5, "Colours", 100, 20, 56, 40, SS_GROUPBOX},
      {WC_BUTTON, 6, "Red", 104, 19, 40, 9, BS_AUTORADIOBUTTON}}});
  const auto faces = testing_support::FitFaces();
  // One face, and two families at two sizes each: 1 + 2 * 2 = 5.
  EXPECT_EQ(faces.size(), 5u) << "the desktop's face, and a wide and a narrow one at two sizes";
  const auto misfits = testing_support::RegisteredTemplatesThatDoNotFitAnyFace({"layoutfit"});
  for (const auto& f : faces) {
    std::vector<USHORT> cut;
    // Sorts the misfits by the template id and face name found in their window text. Those of 3651
    // under this face are collected in the order reported; any other under this face is a failure,
    // as 3650 fits; those of other faces wait for their own round.
    for (const auto& mf : misfits)
      if (mf.window.find("3651") != std::string::npos && mf.window.find(f.Name()) != std::string::npos) cut.push_back(mf.shown.id);
      else if (mf.window.find(f.Name()) != std::string::npos) ADD_FAILURE() << mf.Describe();
    // 5 is not expected: when a box's line runs through a control, the control is named and not
    // the box. The comparison is also of the order, which follows the template.
    EXPECT_EQ(cut, (std::vector<USHORT>{1, 2, 3, 4, 6})) << f.Name() << "\n" << testing_support::Describe(misfits);
  }
}

}  // namespace
