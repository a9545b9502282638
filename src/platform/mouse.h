// The mouse driver's services (reset, show, hide, read, move, set shape).
// Positions are pixels of the emulated screen. The cursor is composited by
// the display at presentation and never written into the framebuffer.
#pragma once

#include <cstdint>

namespace mousedrv {

// Reset: returns the driver status, 0 when no driver is installed, else the
// number of buttons. Restores the default arrow, hides the cursor (visibility
// counter -1) and centres it.
int Reset();
void Show();     // one step less hidden, never beyond visible
void Hide();     // one step more hidden
// Button bits: 1 left, 2 right, 4 middle.
void Read(int& x, int& y, int& buttons);
void Move(int x, int y);
// 16 words of screen mask, then 16 words of cursor mask (MSB = leftmost
// pixel), with the hot spot.
void SetShape(const uint16_t masks[32], int hotX, int hotY);
// The wheel's notches since the last call, turned away from the user
// positive (the wheel drivers' addition to the read service).
int TakeWheel();

// --- for the display backends and tests ---
struct CursorState {
  bool installed = false;
  int visibility = -1;        // visible when 0
  int x = 0, y = 0;
  int buttons = 0;
  bool defaultShape = true;
  uint16_t masks[32] = {};
  int hotX = 0, hotY = 0;
};
const CursorState& State();

}  // namespace mousedrv
