// drawbands: the bands of one picture drawn by a few threads that wait
// between pictures, the calling thread among them.
#include <algorithm>
#include <atomic>
#include <exception>

#include "platform/graph.h"
#include "platform/raster_state.h"

// The web page is built without threads: every band is drawn by the caller.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define PLTVIEW_BAND_THREADS 0
#else
#define PLTVIEW_BAND_THREADS 1
#include <sched.h>

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>
#endif

namespace bgi {

using namespace raster;

namespace {

constexpr int kMaxThreads = 8;
constexpr int kMaxBands = 512;

// One drawbands call. Lives on the caller's stack: a picture allocates
// nothing.
struct Picture {
  banddraw draw;
  void* context;
  State start;         // the caller's state as it called
  int count;
  int64_t y0, rows;    // the caller's clip rectangle, in rows
  std::atomic<bool> failing{false};
  std::atomic<uint64_t> work{0};
  State first;         // what band 0 left
  std::exception_ptr errors[kMaxBands];
};

thread_local Picture* t_picture = nullptr;

band Band(int index, const State& s, bool caller) {
  if (s.clip.Empty()) return {index, 0, 0, -1, -1, caller};
  return {index, static_cast<int>(s.clip.x0 - s.vpLeft), static_cast<int>(s.clip.y0 - s.vpTop),
          static_cast<int>(s.clip.x1 - s.vpLeft), static_cast<int>(s.clip.y1 - s.vpTop), caller};
}

void DrawBand(Picture& p, int b, bool caller) {
  State& s = St();
  s = p.start;
  s.work = 0;
  if (p.rows > 0) {
    s.clip.y0 = p.y0 + p.rows * b / p.count;
    s.clip.y1 = p.y0 + p.rows * (b + 1) / p.count - 1;
  }
  const band info = Band(b, s, caller);
  try {
    p.draw(p.context, info);
  } catch (...) {
    p.errors[b] = std::current_exception();
    p.failing.store(true, std::memory_order_relaxed);
  }
  p.work.fetch_add(s.work, std::memory_order_relaxed);
  if (b == 0) p.first = s;
}

// Takes every `stride`th band from `first` on, top to bottom, until a band
// fails. Each thread draws the same bands of every picture of the same
// count, so the scratch storage of its fills stops growing after the first.
void TakeBands(Picture& p, int first, int stride, bool caller) {
  Picture* const outer = t_picture;
  t_picture = &p;
  for (int b = first; b < p.count; b += stride) {
    if (p.failing.load(std::memory_order_relaxed)) break;
    DrawBand(p, b, caller);
  }
  t_picture = outer;
}

int MachineThreads() {
#if PLTVIEW_BAND_THREADS
  int n = 0;
#ifdef __linux__
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) n = CPU_COUNT(&set);
#endif
  if (n <= 0) n = static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(n, 1, kMaxThreads);
#else
  return 1;
#endif
}

int fixedThreads = 0;  // setbandthreads; 0: the machine's

#if PLTVIEW_BAND_THREADS
// Threads that sleep between pictures. Helper i of a picture drawn by n
// threads draws its bands i, i + n, ...; the caller draws bands 0, n, ...
// and then waits for the helpers.
class Pool {
 public:
  ~Pool() { Stop(); }

  void Draw(Picture& p, int helpers) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      while (static_cast<int>(threads_.size()) < helpers) {
        const int index = static_cast<int>(threads_.size()) + 1;
        try {
          threads_.emplace_back([this, index] { Serve(index); });
        } catch (const std::system_error&) {
          break;  // no more threads to be had: the ones there draw the rest
        }
      }
      helpers = std::min(helpers, static_cast<int>(threads_.size()));
      picture_ = &p;
      helpers_ = helpers;
      busy_ = helpers;
      ++generation_;
    }
    wake_.notify_all();
    TakeBands(p, 0, helpers + 1, true);
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [this] { return busy_ == 0; });
    picture_ = nullptr;
  }

  void Stop() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
    threads_.clear();
    stop_ = false;
  }

 private:
  void Serve(int index) {
    uint64_t seen = 0;
    for (;;) {
      Picture* p;
      int stride;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        wake_.wait(lock, [&] { return stop_ || (generation_ != seen && index <= helpers_); });
        if (stop_) return;
        seen = generation_;
        p = picture_;
        stride = helpers_ + 1;
      }
      TakeBands(*p, index, stride, false);
      std::lock_guard<std::mutex> lock(mutex_);
      if (--busy_ == 0) done_.notify_one();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::vector<std::thread> threads_;
  Picture* picture_ = nullptr;
  uint64_t generation_ = 0;
  int helpers_ = 0;  // of the current picture: threads 1..helpers_ draw
  int busy_ = 0;     // helpers not yet done with it
  bool stop_ = false;
};

Pool& ThePool() {
  static Pool pool;
  return pool;
}
#endif

}  // namespace

namespace raster {

void EndBandThreads() {
  fixedThreads = 0;
#if PLTVIEW_BAND_THREADS
  ThePool().Stop();
#endif
}

}  // namespace raster

int bandthreads() { return fixedThreads > 0 ? fixedThreads : MachineThreads(); }

void setbandthreads(int n) {
  fixedThreads = PLTVIEW_BAND_THREADS ? std::clamp(n, 0, kMaxThreads) : std::min(n, 1);
}

bool bandsfailing() {
  return t_picture != nullptr && t_picture->failing.load(std::memory_order_relaxed);
}

void drawbands(int count, banddraw draw, void* context) {
  const State& caller = St();
  const int64_t rows = caller.clip.Empty() ? 0 : caller.clip.y1 - caller.clip.y0 + 1;
  count = static_cast<int>(std::clamp<int64_t>(std::min<int64_t>(count, rows), 1, kMaxBands));
  const int threads = std::min(bandthreads(), count);
  if (count == 1) {
    // One band is the whole picture: drawn in the caller's own state.
    draw(context, Band(0, caller, true));
    return;
  }
  Picture p;
  p.draw = draw;
  p.context = context;
  p.start = caller;
  p.count = count;
  p.y0 = caller.clip.y0;
  p.rows = rows;
#if PLTVIEW_BAND_THREADS
  if (threads > 1) ThePool().Draw(p, threads - 1);
  else TakeBands(p, 0, 1, true);
#else
  (void)threads;
  TakeBands(p, 0, 1, true);
#endif
  bool failed = false;
  for (int b = 0; b < count && !failed; ++b) failed = p.errors[b] != nullptr;
  State& s = St();
  s = failed ? p.start : p.first;
  s.clip = p.start.clip;
  s.work = p.start.work + p.work.load(std::memory_order_relaxed);
  s.version = p.start.version + 1;
  for (int b = 0; b < count; ++b)
    if (p.errors[b]) std::rethrow_exception(p.errors[b]);
}

}  // namespace bgi
