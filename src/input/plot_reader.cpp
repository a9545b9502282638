#include "input/plot_reader.h"

#include <cmath>
#include <limits>

#include "input/record_index.h"
#include "input/view_state.h"
#include "input/view_transform.h"
#include "render/plot_canvas.h"
#include "render/record_bounds.h"
#include "render/record_handlers.h"

namespace pv {

PlotReader reader;
PlotHeader plotHeader;
RecordHandler recordHandlers[256];

void UseStandardHandlers() {
  for (auto& h : recordHandlers) h = nullptr;
  recordHandlers[RecColor & 0xFF] = drawColor;
  recordHandlers[RecPolygon & 0xFF] = drawPolygon;
  recordHandlers[RecSegment & 0xFF] = drawSegment;
  recordHandlers[RecRect & 0xFF] = drawRect;
  recordHandlers[RecFilledRect & 0xFF] = drawFilledRect;
  recordHandlers[RecCircle & 0xFF] = drawCircle;
  recordHandlers[RecArc & 0xFF] = drawArc;
  recordHandlers[RecText & 0xFF] = drawText;
  recordHandlers[RecMask & 0xFF] = drawMask;
}

int32_t WholeWordBytes(int64_t size) {
  constexpr int64_t kMaxBytes = std::numeric_limits<int32_t>::max() - 1;
  const int64_t words = (size < 0 ? 0 : size) / 2;
  return static_cast<int32_t>(words * 2 > kMaxBytes ? kMaxBytes : words * 2);
}

bool PlotFileChanged() {
  constexpr uint64_t kLookEveryMs = 250;
  const uint64_t now = dos::Clock();
  if (reader.lastLook != 0 && now - reader.lastLook < kLookEveryMs) return false;
  reader.lastLook = now == 0 ? 1 : now;
  return reader.stream.IsOpen() && reader.stream.Changed();
}

void ReadPlotHeader() {
  PlotHeader& h = plotHeader;
  h.magic = ReadWord();
  h.version = ReadSigned();
  h.plotLeft = ReadSigned();
  h.plotBottom = ReadSigned();
  h.plotRight = ReadSigned();
  h.plotTop = ReadSigned();
  h.unitCode = ReadSigned();
  h.discreteSize = ReadSigned();
}

namespace {

bool StandardHandlers() {
  return recordHandlers[RecColor & 0xFF] == drawColor &&
         recordHandlers[RecPolygon & 0xFF] == drawPolygon &&
         recordHandlers[RecSegment & 0xFF] == drawSegment &&
         recordHandlers[RecRect & 0xFF] == drawRect &&
         recordHandlers[RecFilledRect & 0xFF] == drawFilledRect &&
         recordHandlers[RecCircle & 0xFF] == drawCircle && recordHandlers[RecArc & 0xFF] == drawArc &&
         recordHandlers[RecText & 0xFF] == drawText && recordHandlers[RecMask & 0xFF] == drawMask;
}

// Draws on the screen and takes each record's box as it goes.
class Indexing final : public PlotCanvas {
 public:
  BoundsCanvas bounds;
  void Colour(uint8_t n, int c) override { ScreenCanvas().Colour(n, c); }
  void Segment(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t w) override {
    ScreenCanvas().Segment(x1, y1, x2, y2, w);
    bounds.Segment(x1, y1, x2, y2, w);
  }
  void Rect(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t w) override {
    ScreenCanvas().Rect(x1, y1, x2, y2, w);
    bounds.Rect(x1, y1, x2, y2, w);
  }
  void FilledRect(int16_t x1, int16_t y1, int16_t x2, int16_t y2) override {
    ScreenCanvas().FilledRect(x1, y1, x2, y2);
    bounds.FilledRect(x1, y1, x2, y2);
  }
  void PolygonBegin() override { ScreenCanvas().PolygonBegin(); }
  void PolygonVertex(int16_t x, int16_t y) override {
    ScreenCanvas().PolygonVertex(x, y);
    bounds.PolygonVertex(x, y);
  }
  void PolygonEnd() override { ScreenCanvas().PolygonEnd(); }
  void Circle(int16_t x, int16_t y, int16_t r, uint8_t w) override {
    ScreenCanvas().Circle(x, y, r, w);
    bounds.Circle(x, y, r, w);
  }
  void Arc(int16_t x, int16_t y, int32_t dx, int32_t dy, int a0, int a1, uint8_t w) override {
    ScreenCanvas().Arc(x, y, dx, dy, a0, a1, w);
    bounds.Arc(x, y, dx, dy, a0, a1, w);
  }
  void Mask(int16_t x, int16_t y) override {
    ScreenCanvas().Mask(x, y);
    bounds.Mask(x, y);
  }
  void Text(const TextLine& t) override {
    ScreenCanvas().Text(t);
    bounds.Text(t);
  }
};

IndexEntry EntryOf(int64_t offset, uint16_t code, const UnitBox& box) {
  IndexEntry e{static_cast<uint32_t>(offset), 32767, 32767, -32768, -32768};
  if (code == RecColor || code == RecText) e.offset |= IndexEntry::kState;
  if (code == RecColor) {
    e.offset |= IndexEntry::kEverywhere;
  } else if (!box.Empty()) {
    constexpr int64_t lo = -32768, hi = 32767;
    if (box.left < lo || box.bottom < lo || box.right > hi || box.top > hi) {
      e.offset |= IndexEntry::kEverywhere;
    } else {
      e.left = static_cast<int16_t>(box.left);
      e.bottom = static_cast<int16_t>(box.bottom);
      e.right = static_cast<int16_t>(box.right);
      e.top = static_cast<int16_t>(box.top);
    }
  }
  return e;
}

// The drawing (in drawing units) that the pass can show: the DrawingArea
// through the transform, a few pixels wider on every side for the rounding
// of the pixel conversions. False when the index cannot be trusted with
// this transform: a scale so high that points of the 16-bit range reach
// the rasterizer's clamps, or no scale at all.
bool VisibleUnits(UnitBox& units) {
  constexpr double kMaxScale = 4096;   // 65536 units stay within 2^28 pixels
  const double kx = xform.kx, ky = xform.ky;
  if (!(kx > 0 && ky > 0 && kx <= kMaxScale && ky <= kMaxScale && xform.kw <= kMaxScale))
    return false;
  const double mx = 4 / kx + 2, my = 4 / ky + 2;
  units.left = static_cast<int64_t>(std::floor(xform.originX - mx));
  units.right = static_cast<int64_t>(std::ceil(xform.originX + (view.areaWidth + 1) / kx + mx));
  units.top = static_cast<int64_t>(std::ceil(xform.originY + my));
  units.bottom = static_cast<int64_t>(std::floor(xform.originY - (view.areaHeight + 1) / ky - my));
  return true;
}

// The index was taken from this file as this pass reads it.
bool IndexCurrent() {
  const RecordIndex& x = recordIndex;
  return x.valid && x.file == reader.stream.Opened() && x.fileBytes == startup.fileBytes &&
         x.clipSegments == view.clipSegments;
}

bool IndexServes() {
  return recordIndex.serves && IndexCurrent() && render.canvas == nullptr && !view.listingOn &&
         StandardHandlers();
}

// The records whose box meets the view, and the state records, in file
// order: the same pixels as a pass over every record.
void RunIndexedLoop(const UnitBox& v) {
  for (const IndexEntry& e : recordIndex.entries) {
    const bool shown = (e.offset & IndexEntry::kEverywhere) ||
                       !(e.right < v.left || e.left > v.right || e.top < v.bottom ||
                         e.bottom > v.top);
    if (!shown && !(e.offset & IndexEntry::kState)) continue;
    const int64_t offset = e.offset & IndexEntry::kOffset;
    if (reader.stream.Position() != offset) reader.stream.Seek(offset);
    reader.bytesLeft = static_cast<int32_t>(startup.fileBytes - offset);
    const uint16_t code = ReadWord();
    if (!shown) render.canvas = &NullCanvas();
    recordHandlers[code & 0xFF]();
    render.canvas = nullptr;
    if (code == RecSegment) ++view.segmentCount;
  }
  reader.bytesLeft = 0;
}

}  // namespace

RecordIndex recordIndex;

void RunRecordLoop() {
  view.segmentCount = 0;
  UnitBox visible;
  if (IndexServes() && VisibleUnits(visible)) {
    RunIndexedLoop(visible);
    return;
  }
  // A pass over every record takes the index for the next ones, when the
  // screen is drawn with the viewer's own handlers.
  static Indexing indexing;
  RecordIndex& index = recordIndex;
  const bool building = render.canvas == nullptr && StandardHandlers() && !IndexCurrent() &&
                        startup.fileBytes < static_cast<int32_t>(IndexEntry::kOffset);
  if (building) {
    index.valid = index.serves = false;
    index.entries.clear();
    render.canvas = &indexing;
  }
  bool overflow = false;
  do {
    const int64_t offset = int64_t{startup.fileBytes} - reader.bytesLeft;
    const uint16_t code = ReadWord();
    if ((code >> 8) != 0x80) continue;
    const RecordHandler handler = recordHandlers[code & 0xFF];
    if (handler == nullptr) continue;
    handler();
    if (code == RecSegment) ++view.segmentCount;
    if (building && !overflow) {
      if (index.entries.size() < kMaxIndexedRecords)
        index.entries.push_back(EntryOf(offset, code, indexing.bounds.Take()));
      else
        overflow = true;
    }
  } while (reader.bytesLeft > 0);
  if (!building) return;
  render.canvas = nullptr;
  if (overflow) {
    index.entries.clear();
    index.entries.shrink_to_fit();
  }
  index.serves = !overflow && index.entries.size() >= kMinIndexedRecords;
  index.valid = true;
  index.file = reader.stream.Opened();
  index.fileBytes = startup.fileBytes;
  index.clipSegments = view.clipSegments;
}

}  // namespace pv
