// The browser backend: the page's canvas (display and live input) and its
// Web Audio speaker, and the runs the page asks for. The page's own script
// (web/page.js) is the other side of every call here.
#pragma once

#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/sound.h"

namespace display::web {

Backend& Window();

// Waits (giving the browser its event loop) until the page asks for a run:
// the plot given in the page's address or the demo at first, later a plot
// opened on the page or a restart. Returns the program's arguments.
std::vector<std::string> WaitForRun();
// Tells the page that a run has ended, with its exit code.
void RunEnded(int code);

}  // namespace display::web

namespace sound::web {

Device& Speaker();

}  // namespace sound::web
