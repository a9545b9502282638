// Drawing passes over the synthetic board (bench/board_gen.h) and one four
// times as large, side by side with a plain read of the same file: a first
// pass (no record index yet), the fitted view, scrolled, zoom 4, 8 and 30,
// and a rubber-band window of a few pads, on the 640 x 480 and the 640 x 350
// screen, each drawn on one thread and on as many as the machine gives. And
// wide circles and arcs seen at a high zoom. Counters: records per second,
// heap allocations per pass, pixels and outline steps per pass, threads.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <new>
#include <string>

#include "../tests/plot_builder.h"
#include "../tests/render_fixture.h"
#include "board_gen.h"
#include "plain_read.h"
#include "input/main_program.h"
#include "input/plot_reader.h"
#include "input/record_index.h"
#include "input/run_reset.h"
#include "input/view_state.h"
#include "input/view_transform.h"
#include "platform/graph.h"
#include "platform/platform.h"
#include "render/record_handlers.h"
#include "render/stroke_font.h"
#include "screen/panel_window.h"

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

constexpr int kLarge = 4 * boardgen::kDefaultRecords;

// The board of `records` records in the temporary directory, written once
// per run.
const std::string& BoardFile(int records) {
  static std::map<int, std::string> files;
  auto it = files.find(records);
  if (it == files.end()) {
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("pltview_bench_board_" + std::to_string(records) + ".plt"))
                                 .string();
    if (!boardgen::WriteBoard(records, path, "")) std::perror(path.c_str());
    it = files.emplace(records, path).first;
  }
  return it->second;
}

enum class View { First, Fit, Scrolled, Zoom4, Zoom8, Zoom30, Band };

// The view as the navigation loop leaves it after the first pass: the
// window of the first pass kept, the scale fitted to it anew.
void SetView(View v) {
  pv::view.keepView = true;
  pv::view.recomputeScale = true;
  pv::view.hScroll = pv::view.vScroll = 0.5;
  switch (v) {
    case View::First:
    case View::Fit: pv::view.zoom = 1.0; break;
    case View::Scrolled:  // Shift+Right 15 times, Shift+Up 10 times
      pv::view.zoom = 1.0;
      pv::view.hScroll = 0.8;
      pv::view.vScroll = 0.3;
      break;
    case View::Zoom4: pv::view.zoom = 4.0; break;
    case View::Zoom8: pv::view.zoom = 8.0; break;
    case View::Zoom30: pv::view.zoom = 30.0; break;
    case View::Band: {
      // 240 x 180 units in the middle of the board, as a rubber band leaves
      // the window: the zoom is the selection's.
      constexpr int kW = 240, kH = 180;
      pv::view.viewLeft = boardgen::kBoardW / 2;
      pv::view.viewRight = boardgen::kBoardW / 2 + kW;
      pv::view.viewBottom = boardgen::kBoardH / 2;
      pv::view.viewTop = boardgen::kBoardH / 2 + kH;
      pv::view.selectionZoom = static_cast<double>(boardgen::kBoardW) / kW;
      pv::view.zoom = pv::view.selectionZoom;
      break;
    }
  }
}

// The program's state before its first pass, as the main program leaves
// it: the main frame drawn (it fixes the DrawingArea of the screen), the
// viewport on the area, the file as the plot stream.
void StartProgram(const std::string& path, bool ega) {
  platform::Options options;
  options.headless = true;
  options.ega = ega;
  std::string error;
  if (!pv::ResetRun(options, &error)) std::fprintf(stderr, "%s\n", error.c_str());
  pv::view.graphicsPending = true;
  pv::PanelWindow(0, 0, 0, 0, "", pv::MainFrame);
  bgi::setviewport(pv::view.areaLeft, pv::view.areaTop, pv::view.areaRight,
                   pv::view.areaBottom, true);
  renderfix::ReadyFirstPass(path, std::filesystem::file_size(path));
}

// threads: 1 draws in one band on the calling thread; 0 in as many as the
// machine gives (bgi::bandthreads).
void DrawPass(benchmark::State& state, int records, View v, bool ega, int threads) {
  const std::string& path = BoardFile(records);
  StartProgram(path, ega);
  bgi::setbandthreads(threads);
  pv::DrawPass();  // the first pass fits the whole plot and grows the stores
  SetView(v);
  pv::DrawPass();
  // A first pass each time: no index yet, so it reads every record and
  // takes the index as it goes.
  const bool first = v == View::First;
  uint64_t allocs = 0, work = 0;
  for (auto _ : state) {
    if (first) pv::recordIndex.valid = false;
    const uint64_t a0 = allocations.load(), w0 = bgi::workcount();
    pv::DrawPass();
    allocs += allocations.load() - a0;
    work += bgi::workcount() - w0;
  }
  state.counters["threads"] = bgi::bandthreads();
  bgi::setbandthreads(0);
  state.SetItemsProcessed(state.iterations() * records);
  state.counters["allocs/pass"] = benchmark::Counter(
      static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
  state.counters["work/pass"] = benchmark::Counter(
      static_cast<double>(work), benchmark::Counter::kAvgIterations);
}

void PlainRead(benchmark::State& state, int records) {
  benchutil::PlainReadPasses(state, BoardFile(records));
}

const struct Registrations {
  Registrations() {
    struct Named {
      const char* name;
      View view;
    };
    const Named views[] = {{"first", View::First}, {"fit", View::Fit},
                           {"scrolled", View::Scrolled}, {"zoom4", View::Zoom4},
                           {"zoom8", View::Zoom8},       {"zoom30", View::Zoom30},
                           {"band", View::Band}};
    for (int records : {boardgen::kDefaultRecords, kLarge}) {
      const std::string board = records == kLarge ? "4M" : "1M";
      benchmark::RegisterBenchmark(("PlainRead/" + board).c_str(), PlainRead, records)
          ->Unit(benchmark::kMillisecond);
      for (const char* screen : {"vga", "ega"}) {
        const bool ega = screen[0] == 'e';
        for (const Named& v : views)
          // One thread beside all of them, as the machine gives them.
          for (const int threads : {1, 0}) {
            const std::string name = "DrawPass/" + board + "/" + v.name + "/" + screen +
                                     (threads == 1 ? "/one-thread" : "/threads");
            benchmark::RegisterBenchmark(name.c_str(), DrawPass, records, v.view, ega, threads)
                ->Unit(benchmark::kMillisecond);
          }
      }
    }
  }
} registrations;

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
