#include "platform/runtime/HeapReserve.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

// Linux 5.14 and later; an older kernel refuses it and the pages are faulted in as used.
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace kv {
namespace {

constexpr std::size_t kStep = std::size_t{16} << 20;
// Less is left to the page faults: a small chart's or list's memory costs little either way.
constexpr std::size_t kSmallest = std::size_t{4} << 20;
// glibc serves pieces from the heap up to this size at most; larger ones are mappings of their own.
constexpr int kLargestHeapPiece = 32 << 20;
constexpr std::size_t kLargestReserve = std::size_t{256} << 20;
// glibc hands the heap's free top back to the system once it reaches this size. A reserve freed
// joins that top together with what lay there and the freed pieces beside it: the threshold stays
// well above the largest reserve, or glibc would hand it all straight back and the read would
// fault in every page again.
constexpr std::size_t kTrimThreshold = kLargestReserve + 4 * kStep;

}  // namespace

void KeepFreedHeap() {
  static const bool kept = [] {
    // Left to itself, glibc maps each piece over 128 KB (a grid's or a read's table of rows) on
    // its own and unmaps it when freed, so the next one faults in every page again; and it hands
    // the heap's free top back to the system, which the next read faults in again too.
    mallopt(M_MMAP_THRESHOLD, kLargestHeapPiece);
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(kTrimThreshold));
    return true;
  }();
  (void)kept;
}

void ReserveHeap(std::size_t bytes) {
  KeepFreedHeap();
  // Memory freed inside the heap (not at its top, which may never have been touched) was in use
  // before: its pages are backed already. A second read of the chart finds the first one's there.
  const struct mallinfo2 heap = ::mallinfo2();
  const std::size_t freed = heap.fordblks > heap.keepcost ? heap.fordblks - heap.keepcost : 0;
  bytes = bytes > freed ? std::min(bytes - freed, kLargestReserve) : 0;
  if (bytes < kSmallest) return;
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  // Pieces taken from the heap one after another lie at its top; backed and freed again they join
  // its free top, from which the next allocations are cut.
  std::vector<void*> pieces;
  pieces.reserve(bytes / kStep + 1);
  for (std::size_t made = 0, size = 0; made < bytes; made += size) {
    size = std::min(kStep, bytes - made);
    void* piece = std::malloc(size);
    if (!piece) break;
    pieces.push_back(piece);
    const auto start = reinterpret_cast<std::uintptr_t>(piece);
    const std::uintptr_t from = (start + page - 1) & ~(page - 1), to = (start + size) & ~(page - 1);
    // Huge pages where the kernel has them: a page touched later then costs nothing more, where a
    // 4 KB page backed in advance still costs the first touch a little on a virtual machine.
    ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
    if (::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE) != 0) break;
  }
  for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) std::free(*it);
}

}  // namespace kv
