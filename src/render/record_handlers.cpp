/*
 * Reads plot records and passes their geometry to a canvas. Each handler runs the matching decoder
 * from record_decode.h over a PlotWords, which holds nothing itself: the position stays in the
 * plot reader, the colour and text offsets in render.
 */
#include "render/record_handlers.h"

#include <cmath>
#include <numbers>

#include "input/plot_format.h"
#include "input/plot_reader.h"
#include "input/view_state.h"
#include "render/plot_canvas.h"
#include "render/record_decode.h"
#include "render/screen_canvas.h"

namespace pv {

RenderState render;

namespace {

constexpr int8_t kColorMap[16] = {-1, 2, 4, 14, 1, 11, 13, 8,
                                  2,  6, 6, 9,  12, 5, 7,  10};

PlotCanvas& Canvas() { return render.canvas ? *render.canvas : ScreenCanvas(); }

}  // namespace

int ArcAngle(int32_t dx, int32_t dy) {
  // Kept apart to avoid dividing by zero; a zero vector gives 270.
  if (dx == 0) return dy > 0 ? 90 : 270;
  const double turn = 2.0 * std::numbers::pi;
  // Truncated before the quadrant is settled: (100, -1) is about -0.57 degrees and ends as 0, not
  // 359; (-10, 10) gives -45, then 135.
  int angle = static_cast<int>(std::trunc(
      std::atan(static_cast<double>(dy) / dx) / turn * 360.0));
  if (dx < 0) angle += 180;
  if (angle < 0) angle += 360;
  return angle;
}

int PlotColorMap(int pcadColour) {
  // On -1 records::Color keeps the colour in force.
  if (pcadColour < 1 || pcadColour > 15) return -1;
  return kColorMap[pcadColour];
}

namespace {

// The plot reader as the records' source of words.
struct PlotWords {
  uint16_t Word() { return ReadWord(); }
  int16_t Signed() { return ReadSigned(); }
  int32_t BytesLeft() const { return reader.bytesLeft; }
  // Without pv:: the name would find this member and recurse.
  bool BudgetUsedUp() const { return pv::BudgetUsedUp(); }
};

}  // namespace

void drawColor() {
  PlotWords in;
  records::Color<true>(in, render, Canvas());
}
void drawSegment() {
  PlotWords in;
  records::Segment<true>(in, Canvas());
}
void drawRect() {
  PlotWords in;
  records::Rect<true>(in, Canvas());
}
void drawFilledRect() {
  PlotWords in;
  records::FilledRect<true>(in, Canvas());
}
void drawPolygon() {
  PlotWords in;
  records::Polygon<true>(in, Canvas());
}
void drawCircle() {
  PlotWords in;
  records::Circle<true>(in, Canvas());
}
void drawArc() {
  PlotWords in;
  records::Arc<true>(in, Canvas());
}
void drawMask() {
  PlotWords in;
  records::Mask<true>(in, Canvas());
}
void drawText() {
  PlotWords in;
  // Passing render lets a justification code the decoder does not know reuse the previous text's
  // offsets.
  records::Text<true>(in, render, Canvas());
}

}  // namespace pv
