// The picture a window shows: the screen through its palette, the mouse
// cursor laid over it.
#include "platform/present.h"

#include <algorithm>

#include "platform/graph.h"

namespace display {
namespace detail {

void ComposeRect(const bgi::Screen& screen, const mousedrv::CursorState& cursor, Rect r,
                 uint32_t* out) {
  r = Clip(r, screen.width, screen.height);
  if (r.Empty()) return;
  uint32_t rgb[16];
  for (int i = 0; i < 16; ++i) rgb[i] = bgi::egacolorrgb(screen.palette[i]);
  for (int y = r.y; y < r.y + r.h; ++y) {
    const uint8_t* src = screen.pixels + y * screen.width;
    uint32_t* dst = out + y * screen.width;
    for (int x = r.x; x < r.x + r.w; ++x) dst[x] = rgb[src[x] & 15];
  }
  const Rect box = Clip(CursorBox(cursor, screen.width, screen.height), r.x + r.w, r.y + r.h);
  // The driver's rule: AND the screen mask into the pixel, then XOR the
  // cursor mask, both on palette indices.
  for (int y = std::max(box.y, r.y); y < box.y + box.h; ++y) {
    const int row = y - (cursor.y - cursor.hotY);
    for (int x = std::max(box.x, r.x); x < box.x + box.w; ++x) {
      const uint16_t bit = uint16_t(0x8000u >> (x - (cursor.x - cursor.hotX)));
      int index = screen.pixels[y * screen.width + x] & 15;
      if (!(cursor.masks[row] & bit)) index = 0;
      if (cursor.masks[16 + row] & bit) index ^= 15;
      out[y * screen.width + x] = rgb[index];
    }
  }
}

void ComposeFrame(const bgi::Screen& screen, const mousedrv::CursorState& cursor,
                  uint32_t* out) {
  ComposeRect(screen, cursor, {0, 0, screen.width, screen.height}, out);
}

}  // namespace detail
}  // namespace display
