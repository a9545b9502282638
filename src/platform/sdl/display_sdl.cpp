// The SDL2 window: shows the framebuffer scaled and letterboxed in the
// window's own pixels, turns host keyboard and mouse events into the DOS
// keyboard buffer and mouse driver, and a dropped file into a new run.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/sdl/sdl_backend.h"

#include "platform/cp866.h"
#include "platform/display.h"
#include "platform/graph.h"
#include "platform/mouse.h"
#include "platform/present.h"
#include "platform/sdl/sdl_host.h"
#include "platform/sdl/x11_wait.h"

namespace display {

namespace sdl {
namespace {

struct Window {
  SDL_Window* window = nullptr;
  SDL_Surface* shadow = nullptr;  // for window surfaces that are not 0xRRGGBB
  int width = 640, height = 480;
  std::vector<uint32_t> picture;  // the screen through the palette, cursor on it
  // What the window shows now, to find the parts a frame must redo.
  std::vector<uint8_t> shownPixels;
  uint8_t shownPalette[16] = {};
  mousedrv::CursorState shownCursor;
  int shownW = 0, shownH = 0;
  detail::FramePacing pacing;
  uint64_t lastPump = 0;
  bool pumpNow = false;  // host input is waiting
  void* x11 = nullptr;  // the X connection, to nap on (X11 only)
  uint64_t presents = 0;
  bool textEaten = false;   // the key event before handled this key already
} win;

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
    const keyboard::Key k = host->translateKey(hk, flags);
    if (k.ch || k.scan) host->pushKey(k);
    if (hk == keyboard::HostKey::Ins && !(flags & (keyboard::kCtrl | keyboard::kAlt)))
      host->toggleInsert();
    return true;
  }
  // Right Alt is AltGr on many layouts: what it types comes as text.
  const uint8_t chord = uint8_t((mod & KMOD_CTRL ? keyboard::kCtrl : 0) |
                                (mod & KMOD_LALT ? keyboard::kAlt : 0));
  if (chord) {
    const char us = UsKeyOf(e.keysym.scancode);
    if (!us) return false;
    const keyboard::Key k = host->translateChord(us, chord);
    if (k.ch || k.scan) host->pushKey(k);
    return true;
  }
  return false;
}

void Pointer(int wx, int wy) {
  int x = 0, y = 0;
  detail::AreaToScreen(WindowBox(), win.width, win.height, wx, wy, x, y);
  host->hostMotion(x, y);
}

int ButtonBit(Uint8 b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    default: return 0;
  }
}

// Window events after which the whole window must be drawn again.
bool NeedsWholeFrame(Uint8 event) {
  switch (event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED:
      return true;
    default:
      return false;
  }
}

// False when the window was closed: the program ends once the backend
// returns.
bool Pump() {
  SDL_Event e;
  bool dropped = false;  // a plot of this batch is asked for already
  while (SDL_PollEvent(&e)) {
    bool eaten = false;
    if (e.type != SDL_WINDOWEVENT) host->noteActivity();
    switch (e.type) {
      case SDL_QUIT:
        host->requestQuit();
        return false;
      case SDL_WINDOWEVENT:
        if (NeedsWholeFrame(e.window.event)) win.pacing.whole = true;
        break;
      case SDL_KEYDOWN:
        eaten = KeyDown(e.key);
        break;
      case SDL_TEXTINPUT:
        if (!win.textEaten) {
          for (char c : cp866::FromUtf8(e.text.text))
            if (c) host->pushKey({uint8_t(c), 0});
        }
        break;
      case SDL_MOUSEMOTION:
        Pointer(e.motion.x, e.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        Pointer(e.button.x, e.button.y);
        if (int bit = ButtonBit(e.button.button))
          host->hostButton(bit, e.type == SDL_MOUSEBUTTONDOWN);
        break;
      case SDL_MOUSEWHEEL: {
        // SDL counts away from the user positive unless the system flips it.
        const int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        Pointer(e.wheel.mouseX, e.wheel.mouseY);
        if (notches) host->hostWheel(notches);
        break;
      }
      case SDL_DROPFILE:
        // Several files dropped at once: the first is opened.
        if (e.drop.file && !dropped) host->requestOpen(e.drop.file);
        dropped = true;
        SDL_free(e.drop.file);
        break;
      case SDL_DROPTEXT:
      case SDL_DROPBEGIN:
      case SDL_DROPCOMPLETE:
        SDL_free(e.drop.file);
        break;
      default:
        break;
    }
    win.textEaten = eaten;
  }
  return true;
}

bool SameCursor(const mousedrv::CursorState& a, const mousedrv::CursorState& b) {
  const bool shown = a.installed && a.visibility >= 0;
  if (shown != (b.installed && b.visibility >= 0)) return false;
  return !shown || (a.x == b.x && a.y == b.y && a.hotX == b.hotX && a.hotY == b.hotY &&
                    std::memcmp(a.masks, b.masks, sizeof a.masks) == 0);
}

// Window surfaces of 32-bit 0xRRGGBB pixels take the scaled picture
// directly; others through a shadow surface SDL converts from.
bool DirectPixels(const SDL_Surface* s) {
  const SDL_PixelFormat* f = s->format;
  return f->BytesPerPixel == 4 && f->Rmask == 0xFF0000 && f->Gmask == 0xFF00 &&
         f->Bmask == 0xFF && s->pitch % 4 == 0;
}

// The parts of the screen a frame must draw again (at most three): the
// picture's changed rectangle and the cursor's old and new boxes, those
// that overlap joined into one.
int ChangedParts(const bgi::Screen& s, const mousedrv::CursorState& cursor, bool screenChanged,
                 detail::Rect parts[3]) {
  parts[0] = parts[1] = parts[2] = {};
  if (screenChanged)
    parts[0] = detail::ChangedRect(s.pixels, win.shownPixels.data(), s.width, s.height);
  if (!SameCursor(cursor, win.shownCursor)) {
    parts[1] = detail::CursorBox(win.shownCursor, s.width, s.height);
    parts[2] = detail::CursorBox(cursor, s.width, s.height);
  }
  for (bool merged = true; merged;) {
    merged = false;
    for (int i = 0; i < 3; ++i)
      for (int j = i + 1; j < 3; ++j)
        if (detail::Overlap(parts[i], parts[j])) {
          parts[i] = detail::Union(parts[i], parts[j]);
          parts[j] = {};
          merged = true;
        }
  }
  int count = 0;
  for (int i = 0; i < 3; ++i)
    if (!parts[i].Empty()) parts[count++] = parts[i];
  return count;
}

// Draws what changed since the last frame into the window surface and
// hands only those parts to the host, or the whole window when it is new,
// resized or exposed, or the palette changed.
void Present(bool screenChanged) {
  SDL_Surface* surface = SDL_GetWindowSurface(win.window);
  if (!surface) return;
  ++win.presents;
  const bgi::Screen& s = host->screen();
  const mousedrv::CursorState& cursor = host->cursor();
  const std::size_t n = std::size_t(s.width) * s.height;
  const bool whole = win.pacing.whole || surface->w != win.shownW || surface->h != win.shownH ||
                     win.shownPixels.size() != n ||
                     std::memcmp(win.shownPalette, s.palette, sizeof s.palette) != 0;
  detail::Rect parts[3];
  int count = 1;
  if (whole)
    parts[0] = {0, 0, s.width, s.height};
  else
    count = ChangedParts(s, cursor, screenChanged, parts);
  if (count == 0) return;
  const bool direct = DirectPixels(surface);
  if (!direct && (!win.shadow || win.shadow->w != surface->w || win.shadow->h != surface->h)) {
    SDL_FreeSurface(win.shadow);
    win.shadow = SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32,
                                                SDL_PIXELFORMAT_RGB888);
    if (!win.shadow) return;
  }
  SDL_Surface* target = direct ? surface : win.shadow;
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
  auto* pixels = static_cast<uint32_t*>(target->pixels);
  if (whole) std::memset(pixels, 0, std::size_t(target->pitch) * target->h);  // the bars
  const detail::Rect box = detail::Letterbox(surface->w, surface->h);
  win.picture.resize(n);
  SDL_Rect rects[3];
  for (int i = 0; i < count; ++i) {
    host->compose(parts[i], win.picture.data());
    detail::ScaleInto(win.picture.data(), s.width, s.height, parts[i], box, pixels,
                      target->pitch / 4);
    const detail::Rect a = detail::ScreenToArea(box, s.width, s.height, parts[i]);
    rects[i] = {a.x, a.y, a.w, a.h};
  }
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  if (whole) rects[0] = {0, 0, surface->w, surface->h};
  if (!direct)
    for (int i = 0; i < count; ++i) SDL_BlitSurface(win.shadow, &rects[i], surface, &rects[i]);
  SDL_UpdateWindowSurfaceRects(win.window, rects, count);
  // Remember what the window shows now.
  win.shownPixels.resize(n);
  for (int i = 0; i < count; ++i)
    for (int y = parts[i].y; y < parts[i].y + parts[i].h; ++y)
      std::memcpy(&win.shownPixels[std::size_t(y) * s.width + parts[i].x],
                  s.pixels + y * s.width + parts[i].x, std::size_t(parts[i].w));
  std::memcpy(win.shownPalette, s.palette, sizeof s.palette);
  win.shownCursor = cursor;
  win.shownW = surface->w;
  win.shownH = surface->h;
  win.pacing.whole = false;
}

bool OpenWindow(int width, int height, int scale, const std::string& title);
void CloseWindow();
void PollWindow(bool force);

}  // namespace

namespace {

bool OpenWindow(int width, int height, int scale, const std::string& title) {
  CloseWindow();
  // The picture is scaled here and drawn into the window's own pixels: no
  // GPU renderer, so no (software) OpenGL with its threads and memory.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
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
  win.window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, 640 * scale, 480 * scale,
                                SDL_WINDOW_RESIZABLE);
  if (!win.window || !SDL_GetWindowSurface(win.window)) {
    std::fprintf(stderr, "pltview: no window: %s\n", SDL_GetError());
    if (win.window) {
      CloseWindow();
    } else {
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    return false;
  }
  win.x11 = x11::Connection(win.window);
  SDL_SetWindowMinimumSize(win.window, 320, 240);
  SDL_ShowCursor(SDL_DISABLE);
  SDL_StartTextInput();
  host->setLiveFlagsSource(LiveFlags);
  host->setWarpHook(Warp);
  win.pacing.whole = true;
  PollWindow(true);
  return true;
}

void CloseWindow() {
  if (!win.window) return;
  host->setLiveFlagsSource(nullptr);
  host->setWarpHook(nullptr);
  SDL_FreeSurface(win.shadow);
  SDL_DestroyWindow(win.window);
  win = Window{};
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // The last subsystem gone: let SDL release its host connections as well.
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

void PollWindow(bool force) {
  if (!win.window) return;
  const uint64_t now = host->nowMicros();
  if (force || win.pumpNow || now - win.lastPump >= kPumpMicros) {
    win.lastPump = now;
    win.pumpNow = false;
    if (!Pump()) return;
  }
  const uint64_t sv = host->screenVersion(), cv = host->cursorVersion();
  if (!win.pacing.Changed(sv, cv)) return;
  host->noteActivity();
  if (!win.pacing.Due(now, force)) return;
  Present(sv != win.pacing.shownScreen);
  win.pacing.Shown(sv, cv, now);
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
  void SleepUntil(uint64_t micros) override {
    const uint64_t now = host->nowMicros();
    if (micros <= now) return;
    // Whole milliseconds, never past the point: the passes make up the rest.
    const int ms = int(std::min<uint64_t>((micros - now) / 1000, 1000));
    if (!win.window || ms == 0) {
      host->sleepUntil(micros);
    } else if (InputWithin(ms)) {
      win.pumpNow = true;  // the next poll takes it, however soon after the last
    }
  }

 private:
  // Waits up to ms for host input; true when some is waiting.
  static bool InputWithin(int ms) {
    if (!win.x11) return SDL_WaitEventTimeout(nullptr, ms) == 1;
    // On X11 the connection itself is waited on: SDL's own wait wakes
    // itself through a second connection, whose message can reach the
    // server after the window is gone when the program ends right after
    // a key, and the X error that follows ends the program with code 1.
    SDL_PumpEvents();
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) return true;
    return x11::InputWithin(win.x11, ms);
  }
};

}  // namespace

Backend& Window() {
  static SdlWindow window;
  return window;
}

uint64_t PresentCount() { return win.presents; }

bool WindowPixels(int& w, int& h, std::vector<uint32_t>& rgb) {
  SDL_Surface* s = win.window ? SDL_GetWindowSurface(win.window) : nullptr;
  if (!s || (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0)) return false;
  w = s->w;
  h = s->h;
  rgb.assign(std::size_t(w) * h, 0);
  const int bpp = s->format->BytesPerPixel;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const auto* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * bpp;
      Uint32 v = 0;
      std::memcpy(&v, p, std::min(bpp, 4));
      Uint8 r = 0, g = 0, b = 0;
      SDL_GetRGB(v, s->format, &r, &g, &b);
      rgb[std::size_t(y) * w + x] = uint32_t(r) << 16 | uint32_t(g) << 8 | b;
    }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  return true;
}

void WindowSize(int& w, int& h) {
  w = h = 0;
  if (win.window) SDL_GetWindowSize(win.window, &w, &h);
}

}  // namespace sdl
}  // namespace display
