// The record index: a pass that skips the records whose box misses the view
// draws exactly what a pass over every record draws, at any view, on both
// screens; it serves only the file it was taken from.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "input/main_program.h"
#include "input/plot_reader.h"
#include "input/record_index.h"
#include "input/run_reset.h"
#include "input/view_state.h"
#include "input/view_transform.h"
#include "platform/graph.h"
#include "platform/platform.h"
#include "plot_builder.h"
#include "random_board.h"
#include "temp_dir.h"

namespace {

using namespace pv;

class RecordIndexTest : public ::testing::TestWithParam<bool> {
 protected:
  void Start(const plotbuild::Plot& board) {
    ASSERT_NO_FATAL_FAILURE(testboard::Open(board, path_, GetParam()));
    DrawPass();  // the first pass takes the index
  }
  static std::vector<uint8_t> Pixels() { return testboard::Pixels(); }
  testtmp::TempDir tmp_;
  const std::string path_ = tmp_ / "BOARD.PLT";
};

TEST_P(RecordIndexTest, SkippingDrawsWhatEveryRecordDraws) {
  Start(testboard::Board(6000, 7));
  ASSERT_TRUE(recordIndex.serves);
  std::mt19937 rng(11);
  int skipping = 0;
  for (int v = 0; v < 60; ++v) {
    SCOPED_TRACE(v);
    testboard::RandomView(rng, v);
    DrawPass();  // the index taken anew whenever the clipping changed
    const uint64_t w0 = reader.wordsRead;
    DrawPass();
    const uint64_t w1 = reader.wordsRead;
    const std::vector<uint8_t> indexed = Pixels();
    recordIndex.valid = false;  // every record, once
    DrawPass();
    EXPECT_EQ(Pixels(), indexed);
    if (w1 - w0 < (reader.wordsRead - w1) / 2) ++skipping;
  }
  // The views are not all the whole board: the index skipped something.
  EXPECT_GT(skipping, 0);
}

TEST_P(RecordIndexTest, ServesOnlyTheFileItWasTakenFrom) {
  const plotbuild::Plot board = testboard::Board(5000, 3);
  Start(board);
  ASSERT_TRUE(recordIndex.serves);
  view.keepView = true;
  view.zoom = 20;
  // The same file rewritten with a record more, far inside the view: a
  // pass after it must draw it.
  plotbuild::Plot grown = board;
  grown.Color(1).FilledRect(-2000, 22000, 8000, 12000);
  ASSERT_TRUE(grown.Save(path_));
  DrawPass();
  const std::vector<uint8_t> after = Pixels();
  EXPECT_EQ(startup.fileBytes, static_cast<int32_t>(grown.bytes.size()));
  recordIndex.valid = false;
  DrawPass();
  EXPECT_EQ(Pixels(), after);
}

TEST_P(RecordIndexTest, SmallPlotsAreReadWordForWord) {
  Start(testboard::Board(100, 5));
  EXPECT_FALSE(recordIndex.serves);
  const uint64_t before = reader.wordsRead;
  DrawPass();
  EXPECT_EQ(reader.wordsRead - before, static_cast<uint64_t>(startup.fileBytes / 2));
}

INSTANTIATE_TEST_SUITE_P(Screens, RecordIndexTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "ega" : "vga"; });

}  // namespace
