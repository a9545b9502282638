// The records on the screen: drawing units through the view transform to
// pixels of the DrawingArea viewport, drawn with the graphics operations of
// the calling thread's drawing state. One canvas per walk over the records:
// each has its own store for the polygon being read.
#pragma once

#include <vector>

#include "platform/graph.h"
#include "render/plot_canvas.h"

namespace pv {

class PixelCanvas final : public PlotCanvas {
 public:
  // The vertex store grows to the largest polygon seen and is then reused,
  // so a pass over a known file never allocates.
  explicit PixelCanvas(std::vector<bgi::pointtype>& vertices) : vertices_(vertices) {}

  // Takes the transform of the pass about to be drawn, for a walk over its
  // records: the half-widths of every width byte, and whether every point
  // of the 16-bit range converts inside the pixel limits (then without the
  // tests of the limits). Until then, and after the transform changes
  // without it, every conversion is checked.
  void Prepare();

  void Colour(uint8_t pcadNumber, int screenColour) override;
  void Segment(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t width) override;
  void Rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t width) override;
  void FilledRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2) override;
  void PolygonBegin() override { vertices_.clear(); }
  void PolygonVertex(int16_t x, int16_t y) override;
  void PolygonEnd() override;
  void Circle(int16_t xc, int16_t yc, int16_t radius, uint8_t width) override;
  void Arc(int16_t xc, int16_t yc, int32_t dxs, int32_t dys, int startAngle, int endAngle,
           uint8_t width) override;
  void Mask(int16_t xc, int16_t yc) override;
  void Text(const TextLine& line) override;

 private:
  struct Pixel2 {
    int x, y;
  };
  Pixel2 Px(int16_t x, int16_t y) const;
  int Half(uint8_t width) const;
  int Vertical(uint8_t width) const;

  std::vector<bgi::pointtype>& vertices_;
  struct Fast {
    bool on = false;       // the transform below is the pass's
    bool tame = false;     // and no point of the 16-bit range reaches its limits
    double originX = 0, kx = 0, originY = 0, ky = 0;
    int half[256];         // HalfWidth of every width byte
    int vertical[256];     // and its widening for vertical strokes
  } fast_;
};

// The screen canvas of the record handlers, its vertices in render's store.
PixelCanvas& ScreenCanvas();

}  // namespace pv
