// read() of a whole file into a buffer of its size: what any pass over the
// file costs at least, the yardstick of the reading benchmarks.
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace benchutil {

inline void PlainReadPasses(benchmark::State& state, const std::string& path) {
  std::vector<char> data(std::filesystem::file_size(path));
  for (auto _ : state) {
    const int fd = open(path.c_str(), O_RDONLY);
    std::size_t got = 0;
    while (got < data.size()) {
      const ssize_t n = read(fd, data.data() + got, data.size() - got);
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    close(fd);
    benchmark::DoNotOptimize(data.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(data.size()));
}

}  // namespace benchutil
