// The seam between the graphics operations and the display backends (SDL2
// window or headless). Only src/platform/ includes this.
#pragma once

namespace display {

// Called by initgraph once the screen size is chosen: opens the window
// (or nothing, headless). False when no screen can be had.
bool Open(int width, int height);
// Called by closegraph.
void Close();
bool IsOpen();
// A polling point: pump host events, take scripted input that is due, and
// present the framebuffer if it changed and a frame is due.
void Poll();

}  // namespace display
