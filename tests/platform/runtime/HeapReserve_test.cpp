// Room made on the heap ahead of a large read: the small pieces cut from it afterwards take no
// page fault each.
#include "platform/runtime/HeapReserve.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <memory>
#include <vector>

namespace {

long minorFaults() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// The page faults of cutting 16 MB of small pieces (4,000 pages of 4 KB) from the heap.
long faultsCuttingPieces() {
  constexpr int kPieces = 100000, kPiece = 160;
  const long before = minorFaults();
  std::vector<std::unique_ptr<char[]>> pieces;
  pieces.reserve(kPieces);
  for (int i = 0; i < kPieces; ++i) {
    pieces.emplace_back(new char[kPiece]);
    pieces.back()[kPiece - 1] = 1;
  }
  return minorFaults() - before;
}

TEST(HeapReserve, PiecesCutAfterAReserveTakeNoPageFaultEach) {
  kv::ReserveHeap(std::size_t{32} << 20);
  EXPECT_LT(faultsCuttingPieces(), 400);
}

// A reserve of the largest size stays in the process once freed: the heap hands its free top back
// to the system only above that size, so pieces cut afterwards still take no page fault each.
TEST(HeapReserve, TheLargestReserveStaysInTheProcess) {
  kv::ReserveHeap(std::size_t{1} << 30);  // more than the largest reserve
  EXPECT_LT(faultsCuttingPieces(), 400);
}

}  // namespace
