// The viewer's own vector font: glyphs as pen paths between the points of a
// 6 x 10 grid, named by letters 'A'..'|'.
#pragma once

#include <cstdint>

namespace pv {

struct GlyphEntry {
  uint8_t length;
  char strokes[25];
};

inline constexpr int kFirstGlyph = 32;
inline constexpr int kLastGlyph = 241;
// Entry of code c at index c - 32.
extern const GlyphEntry GlyphTable[kLastGlyph - kFirstGlyph + 1];

struct GridPoint {
  int16_t x;
  int16_t y;
};
// Indexed by the grid letter's code (65..124); other entries unused.
extern GridPoint GlyphGrid[128];
void BuildGlyphGrid();

struct Orientation {
  int16_t a, b, c, d;
};
extern const Orientation OrientationTable[8];

// The glyph of a character code, or nullptr when it has none.
const GlyphEntry* GlyphOf(uint8_t code);

}  // namespace pv
