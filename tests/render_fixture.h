// Runs record handlers on a few words of plot: a headless screen, a small
// viewport, a transform set by hand, and the words as the plot stream.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

#include "../tests/plot_builder.h"
#include "input/plot_reader.h"
#include "input/run_reset.h"
#include "input/view_state.h"
#include "platform/graph.h"
#include "platform/platform.h"
#include "render/record_handlers.h"
#include "render/stroke_font.h"
#include "temp_dir.h"

namespace renderfix {

// The viewport, absolute screen pixels.
inline constexpr int kLeft = 100, kTop = 60, kRight = 499, kBottom = 359;

struct Box {
  int left = 1 << 30, top = 1 << 30, right = -(1 << 30), bottom = -(1 << 30);
  int count = 0;
  bool operator==(const Box&) const = default;
};

// A plot file in a folder of the test program's own, removed when it ends.
inline std::string ScratchPath(const std::string& name) {
  static const testtmp::TempDir dir;
  return dir / (name + ".PLT");
}

// Drawing y of viewport row py with the default transform of Begin.
constexpr int Y(int py) { return 300 - py; }

// Opens a headless screen (640 x 350 with ega) with the viewport above and
// the transform X = (x - originX) * k, Y = (originY - y) * k; the records
// become the plot stream. Drawing colour 15.
inline void Begin(const plotbuild::Plot& records, double k = 1.0,
                  double originX = 0, double originY = 300, bool ega = false) {
  platform::Options options;
  options.headless = true;
  options.ega = ega;
  std::string error;
  pv::ResetRun(options, &error);
  int driver = bgi::DETECT, mode = 0;
  bgi::initgraph(&driver, &mode, "");
  bgi::setviewport(kLeft, kTop, kRight, kBottom, true);
  bgi::setcolor(15);
  bgi::setfillstyle(bgi::SOLID_FILL, 15);
  bgi::setlinestyle(bgi::SOLID_LINE, 0, bgi::NORM_WIDTH);

  int xasp = 0, yasp = 0;
  bgi::getaspectratio(&xasp, &yasp);
  pv::view.aspectX = static_cast<uint16_t>(xasp);
  pv::view.aspectY = static_cast<uint16_t>(yasp);
  pv::xform = {k, k, k, originX, originY};

  // One scratch file per test process.
  static const std::string path = ScratchPath("records");
  records.Save(path);
  pv::reader.stream.Assign(path, 20002);
  pv::reader.stream.Reset();
  pv::reader.bytesLeft = static_cast<int32_t>(records.bytes.size() & ~std::size_t{1});
}

// What the main program sets before its first drawing pass, once the
// DrawingArea is fixed: the aspect ratio, the file at path as the plot
// stream, the fitted view.
inline void ReadyFirstPass(const std::string& path, std::size_t bytes) {
  int xasp = 0, yasp = 0;
  bgi::getaspectratio(&xasp, &yasp);
  pv::view.aspectX = static_cast<uint16_t>(xasp);
  pv::view.aspectY = static_cast<uint16_t>(yasp);
  pv::startup.fileBytes = static_cast<int32_t>(bytes & ~std::size_t{1});
  pv::reader.stream.Assign(path, 20002);
  pv::view.firstPass = true;
  pv::view.listingOn = false;
  pv::view.keepView = false;
  pv::view.recomputeScale = true;
  pv::view.zoom = 1.0;
}

// The program's state as the main program leaves it before its first
// drawing pass (VGA screen, the usual DrawingArea), with the file at path as
// the plot stream.
inline void PrepareDrawPass(const std::string& path, std::size_t bytes) {
  platform::Options options;
  options.headless = true;
  std::string error;
  pv::ResetRun(options, &error);
  int driver = bgi::DETECT, mode = 0;
  bgi::initgraph(&driver, &mode, "");
  pv::view.areaLeft = 5;
  pv::view.areaTop = 43;
  pv::view.areaRight = 614;
  pv::view.areaBottom = 455;
  bgi::setviewport(5, 43, 614, 455, true);
  ReadyFirstPass(path, bytes);
}

// Reads records as the record loop does, until the budget is used up.
inline void DrawAll() {
  do {
    switch (pv::ReadWord()) {
      case pv::RecColor: pv::drawColor(); break;
      case pv::RecPolygon: pv::drawPolygon(); break;
      case pv::RecSegment: pv::drawSegment(); break;
      case pv::RecRect: pv::drawRect(); break;
      case pv::RecFilledRect: pv::drawFilledRect(); break;
      case pv::RecCircle: pv::drawCircle(); break;
      case pv::RecArc: pv::drawArc(); break;
      case pv::RecText: pv::drawText(); break;
      case pv::RecMask: pv::drawMask(); break;
      default: break;
    }
  } while (pv::reader.bytesLeft > 0);
}

// Colour of a viewport pixel; -1 outside the screen.
inline int At(int x, int y) {
  const bgi::Screen& s = bgi::screen();
  const int sx = kLeft + x, sy = kTop + y;
  if (sx < 0 || sy < 0 || sx >= s.width || sy >= s.height) return -1;
  return s.pixels[sy * s.width + sx];
}

// Bounds (viewport pixels) and number of the screen's pixels not black.
inline Box Lit() {
  const bgi::Screen& s = bgi::screen();
  Box b;
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      if (s.pixels[y * s.width + x] != 0) {
        const int vx = x - kLeft, vy = y - kTop;
        b.left = std::min(b.left, vx);
        b.right = std::max(b.right, vx);
        b.top = std::min(b.top, vy);
        b.bottom = std::max(b.bottom, vy);
        ++b.count;
      }
  return b;
}

// Every lit pixel lies inside the viewport.
inline bool AllInsideViewport() {
  const Box b = Lit();
  return b.count == 0 || (b.left >= 0 && b.top >= 0 && b.right <= kRight - kLeft &&
                          b.bottom <= kBottom - kTop);
}

}  // namespace renderfix
