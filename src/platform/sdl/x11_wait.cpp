// Waiting for host input on the X connection.
#include "platform/sdl/x11_wait.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <poll.h>

namespace display::sdl::x11 {

void* Connection(SDL_Window* window) {
  SDL_SysWMinfo wm;
  SDL_VERSION(&wm.version);
  if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return nullptr;
  return wm.info.x11.display;
}

bool InputWithin(void* connection, int ms) {
  Display* d = static_cast<Display*>(connection);
  // Events Xlib has read already would not wake the poll.
  if (QLength(d) > 0) return true;
  pollfd fd{ConnectionNumber(d), POLLIN, 0};
  return poll(&fd, 1, ms) > 0;
}

}  // namespace display::sdl::x11
