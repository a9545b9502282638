// The main frame, the text and about panels, the OK button and the
// graphics start, checked against the frame's geometry on both screens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/mouse.h"
#include "screen/graph_console.h"
#include "screen_fixture.h"

namespace {

using screentest::ScreenTest;

struct Screen {
  const char* name;
  bool ega;
  int maxY;
  int bh, h;               // border height, control height
  int areaL, areaT, areaR, areaB;
};

const Screen kScreens[] = {
    {"VGA", false, 479, 3, 20, 5, 43, 614, 455},
    {"EGA", true, 349, 2, 15, 5, 32, 614, 331},
};

class Frame : public ScreenTest, public ::testing::WithParamInterface<Screen> {};

TEST_P(Frame, MainFrameSetsTheAreaConsoleAndPalette) {
  const Screen& s = GetParam();
  StartFrame(s.ega);
  EXPECT_FALSE(pv::view.graphicsPending);
  EXPECT_EQ(bgi::getmaxy(), s.maxY);
  EXPECT_EQ(pv::view.areaLeft, s.areaL);
  EXPECT_EQ(pv::view.areaTop, s.areaT);
  EXPECT_EQ(pv::view.areaRight, s.areaR);
  EXPECT_EQ(pv::view.areaBottom, s.areaB);
  EXPECT_EQ(pv::view.consoleX, s.areaL + 8);
  EXPECT_EQ(pv::view.consoleY, s.areaB + 10);
  EXPECT_EQ(bgi::getpalettevalue(14), 55);
  EXPECT_EQ(bgi::getpalettevalue(6), 28);
  EXPECT_EQ(bgi::getpalettevalue(3), 0);
  EXPECT_EQ(bgi::getcolor(), 3);
}

// Colour rows across the left and right borders: outer outline, border fill,
// section outline, inner outline.
TEST_P(Frame, BorderBandsAreFourPixelsLeftAndFiveRight) {
  const Screen& s = GetParam();
  StartFrame(s.ega);
  const int y = s.maxY / 2;  // beside the sections, below the corners
  std::vector<int> left, right;
  for (int x = 0; x <= 4; ++x) left.push_back(At(x, y));
  for (int x = 635; x <= 639; ++x) right.push_back(At(x, y));
  EXPECT_EQ(left, (std::vector<int>{3, 6, 6, 3, 3}));
  EXPECT_EQ(right, (std::vector<int>{3, 3, 6, 6, 3}));
  EXPECT_EQ(At(634, y), 7) << "vertical track";
  // Beside the title bar there are no section outlines.
  left.clear();
  right.clear();
  for (int x = 0; x <= 4; ++x) left.push_back(At(x, s.bh + 8));
  for (int x = 635; x <= 639; ++x) right.push_back(At(x, s.bh + 8));
  EXPECT_EQ(left, (std::vector<int>{3, 6, 6, 6, 3}));
  EXPECT_EQ(right, (std::vector<int>{3, 6, 6, 6, 3}));
  // The top band: bh + 1 rows of border above the inner outline.
  for (int y2 = 1; y2 < s.bh; ++y2) EXPECT_EQ(At(10, y2), 6) << y2;
  EXPECT_EQ(At(10, s.bh), 3);
  for (int y2 = s.maxY - s.bh + 1; y2 < s.maxY; ++y2) EXPECT_EQ(At(300, y2), 6) << y2;
}

TEST_P(Frame, TitleBarStatusStripAndTracks) {
  const Screen& s = GetParam();
  StartFrame(s.ega);
  const int x = 550;  // right of the title, left of the strip's buttons
  EXPECT_EQ(At(x, s.bh), 3);
  for (int y = s.bh + 1; y < s.bh + s.h; ++y) EXPECT_EQ(At(x, y), 1) << y;
  EXPECT_EQ(At(x, s.bh + s.h), 3);
  for (int y = s.bh + s.h + 1; y <= s.bh + 2 * s.h; ++y) EXPECT_EQ(At(x, y), 15) << y;
  EXPECT_EQ(At(x, s.bh + 2 * s.h + 1), 3);
  // Horizontal track below the area, in grey with black outlines.
  const int bottom = s.maxY - s.bh;
  EXPECT_EQ(At(300, bottom - s.h), 3);
  EXPECT_EQ(At(300, bottom - s.h + 5), 7);
  EXPECT_EQ(At(300, bottom), 3);
  // The area's first two rows are the strip's last white row and its
  // outline; below them it is left as the screen was cleared.
  EXPECT_EQ(At(300, s.areaT), 15);
  EXPECT_EQ(At(300, s.areaT + 1), 3);
  EXPECT_EQ(CountIn(0, s.areaL, s.areaT + 2, s.areaR, s.areaB),
            (s.areaR - s.areaL + 1) * (s.areaB - s.areaT - 1));
}

// The seven buttons with a glyph carry black marks inside; the two thumbs
// none.
TEST_P(Frame, NineButtonsAndTheirGlyphs) {
  const Screen& s = GetParam();
  StartFrame(s.ega);
  const int w = 20, h = s.h;
  const int left = 5, right = 635, top = s.bh + 2 * h, bottom = s.maxY - s.bh;
  struct Button {
    int x, y;
    bool glyph;
  };
  const Button buttons[] = {
      {left, bottom - h, true},          {right - 2 * w, bottom - h, true},
      {right - w, bottom - 2 * h, true}, {right - w, top, true},
      {right - w, top - h, true},        {right - 2 * w - 1, top - h, true},
      {right - 3 * w - 2, top - h, true}, {(left + right) / 2, bottom - h, false},
      {right - w, (top + bottom) / 2, false},
  };
  for (const Button& b : buttons) {
    SCOPED_TRACE(testing::Message() << "button at " << b.x << "," << b.y);
    EXPECT_EQ(At(b.x, b.y), 3);
    EXPECT_EQ(At(b.x + 20, b.y + h), 3);
    EXPECT_EQ(At(b.x + 10, b.y + h - 2), 7) << "shadow";
    EXPECT_EQ(At(b.x + 18, b.y + h / 2), 7) << "shadow";
    const int marks = CountIn(3, b.x + 1, b.y + 1, b.x + 19, b.y + h - 1);
    if (b.glyph) {
      EXPECT_GT(marks, 10);
    } else {
      EXPECT_EQ(marks, 0);
      EXPECT_EQ(At(b.x + 10, b.y + h / 2), 15);
    }
  }
  // The help box over the title bar's left end.
  EXPECT_EQ(At(4, s.bh), 3);
  EXPECT_EQ(At(25, s.bh), 3);
  EXPECT_EQ(At(6, s.bh + 3), 15);
}

struct Panel {
  const char* name;
  bool ega;
  int areaL, areaT, areaR, areaB;
  int consoleX, consoleY;
};

const Panel kPanels[] = {
    {"VGA", false, 105, 124, 536, 297, 113, 307},
    {"EGA", true, 105, 118, 536, 298, 113, 308},
};

class TextPanelGeometry : public ScreenTest, public ::testing::WithParamInterface<Panel> {};

TEST_P(TextPanelGeometry, AreaConsoleAndTitleBar) {
  const Panel& p = GetParam();
  StartFrame(p.ega);
  pv::PanelWindow(100, 100, 540, 300, "Управляющие клавиши"_866, pv::TextPanel);
  EXPECT_EQ(pv::view.areaLeft, p.areaL);
  EXPECT_EQ(pv::view.areaTop, p.areaT);
  EXPECT_EQ(pv::view.areaRight, p.areaR);
  EXPECT_EQ(pv::view.areaBottom, p.areaB);
  EXPECT_EQ(pv::view.consoleX, p.consoleX);
  EXPECT_EQ(pv::view.consoleY, p.consoleY);
  EXPECT_EQ(bgi::getcolor(), 15);
  EXPECT_EQ(CountIn(15, p.areaL, p.areaT, p.areaR, p.areaB),
            (p.areaR - p.areaL + 1) * (p.areaB - p.areaT + 1));
  // A white line above the blue bar and a white edge two pixels wide at its
  // right end.
  const int bh = p.ega ? 2 : 3;
  EXPECT_EQ(At(500, 100 + bh + 1), 15);
  EXPECT_EQ(At(500, 100 + bh + 2), 1);
  EXPECT_EQ(At(534, 100 + bh + 5), 1);
  EXPECT_EQ(At(535, 100 + bh + 5), 15);
  EXPECT_EQ(At(536, 100 + bh + 5), 3);
  EXPECT_EQ(At(104, 200), 3) << "inner outline";
  EXPECT_EQ(At(537, 200), 3) << "right section";
}

TEST_P(TextPanelGeometry, AboutPanelKeepsAreaAndConsole) {
  const Panel& p = GetParam();
  StartFrame(p.ega);
  pv::view.consoleX = 77;
  pv::view.consoleY = 88;
  pv::PanelWindow(200, 100, 440, 250, "Справка о работе"_866, pv::AboutPanel);
  EXPECT_EQ(pv::view.areaLeft, 5);
  EXPECT_EQ(pv::view.areaRight, 614);
  EXPECT_EQ(pv::view.consoleX, 77);
  EXPECT_EQ(pv::view.consoleY, 88);
  EXPECT_EQ(bgi::getcolor(), 3);
  // Its OK button is centred at (320, 230).
  const int e = p.ega ? 10 : 14;
  EXPECT_EQ(At(285, 230), 3);
  EXPECT_EQ(At(355, 230), 3);
  EXPECT_EQ(At(320, 230 - e), 3);
  EXPECT_EQ(At(320, 230 + e), 3);
  EXPECT_EQ(At(320, 230 - e - 1), 15);
  // The texts are drawn in black on the white interior.
  EXPECT_GT(CountIn(3, 211, 140, 436, 160), 100);
  EXPECT_GT(CountIn(3, 220, 170, 436, 190), 50);
}

TEST_P(TextPanelGeometry, OkButton) {
  const Panel& p = GetParam();
  StartFrame(p.ega);
  pv::PanelWindow(100, 100, 540, 300, "", pv::TextPanel);
  pv::DrawOkButton(320, 275);
  const int e = p.ega ? 10 : 14;
  EXPECT_EQ(pv::view.aspectX, p.ega ? 7750 : 10000);
  EXPECT_EQ(At(285, 275 - e), 3);
  EXPECT_EQ(At(355, 275 + e), 3);
  EXPECT_EQ(At(284, 275), 15) << "no fill of its own";
  EXPECT_EQ(At(300, 275 + e - 2), 7) << "shadow";
  EXPECT_EQ(At(353, 275), 7) << "shadow";
  EXPECT_EQ(At(356, 275), 15);
  // The dotted focus mark round the label.
  int dots = 0;
  for (int x = 310; x <= 330; ++x) dots += At(x, 269) == 3;
  EXPECT_GT(dots, 4);
  EXPECT_LT(dots, 21);
}

INSTANTIATE_TEST_SUITE_P(Screens, Frame, ::testing::ValuesIn(kScreens),
                         [](const auto& i) { return std::string(i.param.name); });
INSTANTIATE_TEST_SUITE_P(Screens, TextPanelGeometry, ::testing::ValuesIn(kPanels),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(ScreenTest, EveryCallSetsThePalette) {
  StartFrame();
  bgi::setpalette(14, 1);
  bgi::setpalette(6, 2);
  bgi::setpalette(3, 3);
  pv::PanelWindow(100, 100, 540, 300, "", pv::TextPanel);
  EXPECT_EQ(bgi::getpalettevalue(14), 55);
  EXPECT_EQ(bgi::getpalettevalue(6), 28);
  EXPECT_EQ(bgi::getpalettevalue(3), 0);
}

// Only the starting call stands 0 for the screen's right or bottom edge.
TEST_F(ScreenTest, LaterCallKeepsARightEdgeOfZero) {
  StartFrame();
  bgi::clearviewport();
  pv::PanelWindow(-50, 100, 0, 300, "", pv::TextPanel);
  EXPECT_EQ(pv::view.areaRight, -4);
  EXPECT_EQ(At(0, 200), 3);
  EXPECT_EQ(At(639, 200), 0);
  EXPECT_EQ(At(1, 200), 0);
}

TEST_F(ScreenTest, MouseResetAtGraphicsStart) {
  for (const bool noMouse : {false, true}) {
    SCOPED_TRACE(noMouse);
    StartFrame(false, "", noMouse);
    EXPECT_EQ(pv::view.mousePresent, !noMouse);
    EXPECT_EQ(mousedrv::State().installed, !noMouse);
    TearDown();
  }
}

TEST_F(ScreenTest, FailedGraphicsStartReportsOnTheTerminalAndEndsWithOne) {
  Start();
  dos::ConsoleCapture capture;
  bgi::failnextinit(bgi::grNotDetected);
  const int code = dos::ExitCodeOf(
      [] { pv::PanelWindow(0, 0, 0, 0, screentest::kMainTitle, pv::MainFrame); });
  EXPECT_EQ(code, 1);
  EXPECT_EQ(capture.Output(), "Graphics init error: Graphics hardware not detected\n");
  EXPECT_TRUE(pv::view.graphicsPending);
  EXPECT_EQ(dos::StdOut().rdbuf(), dos::TerminalBuffer());
}

TEST_F(ScreenTest, StandardOutputDrawsOnceGraphicsRun) {
  Start();
  dos::ConsoleCapture capture;
  pv::PanelWindow(0, 0, 0, 0, screentest::kMainTitle, pv::MainFrame);
  pv::PanelWindow(100, 100, 540, 300, "", pv::TextPanel);
  bgi::setcolor(0);
  dos::StdOut() << "text" << 42 << '\n';
  EXPECT_EQ(capture.Output(), "");
  EXPECT_GT(CountIn(0, 105, 124, 536, 145), 20);
  EXPECT_EQ(pv::view.consoleX, 113 + 6 * 8);
  EXPECT_EQ(pv::view.consoleY, 144);
}

}  // namespace

namespace {

// What each mode leaves current, found by drawing with it: the status
// fields and the console draw with these settings.
struct Settings {
  const char* name;
  pv::PanelMode mode;
  int colour, fill, textSize, hJustify, vJustify;
};

const Settings kSettings[] = {
    {"MainFrame", pv::MainFrame, 3, 3, 5, bgi::CENTER_TEXT, bgi::TOP_TEXT},
    {"TextPanel", pv::TextPanel, 15, 15, 5, bgi::CENTER_TEXT, bgi::TOP_TEXT},
    {"AboutPanel", pv::AboutPanel, 3, 3, 4, bgi::CENTER_TEXT, bgi::CENTER_TEXT},
};

class LeftSettings : public ScreenTest, public ::testing::WithParamInterface<Settings> {
 protected:
  // Clears the probe strip without touching the drawing state.
  static void ClearProbe() {
    for (int y = 380; y < 450; ++y)
      for (int x = 200; x < 440; ++x) bgi::putpixel(x, y, 0);
  }
  static std::vector<uint8_t> ProbeText() {
    ClearProbe();
    bgi::outtextxy(320, 410, "Mg");
    return Snapshot();
  }
};

TEST_P(LeftSettings, AfterMode) {
  const Settings& s = GetParam();
  StartFrame();
  if (s.mode != pv::MainFrame) pv::PanelWindow(100, 100, 540, 300, "", s.mode);
  EXPECT_EQ(bgi::getcolor(), s.colour);
  // Solid line of normal width: a line of 11 pixels, every one set.
  ClearProbe();
  bgi::line(210, 390, 220, 390);
  EXPECT_EQ(CountIn(s.colour, 210, 389, 220, 391), 11);
  const auto drawn = ProbeText();
  bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, s.textSize);
  bgi::settextjustify(s.hJustify, s.vJustify);
  EXPECT_TRUE(ProbeText() == drawn) << "text style or justification";
  // The fill last: bar changes nothing else.
  ClearProbe();
  bgi::bar(210, 390, 220, 400);
  EXPECT_EQ(CountIn(s.fill, 210, 390, 220, 400), 121);
}

INSTANTIATE_TEST_SUITE_P(Modes, LeftSettings, ::testing::ValuesIn(kSettings),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
