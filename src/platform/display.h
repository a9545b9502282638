// The seam between the graphics operations and the display backends.
// Only src/platform/ and the host front end include this.
//
// Presentation pipeline. The program draws only into the graphics layer's
// framebuffer: 640 x 480 (or 350) palette indices plus 16 palette entries
// of EGA colour values; every drawing call bumps bgi::screenversion(). The
// DOS program had no frame loop, so the screen is refreshed at its polling
// points instead: the key-waiting test, every mouse read and every delay
// call display::Poll, which hands over to the backend in use. A window
// backend pumps the host's events into the key buffer and the mouse driver
// (window closed: exit 0; a dropped file: platform::RequestOpen), then
// presents when the screen or the mouse cursor changed since the last frame
// and at least 1/60 s has passed. A frame redraws only what changed: the
// bounding box of the pixels that differ from the frame before and the
// cursor's old and new boxes (the whole window when it is new, resized or
// exposed, or the palette changed). It maps those indices through the
// palette to RGB, lays the mouse cursor over the copy (AND screen mask, XOR
// cursor mask: it is never written into the framebuffer; present.h), and
// scales them by nearest neighbour into the window's own pixels (SDL's
// window surface, no GPU renderer), handing just those rectangles to the
// host: the largest whole multiple of 640 x 480 that fits, else 4:3,
// centred with black bars; the 350-line screen is stretched to the same
// 4:3 box, as a monitor showed it. Window positions are mapped back through
// the same box to emulated pixels for the mouse. Waits between polling
// points sleep in naps of several passes, and a window ends a nap as soon
// as host input arrives (SleepUntil). The headless backend shows nothing:
// Poll only lets the scripted input advance, and screenshots are written
// from the framebuffer itself.
#pragma once

#include <cstdint>
#include <string>

namespace display {

// One place a run shows its screen on and takes live input from. The
// platform core has the headless backend; the host front end hands in a
// window backend (platform::UseWindowBackend), or a loader of the module
// that has one (platform::UseWindowLoader). Every member is pure or inline,
// so that a backend built as a module needs nothing of the program's to
// derive from this.
class Backend {
 public:
  virtual ~Backend() = default;
  // Opens the screen of the given size, with the window scale asked for
  // (0: the largest that fits) and title. False when no screen can be had;
  // the backend has said why on stderr.
  virtual bool Open(int width, int height, int scale, const std::string& title) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  // Pumps host events; presents when the picture changed and a frame is due,
  // or at once when forced.
  virtual void Poll(bool force) = 0;
  // UTF-8 text.
  virtual void SetTitle(const std::string& title) = 0;
  // Sleeps until the given point of the program's clock (microseconds); a
  // window wakes up early when host input arrives.
  virtual void SleepUntil(uint64_t micros) = 0;
  // A long drawing pass pauses here now and then (nothing is presented, no
  // input taken): a host whose event loop must run meanwhile (the browser)
  // lets it run, and may take a request to open another plot.
  virtual void Yield() {}
};

// No window at all: for scripts, tests and machines without a display.
Backend& HeadlessBackend();

// Called by initgraph once the screen size is chosen: opens the backend of
// the run. False when no screen can be had.
bool Open(int width, int height);
// Called by closegraph.
void Close();
bool IsOpen();
// A polling point: pump host events, take scripted input that is due, and
// present the framebuffer if it changed and a frame is due.
void Poll();
// The program waits: sleeps until the given point of its clock, or until
// host input arrives (window runs only).
void SleepUntil(uint64_t micros);
// A pause in a long drawing pass (every buffer of the plot stream): lets the
// backend's host run, at most every few tens of milliseconds. A pending
// request to open another plot ends the program here, as at a polling point.
void DrawingPause();

}  // namespace display
