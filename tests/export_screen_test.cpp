// The PNG export at the screen's fit scale against the screen's drawing
// area after the viewer's first pass: the same shapes in the same colours,
// but for anti-aliasing and the screen's whole pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "export_support.h"
#include "platform/graph.h"
#include "plot_builder.h"

namespace {

using exporttest::Channel;
using exporttest::Image;

// The main frame's DrawingArea on the 640 x 480 screen.
constexpr int kAreaLeft = 5, kAreaTop = 43, kAreaWidth = 609, kAreaHeight = 412;

struct Screen {
  std::vector<int> index;  // palette index of each pixel of the area
  uint32_t rgb[16];
  int At(int x, int y) const { return index[static_cast<std::size_t>(y) * kAreaWidth + x]; }
};

Screen DrawingArea() {
  const bgi::Screen& s = bgi::screen();
  Screen out;
  for (int i = 0; i < 16; ++i) out.rgb[i] = bgi::egacolorrgb(s.palette[i]);
  for (int y = 0; y < kAreaHeight; ++y)
    for (int x = 0; x < kAreaWidth; ++x)
      out.index.push_back(s.pixels[(kAreaTop + y) * s.width + kAreaLeft + x]);
  return out;
}

// How the export's pixel would be ink of colour c on the black page: the
// share of the pixel covered, and how far off the pixel's colour then is.
struct Fit {
  double alpha = 0;
  double off = 1e9;
};

Fit InkFit(uint32_t pixel, uint32_t c) {
  double cc = 0, pc = 0;
  for (int k = 0; k < 3; ++k) {
    cc += double(Channel(c, 8 * k)) * Channel(c, 8 * k);
    pc += double(Channel(pixel, 8 * k)) * Channel(c, 8 * k);
  }
  if (cc == 0) return {};
  Fit f;
  f.alpha = std::min(1.0, pc / cc);
  f.off = 0;
  for (int k = 0; k < 3; ++k)
    f.off = std::max(f.off, std::fabs(Channel(pixel, 8 * k) - f.alpha * Channel(c, 8 * k)));
  return f;
}

bool InkOf(uint32_t pixel, uint32_t c, double least) {
  const Fit f = InkFit(pixel, c);
  return f.alpha >= least && f.off <= 40;
}

// The colour the pixel is solid ink of, or 0 when it is not solid or could
// be partial ink of more than one colour.
int SolidColour(uint32_t pixel, const uint32_t rgb[16]) {
  int solid = 0, candidates = 0;
  for (int c = 1; c < 16; ++c) {
    const Fit f = InkFit(pixel, rgb[c]);
    if (f.off > 24 || f.alpha < 0.3) continue;
    ++candidates;
    if (f.alpha >= 0.85) solid = c;
  }
  return candidates == 1 ? solid : 0;
}

struct Comparison {
  double screenMissing = 0;  // lit screen pixels with no such ink near them
  double exportMissing = 0;  // solid ink with no such screen pixel near it
};

// Screen viewport pixel (x, y) is export pixel (x + dx, y + dy); pixels
// within `frame` of the plot window's border are left out (the viewer
// draws its frame there).
Comparison Compare(const Screen& screen, const Image& png, int dx, int dy, int plotW, int plotH) {
  constexpr int kReach = 2, kFrame = 4;
  auto inside = [&](int x, int y) {
    return x >= kFrame && y >= kFrame && x < plotW - kFrame && y < plotH - kFrame;
  };
  int lit = 0, litMissing = 0, solid = 0, solidMissing = 0;
  for (int y = 0; y < kAreaHeight; ++y)
    for (int x = 0; x < kAreaWidth; ++x) {
      if (!inside(x, y)) continue;
      const int s = screen.At(x, y);
      if (s != 0) {
        ++lit;
        bool found = false;
        for (int v = y - kReach; v <= y + kReach && !found; ++v)
          for (int u = x - kReach; u <= x + kReach && !found; ++u) {
            const int px = u + dx, py = v + dy;
            if (px < 0 || py < 0 || px >= png.width || py >= png.height) continue;
            found = InkOf(png.At(px, py), screen.rgb[s], 0.3);
          }
        litMissing += !found;
      }
      const int px = x + dx, py = y + dy;
      if (px < 0 || py < 0 || px >= png.width || py >= png.height) continue;
      const uint32_t p = png.At(px, py);
      if (exporttest::Brightness(p) < 80) continue;
      const int colour = SolidColour(p, screen.rgb);
      if (colour == 0) continue;  // an edge, or colours mixed by anti-aliasing
      ++solid;
      bool found = false;
      for (int v = y - kReach; v <= y + kReach && !found; ++v)
        for (int u = x - kReach; u <= x + kReach && !found; ++u) {
          if (u < 0 || v < 0 || u >= kAreaWidth || v >= kAreaHeight) continue;
          found = screen.At(u, v) == colour;
        }
      solidMissing += !found;
    }
  EXPECT_GT(lit, 500);
  EXPECT_GT(solid, 500);
  return {lit ? double(litMissing) / lit : 1, solid ? double(solidMissing) / solid : 1};
}

struct ScreenCase {
  const char* name;
  std::string plot;  // a shipped sample, or empty for the generated one
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class ExportAgainstScreen : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(ExportAgainstScreen, SameShapesInTheSameColours) {
  exporttest::ScratchDir dir;
  std::string plot = GetParam().plot;
  if (plot.empty()) {
    // Every record type, in several colours, in a window of the area's
    // proportions.
    plotbuild::Plot p;
    p.Header(0, 0, 6090, 4120);
    p.Color(2).Segment(200, 200, 5800, 900, 40).Segment(300, 3900, 300, 1200, 25);
    p.Color(11).Rect(800, 1200, 2800, 2400, 30).FilledRect(3200, 1200, 4200, 2000);
    p.Color(1).Polygon({{{4400, 1200}, {5900, 1200}, {5900, 3800}, {4400, 3800}},
                        {{4700, 1500}, {5500, 1500}, {5100, 2500}}});
    p.Color(3).Circle(1500, 3200, 500, 60).Arc(3000, 3200, 3600, 3200, 3000, 3800, 40);
    p.Color(15).Mask(2200, 600).Text(700, 2700, "PLT 1.2", 220, 0, 34);
    p.Text(3500, 2900, "XY", 180, 1, 34);
    plot = dir / "GEN.PLT";
    ASSERT_TRUE(p.Save(plot));
  }
  ASSERT_EQ(exporttest::Pltview({"--headless", plot}), 0);
  const Screen screen = DrawingArea();

  // The header's window, fitted into the area as the first pass fits it.
  const std::string bytes = exporttest::Slurp(plot);
  auto word = [&](int i) {
    return static_cast<int16_t>(uint8_t(bytes[2 * i]) | (uint8_t(bytes[2 * i + 1]) << 8));
  };
  const double w = word(4) - word(2), h = word(5) - word(3);
  const double k = std::min(kAreaWidth / w, kAreaHeight / h);
  ASSERT_EQ(exporttest::Pltview({"--export", dir / "fit.png", "--size", "609x412", plot}), 0);
  const Image png = exporttest::LoadImage(dir / "fit.png");
  // The export centres the window where the screen puts it top left.
  const int dx = static_cast<int>(std::lround((kAreaWidth - w * k) / 2));
  const int dy = static_cast<int>(std::lround((kAreaHeight - h * k) / 2));
  const Comparison c =
      Compare(screen, png, dx, dy, static_cast<int>(w * k), static_cast<int>(h * k));
  EXPECT_LE(c.screenMissing, 0.01);
  EXPECT_LE(c.exportMissing, 0.01);
}

INSTANTIATE_TEST_SUITE_P(
    Export, ExportAgainstScreen,
    ::testing::Values(ScreenCase{"demo", std::string(PLTVIEW_SOURCE_DIR) + "/samples/DEMO.PLT"},
                      ScreenCase{"glyphs", std::string(PLTVIEW_SOURCE_DIR) + "/samples/GLYPHS.PLT"},
                      ScreenCase{"every_record", ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
