// The entry point of the SDL window module (pltview-sdl.so), the one symbol
// the program looks up in it.
#include "platform/sdl/sdl_backend.h"
#include "platform/sdl/sdl_host.h"

namespace display::sdl {

const WindowHost* host = nullptr;

}  // namespace display::sdl

const display::WindowModule* pltview_window_module(int abi, const display::WindowHost* host) {
  if (abi != display::kWindowModuleAbi || host == nullptr) return nullptr;
  display::sdl::host = host;
  static const display::WindowModule module{&display::sdl::Window(), &sound::sdl::Speaker()};
  return &module;
}
