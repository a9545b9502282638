// Writes DEMO.PLT: a small two-layer board as P-CAD would plot it. Top
// copper in red, bottom copper in light blue, silkscreen and the board
// outline in yellow; tracks of several widths at many angles, round and
// square pads, a bottom copper pour with voids, rounded corners drawn as
// arcs, fiducial mask marks, and silkscreen texts in Latin and Cyrillic in
// every orientation and justification.
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "../tests/plot_builder.h"
#include "platform/cp866.h"

namespace {

// P-CAD colour numbers of the layers.
constexpr int kTopCopper = 2;     // red
constexpr int kBottomCopper = 11; // light blue
constexpr int kSilk = 3;          // yellow

constexpr int kBoardW = 6000, kBoardH = 4000;

plotbuild::Plot plot;
int layer = 0;

void Layer(int colour) {
  if (colour != layer) plot.Color(colour);
  layer = colour;
}

// A round pad of diameter d: one circle of radius d/4 with a width of d/2,
// so its outlines fill the disc.
void RoundPad(int x, int y, int d) { plot.Circle(x, y, d / 4, d / 2); }
void SquarePad(int x, int y, int d) {
  plot.FilledRect(x - d / 2, y - d / 2, x + d / 2, y + d / 2);
}

void Track(std::initializer_list<std::pair<int, int>> points, int width) {
  const std::pair<int, int>* prev = nullptr;
  for (const auto& p : points) {
    if (prev) plot.Segment(prev->first, prev->second, p.first, p.second, width);
    prev = &p;
  }
}

// A DIP package: pins along two rows 300 apart, pin 1 square. Pads on the
// given copper layer, or the outline and name on the silkscreen.
void Dip(int copper, int x, int y, int pins, const std::string& name) {
  const int perRow = pins / 2;
  if (copper != kSilk) {
    Layer(copper);
    for (int i = 0; i < perRow; ++i) {
      if (i == 0) SquarePad(x, y, 60); else RoundPad(x + i * 100, y, 60);
      RoundPad(x + i * 100, y + 300, 60);
    }
    return;
  }
  Layer(kSilk);
  const int left = x - 70, right = x + (perRow - 1) * 100 + 70;
  plot.Segment(left, y + 70, right, y + 70, 8);
  plot.Segment(right, y + 70, right, y + 230, 8);
  plot.Segment(right, y + 230, left, y + 230, 8);
  plot.Segment(left, y + 230, left, y + 190, 8);
  plot.Segment(left, y + 110, left, y + 70, 8);
  // The notch at pin 1's end: a half circle from below round to above.
  plot.Arc(left, y + 150, left, y + 110, left, y + 190, 8);
  plot.Text((left + right) / 2, y + 150, name, 70, 0, 27);
}

// A two-pin part lying along x: one square and one round pad.
void TwoPin(int copper, int x, int y, int pitch, const std::string& name, int rotation) {
  if (copper != kSilk) {
    Layer(copper);
    SquarePad(x, y, 70);
    RoundPad(x + pitch, y, 70);
    return;
  }
  Layer(kSilk);
  plot.Rect(x + 60, y - 45, x + pitch - 60, y + 45, 6);
  plot.Text(x + pitch / 2, y + 70, name, 60, rotation, 26);
}

void Via(int x, int y) { RoundPad(x, y, 44); }

void Outline() {
  Layer(kSilk);
  constexpr int r = 250;
  plot.Segment(r, 0, kBoardW - r, 0, 12);
  plot.Segment(kBoardW, r, kBoardW, kBoardH - r, 12);
  plot.Segment(kBoardW - r, kBoardH, r, kBoardH, 12);
  plot.Segment(0, kBoardH - r, 0, r, 12);
  plot.Arc(r, r, 0, r, r, 0, 12);                                   // 180..270
  plot.Arc(kBoardW - r, r, kBoardW - r, 0, kBoardW, r, 12);         // 270..0
  plot.Arc(kBoardW - r, kBoardH - r, kBoardW, kBoardH - r, kBoardW - r, kBoardH, 12);
  plot.Arc(r, kBoardH - r, r, kBoardH, 0, kBoardH - r, 12);         // 90..180
  // Mounting holes with a keep-out ring.
  for (auto [x, y] : {std::pair{250, 250}, {kBoardW - 250, 250},
                      {kBoardW - 250, kBoardH - 250}, {250, kBoardH - 250}}) {
    plot.Circle(x, y, 62, 0);
    plot.Circle(x, y, 110, 4, 1);
  }
}

void Fiducials() {
  Layer(kTopCopper);
  plot.Mask(500, 500, 1, 0);
  plot.Mask(kBoardW - 500, kBoardH - 500, 2, 1);
  plot.Mask(kBoardW - 500, 500, 3, 2);
}

void Pour() {
  Layer(kBottomCopper);
  // The first vertices of the outer contour and of both voids lie on one
  // line, so the seams that join them enclose no area.
  plot.PolygonStart(10);
  for (auto [x, y] : {std::pair{3300, 1500}, {3300, 300}, {5500, 300}, {5750, 550},
                      {5750, 2400}, {3300, 2400}, {3300, 1500}})
    plot.Vertex(x, y);
  plot.VoidStart();
  for (auto [x, y] : {std::pair{3500, 1500}, {3500, 1900}, {4300, 1900}, {4300, 1100},
                      {3500, 1100}, {3500, 1500}})
    plot.Vertex(x, y);
  plot.RoundVoid(5000, 700, 90);
  plot.RoundVoid(4700, 2100, 90);
  plot.VoidStart();
  for (auto [x, y] : {std::pair{4600, 1500}, {4600, 1650}, {5500, 1650}, {5500, 1250},
                      {4900, 1250}, {4600, 1500}})
    plot.Vertex(x, y);
  plot.PolygonFinish();
}

void Connector(int copper, int x, int y) {
  if (copper != kSilk) {
    Layer(copper);
    for (int i = 0; i < 10; ++i) SquarePad(x, y + i * 100, 64);
    return;
  }
  Layer(kSilk);
  plot.Rect(x - 60, y - 60, x + 60, y + 960, 8);
  plot.Text(x - 90, y + 450, "X1", 70, 1, 27);
}

void TopTracks() {
  Layer(kTopCopper);
  // Signals from the first package, with 45 degree bends.
  Track({{700, 2500}, {700, 2300}, {900, 2100}, {1800, 2100}}, 12);
  Track({{800, 2500}, {800, 2350}, {950, 2200}, {1900, 2200}, {2000, 2300}}, 12);
  Track({{900, 2500}, {900, 2400}, {2800, 2400}, {3000, 2200}, {3000, 1400}}, 15);
  Track({{1000, 2800}, {1000, 3000}, {1300, 3300}, {3900, 3300}}, 20);
  Track({{1100, 2800}, {1100, 3100}, {3600, 3100}, {3800, 2900}}, 10);
  // Power at full width, and a thin line at a shallow angle.
  Track({{200, 1200}, {2600, 1200}, {2800, 1000}, {5400, 1000}}, 60);
  Track({{2600, 2800}, {2700, 2700}, {3400, 2700}}, 10);
  Track({{2300, 2800}, {2300, 2870}, {3000, 2990}, {3250, 2990}}, 10);
  // Fan of tracks at many angles to one via.
  for (int k = 0; k < 12; ++k) {
    const double a = k * 3.14159265358979 / 6;
    const int x = 1500 + static_cast<int>(std::lround(420 * std::cos(a)));
    const int y = 700 + static_cast<int>(std::lround(420 * std::sin(a)));
    plot.Segment(1500, 700, x, y, 8 + 4 * (k % 4));
  }
}

void BottomTracks() {
  Layer(kBottomCopper);
  Track({{700, 2800}, {700, 3500}, {2000, 3500}}, 12);
  Track({{1300, 2500}, {1300, 1700}, {1700, 1300}, {1700, 300}}, 25);
  Track({{1200, 2500}, {1200, 1800}, {1000, 1600}, {1000, 1500}}, 12);
  Track({{2500, 2500}, {2500, 1900}, {2900, 1500}, {3000, 1400}}, 12);
  Track({{2800, 2800}, {2800, 3600}}, 40);
  Track({{400, 3700}, {2900, 3700}, {3100, 3500}, {5200, 3500}}, 25);
}

void SilkTexts() {
  Layer(kSilk);
  plot.Text(3000, 3850, "ПЛАТА УПРАВЛЕНИЯ  КП-07"_866, 120, 0, 25);
  plot.Text(3000, 3620, "CONTROL BOARD rev. 1.2"_866, 90, 0, 25);
  // The eight orientations about one point, each marked by a small cross.
  const int cx = 2500, cy = 620;
  plot.Segment(cx - 30, cy, cx + 30, cy, 4);
  plot.Segment(cx, cy - 30, cx, cy + 30, 4);
  // Two leading spaces keep the eight texts apart at their common anchor.
  const std::string words[8] = {"  0 Угол"_866.str(),  "  90 Угол"_866.str(),
                                "  180 Угол"_866.str(), "  270 Угол"_866.str(),
                                "  0 зерк."_866.str(),  "  90 зерк."_866.str(),
                                "  180 зерк."_866.str(), "  270 зерк."_866.str()};
  for (int r = 0; r < 8; ++r) plot.Text(cx, cy, words[r], 64, r, 34);
  // The nine justifications on a grid of anchors.
  const int codes[9] = {33, 25, 41, 35, 27, 43, 34, 26, 42};
  const char* const labels[9] = {"LT", "CT", "RT", "LC", "CC", "RC", "LB", "CB", "RB"};
  for (int i = 0; i < 9; ++i) {
    const int x = 4100 + (i % 3) * 650, y = 3250 - (i / 3) * 200;
    plot.Segment(x - 30, y, x + 30, y, 4);
    plot.Segment(x, y - 30, x, y + 30, 4);
    plot.Text(x, y, std::string(labels[i]) + " текст"_866.str(), 55, 0, codes[i]);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : "DEMO.PLT";
  plot.Header(-200, -200, kBoardW + 200, kBoardH + 200, 2, 25, 4);
  // Bottom layer first, so the top copper lies over it as on a real plot.
  for (int copper : {kBottomCopper, kTopCopper, kSilk}) {
    if (copper == kBottomCopper) {
      Pour();
      BottomTracks();
    } else if (copper == kTopCopper) {
      TopTracks();
    }
    Dip(copper, 700, 2500, 14, "DD1");
    Dip(copper, 1900, 2500, 16, "ДД2"_866.str());
    TwoPin(copper, 3400, 2700, 400, "R1", 0);
    TwoPin(copper, 3400, 2500, 400, "R2", 0);
    TwoPin(copper, 2200, 1500, 400, "C1", 2);
    TwoPin(copper, 2200, 1700, 400, "VD1", 6);
    Connector(copper, 5400, 1100);
    if (copper != kSilk) {
      Layer(copper);
      for (auto [x, y] : {std::pair{3000, 1400}, {1000, 1500}, {3900, 3300}, {3800, 2900},
                          {1500, 700}, {3250, 2990}})
        Via(x, y);
    }
  }
  Outline();
  Fiducials();
  SilkTexts();
  if (!plot.Save(path)) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return 1;
  }
  return 0;
}
