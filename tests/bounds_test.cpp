// The built program on inputs meant to exhaust it: plot files of hundreds of
// megabytes or gigabytes, a console line without an end, scripts that once
// hung, arguments of 128 KB. Each run is a child process with a deadline;
// its peak memory is the kernel's figure for it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "plot_builder.h"
#include "temp_dir.h"
#include "render/record_handlers.h"

namespace {

using plotbuild::Plot;

constexpr long kMemoryCapKb = 256 * 1024;  // 256 MiB
constexpr uint64_t kMB = 1024 * 1024;

struct Outcome {
  int code = -1;
  bool timedOut = false;
  double seconds = 0;
  long peakKb = 0;
  std::string err;
};

class BoundsTest : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir_ / name; }

  // A file of the given bytes, padded with a hole to `size` bytes: the
  // rest reads as zeros and takes no disk space.
  std::string Sparse(const std::string& name, const std::vector<uint8_t>& head, uint64_t size) {
    const std::string path = Path(name);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
    std::filesystem::resize_file(path, size);
    return path;
  }

  // Runs the program in the test's directory, standard input from `input`
  // (or /dev/null), standard output discarded; killed after `limit`.
  Outcome Run(const std::vector<std::string>& args, const std::string& input = "",
              std::chrono::seconds limit = std::chrono::seconds(60)) {
    const std::string errPath = Path("stderr.txt");
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
      std::vector<char*> argv{const_cast<char*>(PLTVIEW_BINARY)};
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      const int in = open(input.empty() ? "/dev/null" : input.c_str(), O_RDONLY);
      const int out = open("/dev/null", O_WRONLY);
      const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (in < 0 || out < 0 || err < 0 || chdir(dir_.path().c_str()) != 0) _exit(126);
      dup2(in, 0);
      dup2(out, 1);
      dup2(err, 2);
      execv(PLTVIEW_BINARY, argv.data());
      _exit(127);
    }
    Outcome o;
    if (pid < 0) return o;
    int status = 0;
    rusage usage{};
    for (;;) {
      const pid_t done = wait4(pid, &status, WNOHANG, &usage);
      if (done == pid) break;
      if (std::chrono::steady_clock::now() - start > limit) {
        kill(pid, SIGKILL);
        wait4(pid, &status, 0, &usage);
        o.timedOut = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    o.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    o.peakKb = usage.ru_maxrss;
    std::ifstream f(errPath, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    o.err = ss.str();
    return o;
  }

  testtmp::TempDir dir_;
};

// A valid 20-byte plot whose last record is a polygon that has only begun:
// padded with zeros, every further pair is a vertex and no end pair comes.
std::vector<uint8_t> OpenPolygon() {
  return Plot().Header(0, 0, 1000, 1000).PolygonStart(1).bytes;
}

struct HugeInput {
  const char* what;
  std::vector<uint8_t> head;  // then zeros up to size
  uint64_t size;
  bool asConsoleInput;  // fed to the prompt instead of named as the plot
  int code;
};

void ExpectBounded(const HugeInput& c, const Outcome& o, double seconds) {
  SCOPED_TRACE(c.what);
  std::printf("%s: exit %d, %.2f s, peak %ld MiB\n", c.what, o.code, o.seconds, o.peakKb / 1024);
  EXPECT_FALSE(o.timedOut) << "still running after " << o.seconds << " s";
  EXPECT_EQ(o.code, c.code) << o.err;
  EXPECT_LT(o.peakKb, kMemoryCapKb) << "peak " << o.peakKb / 1024 << " MiB";
  EXPECT_LT(o.seconds, seconds);
}

// Before the vertex cap, 300 MB of an open polygon took 1 GB and a 3 GB
// file 4.2 GB; a console line was read whole before it was cut.
TEST_F(BoundsTest, HugeInputsStayWithinMemoryAndTime) {
  const HugeInput cases[] = {
      {"polygon without an end pair, 300 MB", OpenPolygon(), 300 * kMB, false, 0},
      // Every pair a distinct vertex up to the cap, then zeros: the largest
      // polygon the canvas is given, filled.
      {"polygon of distinct vertices past the cap", [] {
         Plot p = Plot().Header(0, 0, 1000, 1000).PolygonStart(1);
         for (uint32_t i = 0; i < pv::kMaxPolygonVertices + 1000; ++i)
           p.Vertex(static_cast<int>(i % 1000), static_cast<int>(i % 997));
         return p.bytes;
       }(), 300 * kMB, false, 0},
      {"console line without an end, 300 MB", {'A', 'B'}, 300 * kMB, true, 100},
  };
  for (const HugeInput& c : cases) {
    const std::string file = Sparse("BIG.PLT", c.head, c.size);
    const Outcome o = c.asConsoleInput ? Run({"--headless"}, file) : Run({"--headless", file});
    ExpectBounded(c, o, 60);
  }
}

// The same on files of gigabytes: slow while the page cache fills with a
// new file's zeros, so CTest runs it once under its own label.
TEST_F(BoundsTest, MultiGigabyteInputsStayWithinMemoryAndTime) {
  if (std::getenv("PLTVIEW_LARGE_TESTS") == nullptr)
    GTEST_SKIP() << "runs as Bounds.MultiGigabyteInputs (label large)";
  const HugeInput cases[] = {
      {"polygon without an end pair, 3 GB", OpenPolygon(), 3072 * kMB, false, 0},
      {"console line without an end, 3 GB", {}, 3072 * kMB, true, 100},
  };
  for (const HugeInput& c : cases) {
    const std::string file = Sparse("BIG.PLT", c.head, c.size);
    const Outcome o = c.asConsoleInput
                          ? Run({"--headless"}, file, std::chrono::seconds(300))
                          : Run({"--headless", file}, "", std::chrono::seconds(300));
    ExpectBounded(c, o, 300);
  }
}

// A scripted press followed by a key token: every wait of the program for
// the mouse ends, as a real mouse would be let go. The first of these spun
// for ever in the scroll bars' release wait.
TEST_F(BoundsTest, ScriptedPressesBeforeKeysEnd) {
  const std::string plot = Path("H.PLT");
  Plot().Header(0, 0, 1000, 1000).Save(plot);
  const char* const scripts[] = {
      "down:300,300 Esc",                       // inside the drawing
      "down:624,240 Esc",                       // the vertical thumb
      "down:309,466 PgDn",                      // the horizontal thumb
      "down:15,466 Esc",                        // a scroll button
      "down:584,33 wait:200 Esc",               // a button of the top row
      "F1 down:300,300 Esc",                    // in the help window
      "Enter down:300,300 Right Enter",         // during a band
      "down:300,300 move:400,400 Esc Esc",
  };
  for (const char* keys : scripts) {
    SCOPED_TRACE(keys);
    const Outcome o = Run({"--headless", "--keys", keys, plot}, "", std::chrono::seconds(30));
    EXPECT_FALSE(o.timedOut) << "still running after " << o.seconds << " s";
    EXPECT_EQ(o.code, 0) << o.err;
  }
}

// An argument can be 128 KB: a message repeats its first 40 characters and
// says how long it was.
TEST_F(BoundsTest, LongArgumentsAreCutInMessages) {
  const std::string plot = Path("H.PLT");
  Plot().Header(0, 0, 1000, 1000).Save(plot);
  const std::string huge(131000, 'Q');
  const std::string head(40, 'Q');
  struct Case {
    std::vector<std::string> args;
    std::string shown;
  } cases[] = {
      {{"--headless", "--keys", "PgDn " + huge, plot}, "unknown token '" + head + "...' (131000 bytes)"},
      {{"--headless", "--" + huge, plot}, "unknown option --" + head.substr(2) + "... (131002 bytes)"},
      {{"--scale", huge, plot}, "not '" + head + "...' (131000 bytes)"},
      {{"--export", "x.svg", "--dpi", huge, plot}, "not '" + head + "...' (131000 bytes)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    const Outcome o = Run(c.args);
    EXPECT_EQ(o.code, 64);
    EXPECT_NE(o.err.find(c.shown), std::string::npos) << o.err.substr(0, 300);
    EXPECT_LT(o.err.size(), 4000u);  // the message and the usage text
  }
}

}  // namespace
