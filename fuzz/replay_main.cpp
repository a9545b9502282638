// Replays saved fuzz inputs through the same entry point as the fuzzer, so
// every build (gcc included) checks each input that once crashed, hung or
// ran slowly.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz_entry.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    const fs::path p(argv[i]);
    if (fs::is_directory(p)) {
      for (const auto& e : fs::recursive_directory_iterator(p))
        if (e.is_regular_file()) inputs.push_back(e.path());
    } else {
      inputs.push_back(p);
    }
  }
  std::sort(inputs.begin(), inputs.end());
  pvfuzz::SilenceConsole();
  int failures = 0;
  for (const auto& p : inputs) {
    std::ifstream in(p, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto start = std::chrono::steady_clock::now();
    const int code = pvfuzz::RunOne(bytes.data(), bytes.size());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const bool ok = code == 0 || code == 100;
    if (!ok) ++failures;
    std::fprintf(stderr, "%s %s (exit %d, %.3f s)\n", ok ? "ok  " : "FAIL", p.c_str(), code, seconds);
  }
  std::fprintf(stderr, "%zu passed, %d failed\n", inputs.size() - failures, failures);
  return failures ? 1 : 0;
}
