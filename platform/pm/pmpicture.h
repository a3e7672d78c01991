#pragma once
// Pictures a program draws for itself (tool bar pictures, icons, line marks) and registers
// with WinRegisterIcon: a picture of a given size on a transparent ground, drawn with a pen
// and a brush in pixels from the top left, and handed out as image bytes.
// Whole-pixel shapes (PicPixel, PicCells) draw as the pixel grid's own calls, fractional ones
// (PicPoint, PicRect) as geometry; the two give different pixels, so they are kept apart by
// type and a caller names the one it means.
#include <initializer_list>
#include <memory>
#include <string>

// An opaque colour; darker above 100 darkens it by that factor as it is drawn (150: the
// brightness divided by 1.5), the way the system darkens a colour for a shade.
struct PicColour {
  int red = 0, green = 0, blue = 0;
  int darker = 100;
};
inline constexpr PicColour kPicWhite{255, 255, 255};
inline constexpr PicColour kPicBlack{0, 0, 0};
inline constexpr PicColour PicDarker(PicColour c, int factor) { return {c.red, c.green, c.blue, factor}; }

struct PicPoint { double x = 0, y = 0; };
struct PicRect { double x = 0, y = 0, width = 0, height = 0; };
struct PicPixel { int x = 0, y = 0; };
struct PicCells { int x = 0, y = 0, width = 0, height = 0; };

enum class PicStroke { kSolid, kDotted };
enum class PicCap { kSquare, kRound };

class WinPicture {
 public:
  // smooth: edges anti-aliased.
  WinPicture(int width, int height, bool smooth);
  ~WinPicture();
  WinPicture(const WinPicture&) = delete;
  WinPicture& operator=(const WinPicture&) = delete;

  // The pen for lines and outlines: one pixel wide, or of the given width, stroke and ends.
  void Pen(PicColour colour);
  void Pen(PicColour colour, double width, PicStroke stroke = PicStroke::kSolid, PicCap cap = PicCap::kSquare);
  void NoPen();
  // The brush that fills closed shapes (none at the start).
  void Brush(PicColour colour);
  // The text font: the system's default face at a size in pixels.
  void Font(bool bold, int pixelSize);

  void Line(PicPoint from, PicPoint to);
  void Line(PicPixel from, PicPixel to);
  void Rect(PicRect r);
  void Rect(PicCells r);
  void RoundedRect(PicRect r, double xRadius, double yRadius);
  void RoundedRect(PicCells r, double xRadius, double yRadius);
  void Ellipse(PicRect r);
  void Ellipse(PicPoint centre, double xRadius, double yRadius);
  // Angles in sixteenths of a degree, 0 at three o'clock, counter-clockwise.
  void Arc(PicRect r, int start, int span);
  void Polygon(std::initializer_list<PicPoint> corners);
  void Polyline(std::initializer_list<PicPoint> points);
  void Point(PicPoint p);
  void Point(PicPixel p);
  // Fills cells with a colour, pen and brush aside.
  void Fill(PicCells r, PicColour colour);
  // UTF-8 text centred in the cells, in the pen's colour.
  void Text(PicCells r, const char* text);

  // Ends the drawing: the picture as image bytes (PNG) for WinRegisterIcon.
  std::string Bytes();

 private:
  struct Canvas;
  std::unique_ptr<Canvas> canvas_;
};

// True when bytes hold a picture the window system can read (an icon file, a PNG).
bool WinImageReadable(const std::string& bytes);
