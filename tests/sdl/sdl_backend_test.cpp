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
#include "platform/window_module.h"

namespace {

// The backend linked in, handed the core's services through its entry
// point as the program's module loader hands them.
void UseSdlBackend() {
  const display::WindowModule* module =
      pltview_window_module(display::kWindowModuleAbi, &display::CoreWindowHost());
  ASSERT_NE(module, nullptr);
  platform::UseWindowBackend(module->window, module->speaker);
}

// The SDL backend on its dummy video driver: no display needed.
class DummyWindow : public testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    UseSdlBackend();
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

void PushWheel(int x, int y, int notches, bool flipped) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = notches;
  e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
  e.wheel.mouseX = x;
  e.wheel.mouseY = y;
  SDL_PushEvent(&e);
}

TEST_F(DummyWindow, WheelNotchesReachTheDriverAwayFromTheUserPositive) {
  ASSERT_TRUE(display::Open(640, 480));
  ASSERT_EQ(NextByte(), 'a');
  mousedrv::Reset();
  int ww = 0, wh = 0;
  display::sdl::WindowSize(ww, wh);
  const display::detail::Rect box = display::detail::Letterbox(ww, wh);
  struct Case {
    int notches;
    bool flipped;
    int taken;
  } cases[] = {{1, false, 1}, {-3, false, -3}, {2, true, -2}, {-1, true, 1}};
  for (const Case& c : cases) {
    PushWheel(box.x + box.w / 4, box.y + box.h / 2, c.notches, c.flipped);
    dos::Delay(5);
    int x = 0, y = 0, b = 0;
    mousedrv::Read(x, y, b);
    EXPECT_EQ(mousedrv::TakeWheel(), c.taken) << c.notches << (c.flipped ? " flipped" : "");
    EXPECT_EQ(x, 160);  // the notch is where the pointer is
    EXPECT_EQ(y, 240);
  }
  // A burst between two reads is gathered.
  for (int i = 0; i < 3; ++i) PushWheel(box.x, box.y, 1, false);
  dos::Delay(5);
  EXPECT_EQ(mousedrv::TakeWheel(), 3);
}

void PushDrop(Uint32 type, const char* file) {
  SDL_Event e{};
  e.type = type;
  e.drop.file = file ? SDL_strdup(file) : nullptr;
  SDL_PushEvent(&e);
}

// The plot a polling point asks to be opened, or "" when it goes on.
std::string RequestedAtNextPoll() {
  try {
    dos::Delay(5);
  } catch (const platform::OpenRequest& request) {
    return request.hostPath;
  }
  return "";
}

TEST_F(DummyWindow, ADroppedFileIsOpenedInPlaceOfThePlotAndDroppedTextIsNot) {
  ASSERT_TRUE(display::Open(640, 480));
  const std::string path = "/tmp/a folder/ПЛАТА 2.PLT";
  PushDrop(SDL_DROPBEGIN, nullptr);
  PushDrop(SDL_DROPFILE, path.c_str());
  PushDrop(SDL_DROPFILE, "/tmp/second.PLT");  // several at once: the first
  PushDrop(SDL_DROPCOMPLETE, nullptr);
  EXPECT_EQ(RequestedAtNextPoll(), path);
  EXPECT_EQ(RequestedAtNextPoll(), "");  // asked for once
  PushDrop(SDL_DROPTEXT, "/tmp/text.PLT");
  EXPECT_EQ(RequestedAtNextPoll(), "");
  // A drop of its own, later, counts again.
  PushDrop(SDL_DROPFILE, "/tmp/later.PLT");
  EXPECT_EQ(RequestedAtNextPoll(), "/tmp/later.PLT");
}

// The only window of the process.
SDL_Window* TheWindow() {
  for (Uint32 id = 1; id < 100000; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
  return nullptr;
}

// What the window must show: the screen with the cursor, scaled into the
// letterbox, black bars around it.
std::vector<uint32_t> Expected(int w, int h) {
  const bgi::Screen& s = bgi::screen();
  std::vector<uint32_t> picture(std::size_t(s.width) * s.height);
  display::detail::ComposeFrame(s, mousedrv::State(), picture.data());
  const display::detail::Rect box = display::detail::Letterbox(w, h);
  std::vector<uint32_t> out(std::size_t(w) * h, 0);
  for (int y = box.y; y < box.y + box.h; ++y)
    for (int x = box.x; x < box.x + box.w; ++x) {
      int sx = 0, sy = 0;
      display::detail::AreaToScreen(box, s.width, s.height, x, y, sx, sy);
      out[std::size_t(y) * w + x] = picture[std::size_t(sy) * s.width + sx];
    }
  return out;
}

void ExpectWindowShowsTheScreen(const char* when) {
  int w = 0, h = 0;
  std::vector<uint32_t> shown;
  std::size_t wrong = 0, first = 0;
  // A frame is due within a few polls; on a loaded machine the polls may
  // come late, so the window is looked at again for up to a second.
  for (int tries = 0; tries < 25; ++tries) {
    PollFor(40, false);
    ASSERT_TRUE(display::sdl::WindowPixels(w, h, shown));
    const std::vector<uint32_t> expected = Expected(w, h);
    wrong = 0;
    for (std::size_t i = 0; i < shown.size(); ++i)
      if (shown[i] != expected[i] && wrong++ == 0) first = i;
    if (wrong == 0) break;
  }
  EXPECT_EQ(wrong, 0u) << when << ": " << w << "x" << h << " window, first wrong pixel ("
                       << first % w << "," << first / w << ")";
}

// Frames redraw only what changed; after any mix of drawing, cursor moves,
// shape and palette changes and resizes the window shows exactly the screen.
TEST_F(DummyWindow, PartialFramesAddUpToTheWholePicture) {
  ASSERT_EQ(NextByte(), 'a');
  for (bool ega : {false, true}) {
    SCOPED_TRACE(ega ? "640 x 350" : "640 x 480");
    bgi::selectadapter(ega);
    int driver = bgi::DETECT, mode = 0;
    bgi::initgraph(&driver, &mode, "");
    ASSERT_EQ(bgi::graphresult(), bgi::grOk);
    mousedrv::Reset();
    mousedrv::Show();
    ExpectWindowShowsTheScreen("opened");
    SDL_Window* window = TheWindow();
    ASSERT_NE(window, nullptr);
    unsigned seed = 7;
    auto next = [&](int n) {
      seed = seed * 1103515245u + 12345u;
      return int((seed >> 8) % unsigned(n));
    };
    const std::pair<int, int> sizes[] = {{1300, 1000}, {500, 400}, {640, 480}};
    for (const auto& [w, h] : sizes) {
      for (int step = 0; step < 300; ++step) {
        switch (next(6)) {
          case 0:
          case 1:
            mousedrv::Move(next(660) - 10, next(500) - 10);
            break;
          case 2:
            bgi::putpixel(next(640), next(480), next(16));
            break;
          case 3: {
            bgi::setfillstyle(1, next(16));
            const int x = next(640), y = next(480);
            bgi::bar(x, y, x + next(40), y + next(30));
            break;
          }
          case 4:
            if (mousedrv::State().visibility < 0)
              mousedrv::Show();
            else if (next(3) == 0)
              mousedrv::Hide();
            break;
          default:
            if (next(20) == 0) bgi::setpalette(next(16), next(64));
            if (next(10) == 0) {
              uint16_t masks[32];
              for (auto& m : masks) m = uint16_t(next(65536));
              mousedrv::SetShape(masks, next(16), next(16));
            }
            break;
        }
        // A frame after every step or after a few, whatever the pacing.
        if (next(3))
          display::sdl::Window().Poll(true);
        else
          dos::KeyPressed();
        if (step % 100 == 99) ExpectWindowShowsTheScreen("after a mix of changes");
      }
      SDL_SetWindowSize(window, w, h);
      ExpectWindowShowsTheScreen("resized");
    }
    bgi::closegraph();
  }
  bgi::selectadapter(false);
}

TEST_F(DummyWindow, ANapEndsAsSoonAsHostInputArrives) {
  ASSERT_TRUE(display::Open(640, 480));
  uint64_t start = dos::Clock();
  display::SleepUntil((start + 100) * 1000);
  EXPECT_GE(dos::Clock() - start, 95u);
  start = dos::Clock();
  PushKey(SDL_SCANCODE_F1, 0);
  display::SleepUntil((start + 3000) * 1000);
  EXPECT_LT(dos::Clock() - start, 1000u);
}

TEST(Speaker, HeadlessRunsStaySilentWindowRunsSoundWhereADeviceOpens) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  UseSdlBackend();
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

// A machine without a sound card: the sound library has nothing to say on
// the terminal, whether a device opens or not.
TEST(Speaker, LookingForADeviceWritesNothingOnStderr) {
  for (const char* driver : {"alsa", "pulseaudio", "no-such-driver", "dummy"}) {
    SCOPED_TRACE(driver);
    setenv("SDL_AUDIODRIVER", driver, 1);
    UseSdlBackend();
    platform::Options o;
    std::string error;
    ASSERT_TRUE(platform::Init(o, &error)) << error;
    testing::internal::CaptureStderr();
    dos::Sound(440);
    dos::NoSound();
    platform::Shutdown();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  }
  unsetenv("SDL_AUDIODRIVER");
}

TEST(NoDisplay, OpenFailsWithAMessageWhenNoWindowCanBeHad) {
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  UseSdlBackend();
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
