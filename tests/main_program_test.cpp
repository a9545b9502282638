// Whole runs of the program in-process: the drawing pass, the redraw cycle
// and how every kind of plot file ends.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/run_program.h"
#include "input/main_program.h"
#include "input/plot_reader.h"
#include "input/view_state.h"
#include "input/view_transform.h"
#include "platform/dos.h"
#include "platform/graph.h"
#include "platform/platform.h"
#include "plot_builder.h"
#include "screen_probe.h"
#include "temp_dir.h"

namespace {

using plotbuild::Plot;

// Each test gets a folder of its own and runs the program inside the test process, so the globals
// a run leaves behind (pv::reader, pv::view, the screen) can be examined once it has returned.
class MainProgramTest : public ::testing::Test {
 protected:
  std::string Save(const Plot& p, const std::string& name = "P.PLT") {
    const std::string path = dir_ + "/" + name;
    EXPECT_TRUE(p.Save(path));
    return path;
  }
  // Options go before the file names, which are the plot and then, if wanted, the listing. A
  // headless run whose keys are used up reads Esc, so the scripts need not end with one.
  int Run(const std::string& keys, const std::vector<std::string>& rest,
          const std::vector<std::string>& options = {}) {
    std::vector<std::string> args{"pltview", "--headless", "--keys", keys};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), rest.begin(), rest.end());
    return pv::RunProgram(args);
  }
  testtmp::TempDir tmp_;
  // Initialised from tmp_, so it must stay declared after it: members are set up in order of
  // declaration.
  const std::string dir_ = tmp_.path();
  dos::ConsoleCapture console_;
};

TEST_F(MainProgramTest, HeaderOnlyPlotDrawsTheFrameAndEndsWithZero) {
  const std::string path = Save(Plot().Header(0, 0, 8000, 6592));
  EXPECT_EQ(Run("", {path}), 0);
  EXPECT_FALSE(bgi::graphicsactive());
  // The header is eight words; a ninth is asked for behind it, two bytes beyond the end of the
  // file, hence minus two.
  EXPECT_EQ(pv::reader.bytesLeft, -2);
  EXPECT_EQ(pv::reader.wordsRead, 9u);
  // The centre of 640 by 480 counted from zero: 640 / 2 - 1 and 480 / 2 - 1.
  EXPECT_EQ(pv::view.cursorX, 319);
  EXPECT_EQ(pv::view.cursorY, 239);
  EXPECT_EQ(platform::CurrentOptions().title, "pltview - " + dir_ + "/P.PLT");

  // The frame round the whole plot, in the area's coordinates.
  const pv::Pixel a = pv::ToPixel(0, 0);
  // Plot y grows upwards and screen y downwards, so a is the lower left corner and b the upper
  // right one, with b.y less than a.y.
  const pv::Pixel b = pv::ToPixel(8000, 6592);
  const int left = pv::view.areaLeft, top = pv::view.areaTop;
  ASSERT_GT(b.x, 10);
  ASSERT_GT(a.y, 10);
  // Dashed white on its top and bottom edge, nothing white inside.
  for (int y : {b.y, a.y}) {
    const int white = probe::Count(15, left + a.x + 2, top + y, left + b.x - 2, top + y);
    EXPECT_GT(white, 0) << y;
    // The count runs from a.x + 2 to b.x - 2, both included, so a solid line would give exactly
    // b.x - a.x - 3: with 0 and 100, the 97 pixels from 2 to 98.
    EXPECT_LT(white, b.x - a.x - 3) << "dashed, not solid " << y;
  }
  EXPECT_EQ(probe::Count(15, left + a.x + 3, top + b.y + 3, left + b.x - 3, top + a.y - 3), 0);
  // Thick: the rows next to the bottom edge carry the same dashes.
  EXPECT_EQ(probe::At(left + a.x + 1, top + a.y - 1), probe::At(left + a.x + 1, top + a.y));
}

// Colour 12 (light red) is due after Ctrl+T, 15 (white) after Ctrl+V, and white again once Home
// has followed Ctrl+T. The plot has no records that could add either colour to the area.
TEST_F(MainProgramTest, FrameIsLightRedAfterAHorizontalPanOnly) {
  struct Case {
    const char* keys;
    int colour;
  } cases[] = {{"Ctrl+V", 15}, {"Ctrl+T", 12}, {"Ctrl+T Home", 15}};
  const std::string path = Save(Plot().Header(0, 0, 8000, 6592));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    EXPECT_EQ(Run(c.keys, {path}), 0);
    const int left = pv::view.areaLeft, top = pv::view.areaTop;
    const int right = pv::view.areaRight, bottom = pv::view.areaBottom;
    EXPECT_GT(probe::Count(c.colour, left, top, right, bottom), 0);
    EXPECT_EQ(probe::Count(c.colour == 15 ? 12 : 15, left, top, right, bottom), 0);
  }
}

TEST_F(MainProgramTest, RedrawCycle) {
  struct Case {
    const char* keys;
    uint64_t passes;
  } cases[] = {
      {"Esc", 1},
      // Esc while a redraw is pending redraws first; the next Esc ends.
      {"PgDn Esc", 2},
      {"PgDn wait:2000 PgDn wait:2000", 3},
      {"Home", 2},
      // The windows put back what they covered: no redraw.
      {"Space", 1},
      {"F1", 1},
      {"Space Esc PgDn", 2},
  };
  const std::string path = Save(Plot().Header(0, 0, 8000, 6592));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    EXPECT_EQ(Run(c.keys, {path}), 0);
    // wordsRead starts afresh in each run but adds up over its passes, nine words a pass here:
    // PgDn Esc makes two passes, so 18.
    EXPECT_EQ(pv::reader.wordsRead, 9 * c.passes);
  }
}

// The first word decides: without a whole 0x804E the run ends with 100, while a file that breaks
// off or makes little sense after it still ends with 0.
TEST_F(MainProgramTest, EveryKindOfFileEndsCleanly) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    int code;
  } cases[] = {
      {"empty", {}, 100},
      {"one byte", {0x4E}, 100},
      {"bad magic", Plot().Words({0x804F, 4, 0, 0, 100, 100, 2, 25}).bytes, 100},
      {"magic byte order swapped", Plot().Words({0x4E80, 4, 0, 0, 100, 100, 2, 25}).bytes, 100},
      {"header cut short", Plot().Words({0x804E, 4, 0}).bytes, 0},
      {"magic alone", Plot().Word(0x804E).bytes, 0},
      {"zero-size window", Plot().Header(50, 50, 50, 50).Segment(0, 0, 100, 100, 5).bytes, 0},
      {"inverted window", Plot().Header(8000, 6000, 0, 0).Segment(0, 0, 100, 100, 5).bytes, 0},
      {"widest window", Plot().Header(-32768, -32768, 32767, 32767).Circle(0, 0, 30000, 9).bytes, 0},
      {"records cut short", Plot().Header(0, 0, 100, 100).Words({0x80A8, 0x0100, 5}).bytes, 0},
      {"polygon without end", Plot().Header(0, 0, 100, 100).PolygonStart().Vertex(1, 1).bytes, 0},
      {"text without end", Plot().Header(0, 0, 100, 100).Words({0x80A2, 0, 1, 1, 0x0A00, 0x2200, 0x4141}).bytes, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Plot p;
    p.bytes = c.bytes;
    const std::string path = Save(p);
    // Empties the capture, so that the search below sees the output of this case alone.
    console_.TakeOutput();
    EXPECT_EQ(Run("PgDn Ctrl+T Ctrl+V", {path}), c.code);
    EXPECT_FALSE(bgi::graphicsactive());
    // A rejected file ends without a message, after graphics were on.
    if (c.code == 100) {
      EXPECT_FALSE(pv::view.graphicsPending);
      EXPECT_EQ(console_.Output().find("not exist"), std::string::npos);
    }
  }
}

TEST_F(MainProgramTest, MissingFileEndsBeforeGraphics) {
  // A name without an extension is looked up with .PLT added. The code is the same 100 as for a
  // rejected file; graphicsPending tells the two apart.
  EXPECT_EQ(Run("", {dir_ + "/NONE"}), 100);
  EXPECT_TRUE(pv::view.graphicsPending);
  EXPECT_NE(console_.Output().find("Input file " + dir_ + "/NONE.PLT not exist !"), std::string::npos);
}

TEST_F(MainProgramTest, PointerStartsAtTheScreenCentreOnBothScreens) {
  const std::string path = Save(Plot().Header(0, 0, 8000, 6592));
  EXPECT_EQ(Run("", {path}, {"--ega"}), 0);
  EXPECT_EQ(pv::view.cursorX, 319);
  EXPECT_EQ(pv::view.cursorY, 174);
  EXPECT_EQ(pv::view.aspectX, 7750);
  EXPECT_DOUBLE_EQ(pv::xform.kw, pv::xform.ky);
}

TEST_F(MainProgramTest, ListingIsWrittenInTheFirstPassOnly) {
  const std::string path = Save(Plot().Header(0, 0, 8000, 6592).Segment(1, 2, 3, 4, 5).Segment(5, 6, 7, 8, 1));
  const std::string listing = dir_ + "/L.TXT";
  EXPECT_EQ(Run("PgDn wait:2000 PgDn wait:2000", {path, listing}), 0);
  EXPECT_EQ(pv::reader.wordsRead, 3u * 20);
  std::ifstream f(listing, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  const std::string text = ss.str();
  // Steps on by one character, so matches may overlap: a run of six asterisks would count as two.
  auto count = [&](std::string_view what) {
    int n = 0;
    for (auto p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("\r\n-----------------------------------------------------------------\r\n"), 1);
  EXPECT_EQ(count("*****"), 4) << "one header (two) and one totals line (two)";
}

TEST_F(MainProgramTest, BadMagicLeavesTheListingEmpty) {
  const std::string path = Save(Plot().Words({0x1234, 4, 0, 0, 100, 100, 2, 25}));
  const std::string listing = dir_ + "/L.TXT";
  {
    // The block closes the stream, so the old contents are on disk before the run starts.
    std::ofstream old(listing);
    old << "old contents";
  }
  EXPECT_EQ(Run("", {path, listing}), 100);
  EXPECT_TRUE(std::filesystem::exists(listing));
  EXPECT_EQ(std::filesystem::file_size(listing), 0u);
}

}  // namespace
