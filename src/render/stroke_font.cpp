// The plot font's orientations: the glyphs themselves are the glyph
// table's, shared with the small font of the windows.
#include "render/stroke_font.h"

namespace pv {

// (a, c) is the screen direction the text runs in; (-b, -d) the direction
// of a glyph's top.
constexpr Orientation OrientationTable[8] = {
    {1, 0, 0, 1},    // 0 degrees
    {0, 1, -1, 0},   // 90
    {-1, 0, 0, -1},  // 180
    {0, -1, 1, 0},   // 270
    {-1, 0, 0, 1},   // 0 mirrored
    {0, 1, 1, 0},    // 90 mirrored
    {1, 0, 0, -1},   // 180 mirrored
    {0, -1, -1, 0},  // 270 mirrored
};

}  // namespace pv
