// The help window (about panel, then the key list) and the drawing
// information window; both put back every pixel they covered.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pv {

void SaveDrawingArea();
void RestoreDrawingArea();
void ShowHelp();
void ShowDrawingInfo();

// v in decimal (minus sign when negative), right-aligned in width
// characters; a wider number is written whole.
std::string FormatNumber(long v, int width);

// The saved image of the pop-up window now open: a block of the heap.
struct SavedImage {
  uint32_t bytes = 0;
  void* block = nullptr;
};
extern SavedImage windowImage;

}  // namespace pv
