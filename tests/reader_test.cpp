// The word reader with its byte budget, and the record loop over a table of
// handlers.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "headless_run.h"
#include "input/plot_reader.h"
#include "input/view_state.h"
#include "plot_builder.h"
#include "temp_dir.h"

namespace {

std::vector<uint16_t> seen;   // words the test handlers took
std::vector<uint16_t> codes;  // the records they were called for

// A handler that takes the words of its record and notes them.
template <uint16_t Code, int Words>
void Take() {
  codes.push_back(Code);
  for (int i = 0; i < Words; ++i) seen.push_back(pv::ReadWord());
}

class ReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testrun::StartHeadless("");
    for (auto& h : pv::recordHandlers) h = nullptr;
    pv::recordHandlers[pv::RecColor & 0xFF] = Take<pv::RecColor, 1>;
    pv::recordHandlers[pv::RecSegment & 0xFF] = Take<pv::RecSegment, 5>;
    pv::recordHandlers[pv::RecMask & 0xFF] = Take<pv::RecMask, 3>;
    seen.clear();
    codes.clear();
  }
  void TearDown() override {
    pv::reader.stream.Close();
    pv::UseStandardHandlers();
  }

  // Writes the bytes and starts a pass over them as start-up and the main
  // loop would: budget of whole words, stream from the first byte.
  void Open(const std::vector<uint8_t>& bytes) {
    const std::string path = dir_ + "/T.PLT";
    plotbuild::Plot p;
    p.bytes = bytes;
    ASSERT_TRUE(p.Save(path));
    pv::reader.stream.Assign(path, 20002);
    fileBytes_ = static_cast<int32_t>(bytes.size() / 2 * 2);
    Rewind();
  }
  void Rewind() {
    pv::reader.stream.Reset();
    pv::reader.bytesLeft = fileBytes_;
  }
  // A pass: header, then the record loop.
  void Pass() {
    pv::ReadPlotHeader();
    pv::RunRecordLoop();
  }

  testtmp::TempDir tmp_;
  const std::string dir_ = tmp_.path();
  int32_t fileBytes_ = 0;
};

TEST_F(ReaderTest, WordsAreLittleEndianAndBeyondTheEndRead1A1A) {
  Open({0x4E, 0x80, 0x34, 0x12, 0xFF});
  EXPECT_EQ(pv::ReadWord(), 0x804E);
  EXPECT_EQ(pv::ReadSigned(), 0x1234);
  EXPECT_EQ(pv::reader.bytesLeft, 0);
  // The odd trailing byte 0xFF is never taken.
  EXPECT_EQ(pv::ReadWord(), 0x1A1A);
  EXPECT_EQ(pv::ReadWord(), 0x1A1A);
  EXPECT_EQ(pv::reader.bytesLeft, -4);
}

TEST_F(ReaderTest, BudgetArithmetic) {
  using plotbuild::Plot;
  struct Case {
    const char* what;
    Plot plot;
    int32_t bytesLeft;                // at the end of the loop
    std::vector<uint16_t> codes;      // records handed to handlers
    std::vector<uint16_t> words;      // words the handlers took
    uint16_t segments;
  };
  std::vector<uint8_t> oddTail = Plot().Header(0, 0, 100, 100).Word(0x80A9).bytes;
  oddTail.push_back(0x07);
  std::vector<Case> cases = {
      {"header only: one word beyond the end is read and skipped",
       Plot().Header(0, 0, 100, 100), -2, {}, {}, 0},
      {"a stray word costs two bytes and is skipped",
       Plot().Header(0, 0, 100, 100).Word(0).Segment(1, 2, 3, 4, 5), 0,
       {pv::RecSegment}, {0x0500, 1, 2, 3, 4}, 1},
      {"unknown codes and markers in code position are skipped",
       Plot().Header(0, 0, 100, 100).Words({0x80FF, 0x8000, 0x807E, 0x8080}).Color(3),
       0, {pv::RecColor}, {0x0300}, 0},
      {"a record cut short reads 1A1A and ends the loop",
       Plot().Header(0, 0, 100, 100).Words({0x80A8, 0x0100, 10}), -6,
       {pv::RecSegment}, {0x0100, 10, 0x1A1A, 0x1A1A, 0x1A1A}, 1},
      {"segments are counted",
       Plot().Header(0, 0, 100, 100).Segment(1, 1, 2, 2, 1).Mask(5, 5).Segment(3, 3, 4, 4, 1),
       0, {pv::RecSegment, pv::RecMask, pv::RecSegment},
       {0x0100, 1, 1, 2, 2, 0x0001, 5, 5, 0x0100, 3, 3, 4, 4}, 2},
  };
  Plot odd;
  odd.bytes = oddTail;
  cases.push_back({"an odd trailing byte is never read into a record", odd, -2,
                   {pv::RecColor}, {0x1A1A}, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    seen.clear();
    codes.clear();
    Open(c.plot.bytes);
    Pass();
    EXPECT_EQ(pv::plotHeader.magic, pv::kPlotMagic);
    EXPECT_EQ(pv::reader.bytesLeft, c.bytesLeft);
    EXPECT_EQ(codes, c.codes);
    EXPECT_EQ(seen, c.words);
    EXPECT_EQ(pv::view.segmentCount, c.segments);
  }
}

TEST_F(ReaderTest, HeaderCutShortReads1A1AForTheMissingWords) {
  Open(plotbuild::Plot().Words({0x804E, 4, -5, 7}).bytes);
  Pass();
  EXPECT_EQ(pv::plotHeader.magic, pv::kPlotMagic);
  EXPECT_EQ(pv::plotHeader.plotLeft, -5);
  EXPECT_EQ(pv::plotHeader.plotBottom, 7);
  EXPECT_EQ(pv::plotHeader.plotRight, 0x1A1A);
  EXPECT_EQ(pv::plotHeader.discreteSize, 0x1A1A);
  EXPECT_EQ(pv::reader.bytesLeft, -10);
}

TEST_F(ReaderTest, EveryPassReadsFromTheFirstWord) {
  Open(plotbuild::Plot().Header(1, 2, 3, 4).Color(9).bytes);
  Pass();
  const std::vector<uint16_t> first = seen;
  Rewind();
  Pass();
  EXPECT_EQ(pv::plotHeader.plotTop, 4);
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1], first[0]);
  EXPECT_EQ(pv::reader.bytesLeft, 0);
}

TEST_F(ReaderTest, FileThatChangesBetweenPassesIsReadAnewWithTheOldBudget) {
  Open(plotbuild::Plot().Header(1, 2, 3, 4).Color(9).Color(10).bytes);
  Pass();
  EXPECT_EQ(codes.size(), 2u);
  // Shorter now: its header is read anew, the missing words read 1A1A and
  // the budget measured at start-up still ends the pass.
  plotbuild::Plot shorter;
  shorter.Header(5, 6, 7, 8).Words({0x80A9});
  ASSERT_TRUE(shorter.Save(dir_ + "/T.PLT"));
  codes.clear();
  seen.clear();
  Rewind();
  Pass();
  EXPECT_EQ(pv::plotHeader.plotLeft, 5);
  EXPECT_EQ(codes, std::vector<uint16_t>{pv::RecColor});
  EXPECT_EQ(seen, std::vector<uint16_t>{0x1A1A});
  EXPECT_EQ(pv::reader.bytesLeft, 0);
  // Longer now: what lies beyond the old budget is not read.
  plotbuild::Plot longer;
  longer.Header(5, 6, 7, 8).Color(1).Color(2).Color(3).Color(4);
  ASSERT_TRUE(longer.Save(dir_ + "/T.PLT"));
  codes.clear();
  Rewind();
  Pass();
  EXPECT_EQ(codes.size(), 2u);
  EXPECT_EQ(pv::reader.bytesLeft, 0);
}

TEST_F(ReaderTest, LongFilesCrossTheStreamBuffer) {
  plotbuild::Plot p;
  p.Header(0, 0, 100, 100);
  for (int i = 0; i < 5000; ++i) p.Segment(i, i + 1, i + 2, i + 3, 1);
  Open(p.bytes);
  Pass();
  EXPECT_EQ(pv::view.segmentCount, 5000);
  ASSERT_EQ(seen.size(), 25000u);
  EXPECT_EQ(seen[5 * 4321 + 1], 4321);
  EXPECT_EQ(seen.back(), 4999 + 3);
  EXPECT_EQ(pv::reader.bytesLeft, 0);
}

}  // namespace
