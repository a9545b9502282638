/*
 * Checks the mouse driver and the script tokens that play the mouse in headless runs. Each test
 * starts a run with a token string, resets the driver and then steps through the script by reading
 * mouse and keys. The tokens form one queue: a driver read takes a mouse token, dos::ReadKey takes
 * a key, and the token in front holds back those behind it. A wait token runs on the program's
 * clock, which dos::Delay moves on.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/dos.h"
#include "platform/mouse.h"
#include "platform/platform.h"
#include "platform/platform_internal.h"
#include "headless_run.h"

namespace {

using testrun::StartHeadless;

struct Reading {
  int x, y, buttons;
};

Reading ReadMouse() {
  Reading r{};
  mousedrv::Read(r.x, r.y, r.buttons);
  return r;
}

// The pointer shows at 0 and is hidden below it. Show stops at 0, but hides add up: after two of
// them (-2) it takes two shows to get back.
TEST(MouseDriver, VisibilityCounterNeverGoesBeyondVisible) {
  StartHeadless("");
  ASSERT_EQ(mousedrv::Reset(), 3);
  // A reference to the live state, so the checks below see each change without fetching it again.
  const auto& s = mousedrv::State();
  EXPECT_EQ(s.visibility, -1);
  struct Step {
    void (*op)();
    int visibility;
  };
  const Step steps[] = {{mousedrv::Show, 0}, {mousedrv::Show, 0}, {mousedrv::Hide, -1},
                        {mousedrv::Hide, -2}, {mousedrv::Show, -1}, {mousedrv::Show, 0}};
  for (const auto& st : steps) {
    st.op();
    EXPECT_EQ(s.visibility, st.visibility);
  }
  mousedrv::Reset();
  EXPECT_EQ(s.visibility, -1);
}

TEST(MouseDriver, ResetCentresAndRestoresTheArrow) {
  for (bool ega : {false, true}) {
    StartHeadless("", false, ega);
    mousedrv::Reset();
    uint16_t masks[32] = {};
    mousedrv::SetShape(masks, 7, 7);
    // Shape and position are both changed first, so that Reset has something to undo.
    mousedrv::Move(3, 4);
    EXPECT_FALSE(mousedrv::State().defaultShape);
    mousedrv::Reset();
    const auto& s = mousedrv::State();
    EXPECT_TRUE(s.defaultShape);
    EXPECT_EQ(s.hotX, 0);
    EXPECT_EQ(s.masks[0], mousedrv::detail::DefaultArrow()[0]);
    const Reading r = ReadMouse();
    EXPECT_EQ(r.x, 320);
    EXPECT_EQ(r.y, ega ? 175 : 240);
  }
}

TEST(MouseDriver, NoDriverWithNoMouse) {
  StartHeadless("click:5,5 a", true);
  EXPECT_EQ(mousedrv::Reset(), 0);
  EXPECT_FALSE(mousedrv::State().installed);
  // The mouse token is skipped, so the key behind it is there at once.
  EXPECT_TRUE(dos::KeyPressed());
  EXPECT_EQ(dos::ReadKey(), 'a');
}

// Coordinates are clamped to 0..639 and 0..479, for script tokens and for Move alike.
TEST(MouseDriver, PositionsStayOnTheScreen) {
  StartHeadless("move:-20,9999 move:700,-1");
  mousedrv::Reset();
  Reading r = ReadMouse();
  EXPECT_EQ(r.x, 0);
  EXPECT_EQ(r.y, 479);
  r = ReadMouse();
  EXPECT_EQ(r.x, 639);
  EXPECT_EQ(r.y, 0);
  mousedrv::Move(100000, 100000);
  r = ReadMouse();
  EXPECT_EQ(r.x, 639);
  EXPECT_EQ(r.y, 479);
}

TEST(ScriptedMouse, AKeyWaitsBehindAMouseTokenUntilTheMouseIsRead) {
  StartHeadless("click:10,20 a");
  mousedrv::Reset();
  // Asking for keys does not use up the click in front, at least not within ten polls.
  for (int i = 0; i < 10; ++i) EXPECT_FALSE(dos::KeyPressed());
  Reading r = ReadMouse();
  EXPECT_EQ(r.x, 10);
  EXPECT_EQ(r.y, 20);
  EXPECT_EQ(r.buttons, 1);  // the press
  EXPECT_FALSE(dos::KeyPressed());
  r = ReadMouse();
  EXPECT_EQ(r.buttons, 0);  // the release, seen by the next read
  EXPECT_EQ(r.x, 10);
  EXPECT_TRUE(dos::KeyPressed());
  EXPECT_EQ(dos::ReadKey(), 'a');
}

// The release carries no position of its own; it keeps the one set by Move.
TEST(ScriptedMouse, AClickReleasesWhereTheProgramLeftTheMouse) {
  StartHeadless("click:10,20");
  mousedrv::Reset();
  EXPECT_EQ(ReadMouse().buttons, 1);
  mousedrv::Move(40, 50);
  const Reading r = ReadMouse();
  EXPECT_EQ(r.buttons, 0);
  EXPECT_EQ(r.x, 40);
  EXPECT_EQ(r.y, 50);
}

TEST(ScriptedMouse, EachTokenChangesTheStateAtOneRead) {
  StartHeadless("rclick:1,2 mclick:3,4 down:5,6 move:7,8 up:9,10 wait:50 move:11,12");
  mousedrv::Reset();
  // Buttons are bits: 1 left, 2 right, 4 middle. A click token takes two reads, press and release;
  // down, move and up take one each.
  const Reading expected[] = {{1, 2, 2}, {1, 2, 0}, {3, 4, 4}, {3, 4, 0},
                              {5, 6, 1}, {7, 8, 1}, {9, 10, 0}};
  for (const auto& e : expected) {
    const Reading r = ReadMouse();
    EXPECT_EQ(r.x, e.x);
    EXPECT_EQ(r.y, e.y);
    EXPECT_EQ(r.buttons, e.buttons);
  }
  // The wait holds the last move back for 50 ms of the program's clock.
  EXPECT_EQ(ReadMouse().x, 9);
  dos::Delay(49);
  EXPECT_EQ(ReadMouse().x, 9);
  dos::Delay(1);
  EXPECT_EQ(ReadMouse().x, 11);
}

TEST(ScriptedMouse, HeadlessRunsReleaseTheButtonsWhenTheTokensAreUsedUp) {
  StartHeadless("down:5,5");
  mousedrv::Reset();
  EXPECT_EQ(ReadMouse().buttons, 1);
  EXPECT_EQ(ReadMouse().buttons, 0);
}

TEST(ScriptedMouse, AMouseTokenTheProgramNeverReadsDoesNotHangTheRun) {
  StartHeadless("move:5,5 b");
  mousedrv::Reset();
  // The bound turns an endless wait into a failed test.
  int passes = 0;
  testing::internal::CaptureStderr();
  while (!dos::KeyPressed()) ASSERT_LT(++passes, 1000000);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("mouse"), std::string::npos);
  EXPECT_EQ(dos::ReadKey(), 'b');
}

TEST(ScriptedMouse, MouseTokensWaitForTheDriverReadNotForKeys) {
  StartHeadless("a move:30,40 b");
  mousedrv::Reset();
  EXPECT_EQ(ReadMouse().x, 320);  // the key in front is not taken yet
  EXPECT_TRUE(dos::KeyPressed());
  EXPECT_EQ(dos::ReadKey(), 'a');
  EXPECT_FALSE(dos::KeyPressed());
  EXPECT_EQ(ReadMouse().x, 30);
  EXPECT_TRUE(dos::KeyPressed());
  EXPECT_EQ(dos::ReadKey(), 'b');
}

}  // namespace
