// A headless run with graphics started by the main frame, for the tests of
// the frame, the console and the pop-up windows.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "headless_run.h"
#include "input/view_state.h"
#include "interact/commands.h"
#include "platform/cp866.h"
#include "platform/graph.h"
#include "platform/platform.h"
#include "screen/panel_window.h"

namespace screentest {

inline constexpr auto& kMainTitle = "Программа просмотра чертежей pCAD  v.0.07"_866;

class ScreenTest : public ::testing::Test {
 protected:
  // Starts the platform and the program's state; graphics are still off.
  void Start(bool ega = false, const std::string& keys = "", bool noMouse = true) {
    testrun::StartHeadless(keys, noMouse, ega);
  }
  // Starts and draws the main frame, as the program does first.
  void StartFrame(bool ega = false, const std::string& keys = "", bool noMouse = true) {
    Start(ega, keys, noMouse);
    pv::PanelWindow(0, 0, 0, 0, kMainTitle, pv::MainFrame);
  }
  void TearDown() override {
    bgi::closegraph();
    platform::Shutdown();
  }

  static int At(int x, int y) {
    const bgi::Screen& s = bgi::screen();
    return s.pixels[y * s.width + x];
  }
  static std::vector<uint8_t> Snapshot() {
    const bgi::Screen& s = bgi::screen();
    std::vector<uint8_t> v(s.pixels, s.pixels + s.width * s.height);
    v.insert(v.end(), s.palette, s.palette + 16);
    return v;
  }
  // Pixels of colour c inside the rectangle, edges included.
  static int CountIn(int c, int l, int t, int r, int b) {
    int n = 0;
    for (int y = t; y <= b; ++y)
      for (int x = l; x <= r; ++x) n += At(x, y) == c;
    return n;
  }
};

}  // namespace screentest
