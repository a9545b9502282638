// The quiet period of the navigation loop: 2500 empty passes of the
// key-waiting test, in a window (real sleeps, dummy video driver) and
// headless (virtual clock, no sleep).
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <stdlib.h>

#include <string>

#include "platform/display.h"
#include "platform/dos.h"
#include "platform/platform.h"
#include "platform/window_module.h"

namespace {

void QuietPeriod(benchmark::State& state, bool headless) {
  if (!headless) setenv("SDL_VIDEODRIVER", "dummy", 1);
  const display::WindowModule* sdl =
      pltview_window_module(display::kWindowModuleAbi, &display::CoreWindowHost());
  platform::UseWindowBackend(sdl->window, sdl->speaker);
  platform::Options o;
  o.headless = headless;
  o.keys = "wait:100000000";  // holds every key back
  std::string error;
  if (!platform::Init(o, &error) || !display::Open(640, 480)) {
    state.SkipWithError("no platform");
    return;
  }
  for (auto _ : state) {
    if (!headless) {
      // Something happened just before, as a key does before a quiet period.
      SDL_Event e{};
      e.type = SDL_USEREVENT;
      SDL_PushEvent(&e);
      dos::Delay(2);
    }
    const uint64_t before = dos::Clock();
    for (int i = 0; i < 2500; ++i) benchmark::DoNotOptimize(dos::KeyPressed());
    state.counters["program_ms"] = double(dos::Clock() - before);
  }
  platform::Shutdown();
  if (!headless) unsetenv("SDL_VIDEODRIVER");
}

void BM_QuietPeriodWindow(benchmark::State& s) { QuietPeriod(s, false); }
void BM_QuietPeriodHeadless(benchmark::State& s) { QuietPeriod(s, true); }

BENCHMARK(BM_QuietPeriodWindow)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_QuietPeriodHeadless)->Unit(benchmark::kMicrosecond);

}  // namespace
