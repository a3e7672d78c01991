#pragma once
// What the builders and the reader of the work files ask of the preview's windows: status
// texts, the gauge, the layout and a repaint. Each does nothing while the frame does not exist.
#include "platform/gui/core/String.h"
#include "platform/pm/pmwin.h"

inline constexpr USHORT kFrameTemplate = 3047, kStatusBar = 3048, kStatusGaugeField = 3049,
                        kStatusReport = 3050, kStatusProgress = 3051, kGauge = 3052;
inline constexpr USHORT kPageTemplate = 3096;

// A field of the frame's status bar.
void PreviewStatusText(USHORT field, const String& text);
// The gauge: its position, and its colours for a rising (or falling) bar.
void PreviewGaugeSet(short position);
void PreviewGaugeColours(bool rising);
// The frame's layout (rows, columns and the vertical scroll range), then a repaint of the
// page window.
void Frame1Layout();
void PreviewRepaint();
// The vertical scroll bar to the report's first line.
void PreviewScrollToTop();
