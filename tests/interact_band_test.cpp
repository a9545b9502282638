/*
 * Checks the coordinate readout, the crosshair and the selection rectangle by driving them on a
 * headless screen and looking at pixels and at the shared view and xform globals. The readout
 * tests set the transform directly and compare text or colours. The selection tests queue keys or
 * mouse tokens first and then call RubberBand, which consumes them and leaves its answer in
 * redrawRequested and in the four window edges. Since that state is global, the selection tables
 * tear the screen down and begin again for every case.
 */
#include <gtest/gtest.h>

#include <string>

#include "interact/commands.h"
#include "interact/rubber_band.h"
#include "interact_fixture.h"

namespace {

using interact_test::Screen;
using namespace pv;

class Readout : public Screen {
 protected:
  void SetUp() override {
    Start(false);
    FrameTextStyle();
  }
};

// Xa and Ya are drawing coordinates, X and Y the same point relative to the plot's lower left
// corner. At (130, 392) with 0.0625 pixels per unit, Xa is (130 - 5) / 0.0625 = 2000 and Ya is
// 6592 - (392 - 43) / 0.0625 = 1008. With plotLeft 100 and plotBottom -50 the corner reads 0 - 100
// = -100 and 6592 + 50 = 6642.
TEST_F(Readout, Text) {
  struct Case {
    int x, y;
    double kx, originX, originY;
    int plotLeft, plotBottom;
    const char* text;
  };
  const Case cases[] = {
      // The area's top-left corner shows the origins.
      {5, 43, 0.0625, 0, 6592, 0, 0, "Xa:     0 Ya:  6592     X:     0 Y:  6592"},
      {5, 43, 0.0625, 0, 6592, 100, -50, "Xa:     0 Ya:  6592     X:  -100 Y:  6642"},
      {130, 392, 0.0625, 0, 6592, 0, 0, "Xa:  2000 Ya:  1008     X:  2000 Y:  1008"},
      // Rounded to whole numbers, no "-0".
      {6, 44, 0.3, 0, 0, 0, 0, "Xa:     3 Ya:    -3     X:     3 Y:    -3"},
      {7, 45, 0.3, 0, 0, 0, 0, "Xa:     7 Ya:    -7     X:     7 Y:    -7"},
      {5, 44, 8, 0, 0, 0, 0, "Xa:     0 Ya:     0     X:     0 Y:     0"},
      // Wider than six characters when needed.
      {5, 43, 0.0625, 1234567, -7654321, 0, 0,
       "Xa:1234567 Ya:-7654321     X:1234567 Y:-7654321"},
  };
  for (const auto& c : cases) {
    xform.kx = xform.ky = c.kx;
    xform.originX = c.originX;
    xform.originY = c.originY;
    view.plotLeft = static_cast<int16_t>(c.plotLeft);
    view.plotBottom = static_cast<int16_t>(c.plotBottom);
    EXPECT_EQ(ReadoutText(c.x, c.y), c.text) << c.x << "," << c.y;
  }
}

// The crosshair is XORed onto the area, with arms of 10 pixels. The centre is inverted twice and
// so stays black, which is why the loop skips d == 0.
TEST_F(Readout, CrosshairTogglesAndFieldIsDrawn) {
  UpdatePointer(100, 100);
  for (int d = -10; d <= 10; ++d) {
    if (d == 0) continue;
    EXPECT_EQ(Pixel(100 + d, 100), bgi::WHITE);
    EXPECT_EQ(Pixel(100, 100 + d), bgi::WHITE);
  }
  EXPECT_EQ(Pixel(100, 100), bgi::BLACK);  // both lines cross there
  EXPECT_EQ(Pixel(111, 100), bgi::BLACK);
  // The field: 41 characters, a bar from x 9 to 9 + 369 on rows 25..41.
  EXPECT_EQ(Count(9, 25, 378, 41, bgi::BLACK), 0);
  EXPECT_GT(Count(9, 25, 378, 41, bgi::CYAN), 100);
  EXPECT_EQ(Pixel(379, 30), bgi::BLACK);
  // A second call at the same point removes the crosshair, so no white may remain in the drawing
  // area.
  UpdatePointer(100, 100);
  EXPECT_EQ(Count(5, 43, 614, 455, bgi::WHITE), 0);
}

class Band : public Screen {
 protected:
  void Begin(bool mouse, int x, int y, int step) {
    Start(mouse);
    FrameTextStyle();
    view.cursorX = static_cast<int16_t>(x);
    view.cursorY = static_cast<int16_t>(y);
    view.cursorStep = static_cast<int16_t>(step);
    // Starting from true makes a cancelled selection prove that RubberBand itself clears the
    // request.
    view.redrawRequested = true;  // as the navigation loop leaves it
    view.keepView = view.recomputeScale = true;
    if (mouse) ShowMouse();  // as at the navigation loop's entry
  }
  // Every key is followed by a space, so the results can be joined with each other and with a
  // final Enter or Esc.
  static std::string Repeat(const char* key, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += std::string(key) + " ";
    return s;
  }
  void ExpectWindow(int l, int r, int b, int t) {
    EXPECT_EQ(view.viewLeft, l);
    EXPECT_EQ(view.viewRight, r);
    EXPECT_EQ(view.viewBottom, b);
    EXPECT_EQ(view.viewTop, t);
  }
  void ExpectUnchangedWindow() { ExpectWindow(0, 8000, 0, 6592); }
};

// A selection needs more than 5 pixels in both directions: 6 by 42 is accepted, 5 by 40 and 40 by
// 5 are refused. In the step key case y goes 100, 111, 122 with step 11, then 132 once the step is
// back at 10. In the clamping case 630 and 470 become 614 and 455.
TEST_F(Band, KeyboardSelections) {
  struct Case {
    const char* what;
    int x, y, step;
    std::string keys;
    bool accepted;
    int cx, cy;  // pointer afterwards
  };
  const Case cases[] = {
      {"6 by 42 pixels", 100, 100, 6, Repeat("Right", 1) + Repeat("Down", 7) + "Enter",
       true, 106, 142},
      {"5 pixels wide is too narrow", 100, 100, 5, Repeat("Right", 1) + Repeat("Down", 8) + "Enter",
       false, 105, 140},
      {"5 pixels high is too low", 100, 100, 5, Repeat("Right", 8) + Repeat("Down", 1) + "Enter",
       false, 140, 105},
      {"Esc cancels", 100, 100, 10, Repeat("Right", 5) + Repeat("Down", 5) + "Esc",
       false, 150, 150},
      {"the step keys work inside the band", 100, 100, 10,
       "Right + Down Down - Down Esc", false, 110, 132},
      {"the keys clamp to the area", 600, 440, 10, Repeat("Right", 3) + Repeat("Down", 3) + "Enter",
       true, 614, 455},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    Begin(false, c.x, c.y, c.step);
    const auto clean = Snapshot();
    Script(c.keys);
    RubberBand();
    EXPECT_EQ(view.redrawRequested, c.accepted);
    EXPECT_EQ(view.cursorX, c.cx);
    EXPECT_EQ(view.cursorY, c.cy);
    if (c.accepted) {
      // The band stays on screen for the coming redraw.
      EXPECT_EQ(Pixel((c.x + c.cx) / 2, c.y), bgi::WHITE);
      EXPECT_NE(view.viewLeft, 0);
    } else {
      ExpectUnchangedWindow();
      // Band gone, crosshair back at the pointer: removing it leaves the
      // area as it was.
      EXPECT_EQ(Pixel(c.cx + 10, c.cy), bgi::WHITE);
      UpdatePointer(view.cursorX, view.cursorY);
      EXPECT_EQ(Count(5, 43, 614, 455, bgi::WHITE), 0);
      // The whole area, 610 columns by 413 rows, counted inclusively, must be black again.
      EXPECT_EQ(Count(5, 43, 614, 455, bgi::BLACK), 610 * 413);
    }
  }
}

// The corners (200, 200) and (260, 250) give left (200 - 5) * 16 = 3120, right 255 * 16 = 4080,
// top 6592 - 157 * 16 = 4080 and bottom 6592 - 207 * 16 = 3280. Selecting from the opposite corner
// must sort the edges to the same values.
TEST_F(Band, BothCornerOrdersGiveTheSameWindow) {
  Begin(false, 200, 200, 10);
  Script(Repeat("Right", 6) + Repeat("Down", 5) + "Enter");
  RubberBand();
  ExpectWindow(3120, 4080, 3280, 4080);
  TearDown();
  Begin(false, 260, 250, 10);
  Script(Repeat("Left", 6) + Repeat("Up", 5) + "Enter");
  RubberBand();
  ExpectWindow(3120, 4080, 3280, 4080);
}

// The band is 10 pixels each way, enough for the pixel limit, so the refusal comes from its size
// in drawing units.
TEST_F(Band, NarrowerThanOneUnitIsRefused) {
  Begin(false, 100, 100, 10);
  xform.kx = xform.ky = 1000;  // 10 pixels are 0.01 drawing units
  Script(Repeat("Right", 1) + Repeat("Down", 1) + "Enter");
  RubberBand();
  EXPECT_FALSE(view.redrawRequested);
  ExpectUnchangedWindow();
}

TEST_F(Band, MouseSelections) {
  struct Case {
    const char* what;
    const char* tokens;
    bool accepted;
  };
  const Case cases[] = {
      {"left click accepts at the pointer", "move:150,160 click:150,160", true},
      {"Enter accepts at the mouse", "move:150,160 Enter", true},
      {"right click cancels", "move:150,160 rclick:150,160", false},
      {"the corner follows the mouse outside the area", "move:630,470 Enter", true},
      {"a pressed arrow button is ignored", "down:20,460 up:20,460 move:150,160 Enter", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    Begin(true, 100, 100, 10);
    Script(c.tokens);
    RubberBand();
    EXPECT_EQ(view.redrawRequested, c.accepted);
    if (c.accepted) {
      // The free corner is read back from the pointer, so the same formulas serve the cases that
      // end inside the area and the one that ends outside it. For (150, 160) the window is 1520 to
      // 2320 across and 4720 to 5680 up.
      const int16_t x = view.cursorX, y = view.cursorY;
      EXPECT_EQ(view.viewLeft, static_cast<int>((100 - 5) / 0.0625));
      EXPECT_EQ(view.viewRight, static_cast<int>((x - 5) / 0.0625));
      EXPECT_EQ(view.viewTop, static_cast<int>(6592 - (100 - 43) / 0.0625));
      EXPECT_EQ(view.viewBottom, static_cast<int>(6592 - (y - 43) / 0.0625));
    } else {
      ExpectUnchangedWindow();
    }
    // True only for the case whose tokens begin with the arrow button press.
    if (std::string(c.tokens).rfind("down:20,460", 0) == 0) {
      // The button got its normal look back, drawn over, not XORed.
      EXPECT_EQ(Pixel(12, 474), bgi::LIGHTGRAY);
      EXPECT_EQ(Pixel(23, 470), bgi::LIGHTGRAY);
    }
    // The cursor is shown again.
    EXPECT_EQ(mousedrv::State().visibility, 0);
  }
}

// A warp is a single request: UpdatePointer moves the mouse to the pointer and clears the flag.
// The next poll must not take that jump for the user's motion.
TEST_F(Band, WarpIsNotReportedAsMotion) {
  Start(true);
  FrameTextStyle();
  view.warpMouse = true;
  UpdatePointer(200, 210);
  EXPECT_FALSE(view.warpMouse);
  EXPECT_EQ(mousedrv::State().x, 200);
  EXPECT_EQ(mousedrv::State().y, 210);
  // Any nonzero start value would do; it shows that PollPointer writes 0 when there is nothing to
  // report.
  CommandCode code = 5;
  EXPECT_FALSE(PollPointer(code));
  EXPECT_EQ(code, 0);
}

}  // namespace
