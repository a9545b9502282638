// What every window backend does to show the framebuffer: the picture
// through the palette with the mouse cursor laid over it, and the
// letterbox that places the 4:3 picture in a window of any size.
#pragma once

#include <cstdint>

#include "platform/mouse.h"

namespace bgi {
struct Screen;
}

namespace display::detail {

// The picture a window shows: the screen through its palette, with the
// mouse cursor laid over it when it is visible. out holds width x height
// pixels 0xRRGGBB.
void ComposeFrame(const bgi::Screen& screen, const mousedrv::CursorState& cursor,
                  uint32_t* out);

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};
// Where the 4:3 picture sits in an area of the given size: the largest whole
// multiple of 640 x 480 that fits, or smaller than 1:1 when the area is.
Rect Letterbox(int areaW, int areaH);
// A point of the area to a pixel of the emulated screen, clamped to it.
void AreaToScreen(const Rect& box, int screenW, int screenH, int ax, int ay, int& sx,
                  int& sy);

}  // namespace display::detail
