/*
 * Checks the stroke font against fixed values: grid points looked up by letter, the codes GlyphOf
 * accepts, and the exact strokes of a few glyphs, all without opening a screen.
 */
#include <gtest/gtest.h>

#include <string_view>

#include "render/stroke_font.h"

namespace {

TEST(StrokeFont, GridLettersNameTheirPoints) {
  struct Case { char letter; int x, y; } cases[] = {
      {'A', 125, -125}, {'C', 125, 125}, {'I', 125, 875}, {'J', 125, 1000},
      {'K', 250, -125}, {'\\', 375, 750}, {'k', 625, 125}, {'s', 750, -125},
      {'|', 750, 1000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pv::GlyphGrid[static_cast<int>(c.letter)].x, c.x) << c.letter;
    EXPECT_EQ(pv::GlyphGrid[static_cast<int>(c.letter)].y, c.y) << c.letter;
  }
}

TEST(StrokeFont, GlyphOfCoversOnlyTheTableRange) {
  // 31 and 242 lie just outside the accepted codes 32..241, whose two ends are looked up below.
  EXPECT_EQ(pv::GlyphOf(31), nullptr);
  EXPECT_EQ(pv::GlyphOf(242), nullptr);
  EXPECT_EQ(pv::GlyphOf(255), nullptr);
  ASSERT_NE(pv::GlyphOf(32), nullptr);
  // A blank glyph still has an entry, with length 0; nullptr is kept for codes outside the table.
  EXPECT_EQ(pv::GlyphOf(32)->length, 0);
  EXPECT_EQ(pv::GlyphOf(127)->length, 0);
  ASSERT_NE(pv::GlyphOf(241), nullptr);
  // Codes 176..223 draw the letters 48 codes lower.
  EXPECT_EQ(std::string_view(pv::GlyphOf(176)->strokes),
            std::string_view(pv::GlyphOf(128)->strokes));
}

TEST(StrokeFont, FixedGlyphs) {
  struct Case { int code; std::string_view strokes; } cases[] = {
      {33, "]Z XW"}, {46, "MNXWM"}, {52, "agFn"}, {65, "CHSgpk Fn"},
      {76, "ICk"}, {103, "kMDFQoj_K"}, {134, "CDpq ]W klHI"},
      {240, "kCHp Fd SS gg"},
  };
  for (const Case& c : cases) {
    const pv::GlyphEntry* g = pv::GlyphOf(static_cast<uint8_t>(c.code));
    ASSERT_NE(g, nullptr);
    // The view takes the stored length, so a length out of step with the strokes fails too.
    EXPECT_EQ(std::string_view(g->strokes, g->length), c.strokes) << c.code;
  }
}

}  // namespace
