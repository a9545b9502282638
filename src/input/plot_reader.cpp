#include "input/plot_reader.h"

#include <limits>

#include "input/record_index.h"
#include "input/screen_pass.h"
#include "input/startup.h"
#include "input/view_state.h"
#include "render/record_bounds.h"
#include "render/record_handlers.h"
#include "render/screen_canvas.h"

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
  if (!reader.stream.IsOpen()) return false;
  const auto onDisk = reader.stream.OnDisk();
  if (!onDisk || *onDisk == reader.stream.Opened()) {
    reader.changeSeen.reset();
    return false;
  }
  // Mended: a file caught while its writer is at work (cut to nothing, half
  // written) would fail the header check and end the program; it is drawn
  // once it has stayed the same from one look to the next.
  if (reader.changeSeen != onDisk) {
    reader.changeSeen = onDisk;
    return false;
  }
  return true;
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

}  // namespace

void RunRecordLoop() {
  view.segmentCount = 0;
  if (render.canvas == nullptr && !view.listingOn && StandardHandlers()) {
    RunScreenPass();
    return;
  }
  // The handlers of the table, one record after another: the pass that
  // writes the listing, an export's, a caller's own handlers. A pass over
  // every record takes the index for the next ones, when the screen is
  // drawn with the viewer's own handlers.
  static IndexingCanvas indexing(ScreenCanvas());
  IndexTaker taker;
  const bool taking = render.canvas == nullptr && StandardHandlers() && taker.Begin();
  if (taking) render.canvas = &indexing;
  do {
    const int64_t offset = int64_t{startup.fileBytes} - reader.bytesLeft;
    const uint16_t code = ReadWord();
    if ((code >> 8) != 0x80) continue;
    const RecordHandler handler = recordHandlers[code & 0xFF];
    if (handler == nullptr) continue;
    handler();
    if (code == RecSegment) ++view.segmentCount;
    if (taking) taker.Add(offset, code, indexing.bounds.Take());
  } while (reader.bytesLeft > 0);
  if (!taking) return;
  render.canvas = nullptr;
  taker.Finish();
}

}  // namespace pv
