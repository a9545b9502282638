// The seam between the graphics operations and the display backends (SDL2
// window or headless). Only src/platform/ includes this.
//
// Presentation pipeline. The program draws only into the graphics layer's
// framebuffer: 640 x 480 (or 350) palette indices plus 16 palette entries
// of EGA colour values; every drawing call bumps bgi::screenversion(). The
// DOS program had no frame loop, so the window is refreshed at its polling
// points instead: the key-waiting test, every mouse read and every delay
// call display::Poll. Poll pumps the host's events into the key buffer and
// the mouse driver (window closed: exit 0), then presents when the screen
// or the mouse cursor changed since the last frame and at least 1/60 s has
// passed. A frame maps the indices through the palette to RGB, lays the
// mouse cursor over the copy (AND screen mask, XOR cursor mask: it is never
// written into the framebuffer), uploads it to a streaming texture and
// scales it into the window: the largest whole multiple of 640 x 480 that
// fits, else 4:3, centred with black bars; the 350-line screen is
// stretched to the same 4:3 box, as a monitor showed it. Window positions
// are mapped back through the same box to emulated pixels for the mouse.
// Headless runs open no window: Poll only advances the scripted input, and
// screenshots are written from the framebuffer itself.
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
