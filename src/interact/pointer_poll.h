// Mouse services and the pointer poll that turns mouse events into
// CommandCodes.
#pragma once

#include <cstdint>

#include "input/view_state.h"

namespace pv {

struct MouseState {
  int16_t x = 0, y = 0;
  bool left = false, right = false, middle = false;
  int wheel = 0;  // notches since the last read, away from the user positive
};

// A graphics cursor in the driver's format: 16 words of screen mask, 16 of
// cursor mask (most significant bit = leftmost pixel), then the hot spot.
struct CursorShape {
  uint16_t masks[32];
  uint8_t hotX, hotY;
};

// A 15 x 15 frame with a cross through its middle over an inverted square,
// shown while the mouse is in a border zone.
inline constexpr CursorShape BorderCursor = {
    {0x0001, 0x7EFD, 0x7EFD, 0x7EFD, 0x7EFD, 0x7EFD, 0x7FFD, 0x0101,
     0x7FFD, 0x7EFD, 0x7EFD, 0x7EFD, 0x7EFD, 0x7EFD, 0x0001, 0xFFFF,
     0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF,
     0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF},
    7,
    7};

// Width of the border bands beyond their edge line.
inline constexpr int kBandWidth = 10;

void ResetMouse();            // result in view.mouseKind
void ShowMouse();
void HideMouse();
MouseState ReadMouse();
void MoveMouse(int x, int y);
void SetMouseShape(const uint16_t shape[32], int hotX, int hotY);

bool InBorderZone(int x, int y);
// True when the mouse moved or a button is held; code holds the command.
bool PollPointer(CommandCode& code);

}  // namespace pv
