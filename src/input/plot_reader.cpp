#include "input/plot_reader.h"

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

void ResetReader() {
  reader.stream.Close();
  reader.bytesLeft = 0;
  reader.wordsRead = 0;
  plotHeader = PlotHeader{};
  UseStandardHandlers();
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
