// One run of the whole viewer on arbitrary bytes: the entry point shared by
// the libFuzzer target and the plain corpus replay.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pvfuzz {

// Bytes 0..7 choose the run: byte 0 holds flags (bit 0 the 350-line screen,
// bit 1 no mouse, bit 2 a listing file), bytes 1..7 each pick a view command
// (zoom, scroll, pans, rubber bands, windows). The rest is the plot file.
inline constexpr std::size_t kControlBytes = 8;

// The command line the control bytes stand for (without the file names).
std::vector<std::string> OptionsFor(const uint8_t* data, std::size_t size);

// Runs the viewer headless on the input; returns its exit code.
int RunOne(const uint8_t* data, std::size_t size);

// Keeps the viewer's console text off the terminal while fuzzing.
void SilenceConsole();

}  // namespace pvfuzz
