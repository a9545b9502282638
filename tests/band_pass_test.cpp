// A drawing pass in bands, on several threads, draws every pixel the
// record handlers draw one record after another, with and without the
// record index, on both screens, and leaves the state they leave; a read
// error in its bands ends the program once; the threads start clean in a
// new run.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "headless_run.h"
#include "input/main_program.h"
#include "input/plot_reader.h"
#include "input/record_index.h"
#include "input/screen_pass.h"
#include "input/view_state.h"
#include "platform/dos.h"
#include "platform/graph.h"
#include "random_board.h"
#include "render_fixture.h"
#include "render/record_handlers.h"
#include "render/screen_canvas.h"
#include "temp_dir.h"

namespace {

using namespace pv;

// What a pass leaves besides the pixels.
struct After {
  std::vector<uint8_t> pixels;
  int16_t colour, offsetX, offsetY;
  int drawingColour;
  int32_t bytesLeft;
  uint16_t segments;
  bool operator==(const After&) const = default;
};

After Take() {
  // (The fill colour a pass leaves shows in the pixels of the next one.)
  return {testboard::Pixels(), render.currentColor, render.textOffsetX, render.textOffsetY,
          bgi::getcolor(),     reader.bytesLeft,    view.segmentCount};
}

void PrintTo(const After& a, std::ostream* os) {
  *os << "colour " << a.colour << " offsets " << a.offsetX << "," << a.offsetY << " drawing colour "
      << a.drawingColour << " bytesLeft " << a.bytesLeft << " segments " << a.segments;
}

struct Split {
  int threads, bands;
};

class BandPassTest : public ::testing::TestWithParam<bool> {
 protected:
  void TearDown() override {
    SetScreenBands(0);
    bgi::setbandthreads(0);
  }
  // A pass through the record handlers and their screen canvas, one record
  // after another, every conversion checked.
  After Handlers() {
    render.canvas = &ScreenCanvas();
    DrawPass();
    render.canvas = nullptr;
    return Take();
  }
  // A pass drawn so; the index taken anew first when `fresh`.
  After Pass(Split s, bool fresh) {
    bgi::setbandthreads(s.threads);
    SetScreenBands(s.bands);
    if (fresh) recordIndex.valid = false;
    DrawPass();
    return Take();
  }
  testtmp::TempDir tmp_;
  const std::string path_ = tmp_ / "BOARD.PLT";
};

TEST_P(BandPassTest, BandsDrawWhatOneWalkDraws) {
  ASSERT_NO_FATAL_FAILURE(testboard::Open(testboard::Board(8000, 21), path_, GetParam()));
  DrawPass();
  ASSERT_TRUE(recordIndex.serves);
  // Bands as many as the threads, more (rows each thread takes in turn),
  // thin ones of a few rows, and more threads than a small machine has.
  const Split splits[] = {{2, 2}, {3, 7}, {8, 8}, {4, 61}, {2, 150}};
  std::mt19937 rng(5);
  for (int v = 0; v < 28; ++v) {
    SCOPED_TRACE(v);
    testboard::RandomView(rng, v);
    // Scales where points of the 16-bit range reach the pixel limits, and
    // beyond where the boxes serve.
    if (v >= 24) view.zoom = std::pow(10.0, v - 20);
    const After handlers = Handlers();
    const After every = Pass({1, 1}, true);
    ASSERT_EQ(every, handlers);
    // A pass with the index counts only the segments it reads.
    const auto indexed = [&](Split s) {
      After a = Pass(s, false);
      a.segments = every.segments;
      return a;
    };
    ASSERT_EQ(indexed({1, 1}), every);
    for (const Split s : splits) {
      SCOPED_TRACE(testing::Message() << s.threads << " threads, " << s.bands << " bands");
      EXPECT_EQ(Pass(s, true), every) << "reading every record";
      EXPECT_EQ(indexed(s), every) << "with the index";
    }
  }
}

// The bands of a pass read the plot at once, each through its own cursor:
// a failed read in any of them stops the program with one report, and the
// threads draw the next run's passes.
TEST_P(BandPassTest, AReadErrorInTheBandsEndsTheProgramOnce) {
  const plotbuild::Plot board = testboard::Board(3000, 8);
  ASSERT_NO_FATAL_FAILURE(testboard::Open(board, path_, GetParam()));
  const std::string folder = tmp_ / "FOLDER";
  std::filesystem::create_directory(folder);
  for (const Split s : {Split{4, 4}, Split{2, 9}, Split{1, 1}}) {
    dos::ConsoleCapture console;
    bgi::setbandthreads(s.threads);
    SetScreenBands(s.bands);
    // A folder opens for reading, but reading it fails.
    reader.stream.Assign(folder, 20002);
    reader.stream.Reset();
    reader.bytesLeft = 1 << 20;
    EXPECT_EQ(dos::ExitCodeOf([] { RunRecordLoop(); }), dos::errDiskRead) << s.bands;
    EXPECT_EQ(console.Errors(), "pltview: run-time error 100 (disk read error): reading " + folder + "\n");
  }
  reader.stream.Assign(path_, 20002);
  DrawPass();
  const After one = Pass({1, 1}, true);
  EXPECT_EQ(Pass({4, 4}, true), one);
  EXPECT_EQ(Pass({4, 4}, false), one);
}

INSTANTIATE_TEST_SUITE_P(Screens, BandPassTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "ega" : "vga"; });

// At scales where the far end of the 16-bit range lies near or beyond the
// pixel limits, strokes from the viewport to it keep the slope the limits
// give them: the walks convert every point as the handlers do.
TEST(BandPassScales, FarPointsConvertAsTheHandlersDo) {
  plotbuild::Plot p;
  p.Color(3).Segment(-32768, 0, 32767, 32767, 0).Segment(-32768, 0, 32767, -20000, 6);
  p.Segment(-32768, 0, 32767, 9000, 40).Rect(-32768, 0, 32767, 32767, 2);
  p.Polygon({{{-32768, 0}, {32767, 32767}, {32767, -32768}}});
  p.FilledRect(-32768, 0, 32767, -300).Circle(32767, 0, 32767, 20).Mask(-32768, 0);
  p.Text(-32768, 0, "Far", 30000, 0, 34);
  // Pixels per unit: the far corner 2^31, 1.5 * 2^30, just past 2^30 and
  // within it, from the viewport's left edge.
  for (double k : {32768.0, 24576.0, 16400.0, 16000.0, 9000.0}) {
    SCOPED_TRACE(k);
    const double originX = -32768 - 30 / k, originY = 150 / k;
    renderfix::Begin(p, k, originX, originY);
    render.canvas = &ScreenCanvas();
    RunRecordLoop();
    render.canvas = nullptr;
    const std::vector<uint8_t> handlers = testboard::Pixels();
    for (const Split s : {Split{1, 1}, Split{2, 5}}) {
      renderfix::Begin(p, k, originX, originY);
      bgi::setbandthreads(s.threads);
      SetScreenBands(s.bands);
      RunRecordLoop();
      EXPECT_TRUE(testboard::Pixels() == handlers) << s.bands << " bands";
    }
    SetScreenBands(0);
    bgi::setbandthreads(0);
  }
}

// Drawing in bands on the platform's threads: a band that throws ends the
// call with its exception once every band has ended, the caller's state
// is the one band 0 left with its clip rectangle as before, and the threads
// serve the next call.
TEST(DrawBands, ABandsExceptionIsRethrownAfterAllBandsEnd) {
  testrun::StartHeadless("");
  int driver = bgi::DETECT, mode = 0;
  bgi::initgraph(&driver, &mode, "");
  bgi::setbandthreads(4);
  bgi::setviewport(10, 20, 409, 219, true);
  bgi::setfillstyle(bgi::SOLID_FILL, 3);
  struct Context {
    int thrower;
    std::atomic<int> bands{0};
  };
  const auto draw = [](void* c, const bgi::band& b) {
    Context& context = *static_cast<Context*>(c);
    ++context.bands;
    bgi::setcolor(b.index == 0 ? 5 : 6);
    bgi::bar(0, 0, 399, 199);  // clipped to the band
    if (b.index == context.thrower) throw std::runtime_error("band " + std::to_string(b.index));
  };
  for (int thrower : {2, 0, -1}) {
    SCOPED_TRACE(thrower);
    bgi::setcolor(1);
    const uint64_t work = bgi::workcount();
    Context context{thrower};
    if (thrower >= 0) {
      try {
        bgi::drawbands(4, draw, &context);
        ADD_FAILURE() << "no exception";
      } catch (const std::runtime_error& e) {
        EXPECT_EQ(e.what(), "band " + std::to_string(thrower));
      }
      EXPECT_EQ(bgi::getcolor(), 1) << "the caller's state as it was";
    } else {
      bgi::drawbands(4, draw, &context);
      EXPECT_EQ(context.bands.load(), 4);
      EXPECT_EQ(bgi::workcount() - work, 400u * 200u);
      EXPECT_EQ(bgi::getcolor(), 5) << "the state band 0 left";
    }
    // The clip rectangle is the viewport's again.
    bgi::setfillstyle(bgi::SOLID_FILL, 9);
    bgi::bar(-50, -50, 500, 500);
    const bgi::Screen& s = bgi::screen();
    EXPECT_EQ(s.pixels[20 * s.width + 10], 9);
    EXPECT_EQ(s.pixels[219 * s.width + 409], 9);
    EXPECT_EQ(s.pixels[220 * s.width + 409], 0);
  }
  bgi::setbandthreads(0);
}

// A new run ends the threads and forgets the counts a test fixed.
TEST(DrawBands, ANewRunStartsWithTheMachinesThreads) {
  testrun::StartHeadless("");
  const int machine = bgi::bandthreads();
  EXPECT_GE(machine, 1);
  bgi::setbandthreads(machine == 1 ? 2 : 1);
  testrun::StartHeadless("");
  EXPECT_EQ(bgi::bandthreads(), machine);
}

}  // namespace
