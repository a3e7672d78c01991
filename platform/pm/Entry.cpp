// Entry fields (text limits, selection, read-only, masked, alignment, colours, change and
// focus notifications) and multi-line entry fields. Offsets and limits count bytes of the
// UTF-8 text, as the stored fields do.
#include <QFontMetrics>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>

#include "platform/pm/Controls.h"

namespace pm::detail {

// Wraps Qt text widgets as window controls. Messages reach Proc, which acts on the widget and sets
// handled, while the textChanged handlers connected in MakeEntry and MakeMle apply the byte limit
// and notify of accepted edits. Both sides share the control object, whose limit and last text
// decide whether an edit stands. Qt counts characters where the messages count bytes, so positions
// pass through ByteToChar and CharToByte on the way in and out.
void MeasureCentredLine(const QString& text, const QFont& font, const QRect& room, pmtest::ShownText* t) {
  const QFontMetrics fm(font);
  const QRect glyphs = fm.tightBoundingRect(text);
  const int baseline = (room.height() - fm.height() + 1) / 2 + fm.ascent();
  // Glyph tops and bottoms are relative to the baseline. In a room 16 high, a font of height 20
  // and ascent 15 has its baseline at 14; a glyph bottom of 4 then gives 14 + 4 + 1 - 16 = 3 rows
  // cut off below, and the height becomes 19.
  const int above = std::max(0, -(baseline + glyphs.top()));
  const int below = std::max(0, baseline + glyphs.bottom() + 1 - room.height());
  t->text = text.toStdString();
  t->width = fm.horizontalAdvance(text);
  t->room = room.width();
  t->roomHeight = room.height();
  t->height = room.height() + above + below;
}

// Adds up UTF-8 lengths until the offset is reached. In "aéb" byte 3 gives index 2, and so does
// byte 2, which lies inside the é. Zero or less gives 0, an offset past the end the length of the
// text.
int ByteToChar(const QString& s, int byteOffset) {
  int bytes = 0;
  for (int i = 0; i < s.size(); ++i) {
    if (bytes >= byteOffset) return i;
    bytes += QString(s[i]).toUtf8().size();
  }
  return s.size();
}

int CharToByte(const QString& s, int charIndex) {
  return s.left(std::max(0, charIndex)).toUtf8().size();
}

namespace {

// Keeps the text within a byte limit without cutting a character in two.
QString CutToBytes(const QString& s, int limit) {
  // Zero or less means no limit. With limit 2, "aéb" becomes "a", as the é would bring the count
  // to 3.
  if (limit <= 0 || s.toUtf8().size() <= limit) return s;
  QString out;
  int bytes = 0;
  for (QChar c : s) {
    int n = QString(c).toUtf8().size();
    if (bytes + n > limit) break;
    out += c;
    bytes += n;
  }
  return out;
}

struct EntryCtl : Control {
  QLineEdit* e = nullptr;
  int limit = 32;  // the system's default until the owner sets one
  bool changed = false;
  QString last;     // the text before the latest edit

  // Its text against the height the frame leaves it: a field one line high cuts descenders.
  // Across, a field scrolls its text: only the height counts.
  bool Measure(Wnd&, pmtest::ShownText* t) override {
    if (e->text().isEmpty() || e->echoMode() != QLineEdit::Normal) return false;
    const int frame = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e) : 0;
    MeasureCentredLine(e->text(), e->font(), e->contentsRect().adjusted(frame, frame, -frame, -frame), t);
    t->kind = "entry field";
    t->width = 0;
    return true;
  }

  MRESULT Proc(Wnd& w, ULONG msg, MPARAM mp1, MPARAM mp2, bool* handled) override {
    switch (msg) {
      case WM_SETFOCUS: {
        *handled = true;
        // The default processing comes first, and the window is looked up again afterwards in case
        // it went away meanwhile. A nonzero mp2 means the focus arrives.
        MRESULT r = WinDefWindowProc(w.hwnd, msg, mp1, mp2);
        if (Find(w.hwnd)) Notify(w, mp2 ? EN_SETFOCUS : EN_KILLFOCUS);
        return r;
      }
      case EM_SETTEXTLIMIT:
        *handled = true;
        // The low 16 bits are read as a signed number, so 40000 becomes -25536 and counts as no
        // limit.
        limit = static_cast<SHORT>(SHORT1FROMMP(mp1));
        // This maximum counts characters and is only the coarse bound; the handler in MakeEntry
        // checks the bytes.
        e->setMaxLength(limit > 0 ? limit : 32767);
        return TRUE;
      case EM_QUERYTEXTLIMIT:
        *handled = true;
        return static_cast<MRESULT>(limit);
      case EM_SETSEL: {
        *handled = true;
        QString t = e->text();
        int a = ByteToChar(t, SHORT1FROMMP(mp1)), b = ByteToChar(t, SHORT2FROMMP(mp1));
        if (a > b) std::swap(a, b);
        e->setSelection(a, b - a);
        return TRUE;
      }
      case EM_QUERYSEL: {
        *handled = true;
        QString t = e->text();
        // Without a selection both halves carry the cursor position. With the é of "aéb" selected,
        // the answer holds bytes 1 and 3.
        int s = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
        int len = e->hasSelectedText() ? e->selectedText().size() : 0;
        return MAKELONG(static_cast<USHORT>(CharToByte(t, s)), static_cast<USHORT>(CharToByte(t, s + len)));
      }
      case EM_SETREADONLY: {
        *handled = true;
        bool old = e->isReadOnly();
        e->setReadOnly(mp1 != 0);
        return old ? TRUE : FALSE;
      }
      case EM_QUERYREADONLY:
        *handled = true;
        return e->isReadOnly() ? TRUE : FALSE;
      case EM_QUERYCHANGED: {
        *handled = true;
        // Reading the flag clears it, so a second query without an edit between gives FALSE.
        bool c = changed;
        changed = false;
        return c ? TRUE : FALSE;
      }
      case EM_SETALIGNMENT: {
        *handled = true;
        ULONG a = static_cast<ULONG>(mp1);
        e->setAlignment((a == ES_RIGHT ? Qt::AlignRight : a == ES_CENTER ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
        return TRUE;
      }
      case EM_CUT: *handled = true; e->cut(); return TRUE;
      case EM_COPY: *handled = true; e->copy(); return TRUE;
      case EM_PASTE: *handled = true; e->paste(); return TRUE;
      case EM_CLEAR: *handled = true; e->del(); return TRUE;
      default:
        return 0;
    }
  }
  void SetText(Wnd& w, const std::string& t) override {
    // The window keeps the full text while the field gets what fits: of 40 ASCII bytes under the
    // default limit, Text returns 32.
    w.text = t;
    e->setText(CutToBytes(QString::fromUtf8(t.c_str(), static_cast<int>(t.size())), limit));
  }
  std::string Text(Wnd&) override { return e->text().toStdString(); }
};

struct MleCtl : Control {
  QPlainTextEdit* e = nullptr;
  int limit = 0;
  QString last;

  MRESULT Proc(Wnd& w, ULONG msg, MPARAM mp1, MPARAM mp2, bool* handled) override {
    switch (msg) {
      case WM_SETFOCUS: {
        *handled = true;
        MRESULT r = WinDefWindowProc(w.hwnd, msg, mp1, mp2);
        if (Find(w.hwnd)) Notify(w, mp2 ? MLN_SETFOCUS : MLN_KILLFOCUS);
        return r;
      }
      case MLM_SETTEXTLIMIT: *handled = true; limit = static_cast<int>(static_cast<LONG>(mp1)); return TRUE;
      case MLM_QUERYTEXTLIMIT: *handled = true; return static_cast<MRESULT>(limit);
      case MLM_SETREADONLY: {
        *handled = true;
        bool old = e->isReadOnly();
        e->setReadOnly(mp1 != 0);
        return old ? TRUE : FALSE;
      }
      case MLM_QUERYREADONLY: *handled = true; return e->isReadOnly() ? TRUE : FALSE;
      case MLM_QUERYTEXTLENGTH: *handled = true; return static_cast<MRESULT>(e->toPlainText().toUtf8().size());
      case MLM_INSERT: {
        *handled = true;
        const char* s = reinterpret_cast<const char*>(mp1);
        if (s) e->insertPlainText(QString::fromUtf8(s));
        return TRUE;
      }
      case MLM_SETSEL: {
        *handled = true;
        QString t = e->toPlainText();
        QTextCursor c = e->textCursor();
        // The first position sets the anchor, the second moves the cursor away from it. textCursor
        // returns a copy, so the selection shows only after setTextCursor.
        c.setPosition(ByteToChar(t, static_cast<int>(mp1)));
        c.setPosition(ByteToChar(t, static_cast<int>(mp2)), QTextCursor::KeepAnchor);
        e->setTextCursor(c);
        return TRUE;
      }
      case MLM_DELETE: {
        *handled = true;
        QString t = e->toPlainText();
        // Here mp2 is a count of bytes, not an end: 1 and 2 in "aéb" remove the é.
        int a = ByteToChar(t, static_cast<int>(mp1)), b = ByteToChar(t, static_cast<int>(mp1 + mp2));
        QTextCursor c = e->textCursor();
        c.setPosition(a);
        c.setPosition(b, QTextCursor::KeepAnchor);
        c.removeSelectedText();
        return TRUE;
      }
      default:
        return 0;
    }
  }
  void SetText(Wnd& w, const std::string& t) override {
    w.text = t;
    e->setPlainText(QString::fromUtf8(t.c_str(), static_cast<int>(t.size())));
  }
  std::string Text(Wnd&) override { return e->toPlainText().toStdString(); }
  QWidget* FocusWidget(Wnd&) override { return e; }
};

}  // namespace

Made MakeEntry(Wnd& w, QWidget* pw) {
  auto ctl = std::make_unique<EntryCtl>();
  auto* e = new Routed<QLineEdit>(pw);
  e->hwnd = w.hwnd;
  ctl->e = e;
  ULONG s = w.style;
  e->setAlignment(((s & ES_RIGHT) ? Qt::AlignRight : (s & ES_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
  e->setReadOnly((s & ES_READONLY) != 0);
  if (s & ES_UNREADABLE) e->setEchoMode(QLineEdit::Password);
  e->setFrame((s & ES_MARGIN) != 0 || true);
  e->setMaxLength(ctl->limit);
  // The object keeps its address when ctl is moved into the result, so the handler can hold a raw
  // pointer. The window is held by handle and looked up at each change.
  EntryCtl* c = ctl.get();
  HWND hwnd = w.hwnd;
  QObject::connect(e, &QLineEdit::textChanged, e, [c, hwnd, e](const QString& t) {
    // The byte limit holds for typed text too: an edit that would pass it is refused.
    if (c->limit > 0 && t.toUtf8().size() > c->limit) {
      // Without the blocker, restoring the text would run this handler again and report a refused
      // edit as a change. With limit 4, "abcé" has 4 characters and passes setMaxLength, but takes
      // 5 bytes, so "abc" comes back.
      QSignalBlocker b(e);
      e->setText(c->last.toUtf8().size() <= c->limit ? c->last : CutToBytes(t, c->limit));
      return;
    }
    // The state is stored before the notification, so an owner that queries the field while
    // handling EN_CHANGE sees the new text.
    c->last = t;
    c->changed = true;
    if (Wnd* w = Find(hwnd)) Notify(*w, EN_CHANGE);
  });
  return {e, std::move(ctl)};
}

Made MakeMle(Wnd& w, QWidget* pw) {
  auto ctl = std::make_unique<MleCtl>();
  auto* e = new Routed<QPlainTextEdit>(pw);
  e->hwnd = w.hwnd;
  ctl->e = e;
  e->setReadOnly((w.style & MLS_READONLY) != 0);
  e->setLineWrapMode((w.style & MLS_WORDWRAP) ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  e->setVerticalScrollBarPolicy((w.style & MLS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  e->setHorizontalScrollBarPolicy((w.style & MLS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  if (!(w.style & MLS_BORDER)) e->setFrameShape(QFrame::NoFrame);
  MleCtl* c = ctl.get();
  HWND hwnd = w.hwnd;
  QObject::connect(e, &QPlainTextEdit::textChanged, e, [c, hwnd, e] {
    // Typing past the limit is refused; text set before a lower limit stays as it was.
    QString now = e->toPlainText();
    // Only growth is refused, so a text already too long can be shortened: with limit 10 and 20
    // ASCII characters present, deleting one passes and typing one is undone.
    if (c->limit > 0 && now.toUtf8().size() > c->limit && now.size() > c->last.size()) {
      QSignalBlocker b(e);
      e->setPlainText(c->last);
      // setPlainText leaves the cursor at the start of the text.
      e->moveCursor(QTextCursor::End);
      return;
    }
    c->last = now;
    if (Wnd* w = Find(hwnd)) Notify(*w, MLN_CHANGE);
  });
  return {e, std::move(ctl)};
}

}  // namespace pm::detail
