#include <gtest/gtest.h>

#include "platform/platform_internal.h"

namespace {

using display::detail::Rect;

TEST(Letterbox, ThePictureKeepsFourToThreeAndWholeScalesWhereTheyFit) {
  struct Case {
    int w, h;
    Rect box;
  };
  const Case cases[] = {
      {640, 480, {0, 0, 640, 480}},     {1280, 960, {0, 0, 1280, 960}},
      {1920, 1080, {320, 60, 1280, 960}}, {1000, 1000, {180, 260, 640, 480}},
      {2000, 480, {680, 0, 640, 480}},  {320, 240, {0, 0, 320, 240}},
      {320, 400, {0, 80, 320, 240}},    {600, 200, {167, 0, 266, 200}},
      {0, 480, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    const Rect r = display::detail::Letterbox(c.w, c.h);
    EXPECT_EQ(r.x, c.box.x) << c.w << "x" << c.h;
    EXPECT_EQ(r.y, c.box.y) << c.w << "x" << c.h;
    EXPECT_EQ(r.w, c.box.w) << c.w << "x" << c.h;
    EXPECT_EQ(r.h, c.box.h) << c.w << "x" << c.h;
  }
}

TEST(Letterbox, WindowPointsMapToEmulatedPixelsClampedToTheScreen) {
  struct Case {
    Rect box;
    int screenH, ax, ay, sx, sy;
  };
  const Case cases[] = {
      {{0, 0, 640, 480}, 480, 10, 20, 10, 20},
      {{0, 0, 1280, 960}, 480, 1279, 959, 639, 479},
      {{0, 0, 1280, 960}, 480, 3, 5, 1, 2},
      {{320, 60, 1280, 960}, 480, 320, 60, 0, 0},
      {{320, 60, 1280, 960}, 480, 10, 10, 0, 0},         // left of the picture
      {{320, 60, 1280, 960}, 480, 1900, 1070, 639, 479}, // right and below
      // The 350-line screen is stretched to the 4:3 box.
      {{0, 0, 640, 480}, 350, 0, 479, 0, 349},
      {{0, 0, 640, 480}, 350, 0, 240, 0, 175},
  };
  for (const auto& c : cases) {
    int sx = -1, sy = -1;
    display::detail::AreaToScreen(c.box, 640, c.screenH, c.ax, c.ay, sx, sy);
    EXPECT_EQ(sx, c.sx) << c.ax << "," << c.ay;
    EXPECT_EQ(sy, c.sy) << c.ax << "," << c.ay;
  }
}

}  // namespace

// --- the window and the picture it shows -------------------------------------

#include <SDL.h>
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/dos.h"
#include "platform/graph.h"
#include "platform/mouse.h"
#include "platform/platform.h"

namespace {

struct ComposeFixture {
  std::unique_ptr<bgi::Screen> screen = std::make_unique<bgi::Screen>();
  mousedrv::CursorState cursor;
  std::vector<uint32_t> out;

  ComposeFixture() {
    for (int i = 0; i < 16; ++i) screen->palette[i] = uint8_t(i == 6 ? 20 : i < 8 ? i : 48 + i);
    std::fill(std::begin(screen->pixels), std::end(screen->pixels), uint8_t(3));
    out.assign(640 * 480, 0);
    cursor.installed = true;
    cursor.visibility = 0;
  }
  uint32_t Rgb(int index) const { return bgi::egacolorrgb(screen->palette[index]); }
  uint32_t At(int x, int y) const { return out[y * 640 + x]; }
};

TEST(ComposeFrame, TheCursorIsAndedAndXoredOverTheScreenNotIntoIt) {
  ComposeFixture f;
  // Row 0: pixel 0 black (mask 0, cursor 0), pixel 1 white (mask 0, cursor 1),
  // pixel 2 inverted (mask 1, cursor 1), pixel 3 untouched (mask 1, cursor 0).
  f.cursor.masks[0] = 0x3FFF;
  f.cursor.masks[16] = 0x6000;
  for (int r = 1; r < 16; ++r) f.cursor.masks[r] = 0xFFFF;
  f.cursor.hotX = 2;
  f.cursor.hotY = 1;
  f.cursor.x = 12;
  f.cursor.y = 21;
  display::detail::ComposeFrame(*f.screen, f.cursor, f.out.data());
  EXPECT_EQ(f.At(10, 20), f.Rgb(0));
  EXPECT_EQ(f.At(11, 20), f.Rgb(15));
  EXPECT_EQ(f.At(12, 20), f.Rgb(3 ^ 15));
  EXPECT_EQ(f.At(13, 20), f.Rgb(3));
  EXPECT_EQ(f.At(10, 21), f.Rgb(3));
  EXPECT_EQ(f.At(9, 20), f.Rgb(3));
  EXPECT_EQ(f.screen->pixels[20 * 640 + 10], 3);  // the framebuffer keeps its pixel
}

TEST(ComposeFrame, AHiddenCursorShowsNothingAndEdgesClip) {
  ComposeFixture f;
  for (int r = 0; r < 16; ++r) {  // all inverted
    f.cursor.masks[r] = 0xFFFF;
    f.cursor.masks[16 + r] = 0xFFFF;
  }
  f.cursor.visibility = -1;
  display::detail::ComposeFrame(*f.screen, f.cursor, f.out.data());
  for (uint32_t px : f.out) ASSERT_EQ(px, f.Rgb(3));
  // At the corners only the part on the screen is drawn.
  f.cursor.visibility = 0;
  for (auto [x, y] : {std::pair{639, 479}, std::pair{0, 0}}) {
    f.cursor.x = x;
    f.cursor.y = y;
    f.cursor.hotX = 8;
    f.cursor.hotY = 8;
    display::detail::ComposeFrame(*f.screen, f.cursor, f.out.data());
    EXPECT_EQ(f.At(x, y), f.Rgb(3 ^ 15));
  }
}

// The SDL backend on its dummy video driver: no display needed.
class DummyWindow : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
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

TEST(Speaker, TheToneIsASquareWaveOfItsFrequency) {
  std::vector<int16_t> wave(sound::kSampleRate / 100);  // 10 ms
  double phase = 0;
  sound::Render(1000, wave.data(), int(wave.size()), phase);
  int rises = 0, high = 0;
  for (std::size_t i = 0; i < wave.size(); ++i) {
    ASSERT_NE(wave[i], 0);
    ASSERT_EQ(std::abs(wave[i]), std::abs(wave[0]));
    high += wave[i] > 0;
    if (i && wave[i] > 0 && wave[i - 1] < 0) ++rises;
  }
  EXPECT_NEAR(rises, 10, 1);
  EXPECT_NEAR(high, int(wave.size()) / 2, 10);
  sound::Render(0, wave.data(), int(wave.size()), phase);
  for (int16_t v : wave) ASSERT_EQ(v, 0);
}

TEST(Speaker, HeadlessRunsStaySilentWindowRunsSoundWhereADeviceOpens) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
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
