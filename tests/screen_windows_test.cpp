// The help and drawing-information windows: their texts and colours, the
// wait that closes them, and the screen they leave behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <streambuf>
#include <string>
#include <vector>

#include "host/run_program.h"
#include "input/main_program.h"
#include "input/plot_reader.h"
#include "platform/dos.h"
#include "platform/mouse.h"
#include "screen/info_windows.h"
#include "screen_fixture.h"
#include "temp_dir.h"

namespace {

using screentest::ScreenTest;

// Takes the place of the console for a test: keeps each character with the
// drawing colour current when it arrived.
class ColourRecorder : public std::streambuf {
 public:
  std::string text;
  std::string colours;  // one digit (or letter) per character

 protected:
  int_type overflow(int_type ch) override {
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    text += traits_type::to_char_type(ch);
    colours += "0123456789abcdef"[bgi::getcolor() & 15];
    return ch;
  }
};

// Lines of the recorded text (split at CR LF) with the colour runs of each.
struct Line {
  std::string text;
  std::string colours;
  bool operator==(const Line&) const = default;
};

std::vector<Line> Lines(const ColourRecorder& r) {
  std::vector<Line> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = r.text.find("\r\n", start);
    if (end == std::string::npos) break;
    Line l{cp866::ToUtf8(r.text.substr(start, end - start)), ""};
    for (std::size_t i = start; i < end + 2; ++i)
      if (l.colours.empty() || l.colours.back() != r.colours[i]) l.colours += r.colours[i];
    lines.push_back(l);
    start = end + 2;
  }
  EXPECT_EQ(start, r.text.size()) << "text after the last line end";
  return lines;
}

void PrintTo(const Line& l, std::ostream* os) { *os << "{\"" << l.text << "\", " << l.colours << "}"; }

class Windows : public ScreenTest {
 protected:
  void SetUpPlot() {
    pv::startup.plotFileName = "DEMO.PLT";
    pv::startup.plotFileStamp = {2026, 12, 22, 16, 8, 28};
    pv::plotHeader.version = 4;
    pv::plotHeader.plotLeft = -200;
    pv::plotHeader.plotBottom = -200;
    pv::plotHeader.plotRight = 6200;
    pv::plotHeader.plotTop = 4200;
    pv::plotHeader.unitCode = 2;
    pv::plotHeader.discreteSize = 25;
  }
  // Runs the window with its text going to a recorder instead of the screen.
  static ColourRecorder Record(const std::function<void()>& window) {
    ColourRecorder rec;
    std::streambuf* console = dos::StdOut().rdbuf(&rec);
    window();
    dos::StdOut().rdbuf(console);
    return rec;
  }
  // Something under the windows that a redraw could not bring back.
  static void Scribble() {
    for (int y = 80; y < 320; ++y)
      for (int x = 80; x < 560; ++x) bgi::putpixel(x, y, (x * 7 + y * 3 + x * y) % 16);
  }
};

TEST_F(Windows, KeyListTextsAndColours) {
  StartFrame(false, "a");
  const ColourRecorder rec = Record(pv::ShowHelp);
  const std::vector<Line> expected = {
      {"Left,Right,Up,Down", "2"},
      {"           перемещение указателя координат", "0"},
      {"Shift-Left,Shift-Right,Shift-Up,Shift-Down", "2"},
      {"           сдвиг чертежа относительно \"окна\"", "0"},
      {"PgUp,PgDn", "2"},
      {"           уменьшение/увеличение масштаба чертежа", "0"},
      {"+,-,Ins", "2"},
      {"           изменение шага указателя координат", "0"},
      {"Home", "2"},
      {"           возврат к масштабу 1:1 и базовым точкам", "0"},
      {"Space", "2"},
      {"           показать характеристики чертежа", "0"},
  };
  EXPECT_EQ(Lines(rec), expected);
}

TEST_F(Windows, InformationTextsAndColours) {
  StartFrame(false, "a");
  SetUpPlot();
  const ColourRecorder rec = Record(pv::ShowDrawingInfo);
  const std::vector<Line> expected = {
      {" Файл     DEMO.PLT    Создан 22-12-2026, 16:8:28", "3"},
      {"                      Версия Pcad 4", "3"},
      {"", "3"},
      {" Координаты левого нижнего   угла \"окна\" : ", "3"},
      {"                 X=  -200 Y=  -200", "2"},
      {" Координаты правого верхнего угла \"окна\" : ", "3"},
      {"                 X=  6200 Y=  4200", "2"},
      {"", "2"},
      {" Единица измерения  \"English 0.001 inch \" ", "34"},
      {" Размер дискретa БЗД   25 ед.", "3"},  // a Latin a in "дискретa"
  };
  EXPECT_EQ(Lines(rec), expected);
}

// Numbers of any size are written whole, negative ones with the sign inside
// the field; a name longer than its field is written whole too, as long as
// its line fits.
TEST_F(Windows, InformationFieldsOfAnySize) {
  struct Case {
    const char* name;
    int16_t left, bottom, right, top, unit, version, discrete;
    const char* corners1;
    const char* corners2;
    const char* unitLine;
    const char* sizeLine;
  };
  const Case cases[] = {
      {"A.PLT", -32768, 32767, -5, 0, 0, -1, -7, "                 X=-32768 Y= 32767",
       "                 X=    -5 Y=     0", " Единица измерения  \"Metric   0.01  mm \" ",
       " Размер дискретa БЗД   -7 ед."},
      {"LONGNAME1.PLT", -10000, 9999, 1, -123, 3, 7, 0,
       "                 X=-10000 Y=  9999", "                 X=     1 Y=  -123",
       " Единица измерения  \"Metric   0.01  mm \" ", " Размер дискретa БЗД   0 ед."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartFrame(false, "a");
    SetUpPlot();
    pv::startup.plotFileName = c.name;
    pv::plotHeader = {0x804E, c.version, c.left, c.bottom, c.right, c.top, c.unit, c.discrete};
    const std::vector<Line> lines = Lines(Record(pv::ShowDrawingInfo));
    ASSERT_EQ(lines.size(), 10u);
    const std::string name(c.name);
    const std::string padded = std::string(name.size() < 11 ? 11 - name.size() : 0, ' ') + name;
    EXPECT_EQ(lines[0].text, " Файл  " + padded + "    Создан 22-12-2026, 16:8:28");
    EXPECT_EQ(lines[1].text, "                      Версия Pcad " + std::to_string(c.version));
    EXPECT_EQ(lines[4].text, c.corners1);
    EXPECT_EQ(lines[6].text, c.corners2);
    EXPECT_EQ(lines[8].text, c.unitLine);
    EXPECT_EQ(lines[9].text, c.sizeLine);
    TearDown();
  }
}

// A name too long for its line keeps its end behind "...", and the line
// never wraps: every other pixel of the window, the OK button among them,
// is the same as with a short name.
TEST_F(Windows, ALongNameStaysOnItsLineAndOffTheOkButton) {
  const std::string longName =
      "/home/someone/archive/1991/projects/boards/keyboard controller/keyboard_rev2.PLT";
  std::vector<uint32_t> shots[2];
  for (int i = 0; i < 2; ++i) {
    const testtmp::TempDir tmp;
    const std::string shot = tmp / "info_name.png";
    StartFrame(false, "shot:" + shot + " a");
    SetUpPlot();
    pv::startup.plotFileName = i == 0 ? "DEMO.PLT" : longName;
    const std::vector<Line> lines = Lines(Record(pv::ShowDrawingInfo));
    ASSERT_EQ(lines.size(), 10u);
    if (i == 1) {
      // 50 characters: what a line of the panel holds.
      EXPECT_EQ(lines[0].text, " Файл  ...d_rev2.PLT    Создан 22-12-2026, 16:8:28");
    }
    TearDown();
    StartFrame(false, "shot:" + shot + " a");
    SetUpPlot();
    pv::startup.plotFileName = i == 0 ? "DEMO.PLT" : longName;
    pv::ShowDrawingInfo();
    int w = 0, h = 0;
    std::string error;
    ASSERT_TRUE(platform::LoadPng(shot, w, h, shots[i], &error)) << error;
    TearDown();
  }
  // The first text line is rows 134..144 of the panel; nothing else differs.
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      if (y >= 134 && y <= 144 && x >= 105 && x <= 536) continue;
      ASSERT_EQ(shots[0][y * 640 + x], shots[1][y * 640 + x]) << x << "," << y;
    }
}

struct ScreenCase {
  const char* name;
  bool ega;
  bool help;
};

class WindowRestores : public Windows, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(WindowRestores, EveryPixelAreaAndHeap) {
  const ScreenCase& p = GetParam();
  StartFrame(p.ega, "a");
  SetUpPlot();
  Scribble();
  const auto before = Snapshot();
  const pv::ViewState area = pv::view;
  const int32_t heap = dos::MaxAvail();
  if (p.help) {
    pv::ShowHelp();
  } else {
    pv::ShowDrawingInfo();
  }
  EXPECT_TRUE(Snapshot() == before) << "the screen differs after the window";
  EXPECT_EQ(pv::view.areaLeft, area.areaLeft);
  EXPECT_EQ(pv::view.areaTop, area.areaTop);
  EXPECT_EQ(pv::view.areaRight, area.areaRight);
  EXPECT_EQ(pv::view.areaBottom, area.areaBottom);
  EXPECT_EQ(dos::MaxAvail(), heap);
  // The closing key was taken; a finished script sends Esc.
  EXPECT_EQ(dos::ReadKey(), 27);
}

const ScreenCase kScreenCases[] = {
    {"HelpVGA", false, true},
    {"HelpEGA", true, true},
    {"InfoVGA", false, false},
    {"InfoEGA", true, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, WindowRestores, ::testing::ValuesIn(kScreenCases),
                         [](const auto& i) { return std::string(i.param.name); });

// A key typed during the about panel's two seconds is not read by the pause:
// it closes the key list as soon as that is drawn.
TEST_F(Windows, AboutPanelPausesTwoSecondsWithAKeyWaiting) {
  StartFrame(false, "a");
  ASSERT_TRUE(dos::KeyPressed());
  const uint64_t start = dos::Clock();
  pv::ShowHelp();
  const uint64_t took = dos::Clock() - start;
  EXPECT_GE(took, 2000u);
  EXPECT_LT(took, 2050u);
  EXPECT_EQ(dos::ReadKey(), 27);
}

// An extended key closes the window by its first character; its second
// stays waiting for the navigation loop.
TEST_F(Windows, TwoCharacterKeyLeavesItsSecondWaiting) {
  for (const bool help : {true, false}) {
    SCOPED_TRACE(help ? "help" : "info");
    StartFrame(false, "Right");
    if (help) {
      pv::ShowHelp();
    } else {
      pv::ShowDrawingInfo();
    }
    ASSERT_TRUE(dos::KeyPressed());
    EXPECT_EQ(dos::ReadKey(), 77);
    TearDown();
  }
}

// The key comes only after a long wait, so it is still on its way when a
// click closes the window; a window that stays open takes it.
struct ClickCase {
  const char* name;
  const char* token;
  bool closes;
};

class WindowClicks : public Windows, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(WindowClicks, OnlyALeftClickInsideCloses) {
  const ClickCase& c = GetParam();
  StartFrame(false, std::string(c.token) + " wait:3000 b", false);
  SetUpPlot();
  const int visibility = mousedrv::State().visibility;
  pv::ShowDrawingInfo();
  EXPECT_EQ(mousedrv::State().visibility, visibility);
  EXPECT_EQ(dos::ReadKey(), c.closes ? 'b' : 27);
}

const ClickCase kClickCases[] = {
    {"LeftInside", "click:320,200", true},
    {"Right", "rclick:320,200", false},
    {"Middle", "mclick:320,200", false},
    {"LeftInTheEdgeBand", "click:108,200", false},
};

INSTANTIATE_TEST_SUITE_P(Cases, WindowClicks, ::testing::ValuesIn(kClickCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(Windows, WithoutAMouseClicksDoNothing) {
  StartFrame(false, "click:320,200 wait:3000 b", true);
  pv::ShowHelp();
  EXPECT_EQ(dos::ReadKey(), 27);
}

// The key list as drawn: green key names from (113, 134), black
// explanations 11 characters in, 10 pixels apart.
TEST_F(Windows, KeyListStartsAtTheAreaMargin) {
  const testtmp::TempDir tmp;
  const std::string shot = tmp / "screen_key_list.png";
  StartFrame(false, "wait:2001 shot:" + shot + " a");
  pv::ShowHelp();
  int w = 0, h = 0;
  std::vector<uint32_t> rgb;
  std::string error;
  ASSERT_TRUE(platform::LoadPng(shot, w, h, rgb, &error)) << error;
  const uint32_t green = bgi::egacolorrgb(2), black = bgi::egacolorrgb(0);
  auto extent = [&](uint32_t colour, int t, int b, int& firstRow, int& firstCol) {
    firstRow = firstCol = -1;
    for (int y = t; y <= b; ++y)
      for (int x = 105; x <= 536; ++x)
        if (rgb[y * w + x] == colour) {
          if (firstRow < 0) firstRow = y;
          if (firstCol < 0 || x < firstCol) firstCol = x;
        }
  };
  int row = 0, col = 0;
  extent(green, 124, 143, row, col);
  EXPECT_GE(row, 134);
  EXPECT_LE(row, 136);
  EXPECT_GE(col, 109);
  EXPECT_LE(col, 113);
  extent(black, 144, 153, row, col);
  EXPECT_GE(row, 144);
  EXPECT_GE(col, 113 + 11 * 8 - 4);
  EXPECT_LE(col, 113 + 11 * 8);
  extent(green, 154, 163, row, col);
  EXPECT_GE(row, 154);
  EXPECT_LE(row, 156);
}

}  // namespace

namespace {

// The whole program: the windows opened from the navigation loop leave the
// screen as it was before them, on both screens.
TEST(WindowsInTheProgram, ScreenBeforeAndAfterIsTheSame) {
  for (const bool ega : {false, true}) {
    SCOPED_TRACE(ega ? "EGA" : "VGA");
    const testtmp::TempDir dir;
    const std::string before = dir / "screen_before.png", after = dir / "screen_after.png";
    std::vector<std::string> args = {"pltview", "--headless", "--keys",
                                     "shot:" + before + " F1 a Space b shot:" + after};
    if (ega) args.push_back("--ega");
    args.push_back(std::string(PLTVIEW_SOURCE_DIR) + "/samples/DEMO.PLT");
    ASSERT_EQ(pv::RunProgram(args), 0);
    int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    std::vector<uint32_t> a, b;
    std::string error;
    ASSERT_TRUE(platform::LoadPng(before, w1, h1, a, &error)) << error;
    ASSERT_TRUE(platform::LoadPng(after, w2, h2, b, &error)) << error;
    EXPECT_EQ(h1, ega ? 350 : 480);
    EXPECT_TRUE(a == b) << "the screen differs after the windows";
  }
}

}  // namespace
