// fillpoly: even-odd scanline fill of the vertex list as one closed
// contour, over an edge table bucketed by first row and an active edge list,
// then the outline. Only the polygon's own rows inside the clip rectangle
// are visited, and the scratch storage grows once and is reused.
#include <algorithm>
#include <vector>

#include "platform/graph.h"
#include "platform/raster_state.h"

namespace bgi {

using namespace raster;

namespace {

// An edge covers the rows y with yTop <= y < yEnd; its crossing with row y
// is x + rem / den exactly, 0 <= rem < den.
struct Edge {
  int64_t yEnd;
  int64_t x, rem, den;
  int64_t stepX, stepRem;
  int next;  // next edge starting on the same row
};

// One per thread: the bands of a picture are filled at the same time.
struct FillScratch {
  std::vector<Edge> edges;
  std::vector<int> firstOnRow;
  std::vector<int> active;
  std::vector<int> incoming;
  std::vector<int> merged;
  std::vector<uint8_t> leftFlips;
  std::vector<uint8_t> columnFlips, columnExact;
};
thread_local FillScratch scratch;

int64_t FloorDiv64(int64_t n, int64_t b) {  // b > 0
  int64_t q = n / b;
  if (n % b != 0 && n < 0) --q;
  return q;
}

int64_t FloorDiv(__int128 a, int64_t b) {  // b > 0
  if (a == static_cast<int64_t>(a)) return FloorDiv64(static_cast<int64_t>(a), b);
  __int128 q = a / b;
  if (a % b != 0 && a < 0) --q;
  return static_cast<int64_t>(q);
}

// Crossing order; the fractions are compared exactly.
bool Before(const Edge& a, const Edge& b) {
  if (a.x != b.x) return a.x < b.x;
  if (((a.den | b.den) >> 31) == 0) return a.rem * b.den < b.rem * a.den;
  return __int128(a.rem) * b.den < __int128(b.rem) * a.den;
}

void SortActive(std::vector<int>& act, const std::vector<Edge>& e) {
  const auto less = [&e](int a, int b) { return Before(e[a], e[b]); };
  // Between rows the order rarely changes: insertion sort, with a move
  // budget so that a pathological contour falls back to a full sort.
  size_t budget = 4 * act.size() + 16;
  for (size_t i = 1; i < act.size(); ++i) {
    const int v = act[i];
    size_t j = i;
    while (j > 0 && less(v, act[j - 1])) {
      act[j] = act[j - 1];
      --j;
      if (--budget == 0) {
        act[j] = v;
        std::sort(act.begin(), act.end(), less);
        return;
      }
    }
    act[j] = v;
  }
}

// Rows with at least this many crossings, and at least one per this many
// columns, are filled by a pass over the columns rather than by sorting.
constexpr size_t kColumnPassMin = 64;
constexpr size_t kColumnPassRatio = 16;

// Pixels whose centres lie between a left and a right crossing, the
// crossings in order. A row still inside after its last kept crossing runs
// on to the clip edge, where the crossings of the edges beside it would
// have closed it.
void SortedRow(int64_t y, const std::vector<int>& act, const std::vector<Edge>& edges,
               bool startsInside, uint8_t colour) {
  const Rect& clip = St().clip;
  bool inside = startsInside;
  int64_t x0 = clip.x0;
  for (int k : act) {
    const Edge& e = edges[k];
    if (!inside) {
      x0 = e.x + (e.rem > 0 ? 1 : 0);
      if (x0 > clip.x1) return;
      inside = true;
    } else {
      if (x0 <= e.x) Span(y, x0, e.x, colour, COPY_PUT);
      inside = false;
    }
  }
  if (inside) Span(y, x0, clip.x1, colour, COPY_PUT);
}

// The same pixels without sorting: a pixel is inside when an odd number of
// crossings (the row's start counted) lie left of its centre, or one lies
// exactly on it (it then opens a span there or closes one).
void ColumnPassRow(int64_t y, const std::vector<int>& act, const std::vector<Edge>& edges,
                   bool startsInside, uint8_t colour) {
  const Rect& clip = St().clip;
  const size_t width = static_cast<size_t>(clip.x1 - clip.x0 + 1);
  std::vector<uint8_t>& flips = scratch.columnFlips;
  std::vector<uint8_t>& exact = scratch.columnExact;
  flips.assign(width, 0);
  exact.assign(width, 0);
  bool inside = startsInside;
  for (int k : act) {
    const Edge& e = edges[k];
    // Pixels from e.x + 1 on lie right of the crossing.
    const int64_t right = e.x + 1;
    if (right <= clip.x0)
      inside = !inside;
    else if (right <= clip.x1)
      flips[static_cast<size_t>(right - clip.x0)] ^= 1;
    if (e.rem == 0 && e.x >= clip.x0 && e.x <= clip.x1) exact[static_cast<size_t>(e.x - clip.x0)] = 1;
  }
  int64_t runStart = -1;
  for (size_t i = 0; i < width; ++i) {
    inside ^= flips[i] != 0;
    const bool on = inside || exact[i] != 0;
    if (on && runStart < 0) runStart = clip.x0 + static_cast<int64_t>(i);
    if (!on && runStart >= 0) {
      Span(y, runStart, clip.x0 + static_cast<int64_t>(i) - 1, colour, COPY_PUT);
      runStart = -1;
    }
  }
  if (runStart >= 0) Span(y, runStart, clip.x1, colour, COPY_PUT);
}

// box: the screen rectangle round the vertices.
void Fill(int n, const pointtype* p, const Rect& box, uint8_t colour) {
  const Rect& clip = St().clip;
  // Only the rows between the polygon's top and bottom vertex are visited
  // (an edge covers the rows above its lower end).
  if (box.x1 < clip.x0 || box.x0 > clip.x1) return;
  const int64_t yLo = std::max(box.y0, clip.y0), yHi = std::min(box.y1 - 1, clip.y1);
  if (yLo > yHi) return;
  // Coordinates within +-2^30: differences below 2^31, products below 2^62.
  constexpr int64_t kSmall = int64_t(1) << 30;
  const bool small = box.x0 > -kSmall && box.x1 < kSmall && box.y0 > -kSmall && box.y1 < kSmall;
  const int64_t rows = yHi - yLo + 1;
  std::vector<Edge>& edges = scratch.edges;
  std::vector<int>& first = scratch.firstOnRow;
  std::vector<int>& act = scratch.active;
  std::vector<int>& incoming = scratch.incoming;
  std::vector<int>& merged = scratch.merged;
  // Edges wholly left of the clip rectangle only decide whether its rows
  // start inside the polygon: they are kept as parity flips per row, not
  // stepped. Edges wholly right of it change nothing visible.
  std::vector<uint8_t>& leftFlips = scratch.leftFlips;
  edges.clear();
  act.clear();
  first.assign(static_cast<size_t>(rows), -1);
  leftFlips.assign(static_cast<size_t>(rows) + 1, 0);
  int64_t lastStart = yLo;
  int64_t lastFlip = yLo;

  for (int i = 0; i < n; ++i) {
    const pointtype& a0 = p[i];
    const pointtype& b0 = p[i + 1 == n ? 0 : i + 1];
    int64_t ax = ToScreenX(a0.x), ay = ToScreenY(a0.y);
    int64_t bx = ToScreenX(b0.x), by = ToScreenY(b0.y);
    if (ay == by) continue;  // the outline draws horizontal edges
    if (ay > by) {
      std::swap(ax, bx);
      std::swap(ay, by);
    }
    const int64_t yTop = std::max(ay, yLo);
    if (by <= yTop || yTop > yHi) continue;
    ++St().work;
    if (std::max(ax, bx) < clip.x0) {
      const int64_t yStop = std::min(by, yHi + 1);
      leftFlips[static_cast<size_t>(yTop - yLo)] ^= 1;
      leftFlips[static_cast<size_t>(yStop - yLo)] ^= 1;
      lastFlip = std::max(lastFlip, yStop);
      continue;
    }
    if (std::min(ax, bx) > clip.x1) continue;
    Edge e;
    e.yEnd = by;
    e.den = by - ay;
    const int64_t dx = bx - ax;
    e.stepX = FloorDiv64(dx, e.den);
    e.stepRem = dx - e.stepX * e.den;
    // The crossing with the first row: at the upper end itself for an edge
    // that starts in the clip rectangle; further down, exactly, in 64 bits
    // for a polygon of moderate size and in 128 for a far-flung one.
    e.x = ax;
    e.rem = 0;
    if (yTop > ay) {
      if (small) {
        const int64_t num = (yTop - ay) * dx;
        const int64_t q = FloorDiv64(num, e.den);
        e.x = ax + q;
        e.rem = num - q * e.den;
      } else {
        const __int128 num = __int128(yTop - ay) * dx;
        const int64_t q = FloorDiv(num, e.den);
        e.x = ax + q;
        e.rem = static_cast<int64_t>(num - __int128(q) * e.den);
      }
    }
    lastStart = std::max(lastStart, yTop);
    const size_t row = static_cast<size_t>(yTop - yLo);
    e.next = first[row];
    first[row] = static_cast<int>(edges.size());
    edges.push_back(e);
  }
  if (edges.empty() && lastFlip == yLo) return;

  bool startsInside = false;
  const int64_t width = clip.x1 - clip.x0 + 1;
  for (int64_t y = yLo; y <= yHi; ++y) {
    startsInside ^= leftFlips[static_cast<size_t>(y - yLo)] != 0;
    // Drop the edges that end above this row.
    act.erase(std::remove_if(act.begin(), act.end(),
                             [&](int k) { return edges[k].yEnd <= y; }),
              act.end());
    incoming.clear();
    for (int k = first[static_cast<size_t>(y - yLo)]; k >= 0;
         k = edges[k].next)
      incoming.push_back(k);
    const size_t crossings = act.size() + incoming.size();
    if (crossings == 0 && !startsInside) {
      if (y >= lastStart && y >= lastFlip) break;
      continue;
    }
    if (crossings >= kColumnPassMin && crossings * kColumnPassRatio >= static_cast<size_t>(width)) {
      // So many crossings that sorting them would cost more than one pass
      // over the row's columns: count them per column instead.
      act.insert(act.end(), incoming.begin(), incoming.end());
      ColumnPassRow(y, act, edges, startsInside, colour);
      St().work += static_cast<uint64_t>(width);
    } else {
      // The rest keep their order, which the last row's stepping has
      // hardly disturbed; edges starting on this row are sorted apart and
      // merged in.
      SortActive(act, edges);
      if (!incoming.empty()) {
        SortActive(incoming, edges);
        merged.resize(act.size() + incoming.size());
        std::merge(act.begin(), act.end(), incoming.begin(), incoming.end(),
                   merged.begin(),
                   [&](int a, int b) { return Before(edges[a], edges[b]); });
        act.swap(merged);
      }
      SortedRow(y, act, edges, startsInside, colour);
    }
    for (int k : act) {
      Edge& e = edges[k];
      e.x += e.stepX;
      e.rem += e.stepRem;
      if (e.rem >= e.den) {
        e.rem -= e.den;
        ++e.x;
      }
    }
    St().work += act.size();
  }
}

}  // namespace

void fillpoly(int numpoints, const pointtype* points) {
  Touch();
  if (numpoints <= 0 || !points) return;
  const State& s = St();
  // Fill and outline lie in the box of the vertices (a thick outline one
  // pixel beyond it): when that misses the clip rectangle, as most
  // polygons of a zoomed plot do, nothing is drawn.
  Rect box{ToScreenX(points[0].x), ToScreenY(points[0].y), 0, 0};
  box.x1 = box.x0;
  box.y1 = box.y0;
  for (int i = 1; i < numpoints; ++i) {
    const int64_t x = ToScreenX(points[i].x), y = ToScreenY(points[i].y);
    box.x0 = std::min(box.x0, x);
    box.x1 = std::max(box.x1, x);
    box.y0 = std::min(box.y0, y);
    box.y1 = std::max(box.y1, y);
  }
  const int64_t beyond = s.thickness == THICK_WIDTH ? 1 : 0;
  const Rect& clip = s.clip;
  if (box.x1 + beyond < clip.x0 || box.x0 - beyond > clip.x1 || box.y1 + beyond < clip.y0 ||
      box.y0 - beyond > clip.y1 || clip.Empty())
    return;
  const uint8_t fill =
      static_cast<uint8_t>((s.fillPattern == EMPTY_FILL ? s.bkColour
                                                        : s.fillColour) & 15);
  Fill(numpoints, points, box, fill);
  const uint8_t ink = static_cast<uint8_t>(s.colour & 15);
  for (int i = 0; i < numpoints; ++i) {
    const pointtype& a = points[i];
    const pointtype& b = points[i + 1 == numpoints ? 0 : i + 1];
    StyledLine(ToScreenX(a.x), ToScreenY(a.y), ToScreenX(b.x), ToScreenY(b.y),
               ink, COPY_PUT);
  }
}

}  // namespace bgi
