#include "input/word_cursor.h"

#include <algorithm>

#include "platform/graph.h"

namespace pv {

void WordCursor::TakeWindow() {
  begin_ = p_ = file_.Begin();
  end_ = file_.End();
  base_ = file_.Offset();
  limit_ = begin_ + std::clamp<int64_t>(budgetEnd_ - base_, 0, end_ - begin_);
}

void WordCursor::Start(const dos::ByteStream& stream, int64_t offset, int32_t bytesLeft,
                       bool pauses) {
  file_.Start(stream, offset, pauses);
  past_ = 0;
  budgetEnd_ = offset + bytesLeft;
  from_ = offset;
  words_ = 0;
  TakeWindow();
}

void WordCursor::Seek(int64_t offset, int32_t bytesLeft) {
  words_ += static_cast<uint64_t>(Position() - from_) / 2;
  from_ = offset;
  budgetEnd_ = offset + bytesLeft;
  past_ = 0;
  if (offset >= base_ && offset <= base_ + (end_ - begin_)) {
    p_ = begin_ + (offset - base_);
    limit_ = begin_ + std::clamp<int64_t>(budgetEnd_ - base_, 0, end_ - begin_);
    return;
  }
  file_.Seek(offset);
  TakeWindow();
}

uint16_t WordCursor::SlowWord() {
  // Mended (as ReadWord): a word beyond the budget reads as past the end.
  if (Position() + 2 > budgetEnd_) {
    past_ += 2;
    return 0x1A1A;
  }
  const uint8_t lo = SlowByte();
  const uint8_t hi = SlowByte();
  return static_cast<uint16_t>(lo | (hi << 8));
}

uint8_t WordCursor::SlowByte() {
  if (p_ < end_) return *p_++;
  if (bgi::bandsfailing()) throw WalkStopped{};
  // Past the end of the file every byte reads 0x1A, and the walk stays
  // there.
  if (past_ == 0 && file_.Next()) {
    TakeWindow();
    return *p_++;
  }
  ++past_;
  return 0x1A;
}

}  // namespace pv
