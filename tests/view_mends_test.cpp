// The view after Home and a pan, the scale's rounding, other buttons on a
// thumb, the status strip after a shorter text, and the wheel: the whole
// program driven headless, as a user would see it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/run_program.h"
#include "input/plot_reader.h"
#include "input/view_state.h"
#include "input/view_transform.h"
#include "interact/navigation.h"
#include "platform/graph.h"
#include "plot_builder.h"
#include "temp_dir.h"

namespace {

using namespace pv;

class ViewMends : public ::testing::Test {
 protected:
  void SetUp() override {
    plotbuild::Plot p;
    p.Header(0, 0, 8000, 6592);
    p.Color(4);
    p.Segment(0, 0, 8000, 6592, 20);
    p.Rect(1000, 1000, 3000, 2500, 10);
    p.Color(2);
    p.Segment(0, 6592, 8000, 0, 20);
    p.Circle(6000, 2000, 400, 30);
    ASSERT_TRUE(p.Save(plot_));
  }
  int Run(const std::string& keys) {
    return RunProgram({"pltview", "--headless", "--keys", keys, plot_});
  }
  // Pixels of a screen rectangle, inclusive.
  static std::vector<uint8_t> Pixels(int l, int t, int r, int b) {
    const auto& s = bgi::screen();
    std::vector<uint8_t> out;
    for (int y = t; y <= b; ++y)
      for (int x = l; x <= r; ++x) out.push_back(s.pixels[y * s.width + x]);
    return out;
  }
  static std::vector<uint8_t> Area() {
    return Pixels(view.areaLeft, view.areaTop, view.areaRight, view.areaBottom);
  }
  testtmp::TempDir tmp_;
  const std::string plot_ = tmp_ / "VIEW.PLT";
};

// A pan after Home keeps the scale Home showed: the picture is the one a
// pan from the start gives, not the whole plot shrunk by the band's zoom.
TEST_F(ViewMends, APanAfterHomeKeepsTheScale) {
  const std::string band = "click:50,135 move:200,190 click:200,190 wait:300 ";
  for (const char* pan : {"Ctrl+T", "Ctrl+U", "click:8,300"}) {
    SCOPED_TRACE(pan);
    ASSERT_EQ(Run(band + "Home wait:300 " + pan + " wait:300"), 0);
    const std::vector<uint8_t> afterHome = Area();
    EXPECT_EQ(view.selectionZoom, 1.0);
    ASSERT_EQ(Run(std::string(pan) + " wait:300"), 0);
    EXPECT_EQ(Area(), afterHome);
  }
}

TEST(ScaleText, HalvesRoundAwayFromZeroAsTheReadoutDoes) {
  struct Case {
    double zoom;
    const char* text;
  } cases[] = {
      {2.625, "Scale :2.63"}, {0.125, "Scale :0.13"}, {1.125, "Scale :1.13"},
      {1.0, "Scale :1.00"},   {0.8, "Scale :0.80"},   {12.4, "Scale :12.40"},
      // Not a half: 9.995 is held just below it.
      {9.995, "Scale :9.99"}, {99.999, "Scale :100.00"},
  };
  for (const Case& c : cases) EXPECT_EQ(ScaleText(c.zoom), c.text) << c.zoom;
}

// A right or middle click on a thumb drags nothing: the pointer stays where
// the mouse is and the scroll position is unchanged (the click is Esc, so
// the run ends).
TEST_F(ViewMends, OtherButtonsOnAThumbDragNothing) {
  struct Case {
    const char* click;
    int x, y;
  } cases[] = {
      {"rclick", 310, 466}, {"mclick", 310, 466},  // the horizontal thumb: 299..319
      {"rclick", 625, 250}, {"mclick", 625, 250},  // the vertical thumb: rows 239..259
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.click) + " " + std::to_string(c.x));
    ASSERT_EQ(Run(std::string(c.click) + ":" + std::to_string(c.x) + "," + std::to_string(c.y)), 0);
    EXPECT_EQ(view.cursorX, c.x);
    EXPECT_EQ(view.cursorY, c.y);
    EXPECT_EQ(view.hScroll, 0.5);
    EXPECT_EQ(view.vScroll, 0.5);
  }
  // The left button still drags.
  ASSERT_EQ(Run("click:310,466"), 0);
  EXPECT_EQ(view.cursorX, 299);
}

// The status strip shows only the current texts: after 10.00 falls to 9.80
// it is the strip of a run that went to 9.80 directly.
TEST_F(ViewMends, TheStatusStripKeepsNoStaleCharacter) {
  std::string up;
  for (int i = 0; i < 44; ++i) up += "PgDn ";
  ASSERT_EQ(Run(up + "PgDn wait:600 PgUp wait:600"), 0);
  ASSERT_EQ(view.zoom, 9.8);
  const int top = view.areaTop - 18, bottom = view.areaTop - 2;
  const std::vector<uint8_t> fallen = Pixels(0, top, 639, bottom);
  ASSERT_EQ(Run(up + "wait:600"), 0);
  ASSERT_EQ(view.zoom, 9.8);
  EXPECT_EQ(Pixels(0, top, 639, bottom), fallen);
}

// The wheel zooms by 1.25 a notch about the point under the pointer, as a
// band would: the scale shown is the band's, and Home brings the whole
// plot back.
TEST_F(ViewMends, TheWheelZoomsAboutThePointerAsABand) {
  ASSERT_EQ(Run("wait:10"), 0);
  const DrawingPoint before = FromPixel(400, 300);
  const double kx = xform.kx;
  for (int notches : {1, 3, -2}) {
    SCOPED_TRACE(notches);
    ASSERT_EQ(Run("wheel:400,300," + std::to_string(notches) + " wait:500"), 0);
    EXPECT_NEAR(xform.kx / kx, std::pow(1.25, notches), 0.01);
    const DrawingPoint after = FromPixel(400, 300);
    EXPECT_NEAR(after.x, before.x, 2 / xform.kx + 1);
    EXPECT_NEAR(after.y, before.y, 2 / xform.ky + 1);
    EXPECT_EQ(view.zoom, view.selectionZoom);
    EXPECT_EQ(view.zoom, (double(view.plotRight) - view.plotLeft) / (view.viewRight - view.viewLeft));
  }
  ASSERT_EQ(Run("wheel:400,300,2 wait:500 Home wait:500"), 0);
  EXPECT_EQ(view.zoom, 1.0);
  EXPECT_EQ(view.viewLeft, 0);
  EXPECT_EQ(view.viewRight, 8000);
}

// A burst of notches is one band and one redraw.
TEST_F(ViewMends, ABurstOfNotchesGivesOneRedraw) {
  ASSERT_EQ(Run("wait:10"), 0);
  const uint64_t onePass = reader.wordsRead;
  ASSERT_EQ(Run("wheel:300,200,1 wheel:300,200,1 wheel:300,200,1 wait:500"), 0);
  EXPECT_EQ(reader.wordsRead, 2 * onePass);
  const std::vector<uint8_t> burst = Area();
  ASSERT_EQ(Run("wheel:300,200,3 wait:500"), 0);
  EXPECT_EQ(Area(), burst);
}

}  // namespace
