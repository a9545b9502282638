// The SDL2 window: shows the framebuffer scaled and letterboxed, turns host
// keyboard and mouse events into the DOS keyboard buffer and mouse driver.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/sdl/sdl_backend.h"

#include "platform/cp866.h"
#include "platform/display.h"
#include "platform/dos.h"
#include "platform/graph.h"
#include "platform/mouse.h"
#include "platform/platform_internal.h"
#include "platform/present.h"

namespace display {

namespace sdl {
namespace {

struct Window {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int width = 640, height = 480;
  std::vector<uint32_t> frame;
  bool dirty = true;
  uint64_t shownScreen = 0, shownCursor = 0;
  uint64_t lastPresent = 0, lastPump = 0;
  bool presentedOnce = false;
  uint64_t presents = 0;
  bool textEaten = false;   // the key event before handled this key already
} win;

constexpr uint64_t kFrameMicros = 16667;  // about 60 frames a second
constexpr uint64_t kPumpMicros = 1000;

uint8_t LiveFlags() {
  SDL_PumpEvents();
  const SDL_Keymod m = SDL_GetModState();
  uint8_t f = 0;
  if (m & KMOD_RSHIFT) f |= keyboard::kRightShift;
  if (m & KMOD_LSHIFT) f |= keyboard::kLeftShift;
  if (m & KMOD_CTRL) f |= keyboard::kCtrl;
  if (m & KMOD_ALT) f |= keyboard::kAlt;
  if (m & KMOD_SCROLL) f |= keyboard::kScrollLock;
  if (m & KMOD_NUM) f |= keyboard::kNumLock;
  if (m & KMOD_CAPS) f |= keyboard::kCapsLock;
  return f;
}

uint8_t FlagsOf(Uint16 m) {
  uint8_t f = 0;
  if (m & KMOD_SHIFT) f |= keyboard::kLeftShift;
  if (m & KMOD_CTRL) f |= keyboard::kCtrl;
  if (m & KMOD_ALT) f |= keyboard::kAlt;
  return f;
}

detail::Rect WindowBox() {
  int w = 0, h = 0;
  WindowSize(w, h);
  return detail::Letterbox(w, h);
}

void Warp(int x, int y) {
  if (!win.window || SDL_GetMouseFocus() != win.window) return;
  const detail::Rect b = WindowBox();
  const int wx = b.x + int((int64_t(x) * 2 + 1) * b.w / (2 * win.width));
  const int wy = b.y + int((int64_t(y) * 2 + 1) * b.h / (2 * win.height));
  SDL_WarpMouseInWindow(win.window, wx, wy);
}

keyboard::HostKey HostKeyOf(SDL_Scancode sc, Uint16 mod) {
  using keyboard::HostKey;
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
    return HostKey(int(HostKey::F1) + (sc - SDL_SCANCODE_F1));
  switch (sc) {
    case SDL_SCANCODE_HOME: return HostKey::Home;
    case SDL_SCANCODE_UP: return HostKey::Up;
    case SDL_SCANCODE_PAGEUP: return HostKey::PgUp;
    case SDL_SCANCODE_LEFT: return HostKey::Left;
    case SDL_SCANCODE_RIGHT: return HostKey::Right;
    case SDL_SCANCODE_END: return HostKey::End;
    case SDL_SCANCODE_DOWN: return HostKey::Down;
    case SDL_SCANCODE_PAGEDOWN: return HostKey::PgDn;
    case SDL_SCANCODE_INSERT: return HostKey::Ins;
    case SDL_SCANCODE_DELETE: return HostKey::Del;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return HostKey::Enter;
    case SDL_SCANCODE_ESCAPE: return HostKey::Esc;
    case SDL_SCANCODE_BACKSPACE: return HostKey::Backspace;
    case SDL_SCANCODE_TAB: return HostKey::Tab;
    default: break;
  }
  // The keypad is a cursor pad with Num Lock off, or with Shift held.
  if ((mod & KMOD_NUM) && !(mod & KMOD_SHIFT)) return HostKey::None;
  switch (sc) {
    case SDL_SCANCODE_KP_7: return HostKey::Home;
    case SDL_SCANCODE_KP_8: return HostKey::Up;
    case SDL_SCANCODE_KP_9: return HostKey::PgUp;
    case SDL_SCANCODE_KP_4: return HostKey::Left;
    case SDL_SCANCODE_KP_6: return HostKey::Right;
    case SDL_SCANCODE_KP_1: return HostKey::End;
    case SDL_SCANCODE_KP_2: return HostKey::Down;
    case SDL_SCANCODE_KP_3: return HostKey::PgDn;
    case SDL_SCANCODE_KP_0: return HostKey::Ins;
    case SDL_SCANCODE_KP_PERIOD: return HostKey::Del;
    default: return HostKey::None;
  }
}

// The key of a US layout at this physical place, for Ctrl and Alt chords.
char UsKeyOf(SDL_Scancode sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return char('a' + (sc - SDL_SCANCODE_A));
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return char('1' + (sc - SDL_SCANCODE_1));
  switch (sc) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_MINUS: return '-';
    case SDL_SCANCODE_EQUALS: return '=';
    case SDL_SCANCODE_LEFTBRACKET: return '[';
    case SDL_SCANCODE_RIGHTBRACKET: return ']';
    case SDL_SCANCODE_BACKSLASH: return '\\';
    default: return 0;
  }
}

// True when the key is handled here (its text input, if any, is dropped).
bool KeyDown(const SDL_KeyboardEvent& e) {
  const Uint16 mod = e.keysym.mod;
  const uint8_t flags = FlagsOf(mod);
  const keyboard::HostKey hk = HostKeyOf(e.keysym.scancode, mod);
  if (hk != keyboard::HostKey::None) {
    const keyboard::Key k = keyboard::Translate(hk, flags);
    if (k.ch || k.scan) keyboard::Push(k);
    if (hk == keyboard::HostKey::Ins && !(flags & (keyboard::kCtrl | keyboard::kAlt)))
      keyboard::ToggleInsert();
    return true;
  }
  // Right Alt is AltGr on many layouts: what it types comes as text.
  const uint8_t chord = uint8_t((mod & KMOD_CTRL ? keyboard::kCtrl : 0) |
                                (mod & KMOD_LALT ? keyboard::kAlt : 0));
  if (chord) {
    const char us = UsKeyOf(e.keysym.scancode);
    if (!us) return false;
    const keyboard::Key k = keyboard::TranslateChord(us, chord);
    if (k.ch || k.scan) keyboard::Push(k);
    return true;
  }
  return false;
}

void Pointer(int wx, int wy) {
  int x = 0, y = 0;
  detail::AreaToScreen(WindowBox(), win.width, win.height, wx, wy, x, y);
  mousedrv::detail::HostMotion(x, y);
}

int ButtonBit(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
  }
}

void Pump() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    bool eaten = false;
    if (e.type != SDL_WINDOWEVENT) platform::detail::NoteActivity();
    switch (e.type) {
      case SDL_QUIT:
        dos::Exit(0);
      case SDL_WINDOWEVENT:
        win.dirty = true;
        break;
      case SDL_KEYDOWN:
        eaten = KeyDown(e.key);
        break;
      case SDL_TEXTINPUT:
        if (!win.textEaten) {
          for (char c : cp866::FromUtf8(e.text.text))
            if (c) keyboard::Push({uint8_t(c), 0});
        }
        break;
      case SDL_MOUSEMOTION:
        Pointer(e.motion.x, e.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        Pointer(e.button.x, e.button.y);
        if (int bit = ButtonBit(e.button.button))
          mousedrv::detail::HostButton(bit, e.type == SDL_MOUSEBUTTONDOWN);
        break;
      default:
        break;
    }
    win.textEaten = eaten;
  }
}

void Present() {
  const bgi::Screen& s = bgi::screen();
  const int h = std::min(s.height, win.height);
  // Big enough for the screen and for the texture, whichever is larger.
  win.frame.assign(std::max(std::size_t(s.width) * s.height,
                            std::size_t(win.width) * win.height), 0);
  detail::ComposeFrame(s, mousedrv::State(), win.frame.data());
  SDL_UpdateTexture(win.texture, nullptr, win.frame.data(), s.width * 4);
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(win.renderer, &ow, &oh);
  const detail::Rect b = detail::Letterbox(ow, oh);
  const SDL_Rect src{0, 0, std::min(s.width, win.width), h};
  const SDL_Rect dst{b.x, b.y, b.w, b.h};
  SDL_SetRenderDrawColor(win.renderer, 0, 0, 0, 255);
  SDL_RenderClear(win.renderer);
  SDL_RenderCopy(win.renderer, win.texture, &src, &dst);
  SDL_RenderPresent(win.renderer);
  ++win.presents;
}

bool OpenWindow(int width, int height, int scale, const std::string& title);
void CloseWindow();
void PollWindow(bool force);

}  // namespace

namespace {

bool OpenWindow(int width, int height, int scale, const std::string& title) {
  Close();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "pltview: no window: %s\n", SDL_GetError());
    return false;
  }
  // Mended: without a reachable display SDL falls back to drivers that show
  // nothing; unless one was asked for by name, the user would wait at a
  // window nobody can see.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
      !(asked && *asked)) {
    std::fprintf(stderr, "pltview: no window: no display found (use --headless)\n");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  if (scale <= 0) {
    SDL_Rect usable{0, 0, 640, 480};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 640, 480};
    // Leave room for the window's title bar and frame.
    scale = std::max(1, std::min(usable.w / 640, (usable.h - 48) / 480));
  }
  win.width = width;
  win.height = height;
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  win.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, 640 * scale, 480 * scale,
                                SDL_WINDOW_RESIZABLE);
  if (win.window) win.renderer = SDL_CreateRenderer(win.window, -1, 0);
  if (win.renderer)
    win.texture = SDL_CreateTexture(win.renderer, SDL_PIXELFORMAT_ARGB8888,
                                    SDL_TEXTUREACCESS_STREAMING, width, height);
  if (!win.texture) {
    std::fprintf(stderr, "pltview: no window: %s\n", SDL_GetError());
    Close();
    return false;
  }
  SDL_SetWindowMinimumSize(win.window, 320, 240);
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  keyboard::SetLiveFlagsSource(LiveFlags);
  mousedrv::detail::SetWarpHook(Warp);
  win.dirty = true;
  PollWindow(true);
  return true;
}

void CloseWindow() {
  if (!win.window && !win.renderer && !win.texture) return;
  keyboard::SetLiveFlagsSource(nullptr);
  mousedrv::detail::SetWarpHook(nullptr);
  if (win.texture) SDL_DestroyTexture(win.texture);
  if (win.renderer) SDL_DestroyRenderer(win.renderer);
  if (win.window) SDL_DestroyWindow(win.window);
  win = Window{};
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // The last subsystem gone: let SDL release its host connections as well.
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

void PollWindow(bool force) {
  if (!win.window) return;
  const uint64_t now = platform::detail::NowMicros();
  if (force || now - win.lastPump >= kPumpMicros) {
    win.lastPump = now;
    Pump();
  }
  const uint64_t sv = bgi::screenversion(), cv = mousedrv::detail::Version();
  const bool changed = win.dirty || !win.presentedOnce || sv != win.shownScreen ||
                       cv != win.shownCursor;
  if (!changed) return;
  platform::detail::NoteActivity();
  if (!force && win.presentedOnce && now - win.lastPresent < kFrameMicros) return;
  Present();
  win.presentedOnce = true;
  win.dirty = false;
  win.shownScreen = sv;
  win.shownCursor = cv;
  win.lastPresent = now;
}

class SdlWindow final : public Backend {
 public:
  bool Open(int width, int height, int scale, const std::string& title) override {
    return OpenWindow(width, height, scale, title);
  }
  void Close() override { CloseWindow(); }
  bool IsOpen() const override { return win.window != nullptr; }
  void Poll(bool force) override { PollWindow(force); }
  void SetTitle(const std::string& title) override {
    if (win.window) SDL_SetWindowTitle(win.window, title.c_str());
  }
};

}  // namespace

Backend& Window() {
  static SdlWindow window;
  return window;
}

uint64_t PresentCount() { return win.presents; }

void WindowSize(int& w, int& h) {
  w = h = 0;
  if (win.window) SDL_GetWindowSize(win.window, &w, &h);
}

}  // namespace sdl
}  // namespace display
