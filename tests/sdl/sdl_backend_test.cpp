// The SDL2 backend on SDL's dummy drivers: the window, live keys and mouse,
// presentation pacing, the speaker.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/dos.h"
#include "platform/graph.h"
#include "platform/mouse.h"
#include "platform/platform.h"
#include "platform/present.h"
#include "platform/sdl/sdl_backend.h"
#include "platform/sound.h"

namespace {

// The SDL backend on its dummy video driver: no display needed.
class DummyWindow : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    platform::UseWindowBackend(&display::sdl::Window(), &sound::sdl::Speaker());
    platform::Options o;
    o.keys = "a";
    std::string error;
    ASSERT_TRUE(platform::Init(o, &error)) << error;
  }
  void TearDown() override {
    platform::Shutdown();
    unsetenv("SDL_VIDEODRIVER");
  }
};

TEST_F(DummyWindow, OpensPresentsAndClosingItEndsTheProgramWithCodeZero) {
  ASSERT_TRUE(display::Open(640, 480));
  EXPECT_TRUE(display::IsOpen());
  platform::SetWindowTitle("pltview - ТЕСТ.PLT");
  mousedrv::Reset();
  mousedrv::Show();
  display::Poll();
  // Tokens come before live input, in a window too.
  ASSERT_TRUE(dos::KeyPressed());
  EXPECT_EQ(dos::ReadKey(), 'a');
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  int code = -1;
  try {
    for (int i = 0; i < 100000; ++i) dos::KeyPressed();
  } catch (const dos::ProgramExit& e) {
    code = e.code;
  }
  EXPECT_EQ(code, 0);
  platform::Shutdown();
  EXPECT_FALSE(display::IsOpen());
}

void PushKey(SDL_Scancode sc, Uint16 mod, const char* text = nullptr) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = sc;
  e.key.keysym.mod = mod;
  SDL_PushEvent(&e);
  if (text) {
    e = {};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, text, sizeof e.text.text);
    SDL_PushEvent(&e);
  }
}

// The next byte from the keyboard, or -1 when none comes within half a second.
int NextByte() {
  const uint64_t start = dos::Clock();
  while (!dos::KeyPressed())
    if (dos::Clock() - start > 500) return -1;
  return dos::ReadKey();
}

TEST_F(DummyWindow, LiveKeysAndTextReachTheBufferAfterTheScript) {
  ASSERT_TRUE(display::Open(640, 350));
  PushKey(SDL_SCANCODE_PAGEDOWN, 0);
  PushKey(SDL_SCANCODE_SEMICOLON, 0, "ж");       // a Cyrillic layout
  PushKey(SDL_SCANCODE_T, KMOD_LCTRL);            // no text for control keys
  PushKey(SDL_SCANCODE_A, KMOD_LALT, "a");       // its text is not a second key
  PushKey(SDL_SCANCODE_Q, KMOD_RALT, "@");       // AltGr types its character
  PushKey(SDL_SCANCODE_KP_4, 0);                  // keypad without Num Lock
  PushKey(SDL_SCANCODE_RETURN, 0);
  const int expected[] = {'a', 0, 81, 0xA6, 20, 0, 30, '@', 0, 75, 13};
  for (int e : expected) EXPECT_EQ(NextByte(), e);
  EXPECT_EQ(NextByte(), -1);  // live input: no Esc is made up in a window
}

void PushMouse(Uint32 type, int x, int y, Uint8 button = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.x = x;
    e.button.y = y;
    e.button.button = button;
  }
  SDL_PushEvent(&e);
}

TEST_F(DummyWindow, HostPointerGivesEmulatedPixelsAndQuickClicksAreNotLost) {
  ASSERT_TRUE(display::Open(640, 350));
  ASSERT_EQ(NextByte(), 'a');  // the script is used up: live input from here
  mousedrv::Reset();
  int ww = 0, wh = 0;
  display::sdl::WindowSize(ww, wh);
  const display::detail::Rect box = display::detail::Letterbox(ww, wh);
  // The pixel under the middle of the picture's box.
  PushMouse(SDL_MOUSEMOTION, box.x + box.w / 2, box.y + box.h / 2);
  // Pressed and released between two reads: the press is still seen once.
  PushMouse(SDL_MOUSEBUTTONDOWN, box.x, box.y, SDL_BUTTON_RIGHT);
  PushMouse(SDL_MOUSEBUTTONUP, box.x, box.y, SDL_BUTTON_RIGHT);
  dos::Delay(5);
  int x = -1, y = -1, b = -1;
  mousedrv::Read(x, y, b);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(b, 2);
  mousedrv::Read(x, y, b);
  EXPECT_EQ(b, 0);
  PushMouse(SDL_MOUSEMOTION, box.x + box.w / 2, box.y + box.h / 2);
  dos::Delay(5);
  mousedrv::Read(x, y, b);
  EXPECT_EQ(x, 320);
  EXPECT_EQ(y, 175);
}

// Passes of the key-waiting test for the given time of the program's clock,
// each after a change of the picture when asked.
void PollFor(unsigned ms, bool drawing) {
  const uint64_t start = dos::Clock();
  int colour = 1;
  while (dos::Clock() - start < ms) {
    if (drawing) bgi::putpixel(5, 5, colour++ & 15);
    dos::KeyPressed();
  }
}

TEST_F(DummyWindow, PresentsOnlyChangesAndAtMostAboutSixtyTimesASecond) {
  ASSERT_EQ(NextByte(), 'a');
  int driver = bgi::DETECT, mode = 0;
  bgi::initgraph(&driver, &mode, "");
  ASSERT_EQ(bgi::graphresult(), bgi::grOk);
  PollFor(40, false);
  const uint64_t settled = display::sdl::PresentCount();
  EXPECT_GE(settled, 1u);
  PollFor(100, false);
  EXPECT_EQ(display::sdl::PresentCount(), settled);  // nothing changed
  PollFor(300, true);
  const uint64_t frames = display::sdl::PresentCount() - settled;
  EXPECT_GE(frames, 5u);
  EXPECT_LE(frames, 20u);
  // The cursor is shown on the picture, so moving it is a change too.
  mousedrv::Reset();
  mousedrv::Show();
  PollFor(40, false);
  const uint64_t before = display::sdl::PresentCount();
  mousedrv::Move(100, 100);
  PollFor(40, false);
  EXPECT_EQ(display::sdl::PresentCount(), before + 1);
  bgi::closegraph();
  EXPECT_FALSE(display::IsOpen());
}

TEST(Speaker, HeadlessRunsStaySilentWindowRunsSoundWhereADeviceOpens) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  platform::UseWindowBackend(&display::sdl::Window(), &sound::sdl::Speaker());
  platform::Options o;
  o.headless = true;
  std::string error;
  ASSERT_TRUE(platform::Init(o, &error)) << error;
  dos::Sound(440);
  EXPECT_FALSE(sound::Playing());
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  o.headless = false;
  ASSERT_TRUE(platform::Init(o, &error)) << error;
  dos::Sound(440);
  EXPECT_TRUE(sound::Playing());
  dos::NoSound();
  EXPECT_FALSE(sound::Playing());
  platform::Shutdown();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  unsetenv("SDL_AUDIODRIVER");
}

TEST(NoDisplay, OpenFailsWithAMessageWhenNoWindowCanBeHad) {
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  platform::UseWindowBackend(&display::sdl::Window(), &sound::sdl::Speaker());
  platform::Options o;
  std::string error;
  ASSERT_TRUE(platform::Init(o, &error)) << error;
  testing::internal::CaptureStderr();
  EXPECT_FALSE(display::Open(640, 480));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("no window"), std::string::npos);
  EXPECT_FALSE(display::IsOpen());
  platform::Shutdown();
  unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
