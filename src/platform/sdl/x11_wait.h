// Waiting for host input on the X connection itself (X11 only). Apart from
// the window code so that Xlib's macros (None, Status, ...) stay out of it.
#pragma once

struct SDL_Window;

namespace display::sdl::x11 {

// The window's X connection, or null when it does not run on X11.
void* Connection(SDL_Window* window);
// Waits up to ms for input on the connection; true when some is waiting.
// SDL's queue has been pumped and found empty just before.
bool InputWithin(void* connection, int ms);

}  // namespace display::sdl::x11
