// The graphics console behind the standard output: pen movement, line and
// page breaks, the 128-character buffer and reading.
#include <gtest/gtest.h>

#include <istream>
#include <string>

#include "platform/dos.h"
#include "screen/graph_console.h"
#include "screen_fixture.h"

namespace {

class Console : public screentest::ScreenTest {
 protected:
  // A text panel with the area (105, 124, 536, 297) on the VGA screen.
  void SetUp() override {
    StartFrame();
    pv::PanelWindow(100, 100, 540, 300, "", pv::TextPanel);
    bgi::setcolor(0);
  }
  static void Write(const std::string& s) {
    dos::StdOut() << s;
  }
  static void ExpectPen(int x, int y) {
    EXPECT_EQ(pv::view.consoleX, x);
    EXPECT_EQ(pv::view.consoleY, y);
  }
};

TEST_F(Console, FirstCharacterStartsAtTheTopOfTheArea) {
  Write("L");
  ExpectPen(121, 134);
  // Drawn centred on x = 113 with its top at y = 134, nowhere else.
  EXPECT_GT(CountIn(0, 109, 134, 117, 145), 4);
  EXPECT_EQ(CountIn(0, 105, 124, 536, 133), 0);
  EXPECT_EQ(CountIn(0, 119, 124, 536, 297), 0);
}

TEST_F(Console, ALineHoldsFiftyOneCharacters) {
  Write(std::string(51, 'x'));
  ExpectPen(113 + 51 * 8, 134);
  Write("x");
  ExpectPen(121, 144);
}

struct PenCase {
  const char* name;
  std::string text;
  int x, y;
};

class ConsolePen : public Console, public ::testing::WithParamInterface<PenCase> {};

TEST_P(ConsolePen, EndsAt) {
  Write(GetParam().text);
  ExpectPen(GetParam().x, GetParam().y);
}

const PenCase kPenCases[] = {
    {"LineEnd", "abc\r\n", 113, 144},
    {"LineFeedOnlyMovesDown", "abc\n", 137, 144},
    {"CarriageReturnOnlyReturns", "abc\r", 113, 134},
    // Within 16 pixels of the right edge a carriage return first starts a
    // new line, so it ends 10 pixels lower.
    {"CarriageReturnAtTheRightEdge", std::string(51, 'x') + "\r", 113, 144},
    {"CarriageReturnJustBeforeTheEdge", std::string(50, 'x') + "\r", 113, 134},
    // 17 lines fit from y = 134 to 294; the 18th character starts again at
    // the top.
    {"NewPage", std::string(17, '\n') + "a", 121, 134},
};

INSTANTIATE_TEST_SUITE_P(Cases, ConsolePen, ::testing::ValuesIn(kPenCases),
                         [](const auto& i) { return std::string(i.param.name); });

TEST_F(Console, LineFeedBelowTheAreaDrawsNothing) {
  Write(std::string(16, '\n'));
  ExpectPen(113, 294);
  const auto before = Snapshot();
  Write("\n");
  ExpectPen(113, 304);
  EXPECT_EQ(Snapshot(), before);
  // The next character goes to the top, over what is there.
  Write("W");
  ExpectPen(121, 134);
  EXPECT_GT(CountIn(0, 109, 134, 117, 145), 4);
}

// Characters wait in the 128-character buffer until it is full or flushed.
TEST_F(Console, BufferHandsOverWhenFullAndAtFlush) {
  pv::view.areaRight = 30000;  // a line long enough to count by the pen
  std::streambuf* buf = dos::StdOut().rdbuf();
  const std::string text(130, 'y');
  buf->sputn(text.data(), 100);
  ExpectPen(113, 307);
  buf->sputn(text.data(), 30);
  ExpectPen(113 + 128 * 8, 134);
  buf->pubsync();
  ExpectPen(113 + 130 * 8, 134);
}

TEST_F(Console, ReadingGivesEndOfStreamAndAReport) {
  std::istream in(nullptr);
  pv::AssignGraphConsole(in);
  std::string word = "unchanged";
  in >> word;
  EXPECT_TRUE(in.eof());
  EXPECT_EQ(word, "unchanged");
  // "Read error from Varnel " and BEL, then a line end.
  ExpectPen(113, 144);
  EXPECT_GT(CountIn(0, 105, 134, 536, 143), 50);
}

TEST_F(Console, NothingReachesTheTerminal) {
  dos::ConsoleCapture capture;
  dos::StdOut() << "abc" << 12 << std::endl;
  dos::StdOut().write("def", 3);
  EXPECT_EQ(capture.Output(), "");
  // std::endl is a line feed alone.
  ExpectPen(113 + 8 * 8, 144);
}

}  // namespace
