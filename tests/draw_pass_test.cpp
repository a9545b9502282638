// One drawing pass on a headless screen: the header check, the frame round
// the shown window, the records and the listing of the first pass.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <new>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "headless_run.h"
#include "input/main_program.h"
#include "interact/navigation.h"
#include "input/plot_reader.h"
#include "input/view_state.h"
#include "input/view_transform.h"
#include "platform/dos.h"
#include "platform/graph.h"
#include "plot_builder.h"
#include "screen_probe.h"
#include "render/record_handlers.h"
#include "render/structure_listing.h"
#include "temp_dir.h"

// Every allocation of the test program, so a drawing pass can show it takes
// none (on any of the threads that draw it). ThreadSanitizer's runtime owns
// operator new, so its build counts nothing.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define PLTVIEW_NO_ALLOCATION_COUNT 1
#endif
#endif
static std::atomic<std::size_t> allocationCount{0};
#ifndef PLTVIEW_NO_ALLOCATION_COUNT
void* operator new(std::size_t n) {
  allocationCount.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#endif

namespace {

using plotbuild::Plot;

class DrawPassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testrun::StartHeadless("");
    int gd = bgi::DETECT, gm = 0;
    bgi::initgraph(&gd, &gm, "");
    ASSERT_EQ(bgi::graphresult(), bgi::grOk);
    // The frame's DrawingArea on the 640 x 480 screen.
    pv::view.areaLeft = 5;
    pv::view.areaTop = 43;
    pv::view.areaRight = 614;
    pv::view.areaBottom = 455;
    bgi::setviewport(5, 43, 614, 455, true);
  }
  void TearDown() override {
    pv::reader.stream.Close();
    if (pv::listingFile.IsOpen()) pv::listingFile.Close();
    bgi::closegraph();
    platform::Shutdown();
  }
  void Use(const Plot& p) {
    const std::string path = dir_ + "/P.PLT";
    ASSERT_TRUE(p.Save(path));
    pv::startup.plotFileName = path;
    pv::startup.fileBytes = static_cast<int32_t>(p.bytes.size() / 2 * 2);
    pv::reader.stream.Assign(path, 20002);
  }
  testtmp::TempDir tmp_;
  const std::string dir_ = tmp_.path();
  dos::ConsoleCapture console_;
};

TEST_F(DrawPassTest, FirstPassFixesTheAreaAndDrawsTheWholePlotFrame) {
  Use(Plot().Header(0, 0, 8000, 6592));
  pv::DrawPass();
  EXPECT_EQ(pv::view.areaWidth, 609);
  EXPECT_EQ(pv::view.areaHeight, 412);
  EXPECT_FALSE(pv::view.firstPass);
  EXPECT_EQ(pv::reader.bytesLeft, -2);
  EXPECT_DOUBLE_EQ(pv::xform.kx, 0.0625);
  // Frame from viewport (0, 412) to (500, 0): dashed white, thick.
  const int top = 43, bottom = 43 + 412, left = 5, right = 5 + 500;
  for (int y : {top, bottom}) {
    const int white = probe::Count(15, left, y, right, y);
    EXPECT_GT(white, 250) << y;
    EXPECT_LT(white, 490) << "dashed " << y;
  }
  const int leftEdge = probe::Count(15, left, top, left, bottom);
  EXPECT_GT(leftEdge, 200);
  EXPECT_LT(leftEdge, 400);
  // Three pixels thick: the column inside the left edge follows it.
  EXPECT_EQ(probe::Count(15, left + 1, top, left + 1, bottom), leftEdge);
  EXPECT_EQ(probe::Count(15, left + 3, top + 3, right - 3, bottom - 3), 0);
  EXPECT_EQ(probe::Count(15, right + 3, top, 614, bottom), 0);
}

TEST_F(DrawPassTest, PassesAfterTheFirstAllocateNothing) {
#ifdef PLTVIEW_NO_ALLOCATION_COUNT
  GTEST_SKIP() << "allocations are not counted in this build";
#endif
  // The demo board holds every record type, a polygon with voids and texts.
  const std::string demo = std::string(PLTVIEW_SOURCE_DIR) + "/samples/DEMO.PLT";
  std::ifstream in(demo, std::ios::binary);
  Plot p;
  p.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  ASSERT_GT(p.bytes.size(), 1000u);
  Use(p);
  pv::DrawPass();
  pv::view.keepView = true;
  pv::view.zoom = 3;
  const std::size_t before = allocationCount;
  pv::DrawPass();
  pv::DrawPass();
  EXPECT_EQ(allocationCount - before, 0u);
}

TEST_F(DrawPassTest, FrameOfAMovedWindowIsALightRedCentreLine) {
  Use(Plot().Header(0, 0, 8000, 6592));
  pv::DrawPass();
  pv::view.keepView = true;
  pv::view.recomputeScale = false;
  pv::view.viewLeft -= 6666;
  pv::view.viewRight -= 6666;
  pv::DrawPass();
  EXPECT_EQ(probe::Count(15, 5, 43, 614, 455), 0);
  const pv::Pixel a = pv::ToPixel(pv::view.viewLeft, pv::view.viewBottom);
  const pv::Pixel b = pv::ToPixel(pv::view.viewRight, pv::view.viewTop);
  const int red = probe::Count(12, 5, 43 + b.y, 614, 43 + b.y);
  EXPECT_GT(red, 0);
  EXPECT_LT(red, b.x - 3) << "a centre line, not solid";
  EXPECT_EQ(a.y, 412);
}

TEST_F(DrawPassTest, RecordsAfterTheFrameStartInItsColourAndSolid) {
  // A segment before any colour record: drawn in the frame's white,
  // solid and one pixel wide.
  Use(Plot().Header(0, 0, 8000, 6592).Segment(1600, 3296, 6400, 3296, 0));
  pv::DrawPass();
  const pv::Pixel p = pv::ToPixel(1600, 3296);
  const pv::Pixel q = pv::ToPixel(6400, 3296);
  EXPECT_EQ(probe::Count(15, 5 + p.x, 43 + p.y, 5 + q.x, 43 + p.y), q.x - p.x + 1);
  EXPECT_EQ(probe::Count(15, 5 + p.x, 43 + p.y + 2, 5 + q.x, 43 + p.y + 2), 0);
  EXPECT_EQ(pv::view.segmentCount, 1);
}

TEST_F(DrawPassTest, EveryPassClearsTheAreaAndCountsAfresh) {
  Use(Plot().Header(0, 0, 8000, 6592).Segment(0, 0, 8000, 6592, 0).Segment(0, 6592, 8000, 0, 0));
  pv::DrawPass();
  EXPECT_EQ(pv::view.segmentCount, 2);
  // A point of the first diagonal; at zoom 2 no line passes there.
  const pv::Pixel p = pv::ToPixel(2000, 1648);
  EXPECT_EQ(probe::At(5 + p.x, 43 + p.y), 15);
  pv::view.keepView = true;
  pv::view.zoom = 2;
  pv::DrawPass();
  EXPECT_EQ(pv::view.segmentCount, 2);
  EXPECT_EQ(probe::At(5 + p.x, 43 + p.y), 0);
  EXPECT_GT(probe::Count(15, 5 + 300, 43 + 100, 614, 455), 0);
}

TEST_F(DrawPassTest, BadMagicClosesGraphicsAndEndsWith100) {
  Use(Plot().Words({0x804F, 4, 0, 0, 100, 100, 2, 25}));
  const int code = dos::ExitCodeOf([] { pv::DrawPass(); });
  EXPECT_EQ(code, 100);
  EXPECT_FALSE(bgi::graphicsactive());
  EXPECT_EQ(console_.Output(), "");
}

TEST_F(DrawPassTest, ListingHeaderAndTotalsInTheFirstPassOnly) {
  const std::string listing = dir_ + "/L.TXT";
  Use(Plot().Header(0, 0, 8000, 6592).Segment(1, 2, 3, 4, 5));
  pv::listingFile.Rewrite(listing, 20002);
  pv::view.listingOn = true;
  pv::DrawPass();
  EXPECT_FALSE(pv::view.listingOn);
  EXPECT_FALSE(pv::listingFile.IsOpen());
  const auto size = std::filesystem::file_size(listing);
  pv::DrawPass();
  EXPECT_EQ(std::filesystem::file_size(listing), size);
  std::ifstream f(listing, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  const std::string text = ss.str();
  EXPECT_EQ(text.find("        *****"), 0u);
  EXPECT_NE(text.find("\r\n\r\n\r\n\r\n"), std::string::npos);
  EXPECT_EQ(text.find("        *****", 1), std::string::npos);
}

}  // namespace

namespace {

std::vector<uint8_t> Pixels() {
  const bgi::Screen& s = bgi::screen();
  return std::vector<uint8_t>(s.pixels, s.pixels + s.width * s.height);
}

// A plot rewritten on disk while it is shown: the navigation loop finds the
// change by itself and the next pass reads the new file whole, its size
// measured again.
TEST_F(DrawPassTest, APlotRewrittenOnDiskIsRedrawnWhole) {
  const Plot small = Plot().Header(0, 0, 8000, 6592).Color(4).Segment(0, 0, 4000, 3000, 40);
  Plot grown = small;
  grown.Color(2).FilledRect(5000, 1000, 7000, 5000);
  // The picture of the grown file, drawn from the start.
  Use(grown);
  pv::view.keepView = false;
  pv::view.recomputeScale = true;
  pv::DrawPass();
  const std::vector<uint8_t> fresh = Pixels();

  std::string error;
  ASSERT_TRUE(platform::AddScript("wait:100000", &error));  // no key comes
  Use(small);
  pv::view.firstPass = true;
  pv::view.keepView = false;
  pv::DrawPass();
  pv::NavigationLoop(pv::view.hScroll, pv::view.vScroll, pv::view.zoom);
  EXPECT_FALSE(pv::view.redrawRequested);  // nothing changed yet
  ASSERT_TRUE(grown.Save(dir_ + "/P.PLT"));
  // The file is looked at a few times a second, on the program's clock.
  bool noticed = false;
  for (int i = 0; i < 20000 && !noticed; ++i) {
    pv::NavigationLoop(pv::view.hScroll, pv::view.vScroll, pv::view.zoom);
    noticed = pv::view.redrawRequested;
  }
  ASSERT_TRUE(noticed);
  EXPECT_TRUE(pv::view.keepView);  // the view the plot had
  pv::DrawPass();
  EXPECT_EQ(pv::startup.fileBytes, static_cast<int32_t>(grown.bytes.size()));
  EXPECT_EQ(Pixels(), fresh);
}

// A writer caught at work: the shown plot cut to nothing, then written
// whole. The cut file is not drawn (its header would end the program); the
// whole one is, once it stays as it is.
TEST_F(DrawPassTest, APlotCaughtWhileItIsWrittenIsDrawnWhenItIsWhole) {
  const Plot small = Plot().Header(0, 0, 8000, 6592).Color(4).Segment(0, 0, 4000, 3000, 40);
  Plot grown = small;
  grown.Color(2).FilledRect(5000, 1000, 7000, 5000);
  std::string error;
  ASSERT_TRUE(platform::AddScript("wait:100000", &error));  // no key comes
  Use(small);
  pv::view.keepView = false;
  pv::DrawPass();
  // One more look at the file, a look's interval after the one before.
  const auto look = [] {
    dos::Delay(300);
    pv::NavigationLoop(pv::view.hScroll, pv::view.vScroll, pv::view.zoom);
  };
  look();
  ASSERT_FALSE(pv::view.redrawRequested);
  ASSERT_TRUE(Plot().Save(dir_ + "/P.PLT"));  // cut to nothing
  look();
  EXPECT_FALSE(pv::view.redrawRequested);
  ASSERT_TRUE(grown.Save(dir_ + "/P.PLT"));
  look();
  EXPECT_FALSE(pv::view.redrawRequested);  // changed since the look before
  look();
  ASSERT_TRUE(pv::view.redrawRequested);
  pv::DrawPass();
  EXPECT_EQ(pv::startup.fileBytes, static_cast<int32_t>(grown.bytes.size()));
}

}  // namespace
