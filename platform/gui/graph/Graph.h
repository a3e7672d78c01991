#pragma once
// The Guidelines graph control on Qt Charts: a design (type, title, axes, item labels) and
// data sets (description, colour, items in use) over a flat array of item values, drawn into
// a window of the program's own (a rectangle of its template) as a bar graph, with a key
// drawn into a second window, and a hit test that names the bar under a point.
//
// A program keeps the design, the sets and the items itself:
//
//   GraphDesign design;  GraphDataSet sets[2];  GraphDataItem items[2 * 13];
//   GraphInit(design, win.Control(3006), GuiNullWindow(), "Title", sets, 2, 13);  // any thread
//   sets[0].colour = 0x00FF00;  ...
//   // in the window's paint:
//   GraphDraw(design, sets, 2, items, 13);
//   // in its mouse handlers, with the pointer in the window's client coordinates:
//   SHORT set, item;
//   if (GraphClickData(x, y, &set, &item, design, sets, 2, items, 13)) ...
//
// Item i of set s is items[s * itemsPerSet + i]. Bars of item i of every set in use stand
// side by side in column i; a set draws its first itemsInUse items.
//
// The control draws plain bars for every type (the suite asks for three-dimensional bars
// only, and flat ones read the same). The graph window takes no mouse input of its own: the
// pointer's messages reach the window under it, which asks GraphClickData.
#include "platform/gui/core/String.h"
#include "platform/gui/window/Window.h"

// Graph types.
constexpr SHORT GRAPH_LINE = 0;
constexpr SHORT GRAPH_BAR = 1;
constexpr SHORT GRAPH_BAR3D = 2;
constexpr SHORT GRAPH_PIE = 3;
constexpr SHORT GRAPH_PIE3D = 4;

struct GraphAxis {
  String title;
  String titleFont = "8.Helv";   // "size.face"
  String labelFont = "8.Helv";
};

struct GraphDesign {
  HWND graphWindow = 0;  // the window the graph fills (GraphInit)
  HWND keyWindow = 0;    // the window the key fills; 0: no key
  SHORT graphType = GRAPH_BAR3D;
  String title;
  String titleFont = "10.Helv";
  GraphAxis xAxis;
  GraphAxis yAxis;
  String xLabels;        // one label per item, joined by ","; missing ones are empty
};

struct GraphDataSet {
  String description;    // its line in the key, and what a program shows for its bars
  String font = "8.Helv";
  ULONG colour = 0;      // RGB, fill and edge of its bars
  SHORT itemsInUse = 0;
  SHORT barAttribute1 = 1;  // kept for the programs that set them; bars look the same
  SHORT barAttribute2 = 0;
};

struct GraphDataItem {
  double value = 0.0;
};

// Fills the design with the control's defaults for the two windows (keyWindow may be the
// null window) and the title, and every set with its defaults, all items of each in use.
// Touches no window: a worker thread may set a graph up before its window is drawn.
void GraphInit(GraphDesign& design, _WINDOW* graphWindow, _WINDOW* keyWindow, const String& title,
               GraphDataSet* sets, SHORT setCount, SHORT itemsPerSet);

// Shows the sets in use over the items in the design's graph window (from any thread; the
// drawing is the window's own, kept until the next GraphDraw).
void GraphDraw(const GraphDesign& design, const GraphDataSet* sets, SHORT setsInUse,
               const GraphDataItem* items, SHORT itemsPerSet);
// Shows the key (each set's colour and description) in the design's key window.
void GraphDrawKey(const GraphDesign& design, const GraphDataSet* sets, SHORT setsInUse);

// TRUE when the point (x, y) lies on a bar of the graph as last drawn, giving the bar's
// 0-based set and item. The point is in pixels of the graph window's parent, the origin at
// its bottom left (the coordinates of the parent's mouse messages).
BOOL GraphClickData(LONG x, LONG y, SHORT* set, SHORT* item, const GraphDesign& design,
                    const GraphDataSet* sets, SHORT setsInUse, const GraphDataItem* items,
                    SHORT itemsPerSet);

// The hit test itself, in the graph's own values: x counts columns (column i spans i - 0.5
// to i + 0.5, its bars together kGraphBarWidth wide about its middle), y is on the value
// axis. A bar covers the values from 0 to its item's value; an item of value 0 has no bar.
constexpr double kGraphBarWidth = 0.5;
BOOL GraphBarAt(double x, double y, const GraphDataSet* sets, SHORT setsInUse,
                const GraphDataItem* items, SHORT itemsPerSet, SHORT* set, SHORT* item);
