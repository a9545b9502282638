// Exports of a generated board of a million records to each format, each in
// a child process of its own, as `pltview --export` runs: wall time, the
// size of the file written and the child's peak memory. The records are
// grouped by layer as a P-CAD plot groups them; a second board changes
// colour every few records, the worst case for gathering shapes by colour.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "../tests/plot_builder.h"
#include "host/run_program.h"

namespace {

constexpr int kRecords = 1000000;
constexpr int kPlotW = 32000, kPlotH = 24000;

struct Random {
  std::mt19937_64 engine{20261224};
  int Next(int n) { return static_cast<int>(engine() % static_cast<uint64_t>(n)); }
};

// colourRun: records between two colour records.
plotbuild::Plot Board(int records, int colourRun) {
  static const int kLayers[] = {2, 11, 3, 1, 12};
  static const char* const kLabels[] = {"R12", "C7", "DD14", "X1", "VD3", "+5V", "GND"};
  plotbuild::Plot p;
  p.bytes.reserve(static_cast<std::size_t>(records) * 16);
  p.Header(0, 0, kPlotW, kPlotH);
  Random r;
  for (int i = 0; i < records; ++i) {
    // i / colourRun counts the runs: with 500, records 0 to 499 get colour 2, the next 500 colour
    // 11, and record 2500 starts again at 2. Colour records come on top of the shapes counted by
    // records.
    if (i % colourRun == 0) p.Color(kLayers[(i / colourRun) % 5]);
    const int x = r.Next(kPlotW - 800) + 400, y = r.Next(kPlotH - 800) + 400;
    // One draw from 0 to 99 picks the shape through rising thresholds, so a share is the gap to
    // the limit before it: circles take 72 - 60 = 12 percent and text the last 9.
    const int kind = r.Next(100);
    if (kind < 40) {
      p.Segment(x, y, x + r.Next(600) - 300, y + r.Next(600) - 300, 8 + r.Next(32));
    } else if (kind < 60) {
      // The low bit of kind splits 40 to 59 into ten horizontal and ten vertical cases without
      // another draw.
      if (kind & 1) p.Segment(x, y, x + r.Next(800), y, 10 + r.Next(20));
      else p.Segment(x, y, x, y + r.Next(800), 10 + r.Next(20));
    } else if (kind < 72) {
      p.Circle(x, y, 20 + r.Next(20), 25);
    } else if (kind < 82) {
      p.FilledRect(x, y, x + 40 + r.Next(40), y + 30 + r.Next(40));
    } else if (kind < 86) {
      p.Rect(x, y, x + r.Next(400), y + r.Next(300), r.Next(12));
    } else if (kind < 88) {
      p.Arc(x, y, x + 120, y, x, y + 120, 10);
    } else if (kind < 89) {
      p.Mask(x, y);
    } else if (kind < 91) {
      p.Polygon({{{x, y}, {x + 300, y}, {x + 380, y + 200}, {x + 100, y + 360}},
                 {{x + 120, y + 80}, {x + 200, y + 80}, {x + 160, y + 160}}});
    } else {
      p.Text(x, y, kLabels[r.Next(7)], 60 + r.Next(40), r.Next(8), 34);
    }
  }
  return p;
}

// Short DOS-style names: the viewer's name rules cut base names to 8.
const std::string& BoardFile(int colourRun) {
  static std::string paths[2];
  // Slot 0 is for runs of 500 and slot 1 for whatever else; a third run length would be handed the
  // board already written for the second.
  std::string& path = paths[colourRun == 500 ? 0 : 1];
  if (path.empty()) {
    path = (std::filesystem::temp_directory_path() /
            (colourRun == 500 ? "EXPBOARD.PLT" : "EXPMIXED.PLT"))
               .string();
    if (!Board(kRecords, colourRun).Save(path)) std::perror(path.c_str());
  }
  return path;
}

struct Outcome {
  int code = -1;
  double peakMb = 0;
};

Outcome ExportInChild(const std::vector<std::string>& args) {
  // Unwritten stdio text would be copied into the child by fork and could be printed twice.
  std::fflush(nullptr);
  const pid_t pid = fork();
  // _exit skips the exit handlers and stdio buffers the child has inherited from the benchmark.
  if (pid == 0) _exit(pv::RunProgram(args));
  int status = 0;
  rusage usage{};
  // wait4 reports the usage of this one child; getrusage for all children would give the largest
  // peak so far.
  wait4(pid, &status, 0, &usage);
  Outcome o;
  // A child killed by a signal gets a nonzero code, as a shell would show it: signal 11 becomes
  // 139.
  o.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // Linux gives ru_maxrss in kilobytes.
  o.peakMb = usage.ru_maxrss / 1024.0;
  return o;
}

void BM_Export(benchmark::State& state, const char* extension, std::vector<std::string> extra,
               int colourRun) {
  const std::string& plot = BoardFile(colourRun);
  const std::string out =
      (std::filesystem::temp_directory_path() / (std::string("pltview_export_bench") + extension))
          .string();
  std::vector<std::string> args{"pltview", "--export", out};
  args.insert(args.end(), extra.begin(), extra.end());
  args.push_back(plot);
  Outcome o;
  for (auto _ : state) {
    o = ExportInChild(args);
    if (o.code != 0) state.SkipWithError("the export failed");
  }
  state.counters["out_MB"] = static_cast<double>(std::filesystem::file_size(out)) / (1 << 20);
  state.counters["peak_MB"] = o.peakMb;
  state.counters["plot_MB"] = static_cast<double>(std::filesystem::file_size(plot)) / (1 << 20);
  std::filesystem::remove(out);
}

// PNG 4000 pixels wide: 32000 x 24000 units fitted into 4000 x 3000.
BENCHMARK_CAPTURE(BM_Export, png_4000, ".png", {"--size", "4000x3000"}, 500)
    ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
// The work is done in a child, which the parent's CPU time leaves out, so real time is what
// counts.
BENCHMARK_CAPTURE(BM_Export, svg, ".svg", {}, 500)
    ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Export, pdf, ".pdf", {}, 500)
    ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Export, gerber, ".gbr", {}, 500)
    ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
// Colour 2 heads one run in five, so it marks 200,000 of the million records.
BENCHMARK_CAPTURE(BM_Export, gerber_one_layer, ".gbr", {"--colours", "2"}, 500)
    ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
// Runs of 20 need 50,000 colour records where runs of 500 need 2,000.
BENCHMARK_CAPTURE(BM_Export, png_4000_colour_every_20, ".png", {"--size", "4000x3000"}, 20)
    ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Export, svg_colour_every_20, ".svg", {}, 20)
    ->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
