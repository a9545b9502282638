#include "input/word_cursor.h"

#include <algorithm>

#include "platform/graph.h"

namespace pv {

void WordCursor::Limit() {
  // The budget ends at this offset into the buffer: the words before it
  // are taken without a test, BytesLeft is the distance to it.
  const int64_t room = budgetEnd_ - base_ - past_;
  limit_ = begin_ + std::clamp<int64_t>(room, 0, end_ - begin_);
  budgetAt_ = reinterpret_cast<intptr_t>(begin_) + static_cast<intptr_t>(room);
}

void WordCursor::TakeWindow() {
  begin_ = p_ = file_.Begin();
  end_ = file_.End();
  base_ = file_.Offset();
  Limit();
}

void WordCursor::Start(const dos::ByteStream& stream, int64_t offset, int32_t bytesLeft,
                       bool pauses) {
  file_.Start(stream, offset, pauses);
  past_ = 0;
  budgetEnd_ = offset + bytesLeft;
  from_ = offset;
  skipped_ = 0;
  words_ = 0;
  TakeWindow();
}

WordCursor::Hot WordCursor::Seek(const uint8_t* p, int64_t offset, int32_t bytesLeft) {
  p_ = p;
  words_ = Words();
  from_ = offset;
  skipped_ = 0;
  budgetEnd_ = offset + bytesLeft;
  past_ = 0;
  if (offset >= base_ && offset <= base_ + (end_ - begin_)) {
    p_ = begin_ + (offset - base_);
    Limit();
  } else {
    file_.Seek(offset);
    TakeWindow();
  }
  return Take();
}

WordCursor::Step WordCursor::SlowWord(const uint8_t* p) {
  p_ = p;
  uint16_t word;
  // Mended (as ReadWord): a word beyond the budget reads as past the end.
  if (Position() + 2 > budgetEnd_) {
    past_ += 2;
    word = 0x1A1A;
  } else {
    const uint8_t lo = SlowByte();
    const uint8_t hi = SlowByte();
    word = static_cast<uint16_t>(lo | (hi << 8));
  }
  Limit();
  return {Take(), word};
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
