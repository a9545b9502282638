// The export canvas: every record's shapes in drawing units by the screen's
// rules, the layers kept, and shapes cut where an output cannot hold them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "export/clip.h"
#include "export/export_canvas.h"
#include "render/record_handlers.h"
#include "render_fixture.h"

namespace {

using plotbuild::Plot;

// Writes every shape it is given as a line of text, numbers to 0.01.
class Recorder final : public pv::ShapeWriter {
 public:
  std::vector<std::string> shapes;
  std::vector<std::vector<pv::Point>> polygons;

  void SetColour(int c) override { Add("colour " + std::to_string(c)); }
  void FillBox(const pv::Box& b) override {
    Add("box " + N(b.x0) + " " + N(b.y0) + " " + N(b.x1) + " " + N(b.y1));
  }
  void FillQuad(const pv::Point q[4]) override {
    std::string s = "quad";
    for (int i = 0; i < 4; ++i) s += " " + N(q[i].x) + "," + N(q[i].y);
    Add(s);
  }
  void FillPolygon(const pv::Point* v, std::size_t n, bool outline) override {
    std::string s = outline ? "polygon" : "piece";
    for (std::size_t i = 0; i < n; ++i) s += " " + N(v[i].x) + "," + N(v[i].y);
    polygons.emplace_back(v, v + n);
    Add(s);
  }
  void FillRing(pv::Point c, double inner, double outer) override {
    Add("ring " + N(c.x) + "," + N(c.y) + " " + N(inner) + " " + N(outer));
  }
  void FillArcBand(pv::Point c, double inner, double outer, double start, double sweep) override {
    Add("band " + N(c.x) + "," + N(c.y) + " " + N(inner) + " " + N(outer) + " " + N(start) + " " +
        N(sweep));
  }
  void Hairline(pv::Point a, pv::Point b) override {
    Add("line " + N(a.x) + "," + N(a.y) + " " + N(b.x) + "," + N(b.y));
  }

 private:
  static std::string N(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", std::fabs(v) < 0.005 ? 0.0 : v);
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
  }
  void Add(std::string s) { shapes.push_back(std::move(s)); }
};

// A hairline of 2 units keeps the expected numbers short.
constexpr double kHairline = 2;

std::vector<std::string> Shapes(const Plot& records, pv::LayerSet layers = pv::kEveryLayer,
                                pv::CanvasLimits limits = {kHairline, 0.25}) {
  renderfix::Begin(records);
  Recorder recorder;
  pv::ExportCanvas canvas(recorder, limits, layers);
  pv::render.canvas = &canvas;
  renderfix::DrawAll();
  pv::render.canvas = nullptr;
  // The canvas starts in the frame's colour, white.
  EXPECT_EQ(recorder.shapes.front(), "colour 15");
  recorder.shapes.erase(recorder.shapes.begin());
  return recorder.shapes;
}

struct ShapeCase {
  const char* name;
  Plot records;
  std::vector<std::string> shapes;
};

void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class RecordShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(RecordShapes, AreTheScreensInDrawingUnits) {
  EXPECT_EQ(Shapes(GetParam().records), GetParam().shapes);
}

std::vector<ShapeCase> RecordCases() {
  return {
      // Flat strokes widen along y, steep ones (45 degrees included) along
      // x; square ends at the end points; every fill counter-clockwise.
      {"flat", Plot().Segment(0, 0, 100, 20, 10), {"quad 0,5 0,-5 100,15 100,25"}},
      {"flat_backwards", Plot().Segment(100, 20, 0, 0, 10), {"quad 100,25 0,5 0,-5 100,15"}},
      {"steep", Plot().Segment(0, 0, 20, 100, 10), {"quad -5,0 5,0 25,100 15,100"}},
      {"diagonal", Plot().Segment(0, 0, 50, 50, 4), {"quad -2,0 2,0 52,50 48,50"}},
      {"horizontal", Plot().Segment(100, 50, 0, 50, 10), {"box 0 45 100 55"}},
      {"vertical", Plot().Segment(10, 80, 10, 0, 6), {"box 7 0 13 80"}},
      {"point", Plot().Segment(5, 5, 5, 5, 10), {"box 4 0 6 10"}},
      {"thinner_than_hairline", Plot().Segment(0, 0, 100, 0, 0), {"box 0 -1 100 1"}},
      // The four bars as the screen places them: for the usual corner order
      // the sides along y span the frame's inside only.
      {"rect",
       Plot().Rect(0, 0, 100, 50, 10),
       {"box -5 5 5 45", "box -5 45 105 55", "box 95 5 105 45", "box -5 -5 105 5"}},
      {"rect_corners_swapped",
       Plot().Rect(100, 50, 0, 0, 10),
       {"box 95 -5 105 55", "box 5 -5 95 5", "box -5 -5 5 55", "box 5 45 95 55"}},
      {"filled_rect", Plot().FilledRect(30, 40, 10, 0), {"box 10 0 30 40"}},
      {"filled_rect_flat", Plot().FilledRect(0, 7, 50, 7), {"box 0 6 50 8"}},
      // One closed vertex list in file order; round voids are not cut.
      {"polygon_with_voids",
       Plot()
           .PolygonStart()
           .Vertex(0, 0).Vertex(100, 0).Vertex(100, 100)
           .VoidStart()
           .Vertex(10, 10).Vertex(20, 10).Vertex(20, 20)
           .RoundVoid(50, 50, 5)
           .Vertex(30, 30)
           .PolygonFinish(),
       {"polygon 0,0 100,0 100,100 10,10 20,10 20,20 30,30"}},
      {"polygon_empty", Plot().PolygonStart().PolygonFinish(), {}},
      {"polygon_one_vertex", Plot().PolygonStart().Vertex(7, 8).PolygonFinish(), {"polygon 7,8"}},
      // Rings about the radius; what would be negative radii is not drawn.
      {"circle", Plot().Circle(0, 0, 100, 20), {"ring 0,0 90 110"}},
      {"circle_wider_than_round", Plot().Circle(0, 0, 5, 20), {"ring 0,0 0 15"}},
      {"circle_negative", Plot().Circle(0, 0, -20, 10), {}},
      {"circle_negative_within_width", Plot().Circle(0, 0, -3, 10), {"ring 0,0 0 2"}},
      {"circle_hairline", Plot().Circle(5, 6, 50, 0), {"ring 5,6 49 51"}},
      // Arcs counter-clockwise in whole degrees, of the start point's radius.
      {"arc_quarter", Plot().Arc(0, 0, 100, 0, 0, 100, 10), {"band 0,0 95 105 0 90"}},
      {"arc_wrapping", Plot().Arc(0, 0, 0, 100, 100, 0, 10), {"band 0,0 95 105 90 270"}},
      {"arc_radius_from_start", Plot().Arc(0, 0, 30, 40, -500, 0, 0), {"band 0,0 49 51 53 127"}},
      {"arc_truncated_angles", Plot().Arc(0, 0, -100, -1, 100, -1, 0), {"band 0,0 99 101 180 180"}},
      {"arc_no_sweep", Plot().Arc(0, 0, 100, 0, 50, 0, 10), {"line 95,0 105,0"}},
      {"arc_no_sweep_up", Plot().Arc(10, 10, 10, 110, 10, 20, 4), {"line 10,108 10,112"}},
      // The mark: a cross of half-length 35 in a circle of radius 35.
      {"mask",
       Plot().Mask(100, 200, 7, 3),
       {"line 65,200 135,200", "line 100,165 100,235", "ring 100,200 34 36"}},
      // Colours reach the writer as screen colours.
      {"colours",
       Plot().Color(1).Color(8).Color(0).Color(15),
       {"colour 2", "colour 2", "colour 2", "colour 10"}},
  };
}

INSTANTIATE_TEST_SUITE_P(Export, RecordShapes, ::testing::ValuesIn(RecordCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// --- texts ---------------------------------------------------------------

// "L" is the pen path (1,7)-(1,1)-(5,1): font points (125,875), (125,125),
// (625,125); at height 1000 a font unit is a drawing unit.
struct TextCase {
  const char* name;
  int rotation, justify;
  std::vector<std::string> shapes;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class TextShapes : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextShapes, FollowOrientationAndJustification) {
  const TextCase& c = GetParam();
  EXPECT_EQ(Shapes(Plot().Text(1000, 2000, "L", 1000, c.rotation, c.justify)), c.shapes);
}

INSTANTIATE_TEST_SUITE_P(
    Export, TextShapes,
    ::testing::Values(
        TextCase{"r0_lb", 0, 34, {"line 1125,2875 1125,2125", "line 1125,2125 1625,2125"}},
        // Runs up, glyph tops to the left.
        TextCase{"r1_lb", 1, 34, {"line 125,2125 875,2125", "line 875,2125 875,2625"}},
        TextCase{"r2_lb", 2, 34, {"line 875,1125 875,1875", "line 875,1875 375,1875"}},
        TextCase{"r3_lb", 3, 34, {"line 1875,1875 1125,1875", "line 1125,1875 1125,1375"}},
        // Mirrored: leftwards with tops up; rightwards with tops down.
        TextCase{"r4_lb", 4, 34, {"line 875,2875 875,2125", "line 875,2125 375,2125"}},
        TextCase{"r5_lb", 5, 34, {"line 125,1875 875,1875", "line 875,1875 875,1375"}},
        TextCase{"r6_lb", 6, 34, {"line 1125,1125 1125,1875", "line 1125,1875 1625,1875"}},
        TextCase{"r7_lb", 7, 34, {"line 1875,2125 1125,2125", "line 1125,2125 1125,2625"}},
        // CT: the anchor at the middle of the box's top edge.
        TextCase{"r0_ct", 0, 25, {"line 750,1875 750,1125", "line 750,1125 1250,1125"}},
        // LT turned 90 degrees: the top side faces left, H added along x.
        TextCase{"r1_lt", 1, 33, {"line 1125,2125 1875,2125", "line 1875,2125 1875,2625"}},
        TextCase{"r0_rc", 0, 43, {"line 375,2375 375,1625", "line 375,1625 875,1625"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextShapes, CharactersAdvanceFromTheAnchorAndPointsStayPoints) {
  // "." is a closed small square; "Ё" has two dots; a space only advances.
  const auto shapes = Shapes(Plot().Text(0, 0, " \xF0", 1000, 0, 34));
  ASSERT_EQ(shapes.size(), 6u);
  EXPECT_EQ(shapes[0], "line 1375,125 875,125");  // second cell: 750 along
  EXPECT_EQ(shapes[4], "line 1000,875 1000,875");  // a dot
  EXPECT_EQ(shapes[5], "line 1250,875 1250,875");
}

TEST(TextShapes, OffsetsPersistAndTheirProductsAre16Bit) {
  // Eight characters 16384 high, right-justified: -98304 kept in 16 bits
  // is textOffsetX = -32768. Turned 180 degrees, -1 * -32768 is 32768,
  // which 16 bits hold as -32768 again: the anchor moves left, as on the
  // screen.
  Plot p;
  p.Text(0, 0, "LLLLLLLL", 16384, 2, 42);
  // The next text has no justification of its own: it keeps the offsets.
  p.Text(0, 0, "L", 1000, 0, 0);
  const auto shapes = Shapes(p);
  ASSERT_EQ(shapes.size(), 18u);
  EXPECT_EQ(shapes[0], "line -34816,-14336 -34816,-2048");
  EXPECT_EQ(shapes[16], "line -32643,875 -32643,125");
}

// --- layers ----------------------------------------------------------------

TEST(ExportLayers, KeepOnlyTheRecordsOfTheColoursAsked) {
  Plot p;
  p.Segment(0, 0, 10, 0, 2);  // before any colour record
  p.Color(1).Segment(1, 1, 11, 1, 2);
  p.Color(8).Segment(2, 2, 12, 2, 2);  // the same screen colour, another layer
  p.Color(0).Segment(3, 3, 13, 3, 2);  // no entry: still colour 8
  p.Color(2).Circle(0, 0, 10, 2).Text(0, 0, "L", 100).Mask(0, 0);
  const auto eighth = Shapes(p, 1 << 8);
  EXPECT_EQ(eighth, (std::vector<std::string>{"colour 2", "colour 2", "box 2 1 12 3", "colour 2",
                                              "box 3 2 13 4", "colour 4"}));
  const auto both = Shapes(p, (1 << 1) | (1 << 8));
  EXPECT_EQ(both.size(), 7u);
  EXPECT_EQ(Shapes(p, 1 << 3).size(), 4u);  // colours only
  // Without a choice, every record, the first one too.
  EXPECT_EQ(Shapes(p).size(), 14u);
}

// --- cutting -------------------------------------------------------------------

TEST(ExportCutting, LeavesOutWhatCannotShowAndCutsWhatReachesTooFar) {
  pv::CanvasLimits limits{kHairline, 0.25, {0, 0, 100, 100}, {-1000, -1000, 1000, 1000}};
  Plot p;
  p.Segment(200, 200, 300, 200, 10);  // beside keep: left out
  p.Segment(50, 50, 5000, 50, 10);    // reaches beyond safe: cut to it
  p.Segment(20, 20, 5000, 900, 10);
  p.Circle(50, 50, 20000, 2);         // a ring round the whole box: left out
  // The first stroke of the first "L" crosses keep and runs beyond safe;
  // the rest lie beside keep.
  p.Text(-300, -1000, "LL", 3000);
  const auto shapes = Shapes(p, pv::kEveryLayer, limits);
  ASSERT_EQ(shapes.size(), 3u);
  EXPECT_EQ(shapes[0], "box 50 45 1000 55");
  EXPECT_EQ(shapes[1].rfind("piece ", 0), 0u) << shapes[1];
  EXPECT_EQ(shapes[2], "line 75,999 75,-625");
}

// Even-odd membership of a point in a closed path.
bool Inside(const std::vector<pv::Point>& path, pv::Point p) {
  bool in = false;
  for (std::size_t i = 0, j = path.size() - 1; i < path.size(); j = i++) {
    const pv::Point a = path[i], b = path[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
      in = !in;
  }
  return in;
}

struct RingCut {
  const char* name;
  pv::Point centre;
  double inner, outer, start, sweep;
};

void PrintTo(const RingCut& c, std::ostream* os) { *os << c.name; }

class RingPieces : public ::testing::TestWithParam<RingCut> {};

// Inside the box the pieces cover the band and nothing else, however far
// away or large the ring is.
TEST_P(RingPieces, FillTheBandInsideTheBox) {
  const RingCut& c = GetParam();
  const pv::Box box{-100, -100, 100, 100};
  const double tolerance = 0.01;
  std::vector<std::vector<pv::Point>> pieces;
  std::vector<pv::Point> points, cut, scratch;
  pv::RingPieces(c.centre, c.inner, c.outer, c.start, c.sweep, box, tolerance, points,
                 [&](const std::vector<pv::Point>& piece) {
                   pv::ClipToBox(piece.data(), piece.size(), box, cut, scratch);
                   if (!cut.empty()) pieces.push_back(cut);
                   for (const pv::Point& q : cut) {
                     EXPECT_GE(q.x, box.x0);
                     EXPECT_LE(q.x, box.x1);
                     EXPECT_GE(q.y, box.y0);
                     EXPECT_LE(q.y, box.y1);
                   }
                 });
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> at(-100, 100);
  int wrong = 0, inBand = 0;
  for (int i = 0; i < 20000; ++i) {
    const pv::Point p{at(rng), at(rng)};
    const double dx = p.x - c.centre.x, dy = p.y - c.centre.y;
    const double r = std::hypot(dx, dy);
    double a = std::atan2(dy, dx) * 180 / M_PI - c.start;
    a = std::fmod(std::fmod(a, 360) + 360, 360);
    // Points within the tolerance of an edge may fall either way.
    const double edge = std::min(std::fabs(r - c.inner), std::fabs(r - c.outer));
    const double angleEdge =
        c.sweep >= 360 ? 1e9
                       : r * std::min({a, 360 - a, std::fabs(a - c.sweep)}) * M_PI / 180;
    if (edge < 0.05 || angleEdge < 0.05) continue;
    const bool expected = r > c.inner && r < c.outer && (c.sweep >= 360 || a < c.sweep);
    bool got = false;
    for (const auto& piece : pieces) got = got != Inside(piece, p);
    inBand += expected;
    wrong += got != expected;
  }
  EXPECT_EQ(wrong, 0) << inBand << " points in the band";
}

INSTANTIATE_TEST_SUITE_P(
    Export, RingPieces,
    ::testing::Values(RingCut{"centred_ring", {0, 0}, 50, 80, 0, 360},
                      RingCut{"centred_disc", {10, -20}, 0, 1e6, 0, 360},
                      RingCut{"hole_larger_than_box", {0, 0}, 500, 600, 0, 360},
                      RingCut{"far_edge_through_box", {3e6, 0}, 3e6 - 50, 3e6 + 30, 0, 360},
                      RingCut{"far_arc", {-2e6, -2e6}, 2.8284e6, 2.8286e6, 30, 30},
                      RingCut{"arc_wrapping", {0, 0}, 40, 90, 300, 120},
                      RingCut{"sector_from_beside", {150, 0}, 0, 200, 135, 90}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ClipLine, CutsToTheBoxOrRefuses) {
  const pv::Box box{0, 0, 10, 10};
  pv::Point a{-10, 5}, b{20, 5};
  ASSERT_TRUE(pv::ClipLine(a, b, box));
  EXPECT_EQ(a, (pv::Point{0, 5}));
  EXPECT_EQ(b, (pv::Point{10, 5}));
  pv::Point c{-1, -1}, d{-5, 20};
  EXPECT_FALSE(pv::ClipLine(c, d, box));
  pv::Point e{3, 3}, f{3, 3};
  ASSERT_TRUE(pv::ClipLine(e, f, box));
  EXPECT_EQ(e, f);
}

}  // namespace
