// The record loop of a pass that draws on the screen with the viewer's own
// handlers and writes no listing: the DrawingArea cut into bands of rows,
// each band drawn by its own walk over the records (bgi::drawbands), on as
// many threads as the machine gives. Every walk reads the records in file
// order from a cursor of its own, with a copy of the colour and text
// offsets in force, and draws them clipped to its band: the pixels are
// those of one walk over the whole area.
#pragma once

namespace pv {

// One pass's records, after its header: every record, or with the record
// index those whose box meets the band and those that set state. Leaves
// the colour and text offsets, bytesLeft, segmentCount and the index as
// one walk over the records would.
void RunScreenPass();

// The number of bands of every pass from now on (tests and benchmarks;
// 0: as many as there are threads to draw them, one for a small plot).
void SetScreenBands(int count);

// Frees the walks' buffers and vertex stores and forgets a fixed band
// count (a new run).
void ResetScreenPasses();

}  // namespace pv
