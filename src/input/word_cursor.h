// The plot file's words for one walk over its records, as ReadWord gives
// them (the byte budget, 0x1A1A beyond it and beyond the end of the file),
// read through a cursor of the walk's own, so that several walks can read
// the file at once. A whole word inside the buffer and the budget costs one
// test and a pointer step; the budget is not counted down word by word but
// follows from the position.
#pragma once

#include <cstdint>

#include "platform/dos.h"

namespace pv {

// Thrown out of a walk when another band of its pass has failed: the walk
// stops, the pass reports the other's failure.
struct WalkStopped {};

class WordCursor {
 public:
  explicit WordCursor(dos::FileCursor& file) : file_(file) {}

  // Reads the stream's file from `offset` on, with `bytesLeft` of budget.
  void Start(const dos::ByteStream& stream, int64_t offset, int32_t bytesLeft, bool pauses);
  // Goes on at `offset` with `bytesLeft` of budget (a record the index
  // names).
  void Seek(int64_t offset, int32_t bytesLeft);

  uint16_t Word() {
    if (limit_ - p_ >= 2) {
      const uint16_t w = static_cast<uint16_t>(p_[0] | (p_[1] << 8));
      p_ += 2;
      return w;
    }
    return SlowWord();
  }
  int16_t Signed() { return static_cast<int16_t>(Word()); }

  // The bytes of budget not yet charged, as ReadWord keeps them.
  int32_t BytesLeft() const { return static_cast<int32_t>(budgetEnd_ - Position()); }
  bool BudgetUsedUp() const { return BytesLeft() <= 0; }
  // The file offset of the next word (beyond the end, where it would be).
  int64_t Position() const { return base_ + (p_ - begin_) + past_; }
  // Words taken since Start.
  uint64_t Words() const { return words_ + static_cast<uint64_t>(Position() - from_) / 2; }

 private:
  uint16_t SlowWord();
  uint8_t SlowByte();
  void TakeWindow();

  dos::FileCursor& file_;
  const uint8_t* p_ = nullptr;      // the next byte
  const uint8_t* limit_ = nullptr;  // words wholly before it are in the buffer and the budget
  const uint8_t* begin_ = nullptr;  // the buffer's bytes: begin_ .. end_
  const uint8_t* end_ = nullptr;
  int64_t base_ = 0;       // file offset of begin_
  int64_t past_ = 0;       // bytes taken past the buffer: beyond the budget or the file
  int64_t budgetEnd_ = 0;  // the offset where the budget ends
  int64_t from_ = 0;       // where the words since the last Seek began
  uint64_t words_ = 0;     // words before that
};

}  // namespace pv
