// The help window (about panel, then the key list) and the drawing
// information window; both put back every pixel they covered.
#pragma once

namespace pv {

void SaveDrawingArea();
void RestoreDrawingArea();
void ShowHelp();
void ShowDrawingInfo();

}  // namespace pv
