// Where each record of the plot file lies and what part of the drawing it
// can touch, taken during a pass that read every record. Later passes of
// the same file skip the records whose box misses the view, so a view that
// shows little costs little. The file is still opened, measured and its
// header read at every pass; the index serves only while the file is the
// one it was taken from (device, inode, size and time), the segments are
// clipped as they were and the viewer's own handlers draw on the screen.
#pragma once

#include <cstdint>
#include <vector>

#include "input/plot_format.h"
#include "platform/dos.h"
#include "render/record_bounds.h"

namespace pv {

struct IndexEntry {
  // Byte offset of the record's code, and two flags in the top bits.
  uint32_t offset;
  // The box of the drawing the record can touch (render/record_bounds.h).
  int16_t left, bottom, right, top;

  // The record sets state that the records after it use (a colour or a
  // text: its offsets): it is read whatever the view.
  static constexpr uint32_t kState = 1u << 31;
  // The record's box does not fit 16 bits, or it has none to speak of (a
  // colour): it is drawn whatever the view.
  static constexpr uint32_t kEverywhere = 1u << 30;
  static constexpr uint32_t kOffset = kEverywhere - 1;
};

struct RecordIndex {
  bool valid = false;   // taken from the file below
  bool serves = false;  // and worth using: enough records, not too many
  dos::ByteStream::Identity file{};
  int32_t fileBytes = 0;
  bool clipSegments = false;
  std::vector<IndexEntry> entries;
};
extern RecordIndex recordIndex;

// Enough for any real board many times over (12 bytes a record, 96 MB at
// most: a twentieth of what gerbv takes for such a board); a file
// with more records, or larger than the offsets hold, is drawn in full at
// every pass.
inline constexpr std::size_t kMaxIndexedRecords = std::size_t{1} << 23;
// A plot of fewer records is read whole at every pass, word for word: the
// index would save it nothing worth having.
inline constexpr std::size_t kMinIndexedRecords = 4096;

// The index was taken from this file as this pass reads it.
bool IndexCurrent();

// The boxes can be trusted with this transform: not a scale so high that
// points of the 16-bit range reach the rasterizer's clamps, nor no scale
// at all.
bool BoxesServe();
// The drawing (in drawing units) that the viewport columns left..right and
// rows top..bottom can show, through the transform, a few pixels wider on
// every side for the rounding of the pixel conversions. False where the
// boxes do not serve.
bool VisibleUnits(int left, int right, int top, int bottom, UnitBox& units);

// The entry of a record at this offset with this box.
inline IndexEntry EntryOf(int64_t offset, uint16_t code, const UnitBox& box) {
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

// Takes the index during a pass that reads every record, record by record.
class IndexTaker {
 public:
  // Whether this pass should take it (the current one is of another file
  // or there is none yet), and forgets the old one if so.
  bool Begin();
  void Add(int64_t offset, uint16_t code, const UnitBox& box) {
    if (overflow_) return;
    if (recordIndex.entries.size() < kMaxIndexedRecords)
      recordIndex.entries.push_back(EntryOf(offset, code, box));
    else
      overflow_ = true;
  }
  // The pass has read every record.
  void Finish();

 private:
  bool overflow_ = false;
};

}  // namespace pv
