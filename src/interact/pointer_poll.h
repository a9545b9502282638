// Mouse services and the pointer poll that turns mouse events into
// CommandCodes.
#pragma once

#include <cstdint>

#include "input/view_state.h"

namespace pv {

struct MouseState {
  int16_t x = 0, y = 0;
  bool left = false, right = false, middle = false;
};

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
