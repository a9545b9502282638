// The plot reader and the record loop over a large file in the page cache,
// with handlers that only take their words, against a plain read of the
// same file into memory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../tests/plot_builder.h"
#include "plain_read.h"
#include "input/plot_reader.h"
#include "input/run_reset.h"
#include "platform/platform.h"
#include "input/view_state.h"

namespace {

// The static initializer writes the file on the first call in a process, and later calls return
// the same path. Both benchmarks call it before their timed loops, so generation is not measured.
const std::string& BenchFile() {
  static const std::string path = [] {
    const std::string p = "/tmp/pltview_reader_bench.PLT";
    plotbuild::Plot plot;
    plot.Header(0, 0, 30000, 20000);
    // About 64 MB of the usual mix: mostly segments, some of everything.
    for (int i = 0; plot.bytes.size() < (64u << 20); ++i) {
      // The two remainders wrap at different steps, so positions spread over the window: i = 20001
      // gives x = 20001 and y = 7.
      const int x = i % 30000, y = (i * 7) % 20000;
      plot.Segment(x, y, x + 100, y + 50, 10);
      plot.Segment(x, y, x, y + 80, 12);
      if (i % 4 == 0) plot.Rect(x, y, x + 40, y + 40, 5);
      if (i % 8 == 0) plot.FilledRect(x, y, x + 20, y + 10);
      if (i % 8 == 1) plot.Circle(x, y, 30, 5);
      if (i % 8 == 2) plot.Arc(x, y, x + 30, y, x, y + 30, 5);
      if (i % 8 == 3) plot.Mask(x, y);
      // This stays within 1 to 15: i = 4 gives 5, i = 20 gives 6.
      if (i % 16 == 4) plot.Color(1 + i % 15);
      if (i % 32 == 5) plot.Polygon({{{x, y}, {x + 10, y}, {x + 10, y + 10}, {x, y + 10}}});
    }
    if (!plot.Save(p)) std::perror(p.c_str());
    return p;
  }();
  return path;
}

long FileSize(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return 0;
  std::fseek(f, 0, SEEK_END);
  const long n = std::ftell(f);
  std::fclose(f);
  return n;
}

// What the handlers took, so that no read can be left out.
uint32_t wordSum = 0;

// Words counts what follows the record code, which the loop has already read. It must match the
// record's length, or the loop would take a data word for the next code.
template <int Words>
void Consume() {
  uint32_t sum = 0;
  for (int i = 0; i < Words; ++i) sum += pv::ReadWord();
  wordSum += sum;
}

void ConsumePolygon() {
  pv::ReadWord();
  // A polygon has no fixed length, so the word budget also ends the loop if the end marker never
  // comes.
  while (!pv::BudgetUsedUp()) {
    const uint16_t x = pv::ReadWord();
    // Read before the test, because the end marker fills a whole pair too.
    pv::ReadWord();
    if (x == pv::PolygonEnd) break;
    if (x == pv::RoundVoidMarker)
      for (int i = 0; i < 4; ++i) pv::ReadWord();
  }
}

void BM_PlainRead(benchmark::State& state) { benchutil::PlainReadPasses(state, BenchFile()); }
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

void BM_RecordLoop(benchmark::State& state) {
  const std::string& path = BenchFile();
  const long size = FileSize(path);
  platform::Options options;
  options.headless = true;
  std::string error;
  pv::ResetRun(options, &error);
  // Handlers are indexed by the low byte of the record code. Clearing the table first leaves only
  // the consumers set below.
  for (auto& h : pv::recordHandlers) h = nullptr;
  pv::recordHandlers[pv::RecColor & 0xFF] = Consume<1>;
  pv::recordHandlers[pv::RecSegment & 0xFF] = Consume<5>;
  pv::recordHandlers[pv::RecRect & 0xFF] = Consume<5>;
  pv::recordHandlers[pv::RecFilledRect & 0xFF] = Consume<5>;
  pv::recordHandlers[pv::RecCircle & 0xFF] = Consume<7>;
  pv::recordHandlers[pv::RecArc & 0xFF] = Consume<7>;
  pv::recordHandlers[pv::RecMask & 0xFF] = Consume<3>;
  pv::recordHandlers[pv::RecPolygon & 0xFF] = ConsumePolygon;
  pv::reader.stream.Assign(path, 20002);
  for (auto _ : state) {
    // Each pass uses up the budget and the stream, so both are set again before the header is
    // read. The budget is rounded down to whole words: 101 bytes give 100.
    pv::reader.bytesLeft = static_cast<int32_t>(size / 2 * 2);
    pv::reader.stream.Reset();
    pv::ReadPlotHeader();
    pv::RunRecordLoop();
    benchmark::DoNotOptimize(pv::view.segmentCount);
    benchmark::DoNotOptimize(wordSum);
  }
  pv::reader.stream.Close();
  // The handler table is global, so the drawing handlers go back in for whatever runs next in this
  // process.
  pv::UseStandardHandlers();
  state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_RecordLoop)->Unit(benchmark::kMillisecond);

}  // namespace
