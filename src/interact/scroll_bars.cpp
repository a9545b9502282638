/*
 * Lays out the scroll bars along the drawing area, draws their thumbs and reacts to a mouse press
 * on a control. PollPointer fills a PollState and passes it to HitControl for one control after
 * another; a hit holds a button down or drags a thumb until the left button is released. A drag
 * stores the new position in view.hScroll or view.vScroll, and its thumb edge goes back into the
 * PollState for the tests that follow.
 */
#include "interact/scroll_bars.h"

#include <cmath>

#include "input/view_state.h"
#include "input/view_transform.h"
#include "interact/pointer_poll.h"
#include "platform/dos.h"
#include "platform/graph.h"
#include "screen/palette.h"

namespace pv {

// Scales 20 by the aspect ratio, so an aspectX half of aspectY gives about 10. With aspectY zero
// the division is skipped and the control is square.
int ControlHeight() {
  int ax = 0, ay = 0;
  bgi::getaspectratio(&ax, &ay);
  view.aspectX = static_cast<uint16_t>(ax);
  view.aspectY = static_cast<uint16_t>(ay);
  if (view.aspectY == 0) return kControlSize;
  return TruncPixel(20.0 / view.aspectY * view.aspectX);
}

namespace {

// Travel of the thumb's edge: the area less two end buttons and the thumb itself.
int TrackH(int w) { return view.areaRight - view.areaLeft - 3 * w; }
int TrackV(int h) { return view.areaBottom - view.areaTop - 3 * h; }

// The two-pixel shadow inside the lower and right edges of a control.
void ShadowLines(int x, int y, int w, int h, int colour) {
  bgi::setcolor(colour);
  bgi::line(x + 2, y + h - 2, x + w - 2, y + h - 2);
  bgi::line(x + w - 2, y + h - 2, x + w - 2, y + 2);
  bgi::line(x + 4, y + h - 3, x + w - 3, y + h - 3);
  bgi::line(x + w - 3, y + h - 3, x + w - 3, y + 4);
}

void DrawThumbFace(int x, int y, int w, int h) {
  bgi::setfillstyle(bgi::SOLID_FILL, kFace);
  bgi::bar(x, y, x + w, y + h);
  bgi::setcolor(kInk);
  bgi::rectangle(x, y, x + w, y + h);
  ShadowLines(x, y, w, h, kShadow);
}

// The pictures a pressed button puts back on release. Without heap for
// them the button shows no pressed face.
struct SavedImage {
  // Non-null only between a successful Take and Release. There is no destructor, so whoever takes
  // an image must release it; Release after a failed Take frees nothing.
  void* data = nullptr;
  uint32_t size = 0;
  bool Take(int l, int t, int r, int b) {
    size = bgi::imagesize(l, t, r, b);
    if (size == 0 || dos::MaxAvail() < static_cast<int32_t>(size)) return false;
    data = dos::GetMem(size);
    bgi::getimage(l, t, r, b, data);
    return true;
  }
  void Release() {
    if (data) dos::FreeMem(data, size);
    data = nullptr;
  }
};

}  // namespace

void ReadUntilReleased(PollState& poll) {
  if (poll.leftReleased) return;
  *poll.mouse = ReadMouse();
  if (!poll.mouse->left) poll.leftReleased = true;
}

// With an area from 0 to 639 the track is 579, so position 0 gives 20 and position 1 gives 599,
// where the thumb's right edge meets the button at 619.
int HThumbX(double position) {
  return TruncPixel(position * TrackH(kControlSize)) + view.areaLeft + kControlSize;
}

int VThumbY(double position) {
  const int h = ControlHeight();
  return TruncPixel(position * TrackV(h)) + view.areaTop + h;
}

void DrawHThumb(double position) {
  if (view.mousePresent) HideMouse();
  const int w = kControlSize, h = ControlHeight();
  bgi::setwritemode(bgi::COPY_PUT);
  bgi::setfillstyle(bgi::SOLID_FILL, kShadow);
  bgi::bar(view.areaLeft + w + 1, view.areaBottom + 2, view.areaRight - w,
           view.areaBottom + h);
  DrawThumbFace(HThumbX(position), view.areaBottom + 1, w, h);
  if (view.mousePresent) ShowMouse();
}

void DrawVThumb(double position) {
  if (view.mousePresent) HideMouse();
  const int w = kControlSize, h = ControlHeight();
  bgi::setwritemode(bgi::COPY_PUT);
  bgi::setfillstyle(bgi::SOLID_FILL, kShadow);
  bgi::bar(view.areaRight + 2, view.areaTop + h + 1, view.areaRight + w,
           view.areaBottom - h);
  DrawThumbFace(view.areaRight + 1, VThumbY(position), w, h);
  if (view.mousePresent) ShowMouse();
}

int DragHThumb(PollState& poll) {
  MouseState& m = *poll.mouse;
  const int w = poll.w, h = poll.h;
  int x = poll.hThumbX;
  // The pointer is warped to the thumb's left edge, so its x then stands for the thumb's x with no
  // grab offset to carry.
  MoveMouse(x, view.cursorY);
  m.x = static_cast<int16_t>(x);
  m.y = view.cursorY;
  // At least one pass: a press already released still leaves the thumb
  // where it stands, as a read right after the warp would.
  do {
    ReadUntilReleased(poll);
    // In a do-while, continue goes to the loop condition, so a still mouse does not hide the
    // release.
    if (m.x == view.lastMouseX) continue;
    bgi::setfillstyle(bgi::SOLID_FILL, kShadow);
    bgi::bar(view.cursorX, view.areaBottom + 2, view.cursorX + w, view.areaBottom + h);
    int cx = m.x;
    // For an area from 0 to 639 the edge is held within 21 to 599, which the division after the
    // loop turns into 1/579 and 1.
    const int maxX = view.areaRight - 2 * w, minX = view.areaLeft + w + 1;
    if (cx > maxX || cx < minX) {
      cx = cx > maxX ? maxX : minX;
      MoveMouse(cx, view.cursorY);
    }
    view.cursorX = static_cast<int16_t>(cx);
    bgi::setfillstyle(bgi::SOLID_FILL, kFace);
    bgi::bar(cx, view.areaBottom + 2, cx + w, view.areaBottom + h);
    view.lastMouseX = view.cursorX;
  } while (!poll.leftReleased);
  x = view.lastMouseX;
  if (poll.trackH != 0) view.hScroll = static_cast<double>(x - w - view.areaLeft) / poll.trackH;
  bgi::setcolor(kInk);
  return x;
}

int DragVThumb(PollState& poll) {
  MouseState& m = *poll.mouse;
  const int w = poll.w, h = poll.h;
  int y = poll.vThumbY;
  MoveMouse(view.cursorX, y);
  m.x = view.cursorX;
  m.y = static_cast<int16_t>(y);
  do {
    ReadUntilReleased(poll);
    if (m.y == view.lastMouseY) continue;
    bgi::setfillstyle(bgi::SOLID_FILL, kShadow);
    bgi::bar(view.areaRight + 2, view.cursorY, view.areaRight + w, view.cursorY + h);
    int cy = m.y;
    const int maxY = view.areaBottom - 2 * h, minY = view.areaTop + h + 1;
    if (cy > maxY || cy < minY) {
      cy = cy > maxY ? maxY : minY;
      MoveMouse(view.cursorX, cy);
    }
    view.cursorY = static_cast<int16_t>(cy);
    bgi::setfillstyle(bgi::SOLID_FILL, kFace);
    bgi::bar(view.areaRight + 2, cy, view.areaRight + w, cy + h);
    view.lastMouseY = view.cursorY;
  } while (!poll.leftReleased);
  y = view.lastMouseY;
  // Inverse of VThumbY, with 0 at the top. A track of zero length keeps the old position.
  if (poll.trackV != 0) view.vScroll = static_cast<double>(y - h - view.areaTop) / poll.trackV;
  bgi::setcolor(kInk);
  return y;
}

bool HitControl(PollState& poll, int x, int y, ControlKind kind) {
  MouseState& m = *poll.mouse;
  const int w = poll.w, h = poll.h;
  if (!(x <= m.x && m.x <= x + w && y <= m.y && m.y <= y + h)) return false;
  // Mended: pressed and normal looks are drawn over, never XORed, whatever the caller
  // left (the rubber band polls in XOR mode).
  bgi::setwritemode(bgi::COPY_PUT);
  bgi::setcolor(kFace);
  HideMouse();
  ShadowLines(x, y, w, h, kFace);
  if (kind != ControlKind::Button && !m.left) {
    // Mended: a thumb is dragged with the left button only; a right or
    // middle click moved the pointer to the thumb's edge and recomputed the
    // scroll position from it.
    ShadowLines(x, y, w, h, kShadow);
  } else if (kind == ControlKind::HThumb) {
    poll.hThumbX = DragHThumb(poll);
  } else if (kind == ControlKind::VThumb) {
    poll.vThumbY = DragVThumb(poll);
  } else {
    SavedImage control, face;
    if (control.Take(x, y, x + w, y + h)) {
      // Shifts the face two pixels right and down: columns x+3 to x+17 land on x+5 to x+19, inside
      // the edge at x+20. This waits for the whole control to be saved, since otherwise nothing
      // could undo it.
      if (face.Take(x + 3, y + 1, x + w - 3, y + h - 3))
        bgi::putimage(x + 5, y + 3, face.data, bgi::COPY_PUT);
    }
    while (!poll.leftReleased) ReadUntilReleased(poll);
    if (control.data) bgi::putimage(x, y, control.data, bgi::COPY_PUT);
    face.Release();
    control.Release();
    // The saved picture was taken after the shadow was painted out, so restoring it does not bring
    // the shadow back.
    ShadowLines(x, y, w, h, kShadow);
  }
  ShowMouse();
  return true;
}

}  // namespace pv
