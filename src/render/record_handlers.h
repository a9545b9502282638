// One handler per record type. Each is called right after the record loop
// has read the record code, reads exactly the rest of its record with
// ReadWord, writes its listing lines while the listing is on, and hands the
// record to the canvas in use (the screen unless an export set another).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/graph.h"

namespace pv {

class PlotCanvas;

// What the records leave for the records after them, from record to record
// and from pass to pass: the colour and the text offsets in force.
struct RecordState {
  int16_t currentColor = 15;
  int16_t textOffsetX = 0;
  int16_t textOffsetY = 0;
};

struct RenderState : RecordState {
  // Where the records are drawn.
  PlotCanvas* canvas = nullptr;
  // The screen's vertex list of the polygon being read, in pixels: it grows
  // to the largest polygon seen and is then reused, so a pass over a known
  // file never allocates.
  std::vector<bgi::pointtype> polygonVertices;
};
extern RenderState render;

// Direction of a point (dx, dy) from an arc's centre in whole degrees
// 0..359, 0 pointing right and 90 up, truncated toward zero.
int ArcAngle(int32_t dx, int32_t dy);

// P-CAD colour number 1..15 to screen colour index; -1 for no entry.
int PlotColorMap(int pcadColour);

void drawColor();
void drawSegment();
void drawRect();
void drawFilledRect();
// The most vertices of one polygon handed to the canvas. The largest pour of
// a real board has some thousands, so any of them fits many times over; the
// cap bounds the screen's vertex store at 8 MB of pixels whatever the file.
// Pairs past it are read and listed, not drawn, so the records after the
// polygon stay in step.
inline constexpr uint32_t kMaxPolygonVertices = uint32_t{1} << 20;
void drawPolygon();
void drawCircle();
void drawArc();
void drawMask();
void drawText();

}  // namespace pv
