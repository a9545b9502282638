// Helpers of the export tests: exports run as the command line runs them, the readers of the formats, and pictures
// compared pixel by pixel with room for anti-aliasing.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/run_program.h"
#include "platform/platform.h"
#include "program_run.h"
#include "temp_dir.h"

namespace exporttest {

using ScratchDir = testtmp::TempDir;

// pltview with these arguments, in this process; the exit code.
inline int Pltview(std::vector<std::string> args) {
  args.insert(args.begin(), "pltview");
  return pv::RunProgram(args);
}

using programrun::Quote;
using programrun::Slurp;

// A shell command, quietly; its exit code.
inline int Shell(const std::string& command) {
  const int status = std::system(("timeout 120 " + command + " >/dev/null 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

struct Image {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;  // 0xRRGGBB, row by row
  uint32_t At(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
};

inline Image LoadImage(const std::string& path) {
  Image im;
  std::string error;
  EXPECT_TRUE(platform::LoadPng(path, im.width, im.height, im.rgb, &error)) << error;
  return im;
}

inline int Channel(uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

inline int Brightness(uint32_t c) {
  return std::max({Channel(c, 0), Channel(c, 8), Channel(c, 16)});
}

// The share of pixels of a that lie outside the colours of b's pixels within
// `reach` pixels (channel by channel, give or take tolerance), taken both
// ways. Anti-aliased edges agree however the two spread their coverage over
// a pixel or two; shapes that are missing, moved or of another colour do
// not.
inline double Disagreement(const Image& a, const Image& b, int tolerance, int reach = 1) {
  if (a.width != b.width || a.height != b.height) return 1;
  auto outside = [&](const Image& from, const Image& in) {
    std::size_t bad = 0;
    for (int y = 0; y < from.height; ++y)
      for (int x = 0; x < from.width; ++x) {
        int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
        for (int v = std::max(0, y - reach); v <= std::min(in.height - 1, y + reach); ++v)
          for (int u = std::max(0, x - reach); u <= std::min(in.width - 1, x + reach); ++u)
            for (int k = 0; k < 3; ++k) {
              const int c = Channel(in.At(u, v), 8 * k);
              lo[k] = std::min(lo[k], c);
              hi[k] = std::max(hi[k], c);
            }
        const uint32_t c = from.At(x, y);
        bool fits = true;
        for (int k = 0; k < 3; ++k) {
          const int v = Channel(c, 8 * k);
          fits = fits && v >= lo[k] - tolerance && v <= hi[k] + tolerance;
        }
        bad += !fits;
      }
    return bad;
  };
  const double pixels = static_cast<double>(a.width) * a.height;
  return std::max(outside(a, b), outside(b, a)) / pixels;
}

// Every pixel at least as bright as threshold becomes white, the rest
// black: what is drawn, whatever its colour.
inline Image Coverage(const Image& im, int threshold) {
  Image out = im;
  for (uint32_t& c : out.rgb) c = Brightness(c) >= threshold ? 0xFFFFFF : 0;
  return out;
}

inline int LitPixels(const Image& im) {
  return static_cast<int>(std::count_if(im.rgb.begin(), im.rgb.end(),
                                        [](uint32_t c) { return Brightness(c) >= 64; }));
}

}  // namespace exporttest
