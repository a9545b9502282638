// What every fuzz target gives the shared drivers: the libFuzzer entry
// (fuzz_driver.cpp) and the corpus replay (replay_main.cpp). Each target's
// entry file defines CheckOne.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace pvfuzz {

struct Verdict {
  bool ok = true;
  std::string detail;  // what the run did (exit code, work), and what was wrong
};

// Runs one input and judges what it did. An input that crashes, trips a
// sanitizer or runs longer than kSecondsPerInput never returns a verdict.
Verdict CheckOne(const uint8_t* data, std::size_t size);

// What drawing may cost (bgi::workcount: pixels touched and steps taken):
// a number of screen fills for each drawing pass and each command, and a
// generous amount for every word read, so that only work that grows with
// something never shown (a huge outline walked off screen, a loop that
// re-reads nothing) exceeds it.
inline constexpr uint64_t kScreenPixels = 640 * 480;
inline constexpr uint64_t kScreensPerStep = 8;
// A word of a text may be two characters of long strokes, one of a wide
// ring some screen fills of outlines: the bound is for that much.
inline constexpr uint64_t kWorkPerWord = 1 << 17;

// No input may take longer than this (wall time): a run that does not end
// is a failure, reported by the watchdog.
inline constexpr int kSecondsPerInput = 10;

// Ends the process with a report when the input in hand runs past its
// bound. Arm before each input, disarm after it.
void ArmWatchdog(const char* what);
void DisarmWatchdog();

// Keeps the viewer's console text off the terminal while fuzzing.
void SilenceConsole();

// A short directory of this process's own (parallel fuzzing jobs never
// share a file), removed with everything in it when the process ends.
const std::string& ScratchDir();
// Writes the bytes to the file of that name there; returns its path.
std::string WriteScratch(const char* name, const uint8_t* data, std::size_t size);

}  // namespace pvfuzz
