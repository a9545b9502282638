// The browser page: shows the framebuffer in canvas#screen, scaled and
// letterboxed in its stage, and turns the page's keyboard and pointer
// events into the DOS keyboard buffer and the mouse driver. The page's
// script queues the events; they are taken here at the polling points, in
// order, as the SDL window takes its own. The page's requests (another plot,
// a restart, a screenshot) come the same way.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

#include "platform/dos.h"
#include "platform/graph.h"
#include "platform/mouse.h"
#include "platform/platform.h"
#include "platform/platform_internal.h"
#include "platform/present.h"
#include "platform/web/page_keys.h"
#include "platform/web/web_backend.h"

// --- the page's side (web/page.js) ------------------------------------------

// Sizes the canvas for a screen of width x height; the picture is shown
// from then on.
EM_JS(void, pltOpen, (int width, int height), { Module.pltPage.open(width, height); });
EM_JS(void, pltClose, (), { Module.pltPage.close(); });
// rgba: width x height pixels, 4 bytes each as the canvas takes them.
EM_JS(void, pltPresent, (const void* rgba, int width, int height),
      { Module.pltPage.present(rgba, width, height); });
// The canvas's place in the stage, in CSS pixels.
EM_JS(void, pltPlace, (int x, int y, int w, int h), { Module.pltPage.place(x, y, w, h); });
EM_JS(void, pltSetTitle, (const char* utf8), { Module.pltPage.setTitle(UTF8ToString(utf8)); });
// The next queued input event: its kind (0: none), numbers in ints[0..3]
// (positions in the stage's device pixels; a wheel's notches away from the
// user) and, for keys, the key's text and its physical key as two C strings
// in text.
EM_JS(int, pltNextEvent, (int* ints, char* text, int cap),
      { return Module.pltPage.nextEvent(ints, text, cap); });
// The next request of the page: its kind (0: none), its file name in text.
// A plot to open is put into the file system first. Unless all is true,
// only requests that end the run are taken.
EM_JS(int, pltNextRequest, (char* text, int cap, int all),
      { return Module.pltPage.nextRequest(text, cap, all); });
// BIOS shift-flag bits of the modifiers the page has seen held.
EM_JS(int, pltLiveFlags, (), { return Module.pltPage.liveFlags(); });
EM_JS(void, pltScriptDone, (), { Module.pltPage.scriptDone(); });
// Lets the browser run its event loop once (paint, take events) and comes
// back at once after: no timer delay.
EM_JS(void, pltYield, (), { Asyncify.handleSleep(function(wakeUp) { Module.pltPage.yieldOnce(wakeUp); }); });
// Lets the browser run its event loop for ms milliseconds, or until the page
// has input or a request for the program (then 1).
EM_JS(int, pltSleep, (int ms), { return Asyncify.handleSleep(function(wakeUp) { Module.pltPage.sleep(ms, wakeUp); }); });
// The arguments of the run the page asks for, '\n'-separated, or -1 while it
// asks for none; taking them clears the request.
EM_JS(int, pltRunLength, (), { return Module.pltPage.runLength(); });
EM_JS(void, pltTakeRun, (char* text, int cap), { Module.pltPage.takeRun(text, cap); });
EM_JS(void, pltRunEnded, (int code), { Module.pltPage.runEnded(code); });

namespace display::web {
namespace {

// Event kinds queued by the page.
enum Event { kNone = 0, kKey = 1, kMotion = 2, kButton = 3, kArea = 4, kWheel = 5, kLeave = 6 };
// Requests of the page.
enum Request { kNoRequest = 0, kOpen = 1, kRestart = 2, kShot = 3 };

constexpr uint64_t kPumpMicros = 1000;
// Some waits of the program poll without the idle pass's sleep (a button
// held down); the browser must still get its turn, or the release would
// never arrive.
constexpr uint64_t kYieldMicros = 16000;

struct Page {
  bool open = false;
  int width = 640, height = 480;
  int scale = 0;            // 0: the largest whole multiple that fits
  int areaW = 640, areaH = 480;
  detail::Rect box{0, 0, 640, 480};
  std::vector<uint32_t> frame;
  detail::FramePacing pacing;  // whole: the canvas is new or resized
  uint64_t lastPump = 0;
  bool pumpNow = false;  // input woke a sleep: take it at once
  uint64_t lastYield = 0;
  bool scriptReported = false;
} page;

uint8_t LiveFlags() { return static_cast<uint8_t>(pltLiveFlags()); }

void PlaceCanvas() {
  if (page.scale > 0) {
    const int w = 640 * page.scale, h = 480 * page.scale;
    page.box = {std::max(0, (page.areaW - w) / 2), std::max(0, (page.areaH - h) / 2), w, h};
  } else {
    page.box = detail::Letterbox(page.areaW, page.areaH);
  }
  pltPlace(page.box.x, page.box.y, page.box.w, page.box.h);
  page.pacing.whole = true;
}

// A page cannot move the host's pointer, so where the program moves the
// mouse the driver's pointer keeps that distance from the host's (hidden
// over the canvas) and follows its motion from there, as a mouse that only
// reports how far it went. Against an edge of the screen the distance
// gives way, and it is gone once the host's pointer has left the stage.
// While the host's pointer is not over the stage, a move of the mouse just
// places it, as a window without the mouse in it does.
struct Offset {
  int dx = 0, dy = 0;
  bool hostKnown = false;
  int hostX = 0, hostY = 0;  // the host pointer, in screen pixels
} offset;

void Pointer(int ax, int ay) {
  int x = 0, y = 0;
  detail::AreaToScreen(page.box, page.width, page.height, ax, ay, x, y);
  offset.hostKnown = true;
  offset.hostX = x;
  offset.hostY = y;
  const auto follow = [](int host, int& d, int size) {
    const int at = std::clamp(host + d, 0, size - 1);
    d = at - host;
    return at;
  };
  const int px = follow(x, offset.dx, page.width), py = follow(y, offset.dy, page.height);
  mousedrv::detail::HostMotion(px, py);
}

void Warp(int x, int y) {
  if (!offset.hostKnown) return;
  offset.dx = x - offset.hostX;
  offset.dy = y - offset.hostY;
}

void PumpEvents() {
  int ints[4];
  char text[256];
  for (;;) {
    const int kind = pltNextEvent(ints, text, sizeof text);
    if (kind == kNone) break;
    if (kind != kArea) platform::detail::NoteActivity();
    switch (kind) {
      case kKey: {
        const std::string_view key(text);
        const std::string_view code(text + key.size() + 1);
        PageKeyDown(ints[0], key, code);
        break;
      }
      case kMotion:
        Pointer(ints[0], ints[1]);
        break;
      case kButton:
        Pointer(ints[0], ints[1]);
        mousedrv::detail::HostButton(ints[2], ints[3] != 0);
        break;
      case kWheel:
        Pointer(ints[0], ints[1]);
        if (ints[2]) mousedrv::detail::HostWheel(ints[2]);
        break;
      case kLeave:
        offset = Offset{};
        break;
      case kArea:
        page.areaW = ints[0];
        page.areaH = ints[1];
        PlaceCanvas();
        break;
      default:
        break;
    }
  }
}

// The page's requests. At a polling point every kind is taken; inside a
// drawing pass only those that end the run (a screenshot then waits for the
// picture to be whole).
void TakeRequests(bool polling) {
  char text[1024];
  for (;;) {
    const int kind = pltNextRequest(text, sizeof text, polling);
    if (kind == kNoRequest) return;
    switch (kind) {
      case kOpen:
        // The plot is in the file system now, in the working directory.
        platform::RequestOpen(text);
        return;
      case kRestart:
        dos::Exit(0);
      case kShot: {
        std::string error;
        if (!platform::SaveScreenPng(text, &error))
          std::fprintf(stderr, "pltview: %s\n", error.c_str());
        break;
      }
      default:
        break;
    }
  }
}

// Palette indices through the palette, with the cursor, in the canvas's
// byte order (R, G, B, A).
void Present() {
  const bgi::Screen& s = bgi::screen();
  const std::size_t n = std::size_t(s.width) * s.height;
  page.frame.resize(n);
  detail::ComposeFrame(s, mousedrv::State(), page.frame.data());
  for (uint32_t& p : page.frame)
    p = 0xFF000000u | (p & 0xFF) << 16 | (p & 0xFF00) | (p >> 16 & 0xFF);
  pltPresent(page.frame.data(), s.width, s.height);
}

void YieldOnce(uint64_t now) {
  pltYield();
  page.lastYield = now;
}

void PollPage(bool force) {
  if (!page.open) return;
  const uint64_t now = platform::detail::NowMicros();
  if (now - page.lastYield >= kYieldMicros) YieldOnce(now);
  if (force || page.pumpNow || now - page.lastPump >= kPumpMicros) {
    page.lastPump = now;
    page.pumpNow = false;
    PumpEvents();
    TakeRequests(true);
  }
  if (!page.scriptReported && script::Done()) {
    page.scriptReported = true;
    pltScriptDone();
  }
  const uint64_t sv = bgi::screenversion(), cv = mousedrv::detail::Version();
  if (!page.pacing.Changed(sv, cv)) return;
  platform::detail::NoteActivity();
  if (!page.pacing.Due(now, force)) return;
  Present();
  page.pacing.Shown(sv, cv, now);
}

class PageWindow final : public Backend {
 public:
  bool Open(int width, int height, int scale, const std::string& title) override {
    page.open = true;
    page.width = width;
    page.height = height;
    page.scale = scale;
    page.pacing = detail::FramePacing{};
    pltOpen(width, height);
    pltSetTitle(title.c_str());
    PlaceCanvas();
    keyboard::SetLiveFlagsSource(LiveFlags);
    mousedrv::detail::SetWarpHook(Warp);
    offset = Offset{};
    PollPage(true);
    return true;
  }
  void Close() override {
    if (!page.open) return;
    keyboard::SetLiveFlagsSource(nullptr);
    mousedrv::detail::SetWarpHook(nullptr);
    page.open = false;
    pltClose();
  }
  bool IsOpen() const override { return page.open; }
  void Poll(bool force) override { PollPage(force); }
  void SetTitle(const std::string& title) override { pltSetTitle(title.c_str()); }
  void Yield() override {
    YieldOnce(platform::detail::NowMicros());
    TakeRequests(false);
  }
  void SleepUntil(uint64_t micros) override {
    const uint64_t now = platform::detail::NowMicros();
    if (micros <= now) return;
    // Ended early by input: the next poll takes it, however soon after the last.
    if (pltSleep(static_cast<int>((micros - now + 999) / 1000))) page.pumpNow = true;
    page.lastYield = platform::detail::NowMicros();
  }
};

}  // namespace

Backend& Window() {
  static PageWindow window;
  return window;
}

std::vector<std::string> WaitForRun() {
  int length;
  while ((length = pltRunLength()) < 0) pltSleep(1000);
  std::vector<char> text(static_cast<std::size_t>(length) + 1);
  pltTakeRun(text.data(), static_cast<int>(text.size()));
  std::vector<std::string> args{"pltview"};
  std::string_view rest(text.data());
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    args.emplace_back(rest.substr(0, end));
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  page.scriptReported = false;
  return args;
}

void RunEnded(int code) { pltRunEnded(code); }

}  // namespace display::web
