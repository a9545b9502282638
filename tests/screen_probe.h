// Reading the finished screen in tests: one pixel, or how many pixels of a
// colour lie in a rectangle. Coordinates outside the screen count as none.
#pragma once

#include "platform/graph.h"

namespace probe {

inline int At(int x, int y) {
  const bgi::Screen& s = bgi::screen();
  if (x < 0 || y < 0 || x >= s.width || y >= s.height) return -1;
  return s.pixels[y * s.width + x];
}

// Inclusive rectangle of absolute screen pixels.
inline int Count(int colour, int x1, int y1, int x2, int y2) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += At(x, y) == colour;
  return n;
}

}  // namespace probe
