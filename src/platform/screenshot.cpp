// What a screenshot is, whichever encoder writes it (libpng here, the
// browser's own in the web page): the screen as the program drew it at the
// --scale factor, under a .png name.
#include <cctype>
#include <string>
#include <string_view>

#include "platform/graph.h"
#include "platform/platform.h"
#include "platform/platform_internal.h"

namespace platform {

bool SaveScreenPng(const std::string& path, std::string* error, int* dosError) {
  const bgi::Screen& s = bgi::screen();
  uint32_t palette[16];
  for (int i = 0; i < 16; ++i) palette[i] = bgi::egacolorrgb(s.palette[i]);
  return detail::WritePng(path, s.width, s.height, s.pixels, palette, error, dosError,
                          CurrentOptions().scale);
}

// Mended: a screenshot named .svg or .PLT got PNG bytes under that name.
std::string ScreenshotNameProblem(const std::string& path) {
  constexpr std::string_view kPng = ".png";
  bool png = path.size() >= kPng.size();
  for (std::size_t i = 0; png && i < kPng.size(); ++i)
    png = std::tolower(static_cast<unsigned char>(path[path.size() - kPng.size() + i])) == kPng[i];
  if (png) return "";
  // A name of any length fits on a line of the message.
  constexpr std::size_t kShown = 60;
  const std::string shown = path.size() > kShown ? path.substr(0, kShown) + "..." : path;
  return "screenshots are PNG files: '" + shown +
         "' does not end in .png (other formats and sizes: --export OUT)";
}

}  // namespace platform
