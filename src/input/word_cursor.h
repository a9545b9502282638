// The plot file's words for one walk over its records, as ReadWord gives
// them (the byte budget, 0x1A1A beyond it and beyond the end of the file),
// read through a cursor of the walk's own, so that several walks can read
// the file at once. The budget is not counted down word by word but follows
// from the position.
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

  // The bytes of budget not yet charged, as ReadWord keeps them.
  int32_t BytesLeft() const { return static_cast<int32_t>(budgetEnd_ - Position()); }
  // The file offset of the next word (beyond the end, where it would be).
  int64_t Position() const { return base_ + (p_ - begin_) + past_; }
  int64_t BudgetEnd() const { return budgetEnd_; }
  // Words taken since Start.
  uint64_t Words() const {
    return words_ + static_cast<uint64_t>(Position() - from_ - skipped_) / 2;
  }

  // What a walk keeps in registers while it reads: the next byte, the end
  // of the words that lie wholly in the buffer and the budget, and the
  // address at which the budget ends (an integer, for beyond the buffer it
  // is no address).
  struct Hot {
    const uint8_t* p;
    const uint8_t* limit;
    intptr_t budgetAt;
  };
  Hot Take() const { return {p_, limit_, budgetAt_}; }
  // The walk's next byte back in the cursor, and the bytes it skipped in
  // the buffer since (not taken as words).
  void Put(const uint8_t* p, int64_t skipped) {
    p_ = p;
    skipped_ += skipped;
  }
  // The next word when it does not lie wholly in the buffer and the
  // budget, and the walk's registers after it.
  struct Step {
    Hot hot;
    uint16_t word;
  };
  Step SlowWord(const uint8_t* p);
  // Goes on at `offset` with `bytesLeft` of budget (a record the index
  // names).
  Hot Seek(const uint8_t* p, int64_t offset, int32_t bytesLeft);

 private:
  uint8_t SlowByte();
  void TakeWindow();
  void Limit();

  dos::FileCursor& file_;
  const uint8_t* p_ = nullptr;      // the next byte
  const uint8_t* limit_ = nullptr;  // words wholly before it are in the buffer and the budget
  const uint8_t* begin_ = nullptr;  // the buffer's bytes: begin_ .. end_
  const uint8_t* end_ = nullptr;
  intptr_t budgetAt_ = 0;  // BytesLeft() is budgetAt_ - p_
  int64_t base_ = 0;       // file offset of begin_
  int64_t past_ = 0;       // bytes taken past the buffer: beyond the budget or the file
  int64_t budgetEnd_ = 0;  // the offset where the budget ends
  int64_t from_ = 0;       // where the words since the last Seek began
  int64_t skipped_ = 0;    // bytes since then passed over, not read
  uint64_t words_ = 0;     // words before that
};

// The words of a walk, as the records read them (record_decode.h): the
// cursor's position in three locals of the walk, so that a word whole in
// the buffer costs a compare, a load and a step, all in registers. The
// cursor is brought up to date by Sync, before the walk asks it anything.
class HotWords {
 public:
  explicit HotWords(WordCursor& cursor)
      : cursor_(cursor), hot_(cursor.Take()), budgetEnd_(cursor.BudgetEnd()) {}

  uint16_t Word() {
    if (hot_.limit - hot_.p >= 2) {
      const uint16_t w = static_cast<uint16_t>(hot_.p[0] | (hot_.p[1] << 8));
      hot_.p += 2;
      return w;
    }
    const WordCursor::Step s = cursor_.SlowWord(hot_.p);
    hot_ = s.hot;
    return s.word;
  }
  int16_t Signed() { return static_cast<int16_t>(Word()); }
  int32_t BytesLeft() const {
    return static_cast<int32_t>(hot_.budgetAt - reinterpret_cast<intptr_t>(hot_.p));
  }
  bool BudgetUsedUp() const { return BytesLeft() <= 0; }
  // The file offset of the next word, given where the budget ends.
  int64_t Position(int64_t budgetEnd) const { return budgetEnd - BytesLeft(); }
  void Seek(int64_t offset, int32_t bytesLeft) {
    // The next record of a walk is most often the one after the last, or
    // a little further on in the buffer.
    const int64_t ahead = int64_t{BytesLeft()} - bytesLeft;
    if (offset + bytesLeft == budgetEnd_ && ahead >= 0 && ahead <= hot_.limit - hot_.p) {
      hot_.p += ahead;
      skipped_ += ahead;
      return;
    }
    Sync();
    hot_ = cursor_.Seek(hot_.p, offset, bytesLeft);
    budgetEnd_ = cursor_.BudgetEnd();
  }
  void Sync() {
    cursor_.Put(hot_.p, skipped_);
    skipped_ = 0;
  }

 private:
  WordCursor& cursor_;
  WordCursor::Hot hot_;
  int64_t budgetEnd_;
  int64_t skipped_ = 0;
};

}  // namespace pv
