// What the record handlers draw on. A handler reads its record, lists it
// while the listing is on, and hands the record's geometry to the canvas in
// drawing units, with the record's own rules still to apply: the screen
// turns it into pixels through the view transform and the graphics
// operations; an export turns it into vector paths or Gerber.
#pragma once

#include <cstdint>
#include <string_view>

namespace pv {

// A text record as the handler has decoded it: anchor, rotation code
// (0..7: the handler draws nothing for others), height in drawing units,
// the justification offsets in force (they persist from record to record)
// and the characters, at most 255, code page 866.
struct TextLine {
  int16_t x = 0, y = 0;
  uint8_t rotation = 0;
  uint16_t height = 0;
  int16_t offsetX = 0, offsetY = 0;
  std::string_view text;
};

class PlotCanvas {
 public:
  virtual ~PlotCanvas() = default;
  // A colour record: the P-CAD colour number as read (0..255) and the
  // screen colour in force after it.
  virtual void Colour(uint8_t pcadNumber, int screenColour) = 0;
  // A straight stroke of the given width, square ends at the end points.
  virtual void Segment(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t width) = 0;
  // The outline of an axis-parallel rectangle drawn as four bars.
  virtual void Rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t width) = 0;
  virtual void FilledRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2) = 0;
  // A filled polygon: every vertex of the outer contour and of the voids,
  // in file order, as one closed list (even-odd); round voids are not cut.
  virtual void PolygonBegin() = 0;
  virtual void PolygonVertex(int16_t x, int16_t y) = 0;
  virtual void PolygonEnd() = 0;
  // A ring of the given width about the radius.
  virtual void Circle(int16_t xc, int16_t yc, int16_t radius, uint8_t width) = 0;
  // An arc counter-clockwise from startAngle to endAngle (whole degrees, 0
  // right, 90 up), of the radius of the start point (dxs, dys from the
  // centre), as a ring of the given width.
  virtual void Arc(int16_t xc, int16_t yc, int32_t dxs, int32_t dys, int startAngle,
                   int endAngle, uint8_t width) = 0;
  // A cross in a circle of radius 35 drawing units.
  virtual void Mask(int16_t xc, int16_t yc) = 0;
  virtual void Text(const TextLine& line) = 0;
};

// A canvas that draws nothing: a record read for the state it sets only.
class NoCanvas final : public PlotCanvas {
 public:
  void Colour(uint8_t, int) override {}
  void Segment(int16_t, int16_t, int16_t, int16_t, uint8_t) override {}
  void Rect(int16_t, int16_t, int16_t, int16_t, uint8_t) override {}
  void FilledRect(int16_t, int16_t, int16_t, int16_t) override {}
  void PolygonBegin() override {}
  void PolygonVertex(int16_t, int16_t) override {}
  void PolygonEnd() override {}
  void Circle(int16_t, int16_t, int16_t, uint8_t) override {}
  void Arc(int16_t, int16_t, int32_t, int32_t, int, int, uint8_t) override {}
  void Mask(int16_t, int16_t) override {}
  void Text(const TextLine&) override {}
};


}  // namespace pv
