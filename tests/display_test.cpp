/*
 * Tests the drawing path from the emulated screen to the window, the speaker's wave and the failed
 * start without a backend. Letterbox places the 4:3 picture in the window, ComposeFrame and
 * ComposeRect turn palette pixels and the mouse cursor into RGB, and ScaleInto copies that picture
 * into the letterboxed box. AreaToScreen and ScreenToArea are the two directions of the same
 * mapping, so drawing and pointer position are checked against each other. ComposeFixture holds a
 * screen, a cursor and an output buffer, a fresh set for each test that uses it.
 */
#include <gtest/gtest.h>

#include "platform/platform_internal.h"
#include "platform/present.h"
#include "platform/sound.h"

namespace {

using display::detail::Rect;

TEST(Letterbox, ThePictureKeepsFourToThreeAndWholeScalesWhereTheyFit) {
  struct Case {
    int w, h;
    Rect box;
  };
  // At 1920x1080 the largest whole scale that fits is 2, so the box is 1280x960 with margins
  // (1920-1280)/2 = 320 and (1080-960)/2 = 60. Below 640x480 the scale is fractional: 600x200 is
  // limited by its height, giving 200*4/3 = 266 wide and (600-266)/2 = 167 at the left. An area
  // without width gives an empty box.
  const Case cases[] = {
      {640, 480, {0, 0, 640, 480}},     {1280, 960, {0, 0, 1280, 960}},
      {1920, 1080, {320, 60, 1280, 960}}, {1000, 1000, {180, 260, 640, 480}},
      {2000, 480, {680, 0, 640, 480}},  {320, 240, {0, 0, 320, 240}},
      {320, 400, {0, 80, 320, 240}},    {600, 200, {167, 0, 266, 200}},
      {0, 480, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    const Rect r = display::detail::Letterbox(c.w, c.h);
    EXPECT_EQ(r.x, c.box.x) << c.w << "x" << c.h;
    EXPECT_EQ(r.y, c.box.y) << c.w << "x" << c.h;
    EXPECT_EQ(r.w, c.box.w) << c.w << "x" << c.h;
    EXPECT_EQ(r.h, c.box.h) << c.w << "x" << c.h;
  }
}

TEST(Letterbox, WindowPointsMapToEmulatedPixelsClampedToTheScreen) {
  struct Case {
    Rect box;
    int screenH, ax, ay, sx, sy;
  };
  // A point loses the box origin, is scaled by screen size over box size and rounds down: at scale
  // 2, (3, 5) becomes (1, 2). With 350 lines in a 480-high box, y 479 gives 479*350/480 = 349 and
  // y 240 gives 175.
  const Case cases[] = {
      {{0, 0, 640, 480}, 480, 10, 20, 10, 20},
      {{0, 0, 1280, 960}, 480, 1279, 959, 639, 479},
      {{0, 0, 1280, 960}, 480, 3, 5, 1, 2},
      {{320, 60, 1280, 960}, 480, 320, 60, 0, 0},
      {{320, 60, 1280, 960}, 480, 10, 10, 0, 0},         // left of the picture
      {{320, 60, 1280, 960}, 480, 1900, 1070, 639, 479}, // right and below
      // The 350-line screen is stretched to the 4:3 box.
      {{0, 0, 640, 480}, 350, 0, 479, 0, 349},
      {{0, 0, 640, 480}, 350, 0, 240, 0, 175},
  };
  for (const auto& c : cases) {
    int sx = -1, sy = -1;
    display::detail::AreaToScreen(c.box, 640, c.screenH, c.ax, c.ay, sx, sy);
    EXPECT_EQ(sx, c.sx) << c.ax << "," << c.ay;
    EXPECT_EQ(sy, c.sy) << c.ax << "," << c.ay;
  }
}

}  // namespace

// --- the window and the picture it shows -------------------------------------

#include <memory>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/dos.h"
#include "platform/graph.h"
#include "platform/mouse.h"
#include "platform/platform.h"

namespace {

struct ComposeFixture {
  std::unique_ptr<bgi::Screen> screen = std::make_unique<bgi::Screen>();
  mousedrv::CursorState cursor;
  std::vector<uint32_t> out;

  ComposeFixture() {
    // Entry 6 is 20 and the upper eight are 56 to 63, so code that used the pixel index without
    // the palette would feed other values to egacolorrgb.
    for (int i = 0; i < 16; ++i) screen->palette[i] = uint8_t(i == 6 ? 20 : i < 8 ? i : 48 + i);
    std::fill(std::begin(screen->pixels), std::end(screen->pixels), uint8_t(3));
    out.assign(640 * 480, 0);
    cursor.installed = true;
    cursor.visibility = 0;
  }
  uint32_t Rgb(int index) const { return bgi::egacolorrgb(screen->palette[index]); }
  uint32_t At(int x, int y) const { return out[y * 640 + x]; }
};

TEST(ComposeFrame, TheCursorIsAndedAndXoredOverTheScreenNotIntoIt) {
  ComposeFixture f;
  // Row 0: pixel 0 black (mask 0, cursor 0), pixel 1 white (mask 0, cursor 1),
  // pixel 2 inverted (mask 1, cursor 1), pixel 3 untouched (mask 1, cursor 0).
  f.cursor.masks[0] = 0x3FFF;
  // The leftmost pixel is the top bit, and each pixel becomes (screen AND mask) XOR cursor, a set
  // bit standing for colour 15. On colour 3 the four pixels give 0, 15, 3 XOR 15 = 12, and 3.
  f.cursor.masks[16] = 0x6000;
  for (int r = 1; r < 16; ++r) f.cursor.masks[r] = 0xFFFF;
  f.cursor.hotX = 2;
  f.cursor.hotY = 1;
  // The hot spot is subtracted from the position: the image starts at (12-2, 21-1) = (10, 20).
  f.cursor.x = 12;
  f.cursor.y = 21;
  display::detail::ComposeFrame(*f.screen, f.cursor, f.out.data());
  EXPECT_EQ(f.At(10, 20), f.Rgb(0));
  EXPECT_EQ(f.At(11, 20), f.Rgb(15));
  EXPECT_EQ(f.At(12, 20), f.Rgb(3 ^ 15));
  EXPECT_EQ(f.At(13, 20), f.Rgb(3));
  EXPECT_EQ(f.At(10, 21), f.Rgb(3));
  EXPECT_EQ(f.At(9, 20), f.Rgb(3));
  EXPECT_EQ(f.screen->pixels[20 * 640 + 10], 3);  // the framebuffer keeps its pixel
}

TEST(ComposeFrame, AHiddenCursorShowsNothingAndEdgesClip) {
  ComposeFixture f;
  for (int r = 0; r < 16; ++r) {  // all inverted
    f.cursor.masks[r] = 0xFFFF;
    f.cursor.masks[16 + r] = 0xFFFF;
  }
  f.cursor.visibility = -1;
  display::detail::ComposeFrame(*f.screen, f.cursor, f.out.data());
  // ASSERT stops at the first wrong pixel; EXPECT could report all 307200.
  for (uint32_t px : f.out) ASSERT_EQ(px, f.Rgb(3));
  // At the corners only the part on the screen is drawn.
  f.cursor.visibility = 0;
  // With the hot spot in the middle the image covers columns 631 to 646 at the right edge and
  // starts at -8 at the left, so drawing unclipped would write outside the buffer.
  for (auto [x, y] : {std::pair{639, 479}, std::pair{0, 0}}) {
    f.cursor.x = x;
    f.cursor.y = y;
    f.cursor.hotX = 8;
    f.cursor.hotY = 8;
    display::detail::ComposeFrame(*f.screen, f.cursor, f.out.data());
    EXPECT_EQ(f.At(x, y), f.Rgb(3 ^ 15));
  }
}

TEST(ComposeFrame, ARectangleIsComposedAsTheWholeFrameThereAndNothingElse) {
  ComposeFixture f;
  for (int i = 0; i < 640 * 480; ++i) f.screen->pixels[i] = uint8_t(i * 7 % 16);
  for (int r = 0; r < 16; ++r) {
    f.cursor.masks[r] = uint16_t(0x0FF0 + r);
    f.cursor.masks[16 + r] = uint16_t(0xF00F - r);
  }
  f.cursor.x = 100;
  f.cursor.y = 50;
  std::vector<uint32_t> whole(640 * 480);
  display::detail::ComposeFrame(*f.screen, f.cursor, whole.data());
  // Rectangles through the cursor, beside it, and reaching past the edges.
  const Rect rects[] = {{95, 45, 10, 10}, {0, 0, 101, 51}, {200, 300, 50, 1},
                        {630, 470, 40, 40}, {-5, -5, 10, 10}};
  for (const Rect& r : rects) {
    // The filler marks pixels that ComposeRect has not touched, so writes outside the rectangle
    // show up as well as missing ones.
    std::fill(f.out.begin(), f.out.end(), 0x123456u);
    display::detail::ComposeRect(*f.screen, f.cursor, r, f.out.data());
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
        ASSERT_EQ(f.At(x, y), inside ? whole[y * 640 + x] : 0x123456u)
            << x << "," << y << " of " << r.x << "," << r.y;
      }
  }
}

TEST(ComposeFrame, TheCursorBoxIsWhereItDrawsAndNothingWhenHidden) {
  mousedrv::CursorState c;
  c.installed = true;
  c.visibility = 0;
  c.x = 5;
  c.y = 470;
  c.hotX = 8;
  c.hotY = 2;
  // Left edge 5-8 = -3 is clipped to 0, leaving 16-3 = 13 columns; the top is 470-2 = 468, leaving
  // 480-468 = 12 rows.
  const Rect box = display::detail::CursorBox(c, 640, 480);
  EXPECT_EQ(box.x, 0);
  EXPECT_EQ(box.y, 468);
  EXPECT_EQ(box.w, 13);
  EXPECT_EQ(box.h, 12);
  c.visibility = -1;
  EXPECT_TRUE(display::detail::CursorBox(c, 640, 480).Empty());
  c.visibility = 0;
  c.installed = false;
  EXPECT_TRUE(display::detail::CursorBox(c, 640, 480).Empty());
}

TEST(ChangedRect, BoundsEveryPixelThatDiffers) {
  std::vector<uint8_t> a(640 * 350, 1), b = a;
  EXPECT_TRUE(display::detail::ChangedRect(a.data(), b.data(), 640, 350).Empty());
  // The top comes from the first change, the left from the second, the right and bottom from the
  // third. Both ends count, so the width is 639-3+1 = 637 and the height 349-10+1 = 340.
  b[10 * 640 + 600] = 2;
  b[200 * 640 + 3] = 2;
  b[349 * 640 + 639] = 0;
  const Rect r = display::detail::ChangedRect(a.data(), b.data(), 640, 350);
  EXPECT_EQ(r.x, 3);
  EXPECT_EQ(r.y, 10);
  EXPECT_EQ(r.w, 637);
  EXPECT_EQ(r.h, 340);
  b = a;
  b[0] = 9;
  const Rect one = display::detail::ChangedRect(a.data(), b.data(), 640, 350);
  EXPECT_EQ(one.x, 0);
  EXPECT_EQ(one.y, 0);
  EXPECT_EQ(one.w, 1);
  EXPECT_EQ(one.h, 1);
}

// Scaling into the window: every window pixel shows the screen pixel the
// pointer maps it back to, and a part of the screen is drawn exactly where
// it shows, leaving the rest of the window alone.
TEST(ScaleInto, WindowPixelsShowWhatThePointerMapsThemTo) {
  struct Case {
    int areaW, areaH, screenH;
    Rect part;
  };
  const Case cases[] = {
      {1280, 960, 480, {100, 50, 16, 16}},   // whole scale 2
      {1920, 1080, 480, {0, 0, 640, 480}},   // letterboxed, scale 2
      {1280, 960, 350, {10, 7, 33, 21}},     // the 350-line screen at 4:3
      {700, 400, 480, {639, 479, 5, 5}},     // smaller than 1:1, at the corner
      {641, 481, 350, {300, 100, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.areaW) + "x" + std::to_string(c.areaH) + " of " +
                 std::to_string(c.screenH) + " lines");
    std::vector<uint32_t> picture(640 * c.screenH);
    // Each pixel holds its own index, so a mismatch tells which source pixel was drawn, and no
    // index equals the filler 0xFF000000.
    for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = uint32_t(i);
    const Rect box = display::detail::Letterbox(c.areaW, c.areaH);
    // Rows are three pixels longer than the area, so code that takes the width for the pitch
    // shears the picture.
    const int pitch = c.areaW + 3;
    std::vector<uint32_t> area(std::size_t(pitch) * c.areaH, 0xFF000000u);
    display::detail::ScaleInto(picture.data(), 640, c.screenH, {0, 0, 640, c.screenH}, box,
                               area.data(), pitch);
    for (int y = 0; y < c.areaH; ++y)
      for (int x = 0; x < c.areaW; ++x) {
        const bool inBox = x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h;
        int sx = 0, sy = 0;
        display::detail::AreaToScreen(box, 640, c.screenH, x, y, sx, sy);
        ASSERT_EQ(area[y * pitch + x], inBox ? picture[sy * 640 + sx] : 0xFF000000u)
            << x << "," << y;
      }
    // A part: drawn into a clean window, it covers exactly ScreenToArea.
    std::fill(area.begin(), area.end(), 0xFF000000u);
    display::detail::ScaleInto(picture.data(), 640, c.screenH, c.part, box, area.data(), pitch);
    const Rect shown = display::detail::ScreenToArea(box, 640, c.screenH, c.part);
    for (int y = 0; y < c.areaH; ++y)
      for (int x = 0; x < c.areaW; ++x) {
        int sx = 0, sy = 0;
        display::detail::AreaToScreen(box, 640, c.screenH, x, y, sx, sy);
        const bool inBox = x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h;
        // AreaToScreen clamps points in the margins to the picture's edge, so the box test is
        // needed too; otherwise a margin pixel would count as part of the screen's border.
        const bool mapsIn = inBox && sx >= c.part.x && sx < c.part.x + c.part.w &&
                            sy >= c.part.y && sy < c.part.y + c.part.h;
        const bool inShown = x >= shown.x && x < shown.x + shown.w && y >= shown.y &&
                             y < shown.y + shown.h;
        ASSERT_EQ(inShown, mapsIn) << x << "," << y;
        ASSERT_EQ(area[y * pitch + x], mapsIn ? picture[sy * 640 + sx] : 0xFF000000u)
            << x << "," << y;
      }
  }
}

TEST(Speaker, TheToneIsASquareWaveOfItsFrequency) {
  std::vector<int16_t> wave(sound::kSampleRate / 100);  // 10 ms
  double phase = 0;
  sound::Render(1000, wave.data(), int(wave.size()), phase);
  int rises = 0, high = 0;
  for (std::size_t i = 0; i < wave.size(); ++i) {
    ASSERT_NE(wave[i], 0);
    ASSERT_EQ(std::abs(wave[i]), std::abs(wave[0]));
    high += wave[i] > 0;
    if (i && wave[i] > 0 && wave[i - 1] < 0) ++rises;
  }
  // At 1000 Hz, 10 ms holds ten periods; the starting phase and the cut at the end may cost or add
  // one rise.
  EXPECT_NEAR(rises, 10, 1);
  EXPECT_NEAR(high, int(wave.size()) / 2, 10);
  sound::Render(0, wave.data(), int(wave.size()), phase);
  for (int16_t v : wave) ASSERT_EQ(v, 0);
}

// Without a window backend (the tests link none) a window run cannot open
// its screen: the graphics start fails with a word why, as on a machine
// without a display.
TEST(NoWindowBackend, AWindowRunCannotOpenItsScreen) {
  platform::UseWindowBackend(nullptr, nullptr);
  platform::Options o;
  std::string error;
  ASSERT_TRUE(platform::Init(o, &error)) << error;
  // Only Open is captured: Init has to succeed without a backend, and the failure is due when the
  // screen is opened.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(display::Open(640, 480));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("no window"), std::string::npos);
  EXPECT_FALSE(display::IsOpen());
  platform::Shutdown();
}

}  // namespace
