#pragma once
// The behaviour of the standard controls behind their class procedure: each family
// (buttons, entry fields, list boxes, ...) makes its Qt widget and answers its messages.
#include <QWidget>
#include <memory>
#include <string>

#include "platform/pm/Internal.h"
#include "platform/pm/pmtest.h"

namespace pm::detail {

struct Control {
  virtual ~Control() = default;
  // The control's own messages. *handled false: the message goes to WinDefWindowProc.
  virtual MRESULT Proc(Wnd& w, ULONG msg, MPARAM mp1, MPARAM mp2, bool* handled) = 0;
  virtual void SetText(Wnd& w, const std::string& text) { w.text = text; }
  virtual std::string Text(Wnd& w) { return w.text; }
  virtual QWidget* FocusWidget(Wnd& w) { return w.widget.data(); }
  virtual void Invalidate(Wnd& w) {
    if (w.widget) w.widget->update();
  }
  // The text the control shows and its room for it (tests); false when it shows none.
  virtual bool Measure(Wnd&, pmtest::ShownText*) { return false; }
};

// A text as drawn where "&" marks a mnemonic ("&&" stands for "&").
QString WithoutMnemonic(const QString& qtText);

// One line of text in a field that centres a line of its font in room and cuts what lies
// outside (an entry field, a spin button's value), measured for the fit check: the height
// it needs is the room with what its glyphs, drawn so, pass at the top and foot.
void MeasureCentredLine(const QString& text, const QFont& font, const QRect& room, pmtest::ShownText* t);

// Sends a notification to the control's owner: WM_CONTROL (id, code), mp2 as given.
MRESULT Notify(Wnd& w, USHORT code, MPARAM data = 0);

// Factories: make the widget (parent pw, geometry set by the caller) and the behaviour.
struct Made {
  QWidget* widget = nullptr;
  std::unique_ptr<Control> control;
};
Made MakeButton(Wnd& w, QWidget* pw);
Made MakeStatic(Wnd& w, QWidget* pw);
Made MakeEntry(Wnd& w, QWidget* pw);
Made MakeMle(Wnd& w, QWidget* pw);
Made MakeListBox(Wnd& w, QWidget* pw);
Made MakeComboBox(Wnd& w, QWidget* pw);
Made MakeScrollBar(Wnd& w, QWidget* pw);

// List items shared by list boxes and combo boxes: text and a handle per item.
int SortedPosition(const std::vector<std::string>& texts, const std::string& t, bool descending);
LONG SearchItems(const std::vector<std::string>& texts, USHORT flags, LONG start, const std::string& what);

}  // namespace pm::detail
