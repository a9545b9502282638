// The part of the drawing a record can touch: a box in drawing units that
// holds every pixel the screen draws for it, at any view and on either
// screen, give or take the few pixels of rounding a pass allows for. A
// drawing pass skips the records whose box misses the view.
#pragma once

#include <algorithm>
#include <cstdint>

#include "render/plot_canvas.h"
#include "render/screen_canvas.h"

namespace pv {

struct UnitBox {
  int64_t left = INT64_MAX, bottom = INT64_MAX, right = INT64_MIN, top = INT64_MIN;
  bool Empty() const { return left > right; }
  void Add(int64_t x, int64_t y, int64_t margin = 0) {
    left = std::min(left, x - margin);
    right = std::max(right, x + margin);
    bottom = std::min(bottom, y - margin);
    top = std::max(top, y + margin);
  }
};

// Half a width in drawing units, rounded up. On the screen a half-width is
// trunc(width * kw / 2) pixels, which is at most width / 2 units along
// either axis on both screens (kw is kx on square pixels and ky on the
// 350-line screen, where the aspect widening of vertical strokes brings
// them back to width / 2 along x).
inline int64_t HalfUnits(uint8_t width) { return (width + 1) / 2; }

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
  const UnitBox& Box() const { return box_; }

  void Colour(uint8_t, int) override {}
  void Segment(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t width) override {
    box_.Add(x1, y1, HalfUnits(width));
    box_.Add(x2, y2, HalfUnits(width));
  }
  void Rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t width) override {
    Segment(x1, y1, x2, y2, width);
  }
  void FilledRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2) override {
    box_.Add(x1, y1);
    box_.Add(x2, y2);
  }
  void PolygonBegin() override {}
  void PolygonVertex(int16_t x, int16_t y) override { box_.Add(x, y); }
  void PolygonEnd() override {}
  // The outer outline: radius and half-width, scaled by kw, which is no
  // more than the factor of either axis.
  void Circle(int16_t xc, int16_t yc, int16_t radius, uint8_t width) override {
    box_.Add(xc, yc, (radius < 0 ? -int64_t{radius} : int64_t{radius}) + HalfUnits(width));
  }
  void Arc(int16_t xc, int16_t yc, int32_t dxs, int32_t dys, int startAngle, int endAngle,
           uint8_t width) override;
  void Mask(int16_t xc, int16_t yc) override { box_.Add(xc, yc, 35); }
  void Text(const TextLine& line) override;

 private:
  UnitBox box_;
};

// Hands a record to the screen only when its box meets the drawing a band
// of the screen can show (VisibleUnits): a walk over every record that
// draws one band skips the records of the others before any pixel
// arithmetic. The box of every record is taken as it goes (bounds, then
// Take), for a walk that takes the record index as well.
class BandCanvas final : public PlotCanvas {
 public:
  // Every record is handed on when `all` (a view the boxes cannot be
  // trusted with).
  BandCanvas(PixelCanvas& screen, const UnitBox& units, bool all)
      : screen_(screen), units_(units), all_(all) {}
  BoundsCanvas bounds;

  void Colour(uint8_t n, int c) override { screen_.Colour(n, c); }
  void Segment(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t w) override {
    bounds.Segment(x1, y1, x2, y2, w);
    if (Shown()) screen_.Segment(x1, y1, x2, y2, w);
  }
  void Rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t w) override {
    bounds.Rect(x1, y1, x2, y2, w);
    if (Shown()) screen_.Rect(x1, y1, x2, y2, w);
  }
  void FilledRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2) override {
    bounds.FilledRect(x1, y1, x2, y2);
    if (Shown()) screen_.FilledRect(x1, y1, x2, y2);
  }
  // The vertices are taken in; the polygon is drawn once its box is known.
  void PolygonBegin() override { screen_.PolygonBegin(); }
  void PolygonVertex(int16_t x, int16_t y) override {
    bounds.PolygonVertex(x, y);
    screen_.PolygonVertex(x, y);
  }
  void PolygonEnd() override {
    if (Shown()) screen_.PolygonEnd();
  }
  void Circle(int16_t x, int16_t y, int16_t r, uint8_t w) override {
    bounds.Circle(x, y, r, w);
    if (Shown()) screen_.Circle(x, y, r, w);
  }
  void Arc(int16_t x, int16_t y, int32_t dx, int32_t dy, int a0, int a1, uint8_t w) override {
    bounds.Arc(x, y, dx, dy, a0, a1, w);
    if (Shown()) screen_.Arc(x, y, dx, dy, a0, a1, w);
  }
  void Mask(int16_t x, int16_t y) override {
    bounds.Mask(x, y);
    if (Shown()) screen_.Mask(x, y);
  }
  void Text(const TextLine& t) override {
    bounds.Text(t);
    if (Shown()) screen_.Text(t);
  }

 private:
  bool Shown() const {
    const UnitBox& b = bounds.Box();
    return all_ || !(b.right < units_.left || b.left > units_.right || b.top < units_.bottom ||
                     b.bottom > units_.top);
  }
  PixelCanvas& screen_;
  const UnitBox units_;
  const bool all_;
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
