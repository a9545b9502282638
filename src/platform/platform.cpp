// Set-up and end of a run, the program's clock and the display seam.
#include "platform/platform.h"

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "platform/display.h"
#include "platform/dos.h"
#include "platform/graph.h"
#include "platform/platform_internal.h"
#include "platform/sound.h"

namespace platform {
namespace {

struct State {
  Options options;
  uint64_t virtualMicros = 0;
  uint64_t realStart = 0;
  int width = 640, height = 480;
  uint64_t lastActivity = 0;
  display::Backend* backend = nullptr;  // open while the screen is
  int openWidth = 0, openHeight = 0;    // its size
  int outputFailure = 0;  // DOS error number of the first screenshot that failed
  std::string pendingOpen;  // a plot to run with next
  bool quitRequested = false;  // the window was closed
} st;

// Kept across runs: handed in once by the host front end, or loaded once
// by its loader when a run first needs them.
display::Backend* windowBackend = nullptr;
sound::Device* speakerDevice = nullptr;
WindowLoader windowLoader = nullptr;
std::string loadFailure;  // why the loader gave none

// The window backend, loaded now if it has not been asked for yet; null
// (with loadFailure saying why) when there is none.
display::Backend* WindowBackend() {
  if (const WindowLoader load = std::exchange(windowLoader, nullptr)) {
    if (!load(windowBackend, speakerDevice, &loadFailure)) {
      windowBackend = nullptr;
      speakerDevice = nullptr;
    }
  }
  if (!windowBackend && loadFailure.empty())
    loadFailure = "this build has no window backend";
  return windowBackend;
}


uint64_t RealMicros() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return uint64_t(ts.tv_sec) * 1000000u + uint64_t(ts.tv_nsec) / 1000u;
}

}  // namespace

void UseWindowBackend(display::Backend* window, sound::Device* speaker) {
  windowBackend = window;
  speakerDevice = speaker;
  windowLoader = nullptr;
  loadFailure.clear();
}

void UseWindowLoader(WindowLoader load) {
  UseWindowBackend(nullptr, nullptr);
  windowLoader = load;
}

bool Init(const Options& options, std::string* error) {
  Shutdown();
  return InitKeepingScreen(options, error);
}

bool InitKeepingScreen(const Options& options, std::string* error) {
  const State before = st;
  st = State{};
  st.backend = before.backend;
  st.openWidth = before.openWidth;
  st.openHeight = before.openHeight;
  st.options = options;
  st.realStart = RealMicros();
  script::Reset();
  keyboard::Reset();
  mousedrv::detail::ResetAll();
  sound::Reset();
  st.height = options.ega ? 350 : 480;
  dos::ResetServices();
  bgi::resetgraph();
  bgi::selectadapter(options.ega);
  return script::Append(options.keys, error);
}

int Shutdown() {
  if (!st.options.screenshot.empty()) {
    SaveScreenshot(st.options.screenshot);
    st.options.screenshot.clear();
  }
  display::Close();
  sound::Close();
  return st.outputFailure;
}

void SaveScreenshot(const std::string& path) {
  std::string error;
  int code = 0;
  if (SaveScreenPng(path, &error, &code)) return;
  std::fprintf(stderr, "pltview: %s\n", error.c_str());
  if (st.outputFailure == 0) st.outputFailure = code;
}

const Options& CurrentOptions() { return st.options; }

void RequestOpen(const std::string& hostPath) { st.pendingOpen = hostPath; }

void SetWindowTitle(const std::string& title) {
  st.options.title = title;
  if (st.backend) st.backend->SetTitle(title);
}

bool AddScript(const std::string& tokens, std::string* error) {
  return script::Append(tokens, error);
}

namespace detail {

bool Headless() { return st.options.headless; }
int ScreenWidth() { return st.width; }
int ScreenHeight() { return st.height; }

uint64_t NowMicros() {
  return st.options.headless ? st.virtualMicros : RealMicros() - st.realStart;
}

void NoteActivity() { st.lastActivity = NowMicros(); }
uint64_t LastActivityMicros() { return st.lastActivity; }

void RequestQuit() { st.quitRequested = true; }

sound::Device* WindowSpeaker() {
  WindowBackend();
  return speakerDevice;
}

void AdvanceVirtualClock(uint64_t micros) { st.virtualMicros += micros; }

void SleepUntilMicros(uint64_t micros) {
  const uint64_t target = micros + st.realStart;
#ifdef __EMSCRIPTEN__
  // The browser's event loop runs while the program sleeps.
  const uint64_t now = RealMicros();
  if (target > now) emscripten_sleep(static_cast<unsigned>((target - now + 999) / 1000));
#else
  timespec ts{static_cast<time_t>(target / 1000000u), static_cast<long>(target % 1000000u) * 1000};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) != 0) {
  }
#endif
}

}  // namespace detail
}  // namespace platform

namespace display {

namespace {

// A window closed while the backend ran ends the program once it is back.
void EndForQuit() {
  if (platform::st.quitRequested) dos::Exit(0);
}

}  // namespace

void SleepUntil(uint64_t micros) {
  if (platform::st.backend)
    platform::st.backend->SleepUntil(micros);
  else
    platform::detail::SleepUntilMicros(micros);
}

bool Open(int width, int height) {
  using platform::st;
  Backend* b = st.options.headless ? &HeadlessBackend() : platform::WindowBackend();
  // A run that follows a dropped file keeps the window of the one before.
  if (b && st.backend == b && b->IsOpen() && st.openWidth == width && st.openHeight == height) {
    b->SetTitle(st.options.title);
    return true;
  }
  Close();
  st.width = std::clamp(width, 1, 640);
  st.height = std::clamp(height, 1, 480);
  if (!b) {
    std::fprintf(stderr, "pltview: no window: %s (use --headless)\n",
                 platform::loadFailure.c_str());
    return false;
  }
  if (!b->Open(width, height, st.options.scale, st.options.title)) return false;
  st.backend = b;
  st.openWidth = width;
  st.openHeight = height;
  EndForQuit();
  return true;
}

void Close() {
  if (platform::st.backend) platform::st.backend->Close();
  platform::st.backend = nullptr;
}

bool IsOpen() { return platform::st.backend && platform::st.backend->IsOpen(); }

namespace {

// A drawing pass lets its host run at most this often.
constexpr uint64_t kPauseEveryMicros = 30000;
uint64_t lastPause = 0;

void EndForPendingOpen() {
  if (platform::st.pendingOpen.empty()) return;
  platform::OpenRequest request{std::move(platform::st.pendingOpen)};
  platform::st.pendingOpen.clear();
  throw request;
}

}  // namespace

void Poll() {
  if (platform::st.backend) platform::st.backend->Poll(false);
  EndForQuit();
  EndForPendingOpen();
  script::Advance();
}

void DrawingPause() {
  const uint64_t now = platform::RealMicros();
  if (now - lastPause < kPauseEveryMicros) return;
  lastPause = now;
  if (platform::st.backend) platform::st.backend->Yield();
  EndForPendingOpen();
}

}  // namespace display

namespace dos {

void Delay(unsigned milliseconds) {
  using namespace platform::detail;
  if (Headless()) {
    AdvanceVirtualClock(uint64_t{milliseconds} * 1000);
    display::Poll();
    return;
  }
  const uint64_t until = NowMicros() + uint64_t{milliseconds} * 1000;
  for (;;) {
    display::Poll();
    const uint64_t now = NowMicros();
    if (now >= until) return;
    // Short naps keep the window answering while the program waits.
    SleepUntilMicros(std::min(until, now + 5000));
  }
}

uint64_t Clock() { return platform::detail::NowMicros() / 1000; }

void Sound(unsigned hertz) {
  if (hertz == 0)
    sound::Stop();
  else
    sound::Start(hertz);
}

void NoSound() { sound::Stop(); }

}  // namespace dos
