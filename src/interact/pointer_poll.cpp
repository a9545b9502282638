#include "interact/pointer_poll.h"

#include <algorithm>

#include "interact/commands.h"
#include "interact/scroll_bars.h"
#include "platform/mouse.h"

namespace pv {

void ResetMouse() {
  const int status = mousedrv::Reset();
  // Only whether it is zero matters; keep a non-zero byte for any driver.
  view.mouseKind = status == 0 ? 0 : static_cast<uint8_t>(std::clamp(status, 1, 255));
}

void ShowMouse() { mousedrv::Show(); }
void HideMouse() { mousedrv::Hide(); }

MouseState ReadMouse() {
  int x = 0, y = 0, buttons = 0;
  mousedrv::Read(x, y, buttons);
  MouseState m;
  m.x = static_cast<int16_t>(x);
  m.y = static_cast<int16_t>(y);
  m.left = (buttons & 1) != 0;
  m.right = (buttons & 2) != 0;
  m.middle = (buttons & 4) != 0;
  m.wheel = mousedrv::TakeWheel();
  return m;
}

void MoveMouse(int x, int y) { mousedrv::Move(x, y); }

void SetMouseShape(const uint16_t shape[32], int hotX, int hotY) {
  mousedrv::SetShape(shape, hotX, hotY);
}

namespace {

bool InLeftBand(int x) { return view.areaLeft <= x && x <= view.areaLeft + kBandWidth; }
bool InRightBand(int x) { return view.areaRight - kBandWidth <= x && x <= view.areaRight; }
bool InTopBand(int y) { return view.areaTop <= y && y <= view.areaTop + kBandWidth; }
bool InBottomBand(int y) {
  return view.areaBottom - kBandWidth <= y && y <= view.areaBottom;
}

// Motion into a band switches to the framed cross, motion out of all bands
// back to the driver's arrow.
void FollowCursorShape(int x, int y) {
  const bool inBand = InBorderZone(x, y);
  if (inBand && view.defaultCursorOn) {
    SetMouseShape(BorderCursor.masks, BorderCursor.hotX, BorderCursor.hotY);
    view.defaultCursorOn = false;
  } else if (!inBand && !view.defaultCursorOn) {
    // Only a reset brings the arrow back; it also centres and hides the
    // cursor, so put it back where it was. It shows again at the next
    // ShowMouse of whoever is polling.
    ResetMouse();
    MoveMouse(x, y);
    view.defaultCursorOn = true;
  }
}

}  // namespace

bool InBorderZone(int x, int y) {
  return InLeftBand(x) || InRightBand(x) || InTopBand(y) || InBottomBand(y);
}

bool PollPointer(CommandCode& code) {
  code = cmd::None;
  if (!view.mousePresent) return false;

  PollState poll;
  poll.w = kControlSize;
  poll.h = ControlHeight();
  poll.hThumbX = HThumbX(view.hScroll);
  poll.vThumbY = VThumbY(view.vScroll);
  poll.trackH = view.areaRight - view.areaLeft - 3 * poll.w;
  poll.trackV = view.areaBottom - view.areaTop - 3 * poll.h;

  bool event = false;
  MouseState m = ReadMouse();
  poll.mouse = &m;
  poll.leftReleased = !m.left;

  if (m.x != view.lastMouseX || m.y != view.lastMouseY) {
    event = true;
    code = cmd::MouseMoved;
    view.cursorX = m.x;
    view.cursorY = m.y;
    view.lastMouseX = m.x;
    view.lastMouseY = m.y;
    FollowCursorShape(m.x, m.y);
  }

  // Added for today's mice: a turn of the wheel is a command of its own.
  if (m.wheel != 0 && !(m.left || m.right || m.middle)) {
    event = true;
    code = cmd::Wheel;
    view.wheelNotches += m.wheel;
  }

  if (m.left || m.right || m.middle) {
    event = true;
    code = cmd::None;
    const bool rightOrMiddle = m.right || m.middle;
    const int w = poll.w, h = poll.h;
    const int L = view.areaLeft, T = view.areaTop, R = view.areaRight,
              B = view.areaBottom;
    // Each test that succeeds overrides the earlier ones. Kept: the border
    // bands come last, so a click there gives the band's code even on a
    // control it covers, after the control has shown its press; the bands
    // come last so that they win over the controls they cover.
    if (HitControl(poll, L, B + 1)) code = cmd::ScrollLeft;
    if (HitControl(poll, R - w, B + 1)) code = cmd::ScrollRight;
    if (HitControl(poll, R, B - h + 1)) code = cmd::ScrollDown;
    if (HitControl(poll, R, T)) code = cmd::ScrollUp;
    if (HitControl(poll, R, T - h)) code = cmd::PgDn;
    if (HitControl(poll, R - w, T - h)) code = cmd::PgUp;
    if (HitControl(poll, R - 2 * w, T - h)) code = cmd::Home;
    if (HitControl(poll, poll.hThumbX, B + 1, ControlKind::HThumb))
      code = cmd::ThumbDragged;
    if (HitControl(poll, R + 1, poll.vThumbY, ControlKind::VThumb))
      code = cmd::ThumbDragged;
    if (3 <= m.x && m.x <= w + 3 && 3 <= m.y && m.y <= h + 3) code = cmd::F1;
    if (rightOrMiddle) {
      while (m.right || m.middle) m = ReadMouse();
      code = cmd::Esc;
    }
    if (InLeftBand(m.x)) code = cmd::PanLeft;
    if (InRightBand(m.x)) code = cmd::PanRight;
    if (InTopBand(m.y)) code = cmd::PanUp;
    if (InBottomBand(m.y)) code = cmd::PanDown;
    if (!InBorderZone(m.x, m.y) && code == cmd::None && L <= m.x && m.x <= R &&
        T <= m.y && m.y <= B)
      code = cmd::Enter;
    while (!poll.leftReleased) ReadUntilReleased(poll);
  }
  return event;
}

}  // namespace pv
