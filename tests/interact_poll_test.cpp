/*
 * Checks how one pointer poll turns scripted mouse input into a command code, a cursor shape or a
 * scroll position. A test brings up a headless screen, queues mouse tokens with Script and calls
 * PollPointer, which takes the next event and, for a click, waits for the release. Results are
 * then read from three places that the poll shares with the rest of the program: the view state,
 * the mouse driver's state and the drawn pixels. Tokens have to be queued before the poll meant to
 * see them, since a poll with nothing left returns false.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "interact/commands.h"
#include "interact/pointer_poll.h"
#include "interact/scroll_bars.h"
#include "headless_run.h"
#include "interact_fixture.h"
#include "temp_dir.h"

namespace {

using interact_test::Screen;
using namespace pv;

// Band edges are inclusive: left is x 5 to 15, right 604 to 614, top y 43 to 53 and bottom 445 to
// 455. The cases take both end pixels of a band and the pixel just beyond them.
TEST(BorderZone, BandsAreElevenPixelStripsAcrossTheScreen) {
  testrun::StartHeadless("");
  view.areaLeft = 5;
  view.areaTop = 43;
  view.areaRight = 614;
  view.areaBottom = 455;
  struct Case {
    int x, y;
    bool in;
  };
  const Case cases[] = {
      {5, 200, true},    {15, 200, true},   {16, 200, false}, {4, 200, false},
      {604, 200, true},  {614, 200, true},  {603, 200, false}, {615, 200, false},
      {300, 43, true},   {300, 53, true},   {300, 54, false}, {300, 42, false},
      {300, 445, true},  {300, 455, true},  {300, 444, false}, {300, 456, false},
      // Each band runs across the whole screen on its own axis.
      {10, 470, true},   {630, 45, true},   {300, 300, false},
  };
  for (const auto& c : cases) EXPECT_EQ(InBorderZone(c.x, c.y), c.in) << c.x << "," << c.y;
}

class NoMouse : public Screen {
 protected:
  void SetUp() override { Start(false); }
};

TEST_F(NoMouse, PollReportsNothing) {
  Script("click:300,300 move:100,100");
  // Four polls outnumber the two tokens, so neither can turn up late.
  for (int i = 0; i < 4; ++i) {
    // A nonzero start value proves that the poll itself writes 0, even when it returns false.
    CommandCode code = 77;
    EXPECT_FALSE(PollPointer(code));
    EXPECT_EQ(code, 0);
  }
}

class Poll : public Screen {
 protected:
  void SetUp() override { Start(true); }
  // One poll.
  CommandCode PollOnce(bool* event = nullptr) {
    CommandCode code = 0;
    bool e = PollPointer(code);
    // The flag is kept apart from the code because a click can be an event and still carry no
    // command.
    if (event) *event = e;
    return code;
  }
};

TEST_F(Poll, ClicksGiveTheirCommands) {
  // VGA frame: w = h = 20.
  struct Case {
    const char* what;
    const char* tokens;
    int code;
  };
  // A band wins over the control it covers: on the left arrow button, x 10 lies in 5 to 15 and
  // pans, while x 20 scrolls. The same goes for x 606 on the PgUp button and for a right click,
  // which outside the bands is Esc. Where two bands cross, the top or bottom one decides, so 8,46
  // gives PanUp.
  const Case cases[] = {
      {"motion only", "move:300,300", cmd::MouseMoved},
      {"motion and click inside the area", "click:320,320", cmd::Enter},
      {"left arrow button, in the left band", "click:10,460", cmd::PanLeft},
      {"left arrow button, outside the band", "click:20,460", cmd::ScrollLeft},
      {"right arrow button, outside the band", "click:598,460", cmd::ScrollRight},
      {"right arrow button, in the right band", "click:610,460", cmd::PanRight},
      {"up arrow button, outside the bands", "click:625,60", cmd::ScrollUp},
      {"down arrow button, outside the band", "click:625,440", cmd::ScrollDown},
      {"PgDn button", "click:625,30", cmd::PgDn},
      {"PgUp button, left half", "click:597,30", cmd::PgUp},
      {"PgUp button, right half", "click:606,30", cmd::PanRight},
      {"Home button", "click:580,30", cmd::Home},
      {"help button", "click:20,10", cmd::F1},
      {"help button, in the left band", "click:10,10", cmd::PanLeft},
      {"right click inside", "rclick:300,300", cmd::Esc},
      {"middle click inside", "mclick:300,300", cmd::Esc},
      {"right click on a control", "rclick:20,460", cmd::Esc},
      {"right click in the left band", "rclick:8,300", cmd::PanLeft},
      {"left and top bands cross", "click:8,46", cmd::PanUp},
      {"right and bottom bands cross", "click:610,450", cmd::PanDown},
      {"status strip, no control", "click:300,30", cmd::None},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Script(c.tokens, false);
    bool event = false;
    EXPECT_EQ(PollOnce(&event), c.code);
    // Holds for the status strip click too, although its command is None.
    EXPECT_TRUE(event);
    // The poll returns only after the release: nothing is held.
    EXPECT_EQ(mousedrv::State().buttons, 0);
  }
}

TEST_F(Poll, MotionMovesThePointerAndIsReportedOnce) {
  Script("move:200,150", false);
  EXPECT_EQ(PollOnce(), cmd::MouseMoved);
  EXPECT_EQ(view.cursorX, 200);
  EXPECT_EQ(view.cursorY, 150);
  // Starts as true so that the false expected below must come from the poll.
  bool event = true;
  EXPECT_EQ(PollOnce(&event), 0);
  EXPECT_FALSE(event);
}

TEST_F(Poll, ClickWaitsForTheRelease) {
  // The next event stays for the next poll.
  Script("click:300,300 move:310,310", false);
  EXPECT_EQ(PollOnce(), cmd::Enter);
  EXPECT_EQ(PollOnce(), cmd::MouseMoved);
  EXPECT_EQ(view.cursorX, 310);
}

TEST_F(Poll, CursorShapeFollowsTheBands) {
  Script("move:300,300", false);
  PollOnce();
  EXPECT_TRUE(mousedrv::State().defaultShape);
  Script("move:8,300", false);
  PollOnce();
  EXPECT_FALSE(view.defaultCursorOn);
  const auto& c = mousedrv::State();
  EXPECT_FALSE(c.defaultShape);
  EXPECT_EQ(std::memcmp(c.masks, BorderCursor.masks, sizeof c.masks), 0);
  EXPECT_EQ(c.hotX, 7);
  EXPECT_EQ(c.hotY, 7);
  // Within the bands the shape stays; leaving them restores the arrow where
  // the mouse is, hidden until the next show.
  Script("move:8,100", false);
  PollOnce();
  EXPECT_FALSE(mousedrv::State().defaultShape);
  ShowMouse();
  Script("move:200,100", false);
  PollOnce();
  EXPECT_TRUE(view.defaultCursorOn);
  EXPECT_TRUE(mousedrv::State().defaultShape);
  EXPECT_EQ(mousedrv::State().x, 200);
  EXPECT_EQ(mousedrv::State().y, 100);
  EXPECT_LT(mousedrv::State().visibility, 0);
}

TEST_F(Poll, PressedButtonShowsShiftedFaceUntilRelease) {
  // A button with a mark on its face, to see the shift.
  const int x = 5, y = 456;  // left arrow button of the horizontal bar
  // The button is drawn by hand from 5,456 to 25,476, with a red mark at 15,464 and a shadow two
  // pixels thick along its lower and right edges.
  bgi::setfillstyle(bgi::SOLID_FILL, bgi::WHITE);
  bgi::bar(x, y, x + 20, y + 20);
  bgi::setcolor(bgi::CYAN);
  bgi::rectangle(x, y, x + 20, y + 20);
  bgi::putpixel(x + 10, y + 8, bgi::RED);
  bgi::setcolor(bgi::LIGHTGRAY);
  bgi::line(x + 2, y + 18, x + 18, y + 18);
  bgi::line(x + 18, y + 18, x + 18, y + 2);
  bgi::line(x + 4, y + 17, x + 17, y + 17);
  bgi::line(x + 17, y + 17, x + 17, y + 4);
  const auto before = Snapshot();
  const testtmp::TempDir tmp;
  const std::string png = tmp / "pressed.png";
  // The shot has to sit between down and up, because the poll returns only after the release, when
  // the face is back in place. x 20 is on the button but clear of the left band.
  Script("down:20,460 shot:" + png + " up:20,460", false);
  EXPECT_EQ(PollOnce(), cmd::ScrollLeft);
  // Released: exactly the picture from before.
  EXPECT_EQ(Snapshot(), before);
  // Held: the face moved 2 right and 2 down, the shadow gone.
  int w = 0, h = 0;
  std::vector<uint32_t> rgb;
  std::string error;
  // Stops the test on failure, since the lookups below need a loaded picture to index.
  ASSERT_TRUE(platform::LoadPng(png, w, h, rgb, &error)) << error;
  auto at = [&](int px, int py) { return rgb[py * w + px]; };
  // The picture holds RGB values while the screen holds palette indexes, so the expected colours
  // go through the current palette.
  const uint32_t red = bgi::egacolorrgb(bgi::screen().palette[bgi::RED]);
  const uint32_t white = bgi::egacolorrgb(bgi::screen().palette[bgi::WHITE]);
  EXPECT_EQ(at(x + 12, y + 10), red);
  EXPECT_NE(at(x + 10, y + 8), red);
  EXPECT_EQ(at(x + 10, y + 18), white);  // shadow line drawn white
}

class Thumbs : public Screen {
 protected:
  void SetUp() override { Start(true); }
};

// A thumb starts at the track's start plus the scroll fraction of its length, cut to a whole
// pixel: 25 + 0.5 * 549 = 299.5 gives 299. The 60 taken off is three 20-pixel squares, two arrow
// buttons and the thumb.
TEST_F(Thumbs, ThumbPlaces) {
  // Track length 609 - 60 = 549 (h) and 412 - 60 = 352 (v).
  EXPECT_EQ(HThumbX(0), 25);
  EXPECT_EQ(HThumbX(1), 574);
  EXPECT_EQ(HThumbX(0.5), 299);
  EXPECT_EQ(VThumbY(0), 63);
  EXPECT_EQ(VThumbY(1), 415);
  // At 0 the thumb covers x 25 to 45, so 27 is its face and 50 is bare track.
  DrawHThumb(0);
  EXPECT_EQ(Pixel(27, 460), bgi::WHITE);
  EXPECT_EQ(Pixel(25, 460), bgi::CYAN);   // outline
  EXPECT_EQ(Pixel(50, 460), bgi::LIGHTGRAY);   // track
  DrawHThumb(1);
  EXPECT_EQ(Pixel(27, 460), bgi::LIGHTGRAY);   // the old thumb is gone
  EXPECT_EQ(Pixel(576, 460), bgi::WHITE);
}

TEST_F(Thumbs, EgaControlsAreFifteenPixelsHigh) {
  // SetUp has already started the taller screen, so that one is taken down before the EGA one
  // starts.
  TearDown();
  Start(true, true);
  view.areaTop = 32;
  view.areaBottom = 331;
  EXPECT_EQ(ControlHeight(), 15);
  // Track length 299 - 45 = 254.
  EXPECT_EQ(VThumbY(0), 47);
  EXPECT_EQ(VThumbY(1), 301);
  struct Case {
    const char* tokens;
    int code;
  };
  // y 319 hits the arrow button above the bottom band and scrolls; y 330 is on the same button but
  // inside the band, so it pans.
  const Case cases[] = {
      {"click:625,20", cmd::PgDn},          // (614, 17)-(634, 32)
      {"click:625,319", cmd::ScrollDown},   // (614, 317)-(634, 332)
      {"click:625,330", cmd::PanDown},      // bottom band 321..331
      {"click:20,340", cmd::ScrollLeft},    // (5, 332)-(25, 347)
  };
  for (const auto& c : cases) {
    Script(c.tokens, false);
    CommandCode code = 0;
    EXPECT_TRUE(PollPointer(code));
    EXPECT_EQ(code, c.code) << c.tokens;
  }
}

// The thumb's leading edge goes to the pointer, wherever it was grabbed: from 305 to 405 gives
// (405 - 25) / 549. The far end clamps at 1, but the near end stops one pixel short of 0, so x 0
// becomes 26 and y 0 becomes 64.
TEST_F(Thumbs, DragsClampAndSetTheScrollPosition) {
  struct Case {
    const char* what;
    const char* tokens;
    double hScroll, vScroll;
    int mouseX, mouseY;
    bool movedAfter = false;  // the mouse left the thumb's row or column
  };
  // The horizontal thumb at 0.5 covers x 299..319 on rows 456..476; the
  // vertical one at 0.5 covers rows 239..259 on columns 615..635.
  const Case cases[] = {
      {"h drag right", "down:305,465 move:405,465 up:405,465", (405.0 - 25) / 549, 0.5, 405, 465},
      {"h drag past the right end", "down:305,465 move:639,465 up:639,465", 1.0, 0.5, 574, 465},
      {"h drag past the left end", "down:305,465 move:0,465 up:0,465", 1.0 / 549, 0.5, 26, 465},
      {"h vertical motion changes nothing", "down:299,465 move:299,300 up:299,300", 274.0 / 549, 0.5, 299, 300, true},
      {"h click without motion", "click:299,465", 274.0 / 549, 0.5, 299, 465},
      {"v drag down", "down:625,245 move:625,345 up:625,345", 0.5, (345.0 - 63) / 352, 625, 345},
      {"v drag past the bottom", "down:625,245 move:625,479 up:625,479", 0.5, 1.0, 625, 415},
      {"v drag past the top", "down:625,245 move:625,0 up:625,0", 0.5, 1.0 / 352, 625, 64},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The tokens grab the thumb at its 0.5 place, so both are reset after the previous drag. The
    // axis not dragged must still read 0.5 afterwards.
    view.hScroll = view.vScroll = 0.5;
    Script(c.tokens, false);
    CommandCode code = 0;
    EXPECT_TRUE(PollPointer(code));
    EXPECT_EQ(code, cmd::ThumbDragged);
    // The value is recomputed from whole pixels, so even a click without motion at 299 turns 0.5
    // into 274 / 549.
    EXPECT_DOUBLE_EQ(view.hScroll, c.hScroll);
    EXPECT_DOUBLE_EQ(view.vScroll, c.vScroll);
    EXPECT_EQ(mousedrv::State().x, c.mouseX);
    EXPECT_EQ(mousedrv::State().y, c.mouseY);
    // The drag's warps are not reported as motion.
    EXPECT_EQ(PollPointer(code), c.movedAfter);
  }
}

}  // namespace
