/*
 * Paints framed windows from back to front: border, title bar, then for the main frame the strip,
 * scroll tracks and buttons, and after them the title, the interior and the glyphs. PanelWindow
 * drives this; while graphics are pending it runs StartGraphics first, then it sets the palette
 * and scales heights with AspectScaled so that shapes keep their proportions when pixels are not
 * square. Except for the about panel it stores the interior in view, and DrawFrameGlyphs reads it
 * back, so the glyphs must come last. The helpers share the library's current colour, fill, line
 * and text settings, so the order of calls decides how a bare bar or rectangle looks.
 */
#include "screen/panel_window.h"

#include <cstdint>
#include <string>

#include "input/view_state.h"
#include "interact/pointer_poll.h"
#include "platform/cp866.h"
#include "platform/dos.h"
#include "platform/graph.h"
#include "screen/graph_console.h"
#include "screen/info_windows.h"
#include "screen/palette.h"

namespace pv {

namespace {

constexpr int kBorderWidth = 3;
constexpr int kControlWidth = 20;
constexpr int kTitleBoxWidth = 21;
constexpr std::size_t kMaxTitle = 255;
// The frame glyphs were drawn for the 350-line screen and are stretched by
// Xasp / this on others.
constexpr int kGlyphAspect = 7750;

struct Aspect {
  int x = 10000, y = 10000;
};

Aspect ReadAspect() {
  Aspect a;
  bgi::getaspectratio(&a.x, &a.y);
  return a;
}

int Half(int v) { return v / 2; }  // truncates toward zero, as the frame does

void OutlineRect(int l, int t, int r, int b) {
  bgi::setcolor(kInk);
  bgi::rectangle(l, t, r, b);
}

// Leaves its colour as the current fill, so bgi::bar calls that follow paint in it too.
void FilledBar(int colour, int l, int t, int r, int b) {
  bgi::setfillstyle(bgi::SOLID_FILL, colour);
  bgi::bar(l, t, r, b);
}

// The OK button's outline, shadow, label and dotted focus mark; the button
// has no fill of its own.
void OkButton(int x, int y, int halfHeight, int labelSize) {
  // The half width is fixed in columns, while the half height arrives already scaled: a height of
  // 28 gives 14 on square pixels, and Half(21) = 10 at 7750 to 10000.
  const int c = 35;
  const int e = halfHeight;
  OutlineRect(x - c, y - e, x + c, y + e);
  bgi::setcolor(kShadow);
  bgi::line(x - c + 4, y + e - 2, x + c - 2, y + e - 2);
  bgi::line(x + c - 2, y + e - 2, x + c - 2, y - e + 2);
  bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, labelSize);
  bgi::settextjustify(bgi::CENTER_TEXT, bgi::CENTER_TEXT);
  bgi::setcolor(kInk);
  bgi::outtextxy(x, y, "OK");
  bgi::setlinestyle(bgi::DOTTED_LINE, 0, bgi::NORM_WIDTH);
  bgi::rectangle(x - 10, y - 6, x + 10, y + 4);
  // The line style is global state: without this reset, outlines drawn later would be dotted too.
  bgi::setlinestyle(bgi::SOLID_LINE, 0, bgi::NORM_WIDTH);
}

struct Rect {
  int l, t, r, b;
};

void DrawAboutBox(const Rect& outer, const Rect& inner, Aspect a) {
  // Painted first, since the button and the texts below are drawn straight onto it.
  FilledBar(kFace, inner.l, inner.t, inner.r, inner.b);
  const int bx = Half(outer.l + outer.r);
  const int by = outer.b - 20;
  OkButton(bx, by, Half(AspectScaled(28, a.x, a.y)), 4);

  bgi::settextjustify(bgi::LEFT_TEXT, bgi::TOP_TEXT);
  bgi::setcolor(kInk);
  bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, 4);
  bgi::outtextxy(outer.l + 11, outer.t + 40, "Программа просмотра чертежей"_866.c_str());
  bgi::outtextxy(outer.l + 11, outer.t + 49, "системы pCAD в формате .PLT"_866.c_str());
  bgi::outtextxy(outer.l + 20, outer.t + 70, "Перенос на Linux: pltview"_866.c_str());
  bgi::outtextxy(outer.l + 20, outer.t + 80, "Открытый исходный код"_866.c_str());
  bgi::settextjustify(bgi::CENTER_TEXT, bgi::CENTER_TEXT);
  bgi::outtextxy(bx, outer.t + 100, "Linux, 2026"_866.c_str());
  bgi::setfillstyle(bgi::SOLID_FILL, kInk);
}

struct P {
  int x, y;
};

// One frame glyph: its table, and where a table point lands on the screen.
template <std::size_t N, class At>
void Glyph(const P (&table)[N], At at, bool filled) {
  // N is deduced from the table, so the point count cannot drift from it. fillpoly uses the
  // caller's fill style and drawing colour; drawpoly draws lines only and does not close the
  // figure.
  bgi::pointtype pts[N];
  for (std::size_t i = 0; i < N; ++i) pts[i] = at(table[i]);
  if (filled) {
    bgi::fillpoly(static_cast<int>(N), pts);
  } else {
    bgi::drawpoly(static_cast<int>(N), pts);
  }
}

// The arrows on the scroll buttons and the marks on the three status-strip
// buttons, placed from the DrawingArea just set; black, filled as left by
// the caller.
void DrawFrameGlyphs(Aspect a) {
  static constexpr P kHorizontalArrow[7] = {{0, -2}, {5, -2}, {5, -4}, {9, 0},
                                            {5, 4},  {5, 2},  {0, 2}};
  static constexpr P kVerticalArrow[7] = {{-3, 0}, {-3, 4}, {-5, 4}, {0, 7},
                                          {5, 4},  {3, 4},  {3, 0}};
  static constexpr P kTipUp[3] = {{-5, -2}, {0, 4}, {5, -2}};
  static constexpr P kTipDown[3] = {{-5, 4}, {0, -2}, {5, 4}};
  // One open polyline: round the box back to (-5, 5), a diagonal to (4, -3), back along an edge to
  // (-5, -3), then the other diagonal to (4, 5).
  static constexpr P kCrossedBox[8] = {{-5, 5}, {4, 5},  {4, -3}, {-5, -3},
                                       {-5, 5}, {4, -3}, {-5, -3}, {4, 5}};

  bgi::setcolor(kInk);
  bgi::setlinestyle(bgi::SOLID_LINE, 0, bgi::NORM_WIDTH);
  const int L = view.areaLeft, T = view.areaTop, R = view.areaRight,
            B = view.areaBottom;
  const int w = kControlWidth;
  const int h = AspectScaled(kControlWidth, a.x, a.y);
  // With a.x = 10000, 8 becomes 80000 / 7750 = 10 rows; with 7750 it stays 8. Truncation toward
  // zero treats both signs alike (4 gives 5, -4 gives -5), so symmetric glyphs stay symmetric.
  auto sy = [&](int v) { return AspectScaled(v, a.x, kGlyphAspect); };

  using Pt = bgi::pointtype;
  const int arrowY = B + sy(8);
  // One table serves both directions: adding p.x points the arrow right, subtracting it, as on the
  // next line, points it left. The vertical pair does the same with y.
  Glyph(kHorizontalArrow, [&](P p) { return Pt{R - 14 + p.x, arrowY + sy(p.y)}; }, true);
  Glyph(kHorizontalArrow, [&](P p) { return Pt{L + 14 - p.x, arrowY + sy(p.y)}; }, true);
  Glyph(kVerticalArrow, [&](P p) { return Pt{R + 10 + p.x, B - sy(11) + sy(p.y)}; }, true);
  Glyph(kVerticalArrow, [&](P p) { return Pt{R + 10 + p.x, T + sy(9) - sy(p.y)}; }, true);
  // The middle row of the strip buttons, whose lowest row is T: with T = 43 and h = 20 this is row
  // 33.
  const int stripY = T - Half(h);
  Glyph(kTipUp, [&](P p) { return Pt{R + Half(w) + p.x, stripY - sy(p.y)}; }, true);
  Glyph(kTipDown, [&](P p) { return Pt{R - Half(w) + p.x, stripY - sy(p.y)}; }, true);
  // w * 1.5, truncated.
  Glyph(kCrossedBox, [&](P p) { return Pt{R - (3 * w) / 2 + p.x, stripY - sy(p.y)}; }, false);
}

// Takes the corner by reference so that PanelWindow goes on with the values put in place of 0.
// Once graphicsPending is cleared this is not run again, and a 0 is then an ordinary coordinate.
void StartGraphics(int& right, int& bottom) {
  std::ostream& out = dos::StdOut();
  if (bgi::registerbgidriver(bgi::EGAVGA_driver) < 0) out << "EGA/VGA\n" << std::flush;
  if (bgi::registerbgifont(bgi::small_font) < 0) out << "BGI fonts\n" << std::flush;
  int driver = bgi::DETECT, mode = 0;
  bgi::initgraph(&driver, &mode, "");
  if (bgi::graphresult() != bgi::grOk) {
    // A failed initgraph leaves its error code in driver, which is why driver is what gets turned
    // into text.
    out << "Graphics init error: " << bgi::grapherrormsg(driver) << "\n" << std::flush;
    dos::Exit(1);
  }
  ResetMouse();
  view.mousePresent = view.mouseKind != 0;
  if (right == 0) right = bgi::getmaxx();
  if (bottom == 0) bottom = bgi::getmaxy();
  // Comes after the error exit, so the messages above are written before this stream is handed to
  // the graph console.
  AssignGraphConsole(out);
  bgi::setviewport(0, 0, bgi::getmaxx(), bgi::getmaxy(), true);
  bgi::clearviewport();
  view.graphicsPending = false;
}

}  // namespace

// A zero yasp returns n unscaled instead of dividing by zero. The product is formed in 64 bits, so
// it cannot overflow before the division; 20 at 7750 to 10000 gives 155000 / 10000 = 15.
int AspectScaled(int n, int xasp, int yasp) {
  if (yasp == 0) return n;
  return static_cast<int>(int64_t{n} * xasp / yasp);
}

void DrawFrameButton(int x, int y) {
  const Aspect a = ReadAspect();
  const int h = AspectScaled(kControlWidth, a.x, a.y);
  FilledBar(kFace, x, y, x + 20, y + h);
  OutlineRect(x, y, x + 20, y + h);
  // Two nested L shapes along the bottom and right, inside the outline and stopping short of the
  // top and left edges, give a shadow two pixels thick.
  bgi::setcolor(kShadow);
  bgi::line(x + 2, y + h - 2, x + 18, y + h - 2);
  bgi::line(x + 18, y + h - 2, x + 18, y + 2);
  bgi::line(x + 4, y + h - 3, x + 17, y + h - 3);
  bgi::line(x + 17, y + h - 3, x + 17, y + 4);
}

void DrawTitleBox(int x, int y) {
  const Aspect a = ReadAspect();
  const int h21 = AspectScaled(kTitleBoxWidth, a.x, a.y);
  FilledBar(kFace, x, y, x + 21, y + h21);
  OutlineRect(x, y, x + 21, y + h21);
  bgi::rectangle(x + 4, y + 6, x + 17, y + h21 - 7);
  bgi::setcolor(kShadow);
  bgi::line(x + 6, y + h21 - 6, x + 19, y + h21 - 6);
  bgi::line(x + 19, y + h21 - 6, x + 19, y + h21 - 9);
}

void DrawOkButton(int x, int y) {
  int ax = 0, ay = 0;
  bgi::getaspectratio(&ax, &ay);
  // Unlike the other button routines this stores the ratio in view, so a call changes shared state
  // as well as pixels.
  view.aspectX = static_cast<uint16_t>(ax);
  view.aspectY = static_cast<uint16_t>(ay);
  OkButton(x, y, Half(AspectScaled(28, view.aspectX, view.aspectY)), 5);
}

void PanelWindow(int L, int T, int R, int B, std::string_view title, PanelMode mode) {
  // The text screen needs no switch to BIOS output here: the messages of the
  // graphics start go to the terminal as any other console text.
  if (view.graphicsPending) StartGraphics(R, B);

  bgi::setpalette(kLightYellow, kLightYellowValue);
  bgi::setpalette(kBorder, kBorderValue);
  bgi::setpalette(kInk, kInkValue);

  // For a main frame of 0, 0, 639, 479 on square pixels: bw = bh = 3, h = 20, h21 = 21, xl = 4 and
  // xr = 635.
  const Aspect a = ReadAspect();
  const int bw = kBorderWidth;
  const int bh = AspectScaled(kBorderWidth, a.x, a.y);
  const int w = kControlWidth;
  const int h = AspectScaled(kControlWidth, a.x, a.y);
  const int h21 = AspectScaled(kTitleBoxWidth, a.x, a.y);
  const int xl = L + bw + 1;
  const int xr = R - bw - 1;
  const bool main = mode == MainFrame;

  FilledBar(kBorder, L, T, R, T + bh);
  // These three bars name no colour; they take the fill that FilledBar has just set.
  bgi::bar(R - bw - 1, T, R, B);
  bgi::bar(L, B - bh, R, B);
  bgi::bar(L, T, L + bw, B);

  FilledBar(kTitleBar, xl, T + bh + 1, xr, T + bh + h);

  if (main) {
    FilledBar(kFace, xl, T + bh + h + 1, xr, T + bh + 2 * h + 1);
    OutlineRect(L, T, R, B);
    bgi::rectangle(xl, T + bh, xr, B - bh);
    bgi::rectangle(xl, T + bh + h, xr, T + bh + 2 * h + 1);
  } else {
    // White goes under the blue, which starts one row lower and ends two columns earlier, so a
    // thin light edge is left along the top and right once the outlines are drawn.
    FilledBar(kFace, xl, T + bh + 1, xr, T + bh + h);
    FilledBar(kTitleBar, xl, T + bh + 2, xr - 2, T + bh + h);
    OutlineRect(L, T, R, B);
    bgi::rectangle(xl, T + bh, xr, B - bh);
  }

  // Sections that mark the four corners as separate pieces of the border.
  OutlineRect(L, T + h, L + bw, B - h);
  bgi::rectangle(L + w, T, R - w, T + bh);
  bgi::rectangle(R - bw, T + h, R, B - h);
  bgi::rectangle(L + w, B - bh, R - w, B);

  // In the example above top is 43 for the main frame, under title bar and strip, and would be 24
  // for a panel, which has no strip.
  int top = main ? T + bh + 2 * h : T + bh + h + 1;
  int bottom = B - bh;
  const int left = xl + 1;
  int right = xr;

  if (main) {
    // The two tracks overlap in the lower right corner, which no button covers. The buttons go on
    // afterwards because the track fill would erase them.
    FilledBar(kShadow, right - w, top, right, bottom);
    bgi::bar(left, bottom - h, right, bottom);
    OutlineRect(right - w, top, right, bottom);
    bgi::rectangle(left, bottom - h, right, bottom);
    DrawFrameButton(left, bottom - h);
    DrawFrameButton(right - 2 * w, bottom - h);
    DrawFrameButton(right - w, bottom - 2 * h);
    DrawFrameButton(right - w, top);
    DrawFrameButton(right - w, top - h);
    DrawFrameButton(right - 2 * w - 1, top - h);
    DrawFrameButton(right - 3 * w - 2, top - h);
    // The midpoint is the button's left edge, not its centre: Half(635 + 5) = 320, so it spans
    // columns 320 to 340. The next button does the same with its top row.
    DrawFrameButton(Half(right + left), bottom - h);
    DrawFrameButton(right - w, Half(top + bottom));
  }

  DrawTitleBox(L + bw + 1, T + bh);

  // The copy cuts a long title to kMaxTitle bytes and gives outtextxy the terminating zero that a
  // string_view need not have.
  const std::string text(title.substr(0, kMaxTitle));
  bgi::settextstyle(bgi::SMALL_FONT, bgi::HORIZ_DIR, 5);
  bgi::settextjustify(bgi::CENTER_TEXT, bgi::TOP_TEXT);
  bgi::setcolor(kFace);
  bgi::outtextxy(Half(right + left), T + bh + 2, text.c_str());

  if (main) {
    // Takes off the tracks with their outlines: 635 - 21 = 614 and 476 - 21 = 455, one pixel short
    // of the tracks that start at 615 and 456.
    right -= 21;
    bottom -= h21;
  }
  // The main frame's interior is not painted here and keeps its pixels; the ink fill is set for
  // the arrows that DrawFrameGlyphs fills at the end.
  bgi::setfillstyle(bgi::SOLID_FILL, main ? kInk : kFace);
  if (mode == TextPanel) {
    bgi::bar(left, top, right, bottom);
  } else if (mode == AboutPanel) {
    DrawAboutBox({L, T, R, B}, {left, top, right, bottom}, a);
  }

  // The about panel leaves the area and console position alone, so they still describe the window
  // drawn before it.
  if (mode != AboutPanel) {
    view.areaLeft = static_cast<int16_t>(left);
    view.areaTop = static_cast<int16_t>(top);
    view.areaRight = static_cast<int16_t>(right);
    view.areaBottom = static_cast<int16_t>(bottom);
    view.consoleX = static_cast<int16_t>(left + 8);
    view.consoleY = static_cast<int16_t>(bottom + 10);
  }
  if (main) DrawFrameGlyphs(a);
}


}  // namespace pv
