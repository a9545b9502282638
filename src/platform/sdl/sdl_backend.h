// The SDL2 backend: the window (display and live input) and the speaker.
// The only code that sees SDL is behind this header; nothing here includes
// SDL. The program loads it as the module pltview-sdl.so through its entry
// point (window_module.h); a program that links the backend itself (its
// tests) calls that entry with the core's table before anything here.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/display.h"
#include "platform/sound.h"

namespace display::sdl {

Backend& Window();

// For tests of the backend: the window's drawing area in window
// coordinates, the frames presented since it opened, and what the window
// shows (0xRRGGBB, row by row; false without a window).
void WindowSize(int& w, int& h);
uint64_t PresentCount();
bool WindowPixels(int& w, int& h, std::vector<uint32_t>& rgb);

}  // namespace display::sdl

namespace sound::sdl {

Device& Speaker();

}  // namespace sound::sdl
