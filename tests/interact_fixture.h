// A headless screen with the main frame's DrawingArea and a known transform,
// for driving the pointer poll, the loops and the band directly.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "input/run_reset.h"
#include "input/view_state.h"
#include "interact/commands.h"
#include "interact/pointer_poll.h"
#include "platform/graph.h"
#include "platform/mouse.h"
#include "platform/platform.h"

namespace interact_test {

class Screen : public ::testing::Test {
 protected:
  // The 640 x 480 frame: DrawingArea (5, 43)-(614, 455); the plot
  // (0, 0)-(8000, 6592) fitted at 0.0625 pixels per unit.
  void Start(bool mouse, bool ega = false) {
    platform::Options o;
    o.headless = true;
    o.noMouse = !mouse;
    o.ega = ega;
    std::string error;
    ASSERT_TRUE(pv::ResetRun(o, &error)) << error;
    started_ = true;
    int driver = bgi::DETECT, mode = 0;
    bgi::initgraph(&driver, &mode, "");
    ASSERT_EQ(bgi::graphresult(), bgi::grOk);
    pv::view.areaLeft = 5;
    pv::view.areaTop = 43;
    pv::view.areaRight = 614;
    pv::view.areaBottom = 455;
    pv::view.plotLeft = 0;
    pv::view.plotBottom = 0;
    pv::view.plotRight = 8000;
    pv::view.plotTop = 6592;
    pv::view.viewLeft = 0;
    pv::view.viewBottom = 0;
    pv::view.viewRight = 8000;
    pv::view.viewTop = 6592;
    pv::xform.kx = pv::xform.ky = pv::xform.kw = 0.0625;
    pv::xform.originX = 0;
    pv::xform.originY = 6592;
    pv::view.cursorX = 319;
    pv::view.cursorY = 239;
    pv::view.cursorStep = 10;
    pv::view.hScroll = pv::view.vScroll = 0.5;
    pv::view.zoom = 1;
    pv::view.selectionZoom = 1;
    if (mouse) {
      pv::ResetMouse();
      pv::view.mousePresent = pv::view.mouseKind != 0;
      ASSERT_TRUE(pv::view.mousePresent);
      const auto& c = mousedrv::State();
      pv::view.lastMouseX = static_cast<int16_t>(c.x);
      pv::view.lastMouseY = static_cast<int16_t>(c.y);
    }
  }
  // The text style the main frame leaves for the status fields.
  static void FrameTextStyle() {
    bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, 5);
  }
  void TearDown() override {
    if (!started_) return;
    if (bgi::graphicsactive()) bgi::closegraph();
    platform::Shutdown();
  }
  // Scripted input; a long wait at the end keeps the headless run from
  // sending Esc once the tokens are used up.
  void Script(const std::string& tokens, bool hold = true) {
    std::string error;
    ASSERT_TRUE(platform::AddScript(tokens + (hold ? " wait:100000" : ""), &error))
        << error;
  }
  static int Pixel(int x, int y) { return bgi::screen().pixels[y * bgi::screen().width + x]; }
  // Count of pixels of one colour in a rectangle, inclusive.
  static int Count(int l, int t, int r, int b, int colour) {
    int n = 0;
    for (int y = t; y <= b; ++y)
      for (int x = l; x <= r; ++x) n += Pixel(x, y) == colour;
    return n;
  }
  static std::vector<uint8_t> Snapshot() {
    const auto& s = bgi::screen();
    return std::vector<uint8_t>(s.pixels, s.pixels + s.width * s.height);
  }

 private:
  bool started_ = false;
};

}  // namespace interact_test
