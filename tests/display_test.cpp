#include <gtest/gtest.h>

#include "platform/platform_internal.h"

namespace {

using display::detail::Rect;

TEST(Letterbox, ThePictureKeepsFourToThreeAndWholeScalesWhereTheyFit) {
  struct Case {
    int w, h;
    Rect box;
  };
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
