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
  int hostButtons = 0;    // held on the host's mouse
  int scriptButtons = 0;  // held by the script
  int latched = 0;        // host presses not yet seen by a read
  int wheel = 0;          // notches not yet taken, away from the user positive
  uint64_t version = 0;
  uint64_t keyTestsSeen = 0;  // key-waiting tests made before the last read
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
  if (!platform::detail::Headless()) {
    // Mended: a loop that reads only the mouse (a release wait, a drag)
    // spun on DOS and took a whole core here for as long as a button was
    // held; it is paced like the key-waiting test.
    const uint64_t tests = keyboard::KeyTests();
    if (tests == st.keyTestsSeen) keyboard::PaceWindowPass();
    st.keyTestsSeen = tests;
  }
  display::Poll();
  CursorState& c = st.cursor;
  if (!c.installed) {
    x = y = buttons = 0;
    return;
  }
  int sx = c.x, sy = c.y, notches = 0;
  if (script::ApplyMouse(sx, sy, st.scriptButtons, notches)) {
    Place(sx, sy);
    st.wheel += notches;
    ++st.version;
    buttons = st.scriptButtons;
  } else if (!script::Done()) {
    if (script::FrontIsWait()) {
      // A mouse read takes time too: a scripted pause ends even while the
      // program only reads the mouse.
      if (platform::detail::Headless())
        platform::detail::AdvanceVirtualClock(platform::detail::kIdlePassMicros);
    } else {
      // Mended: the next token is a key, so the script's button is let go
      // as a real mouse's would be; otherwise a wait for its release would
      // never end and the key never come.
      st.scriptButtons = 0;
    }
    buttons = st.scriptButtons;
  } else {
    // Live input from here: nothing the script held stays held (headless,
    // nothing is held at all, so every wait for a release ends).
    st.scriptButtons = 0;
    buttons = st.hostButtons | st.latched;
    st.latched = 0;
  }
  c.buttons = buttons;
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

int TakeWheel() {
  const int n = st.wheel;
  st.wheel = 0;
  return n;
}

const CursorState& State() { return st.cursor; }

namespace detail {

void ResetAll() {
  st = Driver{};
  SetDefaultShape();
  // The warp hook belongs to the window, set and cleared by it.
}

void HostMotion(int x, int y) {
  // The script owns the pointer until its tokens are used up.
  if (!script::Done()) return;
  Place(x, y);
  ++st.version;
}

void HostButton(int bit, bool down) {
  if (down) {
    st.hostButtons |= bit;
    // A press during the script is not a command: it only counts as held.
    if (script::Done()) st.latched |= bit;
  } else {
    st.hostButtons &= ~bit;
  }
}

void HostWheel(int notches) {
  if (script::Done()) st.wheel += notches;
}

void SetWarpHook(void (*warp)(int x, int y)) { warpHook = warp; }

uint64_t Version() { return st.version; }

const uint16_t* DefaultArrow() { return kArrow; }

}  // namespace detail
}  // namespace mousedrv
