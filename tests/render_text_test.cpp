// Text records: offsets, orientations, advances and the stroke rule, on a
// transform of one pixel per drawing unit. Height 125 gives the glyph
// scale 0.125, so every grid point lands on an exact pixel:
// font x or y 125 -> 15, 250 -> 31, 375 -> 46, 625 -> 78, 875 -> 109.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/cp866.h"
#include "render_fixture.h"

namespace {

using renderfix::At;
using renderfix::Box;
using renderfix::Lit;
using renderfix::Y;
using plotbuild::Plot;

constexpr int kAnchorX = 200, kAnchorY = 150;  // viewport pixels

Box Shifted(Box b, int dx, int dy) {
  return {b.left + dx, b.top + dy, b.right + dx, b.bottom + dy, b.count};
}

Box DrawText(const std::string& text, int height, int rotation, int justification,
             int anchorX = kAnchorX) {
  renderfix::Begin(Plot().Text(anchorX, Y(kAnchorY), text, height, rotation, justification));
  renderfix::DrawAll();
  Box b = Lit();
  b.count = 0;
  return Shifted(b, -anchorX, -kAnchorY);
}

TEST(TextRecord, EightOrientationsOfOneLetter) {
  // "L" runs (1,7)-(1,1)-(5,1): font points (125,875), (125,125), (625,125).
  struct Case { int rotation; Box box; } cases[] = {
      {0, {15, -109, 78, -15}},   // upright
      {1, {-109, -78, -15, -15}}, // runs up, top to the left
      {2, {-78, 15, -15, 109}},   // upside down, runs left
      {3, {15, 15, 109, 78}},     // runs down, top to the right
      {4, {-78, -109, -15, -15}}, // mirrored left to right
      {5, {-109, 15, -15, 78}},
      {6, {15, 15, 78, 109}},     // mirrored top to bottom
      {7, {15, -78, 109, -15}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DrawText("L", 125, c.rotation, 34), c.box) << "rotation " << c.rotation;
  // No orientation: nothing drawn.
  DrawText("L", 125, 8, 34);
  EXPECT_EQ(Lit().count, 0);
}

TEST(TextRecord, NineJustifications) {
  // Text "LL", H = 125: W = 250, centre offset trunc(-93.75) = -93, right
  // offset trunc(-187.5) = -187; top H, centre trunc(62.5) = 62.
  const Box upright = {15, -109, 93 + 78, -15};
  struct Case { int code; int offsetX, offsetY; } cases[] = {
      {25, -93, 125}, {26, -93, 0}, {27, -93, 62},
      {33, 0, 125},   {34, 0, 0},   {35, 0, 62},
      {41, -187, 125}, {42, -187, 0}, {43, -187, 62},
  };
  for (const Case& c : cases) {
    const Box drawn = DrawText("LL", 125, 0, c.code);
    EXPECT_EQ(pv::render.textOffsetX, c.offsetX) << c.code;
    EXPECT_EQ(pv::render.textOffsetY, c.offsetY) << c.code;
    EXPECT_EQ(drawn, Shifted(upright, c.offsetX, c.offsetY)) << c.code;
  }
}

TEST(TextRecord, OffsetsPersistAndFollowTheRotation) {
  // A CT text, then one with code 28 (none of the nine): the second reuses
  // the first one's offsets. An empty text still sets offsets (W = 0).
  renderfix::Begin(Plot()
                       .Text(0, 0, "LLLL", 100, 0, 25)
                       .Text(kAnchorX, Y(kAnchorY), "L", 125, 0, 28));
  renderfix::DrawAll();
  EXPECT_EQ(pv::render.textOffsetX, -150);
  EXPECT_EQ(pv::render.textOffsetY, 100);
  renderfix::Begin(Plot().Text(0, 0, "", 100, 0, 43));
  renderfix::DrawAll();
  EXPECT_EQ(pv::render.textOffsetX, 0);
  EXPECT_EQ(pv::render.textOffsetY, 50);
  EXPECT_EQ(Lit().count, 0);

  // Rotation 1 with LT: offsetY = H is added along drawing x, so the text
  // moves right by H and runs up from there.
  const Box b = DrawText("L", 125, 1, 33);
  EXPECT_EQ(b, (Box{-109 + 125, -78, -15 + 125, -15}));
}

TEST(TextRecord, AdvancesComeFromTheAnchor) {
  // Height 40: "L" spans font x 125..625 -> 5..25 and y 125..875 -> 5..35;
  // the advance is trunc(30 * n).
  EXPECT_EQ(DrawText("LLLL", 40, 0, 34), (Box{5, -35, 90 + 25, -5}));
  // A space, code 127 and codes without a glyph draw nothing but advance.
  EXPECT_EQ(DrawText(" L", 40, 0, 34), (Box{30 + 5, -35, 30 + 25, -5}));
  EXPECT_EQ(DrawText("\x7F\x7F" "L", 40, 0, 34), (Box{60 + 5, -35, 60 + 25, -5}));
  EXPECT_EQ(DrawText("\xFA\x10L", 40, 0, 34), (Box{60 + 5, -35, 60 + 25, -5}));
  // Running down (rotation 3) the advance is along y.
  EXPECT_EQ(DrawText("LL", 40, 3, 34), (Box{5, 5, 35, 30 + 25}));
  // At H = 125 the origins are trunc(93.75 n): 0, 93, 187, not 0, 93, 186.
  EXPECT_EQ(DrawText("\x7F\x7F" "L", 125, 0, 34, 20), (Box{187 + 15, -109, 187 + 78, -15}));
}

TEST(TextRecord, StrokeRule) {
  // "!" is "]Z XW": (3,7)-(3,4), pen lifted, (3,2)-(3,1).
  DrawText("!", 125, 0, 34);
  for (int y = -112; y <= -12; ++y) {
    const bool lit = (y >= -109 && y <= -62) || (y >= -31 && y <= -15);
    EXPECT_EQ(At(kAnchorX + 46, kAnchorY + y) != 0, lit) << y;
  }
  // The dots of "Ё" are doubled letters: one pixel each, at any scale.
  for (int height : {125, 160}) {
    DrawText("Ё"_866.str(), height, 0, 34);
    const double s = height / 1000.0;
    const int dx = static_cast<int>(250 * s), dy = -static_cast<int>(875 * s);
    EXPECT_NE(At(kAnchorX + dx, kAnchorY + dy), 0) << height;
    int neighbours = 0;
    for (int ny = -1; ny <= 1; ++ny)
      for (int nx = -1; nx <= 1; ++nx)
        if ((nx || ny) && At(kAnchorX + dx + nx, kAnchorY + dy + ny) != 0) ++neighbours;
    EXPECT_EQ(neighbours, 0) << height;
  }
}

// Right edge of the last of n letters "L" of height 40 at the anchor.
int LastLetterRight(int n) {
  const double scale = 40 / 1000.0;
  return kAnchorX + static_cast<int>(40 * 0.75 * 1.0 * (n - 1)) + static_cast<int>(scale * 625);
}

TEST(TextRecord, GroupsEndTheText) {
  // After each text a filled rectangle: drawn only if the text record was
  // read to exactly its end.
  struct Case { std::vector<int> groups; int letters; } cases[] = {
      {{0x4C4C, 0x0000}, 2},            // two letters, two zero bytes
      {{0x004C, 0x4C4C}, 1},            // zero in second place
      {{0x4C4C, 0x4C4C, 0x0000, 0x0000}, 4},  // four letters, then a zero group
      {{0x0000, 0x4C4C}, 0},            // empty
  };
  for (const Case& c : cases) {
    Plot p;
    p.Words({0x80A2, 0, kAnchorX, Y(kAnchorY), Plot::Bytes(0, 40), Plot::Bytes(0, 34)});
    for (int g : c.groups) p.Word(static_cast<uint16_t>(g));
    p.Color(4).FilledRect(0, Y(0), 1, Y(1));
    renderfix::Begin(p);
    renderfix::DrawAll();
    EXPECT_EQ(At(0, 0), 1) << c.letters;
    const Box lit = Lit();
    if (c.letters == 0) {
      EXPECT_EQ(lit.count, 4);
    } else {
      EXPECT_EQ(lit.right, LastLetterRight(c.letters)) << c.letters;
    }
  }
}

TEST(TextRecord, LongTextKeeps255CharactersAndReadsEveryGroup) {
  // 255 spaces, then 45 letters: nothing drawn, and the next record is in
  // step.
  std::string text(255, ' ');
  text += std::string(45, 'L');
  renderfix::Begin(Plot().Text(0, Y(100), text, 10, 0, 34).Color(4).FilledRect(0, Y(0), 1, Y(1)));
  renderfix::DrawAll();
  EXPECT_EQ(Lit(), (Box{0, 0, 1, 1, 4}));
}

TEST(TextRecord, CutOffByTheEndOfTheFile) {
  // A group of four letters and then the end: the text stops with the
  // budget. With one more word the group's second word lies beyond the
  // end and only the first word's two letters count.
  for (bool half : {false, true}) {
    Plot p;
    p.Words({0x80A2, 0, kAnchorX, Y(kAnchorY), Plot::Bytes(0, 40), Plot::Bytes(0, 34)});
    p.Words({0x4C4C, 0x4C4C});
    if (half) p.Word(0x4C4C);
    renderfix::Begin(p);
    renderfix::DrawAll();
    EXPECT_EQ(Lit().right, LastLetterRight(half ? 6 : 4)) << half;
    EXPECT_LE(pv::reader.bytesLeft, 0);
  }
}

}  // namespace
