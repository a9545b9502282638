// The coordinate pointer with its readout, and the rubber-band selection.
#pragma once

#include <string>

namespace pv {

void UpdatePointer(int x, int y);
// The readout text for a pointer at screen pixel (x, y).
std::string ReadoutText(int x, int y);
void DrawBand(int x1, int y1, int x2, int y2);
void RubberBand();

}  // namespace pv
