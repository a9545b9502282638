// The dense synthetic board of the speed benchmarks: a given number of
// records (70% tracks, 15% round pads, 12% SMD pads, 2% pours with voids,
// 1% labels) on two copper layers and the silkscreen, the same for the same
// count every time. The same geometry is written as a plot file and as an
// RS-274X Gerber file, so that another viewer can be timed on it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace boardgen {

// Drawing units (0.001 inch) of the board's plot window.
inline constexpr int kBoardW = 32000, kBoardH = 24000;
inline constexpr int kDefaultRecords = 1000000;

// P-CAD colour numbers of the layers.
inline constexpr int kTopCopper = 2;      // red
inline constexpr int kBottomCopper = 11;  // light blue
inline constexpr int kSilk = 3;           // yellow

using Contour = std::vector<std::pair<int, int>>;

// What the generator emits, in file order. Coordinates in drawing units.
class Sink {
 public:
  virtual ~Sink() = default;
  virtual void Layer(int pcadColour) = 0;
  virtual void Track(int x1, int y1, int x2, int y2, int width) = 0;
  // A round pad of diameter d centred on (x, y).
  virtual void RoundPad(int x, int y, int d) = 0;
  virtual void SmdPad(int x1, int y1, int x2, int y2) = 0;
  // contours[0] is the outer contour, the rest are voids; round voids are
  // listed by the plot and drawn by nobody.
  virtual void Pour(const std::vector<Contour>& contours,
                    const std::vector<std::pair<int, int>>& roundVoidCentres, int roundVoidR) = 0;
  // Rotation 0 (along x) or 1 (along y), bottom-left anchored.
  virtual void Label(int x, int y, const std::string& text, int height, int rotation) = 0;
};

// Emits the board of `records` records (colour records not counted).
void Generate(int records, Sink& sink);

// The plot file's bytes.
std::vector<uint8_t> PlotBytes(int records);

// Writes the plot file and, when gerberPath is not empty, the Gerber file.
// False when a file could not be written.
bool WriteBoard(int records, const std::string& plotPath, const std::string& gerberPath);

}  // namespace boardgen
