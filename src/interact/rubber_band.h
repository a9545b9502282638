// The coordinate pointer with its readout, and the rubber-band selection.
#pragma once

#include <string>

namespace pv {

void UpdatePointer(int x, int y);
// The readout text for a pointer at screen pixel (x, y).
std::string ReadoutText(int x, int y);
void DrawBand(int x1, int y1, int x2, int y2);
void RubberBand();

// Added for today's mice: one notch of the wheel magnifies by this much.
inline constexpr double kWheelStep = 1.25;
// The band a turn of the wheel selects: the window shown now, shrunk (or,
// turned toward the user, grown) by kWheelStep a notch about the point
// under the pointer, so that point stays under it. Sets the ViewWindow as
// an accepted band does; false, changing nothing, when the result would be
// narrower than a drawing unit or beyond the drawing's range.
bool WheelBand(int notches);

}  // namespace pv
