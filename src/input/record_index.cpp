#include "input/record_index.h"

#include <algorithm>
#include <cmath>

#include "input/plot_format.h"
#include "input/plot_reader.h"
#include "input/startup.h"
#include "input/view_state.h"
#include "input/view_transform.h"

namespace pv {

RecordIndex recordIndex;

bool IndexCurrent() {
  const RecordIndex& x = recordIndex;
  return x.valid && x.file == reader.stream.Opened() && x.fileBytes == startup.fileBytes &&
         x.clipSegments == view.clipSegments;
}

bool BoxesServe() {
  constexpr double kMaxScale = 4096;   // 65536 units stay within 2^28 pixels
  const double kx = xform.kx, ky = xform.ky;
  return kx > 0 && ky > 0 && kx <= kMaxScale && ky <= kMaxScale && xform.kw <= kMaxScale;
}

bool VisibleUnits(int left, int right, int top, int bottom, UnitBox& units) {
  if (!BoxesServe()) return false;
  const double kx = xform.kx, ky = xform.ky;
  const double mx = 4 / kx + 2, my = 4 / ky + 2;
  units.left = static_cast<int64_t>(std::floor(xform.originX + left / kx - mx));
  units.right = static_cast<int64_t>(std::ceil(xform.originX + (right + 1) / kx + mx));
  units.top = static_cast<int64_t>(std::ceil(xform.originY - top / ky + my));
  units.bottom = static_cast<int64_t>(std::floor(xform.originY - (bottom + 1) / ky - my));
  return true;
}

bool IndexTaker::Begin() {
  overflow_ = false;
  if (IndexCurrent() || startup.fileBytes >= static_cast<int32_t>(IndexEntry::kOffset))
    return false;
  recordIndex.valid = recordIndex.serves = false;
  recordIndex.entries.clear();
  // Room for as many records as the file can hold (one in four bytes at
  // most), so the entries are never copied as they grow: the pages never
  // written are never taken from the system.
  recordIndex.entries.reserve(
      std::min<std::size_t>(static_cast<std::size_t>(startup.fileBytes) / 4 + 1, kMaxIndexedRecords));
  return true;
}

void IndexTaker::Finish() {
  RecordIndex& index = recordIndex;
  if (overflow_) {
    index.entries.clear();
    index.entries.shrink_to_fit();
  }
  index.serves = !overflow_ && index.entries.size() >= kMinIndexedRecords;
  index.valid = true;
  index.file = reader.stream.Opened();
  index.fileBytes = startup.fileBytes;
  index.clipSegments = view.clipSegments;
}

}  // namespace pv
