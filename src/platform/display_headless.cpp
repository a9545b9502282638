// The headless display: no window at all, for scripts, tests and machines
// without a display. The framebuffer is the picture; screenshots are taken
// from it, and the program's clock is a virtual one (platform.cpp), so a
// headless run never waits.
#include "platform/display.h"

#include "platform/platform_internal.h"

namespace display {
namespace {

class Headless final : public Backend {
 public:
  bool Open(int, int, int, const std::string&) override { return open_ = true; }
  void Close() override { open_ = false; }
  bool IsOpen() const override { return open_; }
  void Poll(bool) override {}
  void SetTitle(const std::string&) override {}
  void SleepUntil(uint64_t micros) override { platform::detail::SleepUntilMicros(micros); }

 private:
  bool open_ = false;
};

}  // namespace

Backend& HeadlessBackend() {
  static Headless headless;
  return headless;
}

}  // namespace display
