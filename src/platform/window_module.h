// What passes between the program and a window backend built as a module
// (pltview-sdl.so, loaded only when a run opens a window or sounds a tone).
// The module's one entry point takes the platform core's services as a
// table of functions and returns its window and speaker; no other symbol
// crosses, so the module links nothing of the program's and the program
// links none of the window system's libraries. What the backend needs that
// has no state (the letterbox geometry, CP866 text) it links itself
// (pltcommon).
#pragma once

#include <cstdint>

#include "platform/display.h"
#include "platform/mouse.h"
#include "platform/platform_internal.h"
#include "platform/present.h"
#include "platform/sound.h"

namespace bgi {
struct Screen;
}

namespace display {

// Raised whenever the table or the classes above change: a module of
// another build is refused, not called.
inline constexpr int kWindowModuleAbi = 1;
inline constexpr char kWindowModuleFile[] = "pltview-sdl.so";
inline constexpr char kWindowModuleEntry[] = "pltview_window_module";

struct WindowHost {
  // The screen as drawn, the mouse cursor, and the counters that change
  // with them.
  const bgi::Screen& (*screen)();
  uint64_t (*screenVersion)();
  const mousedrv::CursorState& (*cursor)();
  uint64_t (*cursorVersion)();
  // The part r of the screen through its palette, the cursor laid over it
  // (detail::ComposeRect).
  void (*compose)(detail::Rect r, uint32_t* out);

  // Live keys (the keyboard buffer and its translation tables).
  keyboard::Key (*translateKey)(keyboard::HostKey key, uint8_t flags);
  keyboard::Key (*translateChord)(char usKey, uint8_t flags);
  void (*pushKey)(keyboard::Key key);
  void (*toggleInsert)();
  void (*setLiveFlagsSource)(uint8_t (*source)());

  // The live mouse, in pixels of the emulated screen.
  void (*hostMotion)(int x, int y);
  void (*hostButton)(int bit, bool down);
  void (*hostWheel)(int notches);
  void (*setWarpHook)(void (*warp)(int x, int y));

  // The program: its clock, its pacing and the requests a window makes.
  uint64_t (*nowMicros)();
  void (*sleepUntil)(uint64_t micros);  // without waking for input
  void (*noteActivity)();
  // A plot dropped on the window (UTF-8 host path).
  void (*requestOpen)(const char* hostPath);
  // The window was closed: the program ends with code 0 once the backend
  // returns (never by an exception thrown through the module).
  void (*requestQuit)();

  // The speaker's square wave (sound::Render).
  void (*renderTone)(unsigned hertz, int16_t* out, int n, double& phase);
};

// The platform core's table.
const WindowHost& CoreWindowHost();

struct WindowModule {
  Backend* window = nullptr;
  sound::Device* speaker = nullptr;
};

// The entry: null when abi is not the module's own.
using WindowModuleEntry = const WindowModule* (*)(int abi, const WindowHost* host);

}  // namespace display

extern "C" __attribute__((visibility("default"))) const display::WindowModule*
pltview_window_module(int abi, const display::WindowHost* host);
