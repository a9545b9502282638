// The mouse driver: six services over a cursor state fed by the window's
// pointer or by the --keys script.
#include "platform/mouse.h"

#include <algorithm>
#include <cstring>

#include "platform/display.h"
#include "platform/platform.h"
#include "platform/platform_internal.h"

namespace mousedrv {
namespace {

// Our arrow: a black outline around a white body, hot spot at the tip.
constexpr uint16_t kArrow[32] = {
    // screen mask: 0 where the arrow covers the screen
    0x3FFF, 0x1FFF, 0x0FFF, 0x07FF, 0x03FF, 0x01FF, 0x00FF, 0x007F,
    0x003F, 0x001F, 0x01FF, 0x10FF, 0x30FF, 0xF87F, 0xF87F, 0xFC3F,
    // cursor mask: the white body
    0x0000, 0x4000, 0x6000, 0x7000, 0x7800, 0x7C00, 0x7E00, 0x7F00,
    0x7F80, 0x7C00, 0x6C00, 0x4600, 0x0600, 0x0300, 0x0300, 0x0000,
};

struct Driver {
  CursorState cursor;
  int latched = 0;   // presses not yet seen by a read
  uint64_t version = 0;
} st;

void (*warpHook)(int, int) = nullptr;

int Width() { return platform::detail::ScreenWidth(); }
int Height() { return platform::detail::ScreenHeight(); }

void Place(int x, int y) {
  st.cursor.x = std::clamp(x, 0, Width() - 1);
  st.cursor.y = std::clamp(y, 0, Height() - 1);
}

void SetDefaultShape() {
  st.cursor.defaultShape = true;
  std::memcpy(st.cursor.masks, kArrow, sizeof kArrow);
  st.cursor.hotX = 0;
  st.cursor.hotY = 0;
}

}  // namespace

int Reset() {
  ++st.version;
  if (platform::CurrentOptions().noMouse) {
    st.cursor.installed = false;
    return 0;
  }
  st.cursor.installed = true;
  st.cursor.visibility = -1;
  SetDefaultShape();
  Place(Width() / 2, Height() / 2);
  return 3;
}

void Show() {
  if (st.cursor.visibility < 0 && ++st.cursor.visibility == 0) ++st.version;
}

void Hide() {
  if (st.cursor.visibility == 0) ++st.version;
  if (st.cursor.visibility > -32768) --st.cursor.visibility;
}

void Read(int& x, int& y, int& buttons) {
  keyboard::ReleaseScriptedFlags();
  display::Poll();
  CursorState& c = st.cursor;
  if (!c.installed) {
    x = y = buttons = 0;
    return;
  }
  int sx = c.x, sy = c.y;
  if (script::ApplyMouse(sx, sy, c.buttons)) {
    Place(sx, sy);
    ++st.version;
    buttons = c.buttons;
  } else if (script::Done() && platform::detail::Headless()) {
    // Nothing holds a button once the script is over, so every wait for a
    // release ends.
    c.buttons = 0;
    buttons = 0;
  } else {
    buttons = c.buttons | st.latched;
    st.latched = 0;
  }
  x = c.x;
  y = c.y;
}

void Move(int x, int y) {
  Place(x, y);
  ++st.version;
  if (warpHook && script::Done()) warpHook(st.cursor.x, st.cursor.y);
}

void SetShape(const uint16_t masks[32], int hotX, int hotY) {
  std::memcpy(st.cursor.masks, masks, sizeof st.cursor.masks);
  st.cursor.defaultShape = false;
  st.cursor.hotX = hotX;
  st.cursor.hotY = hotY;
  ++st.version;
}

const CursorState& State() { return st.cursor; }

namespace detail {

void ResetAll() {
  st = Driver{};
  SetDefaultShape();
  warpHook = nullptr;
}

void HostMotion(int x, int y) {
  // The script owns the pointer until its tokens are used up.
  if (!script::Done()) return;
  Place(x, y);
  ++st.version;
}

void HostButton(int bit, bool down) {
  if (!script::Done()) return;
  if (down) {
    st.cursor.buttons |= bit;
    st.latched |= bit;
  } else {
    st.cursor.buttons &= ~bit;
  }
}

void SetWarpHook(void (*warp)(int x, int y)) { warpHook = warp; }

uint64_t Version() { return st.version; }

const uint16_t* DefaultArrow() { return kArrow; }

}  // namespace detail
}  // namespace mousedrv
