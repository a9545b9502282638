/*
 * Turns a record count into a pseudo-random board and sends it shape by shape to a Sink, which
 * encodes it as a plot or as Gerber text. Generate owns one Random and hands it to the Make
 * functions; the sinks take no draws from it, so two runs with the same count emit the same shapes
 * and nothing is kept between them. WriteBoard relies on this and runs Generate afresh for each
 * file. GerberSink gathers its text in a buffer, so Finish has to follow the last shape.
 */
#include "board_gen.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <numbers>
#include <tuple>

#include "../tests/plot_builder.h"
#include "input/plot_format.h"
#include "render/stroke_font.h"

namespace boardgen {

namespace {

// splitmix64: the same sequence on every machine.
struct Random {
  uint64_t s;
  explicit Random(uint64_t seed) : s(seed) {}
  uint64_t Next() {
    uint64_t z = (s += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }
  int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
  // The top 53 bits are as many as a double holds exactly, so the result stays in [0, 1) and never
  // rounds up to 1.
  double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
  // Log-uniform in [lo, hi]: many small things, a few large ones.
  double LogBetween(double lo, double hi) { return lo * std::exp(Unit() * std::log(hi / lo)); }
};

constexpr int kMargin = 100;

int ClampX(double x) { return std::clamp(static_cast<int>(x), 0, kBoardW); }
int ClampY(double y) { return std::clamp(static_cast<int>(y), 0, kBoardH); }

void MakeTrack(Random& r, Sink& sink) {
  // Repeats act as weights: 8 is drawn 3 times in 16, 120 once.
  static constexpr int kWidths[] = {6, 8, 8, 8, 10, 10, 10, 12, 12, 12, 15, 15, 20, 25, 40, 120};
  const int x = r.Between(kMargin, kBoardW - kMargin), y = r.Between(kMargin, kBoardH - kMargin);
  const double length = r.LogBetween(10, 400);
  double angle;
  const int kind = r.Below(100);
  if (kind < 35) angle = r.Below(2) * std::numbers::pi;                      // along x
  else if (kind < 70) angle = (r.Below(2) * 2 + 1) * std::numbers::pi / 2;  // along y
  else if (kind < 85) angle = (r.Below(4) * 2 + 1) * std::numbers::pi / 4;  // diagonal
  else angle = r.Unit() * 2 * std::numbers::pi;                              // any angle
  const int x2 = ClampX(x + length * std::cos(angle));
  const int y2 = ClampY(y + length * std::sin(angle));
  sink.Track(x, y, x2, y2, kWidths[r.Below(std::size(kWidths))]);
}

void MakeRoundPad(Random& r, Sink& sink) {
  static constexpr int kDiameters[] = {40, 50, 60, 60, 62, 75, 100};
  sink.RoundPad(r.Between(kMargin, kBoardW - kMargin), r.Between(kMargin, kBoardH - kMargin),
                kDiameters[r.Below(std::size(kDiameters))]);
}

void MakeSmdPad(Random& r, Sink& sink) {
  // Both sides are even in each pair, so the halving below loses nothing: 50 wide at x = 1000
  // gives 975 to 1025. An odd size would come out one unit smaller.
  static constexpr std::pair<int, int> kSizes[] = {{20, 50}, {50, 20}, {30, 60}, {60, 30},
                                                   {40, 40}, {24, 80}, {80, 24}};
  const auto [w, h] = kSizes[r.Below(std::size(kSizes))];
  const int x = r.Between(kMargin, kBoardW - kMargin), y = r.Between(kMargin, kBoardH - kMargin);
  sink.SmdPad(x - w / 2, y - h / 2, x + w / 2, y + h / 2);
}

// A star-shaped contour round (cx, cy): its vertices at rising angles
// (falling when clockwise), so it never crosses itself. The first vertex
// is repeated at the end.
Contour Star(Random& r, double cx, double cy, double radius, int n, bool clockwise) {
  Contour c;
  const double phase = r.Unit() * 2 * std::numbers::pi;
  for (int i = 0; i < n; ++i) {
    // The jitter is below 0.3 of a step, so no vertex overtakes the next: with n = 8 the step is
    // 45 degrees and vertex 1 lies between 45 and 58.5 degrees past the phase.
    const double a = phase + (clockwise ? -1 : 1) * 2 * std::numbers::pi * (i + 0.3 * r.Unit()) / n;
    const double rr = radius * (0.75 + 0.25 * r.Unit());
    c.push_back({ClampX(cx + rr * std::cos(a)), ClampY(cy + rr * std::sin(a))});
  }
  c.push_back(c.front());
  return c;
}

void MakePour(Random& r, Sink& sink) {
  const double radius = r.LogBetween(30, 200);
  const double cx = r.Between(kMargin, kBoardW - kMargin), cy = r.Between(kMargin, kBoardH - kMargin);
  std::vector<Contour> contours{Star(r, cx, cy, radius, r.Between(8, 24), false)};
  // Voids well inside the outer contour and apart from each other; each one
  // runs back to the outer contour's first vertex, so that the seams
  // joining the contours into one vertex list enclose no area.
  const int voids = r.Below(4);
  const double phase = r.Unit() * 2 * std::numbers::pi;
  for (int i = 0; i < voids; ++i) {
    // Voids are centred at 0.35 of the radius and reach 0.15 further. For radius 200 they lie 40
    // to 100 from the centre, while the outer edges, before clamping, stay about 130 away even
    // with 8 vertices; three void centres are 121 apart against a void width of 60.
    const double a = phase + 2 * std::numbers::pi * i / voids;
    Contour v = Star(r, cx + 0.35 * radius * std::cos(a), cy + 0.35 * radius * std::sin(a),
                     0.15 * radius, r.Between(4, 8), true);
    // Star has already closed the void, so this point is the way back along the seam; the next
    // void starts out from the same vertex.
    v.push_back(contours[0].front());
    contours.push_back(std::move(v));
  }
  std::vector<std::pair<int, int>> round;
  // The round voids are drawn from r even though GerberSink ignores them, which keeps both files
  // on the same random sequence.
  if (r.Below(4) == 0)
    for (int i = r.Between(1, 2); i > 0; --i)
      round.push_back({ClampX(cx + r.Between(-50, 50)), ClampY(cy + r.Between(-50, 50))});
  sink.Pour(contours, round, 20);
}

void MakeLabel(Random& r, Sink& sink) {
  static constexpr const char* kPrefixes[] = {"R", "C", "U", "D", "Q", "L", "J"};
  const std::string text = kPrefixes[r.Below(std::size(kPrefixes))] + std::to_string(r.Between(1, 999));
  sink.Label(r.Between(kMargin, kBoardW - 4 * kMargin), r.Between(kMargin, kBoardH - 4 * kMargin),
             text, r.Between(40, 80), r.Below(2));
}

// --- the plot file --------------------------------------------------------

class PlotSink : public Sink {
 public:
  explicit PlotSink(plotbuild::Plot& plot) : plot_(plot) {}
  void Layer(int colour) override { plot_.Color(colour); }
  void Track(int x1, int y1, int x2, int y2, int width) override {
    plot_.Segment(x1, y1, x2, y2, width);
  }
  // One circle of radius d/4 with a width of d/2: its outlines fill the disc.
  void RoundPad(int x, int y, int d) override { plot_.Circle(x, y, d / 4, d / 2); }
  void SmdPad(int x1, int y1, int x2, int y2) override { plot_.FilledRect(x1, y1, x2, y2); }
  void Pour(const std::vector<Contour>& contours, const std::vector<std::pair<int, int>>& round,
            int roundR) override {
    plot_.PolygonStart(10);
    for (std::size_t i = 0; i < contours.size(); ++i) {
      if (i > 0) plot_.VoidStart();
      for (auto [x, y] : contours[i]) plot_.Vertex(x, y);
    }
    for (auto [x, y] : round) plot_.RoundVoid(x, y, roundR);
    plot_.PolygonFinish();
  }
  void Label(int x, int y, const std::string& text, int height, int rotation) override {
    plot_.Text(x, y, text, height, rotation, pv::JustLB);
  }

 private:
  plotbuild::Plot& plot_;
};

// --- RS-274X ----------------------------------------------------------------

// Inches with three decimals: one coordinate unit is one drawing unit.
class GerberSink : public Sink {
 public:
  // FSLAX23Y23 means absolute coordinates with leading zeros dropped, two integer and three
  // decimal digits, so X32000 reads as 32.000 inches. The file stays the caller's to close.
  explicit GerberSink(std::FILE* f) : f_(f) {
    Put("G04 pltview benchmark board*\n%FSLAX23Y23*%\n%MOIN*%\n%LPD*%\nG01*\n");
  }
  // Ends the file; false when any of it could not be written.
  bool Finish() {
    // No destructor writes the buffer, so text gathered since the last flush reaches the file only
    // through this call.
    Put("M02*\n");
    Flush();
    return ok_;
  }

  void Layer(int colour) override {
    Put("G04 layer ");
    Int(colour);
    Put("*\n");
  }
  void Track(int x1, int y1, int x2, int y2, int width) override {
    Select('C', width, 0);
    Point(x1, y1, "D02*\n");
    Point(x2, y2, "D01*\n");
  }
  void RoundPad(int x, int y, int d) override {
    Select('C', d, 0);
    Point(x, y, "D03*\n");
  }
  void SmdPad(int x1, int y1, int x2, int y2) override {
    Select('R', x2 - x1, y2 - y1);
    Point((x1 + x2) / 2, (y1 + y2) / 2, "D03*\n");
  }
  // The plot's one vertex list as one region: the seams between the
  // contours are the region's cut-ins.
  void Pour(const std::vector<Contour>& contours, const std::vector<std::pair<int, int>>&,
            int) override {
    Put("G36*\n");
    bool first = true;
    for (const Contour& c : contours)
      for (auto [x, y] : c) {
        // D02 is used for the very first vertex alone; a second one would start a new contour and
        // break the seams that join the voids to the outline.
        Point(x, y, first ? "D02*\n" : "D01*\n");
        first = false;
      }
    const auto [x0, y0] = contours[0].front();
    Point(x0, y0, "D01*\n");
    Put("G37*\n");
  }
  // The strokes of the viewer's own font, pen 8 wide.
  void Label(int x, int y, const std::string& text, int height, int rotation) override {
    Select('C', 8, 0);
    const pv::Orientation& o = pv::OrientationTable[rotation];
    const double s = height / 1000.0;
    for (std::size_t n = 0; n < text.size(); ++n) {
      // The position follows from the index, not from a running sum, so a character without a
      // glyph still leaves its gap. At height 60 a character advances 45 units.
      const double ox = x + o.a * height * 0.75 * n, oy = y - o.c * height * 0.75 * n;
      const pv::GlyphEntry* g = pv::GlyphOf(static_cast<uint8_t>(text[n]));
      if (!g) continue;
      const auto at = [&](pv::GridPoint G, const char* op) {
        Point(static_cast<int>(ox + s * (o.a * G.x - o.b * G.y)),
              static_cast<int>(oy - s * (o.c * G.x - o.d * G.y)), op);
      };
      pv::ForEachStroke(*g, [&](pv::GridPoint P, pv::GridPoint Q) {
        at(P, "D02*\n");
        at(Q, "D01*\n");
      });
    }
  }

 private:
  // Apertures are defined where first used.
  void Select(char shape, int w, int h) {
    const auto key = std::make_tuple(shape, w, h);
    auto it = apertures_.find(key);
    if (it == apertures_.end()) {
      // Gerber keeps D00 to D09 for operations, so numbering starts at 10. Entries are never
      // removed, so the map's size gives the next free number: 10, 11, 12.
      it = apertures_.emplace(key, 10 + static_cast<int>(apertures_.size())).first;
      Put("%ADD");
      Int(it->second);
      Put(shape == 'C' ? "C," : "R,");
      Inches(w);
      if (shape == 'R') {
        Put("X");
        Inches(h);
      }
      Put("*%\n");
    }
    if (it->second == current_) return;
    current_ = it->second;
    Put("D");
    Int(current_);
    Put("*\n");
  }
  void Point(int x, int y, const char* op) {
    Put("X");
    Int(x);
    Put("Y");
    Int(y);
    Put(op);
  }
  void Inches(int mils) {
    char b[32];
    // 120 becomes 0.120 and 8 becomes 0.008; mils must not be negative.
    std::snprintf(b, sizeof b, "%d.%03d", mils / 1000, mils % 1000);
    Put(b);
  }
  void Int(int v) {
    char b[16];
    const auto end = std::to_chars(b, b + sizeof b, v).ptr;
    out_.append(b, end);
  }
  void Put(std::string_view s) {
    out_.append(s);
    if (out_.size() > (1u << 20)) Flush();
  }
  void Flush() {
    // A failed write clears ok_ for good while generation runs on; the loss shows up in Finish.
    if (std::fwrite(out_.data(), 1, out_.size(), f_) != out_.size()) ok_ = false;
    out_.clear();
  }

  std::FILE* f_;
  std::string out_;
  std::map<std::tuple<char, int, int>, int> apertures_;
  int current_ = -1;
  bool ok_ = true;
};

}  // namespace

void Generate(int records, Sink& sink) {
  Random r(0x5EED0000ull + static_cast<uint64_t>(records));
  const int labels = records / 100;
  const int copper = records - labels;
  // Copper records in the mix 70 : 15 : 12 : 2, half on each layer.
  for (int layer : {kTopCopper, kBottomCopper}) {
    sink.Layer(layer);
    // With 99 copper records the top gets 49 and the bottom 50, so none is lost to the halving.
    const int count = layer == kTopCopper ? copper / 2 : copper - copper / 2;
    for (int i = 0; i < count; ++i) {
      // The shares are percentages of all records; with the labels' one percent set aside they add
      // up to 99.
      const int kind = r.Below(99);
      if (kind < 70) MakeTrack(r, sink);
      else if (kind < 85) MakeRoundPad(r, sink);
      else if (kind < 97) MakeSmdPad(r, sink);
      else MakePour(r, sink);
    }
  }
  sink.Layer(kSilk);
  for (int i = 0; i < labels; ++i) MakeLabel(r, sink);
}

std::vector<uint8_t> PlotBytes(int records) {
  plotbuild::Plot plot;
  plot.bytes.reserve(static_cast<std::size_t>(records) * 16 + 64);
  plot.Header(0, 0, kBoardW, kBoardH);
  PlotSink sink(plot);
  Generate(records, sink);
  // plot.bytes is a member, so without the move the return would copy the whole file image.
  return std::move(plot.bytes);
}

bool WriteBoard(int records, const std::string& plotPath, const std::string& gerberPath) {
  plotbuild::Plot plot;
  plot.bytes = PlotBytes(records);
  if (!plot.Save(plotPath)) return false;
  if (gerberPath.empty()) return true;
  std::FILE* f = std::fopen(gerberPath.c_str(), "wb");
  if (!f) return false;
  GerberSink sink(f);
  Generate(records, sink);
  const bool ok = sink.Finish();
  // fclose comes first so that the file is closed even after a failed write; it can also report an
  // error from its own last flush.
  return std::fclose(f) == 0 && ok;
}

}  // namespace boardgen
