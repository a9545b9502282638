#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/platform_internal.h"

namespace {

std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          ("pltview_png_" + std::to_string(getpid()) + "_" + name))
      .string();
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
