// The pltview program: the viewer, with its SDL2 window and speaker loaded
// only when a run opens a window or sounds a tone.
#include <string>
#include <vector>

#include "host/modules.h"
#include "host/run_program.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
  platform::UseWindowLoader(pv::LoadWindowModule);
  std::vector<std::string> args(argv, argv + argc);
  return pv::RunProgram(args);
}
