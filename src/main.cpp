// The pltview program: the viewer with its SDL2 window and speaker.
#include <string>
#include <vector>

#include "host/run_program.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_backend.h"

int main(int argc, char** argv) {
  platform::UseWindowBackend(&display::sdl::Window(), &sound::sdl::Speaker());
  std::vector<std::string> args(argv, argv + argc);
  return pv::RunProgram(args);
}
