// The plot file as a stream of 16-bit words with a byte budget: bytesLeft
// is charged before every read and tells the record loop when the file is
// used up. Words beyond the end of the file read 0x1A1A.
#pragma once

#include <cstdint>
#include <optional>

#include "input/plot_format.h"
#include "platform/dos.h"

namespace pv {

struct PlotReader {
  dos::ByteStream stream;     // bound to plotFileName by start-up
  int32_t bytesLeft = 0;
  uint64_t wordsRead = 0;     // work counter: every word taken
  uint64_t lastLook = 0;      // program clock (ms) when the file was last looked at
  // The changed file the last look found, not yet drawn.
  std::optional<dos::ByteStream::Identity> changeSeen;
};

extern PlotReader reader;
extern PlotHeader plotHeader;

inline uint16_t ReadWord() {
  reader.bytesLeft -= 2;
  ++reader.wordsRead;
  // Mended: a word beyond the budget is beyond the file's last whole word:
  // it reads as past the end, so a trailing odd byte is never taken into a
  // record (read from the stream, it would be).
  if (reader.bytesLeft < 0) return 0x1A1A;
  return reader.stream.GetWord();
}

inline int16_t ReadSigned() { return static_cast<int16_t>(ReadWord()); }

// True once the budget is used up: records of open length (polygons, texts)
// stop here, since beyond the end of the file they would never end.
inline bool BudgetUsedUp() { return reader.bytesLeft <= 0; }

// The bytes of a file of this size that hold whole words: a trailing odd
// byte is never read. Mended: a file beyond the 32-bit budget is read up
// to it, where the DOS count wrapped negative.
int32_t WholeWordBytes(int64_t size);

// The plot file on disk has changed since the pass opened it, and is as
// the look before found it (looked at no more than a few times a second).
bool PlotFileChanged();

// The record loop's handlers, indexed by the low byte of a code 0x80xx;
// empty entries skip the word. Replaceable, so that a caller can run the
// loop with handlers of its own.
using RecordHandler = void (*)();
extern RecordHandler recordHandlers[256];
// Puts the viewer's own handlers into the table.
void UseStandardHandlers();

// Reads the header words of one pass, in file order.
void ReadPlotHeader();

// Reads record codes and runs their handlers until the budget is used up;
// at least one word is read. Counts segment records in view.segmentCount.
void RunRecordLoop();

}  // namespace pv
