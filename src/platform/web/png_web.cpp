// Screenshots in the browser build: the page encodes them as PNG with the
// browser's own encoder and offers them for download (or hands them to the
// script that asked). This build has no libpng.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/platform_internal.h"

// rgba: width x height pixels, 4 bytes each (R, G, B, A), encoded with each
// pixel a scale x scale square.
EM_JS(void, pltScreenshot, (const char* name, int width, int height, const void* rgba, int scale),
      { Module.pltPage.screenshot(UTF8ToString(name), width, height, rgba, scale); });

namespace platform::detail {

bool WritePng(const std::string& path, int width, int height, const uint8_t* pixels,
              const uint32_t palette[16], std::string*, int* dosError, int scale) {
  std::vector<uint8_t> rgba(std::size_t(width) * height * 4);
  for (std::size_t i = 0; i < std::size_t(width) * height; ++i) {
    const uint32_t c = palette[pixels[i] & 15];
    rgba[i * 4] = uint8_t(c >> 16);
    rgba[i * 4 + 1] = uint8_t(c >> 8);
    rgba[i * 4 + 2] = uint8_t(c);
    rgba[i * 4 + 3] = 255;
  }
  pltScreenshot(path.c_str(), width, height, rgba.data(), std::max(1, scale));
  if (dosError) *dosError = 0;
  return true;
}

}  // namespace platform::detail
