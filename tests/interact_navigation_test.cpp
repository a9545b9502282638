/*
 * Runs the navigation loop on scripted keys and mouse tokens and checks what it leaves in the
 * global view: pointer, step, zoom, scrolls, window, last command and redraw request. A call
 * handles what is queued until a command ends it or input stays quiet long enough, and the rest
 * waits for the next call. Many checks therefore tell apart commands gathered into one redraw from
 * those left unread. The table cases rebuild the screen first, because setup, loop and checks all
 * work on the same globals. Smaller tests cover the zoom arithmetic and the status fields.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "interact/commands.h"
#include "interact/navigation.h"
#include "interact_fixture.h"

namespace {

using interact_test::Screen;
using namespace pv;

// A step is 0.2, cut to tenths: 8.3333 + 0.2 = 8.5333 gives 8.5, and 8.3333 - 0.2 = 8.1333 gives
// 8.1. The comparison is exact, so binary rounding must not leak in: 1.4 + 0.2 comes out just
// below 1.6 in doubles, and plain truncation would make it 1.5.
TEST(ZoomSteps, SnapToTenths) {
  struct Case {
    double from;
    int direction;
    double to;
  };
  const Case cases[] = {
      {1.0, +1, 1.2}, {1.2, +1, 1.4}, {1.4, +1, 1.6}, {1.6, +1, 1.8},
      {1.8, +1, 2.0}, {2.0, +1, 2.2}, {1.0, -1, 0.8}, {0.8, -1, 0.6},
      {0.6, -1, 0.4}, {0.4, -1, 0.2},
      // After a selection the zoom is no tenth: the step truncates.
      {8.3333, +1, 8.5}, {8.3333, -1, 8.1},
  };
  for (const auto& c : cases) EXPECT_EQ(ZoomStep(c.from, c.direction), c.to) << c.from;
  // A long run of steps stays on the tenths.
  double z = 1;
  for (int i = 1; i <= 100; ++i) z = ZoomStep(z, +1);
  // 1 + 100 * 0.2, compared exactly, so no error may build up over the run.
  EXPECT_EQ(z, 21.0);
}

TEST(ScaleField, Text) {
  EXPECT_EQ(ScaleText(1), "Scale :1.00");
  EXPECT_EQ(ScaleText(0.8), "Scale :0.80");
  EXPECT_EQ(ScaleText(12.4), "Scale :12.40");
  EXPECT_EQ(ScaleText(8.33333), "Scale :8.33");
}

class Loop : public Screen {
 protected:
  void SetUp() override {
    Start(false);
    FrameTextStyle();
  }
  // The scrolls and the zoom are passed as arguments, and the checks read their results back from
  // view.
  void Run() { NavigationLoop(view.hScroll, view.vScroll, view.zoom); }
};

TEST_F(Loop, Commands) {
  struct Case {
    const char* what;
    std::function<void()> setup;
    const char* tokens;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"nothing pending returns at once", [] {}, "",
       [] {
         EXPECT_EQ(view.lastCommand, 0);
         EXPECT_FALSE(view.redrawRequested);
       }},
      {"Right stops on the area's edge", [] { view.cursorX = 611; }, "Right",
       [] {
         // 611 + 10 would be 621, so the pointer stops at 614. Only the edge it moves toward
         // limits it: from x 2, Left lands on 5 but Right goes to 12, and from y 470, Up goes to
         // 460 although that is still below the area.
         EXPECT_EQ(view.cursorX, 614);
         EXPECT_EQ(view.lastCommand, cmd::Right);
         EXPECT_FALSE(view.redrawRequested);
       }},
      {"a pointer outside jumps to the edge it moves toward",
       [] { view.cursorX = 2; }, "Left",
       [] { EXPECT_EQ(view.cursorX, 5); }},
      {"and moves by the step the other way", [] { view.cursorX = 2; }, "Right",
       [] { EXPECT_EQ(view.cursorX, 12); }},
      {"Up clamps at the top", [] { view.cursorY = 47; }, "Up",
       [] { EXPECT_EQ(view.cursorY, 43); }},
      {"Down below the area moves by the step only on the way back",
       [] { view.cursorY = 470; }, "Up",
       [] { EXPECT_EQ(view.cursorY, 460); }},
      {"Down clamps at the bottom", [] { view.cursorY = 450; }, "Down",
       [] { EXPECT_EQ(view.cursorY, 455); }},
      {"a burst of PgDn is one redraw", [] {}, "PgDn PgDn PgDn",
       [] {
         // Three steps, 1.2, 1.4 and 1.6, share one redraw, and the last command ends as 0, not as
         // PgDn.
         EXPECT_EQ(view.zoom, 1.6);
         EXPECT_TRUE(view.redrawRequested);
         EXPECT_EQ(view.lastCommand, 0);
       }},
      {"PgUp down to 0.2, then refused", [] {}, "PgUp PgUp PgUp PgUp PgUp PgUp",
       [] { EXPECT_EQ(view.zoom, 0.2); }},
      {"PgUp below 0.4 asks no redraw", [] { view.zoom = 0.3; }, "PgUp",
       [] {
         // From 0.4 a step down to 0.2 is still allowed, but from 0.3 it is refused. With no
         // redraw pending, the refused key stays visible in lastCommand.
         EXPECT_EQ(view.zoom, 0.3);
         EXPECT_FALSE(view.redrawRequested);
         EXPECT_EQ(view.lastCommand, cmd::PgUp);
       }},
      {"Shift+Right stops at 1 and still redraws", [] { view.hScroll = 0.99; },
       "Shift+Right Shift+Right",
       [] {
         // A scroll step is 0.02, so 0.99 would become 1.01 and is held at 1. The second press
         // changes nothing more, yet the redraw is still requested.
         EXPECT_EQ(view.hScroll, 1.0);
         EXPECT_TRUE(view.redrawRequested);
       }},
      {"Shift+Left stops at 0", [] { view.hScroll = 0.01; }, "Shift+Left",
       [] { EXPECT_EQ(view.hScroll, 0.0); }},
      {"Shift+Down and Shift+Up", [] { view.vScroll = 0.5; },
       "Shift+Down Shift+Down Shift+Up",
       [] { EXPECT_DOUBLE_EQ(view.vScroll, 0.52); }},
      {"Esc with a redraw pending", [] {}, "PgDn Esc",
       [] {
         // Esc is kept even while a redraw is pending, so the caller sees both the command and the
         // request.
         EXPECT_EQ(view.lastCommand, cmd::Esc);
         EXPECT_TRUE(view.redrawRequested);
         EXPECT_EQ(view.zoom, 1.2);
       }},
      {"F1 during a pending redraw is overwritten", [] {}, "PgDn F1",
       [] {
         // Unlike Esc, F1 gathered behind a zoom step is lost: the caller sees only the redraw.
         EXPECT_EQ(view.lastCommand, 0);
         EXPECT_TRUE(view.redrawRequested);
       }},
      {"Space during a pending redraw is overwritten", [] {}, "Shift+Up Space",
       [] { EXPECT_EQ(view.lastCommand, 0); }},
      {"F1 alone returns it", [] {}, "F1",
       [] {
         EXPECT_EQ(view.lastCommand, cmd::F1);
         EXPECT_FALSE(view.redrawRequested);
       }},
      {"Home resets zoom and scrolls and ends the loop",
       [] {
         // Values away from the defaults, so that the reset shows.
         view.zoom = 2.4;
         view.hScroll = 0.1;
         view.vScroll = 0.9;
       },
       "Home PgDn",
       [] {
         // Zoom 1.0 and not 1.2 shows that the PgDn after Home was not read in this call.
         EXPECT_EQ(view.zoom, 1.0);
         EXPECT_EQ(view.hScroll, 0.5);
         EXPECT_EQ(view.vScroll, 0.5);
         EXPECT_FALSE(view.keepView);
         EXPECT_TRUE(view.redrawRequested);
       }},
      {"Del toggles clipping", [] {}, "Del",
       [] {
         EXPECT_TRUE(view.clipSegments);
         EXPECT_TRUE(view.redrawRequested);
       }},
      {"step keys", [] { view.cursorStep = 3; }, "Ins",
       [] { EXPECT_EQ(view.cursorStep, 10); }},
      {"step +", [] {}, "+", [] { EXPECT_EQ(view.cursorStep, 11); }},
      {"step =", [] {}, "=", [] { EXPECT_EQ(view.cursorStep, 11); }},
      {"step 0", [] { view.cursorStep = 25; }, "0", [] { EXPECT_EQ(view.cursorStep, 10); }},
      {"step - stops at 1", [] { view.cursorStep = 1; }, "-",
       [] {
         // The step stays within 1 to 32767, the largest signed 16-bit value; one more would not
         // fit.
         EXPECT_EQ(view.cursorStep, 1);
         EXPECT_EQ(view.lastCommand, cmd::Minus);
       }},
      {"step + stops at the largest step", [] { view.cursorStep = 32767; }, "+",
       [] { EXPECT_EQ(view.cursorStep, 32767); }},
      {"horizontal pan redraws at once", [] {}, "Ctrl+T Ctrl+T",
       [] {
         // A pan moves the window by five sixths of its width, cut to a whole number: 8000 * 5 / 6
         // gives 6666. Only the first Ctrl+T is used, since a horizontal pan ends the call. The
         // width is still 8000, so the scale need not be computed again.
         EXPECT_EQ(view.viewLeft, -6666);
         EXPECT_EQ(view.viewRight, 1334);
         EXPECT_FALSE(view.recomputeScale);
         EXPECT_TRUE(view.redrawRequested);
       }},
      {"right pan", [] {}, "Ctrl+U", [] { EXPECT_EQ(view.viewLeft, 6666); }},
      {"vertical pans gather within their quiet period", [] {}, "Ctrl+V wait:50 Ctrl+V",
       [] {
         // Vertically the pan is 6592 * 5 / 6, cut to 5493. A wait of 50 between two pans still
         // gathers them and one of 200 does not, while zoom steps are gathered across 200 but not
         // across 1000.
         EXPECT_EQ(view.viewBottom, 2 * 5493);
         EXPECT_EQ(view.viewTop, 6592 + 2 * 5493);
       }},
      {"and not after it", [] {}, "Ctrl+W wait:200 Ctrl+W",
       [] { EXPECT_EQ(view.viewBottom, -5493); }},
      {"zoom steps gather within the quiet period", [] {}, "PgDn wait:200 PgDn",
       [] { EXPECT_EQ(view.zoom, 1.4); }},
      {"and not after it", [] {}, "PgDn wait:1000 PgDn",
       [] { EXPECT_EQ(view.zoom, 1.2); }},
      {"ignored codes change nothing", [] {}, "a",
       [] {
         // An unknown code is still reported in lastCommand; it just has no effect.
         EXPECT_EQ(view.lastCommand, 'a');
         EXPECT_FALSE(view.redrawRequested);
         EXPECT_EQ(view.zoom, 1.0);
         EXPECT_EQ(view.viewLeft, 0);
       }},
      {"Shift+Home is no command", [] {}, "Shift+Home",
       [] {
         // 838 is Home's 326 plus 512 for Shift, a code apart from Home, so nothing is reset.
         EXPECT_EQ(view.lastCommand, 838);
         EXPECT_EQ(view.zoom, 1.0);
         EXPECT_EQ(view.hScroll, 0.5);
       }},
      {"Enter then Esc: no redraw, but the zoom follows the window",
       [] { view.zoom = 1.4; }, "Enter Esc",
       [] {
         // Leaving the band, even by Esc, sets the zoom to plot width over window width, here 8000
         // / 8000 = 1, in place of the 1.4 set before.
         EXPECT_FALSE(view.redrawRequested);
         EXPECT_EQ(view.zoom, 1.0);
       }},
      {"a plot of no width keeps the zoom", [] {
         // With a plot width of 0 the quotient would make the zoom 0, so the old value must stay.
         view.zoom = 1.4;
         view.plotRight = 0;
       },
       "Enter Esc", [] { EXPECT_EQ(view.zoom, 1.4); }},
      {"a window of no width keeps the zoom", [] {
         // Here the window width is the divisor and is 0, so the division must be skipped.
         view.zoom = 1.4;
         view.viewRight = view.viewLeft;
       },
       "Enter Esc",
       [] {
         EXPECT_EQ(view.zoom, 1.4);
         EXPECT_EQ(view.selectionZoom, 1.0);
       }},
      {"an accepted selection sets the zoom to fit it", [] {},
       "Enter Right Right Right Right Right Right Down Down Down Down Down Enter",
       [] {
         // The pointer goes from (319, 239) to (379, 289) in steps of 10. That gives left (319 -
         // 5) * 16 = 5024 and right (379 - 5) * 16 = 5984, a width of 960 and a zoom of 8000 /
         // 960, about 8.33.
         EXPECT_TRUE(view.redrawRequested);
         EXPECT_EQ(view.viewLeft, 5024);
         EXPECT_EQ(view.viewRight, 5984);
         EXPECT_DOUBLE_EQ(view.selectionZoom, 8000.0 / 960);
         EXPECT_EQ(view.zoom, view.selectionZoom);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    Start(false);
    FrameTextStyle();
    // The case's own setup must follow Start, which puts the view back to its standard values.
    c.setup();
    Script(c.tokens);
    Run();
    c.check();
  }
}

// The first call ends at Home, the second finds the PgDn left behind, and the third finds nothing.
// The third must also drop the redraw request that the second one left set.
TEST_F(Loop, NextCallAfterARedrawFindsTheRest) {
  Script("Home PgDn");
  Run();
  EXPECT_EQ(view.zoom, 1.0);
  Run();
  EXPECT_EQ(view.zoom, 1.2);
  EXPECT_EQ(view.lastCommand, 0);
  Run();
  EXPECT_EQ(view.lastCommand, 0);
  EXPECT_FALSE(view.redrawRequested);
}

// Each call takes one Ctrl+T. The window keeps its width of 8000, so each pan is the same whole
// 6666 and no rounding drift can appear after 300 of them.
TEST_F(Loop, HundredsOfPansStayExact) {
  std::string keys;
  for (int i = 0; i < 300; ++i) keys += "Ctrl+T ";
  Script(keys);
  for (int i = 0; i < 300; ++i) Run();
  EXPECT_EQ(view.viewLeft, -300 * 6666);
  EXPECT_EQ(view.viewRight, 8000 - 300 * 6666);
}

// The window is 100,000,000 wide, so a pan would add 83,333,333 and take the right edge to
// 2,183,333,333, past the signed 32-bit limit of 2,147,483,647. The pan is dropped for both edges,
// which keeps the width, but the redraw is still requested.
TEST_F(Loop, PansNearTheLimitsKeepTheWindow) {
  view.viewLeft = 2'000'000'000;
  view.viewRight = 2'100'000'000;
  Script("Ctrl+U");
  Run();
  EXPECT_EQ(view.viewLeft, 2'000'000'000);
  EXPECT_EQ(view.viewRight, 2'100'000'000);
  EXPECT_TRUE(view.redrawRequested);
}

TEST_F(Loop, StatusFields) {
  // Right-justified text over a white bar 9 pixels per character; the
  // text ends 4 pixels left of the bar's end. h = 20: rows 25..41.
  struct Case {
    const char* keys;
    int barRight, length;
  };
  const Case cases[] = {
      {"Ins", 614 - 164, 7},    // Step:10
      {"-", 614 - 164, 7},      // Step: 9
      {"PgDn", 614 - 54, 11},   // Scale :1.20
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    TearDown();
    Start(false);
    FrameTextStyle();
    Script(c.keys);
    Run();
    const int l = c.barRight - 9 * c.length;
    // White and cyan together must fill the bar, 17 rows high, with no other colour showing
    // through.
    EXPECT_EQ(Count(l, 25, c.barRight, 41, bgi::WHITE) + Count(l, 25, c.barRight, 41, bgi::CYAN),
              (c.barRight - l + 1) * 17);
    EXPECT_GT(Count(l, 25, c.barRight, 41, bgi::CYAN), 20);
    // The last four columns stay free of text.
    EXPECT_EQ(Count(c.barRight - 3, 25, c.barRight, 41, bgi::CYAN), 0);
    // The bar must not reach further left than its text needs.
    EXPECT_EQ(Count(l - 10, 20, l - 1, 45, bgi::WHITE), 0);
  }
}

// The bar's right end is fixed at 450 and it grows to the left: 7 characters start at 450 - 63 =
// 387, and the 8 characters for step 100 at 450 - 72 = 378.
TEST_F(Loop, StepFieldWidthFollowsTheStep) {
  view.cursorStep = 9;
  ShowStep();
  const auto nine = Snapshot();
  TearDown();
  Start(false);
  view.cursorStep = 10;
  ShowStep();
  // Both are seven characters: the same bar, different digits.
  EXPECT_NE(Snapshot(), nine);
  EXPECT_EQ(Count(450 - 63, 25, 450, 41, bgi::BLACK), 0);
  view.cursorStep = 100;
  ShowStep();
  EXPECT_EQ(Count(450 - 72, 25, 450, 41, bgi::BLACK), 0);
}

}  // namespace

namespace {

// The same loop with a mouse present and its cursor already shown, so that the visibility counter
// starts at 0.
class MouseLoop : public Screen {
 protected:
  void SetUp() override {
    Start(true);
    FrameTextStyle();
    ShowMouse();
  }
  void Run() { NavigationLoop(view.hScroll, view.vScroll, view.zoom); }
};

TEST_F(MouseLoop, Commands) {
  struct Case {
    const char* what;
    const char* tokens;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"motion returns at once with the pointer at the mouse", "move:200,300",
       [] {
         // Motion ends the call without a redraw; the caller learns of it from lastCommand alone.
         EXPECT_EQ(view.lastCommand, cmd::MouseMoved);
         EXPECT_EQ(view.cursorX, 200);
         EXPECT_FALSE(view.redrawRequested);
       }},
      {"the PgDn button zooms", "click:625,30",
       [] {
         EXPECT_EQ(view.zoom, 1.2);
         EXPECT_TRUE(view.redrawRequested);
       }},
      {"a left zone click pans and ends the loop", "click:8,300 click:8,300",
       [] { EXPECT_EQ(view.viewLeft, -6666); }},
      {"top zone clicks gather within their quiet period", "click:300,47 wait:30 click:300,47",
       [] { EXPECT_EQ(view.viewTop, 6592 + 2 * 5493); }},
      // The key typed during the drag waits for the next call.
      {"a thumb drag redraws at once", "down:305,465 move:405,465 up:405,465 Shift+Right",
       [] {
         // Had the Shift+Right been read in this call, it would have added 0.02 to the scroll and
         // the ratio would not match.
         EXPECT_EQ(view.lastCommand, cmd::ThumbDragged);
         EXPECT_DOUBLE_EQ(view.hScroll, 380.0 / 549);
         // The thumb is drawn in its normal look at its new place.
         EXPECT_EQ(Pixel(405, 460), bgi::CYAN);  // outline at the left edge
         EXPECT_EQ(Pixel(407, 460), bgi::WHITE);
         EXPECT_EQ(Pixel(403, 460), bgi::LIGHTGRAY);
       }},
      {"a click on nothing changes nothing", "click:300,30",
       [] {
         // The point (300, 30) lies above the drawing area, which starts at row 43, so the click
         // gives no command.
         EXPECT_EQ(view.lastCommand, 0);
         EXPECT_FALSE(view.redrawRequested);
         EXPECT_EQ(view.zoom, 1.0);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    // SetUp runs again in full, because the cursor must be shown anew on the fresh screen.
    SetUp();
    Script(c.tokens);
    Run();
    c.check();
    // A call that leaves a redraw pending hides the cursor for it.
    EXPECT_EQ(mousedrv::State().visibility, view.redrawRequested ? -1 : 0);
  }
}

}  // namespace
