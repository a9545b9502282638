#include "input/plot_reader.h"

#include <limits>

#include "input/view_state.h"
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

void RunRecordLoop() {
  view.segmentCount = 0;
  do {
    const uint16_t code = ReadWord();
    if ((code >> 8) != 0x80) continue;
    const RecordHandler handler = recordHandlers[code & 0xFF];
    if (handler == nullptr) continue;
    handler();
    if (code == RecSegment) ++view.segmentCount;
  } while (reader.bytesLeft > 0);
}

}  // namespace pv
