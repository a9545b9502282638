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
  static const testtmp::TempDir dir;
  return dir / name;
}

TEST(Png, IndexedPixelsAreWrittenThroughThePaletteAndReadBack) {
  // A 3 x 2 picture using four palette entries.
  const uint8_t pixels[] = {0, 1, 2, 15, 14, 1};
  uint32_t palette[16] = {};
  palette[0] = 0x000000;
  palette[1] = 0x0000AA;
  palette[2] = 0x00AA00;
  palette[14] = 0xFFFF55;
  palette[15] = 0xFFFFFF;
  const std::string path = TempPath("fixture.png");
  std::string error;
  ASSERT_TRUE(platform::detail::WritePng(path, 3, 2, pixels, palette, &error)) << error;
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

TEST(Png, FailuresAreReportedNotHidden) {
  const uint8_t pixels[] = {0};
  const uint32_t palette[16] = {};
  std::string error;
  EXPECT_FALSE(platform::detail::WritePng("/nonexistent-dir/x.png", 1, 1, pixels, palette,
                                          &error));
  EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos);
  if (access("/dev/full", W_OK) == 0) {
    error.clear();
    EXPECT_FALSE(platform::detail::WritePng("/dev/full", 1, 1, pixels, palette, &error));
    EXPECT_FALSE(error.empty());
  }

  const std::string notPng = TempPath("not.png");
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
  ASSERT_TRUE(dos::KeyPressed());
  EXPECT_TRUE(std::filesystem::exists(path));
  ExpectScreenIn(path);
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
  ASSERT_TRUE(platform::Init(o, &error)) << error;
  testing::internal::CaptureStderr();
  EXPECT_EQ(platform::Shutdown(), dos::errPathNotFound);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("/nonexistent-dir/end.png"),
            std::string::npos);
}

}  // namespace
