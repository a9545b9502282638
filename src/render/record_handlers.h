// One handler per record type. Each is called right after the record loop
// has read the record code, reads exactly the rest of its record with
// ReadWord, writes its listing lines while the listing is on, and draws
// into the DrawingArea viewport.
#pragma once

#include <cstdint>

namespace pv {

struct RenderState {
  int16_t currentColor = 15;
  int16_t textOffsetX = 0;
  int16_t textOffsetY = 0;
};
extern RenderState render;
void ResetRenderState();

// Direction of a point (dx, dy) from an arc's centre in whole degrees
// 0..359, 0 pointing right and 90 up, truncated toward zero.
int ArcAngle(int32_t dx, int32_t dy);

// P-CAD colour number 1..15 to screen colour index; -1 for no entry.
int PlotColorMap(int pcadColour);

void drawColor();
void drawSegment();
void drawRect();
void drawFilledRect();
void drawPolygon();
void drawCircle();
void drawArc();
void drawMask();
void drawText();

}  // namespace pv
