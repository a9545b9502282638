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
#include "host/run_program.h"
#include "input/main_program.h"
#include "input/plot_reader.h"
#include "input/view_state.h"
#include "platform/graph.h"
#include "plot_builder.h"
#include "sample_prefixes.h"
#include "render/record_handlers.h"
#include "render/stroke_font.h"
#include "temp_dir.h"

namespace {

using plotbuild::Plot;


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

// Where the drawing point (0, 0) lands, in viewport pixels, for k pixels
// per drawing unit.
using Placement = std::function<std::pair<double, double>(double k)>;

struct WorkCase {
  std::string name;
  std::function<Plot()> record;  // one record without a header, built
                                 // only when its case runs
  double zoom;
  Placement place;
  uint64_t screens;  // bound: this many full-screen fills ...
};
// ... plus this much per word of the record (reading and setting up a
// vertex or a character group is a few steps).
constexpr uint64_t kPerWord = 8;

void PrintTo(const WorkCase& c, std::ostream* os) { *os << c.name; }

std::pair<double, double> AtCentre(double) { return {kAreaW / 2.0, kAreaH / 2.0}; }

// Placements of a ring of radius kR and width kW centred on (0, 0).
struct RingPlace {
  const char* name;
  std::pair<double, double> (*at)(double r, double w);
};
constexpr RingPlace kRingPlaces[] = {
    // The ring encloses the whole area.
    {"centred",
     [](double, double) {
       return std::pair{kAreaW / 2.0, kAreaH / 2.0};
     }},
    // Its top runs through the middle of the area.
    {"crossing",
     [](double r, double) {
       return std::pair{kAreaW / 2.0, kAreaH / 2.0 + r};
     }},
    // Its outer edge touches the area's bottom edge from below.
    {"tangent",
     [](double r, double w) {
       return std::pair{kAreaW / 2.0, kAreaH + r + w};
     }},
    // Its rightmost part runs through the area's top-left corner.
    {"corner",
     [](double r, double) {
       return std::pair{-r, 0.0};
     }},
    {"offscreen",
     [](double r, double w) {
       return std::pair{kAreaW / 2.0, kAreaH + r + w + 1000};
     }},
};

Plot Ring(int code, int width) {
  Plot p;
  if (code == 0x80A5) return p.Circle(0, 0, kR, width);
  // Start point gives the radius; the end point (1, -1) ends the arc at 315.
  return p.Arc(0, 0, kR, 0, 1, -1, width);
}

// 255 kept characters of many strokes (and 45 dropped ones), anchored at
// (0, 0) by the cell's lower left corner.
Plot LongText(int height, int rotation) {
  return Plot().Text(0, 0, std::string(300, static_cast<char>(0x86)), height, rotation, 34);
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
  const std::pair<double, const char*> zooms[] = {{1.0, "_zoom1"}, {1e4, "_zoom1e4"}};
  for (auto [zoom, z] : zooms) {
    for (int code : {0x80A5, 0x807A}) {
      for (const RingPlace& rp : kRingPlaces) {
        cases.push_back({std::string(code == 0x80A5 ? "circle" : "arc") + z + "_" + rp.name,
                         [code] { return Ring(code, kW); }, zoom,
                         [at = rp.at](double k) {
                           return at(static_cast<long>(kR * k), static_cast<long>(kW * k / 2));
                         },
                         4});
      }
    }
    const std::string zs = z;
    // Corner to corner through the middle of the area.
    cases.push_back({"segment" + zs,
                     [] { return Plot().Segment(-32768, -32768, 32767, 32767, kW); }, zoom,
                     AtCentre, 4});
    cases.push_back({"hsegment" + zs, [] { return Plot().Segment(-32768, 0, 32767, 0, kW); }, zoom,
                     AtCentre, 4});
    cases.push_back({"vsegment" + zs, [] { return Plot().Segment(0, -32768, 0, 32767, kW); }, zoom,
                     AtCentre, 4});
    // The corner (-32768, -32768) in the middle of the area: two wide sides
    // run across it.
    for (const char* what : {"rect", "filled_rect"}) {
      const bool filled = what[0] == 'f';
      cases.push_back({what + zs,
                       [filled] {
                         return filled ? Plot().FilledRect(-32768, -32768, 32767, 32767)
                                       : Plot().Rect(-32768, -32768, 32767, 32767, kW);
                       },
                       zoom,
                       [](double k) {
                         return std::pair{kAreaW / 2.0 + 32768 * k, kAreaH / 2.0 - 32768 * k};
                       },
                       4});
    }
    cases.push_back({"mask" + zs, [] { return Plot().Mask(0, 0); }, zoom, AtCentre, 4});
    // Letters of the greatest height, placed so that the upright stroke of
    // the first one (font x 375, y 125 to 875) runs across the area.
    constexpr double kH = 32767 / 1000.0;
    cases.push_back({"text_tall" + zs, [] { return LongText(32767, 0); }, zoom,
                     [](double k) {
                       return std::pair{kAreaW / 2.0 - 375 * k * kH, kAreaH / 2.0 + 500 * k * kH};
                     },
                     4});
    // Turned to run down the screen: font x runs along screen y.
    cases.push_back({"text_tall_turned" + zs, [] { return LongText(32767, 3); }, zoom,
                     [](double k) {
                       return std::pair{kAreaW / 2.0 - 500 * k * kH, kAreaH / 2.0 - 375 * k * kH};
                     },
                     4});
  }
  // Small letters: a row of 255 many-stroke characters across the area.
  cases.push_back({"text_small_many_strokes", [] { return LongText(100, 0); }, 1.0,
                   [](double) {
                     return std::pair{0.0, kAreaH / 2.0};
                   },
                   4});
  cases.push_back({"text_1mb_no_end", [] { return EndlessText(1 << 20); }, 1.0,
                   [](double) {
                     return std::pair{0.0, kAreaH / 2.0};
                   },
                   4});

  // Edges beside the area that cross every row: those on the left only
  // decide which spans are inside, those on the right nothing, so stepping
  // them row by row would cost rows x edges.
  cases.push_back({"polygon_1e6_left_of_area",
                   [] { return Zigzag(kMany, -32768, -30000, -32768, 32767); }, 1.0, AtCentre, 4});
  cases.push_back({"polygon_1e6_right_of_area",
                   [] { return Zigzag(kMany, 30000, 32767, -32768, 32767); }, 1.0, AtCentre, 4});
  cases.push_back({"polygon_1e6_far_above",
                   [] { return Zigzag(kMany, -32768, 32767, 30000, 32767); }, 1e4, AtCentre, 4});
  // Every vertex on one of two neighbouring pixels.
  cases.push_back(
      {"polygon_1e6_on_two_pixels", [] { return Zigzag(kMany, 0, 16, 0, 16); }, 1.0, AtCentre, 4});
  // Every edge crosses the whole area, so every edge is a drawn outline
  // there: a thousand of them, not a million, to stay within screen fills.
  cases.push_back({"polygon_1e3_through_area",
                   [] { return Zigzag(1000, -3000, 3000, -32768, 32767); }, 1.0, AtCentre, 8});
  return cases;
}

// Puts the drawing point (0, 0) at viewport pixel (px, py) with k pixels
// per drawing unit.
void PlaceOrigin(double k, std::pair<double, double> at) {
  pv::xform.kx = pv::xform.ky = pv::xform.kw = k;
  pv::xform.originX = -at.first / k;
  pv::xform.originY = at.second / k;
}

class DrawingWorkTest : public ::testing::TestWithParam<WorkCase> {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    testrun::StartHeadless("");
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

  testtmp::TempDir dir_;
};

void ExpectWithinBound(const WorkCase& c, uint64_t work, uint64_t words) {
  const uint64_t bound = c.screens * kScreenFill + kPerWord * words;
  EXPECT_LE(work, bound) << c.name << ": " << work << " steps for " << words << " words, "
                         << static_cast<double>(work) / kScreenFill << " screen fills";
}

TEST_P(DrawingWorkTest, CostWithinScreenFillsAndWords) {
  const WorkCase& c = GetParam();
  const double k = kFit * c.zoom;
  PlaceOrigin(k, c.place(k));
  const Plot record = c.record();
  const uint64_t work = Work(record);
  RecordProperty("work", std::to_string(work));
  ExpectWithinBound(c, work, record.bytes.size() / 2);
}

INSTANTIATE_TEST_SUITE_P(WorstRecords, DrawingWorkTest, ::testing::ValuesIn(WorkCases()),
                         [](const auto& info) { return info.param.name; });

// The counter must see drawing at all, or every bound above holds trivially:
// a ring crossing the area touches at least its visible arc.
TEST_F(DrawingWorkTest, CounterSeesVisibleDrawing) {
  PlaceOrigin(kFit, AtCentre(kFit));
  EXPECT_GE(Work(Plot().FilledRect(-1600, -1600, 1600, 1600)), 200u * 200u);
  EXPECT_GE(Work(Plot().Circle(0, 0, 1600, 0)), 300u);
}

// --- every prefix of the shipped plots ----------------------------------------

std::vector<uint8_t> ReadSample(const char* name) {
  std::ifstream in(std::string(PLTVIEW_SOURCE_DIR) + "/samples/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using sampleprefix::kShards;
using sampleprefix::PrefixShard;

class TruncatedPlotTest : public ::testing::TestWithParam<PrefixShard> {};

// Each prefix of the file, its odd lengths too, is drawn once (with a
// listing, so that its writer meets the cut records as well) and the
// program ends normally: a file shorter than one word is no plot.
TEST_P(TruncatedPlotTest, EveryPrefixDrawsAndEnds) {
  const auto [sample, shard] = GetParam();
  const std::vector<uint8_t> bytes = ReadSample(sample);
  ASSERT_GT(bytes.size(), 16u) << sample << " is missing";
  testtmp::TempDir dir;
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

INSTANTIATE_TEST_SUITE_P(Samples, TruncatedPlotTest,
                         ::testing::ValuesIn(sampleprefix::PrefixShards()),
                         sampleprefix::ShardName);

}  // namespace
