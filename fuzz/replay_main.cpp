// Replays saved fuzz inputs through the same entry point as the fuzzer, so
// every build (gcc included) checks each input that once crashed, hung or
// ran slowly. Usage: plot_replay [-v] FILE_OR_DIRECTORY...
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "fuzz_entry.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  std::vector<fs::path> inputs;
  bool verbose = false;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "-v") {
      verbose = true;
      continue;
    }
    const fs::path p(argv[i]);
    if (!fs::exists(p)) {
      std::fprintf(stderr, "plot_replay: no such file or directory: %s\n", argv[i]);
      return 2;
    }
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
  double total = 0, slowest = 0;
  fs::path slowestInput;
  for (const auto& p : inputs) {
    std::ifstream in(p, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    const auto start = std::chrono::steady_clock::now();
    const pvfuzz::Outcome out = pvfuzz::RunOne(bytes.data(), bytes.size());
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    total += seconds;
    if (seconds > slowest) {
      slowest = seconds;
      slowestInput = p;
    }
    if (out.ok() && !verbose) continue;
    if (!out.ok()) ++failures;
    std::fprintf(stderr, "%s %s (exit %d, work %llu of at most %llu, %.3f s)\n",
                 out.ok() ? "ok  " : "FAIL", p.c_str(), out.exitCode,
                 static_cast<unsigned long long>(out.work),
                 static_cast<unsigned long long>(out.workLimit), seconds);
  }
  std::fprintf(stderr, "%zu passed, %d failed in %.2f s; slowest %.3f s: %s\n",
               inputs.size() - failures, failures, total, slowest, slowestInput.c_str());
  return failures || inputs.empty() ? 1 : 0;
}
