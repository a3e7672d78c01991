// The slider: an arm on a shaft with a number of positions (increments), tick marks and
// texts under them; the owner hears of each move (SLN_CHANGE) and of tracking.
#include <QSlider>
#include <map>

#include "platform/pm/RichInternal.h"

namespace pm::detail {
namespace {

struct SliderCtl : Control {
  HWND hwnd = 0;
  QSlider* slider = nullptr;
  std::map<int, std::string> scaleText;
  std::map<int, int> tickSize;
  int quiet = 0;
  bool created = false;

  void SetIncrements(int n) {
    ++quiet;
    slider->setRange(0, std::max(0, n - 1));
    --quiet;
  }

  MRESULT Proc(Wnd& w, ULONG msg, MPARAM mp1, MPARAM mp2, bool* handled) override {
    *handled = true;
    switch (msg) {
      case WM_CREATE: {
        // Control data: an SLDCDATA, or a template's MAKELONG(increments, SLDC_TEMPLATE).
        if (const auto* p = reinterpret_cast<const ULONG*>(mp1)) {
          if (SHORT2FROMMP(*p) == SLDC_TEMPLATE) SetIncrements(SHORT1FROMMP(*p));
          else if (*p == sizeof(SLDCDATA)) SetIncrements(reinterpret_cast<const SLDCDATA*>(p)->usScale1Increments);
        }
        *handled = false;
        return 0;
      }
      case SLM_SETSLIDERINFO:
        if (SHORT1FROMMP(mp1) == SMA_SLIDERARMPOSITION) {
          ++quiet;
          slider->setValue(static_cast<int>(static_cast<LONG>(mp2)));
          --quiet;
          return TRUE;
        }
        return FALSE;
      case SLM_QUERYSLIDERINFO:
        if (SHORT1FROMMP(mp1) == SMA_SLIDERARMPOSITION) return static_cast<MRESULT>(slider->value());
        if (SHORT1FROMMP(mp1) == SMA_SHAFTDIMENSIONS) return MAKELONG(static_cast<USHORT>(slider->width()), static_cast<USHORT>(slider->height()));
        return 0;
      case SLM_SETTICKSIZE: {
        USHORT tick = SHORT1FROMMP(mp1), len = SHORT2FROMMP(mp1);
        if (tick == SMA_SETALLTICKS) {
          for (int i = slider->minimum(); i <= slider->maximum(); ++i) tickSize[i] = len;
        } else {
          tickSize[tick] = len;
        }
        slider->setTickPosition(len > 0 ? QSlider::TicksBelow : QSlider::NoTicks);
        slider->setTickInterval(1);
        return TRUE;
      }
      case SLM_QUERYTICKSIZE: {
        auto it = tickSize.find(SHORT1FROMMP(mp1));
        return it == tickSize.end() ? 0 : static_cast<MRESULT>(it->second);
      }
      case SLM_SETSCALETEXT:
        scaleText[SHORT1FROMMP(mp1)] = mp2 ? reinterpret_cast<const char*>(mp2) : "";
        slider->setToolTip(QString::fromUtf8(scaleText.begin()->second.c_str()));
        return TRUE;
      case SLM_QUERYSCALETEXT: {
        auto it = scaleText.find(SHORT1FROMMP(mp1));
        std::string t = it == scaleText.end() ? std::string() : it->second;
        auto* buf = reinterpret_cast<char*>(mp2);
        if (buf) std::snprintf(buf, 256, "%s", t.c_str());
        return static_cast<MRESULT>(t.size());
      }
      case SLM_ADDDETENT:
      case SLM_REMOVEDETENT:
      case SLM_QUERYDETENTPOS:
      case SLM_QUERYTICKPOS:
        return 0;
      case WM_SETFOCUS: {
        MRESULT rr = WinDefWindowProc(w.hwnd, msg, mp1, mp2);
        if (Find(w.hwnd)) Notify(w, mp2 ? SLN_SETFOCUS : SLN_KILLFOCUS);
        return rr;
      }
      default:
        *handled = false;
        return 0;
    }
  }
};

}  // namespace

Made MakeSlider(Wnd& w, QWidget* pw) {
  auto ctl = std::make_unique<SliderCtl>();
  auto* s = new Routed<QSlider>(pw);
  s->hwnd = w.hwnd;
  s->setOrientation((w.style & SLS_VERTICAL) ? Qt::Vertical : Qt::Horizontal);
  s->setEnabled(!(w.style & SLS_READONLY) || true);
  if (w.style & SLS_READONLY) s->setAttribute(Qt::WA_TransparentForMouseEvents);
  ctl->hwnd = w.hwnd;
  ctl->slider = s;
  ctl->SetIncrements(11);
  SliderCtl* c = ctl.get();
  HWND hwnd = w.hwnd;
  QObject::connect(s, &QSlider::valueChanged, s, [c, hwnd](int v) {
    if (c->quiet) return;
    if (Wnd* w = Find(hwnd)) Notify(*w, c->slider->isSliderDown() ? SLN_SLIDERTRACK : SLN_CHANGE, static_cast<MPARAM>(v));
  });
  QObject::connect(s, &QSlider::sliderReleased, s, [c, hwnd] {
    if (Wnd* w = Find(hwnd)) Notify(*w, SLN_CHANGE, static_cast<MPARAM>(c->slider->value()));
  });
  return {s, std::move(ctl)};
}

}  // namespace pm::detail
