// What every window backend does to show the framebuffer: the picture
// through the palette with the mouse cursor laid over it, the letterbox
// that places the 4:3 picture in a window of any size, and the parts of
// the window a change of the screen or of the cursor touches. The
// composition reads the palette's colours and lives in the platform core
// (a window module asks for it through its WindowHost); the geometry has
// no state and is linked by both (present_area.cpp).
#pragma once

#include <cstdint>

#include "platform/mouse.h"

namespace bgi {
struct Screen;
}

namespace display::detail {

// When a window shows the screen again: a change of the screen or of the
// cursor, or a window that needs a whole frame, is shown at the next poll,
// then at most once a frame (about 60 a second) unless the poll forces it.
struct FramePacing {
  static constexpr uint64_t kFrameMicros = 16667;
  bool whole = true;  // the window needs a whole frame (new, resized, exposed)
  bool presentedOnce = false;
  uint64_t shownScreen = 0, shownCursor = 0;  // the versions shown
  uint64_t lastPresent = 0;

  bool Changed(uint64_t screen, uint64_t cursor) const {
    return whole || !presentedOnce || screen != shownScreen || cursor != shownCursor;
  }
  bool Due(uint64_t now, bool force) const {
    return force || !presentedOnce || now - lastPresent >= kFrameMicros;
  }
  void Shown(uint64_t screen, uint64_t cursor, uint64_t now) {
    whole = false;
    presentedOnce = true;
    shownScreen = screen;
    shownCursor = cursor;
    lastPresent = now;
  }
};

// The picture a window shows: the screen through its palette, with the
// mouse cursor laid over it when it is visible. out holds width x height
// pixels 0xRRGGBB.
void ComposeFrame(const bgi::Screen& screen, const mousedrv::CursorState& cursor,
                  uint32_t* out);

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool Empty() const { return w <= 0 || h <= 0; }
};
// The part of r inside a w x h screen.
Rect Clip(const Rect& r, int w, int h);
// The smallest rectangle holding both (an empty one adds nothing).
Rect Union(const Rect& a, const Rect& b);
bool Overlap(const Rect& a, const Rect& b);

// ComposeFrame for the pixels of r only: the rest of out stays as it was.
void ComposeRect(const bgi::Screen& screen, const mousedrv::CursorState& cursor, Rect r,
                 uint32_t* out);
// The screen pixels the cursor covers; empty when it is not shown.
Rect CursorBox(const mousedrv::CursorState& cursor, int screenW, int screenH);
// The bounding box of the pixels that differ between two w x h screens.
Rect ChangedRect(const uint8_t* a, const uint8_t* b, int w, int h);

// Where the 4:3 picture sits in an area of the given size: the largest whole
// multiple of 640 x 480 that fits, or smaller than 1:1 when the area is.
Rect Letterbox(int areaW, int areaH);
// A point of the area to a pixel of the emulated screen, clamped to it.
void AreaToScreen(const Rect& box, int screenW, int screenH, int ax, int ay, int& sx,
                  int& sy);
// The area pixels that show the screen rectangle r: exactly those that
// AreaToScreen maps into it.
Rect ScreenToArea(const Rect& box, int screenW, int screenH, const Rect& r);
// Scales the screen rectangle r of picture (screenW x screenH, 0xRRGGBB) into
// the area's pixels (32-bit, pitch in pixels) by nearest neighbour, writing
// just ScreenToArea(box, ..., r).
void ScaleInto(const uint32_t* picture, int screenW, int screenH, const Rect& r,
               const Rect& box, uint32_t* area, int areaPitch);

}  // namespace display::detail
