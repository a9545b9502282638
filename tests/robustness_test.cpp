// Hostile plot files: the drawing work of the worst records stays bounded
// by what they can change on screen plus the words they hold, and every
// prefix of the shipped plots draws and ends normally.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "headless_run.h"
#include "input/main_program.h"
#include "input/plot_reader.h"
#include "input/view_state.h"
#include "platform/graph.h"
#include "plot_builder.h"
#include "render/record_handlers.h"
#include "render/stroke_font.h"

namespace {

using plotbuild::Plot;

// A short directory of our own, so that names stay within the DOS limits.
class ScratchDir {
 public:
  ScratchDir() {
    std::string templ = "/tmp/rbXXXXXX";
    if (mkdtemp(templ.data()) != nullptr) path_ = templ;
  }
  ~ScratchDir() {
    if (!path_.empty()) std::filesystem::remove_all(path_);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// --- bounded drawing work ---------------------------------------------------

// The main frame's DrawingArea on the 640 x 480 screen.
constexpr int kAreaLeft = 5, kAreaTop = 43, kAreaRight = 614, kAreaBottom = 455;
constexpr int kAreaW = kAreaRight - kAreaLeft, kAreaH = kAreaBottom - kAreaTop;
constexpr uint64_t kScreenFill = 640 * 480;
// Pixels per drawing unit of a plot 8000 units wide fitted into the area.
constexpr double kFit = 0.0625;

constexpr int kR = 32767;  // largest radius word
constexpr int kW = 255;    // largest width byte
constexpr int kMany = 1000000;

enum class Place {
  Centred,    // key point at the middle of the area
  Crossing,   // the outline runs through the middle of the area
  Tangent,    // the outline touches the area's bottom edge from below
  Corner,     // the outline runs through the area's top-left corner
  OffScreen,  // everything well outside the area
};

struct WorkCase {
  std::string name;
  std::function<Plot()> record;  // one record without a header, built
                                 // only when its case runs
  double zoom;
  Place place;
  long radiusUnits;  // for the circular placements: the outline's radius
  uint64_t screens;  // bound: this many full-screen fills ...
};
// ... plus this much per word of the record (reading and setting up a
// vertex or a character group is a few steps).
constexpr uint64_t kPerWord = 8;

void PrintTo(const WorkCase& c, std::ostream* os) { *os << c.name; }

Plot Ring(int code, int width) {
  Plot p;
  if (code == 0x80A5) return p.Circle(0, 0, kR, width);
  // Start point gives the radius; the end point (1, -1) ends the arc at 315.
  return p.Arc(0, 0, kR, 0, 1, -1, width);
}

Plot LongText(int height, int rotation, int justify) {
  return Plot().Text(0, 0, std::string(300, static_cast<char>(0x86)), height, rotation, justify);
}

// A text record whose character groups run to the end of the file.
Plot EndlessText(std::size_t bytes) {
  Plot p;
  p.Words({0x80A2, 0, 0, 0, Plot::Bytes(0, 1000 & 0x7F), Plot::Bytes(1000 >> 7, 34)});
  while (p.bytes.size() < bytes) p.Word(0x4141);
  return p;
}

// A polygon of n vertices zigzagging between two heights as x runs from
// xFrom to xTo.
Plot Zigzag(int n, int xFrom, int xTo, int yLow, int yHigh) {
  Plot p;
  p.PolygonStart(kW);
  for (int i = 0; i < n; ++i)
    p.Vertex(xFrom + static_cast<int>(static_cast<int64_t>(xTo - xFrom) * i / (n - 1)),
             i % 2 ? yHigh : yLow);
  return p.PolygonFinish();
}

std::vector<WorkCase> WorkCases() {
  std::vector<WorkCase> cases;
  for (int code : {0x80A5, 0x807A}) {
    const char* kind = code == 0x80A5 ? "circle" : "arc";
    for (double zoom : {1.0, 1e4}) {
      for (Place place :
           {Place::Centred, Place::Crossing, Place::Tangent, Place::Corner, Place::OffScreen}) {
        static const char* const kPlaces[] = {"centred", "crossing", "tangent", "corner",
                                              "offscreen"};
        cases.push_back({std::string(kind) + (zoom == 1 ? "_zoom1_" : "_zoom1e4_") +
                             kPlaces[static_cast<int>(place)],
                         [code] { return Ring(code, kW); }, zoom, place, kR, 4});
      }
    }
  }
  for (double zoom : {1.0, 1e4}) {
    const bool z1 = zoom == 1;
    cases.push_back({z1 ? "segment_zoom1" : "segment_zoom1e4",
                     [] { return Plot().Segment(-32768, -32768, 32767, 32767, kW); }, zoom,
                     Place::Centred, 0, 4});
    cases.push_back({z1 ? "hsegment_zoom1" : "hsegment_zoom1e4",
                     [] { return Plot().Segment(-32768, 0, 32767, 0, kW); }, zoom, Place::Centred,
                     0, 4});
    cases.push_back({z1 ? "vsegment_zoom1" : "vsegment_zoom1e4",
                     [] { return Plot().Segment(0, -32768, 0, 32767, kW); }, zoom, Place::Centred,
                     0, 4});
    cases.push_back({z1 ? "rect_zoom1" : "rect_zoom1e4",
                     [] { return Plot().Rect(-32768, -32768, 32767, 32767, kW); }, zoom,
                     Place::Centred, 0, 4});
    cases.push_back({z1 ? "filled_rect_zoom1" : "filled_rect_zoom1e4",
                     [] { return Plot().FilledRect(-32768, -32768, 32767, 32767); }, zoom,
                     Place::Centred, 0, 4});
    cases.push_back({z1 ? "mask_zoom1" : "mask_zoom1e4", [] { return Plot().Mask(0, 0); }, zoom,
                     Place::Centred, 0, 4});
    // The whole text lies across the area: its strokes are cut to it.
    cases.push_back({z1 ? "text_tall_zoom1" : "text_tall_zoom1e4",
                     [] { return LongText(32767, 0, 27); }, zoom, Place::Centred, 0, 4});
    cases.push_back({z1 ? "text_tall_turned_zoom1" : "text_tall_turned_zoom1e4",
                     [] { return LongText(32767, 3, 43); }, zoom, Place::Centred, 0, 4});
  }
  // Small letters: all 255 kept characters are on screen.
  cases.push_back(
      {"text_small_many_strokes", [] { return LongText(100, 0, 33); }, 1.0, Place::Corner, 0, 4});
  cases.push_back(
      {"text_1mb_no_end", [] { return EndlessText(1 << 20); }, 1.0, Place::Corner, 0, 4});

  // Edges left of the area that cross every row: they only decide which
  // spans are inside, so walking them row by row would cost rows x edges.
  cases.push_back({"polygon_1e6_left_of_area",
                   [] { return Zigzag(kMany, -32768, -30000, -32768, 32767); }, 1.0, Place::Centred,
                   0, 4});
  cases.push_back({"polygon_1e6_right_of_area",
                   [] { return Zigzag(kMany, 30000, 32767, -32768, 32767); }, 1.0, Place::Centred,
                   0, 4});
  cases.push_back({"polygon_1e6_far_above",
                   [] { return Zigzag(kMany, -32768, 32767, 30000, 32767); }, 1e4, Place::Centred,
                   0, 4});
  // Every vertex on one of two neighbouring pixels.
  cases.push_back({"polygon_1e6_on_two_pixels", [] { return Zigzag(kMany, 0, 16, 0, 16); }, 1.0,
                   Place::Centred, 0, 4});
  // Every edge crosses the whole area, so every edge is a drawn outline
  // there: a thousand of them, not a million, to stay within screen fills.
  cases.push_back({"polygon_1e3_through_area",
                   [] { return Zigzag(1000, -3000, 3000, -32768, 32767); }, 1.0, Place::Centred, 0,
                   8});
  return cases;
}

// Puts the drawing point (0, 0) at viewport pixel (px, py) with k pixels
// per drawing unit.
void PlaceOrigin(double k, double px, double py) {
  pv::xform.kx = pv::xform.ky = pv::xform.kw = k;
  pv::xform.originX = -px / k;
  pv::xform.originY = py / k;
}

void Position(const WorkCase& c) {
  const double k = kFit * c.zoom;
  const double r = static_cast<long>(c.radiusUnits * k);
  const double w = static_cast<long>(kW * k / 2);
  switch (c.place) {
    case Place::Centred:
      PlaceOrigin(k, kAreaW / 2.0, kAreaH / 2.0);
      break;
    case Place::Crossing:
      PlaceOrigin(k, kAreaW / 2.0, kAreaH / 2.0 + r);
      break;
    case Place::Tangent:
      PlaceOrigin(k, kAreaW / 2.0, kAreaH + r + w);
      break;
    case Place::Corner:
      // (r, 0) from the centre in the corner: the ring's rightmost part.
      PlaceOrigin(k, -r, 0);
      break;
    case Place::OffScreen:
      PlaceOrigin(k, kAreaW / 2.0, kAreaH + r + w + 1000);
      break;
  }
}

class DrawingWorkTest : public ::testing::TestWithParam<WorkCase> {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    testrun::StartHeadless("");
    pv::ResetViewState();
    pv::ResetReader();
    pv::ResetRenderState();
    pv::BuildGlyphGrid();
    int driver = bgi::DETECT, mode = 0;
    bgi::initgraph(&driver, &mode, "");
    ASSERT_EQ(bgi::graphresult(), bgi::grOk);
    bgi::setviewport(kAreaLeft, kAreaTop, kAreaRight, kAreaBottom, true);
    bgi::setcolor(15);
    bgi::setfillstyle(bgi::SOLID_FILL, 15);
    pv::view.aspectX = pv::view.aspectY = 10000;
  }
  void TearDown() override {
    pv::reader.stream.Close();
    bgi::closegraph();
  }

  // Runs the record loop over the record; returns pixels touched, steps
  // taken and words read.
  uint64_t Work(const Plot& record) {
    const std::string path = dir_.path() + "/R.PLT";
    EXPECT_TRUE(record.Save(path));
    pv::reader.stream.Assign(path, 20002);
    pv::reader.stream.Reset();
    pv::reader.bytesLeft = static_cast<int32_t>(record.bytes.size());
    const uint64_t pixels = bgi::workcount();
    const uint64_t words = pv::reader.wordsRead;
    pv::RunRecordLoop();
    EXPECT_LE(pv::reader.bytesLeft, 0);
    return bgi::workcount() - pixels + pv::reader.wordsRead - words;
  }

  ScratchDir dir_;
};

TEST_P(DrawingWorkTest, CostWithinScreenFillsAndWords) {
  const WorkCase& c = GetParam();
  Position(c);
  const Plot record = c.record();
  const uint64_t words = record.bytes.size() / 2;
  const uint64_t bound = c.screens * kScreenFill + kPerWord * words;
  const uint64_t work = Work(record);
  EXPECT_LE(work, bound) << c.name << ": " << work << " steps for " << words << " words, "
                         << static_cast<double>(work) / kScreenFill << " screen fills";
}

INSTANTIATE_TEST_SUITE_P(WorstRecords, DrawingWorkTest, ::testing::ValuesIn(WorkCases()),
                         [](const auto& info) { return info.param.name; });

// The counter must see drawing at all, or every bound above holds trivially:
// a ring crossing the area touches at least its visible arc.
TEST_F(DrawingWorkTest, CounterSeesVisibleDrawing) {
  PlaceOrigin(kFit, kAreaW / 2.0, kAreaH / 2.0);
  EXPECT_GE(Work(Plot().FilledRect(-1600, -1600, 1600, 1600)), 200u * 200u);
  EXPECT_GE(Work(Plot().Circle(0, 0, 1600, 0)), 300u);
}

// --- every prefix of the shipped plots ----------------------------------------

std::vector<uint8_t> ReadSample(const char* name) {
  std::ifstream in(std::string(PLTVIEW_SOURCE_DIR) + "/samples/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

constexpr int kShards = 8;

struct PrefixShard {
  const char* sample;
  int shard;
};

void PrintTo(const PrefixShard& s, std::ostream* os) { *os << s.sample << " shard " << s.shard; }

class TruncatedPlotTest : public ::testing::TestWithParam<PrefixShard> {};

// Each prefix of the file, its odd lengths too, is drawn once (with a
// listing, so that its writer meets the cut records as well) and the
// program ends normally: a file shorter than one word is no plot.
TEST_P(TruncatedPlotTest, EveryPrefixDrawsAndEnds) {
  const auto [sample, shard] = GetParam();
  const std::vector<uint8_t> bytes = ReadSample(sample);
  ASSERT_GT(bytes.size(), 16u) << sample << " is missing";
  ScratchDir dir;
  ASSERT_FALSE(dir.path().empty());
  const std::string plot = dir.path() + "/CUT.PLT";
  const std::string listing = dir.path() + "/CUT.LST";
  for (std::size_t n = shard; n <= bytes.size(); n += kShards) {
    {
      std::ofstream out(plot, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(n));
    }
    const int code = pv::RunProgram({"pltview", "--headless", plot, listing});
    ASSERT_EQ(code, n < 2 ? 100 : 0) << sample << " cut to " << n << " bytes";
    if (n >= 2) {
      EXPECT_GT(std::filesystem::file_size(listing), 0u) << sample << " cut to " << n;
    }
  }
}

std::vector<PrefixShard> PrefixShards() {
  std::vector<PrefixShard> shards;
  for (const char* sample : {"DEMO.PLT", "GLYPHS.PLT"})
    for (int i = 0; i < kShards; ++i) shards.push_back({sample, i});
  return shards;
}

INSTANTIATE_TEST_SUITE_P(Samples, TruncatedPlotTest, ::testing::ValuesIn(PrefixShards()),
                         [](const auto& info) {
                           std::string s = info.param.sample;
                           s = s.substr(0, s.find('.'));
                           return s + "_" + std::to_string(info.param.shard);
                         });

}  // namespace
