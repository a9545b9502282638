// The whole-program target (plot_fuzz, plot_replay): one run of the viewer
// on arbitrary bytes, a few view commands and the plot file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_target.h"

namespace pvfuzz {

// Bytes 0..7 choose the run: byte 0 holds flags (bit 0 the 350-line screen,
// bit 1 no mouse, bit 2 a listing file), bytes 1..7 each pick a view command
// (zoom, scroll, pans, rubber bands, windows). The rest is the plot file.
inline constexpr std::size_t kControlBytes = 8;

// The command line the control bytes stand for (without the file names).
std::vector<std::string> OptionsFor(const uint8_t* data, std::size_t size);

struct Outcome {
  int exitCode = 0;
  uint64_t work = 0;       // pixels touched and steps taken by the drawing
  uint64_t workLimit = 0;  // what the run may cost (see RunOne)
  // Ended by itself as a viewer should (drawn and left, or no plot), at a
  // cost within its limit.
  bool ok() const { return (exitCode == 0 || exitCode == 100) && work <= workLimit; }
};

// Runs the viewer headless on the input. The limit allows a number of
// screen fills for each drawing pass and each command (windows, bands,
// thumbs) and a generous amount for every word read, so that only work
// that grows with something never shown (a huge outline walked off
// screen, a loop that re-reads nothing) exceeds it.
Outcome RunOne(const uint8_t* data, std::size_t size);

}  // namespace pvfuzz
