// The platform core's services, as the module's entry point was given them
// (pltview_window_module): everything the backend asks of the program goes
// through this table.
#pragma once

#include "platform/window_module.h"

namespace display::sdl {

extern const WindowHost* host;

}  // namespace display::sdl
