// Where the picture sits in a window, and the parts of it a change
// touches. No state: the platform core and the window module both link it.
#include "platform/present.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace display {
namespace detail {

namespace {

// The first area pixel (of a box len long at 0) that shows screen pixel s.
int AreaStart(int64_t s, int64_t len, int64_t screen) { return int((s * len + screen - 1) / screen); }

}  // namespace

// Works on half-open edges, so a rectangle that merely touches the border gives the empty one.
// {-5, 10, 16, 16} on a 640 x 480 screen becomes {0, 10, 11, 16}.
Rect Clip(const Rect& r, int w, int h) {
  const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
  const int x1 = std::min(r.x + r.w, w), y1 = std::min(r.y + r.h, h);
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

Rect Union(const Rect& a, const Rect& b) {
  // An empty rectangle still has a position, which would stretch the result if it took part in the
  // minimum and maximum.
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

// Sharing an edge is not overlapping: {0, 0, 10, 10} and {10, 0, 5, 5} fail the test 10 < 10.
bool Overlap(const Rect& a, const Rect& b) {
  return !a.Empty() && !b.Empty() && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h &&
         b.y < a.y + a.h;
}

Rect CursorBox(const mousedrv::CursorState& cursor, int screenW, int screenH) {
  if (!cursor.installed || cursor.visibility < 0) return {};
  // The hot spot, not the corner, lies at the cursor position, so the box can start off the screen
  // and needs clipping.
  return Clip({cursor.x - cursor.hotX, cursor.y - cursor.hotY, 16, 16}, screenW, screenH);
}

Rect ChangedRect(const uint8_t* a, const uint8_t* b, int w, int h) {
  auto rowDiffers = [&](int y) { return std::memcmp(a + y * w, b + y * w, w) != 0; };
  int top = 0, bottom = h - 1;
  while (top < h && !rowDiffers(top)) ++top;
  // Beyond this point some row differs, which is what stops the upward search for bottom.
  if (top == h) return {};
  while (!rowDiffers(bottom)) --bottom;
  // Both start outside the row, and each row is searched only as far as it could widen the box.
  // Differences at (10, 3) and (4, 5) give {4, 3, 7, 3}.
  int left = w, right = -1;
  for (int y = top; y <= bottom; ++y) {
    const uint8_t* p = a + y * w;
    const uint8_t* q = b + y * w;
    int x = 0;
    while (x < left && p[x] == q[x]) ++x;
    left = std::min(left, x);
    x = w - 1;
    while (x > right && p[x] == q[x]) --x;
    right = std::max(right, x);
  }
  return {left, top, right - left + 1, bottom - top + 1};
}

Rect Letterbox(int areaW, int areaH) {
  Rect r;
  if (areaW <= 0 || areaH <= 0) return r;
  // A 1920 x 1080 area allows factors 3 and 2, so the picture is 1280 x 960 at (320, 60). Factor 0
  // means the area is too small for 1:1, and its tighter side then sets the size.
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
  // At least 1, so an empty box cannot cause a division by zero.
  const int64_t w = std::max(1, box.w), h = std::max(1, box.h);
  int64_t x = (int64_t(ax) - box.x) * screenW;
  int64_t y = (int64_t(ay) - box.y) * screenH;
  // Floor division, so the border left of the picture clamps to 0.
  x = x >= 0 ? x / w : -1;
  y = y >= 0 ? y / h : -1;
  sx = int(std::clamp<int64_t>(x, 0, screenW - 1));
  sy = int(std::clamp<int64_t>(y, 0, screenH - 1));
}

Rect ScreenToArea(const Rect& box, int screenW, int screenH, const Rect& r) {
  const Rect s = Clip(r, screenW, screenH);
  if (s.Empty() || box.Empty()) return {};
  // Each end is the start of the next screen pixel, rounded up, so adjoining rectangles meet
  // without gap or overlap. In a box 320 wide, pixel 1 of 640 starts and ends at 1 and is not
  // shown.
  const int x0 = AreaStart(s.x, box.w, screenW), x1 = AreaStart(s.x + s.w, box.w, screenW);
  const int y0 = AreaStart(s.y, box.h, screenH), y1 = AreaStart(s.y + s.h, box.h, screenH);
  // A picture smaller than the screen shows some pixels nowhere.
  if (x1 <= x0 || y1 <= y0) return {};
  return {box.x + x0, box.y + y0, x1 - x0, y1 - y0};
}

void ScaleInto(const uint32_t* picture, int screenW, int screenH, const Rect& r,
               const Rect& box, uint32_t* area, int areaPitch) {
  const Rect d = ScreenToArea(box, screenW, screenH, r);
  if (d.Empty()) return;
  // The source column of each target pixel is the same for every row, so it is worked out once,
  // with the division AreaToScreen uses.
  std::vector<int> column(std::size_t(d.w));
  for (int i = 0; i < d.w; ++i)
    column[i] = int(int64_t(d.x - box.x + i) * screenW / box.w);
  int shownRow = -1;
  const uint32_t* previous = nullptr;
  for (int y = d.y; y < d.y + d.h; ++y) {
    const int sy = int(int64_t(y - box.y) * screenH / box.h);
    uint32_t* dst = area + int64_t(y) * areaPitch + d.x;
    // When enlarging, successive area rows often show the same screen row; the finished one just
    // above is then copied instead of being sampled again.
    if (sy == shownRow) {
      std::memcpy(dst, previous, sizeof(uint32_t) * d.w);
    } else {
      const uint32_t* src = picture + int64_t(sy) * screenW;
      for (int i = 0; i < d.w; ++i) dst[i] = src[column[i]];
      shownRow = sy;
    }
    previous = dst;
  }
}

}  // namespace detail
}  // namespace display
