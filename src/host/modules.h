// The program's modules: the SDL window and speaker (pltview-sdl.so) and
// the cairo painter of exported pictures (pltview-export.so), loaded when a
// run first needs them, so that a headless run maps none of their
// libraries. Each is looked for beside the program (a build tree), else in
// the module folder of its installation (lib/pltview beside its bin).
#pragma once

#include <string>

#include "export/picture.h"

namespace display {
class Backend;
}
namespace sound {
class Device;
}

namespace pv {

// The entry point named entry of the module file, loaded now; null with
// the reason (the dynamic loader's own words) when it cannot be had.
void* LoadModuleEntry(const char* file, const char* entry, std::string* error);

// The platform core's window loader (platform::UseWindowLoader).
bool LoadWindowModule(display::Backend*& window, sound::Device*& speaker, std::string* error);

// The painter of SVG, PDF and PNG exports; null with the reason.
const PictureModule* LoadPictureModule(std::string* error);

}  // namespace pv
