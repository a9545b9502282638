/*
 * Checks PNG output by reading it back. The first tests write a small indexed picture straight
 * through the writer and compare the colours loaded from it, then try file names and failing
 * paths. The later ones start a headless run, let it save its screen from a key token or at
 * shutdown, and compare the file with the pixels and palette the graphics layer still holds. All
 * share one temporary folder, so the tests use file names of their own.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/platform_internal.h"
#include "temp_dir.h"

namespace {

// A file in a folder of the test program's own, removed when it ends.
std::string TempPath(const std::string& name) {
  // Being static, the folder is made at the first call and lasts until the program exits, not just
  // for one test.
  static const testtmp::TempDir dir;
  return dir / name;
}

// A 3 x 2 picture using four palette entries.
struct Picture {
  uint8_t pixels[6] = {0, 1, 2, 15, 14, 1};
  uint32_t palette[16] = {0x000000, 0x0000AA, 0x00AA00};
  Picture() {
    palette[14] = 0xFFFF55;
    palette[15] = 0xFFFFFF;
  }
};

TEST(Png, IndexedPixelsAreWrittenThroughThePaletteAndReadBack) {
  const Picture p;
  const std::string path = TempPath("fixture.png");
  std::string error;
  ASSERT_TRUE(platform::detail::WritePng(path, 3, 2, p.pixels, p.palette, &error)) << error;
  int w = 0, h = 0;
  std::vector<uint32_t> rgb;
  ASSERT_TRUE(platform::LoadPng(path, w, h, rgb, &error)) << error;
  EXPECT_EQ(w, 3);
  EXPECT_EQ(h, 2);
  const std::vector<uint32_t> expected = {0x000000, 0x0000AA, 0x00AA00,
                                          0xFFFFFF, 0xFFFF55, 0x0000AA};
  EXPECT_EQ(rgb, expected);
  std::filesystem::remove(path);
}

TEST(Png, AScaleMakesEveryPixelASquare) {
  const Picture p;
  const std::string path = TempPath("scaled.png");
  std::string error;
  ASSERT_TRUE(platform::detail::WritePng(path, 3, 2, p.pixels, p.palette, &error, nullptr, 3))
      << error;
  int w = 0, h = 0;
  std::vector<uint32_t> rgb;
  ASSERT_TRUE(platform::LoadPng(path, w, h, rgb, &error)) << error;
  // The size is asserted, not just expected, because the loop below uses it to index both the
  // loaded pixels and the six source pixels.
  ASSERT_EQ(w, 9);
  ASSERT_EQ(h, 6);
  // Dividing by the scale leads back to the source pixel: x 7, y 4 gives (4 / 3) * 3 + 7 / 3 = 5,
  // the last pixel.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      ASSERT_EQ(rgb[y * w + x], p.palette[p.pixels[(y / 3) * 3 + x / 3]]) << x << "," << y;
  std::filesystem::remove(path);
}

TEST(Png, ScreenshotNamesEndInPng) {
  for (const char* good : {"a.png", "A.PNG", "dir.d/x.Png", "../shots/zoomed.png"})
    EXPECT_EQ(platform::ScreenshotNameProblem(good), "") << good;
  for (const char* bad : {"a.svg", "a.png.pdf", "png", "a.pn", "", "S.PLT", "a.png/"})
    EXPECT_NE(platform::ScreenshotNameProblem(bad).find("--export"), std::string::npos) << bad;
}

TEST(Png, FailuresAreReportedNotHidden) {
  const uint8_t pixels[] = {0};
  const uint32_t palette[16] = {};
  std::string error;
  EXPECT_FALSE(platform::detail::WritePng("/nonexistent-dir/x.png", 1, 1, pixels, palette,
                                          &error));
  EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos);
  // This device opens normally but fails writes as if the disk were full, so it tests an error
  // after a successful open. Systems without it skip the step.
  if (access("/dev/full", W_OK) == 0) {
    error.clear();
    EXPECT_FALSE(platform::detail::WritePng("/dev/full", 1, 1, pixels, palette, &error));
    EXPECT_FALSE(error.empty());
  }

  const std::string notPng = TempPath("not.png");
  // The temporary stream is destroyed at the end of this statement, so the text is on file before
  // LoadPng opens it.
  std::ofstream(notPng) << "this is no picture";
  int w = 0, h = 0;
  std::vector<uint32_t> rgb;
  error.clear();
  EXPECT_FALSE(platform::LoadPng(notPng, w, h, rgb, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(platform::LoadPng(TempPath("missing.png"), w, h, rgb, &error));
  std::filesystem::remove(notPng);
}

}  // namespace

#include "headless_run.h"
#include "platform/dos.h"
#include "platform/graph.h"

namespace {

// The PNG holds exactly the screen the program drew, through its palette.
void ExpectScreenIn(const std::string& path) {
  int w = 0, h = 0;
  std::vector<uint32_t> rgb;
  std::string error;
  ASSERT_TRUE(platform::LoadPng(path, w, h, rgb, &error)) << error;
  const bgi::Screen& s = bgi::screen();
  ASSERT_EQ(w, s.width);
  ASSERT_EQ(h, s.height);
  // A pixel goes through two steps: its low four bits pick a palette entry, and that entry is an
  // EGA colour turned into RGB.
  for (int i = 0; i < w * h; ++i)
    ASSERT_EQ(rgb[i], bgi::egacolorrgb(s.palette[s.pixels[i] & 15])) << "pixel " << i;
}

TEST(Screenshot, ShotTokenSavesTheScreenWhenItsTurnComes) {
  const std::string path = TempPath("shot.png");
  std::filesystem::remove(path);
  testrun::StartHeadless("a shot:" + path + " b");
  ASSERT_TRUE(dos::KeyPressed());
  EXPECT_FALSE(std::filesystem::exists(path));  // the key before it is not taken yet
  EXPECT_EQ(dos::ReadKey(), 'a');
  // With 'a' taken, this poll reaches the shot token, saves the file and goes on to report the 'b'
  // behind it.
  ASSERT_TRUE(dos::KeyPressed());
  EXPECT_TRUE(std::filesystem::exists(path));
  ExpectScreenIn(path);
  std::filesystem::remove(path);
}

TEST(Screenshot, TheScaleOfTheRunAppliesToScreenshotsToo) {
  const std::string path = TempPath("scale2.png");
  platform::Options o;
  o.headless = true;
  o.scale = 2;
  o.keys = "shot:" + path;
  std::string error;
  ASSERT_TRUE(platform::Init(o, &error)) << error;
  int driver = bgi::DETECT, mode = 0;
  bgi::initgraph(&driver, &mode, "");
  bgi::setcolor(14);
  bgi::line(10, 20, 300, 20);
  dos::KeyPressed();  // the shot is taken at a polling point
  int w = 0, h = 0;
  std::vector<uint32_t> rgb;
  ASSERT_TRUE(platform::LoadPng(path, w, h, rgb, &error)) << error;
  ASSERT_EQ(w, 1280);
  ASSERT_EQ(h, 960);
  const bgi::Screen& s = bgi::screen();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      ASSERT_EQ(rgb[y * w + x], bgi::egacolorrgb(s.palette[s.pixels[(y / 2) * 640 + x / 2] & 15]))
          << x << "," << y;
  // The loop would also pass if nothing had been drawn, so this looks for the line itself: column
  // 21, row 40 at scale 2 is screen pixel 10,20, the line's first.
  EXPECT_EQ(rgb[40 * w + 21], bgi::egacolorrgb(s.palette[14]));
  bgi::closegraph();
  platform::Shutdown();
  std::filesystem::remove(path);
}

TEST(Screenshot, WrittenAtTheEndOfTheRunAndAFailureIsReported) {
  const std::string path = TempPath("end.png");
  platform::Options o;
  o.headless = true;
  o.screenshot = path;
  std::string error;
  ASSERT_TRUE(platform::Init(o, &error)) << error;
  EXPECT_EQ(platform::Shutdown(), 0);
  ExpectScreenIn(path);
  std::filesystem::remove(path);

  o.screenshot = "/nonexistent-dir/end.png";
  // Init succeeds even with this path, since the file is first written at Shutdown; that is why
  // stderr is captured from here on.
  ASSERT_TRUE(platform::Init(o, &error)) << error;
  testing::internal::CaptureStderr();
  EXPECT_EQ(platform::Shutdown(), dos::errPathNotFound);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("/nonexistent-dir/end.png"),
            std::string::npos);
}

}  // namespace
