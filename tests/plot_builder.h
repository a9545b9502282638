// Builds plot files word by word, for tests, benchmarks and the sample
// generators.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace plotbuild {

// Builds a plot file in memory as 16-bit words, low byte first, appended to bytes in call order. A
// record is a tag word followed by its fields, and the appending methods return the same object so
// that calls chain. The order is the caller's: Header goes first, and PolygonStart, Vertex and
// VoidStart spell out by hand what Polygon writes in one call.
class Plot {
 public:
  std::vector<uint8_t> bytes;

  Plot& Word(uint16_t w) {
    bytes.push_back(static_cast<uint8_t>(w & 0xFF));
    bytes.push_back(static_cast<uint8_t>(w >> 8));
    return *this;
  }
  Plot& Words(std::initializer_list<int> ws) {
    // The cast keeps the low 16 bits, so a negative coordinate goes out in two's complement: -2000
    // becomes 0xF830.
    for (int w : ws) Word(static_cast<uint16_t>(w));
    return *this;
  }
  static uint16_t Bytes(int low, int high) {
    return static_cast<uint16_t>((low & 0xFF) | ((high & 0xFF) << 8));
  }

  Plot& Header(int left, int bottom, int right, int top, int unit = 2,
               int discrete = 25, int version = 4) {
    return Words({0x804E, version, left, bottom, right, top, unit, discrete});
  }
  Plot& Color(int pcad) { return Words({0x80A9, Bytes(0, pcad)}); }
  Plot& Segment(int x1, int y1, int x2, int y2, int width, int type = 0) {
    return Words({0x80A8, Bytes(type, width), x1, y1, x2, y2});
  }
  Plot& Rect(int x1, int y1, int x2, int y2, int width, int type = 0) {
    return Words({0x80A7, Bytes(type, width), x1, y1, x2, y2});
  }
  Plot& FilledRect(int x1, int y1, int x2, int y2) {
    return Words({0x80A6, 0, x1, y1, x2, y2});
  }
  Plot& Circle(int xc, int yc, int r, int width, int type = 0) {
    return Words({0x80A5, Bytes(type, width), xc, yc, r, yc, xc + r, yc});
  }
  Plot& Arc(int xc, int yc, int xs, int ys, int xe, int ye, int width, int type = 0) {
    return Words({0x807A, Bytes(type, width), xc, yc, xs, ys, xe, ye});
  }
  Plot& Mask(int xc, int yc, int number = 1, int rotation = 0) {
    return Words({0x8095, Bytes(number, rotation), xc, yc});
  }
  // Polygon: contours[0] is the outer contour, the rest are voids.
  Plot& Polygon(const std::vector<std::vector<std::pair<int, int>>>& contours,
                int thickness = 0) {
    Words({0x80A3, Bytes(0, thickness)});
    for (std::size_t i = 0; i < contours.size(); ++i) {
      if (i > 0) Words({0x807E, 0});
      for (auto [x, y] : contours[i]) Words({x, y});
    }
    return Words({0x8080, 0});
  }
  Plot& RoundVoid(int xc, int yc, int r) { return Words({0x807F, 0, xc, yc, r, 0}); }
  Plot& PolygonStart(int thickness = 0) { return Words({0x80A3, Bytes(0, thickness)}); }
  Plot& Vertex(int x, int y) { return Words({x, y}); }
  Plot& VoidStart() { return Words({0x807E, 0}); }
  Plot& PolygonFinish() { return Words({0x8080, 0}); }
  // Text in CP866 bytes; rotation 0..7, justification code 25..43.
  Plot& Text(int x, int y, std::string_view cp866, int height, int rotation = 0,
             int justify = 34) {
    // The height is split: its low 7 bits go beside the rotation, the next 8 beside the
    // justification. A height of 300 gives 44 and 2, as 2 * 128 + 44 = 300.
    Words({0x80A2, 0, x, y, Bytes(rotation, height & 0x7F),
           Bytes((height >> 7) & 0xFF, justify)});
    std::string t(cp866);
    // The terminator goes on before the padding, so "Tall" takes 8 bytes and an empty text 4, and
    // the loop below stays within the string.
    t.push_back('\0');
    while (t.size() % 4) t.push_back('\0');
    for (std::size_t i = 0; i < t.size(); i += 4)
      Words({Bytes(static_cast<uint8_t>(t[i]), static_cast<uint8_t>(t[i + 1])),
             Bytes(static_cast<uint8_t>(t[i + 2]), static_cast<uint8_t>(t[i + 3]))});
    return *this;
  }

  bool Save(const std::string& path) const {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose is called first so that the file is closed even after a short write; buffered bytes
    // may also fail only there.
    return std::fclose(f) == 0 && ok;
  }
};

}  // namespace plotbuild
