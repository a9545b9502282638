// The whole program driven headless by --keys: the loop, the pointer and the
// band as the main loop runs them, with real drawing passes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

#include "host/run_program.h"
#include "input/main_program.h"
#include "input/view_state.h"
#include "platform/graph.h"
#include "platform/platform.h"
#include "plot_builder.h"
#include "temp_dir.h"

namespace {

using namespace pv;

// Writes a small plot before each test and runs the whole program on it in this process. After
// Run, the globals view and xform and the screen still hold the program's last state, which is
// what the checks read.
class Program : public ::testing::Test {
 protected:
  void SetUp() override {
    plotbuild::Plot p;
    p.Header(0, 0, 8000, 6592);
    p.Color(4);
    p.Segment(0, 0, 8000, 6592, 20);
    p.Rect(1000, 1000, 3000, 2500, 10);
    p.Segment(0, 6592, 8000, 0, 20);
    // The temporary stream closes at the end of this statement, so the file is fully written
    // before Run opens it.
    std::ofstream(plot_, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(p.bytes.data()),
               static_cast<std::streamsize>(p.bytes.size()));
  }
  int Run(const std::string& keys, bool mouse = true) {
    // The first entry stands for the program name. A script without a final Esc still ends, since
    // headless runs get Esc once the tokens are used up.
    std::vector<std::string> args = {"pltview", "--headless"};
    if (!mouse) args.push_back("--no-mouse");
    args.insert(args.end(), {"--keys", keys, plot_});
    return RunProgram(args);
  }
  // The DrawingArea's pixels of the last screen.
  static std::vector<uint8_t> Area() {
    const auto& s = bgi::screen();
    std::vector<uint8_t> out;
    // Both limits belong to the area, hence the <= in the loops.
    for (int y = view.areaTop; y <= view.areaBottom; ++y)
      for (int x = view.areaLeft; x <= view.areaRight; ++x)
        out.push_back(s.pixels[y * s.width + x]);
    return out;
  }
  static void ExpectValidView() {
    // NaN fails these range checks by itself, but it would pass the "not 0" checks on the zooms,
    // so those need isfinite as well.
    EXPECT_GE(view.hScroll, 0);
    EXPECT_LE(view.hScroll, 1);
    EXPECT_GE(view.vScroll, 0);
    EXPECT_LE(view.vScroll, 1);
    EXPECT_GE(view.cursorStep, 1);
    EXPECT_TRUE(std::isfinite(view.zoom));
    EXPECT_NE(view.zoom, 0);
    EXPECT_TRUE(std::isfinite(view.selectionZoom));
    EXPECT_NE(view.selectionZoom, 0);
    EXPECT_TRUE(std::isfinite(xform.kx) && std::isfinite(xform.ky));
  }
  // Must stay declared before plot_, whose initializer uses it: members are built in declaration
  // order.
  testtmp::TempDir tmp_;
  const std::string plot_ = tmp_ / "IA.PLT";
};

TEST_F(Program, EscWithARedrawPendingRedrawsFirst) {
  // The pending zoom is drawn before the program ends; the shot comes
  // from the navigation loop that follows the redraw.
  ASSERT_EQ(Run("PgDn Esc Home Esc"), 0);
  const auto homeAgain = Area();
  // 1.0 shows that the first Esc did not end the program: Home was still read after it and undid
  // the 1.2 of PgDn.
  EXPECT_EQ(view.zoom, 1.0);
  ASSERT_EQ(Run("PgDn Esc"), 0);
  EXPECT_EQ(view.zoom, 1.2);
  const auto zoomed = Area();
  // Here no Esc follows the zoom until the wait is over, so the drawing can finish. An equal
  // picture means that the redraw before Esc was complete too.
  ASSERT_EQ(Run("PgDn wait:2000"), 0);
  EXPECT_EQ(Area(), zoomed);
  EXPECT_NE(Area(), homeAgain);
}

TEST_F(Program, KeysMoveThePointerAndTheView) {
  // The pointer starts at 319,239 and moves 10 per key, so two Rights give 339 and one Down 249.
  // Two Shift+Right scroll 0.02 each, from 0.5 to 0.54. The minus comes after the moves, so its
  // step of 9 does not affect them.
  ASSERT_EQ(Run("Right Right Down Shift+Right Shift+Right - Ctrl+T", false), 0);
  EXPECT_EQ(view.cursorX, 339);
  EXPECT_EQ(view.cursorY, 249);
  EXPECT_DOUBLE_EQ(view.hScroll, 0.54);
  EXPECT_EQ(view.cursorStep, 9);
  EXPECT_EQ(view.viewLeft, -6666);
}

TEST_F(Program, RubberBandSelectsTheNewView) {
  // From the centre (319, 239): 60 right and 50 down.
  ASSERT_EQ(Run("Enter Right Right Right Right Right Right Down Down Down Down Down Enter",
                false),
            0);
  EXPECT_TRUE(view.keepView);
  // The 60 by 50 box is much smaller than the drawing area, so showing it there has to enlarge.
  EXPECT_GT(view.selectionZoom, 1);
  EXPECT_EQ(view.zoom, view.selectionZoom);
  ExpectValidView();
}

TEST_F(Program, MouseDrivesTheControls) {
  // PgDn button, the horizontal thumb dragged to x 405, a click in the
  // left border zone.
  ASSERT_EQ(Run("click:625,30 wait:1000 down:305,465 move:405,465 up:405,465 wait:1000 "
                "click:8,300 wait:1000"),
            0);
  EXPECT_EQ(view.zoom, 1.2);
  // The drag ends at x 405 on a track that starts at 25 and is 549 long.
  EXPECT_DOUBLE_EQ(view.hScroll, 380.0 / 549);
  EXPECT_NE(view.viewLeft, 0);
}

TEST_F(Program, RandomInputLeavesTheViewValid) {
  // Esc is left out because it could end a run before its last token.
  const char* keys[] = {"PgDn", "PgUp", "Home", "Up", "Down", "Left", "Right",
                        "Shift+Up", "Shift+Down", "Shift+Left", "Shift+Right",
                        "Ins", "Del", "+", "-", "=", "0", "Ctrl+T", "Ctrl+U",
                        "Ctrl+V", "Ctrl+W", "Enter", "Space", "F1", "a", "Tab",
                        "Shift+Home", "Alt+F1"};
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    std::string script;
    for (int i = 0; i < 300; ++i) {
      const unsigned r = rng() % 100;
      // The points span the whole 640 by 480 screen, so clicks also reach the controls and the
      // border bands.
      const int x = static_cast<int>(rng() % 640), y = static_cast<int>(rng() % 480);
      if (r < 70) {
        script += keys[rng() % std::size(keys)];
      } else if (r < 80) {
        script += "move:" + std::to_string(x) + "," + std::to_string(y);
      } else if (r < 90) {
        script += "click:" + std::to_string(x) + "," + std::to_string(y);
      } else if (r < 95) {
        script += "down:" + std::to_string(x) + "," + std::to_string(y) + " move:" +
                  std::to_string(rng() % 640) + "," + std::to_string(rng() % 480) +
                  " up:" + std::to_string(rng() % 640) + "," + std::to_string(rng() % 480);
      } else {
        script += "wait:" + std::to_string(rng() % 600);
      }
      script += " ";
    }
    // The last token shows the program read the whole script.
    const std::string end = tmp_ / ("ia_end" + std::to_string(seed) + ".png");
    script += " shot:" + end;
    // Even seeds run with the mouse, odd ones with --no-mouse.
    ASSERT_EQ(Run(script, seed % 2 == 0), 0);
    EXPECT_TRUE(std::ifstream(end).good());
    ExpectValidView();
  }
}

}  // namespace
