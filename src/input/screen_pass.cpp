#include "input/screen_pass.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "input/plot_format.h"
#include "input/plot_reader.h"
#include "input/record_index.h"
#include "input/view_state.h"
#include "input/word_cursor.h"
#include "platform/dos.h"
#include "platform/graph.h"
#include "render/record_bounds.h"
#include "render/record_decode.h"
#include "render/record_handlers.h"
#include "render/screen_canvas.h"

namespace pv {

namespace {

// A pass reads at least this much per thread before it is drawn in
// bands: below, waking the threads costs more than they save.
constexpr int64_t kBytesPerBand = int64_t{1} << 17;

// One band's walk over the records. Kept from pass to pass, so that a pass
// over a known file allocates nothing.
struct Walker {
  dos::FileCursor file;
  WordCursor in{file};
  std::vector<bgi::pointtype> vertices;
  PixelCanvas screen{vertices};
  RecordState state;
  uint16_t segments = 0;
  uint64_t words = 0;
};

struct Walkers {
  std::vector<std::unique_ptr<Walker>> bands;
  int fixedBands = 0;
} walkers;

// What every band of one pass starts from.
struct Pass {
  int64_t start;        // the offset after the header
  int32_t bytesLeft;    // the budget there
  RecordState state;    // in force before the first record
  bool indexed;         // the index names the records to read
  IndexTaker* taker;    // band 0 takes the index, or nullptr
};

// Every record from the pass's start on, as the record loop reads them;
// those whose box misses the band's units `v` are read and not drawn.
template <bool kTakes>
void WalkEvery(Walker& w, const Pass& p, const UnitBox& v, bool all) {
  HotWords in(w.in);
  BandCanvas out(w.screen, v, all);
  const int64_t budgetEnd = p.start + p.bytesLeft;
  do {
    const int64_t offset = in.Position(budgetEnd);
    const uint16_t code = in.Word();
    if (!records::Record<false>(code, in, w.state, out)) continue;
    if (code == RecSegment) ++w.segments;
    const UnitBox box = out.bounds.Take();
    if constexpr (kTakes) p.taker->Add(offset, code, box);
  } while (in.BytesLeft() > 0);
  in.Sync();
}

// The records the index names for the units `v`, in file order: those
// drawn, and those that only set state (read, not drawn).
void WalkIndexed(Walker& w, const UnitBox& v) {
  HotWords in(w.in);
  NoCanvas nothing;
  const int64_t fileBytes = startup.fileBytes;
  // The boxes are 16-bit: the units compared in 32 bits.
  const auto narrow = [](int64_t u) { return static_cast<int32_t>(std::clamp<int64_t>(u, -65536, 65536)); };
  const int32_t left = narrow(v.left), right = narrow(v.right);
  const int32_t bottom = narrow(v.bottom), top = narrow(v.top);
  const IndexEntry* e = recordIndex.entries.data();
  const IndexEntry* const end = e + recordIndex.entries.size();
  for (;; ++e) {
    // Most entries of a band are skipped: one test each, without the
    // branches of a test field by field.
    bool meets = false;
    for (; e != end; ++e) {
      meets = (e->right >= left) & (e->left <= right) & (e->top >= bottom) & (e->bottom <= top);
      if (meets | (e->offset >= IndexEntry::kEverywhere)) break;
    }
    if (e == end) break;
    const bool drawn = meets || (e->offset & IndexEntry::kEverywhere);
    const int64_t offset = e->offset & IndexEntry::kOffset;
    in.Seek(offset, static_cast<int32_t>(fileBytes - offset));
    const uint16_t code = in.Word();
    if (drawn) records::Record<false>(code, in, w.state, w.screen);
    else records::Record<false>(code, in, w.state, nothing);
    if (code == RecSegment) ++w.segments;
  }
  in.Sync();
}

void DrawBand(void* context, const bgi::band& b) {
  const Pass& p = *static_cast<const Pass*>(context);
  Walker& w = *walkers.bands[static_cast<std::size_t>(b.index)];
  w.state = p.state;
  w.segments = 0;
  w.screen.Prepare();
  w.in.Start(reader.stream, p.start, p.bytesLeft, b.caller);
  try {
    UnitBox v;
    const bool boxed = VisibleUnits(b.left, b.right, b.top, b.bottom, v);
    if (p.indexed && boxed) WalkIndexed(w, v);
    else if (b.index == 0 && p.taker != nullptr) WalkEvery<true>(w, p, v, !boxed);
    else WalkEvery<false>(w, p, v, !boxed);
  } catch (const WalkStopped&) {
    // Another band failed; the pass reports its failure.
  }
  w.words = w.in.Words();
}

int BandCount(const Pass& p) {
  if (walkers.fixedBands > 0) return walkers.fixedBands;
  const int threads = bgi::bandthreads();
  if (threads <= 1) return 1;
  if (p.indexed) return recordIndex.entries.size() >= kMinIndexedRecords ? threads : 1;
  return static_cast<int>(std::clamp<int64_t>(p.bytesLeft / kBytesPerBand, 1, threads));
}

}  // namespace

void SetScreenBands(int count) { walkers.fixedBands = std::max(count, 0); }

void ResetScreenPasses() { walkers = Walkers{}; }

void RunScreenPass() {
  IndexTaker taker;
  Pass p{reader.stream.Position(), reader.bytesLeft, render, false, nullptr};
  p.indexed = recordIndex.serves && IndexCurrent() && BoxesServe();
  if (!p.indexed && taker.Begin()) p.taker = &taker;

  const int count = BandCount(p);
  while (walkers.bands.size() < static_cast<std::size_t>(count))
    walkers.bands.push_back(std::make_unique<Walker>());
  for (auto& w : walkers.bands) w->words = 0;
  try {
    bgi::drawbands(count, DrawBand, &p);
  } catch (const dos::ReadFailure& failure) {
    dos::RunError(failure.ioError, failure.what);
  }

  // Every band read the same state records: band 0's walk stands for all.
  const Walker& first = *walkers.bands[0];
  static_cast<RecordState&>(render) = first.state;
  reader.bytesLeft = p.indexed ? 0 : first.in.BytesLeft();
  view.segmentCount = first.segments;
  // The words of one walk: each band's walk takes them all, or with the
  // index those its band shows.
  uint64_t words = 0;
  for (const auto& w : walkers.bands) words = std::max(words, w->words);
  reader.wordsRead += words;
  if (p.taker != nullptr) taker.Finish();
}

}  // namespace pv
