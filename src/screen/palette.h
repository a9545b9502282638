// The screen's colours by what they show. The frame sets three palette
// entries at every window (entry 3 to black, 6 to the border's red-brown,
// 14 to a light yellow); the others keep the colours the library starts
// with, so their names say what they show.
#pragma once

#include "platform/graph.h"

namespace pv {

// Outlines, frame glyphs and the texts of buttons, fields and panels:
// palette entry 3, which the frame sets to show black.
inline constexpr int kInk = 3;
inline constexpr int kInkValue = 0;
// The window border.
inline constexpr int kBorder = 6;
inline constexpr int kBorderValue = 28;
// Shown as plot colour 3 (the silkscreen's yellow).
inline constexpr int kLightYellow = 14;
inline constexpr int kLightYellowValue = 55;

// The EGA colour value a palette entry shows while the frame is up (an
// export paints in these).
inline int FramePaletteValue(int entry) {
  switch (entry) {
    case kInk: return kInkValue;
    case kBorder: return kBorderValue;
    case kLightYellow: return kLightYellowValue;
    default: return entry >= 0 && entry < 16 ? bgi::getdefaultpalette()->colors[entry] : 0;
  }
}

inline constexpr int kTitleBar = bgi::BLUE;
inline constexpr int kFace = bgi::WHITE;        // buttons, panels, the status strip
inline constexpr int kShadow = bgi::LIGHTGRAY;  // button shadows and scroll tracks

}  // namespace pv
