// Replays saved fuzz inputs through the same entry as the fuzzer, so every
// build (gcc and the sanitizer build included) checks each input that once
// crashed, hung or ran slowly; or runs that many random inputs from a
// fixed seed. Usage:
//   <target>_replay [-v] FILE_OR_DIRECTORY...
//   <target>_replay [-v] --random COUNT SEED MAXLEN
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_target.h"

namespace {

struct Input {
  std::string name;
  std::vector<uint8_t> bytes;
};

// Random inputs are appended while the arguments are scanned and files only after that loop, so
// random ones run first wherever they stand on the command line. After false, inputs may be partly
// filled; main then prints the usage and exits with 2.
bool Collect(int argc, char** argv, std::vector<Input>& inputs, bool& verbose) {
  namespace fs = std::filesystem;
  std::vector<fs::path> files;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "-v") {
      verbose = true;
      continue;
    }
    if (a == "--random") {
      if (i + 3 >= argc) return false;
      const long count = std::atol(argv[i + 1]);
      const unsigned long seed = std::strtoul(argv[i + 2], nullptr, 10);
      const long maxLen = std::atol(argv[i + 3]);
      // Text that is not a number comes out of atol as 0, so it is refused here along with zero
      // and negative values.
      if (count <= 0 || maxLen <= 0) return false;
      i += 3;
      // One generator feeds all COUNT inputs, so input n depends on SEED, MAXLEN and every draw
      // before it; a larger COUNT only adds inputs after the same ones.
      std::mt19937_64 rng(seed);
      for (long n = 0; n < count; ++n) {
        Input in;
        in.name = "random " + std::to_string(seed) + "/" + std::to_string(n);
        // Lengths run from 0 to MAXLEN inclusive: MAXLEN 4 takes the remainder by 5, giving 0 to
        // 4.
        in.bytes.resize(static_cast<std::size_t>(rng() % static_cast<uint64_t>(maxLen + 1)));
        for (auto& b : in.bytes) b = static_cast<uint8_t>(rng());
        inputs.push_back(std::move(in));
      }
      continue;
    }
    const fs::path p(argv[i]);
    if (!fs::exists(p)) {
      std::fprintf(stderr, "replay: no such file or directory: %s\n", argv[i]);
      return false;
    }
    if (fs::is_directory(p)) {
      // README is skipped only in this walk; named directly as an argument it is replayed.
      for (const auto& e : fs::recursive_directory_iterator(p))
        if (e.is_regular_file() && e.path().filename() != "README") files.push_back(e.path());
    } else {
      files.push_back(p);
    }
  }
  // Directory iteration has no specified order; sorting keeps the replay order repeatable.
  std::sort(files.begin(), files.end());
  for (const auto& p : files) {
    std::ifstream in(p, std::ios::binary);
    inputs.push_back({p.string(), {std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()}});
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Input> inputs;
  bool verbose = false;
  if (!Collect(argc, argv, inputs, verbose)) {
    std::fprintf(stderr,
                 "usage: %s [-v] FILE_OR_DIRECTORY...\n"
                 "       %s [-v] --random COUNT SEED MAXLEN\n",
                 argv[0], argv[0]);
    return 2;
  }
  pvfuzz::SilenceConsole();
  int failures = 0;
  double total = 0, slowest = 0;
  std::string slowestInput;
  for (const auto& in : inputs) {
    const auto start = std::chrono::steady_clock::now();
    // The name belongs to inputs, which this loop does not change, so the pointer stays valid
    // until the watchdog is disarmed.
    pvfuzz::ArmWatchdog(in.name.c_str());
    const pvfuzz::Verdict v = pvfuzz::CheckOne(in.bytes.data(), in.bytes.size());
    pvfuzz::DisarmWatchdog();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    total += seconds;
    if (seconds > slowest) {
      slowest = seconds;
      slowestInput = in.name;
    }
    if (v.ok && !verbose) continue;
    if (!v.ok) ++failures;
    std::fprintf(stderr, "%s %s (%s, %.3f s)\n", v.ok ? "ok  " : "FAIL", in.name.c_str(),
                 v.detail.c_str(), seconds);
  }
  std::fprintf(stderr, "%zu passed, %d failed in %.2f s; slowest %.3f s: %s\n",
               inputs.size() - failures, failures, total, slowest, slowestInput.c_str());
  // A run without inputs, such as an empty directory, also returns 1, so that checking nothing
  // does not count as a pass.
  return failures || inputs.empty() ? 1 : 0;
}
