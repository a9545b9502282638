// The picture a window shows and where it sits in the window.
#include "platform/present.h"

#include <algorithm>

#include "platform/graph.h"

namespace display {
namespace detail {

void ComposeFrame(const bgi::Screen& screen, const mousedrv::CursorState& cursor,
                  uint32_t* out) {
  uint32_t rgb[16];
  for (int i = 0; i < 16; ++i) rgb[i] = bgi::egacolorrgb(screen.palette[i]);
  const int n = screen.width * screen.height;
  for (int i = 0; i < n; ++i) out[i] = rgb[screen.pixels[i] & 15];
  if (!cursor.installed || cursor.visibility < 0) return;
  // The driver's rule: AND the screen mask into the pixel, then XOR the
  // cursor mask, both on palette indices.
  for (int r = 0; r < 16; ++r) {
    const int y = cursor.y - cursor.hotY + r;
    if (y < 0 || y >= screen.height) continue;
    for (int c = 0; c < 16; ++c) {
      const int x = cursor.x - cursor.hotX + c;
      if (x < 0 || x >= screen.width) continue;
      const uint16_t bit = uint16_t(0x8000u >> c);
      int index = screen.pixels[y * screen.width + x] & 15;
      if (!(cursor.masks[r] & bit)) index = 0;
      if (cursor.masks[16 + r] & bit) index ^= 15;
      out[y * screen.width + x] = rgb[index];
    }
  }
}

Rect Letterbox(int areaW, int areaH) {
  Rect r;
  if (areaW <= 0 || areaH <= 0) return r;
  const int whole = std::min(areaW / 640, areaH / 480);
  if (whole >= 1) {
    r.w = 640 * whole;
    r.h = 480 * whole;
  } else if (areaW * 3 <= areaH * 4) {
    r.w = areaW;
    r.h = std::max(1, areaW * 3 / 4);
  } else {
    r.h = areaH;
    r.w = std::max(1, areaH * 4 / 3);
  }
  r.x = (areaW - r.w) / 2;
  r.y = (areaH - r.h) / 2;
  return r;
}

void AreaToScreen(const Rect& box, int screenW, int screenH, int ax, int ay, int& sx,
                  int& sy) {
  const int64_t w = std::max(1, box.w), h = std::max(1, box.h);
  int64_t x = (int64_t(ax) - box.x) * screenW;
  int64_t y = (int64_t(ay) - box.y) * screenH;
  // Floor division, so the border left of the picture clamps to 0.
  x = x >= 0 ? x / w : -1;
  y = y >= 0 ? y / h : -1;
  sx = int(std::clamp<int64_t>(x, 0, screenW - 1));
  sy = int(std::clamp<int64_t>(y, 0, screenH - 1));
}

}  // namespace detail
}  // namespace display
