// The notional DOS heap: a fixed address range handed out first fit, so the
// free-memory figures of a run do not depend on the host. The memory itself
// comes from the host allocator.
#include <iterator>
#include <map>
#include <new>
#include <unordered_map>

#include "platform/dos.h"
#include "platform/dos_internal.h"

namespace dos {

namespace {

constexpr uint32_t kGranule = 8;

struct Block {
  uint32_t offset;
  uint32_t size;  // charged size, whole granules
};

struct Heap {
  std::map<uint32_t, uint32_t> free{{0, static_cast<uint32_t>(kHeapSize)}};  // offset -> size
  std::unordered_map<void*, Block> used;
};
Heap heap;

uint32_t Charged(uint32_t size) {
  const uint64_t rounded = (static_cast<uint64_t>(size) + kGranule - 1) / kGranule * kGranule;
  return rounded == 0 ? kGranule : rounded > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(rounded);
}

}  // namespace

int32_t MaxAvail() {
  uint32_t best = 0;
  for (const auto& [offset, size] : heap.free) best = std::max(best, size);
  return static_cast<int32_t>(best);
}

void* GetMem(uint32_t size) {
  const uint32_t charge = Charged(size);
  auto it = heap.free.begin();
  while (it != heap.free.end() && it->second < charge) ++it;
  if (it == heap.free.end()) RunError(errOutOfMemory, "allocating memory");
  void* block = new (std::nothrow) uint8_t[size ? size : 1];
  if (!block) RunError(errOutOfMemory, "allocating memory");
  const uint32_t offset = it->first;
  const uint32_t rest = it->second - charge;
  heap.free.erase(it);
  if (rest) heap.free.emplace(offset + charge, rest);
  heap.used.emplace(block, Block{offset, charge});
  return block;
}

void FreeMem(void* block, uint32_t /*size*/) {
  if (!block) return;
  const auto found = heap.used.find(block);
  if (found == heap.used.end()) RunError(errInvalidPointer, "freeing memory");
  // The block's own record, not the caller's figure, says what goes back.
  Block b = found->second;
  heap.used.erase(found);
  delete[] static_cast<uint8_t*>(block);

  auto next = heap.free.lower_bound(b.offset);
  if (next != heap.free.end() && b.offset + b.size == next->first) {
    b.size += next->second;
    next = heap.free.erase(next);
  }
  if (next != heap.free.begin()) {
    auto prev = std::prev(next);
    if (prev->first + prev->second == b.offset) {
      prev->second += b.size;
      return;
    }
  }
  heap.free.emplace(b.offset, b.size);
}

namespace detail {

void ResetHeap() {
  for (auto& [block, info] : heap.used) delete[] static_cast<uint8_t*>(block);
  heap = Heap{};
}

}  // namespace detail

}  // namespace dos
