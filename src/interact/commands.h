// Every user command as one CommandCode, from keys and from the mouse.
#pragma once

#include <cstdint>

#include "input/view_state.h"

namespace pv {

// Ordinary keys: their CP866 code. Extended keys: 255 + scan code +
// ModifierAddend. Pointer-only events: 998, 999.
namespace cmd {
inline constexpr CommandCode None = 0;
inline constexpr CommandCode Enter = 13;
inline constexpr CommandCode PanLeft = 20;    // Ctrl+T, left border zone
inline constexpr CommandCode PanRight = 21;   // Ctrl+U, right border zone
inline constexpr CommandCode PanUp = 22;      // Ctrl+V, top border zone
inline constexpr CommandCode PanDown = 23;    // Ctrl+W, bottom border zone
inline constexpr CommandCode Esc = 27;
inline constexpr CommandCode Space = 32;
inline constexpr CommandCode Plus = 43;
inline constexpr CommandCode Minus = 45;
inline constexpr CommandCode Zero = 48;
inline constexpr CommandCode Equals = 61;
inline constexpr CommandCode F1 = 314;
inline constexpr CommandCode Home = 326;
inline constexpr CommandCode Up = 327;
inline constexpr CommandCode PgUp = 328;
inline constexpr CommandCode Left = 330;
inline constexpr CommandCode Right = 332;
inline constexpr CommandCode Down = 335;
inline constexpr CommandCode PgDn = 336;
inline constexpr CommandCode Ins = 337;
inline constexpr CommandCode Del = 338;
inline constexpr CommandCode ScrollUp = 839;      // Shift+Up
inline constexpr CommandCode ScrollLeft = 842;    // Shift+Left
inline constexpr CommandCode ScrollRight = 844;   // Shift+Right
inline constexpr CommandCode ScrollDown = 847;    // Shift+Down
// Added for today's mice, like the pointer's own codes no key gives it: the
// wheel was turned (its notches in view.wheelNotches).
inline constexpr CommandCode Wheel = 996;
inline constexpr CommandCode ThumbDragged = 998;
inline constexpr CommandCode MouseMoved = 999;
}  // namespace cmd

// Extended keys: kExtendedBase + scan code + ModifierAddend.
inline constexpr int kExtendedBase = 255;
inline constexpr int kShiftAddend = 512;
inline constexpr int kAltAddend = 256;

// Standard PC scan codes of the extended keys the viewer acts on.
namespace scan {
inline constexpr uint8_t F1 = 59, Home = 71, Up = 72, PgUp = 73, Left = 75,
                         Right = 77, Down = 80, PgDn = 81, Ins = 82, Del = 83;
}  // namespace scan

int ModifierAddend();
// Takes exactly one key from the keyboard buffer (a key must be waiting).
CommandCode ReadCommand();

}  // namespace pv
