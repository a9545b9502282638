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
  std::vector<bgi::pointtype>& vertices_;
};

// The screen canvas of the record handlers, its vertices in render's store.
PixelCanvas& ScreenCanvas();

}  // namespace pv
