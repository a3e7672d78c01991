// The kit's controls: the colour wheel's properties and notifications, the picture button's
// toggle, notifications and owner-drawn phases, status fields and the gauge, the kit's spin
// button and container properties, the file dialog's answers, the font enumeration.
#include <gtest/gtest.h>

#include <set>

#include <QApplication>
#include <QEnterEvent>
#include <QWidget>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/gui/window/Window.h"
#include "platform/gui/window/guikit.h"
#include "platform/pm/pmtest.h"
#include "platform/testing/PaintWatch.h"
#include "platform/testing/TempHome.h"

namespace {

struct Notice {
  USHORT id, code;
  MPARAM mp2;
};
std::vector<Notice> g_notices;
std::vector<LONG> g_phases;   // owner-draw phases the picture button asked for
LONG g_claim = 0;             // the phase the owner says it drew

HWND g_sizeBar = 0;           // the tool bar the owner's size handler looks at
std::vector<SWP> g_barAtSize;  // where it was when the owner heard of its new size

MRESULT OwnerProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_SIZE && g_sizeBar) {
    SWP s;
    if (WinQueryWindowPos(g_sizeBar, &s)) g_barAtSize.push_back(s);
  }
  if (msg == WM_CONTROL) {
    g_notices.push_back({SHORT1FROMMP(mp1), SHORT2FROMMP(mp1), mp2});
    return 0;
  }
  if (msg == WM_DRAWITEM) {
    auto* oi = reinterpret_cast<OWNERITEM*>(mp2);
    g_phases.push_back(oi->idItem);
    return oi->idItem == g_claim ? TRUE : FALSE;
  }
  return WinDefWindowProc(h, msg, mp1, mp2);
}

class KitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_notices.clear();
    g_phases.clear();
    g_claim = 0;
    hab = GuiInitWindows();
    pmtest::EnableTestMode();
    ASSERT_TRUE(WinRegisterClass(hab, "KitOwner", OwnerProc, 0, 0));
    owner = WinCreateWindow(HWND_DESKTOP, "KitOwner", "Owner", WS_VISIBLE, 40, 40, 400, 300, 0, HWND_TOP, 1, nullptr, nullptr);
    ASSERT_NE(owner, 0u);
  }
  void TearDown() override { WinDestroyWindow(owner); }
  HWND Make(const char* cls, USHORT id, ULONG style = 0, LONG x = 10, LONG y = 10, LONG cx = 120, LONG cy = 120, void* data = nullptr) {
    return WinCreateWindow(owner, cls, "", WS_VISIBLE | style, x, y, cx, cy, owner, HWND_TOP, id, data, nullptr);
  }
  static LONG Get(HWND h, int prop) {
    GuiPropertyRequest r;
    r.target = h;
    EXPECT_TRUE(WinSendMsg(h, GUI_PROPERTY_GET, static_cast<MPARAM>(prop), reinterpret_cast<MPARAM>(&r))) << prop;
    return r.value;
  }
  static void Set(HWND h, int prop, LONG v) {
    GuiPropertyRequest r;
    r.target = h;
    r.value = v;
    EXPECT_TRUE(WinSendMsg(h, GUI_PROPERTY_SET, static_cast<MPARAM>(prop), reinterpret_cast<MPARAM>(&r))) << prop;
  }
  static QWidget* WidgetOf(HWND h) {
    for (QWidget* w : QApplication::allWidgets())
      if (w->property("pm_hwnd").toUInt() == h) return w;
    return nullptr;
  }
  testing_support::TempHome home;
  HAB hab = 0;
  HWND owner = 0;
};

TEST_F(KitTest, ColourWheelPropertiesAreSilentAndThePointerTellsTheColour) {
  HWND wheel = Make(GUI_COLORWHEEL, 3055);
  ASSERT_NE(wheel, 0u);
  Set(wheel, kPropColour, 0x102030);
  EXPECT_EQ(Get(wheel, kPropColour), 0x102030);
  struct Case { int prop; LONG value; LONG rgb; } cases[] = {
      {kPropRed, 0xAA, 0xAA2030}, {kPropGreen, 0xBB, 0xAABB30}, {kPropBlue, 0xCC, 0xAABBCC}, {kPropRed, 300, 0xFFBBCC}};
  for (const Case& c : cases) {
    Set(wheel, c.prop, c.value);
    EXPECT_EQ(Get(wheel, kPropColour), c.rgb) << c.prop << "=" << c.value;
  }
  EXPECT_EQ(Get(wheel, kPropGreen), 0xBB);
  EXPECT_TRUE(g_notices.empty());  // setting a property tells nothing

  // A click in the middle: white while pressed (2), then the release (1), each with the colour.
  ASSERT_TRUE(pmtest::Click(owner, 3055));
  ASSERT_GE(g_notices.size(), 2u);
  EXPECT_EQ(g_notices.front().code, CWN_TRACKING);
  EXPECT_EQ(g_notices.back().code, CWN_RELEASED);
  EXPECT_EQ(g_notices.back().mp2 & 0xFFFFFF, static_cast<MPARAM>(Get(wheel, kPropColour)));
  EXPECT_GT((g_notices.back().mp2 >> 16) & 0xFF, 0xF0u);  // near white at the centre
}

// A keyboard user reaches the wheel with Tab and turns it with the arrow keys: Left and
// Right move the hue, Up and Down the saturation, each step told as a press and release.
TEST_F(KitTest, TheColourWheelTakesTheFocusAndTurnsWithTheArrowKeys) {
  const HMODULE mod = WinModuleHandle("kittest");
  WinRegisterDlgTemplate(mod, DLGTEMPLATE{701, nullptr, "Colours", 10, 10, 200, 140, 0, FCF_TITLEBAR, "8.Helv",
      {{WC_BUTTON, 1, "OK", 120, 10, 40, 14, BS_PUSHBUTTON | WS_TABSTOP},
       {GUI_COLORWHEEL, 3055, "", 10, 10, 100, 100, WS_TABSTOP}}});
  const HWND dlg = WinLoadDlg(HWND_DESKTOP, owner, OwnerProc, mod, 701, nullptr);
  ASSERT_NE(dlg, 0u);
  WinShowWindow(dlg, TRUE);
  const HWND wheel = WinWindowFromID(dlg, 3055);
  WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg, 1));
  ASSERT_TRUE(pmtest::SendKey(dlg, 1, VK_TAB));
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), wheel) << "Tab goes on to the wheel";
  Set(wheel, kPropColour, 0xFF0000);  // red: hue 0, full saturation
  struct Case {
    USHORT vk;
    LONG rgb;
  } cases[] = {{VK_RIGHT, 0xFF1500}, {VK_LEFT, 0xFF0000}, {VK_DOWN, 0xFF0D0D}, {VK_UP, 0xFF0000}, {VK_LEFT, 0xFF0015}};
  for (const Case& c : cases) {
    g_notices.clear();
    ASSERT_TRUE(pmtest::SendKey(dlg, 3055, c.vk));
    EXPECT_EQ(Get(wheel, kPropColour), c.rgb) << "key " << c.vk;
    ASSERT_EQ(g_notices.size(), 2u) << "key " << c.vk;
    EXPECT_EQ(g_notices[0].code, CWN_TRACKING);
    EXPECT_EQ(g_notices[1].code, CWN_RELEASED);
    EXPECT_EQ(g_notices[1].mp2 & 0xFFFFFF, static_cast<MPARAM>(c.rgb));
  }
  ASSERT_TRUE(pmtest::SendKey(dlg, 3055, VK_TAB));
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), WinWindowFromID(dlg, 1)) << "and Tab leaves it again";
  WinDestroyWindow(dlg);
}

TEST_F(KitTest, KitPropertiesAreReachedThroughTheWindowBinding) {
  // A window file reads the wheel as Dlg[3055].GetProperty(17): the binding asks the dialog,
  // whose default procedure hands what it does not know to the control itself.
  const HMODULE mod = WinModuleHandle("kittest");
  WinRegisterDlgTemplate(mod, DLGTEMPLATE{700, nullptr, "Colours", 10, 10, 160, 120, 0,
      FCF_TITLEBAR, "8.Helv", {{GUI_COLORWHEEL, 3055, "", 10, 10, 100, 100, 0}}});
  _WINDOW dlg;
  dlg.Set(nullptr, 700, "Dialog", GuiDefFrameProc, mod);
  ASSERT_TRUE(dlg.Load());
  dlg[3055].SetProperty(kPropColour, 0x405060);
  EXPECT_EQ(dlg[3055].GetProperty(kPropColour), 0x405060);
  EXPECT_EQ(dlg[3055].GetProperty(kPropGreen), 0x50);
  EXPECT_EQ(dlg.GetProperty(kPropColour), 0) << "a frame without the property answers nothing";
  dlg.Unload();
}

TEST_F(KitTest, PictureButtonTogglesTellsClicksAndPointerAndLetsTheOwnerDrawPhases) {
  HWND pb = Make(GUI_PICBUTTON, 3021, PBS_TWOSTATE, 10, 10, 60, 40);
  ASSERT_NE(pb, 0u);
  WinSetWindowText(pb, "~Find");
  EXPECT_EQ(WinSendMsg(pb, BM_QUERYCHECK, 0, 0), 0u);
  ASSERT_TRUE(pmtest::Click(owner, 3021));
  EXPECT_EQ(WinSendMsg(pb, BM_QUERYCHECK, 0, 0), 1u);  // two-state: stays pressed
  ASSERT_EQ(g_notices.size(), 1u);
  EXPECT_EQ(g_notices[0].code, PBN_CLICKED);
  EXPECT_EQ(g_notices[0].id, 3021);
  ASSERT_TRUE(pmtest::Click(owner, 3021));
  EXPECT_EQ(WinSendMsg(pb, BM_QUERYCHECK, 0, 0), 0u);
  WinSendMsg(pb, BM_SETCHECK, 1, 0);
  EXPECT_EQ(WinSendMsg(pb, BM_QUERYCHECK, 0, 0), 1u);

  g_notices.clear();
  QWidget* w = WidgetOf(pb);
  ASSERT_NE(w, nullptr);
  QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
  QApplication::sendEvent(w, &enter);
  ASSERT_EQ(g_notices.size(), 1u);
  EXPECT_EQ(g_notices[0].code, PBN_POINTEROVER);

  // Painting asks the owner phase by phase; the focus frame is asked for while focused.
  g_claim = PBD_FOCUSFRAME;
  w->setFocus();
  g_phases.clear();
  (void)w->grab();
  EXPECT_NE(std::find(g_phases.begin(), g_phases.end(), PBD_BACKGROUND), g_phases.end());
  EXPECT_NE(std::find(g_phases.begin(), g_phases.end(), PBD_TEXT), g_phases.end());
}

TEST_F(KitTest, ToolBarButtonsTellTheToolBarsOwner) {
  HWND bar = Make(GUI_TOOLBAR, 3012, 0, 0, 250, 380, 40);
  ASSERT_NE(bar, 0u);
  HWND b1 = WinCreateWindow(bar, GUI_PICBUTTON, "Open", WS_VISIBLE, 2, 2, 36, 36, bar, HWND_TOP, 3013, nullptr, nullptr);
  ASSERT_NE(b1, 0u);
  ASSERT_TRUE(pmtest::Click(bar, 3013));
  ASSERT_EQ(g_notices.size(), 1u);
  EXPECT_EQ(g_notices[0].id, 3013);
  EXPECT_EQ(g_notices[0].code, PBN_CLICKED);
  EXPECT_EQ(WinSendMsg(b1, BM_QUERYCHECK, 0, 0), 0u);  // a plain button springs back
}

TEST_F(KitTest, ToolBarLaysOutItsButtonsInOrderAndFollowsItsParent) {
  // Buttons made out of place (and out of order on the screen) are laid out in the order they
  // were made; a separator after the second leaves a gap; a hidden button takes no room.
  struct Case {
    const char* name;
    ULONG style;
    SWP made;                        // the bar as made (x, y, cx, cy)
    std::vector<SIZEL> buttons;      // the fourth is hidden
    std::vector<POINTL> expected;    // lower-left corners in the bar
    SWP docked;                      // the bar after it settled in its 400 x 300 parent
  } cases[] = {
      {"row", 0, SWP{0, 30, 300, 100, 0}, {{40, 20}, {30, 24}, {50, 20}, {20, 20}},
       {{5, 5}, {45, 3}, {83, 5}}, SWP{0, 30, 400, 270, 0}},
      {"column", TBS_VERTICAL, SWP{0, 100, 40, 0, 20}, {{30, 20}, {30, 30}, {20, 25}, {20, 20}},
       {{5, 276}, {5, 246}, {10, 213}}, SWP{0, 300, 40, 0, 0}},
  };
  for (const Case& c : cases) {
    HWND bar = Make(GUI_TOOLBAR, 3012, c.style, c.made.x, c.made.y, c.made.cx, c.made.cy);
    ASSERT_NE(bar, 0u) << c.name;
    std::vector<HWND> b;
    for (std::size_t i = 0; i < c.buttons.size(); ++i) {
      // The first 5 pixels from the bar's start (row) or 4 from its top (column); the others anywhere.
      LONG x = i == 0 ? (c.style & TBS_VERTICAL ? 0 : 5) : 200 - 40 * static_cast<LONG>(i);
      LONG y = i == 0 && (c.style & TBS_VERTICAL) ? c.made.cy - 4 - c.buttons[i].cy : 0;
      b.push_back(WinCreateWindow(bar, GUI_PICBUTTON, "", i == 3 ? 0 : WS_VISIBLE, x, y, c.buttons[i].cx, c.buttons[i].cy, bar,
                                  HWND_TOP, static_cast<USHORT>(3013 + i), nullptr, nullptr));
      ASSERT_NE(b.back(), 0u) << c.name;
      if (i == 1) {
        ASSERT_TRUE(WinSendMsg(bar, TBM_ADDSEPARATOR, 0, 0));
      }
    }
    pmtest::ProcessEvents(10);
    SWP s;
    ASSERT_TRUE(WinQueryWindowPos(bar, &s));
    EXPECT_EQ(s.x, c.docked.x) << c.name;
    EXPECT_EQ(s.y, c.docked.y) << c.name;
    EXPECT_EQ(s.cx, c.docked.cx) << c.name;
    EXPECT_EQ(s.cy, c.docked.cy) << c.name;
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      ASSERT_TRUE(WinQueryWindowPos(b[i], &s));
      EXPECT_EQ(s.x, c.expected[i].x) << c.name << " button " << i;
      EXPECT_EQ(s.y, c.expected[i].y) << c.name << " button " << i;
    }
    // The parent grows: the bar stays along its edge at its full length, already in place
    // when the parent's size handler lays out the rest from it.
    g_sizeBar = bar;
    g_barAtSize.clear();
    ASSERT_TRUE(WinSetWindowPos(owner, 0, 0, 0, 500, 350, SWP_SIZE));
    g_sizeBar = 0;
    ASSERT_FALSE(g_barAtSize.empty()) << c.name;
    if (c.style & TBS_VERTICAL) {
      EXPECT_EQ(g_barAtSize.back().cy, 350) << c.name << " at the size handler";
    } else {
      EXPECT_EQ(g_barAtSize.back().y + g_barAtSize.back().cy, 350) << c.name << " at the size handler";
      EXPECT_EQ(g_barAtSize.back().cx, 500) << c.name << " at the size handler";
    }
    pmtest::ProcessEvents(10);
    ASSERT_TRUE(WinQueryWindowPos(bar, &s));
    if (c.style & TBS_VERTICAL) {
      EXPECT_EQ(s.cy, 350) << c.name;
      EXPECT_EQ(s.y, 0) << c.name;
    } else {
      EXPECT_EQ(s.cx, 500) << c.name;
      EXPECT_EQ(s.y, 350 - s.cy) << c.name;
    }
    ASSERT_TRUE(WinQueryWindowPos(b[0], &s));
    EXPECT_EQ(s.x, c.expected[0].x) << c.name << " after the resize";
    // Showing the hidden button puts it after the last one.
    ASSERT_TRUE(WinShowWindow(b[3], TRUE));
    ASSERT_TRUE(WinSendMsg(bar, TBM_ARRANGE, 0, 0));
    ASSERT_TRUE(WinQueryWindowPos(b[3], &s));
    if (c.style & TBS_VERTICAL) EXPECT_EQ(s.y, 350 - 4 - 20 - 30 - 8 - 25 - 20) << c.name;
    else EXPECT_EQ(s.x, 83 + 50) << c.name;
    WinDestroyWindow(bar);
    WinSetWindowPos(owner, 0, 0, 0, 400, 300, SWP_SIZE);
  }
}

TEST_F(KitTest, StatusFieldsGaugeSpinAndContainerProperties) {
  HWND bar = Make(GUI_STATUSBAR, 3048, 0, 0, 0, 380, 24);
  ASSERT_NE(bar, 0u);
  HWND field = WinCreateWindow(bar, GUI_STATUSFIELD, "", WS_VISIBLE, 2, 2, 120, 20, bar, HWND_TOP, 3049, nullptr, nullptr);
  ASSERT_NE(field, 0u);
  ASSERT_TRUE(WinSetWindowText(field, "Reading records"));
  EXPECT_EQ(WinQueryWindowString(field), "Reading records");

  HWND gauge = WinCreateWindow(bar, GUI_GAUGE, "", WS_VISIBLE, 130, 2, 120, 20, bar, HWND_TOP, 3052, nullptr, nullptr);
  ASSERT_NE(gauge, 0u);
  struct Case { LONG set, got; } cases[] = {{0, 0}, {45, 45}, {100, 100}, {130, 100}, {-5, 0}};
  for (const Case& c : cases) {
    Set(gauge, kPropGaugePos, c.set);
    EXPECT_EQ(Get(gauge, kPropGaugePos), c.got) << c.set;
  }

  HWND spin = Make(GUI_SPINBUTTON, 3046, SPBS_NUMERICONLY);
  ASSERT_NE(spin, 0u);
  WinSendMsg(spin, SPBM_SETLIMITS, 9999, 1);
  Set(spin, kPropValue, 2026);
  EXPECT_EQ(Get(spin, kPropValue), 2026);

  HWND cnr = Make(GUI_CONTAINER, 3034);
  ASSERT_NE(cnr, 0u);
  EXPECT_EQ(Get(cnr, kPropRecordCount), 0);
  auto* r = reinterpret_cast<RECORDCORE*>(WinSendMsg(cnr, CM_ALLOCRECORD, 0, 2));
  ASSERT_NE(r, nullptr);
  RECORDINSERT ri;
  ri.cRecordsInsert = 2;
  ri.pRecordOrder = reinterpret_cast<RECORDCORE*>(static_cast<std::uintptr_t>(CMA_END));
  WinSendMsg(cnr, CM_INSERTRECORD, reinterpret_cast<MPARAM>(r), reinterpret_cast<MPARAM>(&ri));
  EXPECT_EQ(Get(cnr, kPropRecordCount), 2);
}

TEST_F(KitTest, FileDialogGivesTheFullPathOrNullOnCancel) {
  GuiTestQueueFileDialog("export.csv");
  String path = GuiFileDialog(nullptr, "Export...", "*.CSV", GuiFileMode::SaveAs);
  ASSERT_FALSE(path.IsNull());
  EXPECT_EQ(std::string(path.c_str()), home.file("export.csv").string());  // relative to the installation directory
  GuiTestQueueFileDialog(String());
  EXPECT_TRUE(GuiFileDialog(nullptr, "Import", "", GuiFileMode::Open).IsNull());
  EXPECT_TRUE(GuiFileDialog(nullptr, "Import", "", GuiFileMode::Open).IsNull());  // headless, unanswered: cancel
}

TEST_F(KitTest, FontsAreEnumeratedAsFontTexts) {
  int n = GuiFontCount();
  ASSERT_GT(n, 0);
  std::string lastFace;
  std::set<std::string> faces;
  for (int i = 0; i < n; ++i) {
    std::string f = GuiEnumFonts(i).c_str();
    auto dot = f.find('.');
    ASSERT_NE(dot, std::string::npos) << f;
    EXPECT_GT(std::atoi(f.substr(0, dot).c_str()), 0) << f;
    std::string face = f.substr(dot + 1);
    EXPECT_FALSE(face.empty()) << f;
    EXPECT_LE(lastFace, face) << "faces ascend";
    lastFace = face;
    faces.insert(face);
  }
  // The faces the suite's fonts name are offered too: a font dialog opened on "8.Helv" finds it.
  for (const char* suite : {"Helv", "Courier", "System Proportional", "System VIO"}) EXPECT_EQ(faces.count(suite), 1u) << suite;
  EXPECT_TRUE(GuiEnumFonts(n).IsNull());
  EXPECT_TRUE(GuiEnumFonts(-1).IsNull());
}

}  // namespace

// A gauge stepped through every percent between two drawings of its window is drawn once
// for them (it drew itself at every step), and shows the last.
TEST_F(KitTest, AGaugeSteppedManyTimesIsDrawnOnceWithTheLastPosition) {
  HWND gauge = Make(GUI_GAUGE, 3052, 0, 10, 10, 200, 20);
  ASSERT_NE(gauge, 0u);
  ASSERT_FALSE(pmtest::Grab(owner).isNull());
  pmtest::ProcessEvents(20);
  QWidget* bar = pmtest::WidgetOf(gauge);
  ASSERT_NE(bar, nullptr);
  int paints = 0;
  testing_support::PaintWatch watch(bar, [&] { ++paints; });
  for (LONG p = 1; p <= 100; ++p) WinSendMsg(gauge, GAM_SETPOS, static_cast<MPARAM>(p), 0);
  EXPECT_EQ(paints, 0) << "drawn while it was stepped";
  pmtest::ProcessEvents(20);
  pmtest::ProcessEvents(20);
  EXPECT_GE(paints, 1) << "drawn with the window's next drawing";
  EXPECT_LE(paints, 2);
  EXPECT_EQ(static_cast<LONG>(WinSendMsg(gauge, GAM_QUERYPOS, 0, 0)), 100);
}
