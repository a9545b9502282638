// The small stroke font of the windows and status fields: the plot's own
// glyph table drawn at one pixel per grid step, so every glyph is a crisp
// 5 x 8 figure (capitals and digits) on a 6-pixel advance. Size 5 widens
// the outer columns by a pixel each (7 x 8 on an 8-pixel advance), which
// keeps the three-stem letters (Ш, Ж, М) open.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/graph.h"
#include "platform/raster_state.h"
#include "glyphs/glyph_table.h"

namespace bgi {

using namespace raster;

namespace {

constexpr int kGridUnit = 125;     // font units per grid step
constexpr int kCellHeight = 11;    // grid rows 8 down to -1, plus the gap

// Pixel row of grid row -1..8 below the cell's top. One pixel per step,
// except that the step from row 5 (the top of small letters) to row 6 is
// two pixels: otherwise the dots of i and j would sit right on their stems.
int Row(int gridRow) { return 8 - gridRow + (gridRow <= 5 ? 1 : 0); }

bool Wide() { return St().textSize >= 5; }
int Advance() { return Wide() ? 8 : 6; }

// Pixel column of grid column 0..6 within the cell.
int Column(int gridColumn, bool wide) {
  static constexpr int kWide[7] = {-1, 0, 2, 3, 4, 6, 7};
  if (gridColumn < 0 || gridColumn > 6) return gridColumn;
  return wide ? kWide[gridColumn] : gridColumn - 1;
}

// Draws the string with its cell's top-left corner at screen (x0, y0).
void DrawString(const unsigned char* text, size_t n, int64_t x0, int64_t y0) {
  const uint8_t c = static_cast<uint8_t>(St().colour & 15);
  const int advance = Advance();
  const bool wide = Wide();
  for (size_t k = 0; k < n; ++k, x0 += advance) {
    const glyphs::GlyphEntry* g = glyphs::GlyphOf(text[k]);
    if (!g) continue;
    glyphs::ForEachStroke(*g, [&](const glyphs::GridPoint& p, const glyphs::GridPoint& q) {
      const int64_t px = x0 + Column(p.x / kGridUnit, wide);
      const int64_t qx = x0 + Column(q.x / kGridUnit, wide);
      const int64_t py = y0 + Row(p.y / kGridUnit);
      const int64_t qy = y0 + Row(q.y / kGridUnit);
      Line(px, py, qx, qy, c, COPY_PUT, 0xFFFF);
    });
  }
}

void Justified(int x, int y, const char* text) {
  if (!text) return;
  const size_t n = std::strlen(text);
  const State& s = St();
  int64_t x0 = ToScreenX(x), y0 = ToScreenY(y);
  const int64_t width = static_cast<int64_t>(n) * Advance();
  if (s.textHoriz == CENTER_TEXT) x0 -= width / 2;
  else if (s.textHoriz == RIGHT_TEXT) x0 -= width;
  if (s.textVert == CENTER_TEXT) y0 -= kCellHeight / 2;
  else if (s.textVert == BOTTOM_TEXT) y0 -= kCellHeight - 1;
  DrawString(reinterpret_cast<const unsigned char*>(text), n, x0, y0);
}

}  // namespace

void settextstyle(int font, int direction, int charsize) {
  St().textFont = font;
  St().textDir = direction;
  St().textSize = charsize;
}

void settextjustify(int horiz, int vert) {
  if (horiz < LEFT_TEXT || horiz > RIGHT_TEXT || vert < BOTTOM_TEXT ||
      vert > TOP_TEXT) {
    St().result = grError;
    return;
  }
  St().textHoriz = horiz;
  St().textVert = vert;
}

void moveto(int x, int y) {
  St().cpX = x;
  St().cpY = y;
}

int getx() { return St().cpX; }
int gety() { return St().cpY; }

void outtext(const char* textstring) {
  Touch();
  Justified(St().cpX, St().cpY, textstring);
  if (textstring && St().textHoriz == LEFT_TEXT) {
    // The position stays a 32-bit coordinate; it saturates instead of
    // wrapping round to the other side of the screen.
    const int64_t x = int64_t(St().cpX) + textwidth(textstring);
    St().cpX = static_cast<int>(std::min<int64_t>(x, INT32_MAX));
  }
}

void outtextxy(int x, int y, const char* textstring) {
  Touch();
  Justified(x, y, textstring);
}

int textwidth(const char* textstring) {
  if (!textstring) return 0;
  const int64_t w = static_cast<int64_t>(std::strlen(textstring)) * Advance();
  return static_cast<int>(std::min<int64_t>(w, INT32_MAX));
}

int textheight(const char*) { return kCellHeight; }

}  // namespace bgi
