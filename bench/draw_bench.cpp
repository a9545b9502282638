// Drawing passes over a generated board of a million mixed records, at the
// fitted view, at zoom 8 and at a rubber-band window a thousandth of the
// plot wide; and wide circles and arcs seen at a high zoom. Counters: records
// per second, heap allocations per pass, pixels and outline steps per pass.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "../tests/plot_builder.h"
#include "../tests/render_fixture.h"
#include "input/main_program.h"
#include "input/plot_reader.h"
#include "input/view_state.h"
#include "input/view_transform.h"
#include "platform/graph.h"
#include "platform/platform.h"
#include "render/record_handlers.h"
#include "render/stroke_font.h"

// Every heap allocation of the process is counted, so a pass can show that
// it allocates nothing. (GCC takes the replaced pair for a mismatch once
// they are inlined.)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
std::atomic<uint64_t> allocations{0};
}
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr int kRecords = 1000000;
constexpr int kPlotW = 32000, kPlotH = 24000;

// Deterministic pseudo-random numbers (a 64-bit LCG).
struct Random {
  uint64_t s = 0x9E3779B97F4A7C15ull;
  int Next(int n) {
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int>((s >> 33) % static_cast<uint64_t>(n));
  }
};

plotbuild::Plot Board(int records) {
  plotbuild::Plot p;
  p.bytes.reserve(static_cast<std::size_t>(records) * 16);
  p.Header(0, 0, kPlotW, kPlotH);
  Random r;
  for (int i = 0; i < records; ++i) {
    const int x = r.Next(kPlotW - 400) + 200, y = r.Next(kPlotH - 400) + 200;
    switch (r.Next(20)) {
      case 0: p.Color(1 + r.Next(15)); break;
      case 1: case 2: case 3: case 4: case 5: case 6: case 7:
        p.Segment(x, y, x + r.Next(400) - 200, y + r.Next(400) - 200, 8 + r.Next(40));
        break;
      case 8: p.Segment(x, y, x + r.Next(600), y, 12); break;
      case 9: p.Rect(x, y, x + r.Next(300), y + r.Next(300), r.Next(10)); break;
      case 10: case 11: p.FilledRect(x, y, x + 60, y + 60); break;
      case 12: case 13: p.Circle(x, y, 15, 30); break;
      case 14: p.Arc(x, y, x + 100, y, x, y + 100, 8); break;
      case 15: p.Mask(x, y); break;
      case 16: case 17:
        p.Polygon({{{x, y}, {x + 150, y}, {x + 200, y + 100}, {x + 50, y + 180}},
                   {{x + 60, y + 40}, {x + 100, y + 40}, {x + 80, y + 80}}});
        break;
      default: p.Text(x, y, "R12 C7", 60, r.Next(8), 34); break;
    }
  }
  return p;
}

const std::string& BoardFile() {
  static const std::string path = [] {
    const std::string p =
        (std::filesystem::temp_directory_path() / "pltview_bench_board.plt").string();
    Board(kRecords).Save(p);
    return p;
  }();
  return path;
}

enum class View { Fit, Zoom8, Band1000 };

void SetView(View v) {
  pv::view.keepView = true;
  pv::view.recomputeScale = true;
  switch (v) {
    case View::Fit: pv::view.zoom = 1.0; break;
    case View::Zoom8: pv::view.zoom = 8.0; break;
    case View::Band1000: {
      // A window 32 x 24 units in the middle of the plot, as a rubber band
      // leaves it: the zoom equals the selection's zoom.
      pv::view.viewLeft = kPlotW / 2;
      pv::view.viewRight = kPlotW / 2 + kPlotW / 1000;
      pv::view.viewBottom = kPlotH / 2;
      pv::view.viewTop = kPlotH / 2 + kPlotH / 1000;
      pv::view.selectionZoom = 1000.0;
      pv::view.zoom = 1000.0;
      break;
    }
  }
}

void BM_DrawPass(benchmark::State& state) {
  const View v = static_cast<View>(state.range(0));
  const std::string& path = BoardFile();
  renderfix::PrepareDrawPass(path, std::filesystem::file_size(path));
  pv::DrawPass();  // the first pass fits the whole plot and grows the stores
  SetView(v);
  pv::DrawPass();
  uint64_t allocs = 0, work = 0;
  for (auto _ : state) {
    const uint64_t a0 = allocations.load(), w0 = bgi::workcount();
    pv::DrawPass();
    allocs += allocations.load() - a0;
    work += bgi::workcount() - w0;
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.counters["allocs/pass"] = benchmark::Counter(
      static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
  state.counters["work/pass"] = benchmark::Counter(
      static_cast<double>(work), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DrawPass)->Arg(0)->ArgName("fit")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawPass)->Arg(1)->ArgName("zoom8")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawPass)->Arg(2)->ArgName("band1000")->Unit(benchmark::kMillisecond);

// The records alone, after the plot stream has been reopened: the part of
// a pass that reads and draws the file.
void BM_DrawRecords(benchmark::State& state) {
  const std::string& path = BoardFile();
  renderfix::PrepareDrawPass(path, std::filesystem::file_size(path));
  pv::DrawPass();
  SetView(static_cast<View>(state.range(0)));
  pv::DrawPass();
  uint64_t allocs = 0;
  for (auto _ : state) {
    pv::reader.bytesLeft = pv::startup.fileBytes;
    pv::reader.stream.Reset();
    const uint64_t a0 = allocations.load();
    pv::ReadPlotHeader();
    pv::ComputeView();
    pv::RunRecordLoop();
    allocs += allocations.load() - a0;
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.counters["allocs/pass"] = benchmark::Counter(
      static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DrawRecords)->Arg(0)->ArgName("fit")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawRecords)->Arg(2)->ArgName("band1000")->Unit(benchmark::kMillisecond);

// One circle and one arc whose radius and width are thousands of screen
// widths at the zoom shown: their cost should follow the pixels they
// change, not the number of radii.
void BM_WideOutlines(benchmark::State& state) {
  const double k = static_cast<double>(state.range(0));
  const std::string path =
      (std::filesystem::temp_directory_path() / "pltview_bench_wide.plt").string();
  plotbuild::Plot p;
  p.Circle(0, 0, 30000, 255).Arc(0, 0, 30000, 0, 0, 30000, 255);
  p.Save(path);
  renderfix::PrepareDrawPass(path, p.bytes.size());
  // Centre far to the lower left; the viewport looks at the ring's edge.
  pv::xform = {k, k, k, 30000.0 - 300.0 / k, 200.0 / k};
  uint64_t work = 0;
  for (auto _ : state) {
    pv::reader.stream.Reset();
    pv::reader.bytesLeft = static_cast<int32_t>(p.bytes.size());
    const uint64_t w0 = bgi::workcount();
    pv::ReadWord();
    pv::drawCircle();
    pv::ReadWord();
    pv::drawArc();
    work += bgi::workcount() - w0;
  }
  state.counters["radii"] = 2.0 * static_cast<int>(255 * k / 2) + 1;
  state.counters["work/pass"] = benchmark::Counter(
      static_cast<double>(work), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_WideOutlines)->Arg(1)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
