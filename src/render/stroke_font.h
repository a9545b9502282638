// The plot font: the shared glyph table drawn at the text's height, turned
// or mirrored in steps of 90 degrees by the orientation table.
#pragma once

#include <cstdint>

#include "glyphs/glyph_table.h"

namespace pv {

using glyphs::ForEachStroke;
using glyphs::GlyphEntry;
using glyphs::GlyphGrid;
using glyphs::GlyphOf;
using glyphs::GlyphTable;
using glyphs::GridPoint;

struct Orientation {
  int16_t a, b, c, d;
};
extern const Orientation OrientationTable[8];

}  // namespace pv
