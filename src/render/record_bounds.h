// The part of the drawing a record can touch: a box in drawing units that
// holds every pixel the screen draws for it, at any view and on either
// screen, give or take the few pixels of rounding a pass allows for. A
// drawing pass skips the records whose box misses the view.
#pragma once

#include <cstdint>

#include "render/plot_canvas.h"
#include "render/screen_canvas.h"

namespace pv {

struct UnitBox {
  int64_t left = INT64_MAX, bottom = INT64_MAX, right = INT64_MIN, top = INT64_MIN;
  bool Empty() const { return left > right; }
  void Add(int64_t x, int64_t y, int64_t margin = 0) {
    if (x - margin < left) left = x - margin;
    if (x + margin > right) right = x + margin;
    if (y - margin < bottom) bottom = y - margin;
    if (y + margin > top) top = y + margin;
  }
};

// A canvas that draws nothing and takes the box of what it is handed, one
// record after another (Take hands over a record's box and starts the
// next).
class BoundsCanvas final : public PlotCanvas {
 public:
  UnitBox Take() {
    const UnitBox b = box_;
    box_ = UnitBox{};
    return b;
  }

  void Colour(uint8_t, int) override {}
  void Segment(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t width) override;
  void Rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t width) override;
  void FilledRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2) override;
  void PolygonBegin() override {}
  void PolygonVertex(int16_t x, int16_t y) override { box_.Add(x, y); }
  void PolygonEnd() override {}
  void Circle(int16_t xc, int16_t yc, int16_t radius, uint8_t width) override;
  void Arc(int16_t xc, int16_t yc, int32_t dxs, int32_t dys, int startAngle, int endAngle,
           uint8_t width) override;
  void Mask(int16_t xc, int16_t yc) override;
  void Text(const TextLine& line) override;

 private:
  UnitBox box_;
};

// Draws on the screen and takes each record's box as it goes: a pass that
// takes the record index.
class IndexingCanvas final : public PlotCanvas {
 public:
  explicit IndexingCanvas(PixelCanvas& screen) : screen_(screen) {}
  BoundsCanvas bounds;

  void Colour(uint8_t n, int c) override { screen_.Colour(n, c); }
  void Segment(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t w) override {
    screen_.Segment(x1, y1, x2, y2, w);
    bounds.Segment(x1, y1, x2, y2, w);
  }
  void Rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t w) override {
    screen_.Rect(x1, y1, x2, y2, w);
    bounds.Rect(x1, y1, x2, y2, w);
  }
  void FilledRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2) override {
    screen_.FilledRect(x1, y1, x2, y2);
    bounds.FilledRect(x1, y1, x2, y2);
  }
  void PolygonBegin() override { screen_.PolygonBegin(); }
  void PolygonVertex(int16_t x, int16_t y) override {
    screen_.PolygonVertex(x, y);
    bounds.PolygonVertex(x, y);
  }
  void PolygonEnd() override { screen_.PolygonEnd(); }
  void Circle(int16_t x, int16_t y, int16_t r, uint8_t w) override {
    screen_.Circle(x, y, r, w);
    bounds.Circle(x, y, r, w);
  }
  void Arc(int16_t x, int16_t y, int32_t dx, int32_t dy, int a0, int a1, uint8_t w) override {
    screen_.Arc(x, y, dx, dy, a0, a1, w);
    bounds.Arc(x, y, dx, dy, a0, a1, w);
  }
  void Mask(int16_t x, int16_t y) override {
    screen_.Mask(x, y);
    bounds.Mask(x, y);
  }
  void Text(const TextLine& t) override {
    screen_.Text(t);
    bounds.Text(t);
  }

 private:
  PixelCanvas& screen_;
};

}  // namespace pv
