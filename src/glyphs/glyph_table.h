// The viewer's own vector glyphs: every character a pen path between the
// points of a 6 x 10 grid, named by the letters 'A'..'|'. A leaf: the plot
// font (texts of the plot) and the small font of the windows both draw
// these glyphs, and both walk their strokes with ForEachStroke.
#pragma once

#include <array>
#include <cstdint>

namespace glyphs {

struct GlyphEntry {
  uint8_t length;
  char strokes[25];
};

inline constexpr int kFirstGlyph = 32;
inline constexpr int kLastGlyph = 241;
// Entry of code c at index c - 32.
extern const GlyphEntry GlyphTable[kLastGlyph - kFirstGlyph + 1];

// The glyph of a character code, or nullptr when it has none.
inline const GlyphEntry* GlyphOf(uint8_t code) {
  if (code < kFirstGlyph || code > kLastGlyph) return nullptr;
  return &GlyphTable[code - kFirstGlyph];
}

// A grid point in font units: 1000 are the text height, column i and row j
// lie at (125 i, 125 j).
struct GridPoint {
  int16_t x;
  int16_t y;
};

// The grid, indexed by the grid letter's code (56 + 10 i + j for column
// i = 1..6, row j = -1..8); other entries unused. Built at compile time.
constexpr std::array<GridPoint, 128> BuildGlyphGrid() {
  std::array<GridPoint, 128> grid{};
  for (int i = 1; i <= 6; ++i)
    for (int j = -1; j <= 8; ++j)
      grid[56 + 10 * i + j] = {static_cast<int16_t>(125 * i), static_cast<int16_t>(125 * j)};
  return grid;
}
inline constexpr std::array<GridPoint, 128> GlyphGrid = BuildGlyphGrid();

// The glyph as a pen path: line(P, Q) for every two adjacent letters of
// which neither is a space (a space lifts the pen); a letter twice in a row
// is a stroke of no length, a point.
template <class Line>
constexpr void ForEachStroke(const GlyphEntry& glyph, Line&& line) {
  for (int k = 0; k + 1 < glyph.length; ++k) {
    const char from = glyph.strokes[k], to = glyph.strokes[k + 1];
    if (from == ' ' || to == ' ') continue;
    line(GlyphGrid[static_cast<unsigned char>(from) & 127],
         GlyphGrid[static_cast<unsigned char>(to) & 127]);
  }
}

}  // namespace glyphs
