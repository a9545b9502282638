// Each format read back by a reader nobody here wrote (rsvg-convert for
// SVG, pdftoppm for PDF, gerbv for Gerber) and compared with the PNG export
// of the same plot at the same size: a table of small plots per record
// type, in both units; and the page sizes the units give.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "export_support.h"
#include "plot_builder.h"

namespace {

using exporttest::Image;
using exporttest::Quote;
using exporttest::Shell;
using plotbuild::Plot;

// Each fixture's lambda draws its records into a Plot that already has its header, and SetUp saves
// that plot as F.PLT and exports the reference PNG from it. A ReadBack test then exports one more
// format from the same file, has an outside program turn it into a second PNG, and bounds how far
// the two pictures disagree. The reader must be given the same resolution and page, or even a
// correct export would fail. The page-size tests compare no pictures: they look for the expected
// size as literal text in the SVG and PDF.
constexpr int kDpi = 300;

// The metric flag picks only the header. The lambda's coordinates are used as written, so a metric
// fixture must give them in metric units itself.
struct Fixture {
  const char* name;
  bool metric;
  std::function<void(Plot&)> records;
};

// GoogleTest finds this by argument lookup when it prints a parameter. Without it a failure would
// show the struct's raw bytes.
void PrintTo(const Fixture& f, std::ostream* os) { *os << f.name; }

// English windows are 2000 x 1500 units (2 x 1.5 inch), metric ones 5080 x
// 3810 (the same in 0.01 mm): 600 x 450 pixels at 300 dpi either way.
Plot WithHeader(const Fixture& f) {
  Plot p;
  // The corners are off zero on purpose of the comparison's origin: GerberAsRenderedByGerbv
  // repeats the lower-left pair, so a change here must be made there too. The last argument is the
  // unit code, 0 for metric and 2 for English.
  if (f.metric) p.Header(-80, -10, 5000, 3800, 0);
  else p.Header(-100, -50, 1900, 1450, 2);
  f.records(p);
  return p;
}

// k scales the coordinates but not the width: with 2.54 an x of 1700 becomes 4318, while a width
// of 40 stays 40. The casts drop any fraction.
void Segments(Plot& p, double k) {
  auto s = [&](double x1, double y1, double x2, double y2, int w) {
    p.Segment(int(x1 * k), int(y1 * k), int(x2 * k), int(y2 * k), w);
  };
  p.Color(3);
  s(0, 0, 1700, 0, 0);
  s(0, 100, 1700, 100, 5);
  s(0, 200, 1700, 200, 40);
  s(100, 300, 100, 1300, 9);
  s(250, 300, 250, 1300, 120);
  p.Color(12);
  s(400, 300, 1700, 700, 25);   // flat
  s(400, 800, 700, 1400, 31);   // steep
  s(800, 800, 1300, 1300, 20);  // 45 degrees
  s(1500, 900, 1500, 900, 60);  // a point
  s(1400, 1300, 1800, 1250, 0);
}

const Fixture kFixtures[] = {
    {"segments", false, [](Plot& p) { Segments(p, 1); }},
    {"segments_metric", true, [](Plot& p) { Segments(p, 2.54); }},
    {"rectangles", false,
     [](Plot& p) {
       p.Color(5).Rect(0, 0, 600, 400, 0).Rect(700, 0, 1200, 500, 9);
       // The third outline runs from its upper right corner to its lower left one. On the next
       // line one bar has its y values reversed and another has no width at all (x 1100 to 1100).
       p.Color(2).Rect(1700, 1300, 1300, 600, 30).FilledRect(0, 600, 500, 1300);
       p.FilledRect(600, 1350, 1000, 700).FilledRect(1100, 100, 1100, 300);
     }},
    {"polygons", false,
     [](Plot& p) {
       // One outer ring with a square and a triangle inside it, neither touching the other.
       p.Color(11).Polygon({{{0, 0}, {900, 0}, {900, 700}, {0, 700}},
                            {{100, 100}, {400, 100}, {400, 400}, {100, 400}},
                            {{500, 300}, {800, 300}, {650, 600}}});
       // Written record by record so that the round void comes between two vertices. The outline
       // has to go on from (1800, 0) to (1800, 700) as if nothing stood between.
       p.Color(13).PolygonStart().Vertex(1000, 0).Vertex(1800, 0).RoundVoid(1400, 300, 100);
       p.Vertex(1800, 700).Vertex(1000, 700).PolygonFinish();
       // Crossing itself: the middle is a hole by the even-odd rule.
       p.Color(6).Polygon({{{0, 800}, {900, 1400}, {900, 800}, {0, 1400}}});
       p.Color(9).Polygon({{{1000, 900}, {1800, 900}, {1400, 1400}}});
     }},
    {"circles", false,
     [](Plot& p) {
       p.Color(4).Circle(300, 300, 250, 0).Circle(300, 300, 150, 40);
       // The first ring's width, 250, is more than twice its radius of 100. Below come negative
       // radii and a zero one; the PNG is the reference, so what is tested is that the formats
       // agree on them.
       p.Color(1).Circle(900, 300, 100, 250).Circle(1500, 300, 200, 15);
       p.Color(10).Circle(300, 1000, -100, 255).Circle(900, 1000, -20, 30);
       p.Circle(1500, 1000, 0, 60);
     }},
    {"arcs", false,
     [](Plot& p) {
       p.Color(4).Arc(300, 300, 550, 300, 300, 550, 20);     // a quarter
       p.Arc(900, 300, 900, 500, 1100, 300, 30);             // 90 round to 0
       p.Color(15).Arc(1500, 300, 1700, 300, 1700, 310, 0);  // two degrees
       p.Arc(300, 1000, 500, 1000, 400, 1000, 40);           // no sweep
       // The start lies about 180 units from the centre and the end about 316, so the end can give
       // only the direction in which to stop.
       p.Color(12).Arc(900, 1000, 1050, 1100, 600, 900, 60);  // radius from the start
       p.Arc(1500, 1000, 1560, 1000, 1500, 1060, 200);      // wider than round
     }},
    {"arcs_metric", true,
     [](Plot& p) {
       p.Color(4).Arc(700, 700, 1400, 700, 700, 1400, 50);
       p.Color(15).Arc(3000, 2000, 3000, 3200, 2000, 2000, 0);
       p.Arc(4000, 1000, 4500, 1000, 4500, 1010, 90);
     }},
    {"masks", false,
     [](Plot& p) { p.Color(7).Mask(200, 200).Mask(1000, 700, 3, 2).Mask(1700, 1300); }},
    {"texts", false,
     [](Plot& p) {
       p.Color(3);
       // r sets the cell as well as Text's fifth argument: four to a row, so r = 5 lands at (750,
       // 1100).
       for (int r = 0; r < 8; ++r)
         p.Text(300 + 450 * (r % 4), 400 + 700 * (r / 4), "Ab1", 110, r, 34);
       p.Color(13).Text(950, 700, "ЖЁ.!", 90, 0, 27).Text(950, 1000, "gLT", 80, 0, 41);
     }},
    {"texts_metric", true,
     [](Plot& p) {
       p.Color(3);
       // The last argument cycles through 25, 33 and 41 as r grows.
       for (int r = 0; r < 8; ++r)
         p.Text(700 + 1100 * (r % 4), 1000 + 1800 * (r / 4), "Rx9", 280, r, 25 + 8 * (r % 3));
     }},
    {"after_many_shapes", false,
     [](Plot& p) {
       // Past a colour's first few hundred shapes SVG and PDF write wide
       // bars, rings, discs and arcs as strokes of their width.
       p.Color(12);
       // The squares stand 20 units apart, 30 to a row, and the last ends at (588, 188), clear of
       // the shapes below. Those must keep colour 12, since the count goes by colour.
       for (int i = 0; i < 300; ++i) p.FilledRect(20 * (i % 30), 20 * (i / 30), 20 * (i % 30) + 8, 20 * (i / 30) + 8);
       p.Segment(700, 50, 1800, 50, 40).Segment(700, 150, 700, 700, 25).Rect(800, 200, 1100, 450, 30);
       p.Circle(1400, 400, 150, 40).Circle(1700, 400, 10, 60).Circle(200, 900, 0, 90);
       p.Arc(600, 900, 800, 900, 600, 1100, 30).Arc(1000, 900, 1050, 900, 950, 900, 120);
       p.Arc(1500, 1000, 1500, 1200, 1300, 1000, 50).FilledRect(1200, 1200, 1800, 1400);
     }},
    {"everything_in_white", false,
     [](Plot& p) {
       // Before the first colour record: white, the frame's colour.
       p.Segment(0, 0, 1700, 1300, 15).Circle(800, 600, 300, 20).Mask(800, 600);
       p.Text(100, 1200, "BEFORE", 100);
     }},
};

class ReadBack : public ::testing::TestWithParam<Fixture> {
 protected:
  // A fatal failure here keeps the test body from running, so the tests can rely on F.PLT and a
  // 600 x 450 png_.
  void SetUp() override {
    ASSERT_FALSE(dir_.path().empty());
    ASSERT_TRUE(WithHeader(GetParam()).Save(dir_ / "F.PLT"));
    ASSERT_EQ(exporttest::Pltview({"--export", dir_ / "f.png", "--dpi", "300", dir_ / "F.PLT"}), 0);
    png_ = exporttest::LoadImage(dir_ / "f.png");
    ASSERT_EQ(png_.width, 600);
    ASSERT_EQ(png_.height, 450);
    // Something to compare.
    ASSERT_GT(exporttest::LitPixels(png_), 100);
  }
  // ASSERT_EQ cannot be used in a function that returns a value, so a failed export is recorded
  // and the path is returned all the same.
  std::string Export(const std::string& name) {
    EXPECT_EQ(exporttest::Pltview({"--export", dir_ / name, dir_ / "F.PLT"}), 0);
    return dir_ / name;
  }
  exporttest::ScratchDir dir_;
  Image png_;
};

TEST_P(ReadBack, SvgAsRenderedByRsvg) {
  const std::string svg = Export("f.svg");
  ASSERT_EQ(Shell("rsvg-convert --dpi-x 300 --dpi-y 300 -o " + Quote(dir_ / "svg.png") + " " +
                  Quote(svg)),
            0);
  const Image read = exporttest::LoadImage(dir_ / "svg.png");
  EXPECT_LE(exporttest::Disagreement(png_, read, 24), 0.001);
}

TEST_P(ReadBack, PdfAsRenderedByPoppler) {
  const std::string pdf = Export("f.pdf");
  // pdftoppm adds ".png" to the output name itself, and -singlefile keeps it from adding a page
  // number.
  ASSERT_EQ(Shell("pdftoppm -png -singlefile -r 300 " + Quote(pdf) + " " + Quote(dir_ / "pdf")),
            0);
  const Image read = exporttest::LoadImage(dir_ / "pdf.png");
  // Poppler's rasterizer spreads its anti-aliasing otherwise than cairo's.
  EXPECT_LE(exporttest::Disagreement(png_, read, 64), 0.002);
}

TEST_P(ReadBack, GerberAsRenderedByGerbv) {
  const std::string gbr = Export("f.gbr");
  // The page's lower-left corner, inches.
  const Fixture& f = GetParam();
  const double upi = f.metric ? 2540 : 1000;
  // An English plot gives the origin -0.100000x-0.050000. These are WithHeader's corners in
  // inches.
  const double x0 = (f.metric ? -80 : -100) / upi, y0 = (f.metric ? -10 : -50) / upi;
  char origin[64];
  std::snprintf(origin, sizeof origin, "%.6fx%.6f", x0, y0);
  // Origin, resolution and pixel size are all given, so gerbv shows the plot's page and does not
  // fit the view to what is drawn.
  ASSERT_EQ(Shell("gerbv -x png -a -D 300 -B 0 -w 600x450 -O " + std::string(origin) +
                  " -b '#000000' -f '#FFFFFFFF' -o " + Quote(dir_ / "gbr.png") + " " + Quote(gbr)),
            0);
  const Image read = exporttest::LoadImage(dir_ / "gbr.png");
  // One layer, dark: what is drawn, whatever its colour.
  EXPECT_LE(exporttest::Disagreement(exporttest::Coverage(png_, 100), exporttest::Coverage(read, 100), 0),
            0.003);
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Export, ReadBack, ::testing::ValuesIn(kFixtures),
                         [](const auto& info) { return std::string(info.param.name); });

// --- page sizes ------------------------------------------------------------------

struct PageCase {
  const char* name;
  int unit;
  int left, bottom, right, top;
  const char* window;  // --window, or nullptr
  // This and mediaBox are searched for verbatim, so spacing and the number of decimals count.
  const char* svgSize;
  const char* mediaBox;
};

void PrintTo(const PageCase& c, std::ostream* os) { *os << c.name; }

class PageSize : public ::testing::TestWithParam<PageCase> {};

// The true size: 72 points an inch of 1000 English or 2540 metric units.
TEST_P(PageSize, IsTheWindowAtItsTrueSize) {
  const PageCase& c = GetParam();
  exporttest::ScratchDir dir;
  Plot p;
  p.Header(c.left, c.bottom, c.right, c.top, c.unit).Segment(c.left, c.bottom, c.right, c.top, 5);
  ASSERT_TRUE(p.Save(dir / "P.PLT"));
  std::vector<std::string> options;
  if (c.window) options = {"--window", c.window};
  for (const char* ext : {"svg", "pdf"}) {
    std::vector<std::string> args{"--export", dir / (std::string("p.") + ext)};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(dir / "P.PLT");
    ASSERT_EQ(exporttest::Pltview(args), 0) << ext;
  }
  const std::string svg = exporttest::Slurp(dir / "p.svg");
  // Worked through for the metric case: 21000 / 2540 * 72 = 595.275591, to six decimals. Whole
  // sizes are expected without any decimals, as in 720pt.
  EXPECT_NE(svg.find(c.svgSize), std::string::npos) << svg.substr(0, 300);
  const std::string pdf = exporttest::Slurp(dir / "p.pdf");
  EXPECT_NE(pdf.find(c.mediaBox), std::string::npos);
}

// The last case replaces the header's window with one whose x values are reversed: 1000 by 500
// units, or 1 by 0.5 inch, hence 72 by 36 points. Swapped corners must likewise give a positive
// size.
INSTANTIATE_TEST_SUITE_P(
    Export, PageSize,
    ::testing::Values(
        PageCase{"english", 2, 0, 0, 10000, 5000, nullptr, R"(width="720pt" height="360pt")",
                 "/MediaBox [ 0 0 720 360 ]"},
        PageCase{"metric", 0, 0, 0, 21000, 29700, nullptr,
                 R"(width="595.275591pt" height="841.889764pt")",
                 "/MediaBox [ 0 0 595.275591 841.889764 ]"},
        PageCase{"unit_code_1_is_metric", 1, -2540, 0, 2540, 2540, nullptr,
                 R"(width="144pt" height="72pt")", "/MediaBox [ 0 0 144 72 ]"},
        PageCase{"corners_swapped", 2, 3000, 2000, 0, 0, nullptr, R"(width="216pt" height="144pt")",
                 "/MediaBox [ 0 0 216 144 ]"},
        PageCase{"window_asked", 2, 0, 0, 10000, 5000, "500,-100,-500,400",
                 R"(width="72pt" height="36pt")", "/MediaBox [ 0 0 72 36 ]"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
